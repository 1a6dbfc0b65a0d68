#pragma once
// F9's animated GIF of the session so far: its keys replayed (session/session_replay.h) and
// every screen encoded in memory at the picture's scale.

#include <cstdint>
#include <string>
#include <vector>

namespace app {

// The last session::maxSessionScreens screens of `keys` replayed, each as display::scaledImage
// at `scale`. Throws imagefile::GifError.
std::vector<std::uint8_t> sessionGif(const std::vector<std::string>& keys, int scale);

}  // namespace app
