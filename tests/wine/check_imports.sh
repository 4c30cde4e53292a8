#!/usr/bin/env bash
# Gronk2.exe must run from its own file: it may import only DLLs that come with Windows (no
# MinGW run-time DLL beside it) and must not import XInput, which it loads when present.
# usage: check_imports.sh Gronk2.exe x86_64-w64-mingw32-objdump
set -euo pipefail
exe=$1
objdump=$2
allowed=" advapi32.dll comctl32.dll dwmapi.dll gdi32.dll kernel32.dll msvcrt.dll ntdll.dll "
allowed+=" ole32.dll shell32.dll user32.dll uxtheme.dll version.dll winmm.dll "
imports=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
[ -n "$imports" ] || { echo "no imports found in $exe" >&2; exit 1; }
status=0
for dll in $imports; do
  case "$allowed" in
    *" $dll "*) echo "ok    $dll" ;;
    *) echo "NOT A SYSTEM DLL: $dll" >&2; status=1 ;;
  esac
done
exit $status
