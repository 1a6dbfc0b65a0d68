#!/usr/bin/env bash
# Builds the web page and serves it on this machine only.
#   web/serve.sh [PORT]   (8080 unless given)
set -euo pipefail

web=$(cd "$(dirname "$0")" && pwd)
port=${1:-8080}
site="$(dirname "$web")/build-web/site"

"$web/build.sh" "$site"
echo "Open http://127.0.0.1:$port/ (Ctrl+C stops the server)"
cd "$site"
exec python3 -m http.server --bind 127.0.0.1 "$port"
