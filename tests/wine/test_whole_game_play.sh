#!/usr/bin/env bash
# The synthetic whole game in Gronk2.exe, played in real time from the play's key script
# (tests/game_image/play_run.keys: title, '1', the option menu, the level map, level 0 played
# with a life lost and the restart at the checkpoint, to its exit, the tally, the next map,
# F2, game over, ...), twice: stopped in level 0 after the restart (frame 4750), and on the
# game-over screen five seconds after the script's last key (its default). Each time every
# translated block installs, the window shows exactly gk-headless's picture of that frame of
# the same run, and the program ends normally (scripted_run.sh). Skipped while the script is
# not written.
source "$(dirname "$0")/rig.sh"
source "$(dirname "$0")/scripted_run.sh"
rig_init whole_game_play
rig_start_x
scripted_play_runs "play_level play_run.keys 4750" "play play_run.keys"
rig_pass
