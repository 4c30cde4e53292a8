# A scripted run of the synthetic whole game (gk-game-image) in Gronk2.exe, for the Wine
# tests and the CPU-use benchmark; sourced after rig.sh (rig_init and rig_start_x done).
#
#   scripted_make_game DIR     a fresh synthetic game folder (the game may write to it, so
#                              each run gets its own)
#   scripted_start DIR KEYS FRAMES   Gronk2.exe on the folder with --keys KEYS --frames
#                              FRAMES (KEYS a Unix path; "" for no script) in the background
#   scripted_wait_stop FRAMES  waits until the window's title says the emulation stopped at
#                              that frame (the run's real time and a minute more); 1 when the
#                              program ended or the time ran out
#   scripted_check_frame NAME DIR KEYS FRAMES   gk-headless plays the same script on the same
#                              game for the same frames; the window must show its last
#                              picture exactly (screenshots NAME.png, NAME_headless.png)
#   scripted_close WHAT        closes the window; the program must end with exit code 0
#   scripted_exe_pid           the process id of Gronk2.exe under Wine (empty when not found)
#   scripted_play_runs RUN...  each RUN "NAME SCRIPT [FRAMES]" (SCRIPT a file of
#                              tests/game_image; FRAMES by default the script's last event
#                              and five seconds more): the game played by Gronk2.exe from the
#                              script to the stop, every translated block installed, the
#                              window then showing exactly gk-headless's last picture of the
#                              same run, and a normal end; a test of runs whose scripts are
#                              not written yet ends as skipped (exit code 77, ctest's
#                              SKIP_RETURN_CODE for these tests)
SCRIPTED_GAME_IMAGE=$RIG_BUILD_DIR/tools/game_image/gk-game-image
SCRIPTED_HEADLESS=$RIG_BUILD_DIR/tools/headless/gk-headless
SCRIPTED_KEYS_DIR=$RIG_SOURCE_DIR/tests/game_image
# The emulated frame rate, 70.086 Hz, in whole frames per second for waiting.
SCRIPTED_FRAMES_PER_SECOND=70

scripted_make_game() {
  rm -rf "$1"
  "$SCRIPTED_GAME_IMAGE" "$1" >"$RIG_WORK/game_image.out" 2>&1 ||
    rig_fail "gk-game-image could not write $1: $(cat "$RIG_WORK/game_image.out")"
}

scripted_start() {
  local dir=$1 keys=$2 frames=$3
  # Nearest-neighbour scaling without the CRT effect, so that every pixel of the picture can
  # be compared; no pause when another window is active; no sound device needed.
  rig_set_ini Aspect=1 Integer=0 Smooth=0 Crt=0 FullScreen=0 Mute=1 PauseInactive=0
  if [ -n "$keys" ]; then
    rig_run_exe "$(rig_winpath "$dir")" --keys "$(rig_winpath "$keys")" --frames "$frames"
  else
    rig_run_exe "$(rig_winpath "$dir")" --frames "$frames"
  fi
  rig_ctl wait-window 30000 >/dev/null || rig_fail "no window for $dir"
}

scripted_wait_stop() {
  local frames=$1
  local deadline=$((SECONDS + frames / SCRIPTED_FRAMES_PER_SECOND + 60))
  until rig_ctl wait-title "Gronkel 2 (stopped at frame $frames)" 15000 >/dev/null; do
    kill -0 "$RIG_EXE_PID" 2>/dev/null || return 1
    [ "$SECONDS" -lt "$deadline" ] || return 1
  done
}

scripted_check_frame() {
  local name=$1 dir=$2 keys=$3 frames=$4
  local summary
  summary=$("$SCRIPTED_HEADLESS" "$dir" --keys "$keys" --frames "$frames" \
    --png "$RIG_WORK/${name}_headless.png" 2>"$RIG_WORK/${name}_headless.err") ||
    rig_fail "$name: gk-headless failed: $summary $(tail -n 3 "$RIG_WORK/${name}_headless.err")"
  [[ "$summary" == "gk-headless: $frames frames, "*" per second" ]] ||
    rig_fail "$name: gk-headless did not run the $frames frames: $summary"
  convert "$RIG_WORK/${name}_headless.png" -depth 8 "ppm:$RIG_WORK/${name}_headless.ppm" ||
    rig_fail "$name: cannot convert the headless picture"
  local x y cw ch
  read -r x y <<<"$(rig_info client_origin)"
  read -r cw ch <<<"$(rig_info client)"
  rig_shot_ppm "$name"
  rig_shot "$name"
  rig_shotcheck frame "$RIG_WORK/$name.ppm" "$x" "$y" "$cw" "$ch" \
    "$RIG_WORK/${name}_headless.ppm" 1 0 >"$RIG_WORK/$name.check" ||
    rig_fail "$name: the window does not show gk-headless's frame $frames: $(head -n 8 "$RIG_WORK/$name.check")"
}

scripted_close() {
  rig_ctl close >/dev/null
  rig_wait_exit 20 || rig_fail "$1: did not end after WM_CLOSE"
  [ "$RIG_EXIT_CODE" = 0 ] || rig_fail "$1: exit code $RIG_EXIT_CODE"
}

# The Wine process of the program: the descendant of the rig's background job whose
# command line names Gronk2.exe.
scripted_exe_pid() {
  local queue=("$RIG_EXE_PID") pid child
  while [ ${#queue[@]} -gt 0 ]; do
    pid=${queue[0]}
    queue=("${queue[@]:1}")
    if [ "$pid" != "$RIG_EXE_PID" ] && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null |
        grep -q 'Gronk2\.exe' && ! tr '\0' ' ' <"/proc/$pid/cmdline" | grep -q '^timeout\|^nice'; then
      echo "$pid"
      return 0
    fi
    for child in $(ps -o pid= --ppid "$pid" 2>/dev/null); do queue+=("$child"); done
  done
}

# The frame count of a run: the script's last event and five seconds more.
scripted_default_frames() {
  local last
  last=$(sed 's/#.*//' "$1" | awk 'NF { frame = $1 } END { print frame + 0 }')
  echo $((last + 5 * SCRIPTED_FRAMES_PER_SECOND))
}

SCRIPTED_SKIP_CODE=77

scripted_play_runs() {
  local run name script frames keys game ran=0
  for run in "$@"; do
    read -r name script frames <<<"$run"
    keys=$SCRIPTED_KEYS_DIR/$script
    if [ ! -f "$keys" ]; then
      echo "$RIG_NAME: $script not written yet, $name passed over"
      continue
    fi
    [ -n "${frames:-}" ] || frames=$(scripted_default_frames "$keys")
    game=$RIG_WORK/game_$name
    scripted_make_game "$game"
    scripted_start "$game" "$keys" "$frames"
    scripted_wait_stop "$frames" ||
      rig_fail "$name: no stop at frame $frames: $(tail -n 3 "$RIG_WORK/exe.err")"
    grep -Eq '^translated blocks: ([0-9]+) of \1 match' "$RIG_WORK/exe.err" ||
      rig_fail "$name: not every block installed: $(grep 'translated blocks' "$RIG_WORK/exe.err")"
    # A fresh folder for the reference: the game may have written to the one it played.
    scripted_make_game "$game.reference"
    scripted_check_frame "$name" "$game.reference" "$keys" "$frames"
    scripted_close "$name"
    cp "$RIG_WORK/exe.err" "$RIG_WORK/$name.err"
    ran=$((ran + 1))
  done
  if [ "$ran" = 0 ]; then
    echo "SKIP $RIG_NAME: no key script written yet"
    exit "$SCRIPTED_SKIP_CODE"
  fi
}
