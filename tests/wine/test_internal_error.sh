#!/usr/bin/env bash
# A processor fault in the emulated program is reported in a box titled "Gronkel 2 -
# internal error" with the faulting address, and the box leads on to another game folder:
#   1. the folder named as the argument (its game boots, then divides by zero): Cancel ends
#      the program with exit code 3;
#   2. started again without an argument, the program goes back to that folder, saved as
#      GameDir when its game booted, and the same box comes: the folder does not trap the
#      user, for Retry opens the folder picker; a good folder boots its game (its picture
#      shows) and replaces GameDir.
source "$(dirname "$0")/rig.sh"
rig_init internal_error
rig_start_x
rig_make_game "$RIG_WORK/divide" wine_divide
rig_make_game "$RIG_WORK/game"
mkdir -p "$RIG_WORK/elsewhere"
title="Gronkel 2 - internal error"
# The dividing instruction (label fault) is at offset 000Ah of the load segment 0110h.
expected="text Divide error at 0110:000A\\n\\nTo start the game from another folder, choose Retry."

expect_fault_box() {  # WHAT
  local text
  text=$(rig_ctl dialog "$title" 20000) || rig_fail "$1: no internal-error box"
  [ "$text" = "$expected" ] || rig_fail "$1: the box says: $text"
}

# 1.
rig_set_ini PauseInactive=0
rig_run_exe "$(rig_winpath "$RIG_WORK/divide")"
expect_fault_box "the argument"
rig_ctl dialog-command "$title" 2 >/dev/null || rig_fail "could not press Cancel"
rig_wait_exit 20 || rig_fail "did not end after Cancel"
[ "$RIG_EXIT_CODE" = 3 ] || rig_fail "exit code $RIG_EXIT_CODE after Cancel, expected 3"

# 2.
RIG_EXE_CWD=$RIG_WORK/elsewhere rig_run_exe
expect_fault_box "GameDir"
rig_ctl dialog-command "$title" 4 >/dev/null || rig_fail "could not press Retry"
rig_choose_folder "$RIG_WORK/game" "Retry did not open the folder picker"
rig_expect_saved_game "$RIG_WORK/game"
rig_pass
