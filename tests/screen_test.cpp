#include "display/screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "display/illegal_call.h"
#include "display/font.h"
#include "screen_helpers.h"

namespace {

using display::IllegalCall;
using display::PixelPoint;
using display::Screen;

void useMainWindow(Screen& screen) { screen.setWindow(-320, -200, 320, 200); }

TEST(WindowMapping, PutsTheOriginCornersAndRowsOnTheirPixels) {
    struct Case {
        double u, v;
        PixelPoint pixel;
    };
    for (const Case& c : {Case{0, 0, {319, 175}}, {-320, -200, {0, 0}}, {320, 200, {639, 349}}, {0, 100, {319, 262}},
                          {-110, -13.999996, {210, 162}}, {50, 0, {369, 175}}, {0, 36.7647, {319, 207}}}) {
        Screen screen;
        useMainWindow(screen);
        screen.plotPoint(c.u, c.v);
        EXPECT_EQ(screen.penPosition(), c.pixel) << c.u << "," << c.v;
        EXPECT_EQ(test::countColour(screen, 15), 1) << c.u << "," << c.v;
        EXPECT_EQ(screen.pixel(c.pixel.x, c.pixel.y), 15);
    }
}

TEST(WindowMapping, WithoutAWindowCoordinatesArePixelsFromTheViewportOrigin) {
    Screen screen;
    screen.setViewport(100, 50, 200, 150);
    screen.plotPoint(3, 4);
    EXPECT_EQ(screen.pixel(103, 54), 15);
    screen.resetViewport();
    screen.plotPoint(3, 4);
    EXPECT_EQ(screen.pixel(3, 4), 15);
}

TEST(Drawing, IsClippedToTheViewportAndNeverOutsideIt) {
    Screen screen;
    screen.setViewport(0, 50, 639, 300);
    screen.drawLine(-5000, -5000, 5000, 5000, 4);
    screen.drawLine(320, -30000, 320, 30000, 4);
    screen.drawCircle(320, 50, 40, 4);
    screen.plotPoint(10, -60, 4);  // row -10: above the viewport
    for (int y = 0; y < Screen::height; ++y)
        for (int x = 0; x < Screen::width; ++x)
            if (y < 50 || y > 300) {
                ASSERT_EQ(screen.pixel(x, y), 0) << x << "," << y;
            }
    EXPECT_EQ(screen.pixel(320, 50), 4);
    EXPECT_EQ(screen.pixel(320, 300), 4);
}

TEST(Drawing, ColoursAboveFifteenDrawFifteen) {
    Screen screen;
    screen.drawLine(0, 0, 5, 0, 99);
    EXPECT_EQ(screen.pixel(3, 0), 15);
    EXPECT_EQ(screen.currentColour(), 15);
}

TEST(Circle, RadiiAreRoundedHorizontallyAndVerticallyAtTheScreensAspect) {
    struct Case {
        double radius;
        int horizontal, vertical;
    };
    for (const Case& c : {Case{11.45714, 11, 8}, {2.742856, 3, 2}, {3, 3, 2}}) {
        Screen screen;
        screen.drawCircle(100, 100, c.radius, 9);
        const test::Bounds b = test::boundsOfColour(screen, 9);
        EXPECT_EQ(b.left, 100 - c.horizontal) << c.radius;
        EXPECT_EQ(b.right, 100 + c.horizontal) << c.radius;
        EXPECT_EQ(b.top, 100 - c.vertical) << c.radius;
        EXPECT_EQ(b.bottom, 100 + c.vertical) << c.radius;
        EXPECT_EQ(screen.pixel(100, 100 + c.vertical), 9);
        EXPECT_EQ(screen.pixel(100 + c.horizontal, 100), 9);
        EXPECT_EQ(screen.pixel(100, 100), 0) << "the outline only";
        EXPECT_EQ(screen.penPosition(), (PixelPoint{100, 100}));
        EXPECT_EQ(screen.currentColour(), 9);
    }
}

TEST(FloodFill, FillsInsideAClosedOutlineAndNoFurther) {
    Screen screen;
    screen.drawCircle(111, 112, 11.45714, 9);
    const int outline = test::countColour(screen, 9);
    screen.floodFill(111, 111, 9, 9);
    const test::Bounds b = test::boundsOfColour(screen, 9);
    EXPECT_EQ(b.top, 104);
    EXPECT_EQ(b.bottom, 120);
    EXPECT_EQ(b.left, 100);
    EXPECT_EQ(b.right, 122);
    EXPECT_GT(test::countColour(screen, 9), outline + 200);
    for (int y = 105; y <= 119; ++y) {
        // Each row is one solid run.
        int first = 0, last = 0;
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
    EXPECT_EQ(screen.penPosition(), (PixelPoint{320, 175}));
    EXPECT_EQ(screen.penScale(), 0);

    screen.setPenScale(12);
    screen.drawLine(1, 2, 30, 40, 4);
    EXPECT_EQ(screen.penPosition(), (PixelPoint{30, 90})) << "the second end, from the viewport origin";
    EXPECT_EQ(screen.currentColour(), 4);
    screen.clearScreen();
    EXPECT_EQ(screen.penPosition(), (PixelPoint{320, 175}));
    EXPECT_EQ(screen.penScale(), 0);
    EXPECT_EQ(screen.currentColour(), 15);

    screen.setViewport(100, 100, 199, 199);
    EXPECT_EQ(screen.penPosition(), (PixelPoint{150, 150}));
    screen.setPenScale(5);
    screen.resetViewport();
    EXPECT_EQ(screen.penPosition(), (PixelPoint{320, 175}));
    EXPECT_EQ(screen.penScale(), 0);

    screen.plotPoint(7, 8, 2);
    screen.setPenScale(5);
    screen.setScreenMode(Screen::graphicsMode);
    EXPECT_EQ(screen.penPosition(), (PixelPoint{320, 175}));
    EXPECT_EQ(screen.penScale(), 0);
    EXPECT_EQ(screen.currentColour(), 15);
}

TEST(Pen, APointDrawnWithoutAColourMakesFifteenCurrent) {
    Screen screen;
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
    screen.locateCursor(5, 7);
    screen.setViewport(0, 50, 639, 300);
    screen.clearScreen();
    EXPECT_EQ(screen.cursorRow(), 5);
    EXPECT_EQ(screen.cursorColumn(), 7);
    for (int y = 50; y <= 300; ++y)
        for (int x = 0; x < Screen::width; ++x) ASSERT_EQ(screen.pixel(x, y), 0);
    EXPECT_EQ(screen.pixel(49, 27), 4) << "above the band";
    EXPECT_EQ(screen.pixel(639, 349), 4) << "below the band";
    EXPECT_EQ(screen.cell(23, 1).code, 'M');
}

TEST(ClearScreen, WithoutAViewportClearsEverythingAndHomesTheCursor) {
    Screen screen;
    screen.drawLine(0, 0, 639, 349, 4);
    screen.locateCursor(23, 1);
    screen.printLine("MENU");
    screen.clearScreen();
    EXPECT_EQ(test::countColour(screen, 0), Screen::width * Screen::height);
    EXPECT_EQ(screen.cell(23, 1).code, ' ');
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(Text, EachModePrintsInItsOwnColoursIntoItsCells) {
    Screen screen;
    screen.locateCursor(23, 1);
    screen.printLine("AB");
    EXPECT_EQ(screen.cell(23, 1), (display::TextCell{'A', 15, 0}));
    EXPECT_EQ(screen.cell(23, 2).code, 'B');
    EXPECT_EQ(screen.cursorRow(), 24);
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_EQ(test::cellPixels(screen, 23, 1), test::glyphPixels('A', 15, 0));

    screen.setScreenMode(Screen::textMode);
    EXPECT_EQ(screen.cursorRow(), 1);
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
    screen.printLine(std::string(80, 'A') + "B");
    EXPECT_EQ(screen.cell(1, 80).code, 'A');
    EXPECT_EQ(screen.cell(2, 1).code, 'B');
    EXPECT_EQ(screen.cursorRow(), 3);
}

TEST(IllegalCalls, RaiseTheProgramsOneError) {
    const std::vector<std::pair<const char*, std::function<void(Screen&)>>> calls{
        {"mode 1", [](Screen& s) { s.setScreenMode(1); }},
        {"row 25", [](Screen& s) { s.locateCursor(25, 1); }},
        {"row 0", [](Screen& s) { s.locateCursor(0, 1); }},
        {"column 81", [](Screen& s) { s.locateCursor(1, 81); }},
        {"viewport off screen", [](Screen& s) { s.setViewport(0, 0, 640, 10); }},
        {"negative colour", [](Screen& s) { s.drawLine(0, 0, 1, 1, -1); }},
        {"coordinate beyond 16 bits", [](Screen& s) { s.plotPoint(40000, 0); }},
        {"line in text mode", [](Screen& s) { s.setScreenMode(0); s.drawLine(0, 0, 1, 1, 1); }},
        {"point in text mode", [](Screen& s) { s.setScreenMode(0); s.plotPoint(0, 0); }},
        {"circle in text mode", [](Screen& s) { s.setScreenMode(0); s.drawCircle(9, 9, 3, 1); }},
        {"fill in text mode", [](Screen& s) { s.setScreenMode(0); s.floodFill(9, 9, 1, 1); }},
        {"window in text mode", [](Screen& s) { s.setScreenMode(0); s.setWindow(-1, -1, 1, 1); }},
    };
    for (const auto& [name, call] : calls) {
        Screen screen;
        try {
            call(screen);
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
    struct Case {
        const char* name;
        std::function<void(Screen&)> prepare;
        std::function<void(Screen&)> act;
    };
    const auto none = [](Screen&) {};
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
        {"viewport clear", [](Screen& s) { s.setViewport(0, 0, 9, 9); s.plotPoint(1, 1); },
         [](Screen& s) { s.clearScreen(); }},
        {"mode switch", [](Screen& s) { s.plotPoint(5, 5); }, [](Screen& s) { s.setScreenMode(Screen::textMode); }},
        {"pen move", none, [](Screen& s) { s.movePen({400, 200}, true); }},
    };
    for (const Case& c : cases) {
        Screen screen;
        c.prepare(screen);
        const std::vector<std::uint8_t> before = screen.pixels();
        const std::uint64_t count = screen.changeCount();
        c.act(screen);
        ASSERT_NE(screen.pixels(), before) << c.name << ": the case must change the picture";
        EXPECT_GT(screen.changeCount(), count) << c.name;
    }
}

TEST(ChangeCount, StaysStillWhenNothingIsDrawn) {
    Screen screen;
    screen.drawLine(0, 0, 10, 10, 4);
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
