#!/usr/bin/env bash
# The synthetic whole game (gk-game-image) in Gronk2.exe, played in real time from the front
# end's key script (tests/game_image/front_end_run.keys: the year notice left with F4, the
# logos, the title and its time-out, the intro cut-scene, the level map, the attract demo
# playing level 0, the title again) with --keys and --frames, twice: stopped in the demo's
# level (frame 3760) and with the title up again (frame 4200). Each time every translated block installs, the title says where
# the emulation stopped, the window shows exactly gk-headless's picture of that frame of the
# same run, and the program ends normally when the window is closed (scripted_run.sh).
source "$(dirname "$0")/rig.sh"
source "$(dirname "$0")/scripted_run.sh"
rig_init whole_game_front_end
rig_start_x
scripted_play_runs "front_end_demo front_end_run.keys 3760" "front_end front_end_run.keys 4200"
rig_pass
