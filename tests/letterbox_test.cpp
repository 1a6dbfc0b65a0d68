#include "letterbox.h"

#include <gtest/gtest.h>

namespace {

using app::Rect;
using app::Size;

struct LetterboxCase {
    int windowW, windowH;
    Rect expected;
};

class Letterbox : public testing::TestWithParam<LetterboxCase> {};

TEST_P(Letterbox, IsTheLargestCentredFourByThreeRectangle) {
    const LetterboxCase& c = GetParam();
    EXPECT_EQ(app::letterbox(c.windowW, c.windowH), c.expected) << c.windowW << "x" << c.windowH;
}

INSTANTIATE_TEST_SUITE_P(Cases, Letterbox,
                         testing::Values(LetterboxCase{1280, 960, {0, 0, 1280, 960}},  // exactly 4:3
                                         LetterboxCase{640, 480, {0, 0, 640, 480}},
                                         LetterboxCase{1920, 1080, {240, 0, 1440, 1080}},  // bars left and right
                                         LetterboxCase{1000, 1000, {0, 125, 1000, 750}},   // bars above and below
                                         LetterboxCase{641, 480, {0, 0, 640, 480}},         // odd margin to the right
                                         LetterboxCase{640, 481, {0, 0, 640, 480}},         // odd margin below
                                         LetterboxCase{643, 480, {1, 0, 640, 480}},
                                         LetterboxCase{101, 100, {0, 12, 101, 75}},  // height rounded down
                                         LetterboxCase{100, 101, {0, 13, 100, 75}},
                                         LetterboxCase{1, 1, {0, 0, 1, 0}},
                                         LetterboxCase{0, 0, {0, 0, 0, 0}},  // a minimised window
                                         LetterboxCase{-5, 10, {0, 5, 0, 0}}));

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
