#!/usr/bin/env bash
# Builds everything and runs every test: native build with the Windows cross build and
# the Wine tests, a sanitizer build, and the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

# The recorded 8086 corpus must be there (../shared/testdata/cpu8086): without it the
# configuration stops rather than leave the conformance test out.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DGK_REQUIRE_CPU8086_TESTDATA=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

# Every test of the sanitizer build: the unit tests, the game routines and the end-to-end
# programs (the Wine tests need the Windows build, which this one leaves out).
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGK_SANITIZE=ON -DGK_CROSS_WINDOWS=OFF \
  -DGK_REQUIRE_CPU8086_TESTDATA=ON
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900

if [ -f scripts/fuzz.sh ]; then
  bash scripts/fuzz.sh
fi
echo "all tests passed"
