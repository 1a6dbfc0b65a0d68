#include <cstdlib>

#include "drawn_glyphs.h"

namespace font_tool {
namespace {

// Pixel art in the style of the font's own symbols: 7 columns wide, within rows 2-11.
struct Art {
    char32_t codePoint;
    const char* rows[glyphRows];
};

constexpr Art pictures[] = {
    {0x2665,
     {"........", "........", "........", "........",  // heart
      ".##.##..", "#######.", "#######.", "#######.", ".#####..", "..###...", "...#....", "........", "........",
      "........"}},
    {0x2663,
     {"........", "........", "..###...", ".#####..",  // club
      ".#####..", "..###...", "##.#.##.", "#######.", "#######.", "##.#.##.", "...#....", ".#####..", "........",
      "........"}},
    {0x2660,
     {"........", "........", "...#....", "..###...",  // spade
      ".#####..", "#######.", "#######.", "#######.", "##.#.##.", "...#....", "...#....", ".#####..", "........",
      "........"}},
    {0x25CB,
     {"........", "........", "........", "..###...",  // white circle
      ".#...#..", "#.....#.", "#.....#.", "#.....#.", "#.....#.", ".#...#..", "..###...", "........", "........",
      "........"}},
    {0x2642,
     {"........", "........", "...####.", ".....##.",  // male sign
      "....#.#.", ".###..#.", "#...#...", "#...#...", "#...#...", "#...#...", ".###....", "........", "........",
      "........"}},
    {0x2640,
     {"........", "........", "..###...", ".#...#..",  // female sign
      "#.....#.", "#.....#.", ".#...#..", "..###...", "...#....", ".#####..", "...#....", "...#....", "........",
      "........"}},
    {0x266A,
     {"........", "........", "...#....", "...##...",  // eighth note
      "...#.#..", "...#..#.", "...#..#.", "...#.#..", "...#....", ".###....", "####....", ".##.....", "........",
      "........"}},
    {0x266B,
     {"........", "........", "..#####.", "..#####.",  // beamed eighth notes
      "..#...#.", "..#...#.", "..#...#.", "..#...#.", ".##..##.", "###.###.", "##..##..", "........", "........",
      "........"}},
    {0x25AC,
     {"........", "........", "........", "........",  // black rectangle
      "........", "........", "........", "........", "#######.", "#######.", "#######.", "........", "........",
      "........"}},
};

Glyph fromArt(const Art& art) {
    Glyph glyph{};
    for (int row = 0; row < glyphRows; ++row)
        for (int x = 0; x < glyphColumns; ++x)
            if (art.rows[row][x] == '#') glyph[row] |= static_cast<std::uint8_t>(0x80 >> x);
    return glyph;
}

// Solid triangles over rows 3-9: seven columns at the base, one at the tip.
Glyph triangleUp() {
    Glyph glyph{};
    for (int row = 3; row <= 9; ++row) {
        const int half = (row - 2) / 2;
        for (int x = 3 - half; x <= 3 + half; ++x) glyph[row] |= static_cast<std::uint8_t>(0x80 >> x);
    }
    return glyph;
}

Glyph triangleRight() {
    Glyph glyph{};
    for (int row = 3; row <= 9; ++row) {
        const int width = 7 - 2 * std::abs(row - 6);
        glyph[row] = static_cast<std::uint8_t>(0xFF00 >> width);
    }
    return glyph;
}

Glyph flippedVertically(Glyph glyph) {
    // Mirrored about row 6, so a flipped triangle keeps rows 3-9.
    Glyph flipped{};
    for (int row = 0; row <= 12; ++row) flipped[12 - row] = glyph[row];
    return flipped;
}

Glyph mirrored(Glyph glyph) {
    // Mirrored about column 3, the centre of the seven columns the symbols use.
    for (auto& row : glyph) {
        std::uint8_t out = 0;
        for (int x = 0; x < 7; ++x)
            if (row & (0x80 >> x)) out |= static_cast<std::uint8_t>(0x80 >> (6 - x));
        row = out;
    }
    return glyph;
}

}  // namespace

std::optional<Glyph> drawSymbol(char32_t codePoint, const GlyphLookup& fontGlyph) {
    for (const auto& art : pictures)
        if (art.codePoint == codePoint) return fromArt(art);
    switch (codePoint) {
        case 0x25B2: return triangleUp();
        case 0x25BC: return flippedVertically(triangleUp());
        case 0x25BA: return triangleRight();
        case 0x25C4: return mirrored(triangleRight());
        // The inverse bullet and circle fill the cell around the plain one.
        case 0x25D8:
            if (auto bullet = fontGlyph(0x2022)) return inverted(*bullet);
            return std::nullopt;
        case 0x25D9: return inverted(*drawSymbol(0x25CB, fontGlyph));
        default: return std::nullopt;
    }
}

}  // namespace font_tool
