#include "display/letterbox.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace {

using display::PictureRect;

TEST(Letterbox, IsTheLargestCentredFourByThreeRectangle) {
    struct Case {
        int w, h;
        PictureRect expected;
    };
    for (const Case& c : {Case{1280, 960, {0, 0, 1280, 960}},
                          {640, 480, {0, 0, 640, 480}},
                          {1920, 1080, {240, 0, 1440, 1080}},
                          {1000, 1000, {0, 125, 1000, 750}},
                          {641, 480, {0, 0, 640, 480}},
                          {640, 481, {0, 0, 640, 480}},
                          {643, 480, {1, 0, 640, 480}},
                          {101, 100, {0, 12, 101, 75}},
                          {100, 101, {0, 13, 100, 75}},
                          {1, 1, {0, 0, 1, 0}},
                          {0, 0, {0, 0, 0, 0}},
                          {-5, 10, {0, 5, 0, 0}}}) {
        EXPECT_EQ(display::letterbox(c.w, c.h), c.expected) << c.w << "x" << c.h;
    }
}

TEST(SourcePixel, SamplesAtTheCentreOfEachDestinationPixel) {
    EXPECT_EQ(display::sourcePixel(0, 960, 350), 0);
    EXPECT_EQ(display::sourcePixel(959, 960, 350), 349);
    EXPECT_EQ(display::sourcePixel(1279, 1280, 640), 639);
    EXPECT_EQ(display::sourcePixel(1, 2, 1), 0);
    // Row 1 of 480 has its centre at 1.5 / 480 of the way, 1.09 source rows: row 1, not 0.
    EXPECT_EQ(display::sourcePixel(1, 480, 350), 1);
    // Halving: the centre of pixel 0 falls on the start of source pixel 1.
    EXPECT_EQ(display::sourcePixel(0, 320, 640), 1);
    EXPECT_EQ(display::sourcePixel(319, 320, 640), 639);
    // At 480 rows for 350, every source row is shown once or twice, in order.
    std::vector<int> shown;
    for (int d = 0; d < 480; ++d) shown.push_back(display::sourcePixel(d, 480, 350));
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    for (int y = 0; y < 350; ++y) {
        const auto copies = std::count(shown.begin(), shown.end(), y);
        EXPECT_TRUE(copies == 1 || copies == 2) << y;
    }
}

}  // namespace
