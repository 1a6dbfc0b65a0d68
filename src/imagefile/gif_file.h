#pragma once
// Animated GIFs of 16-colour screens: the palette as the global colour table, looping for ever,
// each frame after the first only as the rectangle that changed, its unchanged pixels
// transparent where that packs smaller. Frames are streamed in one at a time and each is handed
// to a sink as soon as its time is known: only the last two screens are kept, so an animation
// of any length needs the memory of two frames and one frame's codes.

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

namespace imagefile {

class GifError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Five screens a second: about the pace at which a person presses keys, so a replayed session
// reads as it was typed and a 72-step turn takes a quarter of a minute. Browsers show any delay
// below 2 hundredths as 10, so the default stays clear of that.
inline constexpr int defaultGifDelay = 20;  // hundredths of a second
inline constexpr int maxGifDelay = 65535;   // what a frame's 16-bit delay can hold
inline constexpr int maxGifSide = 65535;

// Where the file's bytes go, in order, as they are made. It throws when it cannot take them
// (std::system_error for a file); the writer is then spent.
using GifSink = std::function<void(std::span<const std::uint8_t>)>;

// Which of the 16 colours (display::palette) the frames show: the file's colour table holds
// those alone, which a decoder then reads with fewer bits. A frame may still show any colour;
// one past the table brings a whole table of its own.
using GifColours = std::bitset<16>;
inline constexpr GifColours everyGifColour{0xffff};

class GifWriter {
public:
    // Every frame is width x height (each 1..maxGifSide). The file is built in memory and
    // finish() gives it. Throws GifError.
    GifWriter(int width, int height, GifColours shown = everyGifColour);
    // The same, each part of the file handed to `sink` as it is made. Throws GifError, or what
    // the sink throws.
    GifWriter(int width, int height, GifSink sink, GifColours shown = everyGifColour);
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    // One frame: width x height colour indices (0..15 into display::palette), row by row from the
    // top left, shown for `delay` hundredths (0..maxGifDelay). A frame equal to the one before
    // only lengthens that frame's time (as long as the sum fits a frame's delay), so the file
    // plays the same with fewer frames. Throws GifError, or what the sink throws; the writer is
    // then spent and every later call throws GifError.
    void addFrame(std::span<const std::uint8_t> pixels, int delay = defaultGifDelay);

    // Writes the last frame and the trailer. Throws as addFrame does, and GifError when no frame
    // was added; the writer is spent afterwards either way.
    void close();

    // close(), then the whole file when it was built in memory (nothing for a sink's).
    std::vector<std::uint8_t> finish();

private:
    void checkUsable() const;
    void writePending();
    void put(std::span<const std::uint8_t> bytes);
    void putColourTable(std::vector<std::uint8_t>& out, unsigned size) const;
    [[noreturn]] void fail(const char* what);

    int width_, height_;
    GifSink sink_;
    std::array<std::uint8_t, 16> tableOrder_{};  // the colour at each index of the file's table
    std::array<std::uint8_t, 16> tableIndex_{};  // and the index of each colour
    unsigned globalTableSize_ = 16;
    std::vector<std::uint8_t> bytes_;      // the file, when it is built in memory
    std::vector<std::uint8_t> shown_;      // the picture as it stands before the pending frame
    std::vector<std::uint8_t> pending_;    // the last frame added, written once its time is known
    std::vector<std::uint16_t> lzwTable_;  // the LZW string table, kept all zero between codings
    int pendingDelay_ = 0;
    bool hasPending_ = false;
    bool spent_ = false;
};

}  // namespace imagefile
