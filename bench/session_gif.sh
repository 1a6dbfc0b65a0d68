#!/usr/bin/env bash
# The session's GIF: the page's (headless Chromium, the saver module) beside the same replay
# and encoding natively, in one run. Goal: the page's GIF of 100 screens (a turn, whose every
# screen redraws the view) in under a second, in the page tests' 1024x768 viewport.
# Then the window's F9 at its bounds: 10,000 keys replayed, their last 300 screens encoded at
# 1280x960 and at 2560x1920, to show how long F9 keeps the window waiting.
# A second goal: the page (its worker, from the press to the file's bytes) within twice the native
# time for the same session and size, at 1280x960 (the 1700x1000 viewport).
# Run: bench/session_gif.sh (needs web/build.sh's site and web/tests' packages: web/test.sh
# makes both); fails when a goal is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-bench}
site=${CALVENTIRASTO_SITE:-build-web/site}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCALVENTIRASTO_BENCHMARKS=ON -DCALVENTIRASTO_WINDOW=OFF \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target calventirasto_session_gif_bench >/dev/null
native() { "$build/bench/calventirasto_session_gif_bench" "$@" | awk '{ printf "%s ", $2 } END { print "" }'; }

printf "%-50s %8s %10s\n" "what" "screens" "ms"
# The page in the tests' 1024x768 viewport (the goal), and in a larger one.
for viewport in 1024x768 1700x1000; do
  read -r page_screens width height page_ms < <(node bench/page_gif.js "$site" 99 "$viewport" | awk '{ printf "%s ", $2 } END { print "" }')
  read -r screens _ _ _ native_ms < <(native 99 "$width" "$height")
  printf "%-50s %8s %10s\n" "page in a $viewport viewport, shown at ${width}x${height}" "$page_screens" "$page_ms"
  printf "%-50s %8s %10s   page / native %s\n" "native, the same" "$screens" "$native_ms" \
    "$(awk -v p="$page_ms" -v n="$native_ms" 'BEGIN { printf "%.2fx", p / n }')"
  [[ $viewport == 1024x768 ]] && goal_screens=$page_screens goal_ms=$page_ms goal_size=${width}x${height}
  [[ $viewport == 1700x1000 ]] && ratio_page_ms=$page_ms ratio_native_ms=$native_ms ratio_size=${width}x${height}
done
for size in "1280 960" "2560 1920"; do
  read -r s w h _ ms < <(native 10000 $size)
  printf "%-50s %8s %10s\n" "F9 at its bounds, 10,000 keys, ${w}x${h}" "$s" "$ms"
done
awk -v s="$goal_screens" -v p="$goal_ms" -v size="$goal_size" 'BEGIN {
  if (s != 100) { print "FAIL: the page made " s " screens, not 100"; exit 1 }
  if (p >= 1000) { print "FAIL: the page took " p " ms for 100 screens at " size " (goal under 1000)"; exit 1 }
  print "goal met: the page'\''s GIF of 100 screens at " size " in under a second"
}'
awk -v p="$ratio_page_ms" -v n="$ratio_native_ms" -v size="$ratio_size" 'BEGIN {
  if (p > 2 * n) { printf "FAIL: the page'\''s GIF at %s in %.2fx the native time (goal at most 2x)\n", size, p / n; exit 1 }
  printf "goal met: the page'\''s GIF at %s in %.2fx the native time, at most 2x\n", size, p / n
}'
