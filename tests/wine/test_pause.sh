#!/usr/bin/env bash
# Another application in the foreground: with "Pause when inactive" on (the default) the
# title says "Gronkel 2 (paused)" and goes back when the program is active again; with the
# option off the title stays "Gronkel 2".
source "$(dirname "$0")/rig.sh"
rig_init pause
rig_start_x
rig_make_game "$RIG_WORK/game"
rig_run_exe "$(rig_winpath "$RIG_WORK/game")"
rig_ctl wait-window 20000 >/dev/null || rig_fail "no window"

# Another window in the foreground for 4 seconds, in the background.
steal_focus() {
  (rig_ctl steal-focus 4000 >"$RIG_WORK/steal.out" 2>&1) &
  steal_pid=$!
}

steal_focus
rig_wait_info title "Gronkel 2 (paused)" "another application active"
rig_shot paused
wait "$steal_pid"
rig_ctl foreground >/dev/null
rig_wait_info title "Gronkel 2" "active again"

rig_ctl syscommand 0x1090 >/dev/null  # Pause when inactive: off
rig_wait_ini PauseInactive=0 "PauseInactive=0 not saved"
steal_focus
sleep 1.5
[ "$(rig_info foreground)" = 0 ] || rig_fail "the program stayed in the foreground"
[ "$(rig_info title)" = "Gronkel 2" ] || rig_fail "title '$(rig_info title)' with pausing off"
wait "$steal_pid"

rig_ctl close >/dev/null
rig_wait_exit 20 || rig_fail "did not end after WM_CLOSE"
[ "$RIG_EXIT_CODE" = 0 ] || rig_fail "exit code $RIG_EXIT_CODE"
rig_pass
