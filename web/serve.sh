#!/usr/bin/env bash
# Builds the web page and serves it on this machine only, gzipped, with the right content types
# and the Content-Security-Policy a host should send (see serve.py and README.md).
#   web/serve.sh [PORT]   (8080 unless given)
set -euo pipefail

web=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$web")
port=${1:-8080}
site="$root/build-web/site"

# What the build and the server need, before any of it runs: installed as root (as web/test.sh
# does), else the one line to run is printed and nothing is built.
"$root/scripts/setup-debian.sh" emscripten esbuild python3

"$web/build.sh" "$site"
echo "Open the address below (Ctrl+C stops the server); calventirasto.html also opens from disk."
exec python3 "$web/serve.py" --port "$port" "$site"
