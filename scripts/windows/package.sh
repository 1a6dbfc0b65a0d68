#!/usr/bin/env bash
# The Windows zip and installer from a Windows build, each tried under Wine as a user would:
# the zip unpacked and its programs run; the installer run with /S, its files, Start-menu
# shortcut and uninstall entry checked, the installed programs run, then the installed
# uninstaller run with /S and everything checked gone. OUT ends up holding exactly the two.
# Run by scripts/windows.sh, which provides the Wine prefix.
#   scripts/windows/package.sh WINDOWS_BUILD WORK OUT
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
project=$(realpath "$1")
work=$(realpath "$2")
out=$(realpath -m "$3")
sources=$work/sources

# What both hold: the programs, SDL2.dll, a short read-me and the licences of all of it (the
# compiler's runtime and the C runtime are linked into the programs).
stage=$work/stage
rm -rf "$stage" "$work/package"
mkdir -p "$stage/licenze" "$work/package"
install -m 0755 "$project/app/calventirasto.exe" "$project/snapshot/calventirasto-snapshot.exe" \
  "$work/prefix/bin/SDL2.dll" "$stage/"
x86_64-w64-mingw32-strip "$stage"/*.exe "$stage/SDL2.dll"
# The version is what the program says it is.
version=$(wine "$stage/calventirasto.exe" --version | tr -d '\r')
version=${version#calventirasto }
[[ "$version" =~ ^[0-9][0-9.]*$ ]] || { echo "unexpected --version: $version" >&2; exit 1; }
zip_name=calventirasto-$version-windows-x86_64.zip
setup_name=calventirasto-$version-setup.exe
sed "s/@VERSION@/$version/" "$root/packaging/windows/LEGGIMI.txt.in" | sed 's/$/\r/' >"$stage/LEGGIMI.txt"
licence() { sed 's/$/\r/' "$2" >"$stage/licenze/$1.txt"; }
licence calventirasto "$root/LICENSE"
licence font-terminus "$root/tools/font/LICENSE-Terminus.txt"
licence SDL2 "$sources/libsdl2/LICENSE.txt"
licence libpng "$sources/libpng1.6/LICENSE"
licence zlib /usr/share/doc/libz-mingw-w64/copyright
licence mingw-w64-runtime /usr/share/doc/mingw-w64-common/copyright
licence gcc-runtime /usr/share/doc/gcc-mingw-w64-base/copyright

(cd "$stage" && zip -q -X -r "$work/package/$zip_name" .)
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DICON="$project/windows/calventirasto.ico" \
  -DLICENSE="$stage/licenze/calventirasto.txt" -DOUTFILE="$work/package/$setup_name" \
  "$root/packaging/windows/installer.nsi"

check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT
fail() { echo "$*" >&2; exit 1; }
# A picture of the unpacked or installed tool, against the one the staged tool makes.
picture() { wine "$1/calventirasto-snapshot.exe" --keys 'R R N Q' --last --out "$(winepath -w "$2")" >/dev/null; }
picture "$stage" "$check/built"
# The licences of exactly what is shipped, none missing or empty and none of a library left out.
shipped_licences=(calventirasto font-terminus SDL2 libpng zlib mingw-w64-runtime gcc-runtime)
licences_in() {
  [[ "$(cd "$1/licenze" && ls | LC_ALL=C sort)" == "$(printf '%s.txt\n' "${shipped_licences[@]}" | LC_ALL=C sort)" ]] ||
    fail "$2 holds the licences $(ls "$1/licenze" | tr "\n" " ")"
  for name in "${shipped_licences[@]}"; do [[ -s "$1/licenze/$name.txt" ]] || fail "$2 has an empty licence: $name"; done
}

echo "the zip"
unzip -q "$work/package/$zip_name" -d "$check/zip"
expected=(LEGGIMI.txt SDL2.dll calventirasto-snapshot.exe calventirasto.exe licenze)
[[ "$(cd "$check/zip" && ls)" == "$(printf '%s\n' "${expected[@]}")" ]] || fail "the zip holds $(ls "$check/zip")"
[[ "$(wine "$check/zip/calventirasto.exe" --version | tr -d '\r')" == "calventirasto $version" ]] ||
  fail "the zip's calventirasto.exe --version"
picture "$check/zip" "$check/zip-picture"
diff -r "$check/built" "$check/zip-picture" >/dev/null || fail "the zip's snapshot tool draws another picture"
licences_in "$check/zip" "the zip"

echo "the installer, silently"
target='C:\calventirasto-prova'
target_unix=$(winepath -u "$target")
start_menu="$(winepath -u 'C:\ProgramData')/Microsoft/Windows/Start Menu/Programs/Calventirasto.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\calventirasto'
wine "$work/package/$setup_name" /S "/D=$target"
for name in "${expected[@]}" disinstalla.exe; do [[ -e "$target_unix/$name" ]] || fail "not installed: $name"; done
licences_in "$target_unix" "the installed folder"
[[ -f "$start_menu" ]] || fail "no Start-menu shortcut"
wine reg query "$key" /v UninstallString | grep -q 'disinstalla.exe' || fail "no uninstall entry"
[[ "$(wine "$target_unix/calventirasto.exe" --version | tr -d '\r')" == "calventirasto $version" ]] ||
  fail "the installed calventirasto.exe --version"
picture "$target_unix" "$check/installed-picture"
diff -r "$check/built" "$check/installed-picture" >/dev/null || fail "the installed snapshot tool draws another picture"

echo "the installed uninstaller, silently"
# It copies itself away and goes on from there while the first one ends: done once the folder
# has gone, which it is given a minute for.
wine "$target_unix/disinstalla.exe" /S
for _ in $(seq 600); do
  [[ -e "$target_unix" ]] || break
  sleep 0.1
done
[[ ! -e "$target_unix" ]] || fail "the uninstaller left $(ls "$target_unix")"
[[ ! -e "$start_menu" ]] || fail "the uninstaller left the Start-menu shortcut"
if wine reg query "$key" >/dev/null 2>&1; then fail "the uninstaller left its uninstall entry"; fi

# OUT held only earlier ones of these (scripts/windows.sh checked): they give way to the new.
mkdir -p "$out"
rm -f "$out"/calventirasto-*-windows-x86_64.zip "$out"/calventirasto-*-setup.exe
mv "$work/package/$zip_name" "$work/package/$setup_name" "$out/"
