// Expanding the indexed screen to RGB, against a plain copy of as many 32-bit pixels.

#include <algorithm>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "display/palette.h"
#include "display/screen.h"
#include "vectortext/pen_string.h"

namespace {

constexpr std::size_t pixelCount = std::size_t{display::Screen::width} * display::Screen::height;

void toRgbOfWholeScreen(benchmark::State& state) {
    display::Screen screen;
    // Some colour on screen, so the lookup sees more than one index.
    vectortext::runPenString(screen, "BM0,0C14F349BM639,0C9G349");
    std::vector<std::uint32_t> rgb(pixelCount);
    for (auto _ : state) {
        display::toRgb(screen, rgb.data());
        benchmark::DoNotOptimize(rgb.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(toRgbOfWholeScreen)->Name("ToRgb/WholeScreen");

void copyWholeScreenOfPixels(benchmark::State& state) {
    std::vector<std::uint32_t> from(pixelCount, 0x55FFFF), to(pixelCount);
    for (auto _ : state) {
        std::copy(from.begin(), from.end(), to.begin());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(copyWholeScreenOfPixels)->Name("Baseline/CopyWholeScreenOfPixels");

}  // namespace
