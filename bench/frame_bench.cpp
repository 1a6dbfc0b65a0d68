// One full frame with every record and the names, against the floor of what a frame must
// touch: a plain fill of the drawing band.

#include <algorithm>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "display/keyboard.h"
#include "display/screen.h"
#include "program/main_loop.h"

namespace {

void frameWithEighteenRecordsAndNames(benchmark::State& state) {
    display::Screen screen;
    display::Keyboard keyboard;
    viewer::Viewer viewer{{}, screen, keyboard};
    program::startUp(viewer);
    viewer.state.referenceMode = 3;
    viewer.state.recordCount = 18;
    viewer.state.namesFlag = 1;
    for (auto _ : state) {
        program::drawFrame(viewer);
        benchmark::DoNotOptimize(screen.pixels().data());
    }
}
BENCHMARK(frameWithEighteenRecordsAndNames)->Name("Frame/EighteenRecordsWithNames");

void fillDrawingBand(benchmark::State& state) {
    constexpr int width = display::Screen::width, top = 50, bandRows = 251;
    std::vector<std::uint8_t> pixels(std::size_t{width} * display::Screen::height);
    std::uint8_t colour = 0;
    for (auto _ : state) {
        // A changing colour keeps the fill from being proved redundant.
        std::fill_n(pixels.begin() + top * width, width * bandRows, colour++);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(fillDrawingBand)->Name("Baseline/FillDrawingBand");

}  // namespace
