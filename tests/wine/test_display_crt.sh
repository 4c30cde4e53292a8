#!/usr/bin/env bash
# CRT scan lines: every row of the picture (three columns of programs/test_pattern.asm's bars
# or its all-grey picture) is darkened to the scan-line profile, in linear light, and more
# than a fifth of the rows lie darker between the lines; the lines keep the pitch of the
# picture in full screen on this 1280 x 1024 monitor in a smaller window too. With smooth
# scaling the stretched picture is darkened the same way. A picture wider than 8192 columns
# (a full-screen window stretched to 8193 x 5121) is stretched directly, without the effect.
# The program starts in full screen with integer scaling and scan lines from the settings
# file; the menu commands change the options afterwards. The rectangles, the line pitch and a
# few rows of two cases are worked out here by hand from the rules, not by the program's code.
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

# The rectangle (client coordinates) by the placement rule (see test_display.sh), and the
# reference rows: the picture's height in full screen on this 1280 x 1024 monitor with the
# same options, which sets the scan-line pitch.
#   crt_full_screen_pitch  integer k = 4 (5 x 320 > 1280; 4 x 240 = 960 <= 1024): 1280 x 960,
#                          top = int(32 + 0.5) = 32; reference 960.
#   crt_window_keeps_...   free s = min(800/320, 600/240) = 2.5: 800 x 600; in full screen
#                          s = min(4, 1024/240 = 4.27) = 4: reference 960.
#   crt_no_aspect          D = 200, k = 3 (4 x 320 > 1000): 960 x 600, left = int(20 + 0.5) =
#                          20, top = 50; in full screen k = 4 (1280 x 800): reference 800.
#   crt_smooth             as the window case: 800 x 600 at 0,0, reference 960.
#      name                          pattern, aspect, integer, smooth, full, client, rectangle, ref
cases=("crt_full_screen_pitch          bars 1 1 0 1 1280 1024 0 32 1280 992 960"
       "crt_window_keeps_monitor_pitch bars 1 0 0 0 800 600   0 0 800 600   960"
       "crt_no_aspect                  bars 0 1 0 0 1000 700  20 50 980 650 800"
       "crt_smooth                     grey 1 0 1 0 800 600   0 0 800 600   960")

# Rows checked by hand: "X Y RRGGBB" inside the rectangle. The beam level of row y: with
# 400 scan lines (2 x 200) over REF rows, alternating mode (even rows level 255, odd 139)
# holds when REF / 400 is below 1.4 or from 1.75 below 2.25; otherwise pos = (y + 0.5) x
# 400 / REF, d = |pos - (floor(pos) + 0.5)|, a = min((1 - d) 0.65, 0.5), c = min(0.65 d,
# 0.5), level = round(255 min(1, cos²(pi a) + cos²(pi c))) (cos(2 pi t) / 2 + 1/2 = cos²(pi t)).
# The colour in linear light (sRGB curve x = ((s / 255 + 0.055) / 1.055)^2.4, no linear
# segment): each channel times the gain B / (67/82 + 15/82 L), B = level / 255, L = B times
# the brightest channel in linear light; back to sRGB, rounded. Red FF0000 has L = B; its
# zero channels (linear 0.00084) stay 0. Grey 82h is linear 0.2232.
#   crt_full_screen_pitch (2.4: positional), red at column 160 (source column 40), rows
#   12-16 (source rows 2-3); grey at column 640, rows 600-604 (source rows 125):
#     y 12: pos 5.208, d 0.292, a 0.460, c 0.190: level 179; red gain 0.7424: E00000;
#           grey gain 0.8300, linear 0.1853: 777777
#     y 13: pos 5.625, d 0.125, a 0.5, c 0.081: 239: F90000, 888888
#     y 14: pos 6.042, d 0.458, a 0.352, c 0.298: 141: CC0000, 6B6B6B
#     y 15: pos 6.458, d 0.042, a 0.5, c 0.027: 253: FE0000, 8B8B8B
#     y 16: pos 6.875, d 0.375, a 0.406, c 0.244: 154: D30000, 6F6F6F
#     (rows 600-604 lie at the same phase: 600 x 400 / 960 = 250 whole lines)
#   crt_no_aspect (2.0: alternating), red at column 120 (source column 40), rows 4 and 5
#   (source row 1): level 255 keeps FF0000 (gain 1), level 139 (a = c = 0.325: v 0.546)
#   gives gain 0.5946: CB0000; grey at column 480, rows 400 and 401 (source row 133): level
#   255 lifts it to 8B8B8B (gain 1.1656), level 139 gives 6A6A6A (gain 0.6494).
declare -A hand_pixels=(
  [crt_full_screen_pitch]="160 12 E00000  160 13 F90000  160 14 CC0000  160 15 FE0000
    160 16 D30000  640 600 777777  640 601 888888  640 602 6B6B6B  640 603 8B8B8B
    640 604 6F6F6F"
  [crt_no_aspect]="120 4 FF0000  120 5 CB0000  480 400 8B8B8B  480 401 6A6A6A")
check_hand_pixels() {  # NAME CLIENT_X CLIENT_Y LEFT TOP
  local listed=(${hand_pixels[$1]:-}) i points=() expected=() got
  for ((i = 0; i < ${#listed[@]}; i += 3)); do
    points+=($(($2 + $4 + listed[i])) $(($3 + $5 + listed[i + 1])))
    expected+=("${listed[i + 2]}")
  done
  [ ${#points[@]} = 0 ] && return 0
  got=($(rig_shotcheck pixels "$RIG_WORK/$1.ppm" "${points[@]}"))
  [ "${got[*]}" = "${expected[*]}" ] ||
    rig_fail "$1: rows by hand ${points[*]}: ${got[*]}, expected ${expected[*]}"
}

for case in "${cases[@]}"; do
  read -r name pattern aspect integer smooth full cw ch left top right bottom ref <<<"$case"
  rig_set_option FullScreen "$full"
  rig_set_option Aspect "$aspect"
  rig_set_option Integer "$integer"
  rig_set_option Smooth "$smooth"
  show_pattern "$pattern"
  if [ "$full" = 0 ]; then
    size=$(rig_ctl resize "$cw" "$ch") || rig_fail "$name: could not resize the client ($size)"
  fi
  # The program switches to full screen from its settings only after the window shows.
  rig_wait_info client "$cw $ch" "$name"
  read -r x y <<<"$(rig_info client_origin)"
  rig_wait_check "$name" "$name" crt "$x" "$y" "$cw" "$ch" "$left" "$top" "$right" "$bottom" \
    320 200 "$smooth" "$pattern" "$ref"
  check_hand_pixels "$name" "$x" "$y" "$left" "$top"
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
