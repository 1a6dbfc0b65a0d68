// The snapshot tool's own values: numbers and sizes that are almost right are refused, each
// with its message; the bounds themselves are taken; an output folder's name is shown escaped.

#include "snapshot/tool_options.h"

#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "snapshot/snapshot_tool.h"
#include "test_folder.h"

namespace {

using snapshot::parseToolOptions;

// The message, or nothing when the options were taken.
std::optional<std::string> refusal(std::vector<std::string> args) {
    // The required options go in front, so that a refusal is about the options under test and not
    // about missing keys or output. args is a copy, and the caller's table stays as it was.
    args.insert(args.begin(), {"--keys", "Q", "--out", "o"});
    try {
        parseToolOptions(args);
    } catch (const snapshot::UsageError& error) {
        // The text is copied into the returned string before the exception is destroyed. An
        // exception of another type is not caught here and fails the test.
        return error.what();
    }
    return std::nullopt;
}

// The message quotes the offending part only, with control bytes escaped. A window is split at its
// first 'x': "640x480x2" gives a width of 640 and a height of "480x2", so the height is blamed.
// Without a lowercase 'x' there is nothing to split, and the whole value is quoted.
TEST(ToolOptions, AlmostNumbersAreRefusedAsWritten) {
    const std::string scale = "--scale vuole un numero intero da 1 a 16, non ";
    const std::string width = "la larghezza di --window vuole un numero intero da 1 a 16384, non ";
    const std::string height = "l'altezza di --window vuole un numero intero da 1 a 16384, non ";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--scale", "2x"}, scale + "'2x'"},
        {{"--scale", "1.0"}, scale + "'1.0'"},
        {{"--scale", "+2"}, scale + "'+2'"},
        {{"--scale", " 2"}, scale + "' 2'"},
        {{"--scale", "2 "}, scale + "'2 '"},
        {{"--scale", "0x2"}, scale + "'0x2'"},
        {{"--scale", "-1"}, scale + "'-1'"},
        {{"--scale", ""}, scale + "''"},
        {{"--scale", "99999999999"}, scale + "'99999999999'"},
        {{"--scale", "\xd9\xa2"}, scale + "'\xd9\xa2'"},  // an Arabic-Indic two
        {{"--scale", "2\n"}, scale + "'2\\x0a'"},
        {{"--window", "640x480x2"}, height + "'480x2'"},
        {{"--window", "x480"}, width + "''"},
        {{"--window", "640x"}, height + "''"},
        {{"--window", "640X480"}, "--window vuole LxA, per esempio 1600x1200, non '640X480'"},
        {{"--window", "640*480"}, "--window vuole LxA, per esempio 1600x1200, non '640*480'"},
        {{"--window", "0x480"}, width + "'0'"},
        {{"--window", "16385x480"}, width + "'16385'"},
        {{"--window", "640x16385"}, height + "'16385'"},
        {{"--window", "640.5x480"}, width + "'640.5'"},
        {{"--window", "640\x1b[2Jx480"}, width + "'640\\x1b[2J'"},
    };
    for (const auto& [args, message] : cases) EXPECT_EQ(refusal(args), message) << args.back();
}

TEST(ToolOptions, TheBoundsAreTaken) {
    // The first element spells out its type because the braced lists after it have none to deduce.
    // The last two rows join name and value with '=', and "007" shows that leading zeros are
    // accepted.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--scale", "1"},
                                                 {"--scale", "16"},
                                                 {"--window", "1x1"},
                                                 {"--window", "16384x16384"},
                                                 {"--window=640x480"},
                                                 {"--scale=007"}})
        EXPECT_EQ(refusal(args), std::nullopt) << args.front();
    // Unequal sides, each at a bound, would show width and height swapped. The key file's "-" is
    // kept as given.
    const snapshot::ToolOptions options = parseToolOptions({"--keys-file", "-", "--out", "o", "--window", "16384x1"});
    EXPECT_EQ(options.window->width, 16384);
    EXPECT_EQ(options.window->height, 1);
    EXPECT_EQ(options.keyFile, "-");
    EXPECT_EQ(parseToolOptions({"--keys", "Q", "--out", "o", "--scale", "16"}).scale, 16);
}

// --delay is in milliseconds and a GIF counts hundredths: each value goes to the nearest, a
// half up, and the help's largest value is the GIF's largest delay.
TEST(ToolOptions, ADelayRoundsToTheNearestHundredthUpToTheHelpsLargest) {
    const auto hundredths = [](const std::string& delay) {
        return parseToolOptions({"--keys", "Q", "--gif", "a.gif", "--delay", delay}).gifDelay;
    };
    // The pairs sit on both sides of each step: 144 gives 14 and 145 gives 15. A GIF delay is a
    // 16-bit field, so 65535 is its ceiling, reached from 655345 on. A leading zero does not make
    // the number octal.
    const std::pair<std::string, int> cases[] = {
        {"0", 0},          {"1", 0},          {"4", 0},          {"5", 1},          {"9", 1},
        {"10", 1},         {"14", 1},         {"15", 2},         {"144", 14},       {"145", 15},
        {"149", 15},       {"150", 15},       {"194", 19},       {"195", 20},       {"200", 20},
        {"204", 20},       {"205", 21},       {"9995", 1000},    {"655334", 65533}, {"655335", 65534},
        {"655344", 65534}, {"655345", 65535}, {"655349", 65535}, {"655350", 65535}, {"0655350", 65535},
    };
    for (const auto& [delay, expected] : cases) EXPECT_EQ(hundredths(delay), expected) << delay << " ms";
    EXPECT_EQ(parseToolOptions({"--keys", "Q", "--gif", "a.gif"}).gifDelay, 20) << "200 ms when not given";

    // The help names the range, wrapped as it may be; its largest value is taken, the next one
    // is not.
    std::string help;
    // Runs of white space become one blank, so a line break inside the phrase cannot hide it from
    // the search. The cast is needed because isspace is undefined for negative values, which the
    // bytes of accented letters may be where char is signed.
    for (const char c : snapshot::usageText())
        if (!(std::isspace(static_cast<unsigned char>(c)) && !help.empty() && help.back() == ' '))
            help += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
    const std::string range = "da 0 a ";
    // The search starts at the description of --delay, so a range given earlier for another option
    // is not picked up. If that description is absent, the inner find returns npos, the outer one
    // then finds nothing, and the assertion stops the test before at is used.
    const std::size_t at = help.find(range, help.find("--delay MS il tempo"));
    ASSERT_NE(at, std::string::npos) << help;
    const std::string largest =
        help.substr(at + range.size(), help.find_first_not_of("0123456789", at + range.size()) - (at + range.size()));
    EXPECT_EQ(largest, "655350");
    EXPECT_EQ(hundredths(largest), 65535);
    // The limit is on the milliseconds, not on the rounded result: 655351 would still round to
    // 65535, yet it is refused.
    EXPECT_EQ(refusal({"--gif", "a.gif", "--delay", std::to_string(std::stoi(largest) + 1)}),
              "--delay vuole un numero intero da 0 a 655350, non '655351'");
}

TEST(ToolOptions, WhatIsMissingIsSaid) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--out", "o"}, "serve --keys o --keys-file"},
        {{"--keys", "Q"}, "serve --out con una cartella o --gif con un file"},
        {{"--keys", "Q", "--out", ""}, "serve --out con una cartella o --gif con un file"},
        {{"--keys", "Q", "--out", "o", "--scale", "2", "--window", "9x9"},
         "le opzioni --scale e --window si escludono a vicenda"},
    };
    // parseToolOptions is called directly because refusal would add the very options these rows
    // leave out. ADD_FAILURE does not end the test, so the remaining rows still run.
    for (const auto& [args, message] : cases) {
        try {
            parseToolOptions(args);
            ADD_FAILURE() << message << ": taken";
        } catch (const snapshot::UsageError& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
}

TEST(SnapshotToolOutputFolder, IsShownWithItsControlBytesEscaped) {
    const test::TestFolder folder;
    // The temporary stream closes at the end of the statement, leaving a regular file. A folder
    // cannot be created beneath it, which makes the tool fail for a known reason.
    std::ofstream(folder / "file") << "x";
    std::istringstream in;
    std::ostringstream out, err;
    const std::string name = (folder / "file" / "out\x1b[2J").string();
    EXPECT_EQ(snapshot::runSnapshotTool({"--keys", "Q", "--out", name}, in, out, err), 2);
    // Only the escape byte is rewritten, as \x1b; the "[2J" after it is printable and stays. The
    // folder's own path is expected unchanged.
    EXPECT_EQ(err.str(), "calventirasto-snapshot: impossibile creare la cartella '" +
                             (folder / "file" / "out").string() + "\\x1b[2J': non è una cartella\n");
}

}  // namespace
