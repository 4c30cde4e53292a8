#!/usr/bin/env bash
# Another application in the foreground: with "Pause when inactive" on (the default) the
# title says "Gronkel 2 (paused)" and the game is held (the tick counter of
# programs/test_pattern.asm stands still); once the program is active again the title goes
# back and the counter runs on. With the option off the title stays "Gronkel 2" and the
# counter runs while the other application is active.
source "$(dirname "$0")/rig.sh"
rig_init pause
rig_start_x
rig_make_game "$RIG_WORK/game" wine_pattern
rig_set_ini Mute=1
rig_run_exe "$(rig_winpath "$RIG_WORK/game")"
rig_ctl wait-window 20000 >/dev/null || rig_fail "no window"
[ "$(rig_info client)" = "960 720" ] || rig_fail "client $(rig_info client)"
rig_show_ticks
rig_wait_ticks_change "$RIG_TICKS" "the game's tick counter"

# Another window in the foreground (at 600,600, clear of the counter) until end_steal.
steal_focus() {
  (rig_ctl steal-focus 120000 >"$RIG_WORK/steal.out" 2>&1) &
  steal_pid=$!
  rig_ctl wait-title "gk-winctl focus" 20000 >/dev/null || rig_fail "no window to take the focus"
}
end_steal() {
  rig_ctl end-focus >/dev/null || rig_fail "could not close the other window"
  wait "$steal_pid"
}
still_inactive() {  # WHAT
  [ "$(rig_info foreground)" = 0 ] || rig_fail "$1: the program became the foreground window"
}

steal_focus
rig_wait_info title "Gronkel 2 (paused)" "another application active"
sleep 0.3  # a frame already under way when the program was told
rig_read_ticks paused_1
held=$RIG_TICKS
sleep 1  # 18 ticks if the game were running
rig_read_ticks paused_2
still_inactive "held"
[ "$RIG_TICKS" = "$held" ] ||
  rig_fail "the game ran while inactive: ticks $held, then $RIG_TICKS"
end_steal
rig_ctl foreground >/dev/null
rig_wait_info title "Gronkel 2" "active again"
rig_wait_ticks_change "$held" "active again"

rig_ctl syscommand 0x1090 >/dev/null  # Pause when inactive: off
rig_wait_ini PauseInactive=0 "PauseInactive=0 not saved"
steal_focus
rig_wait_info foreground 0 "another application active, pausing off"
sleep 1  # the program told it is inactive
still_inactive "pausing off"
[ "$(rig_info title)" = "Gronkel 2" ] || rig_fail "title '$(rig_info title)' with pausing off"
rig_read_ticks running_1
rig_wait_ticks_change "$RIG_TICKS" "inactive with pausing off"
still_inactive "pausing off, the counter read"
end_steal

rig_ctl close >/dev/null
rig_wait_exit 20 || rig_fail "did not end after WM_CLOSE"
[ "$RIG_EXIT_CODE" = 0 ] || rig_fail "exit code $RIG_EXIT_CODE"
rig_pass
