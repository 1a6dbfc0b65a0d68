// The session's GIF (F9's, the page's): replayed from the keys alone, decoded by Pillow, every screen equal
// to the screen of the same key wait in a run of the same keys, at the picture's scale; long sessions keep
// their last screens, and the record of keys stops at its bound.

#include "session/session_gif.h"

#include <algorithm>
#include <atomic>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "display/palette.h"
#include "display/window_image.h"
#include "gif_decoder.h"
#include "recorded_run.h"
#include "session/session_replay.h"

namespace {

using Keys = std::vector<std::string>;

// The decoded screens, one per 200 ms the GIF shows each: a frame the encoder lengthened
// because nothing changed counts as many screens as its time holds.
std::vector<const test::DecodedFrame*> screensOf(const test::Decoded& gif) {
    std::vector<const test::DecodedFrame*> screens;
    for (const test::DecodedFrame& frame : gif.frames)
        for (int i = 0; i < frame.durationMs / 200; ++i) screens.push_back(&frame);
    return screens;
}

bool shows(const test::DecodedFrame& frame, const display::IndexedImage& expected) {
    if (frame.rgb.size() != expected.pixels.size()) return false;
    for (std::size_t i = 0; i < expected.pixels.size(); ++i)
        if (frame.rgb[i] != display::palette[expected.pixels[i]]) return false;
    return true;
}

std::vector<std::uint8_t> sessionGif(const Keys& keys, int width, int height) {
    std::vector<std::uint8_t> bytes;
    session::writeSessionGif(keys, width, height, [&](std::span<const std::uint8_t> part) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    });
    return bytes;
}

// `keys` end at a key wait, as a session that goes on does.
void expectTheSnapshotScreens(const Keys& keys, int scale, std::size_t firstScreen) {
    const test::ShownScreens expected = test::shownScreens(keys);
    ASSERT_EQ(expected.outcome.end, session::RunEnd::scriptRanOut);
    const test::Decoded gif = test::decode(sessionGif(keys, 640 * scale, 480 * scale));
    EXPECT_EQ(gif.loop, "0");
    EXPECT_EQ(gif.width, 640 * scale);
    EXPECT_EQ(gif.height, 480 * scale);
    const auto screens = screensOf(gif);
    ASSERT_EQ(screens.size(), expected.screens.size() - firstScreen);
    for (std::size_t i = 0; i < screens.size(); ++i)
        EXPECT_TRUE(shows(*screens[i], display::scaledImage(expected.screens[firstScreen + i], scale)))
            << "screen " << firstScreen + i;
}

TEST(SessionGif, EveryScreenSinceTheStartAtThePicturesScale) {
    const Keys keys{"R", "N", "V", std::string{'\0', 77}, "\r", "I", "x", "x", "x", "R"};
    expectTheSnapshotScreens(keys, 1, 0);
    expectTheSnapshotScreens(keys, 2, 0);
}

TEST(SessionGif, ALongSessionKeepsItsLastScreens) {
    // The references turned round and round: screens that differ, more than the GIF holds.
    const Keys keys(session::maxSessionScreens + 40, "R");
    expectTheSnapshotScreens(keys, 1, 41);
}

TEST(SessionGif, ASessionWithNoKeyYetIsItsFirstScreen) { expectTheSnapshotScreens({}, 1, 0); }

// The page's sizes are any window's: letterboxed, with bars on either side.
TEST(SessionGif, EveryScreenAsAWindowOfAnySizeShowsIt) {
    const Keys keys{"R", "V", std::string{'\0', 72}, "\r", "I"};
    const test::ShownScreens expected = test::shownScreens(keys);
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{848, 636}, {333, 101}, {300, 900}, {1, 1}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const test::Decoded gif = test::decode(sessionGif(keys, width, height));
        const auto screens = screensOf(gif);
        ASSERT_EQ(screens.size(), expected.screens.size());
        for (std::size_t i = 0; i < screens.size(); ++i)
            EXPECT_TRUE(shows(*screens[i], display::windowImage(expected.screens[i], width, height))) << i;
    }
}

// The file's colour table holds the colours the saved screens show, and no more: the view's
// four, and black for the bars of a picture that is not 4:3.
TEST(SessionGif, TheColourTableHoldsTheColoursOfTheScreensSaved) {
    const std::string right{'\0', 77};
    EXPECT_EQ(session::sessionColours({"R", "R", "N"}, 640, 480),
              imagefile::GifColours{1 << 0 | 1 << 9 | 1 << 14 | 1 << 15});
    const std::vector<Keys> sessions{{"N", "V", right}, {"I", "x"}, {"Q"}, {"R", "I", "x", "x", "V", "\r"}};
    for (const Keys& keys : sessions) {
        imagefile::GifColours shown;
        for (const test::ScreenPixels& screen : test::shownScreens(keys).screens)
            for (const std::uint8_t colour : screen) shown.set(colour);
        EXPECT_EQ(session::sessionColours(keys, 1280, 960), shown) << keys.size() << " keys";
        EXPECT_EQ(session::sessionColours(keys, 1000, 960), imagefile::GifColours(shown).set(0)) << keys.size();
    }
    const std::vector<std::uint8_t> gif = sessionGif({"R", "R", "N"}, 640, 480);
    EXPECT_EQ(gif[10] & 0x87, 0x81);  // a global table of 2^(1+1) colours
}

TEST(SessionGif, IsHandedToTheSinkFrameByFrame) {
    const Keys keys(40, "R");  // screens that all differ
    std::size_t parts = 0, largest = 0;
    const std::size_t screens = session::writeSessionGif(keys, 1280, 960, [&](std::span<const std::uint8_t> part) {
        ++parts;
        largest = std::max(largest, part.size());
    });
    EXPECT_EQ(screens, keys.size() + 1);
    EXPECT_GE(parts, screens);
    EXPECT_LT(largest, 1280u * 960u / 4);
}

TEST(SessionGif, StopsWhenAsked) {
    std::atomic<bool> stop{false};
    std::size_t parts = 0;
    EXPECT_THROW(session::writeSessionGif(
                     Keys(30, "R"), 640, 480,
                     [&](std::span<const std::uint8_t>) {
                         if (++parts == 3) stop = true;
                     },
                     &stop),
                 session::SessionGifStopped);
    EXPECT_LT(parts, 10u);
}

// The replay hands over the screens a run of the same keys shows, wherever the session stands.
TEST(ReplayScreens, EndsOnTheScreenTheLastKeyLeftFromEveryScreen) {
    const std::string right{'\0', 77};
    const std::vector<Keys> sessions{{},    {"R"},      {"V"},      {"V", right},
                                     {"I"}, {"I", "x"}, {"R", "Q"}, {"V", right, "\r", "N", "I", "x", "x"}};
    for (const Keys& keys : sessions) {
        const test::ShownScreens expected = test::shownScreens(keys);
        std::vector<std::vector<std::uint8_t>> replayed;
        session::replayScreens(keys, 100, [&](const display::Screen& screen) { replayed.push_back(screen.pixels()); });
        ASSERT_EQ(replayed.size(), expected.screens.size()) << keys.size();
        for (std::size_t i = 0; i < replayed.size(); ++i)
            EXPECT_TRUE(replayed[i] == expected.screens[i]) << keys.size() << " keys, screen " << i;
    }
}

TEST(SessionKeys, KeepsTheKeysInOrderUpToTheBound) {
    session::SessionKeys session;
    for (std::size_t i = 0; i < session::maxSessionKeys; ++i) session.add(i % 2 ? "R" : "N");
    EXPECT_FALSE(session.tooLong());
    EXPECT_EQ(session.keys().size(), session::maxSessionKeys);
    EXPECT_EQ(session.keys()[0], "N");
    EXPECT_EQ(session.keys()[1], "R");
    session.add("Q");
    EXPECT_TRUE(session.tooLong());
    EXPECT_EQ(session.keys().size(), session::maxSessionKeys);
}

}  // namespace
