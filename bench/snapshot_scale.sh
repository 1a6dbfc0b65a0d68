#!/usr/bin/env bash
# The snapshot tool on long key scripts with --last: peak resident memory and time for 10^4,
# 10^5 and 10^6 keys, beside a one-key run as the baseline, to show that memory stays flat and
# time grows in proportion to the keys. Goal: 10^6 keys under 30 MB, time linear. Then --gif of
# every screen, streamed to its file as it is encoded: peak memory for 10 keys and for
# GIF_KEYS keys (10^5 unless told; 10^6 takes some minutes), within a few MB of each other.
# Run by hand (under a minute on a recent machine): bench/snapshot_scale.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh time
build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCALVENTIRASTO_WINDOW=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target calventirasto-snapshot >/dev/null
tool="$build/snapshot/calventirasto-snapshot"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# KEYS keys cycling through every screen (the view's drawings and names, the editor, the
# information), the last one Q.
write_keys() {
  awk -v n="$1" 'BEGIN { split("R N V <Up> <Left> <Enter> I x x", cycle, " ");
                         for (i = 0; i < n - 1; i++) print cycle[i % 9 + 1]; print "Q" }' >"$work/keys"
}

# Prints "seconds peak-KiB" of a KEYS-key run with --last.
measure() {
  local keys=$1
  write_keys "$keys"
  rm -rf "$work/out"
  /usr/bin/time -f '%e %M' -o "$work/time" "$tool" --keys-file "$work/keys" --last --out "$work/out" >/dev/null
  local expected
  expected=$(printf '%03d-end.png' "$keys")
  [[ "$(ls "$work/out")" == "$expected" ]] || { echo "the $keys-key run did not write $expected" >&2; exit 1; }
  cat "$work/time"
}

read -r base_seconds base_kib < <(measure 1)
rows="1 $base_seconds $base_kib"
for keys in 10000 100000 1000000; do
  read -r seconds kib < <(measure "$keys")
  rows+=$'\n'"$keys $seconds $kib"
done
awk '
  { keys[NR] = $1; seconds[NR] = $2; mb[NR] = $3 * 1024 / 1e6 }
  END {
    printf "%9s %9s %8s %14s %16s\n", "keys", "time (s)", "µs/key", "peak RSS (MB)", "over 1 key (MB)"
    for (i = 1; i <= NR; i++)
      printf "%9d %9.2f %8s %14.1f %16.1f\n", keys[i], seconds[i],
             i == 1 ? "" : sprintf("%.1f", seconds[i] * 1e6 / keys[i]), mb[i], mb[i] - mb[1]
    printf "time ratios (linear: 10): 10^5/10^4 = %.1f, 10^6/10^5 = %.1f\n", seconds[3] / seconds[2], seconds[4] / seconds[3]
    printf "10^6 keys: peak %.1f MB, goal under 30 MB: %s\n", mb[4], mb[4] < 30 ? "met" : "MISSED"
  }' <<<"$rows"

# Prints "seconds peak-KiB gif-bytes" of a KEYS-key run with --gif.
measure_gif() {
  write_keys "$1"
  /usr/bin/time -f '%e %M' -o "$work/time" "$tool" --keys-file "$work/keys" --gif "$work/all.gif" >/dev/null
  echo "$(tail -1 "$work/time") $(stat -c %s "$work/all.gif")"
  rm -f "$work/all.gif"
}
read -r small_seconds small_kib small_bytes < <(measure_gif 10)
read -r long_seconds long_kib long_bytes < <(measure_gif "${GIF_KEYS:-100000}")
awk -v keys="${GIF_KEYS:-100000}" -v s="$small_kib" -v l="$long_kib" -v bytes="$long_bytes" -v seconds="$long_seconds" '
  BEGIN {
    printf "--gif: 10 keys peak %.1f MB; %d keys peak %.1f MB (+%.1f MB) for a %.1f MB file in %.1f s\n",
           s * 1024 / 1e6, keys, l * 1024 / 1e6, (l - s) * 1024 / 1e6, bytes / 1e6, seconds
  }'
