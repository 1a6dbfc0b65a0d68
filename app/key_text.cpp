#include "key_text.h"

#include <optional>

#include "display/cp437.h"
#include "display/utf8.h"
#include "keyscript/key_names.h"

namespace app {

namespace {

using keyscript::namedKeyText;

// The keys that move the cursor or edit, by their names in the key table.
std::string navigationKeyText(SDL_Keycode key) {
    switch (key) {
        case SDLK_UP: return namedKeyText("Up");
        case SDLK_DOWN: return namedKeyText("Down");
        case SDLK_LEFT: return namedKeyText("Left");
        case SDLK_RIGHT: return namedKeyText("Right");
        case SDLK_HOME: return namedKeyText("Home");
        case SDLK_END: return namedKeyText("End");
        case SDLK_PAGEUP: return namedKeyText("PgUp");
        case SDLK_PAGEDOWN: return namedKeyText("PgDn");
        case SDLK_INSERT: return namedKeyText("Ins");
        case SDLK_DELETE: return namedKeyText("Del");
        default: return {};
    }
}

// The navigation keys printed on the keypad, which it gives with num lock off.
SDL_Keycode keypadNavigationKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_KP_8: return SDLK_UP;
        case SDLK_KP_2: return SDLK_DOWN;
        case SDLK_KP_4: return SDLK_LEFT;
        case SDLK_KP_6: return SDLK_RIGHT;
        case SDLK_KP_7: return SDLK_HOME;
        case SDLK_KP_1: return SDLK_END;
        case SDLK_KP_9: return SDLK_PAGEUP;
        case SDLK_KP_3: return SDLK_PAGEDOWN;
        case SDLK_KP_0: return SDLK_INSERT;
        case SDLK_KP_PERIOD: return SDLK_DELETE;
        default: return SDLK_UNKNOWN;
    }
}

}  // namespace

std::vector<std::string> keyTextsForTypedText(std::string_view utf8) {
    std::vector<std::string> keyTexts;
    for (std::size_t at = 0; at < utf8.size();) {
        // A broken sequence skips only its first byte.
        const std::optional<display::Utf8Character> c = display::firstUtf8Character(utf8.substr(at));
        at += c ? c->length : 1;
        if (!c) continue;
        if (const std::optional<std::uint8_t> code = display::cp437FromUnicode(c->code))
            keyTexts.emplace_back(1, static_cast<char>(*code));
    }
    return keyTexts;
}

std::string keyTextForKeyPress(SDL_Keycode key) {
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return namedKeyText("Enter");
        case SDLK_ESCAPE: return namedKeyText("Esc");
        case SDLK_BACKSPACE: return namedKeyText("Backspace");
        case SDLK_TAB: return namedKeyText("Tab");
        default: break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F10) return namedKeyText("F" + std::to_string(1 + (key - SDLK_F1)));
    const SDL_Keycode navigation = keypadNavigationKey(key);
    return navigationKeyText(navigation != SDLK_UNKNOWN ? navigation : key);
}

bool typesLatinLetters(const std::array<SDL_Keycode, 26>& letterPositionKeys) {
    int latin = 0;
    for (const SDL_Keycode key : letterPositionKeys) latin += key >= SDLK_a && key <= SDLK_z;
    return 2 * latin > static_cast<int>(letterPositionKeys.size());
}

LetterScript letterScriptOf(std::string_view utf8) {
    const std::optional<display::Utf8Character> c = display::firstUtf8Character(utf8);
    if (!c) return LetterScript::none;
    const char32_t code = c->code;
    const bool asciiLetter = (code >= U'a' && code <= U'z') || (code >= U'A' && code <= U'Z');
    // Latin-1's letters, Latin Extended A and B, and Latin Extended Additional.
    const bool otherLatin =
        (code >= 0xC0 && code <= 0x24F && code != 0xD7 && code != 0xF7) || (code >= 0x1E00 && code <= 0x1EFF);
    if (asciiLetter || otherLatin) return LetterScript::latin;
    // From Greek on, all but punctuation and symbols (general punctuation to miscellaneous symbols
    // and arrows) are taken for the letters of other scripts.
    if (code >= 0x370 && !(code >= 0x2000 && code <= 0x2BFF)) return LetterScript::other;
    return LetterScript::none;
}

std::string usLetterAt(SDL_Scancode scancode, Uint16 modifiers) {
    if (scancode < SDL_SCANCODE_A || scancode > SDL_SCANCODE_Z) return {};
    const bool upper = ((modifiers & KMOD_SHIFT) != 0) != ((modifiers & KMOD_CAPS) != 0);
    return std::string(1, static_cast<char>((upper ? 'A' : 'a') + (scancode - SDL_SCANCODE_A)));
}

}  // namespace app
