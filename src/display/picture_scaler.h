#pragma once
// The one scaler from the 640x350 screen to a picture of any size: the screen letterboxed at
// 4:3 (see letterbox.h), black around it. Along a side at least as long as the screen's, each
// picture pixel shows the screen pixel under its centre; along a shorter side, each screen pixel
// falls on the picture pixel under its own centre, and a picture pixel on which several fall
// shows the lit colour most of them have (the higher index on a tie), black only when all are
// black, so no stroke or star is lost at any size. The window presents with it, the snapshot
// tool's window images and the page are made with it, so all agree to the pixel. The row and
// column maps are worked out once per target size.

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

    // Along one side, the screen pixels each picture pixel shows: from firstSource[i] on, one of
    // them where the side is at least the screen's, else up to firstSource[i + 1] (the list then
    // ends with the screen's side).
    struct SideMap {
        std::vector<int> firstSource;
        bool shrinks;
        int end(int offset) const { return shrinks ? firstSource[offset + 1] : firstSource[offset] + 1; }
        bool sameAsBefore(int offset) const { return !shrinks && firstSource[offset] == firstSource[offset - 1]; }
    };

    int width_, height_;
    PictureRect picture_;
    SideMap columns_;  // per column of the picture, the screen columns it shows
    SideMap rows_;     // per row of the picture, the screen rows it shows
};

}  // namespace display
