/*
 * Checks that rasterLine visits the right pixels in the right order, and that clipping drops
 * pixels without shifting those that remain. The expected pixels are written by hand, filtered
 * from an unclipped walk, or computed by a separate integer formula. For lines that start and end
 * far off screen the callbacks are counted instead, because there the amount of work is what
 * matters.
 */
#include "display/line_raster.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using display::PixelPoint;
using display::PixelRect;
using display::rasterLine;

using Pixels = std::vector<std::pair<int, int>>;

// Keeps visit order and repeats, so a comparison also fails on a pixel drawn twice or out of turn.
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
    // Step 2 of 4 is at height 0.5 exactly and rounds to 1, so the line climbs at x = 2.
    EXPECT_EQ(walk({0, 0}, {4, 1}, huge), (Pixels{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}));
}

TEST(RasterLine, ClippingKeepsExactlyTheVisiblePixelsOfTheWholeLine) {
    const PixelRect clip{10, 20, 60, 45};
    // The line ending at x = 9 and the one starting at x = 61 miss clip columns 10 to 60 by one
    // pixel, so both must give an empty list.
    const std::vector<std::pair<PixelPoint, PixelPoint>> lines{
        {{0, 0}, {100, 70}}, {{100, 70}, {0, 0}},  {{-5, 44}, {70, 19}}, {{35, -10}, {36, 90}},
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

namespace {

// Step i of n lies at i along the major axis and i·minor/n rounded half up along the other.
Pixels closedForm(PixelPoint a, PixelPoint b) {
    const int dx = b.x - a.x, dy = b.y - a.y;
    const int n = std::max(std::abs(dx), std::abs(dy));
    Pixels out;
    for (int i = 0; i <= n; ++i) {
        // A line of one point has no major axis, and the division by 2 * n below would divide by
        // zero.
        if (n == 0) {
            out.emplace_back(a.x, a.y);
            break;
        }
        // Rounding the magnitude and then restoring the sign sends halves away from a, so
        // direction matters: at x = 2, (0,0) to (4,1) gives y = 1, but (4,1) to (0,0) gives 1 - (4
        // + 4) / 8 = 0.
        const auto along = [&](int d) { return (d < 0 ? -1 : 1) * ((2 * i * std::abs(d) + n) / (2 * n)); };
        out.emplace_back(a.x + along(dx), a.y + along(dy));
    }
    return out;
}

TEST(RasterLine, EveryPixelIsTheClosedFormsWithOrWithoutClipping) {
    // A fixed seed gives the same 2000 lines on every run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    const auto next = [&](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range)) - range / 2;
    };
    const PixelRect clip{-20, -15, 25, 30};
    for (int k = 0; k < 2000; ++k) {
        const PixelPoint a{next(120), next(120)}, b{next(120), next(120)};
        const Pixels whole = closedForm(a, b);
        EXPECT_EQ(walk(a, b, huge), whole) << a.x << "," << a.y << " to " << b.x << "," << b.y;
        Pixels visible;
        for (const auto& p : whole)
            if (clip.contains({p.first, p.second})) visible.push_back(p);
        EXPECT_EQ(walk(a, b, clip), visible) << a.x << "," << a.y << " to " << b.x << "," << b.y;
    }
}

}  // namespace
