// A line whose ends lie far outside the screen should cost what its visible part costs.

#include <benchmark/benchmark.h>

#include "display/screen.h"

namespace {

void lineWithEndsFarOffScreen(benchmark::State& state) {
    display::Screen screen;
    for (auto _ : state) {
        screen.drawLine(-30000, -30000, 30000, 30000, 15);
        benchmark::DoNotOptimize(screen.pixels().data());
    }
}
BENCHMARK(lineWithEndsFarOffScreen)->Name("Line/EndsFarOffScreen");

// The same pixels: the diagonal meets the screen from (0, 0) to (349, 349).
void visiblePartOnly(benchmark::State& state) {
    display::Screen screen;
    for (auto _ : state) {
        screen.drawLine(0, 0, 349, 349, 15);
        benchmark::DoNotOptimize(screen.pixels().data());
    }
}
BENCHMARK(visiblePartOnly)->Name("Line/VisiblePartOnly");

}  // namespace
