#include "display/picture_scaler.h"

#include <algorithm>
#include <cstring>
#include <utility>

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
                              ColourOf colourOf, const PictureRect& region) const {
    const int left = std::max(region.x, 0), right = std::min(region.x + region.width, width_);
    const int top = std::max(region.y, 0), bottom = std::min(region.y + region.height, height_);
    if (left >= right || top >= bottom) return;
    const Pixel black = colourOf(0);
    const auto row = [&](int y) { return reinterpret_cast<Pixel*>(target + static_cast<std::size_t>(y) * pitch); };
    // The columns of the region that show the picture; the rest of each row is bar.
    const int pictureLeft = std::clamp(picture_.x, left, right);
    const int pictureRight = std::clamp(picture_.x + picture_.width, left, right);
    for (int y = top; y < bottom; ++y) {
        Pixel* out = row(y);
        const int pictureRow = y - picture_.y;
        if (pictureRow < 0 || pictureRow >= picture_.height) {
            std::fill(out + left, out + right, black);
            continue;
        }
        // Most screen rows are shown on two or more rows in a row: copy the one just made.
        if (y > top && pictureRow > 0 && sourceRows_[pictureRow] == sourceRows_[pictureRow - 1]) {
            std::memcpy(out + left, row(y - 1) + left, static_cast<std::size_t>(right - left) * sizeof(Pixel));
            continue;
        }
        const std::uint8_t* source = screen.data() + static_cast<std::size_t>(sourceRows_[pictureRow]) * Screen::width;
        std::fill(out + left, out + pictureLeft, black);
        for (int x = pictureLeft; x < pictureRight; ++x) out[x] = colourOf(source[sourceColumns_[x - picture_.x]]);
        std::fill(out + pictureRight, out + right, black);
    }
}

void PictureScaler::scale(std::span<const std::uint8_t> screen, std::uint8_t* target, std::size_t pitch) const {
    scaleInto<std::uint8_t>(
        screen, reinterpret_cast<std::byte*>(target), pitch, [](std::uint8_t index) { return index; },
        {0, 0, width_, height_});
}

void PictureScaler::scale(std::span<const std::uint8_t> screen, const std::array<std::uint32_t, 16>& colours,
                          std::byte* target, std::size_t pitch) const {
    scale(screen, colours, target, pitch, {0, 0, width_, height_});
}

void PictureScaler::scale(std::span<const std::uint8_t> screen, const std::array<std::uint32_t, 16>& colours,
                          std::byte* target, std::size_t pitch, const PictureRect& region) const {
    scaleInto<std::uint32_t>(
        screen, target, pitch, [&](std::uint8_t index) { return colours[index & 15]; }, region);
}

PictureRect PictureScaler::shownArea(const PictureRect& area) const {
    // The maps never go back, so the target pixels showing a run of screen pixels are a run too.
    const auto shown = [](const std::vector<int>& map, int first, int count) {
        const auto begin = std::lower_bound(map.begin(), map.end(), first);
        const auto end = std::lower_bound(begin, map.end(), first + count);
        return std::pair{static_cast<int>(begin - map.begin()), static_cast<int>(end - begin)};
    };
    const auto [x, width] = shown(sourceColumns_, area.x, area.width);
    const auto [y, height] = shown(sourceRows_, area.y, area.height);
    if (width <= 0 || height <= 0) return {0, 0, 0, 0};
    return {picture_.x + x, picture_.y + y, width, height};
}

}  // namespace display
