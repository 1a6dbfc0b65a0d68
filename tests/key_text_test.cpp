/*
 * Checks how SDL keyboard input becomes key texts: one code page 437 byte for a typed character, a
 * control byte, or a zero byte and a scan code for keys such as the arrows. The first tests call
 * the conversion functions one by one, for typed text, for key presses, for letter positions and
 * for whole layouts. The later ones feed hand-built SDL events to a KeyTextCollector in the order
 * a window would deliver them, then read the result with take(). That order matters, because the
 * text event after a press decides what the press meant. The last tests cover the script of a
 * typed letter and the code page table itself.
 */
#include "key_text.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "display/cp437.h"
#include "key_text_collector.h"
#include "test_names.h"

namespace {

using app::keyTextForKeyPress;
using app::keyTextsForTypedText;
using Texts = std::vector<std::string>;

// Builds a two-byte text, a zero byte and then the scan code, so extended(72) is a zero byte
// followed by "H". The braces give the string its length; made from a C string literal it would
// end at the zero and come out empty.
std::string extended(int scanCode) { return {'\0', static_cast<char>(scanCode)}; }
// Takes an int so that codes above 127 can be written as plain numbers. The cast keeps the bit
// pattern where char is signed, so byte(133) holds the single byte 0x85.
std::string byte(int code) { return std::string(1, static_cast<char>(code)); }

// One typed text and the key texts it must give, in order. An empty list means that nothing in the
// text has a code.
struct TypedCase {
    const char* utf8;
    Texts expected;
};

class TypedText : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedText, GivesOneCodePage437BytePerShowableCharacter) {
    EXPECT_EQ(keyTextsForTypedText(GetParam().utf8), GetParam().expected) << GetParam().utf8;
}

// In the malformed cases the decoder has to resume at the byte that broke the sequence. In E2 82
// C3 A0, E2 announces three bytes and 82 continues it, but C3 starts a new character: the first
// two bytes are lost, and C3 A0 still decodes to "à", byte 133. Skipping three bytes because E2
// announced them would lose that letter.
INSTANTIATE_TEST_SUITE_P(Cases, TypedText,
                         testing::Values(
                             // Printable ASCII as is, including the menu letters in both cases.
                             TypedCase{"q", {"q"}}, TypedCase{"V", {"V"}}, TypedCase{" ", {" "}}, TypedCase{"~", {"~"}},
                             TypedCase{"H", {"H"}},
                             // Italian and other Latin-1 letters.
                             TypedCase{"à", {byte(133)}}, TypedCase{"è", {byte(138)}}, TypedCase{"é", {byte(130)}},
                             TypedCase{"ù", {byte(151)}}, TypedCase{"ò", {byte(149)}}, TypedCase{"ì", {byte(141)}},
                             TypedCase{"ç", {byte(135)}}, TypedCase{"Ç", {byte(128)}}, TypedCase{"É", {byte(144)}},
                             TypedCase{"ñ", {byte(164)}}, TypedCase{"ÿ", {byte(152)}}, TypedCase{"£", {byte(156)}},
                             TypedCase{"§", {}},  // Latin-1, but not in the code page
                             // The upper half beyond letters: three-byte characters and the last code.
                             TypedCase{"₧", {byte(158)}}, TypedCase{"░", {byte(176)}}, TypedCase{"╬", {byte(206)}},
                             TypedCase{"█", {byte(219)}}, TypedCase{"α", {byte(224)}}, TypedCase{"ß", {byte(225)}},
                             TypedCase{"≡", {byte(240)}}, TypedCase{"°", {byte(248)}}, TypedCase{"■", {byte(254)}},
                             TypedCase{"\u00A0", {byte(255)}},
                             // Characters with no code are dropped, without taking their neighbours along.
                             TypedCase{"€", {}}, TypedCase{"a€b", {"a", "b"}}, TypedCase{"\xF0\x9F\x98\x80", {}},
                             TypedCase{"\u263A", {}},  // a symbol the code page shows at 1, which is not typed text
                             TypedCase{"\x7F", {}}, TypedCase{"\t", {}},
                             // Several characters at once (an input method, a compose sequence) keep their order.
                             TypedCase{"vè", {"v", byte(138)}},
                             // Malformed UTF-8 loses only the broken bytes.
                             TypedCase{"\xC3", {}}, TypedCase{"\xC3q", {"q"}}, TypedCase{"\x80q", {"q"}},
                             TypedCase{"\xC0\x81", {}},      // overlong encoding of a control character
                             TypedCase{"\xE0\x81\x81", {}},  // overlong encoding of "A"
                             TypedCase{"\xED\xA0\x80", {}}, TypedCase{"", {}},
                             // A lead byte where a continuation belongs breaks only the sequence before it.
                             TypedCase{"\xC3\xC3\xA9", {byte(130)}}, TypedCase{"\xE2\x82\xC3\xA0", {byte(133)}},
                             TypedCase{"\xF0\x9F\x98\xC3\xA8q", {byte(138), "q"}},
                             TypedCase{"\xE2\xC3\xB9", {byte(151)}}),
                         [](const testing::TestParamInfo<TypedCase>& test) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, and each must be unique and not empty. The inputs include
                             // symbols, broken UTF-8 and an empty text, so they can't serve as
                             // names themselves.
                             return test::byteIdentifier(test.param.utf8);
                         });

// An empty expected text means that the press gives nothing by itself. The field is a std::string
// so that texts starting with a zero byte keep their full length.
struct PressCase {
    SDL_Keycode key;
    std::string expected;
};

class KeyPress : public testing::TestWithParam<PressCase> {};

// The function gets the key symbol alone, with no modifiers, so it can't know whether num lock is
// on. For keypad 8 it answers with the arrow, extended(72), and the collector tests below check
// that a digit typed after the press replaces it.
TEST_P(KeyPress, GivesTheKeyTextOfKeysThatTypeNothing) {
    EXPECT_EQ(keyTextForKeyPress(GetParam().key), GetParam().expected) << SDL_GetKeyName(GetParam().key);
}

// The function key codes run on from 59, so F5 is 59 + 4 = 63 and F10 is 59 + 9 = 68. The keypad
// entries repeat the codes of the separate navigation keys: keypad 7 and Home both give 71.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyPress,
    testing::Values(PressCase{SDLK_UP, extended(72)}, PressCase{SDLK_DOWN, extended(80)},
                    PressCase{SDLK_LEFT, extended(75)}, PressCase{SDLK_RIGHT, extended(77)},
                    // The keypad gives the navigation keys printed on it (its digits come as typed text).
                    PressCase{SDLK_KP_8, extended(72)}, PressCase{SDLK_KP_2, extended(80)},
                    PressCase{SDLK_KP_4, extended(75)}, PressCase{SDLK_KP_6, extended(77)}, PressCase{SDLK_KP_5, ""},
                    // Both Enter keys and the other control keys.
                    PressCase{SDLK_RETURN, "\r"}, PressCase{SDLK_KP_ENTER, "\r"}, PressCase{SDLK_ESCAPE, byte(27)},
                    PressCase{SDLK_BACKSPACE, byte(8)}, PressCase{SDLK_TAB, byte(9)},
                    // Function keys F1 to F10; F11 and F12 have no code.
                    PressCase{SDLK_F1, extended(59)}, PressCase{SDLK_F5, extended(63)},
                    PressCase{SDLK_F10, extended(68)}, PressCase{SDLK_F11, ""}, PressCase{SDLK_F12, ""},
                    // The editing keys, beside the keypad and on it.
                    PressCase{SDLK_HOME, extended(71)}, PressCase{SDLK_END, extended(79)},
                    PressCase{SDLK_PAGEUP, extended(73)}, PressCase{SDLK_PAGEDOWN, extended(81)},
                    PressCase{SDLK_INSERT, extended(82)}, PressCase{SDLK_DELETE, extended(83)},
                    PressCase{SDLK_KP_7, extended(71)}, PressCase{SDLK_KP_1, extended(79)},
                    PressCase{SDLK_KP_9, extended(73)}, PressCase{SDLK_KP_3, extended(81)},
                    PressCase{SDLK_KP_0, extended(82)}, PressCase{SDLK_KP_PERIOD, extended(83)},
                    // Keys that always type text arrive as typed text, so their press gives nothing.
                    PressCase{SDLK_q, ""}, PressCase{SDLK_v, ""}, PressCase{SDLK_SPACE, ""}, PressCase{SDLK_8, ""},
                    PressCase{SDLK_KP_PLUS, ""}, PressCase{SDLK_KP_MULTIPLY, ""},
                    // Modifiers alone give nothing.
                    PressCase{SDLK_LSHIFT, ""}, PressCase{SDLK_NUMLOCKCLEAR, ""}, PressCase{SDLK_CAPSLOCK, ""}),
    [](const testing::TestParamInfo<PressCase>& test) { return test::identifier(SDL_GetKeyName(test.param.key)); });

// Sets the key symbol but neither the position nor the modifiers; tests that depend on those use
// pressedAt().
SDL_Event pressed(SDL_Keycode key, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.repeat = repeat;
    return event;
}

SDL_Event released(SDL_Keycode key) {
    // SDL reports presses and releases in the same event.key structure, so changing the type is
    // enough.
    SDL_Event event = pressed(key);
    event.type = SDL_KEYUP;
    return event;
}

SDL_Event typed(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The bound leaves the last byte of the array alone, and strncpy fills the rest of the bound
    // with zeros after a shorter text. The short texts used here therefore end in a zero byte.
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    return event;
}

// An event that has nothing to do with the keyboard, used to show that a waiting press is settled
// by whatever comes next, not just by another key event.
SDL_Event exposed() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    return event;
}

// The description serves twice, as the failure message and as the source of the test's name, so
// two cases need different ones.
struct EventsCase {
    const char* what;
    std::vector<SDL_Event> events;
    Texts expected;
};

class WindowEvents : public testing::TestWithParam<EventsCase> {};

// All events go in before the first take(), so a press that is still waiting for its text at the
// end has to be settled by take() itself. The second take() must find nothing, or a key would
// reach the program twice.
TEST_P(WindowEvents, DeliverEveryKeyOnceInOrder) {
    app::KeyTextCollector collector;
    for (const SDL_Event& event : GetParam().events) collector.add(event);
    EXPECT_EQ(collector.take(), GetParam().expected) << GetParam().what;
    EXPECT_EQ(collector.take(), Texts{}) << GetParam().what << ": taken twice";
}

// A press on the keypad is ambiguous until the next event. Keypad 8 followed by its release gives
// extended(72), but followed by the text "8" it gives only "8". The text replaces the press even
// when it has no code: keypad period typing "€" gives nothing, so only the Down key after it
// remains, extended(80). Text arriving after a different key's press must not replace the earlier
// one, as keypad 4 followed by "a" shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowEvents,
    testing::Values(
        EventsCase{"a letter: its press and its text", {pressed(SDLK_r), typed("r"), released(SDLK_r)}, {"r"}},
        EventsCase{"an arrow types nothing", {pressed(SDLK_UP), released(SDLK_UP)}, {extended(72)}},
        EventsCase{"the last event is a press", {pressed(SDLK_RETURN)}, {"\r"}},
        EventsCase{"keypad 8, num lock off", {pressed(SDLK_KP_8), released(SDLK_KP_8)}, {extended(72)}},
        EventsCase{"keypad 8, num lock on", {pressed(SDLK_KP_8), typed("8"), released(SDLK_KP_8)}, {"8"}},
        EventsCase{"keypad period typing a comma", {pressed(SDLK_KP_PERIOD), typed(",")}, {","}},
        EventsCase{"a press typing a character with no code",
                   {pressed(SDLK_KP_PERIOD), typed("\u20AC"), pressed(SDLK_DOWN)},
                   {extended(80)}},
        EventsCase{"a press followed by another key's text",
                   {pressed(SDLK_KP_4), pressed(SDLK_a), typed("a")},
                   {extended(75), "a"}},
        EventsCase{
            "a press settled by a window event", {pressed(SDLK_LEFT), exposed(), typed("x")}, {extended(75), "x"}},
        EventsCase{"a held letter repeats with its text",
                   {pressed(SDLK_n), typed("n"), pressed(SDLK_n, true), typed("n"), pressed(SDLK_n, true), typed("n")},
                   {"n", "n", "n"}},
        EventsCase{"a held arrow repeats with its presses",
                   {pressed(SDLK_RIGHT), pressed(SDLK_RIGHT, true), pressed(SDLK_RIGHT, true), released(SDLK_RIGHT)},
                   {extended(77), extended(77), extended(77)}},
        EventsCase{"text with no press (an input method)", {typed("\xC3\xA8!")}, {byte(138), "!"}},
        EventsCase{"only a modifier", {pressed(SDLK_LSHIFT), released(SDLK_LSHIFT)}, {}}),
    [](const testing::TestParamInfo<EventsCase>& test) { return test::identifier(test.param.what); });

// The keys a layout puts at the US letter positions a to z.
std::array<SDL_Keycode, 26> layout(std::u32string_view keys) {
    std::array<SDL_Keycode, 26> codes{};
    // The loop runs over the 26 positions and not over the text, so the text must hold at least 26
    // characters; the view's index operator does no check. SDL key codes of character keys are
    // their Unicode values, which is why a plain cast is enough.
    for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<SDL_Keycode>(keys[i]);
    return codes;
}

TEST(Layout, LatinWhenMostLetterPositionsTypeLatinLetters) {
    EXPECT_TRUE(app::typesLatinLetters(layout(U"abcdefghijklmnopqrstuvwxyz")));
    EXPECT_TRUE(app::typesLatinLetters(layout(U"qbcdefghijk;,nopaestuvzxwy")));   // French
    // Four of these positions type punctuation, which leaves 22 Latin letters, well over half. A
    // layout need not have a letter at every position to count as Latin.
    EXPECT_TRUE(app::typesLatinLetters(layout(U"axje.uidchtnmbrl'poygk,qf;")));   // Dvorak
    EXPECT_FALSE(app::typesLatinLetters(layout(U"фисвуапршолдьтщзйкыегмцчня")));  // Russian
    EXPECT_FALSE(app::typesLatinLetters(layout(U"αβψδεφγηιξκλμνοπ;ρστθωςχυζ")));  // Greek
    // Exactly half is not most.
    EXPECT_FALSE(app::typesLatinLetters(layout(U"abcdefghijklmфисвуапршолдь")));
    // Fourteen Latin letters out of 26 here, against thirteen in the line above: together the two
    // fix the threshold exactly.
    EXPECT_TRUE(app::typesLatinLetters(layout(U"abcdefghijklmnфисвуапршолд")));
}

// The position is the physical key, whatever the layout types there, and the modifiers are a mask
// of SDL's KMOD bits. An empty expected text means that the position is not one of the 26 letters.
struct PositionCase {
    SDL_Scancode scancode;
    Uint16 modifiers;
    std::string expected;
};

class UsLetter : public testing::TestWithParam<PositionCase> {};

TEST_P(UsLetter, IsTheLetterAtTheKeysUsPositionInTheCaseOfShiftAndCapsLock) {
    EXPECT_EQ(app::usLetterAt(GetParam().scancode, GetParam().modifiers), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UsLetter,
    testing::Values(PositionCase{SDL_SCANCODE_A, KMOD_NONE, "a"}, PositionCase{SDL_SCANCODE_Z, KMOD_NONE, "z"},
                    PositionCase{SDL_SCANCODE_Q, KMOD_LSHIFT, "Q"}, PositionCase{SDL_SCANCODE_V, KMOD_RSHIFT, "V"},
                    PositionCase{SDL_SCANCODE_R, KMOD_CAPS, "R"},
                    PositionCase{SDL_SCANCODE_N, KMOD_CAPS | KMOD_LSHIFT, "n"},
                    PositionCase{SDL_SCANCODE_I, KMOD_NUM | KMOD_LCTRL, "i"},
                    // Keys away from the letters keep what they type.
                    PositionCase{SDL_SCANCODE_1, KMOD_NONE, ""}, PositionCase{SDL_SCANCODE_SEMICOLON, KMOD_NONE, ""},
                    PositionCase{SDL_SCANCODE_SPACE, KMOD_NONE, ""}, PositionCase{SDL_SCANCODE_KP_8, KMOD_NONE, ""},
                    PositionCase{SDL_SCANCODE_UP, KMOD_NONE, ""}),
    [](const testing::TestParamInfo<PositionCase>& test) {
        // The modifier mask is part of the name so that one position can be listed under several
        // modifiers without two tests sharing a name.
        return test::identifier(std::string(SDL_GetScancodeName(test.param.scancode)) + "_" +
                                std::to_string(test.param.modifiers));
    });

// Position and symbol are given separately because a layout makes them differ: the key at A
// carries the symbol q on a French keyboard.
SDL_Event pressedAt(SDL_Scancode scancode, SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
    SDL_Event event = pressed(key);
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = modifiers;
    return event;
}

TEST(WindowEventsOnANonLatinLayout, GiveUsLettersAndDropWhatTheLetterKeysType) {
    const SDL_Keycode cyrillicShortI = 0x439;  // the key at Q on a Russian layout
    // The argument says that the layout starts out as non-Latin, so letter positions give US
    // letters from the first key on.
    app::KeyTextCollector collector(true);
    collector.add(pressedAt(SDL_SCANCODE_Q, cyrillicShortI));
    collector.add(typed("й"));
    collector.add(pressedAt(SDL_SCANCODE_V, 0x43C, KMOD_LSHIFT));
    collector.add(typed("М"));
    // A semicolon is no letter and says nothing about the layout, so the judgement left by the
    // Cyrillic keys before it holds, and the key gives "q" instead of ";".
    collector.add(pressedAt(SDL_SCANCODE_Q, SDLK_SEMICOLON));  // Greek types ";" there
    collector.add(typed(";"));
    collector.add(pressedAt(SDL_SCANCODE_UP, SDLK_UP));
    collector.add(pressedAt(SDL_SCANCODE_1, SDLK_1));
    collector.add(typed("1"));
    collector.add(typed("à"));                        // text of no key press, from an input method
    collector.add(pressedAt(SDL_SCANCODE_R, 0x440));  // the last event: a press whose text never came
    // Each press and its text give one entry, not two. The keys away from the letter positions
    // keep their usual results, and so does the "à" that follows no press. The last "r" comes from
    // the position alone, since its text never arrived. The extra parentheses keep the macro from
    // splitting the list at its commas.
    EXPECT_EQ(collector.take(), (Texts{"q", "V", "q", extended(72), "1", byte(133), "r"}));

    // The same keys on a Latin layout give what they type.
    app::KeyTextCollector latin;
    latin.add(pressedAt(SDL_SCANCODE_Q, SDLK_QUOTE));
    latin.add(typed("'"));
    // Position and typed letter disagree here on purpose: by position this key would give "a", but
    // on a Latin layout the typed "q" must win.
    latin.add(pressedAt(SDL_SCANCODE_A, SDLK_q));
    latin.add(typed("q"));
    EXPECT_EQ(latin.take(), (Texts{"'", "q"}));
}

// A layout switched at any moment (us,ru with Alt+Shift), which SDL does not say: each key at a
// letter position is judged by what it types, and a key that types no letter by the last one that did.
struct SwitchCase {
    const char* what;
    bool startsNonLatin;                                     // the layout's first group, as SDL sees it
    std::vector<std::pair<SDL_Scancode, const char*>> keys;  // a letter position and what it types there
    Texts expected;
    // The judgement expected after the last key: true if letter positions then stand for US
    // letters.
    bool endsNonLatin;
};

class SwitchedLayout : public testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchedLayout, DecidesPerKeyFromWhatItTypes) {
    app::KeyTextCollector collector(GetParam().startsNonLatin);
    for (const auto& [position, typedText] : GetParam().keys) {
        // Every key carries the same symbol, whatever its position, so the symbol can't tell the
        // collector which layout is active. Only the typed text that follows can.
        collector.add(pressedAt(position, SDLK_q));  // SDL's key symbol stays the first group's
        collector.add(typed(typedText));
    }
    EXPECT_EQ(collector.take(), GetParam().expected) << GetParam().what;
    // Asked after take(), so the judgement has to outlast the emptying of the collected texts.
    EXPECT_EQ(collector.usLetterPositions(), GetParam().endsNonLatin) << GetParam().what;
}

// In the case that goes to ru and back, the Cyrillic letter at N turns the judgement to non-Latin
// and gives "n", the one at W gives "w", then a typed "w" turns it back, so "q" is taken as typed
// and the end is false. A letter outside the code page still counts: the Polish one at A gives no
// key text, yet it makes the layout Latin for the key after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchedLayout,
    testing::Values(
        SwitchCase{"us then ru: R N Q",
                   false,
                   {{SDL_SCANCODE_R, "\u043A"}, {SDL_SCANCODE_N, "\u0442"}, {SDL_SCANCODE_Q, "\u0439"}},
                   {"r", "n", "q"},
                   true},
        SwitchCase{"us then he: a letter, then the slash at Q",
                   false,
                   {{SDL_SCANCODE_R, "\u05E8"}, {SDL_SCANCODE_Q, "/"}},
                   {"r", "q"},
                   true},
        SwitchCase{"us then gr: the semicolon at Q as the first key follows the first group",
                   false,
                   {{SDL_SCANCODE_Q, ";"}},
                   {";"},
                   false},
        SwitchCase{
            "ru then us: letters typed", true, {{SDL_SCANCODE_R, "r"}, {SDL_SCANCODE_Q, "q"}}, {"r", "q"}, false},
        SwitchCase{"ru then dvorak: a letter, then the apostrophe at Q",
                   true,
                   {{SDL_SCANCODE_O, "r"}, {SDL_SCANCODE_Q, "'"}},
                   {"r", "'"},
                   false},
        SwitchCase{
            "us to ru and back",
            false,
            {{SDL_SCANCODE_N, "\u0442"}, {SDL_SCANCODE_W, "\u0446"}, {SDL_SCANCODE_W, "w"}, {SDL_SCANCODE_Q, "q"}},
            {"n", "w", "w", "q"},
            false},
        SwitchCase{"Latin letters beyond ASCII stay typed",
                   false,
                   {{SDL_SCANCODE_E, "\u00E9"}, {SDL_SCANCODE_Q, "\u0105"}},
                   {byte(130)},
                   false},
        SwitchCase{"ru then Polish: a Latin letter outside the code page still says Latin",
                   true,
                   {{SDL_SCANCODE_A, "\u0105"}, {SDL_SCANCODE_Q, "q"}},
                   {"q"},
                   false},
        SwitchCase{"a digit at a letter position keeps the layout as it was",
                   true,
                   {{SDL_SCANCODE_Q, "1"}, {SDL_SCANCODE_R, "\u043A"}},
                   {"q", "r"},
                   true}),
    [](const testing::TestParamInfo<SwitchCase>& test) { return test::identifier(test.param.what); });

// The three answers matter to the collector: a Latin or other letter settles which layout is
// active, while "none" leaves the earlier judgement in place. Punctuation and digits must
// therefore not count as Latin merely for being ASCII.
TEST(LetterScript, TellsLatinLettersFromOtherScriptsAndFromNonLetters) {
    using app::LetterScript;
    // U+00D7, the multiplication sign, stands among the accented Latin letters in Unicode, so a
    // plain range test would wrongly take it for one. The empty text and the lone lead byte check
    // that input without a complete character gives "none".
    const std::vector<std::pair<const char*, LetterScript>> cases{
        {"a", LetterScript::latin},      {"Z", LetterScript::latin},      {"\u00E0", LetterScript::latin},
        {"\u0131", LetterScript::latin}, {"\u1E9E", LetterScript::latin}, {"\u0439", LetterScript::other},
        {"\u03C1", LetterScript::other}, {"\u05E9", LetterScript::other}, {"\u0634", LetterScript::other},
        {"\u3042", LetterScript::other}, {";", LetterScript::none},       {"'", LetterScript::none},
        {"1", LetterScript::none},       {"\u00D7", LetterScript::none},  {"\u00A7", LetterScript::none},
        {"\u20AC", LetterScript::none},  {"\u2019", LetterScript::none},  {"", LetterScript::none},
        {"\xC3", LetterScript::none}};
    for (const auto& [utf8, expected] : cases) EXPECT_EQ(app::letterScriptOf(utf8), expected) << utf8;
}

// Every byte from 128 to 255 is reached by exactly one character, so the table has no gap
// and no character listed twice.
TEST(CodePage437, UpperHalfIsCompleteAndOneToOne) {
    std::vector<int> hits(256, 0);
    // Tries each value from 0x80 to 0xFFFF and counts how often each byte comes back. The counter
    // is wider than 16 bits, so it can reach 0x10000 and end the loop.
    for (char32_t c = 0x80; c < 0x10000; ++c)
        if (const auto code = display::cp437FromUnicode(c)) ++hits[*code];
    for (int code = 128; code < 256; ++code) EXPECT_EQ(hits[code], 1) << "byte " << code;
    // ASCII was not tried above, so a hit here would mean that some other character maps into the
    // lower half. U+263A is such a candidate: the code page shows it at 1, but it must get no
    // code.
    for (int code = 0; code < 128; ++code) EXPECT_EQ(hits[code], 0) << "byte " << code;
}

}  // namespace
