#include "display/palette.h"

#include <vector>

#include <gtest/gtest.h>

#include "display/screen.h"

namespace {

using display::Screen;

// The standard 16 colours, written from their names, apart from the palette they check.
struct Colour {
    const char* name;
    std::uint32_t rgb;
};
constexpr Colour colours[16]{
    {"black", 0x000000},     {"blue", 0x0000AA},          {"green", 0x00AA00},       {"cyan", 0x00AAAA},
    {"red", 0xAA0000},       {"magenta", 0xAA00AA},       {"brown", 0xAA5500},       {"light grey", 0xAAAAAA},
    {"dark grey", 0x555555}, {"light blue", 0x5555FF},    {"light green", 0x55FF55}, {"light cyan", 0x55FFFF},
    {"light red", 0xFF5555}, {"light magenta", 0xFF55FF}, {"yellow", 0xFFFF55},      {"white", 0xFFFFFF},
};

// The table the picture files, the window and the page colour their pixels with.
TEST(Palette, IsTheStandardSixteenColours) {
    for (int colour = 0; colour < 16; ++colour)
        EXPECT_EQ(display::palette[colour], colours[colour].rgb) << colour << " " << colours[colour].name;
}

TEST(ToRgb, ExpandsEveryColourAtEveryPositionThroughThePalette) {
    Screen screen;
    // Each colour at every position of a 16-pixel run, and the screen's last pixels too.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < Screen::width; ++x) screen.plotPoint(x, y, (x + y) % 16);
    for (int x = Screen::width - 20; x < Screen::width; ++x) screen.plotPoint(x, Screen::height - 1, x % 16);
    std::vector<std::uint32_t> rgb(static_cast<std::size_t>(Screen::width) * Screen::height, 0xDEADBEEF);
    display::toRgb(screen, rgb.data());
    for (int y = 0; y < Screen::height; ++y)
        for (int x = 0; x < Screen::width; ++x)
            ASSERT_EQ(rgb[static_cast<std::size_t>(y) * Screen::width + x], display::palette[screen.pixel(x, y)])
                << x << "," << y;
    EXPECT_EQ(rgb[0], 0x000000u);
    EXPECT_EQ(rgb[1], 0x0000AAu);
    EXPECT_EQ(rgb[14], 0xFFFF55u);
    EXPECT_EQ(rgb[Screen::width - 1], 0xFFFFFFu);
}

// Each run of 16 pixels of a row holds every colour at every position, so the shuffled path
// is checked lane by lane.
TEST(ToRgb, GivesTheStandardSixteenColours) {
    Screen screen;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < Screen::width; ++x) screen.plotPoint(x, y, (x + y) % 16);
    std::vector<std::uint32_t> rgb(static_cast<std::size_t>(Screen::width) * Screen::height);
    display::toRgb(screen, rgb.data());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < Screen::width; ++x) {
            const Colour& expected = colours[(x + y) % 16];
            ASSERT_EQ(rgb[static_cast<std::size_t>(y) * Screen::width + x], expected.rgb)
                << expected.name << " at " << x << "," << y;
        }
}

// The same colours by the rule they follow: two thirds of a channel for its bit, one third
// for the intensity bit, and brown's green halved.
TEST(ToRgb, FollowsTheIntensityRule) {
    for (int colour = 0; colour < 16; ++colour) {
        const std::uint32_t intensity = colour & 8 ? 0x55 : 0;
        const std::uint32_t red = (colour & 4 ? 0xAA : 0) + intensity;
        std::uint32_t green = (colour & 2 ? 0xAA : 0) + intensity;
        const std::uint32_t blue = (colour & 1 ? 0xAA : 0) + intensity;
        if (colour == 6) green = 0x55;
        Screen screen;
        for (int x = 0; x < Screen::width; ++x) screen.plotPoint(x, 0, colour);
        std::vector<std::uint32_t> rgb(static_cast<std::size_t>(Screen::width) * Screen::height);
        display::toRgb(screen, rgb.data());
        EXPECT_EQ(rgb[5], red << 16 | green << 8 | blue) << "colour " << colour;
        EXPECT_EQ(rgb[Screen::width + 5], 0u) << "colour " << colour << " left the rest black";
    }
}

}  // namespace
