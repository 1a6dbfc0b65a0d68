#include "display/picture_scaler.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "display/screen.h"

namespace display {

namespace {

using SourceRun = PictureScaler::SourceRun;

// Per pixel of a side `span` long, the screen pixels it shows of a side `sourceSpan` long.
std::vector<SourceRun> sourceRuns(int span, int sourceSpan) {
    std::vector<SourceRun> runs(static_cast<std::size_t>(span));
    if (span == 0) return runs;
    if (span >= sourceSpan) {
        for (int offset = 0; offset < span; ++offset) {
            const int source = sourcePixel(offset, span, sourceSpan);
            runs[offset] = {source, source + 1};
        }
        return runs;
    }
    // Shrinking, every screen pixel lands on exactly one picture pixel, and every picture pixel
    // gets at least one: the screen pixel's centre mapped the other way.
    for (int source = sourceSpan - 1; source >= 0; --source) {
        SourceRun& run = runs[sourcePixel(source, sourceSpan, span)];
        if (run.end == 0) run.end = source + 1;
        run.begin = source;
    }
    return runs;
}

// The colour a picture pixel showing these screen pixels takes: lit beats black, then the
// colour most of them have, then the higher index.
std::uint8_t blockColour(std::span<const std::uint8_t> screen, SourceRun rows, SourceRun columns) {
    std::array<int, 16> count{};
    for (int y = rows.begin; y < rows.end; ++y) {
        const std::uint8_t* row = screen.data() + static_cast<std::size_t>(y) * Screen::width;
        for (int x = columns.begin; x < columns.end; ++x) ++count[row[x] & 15];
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
      sourceColumns_(sourceRuns(picture_.width, Screen::width)),
      sourceRows_(sourceRuns(picture_.height, Screen::height)),
      columnsOneToOne_(picture_.width >= Screen::width) {}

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
        const SourceRun rows = sourceRows_[pictureRow];
        // Most screen rows are shown on two or more rows in a row: copy the one just made.
        if (y > top && pictureRow > 0 && rows == sourceRows_[pictureRow - 1]) {
            std::memcpy(out + left, row(y - 1) + left, static_cast<std::size_t>(right - left) * sizeof(Pixel));
            continue;
        }
        std::fill(out + left, out + pictureLeft, black);
        if (columnsOneToOne_ && rows.end - rows.begin == 1) {
            const std::uint8_t* source = screen.data() + static_cast<std::size_t>(rows.begin) * Screen::width;
            for (int x = pictureLeft; x < pictureRight; ++x)
                out[x] = colourOf(source[sourceColumns_[x - picture_.x].begin]);
        } else {
            for (int x = pictureLeft; x < pictureRight; ++x)
                out[x] = colourOf(blockColour(screen, rows, sourceColumns_[x - picture_.x]));
        }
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
    // Both ends of the runs only go forward, so the picture pixels showing any of a run of screen
    // pixels are a run too: those whose runs end after its first pixel and begin before its end.
    const auto shown = [](const std::vector<SourceRun>& runs, int first, int count) {
        const auto begin = std::upper_bound(runs.begin(), runs.end(), first,
                                            [](int at, const SourceRun& run) { return at < run.end; });
        const auto end = std::lower_bound(begin, runs.end(), first + count,
                                          [](const SourceRun& run, int at) { return run.begin < at; });
        return std::pair{static_cast<int>(begin - runs.begin()), static_cast<int>(end - begin)};
    };
    const auto [x, width] = shown(sourceColumns_, area.x, area.width);
    const auto [y, height] = shown(sourceRows_, area.y, area.height);
    if (width <= 0 || height <= 0) return {0, 0, 0, 0};
    return {picture_.x + x, picture_.y + y, width, height};
}

}  // namespace display
