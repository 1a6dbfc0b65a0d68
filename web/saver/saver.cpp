// The page's pictures, in a WebAssembly module of its own that the page fetches only when
// "Immagine" or "GIF" is first pressed: a copy of the core that replays the session's keys
// through the one scripted run into the session's GIF, as the window's F9 makes it, and the
// display services' picture at a window's size. Standalone, with no JavaScript loader; a failure traps
// (nothing is caught here), which the page takes as a failed save.
//   saverInput(bytes)                  -> where the page writes its input
//   saverGif(width, height)            -> the GIF of the session held in the input: the link's
//                                         key script, a 0 byte, then each key text the page
//                                         gave, as its length and its bytes; gives the number
//                                         of screens, 0 when the session is too long
//   saverPicture(width, height)        -> the input's 640x350 colour indices at that size
//   saverOutput(), saverOutputSize()   -> the GIF's bytes, or the picture's indices
//   saverPalette()                     -> the 16 colours, 0xRRGGBB
// It imports saverProgress(done, total), told after each screen of a GIF.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "display/palette.h"
#include "display/screen.h"
#include "display/window_image.h"
#include "keyscript/key_script.h"
#include "session/session_gif.h"
#include "session/session_replay.h"

namespace {

struct Buffers {
    std::vector<std::uint8_t> input;
    std::vector<std::uint8_t> output;
};

// The page saves one thing at a time.
Buffers& buffers() {
    static Buffers held;
    return held;
}

session::SessionKeys sessionOf(const std::vector<std::uint8_t>& input) {
    session::SessionKeys keys;
    std::size_t at = 0;
    while (at < input.size() && input[at] != 0) ++at;
    const std::string script(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::string& key : keyscript::parseKeyScript(script)) keys.add(std::move(key));
    for (++at; at < input.size();) {
        const std::size_t length = input[at++];
        if (at + length > input.size()) break;
        keys.add(std::string(input.begin() + static_cast<std::ptrdiff_t>(at),
                             input.begin() + static_cast<std::ptrdiff_t>(at + length)));
        at += length;
    }
    return keys;
}

}  // namespace

extern "C" {

// Told after each screen of a GIF: how many are done, of how many. The page's worker shows it.
void saverProgress(int done, int total);  // imported (saver/saver_imports.js)

__attribute__((export_name("saverInput"))) std::uint8_t* saverInput(int bytes) {
    buffers().input.assign(static_cast<std::size_t>(bytes), 0);
    return buffers().input.data();
}

// The session's GIF as every host makes it (session/session_gif.h), gathered in the output.
__attribute__((export_name("saverGif"))) int saverGif(int width, int height) {
    const session::SessionKeys keys = sessionOf(buffers().input);
    if (keys.tooLong()) return 0;
    std::vector<std::uint8_t>& output = buffers().output;
    output.clear();
    const std::size_t screens = session::writeSessionGif(
        keys.keys(), width, height,
        [&output](std::span<const std::uint8_t> part) { output.insert(output.end(), part.begin(), part.end()); },
        nullptr,
        [](std::size_t done, std::size_t total) { saverProgress(static_cast<int>(done), static_cast<int>(total)); });
    return static_cast<int>(screens);
}

__attribute__((export_name("saverPicture"))) const std::uint8_t* saverPicture(int width, int height) {
    buffers().output = display::windowImage(buffers().input, width, height).pixels;
    return buffers().output.data();
}

__attribute__((export_name("saverPalette"))) const std::uint32_t* saverPalette() { return display::palette.data(); }

__attribute__((export_name("saverOutput"))) const std::uint8_t* saverOutput() { return buffers().output.data(); }
__attribute__((export_name("saverOutputSize"))) int saverOutputSize() {
    return static_cast<int>(buffers().output.size());
}
}
