#!/usr/bin/env bash
# Cross-builds the Qt-free cores, carvel-cli, rinkwright-cli and their tests for 64-bit
# Windows with MinGW-w64 and runs the tests under wine64; checks that both programs import
# only Windows' own DLLs, builds the zip (scripts/package-windows.sh), unpacks it and runs
# its programs; then checks that carvel-cli.exe takes Wine's own shell32.dll apart byte for
# byte as the Linux build does.
#   bash scripts/test-windows.sh [BUILD_DIR] [LINUX_CARVEL_CLI]
# Without LINUX_CARVEL_CLI a Linux carvel-cli is built in BUILD_DIR-linux for the check.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/windows}
linux_cli=${2:-}
jobs=${JOBS:-$(nproc)}
started=$(date +%s)
bash scripts/fetch-spng-source.sh

cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_GUI=OFF -DWARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$build" -j "$jobs"

# A Wine prefix of the build's own, created once before the tests start: test discovery
# runs many programs at once, and they must not race to create it.
export WINEPREFIX="$PWD/$build/wine"
export WINEDEBUG=-all
# The command lines carry UTF-8 file names; Wine turns them into UTF-16 through the locale.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  timeout 300 /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
fi
# One Wine server for the whole run, kept alive between the test programs so that each
# starts in a fraction of a second, and Wine's own services started now with no output:
# started by the first test, they would hold CTest's output pipe open to the timeout.
/usr/lib/wine/wineserver -k 2>/dev/null || true
/usr/lib/wine/wineserver -w 2>/dev/null || true
/usr/lib/wine/wineserver -p
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
timeout 120 /usr/lib/wine/wine64 cmd /c exit </dev/null >/dev/null 2>&1

# A test program that Wine once fails to start (seen: no output at all, 0.02 s, under
# a full parallel run) gets one more run; a test that fails runs twice and fails twice.
timeout 900 ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 120 \
  --repeat until-pass:2

# Only Windows' own DLLs: Wine would supply a missing one, a real machine would not.
bash scripts/windows-imports.sh "$build/carvel/tools/carvel-cli.exe" \
  "$build/rinkwright/tools/rinkwright-cli.exe"

# The zip a user downloads: built, unpacked, and its programs run from where it unpacked.
bash scripts/package-windows.sh "$build"
unpacked=$build/package/unpacked
mkdir -p "$unpacked"
zip=$(ls "$build"/package/*.zip)
(cd "$unpacked" && cmake -E tar xf "../$(basename "$zip")")
folder=$(ls -d "$unpacked"/*/)
for file in carvel-cli.exe rinkwright-cli.exe README.md LICENSE.txt carvel-cli-help.txt \
  rinkwright-cli-help.txt; do
  [ -s "$folder/$file" ] || { echo "test-windows: the zip has no $file" >&2; exit 1; }
done
version=$(sed -n 's/^project(CarvelRinkwright VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
for program in carvel-cli rinkwright-cli; do
  said=$(/usr/lib/wine/wine64 "$folder/$program.exe" --version </dev/null | tr -d '\r')
  [ "$said" = "$program $version" ] ||
    { echo "test-windows: the zip's $program.exe --version says '$said'" >&2; exit 1; }
done
listed=$(/usr/lib/wine/wine64 "$folder/carvel-cli.exe" list carvel/images/tests/data/bugcatcher.ico </dev/null)
case "$listed" in *bugcatcher.ico*x*x*) ;; *)
  echo "test-windows: the zip's carvel-cli.exe listed: $listed" >&2
  exit 1
  ;;
esac
/usr/lib/wine/wine64 "$folder/rinkwright-cli.exe" new-league "$unpacked/league" --prefix ZIPPD \
  </dev/null >/dev/null
/usr/lib/wine/wine64 "$folder/rinkwright-cli.exe" dump "$unpacked/league/ZIPPDkey.db" --team 0 \
  </dev/null | grep -q '^{"team":0,' ||
  { echo "test-windows: the zip's rinkwright-cli.exe did not dump its own league" >&2; exit 1; }
echo "test-windows: $(basename "$zip") unpacks and its programs run"

if [ -z "$linux_cli" ]; then
  cmake -S . -B "$build-linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_GUI=OFF \
    -DBUILD_TESTS=OFF >/dev/null
  cmake --build "$build-linux" -j "$jobs" --target carvel-cli
  linux_cli="$build-linux/carvel/tools/carvel-cli"
fi
bash carvel/tools/tests/shell32_identical.sh "$linux_cli" "$build/carvel/tools/carvel-cli.exe" \
  "$build/shell32"

echo "test-windows: passed in $(($(date +%s) - started)) s"
