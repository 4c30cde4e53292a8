#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (with AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each for a bounded time from seed corpora that our own packers write. Any finding
# fails the script; the input that caused it is left in build-fuzz/findings/. For each target
# it prints the inputs run, their rate and the memory at the start and the end.
# GK_FUZZ_SECONDS sets the time per target (default 30, so that CI with its ten targets
# stays short; a longer run is a matter of setting it).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${GK_FUZZ_SECONDS:-30}
jobs=${GK_JOBS:-$(nproc)}
build=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGK_FUZZ=ON -DGK_SANITIZE=ON -DGK_CROSS_WINDOWS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz_sqz fuzz_pack fuzz_mz fuzz_dos fuzz_cpu fuzz_read_input \
  fuzz_switch_scan fuzz_loader fuzz_draw_objects fuzz_load_level fuzz_seeds

# Freed memory is held back for the use-after-free checks: 16 MB covers many inputs. At the
# default 256 MB every target's memory climbed by that much over a run, which hid a leak.
export ASAN_OPTIONS=quarantine_size_mb=16${ASAN_OPTIONS:+:$ASAN_OPTIONS}

rm -rf "$build/seeds"
"$build/tests/fuzz/fuzz_seeds" "$build/seeds"
mkdir -p "$build/findings"

# One target: its output goes to a log of its own, shown in full when it finds something.
run_target() {
  local target=$1 target_seconds=$2 max_len=$3 log="$build/logs/$1.log"
  shift 3
  if ! "$build/tests/fuzz/fuzz_$target" -max_total_time="$target_seconds" -max_len="$max_len" \
      -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 "$@" \
      -artifact_prefix="$build/findings/$target-" "$build/corpus/$target" "$build/seeds/$target" \
      >"$log" 2>&1; then
    cat "$log"
    echo "fuzzing $target: FOUND something (input in $build/findings/)"
    return 1
  fi
  echo "fuzzing $target: $(run_figures "$log")"
}

# "N inputs in S s (R a second), memory A -> B MB" from a target's log: the inputs and the
# time of libFuzzer's last line, the memory of its first and last status lines.
run_figures() {
  local log=$1 runs seconds first last
  read -r runs seconds < <(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 \2/p' "$log")
  first=$(grep -m 1 -o 'rss: [0-9]*Mb' "$log" | tr -dc '0-9')
  last=$(grep -o 'rss: [0-9]*Mb' "$log" | tail -n 1 | tr -dc '0-9')
  if [ -z "${runs:-}" ] || [ -z "${seconds:-}" ] || [ "$seconds" = 0 ]; then
    echo "done"
    return
  fi
  echo "$runs inputs in $seconds s ($((runs / seconds)) a second), memory ${first:-?} -> ${last:-?} MB"
}

# target, largest input in bytes, and for some a cap on the time (the game's blocks through
# the harness: 30 s at most, whatever GK_FUZZ_SECONDS says). As many targets run at once as
# there are processors (each is single-threaded).
rm -rf "$build/logs"
mkdir -p "$build/logs"
running=0
failed=0
for entry in sqz:65536 pack:16384 mz:32768 dos:4096 cpu:4096 read_input:2200:30 switch_scan:128:30 \
  loader:40000:30 draw_objects:512:30 load_level:24576:30; do
  IFS=: read -r target max_len cap <<<"$entry"
  target_seconds=$seconds
  if [ -n "$cap" ] && [ "$cap" -lt "$seconds" ]; then target_seconds=$cap; fi
  mkdir -p "$build/corpus/$target"
  # The emulated programs of dos and cpu write to the standard error stream: closed for
  # the target, while libFuzzer and the sanitizers report on a copy of it.
  quiet=()
  case $target in dos | cpu | read_input | switch_scan | loader | draw_objects | load_level)
    quiet=(-close_fd_mask=2) ;;
  esac
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  echo "fuzzing $target for $target_seconds s"
  run_target "$target" "$target_seconds" "$max_len" "${quiet[@]}" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
if [ "$failed" != 0 ]; then
  echo "fuzzing found something"
  exit 1
fi
echo "fuzzing found nothing"
