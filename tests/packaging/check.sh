#!/usr/bin/env bash
# Checks the desktop install and the Debian package: the desktop entry, a fresh Release build
# packaged with CPack, lintian, the package's file list and its computed dependencies.
# Installs what it needs when root, else prints the line to run. KEEP=1 keeps the build dir.
set -uo pipefail
cd "$(dirname "$0")/../.."
source_dir=$PWD

scripts/setup-debian.sh desktop-file-utils lintian dpkg-dev file || exit 1

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok    $1"; }
fail() { failed=$((failed + 1)); echo "FAIL  $1"; [[ -n "${2:-}" ]] && sed 's/^/      /' <<<"$2"; }
finish() {
  echo "packaging: $passed passed, $failed failed"
  [[ $failed -eq 0 ]]
  exit
}

# 1. The desktop entry: valid, and the keys the menus and the icon theme rely on.
entry=packaging/calventirasto.desktop
if out=$(desktop-file-validate "$entry" 2>&1) && ! grep -qE '(error|warning):' <<<"$out"; then
  pass "desktop-file-validate"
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
  "Categories=Education;Science;Astronomy;"
)
absent=()
for line in "${expected_lines[@]}"; do grep -qxF "$line" "$entry" || absent+=("$line"); done
if [[ ${#absent[@]} -eq 0 ]]; then pass "desktop entry keys"; else fail "desktop entry keys, missing:" "$(printf '%s\n' "${absent[@]}")"; fi

# 2. A fresh Release build, packaged, and lintian on the package.
build=$(mktemp -d /tmp/calventirasto-packaging.XXXXXX)
[[ "${KEEP:-0}" == 1 ]] && echo "build dir: $build" || trap 'rm -rf "$build"' EXIT
version=$(sed -n 's/^project(calventirasto VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb="$build/calventirasto_${version}_$(dpkg --print-architecture).deb"
if ! out=$( (timeout 600 cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF &&
             timeout 900 cmake --build "$build" -j"$(nproc)" &&
             cd "$build" && timeout 300 cpack -G DEB) 2>&1) || [[ ! -f "$deb" ]]; then
  fail "package builds as $(basename "$deb")" "$(tail -20 <<<"$out")"
  finish
fi
pass "package builds as $(basename "$deb")"

lintian_out=$(timeout 300 lintian --fail-on error "$deb" 2>&1)
lintian_status=$?
lintian_out=$(grep -v 'running with root privileges' <<<"$lintian_out")
if [[ $lintian_status -eq 0 ]]; then pass "lintian: no errors"; else fail "lintian (status $lintian_status)" "$(grep -v '^[WIPXNO]:' <<<"$lintian_out")"; fi
warnings=$(grep '^W:' <<<"$lintian_out")
if [[ -n "$warnings" ]]; then echo "      lintian warnings:"; sed 's/^/        /' <<<"$warnings"; fi

# 3. The package's files, exactly.
expected_files=$(sort <<'EOF'
./usr/bin/calventirasto
./usr/bin/calventirasto-snapshot
./usr/share/applications/calventirasto.desktop
./usr/share/doc/calventirasto/LICENSE-Terminus.txt
./usr/share/doc/calventirasto/README.md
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
EOF
)
[[ -f README.md ]] || expected_files=$(grep -v README.md <<<"$expected_files")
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
  file -b "$unpacked/usr/bin/$binary" | grep -q ', stripped' || problems+=("usr/bin/$binary is not stripped")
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
for field in "Package: calventirasto" "Version: $version" "Section: science"; do
  grep -qxF " $field" <<<"$info" || field_problems+=("missing $field")
done
grep -qE '^ Maintainer: .+ <[^@ ]+@[^@ ]+>$' <<<"$info" || field_problems+=("no maintainer line")
[[ $(grep -c '^  ' <<<"$info") -ge 2 ]] || field_problems+=("no long description")
if [[ ${#field_problems[@]} -eq 0 ]]; then pass "control fields"; else fail "control fields" "$(printf '%s\n' "${field_problems[@]}")"; fi

finish
