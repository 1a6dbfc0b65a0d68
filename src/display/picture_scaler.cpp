#include "display/picture_scaler.h"

#include <algorithm>
#include <cstring>

#include "display/screen.h"

namespace display {

namespace {

std::vector<int> sourceMap(int span, int sourceSpan) {
    std::vector<int> map(static_cast<std::size_t>(span));
    for (int offset = 0; offset < span; ++offset) map[offset] = sourcePixel(offset, span, sourceSpan);
    return map;
}

}  // namespace

PictureScaler::PictureScaler(int targetWidth, int targetHeight)
    : width_(std::max(targetWidth, 0)),
      height_(std::max(targetHeight, 0)),
      picture_(letterbox(width_, height_)),
      sourceColumns_(sourceMap(picture_.width, Screen::width)),
      sourceRows_(sourceMap(picture_.height, Screen::height)) {}

template <typename Pixel, typename ColourOf>
void PictureScaler::scaleInto(std::span<const std::uint8_t> screen, std::byte* target, std::size_t pitch,
                              ColourOf colourOf) const {
    const Pixel black = colourOf(0);
    const auto row = [&](int y) { return reinterpret_cast<Pixel*>(target + static_cast<std::size_t>(y) * pitch); };
    const int right = picture_.x + picture_.width;
    for (int y = 0; y < height_; ++y) {
        Pixel* out = row(y);
        const int pictureRow = y - picture_.y;
        if (pictureRow < 0 || pictureRow >= picture_.height) {
            std::fill_n(out, width_, black);
            continue;
        }
        // Most screen rows are shown on two or more rows in a row: copy the one just made.
        if (pictureRow > 0 && sourceRows_[pictureRow] == sourceRows_[pictureRow - 1]) {
            std::memcpy(out, row(y - 1), static_cast<std::size_t>(width_) * sizeof(Pixel));
            continue;
        }
        const std::uint8_t* source = screen.data() + static_cast<std::size_t>(sourceRows_[pictureRow]) * Screen::width;
        std::fill_n(out, picture_.x, black);
        for (int x = 0; x < picture_.width; ++x) out[picture_.x + x] = colourOf(source[sourceColumns_[x]]);
        std::fill_n(out + right, width_ - right, black);
    }
}

void PictureScaler::scale(std::span<const std::uint8_t> screen, std::uint8_t* target, std::size_t pitch) const {
    scaleInto<std::uint8_t>(screen, reinterpret_cast<std::byte*>(target), pitch,
                            [](std::uint8_t index) { return index; });
}

void PictureScaler::scale(std::span<const std::uint8_t> screen, const std::array<std::uint32_t, 16>& colours,
                          std::byte* target, std::size_t pitch) const {
    scaleInto<std::uint32_t>(screen, target, pitch, [&](std::uint8_t index) { return colours[index & 15]; });
}

}  // namespace display
