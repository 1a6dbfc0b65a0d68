#include "window_size.h"

#include <gtest/gtest.h>

namespace {

using app::Size;

TEST(InitialWindowSize, IsTwelveEightyByNineSixtyWhenItFits) {
    EXPECT_EQ(app::initialWindowSize(1280, 960), (Size{1280, 960}));
    EXPECT_EQ(app::initialWindowSize(3840, 2160), (Size{1280, 960}));
}

TEST(InitialWindowSize, ShrinksToTheLargestFourByThreeThatFitsASmallerDesktop) {
    EXPECT_EQ(app::initialWindowSize(1366, 740), (Size{986, 740}));
    EXPECT_EQ(app::initialWindowSize(1280, 959), (Size{1278, 959}));
    EXPECT_EQ(app::initialWindowSize(1024, 1200), (Size{1024, 768}));
}

}  // namespace
