#!/usr/bin/env bash
# Cross-builds the Windows program's libraries from Debian's sources (fetch_sources.sh) into
# PREFIX: SDL2 as SDL2.dll with its SDL2main, libpng as a static library over the
# zlib of libz-mingw-w64-dev. Everything the DLL and the programs need of the compiler's own
# runtime is linked in, so that they run with no other DLL beside them.
#   scripts/windows/build_deps.sh SOURCES BUILD PREFIX
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
sources=$(realpath "$1")
build=$(realpath -m "$2")
prefix=$(realpath -m "$3")
jobs=${JOBS:-4}
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
mkdir -p "$build" "$prefix"

# Each library is rebuilt only when its source or this script changed since its last build.
stamp() {
  if [[ $1 == googletest ]]; then dpkg-query -W -f='${Version}' googletest; else (cd "$sources" && ls -a | grep "^\.fetched-$1-"); fi
  sha256sum <"$0"
}
built() { [[ -f "$prefix/.built-$1" && "$(cat "$prefix/.built-$1")" == "$(stamp "$1")" ]]; }
mark() { stamp "$1" >"$prefix/.built-$1"; }

cmake_library() {
  local name=$1
  shift
  rm -rf "${build:?}/$name"
  cmake -S "$sources/$name" -B "$build/$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCALVENTIRASTO_WINDOWS_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -Wno-dev "$@" >"$build/$name.log"
  cmake --build "$build/$name" -j "$jobs" >>"$build/$name.log"
  cmake --install "$build/$name" >>"$build/$name.log"
}

if ! built libsdl2; then
  echo "building SDL2"
  # The window needs SDL's video and events alone.
  cmake_library libsdl2 -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF \
    -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
    -DCMAKE_SHARED_LINKER_FLAGS="-static-libgcc"
  mark libsdl2
fi

if ! built libpng1.6; then
  echo "building libpng"
  cmake_library libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include
  mark libpng1.6
fi

if ! built googletest; then
  # The tests' framework, from the googletest package's source.
  echo "building GoogleTest"
  rm -rf "${build:?}/googletest"
  cmake -S /usr/src/googletest -B "$build/googletest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCALVENTIRASTO_WINDOWS_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF -Wno-dev >"$build/googletest.log"
  cmake --build "$build/googletest" -j "$jobs" >>"$build/googletest.log"
  cmake --install "$build/googletest" >>"$build/googletest.log"
  mark googletest
fi
