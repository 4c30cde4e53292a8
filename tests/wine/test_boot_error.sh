#!/usr/bin/env bash
# A GRKL.SQZ that is not the expected packed program is no dead end:
#   1. named as the argument: the window opens and the boot error is shown in a box titled
#      "Gronkel 2" with Retry and Cancel; Cancel ends the program with exit code 1, and the
#      folder is not saved as GameDir (the game never booted from it);
#   2. saved as GameDir (as an earlier version did) and started without an argument: the
#      same box; Retry opens the folder picker, a good folder boots the game and replaces
#      GameDir.
source "$(dirname "$0")/rig.sh"
rig_init boot_error
rig_start_x
mkdir -p "$RIG_WORK/damaged" "$RIG_WORK/elsewhere"
head -c 3000 /dev/zero | tr '\0' 'x' >"$RIG_WORK/damaged/GRKL.SQZ"
rig_make_game "$RIG_WORK/game"
damaged=$(rig_winpath "$RIG_WORK/damaged")
expected="text GRKL.SQZ is damaged or not the expected version.\\n\\nPlease choose the folder of"
expected+=" your Gronkel 2 (DOS) installation."

expect_error_box() {  # WHAT
  local text
  text=$(rig_ctl dialog "Gronkel 2" 20000) || rig_fail "$1: no error box"
  [ "$text" = "$expected" ] || rig_fail "$1: the box says: $text"
}

# 1.
rig_set_ini PauseInactive=0
rig_run_exe "$damaged"
expect_error_box "damaged folder as the argument"
rig_ctl dialog-command "Gronkel 2" 2 >/dev/null || rig_fail "could not press Cancel"
rig_wait_exit 20 || rig_fail "did not end after Cancel"
[ "$RIG_EXIT_CODE" = 1 ] || rig_fail "exit code $RIG_EXIT_CODE after Cancel, expected 1"
rig_ini | grep -q '^GameDir=' && rig_fail "a folder that did not boot was saved: $(rig_ini)"

# 2.
rig_set_ini PauseInactive=0 "GameDir=$damaged"
RIG_EXE_CWD=$RIG_WORK/elsewhere rig_run_exe
expect_error_box "damaged folder saved"
rig_ctl dialog-command "Gronkel 2" 4 >/dev/null || rig_fail "could not press Retry"
rig_choose_folder "$RIG_WORK/game" "Retry did not open the folder picker"
rig_expect_saved_game "$RIG_WORK/game"
rig_pass
