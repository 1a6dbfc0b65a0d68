#!/usr/bin/env bash
# Remakes the README's screenshots with the headless snapshot tool, in the window's 4:3 look.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target calventirasto-snapshot >/dev/null
tool="$build/snapshot/calventirasto-snapshot"
out=docs/screenshots
mkdir -p "$out"
shot() {  # NAME KEYS: the screen at the last key wait of KEYS
  local dir
  dir=$(mktemp -d)
  "$tool" --keys "$2" --out "$dir" --last --scale 1 >/dev/null
  mv "$dir"/*.png "$out/$1.png"
  rm -rf "$dir"
}
shot start ""
shot view "R R N"
shot editor "V <Up> <Up> <Left> <Left> <Left> <Down>"
shot view-after-editor "V <Left> <Left> <Left> <Left> <Down> <Down> <Down> <Down> <Down> <Enter> R R N"
shot help "I"
shot diagram "I x"
# The stars turning: the view after each of 72 steps of 5 degrees to the right.
"$tool" --keys "R R N $(printf 'V <Right> <Enter> %.0s' $(seq 72))Q" --only-view --scale 1 --gif "$out/turn.gif" >/dev/null
echo "wrote $(ls "$out" | wc -l) screenshots to $out"
