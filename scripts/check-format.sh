#!/usr/bin/env bash
# Checks that every C and C++ source is laid out as .clang-format says; with --fix it rewrites
# them instead. Installs clang-format when it is missing.
#   scripts/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh clang-format

mapfile -t cpp < <(git ls-files '*.cpp' '*.h' '*.c')
if [[ "${1:-}" == "--fix" ]]; then
  clang-format -i "${cpp[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${cpp[@]}"; then
  echo "format: laid out otherwise than .clang-format says; scripts/check-format.sh --fix rewrites it" >&2
  exit 1
fi
echo "format: ${#cpp[@]} C and C++ sources as .clang-format says"
