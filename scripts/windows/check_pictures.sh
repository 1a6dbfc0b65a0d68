#!/usr/bin/env bash
# The Windows snapshot tool answers as the Linux one: its pictures byte for byte (every key
# wait's PNG of a session through every screen, at the screen's size, a whole scale and a
# window's size, and the animated GIF of a turn), and its mistakes with the same line and status.
# Run under Wine by scripts/windows.sh.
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

# Mistakes on the command line: the same line, the same status, and no file anywhere.
cd "$work"
mkdir mistakes
cd mistakes
mistakes=(
  "--bogus"
  "--keys|R|--scale|0|--out|x"
  "--keys|R <Nope> Q|--out|x"
  "--keys|R|--keys-file|k|--out|x"
  "--keys|Q"
  "--keys|Q|--out|x|stray"
)
for mistake in "${mistakes[@]}"; do
  IFS='|' read -r -a arguments <<<"$mistake"
  set +e
  linux_err=$("$linux_tool" "${arguments[@]}" 2>&1 >/dev/null)
  linux_status=$?
  windows_err=$(wine "$windows_tool" "${arguments[@]}" 2>&1 >/dev/null | tr -d '\r')
  windows_status=${PIPESTATUS[0]}
  set -e
  if [[ "$linux_err" != "$windows_err" || $linux_status != "$windows_status" ]]; then
    printf 'the mistake %s:\n  Linux (%s): %s\n  Windows (%s): %s\n' "$mistake" "$linux_status" "$linux_err" \
      "$windows_status" "$windows_err" >&2
    exit 1
  fi
done
[[ -z "$(ls -A)" ]] || { echo "a mistake left $(ls -A)" >&2; exit 1; }
echo "${#mistakes[@]} mistakes: the same lines and statuses"
