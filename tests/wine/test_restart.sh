#!/usr/bin/env bash
# The system menu's game commands: "Restart game" asks first (Cancel keeps the game as it
# is, OK boots it again: the first picture is back); "Locate game files…" opens the folder
# picker, and a newly chosen folder is booted (its own picture colour shows) and then saved;
# a folder whose game would not boot shows the error with Retry and Cancel, and Cancel
# leaves the running game running and GameDir as it was.
source "$(dirname "$0")/rig.sh"
rig_init restart
rig_start_x
rig_make_game "$RIG_WORK/game"
rig_make_game "$RIG_WORK/other"
echo -n 1 >"$RIG_WORK/other/COLOUR.DAT"  # this copy starts blue
mkdir -p "$RIG_WORK/damaged"
head -c 3000 /dev/zero | tr '\0' 'x' >"$RIG_WORK/damaged/GRKL.SQZ"
rig_run_exe "$(rig_winpath "$RIG_WORK/game")"
rig_ctl wait-window 20000 >/dev/null || rig_fail "no window"
read -r x y <<<"$(rig_info client_origin)"
x=$((x + 480)) y=$((y + 360))
rig_wait_rgb $x $y 170 0 170 first_picture
rig_focus
rig_key r
rig_wait_rgb $x $y 170 0 0 red

confirm_restart() {  # BUTTON
  rig_ctl syscommand 0x1070 >/dev/null
  text=$(rig_ctl dialog "Gronkel 2" 20000) || rig_fail "no confirmation box"
  [ "$text" = "text Restart the game from the beginning?" ] || rig_fail "box says: $text"
  rig_ctl dialog-command "Gronkel 2" "$1" >/dev/null || rig_fail "could not press the button $1"
  # Else the next look for a box of this title could find this one still closing.
  rig_ctl wait-no-dialog "Gronkel 2" 20000 >/dev/null || rig_fail "the confirmation box stays"
}
confirm_restart 2  # Cancel
sleep 1
rig_wait_rgb $x $y 170 0 0 still_red
confirm_restart 1  # OK
rig_wait_rgb $x $y 170 0 170 restarted

locate() {  # FOLDER
  rig_ctl syscommand 0x1060 >/dev/null
  rig_choose_folder "$1" "no folder picker"
}
locate "$RIG_WORK/other"
rig_wait_rgb $x $y 0 0 170 other_folder
saved=$(rig_ini | sed -n 's/^GameDir=//p')
[ "$saved" = "$(rig_winpath "$RIG_WORK/other")" ] || rig_fail "GameDir is '$saved' after locating"

locate "$RIG_WORK/damaged"
text=$(rig_ctl dialog "Gronkel 2" 20000) || rig_fail "no error box for a damaged game"
case "$text" in
  "text GRKL.SQZ is damaged or not the expected version.\n\nPlease choose the folder"*) ;;
  *) rig_fail "box: $text" ;;
esac
rig_ctl dialog-command "Gronkel 2" 2 >/dev/null || rig_fail "could not press Cancel"
rig_ctl wait-no-dialog "Gronkel 2" 20000 >/dev/null || rig_fail "the error box stays"
# A window that closed does not come back: a few seconds' wait only rides out a busy machine.
rig_ctl wait-window 5000 >/dev/null || rig_fail "the window closed after a refused folder"
saved=$(rig_ini | sed -n 's/^GameDir=//p')
[ "$saved" = "$(rig_winpath "$RIG_WORK/other")" ] || rig_fail "GameDir is '$saved' after Cancel"
rig_focus
rig_key g  # the game from the other folder still runs
rig_wait_rgb $x $y 0 170 0 still_running

rig_ctl close >/dev/null
rig_wait_exit 20 || rig_fail "did not end after WM_CLOSE"
[ "$RIG_EXIT_CODE" = 0 ] || rig_fail "exit code $RIG_EXIT_CODE"
rig_pass
