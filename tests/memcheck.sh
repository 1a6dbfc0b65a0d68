#!/usr/bin/env bash
# Valgrind memcheck through whole sessions: the headless snapshot tool through every screen,
# then a short seeded key storm through the main loop. Any memory error or definite or
# indirect leak makes it exit non-zero. Usage: tests/memcheck.sh [storm keys, default 3000]
set -euo pipefail
cd "$(dirname "$0")/.."
storm_keys=${1:-3000}
build=${BUILD_DIR:-build-memcheck}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

if [[ ! -f snapshot/CMakeLists.txt ]]; then
  echo "memcheck: snapshot is missing; nothing to run the session with" >&2
  exit 1
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCALVENTIRASTO_WINDOW=OFF -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target calventirasto-snapshot calventirasto_robustness_tests

memcheck=(valgrind --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect)

echo "== memcheck: a whole session through the snapshot tool"
session='R R N V <Up> <Up> <Left> <Down> <Right> <Right> <Enter> N R I x x V <Down> <Enter> I <Esc> <F1> r n Q'
"${memcheck[@]}" "$build/snapshot/calventirasto-snapshot" --keys "$session" --out "$out"

echo "== memcheck: a key storm of $storm_keys keys"
CALVENTIRASTO_KEY_STORM_KEYS=$storm_keys "${memcheck[@]}" "$build/tests/calventirasto_robustness_tests" \
  --gtest_filter='KeyStorm.*' --gtest_brief=1
echo "memcheck: no errors"
