#pragma once
// F9's animated GIF of the session so far: its keys replayed (session/session_replay.h) and
// every screen encoded in memory at the picture's scale.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

// Thrown when `stop` is set while the GIF is being made.
struct SessionGifStopped {};

// The last session::maxSessionScreens screens of `keys` replayed, each as display::scaledImage
// at `scale`. Throws imagefile::GifError, or SessionGifStopped.
std::vector<std::uint8_t> sessionGif(const std::vector<std::string>& keys, int scale,
                                     const std::atomic<bool>& stop = std::atomic<bool>{false});

}  // namespace app
