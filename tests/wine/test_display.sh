#!/usr/bin/env bash
# The picture in the window (programs/test_pattern.asm: a yellow frame, four bars over a grey
# half) lands where the placement rules put it, checked pixel by pixel in screenshots by
# gk-shotcheck: with 4:3 on the 320 x 200 picture fills a 4:3 client and leaves black bands
# left and right in a wider one; with 4:3 off it keeps 16:10 with bands above and below;
# integer scaling takes the largest whole factor (2 for 320 x 200 in 1000 x 700, 1 for the
# 640 x 480 picture of mode 12h, which overflows a 600 x 400 client, centred); smooth scaling
# shows the same areas of the picture. Nothing is drawn outside the window. The options are
# set through the settings file before the start, then through the system menu commands;
# the client size through gk-winctl resize. Where the picture lies is worked out here by
# hand from the placement rule, not by the program's code.
source "$(dirname "$0")/rig.sh"
rig_init display
rig_start_x 1280 1024 -wr
rig_make_game "$RIG_WORK/game" wine_pattern
rig_set_ini Aspect=1 Integer=0 Smooth=0 Crt=0 FullScreen=0 Mute=1 PauseInactive=0
rig_run_exe "$(rig_winpath "$RIG_WORK/game")"
rig_ctl wait-window 20000 >/dev/null || rig_fail "no window"

# The options as the program has them; the menu commands toggle them.
declare -A option=([Aspect]=1 [Integer]=0 [Smooth]=0)
declare -A option_command=([Aspect]=0x1020 [Integer]=0x1030 [Smooth]=0x1040)

# The picture: key 1 bars at 320 x 200, key 3 bars at 640 x 480 (mode 12h).
shown_mode=13h
show_mode() {  # 13h|12h
  [ "$shown_mode" = "$1" ] && return 0
  if [ "$1" = 12h ]; then rig_ctl key 3 >/dev/null; else rig_ctl key 1 >/dev/null; fi
  shown_mode=$1
}

# The rectangle (left top right bottom, client coordinates) by the placement rule: the
# picture's display height D is W * 3 / 4 with 4:3 on (320 x 200 shows 320 x 240; 640 x 480
# stays), else H; free scaling takes s = min(CW / W, CH / D), integer scaling the largest
# k >= 1 with k W <= CW and k D <= CH; left = int((CW - w) / 2 + 0.5), top likewise (int
# truncating toward zero), right = left + int(w + 0.5), bottom = top + int(h + 0.5).
#   aspect_fills_4to3  s = min(800/320, 600/240) = 2.5: 800 x 600 at 0,0.
#   aspect_free_scale  s = min(2.5, 500/240 = 2.0833): 666.67 x 500; left = int(66.67 + 0.5)
#                      = 67, right = 67 + int(667.17) = 734.
#   no_aspect_bands    s = min(2.5, 600/200 = 3) = 2.5: 800 x 500; top = int(50 + 0.5) = 50.
#   integer_2x         k = 2 (k = 3 would be 960 x 720, taller than 700): 640 x 480;
#                      left = int(180.5) = 180, top = int(110.5) = 110.
#   integer_640x480    k = 1 (1280 > 1000): 640 x 480, the same place.
#   integer_overflows  k = 1 in 600 x 400: left = int(-20 + 0.5) = -19, top = int(-40 + 0.5)
#                      = -39, right = -19 + 640 = 621, bottom = -39 + 480 = 441.
#   smooth             as aspect_fills_4to3.
#      name               mode aspect integer smooth client    rectangle
cases=("aspect_fills_4to3 13h  1      0       0      800 600   0 0 800 600"
       "aspect_free_scale 13h  1      0       0      800 500   67 0 734 500"
       "no_aspect_bands   13h  0      0       0      800 600   0 50 800 550"
       "integer_2x        13h  1      1       0      1000 700  180 110 820 590"
       "integer_640x480   12h  1      1       0      1000 700  180 110 820 590"
       "integer_overflows 12h  1      1       0      600 400   -19 -39 621 441"
       "smooth            13h  1      0       1      800 600   0 0 800 600")
for case in "${cases[@]}"; do
  read -r name mode aspect integer smooth cw ch left top right bottom <<<"$case"
  rig_set_option Aspect "$aspect"
  rig_set_option Integer "$integer"
  rig_set_option Smooth "$smooth"
  show_mode "$mode"
  size=$(rig_ctl resize "$cw" "$ch") || rig_fail "$name: could not resize the client ($size)"
  read -r x y <<<"$(rig_info client_origin)"
  read -r w h <<<"$([ "$mode" = 12h ] && echo 640 480 || echo 320 200)"
  rig_wait_check "$name" "$name" picture-at "$x" "$y" "$cw" "$ch" "$left" "$top" "$right" \
    "$bottom" "$w" "$h" "$smooth" bars
  # Beside the window the X server's white root shows.
  read -r _ _ right bottom <<<"$(rig_info window)"
  beside=$(rig_shotcheck pixels "$RIG_WORK/$name.ppm" $((right + 4)) 4 4 $((bottom + 4)))
  [ "$(echo $beside)" = "FFFFFF FFFFFF" ] || rig_fail "$name: drawn outside the window: $beside"
done

rig_ctl close >/dev/null
rig_wait_exit 20 || rig_fail "did not end after WM_CLOSE"
[ "$RIG_EXIT_CODE" = 0 ] || rig_fail "exit code $RIG_EXIT_CODE"
rig_pass
