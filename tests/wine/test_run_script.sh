#!/usr/bin/env bash
# The README's first command: scripts/run.sh [GAME_DIR] builds the program (here: finds it
# built) and starts Gronk2.exe under Wine.
#   1. without an X display it says so and ends with 1 before building anything;
#   2. on a game folder: the program boots from it and saves it as GameDir;
#   3. without a folder, started in the game folder: the program finds the folder itself
#      (its current folder) and saves it.
source "$(dirname "$0")/rig.sh"
rig_init run_script
rig_make_game "$RIG_WORK/game"

run_script() {  # CWD ARGS...
  local cwd=$1
  shift
  (cd "$cwd" && GK_BUILD_DIR=$RIG_BUILD_DIR exec timeout -s KILL 300 bash \
    "$RIG_SOURCE_DIR/scripts/run.sh" "$@") >"$RIG_WORK/exe.out" 2>"$RIG_WORK/exe.err" &
  RIG_EXE_PID=$!
}

# Started from a text console: no display.
status=0
GK_BUILD_DIR=$RIG_BUILD_DIR timeout -s KILL 120 env -u DISPLAY bash \
  "$RIG_SOURCE_DIR/scripts/run.sh" "$RIG_WORK/game" >"$RIG_WORK/exe.out" 2>"$RIG_WORK/exe.err" ||
  status=$?
[ "$status" = 1 ] || rig_fail "without a display: exit code $status"
grep -q "no X display (DISPLAY is not set)" "$RIG_WORK/exe.err" ||
  rig_fail "without a display, no word of it: $(cat "$RIG_WORK/exe.err")"

rig_start_x
run_and_close() {  # WHAT CWD ARGS...
  local what=$1
  shift
  rig_set_ini PauseInactive=0
  run_script "$@"
  rig_ctl wait-window 120000 >/dev/null || rig_fail "$what: scripts/run.sh started no window"
  # The window shows before the game boots, and the folder is saved once it booted.
  rig_wait_ini "GameDir=$(rig_winpath "$RIG_WORK/game")" "$what: the game folder not saved"
  rig_ctl close >/dev/null
  rig_wait_exit 30 || rig_fail "$what: did not end after WM_CLOSE"
  [ "$RIG_EXIT_CODE" = 0 ] || rig_fail "$what: exit code $RIG_EXIT_CODE"
}
run_and_close "with the folder" "$RIG_WORK" "$RIG_WORK/game"
run_and_close "without a folder" "$RIG_WORK/game"
rig_pass
