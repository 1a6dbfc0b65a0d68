/*
 * Redraws the screen's colour indices at a window's size: each pixel of the picture's rectangle is
 * looked up in the source screen, and no colours are blended.
 */
#include "snapshot/window_image.h"

#include "display/letterbox.h"
#include "display/screen.h"

namespace snapshot {

using display::Screen;

IndexedImage windowImage(const std::vector<std::uint8_t>& screen, int windowWidth, int windowHeight) {
    const display::PictureRect rect = display::letterbox(windowWidth, windowHeight);
    // Starting from index 0 everywhere leaves the bars outside the rectangle at that colour.
    IndexedImage image{windowWidth, windowHeight,
                       std::vector<std::uint8_t>(static_cast<std::size_t>(windowWidth) * windowHeight, 0)};
    for (int dy = 0; dy < rect.height; ++dy) {
        const int sy = display::sourcePixel(dy, rect.height, Screen::height);
        for (int dx = 0; dx < rect.width; ++dx) {
            const int sx = display::sourcePixel(dx, rect.width, Screen::width);
            image.pixels[static_cast<std::size_t>(rect.y + dy) * windowWidth + rect.x + dx] =
                screen[static_cast<std::size_t>(sy) * Screen::width + sx];
        }
    }
    return image;
}

// Uses 480 rows per step instead of the screen's 350, for a 4:3 shape: factor 2 asks for 1280 x
// 960.
IndexedImage scaledImage(const std::vector<std::uint8_t>& screen, int factor) {
    return windowImage(screen, Screen::width * factor, 480 * factor);
}

}  // namespace snapshot
