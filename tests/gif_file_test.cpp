// Animated GIFs, decoded by Pillow (not the library that encodes them): every frame as the
// snapshot tool's screens, the loop, the delays, the rectangles that changed, and the errors.

#include "imagefile/gif_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "display/indexed_image.h"
#include "display/palette.h"
#include "display/window_image.h"
#include "gif_decoder.h"
#include "recorded_run.h"

namespace {

using display::IndexedImage;
using imagefile::GifError;
using imagefile::GifWriter;
namespace fs = std::filesystem;
using Pixels = std::vector<std::uint8_t>;
using test::decode;
using test::Decoded;
using test::DecodedFrame;

// Empty when the decoded picture shows `expected` through the palette, else the first
// differing pixel and how many differ.
std::string difference(const DecodedFrame& frame, const IndexedImage& expected) {
    std::size_t count = 0, first = 0;
    for (std::size_t i = 0; i < expected.pixels.size(); ++i)
        if (frame.rgb[i] != display::palette[expected.pixels[i]] && count++ == 0) first = i;
    if (count == 0) return {};
    std::ostringstream text;
    text << count << " pixels differ, the first at (" << first % expected.width << ", " << first / expected.width
         << "): expected colour " << int{expected.pixels[first]} << ", decoded 0x" << std::hex << frame.rgb[first];
    return text.str();
}

std::vector<std::uint8_t> encode(const std::vector<IndexedImage>& frames, int delay) {
    GifWriter writer(frames.front().width, frames.front().height);
    for (const IndexedImage& frame : frames) writer.addFrame(frame.pixels, delay);
    return writer.finish();
}

// The frames a GIF of `images` shows: each run of equal images as one frame, its time their sum.
struct Shown {
    IndexedImage image;
    int count;
};
std::vector<Shown> runsOfEqual(const std::vector<IndexedImage>& images) {
    std::vector<Shown> runs;
    for (const IndexedImage& image : images)
        if (!runs.empty() && runs.back().image.pixels == image.pixels)
            ++runs.back().count;
        else
            runs.push_back({image, 1});
    return runs;
}

void expectShows(const Decoded& decoded, const std::vector<IndexedImage>& images, int delay) {
    const std::vector<Shown> runs = runsOfEqual(images);
    ASSERT_EQ(decoded.width, images.front().width);
    ASSERT_EQ(decoded.height, images.front().height);
    EXPECT_EQ(decoded.loop, "0");
    ASSERT_EQ(decoded.frames.size(), runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(difference(decoded.frames[i], runs[i].image), "");
        EXPECT_EQ(decoded.frames[i].durationMs, 10 * delay * runs[i].count);
        EXPECT_EQ(decoded.frames[i].disposal, 1);  // left in place as the next frame's base
    }
}

// Every key wait's screen of a run, then its last screen, as the snapshot tool's images.
template <typename ToImage>
std::vector<IndexedImage> runImages(const std::vector<std::string>& keys, ToImage toImage) {
    std::vector<IndexedImage> images;
    for (const test::ScreenPixels& screen : test::shownScreens(keys).screens) images.push_back(toImage(screen));
    return images;
}

IndexedImage screenImage(const test::ScreenPixels& screen) { return {640, 350, screen}; }

IndexedImage image(int width, int height, Pixels pixels) { return {width, height, std::move(pixels)}; }

// --- whole sessions, every frame as the snapshot tool's ---

TEST(GifOfSession, EveryScreenOfATurnWithNamesEditorAndInformation) {
    // Names and references on and off, three steps of the turn, a key the menu ignores (an
    // unchanged screen), the information screen and back.
    const std::vector<std::string> keys{"R", "R", "N",    "V",       "<Right>", "<Enter>", "V", "<Right>", "<Enter>",
                                        "x", "V", "<Up>", "<Enter>", "N",       "I",       "x", "x",       "R"};
    const std::vector<IndexedImage> images = runImages(keys, screenImage);
    ASSERT_LT(runsOfEqual(images).size(), images.size()) << "the script should repeat a screen";
    expectShows(decode(encode(images, 7)), images, 7);
}

TEST(GifOfSession, TheWindowsFullSize) {
    const std::vector<IndexedImage> images =
        runImages({"R", "N", "V", "<Left>", "<Enter>", "I", "x"},
                  [](const test::ScreenPixels& screen) { return display::windowImage(screen, 1280, 960); });
    ASSERT_EQ(images.front().width, 1280);
    ASSERT_EQ(images.front().height, 960);
    expectShows(decode(encode(images, imagefile::defaultGifDelay)), images, imagefile::defaultGifDelay);
}

TEST(GifOfSession, ALetterboxedWindowAndAScale) {
    for (const auto& toImage : std::vector<IndexedImage (*)(const test::ScreenPixels&)>{
             [](const test::ScreenPixels& screen) { return display::windowImage(screen, 333, 101); },
             [](const test::ScreenPixels& screen) { return display::scaledImage(screen, 1); }}) {
        const std::vector<IndexedImage> images = runImages({"R", "N", "V", "<Down>", "<Enter>"}, toImage);
        expectShows(decode(encode(images, 3)), images, 3);
    }
}

// --- the file's shape ---

// The colours of the file's global table, 0xRRGGBB, as its header gives them.
std::vector<std::uint32_t> globalTable(const std::vector<std::uint8_t>& gif) {
    std::vector<std::uint32_t> table;
    if ((gif[10] & 0x80) == 0) return table;
    for (std::size_t i = 0; i < std::size_t{2} << (gif[10] & 7); ++i)
        table.push_back(std::uint32_t{gif[13 + 3 * i]} << 16 | std::uint32_t{gif[14 + 3 * i]} << 8 | gif[15 + 3 * i]);
    return table;
}

TEST(GifFile, HeaderAndAGlobalTableOfEveryColourByDefault) {
    GifWriter writer(3, 2);
    writer.addFrame(Pixels{0, 1, 2, 13, 14, 15});
    const std::vector<std::uint8_t> gif = writer.finish();
    ASSERT_GT(gif.size(), 13u + 48u);
    EXPECT_EQ(std::string(gif.begin(), gif.begin() + 6), "GIF89a");
    EXPECT_EQ(gif[6] | gif[7] << 8, 3);
    EXPECT_EQ(gif[8] | gif[9] << 8, 2);
    EXPECT_EQ(gif[10] & 0x87, 0x83);  // a global table of 2^(3+1) colours
    std::vector<std::uint32_t> table = globalTable(gif), palette(display::palette.begin(), display::palette.end());
    std::sort(table.begin(), table.end());
    std::sort(palette.begin(), palette.end());
    EXPECT_EQ(table, palette);
    EXPECT_EQ(gif.back(), ';');
}

// Told which colours the frames show, the table holds those alone, in as few entries as a
// power of two allows; a frame that shows another colour all the same still shows it.
TEST(GifFile, TheGlobalTableHoldsTheColoursShown) {
    struct Case {
        const char* name;
        std::vector<int> shown;
        std::size_t tableSize;
    };
    const std::vector<Case> cases{
        {"black alone", {0}, 2},
        {"two", {0, 12}, 2},
        {"the view's four", {0, 9, 14, 15}, 4},
        {"three of the rarer ones", {2, 5, 13}, 4},
        {"five", {0, 1, 4, 14, 15}, 8},
        {"nine", {0, 1, 2, 3, 4, 5, 6, 7, 8}, 16},
        {"none", {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        imagefile::GifColours shown;
        for (const int colour : c.shown) shown.set(static_cast<std::size_t>(colour));
        // The first frame shows the colours told; the second one more, the third none of them.
        Pixels first(16, 0), second, third(16, 0);
        for (std::size_t i = 0; i < c.shown.size(); ++i) first[i] = static_cast<std::uint8_t>(c.shown[i]);
        second = first;
        second[15] = 11;
        for (std::size_t i = 0; i < third.size(); ++i) third[i] = static_cast<std::uint8_t>(15 - i);
        GifWriter writer(4, 4, shown);
        for (const Pixels* frame : {&first, &second, &third}) writer.addFrame(*frame, 10);
        const std::vector<std::uint8_t> gif = writer.finish();
        const std::vector<std::uint32_t> table = globalTable(gif);
        EXPECT_EQ(table.size(), c.tableSize);
        for (const int colour : c.shown)
            EXPECT_NE(std::find(table.begin(), table.end(), display::palette[static_cast<std::size_t>(colour)]),
                      table.end())
                << "colour " << colour;
        expectShows(decode(gif), {image(4, 4, first), image(4, 4, second), image(4, 4, third)}, 10);
    }
}

TEST(GifFile, OneFrameLoopsForEverWithTheDefaultDelay) {
    GifWriter writer(4, 3);
    const IndexedImage only = image(4, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15});
    writer.addFrame(only.pixels);
    const Decoded decoded = decode(writer.finish());
    ASSERT_EQ(decoded.frames.size(), 1u);
    EXPECT_EQ(decoded.loop, "0");
    EXPECT_EQ(decoded.frames[0].durationMs, 200);
    EXPECT_EQ(std::vector<int>(
                  {decoded.frames[0].left, decoded.frames[0].top, decoded.frames[0].right, decoded.frames[0].bottom}),
              std::vector<int>({0, 0, 4, 3}));
    EXPECT_EQ(difference(decoded.frames[0], only), "");
}

TEST(GifFile, FramesOfOnePixel) {
    const std::vector<IndexedImage> images{image(1, 1, {9}), image(1, 1, {9}), image(1, 1, {0}), image(1, 1, {15})};
    expectShows(decode(encode(images, 1)), images, 1);
}

TEST(GifFile, EachFrameAfterTheFirstIsTheRectangleThatChanged) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> changed;  // pixels (x, y) of an 8 x 6 frame given colour 12
        std::vector<int> rect;                     // left, top, right, bottom (exclusive)
    };
    const std::vector<Case> cases{
        {"one pixel inside", {{3, 2}}, {3, 2, 4, 3}},
        {"two corners of a box", {{5, 1}, {2, 4}}, {2, 1, 6, 5}},
        {"the top left pixel", {{0, 0}}, {0, 0, 1, 1}},
        {"the bottom right pixel", {{7, 5}}, {7, 5, 8, 6}},
        {"a column at the right edge", {{7, 0}, {7, 5}}, {7, 0, 8, 6}},
        {"a row at the bottom edge", {{0, 5}, {7, 5}}, {0, 5, 8, 6}},
        {"opposite corners", {{0, 0}, {7, 5}}, {0, 0, 8, 6}},
        {"nothing, once the delay is full", {}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IndexedImage first = image(8, 6, Pixels(48));
        for (std::size_t i = 0; i < first.pixels.size(); ++i)
            first.pixels[i] = static_cast<std::uint8_t>(i % 7);  // no two neighbours alike
        IndexedImage second = first;
        for (const auto& [x, y] : c.changed) second.pixels[y * 8 + x] = 12;
        GifWriter writer(8, 6);
        writer.addFrame(first.pixels, 10);
        // An equal frame is merged into the one before while the sum fits a frame's delay.
        const int secondDelay = c.changed.empty() ? imagefile::maxGifDelay : 30;
        writer.addFrame(second.pixels, secondDelay);
        const Decoded decoded = decode(writer.finish());
        ASSERT_EQ(decoded.frames.size(), 2u);
        const DecodedFrame& frame = decoded.frames[1];
        EXPECT_EQ(std::vector<int>({frame.left, frame.top, frame.right, frame.bottom}), c.rect);
        EXPECT_EQ(frame.durationMs, 10 * secondDelay);
        EXPECT_EQ(difference(decoded.frames[0], first), "");
        EXPECT_EQ(difference(frame, second), "");
    }
}

TEST(GifFile, EqualFramesShareOneFrameUpToTheLongestDelay) {
    const IndexedImage a = image(2, 2, {1, 2, 3, 4}), b = image(2, 2, {1, 2, 3, 5});
    GifWriter writer(2, 2);
    for (const int delay : {5, 0, 7}) writer.addFrame(a.pixels, delay);
    writer.addFrame(b.pixels, 65000);
    writer.addFrame(b.pixels, 535);
    writer.addFrame(b.pixels, 1);  // over 65535 in all: a frame of its own
    writer.addFrame(a.pixels, 2);
    const Decoded decoded = decode(writer.finish());
    std::vector<int> durations;
    for (const DecodedFrame& frame : decoded.frames) durations.push_back(frame.durationMs);
    EXPECT_EQ(durations, std::vector<int>({120, 655350, 10, 20}));
    ASSERT_EQ(decoded.frames.size(), 4u);
    EXPECT_EQ(difference(decoded.frames[2], b), "");
    EXPECT_EQ(difference(decoded.frames[3], a), "");
}

// --- errors: reported, and the writer is spent ---

TEST(GifErrors, SizesOutsideOneTo65535) {
    for (const auto& [width, height] :
         std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {-1, 5}, {65536, 1}, {1, 65536}})
        EXPECT_THROW(GifWriter(width, height), GifError) << width << "x" << height;
    EXPECT_NO_THROW(GifWriter(65535, 1));
}

TEST(GifErrors, BadFramesAndCallsAfterTheEnd) {
    struct Case {
        const char* name;
        bool firstFrame;
        void (*misuse)(GifWriter&);
    };
    const std::vector<Case> cases{
        {"too few pixels", true, [](GifWriter& w) { w.addFrame(Pixels(5)); }},
        {"too many pixels", true, [](GifWriter& w) { w.addFrame(Pixels(7)); }},
        {"colour 16", true,
         [](GifWriter& w) {
             w.addFrame(Pixels{0, 0, 0, 0, 0, 16});
         }},
        {"colour 255", true,
         [](GifWriter& w) {
             w.addFrame(Pixels{255, 0, 0, 0, 0, 0});
         }},
        {"a negative delay", true, [](GifWriter& w) { w.addFrame(Pixels(6), -1); }},
        {"a delay past 65535", true, [](GifWriter& w) { w.addFrame(Pixels(6), 65536); }},
        {"no frame", false, [](GifWriter& w) { w.finish(); }},
        {"a frame after the end", true,
         [](GifWriter& w) {
             w.finish();
             w.addFrame(Pixels(6));
         }},
        {"finishing twice", true,
         [](GifWriter& w) {
             w.finish();
             w.finish();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GifWriter writer(3, 2);
        if (c.firstFrame) writer.addFrame(Pixels{1, 2, 3, 4, 5, 6});
        try {
            c.misuse(writer);
            ADD_FAILURE() << "no error";
        } catch (const GifError& error) {
            EXPECT_EQ(std::string(error.what()).rfind("impossibile creare la GIF: ", 0), 0u) << error.what();
        }
        // Nothing is half made: once a call has failed, the file is never handed out.
        EXPECT_THROW(writer.finish(), GifError);
    }
}

}  // namespace
