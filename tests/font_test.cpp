// The 8x14 code page 437 text font made from the console font at build time.

#include "display/font.h"

#include <bit>
#include <map>
#include <vector>

#include <gtest/gtest.h>

namespace {

using display::FontGlyph;
using display::fontGlyph;

constexpr int rows = 14;
constexpr int columns = 8;

// The highest bit is the leftmost pixel: x = 0 tests 0x80 and x = 7 tests 0x01. The bounds come
// first so that glyph[y] is not read outside the cell; a position out there counts as blank.
bool ink(const FontGlyph& glyph, int x, int y) {
    return x >= 0 && x < columns && y >= 0 && y < rows && (glyph[y] & (0x80 >> x));
}

int inkCount(const FontGlyph& glyph) {
    int count = 0;
    for (auto row : glyph) count += std::popcount(row);
    return count;
}

// Runs of adjacent set pixels in one row.
int runs(std::uint8_t row) { return std::popcount(static_cast<std::uint8_t>(row & ~(row >> 1))); }

// A blank glyph gives 14, one past the last row, so the result may be used as an index only when
// the glyph has ink.
int firstInkRow(const FontGlyph& glyph) {
    for (int y = 0; y < rows; ++y)
        if (glyph[y]) return y;
    return rows;
}

// A blank glyph gives -1, which is not a valid row index either.
int lastInkRow(const FontGlyph& glyph) {
    for (int y = rows - 1; y >= 0; --y)
        if (glyph[y]) return y;
    return -1;
}

TEST(Font, BlankCodesHaveNoInk) {
    for (int code : {0x00, 0x20, 0xFF}) EXPECT_EQ(inkCount(fontGlyph(code)), 0) << "code " << code;
}

TEST(Font, EveryPrintableAsciiCharacterHasInk) {
    for (int code = 33; code <= 126; ++code) EXPECT_GT(inkCount(fontGlyph(code)), 0) << "code " << code;
}

// Catches a wrong code page entry or a glyph standing in for another character.
TEST(Font, EveryVisibleCharacterHasItsOwnGlyph) {
    // The glyph bitmap itself is the key. A second code with the same bitmap is not added, and the
    // entry found still names the first code, which the failure message reports.
    std::map<FontGlyph, int> firstCodeOf;
    // Codes 0 and 255 lie outside the loop and 0x20 is skipped: these are the three blank codes,
    // which have no visible shape to tell apart.
    for (int code = 1; code < 255; ++code) {
        if (code == 0x20) continue;
        const auto [where, added] = firstCodeOf.emplace(fontGlyph(code), code);
        EXPECT_TRUE(added) << "code " << code << " looks like code " << where->second;
    }
}

TEST(Font, HyphenIsOneShortBarInTheMiddle) {
    const FontGlyph& hyphen = fontGlyph('-');
    int barRows = 0;
    for (int y = 0; y < rows; ++y) {
        if (!hyphen[y]) continue;
        ++barRows;
        EXPECT_TRUE(y >= 5 && y <= 8) << "row " << y;
        EXPECT_EQ(runs(hyphen[y]), 1) << "row " << y;
        EXPECT_GE(std::popcount(hyphen[y]), 3) << "row " << y;
    }
    // A blank glyph skips every check in the loop, so this count is what makes it fail.
    EXPECT_TRUE(barRows == 1 || barRows == 2) << barRows;
}

TEST(Font, CapitalAHasOneTopTwoLegsAndACrossbar) {
    const FontGlyph& a = fontGlyph('A');
    const int top = firstInkRow(a);
    const int bottom = lastInkRow(a);
    // Besides asking for a tall letter, this stops the test on a blank glyph, where bottom - top
    // is -1 - 14 = -15, before either value is used as an index.
    ASSERT_GE(bottom - top, 6);
    EXPECT_EQ(runs(a[top]), 1);
    // The runs helper counts set pixels whose left neighbour is clear, that is, the left end of
    // each run. A row 0x66 (01100110) gives 2, as two legs do, while 0x7E gives 1.
    EXPECT_EQ(runs(a[bottom]), 2);
    bool crossbar = false;
    // The search starts two rows below the top so that the apex is not taken for the crossbar. A
    // row counts when its ink is one unbroken run of at least 4 pixels; two separate legs make two
    // runs and do not.
    for (int y = top + 2; y < bottom; ++y) crossbar |= runs(a[y]) == 1 && std::popcount(a[y]) >= 4;
    EXPECT_TRUE(crossbar);
}

// An accented letter is its base letter plus a mark above it (or a cedilla below): this
// pins the code page entries and shows the glyphs come from the matching font letters.
TEST(Font, AccentedLettersAddOnlyTheirMark) {
    struct Case {
        int accented;
        char base;
        bool markBelow;
    };
    const Case cases[] = {
        {0x85, 'a', false}, {0xA0, 'a', false}, {0x83, 'a', false}, {0x84, 'a', false}, {0x86, 'a', false},
        {0x82, 'e', false}, {0x8A, 'e', false}, {0x88, 'e', false}, {0x89, 'e', false}, {0x95, 'o', false},
        {0xA2, 'o', false}, {0x93, 'o', false}, {0x94, 'o', false}, {0x97, 'u', false}, {0xA3, 'u', false},
        {0x96, 'u', false}, {0x81, 'u', false}, {0xA4, 'n', false}, {0x87, 'c', true},  {0x80, 'C', true},
    };
    for (const auto& c : cases) {
        const FontGlyph& accented = fontGlyph(c.accented);
        const FontGlyph& base = fontGlyph(c.base);
        // Without this check, an accented code that merely repeated its base letter would pass,
        // since the loop below looks only at rows that differ.
        EXPECT_NE(accented, base) << "code " << c.accented;
        for (int y = 0; y < rows; ++y) {
            if (accented[y] == base[y]) continue;
            // Rows from the base letter's first to its last inked row must be identical in both
            // glyphs. A mark above may change only rows before that range, a cedilla only rows
            // after it.
            const bool outsideLetter = c.markBelow ? y > lastInkRow(base) : y < firstInkRow(base);
            EXPECT_TRUE(outsideLetter) << "code " << c.accented << " row " << y;
        }
    }
}

TEST(Font, BlocksFillExactlyTheirPart) {
    struct Case {
        int code;
        bool (*inside)(int x, int y);
    };
    // The halves split the cell evenly: rows 0 to 6 are the upper half and 7 to 13 the lower,
    // columns 0 to 3 the left and 4 to 7 the right. The check covers each pixel, so ink outside
    // the part fails as much as a hole inside it.
    const Case cases[] = {
        {0xDB, [](int, int) { return true; }},
        {0xDF, [](int, int y) { return y < rows / 2; }},
        {0xDC, [](int, int y) { return y >= rows / 2; }},
        {0xDD, [](int x, int) { return x < columns / 2; }},
        {0xDE, [](int x, int) { return x >= columns / 2; }},
    };
    for (const auto& c : cases)
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                EXPECT_EQ(ink(fontGlyph(c.code), x, y), c.inside(x, y)) << "code " << c.code << " at " << x << "," << y;
}

TEST(Font, ShadesAreEvenDithersFromLightToDark) {
    const int shades[] = {0xB0, 0xB1, 0xB2};
    for (int code : shades)
        for (int y = 0; y < rows; ++y) {
            // No row may be empty or solid, so a shade made of full horizontal stripes fails even
            // if its total ink is right.
            EXPECT_NE(fontGlyph(code)[y], 0x00) << "code " << code << " row " << y;
            EXPECT_NE(fontGlyph(code)[y], 0xFF) << "code " << code << " row " << y;
        }
    EXPECT_LT(inkCount(fontGlyph(0xB0)), inkCount(fontGlyph(0xB1)));
    EXPECT_LT(inkCount(fontGlyph(0xB1)), inkCount(fontGlyph(0xB2)));
}

// The inverse bullet and inverse circle fill the cell round the plain ones.
TEST(Font, InverseSymbolsAreTheInverseOfTheirPlainOnes) {
    // The complement is taken as an int, so it must be cut back to 8 bits before comparing: ~0x18
    // has all its upper bits set, and the cast leaves 0xE7.
    for (auto [inverse, plain] : {std::pair{0x08, 0x07}, std::pair{0x0A, 0x09}}) {
        // A blank plain glyph would match a completely filled inverse, so the plain one must have
        // ink first.
        ASSERT_GT(inkCount(fontGlyph(plain)), 0);
        for (int y = 0; y < rows; ++y)
            EXPECT_EQ(fontGlyph(inverse)[y], static_cast<std::uint8_t>(~fontGlyph(plain)[y]))
                << inverse << " row " << y;
    }
}

// Solid triangles are widest at their base, so they cannot be mistaken for arrows.
TEST(Font, TrianglesPointTheirWay) {
    auto widthOfRow = [](const FontGlyph& g, int y) { return std::popcount(g[y]); };
    // Rows are stored as bytes but columns are not, so a column's height is counted pixel by pixel
    // through ink.
    auto heightOfColumn = [](const FontGlyph& g, int x) {
        int count = 0;
        for (int y = 0; y < rows; ++y) count += ink(g, x, y);
        return count;
    };
    const FontGlyph& upward = fontGlyph(0x1E);
    const FontGlyph& downward = fontGlyph(0x1F);
    EXPECT_EQ(widthOfRow(upward, firstInkRow(upward)), 1);
    EXPECT_GE(widthOfRow(upward, lastInkRow(upward)), 5);
    EXPECT_GE(widthOfRow(downward, firstInkRow(downward)), 5);
    EXPECT_EQ(widthOfRow(downward, lastInkRow(downward)), 1);
    const FontGlyph& rightward = fontGlyph(0x10);
    const FontGlyph& leftward = fontGlyph(0x11);
    // The leftward checks mirror the rightward ones by x -> 6 - x: the base moves from column 0 to
    // column 6, and the narrower column compared with it from 5 to 1.
    EXPECT_GE(heightOfColumn(rightward, 0), 5);
    EXPECT_GT(heightOfColumn(rightward, 0), heightOfColumn(rightward, 5));
    EXPECT_GE(heightOfColumn(leftward, 6), 5);
    EXPECT_GT(heightOfColumn(leftward, 6), heightOfColumn(leftward, 1));
}

// Box pieces: which arms each has, as none, single or double lines.
enum Arm { o, s, d };
struct BoxPiece {
    int code;
    Arm up, down, left, right;
};
// The table covers the 40 consecutive codes 0xB3 to 0xDA, with arms in the order up, down, left,
// right. For example, 0xB5 is a single vertical line with a double arm to the left.
const BoxPiece boxPieces[] = {
    {0xB3, s, s, o, o}, {0xB4, s, s, s, o}, {0xB5, s, s, d, o}, {0xB6, d, d, s, o}, {0xB7, o, d, s, o},
    {0xB8, o, s, d, o}, {0xB9, d, d, d, o}, {0xBA, d, d, o, o}, {0xBB, o, d, d, o}, {0xBC, d, o, d, o},
    {0xBD, d, o, s, o}, {0xBE, s, o, d, o}, {0xBF, o, s, s, o}, {0xC0, s, o, o, s}, {0xC1, s, o, s, s},
    {0xC2, o, s, s, s}, {0xC3, s, s, o, s}, {0xC4, o, o, s, s}, {0xC5, s, s, s, s}, {0xC6, s, s, o, d},
    {0xC7, d, d, o, s}, {0xC8, d, o, o, d}, {0xC9, o, d, o, d}, {0xCA, d, o, d, d}, {0xCB, o, d, d, d},
    {0xCC, d, d, o, d}, {0xCD, o, o, d, d}, {0xCE, d, d, d, d}, {0xCF, s, o, d, d}, {0xD0, d, o, s, s},
    {0xD1, o, s, d, d}, {0xD2, o, d, s, s}, {0xD3, d, o, o, s}, {0xD4, s, o, o, d}, {0xD5, o, s, o, d},
    {0xD6, o, d, o, s}, {0xD7, d, d, s, s}, {0xD8, s, s, d, d}, {0xD9, s, o, s, o}, {0xDA, o, s, o, s},
};

// Sides 'u' and 'd' give 8 values from left to right, the others 14 values from top to bottom; a
// side other than 'u', 'd' or 'l' is read as the right one. Only edges of the same direction can
// therefore compare equal.
std::vector<bool> edge(const FontGlyph& glyph, char side) {
    std::vector<bool> pixels;
    if (side == 'u' || side == 'd')
        for (int x = 0; x < columns; ++x) pixels.push_back(ink(glyph, x, side == 'u' ? 0 : rows - 1));
    else
        for (int y = 0; y < rows; ++y) pixels.push_back(ink(glyph, side == 'l' ? 0 : columns - 1, y));
    return pixels;
}

TEST(Font, SingleAndDoubleLinesAreStraightAndDiffer) {
    const FontGlyph& single = fontGlyph(0xC4);
    const FontGlyph& twin = fontGlyph(0xCD);
    for (int y = 0; y < rows; ++y) {
        EXPECT_TRUE(single[y] == 0x00 || single[y] == 0xFF) << "row " << y;
        EXPECT_TRUE(twin[y] == 0x00 || twin[y] == 0xFF) << "row " << y;
    }
    // Each row is already known to be empty or full, so 8 inked pixels mean exactly one full row,
    // and 16 in the double line mean two.
    EXPECT_EQ(inkCount(single), columns);
    EXPECT_EQ(inkCount(twin), 2 * columns);
    EXPECT_NE(edge(fontGlyph(0xB3), 'u'), edge(fontGlyph(0xBA), 'u'));
    EXPECT_EQ(inkCount(fontGlyph(0xBA)), 2 * rows);
}

// Each arm meets the cell edge exactly where the straight line of its kind does, so
// neighbouring pieces join.
TEST(Font, BoxPiecesMeetTheEdgeLikeTheStraightLines) {
    // These are all-false vectors, 8 and 14 long, standing for an edge that no arm reaches. They
    // must have the lengths edge returns, or a piece without an arm could not match.
    const std::vector<bool> nothingAcross(columns), nothingDown(rows);
    // The pattern at the top of the straight vertical lines serves for both up and down arms, so a
    // piece's lower edge must line up with the upper edge of the one below it. The left edge of
    // the horizontal lines does the same for left and right.
    const std::map<Arm, std::vector<bool>> vertical{
        {o, nothingAcross}, {s, edge(fontGlyph(0xB3), 'u')}, {d, edge(fontGlyph(0xBA), 'u')}};
    const std::map<Arm, std::vector<bool>> horizontal{
        {o, nothingDown}, {s, edge(fontGlyph(0xC4), 'l')}, {d, edge(fontGlyph(0xCD), 'l')}};
    for (const auto& piece : boxPieces) {
        const FontGlyph& glyph = fontGlyph(piece.code);
        EXPECT_EQ(edge(glyph, 'u'), vertical.at(piece.up)) << "code " << piece.code;
        EXPECT_EQ(edge(glyph, 'd'), vertical.at(piece.down)) << "code " << piece.code;
        EXPECT_EQ(edge(glyph, 'l'), horizontal.at(piece.left)) << "code " << piece.code;
        EXPECT_EQ(edge(glyph, 'r'), horizontal.at(piece.right)) << "code " << piece.code;
    }
}

// Inside the cell every line turns or joins another: a pixel with at most one neighbour
// away from the edge is a gap at a corner or a stub.
TEST(Font, BoxLinesEndOnlyAtTheCellEdge) {
    for (const auto& piece : boxPieces) {
        const FontGlyph& glyph = fontGlyph(piece.code);
        // The outermost pixels are left out because a line may end there, but they still count as
        // neighbours of the pixels next to them.
        for (int y = 1; y < rows - 1; ++y)
            for (int x = 1; x < columns - 1; ++x) {
                if (!ink(glyph, x, y)) continue;
                // Only the four direct neighbours count. A corner whose two lines touch just
                // diagonally leaves each end with a single neighbour and fails.
                const int neighbours =
                    ink(glyph, x - 1, y) + ink(glyph, x + 1, y) + ink(glyph, x, y - 1) + ink(glyph, x, y + 1);
                EXPECT_GE(neighbours, 2) << "code " << piece.code << " at " << x << "," << y;
            }
    }
}

}  // namespace
