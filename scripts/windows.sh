#!/usr/bin/env bash
# The native Windows program, cross-built and tested on this Debian machine: installs what it
# needs with apt-get, cross-builds SDL2 and libpng from Debian's sources and the project
# with mingw-w64, runs the project's tests, the pictures and the window under Wine (a prefix,
# a wineserver and an Xvfb of its own), and leaves in OUT exactly the zip and the installer:
#   calventirasto-VERSION-windows-x86_64.zip   calventirasto-VERSION-setup.exe
#   scripts/windows.sh [OUT]      (OUT defaults to build-windows/dist; JOBS=N for N jobs)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build-windows/dist}")
work=$root/build-windows
jobs=${JOBS:-$(nproc)}
export DEBIAN_FRONTEND=noninteractive

# OUT is to hold the zip and the installer alone: a folder with anything else in it is refused
# before any work, rather than emptied.
if [[ -d "$out" ]]; then
  for entry in "$out"/* "$out"/.[!.]*; do
    [[ -e "$entry" ]] || continue
    case $(basename "$entry") in
      calventirasto-*-windows-x86_64.zip | calventirasto-*-setup.exe) ;;
      *) echo "$out holds other files than an earlier build's zip and installer; give an empty or new folder" >&2
         exit 1 ;;
    esac
  done
fi

packages=(build-essential cmake ninja-build python3 python3-xlib dpkg-dev zip unzip console-setup-linux googletest
          g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev
          wine wine64 nsis xvfb xdotool imagemagick libsdl2-dev libpng-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "Missing packages; run once: sudo apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  timeout 1800 apt-get -o DPkg::Lock::Timeout=1200 install -y --no-install-recommends "${missing[@]}" >/dev/null ||
    { timeout 600 apt-get -o DPkg::Lock::Timeout=1200 update >/dev/null &&
      timeout 1800 apt-get -o DPkg::Lock::Timeout=1200 install -y --no-install-recommends "${missing[@]}" >/dev/null; }
fi

echo "== Windows: the libraries from Debian's sources"
"$root/scripts/windows/fetch_sources.sh" "$work/sources" libsdl2:libsdl2-2.0-0 libpng1.6:libpng16-16
JOBS=$jobs "$root/scripts/windows/build_deps.sh" "$work/sources" "$work/deps" "$work/prefix"

# The Linux snapshot tool, whose pictures the Windows programs' must equal byte for byte.
echo "== the Linux snapshot tool, to compare pictures with"
cmake -S "$root" -B "$work/linux" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCALVENTIRASTO_WINDOW=OFF -DBUILD_TESTING=OFF \
  >/dev/null
cmake --build "$work/linux" -j "$jobs" --target calventirasto-snapshot >/dev/null
linux_tool=$work/linux/snapshot/calventirasto-snapshot

# Wine of our own: a prefix, one persistent wineserver for the whole run (cold starts make slow
# tests), and nothing of the user's: HOME inside the prefix, and for DISPLAY an Xvfb of ours,
# there before Wine's own services start, which keep the screen they first saw.
wine_prefix=$work/wine
export WINEPREFIX=$wine_prefix HOME=$wine_prefix/home WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
unset DISPLAY WAYLAND_DISPLAY
xvfb_pid=
cleanup() {
  wineserver -k 2>/dev/null || true
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT
"$root/scripts/windows/wine_prefix.sh" "$wine_prefix"
exec {display_pipe}< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
xvfb_pid=$!
read -r -u "$display_pipe" display_number
exec {display_pipe}<&-
export DISPLAY=:$display_number
wineserver -p
# Wine's services start with its first program: started here with no pipe of ours, so that
# they hold none open while the build's steps wait for theirs to close.
wine cmd /c exit </dev/null >/dev/null 2>&1

echo "== Windows: the project"
project=$work/project
cmake -S "$root" -B "$project" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCALVENTIRASTO_WINDOWS_PREFIX="$work/prefix" \
  -DCALVENTIRASTO_WINE_PREFIX="$wine_prefix" >/dev/null
cmake --build "$project" -j "$jobs"

echo "== Windows: the tests under Wine"
(cd "$project" && ctest -j "$jobs" --timeout 300 --output-on-failure)

echo "== Windows: the pictures, byte for byte the Linux build's"
"$root/scripts/windows/check_pictures.sh" "$project" "$linux_tool"

echo "== Windows: the window under Wine"
/usr/bin/python3 "$root/tests/windows/window_test.py" "$project/app/calventirasto.exe" "$work/prefix/bin/SDL2.dll" \
  "$linux_tool"

echo "== Windows: the zip and the installer"
"$root/scripts/windows/package.sh" "$project" "$work" "$out"
ls -l "$out"
