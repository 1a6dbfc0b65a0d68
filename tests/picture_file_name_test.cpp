/*
 * Checks picture file names built from a fixed time, a number and an optional extension; number 1
 * adds no suffix.
 */
#include "picture_file_name.h"

#include <gtest/gtest.h>

namespace {

// The single-digit month, day, hour, minute and second make the zero padding visible in the
// expected names.
std::tm fifthOfJanuaryAtNineOhThree() {
    std::tm time{};
    // tm_year counts from 1900 and tm_mon from 0, so month 0 appears as 01.
    time.tm_year = 2026 - 1900;
    time.tm_mon = 0;
    time.tm_mday = 5;
    time.tm_hour = 9;
    time.tm_min = 3;
    time.tm_sec = 7;
    return time;
}

TEST(PictureFileName, IsTheDateAndTimeThenANumber) {
    const std::tm time = fifthOfJanuaryAtNineOhThree();
    EXPECT_EQ(app::pictureFileName(time, 1), "calventirasto-2026-01-05-09-03-07.png");
    EXPECT_EQ(app::pictureFileName(time, 2), "calventirasto-2026-01-05-09-03-07-2.png");
    EXPECT_EQ(app::pictureFileName(time, 12), "calventirasto-2026-01-05-09-03-07-12.png");
}

TEST(PictureFileName, TakesTheGifsExtensionAfterTheNumber) {
    const std::tm time = fifthOfJanuaryAtNineOhThree();
    EXPECT_EQ(app::pictureFileName(time, 1, ".gif"), "calventirasto-2026-01-05-09-03-07.gif");
    EXPECT_EQ(app::pictureFileName(time, 3, ".gif"), "calventirasto-2026-01-05-09-03-07-3.gif");
}

}  // namespace
