#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them; the binary ends with a table of each
# operation's time beside its baseline, and the full results go to a JSON file.
# Usage: bench/run.sh [extra benchmark flags, e.g. --benchmark_filter=Frame]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCALVENTIRASTO_BENCHMARKS=ON -DCALVENTIRASTO_WINDOW=OFF \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target calventirasto_bench
"$build/bench/calventirasto_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_out="$build/bench.json" --benchmark_out_format=json "$@"
echo "full results: $build/bench.json"
