/*
 * Chooses the opening size from the desktop's usable area and the frame, and derives the minimum
 * size from that result.
 */
#include "window_size.h"

#include <algorithm>

#include "display/letterbox.h"

namespace app {

namespace {

constexpr Size fullPicture{640, 480};
constexpr Size smallestScreen{160, 120};

}  // namespace

Size initialWindowSize(Size usable, Size frame) {
    // A multiple of 3 high, so that the width is a whole 4/3 of it.
    const int height = std::max(960, usable.h * 2 / 3 / 3 * 3);
    // With 1600 usable rows, two thirds is 1066, cut to 1065 as a multiple of 3, which gives
    // 1420x1065.
    Size size{height * 4 / 3, height};
    const Size room{usable.w - frame.w, usable.h - frame.h};
    if (room.w < smallestScreen.w || room.h < smallestScreen.h) return fullPicture;
    if (size.w > room.w || size.h > room.h) {
        const display::PictureRect fitting = display::letterbox(room.w, room.h);
        size = {fitting.width, fitting.height};
    }
    return size;
}

Size minimumWindowSize(Size usable, Size frame) {
    const Size fitting = initialWindowSize(usable, frame);
    return {std::min(fitting.w, fullPicture.w), std::min(fitting.h, fullPicture.h)};
}

}  // namespace app
