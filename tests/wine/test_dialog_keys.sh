#!/usr/bin/env bash
# A key whose press went to a dialog or a menu sends the game nothing when it is let go:
# the game gets a key's break code only when it got its make code (its menus take no input
# while the last byte read is a break code). Return closing the About box and Esc leaving
# the system menu are let go over the main window; the game (programs/keys_picture.asm,
# which echoes every byte it reads) then reads only the bytes of the next key typed, G.
# Alt+Space, which opens the menu, is the game's Alt: its make code, and the break code the
# menu loop sends for it at once.
source "$(dirname "$0")/rig.sh"
rig_init dialog_keys
rig_start_x
rig_make_game "$RIG_WORK/game"
rig_run_exe "$(rig_winpath "$RIG_WORK/game")"
rig_ctl wait-window 20000 >/dev/null || rig_fail "no window"
read -r x y <<<"$(rig_info client_origin)"
rig_wait_rgb $((x + 480)) $((y + 360)) 170 0 170 picture  # the game has started

# What the game echoed so far: its bytes as hex, each followed by a space (nothing yet: empty).
echoed() { { grep -o '\[[0-9A-F][0-9A-F]\]' "$RIG_WORK/exe.err" || true; } | tr -d '[]' | tr '\n' ' '; }

# Types G into the main window and waits for its bytes; what the game read since BEFORE
# must then be EXPECTED (a stray break code would come first).
expect_next_bytes() {  # BEFORE EXPECTED WHAT
  local tries read_since
  rig_focus
  rig_key g
  for tries in $(seq 40); do
    [[ "$(echoed)" == *"22 A2 " ]] && break
    sleep 0.25
  done
  read_since=$(echoed); read_since=${read_since#"$1"}
  [ "$read_since" = "$2" ] || rig_fail "$3: the game read '$read_since', expected '$2'"
}

title="About Gronkel 2 v1.0"
before=$(echoed)
rig_ctl syscommand 0x1080 >/dev/null
rig_ctl dialog "$title" 20000 >/dev/null || rig_fail "no About box"
rig_focus "$title"
rig_key Return
rig_ctl wait-no-title "$title" 10000 >/dev/null || rig_fail "Return did not close the About box"
expect_next_bytes "$before" "22 A2 " "Return closing the About box"

before=$(echoed)
rig_focus
rig_key alt+space
rig_ctl popups 5000 >/dev/null || rig_fail "Alt+Space did not open the system menu"
rig_key Escape
for tries in $(seq 50); do
  rig_ctl popups 0 >/dev/null || break
  sleep 0.1
done
rig_ctl popups 0 >/dev/null && rig_fail "Esc did not close the system menu"
# The popup is gone; the menu mode, which Wine keeps on the window's system menu after it, is
# left with a second Esc (keys after it wait in the queue behind it).
rig_key Escape
expect_next_bytes "$before" "38 B8 22 A2 " "Esc leaving the system menu"

rig_ctl close >/dev/null
rig_wait_exit 20 || rig_fail "did not end after WM_CLOSE"
[ "$RIG_EXIT_CODE" = 0 ] || rig_fail "exit code $RIG_EXIT_CODE"
rig_pass
