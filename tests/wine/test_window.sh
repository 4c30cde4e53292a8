#!/usr/bin/env bash
# The window starts with a client area of 960 x 720 at 96 dpi, shrunk by 3/4 when that is
# taller than nine tenths of the work area; it is an overlapped window titled "Gronkel 2".
source "$(dirname "$0")/rig.sh"
rig_init window
rig_make_game "$RIG_WORK/game"

#     screen     client
cases=("1280 1024 960 720"
       "1024 600  720 540")
for case in "${cases[@]}"; do
  read -r screen_width screen_height client_width client_height <<<"$case"
  rig_start_x "$screen_width" "$screen_height"
  rig_run_exe "$(rig_winpath "$RIG_WORK/game")"
  rig_ctl wait-window 20000 >/dev/null || rig_fail "no window on a $screen_width x $screen_height screen"
  client=$(rig_info client)
  [ "$client" = "$client_width $client_height" ] ||
    rig_fail "client $client on a $screen_width x $screen_height screen, expected $client_width $client_height"
  [ "$(rig_info caption)" = 1 ] || rig_fail "no caption"
  [ "$(rig_info title)" = "Gronkel 2" ] || rig_fail "title '$(rig_info title)'"
  rig_ctl close >/dev/null
  rig_wait_exit 20 || rig_fail "did not end after WM_CLOSE"
  [ "$RIG_EXIT_CODE" = 0 ] || rig_fail "exit code $RIG_EXIT_CODE after WM_CLOSE"
  rig_cleanup
done
rig_pass
