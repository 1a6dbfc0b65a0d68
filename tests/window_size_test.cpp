#include "window_size.h"

#include <gtest/gtest.h>

namespace {

using app::Size;

struct SizeCase {
    Size usable, frame, expected;
};

class InitialWindowSize : public testing::TestWithParam<SizeCase> {};

TEST_P(InitialWindowSize, FitsTheUsableAreaWithItsFrameAtFourByThree) {
    const SizeCase& c = GetParam();
    EXPECT_EQ(app::initialWindowSize(c.usable, c.frame), c.expected)
        << c.usable.w << "x" << c.usable.h << " with a frame of " << c.frame.w << "x" << c.frame.h;
}

INSTANTIATE_TEST_SUITE_P(Cases, InitialWindowSize,
                         testing::Values(
                             // 1280x960 wherever it fits, frame included.
                             SizeCase{{1280, 960}, {0, 0}, {1280, 960}}, SizeCase{{1600, 1200}, {2, 25}, {1280, 960}},
                             SizeCase{{1920, 1050}, {2, 25}, {1280, 960}},
                             // Larger screens: two thirds of the usable height, a multiple of 3.
                             SizeCase{{3840, 2160}, {2, 25}, {1920, 1440}},
                             SizeCase{{2560, 1410}, {2, 25}, {1280, 960}}, SizeCase{{2560, 1600}, {0, 0}, {1420, 1065}},
                             SizeCase{{5120, 2880}, {4, 60}, {2560, 1920}},
                             // Smaller ones: the largest 4:3 that fits with the frame (openbox's 2x25 at 1024x768).
                             SizeCase{{1024, 768}, {2, 25}, {990, 743}}, SizeCase{{1366, 768}, {2, 25}, {990, 743}},
                             SizeCase{{1366, 740}, {0, 0}, {986, 740}}, SizeCase{{1280, 959}, {0, 0}, {1278, 959}},
                             SizeCase{{1024, 1200}, {0, 0}, {1024, 768}}, SizeCase{{1282, 985}, {2, 25}, {1280, 960}},
                             SizeCase{{1281, 985}, {2, 25}, {1279, 959}},
                             // Small screens: below 640x480 rather than off the screen (openbox on 640x480 and 800x600,
                             // with a 30-pixel panel).
                             SizeCase{{640, 480}, {2, 25}, {606, 455}}, SizeCase{{800, 570}, {2, 25}, {726, 545}},
                             SizeCase{{640, 450}, {8, 40}, {546, 410}}, SizeCase{{320, 200}, {0, 0}, {266, 200}},
                             SizeCase{{162, 145}, {2, 25}, {160, 120}},
                             // No usable area known, or none of a screen: 640x480.
                             SizeCase{{161, 145}, {2, 25}, {640, 480}}, SizeCase{{0, 0}, {0, 0}, {640, 480}},
                             SizeCase{{10, 10}, {40, 40}, {640, 480}}));

class MinimumWindowSize : public testing::TestWithParam<SizeCase> {};

TEST_P(MinimumWindowSize, IsTheWholePictureWhereItFitsWithItsFrame) {
    const SizeCase& c = GetParam();
    EXPECT_EQ(app::minimumWindowSize(c.usable, c.frame), c.expected)
        << c.usable.w << "x" << c.usable.h << " with a frame of " << c.frame.w << "x" << c.frame.h;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MinimumWindowSize,
    testing::Values(SizeCase{{1600, 1200}, {2, 25}, {640, 480}}, SizeCase{{642, 505}, {2, 25}, {640, 480}},
                    SizeCase{{642, 504}, {2, 25}, {638, 479}}, SizeCase{{640, 480}, {2, 25}, {606, 455}},
                    SizeCase{{640, 480}, {0, 0}, {640, 480}}, SizeCase{{0, 0}, {0, 0}, {640, 480}}));

}  // namespace
