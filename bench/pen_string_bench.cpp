// Pen strings are read in one pass: long runs of signs, digits or blanks cost linear time.

#include <string>

#include <benchmark/benchmark.h>

#include "display/screen.h"
#include "vectortext/pen_string.h"

namespace {

void longRun(benchmark::State& state, char filler) {
    // Up 5 (an even run of signs keeps the sign) and back, so the pen stays put over the loop.
    const std::string commands = "BU" + std::string(static_cast<std::size_t>(state.range(0)), filler) + "5BD5";
    display::Screen screen;
    for (auto _ : state) vectortext::runPenString(screen, commands);
    state.SetComplexityN(state.range(0));
}

void signRun(benchmark::State& state) { longRun(state, '-'); }
void zeroRun(benchmark::State& state) { longRun(state, '0'); }
void blankRun(benchmark::State& state) { longRun(state, ' '); }

BENCHMARK(signRun)->Name("PenString/SignRun")->RangeMultiplier(16)->Range(1 << 6, 1 << 18)->Complexity();
BENCHMARK(zeroRun)->Name("PenString/LeadingZeroRun")->RangeMultiplier(16)->Range(1 << 6, 1 << 18)->Complexity();
BENCHMARK(blankRun)->Name("PenString/BlankRun")->RangeMultiplier(16)->Range(1 << 6, 1 << 18)->Complexity();

}  // namespace
