/*
 * Checks the scaler's output against a slow reference that works out the colour of a window pixel
 * by brute force. landsOn maps one side of the screen, expectedPicture joins two sides and counts
 * the colours that meet on a picture pixel, and the first tests compare whole buffers with that
 * result over a list of window sizes. Other tests state hand-worked pixels at chosen sizes. The
 * redraw tests chain changedArea, shownArea and scale with a region, and demand the same bytes as
 * a whole drawing. Where stray or skipped writes matter, buffers start with a value that no drawn
 * pixel has.
 */
#include "display/picture_scaler.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "display/changed_area.h"
#include "display/screen.h"
#include "recorded_run.h"

namespace {

using display::PictureScaler;
using display::Screen;

// Every screen pixel a different mix of its position, so a pixel taken from the wrong place shows.
std::vector<std::uint8_t> patternedScreen() {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(Screen::width) * Screen::height);
    // The formula gives indices 1 to 15 and never black, so black in a result can only belong
    // outside the picture. Direct neighbours always differ: (0, 0) is 1, (1, 0) is 8 and (0, 1) is
    // 4.
    for (int y = 0; y < Screen::height; ++y)
        for (int x = 0; x < Screen::width; ++x)
            pixels[static_cast<std::size_t>(y) * Screen::width + x] =
                static_cast<std::uint8_t>((x * 7 + y * 3) % 15 + 1);
    return pixels;
}

// The rule written out pixel by pixel, from the other direction: along a side at least the
// screen's, a picture pixel shows the screen pixel under its centre; along a shorter one, each
// screen pixel falls on the picture pixel under its own centre. Of the screen pixels a picture
// pixel shows, the lit colour most of them have wins, the higher index on a tie; black when all are.
std::vector<int> landsOn(int span, int sourceSpan) {  // per screen pixel, the picture pixel it is shown on
    std::vector<int> at(static_cast<std::size_t>(sourceSpan), -1);
    if (span >= sourceSpan) {
        // Walking the offsets downwards makes the lowest one the last to be written, so a screen
        // pixel shown several times is reported at its first picture pixel. With 960 rows for 350,
        // rows 2, 1 and 0 show screen row 0, and at[0] ends as 0.
        for (int offset = span - 1; offset >= 0; --offset) at[display::sourcePixel(offset, span, sourceSpan)] = offset;
    } else {
        // The cast drops the fraction of the scaled centre. With 320 columns for 640, screen
        // column 3 gives 7 * 320 / 1280 = 1.75 and lands on column 1.
        for (int source = 0; source < sourceSpan; ++source)
            at[source] = static_cast<int>((2.0 * source + 1) * span / (2.0 * sourceSpan));
    }
    return at;
}

// The whole expected picture, w x h indices, counted from the screen's side.
std::vector<std::uint8_t> expectedPicture(const std::vector<std::uint8_t>& screen, int w, int h) {
    // The rectangle may be smaller than the window; the votes below are offset by its corner, and
    // window pixels outside it get none and stay black.
    const display::PictureRect r = display::letterbox(w, h);
    // Per screen pixel along a side, the picture pixels [first, last] that show it.
    const auto shownOn = [](int span, int sourceSpan) {
        // {0, -1} is an empty range, last before first, so a loop from first to last does nothing
        // for a screen pixel that is not shown.
        std::vector<std::pair<int, int>> on(static_cast<std::size_t>(sourceSpan), {0, -1});
        const std::vector<int> at = landsOn(span, sourceSpan);
        if (span < sourceSpan) {
            // On a shorter side a screen pixel lands on exactly one picture pixel, so its range
            // has length one; several screen pixels may share it.
            for (int source = 0; source < sourceSpan; ++source) on[source] = {at[source], at[source]};
            return on;
        }
        for (int offset = 0; offset < span; ++offset) {
            auto& shown = on[display::sourcePixel(offset, span, sourceSpan)];
            // The range still being empty marks the first offset seen for this screen pixel; later
            // ones only move its end. This relies on the offsets of one screen pixel lying next to
            // each other.
            if (shown.second < shown.first) shown.first = offset;
            shown.second = offset;
        }
        return on;
    };
    const auto columns = shownOn(r.width, Screen::width), rows = shownOn(r.height, Screen::height);
    std::vector<std::array<int, 16>> counts(static_cast<std::size_t>(w) * std::max(h, 0));
    // Each screen pixel votes with its colour on every picture pixel that shows it. The two sides
    // are independent, so one may be enlarged while the other shrinks. An empty rectangle must be
    // skipped here: with a span of 0 the ranges still name offset 0, and the votes would land
    // where no picture is.
    for (int sy = 0; sy < Screen::height && r.width > 0 && r.height > 0; ++sy)
        for (int sx = 0; sx < Screen::width; ++sx)
            for (int y = rows[sy].first; y <= rows[sy].second; ++y)
                for (int x = columns[sx].first; x <= columns[sx].second; ++x)
                    ++counts[static_cast<std::size_t>(r.y + y) * w + r.x + x]
                            [screen[static_cast<std::size_t>(sy) * Screen::width + sx]];
    std::vector<std::uint8_t> picture(counts.size(), 0);
    for (std::size_t at = 0; at < counts.size(); ++at) {
        // The search starts at index 1, so black never outvotes a lit colour. If no lit colour has
        // a vote, the pixel keeps the 0 it was made with.
        const int most = *std::max_element(counts[at].begin() + 1, counts[at].end());
        if (most == 0) continue;
        // Counting down from 15 makes the higher index win a tie. With two votes each for 12 and
        // 3, most is 2 and the loop stops at 12. It must stop by index 1, as most was taken from
        // indices 1 to 15.
        int colour = 15;
        while (counts[at][colour] != most) --colour;
        picture[at] = static_cast<std::uint8_t>(colour);
    }
    return picture;
}

struct Size {
    int w, h;
};
// The sizes mix both sides enlarged, both shrunk, one of each, exact doubling, and windows so thin
// that the picture may have no width or height.
const Size sizes[] = {{640, 480}, {1280, 960}, {880, 890}, {1436, 456}, {1001, 751},  {641, 481},
                      {1, 1},     {3, 1000},   {1000, 3},  {639, 349},  {1920, 1080}, {333, 777}};

TEST(PictureScaler, WritesTheLetterboxedPictureAtEverySize) {
    const std::vector<std::uint8_t> screen = patternedScreen();
    for (const Size s : sizes) {
        const PictureScaler scaler(s.w, s.h);
        EXPECT_EQ(scaler.picture(), display::letterbox(s.w, s.h));
        const std::size_t pitch = static_cast<std::size_t>(s.w) + 5;  // rows with padding after them
        // 0xEE is no colour index, so a window pixel the scaler leaves out counts as wrong, just
        // as an overwritten padding byte does. The bars around the picture are part of the
        // comparison: they must be written as 0, not left alone.
        std::vector<std::uint8_t> target(pitch * s.h, 0xEE);
        scaler.scale(screen, target.data(), pitch);
        const std::vector<std::uint8_t> expected = expectedPicture(screen, s.w, s.h);
        // Mistakes are counted and reported once per size, so that one shifted row does not print
        // a message for each pixel.
        int wrong = 0;
        for (int y = 0; y < s.h; ++y) {
            for (int x = 0; x < s.w; ++x) wrong += target[y * pitch + x] != expected[y * s.w + x];
            for (std::size_t x = s.w; x < pitch; ++x) wrong += target[y * pitch + x] != 0xEE;
        }
        EXPECT_EQ(wrong, 0) << s.w << "x" << s.h;
    }
}

TEST(PictureScaler, WritesPixelsOfTheGivenFormat) {
    const std::vector<std::uint8_t> screen = patternedScreen();
    std::array<std::uint32_t, 16> colours;
    // The sixteen values are distinct, and colour 0 is 0xFF000040 rather than zero. Bars merely
    // cleared to zero would therefore fail; they have to go through the table too.
    for (int i = 0; i < 16; ++i) colours[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x010203 + 0x40);
    for (const Size s : sizes) {
        const PictureScaler scaler(s.w, s.h);
        // Here the pitch is in bytes: 4 for each pixel, and 8 of padding that must keep their
        // 0xEE.
        const std::size_t pitch = 4 * static_cast<std::size_t>(s.w) + 8;
        std::vector<std::byte> target(pitch * s.h, std::byte{0xEE});
        scaler.scale(screen, colours, target.data(), pitch);
        const std::vector<std::uint8_t> expected = expectedPicture(screen, s.w, s.h);
        int wrong = 0;
        for (int y = 0; y < s.h; ++y) {
            for (int x = 0; x < s.w; ++x) {
                std::uint32_t pixel;
                // Copying the bytes out avoids reading a std::byte buffer through a pointer to a
                // wider type.
                std::memcpy(&pixel, &target[y * pitch + 4 * x], 4);
                wrong += pixel != colours[expected[y * s.w + x]];
            }
            for (std::size_t at = 4 * s.w; at < pitch; ++at) wrong += target[y * pitch + at] != std::byte{0xEE};
        }
        EXPECT_EQ(wrong, 0) << s.w << "x" << s.h;
    }
}

TEST(PictureScaler, ShowsEachScreenPixelAsABlockAtTwiceTheWidth) {
    std::vector<std::uint8_t> screen(static_cast<std::size_t>(Screen::width) * Screen::height, 0);
    screen[0] = 9;                                           // top left
    screen[static_cast<std::size_t>(349) * 640 + 639] = 12;  // bottom right
    std::vector<std::uint8_t> target(1280 * 960, 0xEE);
    PictureScaler(1280, 960).scale(screen, target.data(), 1280);
    // 960 rows for 350: rows 0..2 show screen row 0 (centres at 0.18, 0.55, 0.91 of a row).
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(target[y * 1280 + x], (y < 3 && x < 2) ? 9 : 0) << x << "," << y;
    // The last three rows show screen row 349: the centre of row 957 falls at 957.5 * 350 / 960 =
    // 349.09, that of row 956 at 348.73. Columns 1278 and 1279 show column 639, so the block
    // begins at (1278, 957), and the pixels just above and to the left of it must be black.
    EXPECT_EQ(target[959 * 1280 + 1279], 12);
    EXPECT_EQ(target[957 * 1280 + 1278], 12);
    EXPECT_EQ(target[956 * 1280 + 1279], 0);
    EXPECT_EQ(target[959 * 1280 + 1277], 0);
}

TEST(PictureScaler, NegativeOrEmptySizesWriteNothing) {
    const std::vector<std::uint8_t> screen = patternedScreen();
    for (const Size s : {Size{0, 0}, Size{-3, 10}, Size{10, -3}, Size{1, 0}}) {
        const PictureScaler scaler(s.w, s.h);
        EXPECT_GE(scaler.targetWidth(), 0);
        std::uint8_t guard = 0xEE;
        // The buffer is a single byte, so scale may be called only when the target has no rows.
        // The pitch of 0 fits that case alone.
        if (scaler.targetHeight() == 0) scaler.scale(screen, &guard, 0);
        EXPECT_EQ(guard, 0xEE);
    }
}

// Patches of every shape, at the corners, the edges and inside: where one lands, and what a
// window drawn whole before the patch needs redrawn to equal one drawn whole after it.
struct Patch {
    int x, y, width, height;
};
// In order: two opposite corner pixels, a block in the middle, the whole screen, one full row, one
// full column, a small block near a corner, and the last two columns.
const Patch patches[] = {{0, 0, 1, 1},     {639, 349, 1, 1}, {319, 159, 66, 76}, {0, 0, 640, 350},
                         {0, 200, 640, 1}, {400, 0, 1, 350}, {5, 7, 3, 2},       {638, 0, 2, 350}};

// The screen is taken by value, so the caller's copy stays as the state before the patch. Adding 5
// modulo 16 changes every index, which makes the patch exactly the changed area; index 11 becomes
// 0, so lit pixels also turn black.
std::vector<std::uint8_t> withPatch(std::vector<std::uint8_t> screen, const Patch& patch) {
    for (int y = patch.y; y < patch.y + patch.height; ++y)
        for (int x = patch.x; x < patch.x + patch.width; ++x) {
            auto& pixel = screen[static_cast<std::size_t>(y) * Screen::width + x];
            pixel = static_cast<std::uint8_t>((pixel + 5) % 16);
        }
    return screen;
}

TEST(ChangedArea, IsTheSmallestRectangleHoldingEveryChange) {
    const std::vector<std::uint8_t> before = patternedScreen();
    EXPECT_EQ(display::changedArea(before, before), (display::PictureRect{0, 0, 0, 0}));
    for (const Patch& patch : patches) {
        const display::PictureRect changed = display::changedArea(before, withPatch(before, patch));
        EXPECT_EQ(changed, (display::PictureRect{patch.x, patch.y, patch.width, patch.height}))
            << patch.x << "," << patch.y << " " << patch.width << "x" << patch.height;
    }
    // Two lone pixels far apart: the rectangle between them.
    const auto both = withPatch(withPatch(before, {600, 10, 1, 1}), {20, 300, 1, 1});
    // Both ends count: columns 20 to 600 are 581, and rows 10 to 300 are 291.
    EXPECT_EQ(display::changedArea(before, both), (display::PictureRect{20, 10, 581, 291}));
}

TEST(PictureScaler, RedrawingWhatChangedEqualsDrawingWhole) {
    const std::vector<std::uint8_t> before = patternedScreen();
    std::array<std::uint32_t, 16> colours{};
    // Even colour 0 maps to a non-zero value, 0x01010101. The check further down depends on this,
    // since there a zero pixel means one that was not written.
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = 0x01010101u * static_cast<std::uint32_t>(i + 1);
    for (const Size size : sizes) {
        const PictureScaler scaler(size.w, size.h);
        const std::size_t pitch = static_cast<std::size_t>(size.w) * 4;
        for (const Patch& patch : patches) {
            const std::vector<std::uint8_t> after = withPatch(before, patch);
            std::vector<std::byte> updated(pitch * static_cast<std::size_t>(size.h)), whole(updated.size());
            scaler.scale(before, colours, updated.data(), pitch);
            // The changed rectangle is in screen pixels and the region in window pixels. It has to
            // take in each picture pixel on which a changed screen pixel has a vote, or old
            // colours would remain in updated. The second scale still gets the whole screen,
            // because unchanged neighbours vote too.
            const display::PictureRect region = scaler.shownArea(display::changedArea(before, after));
            scaler.scale(after, colours, updated.data(), pitch, region);
            scaler.scale(after, colours, whole.data(), pitch);
            ASSERT_EQ(std::memcmp(updated.data(), whole.data(), whole.size()), 0)
                << size.w << "x" << size.h << " patch " << patch.x << "," << patch.y << " " << patch.width << "x"
                << patch.height;
            // And nothing outside the region is touched: written into zeros, only it is set.
            std::vector<std::byte> alone(whole.size());
            scaler.scale(after, colours, alone.data(), pitch, region);
            for (int y = 0; y < size.h; ++y)
                for (int x = 0; x < size.w; ++x) {
                    const bool inside =
                        x >= region.x && x < region.x + region.width && y >= region.y && y < region.y + region.height;
                    std::uint32_t pixel;
                    std::memcpy(&pixel, alone.data() + static_cast<std::size_t>(y) * pitch + x * 4u, 4);
                    // The test runs both ways: a zero inside the region is a pixel left out, a
                    // non-zero one outside it is a stray write.
                    ASSERT_EQ(pixel != 0, inside) << size.w << "x" << size.h << " at " << x << "," << y;
                }
        }
    }
}

TEST(PictureScaler, AnyRegionIsWrittenAsTheWholePictureHasIt) {
    const std::vector<std::uint8_t> screen = patternedScreen();
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = 0x01010101u * static_cast<std::uint32_t>(i + 1);
    const PictureScaler scaler(1280, 960);  // each screen row on two or three rows of the window
    const std::size_t pitch = 1280 * 4;
    std::vector<std::byte> whole(pitch * 960);
    scaler.scale(screen, colours, whole.data(), pitch);
    // The regions cut through blocks and reach over the edges. The first covers rows 11 to 17,
    // although rows 16 to 18 all show screen row 6. {-5, -5, 20, 20} leaves 15x15 pixels inside
    // the window, and {1270, 950, 40, 40} leaves 10x10.
    const display::PictureRect regions[] = {{10, 11, 50, 7},  {0, 0, 1280, 1},     {1279, 959, 1, 1},
                                            {-5, -5, 20, 20}, {1270, 950, 40, 40}, {0, 1, 1280, 958}};
    for (const display::PictureRect& region : regions) {
        std::vector<std::byte> part(whole.size());
        scaler.scale(screen, colours, part.data(), pitch, region);
        for (int y = 0; y < 960; ++y)
            for (int x = 0; x < 1280; ++x) {
                const bool inside =
                    x >= region.x && x < region.x + region.width && y >= region.y && y < region.y + region.height;
                const std::size_t at = static_cast<std::size_t>(y) * pitch + x * 4u;
                // Outside the region the expected pixel is zero, the value part was made with, so
                // a write there fails like a wrong colour inside.
                std::uint32_t got, want = 0;
                std::memcpy(&got, part.data() + at, 4);
                if (inside) std::memcpy(&want, whole.data() + at, 4);
                ASSERT_EQ(got, want) << "region " << region.x << "," << region.y << " at " << x << "," << y;
            }
    }
}

TEST(PictureScaler, ShownAreaOfTheWholeScreenIsThePicture) {
    for (const Size size : sizes) {
        const PictureScaler scaler(size.w, size.h);
        const display::PictureRect shown = scaler.shownArea({0, 0, Screen::width, Screen::height});
        // An empty picture is compared with an all-zero rectangle and not with picture(), whose
        // other members need not be zero.
        if (scaler.picture().width == 0 || scaler.picture().height == 0)
            EXPECT_EQ(shown, (display::PictureRect{0, 0, 0, 0}));
        else
            EXPECT_EQ(shown, scaler.picture()) << size.w << "x" << size.h;
    }
}

// A picture pixel on which several screen pixels fall: at 320x240, picture pixel (0, 1) shows
// screen columns 0 and 1 of rows 1 and 2.
struct BlockCase {
    const char* what;
    std::vector<std::array<int, 3>> lit;  // x, y, colour
    // The index expected at picture pixel (0, 1); every other pixel of the picture must be black.
    std::uint8_t shown;
};

TEST(PictureScaler, ShowsTheLitColourMostOfABlockHas) {
    // The lit positions stay within columns 0 and 1 of rows 1 and 2. Row 1 lands on 3 * 240 / 700
    // = 1.03 and row 2 on 1.71, both in picture row 1, while row 0 gives 0.34 and row 3 gives 2.4.
    const BlockCase cases[] = {
        {"all black", {}, 0},
        {"one lit pixel among three black", {{1, 2, 2}}, 2},
        {"the colour most of them have", {{0, 1, 4}, {1, 1, 4}, {0, 2, 9}}, 4},
        {"a tie goes to the higher index", {{0, 1, 4}, {1, 2, 9}}, 9},
        {"two and two", {{0, 1, 12}, {1, 1, 3}, {0, 2, 3}, {1, 2, 12}}, 12},
    };
    for (const BlockCase& c : cases) {
        std::vector<std::uint8_t> screen(static_cast<std::size_t>(Screen::width) * Screen::height, 0);
        for (const auto& [x, y, colour] : c.lit) screen[static_cast<std::size_t>(y) * Screen::width + x] = colour;
        std::vector<std::uint8_t> target(320 * 240, 0xEE);
        PictureScaler(320, 240).scale(screen, target.data(), 320);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                ASSERT_EQ(target[y * 320 + x], (x == 0 && y == 1) ? c.shown : 0) << c.what << " at " << x << "," << y;
    }
}

// A lone lit pixel shrunk to a 462x347 window (a 462x346 picture): shown on the one picture
// pixel under its centre, where sampling picture pixels' centres would miss (1, 0) and (2, 1).
TEST(PictureScaler, ShrunkKeepsALonePixelWhereItsCentreFalls) {
    struct Lone {
        int x, y, shownX, shownY;
    };
    // For column 320, 641 * 462 / 1280 = 231.36 gives 231, and for row 175, 351 * 346 / 700 =
    // 173.49 gives 173. The window's last row, 346, lies below the picture and must stay black for
    // each of them.
    for (const Lone lone : {Lone{1, 0, 1, 0}, Lone{2, 1, 1, 1}, Lone{639, 349, 461, 345}, Lone{320, 175, 231, 173},
                            Lone{0, 349, 0, 345}}) {
        std::vector<std::uint8_t> screen(static_cast<std::size_t>(Screen::width) * Screen::height, 0);
        screen[static_cast<std::size_t>(lone.y) * Screen::width + lone.x] = 15;
        std::vector<std::uint8_t> target(462 * 347, 0xEE);
        PictureScaler(462, 347).scale(screen, target.data(), 462);
        for (int y = 0; y < 347; ++y)
            for (int x = 0; x < 462; ++x)
                ASSERT_EQ(target[y * 462 + x], (x == lone.shownX && y == lone.shownY) ? 15 : 0)
                    << "lone " << lone.x << "," << lone.y << " at " << x << "," << y;
    }
}

// The program's own screens in windows narrower or lower than the screen: every lit pixel (the
// stars, the title's strokes, the menu's letters) lands on a lit picture pixel.
TEST(PictureScaler, ShrunkLosesNoLitPixelOfTheProgramsScreens) {
    const test::RecordedRun run({"R", "R", "N", "I"});
    // 639x479 narrows the columns slightly but enlarges the rows, so landsOn takes a different
    // branch for each side. 200x600 and 900x300 leave wide bars, which is why the lookup below
    // adds the picture's corner.
    const Size shrunk[] = {{462, 347}, {320, 240}, {160, 120}, {639, 479}, {200, 600}, {900, 300}, {64, 48}};
    for (std::size_t wait = 0; wait < run.waits.size(); ++wait) {
        const std::vector<std::uint8_t>& screen = run.screenAt(wait).pixels();
        for (const Size s : shrunk) {
            const PictureScaler scaler(s.w, s.h);
            const display::PictureRect r = scaler.picture();
            const std::vector<int> columns = landsOn(r.width, Screen::width), rows = landsOn(r.height, Screen::height);
            std::vector<std::uint8_t> target(static_cast<std::size_t>(s.w) * s.h);
            scaler.scale(screen, target.data(), static_cast<std::size_t>(s.w));
            int lit = 0, lost = 0;
            for (int y = 0; y < Screen::height; ++y)
                for (int x = 0; x < Screen::width; ++x) {
                    if (screen[static_cast<std::size_t>(y) * Screen::width + x] == 0) continue;
                    ++lit;
                    // Only black counts as lost. The colour may differ, since another screen pixel
                    // on the same picture pixel can win the vote.
                    lost += target[static_cast<std::size_t>(r.y + rows[y]) * s.w + r.x + columns[x]] == 0;
                }
            // Without this a blank screen would pass, having no lit pixel to lose.
            EXPECT_GT(lit, 100);
            EXPECT_EQ(lost, 0) << "wait " << wait << " at " << s.w << "x" << s.h << ": " << lost << " of " << lit;
        }
    }
}

}  // namespace
