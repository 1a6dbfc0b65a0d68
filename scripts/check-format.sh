#!/usr/bin/env bash
# Checks that every C and C++ source is laid out as .clang-format says and every script of the
# page and the benchmarks as web/.prettierrc.json says; with --fix it rewrites them instead.
# Installs clang-format, and the page tests' npm packages (prettier among them), when missing.
#   scripts/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh clang-format
[[ -x web/tests/node_modules/.bin/prettier ]] || (cd web/tests && timeout 300 npm ci --no-audit --no-fund >/dev/null)

mapfile -t cpp < <(git ls-files '*.cpp' '*.h' '*.c')
mapfile -t js < <(git ls-files 'web/*.js' 'bench/*.js')
prettier=(web/tests/node_modules/.bin/prettier --config web/.prettierrc.json --ignore-path web/.prettierignore
  --log-level warn)
if [[ "${1:-}" == "--fix" ]]; then
  clang-format -i "${cpp[@]}"
  "${prettier[@]}" --write "${js[@]}"
  exit 0
fi
status=0
clang-format --dry-run --Werror "${cpp[@]}" || status=1
"${prettier[@]}" --check "${js[@]}" || status=1
if [[ $status -ne 0 ]]; then
  echo "format: laid out otherwise than the settings say; scripts/check-format.sh --fix rewrites it" >&2
  exit 1
fi
echo "format: ${#cpp[@]} C and C++ sources and ${#js[@]} scripts as the settings say"
