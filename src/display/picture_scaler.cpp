#include "display/picture_scaler.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "display/screen.h"

namespace display {

namespace {

// Per pixel of a side `span` long, the first of the screen pixels it shows of a side
// `sourceSpan` long.
std::vector<int> firstSources(int span, int sourceSpan) {
    if (span >= sourceSpan) {
        std::vector<int> first(static_cast<std::size_t>(span));
        for (int offset = 0; offset < span; ++offset) first[offset] = sourcePixel(offset, span, sourceSpan);
        return first;
    }
    // Shrinking, every screen pixel lands on exactly one picture pixel, the one under its centre,
    // and every picture pixel gets at least one: the first of each is where a new one begins.
    std::vector<int> first(static_cast<std::size_t>(span) + 1, sourceSpan);
    for (int source = sourceSpan - 1; source >= 0; --source) first[sourcePixel(source, sourceSpan, span)] = source;
    return first;
}

// The colour a picture pixel showing screen columns [left, right) of rows [top, bottom) takes:
// lit beats black, then the colour most of them have, then the higher index.
std::uint8_t blockColour(std::span<const std::uint8_t> screen, int left, int right, int top, int bottom) {
    // Most blocks are all one colour (most often black): those need no count.
    const std::uint8_t* corner = screen.data() + static_cast<std::size_t>(top) * Screen::width + left;
    bool uniform = true;
    for (int y = 0; y < bottom - top && uniform; ++y)
        for (int x = 0; x < right - left && uniform; ++x) uniform = corner[y * Screen::width + x] == corner[0];
    if (uniform) return corner[0] & 15;
    std::array<int, 16> count{};
    for (int y = top; y < bottom; ++y) {
        const std::uint8_t* row = screen.data() + static_cast<std::size_t>(y) * Screen::width;
        for (int x = left; x < right; ++x) ++count[row[x] & 15];
    }
    std::uint8_t best = 0;
    for (std::uint8_t colour = 1; colour < 16; ++colour)
        if (count[colour] > 0 && (best == 0 || count[colour] >= count[best])) best = colour;
    return best;
}

}  // namespace

PictureScaler::PictureScaler(int targetWidth, int targetHeight)
    : width_(std::max(targetWidth, 0)),
      height_(std::max(targetHeight, 0)),
      picture_(letterbox(width_, height_)),
      columns_{firstSources(picture_.width, Screen::width), picture_.width < Screen::width},
      rows_{firstSources(picture_.height, Screen::height), picture_.height < Screen::height} {}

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
    const int* columnSource = columns_.firstSource.data() - picture_.x;  // by column of the target
    for (int y = top; y < bottom; ++y) {
        Pixel* out = row(y);
        const int pictureRow = y - picture_.y;
        if (pictureRow < 0 || pictureRow >= picture_.height) {
            std::fill(out + left, out + right, black);
            continue;
        }
        // Most screen rows are shown on two or more rows in a row: copy the one just made.
        if (y > top && pictureRow > 0 && rows_.sameAsBefore(pictureRow)) {
            std::memcpy(out + left, row(y - 1) + left, static_cast<std::size_t>(right - left) * sizeof(Pixel));
            continue;
        }
        const int firstRow = rows_.firstSource[pictureRow], endRow = rows_.end(pictureRow);
        std::fill(out + left, out + pictureLeft, black);
        if (!columns_.shrinks && endRow - firstRow == 1) {
            const std::uint8_t* source = screen.data() + static_cast<std::size_t>(firstRow) * Screen::width;
            for (int x = pictureLeft; x < pictureRight; ++x) out[x] = colourOf(source[columnSource[x]]);
        } else {
            for (int x = pictureLeft; x < pictureRight; ++x) {
                const int column = x - picture_.x;
                out[x] =
                    colourOf(blockColour(screen, columns_.firstSource[column], columns_.end(column), firstRow, endRow));
            }
        }
        std::fill(out + pictureRight, out + right, black);
    }
}

void PictureScaler::scale(std::span<const std::uint8_t> screen, std::uint8_t* target, std::size_t pitch) const {
    scaleInto<std::uint8_t>(screen, reinterpret_cast<std::byte*>(target), pitch,
                            [](std::uint8_t index) { return index; }, {0, 0, width_, height_});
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
    // The first sources only go forward, so the picture pixels showing any of a run of screen
    // pixels are a run too: from the one showing its first pixel (shrinking) or the first
    // showing one at or after it, to the last that begins before its end.
    const auto shown = [](const SideMap& side, int span, int first, int count) {
        const int* begins = side.firstSource.data();
        const int from = side.shrinks
                             ? static_cast<int>(std::upper_bound(begins, begins + span + 1, first) - begins) - 1
                             : static_cast<int>(std::lower_bound(begins, begins + span, first) - begins);
        const int to = static_cast<int>(std::lower_bound(begins, begins + span, first + count) - begins);
        return std::pair{std::max(from, 0), to - std::max(from, 0)};
    };
    const auto [x, width] = shown(columns_, picture_.width, area.x, area.width);
    const auto [y, height] = shown(rows_, picture_.height, area.y, area.height);
    if (width <= 0 || height <= 0) return {0, 0, 0, 0};
    return {picture_.x + x, picture_.y + y, width, height};
}

}  // namespace display
