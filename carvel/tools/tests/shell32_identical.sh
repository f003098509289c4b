#!/usr/bin/env bash
# The Windows build of carvel-cli takes a real module apart exactly as the Linux build
# does: Wine's own 64-bit shell32.dll, listed and extracted with every image as PNG.
#   shell32_identical.sh LINUX_CLI WINDOWS_CLI WORK_DIR
# Runs the Windows program under wine64 (WINEPREFIX and WINEDEBUG from the caller).
set -euo pipefail
linux_cli=$(realpath "$1")
windows_cli=$(realpath "$2")
work=$3

dll=$(find /usr/lib/x86_64-linux-gnu/wine /usr/lib/wine -name shell32.dll -path '*x86_64-windows*' \
  2>/dev/null | head -1)
if [ -z "$dll" ]; then
  echo "shell32_identical: no 64-bit shell32.dll of Wine found" >&2
  exit 1
fi
rm -rf "$work"
mkdir -p "$work"
cp "$dll" "$work/shell32.dll"

"$linux_cli" list "$work/shell32.dll" >"$work/linux.list"
# The Windows console writes CR LF line ends; the listing itself must be the same.
(cd "$work" && /usr/lib/wine/wine64 "$windows_cli" list shell32.dll) | tr -d '\r' \
  >"$work/windows.list"
cmp "$work/linux.list" "$work/windows.list"

"$linux_cli" extract "$work/shell32.dll" --all --png -o "$work/linux"
(cd "$work" && /usr/lib/wine/wine64 "$windows_cli" extract shell32.dll --all --png -o windows)
diff -r "$work/linux" "$work/windows"
groups=$(wc -l <"$work/linux.list")
files=$(find "$work/linux" -type f | wc -l)
echo "shell32_identical: $dll: $groups groups, $files files, byte-identical"
