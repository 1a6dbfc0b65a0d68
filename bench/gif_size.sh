#!/usr/bin/env bash
# The size of an animated GIF of the stars turning (a 72-step turn: the view's 76 screens at
# 640x350), beside two baselines made in the same run: what `gifsicle -O3` makes of the same
# GIF, and the PNGs of the same screens together. Goals: within 1.25x of gifsicle -O3, and
# smaller than the PNGs. Then the same for ten times the steps and a hundred times, with peak
# memory, to show that memory grows only with the file's own bytes.
# Run: bench/gif_size.sh (a few seconds); fails when a goal is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh gifsicle time
build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCALVENTIRASTO_BENCHMARKS=ON -DCALVENTIRASTO_WINDOW=OFF \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target calventirasto_gif_turn >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One turn of STEPS steps: prints "frames gif-bytes png-bytes encode-ms gifsicle-bytes peak-KiB".
measure() {
  rm -rf "$work/out"
  /usr/bin/time -f '%M' -o "$work/time" "$build/bench/calventirasto_gif_turn" "$work/out" "$1" >"$work/figures"
  gifsicle -O3 "$work/out/turn.gif" -o "$work/out/o3.gif"
  awk '{ printf "%s ", $2 }' "$work/figures"
  echo "$(stat -c %s "$work/out/o3.gif") $(cat "$work/time")"
}

{ for steps in 72 720 7200; do echo "$steps $(measure "$steps")"; done; } | awk '
  { steps[NR] = $1; frames[NR] = $2; gif[NR] = $3; png[NR] = $4; ms[NR] = $5; o3[NR] = $6; mb[NR] = $7 * 1024 / 1e6 }
  END {
    printf "%6s %7s %10s %14s %10s %8s %8s %9s %9s\n", "steps", "frames", "GIF bytes", "gifsicle -O3", "PNG bytes",
           "GIF/O3", "GIF/PNG", "encode ms", "peak MB"
    for (i = 1; i <= NR; i++)
      printf "%6d %7d %10d %14d %10d %8.3f %8.3f %9.1f %9.1f\n", steps[i], frames[i], gif[i], o3[i], png[i],
             gif[i] / o3[i], gif[i] / png[i], ms[i], mb[i]
    printf "72-step turn: %.3fx gifsicle -O3 (goal at most 1.25): %s; %.3fx its PNGs (goal under 1): %s\n",
           gif[1] / o3[1], gif[1] <= 1.25 * o3[1] ? "met" : "MISSED", gif[1] / png[1], gif[1] < png[1] ? "met" : "MISSED"
    printf "peak memory over the 72-step run: 720 steps +%.1f MB, 7200 steps +%.1f MB (the GIF itself: %.1f MB)\n",
           mb[2] - mb[1], mb[3] - mb[1], gif[3] / 1e6
    exit !(gif[1] <= 1.25 * o3[1] && gif[1] < png[1])
  }'
