#include "canvas_picture.h"

#include <algorithm>

#include <emscripten.h>

#include "display/changed_area.h"
#include "display/palette.h"

namespace page {

// Hands the page the picture's pixels (width x height RGBA words) to put on the canvas where the
// region says; the ImageData is a view of the module's memory, copied by putImageData.
EM_JS(void, paintCanvas,
      (const std::uint32_t* pixels, int width, int height, int x, int y, int regionWidth, int regionHeight), {
          const data = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
          Module.paintCanvas(new ImageData(data, width, height), x, y, regionWidth, regionHeight);
      });

CanvasPicture::CanvasPicture() {
    // An ImageData's pixel is R, G, B, A in memory: 0xAABBGGRR as a little-endian word.
    for (std::size_t i = 0; i < colours_.size(); ++i) {
        const std::uint32_t rgb = display::palette[i];
        colours_[i] = 0xFF000000u | ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
    }
}

void CanvasPicture::show(std::span<const std::uint8_t> screen) {
    const bool first = screen_.empty();
    const display::PictureRect region = first
                                            ? display::PictureRect{0, 0, scaler_.targetWidth(), scaler_.targetHeight()}
                                            : scaler_.shownArea(display::changedArea(screen_, screen));
    screen_.assign(screen.begin(), screen.end());
    paint(region);
}

void CanvasPicture::resize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == scaler_.targetWidth() && height == scaler_.targetHeight()) return;
    scaler_ = display::PictureScaler(width, height);
    pixels_.assign(static_cast<std::size_t>(width) * height, colours_[0]);
    if (!screen_.empty()) paint({0, 0, width, height});
}

void CanvasPicture::paint(const display::PictureRect& region) {
    if (region.width <= 0 || region.height <= 0) return;
    scaler_.scale(screen_, colours_, reinterpret_cast<std::byte*>(pixels_.data()),
                  static_cast<std::size_t>(scaler_.targetWidth()) * 4, region);
    paintCanvas(pixels_.data(), scaler_.targetWidth(), scaler_.targetHeight(), region.x, region.y, region.width,
                region.height);
}

}  // namespace page
