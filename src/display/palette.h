#pragma once
// The standard 16-colour palette, and the screen's pixels expanded through it.

#include <array>
#include <cstdint>
#include <vector>

namespace display {

class Screen;

// 0xRRGGBB for colours 0..15.
inline constexpr std::array<std::uint32_t, 16> palette{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Writes width x height pixels as 0xRRGGBB into `out`, which must hold that many.
void toRgb(const Screen& screen, std::uint32_t* out);

}  // namespace display
