#!/usr/bin/env bash
# CRT scan lines: every row of the picture (three columns of programs/test_pattern.asm's bars
# or its all-grey picture) is darkened to the scan-line profile, in linear light, and more
# than a fifth of the rows lie darker between the lines; the lines keep the pitch of the
# picture in full screen on this 1280 x 1024 monitor in a smaller window too. With smooth
# scaling the stretched picture is darkened the same way. A picture wider than 8192 columns
# (a full-screen window stretched to 8193 x 5121) is stretched directly, without the effect.
# The program starts in full screen with integer scaling and scan lines from the settings
# file; the menu commands change the options afterwards.
source "$(dirname "$0")/rig.sh"
rig_init display_crt
rig_start_x 1280 1024
rig_make_game "$RIG_WORK/game" wine_pattern
rig_set_ini Aspect=1 Integer=1 Smooth=0 Crt=1 FullScreen=1 Mute=1 PauseInactive=0
rig_run_exe "$(rig_winpath "$RIG_WORK/game")"
rig_ctl wait-window 20000 >/dev/null || rig_fail "no window"

declare -A option=([Aspect]=1 [Integer]=1 [Smooth]=0 [FullScreen]=1)
declare -A option_command=([Aspect]=0x1020 [Integer]=0x1030 [Smooth]=0x1040 [FullScreen]=0x1010)

# Key 1 shows the bars, key 2 the grey picture.
shown=bars
show_pattern() {  # bars|grey
  [ "$shown" = "$1" ] && return 0
  if [ "$1" = grey ]; then rig_ctl key 2 >/dev/null; else rig_ctl key 1 >/dev/null; fi
  shown=$1
}

#      name                          pattern aspect integer smooth full client
cases=("crt_full_screen_pitch          bars    1      1       0      1    1280 1024"
       "crt_window_keeps_monitor_pitch bars    1      0       0      0    800 600"
       "crt_no_aspect                  bars    0      1       0      0    1000 700"
       "crt_smooth                     grey    1      0       1      0    800 600")
for case in "${cases[@]}"; do
  read -r name pattern aspect integer smooth full cw ch <<<"$case"
  rig_set_option FullScreen "$full"
  rig_set_option Aspect "$aspect"
  rig_set_option Integer "$integer"
  rig_set_option Smooth "$smooth"
  show_pattern "$pattern"
  if [ "$full" = 0 ]; then
    size=$(rig_ctl resize "$cw" "$ch") || rig_fail "$name: could not resize the client ($size)"
  fi
  [ "$(rig_info client)" = "$cw $ch" ] || rig_fail "$name: client $(rig_info client)"
  read -r x y <<<"$(rig_info client_origin)"
  rig_wait_check "$name" "$name" crt "$x" "$y" "$cw" "$ch" 320 200 "$aspect" "$integer" \
    "$smooth" "$pattern" 1280 1024
done

# Full screen, then the popup window stretched far beyond the monitor: the visible part of
# the grey picture shows no darker row.
rig_set_option Smooth 0
rig_set_option Integer 0
rig_set_option Aspect 0
rig_set_option FullScreen 1
show_pattern grey
size=$(rig_ctl resize 8193 5121) || rig_fail "could not make the client 8193 x 5121 ($size)"
rig_wait_check crt_too_wide "beyond 8192 columns" column 640 0 1024 828282

rig_ctl close >/dev/null
rig_wait_exit 20 || rig_fail "did not end after WM_CLOSE"
[ "$RIG_EXIT_CODE" = 0 ] || rig_fail "exit code $RIG_EXIT_CODE"
rig_pass
