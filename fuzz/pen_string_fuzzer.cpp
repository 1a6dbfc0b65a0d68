// libFuzzer target: any bytes as a pen string, on a fresh screen and on one clipped to the
// drawing band. An illegal call is the reader's answer to bad input; anything else (a crash,
// a hang, a read out of bounds, undefined behaviour) is a finding.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "display/illegal_call.h"
#include "display/screen.h"
#include "vectortext/pen_string.h"

namespace {

void run(display::Screen& screen, std::string_view commands) {
    try {
        vectortext::runPenString(screen, commands);
    } catch (const display::IllegalCall&) {}
}

struct Screens {
    display::Screen whole;
    display::Screen band;
    Screens() { band.setViewport(0, 50, 639, 300); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Each run starts from copies of screens built once: as fresh as new ones, without
    // allocating (and page-faulting in) two new pixel buffers per input.
    static const Screens fresh;
    static Screens screens;
    screens = fresh;
    const std::string_view commands(reinterpret_cast<const char*>(data), size);
    run(screens.whole, commands);
    run(screens.band, commands);
    return 0;
}
