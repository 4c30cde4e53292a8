#!/usr/bin/env bash
# What Gronk2.exe does with a key script or scripted-run option it cannot use: a box titled
# "Gronkel 2" says why, with the usage line, and after OK the program ends with exit code 1
# without starting the game. Cases: a script that is not there, a folder given as the script,
# a script with a bad line, a frame count of 0, an unknown option.
source "$(dirname "$0")/rig.sh"
rig_init key_script_errors
rig_start_x
rig_make_game "$RIG_WORK/game"
mkdir -p "$RIG_WORK/folder.keys"
printf '10 press 1C\n20 hold 1C\n' >"$RIG_WORK/bad.keys"
usage='\n\nUsage: Gronk2.exe [GAME_FOLDER] [--keys FILE] [--frames N]'
game=$(rig_winpath "$RIG_WORK/game")
missing=$(rig_winpath "$RIG_WORK/missing.keys")
folder=$(rig_winpath "$RIG_WORK/folder.keys")
bad=$(rig_winpath "$RIG_WORK/bad.keys")

refused() {  # EXPECTED_TEXT ARGS...
  local expected=$1 text
  shift
  rig_run_exe "$game" "$@"
  text=$(rig_ctl dialog "Gronkel 2" 20000) || rig_fail "$*: no box"
  [ "$text" = "text $expected$usage" ] || rig_fail "$*: the box says: $text"
  rig_ctl dialog-command "Gronkel 2" 1 >/dev/null || rig_fail "$*: could not press OK"
  rig_wait_exit 20 || rig_fail "$*: did not end after the box"
  [ "$RIG_EXIT_CODE" = 1 ] || rig_fail "$*: exit code $RIG_EXIT_CODE"
}

refused "The key script $missing cannot be read." --keys "$missing"
refused "The key script $folder cannot be read." --keys "$folder" --frames 10
refused "The key script $bad has an error, line 2: expected press or release, not \"hold\"." \
  --keys "$bad"
refused "--frames needs a number of at least 1." --frames 0
refused "unknown option --fast." --fast
rig_pass
