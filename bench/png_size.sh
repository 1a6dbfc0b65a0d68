#!/usr/bin/env bash
# The snapshot tool's PNGs beside what `optipng -o1` makes of each, made in the same run: every
# screen of a session through the view, the editor and the information screens, at 640x350,
# at --scale 1 and in a 1920x1440 window. Goal: never larger (optipng keeps a file it cannot
# shrink, so each ratio is at most 1). Then the cost of one picture beside libpng's default
# writing of it (bench/png_bench.cpp, Google Benchmark).
# Run: bench/png_size.sh (a minute or two); fails when the goal is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh optipng
build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCALVENTIRASTO_BENCHMARKS=ON -DCALVENTIRASTO_WINDOW=OFF \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target calventirasto-snapshot calventirasto_png_bench >/dev/null
tool="$build/snapshot/calventirasto-snapshot"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

keys='R R N V <Up> <Left> <Enter> N R I x x R V <Down> <Right> <Enter> Q'
worst=0
for size in "640x350:" "scale-1:--scale 1" "1920x1440:--window 1920x1440"; do
  name=${size%%:*}
  # shellcheck disable=SC2086 # the options are words
  "$tool" --keys "$keys" --out "$work/$name" ${size#*:} >/dev/null
  ours=0 optimised=0 largest=0
  for png in "$work/$name"/*.png; do
    cp "$png" "$work/o.png"
    optipng -quiet -o1 "$work/o.png"
    a=$(stat -c %s "$png") b=$(stat -c %s "$work/o.png")
    ours=$((ours + a)) optimised=$((optimised + b))
    largest=$(awk -v a="$a" -v b="$b" -v m="$largest" 'BEGIN { r = a / b; print (r > m ? r : m) }')
  done
  worst=$(awk -v w="$worst" -v l="$largest" 'BEGIN { print (l > w ? l : w) }')
  printf '%-10s %3d pictures: %8d bytes, optipng -o1 %8d: %.4fx together, %.4fx the largest\n' "$name" \
    "$(ls "$work/$name" | wc -l)" "$ours" "$optimised" "$(awk -v a="$ours" -v b="$optimised" 'BEGIN { print a / b }')" "$largest"
done
"$build/bench/calventirasto_png_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null |
  awk '/_median/ { name = $1; sub(/_median/, "", name); t[name] = $2 } END {
    split("0/0 640x350 view,1/0 640x350 diagram,0/1 640x480 view,1/1 640x480 diagram,0/2 1920x1440 view,1/2 1920x1440 diagram", cases, ",")
    print "cost per picture (median of 3, into memory): ours, libpng default, ratio"
    for (i = 1; i <= 6; i++) { split(cases[i], c, " "); a = t["Png/Best/" c[1]]; b = t["Baseline/PngLibpngDefault/" c[1]]
      printf "  %-10s %-8s %9.0f us %9.0f us %6.2fx\n", c[2], c[3], a, b, a / b } }'
awk -v w="$worst" 'BEGIN { printf "never larger than optipng -o1: %s\n", w <= 1 ? "met" : "MISSED"; exit !(w <= 1) }'
