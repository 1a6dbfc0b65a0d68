/*
 * Builds indexed images of the screen at a given window size by running a PictureScaler into a
 * freshly allocated, tightly packed buffer.
 */
#include "display/window_image.h"

#include "display/picture_scaler.h"
#include "display/screen.h"

namespace display {

IndexedImage windowImage(const std::vector<std::uint8_t>& screen, int windowWidth, int windowHeight) {
    const display::PictureScaler scaler(windowWidth, windowHeight);
    // Sizes come from the scaler, which turns negative sides into 0.
    IndexedImage image{
        scaler.targetWidth(), scaler.targetHeight(),
        std::vector<std::uint8_t>(static_cast<std::size_t>(scaler.targetWidth()) * scaler.targetHeight())};
    scaler.scale(screen, image.pixels.data(), static_cast<std::size_t>(scaler.targetWidth()));
    return image;
}

IndexedImage scaledImage(const std::vector<std::uint8_t>& screen, int factor) {
    // 640 to 480 is exactly 4:3, so no bars appear.
    return windowImage(screen, display::Screen::width * factor, 480 * factor);
}

}  // namespace display
