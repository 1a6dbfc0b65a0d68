#!/usr/bin/env bash
# Installs what the web page's tests need, builds the page and the snapshot tool, and runs the
# page's tests in headless Chromium. Exits non-zero on any failure; every step is bounded.
#   web/test.sh
set -euo pipefail

web=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$web")

# Debian's packages: the main project's build needs, then em++ and the browser. As root they
# are installed; otherwise the missing ones are named.
"$root/scripts/setup-debian.sh"
missing=()
for package in emscripten chromium; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "Missing Debian packages; run: sudo apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  timeout 1200 apt-get update -q
  DEBIAN_FRONTEND=noninteractive timeout 1200 apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The test's own packages, as the lock file names them; no browser is downloaded.
(cd "$web/tests" && timeout 300 npm ci --no-audit --no-fund)

timeout 900 "$web/build.sh"
timeout 900 cmake --build "$root/build-web/host" --target calventirasto-snapshot -j"$(nproc)"

cd "$web/tests"
timeout 600 node --test key_text.test.js page.test.js
