/*
 * Runs short drawing strings on a fresh screen and checks where the pen ends and which pixels
 * changed. The pen's position, colour and scale live in the screen, so one call can set up the
 * state that the next one uses. Most tests start the pen at a known point, run one string and
 * compare the end point. The rest cover clipping, text mode and strings that must be refused.
 */
#include "vectortext/pen_string.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/illegal_call.h"
#include "display/screen.h"
#include "screen_helpers.h"

namespace {

using display::PixelPoint;
using display::Screen;
using vectortext::runPenString;

// The B prefix keeps this move from drawing, so pixels checked later come only from the test's own
// commands.
Screen screenWithPenAt(int x, int y) {
    Screen screen;
    runPenString(screen, "BM" + std::to_string(x) + "," + std::to_string(y));
    return screen;
}

TEST(PenString, MovesInEveryDirectionAndDrawsInTheCurrentColour) {
    struct Case {
        const char* commands;
        PixelPoint end;
    };
    // A missing number counts as 1, and blanks inside a number are skipped: "u 1 2" moves 12 up,
    // to 88. Signs multiply: "U--5" goes up 5 to 95, while "U+-5" goes down 5 to 105.
    for (const Case& c : {Case{"U3", {100, 97}},
                          {"D3", {100, 103}},
                          {"L3", {97, 100}},
                          {"R3", {103, 100}},
                          {"E3", {103, 97}},
                          {"F3", {103, 103}},
                          {"G3", {97, 103}},
                          {"H3", {97, 97}},
                          {"R", {101, 100}},
                          {"u 1 2", {100, 88}},
                          {"U--5", {100, 95}},
                          {"U+-5", {100, 105}},
                          {"R2;D2", {102, 102}},
                          {"R\t2 ;", {102, 100}}}) {
        Screen screen = screenWithPenAt(100, 100);
        // Colour 4 differs from both the background 0 and the starting colour 15, so the pixel
        // checks prove that this colour was used, at both ends of the line.
        runPenString(screen, "C4");
        runPenString(screen, c.commands);
        EXPECT_EQ(screen.penPosition(), c.end) << c.commands;
        EXPECT_EQ(screen.pixel(c.end.x, c.end.y), 4) << c.commands;
        EXPECT_EQ(screen.pixel(100, 100), 4) << c.commands;
    }
}

TEST(PenString, ThePrefixBMovesWithoutDrawingOnceInEitherCase) {
    for (const char* prefix : {"B", "b"}) {
        Screen screen = screenWithPenAt(100, 100);
        runPenString(screen, std::string(prefix) + "R2R2");
        EXPECT_EQ(screen.penPosition(), (PixelPoint{104, 100}));
        EXPECT_EQ(screen.pixel(101, 100), 0) << prefix;
        // B covers only the first R2, from 100 to 102. The second line includes its starting
        // point, so 102 is lit while 101 stays black.
        EXPECT_EQ(screen.pixel(102, 100), 15) << prefix << ": the second move draws";
        EXPECT_EQ(screen.pixel(104, 100), 15) << prefix;
    }
}

TEST(PenString, AScaleIsAppliedOncePerCommandAndTruncated) {
    struct Case {
        const char* commands;
        PixelPoint end;
    };
    // The distance is multiplied by the scale, then divided by 4 and truncated: S6R3 gives 18 / 4
    // = 4, where truncating each unit first would give 3. S2R1 gives 2 / 4 = 0, so the pen stays.
    // Relative M is scaled too, absolute M is not.
    for (const Case& c : {Case{"S12R1", {103, 100}},
                          {"S5R1", {101, 100}},
                          {"S2R1", {100, 100}},
                          {"S12E1", {103, 97}},
                          {"S5R3", {103, 100}},
                          {"S6R3", {104, 100}},
                          {"S12L-1", {103, 100}},
                          {"S255U1", {100, 37}},
                          {"S12M+1,-2", {103, 94}},
                          {"S12M40,50", {40, 50}}}) {
        Screen screen = screenWithPenAt(100, 100);
        runPenString(screen, c.commands);
        EXPECT_EQ(screen.penPosition(), c.end) << c.commands;
    }
}

// A sign as the first character after M makes the move relative, blanks or tabs before it
// or not; without one the move is absolute, whatever signs the second number has.
TEST(PenString, MoveIsRelativeWhenASignComesFirst) {
    struct Case {
        const char* commands;
        PixelPoint end;
    };
    // The first sign both makes the move relative and counts in the number: "M --3,2" moves x by
    // +3. In "S12 M -2,+1" the scale triples both offsets, to -6 and +3, giving 94,103.
    for (const Case& c : {Case{"M+3,+4", {103, 104}},
                          {"M +3,+4", {103, 104}},
                          {"M -3, -4", {97, 96}},
                          {"M\t+3,4", {103, 104}},
                          {"M  - 3 , + 4", {97, 104}},
                          {"M +0,0", {100, 100}},
                          {"M --3,2", {103, 102}},
                          {"M 3,+4", {3, 4}},
                          {"M 3,-0", {3, 0}},
                          {"M 30 ,40", {30, 40}},
                          {"S12M +1,-2", {103, 94}},
                          {"S12 M -2,+1", {94, 103}},
                          {"S12M 1,2", {1, 2}}}) {
        Screen screen = screenWithPenAt(100, 100);
        runPenString(screen, c.commands);
        EXPECT_EQ(screen.penPosition(), c.end) << c.commands;
    }
}

TEST(PenString, AbsoluteMovesIgnoreViewportWindowAndScale) {
    Screen screen;
    // The viewport, the window and the scale would each shift the end point if they were applied,
    // and 200,32 also lies above the viewport's top row, 50.
    screen.setViewport(0, 50, 639, 300);
    screen.setWindow(-320, -200, 320, 200);
    runPenString(screen, "S12BM 200, 32");
    EXPECT_EQ(screen.penPosition(), (PixelPoint{200, 32}));
    EXPECT_EQ(test::countColour(screen, 0), 640 * 350);
}

TEST(PenString, LinesAreClippedToTheViewport) {
    Screen screen;
    screen.setViewport(0, 50, 639, 300);
    runPenString(screen, "BM10,60U30");
    // Clipping affects only the pixels: the pen still ends at 60 - 30 = 30, outside the viewport,
    // while the line stops at row 50.
    EXPECT_EQ(screen.penPosition(), (PixelPoint{10, 30}));
    EXPECT_EQ(screen.pixel(10, 50), 15);
    EXPECT_EQ(test::countColour(screen, 15, 0, 49), 0);
}

TEST(PenString, ColoursAboveFifteenAreFifteenAndScaleAndColourPersist) {
    Screen screen = screenWithPenAt(100, 100);
    runPenString(screen, "C20");
    EXPECT_EQ(screen.currentColour(), 15);
    runPenString(screen, "S12C14");
    // Colour and scale were set by the previous call, so a line to 100 + 1 * 12 / 4 = 103 in
    // colour 14 shows that both outlive it.
    runPenString(screen, "R1");
    EXPECT_EQ(screen.penScale(), 12);
    EXPECT_EQ(screen.pixel(103, 100), 14);
}

TEST(PenString, MalformedStringsAreIllegalCalls) {
    // The limits show in pairs with accepted strings: S255 runs but S256 does not, and one
    // semicolon may follow a command but not two. The explicit length 3 keeps the NUL in the
    // string. S12U30000 fails only after scaling, to 90000, and M32767,0R1 only when R1 steps past
    // 32767.
    for (const std::string& bad :
         std::vector<std::string>{"X",    "Z5",  "?",      ";",         "U5;;",      "S",   "S0",
                                  "S256", "S-1", "C",      "CR",        "C-1",       "M10", "M10;20",
                                  "M,5",  "M1,", "U99999", "U32768",    "U-",        "R+",  std::string("U1\0", 3),
                                  "P1",   "N",   "BB X",   "S12U30000", "M32767,0R1"}) {
        Screen screen;
        EXPECT_THROW(runPenString(screen, bad), display::IllegalCall) << '"' << bad << '"';
    }
}

TEST(PenString, IsIllegalInTextMode) {
    Screen screen;
    screen.setScreenMode(Screen::textMode);
    // Even an empty string throws, so the mode is checked whether or not there is a command to
    // run.
    EXPECT_THROW(runPenString(screen, ""), display::IllegalCall);
}

TEST(PenString, StopsAtTheBadCharacterAfterRunningWhatCameBefore) {
    Screen screen = screenWithPenAt(100, 100);
    EXPECT_THROW(runPenString(screen, "R5 ?R5"), display::IllegalCall);
    // Commands run as they are read and are not undone: the first R5 has moved the pen to 105 when
    // the bad character throws, and the second never runs.
    EXPECT_EQ(screen.penPosition(), (PixelPoint{105, 100}));
}

}  // namespace
