#include "window_size.h"

#include <algorithm>

#include "display/letterbox.h"

namespace app {

Size initialWindowSize(Size usable, Size frame) {
    constexpr Size minimum{640, 480};
    // A multiple of 3 high, so that the width is a whole 4/3 of it.
    const int height = std::max(960, usable.h * 2 / 3 / 3 * 3);
    Size size{height * 4 / 3, height};
    const Size room{usable.w - frame.w, usable.h - frame.h};
    if (size.w > room.w || size.h > room.h) {
        const display::PictureRect fitting = display::letterbox(std::max(room.w, 0), std::max(room.h, 0));
        size = {fitting.width, fitting.height};
    }
    return {std::max(size.w, minimum.w), std::max(size.h, minimum.h)};
}

}  // namespace app
