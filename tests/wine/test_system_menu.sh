#!/usr/bin/env bash
# The system menu: Alt+Space opens it with the program's items after the system's own
# (Full screen, Display, Mute sound, Pause when inactive, Restart game, Locate game files,
# About, Close), "Pause when inactive" checked; its Display submenu has "4:3 aspect ratio"
# checked. Choosing 4:3 by its mnemonic writes the seven switches in their fixed order; the
# checks follow the switches. Alt or F10 alone do not open the menu (they are game keys).
source "$(dirname "$0")/rig.sh"
rig_init system_menu
rig_start_x
rig_make_game "$RIG_WORK/game"
rig_run_exe "$(rig_winpath "$RIG_WORK/game")"
rig_ctl wait-window 20000 >/dev/null || rig_fail "no window"
rig_focus

# The check column of the program's own items (the last eight of the menu).
own_item_checks() {
  rig_menu_items "$RIG_WORK/$1.png" $2 $3 $4 $5 | tail -n 8 | awk '{ printf "%s", $3 }'
}

open_menu() {
  rig_key alt+space
  rig_ctl popups 5000 | head -n 1 | cut -d' ' -f2-
}

menu=$(open_menu) || rig_fail "Alt+Space did not open the system menu"
[ -n "$menu" ] || rig_fail "Alt+Space did not open the system menu"
rig_menu_shot menu $menu
[ "$(rig_menu_items "$RIG_WORK/menu.png" $menu | wc -l)" -ge 8 ] || rig_fail "too few menu items"
checks=$(own_item_checks menu $menu)
[ "$checks" = 00010000 ] || rig_fail "checks of the program's items are $checks, expected 00010000"

rig_key d
submenu=""
for tries in $(seq 50); do
  submenu=$(rig_ctl popups 5000 | cut -d' ' -f2- | grep -vx "$menu" | head -n 1) || true
  [ -n "$submenu" ] && break
  sleep 0.1
done
[ -n "$submenu" ] || rig_fail "no Display submenu"
rig_menu_shot display_menu $submenu
display_checks=$(rig_menu_items "$RIG_WORK/display_menu.png" $submenu | awk '{ printf "%s", $3 }')
[ "$display_checks" = 1000 ] || rig_fail "Display submenu checks are $display_checks, expected 1000"

rig_key 4
# The switches are written one key at a time: wait for the last one.
rig_wait_ini PauseInactive=1 "choosing 4:3 did not save the switches"
keys=$(rig_ini | grep -v -e '^\[' -e '^GameDir=' | cut -d= -f1 | tr '\n' ' ')
[ "$keys" = "Aspect Integer Smooth Crt FullScreen Mute PauseInactive " ] ||
  rig_fail "settings written: '$keys'"
values=$(rig_ini | grep -v -e '^\[' -e '^GameDir=' | cut -d= -f2 | tr -d '\n')
[ "$values" = 0000001 ] || rig_fail "values after turning 4:3 off: $values, expected 0000001"

rig_ctl syscommand 0x1050 >/dev/null  # Mute sound
rig_wait_ini Mute=1 "Mute sound did not save Mute=1"
menu=$(open_menu) || rig_fail "the menu did not open again"
rig_menu_shot menu_muted $menu
checks=$(own_item_checks menu_muted $menu)
[ "$checks" = 00110000 ] || rig_fail "checks after muting are $checks, expected 00110000"
rig_key Escape
for tries in $(seq 50); do
  rig_ctl popups 0 >/dev/null || break
  sleep 0.1
done

# In menu mode, Down would drop the system menu.
for key in alt F10; do
  rig_key "$key" Down
  if rig_ctl popups 1500 >/dev/null; then rig_fail "$key alone entered the menu"; fi
done

rig_ctl close >/dev/null
rig_wait_exit 20 || rig_fail "did not end after WM_CLOSE"
[ "$RIG_EXIT_CODE" = 0 ] || rig_fail "exit code $RIG_EXIT_CODE"
rig_pass
