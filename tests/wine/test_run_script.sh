#!/usr/bin/env bash
# The README's first command: scripts/run.sh GAME_DIR builds (here: finds everything built)
# and starts Gronk2.exe under Wine on that folder.
source "$(dirname "$0")/rig.sh"
rig_init run_script
rig_start_x
rig_make_game "$RIG_WORK/game"
(GK_BUILD_DIR=$RIG_BUILD_DIR exec timeout -s KILL 300 bash "$RIG_SOURCE_DIR/scripts/run.sh" \
  "$RIG_WORK/game") >"$RIG_WORK/exe.out" 2>"$RIG_WORK/exe.err" &
RIG_EXE_PID=$!
rig_ctl wait-window 120000 >/dev/null || rig_fail "scripts/run.sh started no window"
saved=$(rig_ini | sed -n 's/^GameDir=//p')
[ "$saved" = "$(rig_winpath "$RIG_WORK/game")" ] || rig_fail "GameDir is '$saved'"
rig_ctl close >/dev/null
rig_wait_exit 30 || rig_fail "did not end after WM_CLOSE"
[ "$RIG_EXIT_CODE" = 0 ] || rig_fail "exit code $RIG_EXIT_CODE"
rig_pass
