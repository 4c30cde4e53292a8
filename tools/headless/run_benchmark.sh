#!/usr/bin/env bash
# Runs the processor benchmark through gk-headless with the interpreter alone (GK_INTERP)
# and prints the driver's summary line, which holds the emulated instructions per second.
#   tools/headless/run_benchmark.sh [BUILD_DIR]     (default: build)
# Also available as the build target `headless_benchmark`.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
cmake --build "$build" --target gk_game_headless_benchmark gk-headless
GK_INTERP=1 "$build/tools/headless/gk-headless" "$build/tools/headless/headless_benchmark" \
  --frames 1000000
