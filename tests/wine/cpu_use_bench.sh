#!/usr/bin/env bash
# The CPU use of Gronk2.exe under Wine while it plays the synthetic whole game, against the
# same window showing the title: the program's and its wineserver's user + system CPU
# seconds per wall second over a stretch of frames, each run in real time with sound (a
# private PulseAudio with a null sink). Prints figures; not a test.
#
#   GK_BUILD_DIR=build bash tests/wine/cpu_use_bench.sh
#
# The play is tests/game_image/play_run.keys replayed (--keys), measured over level 0 (frames
# 2400-4900: walking, the block broken, the enemy stomped and struck, the platform, the door,
# the life lost and the restart, the run to the exit). The title: the year notice left with
# F4 and the title shown, frames 1100-1950. Frame f of a run
# is taken to show f / 70.086 seconds after the window appeared (the emulation keeps real
# time; the run's stop at its last frame, seen in the title, confirms it kept up).
source "$(dirname "$0")/rig.sh"
source "$(dirname "$0")/scripted_run.sh"
rig_init cpu_use_bench
rig_start_x
rig_start_pulse

CLOCK_TICKS=$(getconf CLK_TCK)
SAMPLE_SECONDS=0.25

# User + system CPU ticks of a process (0 when it is gone).
cpu_ticks() {
  local fields
  read -r -a fields <<<"$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null)" || true
  # After the command's name: field 3 is the state; utime and stime are fields 14 and 15.
  echo $(( ${fields[11]:-0} + ${fields[12]:-0} ))
}

# The wineserver of this session: the one whose working folder is the session's server
# folder (named in the prefix's file "wineserver").
session_wineserver_pid() {
  local server_dir pid
  server_dir=/tmp/$(cat "$WINEPREFIX/wineserver")
  for pid in $(ps -eo pid=,comm= | awk '$2 ~ /^wineserver/ { print $1 }'); do
    [[ "$(readlink "/proc/$pid/cwd" 2>/dev/null)" == "$server_dir"/* ]] && { echo "$pid"; return; }
  done
}

# measure WHAT KEYS FROM TO: prints the CPU use over frames FROM to TO of the run of KEYS.
measure() {
  local what=$1 keys=$2 from=$3 to=$4
  local game=$RIG_WORK/game_$what stop=$((to + SCRIPTED_FRAMES_PER_SECOND))
  scripted_make_game "$game"
  rig_set_ini Aspect=1 Integer=0 Smooth=0 Crt=0 FullScreen=0 Mute=0 PauseInactive=0
  rig_run_exe "$(rig_winpath "$game")" --keys "$(rig_winpath "$keys")" --frames "$stop"
  rig_ctl wait-window 30000 >/dev/null || rig_fail "$what: no window"
  local start exe server
  start=$(date +%s.%N)
  exe=$(scripted_exe_pid)
  server=$(session_wineserver_pid)
  [ -n "$exe" ] || rig_fail "$what: the process of Gronk2.exe not found"
  [ -n "$server" ] || rig_fail "$what: the session's wineserver not found"
  local samples=$RIG_WORK/$what.samples
  : >"$samples"
  local end
  end=$(awk -v s="$start" -v f="$stop" -v r="$SCRIPTED_FRAMES_PER_SECOND" 'BEGIN { printf "%.3f\n", s + f / r + 2 }')
  while awk -v now="$(date +%s.%N)" -v e="$end" 'BEGIN { exit !(now < e) }'; do
    echo "$(date +%s.%N) $(cpu_ticks "$exe") $(cpu_ticks "$server")" >>"$samples"
    sleep "$SAMPLE_SECONDS"
  done
  scripted_wait_stop "$stop" || rig_fail "$what: the run did not reach frame $stop"
  scripted_close "$what"
  # The samples nearest to the stretch's start and end.
  awk -v s="$start" -v a="$from" -v b="$to" -v rate=70.086 -v hz="$CLOCK_TICKS" -v what="$what" '
    { t = $1 - s; if (t >= a / rate && !first) { first = 1; t0 = t; e0 = $2; w0 = $3 }
      if (t <= b / rate) { t1 = t; e1 = $2; w1 = $3 } }
    END {
      wall = t1 - t0
      printf "  %s (frames %d-%d, %.1f s): Gronk2.exe %.3f, wineserver %.3f CPU seconds per wall second\n",
             what, a, b, wall, (e1 - e0) / hz / wall, (w1 - w0) / hz / wall
    }' "$samples"
}

title_keys=$RIG_WORK/title.keys
printf '300 press 3E\n305 release 3E\n' >"$title_keys"
play_keys=$SCRIPTED_KEYS_DIR/play_run.keys
play_from=2400
play_to=4900
play_what=play_run_level_0
echo "Gronk2.exe under Wine playing the synthetic game in real time ($(nproc) processors):"
measure "$play_what" "$play_keys" "$play_from" "$play_to"
measure title "$title_keys" 1100 1950
rig_pass
