#!/usr/bin/env bash
# The Windows snapshot tool's pictures are the Linux one's, byte for byte: every key wait's PNG
# of a session through every screen, at the screen's size, a whole scale and a window's size,
# and the animated GIF of a turn. Run under Wine by scripts/windows.sh.
#   scripts/windows/check_pictures.sh WINDOWS_BUILD LINUX_SNAPSHOT_TOOL
set -euo pipefail

windows_tool=$(winepath -w "$1/snapshot/calventirasto-snapshot.exe")
linux_tool=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

session='R R N V <Up> <Up> <Left> <Enter> R I x x n Q'
turn="R R N $(printf 'V <Right> <Enter> %.0s' $(seq 24))Q"
runs=(
  "screens|--keys|$session"
  "scale|--keys|$session|--scale|2"
  "window|--keys|$session|--window|1001x677"
  "gif|--keys|$turn|--only-view|--gif|@/turn.gif"
)
for run in "${runs[@]}"; do
  IFS='|' read -r -a words <<<"$run"
  name=${words[0]}
  for side in linux windows; do
    folder=$work/$side/$name
    mkdir -p "$folder"
    arguments=()
    for word in "${words[@]:1}"; do
      if [[ $side == windows ]]; then word=${word//@/$(winepath -w "$folder")}; else word=${word//@/$folder}; fi
      arguments+=("$word")
    done
    if [[ $side == linux ]]; then
      "$linux_tool" "${arguments[@]}" --out "$folder" >/dev/null
    else
      wine "$windows_tool" "${arguments[@]}" --out "$(winepath -w "$folder")" >/dev/null
    fi
  done
  if ! diff -r "$work/linux/$name" "$work/windows/$name" >/dev/null; then
    echo "the Windows pictures of '$name' differ from the Linux ones:" >&2
    diff -r "$work/linux/$name" "$work/windows/$name" >&2 || true
    exit 1
  fi
  echo "$name: $(ls "$work/linux/$name" | wc -l) files, byte for byte alike"
done
