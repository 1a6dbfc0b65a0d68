#!/usr/bin/env bash
# Fetches Debian's sources of the Windows build's libraries into DIR, one folder per package,
# with apt-get source through a private apt configuration made from the machine's own package
# sources with their source lines added: nothing of the system's apt set-up is changed. Each is
# the version the Linux build links, so that pictures come out byte for byte alike; where the
# archive no longer has that one (a security update may be gone), its newest.
#   scripts/windows/fetch_sources.sh DIR SOURCE:BINARY...   e.g. libpng1.6:libpng16-16
set -euo pipefail

out=$(realpath -m "$1")
shift
mkdir -p "$out"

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
updated=false

for pair in "$@"; do
  source=${pair%%:*}
  binary=${pair#*:}
  version=$(dpkg-query -W -f='${source:Version}' "$binary" 2>/dev/null || true)
  if [[ -n "$version" && -f "$out/.fetched-$source-$version" ]]; then continue; fi
  if ! $updated; then
    timeout 600 apt-get "${options[@]}" -qq update
    updated=true
  fi
  work="$apt/$source"
  mkdir -p "$work"
  # The Linux build's version first, then every other the archive lists, newest first.
  mapfile -t versions < <(apt-cache "${options[@]}" showsrc "$source" | sed -n 's/^Version: //p' | sort -rV -u)
  fetched=""
  for candidate in ${version:+"$version"} "${versions[@]}"; do
    rm -rf "$work"/*
    if (cd "$work" && timeout 600 apt-get "${options[@]}" -qq --download-only source "$source=$candidate" 2>/dev/null); then
      fetched=$candidate
      break
    fi
    echo "$source $candidate does not download; trying the next" >&2
  done
  if [[ -z "$fetched" ]]; then echo "no source of $source downloads" >&2; exit 1; fi
  rm -rf "${out:?}/$source" "$out"/.fetched-"$source"-*
  dpkg-source --no-check -x "$work"/*.dsc "$out/$source" >/dev/null
  touch "$out/.fetched-$source-${version:-$fetched}"
  echo "$source $fetched source in $out/$source"
done
