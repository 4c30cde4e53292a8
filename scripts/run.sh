#!/usr/bin/env bash
# Builds the program (not the tests) and starts it: Gronk2.exe under Wine on Linux, or the
# headless driver where the Windows program cannot be built or run.
#
# usage: scripts/run.sh [GAME_DIR]
#   GAME_DIR      the game folder, handed over in its Windows form. Without it the program
#                 looks for the folder itself (the one saved last time, its own folder, the
#                 current folder) and otherwise asks with its folder picker.
#   GK_BUILD_DIR  the build folder (default: build)
#   WINEPREFIX    Wine's usual choice of prefix applies (default ~/.wine)
set -euo pipefail
game_dir=""
[ $# -ge 1 ] && game_dir=$(realpath -- "$1")
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m -- "${GK_BUILD_DIR:-$source_dir/build}")

# Wine draws its windows through an X server: without one the program could only fail.
no_display() {
  echo "scripts/run.sh: no X display ($1). Gronk2.exe runs under Wine and needs one: start" \
    "this from a desktop session, or in a virtual one (xvfb-run bash scripts/run.sh)." >&2
  exit 1
}
if command -v wine >/dev/null && [ -z "${DISPLAY:-}" ]; then no_display "DISPLAY is not set"; fi

bash "$source_dir/scripts/install-deps.sh"
if command -v wine >/dev/null && ! timeout 10 xdotool getdisplaygeometry >/dev/null 2>&1; then
  no_display "DISPLAY=$DISPLAY does not open"
fi
# A new build folder is made with Ninja; one configured before keeps its generator (a plain
# `cmake -S . -B build` makes Makefiles, and CMake refuses to switch).
generator=(-G Ninja)
[ -f "$build/CMakeCache.txt" ] && generator=()
cmake -S "$source_dir" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
exe=$build/windows/host/Gronk2.exe
# The Windows build is the target "windows" where MinGW-w64 was found.
targets=$(cmake --build "$build" --target help)
if command -v wine >/dev/null && grep -Eq '(/|\.\.\. )windows(: |$)' <<<"$targets"; then
  cmake --build "$build" -j "$(nproc)" --target windows
  export WINEDEBUG=${WINEDEBUG:--all}
  [ -n "$game_dir" ] || exec wine "$exe"
  exec wine "$exe" "$(winepath -w "$game_dir" 2>/dev/null | tr -d '\r')"
fi
echo "Gronk2.exe or Wine is missing: running the headless driver instead" >&2
if [ -z "$game_dir" ]; then
  echo "scripts/run.sh: the headless driver needs the game folder: scripts/run.sh GAME_DIR" >&2
  exit 2
fi
cmake --build "$build" -j "$(nproc)" --target gk-headless
exec "$build/tools/headless/gk-headless" "$game_dir"
