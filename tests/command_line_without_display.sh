#!/usr/bin/env bash
# Runs the viewer with no display at all: --help, --version and every command-line mistake must
# answer on their own stream with their status, and a bad key script must be refused before the
# window is tried (status 2, not the no-display status 1).
# Usage: command_line_without_display.sh VIEWER VERSION
set -uo pipefail
viewer=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# expect NAME STATUS STDOUT_PATTERN STDERR_PATTERN [ARGS...]: each stream matched whole by grep -x
# (an empty pattern: the stream is empty), stdin from $input.
input=/dev/null
expect() {
  local name=$1 status=$2 out_pattern=$3 err_pattern=$4
  shift 4
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR -u WAYLAND_SOCKET \
    timeout 10 "$viewer" "$@" <"$input" >"$work/out" 2>"$work/err"
  local actual=$? problems=()
  [[ $actual -eq $status ]] || problems+=("status $actual, not $status")
  for stream in out err; do
    local pattern
    [[ $stream == out ]] && pattern=$out_pattern || pattern=$err_pattern
    if [[ -z "$pattern" ]]; then
      [[ ! -s "$work/$stream" ]] || problems+=("std$stream not empty: $(head -3 "$work/$stream")")
    elif [[ $(wc -l <"$work/$stream") -ne 1 && $stream == err ]] || ! head -1 "$work/$stream" | grep -qxE -- "$pattern"; then
      problems+=("std$stream does not match '$pattern': $(head -3 "$work/$stream")")
    fi
  done
  if [[ ${#problems[@]} -eq 0 ]]; then
    echo "ok    $name"
  else
    failed=1
    echo "FAIL  $name"
    printf '      %s\n' "${problems[@]}"
  fi
}

expect "--help" 0 "Uso: calventirasto \[OPZIONE\]\.\.\." "" --help
expect "-h" 0 "Uso: calventirasto \[OPZIONE\]\.\.\." "" -h
expect "--version" 0 "calventirasto ${version//./\\.}" "" --version
expect "unknown option" 2 "" "calventirasto: opzione sconosciuta '--bogus' .*--help.*" --bogus
expect "stray argument" 2 "" "calventirasto: argomento in più 'stella' .*--help.*" stella
expect "bad key script" 2 "" "calventirasto: .*<Nope>.*" --keys 'R <Nope>'
printf 'R R\n\033[2J\n' >"$work/bad-keys"
input=$work/bad-keys
expect "bad key script from standard input" 2 "" "calventirasto: .*'\\\\x1b\[2J'.*" --keys-file -
input=/dev/null
expect "missing keys file" 2 "" "calventirasto: .*'$work/none'.*" --keys-file "$work/none"
# A good script gets as far as the window, which then finds no display.
expect "good key script, no display" 1 "" "calventirasto: .*" --keys 'R R N' --fullscreen
if [[ -w /dev/full ]]; then
  if env -u DISPLAY "$viewer" --help >/dev/full 2>"$work/err"; [[ $? -eq 2 && $(wc -l <"$work/err") -eq 1 ]]; then
    echo "ok    --help to a full device"
  else
    failed=1
    echo "FAIL  --help to a full device: $(cat "$work/err")"
  fi
fi
exit $failed
