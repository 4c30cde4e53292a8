#!/usr/bin/env bash
# Full screen: the menu command, F11 and Alt+Enter switch between the window and a popup
# covering the whole monitor; leaving full screen restores the window; the state is saved
# and the next start begins in full screen.
source "$(dirname "$0")/rig.sh"
rig_init full_screen
rig_start_x 1280 1024
rig_make_game "$RIG_WORK/game"

# The switch changes the style, then the window's place, then saves the setting: each is
# waited for in that order before the rest is checked.
expect_full_screen() {  # WHAT
  rig_wait_info popup 1 "$1"
  rig_wait_info client "1280 1024" "$1"
  [ "$(rig_info caption)" = 0 ] || rig_fail "$1: the window still has a caption"
  [ "$(rig_info window)" = "$(rig_info monitor)" ] ||
    rig_fail "$1: window $(rig_info window) does not cover the monitor $(rig_info monitor)"
  rig_wait_ini FullScreen=1 "$1: FullScreen=1 not saved"
}

expect_window() {  # WHAT
  rig_wait_info caption 1 "$1"
  rig_wait_info client "960 720" "$1: after leaving"
  [ "$(rig_info popup)" = 0 ] || rig_fail "$1: still a popup"
  rig_wait_ini FullScreen=0 "$1: FullScreen=0 not saved"
}

rig_run_exe "$(rig_winpath "$RIG_WORK/game")"
rig_ctl wait-window 20000 >/dev/null || rig_fail "no window"
rig_ctl syscommand 0x1010 >/dev/null
expect_full_screen "menu command"
rig_shot full_screen
rig_focus
rig_key F11
expect_window "F11"
rig_key alt+Return
expect_full_screen "Alt+Enter"
rig_ctl close >/dev/null
rig_wait_exit 20 || rig_fail "did not end after WM_CLOSE"

rig_run_exe "$(rig_winpath "$RIG_WORK/game")"
rig_ctl wait-window 20000 >/dev/null || rig_fail "no window at the second start"
expect_full_screen "start with FullScreen=1"
rig_ctl close >/dev/null
rig_wait_exit 20 || rig_fail "did not end after WM_CLOSE"
[ "$RIG_EXIT_CODE" = 0 ] || rig_fail "exit code $RIG_EXIT_CODE"
rig_pass
