#!/usr/bin/env bash
# Fails unless each Windows program named imports only DLLs that every Windows installation
# ships. Wine supplies more (zlib1.dll among them), so a program that runs under Wine can
# still fail to start on a real machine; the import table shows it.
#   bash scripts/windows-imports.sh PROGRAM.exe...
set -euo pipefail
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
# Windows' own system DLLs (lower case); api-ms-win-* are its API sets.
system_dlls="kernel32.dll user32.dll gdi32.dll shell32.dll advapi32.dll ole32.dll oleaut32.dll
  comdlg32.dll comctl32.dll shlwapi.dll ws2_32.dll msvcrt.dll ucrtbase.dll ntdll.dll
  bcrypt.dll crypt32.dll secur32.dll rpcrt4.dll version.dll winmm.dll imm32.dll uxtheme.dll
  dwmapi.dll userenv.dll setupapi.dll netapi32.dll mpr.dll winspool.drv opengl32.dll
  dwrite.dll d3d9.dll d3d11.dll d3d12.dll dxgi.dll wtsapi32.dll shcore.dll"
system_dlls=" $(echo $system_dlls) "
failures=0
for program in "$@"; do
  imports=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
  [ -n "$imports" ] || { echo "windows-imports: $program imports nothing: not a program?" >&2; exit 1; }
  for dll in $imports; do
    case "$dll" in api-ms-win-*) continue ;; esac
    case "$system_dlls" in
    *" $dll "*) ;;
    *)
      echo "windows-imports: $program imports $dll, which Windows does not ship" >&2
      failures=$((failures + 1))
      ;;
    esac
  done
  echo "windows-imports: $(basename "$program"): $(echo $imports)"
done
[ "$failures" -eq 0 ]
