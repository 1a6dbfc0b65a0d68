// The snapshot tool as a whole: its command line, what it writes and says, in process and as the
// real program.

#include "snapshot/snapshot_tool.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "display/palette.h"
#include "display/screen.h"
#include "display/window_image.h"
#include "imagefile/png_file.h"
#include "pixel_difference.h"
#include "recorded_run.h"
#include "snapshot/tool_options.h"
#include "test_folder.h"
#include "version/version.h"

namespace {

using namespace snapshot;
using namespace imagefile;
namespace fs = std::filesystem;
using test::fileText;
using Keys = std::vector<std::string>;

std::set<std::string> fileNames(const fs::path& folder) {
    std::set<std::string> names;
    // The check avoids the exception directory_iterator throws on a missing folder. Names starting
    // with a dot are included, so leftover temporary files show up in comparisons.
    if (fs::exists(folder))
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// --- the command line ---

long lineCount(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

bool hasControlBytes(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // The messages are UTF-8: è is the bytes 0xC3 0xA8. Where char is signed these are
        // negative and would pass for values below 0x20, hence the cast.
        const auto byte = static_cast<unsigned char>(c);
        // Newlines are allowed because they end the messages. Tabs and carriage returns count as
        // control bytes, and so does 0x7f, which lies above the 0x20 limit.
        return (byte < 0x20 && c != '\n') || byte == 0x7f;
    });
}

struct ToolCase {
    const char* name;
    // The order matters for missing_value: --keys has to be the very last argument, as an "--out"
    // placed after it could be taken for its value.
    Keys args;  // after "--out" and a fresh folder
    // 0 for a completed request, 2 for a usage or output error, 3 when --require-end was given and
    // the keys ran out first.
    int status;
    std::set<std::string> files;
    const char* message;  // part of what goes to stderr, or ""
};

void PrintTo(const ToolCase& test, std::ostream* os) { *os << test.name; }

class SnapshotTool : public testing::TestWithParam<ToolCase> {};

TEST_P(SnapshotTool, ExitsAndWritesAsDocumented) {
    const ToolCase& tool = GetParam();
    const test::TestFolder scratch;
    // The folder is left for the tool to create, so an empty set of files also covers a command
    // line refused before anything was made.
    const fs::path folder = scratch.path() / "out";
    Keys args{"--out", folder.string()};
    args.insert(args.end(), tool.args.begin(), tool.args.end());
    // An empty standard input is enough: the one case that names "-" is refused because --keys is
    // given too.
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(runSnapshotTool(args, in, out, err), tool.status) << err.str();
    EXPECT_EQ(fileNames(folder), tool.files);
    EXPECT_NE(err.str().find(tool.message), std::string::npos) << err.str();
    // Whatever bytes an argument contains, they may reach the terminal only in escaped form; the
    // escaped_key and escaped_option cases feed in ESC and BEL to exercise this.
    EXPECT_FALSE(hasControlBytes(err.str())) << err.str();
    if (tool.message[0] == '\0') {
        EXPECT_EQ(err.str(), "");
    }
    // A refused command line has to explain itself in exactly one line on stderr and leave stdout
    // empty, so that a caller reading paths from stdout gets none.
    if (tool.status == exit_status::usageOrOutputError) {
        EXPECT_EQ(lineCount(err.str()), 1) << err.str();
        EXPECT_EQ(out.str(), "");
    }
}

// Some rows depend on the surrounding test. repeated_out gives --out once, and the test's own
// --out makes it the second. error_before_help shows that arguments are judged from left to right,
// so an unknown option ahead of --help still fails. bad_scale and big_scale sit just outside the
// range 1 to 16. The last argument turns each row's name into the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(
    Runs, SnapshotTool,
    testing::Values(
        ToolCase{"every_wait", {"--keys", "R <Up> Q"}, 0, {"000-R.png", "001-Up.png", "002-Q.png", "003-end.png"}, ""},
        ToolCase{"last_only", {"--keys", "R N Q", "--last"}, 0, {"003-end.png"}, ""},
        ToolCase{"values_after_equals", {"--keys=R N Q", "--last"}, 0, {"003-end.png"}, ""},
        ToolCase{"unused_key", {"--keys", "Q Q"}, 0, {"000-Q.png", "001-end.png"}, "con 1 tasto non usato"},
        ToolCase{"unused_keys", {"--keys", "Q R R", "--last"}, 0, {"001-end.png"}, "con 2 tasti non usati"},
        // A script that ends at a key wait is how a screen's picture is taken.
        ToolCase{"ran_out", {"--keys", "N"}, 0, {"000-N.png", "001-waiting.png"}, ""},
        ToolCase{"ran_out_last", {"--keys", "V <Up>", "--last"}, 0, {"002-waiting.png"}, ""},
        ToolCase{"empty_script", {"--keys", ""}, 0, {"000-waiting.png"}, ""},
        ToolCase{"ran_out_with_end_required",
                 {"--keys", "N", "--require-end"},
                 3,
                 {"000-N.png", "001-waiting.png"},
                 "i tasti sono finiti"},
        ToolCase{"ran_out_last_with_end_required",
                 {"--keys", "V <Up>", "--last", "--require-end"},
                 3,
                 {"002-waiting.png"},
                 "non è terminato"},
        ToolCase{"ended_with_end_required", {"--keys", "R Q", "--last", "--require-end"}, 0, {"002-end.png"}, ""},
        ToolCase{"unknown_key", {"--keys", "R <Foo>"}, 2, {}, "<Foo>"},
        ToolCase{"escaped_key", {"--keys", "R \x1b[2J"}, 2, {}, "'\\x1b[2J'"},
        ToolCase{"no_keys", {"--last"}, 2, {}, "serve --keys o --keys-file"},
        ToolCase{
            "repeated_out", {"--keys", "Q", "--out", "elsewhere"}, 2, {}, "l'opzione --out è data più di una volta"},
        ToolCase{"keys_and_keys_file", {"--keys", "Q", "--keys-file", "-"}, 2, {}, "si escludono"},
        ToolCase{"missing_value", {"--scale", "2", "--keys"}, 2, {}, "l'opzione --keys richiede un valore"},
        ToolCase{"repeated_keys", {"--keys", "Q", "--keys", "N"}, 2, {}, "l'opzione --keys è data più di una volta"},
        ToolCase{
            "repeated_last", {"--keys", "Q", "--last", "--last"}, 2, {}, "l'opzione --last è data più di una volta"},
        ToolCase{"repeated_scale",
                 {"--keys", "Q", "--scale", "2", "--scale=2"},
                 2,
                 {},
                 "l'opzione --scale è data più di una volta"},
        ToolCase{"flag_with_value", {"--keys", "Q", "--last=yes"}, 2, {}, "l'opzione --last non accetta un valore"},
        ToolCase{
            "bad_scale", {"--keys", "Q", "--scale", "0"}, 2, {}, "--scale vuole un numero intero da 1 a 16, non '0'"},
        ToolCase{"big_scale", {"--keys", "Q", "--scale", "17"}, 2, {}, "non '17'"},
        ToolCase{"scale_and_window", {"--keys", "Q", "--scale", "2", "--window", "800x600"}, 2, {}, "si escludono"},
        ToolCase{"bad_window", {"--keys", "Q", "--window", "800"}, 2, {}, "LxA"},
        ToolCase{"bad_window_height", {"--keys", "Q", "--window", "800x0"}, 2, {}, "l'altezza"},
        ToolCase{"unknown_option",
                 {"--keys", "Q", "--fast"},
                 2,
                 {},
                 "opzione sconosciuta '--fast' (per l'aiuto: "
                 "calventirasto-snapshot --help"},
        ToolCase{"unknown_short_option", {"-x", "--keys", "Q"}, 2, {}, "opzione sconosciuta '-x'"},
        ToolCase{"escaped_option", {"--\x1b]0;x\x07", "--keys", "Q"}, 2, {}, "'--\\x1b]0;x\\x07'"},
        ToolCase{"stray_argument", {"--keys", "Q", "shots"}, 2, {}, "argomento in più 'shots' (per l'aiuto"},
        ToolCase{"error_before_help", {"--bogus", "--help"}, 2, {}, "'--bogus'"},
        ToolCase{"keys_file_missing",
                 {"--keys-file", "/nonexistent/keys"},
                 2,
                 {},
                 "impossibile leggere il file di tasti '/nonexistent/keys': file o cartella inesistente"},
        ToolCase{"keys_file_folder",
                 {"--keys-file", "/"},
                 2,
                 {},
                 "impossibile leggere il file di tasti '/': è una cartella"}),
    [](const testing::TestParamInfo<ToolCase>& test) { return std::string(test.param.name); });

TEST(SnapshotToolRequests, HelpAndVersionGoToStandardOutputAndWin) {
    // Whichever of --help and --version comes first decides the output, and what follows it is not
    // checked: --bogus after --help does no harm, and --version --help prints the version.
    const std::vector<std::pair<Keys, std::string>> cases{
        {{"--help"}, usageText()},
        {{"-h"}, usageText()},
        {{"--help", "--bogus", "stray"}, usageText()},
        {{"--keys", "Q", "--help", "--help"}, usageText()},
        {{"--version"}, std::string("calventirasto-snapshot ") + version::programVersion + "\n"},
        {{"--version", "--help"}, std::string("calventirasto-snapshot ") + version::programVersion + "\n"},
    };
    for (const auto& [args, expected] : cases) {
        std::istringstream in;
        std::ostringstream out, err;
        EXPECT_EQ(runSnapshotTool(args, in, out, err), 0) << args[0];
        EXPECT_EQ(out.str(), expected);
        EXPECT_EQ(err.str(), "");
    }
    EXPECT_NE(usageText().find("--keys-file FILE"), std::string::npos);
    EXPECT_NE(usageText().find("Stato di uscita"), std::string::npos);
}

TEST(SnapshotToolOutput, AnUnwritableFolderIsFoundBeforeTheRun) {
    const test::TestFolder scratch;
    const fs::path base = scratch.path();
    const fs::path file = base / "a-file";
    // The unnamed stream closes at the end of the statement, so the file exists with its text
    // before the tool is pointed at it.
    std::ofstream(file) << "text";
    // Different ways to fail: a parent that is a file, a target that is itself a file, and a
    // folder that exists but accepts no new files.
    std::vector<std::pair<fs::path, std::string>> folders{
        {file / "sub", "impossibile creare la cartella '" + (file / "sub").string() + "'"},
        {file, "impossibile creare la cartella '" + file.string() + "': non è una cartella"},
        {"/proc", "impossibile scrivere nella cartella '/proc'"},  // no one may create files there
    };
    const fs::path readOnly = base / "read-only";
    fs::create_directory(readOnly);
    // Read and search permission without write: the folder can be entered and listed, but nothing
    // can be created in it.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    // Root is not held back by permission bits, so as root this folder would be writable and the
    // case is left out.
    if (geteuid() != 0)
        folders.push_back(
            {readOnly, "impossibile scrivere nella cartella '" + readOnly.string() + "': permesso negato"});
    for (const auto& [folder, message] : folders) {
        std::istringstream in;
        std::ostringstream out, err;
        // The script would end waiting (status 0, a picture taken) had it run.
        EXPECT_EQ(runSnapshotTool({"--keys", "N", "--out", folder.string()}, in, out, err),
                  exit_status::usageOrOutputError);
        // Position 0 holds the tool's name, then a colon and a space, hence the + 2. With the 22
        // characters of calventirasto-snapshot the message has to start at offset 24, so nothing
        // else may come before it.
        EXPECT_EQ(err.str().find(message), 0u + std::string(toolName).size() + 2) << err.str();
        EXPECT_EQ(lineCount(err.str()), 1) << err.str();
        EXPECT_EQ(out.str(), "");
    }
    // Testing whether a folder is writable must not leave a trial file behind.
    EXPECT_TRUE(fs::is_empty(readOnly));
}

TEST(SnapshotToolOutput, AFailingStandardOutputStopsTheRunWithStatus2) {
    const test::TestFolder scratch;
    const fs::path folder = scratch.path();
    std::istringstream in;
    std::ostream out(nullptr);  // every write fails
    std::ostringstream err;
    EXPECT_EQ(runSnapshotTool({"--keys", "R R R Q", "--out", folder.string()}, in, out, err),
              exit_status::usageOrOutputError);
    // An image is written before its path is printed. The first path fails, so 000-R.png is there
    // while the later waits and the final screen are never written.
    EXPECT_EQ(fileNames(folder), std::set<std::string>{"000-R.png"});
    EXPECT_NE(err.str().find("impossibile scrivere sullo standard output"), std::string::npos) << err.str();
    // Help and version text go through the same check: status 0 would be wrong when the text never
    // reached its destination.
    for (const Keys& args : {Keys{"--help"}, Keys{"--version"}}) {
        std::ostream failing(nullptr);
        EXPECT_EQ(runSnapshotTool(args, in, failing, err), exit_status::usageOrOutputError) << args[0];
    }
}

// A run killed while writing can leave a temporary file where unnamed files are unknown; the
// next run into that folder removes it.
TEST(SnapshotToolOutput, ARunRemovesTheTemporaryFileOfAKilledRun) {
    const test::TestFolder scratch;
    const fs::path folder = scratch.path();
    std::ofstream(folder / ".calventirasto-0123456789abcdef.tmp") << "half a picture";
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(runSnapshotTool({"--keys", "Q", "--last", "--out", folder.string()}, in, out, err), 0) << err.str();
    // Comparing the complete set checks two things at once: the old temporary file is gone, and
    // the new run left none of its own beside its picture.
    EXPECT_EQ(fileNames(folder), std::set<std::string>{"001-end.png"});
}

TEST(SnapshotToolInput, KeysFileFromAFileAndFromStandardInput) {
    const test::TestFolder scratch;
    const fs::path folder = scratch.path();
    // Mixes CR LF, a tab and a plain LF as separators. Four keys come out of it, so a run has five
    // pictures, numbered 000 to 004. A carriage return taken as part of a key would change the
    // names.
    const std::string script = "R\r\n<Up>\tx\nQ\n";
    std::ofstream(folder / "keys.txt") << script;
    const std::set<std::string> files{"000-R.png", "001-Up.png", "002-x.png", "003-Q.png", "004-end.png"};
    // Shared by the two good runs and checked once after both, before the bad script adds its
    // message.
    std::ostringstream err;
    {
        std::istringstream in;
        std::ostringstream out;
        EXPECT_EQ(runSnapshotTool({"--keys-file", (folder / "keys.txt").string(), "--out", (folder / "f").string()}, in,
                                  out, err),
                  0);
        EXPECT_EQ(fileNames(folder / "f"), files);
    }
    {
        // The same text as in the file, now through the stream that "-" stands for, so both runs
        // have to produce the same names and pictures.
        std::istringstream in(script);
        std::ostringstream out;
        EXPECT_EQ(runSnapshotTool({"--keys-file=-", "--out", (folder / "s").string()}, in, out, err), 0);
        EXPECT_EQ(fileNames(folder / "s"), files);
        EXPECT_TRUE(
            test::samePixels(readPng(folder / "f" / "001-Up.png").pixels, readPng(folder / "s" / "001-Up.png").pixels));
    }
    EXPECT_EQ(err.str(), "");
    std::istringstream bad("R\n\n<Esc> <Nope>\n");
    std::ostringstream out;
    EXPECT_EQ(runSnapshotTool({"--keys-file", "-", "--out", (folder / "b").string()}, bad, out, err),
              exit_status::usageOrOutputError);
    EXPECT_NE(err.str().find("standard input:3: nome di tasto sconosciuto <Nope>"), std::string::npos) << err.str();
    // The script is checked before the output folder is made, so a bad key name leaves nothing on
    // disk.
    EXPECT_FALSE(fs::exists(folder / "b"));
}

// 70,000 keys: kept screen by screen in memory, 65,000 ran out of it and 20,000 took 4.4 GB.
TEST(SnapshotToolInput, ALongScriptWritesOnlyItsLastScreen) {
    const test::TestFolder scratch;
    const fs::path folder = scratch.path();
    {
        // The inner scope closes the stream, so the whole script is on disk before the tool opens
        // it.
        std::ofstream keys(folder / "keys.txt");
        // 17,500 lines of four keys make 70,000; the Q that follows is key 70,001. The waits are
        // numbered 0 to 70,000 and the final screen gets 70,001, so the three digits in the file
        // names are a minimum width, not a limit.
        for (int i = 0; i < 17500; ++i) keys << "R N x <Left>\n";
        keys << "Q\n";
    }
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(
        runSnapshotTool({"--keys-file", (folder / "keys.txt").string(), "--last", "--out", (folder / "out").string()},
                        in, out, err),
        0)
        << err.str();
    EXPECT_EQ(fileNames(folder / "out"), std::set<std::string>{"70001-end.png"});
    // Standard output lists the images written, not the screens passed, so --last gives a single
    // line even here.
    EXPECT_EQ(out.str(), (folder / "out" / "70001-end.png").string() + "\n");
}

TEST(SnapshotToolOutput, ScaleAndWindowSetTheImageSize) {
    const test::TestFolder scratch;
    const fs::path folder = scratch.path();
    std::istringstream in;
    std::ostringstream out, err;
    // Both runs append to the same out and err. ASSERT stops the test at a failed run, before
    // readPng looks for pictures that are not there.
    ASSERT_EQ(
        runSnapshotTool({"--keys", "Q", "--last", "--scale", "2", "--out", (folder / "s").string()}, in, out, err), 0);
    ASSERT_EQ(runSnapshotTool({"--keys", "Q", "--window", "1000x500", "--out", (folder / "w").string()}, in, out, err),
              0);
    const RgbImage scaled = readPng(folder / "s" / "001-end.png");
    // The unscaled picture is 640x480, so a factor of 2 doubles it to 1280x960.
    EXPECT_EQ(scaled.width, 1280);
    EXPECT_EQ(scaled.height, 960);
    const RgbImage window = readPng(folder / "w" / "000-Q.png");
    EXPECT_EQ(window.width, 1000);
    EXPECT_EQ(window.height, 500);
    // The window is wider than 4:3: a picture 500 high takes about 667 of the 1000 columns, and
    // the top left corner falls in the bar beside it.
    EXPECT_EQ(window.pixels[0], 0u);  // a bar
    EXPECT_NE(out.str().find((folder / "w" / "000-Q.png").string()), std::string::npos) << out.str();
}

// A window narrower and lower than the screen: the tool's picture is the scaler's, and each
// lit screen pixel (the eight of the stars, every stroke of the title) is on a lit pixel of it.
TEST(SnapshotToolOutput, ShrunkWindowKeepsEveryLitPixel) {
    const test::TestFolder scratch;
    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(runSnapshotTool({"--keys", "R R N", "--last", "--window", "462x347", "--out", scratch.path().string()},
                              in, out, err),
              0)
        << err.str();
    // Three keys answer waits 000 to 002, so the screen left showing is the fourth wait, 003.
    const RgbImage shown = readPng(scratch.path() / "003-waiting.png");
    // The same keys run through the test helper give the unscaled screen to compare with.
    const std::vector<std::uint8_t> screen = test::shownScreens({"R", "R", "N"}).screens.back();
    const display::IndexedImage expected = display::windowImage(screen, 462, 347);
    // The loops below index both images with a width of 462, so the size has to be settled first.
    ASSERT_EQ(shown.width, 462);
    ASSERT_EQ(shown.height, 347);
    int lit = 0, lost = 0;
    for (int y = 0; y < display::Screen::height; ++y)
        for (int x = 0; x < display::Screen::width; ++x) {
            if (screen[y * display::Screen::width + x] == 0) continue;
            ++lit;
            // A 462x346 picture: screen pixel (x, y) falls where its centre does.
            const int px = (2 * x + 1) * 462 / 1280, py = (2 * y + 1) * 346 / 700;
            // 462 * 3 / 4 is 346.5, so the picture is 346 rows high and the window's one spare row
            // needs no offset here. The position is (x + 0.5) * 462 / 640 in whole numbers: x =
            // 639 gives 1279 * 462 / 1280 = 461, the last column. The comparison adds 1 when a lit
            // screen pixel lands on the background colour.
            lost += shown.pixels[py * 462 + px] == display::palette[0];
        }
    // Keeps the next check from passing on a blank screen, where there would be no lit pixel to
    // lose.
    EXPECT_GT(lit, 500);
    EXPECT_EQ(lost, 0) << lost << " of " << lit << " lit pixels lost";
    // The PNG holds colours and the expected image palette indices, so each index goes through the
    // palette before the comparison.
    for (std::size_t at = 0; at < expected.pixels.size(); ++at)
        ASSERT_EQ(shown.pixels[at], display::palette[expected.pixels[at]]) << "pixel " << at;
}

// --- the real program ---

struct ProcessResult {
    int status = -1;  // the exit status, or -1 when a signal ended it
    // The number of the signal that ended it, or 0 when it exited by itself.
    int signal = 0;
    std::string err;
};

// Runs the installed tool with `stdinPath` and `stdoutPath` as its standard input and output;
// `whileRunning` may signal it.
ProcessResult runToolProcess(const Keys& args, const std::string& stdinPath, const std::string& stdoutPath,
                             const std::function<void(pid_t)>& whileRunning = {}) {
    // Standard error goes to a file in this call's own folder instead of a pipe, so the tool
    // cannot block on output that no one is reading yet.
    const test::TestFolder scratch;
    const fs::path errPath = scratch / "stderr.txt";
    std::vector<std::string> argv{CALVENTIRASTO_SNAPSHOT_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    // posix_spawn wants an array of mutable char pointers ending in null. They point into the
    // strings of argv, so argv must not change or go away before the call.
    std::vector<char*> argvPointers;
    for (std::string& arg : argv) argvPointers.push_back(arg.data());
    argvPointers.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // An empty stdinPath: the tool starts with its standard input closed.
    if (stdinPath.empty())
        posix_spawn_file_actions_addclose(&files, 0);
    else
        posix_spawn_file_actions_addopen(&files, 0, stdinPath.c_str(), O_RDONLY, 0);
    // The child opens this path itself, before the program starts. A regular file is created or
    // emptied, and a /dev/fd path still reaches a descriptor marked close-on-exec, since those
    // close only when the program is loaded.
    posix_spawn_file_actions_addopen(&files, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // Returns an error number directly instead of setting errno. The path is used as given, with
    // no search through PATH, and the tool inherits the test's environment.
    const int spawned = posix_spawn(&pid, argvPointers[0], &files, nullptr, argvPointers.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    ProcessResult result;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        return result;
    }
    // Runs before waitpid: until the child is reaped its pid cannot be given to another process,
    // so a signal sent here cannot hit a stranger. The callback must leave the reaping to the
    // waitpid below.
    if (whileRunning) whileRunning(pid);
    int waitStatus = 0;
    waitpid(pid, &waitStatus, 0);
    // At most one of these two tests holds, so the other field keeps its default: status -1 after
    // a signal, signal 0 after an ordinary exit.
    if (WIFEXITED(waitStatus)) result.status = WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) result.signal = WTERMSIG(waitStatus);
    // Read after the process has ended, when nothing more can be added to the file.
    result.err = fileText(errPath);
    return result;
}

TEST(SnapshotToolProcess, AFullStandardOutputIsStatus2) {
    const test::TestFolder scratch;
    const fs::path folder = scratch.path();
    // /dev/full accepts being opened but fails every write with "no space left". Buffered text may
    // therefore fail only when it is flushed, and the tool has to notice that before choosing its
    // exit status.
    for (const Keys& args : {Keys{"--help"}, Keys{"--version"}, Keys{"--keys", "R Q", "--out", folder.string()}}) {
        const ProcessResult result = runToolProcess(args, "/dev/null", "/dev/full");
        EXPECT_EQ(result.status, exit_status::usageOrOutputError) << args[0];
        EXPECT_EQ(result.err, "calventirasto-snapshot: impossibile scrivere sullo standard output\n") << args[0];
    }
}

TEST(SnapshotToolProcess, ReadsKeysFromStandardInput) {
    const test::TestFolder scratch;
    const fs::path folder = scratch.path();
    std::ofstream(folder / "keys.txt") << "N\r\nQ\r\n";
    const ProcessResult result = runToolProcess({"--keys-file", "-", "--out", (folder / "out").string()},
                                                (folder / "keys.txt").string(), (folder / "paths.txt").string());
    EXPECT_EQ(result.status, 0) << result.err;
    // One path per line in the order of the captures, and the CR LF line ends of the script leave
    // no trace in the names.
    EXPECT_EQ(fileText(folder / "paths.txt"), (folder / "out" / "000-N.png").string() + "\n" +
                                                  (folder / "out" / "001-Q.png").string() + "\n" +
                                                  (folder / "out" / "002-end.png").string() + "\n");
}

// A standard input that is closed or a folder is no script: status 2 and one line, no picture.
TEST(SnapshotToolProcess, AStandardInputThatCannotBeReadIsStatus2) {
    const test::TestFolder scratch;
    const fs::path out = scratch / "out";
    // Opening a folder read-only succeeds and only reading from it fails, so this case gets past
    // the spawn and the tool itself has to report it.
    for (const auto& [stdinPath, reason] :
         {std::pair<std::string, std::string>{"", "è chiuso"}, {scratch.path().string(), "è una cartella"}}) {
        const ProcessResult result =
            runToolProcess({"--keys-file", "-", "--out", out.string()}, stdinPath, (scratch / "paths.txt").string());
        EXPECT_EQ(result.status, exit_status::usageOrOutputError) << stdinPath;
        EXPECT_EQ(result.err, "calventirasto-snapshot: impossibile leggere lo standard input: " + reason + "\n")
            << stdinPath;
        EXPECT_FALSE(fs::exists(out)) << stdinPath;
    }
}

// /dev/zero is one endless word: refused within its first block, the message quoting a few
// dozen bytes of it.
TEST(SnapshotToolProcess, AnEndlessWordIsRefusedAtOnce) {
    const test::TestFolder scratch;
    // The file has no separator and no end, so a reader that first looked for the end of the word
    // or of the file would never return.
    const ProcessResult result = runToolProcess({"--keys-file", "/dev/zero", "--out", (scratch / "out").string()},
                                                "/dev/null", (scratch / "paths.txt").string());
    EXPECT_EQ(result.status, exit_status::usageOrOutputError);
    EXPECT_TRUE(result.err.starts_with("calventirasto-snapshot: /dev/zero:1: '\\x00")) << result.err;
    // A zero byte is quoted as the four characters \x00, so fewer than 400 bytes of message leave
    // room for fewer than 100 bytes of the word.
    EXPECT_LT(result.err.size(), 400u) << result.err;
}

bool hasAnImage(const fs::path& folder) {
    const std::set<std::string> names = fileNames(folder);
    // Looks at the ending because a temporary file may be in the folder before any finished image
    // is.
    return std::any_of(names.begin(), names.end(), [](const std::string& name) { return name.ends_with(".png"); });
}

// Most of such a run is spent writing large PNGs, so signals sent once the first image is there
// land in the middle of writes. Whatever ends it, every name holds a whole image and nothing
// else is left; after the signals it can hold back, every image left is also listed.
TEST(SnapshotToolProcess, AnInterruptedRunLeavesOnlyWholeImagesEachListed) {
    // A full run would write 302 images: 300 waits answered by x, one by Q, and the final screen.
    // That is long enough for the signal to arrive well before the end.
    std::string keys;
    for (int i = 0; i < 300; ++i) keys += "x ";
    int images = 0;
    // Four signals with three delays each make twelve runs. The delays move the moment at which
    // the signal lands within the writing of an image.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL})
        for (const int delayMs : {0, 15, 40}) {
            const test::TestFolder scratch;
            const fs::path folder = scratch.path() / (std::to_string(signal) + "-" + std::to_string(delayMs));
            const auto interrupt = [&](pid_t pid) {
                // Waits up to 2000 * 10 ms = 20 seconds for the first image. If none appears the
                // signal is sent all the same, so a stuck tool does not hang the test.
                for (int wait = 0; wait < 2000 && !hasAnImage(folder); ++wait)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                kill(pid, signal);
            };
            // A factor of 4 makes each image 2560x1920, so writing takes a large share of the run.
            const Keys args{"--keys", keys + "Q", "--scale", "4", "--out", folder.string()};
            const ProcessResult result = runToolProcess(args, "/dev/null", (scratch / "paths.txt").string(), interrupt);
            // The process has to die of the signal itself. A tool that caught it and then exited
            // with a status would leave result.signal at 0.
            EXPECT_EQ(result.signal, signal) << "the run ended before the signal: " << result.err;
            std::set<std::string> left;
            for (const std::string& name : fileNames(folder)) {
                // A finished name such as 000-x.png is three digits plus the six characters of
                // "-x.png". A leftover temporary file fails here, and so would 301-end.png from a
                // run that was not interrupted.
                ASSERT_EQ(name.size(), 9u) << "not a finished image: " << name;
                ASSERT_EQ(name.substr(3), "-x.png") << name;
                // Reading the file back is what shows that it is whole: a truncated PNG makes
                // readPng throw, which fails the test.
                const RgbImage image = readPng(folder / name);
                EXPECT_EQ(image.width, 2560) << name;
                EXPECT_EQ(image.height, 1920) << name;
                left.insert((folder / name).string());
                ++images;
            }
            std::set<std::string> listed;
            std::istringstream paths(fileText(scratch / "paths.txt"));
            for (std::string line; std::getline(paths, line);) listed.insert(line);
            // Holds after SIGKILL too, because a path is printed only once its image is in place
            // under its final name.
            for (const std::string& path : listed) EXPECT_TRUE(left.contains(path)) << "listed, not there: " << path;
            // SIGKILL cannot be caught or held back, so it may strike between finishing an image
            // and printing its path. The other signals must leave the two sets equal.
            if (signal != SIGKILL) {
                EXPECT_EQ(listed, left) << "signal " << signal;
            }
        }
    // Twelve runs that each waited for a first image leave at least twelve in total, so the checks
    // inside the loop had something to look at.
    EXPECT_GE(images, 12);
}

// Into a pipe, each path comes as soon as its image is whole, long before the run ends; once the
// reader goes away, the next path cannot be written: status 2 and one line, not SIGPIPE.
TEST(SnapshotToolProcess, PathsComeThroughAPipeAsEachImageIsWholeUntilTheReaderGoes) {
    const test::TestFolder scratch;
    std::string keys;
    for (int i = 0; i < 300; ++i) keys += "x ";
    int pipeEnds[2];
    // Close-on-exec keeps the tool from inheriting the pipe's original descriptors. If it still
    // held the read end, the pipe would never lose its last reader and the later write would not
    // fail.
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);  // the tool keeps only its standard output
    // runToolProcess takes paths, so the write end is passed as a /dev/fd name, which the child
    // opens as its standard output.
    std::string pipeOut = "/dev/fd/" + std::to_string(pipeEnds[1]);
    bool firstWhole = false;
    bool runningAfterIt = false;
    const auto readFirstLine = [&](pid_t pid) {
        ::close(pipeEnds[1]);
        std::string line;
        char c = 0;
        // The wait for a byte is limited to 30 seconds, so a tool that holds back its output makes
        // the test fail instead of hang.
        pollfd ready{pipeEnds[0], POLLIN, 0};
        while (::poll(&ready, 1, 30000) == 1 && ::read(pipeEnds[0], &c, 1) == 1 && c != '\n') line += c;
        // With WNOHANG a result of 0 means the child is still running, and nothing is reaped, so
        // runToolProcess can still collect its status.
        runningAfterIt = ::waitpid(pid, nullptr, WNOHANG) == 0;
        // The line has to be complete, name an existing file, and that file has to decode at its
        // full width of 640 * 4 = 2560 at the moment its path arrives.
        firstWhole = c == '\n' && fs::exists(line) && readPng(line).width == 2560;
        ::close(pipeEnds[0]);
    };
    const ProcessResult result =
        runToolProcess({"--keys", keys + "Q", "--scale", "4", "--out", (scratch / "out").string()}, "/dev/null",
                       pipeOut, readFirstLine);
    EXPECT_TRUE(firstWhole);
    EXPECT_TRUE(runningAfterIt) << "the first path came only at the end";
    // Once the read end is closed, the next write raises SIGPIPE, which by default would end the
    // tool with that signal. A signal of 0 and status 2 show that it saw the failed write and
    // ended by itself.
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, exit_status::usageOrOutputError);
    EXPECT_EQ(result.err, "calventirasto-snapshot: impossibile scrivere sullo standard output\n");
}

}  // namespace
