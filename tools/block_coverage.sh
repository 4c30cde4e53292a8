#!/usr/bin/env bash
# Block coverage: runs the game tests (ctest label "game") and prints how many of the
# registered translated blocks they executed, then every block none of them executed, as
# "IP COUNT" lines like gk-headless --list-blocks. The game tests are the routine tests of
# the game-routine harness (tests/support/game_harness.h) and the synthetic game's runs of
# tests/game_image (the whole-game runs: front end, play, attract demo, bosses, levels; and
# the end-to-end runs with stand-ins); each records the IPs of the game's blocks it ran under
# GK_BLOCK_COVERAGE (tests/support/block_coverage.h). A block counts when a call of it
# returned 1 in a run with the translated blocks installed: it ran to its end, or it returned
# early, after a repeated string instruction in its middle when the run loop's work became
# due (run_loop_due in cpu/block.h; the rest of its instructions left to the interpreter) or
# at a divide error (interrupt 0 entered). A guarded block that found its code rewritten
# returned 0 and does not count. Both recorders keep a block from running straight on into
# the next, so every block that runs is a call of its own.
#
#   bash tools/block_coverage.sh [BUILD_DIR [JOBS]]   (default: build, one job per processor)
set -euo pipefail
build=${1:-build}
jobs=${2:-$(nproc)}
headless="$build/tools/headless/gk-headless"
[ -x "$headless" ] || { echo "block_coverage: no $headless; build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/runs"
if ! GK_BLOCK_COVERAGE="$work/runs" ctest --test-dir "$build" -L game -j "$jobs" \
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
