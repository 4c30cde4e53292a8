#!/usr/bin/env bash
# Sound output through wave-out, with a game that makes a known sound from its first moment
# (programs/sb_tone.asm: a 500 Hz Sound Blaster tone of exactly two seconds, one second of
# silence, then the program ends, and with it Gronk2.exe):
#   1. without a sound server Wine offers no wave-out device: the game runs silent, the
#      program ends normally, and the GK_AUDIOLOG report says that no device opened;
#   2. with a private PulseAudio and its null sink, what reaches the sound server is recorded
#      from the sink's monitor (parec) and judged by gk-tonecheck (tests/wine/tone_check.cpp):
#      the tone is there, at its pitch, as long as the game made it, and continuous from its
#      first period on (gk-tonecheck lets a few stalls of a busy host pass, not a cut). The
#      report counts more than 50 batches, at most a quarter of a second of sound dropped to
#      keep the latency bound, at most ten underruns, and has no further line. (A cut
#      opening dropped 18000-41000 frames and left 0.3-1.5 s of the tone, broken every 12 ms.)
#   3. with Mute on, the same game gives silence: every recorded sample is 0, while the
#      device was fed as before;
#   4. a game that paints its picture and starts the tone in the same instant
#      (wine_picture_tone): when the tone reaches the sound server, the window shows the
#      picture already (gk-firstsound looks at the screen then). A frame's sound is made
#      while the frame runs and its picture painted at its end, so the game's sound waits
#      for the first picture to reach the screen.
source "$(dirname "$0")/rig.sh"
rig_init audio
rig_start_x 1280 1024
rig_make_game "$RIG_WORK/game" wine_tone
RIG_TONECHECK=$RIG_BUILD_DIR/tests/wine/gk-tonecheck

# Runs the game to its end; with a sound server, while recording what reaches it.
play_game() {  # NAME MUTE
  rig_set_ini "Mute=$2" PauseInactive=0
  local recorder=""
  if [ -n "$RIG_PULSE_PID" ]; then
    parec -d gk_null.monitor --format=s16le --rate=44100 --channels=2 --raw \
      "$RIG_WORK/$1.raw" 2>>"$RIG_WORK/parec.err" &
    recorder=$!
  fi
  export GK_AUDIOLOG
  GK_AUDIOLOG=$(rig_winpath "$RIG_WORK/$1.log")
  # Sound in real time on a machine busy with other work: the program (its Wine processes)
  # goes first, as a desktop's foreground application does.
  RIG_EXE_NICE=-10 rig_run_exe "$(rig_winpath "$RIG_WORK/game")"
  unset GK_AUDIOLOG
  rig_wait_exit 120 || rig_fail "$1: the game did not end"
  [ "$RIG_EXIT_CODE" = 0 ] || rig_fail "$1: exit code $RIG_EXIT_CODE"
  if [ -n "$recorder" ]; then
    sleep 0.5  # the recorder's last data
    kill "$recorder" 2>/dev/null || rig_fail "$1: parec did not record (parec.err)"
    wait "$recorder" || true
  fi
  [ -f "$RIG_WORK/$1.log" ] || rig_fail "$1: no GK_AUDIOLOG report"
}

# The report's counters: pushes, dropped_frames, underruns.
read_report() {  # NAME
  local first
  read -r first <"$RIG_WORK/$1.log"
  first=${first%$'\r'}
  [[ "$first" =~ ^pushes\ ([0-9]+)\ dropped_frames\ ([0-9]+)\ underruns\ ([0-9]+)$ ]] ||
    rig_fail "$1: report: $first"
  pushes=${BASH_REMATCH[1]} dropped=${BASH_REMATCH[2]} underruns=${BASH_REMATCH[3]}
  [ "$pushes" -gt 50 ] || rig_fail "$1: only $pushes batches: $first"
  [ "$(tr -cd '\n' <"$RIG_WORK/$1.log" | wc -c)" = 1 ] || rig_fail "$1: more than one line ended"
  report=$first
}

# 1.
play_game silent 0
grep -q '^no audio device: waveOutOpen returned [1-9]' "$RIG_WORK/silent.log" ||
  rig_fail "report without a sound device: $(cat "$RIG_WORK/silent.log")"

# 2.
rig_start_pulse
play_game tone 0
read_report tone
[ "$dropped" -le 11025 ] || rig_fail "the device did not keep up: $report"
[ "$underruns" -le 10 ] || rig_fail "the device ran dry: $report"
verdict=$("$RIG_TONECHECK" tone "$RIG_WORK/tone.raw" 500 2) ||
  rig_fail "the recorded sound: $verdict (report: $report)"
echo "$verdict; $report"

# 3.
play_game muted 1
read_report muted
verdict=$("$RIG_TONECHECK" silence "$RIG_WORK/muted.raw") ||
  rig_fail "muted: $verdict (report: $report)"

# 4. The 960 x 720 client is all picture: at least half of it in colour 5 (AA00AA).
rig_make_game "$RIG_WORK/picture" wine_picture_tone
rig_set_ini Mute=0 PauseInactive=0
rm -f "$RIG_WORK/pcm"
mkfifo "$RIG_WORK/pcm"
parec --latency-msec=5 -d gk_null.monitor --format=s16le --rate=44100 --channels=2 --raw \
  >"$RIG_WORK/pcm" 2>>"$RIG_WORK/parec.err" &
recorder=$!
"$RIG_BUILD_DIR/tests/wine/gk-firstsound" AA00AA 345600 60 <"$RIG_WORK/pcm" \
  >"$RIG_WORK/first_sound.txt" &
checker=$!
RIG_EXE_NICE=-10 rig_run_exe "$(rig_winpath "$RIG_WORK/picture")"
set +e
wait "$checker"
first_sound=$?
set -e
kill "$recorder" 2>/dev/null || true
wait "$recorder" 2>/dev/null || true
rig_wait_exit 120 || rig_fail "the picture game did not end"
[ "$first_sound" = 0 ] ||
  rig_fail "the sound came before the picture: $(cat "$RIG_WORK/first_sound.txt")"
rig_pass
