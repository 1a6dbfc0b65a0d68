// The window's picture at 1280x960 from the screen, against a fill of as many 32-bit pixels; and
// shrunk into a 462x347 window (a tiled window, a small frame), where each picture pixel gathers
// the screen pixels that fall on it.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "display/palette.h"
#include "display/picture_scaler.h"
#include "display/screen.h"
#include "vectortext/pen_string.h"

namespace {

constexpr int width = 1280, height = 960;

void scaleTo(benchmark::State& state, int toWidth, int toHeight) {
    display::Screen screen;
    vectortext::runPenString(screen, "BM0,0C14F349BM639,0C9G349");
    const display::PictureScaler scaler(toWidth, toHeight);
    std::vector<std::byte> target(static_cast<std::size_t>(toWidth) * toHeight * 4);
    for (auto _ : state) {
        scaler.scale(screen.pixels(), display::palette, target.data(), static_cast<std::size_t>(toWidth) * 4);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(scaleTo, 1280x960, width, height)->Name("Scale/To1280x960");
BENCHMARK_CAPTURE(scaleTo, 462x347, 462, 347)->Name("Scale/To462x347");

void fill(benchmark::State& state, int pixels) {
    std::vector<std::uint32_t> target(static_cast<std::size_t>(pixels));
    std::uint32_t colour = 0x55FFFF;
    for (auto _ : state) {
        std::fill(target.begin(), target.end(), colour ^= 1);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(fill, 1280x960, width* height)->Name("Baseline/Fill1280x960");

}  // namespace
