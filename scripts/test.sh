#!/usr/bin/env bash
# Builds everything and runs every test: native build with the Windows cross build and
# the Wine tests, a sanitizer build, and the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGK_SANITIZE=ON -DGK_CROSS_WINDOWS=OFF
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs" -L 'unit|game' --timeout 900

if [ -f scripts/fuzz.sh ]; then
  bash scripts/fuzz.sh
fi
echo "all tests passed"
