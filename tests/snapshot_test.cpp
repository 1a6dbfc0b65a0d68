// The snapshot tool's pieces: the scripted run, the window's scaling, PNG files and the
// command line's exit statuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "display/letterbox.h"
#include "display/palette.h"
#include "display/screen.h"
#include "snapshot/png_file.h"
#include "snapshot/script_run.h"
#include "snapshot/snapshot_tool.h"
#include "snapshot/window_image.h"

namespace {

using namespace snapshot;
namespace fs = std::filesystem;
using display::Screen;
using Keys = std::vector<std::string>;

// A fresh empty folder for one test.
fs::path freshFolder() {
    // current_test_info() is null when no test is running, so this helper has to be called from
    // inside a test body.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "_" + test->name();
    // Names of parameterised tests contain slashes, as in Runs/SnapshotTool and
    // ExitsAndWritesAsDocumented/every_wait. Replacing them keeps the name a single path component
    // instead of a chain of nested folders.
    std::replace(name.begin(), name.end(), '/', '_');
    const fs::path folder = fs::path(testing::TempDir()) / "calventirasto-snapshot" / name;
    // The path is the same on every run of a given test, so files left by the previous run have to
    // go first; remove_all accepts a path that does not exist.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::set<std::string> fileNames(const fs::path& folder) {
    std::set<std::string> names;
    // directory_iterator throws on a missing folder. With this check a missing folder gives the
    // empty set, the same result as a folder with nothing in it.
    if (fs::exists(folder))
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// --- the scripted run ---

TEST(RunScript, CapturesEachWaitWithTheKeyThatFollowedThenTheFinalScreen) {
    // One key gives two captures: the first wait, which Q answers, and the final screen, which no
    // key follows.
    const ScriptRun run = runScript({"Q"});
    EXPECT_EQ(run.end, RunEnd::programEnded);
    EXPECT_EQ(run.exitStatus, 0);
    // ASSERT rather than EXPECT, because the lines below index the captures and must not run with
    // fewer than two.
    ASSERT_EQ(run.captures.size(), 2u);
    EXPECT_EQ(run.captures[0].nextKey, "Q");
    EXPECT_EQ(run.captures[1].nextKey, std::nullopt);
    // The first frame draws; the cleared text screen after Q is all colour 0.
    EXPECT_NE(std::count(run.captures[0].pixels.begin(), run.captures[0].pixels.end(), 0),
              Screen::width * Screen::height);
    EXPECT_EQ(std::count(run.captures[1].pixels.begin(), run.captures[1].pixels.end(), 0),
              Screen::width * Screen::height);
}

TEST(RunScript, FeedsOneKeyPerWait) {
    // The menu ignores x and waits again on the same screen; only then is N fed.
    const ScriptRun run = runScript({"x", "N", "Q"});
    // Three waits answered by x, N and Q, plus the final screen.
    ASSERT_EQ(run.captures.size(), 4u);
    EXPECT_EQ(run.captures[0].nextKey, "x");
    EXPECT_EQ(run.captures[1].nextKey, "N");
    EXPECT_EQ(run.captures[2].nextKey, "Q");
    EXPECT_EQ(run.captures[0].pixels, run.captures[1].pixels);
    EXPECT_NE(run.captures[1].pixels, run.captures[2].pixels);  // the names appeared
}

TEST(RunScript, StopsAtTheWaitWhereTheScriptRanOut) {
    const ScriptRun run = runScript({"N"});
    EXPECT_EQ(run.end, RunEnd::scriptRanOut);
    // N answers the first wait. The second wait finds no key, so it is captured with an empty
    // nextKey and the run stops there.
    ASSERT_EQ(run.captures.size(), 2u);
    EXPECT_EQ(run.captures[1].nextKey, std::nullopt);
}

TEST(RunScript, CountsTheKeysLeftWhenTheProgramEnded) {
    const ScriptRun run = runScript({"Q", "R", "R"});
    EXPECT_EQ(run.end, RunEnd::programEnded);
    // Q ends the program at the first wait, which leaves both R keys unread.
    EXPECT_EQ(run.unusedKeys, 2u);
}

// --- the window's scaling ---

std::vector<std::uint8_t> patternScreen() {
    std::vector<std::uint8_t> screen(Screen::width * Screen::height);
    // Horizontal neighbours differ by 7 and vertical ones by 3 modulo 16, so a lookup that is off
    // by one row or column reads a different colour. Row 0 starts 0, 7, 14, 5, since 21 % 16 is 5.
    for (int y = 0; y < Screen::height; ++y)
        for (int x = 0; x < Screen::width; ++x)
            screen[y * Screen::width + x] = static_cast<std::uint8_t>((x * 7 + y * 3) % 16);
    return screen;
}

// Reading each source pixel's centre back out of the window's image gives the screen again.
void expectCentresRoundTrip(const IndexedImage& image, display::PictureRect rect,
                            const std::vector<std::uint8_t>& screen) {
    for (int y = 0; y < Screen::height; ++y)
        for (int x = 0; x < Screen::width; ++x) {
            // Adding 0.5 aims at the middle of the source pixel before the cast rounds down. With
            // a picture 1280 wide and a screen 640 wide, x = 0 maps to 0.5 * 1280 / 640 = 1, the
            // second of its two columns.
            const int dx = rect.x + static_cast<int>((x + 0.5) * rect.width / Screen::width);
            const int dy = rect.y + static_cast<int>((y + 0.5) * rect.height / Screen::height);
            ASSERT_EQ(image.pixels[dy * image.width + dx], screen[y * Screen::width + x]) << x << ", " << y;
        }
}

TEST(ScaledImage, Is4To3AtTheFactorAndRoundTrips) {
    // From a factor of 2 up every source pixel covers at least two destination pixels per
    // axis, so each source pixel's centre falls in its own block.
    const std::vector<std::uint8_t> screen = patternScreen();
    for (const int factor : {2, 3}) {
        const IndexedImage image = scaledImage(screen, factor);
        EXPECT_EQ(image.width, 640 * factor);
        EXPECT_EQ(image.height, 480 * factor);
        // A scaled image has no bars, so the picture's rectangle is the whole image.
        expectCentresRoundTrip(image, {0, 0, image.width, image.height}, screen);
    }
}

TEST(ScaledImage, AtFactor1ShowsEveryRowOnceOrTwiceInOrder) {
    std::vector<int> shownRows;  // the source row each destination row shows, from a lit row
    std::vector<std::uint8_t> screen(Screen::width * Screen::height, 0);
    // Lights one source row at a time and clears it again at the end of the pass, so any lit
    // destination row can be attributed to row y.
    for (int y = 0; y < Screen::height; ++y) {
        std::fill_n(screen.begin() + y * Screen::width, Screen::width, 15);
        const IndexedImage image = scaledImage(screen, 1);
        ASSERT_EQ(image.height, 480);
        // The whole source row has one colour, so looking at the first pixel of each destination
        // row is enough.
        for (int dy = 0; dy < image.height; ++dy)
            if (image.pixels[dy * image.width] == 15) shownRows.push_back(y);
        std::fill_n(screen.begin() + y * Screen::width, Screen::width, 0);
    }
    // A destination row that copies a single source row adds one entry over the whole loop, so 480
    // rows give 480 entries.
    ASSERT_EQ(shownRows.size(), 480u);
    EXPECT_TRUE(std::is_sorted(shownRows.begin(), shownRows.end()));
    for (int y = 0; y < Screen::height; ++y) {
        const auto copies = std::count(shownRows.begin(), shownRows.end(), y);
        EXPECT_TRUE(copies == 1 || copies == 2) << "row " << y << " shown " << copies << " times";
    }
}

TEST(WindowImage, HasBlackBarsAroundTheRoundTrippingPicture) {
    const std::vector<std::uint8_t> screen = patternScreen();
    const IndexedImage image = windowImage(screen, 1920, 1080);
    ASSERT_EQ(image.pixels.size(), 1920u * 1080u);
    // At 1920x1080 the height is the limit: a 4:3 picture 1080 high is 1440 wide, which leaves 480
    // columns, 240 for each side.
    expectCentresRoundTrip(image, display::letterbox(1920, 1080), screen);

    // With every screen pixel at colour 15, any 0 in the image has to come from a bar.
    const IndexedImage white = windowImage(std::vector<std::uint8_t>(screen.size(), 15), 1920, 1080);
    EXPECT_EQ(std::count(white.pixels.begin(), white.pixels.end(), 15), 1440 * 1080);
    // Indices below 1920 lie in the top row, so they are plain column numbers: the picture covers
    // columns 240 to 1679.
    EXPECT_EQ(white.pixels[239], 0);
    EXPECT_EQ(white.pixels[240], 15);
    EXPECT_EQ(white.pixels[1679], 15);
    EXPECT_EQ(white.pixels[1680], 0);
}

// --- PNG files ---

TEST(PngFile, ReadsBackThePaletteColours) {
    const fs::path path = freshFolder() / "palette.png";
    // Two rows of 16 pixels, each row running once through palette entries 0 to 15.
    IndexedImage image{16, 2, {}};
    for (int i = 0; i < 32; ++i) image.pixels.push_back(static_cast<std::uint8_t>(i % 16));
    writePng(path, image);
    const RgbImage read = readPng(path);
    // The loop below reads 32 pixels, so a wrong size has to stop the test here.
    ASSERT_EQ(read.width, 16);
    ASSERT_EQ(read.height, 2);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(read.pixels[i], display::palette[i % 16]) << i;
}

TEST(PngFile, ErrorsNameThePath) {
    const fs::path folder = freshFolder();
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before readPng opens it.
    std::ofstream(folder / "not-a.png") << "text";
    EXPECT_THROW(readPng(folder / "not-a.png"), PngError);
    EXPECT_THROW(writePng(folder / "missing" / "x.png", IndexedImage{1, 1, {0}}), PngError);
}

// --- the command line ---

struct ToolCase {
    // Also becomes the suffix of the generated test's name, so it has to be unique and made of
    // letters, digits and underscores.
    const char* name;
    Keys args;  // "--out" and a fresh folder are added
    int status;
    // The exact contents expected in the folder: a three-digit capture number, then the key
    // without its angle brackets, or "end" or "waiting" for the last screen.
    std::set<std::string> files;
    const char* message;  // part of what goes to stderr, or ""
};

// googletest finds this by argument-dependent lookup, so it has to stay in ToolCase's namespace.
// Without it a failure would print the parameter as raw bytes.
void PrintTo(const ToolCase& test, std::ostream* os) { *os << test.name; }

class SnapshotTool : public testing::TestWithParam<ToolCase> {};

TEST_P(SnapshotTool, ExitsAndWritesAsDocumented) {
    const ToolCase& tool = GetParam();
    // "out" is not created here: a successful run has to make it, and a refused one may leave it
    // missing, which fileNames reports as empty.
    const fs::path folder = freshFolder() / "out";
    Keys args = tool.args;
    args.insert(args.end(), {"--out", folder.string()});
    std::ostringstream out, err;
    EXPECT_EQ(runSnapshotTool(args, out, err), tool.status) << err.str();
    EXPECT_EQ(fileNames(folder), tool.files);
    EXPECT_NE(err.str().find(tool.message), std::string::npos) << err.str();
}

// Status 0 means the program ended, 3 that the keys ran out first, and 2 a bad command line.
// --last keeps the capture's number: after R N Q the final screen is still 003, though 000 to 002
// are not written.
INSTANTIATE_TEST_SUITE_P(
    Runs, SnapshotTool,
    testing::Values(
        ToolCase{"every_wait", {"--keys", "R <Up> Q"}, 0, {"000-R.png", "001-Up.png", "002-Q.png", "003-end.png"}, ""},
        ToolCase{"last_only", {"--keys", "R N Q", "--last"}, 0, {"003-end.png"}, ""},
        ToolCase{"unused_keys", {"--keys", "Q Q"}, 0, {"000-Q.png", "001-end.png"}, "1 scripted key(s) unused"},
        ToolCase{"ran_out", {"--keys", "N"}, 3, {"000-N.png", "001-waiting.png"}, "the key script ran out"},
        ToolCase{"ran_out_last", {"--keys", "V <Up>", "--last"}, 3, {"002-waiting.png"}, "the program did not end"},
        ToolCase{"unknown_key", {"--keys", "R <Foo>"}, 2, {}, "<Foo>"},
        ToolCase{"no_keys", {"--last"}, 2, {}, "--keys is required"},
        ToolCase{"bad_scale", {"--keys", "Q", "--scale", "0"}, 2, {}, "--scale"},
        ToolCase{"scale_and_window", {"--keys", "Q", "--scale", "2", "--window", "800x600"}, 2, {}, "exclude"},
        ToolCase{"bad_window", {"--keys", "Q", "--window", "800"}, 2, {}, "WxH"},
        ToolCase{"unknown_option", {"--keys", "Q", "--fast"}, 2, {}, "--fast"}),
    [](const testing::TestParamInfo<ToolCase>& test) { return std::string(test.param.name); });

TEST(SnapshotToolOutput, UnwritableFolderIsAnError) {
    // A regular file stands where a parent folder is needed, so "sub" cannot be created beneath
    // it.
    const fs::path file = freshFolder() / "a-file";
    std::ofstream(file) << "text";
    std::ostringstream out, err;
    EXPECT_EQ(runSnapshotTool({"--keys", "Q", "--out", (file / "sub").string()}, out, err),
              exit_status::usageOrOutputError);
    EXPECT_NE(err.str().find("a-file"), std::string::npos) << err.str();
}

TEST(SnapshotToolOutput, ScaleAndWindowSetTheImageSize) {
    const fs::path folder = freshFolder();
    std::ostringstream out, err;
    ASSERT_EQ(runSnapshotTool({"--keys", "Q", "--last", "--scale", "2", "--out", (folder / "s").string()}, out, err),
              0);
    // Without --last, so that the first wait's picture, 000-Q.png, is written as well.
    ASSERT_EQ(runSnapshotTool({"--keys", "Q", "--window", "1000x500", "--out", (folder / "w").string()}, out, err), 0);
    const RgbImage scaled = readPng(folder / "s" / "001-end.png");
    EXPECT_EQ(scaled.width, 1280);
    EXPECT_EQ(scaled.height, 960);
    const RgbImage window = readPng(folder / "w" / "000-Q.png");
    EXPECT_EQ(window.width, 1000);
    EXPECT_EQ(window.height, 500);
    // A 4:3 picture 500 high is about 667 wide, so the top left pixel of a 1000-wide window lies
    // in the left bar.
    EXPECT_EQ(window.pixels[0], 0u);  // a bar
    EXPECT_NE(out.str().find((folder / "w" / "000-Q.png").string()), std::string::npos) << out.str();
}

}  // namespace
