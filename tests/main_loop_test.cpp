/*
 * Replays scripted keys through the viewer's main loop and checks the screen and the viewer state
 * as they stood at each wait for a key. Index 0 is the first frame, before any key, and index k is
 * the wait after k keys, so a run that never quits has one more wait than it has keys. What
 * quitting leaves behind is read from the run's final screen instead. The last two tests drive the
 * viewer directly, because they need control over when keys arrive and over what was on the screen
 * before a frame.
 */
#include "program/main_loop.h"

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "display/keyboard.h"
#include "editor/edit_viewpoint.h"
#include "pixel_difference.h"
#include "recorded_run.h"
#include "screen_helpers.h"

namespace {

using display::Screen;
using test::RecordedRun;

using PixelSet = std::set<std::pair<int, int>>;

// Both top and bottom are included, so 50 to 300 covers the 251 rows of the band.
PixelSet pixelsOfColour(const Screen& screen, int colour, int top, int bottom) {
    PixelSet out;
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < Screen::width; ++x)
            if (screen.pixel(x, y) == colour) out.emplace(x, y);
    return out;
}

// One pixel per star, as the start view places them; the tests that expect the stars alone in
// white compare the band with this set.
const PixelSet startViewStars{{210, 162}, {260, 154}, {258, 152}, {300, 162},
                              {334, 171}, {349, 197}, {404, 195}, {419, 167}};

// The white set fixes where the stars are, and the black count of 160640 - 8 then shows that no
// other colour is in the band.
TEST(FirstFrame, ShowsExactlyTheEightStarsInTheBand) {
    RecordedRun run({});
    ASSERT_EQ(run.waits.size(), 1u);
    const Screen& screen = run.screenAt(0);
    EXPECT_EQ(pixelsOfColour(screen, 15, 50, 300), startViewStars);
    EXPECT_EQ(test::countColour(screen, 0, 50, 300), 640 * 251 - 8);
    EXPECT_EQ(screen.mode(), Screen::graphicsMode);
    const viewer::ViewerState& state = run.stateAt(0);
    EXPECT_EQ(state.recordCount, 8);
    EXPECT_EQ(state.referenceMode, 1);
    EXPECT_EQ(state.namesFlag, -1);
    EXPECT_EQ(state.azimuthDeg, 0);
    // Elevation starts at 90 in degrees but at 0 in radians, so the two fields are not one angle
    // in two units and neither can be derived from the other by plain conversion.
    EXPECT_EQ(state.elevationDeg, 90);
    EXPECT_EQ(state.azimuthRad, 0);
    EXPECT_EQ(state.elevationRad, 0);
}

TEST(FirstFrame, PrintsTheMenuOnRowTwentyThree) {
    RecordedRun run({});
    const Screen& screen = run.screenAt(0);
    // The menu has 79 characters and the row 80 columns, so the row reads back with one blank at
    // the end.
    EXPECT_EQ(test::rowText(screen, 23), std::string(program::menuLine) + " ");
    EXPECT_EQ(std::string(program::menuLine).size(), 79u);
    for (int c = 1; c <= 79; ++c) EXPECT_EQ(screen.cell(23, c).foreground, 15);
    EXPECT_EQ(test::cellPixels(screen, 23, 1), test::glyphPixels('V', 15, 0));
    EXPECT_EQ(test::cellPixels(screen, 23, 72), test::glyphPixels('Q', 15, 0));
    EXPECT_EQ(screen.cursorRow(), 24);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

// The axes share colour 14 with the title, but the start view shows none, so all the yellow here
// belongs to the title and its bounds can be taken over the whole screen.
TEST(FirstFrame, DrawsTheTitleInYellowStrokeLettersAboveTheBand) {
    RecordedRun run({});
    const Screen& screen = run.screenAt(0);
    const test::Bounds title = test::boundsOfColour(screen, 14);
    EXPECT_EQ(title.left, 200);
    EXPECT_EQ(title.top, 17);
    EXPECT_EQ(title.bottom, 32);
    EXPECT_LE(title.right, 443);
    EXPECT_GE(title.right, 430);
    EXPECT_EQ(test::countColour(screen, 14, 50, 349), 0);
    EXPECT_GT(test::countColour(screen, 14, 17, 32), 150);
}

// Three presses make a full cycle, and the last frame must match the first pixel for pixel, so
// nothing from the axes or lines may stay behind.
TEST(ReferenceKey, CyclesStarsAxesLinesAndBack) {
    RecordedRun run({"R", "r", "R"});
    ASSERT_EQ(run.waits.size(), 4u);
    const std::vector<float> counts{8, 11, 18, 8};
    for (std::size_t k = 0; k < counts.size(); ++k) EXPECT_EQ(run.stateAt(k).recordCount, counts[k]) << k;

    const Screen& axes = run.screenAt(1);
    // The x axis runs from (-120, -36) to (120, -36) in the start view; the y axis down to 36.
    for (const auto& [x, y] : {std::pair{200, 143}, {439, 143}, {300, 143}, {200, 206}, {200, 175}})
        EXPECT_EQ(axes.pixel(x, y), 14) << x << "," << y;
    EXPECT_EQ(test::countColour(axes, 9), 0);
    EXPECT_EQ(pixelsOfColour(axes, 15, 50, 300), startViewStars);

    const Screen& lines = run.screenAt(2);
    // Alkaid's end (-108, -12) to Mizar's (-58, -22), and Dubhe's (98, -7) back to Megrez's (13, -2).
    for (const auto& [x, y] : {std::pair{212, 164}, {262, 155}, {417, 168}, {332, 173}})
        EXPECT_EQ(lines.pixel(x, y), 9) << x << "," << y;
    EXPECT_GT(test::countColour(lines, 9), 300);

    const Screen& back = run.screenAt(3);
    EXPECT_TRUE(test::samePixels(run.screenAt(0).pixels(), back.pixels()));
}

TEST(NamesKey, LabelsEveryStarButTheCompanionAtOnePixelPerUnit) {
    RecordedRun run({"N", "n"});
    const Screen& named = run.screenAt(1);
    EXPECT_EQ(run.stateAt(1).namesFlag, 1);
    // Each name begins with an upward stroke from its pen start (floor(u) + 325, floor(v) + 175);
    // v = 25.99999 floors to 25.
    const std::vector<std::pair<int, int>> penStarts{{215, 161}, {265, 151}, {305, 161}, {340, 171},
                                                     {355, 200}, {410, 198}, {425, 166}};
    // Rows grow downwards, so the upward stroke from y covers y - 4 to y, which is 5 pixels.
    for (const auto& [x, y] : penStarts) {
        EXPECT_EQ(named.pixel(x, y), 15) << x << "," << y;
        EXPECT_EQ(named.pixel(x, y - 4), 15) << x << "," << y;
        EXPECT_EQ(named.pixel(x - 1, y - 2), 0) << "nothing left of the label";
        EXPECT_EQ(named.pixel(x, y - 6), 0) << "5 pixels high, not 15";
    }
    // DUBHE: five letters of 4 units and gaps of 2 end within 30 pixels.
    const test::Bounds dubhe = test::boundsOfColour(named, 15, 160, 166);
    // Five letters and four gaps take 5 * 4 + 4 * 2 = 28 pixels. The other white pixels in these
    // rows lie further left, so the right bound is the end of this name.
    EXPECT_EQ(dubhe.right, 425 + 28);
    // The companion's pen start, (263, 149), has nothing drawn from it.
    for (int y = 144; y <= 149; ++y) EXPECT_EQ(named.pixel(263, y), 0) << y;
    EXPECT_TRUE(test::samePixels(run.screenAt(0).pixels(), run.screenAt(2).pixels()));
}

TEST(MenuWait, IgnoresEveryOtherKeyAndRedrawsNothing) {
    // The braces make a string of two characters, 0 and 59; with parentheses the same arguments
    // would mean a count and a character, and give an empty string.
    RecordedRun run({"x", "H", display::keys::up, display::keys::enter, "\x1b", std::string{'\0', 59}, "NN", " "});
    for (std::size_t k = 1; k < run.waits.size(); ++k) {
        EXPECT_TRUE(test::samePixels(run.screenAt(0).pixels(), run.screenAt(k).pixels())) << k;
        const viewer::ViewerState& state = run.stateAt(k);
        EXPECT_EQ(state.recordCount, 8);
        EXPECT_EQ(state.namesFlag, -1);
        EXPECT_EQ(state.referenceMode, 1);
    }
    EXPECT_FALSE(run.ended);
}

TEST(QuitKey, EndsInAClearedGreyOnBlackTextScreenWithStatusZero) {
    for (const char* quit : {"Q", "q"}) {
        // The waits are those before R, N and the quit key. The final R must never be taken, as a
        // fourth wait would show.
        RecordedRun run({"R", "N", quit, "R"});
        ASSERT_TRUE(run.ended) << quit;
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.waits.size(), 3u) << "nothing after Q";
        EXPECT_EQ(run.screen.mode(), Screen::textMode);
        EXPECT_EQ(run.screen.textForeground(), 7);
        EXPECT_EQ(run.screen.textBackground(), 0);
        EXPECT_EQ(run.screen.border(), 0);
        EXPECT_EQ(test::countColour(run.screen, 0), 640 * 350);
        EXPECT_EQ(test::rowText(run.screen, 23), std::string(80, ' '));
        EXPECT_EQ(run.screen.cursorRow(), 1);
    }
}

}  // namespace

namespace {

using display::Screen;
using test::RecordedRun;

// Each menu letter in either case: both cases give the same screens and states at every wait,
// and the key leads to its own screen or action.
TEST(MenuKeys, EachLetterInEitherCaseLeadsToItsScreen) {
    // A failed ASSERT inside expect returns only from that lambda, so the comparison of the two
    // cases below still runs.
    struct Case {
        const char* upper;
        const char* lower;
        std::function<void(const RecordedRun&, const char*)> expect;
    };
    const std::vector<Case> cases{
        {"V", "v",
         [](const RecordedRun& run, const char* key) {
             ASSERT_GE(run.waits.size(), 2u) << key;
             EXPECT_EQ(test::rowText(run.screenAt(1), 1, 1, 43), editor::instructionLine) << key;
             EXPECT_EQ(test::rowText(run.screenAt(1), 23), std::string(80, ' ')) << key << ": no menu in the editor";
         }},
        {"I", "i",
         [](const RecordedRun& run, const char* key) {
             ASSERT_GE(run.waits.size(), 2u) << key;
             EXPECT_EQ(run.screenAt(1).mode(), Screen::textMode) << key;
             EXPECT_EQ(test::rowText(run.screenAt(1), 1, 1, 14), " CALVENTIRASTO") << key;
         }},
        {"N", "n",
         [](const RecordedRun& run, const char* key) {
             ASSERT_GE(run.waits.size(), 2u) << key;
             EXPECT_EQ(run.stateAt(1).namesFlag, 1) << key;
             // The eight stars fill one pixel each, so more than 40 white pixels cannot come from
             // the stars alone.
             EXPECT_GT(test::countColour(run.screenAt(1), 15, 50, 300), 8 * 5) << key << ": names drawn";
         }},
        {"R", "r",
         [](const RecordedRun& run, const char* key) {
             ASSERT_GE(run.waits.size(), 2u) << key;
             EXPECT_EQ(run.stateAt(1).referenceMode, 2) << key;
             EXPECT_EQ(run.stateAt(1).recordCount, 11) << key;
             // Counting only in the band leaves out the title, which is also drawn in colour 14.
             EXPECT_GT(test::countColour(run.screenAt(1), 14, 50, 300), 200) << key << ": axes drawn";
         }},
        {"Q", "q",
         [](const RecordedRun& run, const char* key) {
             EXPECT_TRUE(run.ended) << key;
             EXPECT_EQ(run.status, 0) << key;
             EXPECT_EQ(run.waits.size(), 1u) << key;
             EXPECT_EQ(run.screen.mode(), Screen::textMode) << key;
         }},
    };
    for (const Case& c : cases) {
        // The two extra keys give the screen that was opened further waits to compare; after Q
        // they are not taken, and the run keeps its single wait.
        const RecordedRun upper({c.upper, "x", "x"});
        const RecordedRun lower({c.lower, "x", "x"});
        c.expect(upper, c.upper);
        c.expect(lower, c.lower);
        // The loop below indexes both runs by the upper-case run's count, so the counts must match
        // first.
        ASSERT_EQ(lower.waits.size(), upper.waits.size()) << c.lower;
        for (std::size_t k = 0; k < upper.waits.size(); ++k)
            EXPECT_TRUE(test::samePixels(upper.screenAt(k).pixels(), lower.screenAt(k).pixels()))
                << c.lower << " at wait " << k;
        // For Q this is the only comparison that sees the cleared screen, since its one wait comes
        // before the key.
        EXPECT_TRUE(test::samePixels(upper.screen.pixels(), lower.screen.pixels())) << c.lower;
    }
}

// Keys typed together are all taken before the program waits again: an ignored key does not
// make the menu wait for the next event.
TEST(MenuWait, TakesKeysTypedTogetherWithoutWaiting) {
    Screen screen;
    int waits = 0;
    // The callback has to push into the keyboard it is being passed to, so it goes through a
    // pointer that is set once the keyboard exists and before runViewer can wait.
    display::Keyboard* keyboardRef = nullptr;
    display::Keyboard keyboard([&] {
        if (++waits == 1) {
            for (const char* key : {"x", "7", "N"}) keyboardRef->push(key);
            return;
        }
        // Ends the otherwise endless loop. Had the menu waited again after the ignored x, this
        // would have been thrown before N was taken, and namesFlag would still be -1.
        throw display::KeyScriptEnded();
    });
    keyboardRef = &keyboard;
    viewer::Viewer viewer{{}, screen, keyboard};
    EXPECT_THROW(program::runViewer(viewer), display::KeyScriptEnded);
    EXPECT_EQ(waits, 2);
    EXPECT_EQ(viewer.state.namesFlag, 1) << "N was taken before the second wait";
}

// Whatever was on the screen, a frame clears the band (rows 50 to 300) and only it, and draws
// the title above it and the menu below it.
TEST(Frame, ClearsExactlyTheBandAndRedrawsTitleAndMenu) {
    Screen screen;
    display::Keyboard keyboard;
    viewer::Viewer viewer{{}, screen, keyboard};
    program::startUp(viewer);
    // Filling with colour 4, which the frame does not use, marks every pixel that drawFrame leaves
    // alone. It has to follow startUp, so that nothing done there counts as part of the frame.
    for (int y = 0; y < Screen::height; ++y) screen.drawLine(0, y, Screen::width - 1, y, 4);
    program::drawFrame(viewer);

    EXPECT_EQ(pixelsOfColour(screen, 15, 50, 300), startViewStars);
    EXPECT_EQ(test::countColour(screen, 0, 50, 300), 640 * 251 - 8);
    EXPECT_GT(test::countColour(screen, 14, 0, 49), 150) << "the title";
    // Above the band each pixel is either untouched or part of the title, so the title is drawn
    // without a background of its own.
    EXPECT_EQ(test::countColour(screen, 4, 0, 49) + test::countColour(screen, 14, 0, 49), 640 * 50);
    // The menu's text row takes up pixel rows 308 to 321, 14 per text row, so the 7 rows above it
    // and the 28 below must keep the fill.
    EXPECT_EQ(test::countColour(screen, 4, 301, 307), 640 * 7);
    EXPECT_EQ(test::countColour(screen, 4, 322, 349), 640 * 28);
    const std::string menu = program::menuLine;
    for (int column = 1; column <= 79; ++column)
        ASSERT_EQ(test::cellPixels(screen, 23, column),
                  test::glyphPixels(static_cast<unsigned char>(menu[column - 1]), 15, 0))
            << "column " << column;
    // Cells are 8 pixels wide, so column 80 starts at x = 79 * 8 = 632.
    for (int y = 308; y <= 321; ++y)
        for (int x = 632; x < Screen::width; ++x) ASSERT_EQ(screen.pixel(x, y), 4) << "column 80 is not printed";
}

}  // namespace
