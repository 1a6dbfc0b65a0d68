/*
 * Fits a 4:3 rectangle into a window with integer arithmetic, and takes the starting window's size
 * from the same calculation.
 */
#include "letterbox.h"

#include <algorithm>

namespace app {

Rect letterbox(int windowW, int windowH) {
    windowW = std::max(windowW, 0);
    windowH = std::max(windowH, 0);
    // A 1000x1000 window gives 3000 <= 4000, so the width limits: h = 750, y = 125.
    if (windowW * 3 <= windowH * 4) {
        const int h = windowW * 3 / 4;
        return {0, (windowH - h) / 2, windowW, h};
    }
    const int w = windowH * 4 / 3;
    return {(windowW - w) / 2, 0, w, windowH};
}

Size initialWindowSize(int usableW, int usableH) {
    constexpr Size preferred{1280, 960};
    if (usableW >= preferred.w && usableH >= preferred.h) return preferred;
    const Rect fitting = letterbox(usableW, usableH);
    return {fitting.w, fitting.h};
}

}  // namespace app
