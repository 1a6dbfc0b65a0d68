/*
 * Drives a Screen through its public calls and reads back pixels, text cells, pen, cursor and
 * colours. Coordinates pass through the window, if one is set, then through the viewport's origin,
 * and are clipped at its edges, so the tests set up viewport and window first and draw afterwards.
 * Some state is shared between calls: drawing moves the pen and sets the current colour, while
 * clears and mode switches reset them. Where clipping matters, the whole screen is scanned, so a
 * stray pixel anywhere fails the test.
 */
#include "display/screen.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "display/font.h"
#include "display/illegal_call.h"
#include "screen_helpers.h"

namespace {

using display::IllegalCall;
using display::PixelPoint;
using display::Screen;

// A window of 640 by 400 units with the origin in the middle; v grows downwards, so (-320, -200)
// is the top left corner.
void useMainWindow(Screen& screen) { screen.setWindow(-320, -200, 320, 200); }

TEST(WindowMapping, PutsTheOriginCornersAndRowsOnTheirPixels) {
    struct Case {
        double u, v;
        PixelPoint pixel;
    };
    // The expected pixels follow from scaling onto 0..639 and 0..349. For u = 0 that is 320/640 x
    // 639 = 319.5, which goes to 319; for v = 0 it is 200/400 x 349 = 174.5, which goes to 175. In
    // both cases the half goes to the odd neighbour.
    for (const Case& c : {Case{0, 0, {319, 175}},
                          {-320, -200, {0, 0}},
                          {320, 200, {639, 349}},
                          {0, 100, {319, 262}},
                          {-110, -13.999996, {210, 162}},
                          {50, 0, {369, 175}},
                          {0, 36.7647, {319, 207}}}) {
        Screen screen;
        useMainWindow(screen);
        screen.plotPoint(c.u, c.v);
        EXPECT_EQ(screen.penPosition(), c.pixel) << c.u << "," << c.v;
        // Exactly one pixel may be lit; 15 is the colour used when plotPoint is given none.
        EXPECT_EQ(test::countColour(screen, 15), 1) << c.u << "," << c.v;
        EXPECT_EQ(screen.pixel(c.pixel.x, c.pixel.y), 15);
    }
}

TEST(WindowMapping, WithoutAWindowCoordinatesArePixelsFromTheViewportOrigin) {
    Screen screen;
    screen.setViewport(100, 50, 200, 150);
    screen.plotPoint(3, 4);
    // The viewport's corner is added: 100 + 3 and 50 + 4. After the reset the same call counts
    // from the screen's own corner.
    EXPECT_EQ(screen.pixel(103, 54), 15);
    screen.resetViewport();
    screen.plotPoint(3, 4);
    EXPECT_EQ(screen.pixel(3, 4), 15);
}

TEST(Drawing, IsClippedToTheViewportAndNeverOutsideIt) {
    Screen screen;
    screen.setViewport(0, 50, 639, 300);
    screen.drawLine(-5000, -5000, 5000, 5000, 4);
    // Runs far past both ends of the band, so it must still light the band's first and last rows,
    // 50 and 300, which are checked at the end.
    screen.drawLine(320, -30000, 320, 30000, 4);
    screen.drawCircle(320, 50, 40, 4);
    screen.plotPoint(10, -60, 4);  // row -10: above the viewport
    for (int y = 0; y < Screen::height; ++y)
        for (int x = 0; x < Screen::width; ++x)
            if (y < 50 || y > 300) {
                // An assertion that stops the test, because one fault here could otherwise report
                // thousands of pixels.
                ASSERT_EQ(screen.pixel(x, y), 0) << x << "," << y;
            }
    EXPECT_EQ(screen.pixel(320, 50), 4);
    EXPECT_EQ(screen.pixel(320, 300), 4);
}

TEST(Drawing, ColoursAboveFifteenDrawFifteen) {
    Screen screen;
    // A colour that is too high is drawn as 15, whereas a negative one is an illegal call, as a
    // later test shows.
    screen.drawLine(0, 0, 5, 0, 99);
    EXPECT_EQ(screen.pixel(3, 0), 15);
    EXPECT_EQ(screen.currentColour(), 15);
}

TEST(FloodFill, FillsInsideAClosedOutlineAndNoFurther) {
    Screen screen;
    screen.drawCircle(111, 112, 11.45714, 9);
    // Outline and fill share colour 9, so the outline is counted before the fill to tell the two
    // apart.
    const int outline = test::countColour(screen, 9);
    screen.floodFill(111, 111, 9, 9);
    // The fill must not widen the circle: its radii are 11 across and 8 down, so around (111, 112)
    // the bounds stay 100 to 122 and 104 to 120.
    const test::Bounds b = test::boundsOfColour(screen, 9);
    EXPECT_EQ(b.top, 104);
    EXPECT_EQ(b.bottom, 120);
    EXPECT_EQ(b.left, 100);
    EXPECT_EQ(b.right, 122);
    EXPECT_GT(test::countColour(screen, 9), outline + 200);
    for (int y = 105; y <= 119; ++y) {
        // Each row is one solid run.
        int first = 0, last = 0;
        // Zero stands for "none found yet", which works because the circle begins at column 100.
        for (int x = 0; x < Screen::width; ++x)
            if (screen.pixel(x, y) == 9) {
                if (!first) first = x;
                last = x;
            }
        for (int x = first; x <= last; ++x) EXPECT_EQ(screen.pixel(x, y), 9) << x << "," << y;
    }
}

TEST(FloodFill, StopsAtTheBorderColourOnly) {
    Screen screen;
    for (int x = 10; x <= 20; ++x) {
        screen.plotPoint(x, 10, 4);
        screen.plotPoint(x, 20, 4);
    }
    for (int y = 10; y <= 20; ++y) {
        screen.plotPoint(10, y, 4);
        screen.plotPoint(20, y, 4);
    }
    screen.plotPoint(15, 15, 2);  // another colour inside is painted over
    // The border colour is 4, so the point of colour 2 does not stop the fill. Sides at 10 and 20
    // enclose 9 x 9 = 81 pixels, that point included.
    screen.floodFill(12, 12, 3, 4);
    EXPECT_EQ(test::countColour(screen, 3), 81);
    EXPECT_EQ(screen.pixel(9, 15), 0);
    EXPECT_EQ(screen.pixel(21, 15), 0);
    EXPECT_EQ(screen.currentColour(), 3);
}

TEST(Pen, ViewportChangesClearsAndModeSwitchesPutItAtTheCentreAndResetTheScale) {
    Screen screen;
    screen.setPenScale(12);
    screen.setViewport(0, 50, 639, 300);
    // The centre is the mean of the viewport's corners with a half taken upwards: (0 + 639)/2 =
    // 319.5 gives 320, and (50 + 300)/2 = 175. This differs from a window's origin, which lands on
    // column 319.
    EXPECT_EQ(screen.penPosition(), (PixelPoint{320, 175}));
    EXPECT_EQ(screen.penScale(), 0);

    // The viewport change has just set the scale to 0, so it is set again to give the next clear
    // something to reset.
    screen.setPenScale(12);
    screen.drawLine(1, 2, 30, 40, 4);
    EXPECT_EQ(screen.penPosition(), (PixelPoint{30, 90})) << "the second end, from the viewport origin";
    EXPECT_EQ(screen.currentColour(), 4);
    screen.clearScreen();
    EXPECT_EQ(screen.penPosition(), (PixelPoint{320, 175}));
    EXPECT_EQ(screen.penScale(), 0);
    EXPECT_EQ(screen.currentColour(), 15);

    screen.setViewport(100, 100, 199, 199);
    // (100 + 199)/2 = 149.5 goes to 150 in both directions.
    EXPECT_EQ(screen.penPosition(), (PixelPoint{150, 150}));
    screen.setPenScale(5);
    screen.resetViewport();
    EXPECT_EQ(screen.penPosition(), (PixelPoint{320, 175}));
    EXPECT_EQ(screen.penScale(), 0);

    screen.plotPoint(7, 8, 2);
    screen.setPenScale(5);
    // The screen is already in graphics mode; switching to the same mode still resets pen, scale
    // and colour.
    screen.setScreenMode(Screen::graphicsMode);
    EXPECT_EQ(screen.penPosition(), (PixelPoint{320, 175}));
    EXPECT_EQ(screen.penScale(), 0);
    EXPECT_EQ(screen.currentColour(), 15);
}

TEST(Pen, APointDrawnWithoutAColourMakesFifteenCurrent) {
    Screen screen;
    // Makes 9 current, so the check below shows that the point takes 15 and not the last colour
    // used.
    screen.drawLine(0, 0, 1, 1, 9);
    screen.plotPoint(5, 5);
    EXPECT_EQ(screen.currentColour(), 15);
    EXPECT_EQ(screen.pixel(5, 5), 15);
}

TEST(ClearScreen, WithAViewportClearsOnlyItAndKeepsTheCursor) {
    Screen screen;
    screen.drawLine(0, 0, 639, 349, 4);
    screen.locateCursor(23, 1);
    screen.printLine("MENU");
    // Moves the cursor away from where printing left it and from the home position, so that
    // keeping it can be told from resetting it.
    screen.locateCursor(5, 7);
    screen.setViewport(0, 50, 639, 300);
    screen.clearScreen();
    EXPECT_EQ(screen.cursorRow(), 5);
    EXPECT_EQ(screen.cursorColumn(), 7);
    for (int y = 50; y <= 300; ++y)
        for (int x = 0; x < Screen::width; ++x) ASSERT_EQ(screen.pixel(x, y), 0);
    // The diagonal passes here: 49 x 349/639 = 26.76, so row 27, above the band that starts at row
    // 50.
    EXPECT_EQ(screen.pixel(49, 27), 4) << "above the band";
    EXPECT_EQ(screen.pixel(639, 349), 4) << "below the band";
    // Text row 23 lies wholly below pixel row 300, so its cell must keep its character.
    EXPECT_EQ(screen.cell(23, 1).code, 'M');
}

TEST(ClearScreen, WithoutAViewportClearsEverythingAndHomesTheCursor) {
    Screen screen;
    screen.drawLine(0, 0, 639, 349, 4);
    screen.locateCursor(23, 1);
    screen.printLine("MENU");
    screen.clearScreen();
    // Counting colour 0 over 640 x 350 pixels proves that neither the line nor the text left
    // anything behind.
    EXPECT_EQ(test::countColour(screen, 0), Screen::width * Screen::height);
    EXPECT_EQ(screen.cell(23, 1).code, ' ');
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(Text, EachModePrintsInItsOwnColoursIntoItsCells) {
    Screen screen;
    screen.locateCursor(23, 1);
    screen.printLine("AB");
    // A new screen is in graphics mode, where text is 15 on 0; after the switch to text mode below
    // it is 7 on 0.
    EXPECT_EQ(screen.cell(23, 1), (display::TextCell{'A', 15, 0}));
    EXPECT_EQ(screen.cell(23, 2).code, 'B');
    EXPECT_EQ(screen.cursorRow(), 24);
    EXPECT_EQ(screen.cursorColumn(), 1);
    // The cell's record and its pixels are kept separately, so both are compared.
    EXPECT_EQ(test::cellPixels(screen, 23, 1), test::glyphPixels('A', 15, 0));

    screen.setScreenMode(Screen::textMode);
    EXPECT_EQ(screen.cursorRow(), 1);
    // The byte 0x85 is character 133. It must reach the cell as an unsigned code, not as a
    // negative char.
    screen.printLine("\x85");
    EXPECT_EQ(screen.cell(1, 1), (display::TextCell{133, 7, 0}));
    EXPECT_EQ(test::cellPixels(screen, 1, 1), test::glyphPixels(133, 7, 0));
    EXPECT_EQ(screen.cell(23, 1).code, ' ') << "the mode switch cleared the text";
}

TEST(Text, PrintingFromRowTwentyFourScrollsRowsOneToTwentyFour) {
    Screen screen;
    screen.setScreenMode(Screen::textMode);
    screen.printLine("FIRST");
    screen.locateCursor(2, 1);
    screen.printLine("SECOND");
    screen.locateCursor(24, 1);
    // Ending a line on row 24 moves rows 1 to 24 up by one: "FIRST" is lost, "SECOND" reaches row
    // 1, "LAST" ends on row 23, and the cursor stays on row 24.
    screen.printLine("LAST");
    EXPECT_EQ(screen.cursorRow(), 24);
    EXPECT_EQ(screen.cell(1, 1).code, 'S') << "row 2 moved up to row 1";
    EXPECT_EQ(screen.cell(23, 1).code, 'L');
    EXPECT_EQ(screen.cell(24, 1).code, ' ');
    EXPECT_EQ(screen.cell(25, 1).code, ' ');
    EXPECT_EQ(test::cellPixels(screen, 23, 1), test::glyphPixels('L', 7, 0));
    EXPECT_EQ(test::cellPixels(screen, 24, 1), test::glyphPixels(' ', 7, 0));
}

TEST(Text, ALineLongerThanARowWrapsOntoTheNext) {
    Screen screen;
    // Eighty letters fill row 1 exactly, B goes to the start of row 2, and the end of the line
    // takes the cursor to row 3.
    screen.printLine(std::string(80, 'A') + "B");
    EXPECT_EQ(screen.cell(1, 80).code, 'A');
    EXPECT_EQ(screen.cell(2, 1).code, 'B');
    EXPECT_EQ(screen.cursorRow(), 3);
}

TEST(IllegalCalls, RaiseTheProgramsOneError) {
    // Cases just past a limit sit beside calls that the text mode does not take. Row 25 is refused
    // for the cursor although its cells can be read, and 640 is one column past the right edge.
    const std::vector<std::pair<const char*, std::function<void(Screen&)>>> calls{
        {"mode 1", [](Screen& s) { s.setScreenMode(1); }},
        {"row 25", [](Screen& s) { s.locateCursor(25, 1); }},
        {"row 0", [](Screen& s) { s.locateCursor(0, 1); }},
        {"column 81", [](Screen& s) { s.locateCursor(1, 81); }},
        {"viewport off screen", [](Screen& s) { s.setViewport(0, 0, 640, 10); }},
        {"negative colour", [](Screen& s) { s.drawLine(0, 0, 1, 1, -1); }},
        {"coordinate beyond 16 bits", [](Screen& s) { s.plotPoint(40000, 0); }},
        {"line in text mode",
         [](Screen& s) {
             s.setScreenMode(0);
             s.drawLine(0, 0, 1, 1, 1);
         }},
        {"point in text mode",
         [](Screen& s) {
             s.setScreenMode(0);
             s.plotPoint(0, 0);
         }},
        {"circle in text mode",
         [](Screen& s) {
             s.setScreenMode(0);
             s.drawCircle(9, 9, 3, 1);
         }},
        {"fill in text mode",
         [](Screen& s) {
             s.setScreenMode(0);
             s.floodFill(9, 9, 1, 1);
         }},
        {"window in text mode",
         [](Screen& s) {
             s.setScreenMode(0);
             s.setWindow(-1, -1, 1, 1);
         }},
    };
    for (const auto& [name, call] : calls) {
        // Each call gets a new screen, so a mode set by one case cannot make the next one fail.
        Screen screen;
        try {
            call(screen);
            // Reached only when the call did not throw. Another exception type is not caught
            // below, and googletest reports it as a failure.
            ADD_FAILURE() << name << " was accepted";
        } catch (const IllegalCall& e) {
            EXPECT_STREQ(e.what(), "Chiamata di funzione non lecita") << name;
        }
    }
}

TEST(IllegalCalls, TheTextModeStillTakesItsOwnCalls) {
    Screen screen;
    screen.setScreenMode(Screen::textMode);
    screen.setColors(7, 0, 0);
    screen.clearScreen();
    // The last position the cursor may take, row 24 and column 80; printing there must not throw
    // either.
    screen.locateCursor(24, 80);
    screen.printLine("x");
    EXPECT_EQ(screen.mode(), Screen::textMode);
    EXPECT_EQ(screen.textForeground(), 7);
}

}  // namespace

namespace {

// Every operation that changes what is shown must move the change count, or a host that
// presents only on a change would keep showing a stale picture.
TEST(ChangeCount, MovesWithEveryVisibleChange) {
    // The first function brings the screen to a starting state, and only what the second one does
    // is measured.
    struct Case {
        const char* name;
        std::function<void(Screen&)> prepare;
        std::function<void(Screen&)> act;
    };
    const auto none = [](Screen&) {};
    // Printing from row 24 leaves the cursor on row 24, so the next line printed makes the text
    // scroll again.
    const auto bottomRow = [](Screen& s) {
        s.locateCursor(24, 1);
        s.printLine("X");
    };
    const std::vector<Case> cases{
        {"point", none, [](Screen& s) { s.plotPoint(10, 10); }},
        {"line", none, [](Screen& s) { s.drawLine(0, 0, 30, 20, 4); }},
        {"circle", none, [](Screen& s) { s.drawCircle(100, 100, 20, 9); }},
        {"fill", [](Screen& s) { s.drawCircle(100, 100, 20, 9); }, [](Screen& s) { s.floodFill(100, 100, 4, 9); }},
        {"text", none, [](Screen& s) { s.printLine("CIAO"); }},
        {"scroll", bottomRow, [](Screen& s) { s.printLine("Y"); }},
        {"clear", [](Screen& s) { s.plotPoint(5, 5); }, [](Screen& s) { s.clearScreen(); }},
        {"viewport clear",
         [](Screen& s) {
             s.setViewport(0, 0, 9, 9);
             s.plotPoint(1, 1);
         },
         [](Screen& s) { s.clearScreen(); }},
        {"mode switch", [](Screen& s) { s.plotPoint(5, 5); }, [](Screen& s) { s.setScreenMode(Screen::textMode); }},
        {"pen move", none,
         [](Screen& s) {
             // With true the pen draws on its way to the point; the test below passes false, which
             // moves it without drawing.
             s.movePen({400, 200}, true);
         }},
    };
    for (const Case& c : cases) {
        Screen screen;
        c.prepare(screen);
        const std::vector<std::uint8_t> before = screen.pixels();
        // Read after the preparation, so drawing done there cannot pass for the change under test.
        const std::uint64_t count = screen.changeCount();
        c.act(screen);
        // Guards the table itself: a case that leaves the picture as it was would prove nothing
        // about the count.
        ASSERT_NE(screen.pixels(), before) << c.name << ": the case must change the picture";
        EXPECT_GT(screen.changeCount(), count) << c.name;
    }
}

TEST(ChangeCount, StaysStillWhenNothingIsDrawn) {
    Screen screen;
    screen.drawLine(0, 0, 10, 10, 4);
    // Taken after a real line, so the count is compared from a drawn picture and not only from a
    // blank one.
    const std::uint64_t count = screen.changeCount();
    screen.setViewport(100, 100, 200, 200);
    screen.resetViewport();
    screen.setWindow(-320, -200, 320, 200);
    screen.locateCursor(5, 5);
    screen.movePen({30, 30}, false);
    screen.drawLine(-5000, -5000, -4000, -4000, 4);  // wholly off screen
    EXPECT_EQ(screen.changeCount(), count);
}

}  // namespace

namespace {

using PixelSet = std::set<std::pair<int, int>>;

// A set of (x, y) pairs, so that the ellipse test can ask directly whether a given pixel is lit.
PixelSet litPixels(const Screen& screen, int colour) {
    PixelSet out;
    for (int y = 0; y < Screen::height; ++y)
        for (int x = 0; x < Screen::width; ++x)
            if (screen.pixel(x, y) == colour) out.emplace(x, y);
    return out;
}

// Draws one horizontal line per pixel row. It covers the screen only while neither a viewport nor
// a window is set.
void paintEverything(Screen& screen, int colour) {
    for (int y = 0; y < Screen::height; ++y) screen.drawLine(0, y, Screen::width - 1, y, colour);
}

// The horizontal radius is r rounded, the vertical one r x 187/256 rounded, both to nearest
// with ties to even: the diagram's three radii first, then others.
TEST(Circle, HasTheRoundedRadiiAtTheScreensAspect) {
    struct Case {
        double radius;
        int horizontal, vertical;
    };
    // For 11.45714 the vertical radius is 11.45714 x 187/256 = 8.37, so 8. Exact halves go to the
    // even number: 1.5 and 2.5 both give 2 across, and 150.5 gives 150.
    for (const Case& c : {Case{11.45714, 11, 8},
                          {2.742856, 3, 2},
                          {3, 3, 2},
                          {0, 0, 0},
                          {0.4, 0, 0},
                          {0.6, 1, 0},
                          {1, 1, 1},
                          {1.5, 2, 1},
                          {2.5, 2, 2},
                          {4, 4, 3},
                          {7, 7, 5},
                          {10, 10, 7},
                          {20, 20, 15},
                          {33, 33, 24},
                          {50, 50, 37},
                          {100, 100, 73},
                          {150.5, 150, 110},
                          {230, 230, 168}}) {
        Screen screen;
        screen.drawCircle(320, 175, c.radius, 9);
        const test::Bounds b = test::boundsOfColour(screen, 9);
        EXPECT_EQ(b.left, 320 - c.horizontal) << c.radius;
        EXPECT_EQ(b.right, 320 + c.horizontal) << c.radius;
        EXPECT_EQ(b.top, 175 - c.vertical) << c.radius;
        EXPECT_EQ(b.bottom, 175 + c.vertical) << c.radius;
        // The bounds alone could be met by pixels off the axes; these two checks put the extremes
        // exactly below and beside the centre.
        EXPECT_EQ(screen.pixel(320, 175 + c.vertical), 9) << c.radius;
        EXPECT_EQ(screen.pixel(320 + c.horizontal, 175), 9) << c.radius;
        EXPECT_EQ(screen.penPosition(), (PixelPoint{320, 175})) << c.radius;
        EXPECT_EQ(screen.currentColour(), 9) << c.radius;
        if (c.horizontal == 0 || c.vertical == 0) {
            // Flat: a straight run through the centre.
            EXPECT_EQ(test::countColour(screen, 9), 2 * c.horizontal + 2 * c.vertical + 1) << c.radius;
        } else {
            EXPECT_EQ(screen.pixel(320, 175), 0) << c.radius << ": the outline only";
        }
    }
}

TEST(Circle, AVerticalRadiusOfAnExactHalfRoundsToEven) {
    // 384 x 187 / 256 is exactly 280.5: the vertical radius is 280, so the top is row 20.
    Screen screen;
    // Centre row 300 keeps the top on the screen although the sides and bottom run off it.
    // Rounding 280.5 up to 281 would put the top on row 19.
    screen.drawCircle(320, 300, 384, 9);
    EXPECT_EQ(test::boundsOfColour(screen, 9).top, 20);
}

// The outline follows the ellipse x^2/rx^2 + y^2/ry^2 = 1: each pixel lies within half a pixel
// of it along one axis, every column and row it spans is met, it is mirrored about both axes
// and closed, each pixel touching two others.
TEST(Circle, OutlineIsAClosedMirroredEllipse) {
    // None of these radii rounds to 0, as the divisions below need, and even 230 fits: 320 - 230 =
    // 90 and 175 - 168 = 7, so nothing is clipped.
    for (const double radius : {3.0, 6.0, 11.45714, 17.0, 40.0, 64.0, 100.0, 150.0, 230.0}) {
        Screen screen;
        const int cx = 320, cy = 175;
        screen.drawCircle(cx, cy, radius, 9);
        const PixelSet outline = litPixels(screen, 9);
        const test::Bounds b = test::boundsOfColour(screen, 9);
        // The radii are measured from the picture itself; whether they are the right ones is the
        // business of the rounding test above.
        const double rx = b.right - cx, ry = b.bottom - cy;
        std::set<int> columns, rows;
        for (const auto& [x, y] : outline) {
            const double dx = std::abs(x - cx), dy = std::abs(y - cy);
            // The maximum with 0 keeps the square root's argument from going negative when dx is
            // at or past the radius.
            const double yOnCurve = ry * std::sqrt(std::max(0.0, 1 - dx * dx / (rx * rx)));
            const double xOnCurve = rx * std::sqrt(std::max(0.0, 1 - dy * dy / (ry * ry)));
            // One axis is enough: where the curve is steep, a small sideways error is a large
            // vertical one, and where it is flat the reverse holds. The 1e-9 allows for rounding
            // in the square root.
            EXPECT_TRUE(std::abs(dy - yOnCurve) <= 0.5 + 1e-9 || std::abs(dx - xOnCurve) <= 0.5 + 1e-9)
                << radius << ": (" << x - cx << ", " << y - cy << ") is off the ellipse";
            // Reflection about the centre column is 2 x cx - x, and likewise for rows; the
            // mirrored pixel must be lit too.
            for (const auto& [mx, my] : {std::pair{2 * cx - x, y}, {x, 2 * cy - y}})
                EXPECT_TRUE(outline.count({mx, my})) << radius << ": (" << x - cx << ", " << y - cy << ") unmirrored";
            int neighbours = 0;
            // Diagonal neighbours count, and the pixel itself is left out. Fewer than two lit
            // neighbours means that the outline ends there.
            for (int ny = y - 1; ny <= y + 1; ++ny)
                for (int nx = x - 1; nx <= x + 1; ++nx) neighbours += (nx != x || ny != y) && outline.count({nx, ny});
            EXPECT_GE(neighbours, 2) << radius << ": the outline is open at (" << x - cx << ", " << y - cy << ")";
            columns.insert(x);
            rows.insert(y);
        }
        // With no gaps, a radius of 3 across and 2 down spans 7 columns and 5 rows.
        EXPECT_EQ(columns.size(), std::size_t(2 * rx + 1)) << radius;
        EXPECT_EQ(rows.size(), std::size_t(2 * ry + 1)) << radius;
        EXPECT_EQ(screen.pixel(cx, cy), 0) << radius << ": the outline only";
    }
}

// Every drawing primitive, clipped to a viewport: inside it the very pixels it draws without
// one (shifted by the viewport's origin), outside it nothing.
TEST(Viewport, ClipsEveryPrimitiveAtEveryEdge) {
    // Both corners belong to the rectangle, so it is 160 by 120 pixels, and the drawings below use
    // coordinates from 0 to 159 and 0 to 119.
    const display::PixelRect area{100, 80, 259, 199};
    const std::vector<std::pair<const char*, std::function<void(Screen&)>>> drawings{
        {"circle over every edge", [](Screen& s) { s.drawCircle(80, 60, 100, 4); }},
        {"circle over the top left", [](Screen& s) { s.drawCircle(0, 0, 30, 4); }},
        {"circle over the bottom right", [](Screen& s) { s.drawCircle(159, 119, 30, 4); }},
        {"lines through every edge",
         [](Screen& s) {
             s.drawLine(-50, 60, 210, 60, 4);
             s.drawLine(80, -40, 80, 160, 4);
             s.drawLine(-30, -20, 190, 140, 4);
         }},
        {"points on and past the edges",
         [](Screen& s) {
             // The four corners, which must be drawn, and one point just past each side, which
             // must not.
             for (const auto& [x, y] :
                  {std::pair{0, 0}, {159, 119}, {-1, 5}, {160, 5}, {5, -1}, {5, 120}, {159, 0}, {0, 119}})
                 s.plotPoint(x, y, 4);
         }},
    };
    for (const auto& [name, draw] : drawings) {
        // The same drawing from the same origin, clipped only by the screen's edges.
        Screen whole;
        // Only the right and bottom limits differ from the clipped screen. The shared origin lets
        // the same calls be compared pixel by pixel.
        whole.setViewport(area.left, area.top, Screen::width - 1, Screen::height - 1);
        draw(whole);
        Screen clipped;
        clipped.setViewport(area.left, area.top, area.right, area.bottom);
        draw(clipped);
        // Becomes true once the drawing touches the area. Without this check, a drawing that
        // missed it altogether would pass as correctly clipped.
        bool inside = false;
        for (int y = 0; y < Screen::height; ++y)
            for (int x = 0; x < Screen::width; ++x) {
                const bool in = area.contains({x, y});
                inside = inside || (in && whole.pixel(x, y) == 4);
                ASSERT_EQ(clipped.pixel(x, y), in ? whole.pixel(x, y) : 0) << name << " at " << x << "," << y;
            }
        EXPECT_TRUE(inside) << name << " draws inside the viewport";
    }
}

TEST(Viewport, AFillStaysInsideItAtEveryEdge) {
    const display::PixelRect area{100, 80, 259, 199};
    struct Seed {
        int x, y;
    };
    // Seeds in the middle and against each edge and corner, in viewport coordinates.
    for (const Seed& seed : {Seed{80, 60}, {0, 60}, {159, 60}, {80, 0}, {80, 119}, {0, 0}, {159, 119}}) {
        Screen screen;
        screen.setViewport(area.left, area.top, area.right, area.bottom);
        // Nothing on the screen has the border colour 15, so only the viewport's edges can stop
        // the fill, and from each seed it must cover the whole rectangle.
        screen.floodFill(seed.x, seed.y, 4, 15);
        for (int y = 0; y < Screen::height; ++y)
            for (int x = 0; x < Screen::width; ++x)
                ASSERT_EQ(screen.pixel(x, y), area.contains({x, y}) ? 4 : 0)
                    << "seed " << seed.x << "," << seed.y << " at " << x << "," << y;
    }
}

TEST(Viewport, AFillInsideAnOutlineCutByTheEdgeStopsAtBoth) {
    const display::PixelRect area{100, 80, 259, 199};
    Screen screen;
    screen.setViewport(area.left, area.top, area.right, area.bottom);
    // On the screen the centre is (250, 190) and the radii are 40 and 29, so the outline would
    // reach column 290 and row 219, past the limits of 259 and 199.
    screen.drawCircle(150, 110, 40, 15);  // crosses the right and bottom edges
    screen.floodFill(150, 110, 4, 15);
    const test::Bounds fill = test::boundsOfColour(screen, 4);
    EXPECT_EQ(fill.right, area.right);
    EXPECT_EQ(fill.bottom, area.bottom);
    // The outline's leftmost pixel is column 210, so the fill begins at 211.
    EXPECT_EQ(fill.left, 100 + 150 - 40 + 1) << "inside the outline's left side";
    for (int y = 0; y < Screen::height; ++y)
        for (int x = 0; x < Screen::width; ++x)
            if (!area.contains({x, y})) {
                ASSERT_EQ(screen.pixel(x, y), 0) << x << "," << y;
            }
}

TEST(Viewport, AFillSeededOutsideItDoesNothing) {
    Screen screen;
    screen.setViewport(100, 80, 259, 199);
    // The seeds lie one pixel beyond each side. They are still real screen pixels, column 99 for
    // instance, so it is the viewport that must turn them away.
    for (const auto& [x, y] : {std::pair{-1, 10}, {160, 10}, {10, -1}, {10, 120}}) screen.floodFill(x, y, 4, 15);
    EXPECT_EQ(test::countColour(screen, 0), Screen::width * Screen::height);
}

TEST(Viewport, AClearEmptiesExactlyItsRectangle) {
    const display::PixelRect area{100, 80, 259, 199};
    Screen screen;
    // Must come before the viewport is set, or the lines would be shifted and clipped and the
    // outside would stay black.
    paintEverything(screen, 4);
    screen.setViewport(area.right, area.bottom, area.left, area.top);  // corners in either order
    // Given the bottom right corner first, the screen still reports the corners in their usual
    // order.
    EXPECT_EQ(screen.viewport(), area);
    screen.clearScreen();
    for (int y = 0; y < Screen::height; ++y)
        for (int x = 0; x < Screen::width; ++x)
            ASSERT_EQ(screen.pixel(x, y), area.contains({x, y}) ? 0 : 4) << x << "," << y;
}

TEST(Viewport, AWindowMapsOntoItNotOntoTheScreen) {
    Screen screen;
    // 200 by 100 pixels, so window units 0 to 10 spread over offsets 0 to 199 across and 0 to 99
    // down.
    screen.setViewport(100, 50, 299, 149);
    screen.setWindow(0, 0, 10, 10);
    screen.plotPoint(0, 0);
    EXPECT_EQ(screen.penPosition(), (PixelPoint{100, 50}));
    screen.plotPoint(10, 10);
    EXPECT_EQ(screen.penPosition(), (PixelPoint{299, 149}));
    // Down, 2/10 x 99 = 19.8 goes to 20, so row 70; across, 99.5 goes to 99, so column 199.
    screen.plotPoint(5, 2);  // 99.5 pixels across goes to the odd neighbour
    EXPECT_EQ(screen.penPosition(), (PixelPoint{199, 70}));
}

TEST(Viewport, AModeSwitchRemovesItAndTheWindow) {
    for (const int mode : {Screen::graphicsMode, Screen::textMode}) {
        Screen screen;
        screen.setViewport(100, 50, 299, 149);
        screen.setWindow(0, 0, 10, 10);
        screen.setScreenMode(mode);
        EXPECT_FALSE(screen.viewport().has_value()) << mode;
        EXPECT_FALSE(screen.window().has_value()) << mode;
    }
    // Getters alone could report no viewport while drawing still used one, so a point is also
    // drawn and must land on its plain screen pixel.
    Screen screen;
    screen.setViewport(100, 50, 299, 149);
    screen.setScreenMode(Screen::graphicsMode);
    screen.plotPoint(3, 4, 2);
    EXPECT_EQ(screen.pixel(3, 4), 2);
}

TEST(Coordinates, TheWholeSixteenBitRangeIsTakenAndNothingBeyond) {
    struct Case {
        double x, y;
        bool legal;
    };
    // Both ends of the signed 16-bit range, and the first whole number beyond each, on both axes.
    for (const Case& c : {Case{-32768, 0, true},
                          {32767, 0, true},
                          {0, -32768, true},
                          {0, 32767, true},
                          {-32769, 0, false},
                          {32768, 0, false},
                          {0, -32769, false},
                          {0, 32768, false}}) {
        Screen screen;
        if (c.legal) {
            EXPECT_NO_THROW(screen.plotPoint(c.x, c.y)) << c.x << "," << c.y;
            // With no window or viewport, the coordinates are pixels as they stand, and the pen
            // takes them even where nothing can be drawn.
            EXPECT_EQ(screen.penPosition(), (PixelPoint{int(c.x), int(c.y)}));
            EXPECT_EQ(test::countColour(screen, 15), 0) << "off the screen";
        } else {
            EXPECT_THROW(screen.plotPoint(c.x, c.y), IllegalCall) << c.x << "," << c.y;
        }
    }
}

TEST(SetColors, KeepsEachOfTheThree) {
    Screen screen;
    screen.setScreenMode(Screen::textMode);
    // Three different values, so that a swapped pair would show. Foreground and background reach
    // the printed cell; the border is not part of it.
    screen.setColors(1, 2, 3);
    EXPECT_EQ(screen.textForeground(), 1);
    EXPECT_EQ(screen.textBackground(), 2);
    EXPECT_EQ(screen.border(), 3);
    screen.printLine("A");
    EXPECT_EQ(screen.cell(1, 1), (display::TextCell{'A', 1, 2}));
}

TEST(IllegalCalls, AWindowWithNoWidthOrNoHeight) {
    // The first pair of corners shares y = 5 and the second x = 3. With no extent along an axis
    // there is no scale from units to pixels, so the window is refused when it is set and not at
    // the first drawing.
    for (const auto& [x1, y1, x2, y2] : {std::tuple{-1, 5, 1, 5}, {3, -1, 3, 1}}) {
        Screen screen;
        EXPECT_THROW(screen.setWindow(x1, y1, x2, y2), IllegalCall) << x1 << "," << y1 << "," << x2 << "," << y2;
    }
}

}  // namespace
