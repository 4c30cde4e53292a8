#!/usr/bin/env bash
# Block coverage: runs the tests of the game's routines (ctest label "game") and prints how
# many of the registered translated blocks they executed, then every block none of them
# executed, as "IP COUNT" lines like gk-headless --list-blocks.
#
#   bash tools/block_coverage.sh [BUILD_DIR]      (default: build)
set -euo pipefail
build=${1:-build}
headless="$build/tools/headless/gk-headless"
[ -x "$headless" ] || { echo "block_coverage: no $headless; build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/runs"
if ! GK_BLOCK_COVERAGE="$work/runs" ctest --test-dir "$build" -L game -j "$(nproc)" \
    >"$work/ctest.txt" 2>&1; then
  cat "$work/ctest.txt" >&2
  echo "block_coverage: the game tests failed" >&2
  exit 1
fi
# The block lines alone (the totals after them are left out).
"$headless" --list-blocks | grep -E '^[0-9A-F]{4} ' >"$work/all.txt"
cat "$work"/runs/*.txt 2>/dev/null | sort -u >"$work/run.txt" || true
total=$(wc -l <"$work/all.txt")
# The blocks of the list whose IP some test ran.
awk 'NR == FNR { run[$1] = 1; next } ($1 in run)' "$work/run.txt" "$work/all.txt" >"$work/hit.txt"
hit=$(wc -l <"$work/hit.txt")
echo "translated blocks executed by the game tests: $hit of $total"
if [ "$hit" -lt "$total" ]; then
  echo "never executed:"
  awk 'NR == FNR { run[$1] = 1; next } !($1 in run)' "$work/run.txt" "$work/all.txt"
fi
