/*
 * Makes the GIF in two replays of the same keys: the first gathers the colours in use, the second
 * scales and encodes each screen. Two are needed because the writer takes its colours when it is
 * created, before any frame. The stop flag is read between the replays and then before each frame.
 */
#include "session/session_gif.h"

#include <algorithm>
#include <optional>

#include "display/picture_scaler.h"
#include "display/screen.h"
#include "display/window_image.h"
#include "session/session_replay.h"

namespace session {

imagefile::GifColours sessionColours(const std::vector<std::string>& keys, int width, int height) {
    std::array<bool, 16> seen{};
    replayScreens(keys, maxSessionScreens, [&](const display::Screen& screen) {
        // The mask keeps the index within the 16 entries: 17 counts as 1.
        for (const std::uint8_t colour : screen.pixels()) seen[colour & 15] = true;
    });
    imagefile::GifColours colours;
    for (std::size_t colour = 0; colour < seen.size(); ++colour) colours.set(colour, seen[colour]);
    // The bars beside a picture that is not 4:3.
    const display::PictureScaler scaler(width, height);
    // The bars are not among the screen's own pixels, so their colour 0 is added here. A 4:3
    // picture cannot fill 800 x 800, for example.
    if (scaler.picture().width != scaler.targetWidth() || scaler.picture().height != scaler.targetHeight())
        colours.set(0);
    return colours;
}

std::size_t writeSessionGif(const std::vector<std::string>& keys, int width, int height, const imagefile::GifSink& sink,
                            const std::atomic<bool>* stop, const SessionGifProgress& progress) {
    const imagefile::GifColours colours = sessionColours(keys, width, height);
    if (stop != nullptr && *stop) throw SessionGifStopped{};
    std::optional<imagefile::GifWriter> gif;
    std::size_t screens = 0;
    // One screen before any key and one after each: 10 keys give 11, while 500 keys are capped at
    // 300.
    const std::size_t total = std::min(keys.size() + 1, maxSessionScreens);
    replayScreens(keys, maxSessionScreens, [&](const display::Screen& screen) {
        // ScriptedRun catches only KeyScriptEnded and IllegalCall, so this passes out through the
        // replay to the caller.
        if (stop != nullptr && *stop) throw SessionGifStopped{};
        const display::IndexedImage image = display::windowImage(screen.pixels(), width, height);
        // Created at the first screen because the size comes from the scaled image.
        if (!gif) gif.emplace(image.width, image.height, sink, colours);
        gif->addFrame(image.pixels, imagefile::defaultGifDelay);
        ++screens;
        if (progress) progress(screens, total);
    });
    // replayScreens hands over one screen at least, the first.
    gif->close();
    return screens;
}

}  // namespace session
