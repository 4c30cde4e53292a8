#!/usr/bin/env bash
# The synthetic game (programs/keys_picture.asm) shows its picture in the window, and keys
# typed into the window reach its own keyboard handler as set-1 scan codes through port
# 60h; the program echoes each byte it reads as "[XX]" (on standard output, which the
# emulator copies to its standard error stream). Covered: a letter (make and break), the
# extended Right arrow, Alt and F10 alone, Pause (never sent), F11 (kept by the window: the
# game never sees it; the picture then covers the monitor's width), Alt+Enter (the game sees
# the Alt and the break code of Enter, never its make code), right Ctrl, right Alt, NumLock
# and Alt+X with the keyboard's set-1 sequences, the release of a held key when another
# application becomes active (once), and Esc, which ends the program: the window closes and
# the exit code is 0. The X server runs without key auto-repeat.
source "$(dirname "$0")/rig.sh"
rig_init keys
rig_start_x 1280 1024
rig_make_game "$RIG_WORK/game"
rig_run_exe "$(rig_winpath "$RIG_WORK/game")"
rig_ctl wait-window 20000 >/dev/null || rig_fail "no window"
read -r origin_x origin_y <<<"$(rig_info client_origin)"
# The 960 x 720 client shows the 320 x 200 picture at 4:3 over the whole client area.
centre_x=$((origin_x + 480)) centre_y=$((origin_y + 360))

# The picture is painted by the game's keyboard handler, so its colour also says a key
# arrived.
wait_for_picture() {  # R G B WHAT: at the client's centre
  rig_wait_rgb $centre_x $centre_y "$@"
}

# What the game echoed so far: its bytes as hex, each followed by a space.
echoed() { grep -o '\[[0-9A-F][0-9A-F]\]' "$RIG_WORK/exe.err" | tr -d '[]' | tr '\n' ' '; }

wait_for_echo() {  # BYTES WHAT
  for tries in $(seq 40); do
    [ "$(echoed)" = "$1" ] && return 0
    sleep 0.25
  done
  rig_fail "$2: the game read '$(echoed)', expected '$1'"
}

wait_for_picture 170 0 170 magenta  # the program's first picture (colour 5)
rig_focus
rig_key r
wait_for_picture 170 0 0 red
wait_for_echo "13 93 " "R"
rig_key g
wait_for_picture 0 170 0 green
rig_key Right alt F10 Pause F11
wait_for_echo "13 93 22 A2 E0 4D E0 CD 38 B8 44 C4 " "G, Right, Alt alone, F10, Pause, F11"
# The echo ends with F10's break code: F11, pressed after it, may still be on its way.
rig_wait_info popup 1 "F11 did not switch to full screen"
# Full screen on a 1280 x 1024 monitor: the picture (colour 15 since the Right, Alt and
# F10 make codes) reaches both sides; at 4:3 it fills 1280 x 960 between black bands.
rig_wait_rgb 2 512 170 170 255 full_screen_left
rig_wait_rgb 1277 512 170 170 255 full_screen_right
rig_check_rgb "$RIG_WORK/full_screen_right.png" 640 8 0 0 0 "full screen, band above"
rig_check_rgb "$RIG_WORK/full_screen_right.png" 640 1015 0 0 0 "full screen, band below"
timeout 20 xdotool keydown alt keydown Return keyup Return keyup alt
wait_for_echo "13 93 22 A2 E0 4D E0 CD 38 B8 44 C4 38 9C B8 " "Alt+Enter"
[ "$(rig_info popup)" = 0 ] || rig_fail "Alt+Enter did not leave full screen"

# The keys by their X key codes: xdotool's names of the right-hand modifiers press the
# left-hand one as well. Alt+X with Alt let go first: a keyboard sends the releases in that
# order, once each.
keycode() { timeout 20 xkbcomp "$DISPLAY" - 2>/dev/null | sed -n "s/^ *<$1> = \([0-9]*\);/\1/p"; }
right_ctrl=$(keycode RCTL) right_alt=$(keycode RALT) num_lock=$(keycode NMLK)
left_alt=$(keycode LALT) x_key=$(keycode AB02)
before=$(echoed)
timeout 20 xdotool keydown "$right_ctrl" keyup "$right_ctrl" keydown "$right_alt" \
  keyup "$right_alt" keydown "$num_lock" keyup "$num_lock" keydown "$left_alt" \
  keydown "$x_key" keyup "$left_alt" keyup "$x_key"
wait_for_echo "${before}E0 1D E0 9D E0 38 E0 B8 45 C5 38 2D B8 AD " \
  "right Ctrl, right Alt, NumLock, Alt+X"

# Held while another application becomes active: the game sees the key released at once
# (the key itself is let go only afterwards: its own release then sends nothing more).
before=$(echoed)
timeout 20 xdotool keydown b
wait_for_picture 0 0 170 blue
(rig_ctl steal-focus 3000 >/dev/null 2>&1) &
steal_pid=$!
for tries in $(seq 40); do
  [[ "$(echoed)" == *" B0 " ]] && break
  sleep 0.25
done
held=$(echoed); held=${held#"$before"}
[ "$held" = "30 B0 " ] || rig_fail "b held, then inactive: the game read '$held'"
timeout 20 xdotool keyup b
wait "$steal_pid"
rig_ctl foreground >/dev/null
rig_focus

before=$(echoed)
rig_key Escape
rig_wait_exit 20 || rig_fail "the game's exit did not end the program"
[ "$RIG_EXIT_CODE" = 0 ] || rig_fail "exit code $RIG_EXIT_CODE after the game's exit"
last=$(echoed); last=${last#"$before"}
[ "$last" = "01 " ] || rig_fail "Esc: the game read '$last'"
rig_pass
