#pragma once
// Animated GIFs of 16-colour screens, built in memory: the palette as the global colour table,
// looping for ever, each frame after the first only as the rectangle that changed. Frames are
// streamed in one at a time and only the last two are kept, so an animation of any length
// needs the memory of two frames besides the bytes of the file itself.

#include <cstdint>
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

class GifWriter {
public:
    // Every frame is width x height (each 1..maxGifSide). Throws GifError.
    GifWriter(int width, int height);
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    // One frame: width x height colour indices (0..15 into display::palette), row by row from the
    // top left, shown for `delay` hundredths (0..maxGifDelay). A frame equal to the one before
    // only lengthens that frame's time (as long as the sum fits a frame's delay), so the file
    // plays the same with fewer frames. Throws GifError; the writer is then spent and every
    // later call throws too.
    void addFrame(std::span<const std::uint8_t> pixels, int delay = defaultGifDelay);

    // The whole file. Throws GifError when no frame was added or an earlier call failed; the
    // writer is spent afterwards either way.
    std::vector<std::uint8_t> finish();

private:
    struct Encoder;

    void checkUsable() const;
    void writePending();
    [[noreturn]] void fail(const char* what);

    int width_, height_;
    std::unique_ptr<Encoder> encoder_;
    std::vector<std::uint8_t> shown_;    // the picture as it stands before the pending frame
    std::vector<std::uint8_t> pending_;  // the last frame added, written once its time is known
    int pendingDelay_ = 0;
    bool hasPending_ = false;
    bool spent_ = false;
};

}  // namespace imagefile
