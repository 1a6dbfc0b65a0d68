// The window's picture at 1280x960 from the screen, against a fill of as many 32-bit pixels.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/palette.h"
#include "display/picture_scaler.h"
#include "display/screen.h"
#include "vectortext/pen_string.h"

namespace {

constexpr int width = 1280, height = 960;

void scaleTo1280By960(benchmark::State& state) {
    display::Screen screen;
    vectortext::runPenString(screen, "BM0,0C14F349BM639,0C9G349");
    const display::PictureScaler scaler(width, height);
    std::vector<std::byte> target(std::size_t{width} * height * 4);
    for (auto _ : state) {
        scaler.scale(screen.pixels(), display::palette, target.data(), std::size_t{width} * 4);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(scaleTo1280By960)->Name("Scale/To1280x960");

void fill1280By960(benchmark::State& state) {
    std::vector<std::uint32_t> target(std::size_t{width} * height);
    std::uint32_t colour = 0x55FFFF;
    for (auto _ : state) {
        std::fill(target.begin(), target.end(), colour ^= 1);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(fill1280By960)->Name("Baseline/Fill1280x960");

}  // namespace
