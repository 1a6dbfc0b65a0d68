#pragma once
// The one scaler from the 640x350 screen to a picture of any size: the screen letterboxed at
// 4:3 (see letterbox.h), nearest neighbour at pixel centres, black around it. The window
// presents with it and the snapshot tool's window images are made with it, so both agree to
// the pixel. The row and column maps are worked out once per target size.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "display/letterbox.h"

namespace display {

class PictureScaler {
public:
    PictureScaler(int targetWidth, int targetHeight);  // a side below 0 counts as 0

    int targetWidth() const { return width_; }
    int targetHeight() const { return height_; }
    const PictureRect& picture() const { return picture_; }

    // Writes the target's rows of colour indices, `pitch` bytes apart, from `screen`
    // (Screen::width x Screen::height indices).
    void scale(std::span<const std::uint8_t> screen, std::uint8_t* target, std::size_t pitch) const;

    // The same picture as 32-bit pixels, rows `pitch` bytes apart (a multiple of 4): colour i is
    // written as colours[i], already in the target's pixel format; the bars are colours[0].
    // With a `region` of the target, only the pixels inside it are written.
    void scale(std::span<const std::uint8_t> screen, const std::array<std::uint32_t, 16>& colours, std::byte* target,
               std::size_t pitch) const;
    void scale(std::span<const std::uint8_t> screen, const std::array<std::uint32_t, 16>& colours, std::byte* target,
               std::size_t pitch, const PictureRect& region) const;

    // The rectangle of the target whose pixels show screen pixels inside `area` (a rectangle of
    // the screen): what must be drawn again when only `area` changed. Empty (0 x 0) when the
    // target shows none of it.
    PictureRect shownArea(const PictureRect& area) const;

private:
    template <typename Pixel, typename ColourOf>
    void scaleInto(std::span<const std::uint8_t> screen, std::byte* target, std::size_t pitch, ColourOf colourOf,
                   const PictureRect& region) const;

    int width_, height_;
    PictureRect picture_;
    std::vector<int> sourceColumns_;  // per column of the picture, the screen column it shows
    std::vector<int> sourceRows_;     // per row of the picture, the screen row it shows
};

}  // namespace display
