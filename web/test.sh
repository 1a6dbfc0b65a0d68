#!/usr/bin/env bash
# Installs what the web page's tests need, builds the page and the snapshot tool, and runs the
# page's tests in headless Chromium. Exits non-zero on any failure; every step is bounded.
#   web/test.sh
set -euo pipefail

web=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$web")

# Debian's packages: the main project's build needs, em++, the three browser engines (WebKitGTK's
# through its WebDriver, on an Xvfb of its own, and through GObject introspection for a visit
# that keeps an HTTP cache), and Python for serve.py; esbuild bundles the page's modules.
"$root/scripts/setup-debian.sh" emscripten esbuild chromium firefox-esr webkit2gtk-driver xvfb python3 \
  python3-gi gir1.2-webkit2-4.1

# The test's own packages, as the lock file names them; no browser is downloaded.
(cd "$web/tests" && timeout 300 npm ci --no-audit --no-fund)

timeout 900 "$web/build.sh"
# The page's sizes that README.md and web/README.md quote are the page just built.
python3 "$root/tests/documents/page_figures.py" "$root" "$root/build-web/site"
timeout 900 cmake --build "$root/build-web/host" --target calventirasto-snapshot -j"${JOBS:-$(nproc)}"

# One file at a time, so that the idle and first-frame figures are not measured under the
# load of another file's browser.
cd "$web/tests"
# Every *.test.js here; engines.test.js runs its tests in Chromium, Firefox and WebKitGTK
# (CALVENTIRASTO_ENGINES=firefox,webkit for some of them), the others in Chromium.
shopt -s nullglob
test_files=(*.test.js)
if ((${#test_files[@]} == 0)); then
  echo "web/test.sh: no *.test.js in $web/tests" >&2
  exit 1
fi
timeout 1200 node --test --test-concurrency=1 "${test_files[@]}"
