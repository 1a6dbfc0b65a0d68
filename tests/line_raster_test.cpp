#include "display/line_raster.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

using display::PixelPoint;
using display::PixelRect;
using display::rasterLine;

using Pixels = std::vector<std::pair<int, int>>;

Pixels walk(PixelPoint a, PixelPoint b, PixelRect clip) {
    Pixels out;
    rasterLine(a, b, clip, [&](int x, int y) { out.emplace_back(x, y); });
    return out;
}

constexpr PixelRect huge{-100000, -100000, 100000, 100000};

TEST(RasterLine, DrawsEveryStepFromEndToEnd) {
    EXPECT_EQ(walk({0, 0}, {3, 0}, huge), (Pixels{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(walk({0, 0}, {0, -2}, huge), (Pixels{{0, 0}, {0, -1}, {0, -2}}));
    EXPECT_EQ(walk({0, 0}, {2, 2}, huge), (Pixels{{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_EQ(walk({5, 5}, {5, 5}, huge), (Pixels{{5, 5}}));
    EXPECT_EQ(walk({0, 0}, {4, 1}, huge), (Pixels{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}));
}

TEST(RasterLine, ClippingKeepsExactlyTheVisiblePixelsOfTheWholeLine) {
    const PixelRect clip{10, 20, 60, 45};
    const std::vector<std::pair<PixelPoint, PixelPoint>> lines{
        {{0, 0}, {100, 70}}, {{100, 70}, {0, 0}}, {{-5, 44}, {70, 19}}, {{35, -10}, {36, 90}},
        {{0, 30}, {9, 30}},  {{61, 20}, {80, 45}}, {{12, 22}, {50, 40}}, {{-30, 100}, {90, -40}},
    };
    for (const auto& [a, b] : lines) {
        Pixels expected;
        for (const auto& p : walk(a, b, huge))
            if (clip.contains({p.first, p.second})) expected.push_back(p);
        EXPECT_EQ(walk(a, b, clip), expected) << a.x << "," << a.y << " to " << b.x << "," << b.y;
    }
}

TEST(RasterLine, AFarOffLineVisitsOnlyItsVisiblePixels) {
    const PixelRect screen{0, 0, 639, 349};
    int visits = 0;
    std::set<std::pair<int, int>> distinct;
    rasterLine({-30000, -30000}, {30000, 30000}, screen, [&](int x, int y) {
        ++visits;
        distinct.emplace(x, y);
    });
    EXPECT_EQ(visits, 350);  // the diagonal through (0,0)..(349,349), not 60,001 steps
    EXPECT_EQ(distinct.size(), 350u);

    visits = 0;
    rasterLine({-30000, 100}, {30000, 200}, screen, [&](int, int y) {
        ++visits;
        EXPECT_GE(y, 100);
        EXPECT_LE(y, 200);
    });
    EXPECT_EQ(visits, 640);

    visits = 0;
    rasterLine({-30000, -5}, {30000, -1}, screen, [&](int, int) { ++visits; });
    EXPECT_EQ(visits, 0);
}

}  // namespace
