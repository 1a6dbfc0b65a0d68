/*
 * Checks two choices about SDL's video driver: whether the one in use is acceptable given what
 * SDL_VIDEODRIVER asked for, and which acceleration value goes with it. The first is a
 * parameterised test fed by a table of cases; the second compares the returned strings directly.
 */
#include "video_driver.h"

#include <string>

#include <gtest/gtest.h>

#include "test_names.h"

namespace {

struct DriverCase {
    const char* driver;
    // Null when the variable is unset, so both the failure message and the test's name check it
    // before using it as text.
    const char* requested;
    bool acceptable;
};

class VideoDriver : public testing::TestWithParam<DriverCase> {};

TEST_P(VideoDriver, RefusesDriversThatShowNothingUnlessAskedFor) {
    const DriverCase& c = GetParam();
    EXPECT_EQ(app::isVideoDriverAcceptable(c.driver, c.requested), c.acceptable)
        << c.driver << " with SDL_VIDEODRIVER=" << (c.requested ? c.requested : "(unset)");
}

// A request is a comma-separated list whose names must match whole, in either case:
// "wayland,offscreen" admits offscreen, "offscreenx" does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, VideoDriver,
    testing::Values(DriverCase{"x11", nullptr, true}, DriverCase{"wayland", nullptr, true},
                    DriverCase{"x11", "wayland", true},  // SDL fell back to a real one
                    DriverCase{"offscreen", nullptr, false}, DriverCase{"dummy", nullptr, false},
                    DriverCase{"evdev", nullptr, false}, DriverCase{"offscreen", "", false},
                    DriverCase{"offscreen", "x11", false}, DriverCase{"offscreen", "offscreen", true},
                    DriverCase{"dummy", "DUMMY", true}, DriverCase{"offscreen", "wayland,offscreen", true},
                    DriverCase{"offscreen", "wayland,x11", false}, DriverCase{"offscreen", "offscreenx", false},
                    DriverCase{"dummy", "dumm", false}),
    [](const testing::TestParamInfo<DriverCase>& test) {
        // GoogleTest accepts only letters, digits and underscores here, which "wayland,offscreen"
        // would break.
        const char* requested = test.param.requested;
        return std::string(test.param.driver) + "_with_" + (requested ? test::identifier(requested) : "unset");
    });

TEST(SurfaceAcceleration, ARendererOnlyWhereTheDriverHasNoFramebuffer) {
    EXPECT_STREQ(app::surfaceAcceleration("wayland"), "opengles2");
    EXPECT_STREQ(app::surfaceAcceleration("Wayland"), "opengles2");
    EXPECT_STREQ(app::surfaceAcceleration("x11"), "0");
    EXPECT_STREQ(app::surfaceAcceleration("offscreen"), "0");
}

}  // namespace
