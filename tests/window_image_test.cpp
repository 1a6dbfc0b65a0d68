// The screen as a picture: scaled to 4:3 at a whole factor, and letterboxed into any window.

#include "display/window_image.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "display/letterbox.h"
#include "display/picture_scaler.h"
#include "display/screen.h"

namespace {

using display::IndexedImage;
using display::scaledImage;
using display::Screen;
using display::windowImage;

std::vector<std::uint8_t> patternScreen() {
    std::vector<std::uint8_t> screen(Screen::width * Screen::height);
    for (int y = 0; y < Screen::height; ++y)
        for (int x = 0; x < Screen::width; ++x)
            screen[y * Screen::width + x] = static_cast<std::uint8_t>((x * 7 + y * 3) % 16);
    return screen;
}

// Reading each source pixel's centre back out of the window's image gives the screen again.
void expectCentresRoundTrip(const IndexedImage& image, display::PictureRect rect,
                            const std::vector<std::uint8_t>& screen) {
    for (int y = 0; y < Screen::height; ++y)
        for (int x = 0; x < Screen::width; ++x) {
            const int dx = rect.x + static_cast<int>((x + 0.5) * rect.width / Screen::width);
            const int dy = rect.y + static_cast<int>((y + 0.5) * rect.height / Screen::height);
            ASSERT_EQ(image.pixels[dy * image.width + dx], screen[y * Screen::width + x]) << x << ", " << y;
        }
}

TEST(ScaledImage, Is4To3AtTheFactorAndRoundTrips) {
    // From a factor of 2 up every source pixel covers at least two destination pixels per
    // axis, so each source pixel's centre falls in its own block.
    const std::vector<std::uint8_t> screen = patternScreen();
    for (const int factor : {2, 3}) {
        const IndexedImage image = scaledImage(screen, factor);
        EXPECT_EQ(image.width, 640 * factor);
        EXPECT_EQ(image.height, 480 * factor);
        expectCentresRoundTrip(image, {0, 0, image.width, image.height}, screen);
    }
}

TEST(ScaledImage, AtFactor1ShowsEveryRowOnceOrTwiceInOrder) {
    std::vector<int> shownRows;  // the source row each destination row shows, from a lit row
    std::vector<std::uint8_t> screen(Screen::width * Screen::height, 0);
    for (int y = 0; y < Screen::height; ++y) {
        std::fill_n(screen.begin() + y * Screen::width, Screen::width, 15);
        const IndexedImage image = scaledImage(screen, 1);
        ASSERT_EQ(image.height, 480);
        for (int dy = 0; dy < image.height; ++dy)
            if (image.pixels[dy * image.width] == 15) shownRows.push_back(y);
        std::fill_n(screen.begin() + y * Screen::width, Screen::width, 0);
    }
    ASSERT_EQ(shownRows.size(), 480u);
    EXPECT_TRUE(std::is_sorted(shownRows.begin(), shownRows.end()));
    for (int y = 0; y < Screen::height; ++y) {
        const auto copies = std::count(shownRows.begin(), shownRows.end(), y);
        EXPECT_TRUE(copies == 1 || copies == 2) << "row " << y << " shown " << copies << " times";
    }
}

TEST(WindowImage, HasBlackBarsAroundTheRoundTrippingPicture) {
    const std::vector<std::uint8_t> screen = patternScreen();
    const IndexedImage image = windowImage(screen, 1920, 1080);
    ASSERT_EQ(image.pixels.size(), 1920u * 1080u);
    expectCentresRoundTrip(image, display::letterbox(1920, 1080), screen);

    const IndexedImage white = windowImage(std::vector<std::uint8_t>(screen.size(), 15), 1920, 1080);
    EXPECT_EQ(std::count(white.pixels.begin(), white.pixels.end(), 15), 1440 * 1080);
    EXPECT_EQ(white.pixels[239], 0);
    EXPECT_EQ(white.pixels[240], 15);
    EXPECT_EQ(white.pixels[1679], 15);
    EXPECT_EQ(white.pixels[1680], 0);
}

}  // namespace
