#include "session_gif.h"

#include <optional>

#include "display/window_image.h"
#include "imagefile/gif_file.h"
#include "session/scripted_run.h"

namespace app {

std::vector<std::uint8_t> sessionGif(const std::vector<std::string>& keys, int scale) {
    // Every key is taken at a wait of its own, and the replay ends waiting for one more: one
    // screen more than keys.
    const std::size_t screens = keys.size() + 1;
    const std::size_t skipped = screens > maxSessionGifScreens ? screens - maxSessionGifScreens : 0;
    std::optional<imagefile::GifWriter> gif;
    const auto add = [&](const display::Screen& screen) {
        const display::IndexedImage image = display::scaledImage(screen.pixels(), scale);
        if (!gif) gif.emplace(image.width, image.height);
        gif->addFrame(image.pixels);
    };
    session::ScriptedRun run([&](const session::KeyWait& wait) -> std::optional<std::string> {
        if (wait.index >= keys.size()) return std::nullopt;
        if (wait.index >= skipped) add(wait.screen);
        return keys[wait.index];
    });
    run.run();
    if (run.waits() >= skipped) add(run.screen());
    if (!gif) throw imagefile::GifError("impossibile creare la GIF: nessuna immagine");
    return gif->finish();
}

}  // namespace app
