#!/usr/bin/env bash
# Runs the end-to-end tests in a real window under Xvfb (openbox, and weston for Wayland), then on the desktops
# that behave apart (sway, cage, mutter, kwin on X11 and on Wayland, xfwm4 and mutter on X11); installs what they
# need when root. BUILD_DIR picks the build, e.g. build-sanitize for the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/setup-debian.sh xvfb xdotool imagemagick python3-xlib openbox x11-xkb-utils weston libdecor-0-plugin-1-cairo \
  libegl1 libgles2 libegl-mesa0 libgl1-mesa-dri sway cage wtype mutter dbus-daemon dbus-bin tint2 kwin-x11 kwin-wayland \
  kwin-style-breeze xfwm4
build=${BUILD_DIR:-build}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target calventirasto calventirasto-snapshot calventirasto_icons >/dev/null
# The system python, where Debian's python3-xlib lives.
status=0
timeout 900 /usr/bin/python3 tests/e2e/window_test.py "$build/app/calventirasto" \
  "$build/snapshot/calventirasto-snapshot" "$build/tools/iconfiles/hicolor" || status=1
timeout 600 /usr/bin/python3 tests/e2e/desktops_test.py "$build/app/calventirasto" \
  "$build/snapshot/calventirasto-snapshot" || status=1
exit "$status"
