/*
 * Encodes replayed screens as a GIF in memory, one frame for each screen.
 */
#include "session_gif.h"

#include <optional>

#include "display/window_image.h"
#include "imagefile/gif_file.h"
#include "session/session_replay.h"

namespace app {

std::vector<std::uint8_t> sessionGif(const std::vector<std::string>& keys, int scale, const std::atomic<bool>& stop) {
    std::optional<imagefile::GifWriter> gif;
    session::replayScreens(keys, session::maxSessionScreens, [&](const display::Screen& screen) {
        // Tested before a screen is scaled and encoded; the exception abandons the frames made so
        // far.
        if (stop) throw SessionGifStopped{};
        const display::IndexedImage image = display::scaledImage(screen.pixels(), scale);
        // The first screen's image sets the GIF's size.
        if (!gif) gif.emplace(image.width, image.height);
        gif->addFrame(image.pixels);
    });
    if (!gif) throw imagefile::GifError("impossibile creare la GIF: nessuna immagine");
    return gif->finish();
}

}  // namespace app
