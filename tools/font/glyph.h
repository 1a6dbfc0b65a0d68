#pragma once
// One 8x14 glyph as the font tool handles it: 14 rows, top first, MSB = leftmost pixel.

#include <array>
#include <cstdint>

namespace font_tool {

inline constexpr int glyphRows = 14;
inline constexpr int glyphColumns = 8;

using Glyph = std::array<std::uint8_t, glyphRows>;

inline Glyph inverted(Glyph glyph) {
    for (auto& row : glyph) row = static_cast<std::uint8_t>(~row);
    return glyph;
}

}  // namespace font_tool
