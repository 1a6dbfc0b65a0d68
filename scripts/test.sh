#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and runs the test suite. The tests are
# always configured in, even in a build folder that scripts/run.sh set up without them, and a
# run that finds no test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh --tests
build=${BUILD_DIR:-build}
cmake -S . -B "$build" "$@" -DBUILD_TESTING=ON
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j"$(nproc)"
