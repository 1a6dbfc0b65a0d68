// The cost of one PNG as the tools write them (zlib's best, no filter, the fewest bits a pixel),
// beside libpng's default writing of the same picture (its simplified interface at zlib's
// default level, as the pictures were written before), each into memory, at the screen's
// size, the 4:3 look at scale 1 and a 1920x1440 window. Pictures of the view with its names,
// and of the information screen's diagram.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <png.h>

#include "display/palette.h"
#include "display/window_image.h"
#include "imagefile/png_file.h"
#include "session/session_replay.h"

namespace {

// The last screen of `keys`.
std::vector<std::uint8_t> screenAfter(const std::vector<std::string>& keys) {
    std::vector<std::uint8_t> last;
    session::replayScreens(keys, 1, [&](const display::Screen& screen) { last = screen.pixels(); });
    return last;
}

display::IndexedImage picture(int kind, int size) {
    static const std::vector<std::uint8_t> view = screenAfter({"R", "R", "N"});
    static const std::vector<std::uint8_t> diagram = screenAfter({"I", "x"});
    const std::vector<std::uint8_t>& screen = kind == 0 ? view : diagram;
    if (size == 0) return {640, 350, screen};
    if (size == 1) return display::scaledImage(screen, 1);
    return display::windowImage(screen, 1920, 1440);
}

// A FILE* over memory, emptied for each picture.
struct MemoryFile {
    char* bytes = nullptr;
    std::size_t size = 0;
    std::FILE* file = open_memstream(&bytes, &size);
    ~MemoryFile() {
        std::fclose(file);
        std::free(bytes);
    }
};

void ours(benchmark::State& state) {
    const display::IndexedImage image = picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    MemoryFile memory;
    for (auto _ : state) {
        std::rewind(memory.file);
        benchmark::DoNotOptimize(imagefile::writePngStream(memory.file, image));
        std::fflush(memory.file);
    }
    state.counters["bytes"] = static_cast<double>(memory.size);
}

void libpngDefault(benchmark::State& state) {
    const display::IndexedImage image = picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::array<png_byte, 48> colourTable{};
    for (std::size_t i = 0; i < 16; ++i) {
        colourTable[3 * i] = static_cast<png_byte>(display::palette[i] >> 16);
        colourTable[3 * i + 1] = static_cast<png_byte>(display::palette[i] >> 8);
        colourTable[3 * i + 2] = static_cast<png_byte>(display::palette[i]);
    }
    MemoryFile memory;
    for (auto _ : state) {
        std::rewind(memory.file);
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        png.width = static_cast<png_uint_32>(image.width);
        png.height = static_cast<png_uint_32>(image.height);
        png.format = PNG_FORMAT_RGB_COLORMAP;
        png.colormap_entries = 16;
        benchmark::DoNotOptimize(
            png_image_write_to_stdio(&png, memory.file, 0, image.pixels.data(), 0, colourTable.data()));
        std::fflush(memory.file);
    }
    state.counters["bytes"] = static_cast<double>(memory.size);
}

// Arguments: the picture (0 the view, 1 the diagram), its size (0 640x350, 1 640x480, 2 1920x1440).
BENCHMARK(ours)->Name("Png/Best")->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);
BENCHMARK(libpngDefault)
    ->Name("Baseline/PngLibpngDefault")
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
