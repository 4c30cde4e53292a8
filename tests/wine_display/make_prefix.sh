#!/usr/bin/env bash
# Prepares the Wine prefix of the display tests once: Windows 10, and no window manager
# needed (Wine draws its own frames). Usage: make_prefix.sh PREFIX
set -euo pipefail
prefix=$1
[ -f "$prefix/.gk_ready" ] && exit 0
rm -rf "$prefix"
mkdir -p "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all HOME=$prefix/.home
mkdir -p "$HOME"
unset DISPLAY
WINEDLLOVERRIDES="mscoree,mshtml=" timeout 300 wineboot -i
timeout 120 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
timeout 120 winecfg -v win10
timeout 120 wineserver -w
touch "$prefix/.gk_ready"
