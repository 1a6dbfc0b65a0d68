#!/usr/bin/env bash
# The window program beside a bare SDL window-surface program (bench/window/baseline.c), in
# interleaved rounds under Xvfb, each measured by bench/window/probe.c: exec to the first frame
# on screen (window damage, pixels read back through XShm), peak memory, threads, mapped
# libraries, wake-ups while waiting, CPU with an arrow key held in the editor at 1280x960, and
# key-to-screen latency. Prints medians, ratios to the baseline and the goals; fails if one is
# missed. Usage: bench/window.sh [rounds, default 9]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-9}
scripts/setup-debian.sh xvfb libx11-dev libxext-dev libxdamage-dev libxtst-dev
build=${BUILD_DIR:-build-window-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"${JOBS:-4}" --target calventirasto >/dev/null
tools="$build/window-bench"
mkdir -p "$tools/results"
rm -f "$tools"/results/*
cc -O2 -Wall -Wextra -o "$tools/probe" bench/window/probe.c -lX11 -lXext -lXdamage -lXtst
# shellcheck disable=SC2046
cc -O2 -Wall -Wextra -o "$tools/baseline" bench/window/baseline.c $(pkg-config --cflags --libs sdl2)

exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
read -r -u "$display_fd" number
export DISPLAY=":$number"
unset SDL_VIDEODRIVER

for ((round = 1; round <= rounds; round++)); do
  "$tools/probe" "$tools/baseline" >"$tools/results/baseline.$round" 2>/dev/null
  "$tools/probe" "$build/app/calventirasto" >"$tools/results/window.$round"
done
/usr/bin/python3 bench/window/summary.py "$tools/results" "$rounds"
