#!/usr/bin/env bash
# Fetches Debian's source of giflib into DIR (default build-web/giflib-src) with apt-get source,
# through a private apt configuration made from the machine's own package sources with their
# source lines added: nothing of the system's apt set-up is changed. Bounded in time, so a CI
# run without the archive fails quickly instead of hanging.
#   web/saver/fetch_giflib.sh [DIR]
set -euo pipefail

web=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$(dirname "$web")/build-web/giflib-src}")
# The version the native build links, so that the page encodes byte for byte alike; where the
# archive no longer has it, its newest.
version=$(dpkg-query -W -f='${source:Version}' libgif7 2>/dev/null || true)
if [[ -n "$version" && -f "$out/.fetched-$version" ]]; then exit 0; fi

apt=$(mktemp -d)
trap 'rm -rf "$apt"' EXIT
mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial"
# deb822 sources become their source twins; one-line sources too.
for file in /etc/apt/sources.list.d/*.sources; do
  [[ -f "$file" ]] && sed 's/^Types:.*/Types: deb-src/' "$file" >"$apt/parts/$(basename "$file")"
done
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [[ -f "$file" ]] && sed -n 's/^deb \(.*\)/deb-src \1/p' "$file" >>"$apt/parts/one-line.list"
done
options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt/parts" -o "Dir::State::Lists=$apt/lists"
         -o "Dir::Cache=$apt/cache" -o Acquire::Retries=3 -o Acquire::http::Timeout=30 -o APT::Sandbox::User=root)
timeout 600 apt-get "${options[@]}" -qq update
rm -rf "$out"
mkdir -p "$out"
if ! (cd "$apt" && timeout 600 apt-get "${options[@]}" -qq --download-only source "giflib${version:+=$version}"); then
  echo "giflib ${version:-?} has no source in the archive; taking its newest" >&2
  (cd "$apt" && timeout 600 apt-get "${options[@]}" -qq --download-only source giflib)
  version=$(sed -n 's/^Version: //p' "$apt"/giflib_*.dsc)
fi
dpkg-source --no-check -x "$apt"/giflib_*.dsc "$out/giflib" >/dev/null
touch "$out/.fetched-$version"
echo "giflib $version source in $out/giflib"
