#pragma once
// Key events of the window turned into the key texts that the program polls: one character
// (a code page 437 byte), or character 0 followed by the scan code of a key that types nothing.
//
// A key that types text reaches the window twice, as a key press and as typed text; only the
// typed text gives a key text, so that no key is delivered twice (see key_text_collector.h).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <SDL_keyboard.h>

namespace app {

// One key text per typed character that code page 437 can show; the others are dropped.
std::vector<std::string> keyTextsForTypedText(std::string_view utf8);

// The key text of a key press, or "" for a key that types text or has no key text. A keypad
// key gives its navigation key (8 is Up, 7 Home, ...): the digit it types when num lock is on
// follows as typed text and replaces it.
std::string keyTextForKeyPress(SDL_Keycode key);

// Whether a keyboard layout types Latin letters, from the keys it puts at the 26 letter
// positions of a US keyboard (a to z): true when most of them are the letters a to z, as on
// Italian, French, German or Dvorak layouts; false on Cyrillic or Greek ones.
bool typesLatinLetters(const std::array<SDL_Keycode, 26>& letterPositionKeys);

// The script of the first character a key types, which tells the layout in effect at that key:
// a Latin letter, a letter of another script (Cyrillic, Greek, Hebrew, ...), or neither (a digit,
// punctuation, a symbol: Greek puts ";" and Hebrew "/" at Q, as Dvorak puts "'" there).
enum class LetterScript { latin, other, none };
LetterScript letterScriptOf(std::string_view utf8);

// The letter of the key at `scancode` on a US keyboard, upper case with Shift or Caps Lock
// (not both); "" for a key that is not at a letter position. A layout that types no Latin
// letters gives the menu's letters this way, as desktop programs do for their shortcuts.
std::string usLetterAt(SDL_Scancode scancode, Uint16 modifiers);

}  // namespace app
