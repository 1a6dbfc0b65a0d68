/*
 * Compares the window's shape with 4:3 to choose which side the picture fills.
 */
#include "display/letterbox.h"

#include <algorithm>

namespace display {

PictureRect letterbox(int windowWidth, int windowHeight) {
    // Wide integers keep 3 * w and 4 * h from overflowing.
    const long long w = std::max(windowWidth, 0), h = std::max(windowHeight, 0);
    // A 1000 x 1000 window gives 3000 <= 4000: the picture is 1000 x 750, at y 125.
    if (3 * w <= 4 * h) {
        const long long height = 3 * w / 4;
        return {0, static_cast<int>((h - height) / 2), static_cast<int>(w), static_cast<int>(height)};
    }
    const long long width = 4 * h / 3;
    return {static_cast<int>((w - width) / 2), 0, static_cast<int>(width), static_cast<int>(h)};
}

}  // namespace display
