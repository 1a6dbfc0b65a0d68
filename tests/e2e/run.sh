#!/usr/bin/env bash
# Runs the end-to-end tests in a real window under Xvfb; installs what they need when root.
set -euo pipefail
cd "$(dirname "$0")/../.."
packages=(xvfb xdotool imagemagick python3-xlib)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "Run once: sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi
build=${BUILD_DIR:-build}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target calventirasto calventirasto-snapshot >/dev/null
# The system python, where Debian's python3-xlib lives.
exec timeout 900 /usr/bin/python3 tests/e2e/window_test.py "$build/app/calventirasto" "$build/tools/snapshot/calventirasto-snapshot"
