// The stars turning: the view's own key waits of a turn of STEPS steps (72 unless given: 76
// screens at 640x350), streamed into one animated GIF and one PNG per screen as the run goes.
// Writes DIR/turn.gif and DIR/png/NNNNN.png and prints "frames N", "gif BYTES", "png BYTES"
// and "encode_ms MS" (the time spent in the GIF writer) for bench/gif_size.sh.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "imagefile/gif_file.h"
#include "imagefile/png_file.h"
#include "snapshot/script_run.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// R R N (references and names on), then the viewpoint stepped to the right once per step.
std::string turnScript(int steps) {
    std::string script = "R R N";
    for (int step = 0; step < steps; ++step) script += " V <Right> <Enter>";
    return script;
}

// Takes the screens of the view's own waits: those before R, N or V, and the last one, where
// the script runs out back at the view.
class ViewScreens : public snapshot::CaptureSink {
public:
    explicit ViewScreens(const fs::path& pngFolder) : pngFolder_(pngFolder) {}

    void keyWait(std::size_t, const display::Screen& screen, std::string_view nextKey) override {
        if (nextKey == "R" || nextKey == "N" || nextKey == "V") take(screen.pixels());
    }
    void lastScreen(std::size_t, const display::Screen& screen, const snapshot::TapeOutcome&) override {
        take(screen.pixels());
    }

    std::vector<std::uint8_t> finish() {
        const Clock::time_point start = Clock::now();
        std::vector<std::uint8_t> gif = writer_.finish();
        encodeTime += Clock::now() - start;
        return gif;
    }

    std::size_t frames = 0;
    std::uintmax_t pngBytes = 0;
    Clock::duration encodeTime{};

private:
    void take(const snapshot::ScreenPixels& screen) {
        const Clock::time_point start = Clock::now();
        writer_.addFrame(screen);
        encodeTime += Clock::now() - start;
        char name[32];
        std::snprintf(name, sizeof name, "%05zu.png", frames++);
        imagefile::writePng(pngFolder_ / name, {640, 350, screen});
        pngBytes += fs::file_size(pngFolder_ / name);
    }

    fs::path pngFolder_;
    imagefile::GifWriter writer_{640, 350};
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: gif_turn DIR [STEPS]\n");
        return 2;
    }
    const fs::path folder = argv[1];
    const int steps = argc == 3 ? std::atoi(argv[2]) : 72;
    fs::create_directories(folder / "png");
    ViewScreens view(folder / "png");
    const snapshot::TapeOutcome outcome = snapshot::runScript(session::keysOfScript(turnScript(steps)), view);
    if (outcome.end != snapshot::RunEnd::scriptRanOut || view.frames != static_cast<std::size_t>(steps) + 4) {
        std::fprintf(stderr, "the turn did not end at the view after %d view screens\n", steps + 4);
        return 1;
    }
    const std::vector<std::uint8_t> gif = view.finish();
    std::ofstream(folder / "turn.gif", std::ios::binary).write(reinterpret_cast<const char*>(gif.data()), gif.size());
    std::printf("frames %zu\ngif %zu\npng %ju\nencode_ms %.1f\n", view.frames, gif.size(), view.pngBytes,
                std::chrono::duration<double, std::milli>(view.encodeTime).count());
}
