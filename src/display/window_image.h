#pragma once
// The window's look of the 640x350 screen: stretched to 4:3 in the largest centred 4:3
// rectangle that fits, nearest neighbour, with black bars around it.

#include <cstdint>
#include <vector>

#include "display/indexed_image.h"

namespace display {

// The picture a window of windowWidth x windowHeight shows of `screen` (640 x 350 indices).
IndexedImage windowImage(const std::vector<std::uint8_t>& screen, int windowWidth, int windowHeight);

// The 4:3 look at an integer factor: a 640N x 480N window, filled edge to edge.
IndexedImage scaledImage(const std::vector<std::uint8_t>& screen, int factor);

}  // namespace display
