#!/usr/bin/env bash
# web/serve.sh on a machine without the web build's packages, run by a user who cannot install
# them: it must say in one go what to install and stop before building anything.
#   serve_checks_packages.sh REPO
set -uo pipefail
repo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# dpkg-query finds no package installed, id says a plain user, and every build step or server
# start leaves a mark instead of running.
mkdir "$work/bin"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\necho 1000\n' >"$work/bin/id"
for step in cmake emcmake emmake python3 apt-get; do
  printf '#!/bin/sh\ntouch "%s/ran-%s"\n' "$work" "$step" >"$work/bin/$step"
done
chmod +x "$work/bin/"*

PATH="$work/bin:$PATH" timeout 60 "$repo/web/serve.sh" 0 >"$work/out" 2>"$work/err"
status=$?
failed=0
[[ $status -ne 0 ]] || { echo "FAIL  serve.sh went on without its packages (status 0)"; failed=1; }
ran=$(cd "$work" && ls ran-* 2>/dev/null)
[[ -z "$ran" ]] || { echo "FAIL  serve.sh ran before its packages were there: $ran"; failed=1; }
for package in emscripten esbuild python3; do
  grep -q "apt-get install.* $package\b" "$work/err" || { echo "FAIL  no apt-get line naming $package:"; cat "$work/err"; failed=1; }
done
[[ $failed -eq 0 ]] && echo "ok    serve.sh names the packages to install and builds nothing (status $status)"
exit $failed
