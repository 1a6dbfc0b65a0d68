// Key scripts: every named key and its key text, raw bytes, blanks and line ends of either
// kind, the words refused, and the labels that name key texts in file names.

#include "keyscript/key_script.h"

#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/keyboard.h"
#include "keyscript/key_names.h"

namespace {

using keyscript::keyLabel;
using keyscript::KeyScriptError;
using keyscript::parseKeyScript;
using Keys = std::vector<std::string>;

std::string extended(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

// Every name the scripts know, with the key text the keyboard gives for that key: the cursor,
// function and editing keys as 0 and their scan code, the others as their one character.
struct NamedKey {
    const char* name;
    std::string text;
};

const std::vector<NamedKey> namedKeys{
    {"Up", extended(72)},  {"Down", extended(80)}, {"Left", extended(75)}, {"Right", extended(77)},
    {"Enter", "\r"},       {"Esc", "\x1b"},        {"Tab", "\t"},          {"Backspace", "\b"},
    {"Space", " "},        {"F1", extended(59)},   {"F2", extended(60)},   {"F3", extended(61)},
    {"F4", extended(62)},  {"F5", extended(63)},   {"F6", extended(64)},   {"F7", extended(65)},
    {"F8", extended(66)},  {"F9", extended(67)},   {"F10", extended(68)},  {"Home", extended(71)},
    {"End", extended(79)}, {"PgUp", extended(73)}, {"PgDn", extended(81)}, {"Ins", extended(82)},
    {"Del", extended(83)},
};

std::string inCase(std::string text, int (*change)(int)) {
    for (char& c : text) c = static_cast<char>(change(static_cast<unsigned char>(c)));
    return text;
}

TEST(KeyScript, EveryNamedKeyGivesItsKeyTextInAnyCase) {
    for (const NamedKey& key : namedKeys) {
        const std::string name = key.name;
        for (const std::string& written : {name, inCase(name, ::tolower), inCase(name, ::toupper)})
            EXPECT_EQ(parseKeyScript("<" + written + ">"), Keys{key.text}) << written;
    }
}

// The key table is the one the programs use: its texts, and the core's own names for the keys
// its screens read.
TEST(KeyTable, HoldsEveryKeyTextAndAgreesWithTheCoresKeys) {
    ASSERT_EQ(keyscript::namedKeys.size(), namedKeys.size());
    for (const NamedKey& key : namedKeys) EXPECT_EQ(keyscript::namedKeyText(key.name), key.text) << key.name;
    EXPECT_EQ(keyscript::namedKeyText("Up"), display::keys::up);
    EXPECT_EQ(keyscript::namedKeyText("Down"), display::keys::down);
    EXPECT_EQ(keyscript::namedKeyText("Left"), display::keys::left);
    EXPECT_EQ(keyscript::namedKeyText("Right"), display::keys::right);
    EXPECT_EQ(keyscript::namedKeyText("Enter"), display::keys::enter);
    EXPECT_EQ(keyscript::namedKeyText("Nope"), "");
    EXPECT_EQ(keyscript::namedKeyList(),
              "<Up> <Down> <Left> <Right> <Enter> <Esc> <Tab> <Backspace> <Space> <F1>..<F10> <Home> <End> <PgUp> "
              "<PgDn> <Ins> <Del>");
}

TEST(KeyScript, EveryNamedKeyIsLabelledByItsName) {
    for (const NamedKey& key : namedKeys) EXPECT_EQ(keyLabel(key.text), key.name);
}

TEST(KeyScript, AllNamesInOneScriptKeepTheirOrder) {
    std::string script;
    Keys expected;
    for (const NamedKey& key : namedKeys) {
        script += std::string("<") + key.name + "> ";
        expected.push_back(key.text);
    }
    EXPECT_EQ(parseKeyScript(script), expected);
}

struct ScriptCase {
    const char* name;
    std::string script;
    Keys keys;
};

class KeyScriptParses : public testing::TestWithParam<ScriptCase> {};

TEST_P(KeyScriptParses, IntoKeyTexts) { EXPECT_EQ(parseKeyScript(GetParam().script), GetParam().keys); }

INSTANTIATE_TEST_SUITE_P(
    Scripts, KeyScriptParses,
    testing::Values(
        ScriptCase{"characters_keep_their_case", "R r x", {"R", "r", "x"}},
        ScriptCase{"raw_bytes", "<133> <0> <255> <007> <32>", {"\x85", std::string(1, '\0'), "\xff", "\a", " "}},
        ScriptCase{"blanks_of_every_kind", "  <enter>\t<UP>\n< > ", {"\r", extended(72), "<", ">"}},
        ScriptCase{"crlf_line_ends", "R\r\nN\r\n<Up>\r\n<Enter>\r\nQ\r\n", {"R", "N", extended(72), "\r", "Q"}},
        ScriptCase{"lone_carriage_returns", "V\r<Left>\rq", {"V", extended(75), "q"}},
        // The keys the editor turns by and ends with: 0 and the cursor keys' scan codes, and CR.
        ScriptCase{"the_editors_keys",
                   "<Up> <Down> <Left> <Right> <Enter>",
                   {extended(72), extended(80), extended(75), extended(77), "\r"}},
        ScriptCase{"only_blanks", " \t\r\n", {}}, ScriptCase{"empty", "", {}},
        ScriptCase{"utf8_letters_as_the_keyboard_types_them", "\xc3\xa9 \xc3\xa0 \xc3\x87", {"\x82", "\x85", "\x80"}},
        ScriptCase{"angle_brackets_as_characters", "< >", {"<", ">"}}),
    [](const testing::TestParamInfo<ScriptCase>& test) { return std::string(test.param.name); });

struct BadScript {
    const char* name;
    std::string script;
    std::string named;  // what the error message must quote
};

class KeyScriptRejects : public testing::TestWithParam<BadScript> {};

TEST_P(KeyScriptRejects, NamingTheBadWord) {
    const BadScript& bad = GetParam();
    try {
        parseKeyScript(bad.script);
        FAIL() << "the script was accepted";
    } catch (const KeyScriptError& error) {
        EXPECT_NE(std::string(error.what()).find(bad.named), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    BadWords, KeyScriptRejects,
    testing::Values(
        BadScript{"unknown_name", "R <Foo> Q", "<Foo>"}, BadScript{"f11", "<F11>", "<F11>"},
        BadScript{"byte_256", "<256>", "<256>"}, BadScript{"digits_then_a_letter", "<12a>", "<12a>"},
        BadScript{"negative_byte", "<-1>", "<-1>"}, BadScript{"two_characters", "V RR", "'RR'"},
        BadScript{"empty_brackets", "<>", "'<>'"}, BadScript{"unclosed_bracket", "<Up", "'<Up'"},
        BadScript{"name_without_brackets", "Enter", "'Enter'"}, BadScript{"a_name_cut_short", "<Hom>", "<Hom>"},
        BadScript{"utf8_character_the_code_page_lacks", "\xe2\x82\xac", "'\xe2\x82\xac'"},
        BadScript{"two_utf8_letters", "\xc3\xa0\xc3\xa9", "'\xc3\xa0\xc3\xa9'"},
        BadScript{"lead_byte_as_continuation", "\xc3\xc3", "'\\xc3\\xc3'"},
        BadScript{"lead_byte_before_a_letter", "\xc3\xc3\xa9", "'\\xc3\xc3\xa9'"},
        // Control bytes come back escaped, never raw to a terminal.
        BadScript{"escape_sequence", "\x1b[2J", "'\\x1b[2J'"}, BadScript{"bell_in_brackets", "<\x07>", "<\\x07>"},
        BadScript{"escape_after_digit", "<9\x1b>", "<9\\x1b>"}, BadScript{"unit_separator", "a\x1f", "'a\\x1f'"},
        BadScript{"delete", "a\x7f", "'a\\x7f'"}, BadScript{"backslash", "a\\", "'a\\x5c'"}),
    [](const testing::TestParamInfo<BadScript>& test) { return std::string(test.param.name); });

TEST(KeyLabel, IsFileNameSafe) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"x", "x"},      {"R", "R"},
        {"z", "z"},      {"A", "A"},
        {"0", "0"},      {"7", "7"},
        {"9", "9"},      {"\x85", "133"},
        {"/", "47"},     {".", "46"},
        {"\x1f", "31"},  {"", "none"},
        {"ab", "97-98"}, {extended(84), "0-84"},
    };
    for (const auto& [keyText, label] : cases) EXPECT_EQ(keyLabel(keyText), label) << label;
}

// Every one-byte key text: the 62 letters and digits are their own label, every other byte its
// code, but for the named keys (Enter, Esc, Tab, Backspace).
TEST(KeyLabel, EveryLetterAndDigitIsItselfAndEveryOtherByteItsCode) {
    const std::string ownLabel = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int code = 0; code < 256; ++code) {
        const std::string keyText(1, static_cast<char>(code));
        std::string expected = ownLabel.find(keyText) != std::string::npos ? keyText : std::to_string(code);
        for (const NamedKey& key : namedKeys)
            if (key.text == keyText) expected = key.name;
        EXPECT_EQ(keyLabel(keyText), expected) << "byte " << code;
    }
    EXPECT_EQ(keyLabel("\r"), "Enter");
    EXPECT_EQ(keyLabel("\x1b"), "Esc");
}

// A long word is shown cut, and never inside a character: a cut sequence would be escaped
// bytes in the middle of the user's own word.
TEST(KeyScript, ALongWordIsShownCutBetweenCharacters) {
    std::string word = "x";
    for (int i = 0; i < 30; ++i) word += "\xc3\xa9";  // é
    std::string shown = "x";
    for (int i = 0; i < 19; ++i) shown += "\xc3\xa9";
    try {
        parseKeyScript("R " + word);
        FAIL() << "a 61-byte word taken";
    } catch (const KeyScriptError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "riga 1: '" + shown +
                      "…' non è un tasto: scrivere un carattere, un nome come <Enter> o un byte come <133>");
    }
}

// A bad word is named with its line, counted by line ends of either kind, from the line a piece
// of a longer script starts on.
TEST(KeyScript, ABadWordIsNamedWithItsLine) {
    struct Case {
        std::string script;
        std::size_t firstLine, line;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"<Upp>", 1, 1, "nome di tasto sconosciuto <Upp>"},
        {"R\nR N\n<Upp>\n", 1, 3, "nome di tasto sconosciuto <Upp>"},
        {"R\r\n\r\nN\r\n  RR Q", 1, 4,
         "'RR' non è un tasto: scrivere un carattere, un nome come <Enter> o un byte come <133>"},
        {"\n\n\n<300>", 1, 4, "il codice <300> non è un byte: scrivere da 0 a 255"},
        {"R\tN\n\tV <Up>\n<F11>", 41, 43, "nome di tasto sconosciuto <F11>"},
    };
    for (const Case& c : cases) {
        try {
            parseKeyScript(c.script, c.firstLine);
            ADD_FAILURE() << testing::PrintToString(c.script) << " was taken";
        } catch (const KeyScriptError& error) {
            EXPECT_EQ(error.line(), c.line) << testing::PrintToString(c.script);
            EXPECT_EQ(error.reason(), c.reason);
            EXPECT_EQ(std::string(error.what()), "riga " + std::to_string(c.line) + ": " + c.reason);
        }
    }
}

// A piece that stops inside a word shows the start of that word as cut, and never half a
// character, however short the piece.
TEST(KeyScript, AWordWhoseEndIsUnreadIsShownCut) {
    const std::string notAKey = "' non è un tasto: scrivere un carattere, un nome come <Enter> o un byte come <133>";
    const std::vector<std::pair<std::string, std::string>> cases{
        {"R " + std::string(20, 'x'), "'" + std::string(20, 'x') + "…" + notAKey},
        {"R " + std::string(17, 'x') + "\xc3", "'" + std::string(17, 'x') + "…" + notAKey},
        {"R " + std::string(16, 'x') + "\xe2\x82", "'" + std::string(16, 'x') + "…" + notAKey},
        {"R " + std::string(15, 'x') + "\xc3\xa9", "'" + std::string(15, 'x') + "\xc3\xa9…" + notAKey},
        {"R " + std::string(15, 'x') + "\xf0\x9f\x98", "'" + std::string(15, 'x') + "…" + notAKey},
        {"R " + std::string(14, 'x') + "\xf0\x9f\x98\x80", "'" + std::string(14, 'x') + "\xf0\x9f\x98\x80…" + notAKey},
        {"R " + std::string(60, 'x'), "'" + std::string(40, 'x') + "…" + notAKey},
    };
    for (const auto& [script, reason] : cases) {
        try {
            parseKeyScript(script, 7, true);
            ADD_FAILURE() << script << " was taken";
        } catch (const KeyScriptError& error) {
            EXPECT_EQ(error.line(), 7u);
            EXPECT_EQ(error.reason(), reason);
        }
    }
    // The same words, read to their end, are shown whole.
    try {
        parseKeyScript("R " + std::string(20, 'x'));
        ADD_FAILURE() << "a 20-byte word was taken";
    } catch (const KeyScriptError& error) {
        EXPECT_EQ(error.reason(), "'" + std::string(20, 'x') + notAKey);
    }
}

}  // namespace
