#!/usr/bin/env bash
# Makes a Wine prefix of the Windows build's own in PREFIX, its home folder inside it
# (PREFIX/home), and the user's folders of its Windows account (Desktop, Pictures, ...) real
# folders inside the prefix: Wine links them to the home's own by default, where a test's F12
# would write into the real ~/Pictures. No-op when the prefix is made already.
#   scripts/windows/wine_prefix.sh PREFIX
set -euo pipefail

prefix=$(realpath -m "$1")
export WINEPREFIX=$prefix HOME=$prefix/home WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
if [[ -f "$prefix/.made" ]]; then exit 0; fi
rm -rf "$prefix"
mkdir -p "$HOME"
# wineboot ends once the prefix is made; no window is needed, nor a display.
DISPLAY= wineboot --init >/dev/null 2>&1
wineserver --wait
for user in "$prefix"/drive_c/users/*; do
  for entry in "$user"/* "$user"/AppData/Roaming/Microsoft/Windows/Templates; do
    if [[ -L "$entry" ]]; then
      rm "$entry"
      mkdir -p "$entry"
    fi
  done
done
touch "$prefix/.made"
