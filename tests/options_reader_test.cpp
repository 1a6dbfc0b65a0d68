// The command-line reader both tools share, on a table of its own: what ends the options,
// what is an operand, what --help outranks, and the help's layout where words and names are
// long or not ASCII.

#include "cli/options_reader.h"

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using cli::OptionSpec;

constexpr std::array<OptionSpec, 5> table{{
    {"keys", "TASTI", "i tasti"},
    {"keys-file", "FILE", "il file"},
    {"last", "", "solo l'ultimo"},
    {"help", "", "l'aiuto", true},
    {"version", "", "la versione", true},
}};

// The options read as "name=value" words, or the message of the mistake.
std::string read(const std::vector<std::string>& args) {
    try {
        std::string text;
        for (const cli::GivenOption& option : cli::readOptions(args, table))
            text += (text.empty() ? "" : " ") + std::string(option.name) + "=" + option.value;
        return text;
    } catch (const cli::UsageError& error) {
        return std::string("! ") + error.what();
    }
}

TEST(OptionsReader, ReadsEachFormAndRefusesEachMistake) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--keys", "Q", "--last"}, "keys=Q last="},
        {{"--keys=Q R"}, "keys=Q R"},
        {{"--keys="}, "keys="},
        {{"--keys", "--last"}, "keys=--last"},  // a value may look like an option
        {{"--keys", "-"}, "keys=-"},
        {{"--keys-file", "k"}, "keys-file=k"},  // an exact name that begins another
        {{"--keys-f", "k"}, "keys-file=k"},
        {{"--la"}, "last="},
        {{"-"}, "! argomento in più '-'"},                  // "-" is an operand, not an option
        {{"--", "--last"}, "! argomento in più '--last'"},  // "--" ends the options
        {{"--last", "--", "-h"}, "! argomento in più '-h'"},
        {{"--"}, ""},
        {{"--=x"}, "! opzione sconosciuta '--'"},
        {{"--ke", "Q"}, "! l'opzione '--ke' è ambigua"},
        {{"-x"}, "! opzione sconosciuta '-x'"},
        {{"-hx"}, "! opzione sconosciuta '-hx'"},
        {{"-last"}, "! opzione sconosciuta '-last'"},
        {{"--last=1"}, "! l'opzione --last non accetta un valore"},
        {{"--la=1"}, "! l'opzione --last non accetta un valore"},
        {{"--last", "--keys"}, "! l'opzione --keys richiede un valore"},
        {{"--keys", "a", "--k=b"}, "! l'opzione '--k' è ambigua"},
        {{"--keys", "a", "--keys=b"}, "! l'opzione --keys è data più di una volta"},
        {{"a", "b"}, "! argomento in più 'a'"},
        {{"--k\x1b[2J"}, "! opzione sconosciuta '--k\\x1b[2J'"},
        // --help and --version answer at once, whatever follows them, but not what came before.
        {{"--help", "--bogus", "x"}, "help="},
        {{"-h", "--keys"}, "help="},
        {{"--last", "--vers", "--last"}, "version="},
        {{"--bogus", "--help"}, "! opzione sconosciuta '--bogus'"},
        {{"x", "--help"}, "help="},
    };
    for (const auto& [args, expected] : cases) EXPECT_EQ(read(args), expected) << testing::PrintToString(args);
}

TEST(OptionsReader, WrapsByCharactersAtTheWidth) {
    EXPECT_EQ(cli::wrapText("aaaa bbbbb", 10), "aaaa bbbbb\n") << "a line that fits exactly";
    EXPECT_EQ(cli::wrapText("aaaa bbbbbb", 10), "aaaa\nbbbbbb\n");
    // Each accented letter is two bytes and one column.
    EXPECT_EQ(cli::wrapText("\xc3\xa8\xc3\xa8\xc3\xa8\xc3\xa8 \xc3\xa0\xc3\xa0\xc3\xa0\xc3\xa0\xc3\xa0", 10),
              "\xc3\xa8\xc3\xa8\xc3\xa8\xc3\xa8 \xc3\xa0\xc3\xa0\xc3\xa0\xc3\xa0\xc3\xa0\n");
    EXPECT_EQ(cli::wrapText("uno  due   tre", 7, 2, 3), "uno\n  due\n  tre\n");
}

TEST(OptionsReader, HelpStartsAtColumn25OrTwoBlanksAfterALongName) {
    constexpr std::array<OptionSpec, 3> long_names{{
        {"abcdefghijklmno", "", "a"},  // "      --" and 15 letters end at column 23
        {"abcdefghijklmn", "", "b"},
        {"n", "VALUE", "c\nd"},
    }};
    EXPECT_EQ(cli::optionsHelp(long_names),
              "      --abcdefghijklmno  a\n"
              "      --abcdefghijklmn  b\n"
              "      --n VALUE         c\n"
              "                        d\n");
}

}  // namespace
