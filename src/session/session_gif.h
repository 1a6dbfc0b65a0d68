#pragma once
// The session's animated GIF, the one way every host makes it (the window's F9, the page's
// saver, the benchmark): the keys replayed from the program's start (session_replay.h), the
// last maxSessionScreens screens each as the picture a window of the given size shows, five a
// second, handed to a sink frame by frame, so that memory stays flat however many screens.

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "imagefile/gif_file.h"

namespace session {

// Thrown once `stop` is set while the GIF is being made.
struct SessionGifStopped {};

// The colours the session's saved screens show, each as display::windowImage gives it (black
// for the bars): what the GIF's colour table needs. A replay of its own.
imagefile::GifColours sessionColours(const std::vector<std::string>& keys, int width, int height);

// Told after each screen is encoded: how many are done, of how many in all.
using SessionGifProgress = std::function<void(std::size_t done, std::size_t total)>;

// Writes the GIF of `keys` at display::windowImage(screen, width, height) to `sink`, its colour
// table of the colours the screens show (a first replay finds them), and returns the number
// of screens. Throws imagefile::GifError, what the sink throws, or SessionGifStopped.
std::size_t writeSessionGif(const std::vector<std::string>& keys, int width, int height, const imagefile::GifSink& sink,
                            const std::atomic<bool>* stop = nullptr, const SessionGifProgress& progress = {});

}  // namespace session
