#include "drawn_glyphs.h"

namespace font_tool {
namespace {

Glyph rows(std::uint8_t even, std::uint8_t odd) {
    Glyph glyph{};
    for (int row = 0; row < glyphRows; ++row) glyph[row] = row % 2 == 0 ? even : odd;
    return glyph;
}

Glyph upperHalf() {
    Glyph glyph{};
    for (int row = 0; row < glyphRows / 2; ++row) glyph[row] = 0xFF;
    return glyph;
}

}  // namespace

std::optional<Glyph> drawBlock(char32_t codePoint) {
    switch (codePoint) {
        case 0x2588: return rows(0xFF, 0xFF);  // full block
        case 0x2580: return upperHalf();
        case 0x2584: return inverted(upperHalf());
        case 0x258C: return rows(0xF0, 0xF0);  // left half
        case 0x2590:
            return rows(0x0F, 0x0F);  // right half
        // Shades: a quarter, a half and three quarters of the pixels, spread evenly.
        case 0x2591: return rows(0x88, 0x22);
        case 0x2592: return rows(0xAA, 0x55);
        case 0x2593: return rows(0x77, 0xDD);
        default: return std::nullopt;
    }
}

}  // namespace font_tool
