#!/usr/bin/env bash
# A first visit to the page: the bytes it fetches (goal: at most 50 KB, 50,000 bytes, counting
# everything: page, script, WebAssembly, styles, manifest, icons, service worker), and its first
# frame on slow 3G (2 s round trip, 50 KB/s; goal: under 3 s), beside a minimal page that draws a
# 640x350 buffer with putImageData from one script, in one run (bench/page_load.js).
# Run: bench/page_load.sh [ROUNDS] (needs web/build.sh's site and web/tests' packages: web/test.sh
# makes both); fails when a goal is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
site=${CALVENTIRASTO_SITE:-build-web/site}
read -r bytes frame_ms minimal_ms < <(node bench/page_load.js "$site" "${1:-3}" | awk '{ printf "%s ", $2 } END { print "" }')
printf "%-58s %8s\n" "first visit, bytes fetched (gzipped bodies)" "$bytes"
printf "%-58s %8s\n" "first frame on slow 3G, ms" "$frame_ms"
printf "%-58s %8s   page / minimal %s\n" "minimal putImageData page (HTML and one script), ms" "$minimal_ms" \
  "$(awk -v p="$frame_ms" -v m="$minimal_ms" 'BEGIN { printf "%.2fx", p / m }')"
awk -v b="$bytes" -v f="$frame_ms" 'BEGIN {
  missed = 0
  if (b > 50000) { print "FAIL: a first visit fetches " b " bytes (goal at most 50,000)"; missed = 1 }
  else print "goal met: a first visit fetches " b " bytes, at most 50,000"
  if (f >= 3000) { print "FAIL: the first frame on slow 3G at " f " ms (goal under 3,000)"; missed = 1 }
  else print "goal met: the first frame on slow 3G at " f " ms, under 3,000"
  exit missed
}'
