#pragma once
// What the page's canvas shows: the screen through the display services' picture scaler at the
// canvas's size in device pixels, the window's and the snapshot tool's `--window` picture, as
// the RGBA words of an ImageData. After the first, a frame redraws and hands over only the part
// of the picture that the screen's change reaches, as the window's partial presents do.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "display/picture_scaler.h"

namespace page {

class CanvasPicture {
public:
    CanvasPicture();

    // The screen the program shows now (640 x 350 colour indices).
    void show(std::span<const std::uint8_t> screen);
    // The canvas's new size; the whole picture is drawn again at it.
    void resize(int width, int height);

private:
    void paint(const display::PictureRect& region);

    display::PictureScaler scaler_{0, 0};
    std::vector<std::uint32_t> pixels_;
    std::vector<std::uint8_t> screen_;  // the screen as last drawn; empty before the first frame
    std::array<std::uint32_t, 16> colours_;
};

}  // namespace page
