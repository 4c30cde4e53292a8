#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (with AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each for a bounded time from seed corpora that our own packers write. Any finding
# fails the script; the input that caused it is left in build-fuzz/findings/.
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

rm -rf "$build/seeds"
"$build/tests/fuzz/fuzz_seeds" "$build/seeds"
mkdir -p "$build/findings"

# target, largest input in bytes, and for some a cap on the time (the game's blocks through
# the harness: 30 s at most, whatever GK_FUZZ_SECONDS says)
for entry in sqz:65536 pack:16384 mz:32768 dos:4096 cpu:4096 read_input:2200:30 switch_scan:128:30 \
  loader:40000:30 draw_objects:512:30 load_level:24576:30; do
  IFS=: read -r target max_len cap <<<"$entry"
  target_seconds=$seconds
  if [ -n "$cap" ] && [ "$cap" -lt "$seconds" ]; then target_seconds=$cap; fi
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  # The emulated programs of dos and cpu write to the standard error stream: closed for
  # the target, while libFuzzer and the sanitizers report on a copy of it.
  quiet=()
  case $target in dos | cpu | read_input | switch_scan | loader | draw_objects | load_level)
    quiet=(-close_fd_mask=2) ;;
  esac
  echo "fuzzing $target for $target_seconds s"
  "$build/tests/fuzz/fuzz_$target" -max_total_time="$target_seconds" -max_len="$max_len" \
    -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 "${quiet[@]}" \
    -artifact_prefix="$build/findings/$target-" "$corpus" "$build/seeds/$target"
done
echo "fuzzing found nothing"
