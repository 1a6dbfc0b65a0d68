#include "display/palette.h"

#include <gtest/gtest.h>

#include <vector>

#include "display/screen.h"

namespace {

using display::Screen;

TEST(ToRgb, ExpandsEveryColourAtEveryPositionThroughThePalette) {
    Screen screen;
    // Each colour at every position of a 16-pixel run, and the screen's last pixels too.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < Screen::width; ++x) screen.plotPoint(x, y, (x + y) % 16);
    for (int x = Screen::width - 20; x < Screen::width; ++x) screen.plotPoint(x, Screen::height - 1, x % 16);
    std::vector<std::uint32_t> rgb(static_cast<std::size_t>(Screen::width) * Screen::height, 0xDEADBEEF);
    display::toRgb(screen, rgb.data());
    for (int y = 0; y < Screen::height; ++y)
        for (int x = 0; x < Screen::width; ++x)
            ASSERT_EQ(rgb[static_cast<std::size_t>(y) * Screen::width + x], display::palette[screen.pixel(x, y)])
                << x << "," << y;
    EXPECT_EQ(rgb[0], 0x000000u);
    EXPECT_EQ(rgb[1], 0x0000AAu);
    EXPECT_EQ(rgb[14], 0xFFFF55u);
    EXPECT_EQ(rgb[Screen::width - 1], 0xFFFFFFu);
}

}  // namespace
