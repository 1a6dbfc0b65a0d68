#pragma once
// The 8x14 bitmap font of the text layer, indexed by code page 437 byte.
// Each glyph is 14 rows, top first; in a row the most significant bit is the leftmost pixel.

#include <array>
#include <cstdint>

namespace display {

using FontGlyph = std::array<std::uint8_t, 14>;

// Generated at build time from a free console font (see tools/font).
const FontGlyph& fontGlyph(unsigned char code);

}  // namespace display
