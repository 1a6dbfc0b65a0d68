#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the viewer and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
cmake -S . -B build -DBUILD_TESTING=OFF
cmake --build build -j"$(nproc)" --target calventirasto
exec build/app/calventirasto
