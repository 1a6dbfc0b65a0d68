#!/usr/bin/env bash
# The snapshot tool's animated GIFs beside what `gifsicle -O3` makes of them, made in the same
# run: the 72-step turn (the view's 76 screens, as docs/screenshots/turn.gif), a 500-key session
# through every screen, and that session's --only-view; the turn also beside its 76 PNGs
# together. Goals: never larger than gifsicle -O3 (a ratio of at most 1), and the turn smaller
# than its PNGs. Then the peak memory of --gif on turns of 72, 720 and 7200 steps, which grows
# by a frame's codes at most, not by the file.
# Run: bench/gif_size.sh (under a minute); fails when a goal is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh gifsicle time
build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCALVENTIRASTO_WINDOW=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target calventirasto-snapshot >/dev/null
tool="$build/snapshot/calventirasto-snapshot"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

turn() { printf 'R R N'; for ((i = 0; i < $1; i++)); do printf ' V <Right> <Enter>'; done; }
# 500 keys drawn from every screen's keys by a fixed generator, the same on every machine.
session() {
  awk 'BEGIN { split("R N V <Up> <Down> <Left> <Right> <Enter> I x", keys, " "); seed = 12345
               for (i = 0; i < 500; i++) { seed = (seed * 1103515245 + 12345) % 2147483648
                                           printf "%s ", keys[int(seed / 65536) % 10 + 1] } }'
}

# NAME KEYS [OPTIONS...]: prints "NAME gif-bytes gifsicle-bytes".
measure() {
  local name=$1 keys=$2
  shift 2
  "$tool" --keys "$keys" "$@" --gif "$work/$name.gif" >/dev/null 2>&1 || [[ $? -eq 3 ]]
  gifsicle -O3 "$work/$name.gif" -o "$work/$name-o3.gif"
  echo "$name $(stat -c %s "$work/$name.gif") $(stat -c %s "$work/$name-o3.gif")"
}

{
  measure turn "$(turn 72)" --only-view
  measure session "$(session)"
  measure session-only-view "$(session)" --only-view
} >"$work/sizes"
"$tool" --keys "$(turn 72)" --only-view --out "$work/png" >/dev/null 2>&1 || [[ $? -eq 3 ]]
png_bytes=$(cat "$work"/png/*.png | wc -c)

for steps in 72 720 7200; do
  /usr/bin/time -f '%M' -o "$work/time" "$tool" --keys "$(turn "$steps")" --only-view --gif "$work/long.gif" \
    >/dev/null 2>&1 || [[ $? -eq 3 ]]
  echo "$steps $(tail -1 "$work/time") $(stat -c %s "$work/long.gif")"
done >"$work/memory"

awk -v png="$png_bytes" '
  FNR == NR { name[NR] = $1; gif[NR] = $2; o3[NR] = $3; n = NR; next }
  { steps[FNR] = $1; mb[FNR] = $2 * 1024 / 1e6; file[FNR] = $3 / 1e6; m = FNR }
  END {
    met = 1
    printf "%-18s %10s %14s %8s\n", "GIF", "bytes", "gifsicle -O3", "ratio"
    for (i = 1; i <= n; i++) {
      printf "%-18s %10d %14d %8.4f\n", name[i], gif[i], o3[i], gif[i] / o3[i]
      if (gif[i] > o3[i]) met = 0
    }
    printf "never larger than gifsicle -O3: %s\n", met ? "met" : "MISSED"
    printf "the turn: %.3fx its %d bytes of PNGs (goal under 1): %s\n", gif[1] / png, png, gif[1] < png ? "met" : "MISSED"
    printf "%6s %14s %12s\n", "steps", "peak RSS (MB)", "file (MB)"
    for (i = 1; i <= m; i++) printf "%6d %14.1f %12.2f\n", steps[i], mb[i], file[i]
    printf "peak memory over the 72-step turn: 720 steps +%.1f MB, 7200 steps +%.1f MB\n", mb[2] - mb[1], mb[3] - mb[1]
    exit !(met && gif[1] < png)
  }' "$work/sizes" "$work/memory"
