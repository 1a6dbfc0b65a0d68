#!/usr/bin/env bash
# Checks the desktop install and the Debian package: the desktop entry and the AppStream
# metainfo, a fresh Release build packaged with CPack, lintian with every tag shown, the
# package's file list, licence, version, hardening and computed dependencies, and (as root)
# installing and removing it for real.
# Installs what it needs when root, else prints the line to run. KEEP=1 keeps the build dir.
set -uo pipefail
# The package as the README's commands make it: dated by the last commit, not by the caller.
unset SOURCE_DATE_EPOCH
cd "$(dirname "$0")/../.."
source_dir=$PWD

scripts/setup-debian.sh desktop-file-utils appstream lintian dpkg-dev file binutils python3 git || exit 1

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok    $1"; }
fail() { failed=$((failed + 1)); echo "FAIL  $1"; [[ -n "${2:-}" ]] && sed 's/^/      /' <<<"$2"; }
finish() {
  python3 "$source_dir/tests/summary.py" packaging "$passed" "$failed"
  exit
}

# 1. The desktop entry: valid without a hint, and the keys the menus and the icon theme rely on.
app_id=org.calventirasto.calventirasto
entry=packaging/$app_id.desktop
if out=$(desktop-file-validate "$entry" 2>&1) && [[ -z "$out" ]]; then
  pass "desktop-file-validate: nothing to say"
else
  fail "desktop-file-validate" "$out"
fi
expected_lines=(
  "Type=Application"
  "Name=Calventirasto"
  "Comment=See the stars of the Big Dipper in three dimensions"
  "Comment[it]=Guarda le stelle del Grande Carro in tre dimensioni"
  "Exec=calventirasto"
  "Icon=calventirasto"
  "Terminal=false"
  "StartupWMClass=$app_id"
  "Categories=Science;Astronomy;"
)
absent=()
for line in "${expected_lines[@]}"; do grep -qxF "$line" "$entry" || absent+=("$line"); done
if [[ ${#absent[@]} -eq 0 ]]; then pass "desktop entry keys"; else fail "desktop entry keys, missing:" "$(printf '%s\n' "${absent[@]}")"; fi

# 2. A fresh Release build, packaged, and lintian on the package.
build=$(mktemp -d "${TMPDIR:-/tmp}/calventirasto-packaging.XXXXXX")
[[ "${KEEP:-0}" == 1 ]] && echo "build dir: $build" || trap 'rm -rf "$build"' EXIT
version=$(sed -n 's/^project(calventirasto VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb="$build/calventirasto_${version}_$(dpkg --print-architecture).deb"
if ! out=$( (timeout 600 cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF &&
             timeout 900 cmake --build "$build" -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))" &&
             cd "$build" && timeout 300 cpack -G DEB) 2>&1) || [[ ! -f "$deb" ]]; then
  fail "package builds as $(basename "$deb")" "$(tail -20 <<<"$out")"
  finish
fi
pass "package builds as $(basename "$deb")"

# Every tag lintian knows, down to the pedantic and experimental ones: none may be found.
# Its temporary files go in the build folder, removed with it.
lintian_out=$(TMPDIR="$build" timeout 300 lintian --pedantic --display-info --display-experimental --fail-on error,warning,info,pedantic "$deb" 2>&1)
lintian_status=$?
lintian_out=$(grep -v 'running with root privileges' <<<"$lintian_out")
if [[ $lintian_status -eq 0 && -z "$lintian_out" ]]; then
  pass "lintian --pedantic --display-info --display-experimental: no tag"
else
  fail "lintian (status $lintian_status)" "$lintian_out"
fi

# 3. The package's files, exactly.
expected_files=$(sort <<'EOF'
./usr/bin/calventirasto
./usr/bin/calventirasto-snapshot
./usr/share/applications/org.calventirasto.calventirasto.desktop
./usr/share/doc/calventirasto/README.md.gz
./usr/share/doc/calventirasto/changelog.gz
./usr/share/doc/calventirasto/copyright
./usr/share/icons/hicolor/128x128/apps/calventirasto.png
./usr/share/icons/hicolor/16x16/apps/calventirasto.png
./usr/share/icons/hicolor/256x256/apps/calventirasto.png
./usr/share/icons/hicolor/32x32/apps/calventirasto.png
./usr/share/icons/hicolor/48x48/apps/calventirasto.png
./usr/share/icons/hicolor/64x64/apps/calventirasto.png
./usr/share/man/man1/calventirasto-snapshot.1.gz
./usr/share/man/man1/calventirasto.1.gz
./usr/share/metainfo/org.calventirasto.calventirasto.metainfo.xml
EOF
)
actual_files=$(dpkg-deb -c "$deb" | grep -v '^d' | awk '{print $6}' | sort)
if [[ "$actual_files" == "$expected_files" ]]; then
  pass "file list"
else
  fail "file list (< expected, > packaged)" "$(diff <(echo "$expected_files") <(echo "$actual_files") | grep '^[<>]')"
fi

# What the files are: stripped binaries, icons of their directory's size, man pages that
# render without warnings and are compressed without a stored name.
unpacked="$build/unpacked"
dpkg-deb -x "$deb" "$unpacked"
problems=()
for binary in calventirasto calventirasto-snapshot; do
  program="$unpacked/usr/bin/$binary"
  file -b "$program" | grep -q ', stripped' || problems+=("usr/bin/$binary is not stripped")
  # Hardened as Debian's own: position-independent, relocations read-only and bound at start,
  # stack protector and fortified calls, and no compiler notes left.
  readelf -h "$program" | grep -q 'Type: *DYN' || problems+=("usr/bin/$binary is not position-independent")
  readelf -d "$program" | grep -q 'BIND_NOW' || problems+=("usr/bin/$binary is not bound now")
  readelf -lW "$program" | grep -q 'GNU_RELRO' || problems+=("usr/bin/$binary has no relro segment")
  symbols=$(readelf --dyn-syms -W "$program")
  grep -q '__stack_chk_fail' <<<"$symbols" || problems+=("usr/bin/$binary has no stack protector")
  grep -q '_chk@' <<<"$symbols" || problems+=("usr/bin/$binary calls no fortified function")
  readelf -SW "$program" | grep -qE ' \.(comment|note) ' && problems+=("usr/bin/$binary keeps .comment or .note")
done
for size in 16 32 48 64 128 256; do
  icon="$unpacked/usr/share/icons/hicolor/${size}x${size}/apps/calventirasto.png"
  [[ -f "$icon" ]] || continue
  file -b "$icon" | grep -q "^PNG image data, $size x $size," || problems+=("${size}x${size} icon: $(file -b "$icon")")
done
for page in calventirasto calventirasto-snapshot; do
  man_file="$unpacked/usr/share/man/man1/$page.1.gz"
  [[ -f "$man_file" ]] || continue
  description=$(file -b "$man_file")
  grep -q 'max compression' <<<"$description" && ! grep -q 'was "' <<<"$description" ||
    problems+=("$page.1.gz is not gzip -9n: $description")
  zcat "$man_file" | head -1 | grep -qF "\"calventirasto $version\"" || problems+=("$page(1) does not name version $version")
  if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$man_file" 2>&1 >/dev/null)
    [[ -z "$warnings" ]] || problems+=("$page(1): $warnings")
  fi
done
if [[ ${#problems[@]} -eq 0 ]]; then pass "binaries, icons and man pages"; else fail "binaries, icons and man pages" "$(printf '%s\n' "${problems[@]}")"; fi

# 4. The control fields, with dependencies computed from the binaries.
info=$(dpkg-deb -I "$deb")
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
if grep -q 'libsdl2' <<<"$depends" && grep -q 'libpng' <<<"$depends"; then
  pass "Depends: $depends"
else
  fail "computed Depends names libsdl2 and libpng" "$depends"
fi
field_problems=()
for field in "Package: calventirasto" "Version: $version" "Section: science" \
  "Recommends: libdecor-0-plugin-1-cairo, libegl1, libgles2"; do
  grep -qxF " $field" <<<"$info" || field_problems+=("missing $field")
done
grep -qE '^ Maintainer: .+ <[^@ ]+@[^@ ]+>$' <<<"$info" || field_problems+=("no maintainer line")
[[ $(grep -c '^  ' <<<"$info") -ge 2 ]] || field_problems+=("no long description")
if [[ ${#field_problems[@]} -eq 0 ]]; then pass "control fields"; else fail "control fields" "$(printf '%s\n' "${field_problems[@]}")"; fi

# 5. Software centres: the metainfo valid with nothing to say, also among the unpacked files.
metainfo="$unpacked/usr/share/metainfo/$app_id.metainfo.xml"
if out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) &&
   tree=$(appstreamcli validate-tree --no-net --pedantic "$unpacked" 2>&1) &&
   ! grep -qE '^[EWIP]:' <<<"$out"$'\n'"$tree"; then
  pass "appstreamcli validate and validate-tree: nothing to say"
else
  fail "appstreamcli validate" "$out"$'\n'"${tree:-}"
fi
meta_problems=()
grep -qF "<id>$app_id</id>" "$metainfo" || meta_problems+=("id is not $app_id")
grep -qF "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" || meta_problems+=("no launchable $app_id.desktop")
grep -qF "<release version=\"$version\"" "$metainfo" || meta_problems+=("no release $version")
grep -qF '<content_rating type="oars-1.1"' "$metainfo" || meta_problems+=("no OARS content rating")
grep -qF '<project_license>MIT</project_license>' "$metainfo" || meta_problems+=("project licence is not MIT")
grep -qE '<screenshot( [^>]*)?>' "$metainfo" || meta_problems+=("no screenshot")
for shot in $(grep -o 'screenshots/[^<]*/[a-z-]*\.png' "$metainfo" | sed 's|.*/||'); do
  [[ -f "docs/screenshots/$shot" ]] || meta_problems+=("screenshot $shot is not in docs/screenshots")
done
if [[ ${#meta_problems[@]} -eq 0 ]]; then pass "metainfo: id, launchable, release $version, rating, screenshots"; else fail "metainfo" "$(printf '%s\n' "${meta_problems[@]}")"; fi

# The package's README is a user's: how to run it, its keys, its files and statuses, with the
# version; no pictures the package does not have, no steps for building or testing it.
readme=$(zcat "$unpacked/usr/share/doc/calventirasto/README.md.gz" 2>&1)
readme_problems=()
for text in "# calventirasto $version" "calventirasto --help" "--keys SCRIPT" "F9" "F11" "Alt+Enter" "F12" \
            "XDG_PICTURES_DIR" "calventirasto-snapshot" "## Exit statuses" "man calventirasto"; do
  grep -qF -- "$text" <<<"$readme" || readme_problems+=("it does not say: $text")
done
for text in "![" "scripts/" "cmake" "ctest" "build/" "apt-get" "@PROJECT_VERSION@"; do
  ! grep -qF -- "$text" <<<"$readme" || readme_problems+=("it holds: $text")
done
if [[ ${#readme_problems[@]} -eq 0 ]]; then pass "the installed README is the user's"; else fail "installed README" "$(printf '%s\n' "${readme_problems[@]}")"; fi

# 6. The licence: MIT for our code in LICENSE, the README and a machine-readable copyright file
# that also carries the font's OFL-1.1 text.
copyright="$unpacked/usr/share/doc/calventirasto/copyright"
licence_problems=()
grep -qxF 'Copyright (c) 2026 the calventirasto developers' LICENSE || licence_problems+=("LICENSE has not the copyright line")
grep -qF 'Permission is hereby granted, free of charge' LICENSE || licence_problems+=("LICENSE is not the MIT licence")
grep -qx '## Licen[cs]e' README.md || licence_problems+=("README has no Licence section")
head -1 "$copyright" | grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  licence_problems+=("copyright is not machine-readable")
for line in 'License: Expat' 'License: OFL-1.1' ' Permission is hereby granted, free of charge, to any person obtaining a copy' \
            ' SIL OPEN FONT LICENSE Version 1.1 - 26 February 2007'; do
  [[ $(grep -cxF "$line" "$copyright") -ge 1 ]] || licence_problems+=("copyright lacks: $line")
done
if [[ ${#licence_problems[@]} -eq 0 ]]; then pass "licence: LICENSE, README, machine-readable copyright"; else fail "licence" "$(printf '%s\n' "${licence_problems[@]}")"; fi

# 7. One version: the package's changelog and the program itself say the project's.
changelog_version=$(zcat "$unpacked/usr/share/doc/calventirasto/changelog.gz" | head -1 | sed -n 's/^calventirasto (\([^)]*\)).*/\1/p')
program_version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$unpacked/usr/bin/calventirasto" --version 2>&1)
news_version=$(grep -m1 -o '^## calventirasto [0-9.]*' NEWS.md | sed 's/.* //')
if [[ "$changelog_version" == "$version" && "$program_version" == "calventirasto $version" && "$news_version" == "$version" ]]; then
  pass "version $version in the changelog, --version and NEWS.md"
else
  fail "one version" "project $version, changelog '$changelog_version', --version '$program_version', NEWS.md '$news_version'"
fi

# 8. Reproducible by default: with no SOURCE_DATE_EPOCH given, a clone in another folder built
# and packaged by the README's commands gives the same bytes. Sources with local changes are
# compared as two clones of their last commit instead.
package_clone() {  # FOLDER: clones the sources' last commit there, builds and packages it
  git clone -q --no-hardlinks "$source_dir" "$1/src" &&
    env -u SOURCE_DATE_EPOCH timeout 600 cmake -S "$1/src" -B "$1/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF &&
    env -u SOURCE_DATE_EPOCH timeout 900 cmake --build "$1/build" -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))" &&
    (cd "$1/build" && env -u SOURCE_DATE_EPOCH timeout 300 cpack -G DEB)
}
if ! git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
  echo "skip  reproducible package (the sources are no git clone)"
else
  reference=$deb
  out=
  if [[ -n "$(git -C "$source_dir" status --porcelain --untracked-files=no)" ]]; then
    out=$(package_clone "$build/first" 2>&1) && reference=$(ls "$build"/first/build/calventirasto_*.deb)
  fi
  if [[ -f "$reference" ]] && out=$(package_clone "$build/second" 2>&1) &&
     cmp -s "$reference" "$build"/second/build/calventirasto_*.deb; then
    pass "reproducible: a clone in another folder gives the same package, byte for byte"
  else
    fail "reproducible package" "$(tail -5 <<<"$out"; cmp "$reference" "$build"/second/build/calventirasto_*.deb 2>&1)"
  fi
fi

# 9. Installed and removed for real, when root and no other copy is installed.
if [[ $(id -u) -ne 0 ]]; then
  echo "skip  installing for real (needs root)"
elif dpkg-query -W -f='${Status}' calventirasto 2>/dev/null | grep -q 'install ok installed'; then
  echo "skip  installing for real (a calventirasto package is installed already)"
else
  install_problems=()
  if out=$(DEBIAN_FRONTEND=noninteractive timeout 600 apt-get install -y --no-install-recommends "$deb" 2>&1); then
    [[ $(env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/calventirasto --version 2>&1) == "calventirasto $version" ]] ||
      install_problems+=("the installed calventirasto --version does not say $version")
    for file in /usr/share/applications/$app_id.desktop /usr/share/metainfo/$app_id.metainfo.xml \
                /usr/share/doc/calventirasto/copyright /usr/share/man/man1/calventirasto.1.gz; do
      [[ -f "$file" ]] || install_problems+=("not installed: $file")
    done
    out=$(DEBIAN_FRONTEND=noninteractive timeout 600 apt-get purge -y calventirasto 2>&1) || install_problems+=("purge failed: $(tail -3 <<<"$out")")
    for file in /usr/bin/calventirasto /usr/bin/calventirasto-snapshot /usr/share/doc/calventirasto; do
      [[ ! -e "$file" ]] || install_problems+=("left after purge: $file")
    done
  else
    install_problems+=("apt-get install failed: $(tail -5 <<<"$out")")
  fi
  if [[ ${#install_problems[@]} -eq 0 ]]; then pass "installed, run and purged"; else fail "install and remove" "$(printf '%s\n' "${install_problems[@]}")"; fi
fi

finish
