#!/usr/bin/env bash
# Makes the zip a Windows user unpacks and runs: carvel-cli.exe and rinkwright-cli.exe from
# a MinGW-w64 build (scripts/test-windows.sh makes one), stripped, with the README, the
# licence and each program's help as text files with Windows line ends.
#   bash scripts/package-windows.sh [BUILD_DIR]   # writes BUILD_DIR/package/*.zip
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/windows}
version=$(sed -n 's/^project(CarvelRinkwright VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=carvel-rinkwright-$version-windows-x86_64
out=$build/package
stage=$out/$name
rm -rf "$out"
mkdir -p "$stage"

programs=("$build/carvel/tools/carvel-cli.exe" "$build/rinkwright/tools/rinkwright-cli.exe")
for program in "${programs[@]}"; do
  [ -f "$program" ] || { echo "package-windows: no $program: build $build first" >&2; exit 1; }
  x86_64-w64-mingw32-strip -o "$stage/$(basename "$program")" "$program"
done
bash scripts/windows-imports.sh "$stage"/*.exe

crlf() { sed 's/\r*$/\r/'; }
crlf <README.md >"$stage/README.md"
crlf <LICENSE >"$stage/LICENSE.txt"
# The help as the programs themselves print it, run under Wine.
export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-$PWD/$build/wine}
for program in carvel-cli rinkwright-cli; do
  /usr/lib/wine/wine64 "$stage/$program.exe" --help </dev/null | crlf >"$stage/$program-help.txt"
  grep -q "usage: $program" "$stage/$program-help.txt" ||
    { echo "package-windows: $program.exe --help printed no usage" >&2; exit 1; }
done

(cd "$out" && cmake -E tar cf "$name.zip" --format=zip "$name")
echo "package-windows: $out/$name.zip"
