#!/usr/bin/env bash
# Sound output through wave-out:
#   1. without a sound server Wine offers no wave-out device: the game runs silent (its
#      picture shows, the program ends normally) and the GK_AUDIOLOG report says so;
#   2. with a private PulseAudio and its null sink the device opens and consumes the sound
#      in real time; at the end GK_AUDIOLOG gets the report, whose first line counts the
#      batches (more than 50 in the run), the frames dropped to keep the latency bound
#      (less than half of what the game made: a stalled device would have had nearly all
#      dropped) and the underruns, followed by no further line. How much sound the game
#      made follows from its own clock: the BIOS tick count since the boot, which the test
#      program shows (18.2 ticks, 44100 frames a second).
source "$(dirname "$0")/rig.sh"
rig_init audio
rig_start_x 1280 1024
rig_make_game "$RIG_WORK/game" wine_pattern
rig_set_ini Mute=0 PauseInactive=0

run_game() {  # LOG SECONDS_OF_GAME_TIME
  export GK_AUDIOLOG
  GK_AUDIOLOG=$(rig_winpath "$RIG_WORK/$1")
  rig_run_exe "$(rig_winpath "$RIG_WORK/game")"
  unset GK_AUDIOLOG
  rig_ctl wait-window 20000 >/dev/null || rig_fail "$1: no window"
  read -r x y <<<"$(rig_info client_origin)"
  rig_wait_check "$1" "$1: the picture" picture "$x" "$y" 960 720 320 200 1 0 0 bars
  rig_ctl key T >/dev/null
  # The game's own clock (18.2 ticks a second) tells how long it has run.
  local tries
  for tries in $(seq 100); do
    rig_shot_ppm "$1_ticks"
    game_ticks=$(rig_pattern_ticks "$1_ticks")
    [ "$game_ticks" -ge $(($2 * 182 / 10)) ] && break
    sleep 0.2
  done
  [ "$game_ticks" -ge $(($2 * 182 / 10)) ] || rig_fail "$1: the game's clock stands at $game_ticks"
  rig_ctl close >/dev/null
  rig_wait_exit 20 || rig_fail "$1: did not end after WM_CLOSE"
  [ "$RIG_EXIT_CODE" = 0 ] || rig_fail "$1: exit code $RIG_EXIT_CODE"
}

run_game silent.log 1
[ -f "$RIG_WORK/silent.log" ] || rig_fail "no GK_AUDIOLOG report without a sound device"
grep -q '^no audio device: waveOutOpen returned [1-9]' "$RIG_WORK/silent.log" ||
  rig_fail "report without a sound device: $(cat "$RIG_WORK/silent.log")"

rig_start_pulse
run_game audio.log 3
[ -f "$RIG_WORK/audio.log" ] || rig_fail "no GK_AUDIOLOG report with the null sink"
read -r first <"$RIG_WORK/audio.log"
first=${first%$'\r'}
[[ "$first" =~ ^pushes\ ([0-9]+)\ dropped_frames\ ([0-9]+)\ underruns\ ([0-9]+)$ ]] ||
  rig_fail "report: $first"
pushes=${BASH_REMATCH[1]} dropped=${BASH_REMATCH[2]}
[ "$pushes" -gt 50 ] || rig_fail "only $pushes batches: $first"
made=$((game_ticks * 44100 * 10000 / 182065))  # at least: the game ran on a little
[ "$dropped" -lt $((made / 2)) ] || rig_fail "the device did not keep up ($made frames made): $first"
[ "$(tr -cd '\n' <"$RIG_WORK/audio.log" | wc -c)" = 1 ] || rig_fail "more than one line ended"
rig_pass
