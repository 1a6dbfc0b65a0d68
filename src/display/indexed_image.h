#pragma once
// An image of colour indices into display::palette, row by row from the top left.

#include <cstdint>
#include <vector>

namespace display {

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

}  // namespace display
