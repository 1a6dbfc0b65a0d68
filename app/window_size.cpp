#include "window_size.h"

#include "display/letterbox.h"

namespace app {

Size initialWindowSize(int usableW, int usableH) {
    constexpr Size preferred{1280, 960};
    if (usableW >= preferred.w && usableH >= preferred.h) return preferred;
    const display::PictureRect fitting = display::letterbox(usableW, usableH);
    return {fitting.width, fitting.height};
}

}  // namespace app
