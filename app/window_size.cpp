#include "window_size.h"

#include <algorithm>

#include "display/letterbox.h"

namespace app {

namespace {

constexpr Size fullPicture{640, 480};
constexpr Size smallestScreen{160, 120};

// GNOME's window manager opens a window whose frame covers 80% of the usable area maximized,
// taking it for one meant to be so: the first frame keeps within three quarters of it, but not
// at the cost of the whole picture (below 640x480 a maximized window is the better one).
bool nearlyCovers(Size size, Size frame, Size usable) {
    return 4LL * (size.w + frame.w) * (size.h + frame.h) > 3LL * usable.w * usable.h;
}

}  // namespace

Size initialWindowSize(Size usable, Size frame) {
    // A multiple of 3 high, so that the width is a whole 4/3 of it.
    const int height = std::max(960, usable.h * 2 / 3 / 3 * 3);
    Size size{height * 4 / 3, height};
    const Size room{usable.w - frame.w, usable.h - frame.h};
    if (room.w < smallestScreen.w || room.h < smallestScreen.h) return fullPicture;
    if (size.w > room.w || size.h > room.h) {
        const display::PictureRect fitting = display::letterbox(room.w, room.h);
        size = {fitting.width, fitting.height};
    }
    for (int h = size.h - 1; h >= fullPicture.h && nearlyCovers(size, frame, usable); --h) {
        const display::PictureRect fitting = display::letterbox(room.w, h);
        size = {fitting.width, fitting.height};
    }
    return size;
}

Size minimumWindowSize(Size usable, Size frame) {
    const Size fitting = initialWindowSize(usable, frame);
    return {std::min(fitting.w, fullPicture.w), std::min(fitting.h, fullPicture.h)};
}

}  // namespace app
