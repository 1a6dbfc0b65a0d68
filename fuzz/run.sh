#!/usr/bin/env bash
# Builds the pen-string fuzzer with clang and runs it for a bounded time: fuzz/run.sh [seconds]
# (default 60). An input that crashes, hangs (5 s) or takes over 2 GB is kept in
# fuzz/regressions/ and the script exits non-zero; the robustness tests replay that folder and
# fail until the find is fixed and renamed refused-... or runs-... for the outcome it must have.
set -euo pipefail
cd "$(dirname "$0")"
seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-../build-fuzz}

CC=clang CXX=clang++ cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)"

corpus="$build/corpus"
mkdir -p "$corpus" regressions
"$build/write_seed_corpus" "$corpus"
"$build/pen_string_fuzzer" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
  -dict=pen_string.dict -artifact_prefix=regressions/ -print_final_stats=1 "$corpus"
