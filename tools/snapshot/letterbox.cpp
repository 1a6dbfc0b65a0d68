/*
 * Maps the 640x350 screen onto a window of any size. letterbox places the 4:3 picture, windowImage
 * samples the screen into it, and scaledImage is the case without bars.
 */
#include "snapshot/letterbox.h"

#include "display/screen.h"

namespace snapshot {

using display::Screen;

PictureRect letterbox(int windowWidth, int windowHeight) {
    // 64-bit products: the arithmetic stays exact for any window size.
    const long long w = windowWidth, h = windowHeight;
    // Cross-multiplied to compare w/h with 4/3 without fractions. 1920x1080 gives 5760 > 4320, so
    // the picture is 1440x1080 with 240-pixel bars left and right.
    const long long width = 3 * w <= 4 * h ? w : 4 * h / 3;
    const long long height = 3 * w <= 4 * h ? 3 * w / 4 : h;
    return {static_cast<int>((w - width) / 2), static_cast<int>((h - height) / 2), static_cast<int>(width),
            static_cast<int>(height)};
}

IndexedImage windowImage(const std::vector<std::uint8_t>& screen, int windowWidth, int windowHeight) {
    const PictureRect rect = letterbox(windowWidth, windowHeight);
    IndexedImage image{windowWidth, windowHeight,
                       std::vector<std::uint8_t>(static_cast<std::size_t>(windowWidth) * windowHeight, 0)};
    for (int dy = rect.y; dy < rect.y + rect.height; ++dy) {
        // dy - rect.y stays below rect.height, so sy stays below the screen's height. An empty
        // rectangle never enters the loop, so nothing divides by zero.
        const long long sy = static_cast<long long>(dy - rect.y) * Screen::height / rect.height;
        for (int dx = rect.x; dx < rect.x + rect.width; ++dx) {
            const long long sx = static_cast<long long>(dx - rect.x) * Screen::width / rect.width;
            image.pixels[static_cast<std::size_t>(dy) * windowWidth + dx] =
                screen[static_cast<std::size_t>(sy * Screen::width + sx)];
        }
    }
    return image;
}

IndexedImage scaledImage(const std::vector<std::uint8_t>& screen, int factor) {
    return windowImage(screen, Screen::width * factor, 480 * factor);
}

}  // namespace snapshot
