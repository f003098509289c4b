#!/usr/bin/env bash
# Cross-builds the Qt-free cores, carvel-cli, rinkwright-cli and their tests for 64-bit
# Windows with MinGW-w64 and runs the tests under wine64, then checks that carvel-cli.exe
# takes Wine's own shell32.dll apart byte for byte as the Linux build does.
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

if [ -z "$linux_cli" ]; then
  cmake -S . -B "$build-linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_GUI=OFF \
    -DBUILD_TESTS=OFF >/dev/null
  cmake --build "$build-linux" -j "$jobs" --target carvel-cli
  linux_cli="$build-linux/carvel/tools/carvel-cli"
fi
bash carvel/tools/tests/shell32_identical.sh "$linux_cli" "$build/carvel/tools/carvel-cli.exe" \
  "$build/shell32"

echo "test-windows: passed in $(($(date +%s) - started)) s"
