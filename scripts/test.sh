#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and runs the test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh --tests
build=${BUILD_DIR:-build}
cmake -S . -B "$build" "$@"
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
