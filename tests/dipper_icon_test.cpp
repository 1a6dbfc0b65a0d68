// The icon at every installed size: seven star dots where the start view puts the stars, the
// connecting lines, nothing touching the border, only the palette's four icon colours.

#include "appicon/dipper_icon.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr std::uint8_t black = 0, lineBlue = 9, yellow = 14, white = 15;

struct Centre {
    double x = 0;
    double y = 0;
};

std::uint8_t at(const display::IndexedImage& image, int x, int y) {
    return image.pixels[std::size_t(y) * image.width + x];
}

// Centres of the 4-connected groups of pixels of the given colours, left to right.
std::vector<Centre> groupCentres(const display::IndexedImage& image, std::initializer_list<std::uint8_t> colours) {
    const auto inGroup = [&](std::uint8_t p) { return std::ranges::find(colours, p) != colours.end(); };
    std::vector<bool> seen(image.pixels.size());
    std::vector<Centre> centres;
    for (int y0 = 0; y0 < image.height; ++y0)
        for (int x0 = 0; x0 < image.width; ++x0) {
            if (!inGroup(at(image, x0, y0)) || seen[std::size_t(y0) * image.width + x0]) continue;
            double sumX = 0, sumY = 0;
            int count = 0;
            std::vector<std::array<int, 2>> todo{{x0, y0}};
            seen[std::size_t(y0) * image.width + x0] = true;
            while (!todo.empty()) {
                const auto [x, y] = todo.back();
                todo.pop_back();
                sumX += x, sumY += y, ++count;
                for (const auto [dx, dy] : {std::array{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height) continue;
                    const std::size_t k = std::size_t(ny) * image.width + nx;
                    if (seen[k] || !inGroup(image.pixels[k])) continue;
                    seen[k] = true;
                    todo.push_back({nx, ny});
                }
            }
            centres.push_back({sumX / count, sumY / count});
        }
    std::ranges::sort(centres, {}, &Centre::x);
    return centres;
}

// The seven named stars as the start view shows them: scene x across, scene y down.
constexpr std::array<Centre, 7> starsInStartView{{
    {-110, -14},
    {-60, -24},
    {-20, -14},
    {15, -4},
    {30, 26},
    {85, 24},
    {100, -9},
}};

class DipperIconTest : public testing::TestWithParam<int> {};

TEST_P(DipperIconTest, SevenStarsWhereTheStartViewPutsThem) {
    const int size = GetParam();
    const display::IndexedImage image = appicon::drawDipperIcon(size);
    ASSERT_EQ(image.width, size);
    ASSERT_EQ(image.height, size);
    ASSERT_EQ(image.pixels.size(), std::size_t(size) * size);

    const std::vector<Centre> stars = groupCentres(image, {white});
    ASSERT_EQ(stars.size(), 7u);
    // One scale for both axes: positions relative to the leftmost star, in handle-to-bowl widths.
    const double width = stars.back().x - stars.front().x;
    const double sceneWidth = starsInStartView.back().x - starsInStartView.front().x;
    const double tolerance = 1.5 / width;
    const double sceneTop = starsInStartView[1].y, top = stars[1].y;
    for (std::size_t i = 0; i < stars.size(); ++i) {
        EXPECT_NEAR((stars[i].x - stars[0].x) / width, (starsInStartView[i].x - starsInStartView[0].x) / sceneWidth,
                    tolerance)
            << "star " << i;
        EXPECT_NEAR((stars[i].y - top) / width, (starsInStartView[i].y - sceneTop) / sceneWidth, tolerance)
            << "star " << i;
    }
    // Centred across: the figure's ends are as far from either side.
    EXPECT_NEAR(stars.front().x, size - 1 - stars.back().x, 1.0);
}

TEST_P(DipperIconTest, BlackBorderAndOnlyTheIconColours) {
    const int size = GetParam();
    const display::IndexedImage image = appicon::drawDipperIcon(size);
    std::array<int, 16> counts{};
    for (const std::uint8_t p : image.pixels) ++counts.at(p);
    for (int colour = 0; colour < 16; ++colour) {
        const bool iconColour = colour == black || colour == lineBlue || colour == yellow || colour == white;
        EXPECT_TRUE(iconColour || counts[colour] == 0) << "colour " << colour << ": " << counts[colour] << " pixels";
    }
    EXPECT_GT(counts[lineBlue], size / 2) << "the connecting lines";
    for (int i = 0; i < size; ++i) {
        EXPECT_EQ(at(image, i, 0), black) << "top, x " << i;
        EXPECT_EQ(at(image, i, size - 1), black) << "bottom, x " << i;
        EXPECT_EQ(at(image, 0, i), black) << "left, y " << i;
        EXPECT_EQ(at(image, size - 1, i), black) << "right, y " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(InstalledSizes, DipperIconTest, testing::Values(16, 32, 48, 64, 128, 256));

// Each dot is one white core inside a yellow rim; at 16 pixels a dot is a single white pixel.
TEST(DipperIcon, StarDotsHaveAYellowRimFrom32Up) {
    for (const int size : {32, 48, 64, 128, 256}) {
        const display::IndexedImage image = appicon::drawDipperIcon(size);
        EXPECT_EQ(groupCentres(image, {white, yellow}).size(), 7u) << "size " << size;
        EXPECT_GE(std::ranges::count(image.pixels, yellow), 7 * 4) << "size " << size;
    }
}

TEST(DipperIcon, RefusesSizesTooSmallToDraw) { EXPECT_THROW(appicon::drawDipperIcon(7), std::invalid_argument); }

}  // namespace
