#!/usr/bin/env bash
# The game folder survives any characters and is saved as an absolute path:
#   1. a relative argument naming a folder with non-ASCII characters boots the game (its
#      files are opened through that path: GRKL.SQZ by the loader, COLOUR.DAT by the game,
#      whose colour the picture shows) and GameDir holds the absolute path, in a settings
#      file kept as UTF-16;
#   2. started again without an argument from elsewhere, the saved folder is used;
#   3. once that folder is gone, the user is asked again (cancelled: exit code 1).
source "$(dirname "$0")/rig.sh"
rig_init game_folder
rig_start_x
name="Grönkel ゲーム 2"
rig_make_game "$RIG_WORK/games/$name"
mkdir -p "$RIG_WORK/elsewhere"
expected=$(rig_winpath "$RIG_WORK/games/$name")

expect_running_game() {
  rig_ctl wait-window 20000 >/dev/null || rig_fail "no window ($1)"
  if text=$(rig_ctl dialog "Gronkel 2" 2000); then
    rig_fail "a box instead of the game ($1): $text"
  fi
  read -r x y <<<"$(rig_info client_origin)"
  rig_wait_rgb $((x + 480)) $((y + 360)) 170 0 170 "picture_$2"  # colour 5 from COLOUR.DAT
  rig_ctl close >/dev/null
  rig_wait_exit 20 || rig_fail "did not end after WM_CLOSE ($1)"
  [ "$RIG_EXIT_CODE" = 0 ] || rig_fail "exit code $RIG_EXIT_CODE ($1)"
}

# 1.
RIG_EXE_CWD=$RIG_WORK/games rig_run_exe "$name"
expect_running_game "relative non-ASCII argument" argument
[ "$(head -c 2 "$(rig_ini_path)" | od -An -tx1 | tr -d ' ')" = fffe ] ||
  rig_fail "the settings file does not start with a UTF-16 byte-order mark"
saved=$(rig_ini | sed -n 's/^GameDir=//p')
[ "$saved" = "$expected" ] || rig_fail "GameDir is '$saved', expected '$expected'"

# 2.
RIG_EXE_CWD=$RIG_WORK/elsewhere rig_run_exe
expect_running_game "saved folder" saved

# 3.
mv "$RIG_WORK/games/$name" "$RIG_WORK/games/moved"
RIG_EXE_CWD=$RIG_WORK/elsewhere rig_run_exe
text=$(rig_ctl dialog "Gronkel 2" 20000) || rig_fail "no information box for a stale GameDir"
case "$text" in
  "text Gronkel 2 needs the files"*) ;;
  *) rig_fail "box says: $text" ;;
esac
rig_ctl dialog-command "Gronkel 2" 1 >/dev/null || rig_fail "could not press OK"
picker="Locate the Gronkel 2 game folder (the one with GRKL.SQZ)"
rig_ctl dialog "$picker" 20000 >/dev/null || rig_fail "no folder picker"
rig_ctl dialog-command "$picker" 2 >/dev/null || rig_fail "could not press Cancel"
rig_wait_exit 20 || rig_fail "did not end after the picker was cancelled"
[ "$RIG_EXIT_CODE" = 1 ] || rig_fail "exit code $RIG_EXIT_CODE, expected 1"
rig_pass
