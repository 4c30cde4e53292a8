#!/usr/bin/env bash
# The About box, opened through the system menu command: its seven controls in order (icon,
# two credit lines, the link, "Licenses:", the licence text, OK) with the focus on OK; the
# game is held while it is open (the tick counter of programs/test_pattern.asm stands still)
# and runs on once it is closed. Its look follows the user's app mode (AppsUseLightTheme in
# Wine's registry, changed while the box is open as Windows does it): light with the system's
# colours and a dark blue link, dark with the program's own colours (background 202020h,
# licence field 2B2B2Bh with white text, OK button 3C3C3Ch framed in 60CDFFh while it has
# the focus, the link in 60CDFFh). Over the link the pointer is the hand, elsewhere the
# arrow. Esc, Enter and a click on OK (drawn pressed while held down) close it.
source "$(dirname "$0")/rig.sh"
rig_init about
rig_start_x 1280 1024
rig_make_game "$RIG_WORK/game" wine_pattern
rig_set_ini Mute=1 PauseInactive=0
title="About Gronkel 2 v1.0"
rig_ctl theme missing >/dev/null || rig_fail "could not remove AppsUseLightTheme"

# Windows' hand and arrow pointers as this X server shows them, from gk-winctl's window
# (left half hand, right half arrow). The image is read only once the window has set the
# pointer (its title says which): right after a move the X server still shows the image from
# before, the empty pointer or the other half's, for as long as the window's thread has not
# run (on a loaded machine, easily a second).
root_cursor=$(rig_cursor)
read_pointer() {  # X Y NAME: moves there; prints the image once the window has set NAME
  timeout 10 xdotool mousemove "$1" "$2"
  rig_ctl wait-title "gk-winctl cursors $3" 20000 >/dev/null || return 1
  rig_cursor
}
wait_pointer() {  # X Y CURSOR WHAT
  local tries
  for tries in $(seq 100); do
    timeout 10 xdotool mousemove $(($1 + tries % 2)) "$2"
    [ "$(rig_cursor)" = "$3" ] && return 0
    sleep 0.1
  done
  rig_fail "$4: the pointer is '$(rig_cursor)', expected '$3'"
}
(rig_ctl cursor-window 30000 >/dev/null) &
cursor_window=$!
rig_ctl wait-title "gk-winctl cursors" 20000 >/dev/null || rig_fail "no pointer window"
hand=$(read_pointer 50 50 hand) || rig_fail "the pointer window did not set the hand"
arrow=$(read_pointer 150 50 arrow) || rig_fail "the pointer window did not set the arrow"
[ "$hand" != "$arrow" ] && [ "$hand" != "$root_cursor" ] && [ "$arrow" != "$root_cursor" ] ||
  rig_fail "pointers not told apart: hand '$hand', arrow '$arrow', root '$root_cursor'"
timeout 10 xdotool mousemove 640 900  # out of the window, which then closes
wait "$cursor_window"

rig_run_exe "$(rig_winpath "$RIG_WORK/game")"
rig_ctl wait-window 20000 >/dev/null || rig_fail "no window"
[ "$(rig_info client)" = "960 720" ] || rig_fail "client $(rig_info client)"

rig_show_ticks
rig_wait_ticks_change "$RIG_TICKS" "the game's tick counter"

# Opens the box; sets dialog, icon, link, licence, ok and patch (the dialog's own background
# below the licence field, left of OK) as "L T R B".
open_about() {  # WHAT
  rig_ctl syscommand 0x1080 >/dev/null
  layout=$(rig_ctl controls "$title" 20000) || rig_fail "$1: no About box"
  dialog=$(sed -n 's/^dialog //p' <<<"$layout")
  box() { sed -n "s/^control $1 [A-Za-z]* \([-0-9]* [-0-9]* [-0-9]* [-0-9]*\) .*/\1/p" <<<"$layout"; }
  icon=$(box 201) link=$(box 202) licence=$(box 203) ok=$(box 1)
  read -r _ _ licence_right licence_bottom <<<"$licence"
  read -r ok_left ok_top ok_right ok_bottom <<<"$ok"
  read -r licence_left _ <<<"$licence"
  patch="$licence_left $((licence_bottom + 4)) $((ok_left - 10)) $ok_bottom"
}

count() {  # SHOT "L T R B" COLOUR
  rig_shotcheck count "$RIG_WORK/$1.ppm" $2 "$3"
}
area() {  # "L T R B"
  local l t r b
  read -r l t r b <<<"$1"
  echo $(((r - l) * (b - t)))
}
inset() {  # "L T R B" BY
  local l t r b
  read -r l t r b <<<"$1"
  echo "$((l + $2)) $((t + $2)) $((r - $2)) $((b - $2))"
}

# What in the screenshot SHOT differs from the light look (nothing when it has it).
light_look_problem() {  # SHOT
  # The program icon at 64 x 64: the creature's green skin.
  [ "$(count "$1" "$icon" 68C648)" -gt 200 ] || { echo "$1: no icon"; return; }
  [ "$(count "$1" "$patch" 202020)" = 0 ] || { echo "$1: dark background in the light mode"; return; }
  local face patch_left patch_top
  read -r patch_left patch_top _ <<<"$patch"
  face=$(rig_shotcheck pixels "$RIG_WORK/$1.ppm" $((patch_left + 2)) $((patch_top + 2)))
  [ $((16#${face:0:2} + 16#${face:2:2} + 16#${face:4:2})) -gt 450 ] ||
    { echo "$1: the light background is $face"; return; }
  [ "$(count "$1" "$patch" "$face")" = "$(area "$patch")" ] || { echo "$1: uneven background"; return; }
  [ "$(count "$1" "$link" 0000CC)" -gt 0 ] || { echo "$1: no dark blue link"; return; }
  [ "$(count "$1" "$ok" 3C3C3C)" = 0 ] || echo "$1: dark OK button in the light mode"
}

# The same for the dark look.
dark_look_problem() {  # SHOT
  [ "$(count "$1" "$patch" 202020)" = "$(area "$patch")" ] || { echo "$1: background not 202020"; return; }
  local field l t r b
  read -r l t r b <<<"$(inset "$licence" 3)"
  field="$l $t $((r - 20)) $b"  # without the scroll bar
  [ "$(count "$1" "$field" 2B2B2B)" -gt $(($(area "$field") / 2)) ] ||
    { echo "$1: licence field not 2B2B2B"; return; }
  [ "$(count "$1" "$field" FFFFFF)" -gt 0 ] || { echo "$1: no white licence text"; return; }
  [ "$(count "$1" "$(inset "$ok" 1)" 3C3C3C)" -gt $(($(area "$ok") / 2)) ] ||
    { echo "$1: OK face not 3C3C3C"; return; }
  [ "$(count "$1" "$ok_left $ok_top $ok_right $((ok_top + 1))" 60CDFF)" = $((ok_right - ok_left)) ] ||
    { echo "$1: OK has no focus frame"; return; }
  [ "$(count "$1" "$link" 60CDFF)" -gt 0 ] || echo "$1: link not light blue"
}

# Takes screenshots (SHOT.ppm) until the box has the light or dark look all over (about
# 10 s): the box repaints its parts one after the other, the background before the link.
wait_look() {  # light|dark SHOT
  local tries problem=""
  for tries in $(seq 40); do
    rig_shot_ppm "$2"
    problem=$("$1_look_problem" "$2")
    [ -z "$problem" ] && return 0
    sleep 0.25
  done
  rig_fail "$problem"
}

wait_closed() {  # WHAT
  rig_ctl wait-no-title "$title" 10000 >/dev/null || rig_fail "$1 did not close the box"
  rig_read_ticks closed
  rig_wait_ticks_change "$RIG_TICKS" "after $1"
}

# Light: no AppsUseLightTheme value at all.
open_about "the menu command"
expected=$'201 Static ||
65535 Static |Gronkel 2 player v1.0 for Windows|
65535 Static |Copyright \xc2\xa9 The Gronkel 2 player developers|
202 Static |https://gronkel2-player.invalid/|
65535 Static |Licenses:|
203 Edit |Gronkel 2 player for Windows//Copyright (c) The Gronkel 2 pl|
1 Button |OK|'
controls=$(sed -n 's/^control \([0-9]*\) \([A-Za-z]*\) [-0-9 ]*[0-9]* \(|.*\)$/\1 \2 \3/p' <<<"$layout")
[ "$controls" = "$expected" ] || rig_fail "controls:"$'\n'"$controls"
[ "$(sed -n 's/^focus //p' <<<"$layout")" = 1 ] || rig_fail "the focus is not on OK"
licence_length=$(sed -n 's/^control 203 Edit [-0-9]* [-0-9]* [-0-9]* [-0-9]* \([0-9]*\) .*/\1/p' <<<"$layout")
[ "$licence_length" -gt 1000 ] || rig_fail "licence text of $licence_length characters"

rig_read_ticks held_1
held=$RIG_TICKS
sleep 0.5  # nine ticks if the game were running
rig_read_ticks held_2
[ "$RIG_TICKS" = "$held" ] || rig_fail "the game ran while the box was open"
wait_look light about_light
read -r patch_left patch_top _ <<<"$patch"
face=$(rig_shotcheck pixels "$RIG_WORK/about_light.ppm" $((patch_left + 2)) $((patch_top + 2)))

read -r link_left link_top _ link_bottom <<<"$link"
wait_pointer $((link_left + 20)) $(((link_top + link_bottom) / 2)) "$hand" "over the link"
read -r patch_left patch_top _ <<<"$patch"
wait_pointer $((patch_left + 5)) $((patch_top + 5)) "$arrow" "over the background"

# The user switches Windows to dark, and back, while the box is open.
rig_ctl theme dark >/dev/null
rig_wait_check about_switched_dark "switched to dark" column $((patch_left + 2)) $((patch_top + 2)) \
  $((patch_top + 3)) 202020
wait_look dark about_switched_dark
rig_ctl theme light >/dev/null
rig_wait_check about_switched_light "switched to light" column $((patch_left + 2)) \
  $((patch_top + 2)) $((patch_top + 3)) "$face"
wait_look light about_switched_light

rig_focus "$title"
rig_key Escape
wait_closed Esc

# Dark from the start; Enter closes.
rig_ctl theme dark >/dev/null
open_about "the menu command in dark mode"
rig_wait_check about_dark "dark from the start" column $((patch_left + 2)) $((patch_top + 2)) \
  $((patch_top + 3)) 202020
wait_look dark about_dark
rig_focus "$title"
rig_key Return
wait_closed Enter

# A click on OK: held down it shows the darker pressed face; let go it closes the box.
open_about "the menu command for the click"
rig_wait_check about_dark_2 "dark again" column $((patch_left + 2)) $((patch_top + 2)) \
  $((patch_top + 3)) 202020
timeout 10 xdotool mousemove $(((ok_left + ok_right) / 2)) $(((ok_top + ok_bottom) / 2)) mousedown 1
rig_wait_check about_ok_pressed "OK held down" column $((ok_left + 3)) $((ok_top + 3)) \
  $((ok_bottom - 3)) 2D2D2D
[ "$(count about_ok_pressed "$(inset "$ok" 1)" 2D2D2D)" -gt $(($(area "$ok") / 2)) ] ||
  rig_fail "pressed OK face not 2D2D2D"
timeout 10 xdotool mouseup 1
wait_closed "a click on OK"

rig_ctl close >/dev/null
rig_wait_exit 20 || rig_fail "did not end after WM_CLOSE"
[ "$RIG_EXIT_CODE" = 0 ] || rig_fail "exit code $RIG_EXIT_CODE"
rig_pass
