#!/usr/bin/env bash
# The synthetic whole game in Gronk2.exe, played in real time from the play's key script
# (tests/game_image/play_run.keys: title, '1', the option menu, the level map, level 0 played
# to its exit, the tally, the next map, F2, game over, the title, the attract demo replaying
# the recorded play) to five seconds after its last key: every translated block installs, the
# window then shows exactly gk-headless's last picture of the same run, and the program ends
# normally (scripted_run.sh). Skipped while the script is not written.
source "$(dirname "$0")/rig.sh"
source "$(dirname "$0")/scripted_run.sh"
rig_init whole_game_play
rig_start_x
scripted_play_runs "play play_run.keys"
rig_pass
