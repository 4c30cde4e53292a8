#!/usr/bin/env bash
# Builds the program and starts it on a game folder: Gronk2.exe under Wine on Linux (the
# folder is handed over in its Windows form), or the headless driver where the Windows
# program cannot be built or run.
#
# usage: scripts/run.sh GAME_DIR
#   GK_BUILD_DIR  the build folder (default: build)
#   WINEPREFIX    Wine's usual choice of prefix applies (default ~/.wine)
set -euo pipefail
game_dir=$(realpath "${1:?usage: scripts/run.sh GAME_DIR}")
cd "$(dirname "$0")/.."
build=${GK_BUILD_DIR:-build}
bash scripts/install-deps.sh
# A new build folder is made with Ninja; one configured before keeps its generator (a plain
# `cmake -S . -B build` makes Makefiles, and CMake refuses to switch).
generator=(-G Ninja)
[ -f "$build/CMakeCache.txt" ] && generator=()
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$(nproc)"
exe=$build/windows/host/Gronk2.exe
if [ -f "$exe" ] && command -v wine >/dev/null; then
  export WINEDEBUG=${WINEDEBUG:--all}
  exec wine "$exe" "$(winepath -w "$game_dir" 2>/dev/null | tr -d '\r')"
fi
echo "Gronk2.exe or Wine is missing: running the headless driver instead" >&2
exec "$build/tools/headless/gk-headless" "$game_dir"
