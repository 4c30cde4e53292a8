#!/usr/bin/env bash
# The synthetic whole game in Gronk2.exe, played in real time from the bosses' key scripts
# (tests/game_image/boss_run*.keys: level 5's and level 9's bosses reached by level code and
# defeated), each to five seconds after its last key: every translated block installs, the
# window then shows exactly gk-headless's last picture of the same run, and the program ends
# normally (scripted_run.sh). Skipped while no such script is written.
source "$(dirname "$0")/rig.sh"
source "$(dirname "$0")/scripted_run.sh"
rig_init whole_game_bosses
rig_start_x
runs=()
for keys in "$SCRIPTED_KEYS_DIR"/boss_run*.keys; do
  [ -f "$keys" ] && runs+=("$(basename "$keys" .keys) $(basename "$keys")")
done
scripted_play_runs "${runs[@]}"
rig_pass
