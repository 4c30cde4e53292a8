#!/usr/bin/env bash
# What the theming code decides that Wine cannot show (gk-theme-probe, tests/wine/
# theme_probe.cpp, runs host/theme.cpp alone): the Windows build comes from ntdll's version
# query (the prefix reports Windows 10), and the main window goes dark exactly when the
# user's AppsUseLightTheme is 0 (light when the value is missing).
source "$(dirname "$0")/rig.sh"
rig_init theme_state
unset DISPLAY
probe=$RIG_BUILD_DIR/windows/host/gk-theme-probe.exe
[ -f "$probe" ] || rig_fail "no $probe (build first)"

#      app mode dark
cases=("missing 0"
       "dark    1"
       "light   0")
for case in "${cases[@]}"; do
  read -r mode dark <<<"$case"
  rig_ctl theme "$mode" >/dev/null || rig_fail "could not set the app mode $mode"
  output=$(timeout 60 wine "$probe" 2>>"$RIG_WORK/probe.err" | tr -d '\r') ||
    rig_fail "$mode: the probe failed"
  build=$(sed -n 's/^windows_build //p' <<<"$output")
  [ "${build:-0}" -ge 10240 ] || rig_fail "$mode: Windows build '$build'"
  grep -qx "main_window_dark $dark" <<<"$output" || rig_fail "$mode: $output"
done
rig_pass
