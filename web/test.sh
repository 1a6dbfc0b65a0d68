#!/usr/bin/env bash
# Installs what the web page's tests need, builds the page and the snapshot tool, and runs the
# page's tests in headless Chromium. Exits non-zero on any failure; every step is bounded.
#   web/test.sh
set -euo pipefail

web=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$web")

# Debian's packages: the main project's build needs, em++, dpkg-dev for giflib's source, the
# browser, and Python for serve.py; esbuild bundles the page's modules.
"$root/scripts/setup-debian.sh" emscripten esbuild dpkg-dev chromium python3

# The test's own packages, as the lock file names them; no browser is downloaded.
(cd "$web/tests" && timeout 300 npm ci --no-audit --no-fund)

timeout 900 "$web/build.sh"
# The page's sizes that README.md and web/README.md quote are the page just built.
python3 "$root/tests/documents/page_figures.py" "$root" "$root/build-web/site"
timeout 900 cmake --build "$root/build-web/host" --target calventirasto-snapshot -j"${JOBS:-$(nproc)}"

# One file at a time, so that the idle and first-frame figures are not measured under the
# load of another file's browser.
cd "$web/tests"
timeout 600 node --test --test-concurrency=1 key_text.test.js page.test.js touch.test.js links.test.js classroom.test.js reader.test.js loading.test.js offline.test.js idle.test.js serving.test.js save.test.js
