#!/usr/bin/env bash
# The game ends on its own after printing a DOS message containing "FATAL": the message is
# shown in a box titled "Gronkel 2" that leads on to another game folder:
#   1. Cancel ends the program normally (exit code 0) and the window goes;
#   2. Retry opens the folder picker, and the game chosen there runs (its picture shows).
source "$(dirname "$0")/rig.sh"
rig_init game_end
rig_start_x
rig_make_game "$RIG_WORK/game"
rig_make_game "$RIG_WORK/other"
echo -n 1 >"$RIG_WORK/other/COLOUR.DAT"  # this copy starts blue
expected="text FATAL: the test program stopped\\n\\nTo start the game from another folder, choose"
expected+=" Retry."

end_game() {  # WHAT
  local text
  rig_ctl wait-window 20000 >/dev/null || rig_fail "$1: no window"
  rig_focus
  rig_key f
  text=$(rig_ctl dialog "Gronkel 2" 20000) || rig_fail "$1: no box for the game's fatal message"
  [ "$text" = "$expected" ] || rig_fail "$1: the box says: $text"
}

# 1.
rig_run_exe "$(rig_winpath "$RIG_WORK/game")"
end_game "Cancel"
rig_ctl dialog-command "Gronkel 2" 2 >/dev/null || rig_fail "could not press Cancel"
rig_wait_exit 20 || rig_fail "did not end after the box"
[ "$RIG_EXIT_CODE" = 0 ] || rig_fail "exit code $RIG_EXIT_CODE"
rig_ctl wait-gone 0 >/dev/null || rig_fail "the window is still there"

# 2.
rig_run_exe "$(rig_winpath "$RIG_WORK/game")"
end_game "Retry"
rig_ctl dialog-command "Gronkel 2" 4 >/dev/null || rig_fail "could not press Retry"
rig_choose_folder "$RIG_WORK/other" "Retry did not open the folder picker"
read -r x y <<<"$(rig_info client_origin)"
rig_wait_rgb $((x + 480)) $((y + 360)) 0 0 170 other_game
rig_ctl close >/dev/null
rig_wait_exit 20 || rig_fail "did not end after WM_CLOSE"
[ "$RIG_EXIT_CODE" = 0 ] || rig_fail "exit code $RIG_EXIT_CODE after WM_CLOSE"
rig_pass
