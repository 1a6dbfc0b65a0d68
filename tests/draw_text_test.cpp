/*
 * Draws texts with drawText onto an in-memory screen and checks the pixels and where the pen ends.
 * Text and start go in through the viewer's state, while colour and scale belong to the screen,
 * are set beforehand with runPenString and stay in force for later draws. The first tests cover
 * how texts are laid out: gaps, blanks, carriage returns and scale. The later ones take the 26
 * letters one at a time and compare them with widths and shapes written out here.
 */
#include "vectortext/draw_text.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/illegal_call.h"
#include "display/keyboard.h"
#include "display/screen.h"
#include "screen_helpers.h"
#include "vectortext/glyph_table.h"
#include "vectortext/pen_string.h"

namespace {

using display::PixelPoint;
using display::Screen;

// Every test gets a new fixture, so colour, scale and the row count begin at their defaults. The
// viewer is built from the screen and the keyboard and therefore has to be declared after them.
struct TextFixture : ::testing::Test {
    Screen screen;
    display::Keyboard keyboard;
    viewer::Viewer viewer{{}, screen, keyboard};

    void draw(const std::string& text, float x, float y) {
        viewer.state.textString = text;
        viewer.state.textX = x;
        viewer.state.textY = y;
        vectortext::drawText(viewer);
    }
};

// The start is applied even with no letter to draw. All 640 * 350 pixels remain colour 0, so
// moving there leaves no dot.
TEST_F(TextFixture, AnEmptyTextOnlyMovesThePenToItsStart) {
    draw("", 150, 60);
    EXPECT_EQ(screen.penPosition(), (PixelPoint{150, 60}));
    EXPECT_EQ(test::countColour(screen, 0), 640 * 350);
}

TEST_F(TextFixture, TwoLettersUnscaled) {
    draw("AB", 100, 100);
    const test::Bounds a = test::boundsOfColour(screen, 15);
    // A letter of width 4 is followed by a gap of 2, so each moves the pen 6: A starts at 100, B
    // at 106, and the pen stops at 112. Rows 95 to 100 are the letter's 5 units of height above
    // the baseline and the baseline itself.
    EXPECT_EQ(screen.penPosition(), (PixelPoint{112, 100}));
    EXPECT_EQ(a.left, 100);
    EXPECT_EQ(a.top, 95);
    EXPECT_EQ(a.bottom, 100);
    EXPECT_EQ(a.right, 110);  // B reaches 4 units past its start
    for (int y = 95; y <= 100; ++y) EXPECT_EQ(screen.pixel(105, y), 0) << "the gap between A and B";
    EXPECT_EQ(screen.pixel(106, 100), 15);
    EXPECT_EQ(screen.pixel(106, 95), 15);
}

TEST_F(TextFixture, TwoLettersAfterTheTitleSettingsAreThreeTimesAsLarge) {
    // At S12 a unit is three pixels: A's 4 units reach from 100 to 112 and its 5 units of height
    // from 100 up to 85. C14 sets the colour searched for below.
    vectortext::runPenString(screen, "S12C14");
    draw("A", 100, 100);
    const test::Bounds a = test::boundsOfColour(screen, 14);
    EXPECT_EQ(a.left, 100);
    EXPECT_EQ(a.right, 112);
    EXPECT_EQ(a.top, 85);
    EXPECT_EQ(a.bottom, 100);
    // Starts where A left the pen, (4 + 2) * 3 = 18 past 100. B adds another 18, giving 136, so
    // the gap grows with the scale too.
    draw("B", 118, 100);
    EXPECT_EQ(screen.penPosition(), (PixelPoint{136, 100}));
}

TEST_F(TextFixture, CharactersWithoutAShapeDrawNothingAndDoNotMove) {
    // The last three bytes are above 127 and negative where char is signed; they have to be
    // skipped like the rest and not turned into an index into the glyph table.
    draw("abc09.,\x85\x80\xff", 100, 100);
    EXPECT_EQ(screen.penPosition(), (PixelPoint{100, 100}));
    EXPECT_EQ(test::countColour(screen, 0), 640 * 350);
    draw("A b", 100, 100);
    // A moves the pen 6 and the blank 5, together 11; the small b adds nothing.
    EXPECT_EQ(screen.penPosition(), (PixelPoint{111, 100}));
}

// Each carriage return puts the pen at x 0 on the next row, at 5 + 7 * n for the n-th return: 12,
// 19, 26. The count carries over from one draw to the next, and the start at y 200 has no
// influence on it.
TEST_F(TextFixture, CarriageReturnsGoToTheLeftEdgeOnRowsCountedOverTheRun) {
    draw("\r", 300, 200);
    EXPECT_EQ(screen.penPosition(), (PixelPoint{0, 12}));
    draw("A\r", 300, 200);
    EXPECT_EQ(screen.penPosition(), (PixelPoint{0, 19}));
    vectortext::runPenString(screen, "S12");
    draw("\rA", 300, 200);
    // At three pixels per unit A advances 18, while the row is still 7 below the last one.
    EXPECT_EQ(screen.penPosition(), (PixelPoint{18, 26})) << "the row ignores the scale; the letter does not";
}

// Erasing works by drawing the same strokes in colour 0, so it needs the same text, start and
// scale. One pixel left over would make the final count fall short.
TEST_F(TextFixture, DrawingAgainAfterC0ErasesTheText) {
    draw("MIZAR", 200, 150);
    EXPECT_GT(test::countColour(screen, 15), 30);
    vectortext::runPenString(screen, "C0");
    draw("MIZAR", 200, 150);
    EXPECT_EQ(test::countColour(screen, 0), 640 * 350);
}

// The start must be in whole pixels; half a pixel is refused and not rounded.
TEST_F(TextFixture, AFractionalStartIsAnIllegalCall) { EXPECT_THROW(draw("A", 100.5f, 100), display::IllegalCall); }

TEST(GlyphTable, EveryLetterKeepsToItsCellAndAdvancesByItsWidthAndGap) {
    const std::string widths = "44444444543544454454444555";  // A to Z
    for (int k = 0; k < 26; ++k) {
        const char letter = static_cast<char>('A' + k);
        const int width = widths[k] - '0';
        Screen screen;
        vectortext::runPenString(screen, "BM100,100");
        // Runs the glyph's pen string alone, without the gap. It has to bring the pen back to the
        // baseline, because the next letter starts from wherever this one ends.
        vectortext::runPenString(screen, vectortext::glyphTable[k]);
        EXPECT_EQ(screen.penPosition(), (PixelPoint{100 + width, 100})) << letter << " ends on the baseline";
        const test::Bounds b = test::boundsOfColour(screen, 15);
        EXPECT_GE(b.left, 100) << letter;
        EXPECT_LE(b.right, 105) << letter;
        EXPECT_GE(b.top, 95) << letter;
        EXPECT_EQ(b.bottom, letter == 'Q' ? 101 : 100) << letter << ": only Q goes below the baseline";

        // The same letter again through drawText, at a second place on the same screen. For A the
        // bare glyph moved the pen from 100 to 104; here it goes from 200 to 206, so drawText is
        // what adds the gap of 2.
        display::Keyboard keyboard;
        viewer::Viewer viewer{{}, screen, keyboard};
        viewer.state.textString = std::string(1, letter);
        viewer.state.textX = 200;
        viewer.state.textY = 200;
        vectortext::drawText(viewer);
        EXPECT_EQ(screen.penPosition(), (PixelPoint{200 + width + 2, 200})) << letter;
    }
}

}  // namespace

namespace {

// The stroke letters drawn at one pixel per unit from (100, 100), traced by hand from their
// pen strings: columns 0 to 5 from the pen start, rows from 5 above the baseline to 1 below.
struct GlyphShape {
    char letter;
    // Each string needs six characters, as the tests read that many without checking. The row with
    // index r lies at y = baseline - 5 + r, so for a baseline of 100 index 0 is y 95, index 5 the
    // baseline and index 6 the row that Q's tail uses.
    std::array<const char*, 7> rows;
};

const std::vector<GlyphShape> glyphShapes{
    {'A', {".###..", "#...#.", "#####.", "#...#.", "#...#.", "#...#.", "......"}},
    {'B', {"####..", "#...#.", "####..", "#...#.", "#...#.", "####..", "......"}},
    {'C', {".###..", "#...#.", "#.....", "#...#.", "#...#.", ".###..", "......"}},
    {'D', {"####..", "#...#.", "#...#.", "#...#.", "#...#.", "####..", "......"}},
    {'E', {"#####.", "#.....", "####..", "#.....", "#.....", "#####.", "......"}},
    {'F', {"#####.", "#.....", "####..", "#.....", "#.....", "#.....", "......"}},
    {'G', {".###..", "#...#.", "#.....", "#.###.", "#...#.", ".###..", "......"}},
    {'H', {"#...#.", "#...#.", "#####.", "#...#.", "#...#.", "#...#.", "......"}},
    {'I', {".###..", "..#...", "..#...", "..#...", "..#...", ".###..", "......"}},
    {'J', {"....#.", "....#.", "....#.", "....#.", "#...#.", "####..", "......"}},
    {'K', {"#.#...", "##....", "#.....", "##....", "#.#...", "#..#..", "......"}},
    {'L', {"#.....", "#.....", "#.....", "#.....", "#.....", "######", "......"}},
    {'M', {"#...#.", "##.##.", "#.#.#.", "#...#.", "#...#.", "#...#.", "......"}},
    {'N', {"#...#.", "##..#.", "#.#.#.", "#..##.", "#...#.", "#...#.", "......"}},
    {'O', {".###..", "#...#.", "#...#.", "#...#.", "#...#.", ".###..", "......"}},
    {'P', {"####..", "#...#.", "#...#.", "####..", "#.....", "#.....", "......"}},
    {'Q', {".###..", "#...#.", "#...#.", "#...#.", "#..##.", ".####.", ".....#"}},
    {'R', {"####..", "#...#.", "####..", "#.#...", "#..#..", "#...#.", "......"}},
    {'S', {".####.", "#.....", ".####.", ".....#", ".....#", "#####.", "......"}},
    {'T', {"#####.", "..#...", "..#...", "..#...", "..#...", "..#...", "......"}},
    {'U', {"#...#.", "#...#.", "#...#.", "#...#.", "#...#.", ".###..", "......"}},
    {'V', {"#...#.", "#...#.", ".#.#..", ".#.#..", "..#...", "..#...", "......"}},
    {'W', {"#...#.", "#...#.", "#...#.", "#.#.#.", "#.#.#.", ".#.#..", "......"}},
    {'X', {"#....#", ".#..#.", "..##..", "..##..", ".#..#.", "#....#", "......"}},
    {'Y', {".#...#", "..#.#.", "...#..", "...#..", "...#..", "...#..", "......"}},
    {'Z', {"######", "....#.", "...#..", "..#...", ".#....", "######", "......"}},
};

// Reads the 6 by 7 cell back in the notation of the table. Any colour but 0 counts as ink, and the
// line breaks make a failed comparison print as two pictures.
std::string drawnShape(const Screen& screen, int x0, int baseline) {
    std::string shape;
    for (int y = baseline - 5; y <= baseline + 1; ++y) {
        for (int x = x0; x <= x0 + 5; ++x) shape += screen.pixel(x, y) ? '#' : '.';
        shape += '\n';
    }
    return shape;
}

TEST(GlyphTable, EveryLetterHasItsShape) {
    ASSERT_EQ(glyphShapes.size(), 26u);
    for (const GlyphShape& glyph : glyphShapes) {
        // A new screen for each letter, since the ink is counted over the whole of it.
        Screen screen;
        display::Keyboard keyboard;
        viewer::Viewer viewer{{}, screen, keyboard};
        viewer.state.textString = std::string(1, glyph.letter);
        viewer.state.textX = 100;
        viewer.state.textY = 100;
        vectortext::drawText(viewer);
        std::string expected;
        int ink = 0;
        for (const char* row : glyph.rows) {
            expected += std::string(row) + '\n';
            // The shape comparison looks inside the cell only. Counting the expected ink and
            // comparing it with the entire screen catches strokes that stray outside.
            ink += static_cast<int>(std::count(row, row + 6, '#'));
        }
        EXPECT_EQ(drawnShape(screen, 100, 100), expected) << glyph.letter;
        EXPECT_EQ(test::countColour(screen, 15), ink) << glyph.letter << ": nothing outside its cell";
    }
}

TEST(GlyphTable, TheTitleSettingsDrawEveryUnitAsThreePixels) {
    // "S12C14": each pixel of the shape at scale 1 becomes every third pixel of the large one.
    for (const GlyphShape& glyph : glyphShapes) {
        Screen screen;
        display::Keyboard keyboard;
        viewer::Viewer viewer{{}, screen, keyboard};
        vectortext::runPenString(screen, "S12C14");
        viewer.state.textString = std::string(1, glyph.letter);
        viewer.state.textX = 100;
        viewer.state.textY = 100;
        vectortext::drawText(viewer);
        // Samples one pixel per unit: index 0 is at y 85, the baseline at 100 and the row below it
        // at 103, with columns from x 100 to 115. The pixels between these points are not checked.
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 6; ++column)
                EXPECT_EQ(screen.pixel(100 + 3 * column, 100 + 3 * (row - 5)), glyph.rows[row][column] == '#' ? 14 : 0)
                    << glyph.letter << " unit " << column << "," << row - 5;
    }
}

}  // namespace
