// The snapshot tool's --gif, --only-view and --delay: every frame, decoded by Pillow, equals
// the tool's PNG of the same key wait; the bad inputs leave nothing under the final name.

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "gif_decoder.h"
#include "imagefile/png_file.h"
#include "snapshot/snapshot_tool.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using snapshot::exit_status::usageOrOutputError;

struct ToolRun {
    int status;
    std::string out, err;
};

ToolRun runTool(const Args& args) {
    std::istringstream in;
    std::ostringstream out, err;
    const int status = snapshot::runSnapshotTool(args, in, out, err);
    return {status, out.str(), err.str()};
}

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<fs::path> pngsIn(const fs::path& folder) {
    std::set<fs::path> sorted;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) sorted.insert(entry.path());
    return {sorted.begin(), sorted.end()};
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// The decoded frames stretched back to one per screen: a frame the encoder lengthened because
// the screen did not change counts as many screens as its time holds.
std::vector<const test::DecodedFrame*> framePerScreen(const test::Decoded& gif, int delayMs) {
    std::vector<const test::DecodedFrame*> screens;
    for (const test::DecodedFrame& frame : gif.frames) {
        EXPECT_EQ(frame.durationMs % delayMs, 0) << frame.durationMs;
        for (int i = 0; i < frame.durationMs / delayMs; ++i) screens.push_back(&frame);
    }
    return screens;
}

struct SizeCase {
    const char* name;
    Args size;
};

class SnapshotGif : public testing::TestWithParam<SizeCase> {};

TEST_P(SnapshotGif, EveryFrameIsThePngOfTheSameKeyWait) {
    const test::TestFolder scratch;
    const fs::path gifPath = scratch / "run.gif", pngs = scratch / "png";
    // The view, the editor, the information screens and the text screen after Q.
    Args args{"--keys",        "R N V <Right> <Left> <Enter> I x x x R R Q", "--out", pngs.string(), "--gif",
              gifPath.string()};
    args.insert(args.end(), GetParam().size.begin(), GetParam().size.end());
    const ToolRun run = runTool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.ends_with(gifPath.string() + "\n")) << run.out;

    const test::Decoded gif = test::decode(fileBytes(gifPath));
    EXPECT_EQ(gif.loop, "0");  // for ever
    const std::vector<fs::path> expected = pngsIn(pngs);
    const std::vector<const test::DecodedFrame*> screens = framePerScreen(gif, 200);
    ASSERT_EQ(screens.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const imagefile::RgbImage png = imagefile::readPng(expected[i]);
        ASSERT_EQ(gif.width, png.width);
        ASSERT_EQ(gif.height, png.height);
        EXPECT_TRUE(screens[i]->rgb == png.pixels) << expected[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SnapshotGif,
                         testing::Values(SizeCase{"screen", {}}, SizeCase{"scale_2", {"--scale", "2"}},
                                         SizeCase{"window", {"--window", "700x400"}}),
                         [](const testing::TestParamInfo<SizeCase>& test) { return std::string(test.param.name); });

TEST(SnapshotGifOnlyView, KeepsTheViewsOwnWaitsAndTheirDelay) {
    const test::TestFolder scratch;
    const fs::path gifPath = scratch / "turn.gif", pngs = scratch / "png";
    const ToolRun run = runTool({"--keys", "R R N V <Right> <Enter> V <Right> <Enter> I x x x Q", "--only-view",
                                 "--delay", "144", "--out", pngs.string(), "--gif", gifPath.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    // Not the editor's waits, nor the information screens', nor the text screen after Q.
    EXPECT_EQ(namesIn(pngs), (std::set<std::string>{"000-R.png", "001-R.png", "002-N.png", "003-V.png", "006-V.png",
                                                    "009-I.png", "012-x.png", "013-Q.png"}));
    const test::Decoded gif = test::decode(fileBytes(gifPath));
    const std::vector<fs::path> expected = pngsIn(pngs);
    const std::vector<const test::DecodedFrame*> screens = framePerScreen(gif, 140);  // in hundredths, rounded
    ASSERT_EQ(screens.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(screens[i]->rgb == imagefile::readPng(expected[i]).pixels) << expected[i];
}

// The delays as a decoder reads them: rounded to hundredths, up to the longest a GIF holds.
TEST(SnapshotGifDelay, EachScreenLastsTheRoundedDelay) {
    const test::TestFolder scratch;
    for (const auto& [delay, shownMs] : {std::pair<std::string, int>{"655350", 655350},
                                         {"655349", 655350},
                                         {"655344", 655340},
                                         {"15", 20},
                                         {"14", 10},
                                         {"0", 0}}) {
        const fs::path gifPath = scratch / ("delay-" + delay + ".gif");
        const ToolRun run = runTool({"--keys", "R R N Q", "--only-view", "--delay", delay, "--gif", gifPath.string()});
        ASSERT_EQ(run.status, 0) << run.err;
        const test::Decoded gif = test::decode(fileBytes(gifPath));
        ASSERT_EQ(gif.frames.size(), 4u) << delay;  // the view changes at each of these keys
        for (const test::DecodedFrame& frame : gif.frames) EXPECT_EQ(frame.durationMs, shownMs) << delay << " ms";
    }
}

TEST(SnapshotGifOnly, WithoutOutOnlyTheGifIsWritten) {
    const test::TestFolder scratch;
    const ToolRun run = runTool({"--keys", "R Q", "--gif", (scratch / "a.gif").string(), "--last"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, (scratch / "a.gif").string() + "\n");
    EXPECT_EQ(namesIn(scratch.path()), std::set<std::string>{"a.gif"});
    EXPECT_EQ(test::decode(fileBytes(scratch / "a.gif")).frames.size(), 1u);
}

struct BadGifCase {
    const char* name;
    Args args;  // the GIF path is scratch/NAME.gif unless the case gives --gif itself
    const char* message;
};

void PrintTo(const BadGifCase& test, std::ostream* os) { *os << test.name; }

class SnapshotGifRefused : public testing::TestWithParam<BadGifCase> {};

TEST_P(SnapshotGifRefused, InOneLineWithStatus2AndNothingWritten) {
    const test::TestFolder scratch;
    std::ofstream(scratch / "a-file") << "text";
    fs::create_symlink("missing", scratch / "dangling");
    Args args;
    for (const std::string& arg : GetParam().args) {
        std::string filled = arg;
        if (const auto at = filled.find("@"); at != std::string::npos) filled.replace(at, 1, scratch.path().string());
        args.push_back(filled);
    }
    const ToolRun run = runTool(args);
    EXPECT_EQ(run.status, usageOrOutputError);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(namesIn(scratch.path()), (std::set<std::string>{"a-file", "dangling"}));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, SnapshotGifRefused,
    testing::Values(
        BadGifCase{"twice",
                   {"--keys", "Q", "--gif", "@/a.gif", "--gif", "@/b.gif"},
                   "l'opzione --gif è data più di una volta"},
        BadGifCase{"no_output", {"--keys", "Q", "--only-view"}, "serve --out con una cartella o --gif con un file"},
        BadGifCase{"empty_name", {"--keys", "Q", "--gif", ""}, "--gif vuole il nome di un file"},
        BadGifCase{"delay_alone", {"--keys", "Q", "--out", "@/png", "--delay", "100"}, "--delay vale solo con --gif"},
        BadGifCase{"delay_negative",
                   {"--keys", "Q", "--gif", "@/a.gif", "--delay", "-1"},
                   "--delay vuole un numero intero da 0 a 655350, non '-1'"},
        BadGifCase{"delay_too_long", {"--keys", "Q", "--gif", "@/a.gif", "--delay", "655351"}, "non '655351'"},
        BadGifCase{"delay_not_a_number", {"--keys", "Q", "--gif", "@/a.gif", "--delay", "1s"}, "non '1s'"},
        BadGifCase{"missing_folder", {"--keys", "N", "--gif", "@/no/a.gif"}, "/no': file o cartella inesistente"},
        BadGifCase{
            "folder_is_a_file", {"--keys", "N", "--gif", "@/a-file/a.gif"}, "impossibile scrivere nella cartella"},
        BadGifCase{"path_is_a_folder", {"--keys", "Q", "--gif", "@"}, "': è una cartella"},
        BadGifCase{"path_names_a_folder", {"--keys", "Q", "--gif", "@/"}, "': è il nome di una cartella"},
        BadGifCase{"a_new_folder", {"--keys", "Q", "--gif", "@/new/"}, "': è il nome di una cartella"},
        BadGifCase{"dangling_link",
                   {"--keys", "Q", "--gif", "@/dangling"},
                   "': è un collegamento simbolico che non porta a nessun file"},
        BadGifCase{"standard_output_twice",
                   {"--keys", "Q", "--gif", "-", "--out", "@/png"},
                   "--gif - scrive la GIF sullo standard output, dove --out scrive i percorsi: non vanno insieme"}),
    [](const testing::TestParamInfo<BadGifCase>& test) { return std::string(test.param.name); });

TEST(SnapshotGifRefusedPlace, AFolderNoOneMayWriteInIsFoundBeforeTheRun) {
    const ToolRun run = runTool({"--keys", "N", "--gif", "/proc/a.gif"});
    EXPECT_EQ(run.status, usageOrOutputError);
    EXPECT_NE(run.err.find("impossibile scrivere nella cartella '/proc'"), std::string::npos) << run.err;
}

TEST(SnapshotGifFullDisk, LeavesNoFileAndNoTemporaryOne) {
    const test::TestFolder scratch;
    const fs::path gifPath = scratch / "turn.gif";
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 4096;  // far less than the GIF of these screens
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const ToolRun run = runTool({"--keys", "R R N V <Right> <Enter> Q", "--gif", gifPath.string()});
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(run.status, usageOrOutputError);
    EXPECT_NE(run.err.find("impossibile scrivere '" + gifPath.string() + "': file troppo grande"), std::string::npos)
        << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_TRUE(fs::is_empty(scratch.path()));
}

// Refused before the run: with a long script, no PNG was written before the GIF's name was
// found to be a folder.
TEST(SnapshotGifRefusedPlace, AFolderGivenAsTheGifIsRefusedBeforeAnyPicture) {
    const test::TestFolder scratch;
    fs::create_directory(scratch / "folder");
    const ToolRun run = runTool({"--keys", "R R N V <Right> <Enter> Q", "--out", (scratch / "png").string(), "--gif",
                                 (scratch / "folder").string()});
    EXPECT_EQ(run.status, usageOrOutputError);
    EXPECT_EQ(run.err,
              "calventirasto-snapshot: impossibile scrivere '" + (scratch / "folder").string() + "': è una cartella\n");
    EXPECT_TRUE(fs::is_empty(scratch / "png"));
    EXPECT_TRUE(fs::is_empty(scratch / "folder"));
}

// --- names that are not regular files ---

// The GIF of a short run, and what `write` made of it.
const Args shortRun{"--keys", "R R N V <Right> <Enter> Q"};

TEST(SnapshotGifThrough, AFifoIsWrittenStraightThroughAndKept) {
    const test::TestFolder scratch;
    const fs::path fifo = scratch / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opened before the run, without waiting for a writer: the GIF then waits in the pipe.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(::fcntl(reader, F_SETPIPE_SZ, 1 << 20), 1 << 20);
    Args args = shortRun;
    args.insert(args.end(), {"--gif", fifo.string()});
    const ToolRun run = runTool(args);
    std::vector<std::uint8_t> got;
    std::uint8_t buffer[4096];
    for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) got.insert(got.end(), buffer, buffer + n);
    ::close(reader);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");  // no file made to list: the FIFO may be standard output itself
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(namesIn(scratch.path()), std::set<std::string>{"pipe"});
    Args same = shortRun;
    same.insert(same.end(), {"--gif", (scratch / "same.gif").string()});
    ASSERT_EQ(runTool(same).status, 0);
    EXPECT_TRUE(got == fileBytes(scratch / "same.gif"));
}

TEST(SnapshotGifThrough, DashIsStandardOutput) {
    const test::TestFolder scratch;
    Args args = shortRun;
    args.insert(args.end(), {"--gif", "-"});
    const ToolRun run = runTool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    Args same = shortRun;
    same.insert(same.end(), {"--gif", (scratch / "same.gif").string()});
    ASSERT_EQ(runTool(same).status, 0);
    EXPECT_TRUE(std::vector<std::uint8_t>(run.out.begin(), run.out.end()) == fileBytes(scratch / "same.gif"));
    EXPECT_FALSE(fs::exists("-"));
}

TEST(SnapshotGifThrough, ALinkStaysALinkAndItsTargetIsReplacedWhole) {
    const test::TestFolder scratch;
    fs::create_directory(scratch / "elsewhere");
    std::ofstream(scratch / "elsewhere" / "old.gif") << "old";
    fs::create_symlink(scratch / "elsewhere" / "old.gif", scratch / "link.gif");
    Args args = shortRun;
    args.insert(args.end(), {"--gif", (scratch / "link.gif").string()});
    const ToolRun run = runTool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, (scratch / "link.gif").string() + "\n");
    EXPECT_TRUE(fs::is_symlink(scratch / "link.gif"));
    EXPECT_EQ(namesIn(scratch / "elsewhere"), std::set<std::string>{"old.gif"});
    EXPECT_NO_THROW(test::decode(fileBytes(scratch / "elsewhere" / "old.gif")));
}

// As root a private node of the full device, which a writer that replaced it could not take
// from the system; as anyone else the system's, which only root could replace.
TEST(SnapshotGifThrough, AFullDeviceIsOneLineWithStatus2AndTheNodeKept) {
    const test::TestFolder scratch;
    fs::path full = "/dev/full";
    if (::geteuid() == 0) {
        full = scratch / "full";
        ASSERT_EQ(::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    }
    Args args = shortRun;
    args.insert(args.end(), {"--gif", full.string()});
    const ToolRun run = runTool(args);
    EXPECT_EQ(run.status, usageOrOutputError);
    EXPECT_EQ(run.err, "calventirasto-snapshot: impossibile scrivere '" + full.string() +
                           "': spazio esaurito sul dispositivo\n");
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(fs::is_character_file(full));
}

// --- the folder, the listing, the last view ---

TEST(SnapshotGifFolder, StaleTemporariesThereAreRemoved) {
    const test::TestFolder scratch;
    const std::string stale = ".calventirasto-0123456789abcdef.tmp";
    std::ofstream(scratch / stale) << "what a killed run left";
    Args args = shortRun;
    args.insert(args.end(), {"--gif", (scratch / "run.gif").string()});
    ASSERT_EQ(runTool(args).status, 0);
    EXPECT_EQ(namesIn(scratch.path()), std::set<std::string>{"run.gif"});
}

// One path, one line: a newline or an escape in a name is written as the messages write it.
TEST(SnapshotListing, PathsAreEscapedOnePerLine) {
    const test::TestFolder scratch;
    const fs::path folder = scratch / "two\nlines\x1b[2J";
    const ToolRun run = runTool({"--keys", "R Q", "--out", folder.string(), "--gif", (folder / "a\nb.gif").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string shown = scratch.path().string() + "/two\\x0alines\\x1b[2J/";
    EXPECT_EQ(run.out,
              shown + "000-R.png\n" + shown + "001-Q.png\n" + shown + "002-end.png\n" + shown + "a\\x0ab.gif\n");
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"000-R.png", "001-Q.png", "002-end.png", "a\nb.gif"}));
}

// With --only-view and --last, the last screen that shows the view, whatever came after it.
TEST(SnapshotOnlyViewLast, SavesTheLastViewScreen) {
    struct Case {
        const char* keys;
        const char* file;  // the one PNG saved
    };
    const std::vector<Case> cases{
        {"R N V <Right>", "002-V.png"},  // in the editor
        {"R I x", "001-I.png"},          // on the diagram
        {"R N Q", "002-Q.png"},          // after Q's text screen
        {"R N", "002-waiting.png"},      // the view itself last
        {"V", "000-V.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const test::TestFolder scratch;
        const ToolRun run = runTool({"--keys", c.keys, "--only-view", "--last", "--out", (scratch / "png").string(),
                                     "--gif", (scratch / "last.gif").string()});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(namesIn(scratch / "png"), std::set<std::string>{c.file});
        EXPECT_EQ(run.out, (scratch / "png" / c.file).string() + "\n" + (scratch / "last.gif").string() + "\n");
        // The same screen as the full run's PNG of that wait.
        const ToolRun all = runTool({"--keys", c.keys, "--out", (scratch / "all").string()});
        EXPECT_TRUE(imagefile::readPng(scratch / "png" / c.file).pixels ==
                    imagefile::readPng(scratch / "all" / c.file).pixels);
        const test::Decoded gif = test::decode(fileBytes(scratch / "last.gif"));
        ASSERT_EQ(gif.frames.size(), 1u);
        EXPECT_TRUE(gif.frames[0].rgb == imagefile::readPng(scratch / "png" / c.file).pixels);
    }
}

// The GIF's colour table holds the colours its frames show: the view's four for a turn.
TEST(SnapshotGifColours, TheTableHoldsTheColoursShown) {
    const test::TestFolder scratch;
    ASSERT_EQ(runTool({"--keys", "R R N V <Right> <Enter> Q", "--only-view", "--gif", (scratch / "view.gif").string()})
                  .status,
              0);
    ASSERT_EQ(runTool({"--keys", "R R N V <Right> <Enter> I x x Q", "--gif", (scratch / "all.gif").string()}).status,
              0);
    EXPECT_EQ(fileBytes(scratch / "view.gif")[10] & 0x87, 0x81);  // 2^(1+1): black, white, yellow, light blue
    EXPECT_EQ(fileBytes(scratch / "all.gif")[10] & 0x87, 0x82);   // 2^(2+1): and red, blue and the greys
}

}  // namespace
