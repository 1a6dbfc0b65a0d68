#!/usr/bin/env bash
# The window program beside the bare SDL baseline on Wayland (weston inside an Xvfb), measured by
# bench/window/wayland.py; prints medians and ratios. Usage: bench/window_wayland.sh [rounds, default 5]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
scripts/setup-debian.sh xvfb weston python3-xlib libdecor-0-plugin-1-cairo libegl1 libgles2 libegl-mesa0
build=${BUILD_DIR:-build-window-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"${JOBS:-4}" --target calventirasto >/dev/null
tools="$build/window-bench"
mkdir -p "$tools"
# shellcheck disable=SC2046
cc -O2 -Wall -Wextra -o "$tools/baseline" bench/window/baseline.c $(pkg-config --cflags --libs sdl2)
exec /usr/bin/python3 bench/window/wayland.py "$build/app/calventirasto" "$tools/baseline" "$rounds"
