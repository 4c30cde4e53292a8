#!/usr/bin/env bash
# The game ends on its own after printing a DOS message containing "FATAL": the message is
# shown in a box titled "Gronkel 2", then the program ends normally (exit code 0).
source "$(dirname "$0")/rig.sh"
rig_init game_end
rig_start_x
rig_make_game "$RIG_WORK/game"
rig_run_exe "$(rig_winpath "$RIG_WORK/game")"
rig_ctl wait-window 20000 >/dev/null || rig_fail "no window"
rig_focus
rig_key f
text=$(rig_ctl dialog "Gronkel 2" 20000) || rig_fail "no box for the game's fatal message"
[ "$text" = "text FATAL: the test program stopped" ] || rig_fail "box says: $text"
rig_ctl dialog-command "Gronkel 2" 1 >/dev/null || rig_fail "could not press OK"
rig_wait_exit 20 || rig_fail "did not end after the box"
[ "$RIG_EXIT_CODE" = 0 ] || rig_fail "exit code $RIG_EXIT_CODE"
rig_ctl wait-gone 0 >/dev/null || rig_fail "the window is still there"
rig_pass
