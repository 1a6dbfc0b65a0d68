#!/usr/bin/env bash
# Installs the Debian packages the build needs (and, with --tests, what the tests need).
# As root it runs apt-get; otherwise it prints the one line to run and stops.
set -euo pipefail

packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev console-setup-linux)
if [[ "${1:-}" == "--tests" ]]; then
  packages+=(googletest libgtest-dev libgmock-dev libbenchmark-dev valgrind clang libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

line="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
  echo "Some packages are missing. Run this once, then try again:" >&2
  echo "  sudo sh -c '$line'" >&2
  exit 1
fi
sh -c "$line"
