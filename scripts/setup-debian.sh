#!/usr/bin/env bash
# Installs the Debian packages the build needs, with --tests what the test suite needs too, and
# any further packages named after the options. As root it runs apt-get; otherwise it prints the
# one line to run and stops.
#   scripts/setup-debian.sh [--tests] [PACKAGE...]
set -euo pipefail

packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev console-setup-linux)
if [[ "${1:-}" == "--tests" ]]; then
  packages+=(googletest libgtest-dev libgmock-dev libbenchmark-dev valgrind clang libclang-rt-dev python3-pil
    ninja-build iproute2)
  shift
fi
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

line="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
  echo "Some packages are missing. Run this once, then try again:" >&2
  echo "  sudo sh -c '$line'" >&2
  exit 1
fi
timeout 1800 sh -c "$line"
