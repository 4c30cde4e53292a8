#!/usr/bin/env bash
# Builds the program and starts it on a game folder: Gronk2.exe under Wine on Linux, or
# the headless driver when the Windows program is not built.
set -euo pipefail
game_dir=$(realpath "${1:?usage: scripts/run.sh GAME_DIR}")
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)"
if [ -f build/windows/host/Gronk2.exe ]; then
  exec wine build/windows/host/Gronk2.exe "$(winepath -w "$game_dir" 2>/dev/null || echo "$game_dir")"
fi
exec build/tools/headless/gk-headless "$game_dir"
