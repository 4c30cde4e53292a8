#!/usr/bin/env bash
# No folder holds the game (no argument, no saved folder, none beside the program or in the
# working folder): an information box, then the folder picker.
#   1. Cancelling the picker ends the program with exit code 1 before any window was made.
#   2. A folder without the game brings the retry box; Retry reopens the picker; a folder
#      whose GRONK2 subfolder holds the game is accepted and saved as that subfolder.
source "$(dirname "$0")/rig.sh"
rig_init folder_picker
rig_start_x
mkdir -p "$RIG_WORK/empty" "$RIG_WORK/wrong"
rig_make_game "$RIG_WORK/parent/GRONK2"
picker="Locate the Gronkel 2 game folder (the one with GRKL.SQZ)"

start_until_picker() {
  RIG_EXE_CWD=$RIG_WORK/empty rig_run_exe
  local text
  text=$(rig_ctl dialog "Gronkel 2" 20000) || rig_fail "no information box"
  case "$text" in
    "text Gronkel 2 needs the files of the original DOS game."*) ;;
    *) rig_fail "information box says: $text" ;;
  esac
  rig_ctl dialog-command "Gronkel 2" 1 >/dev/null || rig_fail "could not press OK"
  rig_ctl dialog "$picker" 20000 >/dev/null || rig_fail "no folder picker"
}

# 1. Cancel.
start_until_picker
rig_shot picker
rig_ctl wait-window 0 >/dev/null && rig_fail "the main window exists before a folder was chosen"
rig_ctl dialog-command "$picker" 2 >/dev/null || rig_fail "could not press Cancel"
rig_wait_exit 20 || rig_fail "did not end after the picker was cancelled"
[ "$RIG_EXIT_CODE" = 1 ] || rig_fail "exit code $RIG_EXIT_CODE after cancelling, expected 1"

# 2. A wrong folder, Retry, then the folder above GRONK2.
start_until_picker
rig_focus "$picker"
rig_type "$(rig_winpath "$RIG_WORK/wrong")"
rig_key Return
text=$(rig_ctl dialog "Gronkel 2" 20000) || rig_fail "no retry box after a wrong folder"
case "$text" in
  "text GRKL.SQZ was not found in that folder or in its GRONK2 subfolder."*) ;;
  *) rig_fail "retry box says: $text" ;;
esac
rig_ctl dialog-command "Gronkel 2" 4 >/dev/null || rig_fail "could not press Retry"
rig_ctl dialog "$picker" 20000 >/dev/null || rig_fail "Retry did not reopen the picker"
rig_focus "$picker"
parent=$(rig_winpath "$RIG_WORK/parent")
rig_type "$parent"
rig_key Return
rig_ctl wait-window 20000 >/dev/null || rig_fail "no window after choosing the game's folder"
# The window shows before the game boots, and the folder is saved once it booted.
rig_wait_ini "GameDir=$parent\\GRONK2" "the GRONK2 subfolder not saved as GameDir"
rig_ctl close >/dev/null
rig_wait_exit 20 || rig_fail "did not end after WM_CLOSE"
[ "$RIG_EXIT_CODE" = 0 ] || rig_fail "exit code $RIG_EXIT_CODE after WM_CLOSE"
rig_pass
