/*
 * Feeds argument lists and a made-up standard input to readCommandLine and compares the exit
 * status, both output texts and the window options it gives back, all in memory through string
 * streams. Most tests are tables of Case rows that expectOutcome runs one by one, each with fresh
 * streams, so a row doesn't depend on those before it. The message texts are compared in full, so
 * rewording one in the program means changing it here too. The last test follows the keys further:
 * it runs the viewer on a script and compares its picture with a recorded run of the same keys.
 */
#include "command_line.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/keyboard.h"
#include "display/screen.h"
#include "pixel_difference.h"
#include "program/main_loop.h"
#include "recorded_run.h"
#include "scripted_keys.h"
#include "test_folder.h"
#include "version/version.h"

namespace {

using app::readCommandLine;
using display::keys::enter;
using display::keys::up;

// Ends each message about a mistaken option or argument. Messages about the contents of a script
// or a keys file come without it, which the two tables of mistakes below pin down.
const std::string help = "(per l'aiuto: calventirasto --help)";

// A keys file for --keys-file, with every kind of blank between its words.
std::string writeKeysFixture(const test::TestFolder& folder) {
    // Binary mode keeps the \r\n as written on every platform. The words come out as R, R, N,
    // <Up>, <Enter>, so a reader that took \r for part of a word would see "R\r" and fail.
    const std::string path = (folder / "keys.txt").string();
    std::ofstream(path, std::ios::binary) << "R R\r\nN\n\t<Up>  <Enter>\n";
    return path;
}

// What the window is to start with, its keys as texts.
struct Start {
    bool fullscreen = false;
    std::vector<std::string> keys;
};

// The rows below fill these members by position, so a new member belongs at the end or every row
// has to change. An empty start means the window must not open, which differs from a Start with no
// keys: that one opens it with nothing scripted.
struct Case {
    std::vector<std::string> args;
    std::string input;  // standard input, for --keys-file -
    int status;
    std::string out;             // all of standard output
    std::string err;             // all of standard error
    std::optional<Start> start;  // the window's options when it is to open
};

Start starting(bool fullscreen, std::vector<std::string> keys = {}) { return {fullscreen, std::move(keys)}; }

// Reads the tape to its end, where next() gives an empty result; a tape without keys gives an
// empty list. Turning the keys into strings lets a failed comparison print them.
std::vector<std::string> keysOf(session::KeyTape tape) {
    std::vector<std::string> keys;
    while (const auto key = tape.next()) keys.emplace_back(*key);
    return keys;
}

// The brackets make empty arguments and inner blanks visible: {"--keys", ""} becomes "[--keys] []
// ".
std::string describe(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) text += "[" + arg + "] ";
    return text;
}

// Runs one row and checks everything it can give back. A mismatch in the status or the texts
// doesn't stop the checks after it, so one failing row shows all its differences together.
void expectOutcome(const Case& c) {
    std::istringstream input(c.input);
    std::ostringstream out, err;
    const app::CommandLine result = readCommandLine(c.args, input, out, err);
    // Every check from here on reports the row's arguments; without this a failure inside a table
    // loop wouldn't tell which row it came from.
    SCOPED_TRACE(describe(c.args));
    EXPECT_EQ(result.exitStatus, c.status);
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(err.str(), c.err);
    // Has to be an ASSERT: the lines below read through result.start, which must not be done when
    // it is empty. It leaves this function alone, so the caller's loop still goes on to the next
    // row.
    ASSERT_EQ(result.start.has_value(), c.start.has_value());
    if (c.start) {
        EXPECT_EQ(result.start->fullscreen, c.start->fullscreen);
        EXPECT_EQ(keysOf(result.start->keys), c.start->keys);
    }
}

// A long option may be cut short as long as one option fits: --full is enough for --fullscreen and
// --keys-f for --keys-file. The full name --keys is taken as itself although --keys-file starts
// with it too. Values may follow after = or as the next argument.
TEST(CommandLine, OptionsThatOpenTheWindow) {
    // Must live until the loop at the end has run, because the rows hold just the path and the
    // file is read when each row is tried.
    const test::TestFolder folder;
    const std::string keysFile = writeKeysFixture(folder);
    // Key names are read without regard to case, so <enter> gives the same key as <Enter>, while
    // plain characters keep theirs: "n" stays "n". An empty script and an empty standard input are
    // both valid and give no keys.
    const std::vector<Case> cases{
        {{}, "", 0, "", "", starting(false)},
        {{"--fullscreen"}, "", 0, "", "", starting(true)},
        {{"--full"}, "", 0, "", "", starting(true)},
        {{"--keys", "R R N"}, "", 0, "", "", starting(false, {"R", "R", "N"})},
        {{"--keys=V <Up> <enter>"}, "", 0, "", "", starting(false, {"V", up, enter})},
        {{"--keys", ""}, "", 0, "", "", starting(false)},
        {{"--fullscreen", "--keys", "n"}, "", 0, "", "", starting(true, {"n"})},
        {{"--keys-file", "-"}, "I x\nx\n", 0, "", "", starting(false, {"I", "x", "x"})},
        {{"--keys-file=-", "--fullscreen"}, "", 0, "", "", starting(true)},
        {{"--keys-file", keysFile}, "", 0, "", "", starting(false, {"R", "R", "N", up, enter})},
        {{"--keys-f", keysFile}, "", 0, "", "", starting(false, {"R", "R", "N", up, enter})},
    };
    for (const Case& c : cases) expectOutcome(c);
}

// The first of these options that is reached settles the result: its text goes out, the status is
// 0 and no window opens, whatever else was asked for.
TEST(CommandLine, HelpAndVersionGoToStandardOutputAndEnd) {
    const std::string version = std::string("calventirasto ") + version::programVersion + "\n";
    const std::string& usage = app::usageText();
    // In "--help --bogus" the unknown option is not reached, so it brings no error. "stray --help"
    // prints the help because operands wait until the options are done. The script <Nope> before
    // --version goes unreported as well, which shows that scripts are parsed after the whole
    // option list has been read.
    const std::vector<Case> cases{
        {{"--help"}, "", 0, usage, "", std::nullopt},
        {{"-h"}, "", 0, usage, "", std::nullopt},
        {{"--he"}, "", 0, usage, "", std::nullopt},
        {{"--version"}, "", 0, version, "", std::nullopt},
        {{"--v"}, "", 0, version, "", std::nullopt},
        // Options act in order; operands are looked at after them, as GNU programs do.
        {{"--help", "--bogus"}, "", 0, usage, "", std::nullopt},
        {{"--version", "--help"}, "", 0, version, "", std::nullopt},
        {{"stray", "--help"}, "", 0, usage, "", std::nullopt},
        {{"--fullscreen", "--keys", "<Nope>", "--version"}, "", 0, version, "", std::nullopt},
    };
    for (const Case& c : cases) expectOutcome(c);
    // The rows above follow programVersion and would pass with any number. This line fixes the
    // text itself, so raising the version means editing it here.
    EXPECT_EQ(version, "calventirasto 1.10\n");
}

// Each mistake yields a single line on standard error, nothing on standard output and no window.
// Where a row holds several, the first is the one named: "a" and not "b".
TEST(CommandLine, MistakesGiveOneLineAndStatusTwo) {
    // "-hv" is refused whole, not split into -h and -v, and "--bogus=1" is named without its
    // value. "--k" fits both --keys and --keys-file, hence ambiguous. After "--" everything is an
    // operand, so "--help" there is one argument too many. In quoted text the backslash is escaped
    // too, as \x5c, so a typed "\x1b" can't be mistaken for an escaped control byte.
    const std::vector<Case> cases{
        {{"--bogus"}, "", 2, "", "calventirasto: opzione sconosciuta '--bogus' " + help + "\n", std::nullopt},
        {{"-x"}, "", 2, "", "calventirasto: opzione sconosciuta '-x' " + help + "\n", std::nullopt},
        {{"-hv"}, "", 2, "", "calventirasto: opzione sconosciuta '-hv' " + help + "\n", std::nullopt},
        {{"--bogus=1"}, "", 2, "", "calventirasto: opzione sconosciuta '--bogus' " + help + "\n", std::nullopt},
        {{"--k", "R"}, "", 2, "", "calventirasto: l'opzione '--k' è ambigua " + help + "\n", std::nullopt},
        {{"stray"}, "", 2, "", "calventirasto: argomento in più 'stray' " + help + "\n", std::nullopt},
        {{"--fullscreen", "a", "b"}, "", 2, "", "calventirasto: argomento in più 'a' " + help + "\n", std::nullopt},
        {{"-"}, "", 2, "", "calventirasto: argomento in più '-' " + help + "\n", std::nullopt},
        {{""}, "", 2, "", "calventirasto: argomento in più '' " + help + "\n", std::nullopt},
        {{"--", "--help"}, "", 2, "", "calventirasto: argomento in più '--help' " + help + "\n", std::nullopt},
        {{"--keys"}, "", 2, "", "calventirasto: l'opzione --keys richiede un valore " + help + "\n", std::nullopt},
        {{"--keys-file"},
         "",
         2,
         "",
         "calventirasto: l'opzione --keys-file richiede un valore " + help + "\n",
         std::nullopt},
        {{"--fullscreen=yes"},
         "",
         2,
         "",
         "calventirasto: l'opzione --fullscreen non accetta un valore " + help + "\n",
         std::nullopt},
        {{"--help=me"},
         "",
         2,
         "",
         "calventirasto: l'opzione --help non accetta un valore " + help + "\n",
         std::nullopt},
        {{"--fullscreen", "--fullscreen"},
         "",
         2,
         "",
         "calventirasto: l'opzione --fullscreen è data più di una volta " + help + "\n",
         std::nullopt},
        {{"--keys", "R", "--keys=N"},
         "",
         2,
         "",
         "calventirasto: l'opzione --keys è data più di una volta " + help + "\n",
         std::nullopt},
        {{"--keys", "R", "--keys-file", "-"},
         "",
         2,
         "",
         "calventirasto: le opzioni --keys e --keys-file si escludono a vicenda " + help + "\n",
         std::nullopt},
        // What the user wrote is quoted with its control bytes escaped.
        {{"--bo\x1b[2Jgus"},
         "",
         2,
         "",
         "calventirasto: opzione sconosciuta '--bo\\x1b[2Jgus' " + help + "\n",
         std::nullopt},
        {{"a\nb\x7f\\"}, "", 2, "", "calventirasto: argomento in più 'a\\x0ab\\x7f\\x5c' " + help + "\n", std::nullopt},
    };
    for (const Case& c : cases) expectOutcome(c);
}

// Here the options themselves are well formed and what they supply is wrong, so the messages give
// a place or a file and leave out the hint about --help.
TEST(CommandLine, BadScriptsAndFilesAreRefusedNamingTheWordOrFile) {
    const std::string script = "calventirasto: nei tasti di --keys, riga 1: ";
    const std::string standardInput = "calventirasto: standard input:2: ";
    // Starts with the quote that closes the word: a row writes "'RR" and this supplies the rest.
    const std::string notAKey = "' non è un tasto: scrivere un carattere, un nome come <Enter> o un byte come <133>\n";
    // <256> is the first number past a byte. The last row holds 16777217 blanks, one byte over 16
    // MiB; as blanks alone would be a valid empty script, the size is the one thing that can be
    // refused.
    const std::vector<Case> cases{
        // The value of --keys is the script, even when it looks like an option.
        {{"--keys", "--fullscreen"}, "", 2, "", script + "'--fullscreen" + notAKey, std::nullopt},
        {{"--keys", "R <Nope> N"}, "", 2, "", script + "nome di tasto sconosciuto <Nope>\n", std::nullopt},
        {{"--keys", "R RR"}, "", 2, "", script + "'RR" + notAKey, std::nullopt},
        {{"--keys", "<256>"}, "", 2, "", script + "il codice <256> non è un byte: scrivere da 0 a 255\n", std::nullopt},
        {{"--keys-file", "-"}, "R\n\x1b[31m\n", 2, "", standardInput + "'\\x1b[31m" + notAKey, std::nullopt},
        {{"--keys-file", "/nonexistent/keys"},
         "",
         2,
         "",
         "calventirasto: impossibile leggere il file di tasti '/nonexistent/keys': file o cartella inesistente\n",
         std::nullopt},
        {{"--keys-file", "/"},
         "",
         2,
         "",
         "calventirasto: impossibile leggere il file di tasti '/': è una cartella\n",
         std::nullopt},
        {{"--keys-file", "-"},
         std::string((16 << 20) + 1, ' '),
         2,
         "",
         "calventirasto: lo standard input supera i 16 MiB\n",
         std::nullopt},
    };
    for (const Case& c : cases) expectOutcome(c);
}

// Together with the row that is one byte longer, this sets the limit exactly: 16777216 bytes are
// still accepted.
TEST(CommandLine, KeysFileAtTheSizeLimitIsTaken) {
    std::string input(16 << 20, ' ');
    // The key sits in the very last byte, so a reader that stopped short of the limit would return
    // no keys and fail.
    input.back() = 'Q';
    expectOutcome({{"--keys-file", "-"}, input, 0, "", "", starting(false, {"Q"})});
}

// Works without expectOutcome, which makes its own working streams.
TEST(CommandLine, UnwritableStandardOutputIsAnError) {
    std::istringstream input;
    std::ostringstream err;
    for (const char* option : {"--help", "--version"}) {
        std::ostringstream out;
        // With badbit set every write fails silently, as on a closed or full output. The status
        // becomes 2 only if the program looks at the stream's state after writing.
        out.setstate(std::ios::badbit);
        // The error stream is shared by both rounds; without emptying it the second would find the
        // message twice.
        err.str("");
        const app::CommandLine result = readCommandLine({option}, input, out, err);
        EXPECT_EQ(result.exitStatus, 2) << option;
        EXPECT_FALSE(result.start) << option;
        EXPECT_EQ(err.str(), "calventirasto: impossibile scrivere sullo standard output\n") << option;
    }
}

TEST(CommandLine, HelpNamesTheOptionsTheKeysAndTheStatuses) {
    const std::string& usage = app::usageText();
    EXPECT_TRUE(usage.starts_with("Uso: calventirasto [OPZIONE]...\n"));
    // Every key the window takes, the ones the program never sees too, and where pictures go.
    for (const char* text : {"--fullscreen", "--keys SCRIPT", "--keys-file FILE", "-h, --help", "--version",
                             "\n  V ",       "\n  N ",        "\n  R ",           "\n  I ",     "\n  Q ",
                             "\n  F11 ",     "Alt+Enter",     "\n  F12 ",         "\n  F9 ",    "XDG_PICTURES_DIR",
                             "~/Pictures",   "\n  0  ",       "\n  1  ",          "\n  2  ",    "\n  129, 130, 143  "})
        EXPECT_NE(usage.find(text), std::string::npos) << text;
    // Leaves the last column of an 80-column terminal free (counting characters, not the bytes of
    // the accented ones).
    std::istringstream lines(usage);
    // UTF-8 continuation bytes have the form 10xxxxxx, so those whose top two bits are 10 are not
    // counted. "è" is the bytes C3 A8: C3 counts, A8 doesn't, one column. A line may have 79
    // columns at most.
    for (std::string line; std::getline(lines, line);) {
        std::size_t columns = 0;
        for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        EXPECT_LT(columns, 80u) << line;
    }
}

// The window takes the scripted keys one per key wait and only then waits for its own events:
// the screen it first waits on is the one the same keys give in the snapshot tool's run.
TEST(ScriptedKeys, AreTakenOnePerKeyWaitBeforeTheWindowsOwn) {
    display::Screen screen;
    app::ScriptedKeys script{session::KeyTape({"R", "R", "N", "V", up, enter})};
    std::optional<display::Screen> firstLiveWait;
    // Runs whenever the viewer waits for a key. It names keyboard inside keyboard's own
    // initializer, which is fine because it holds a reference and is first called once the object
    // exists. While feed() returns true a scripted key has been supplied; the first false means
    // the script is used up.
    display::Keyboard keyboard{[&] {
        if (script.feed(keyboard)) return;
        // Keeps a copy of the picture as it stands at this wait, since the viewer may go on
        // drawing to the screen before the comparison below.
        firstLiveWait = screen;
        // Gives the viewer a key to go on with; otherwise this wait would end without one.
        keyboard.push("Q");
    }};
    viewer::Viewer viewer{{}, screen, keyboard};
    EXPECT_EQ(program::runViewer(viewer), 0);
    ASSERT_TRUE(firstLiveWait);
    const test::RecordedRun expected({"R", "R", "N", "V", up, enter});
    EXPECT_TRUE(test::samePixels(expected.waits.back().screen.pixels(), firstLiveWait->pixels()));
    EXPECT_EQ(viewer.state.referenceMode, 3.0f);
}

}  // namespace
