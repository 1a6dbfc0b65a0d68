#pragma once
// How a window shows the 640x350 screen: stretched to 4:3 in the largest centred 4:3
// rectangle that fits, nearest neighbour, with black bars around it.

#include <cstdint>
#include <vector>

#include "snapshot/indexed_image.h"

namespace snapshot {

struct PictureRect {
    int x, y, width, height;
    friend bool operator==(const PictureRect&, const PictureRect&) = default;
};

// The largest 4:3 rectangle inside a window of windowWidth x windowHeight pixels, centred
// (an odd spare pixel goes to the right or bottom bar). Its width is the window width when
// the window is 4:3 or taller, else floor(4 * height / 3); its height is then
// floor(3 * width / 4) or the window height.
PictureRect letterbox(int windowWidth, int windowHeight);

// The window's image of `screen` (640 x 350 indices): destination pixel (dx, dy) inside the
// rectangle shows source pixel (floor((dx - x) * 640 / width), floor((dy - y) * 350 / height));
// the bars outside it are colour 0.
IndexedImage windowImage(const std::vector<std::uint8_t>& screen, int windowWidth, int windowHeight);

// The 4:3 look at an integer factor: a 640N x 480N window, filled edge to edge.
IndexedImage scaledImage(const std::vector<std::uint8_t>& screen, int factor);

}  // namespace snapshot
