#!/usr/bin/env bash
# The Wine test rig: runs the Windows program Gronk2.exe under Wine in a private X server
# (Xvfb) and gives a test script what it needs to drive and inspect it.
#
# A Wine test is a script tests/wine/test_<name>.sh; ctest picks every such file up (re-run
# cmake after adding one) as the test "wine_<name>" with the label "wine".
#
# One Wine prefix, <build>/wine/prefix, is made once (the ctest fixture wine_prefix). Each
# test runs in a session of its own on top of it: a small prefix in its work folder holding
# copies of the registry files and of the users' folders (so the settings file and registry
# values are the test's own), with the large C:\windows and program folders linked from the
# shared prefix (nothing the tests run writes there). A session has its own wineserver, X
# server and sound server, so the tests run side by side (ctest -j) without seeing each
# other.
# Template:
#
#     #!/usr/bin/env bash
#     source "$(dirname "$0")/rig.sh"
#     rig_init example                  # fresh work folder, prefix, cleanup on exit
#     rig_start_x                       # Xvfb 1280x1024 (rig_start_x 1024 600 for another size)
#     rig_make_game "$RIG_WORK/game"    # a synthetic game folder (never the real game)
#     rig_run_exe "$(rig_winpath "$RIG_WORK/game")"   # Gronk2.exe in the background
#     rig_ctl wait-window || rig_fail "no window"
#     rig_ctl syscommand 0x1020         # a system-menu command (see tests/wine/winctl.cpp)
#     rig_shot menu                     # $RIG_WORK/menu.png
#     rig_check_rgb "$RIG_WORK/menu.png" 10 20 0 0 0 "black corner"
#     rig_ctl close; rig_wait_exit 20 || rig_fail "did not end"; [ "$RIG_EXIT_CODE" = 0 ] || ...
#     rig_pass
#
# What the functions give (all Wine calls are wrapped in timeout; everything the test
# started, Xvfb, the program, wineserver, PulseAudio, is stopped when the script exits):
#   rig_init NAME            $RIG_WORK = <build>/wine/tests/NAME, emptied, with a fresh session
#                            (no settings file; the shared prefix is made first if needed)
#   rig_start_x [W H [OPT...]]  private Xvfb (1280 x 1024 by default; further Xvfb options,
#                            e.g. -wr for a white root), exports DISPLAY; keys do not
#                            repeat (a key held longer than the repeat delay because
#                            xdotool was slow to send its release would type twice)
#   rig_start_pulse          private PulseAudio with a null sink (for wave-out under Wine);
#                            without it wave-out finds no device
#   rig_stop_pulse           ends it again
#   rig_make_game DIR [GAME] a synthetic game folder, copied from <build>/tests/wine/GAME
#                            (gk_test_game in tests/wine/CMakeLists.txt; default wine_keys,
#                            programs/keys_picture.asm: picture and keyboard echo)
#   rig_winpath PATH         the Windows form of a Unix path (Z:\...: drive Z is the Unix root)
#   rig_run_exe ARGS...      starts Gronk2.exe in the background (its standard output in
#                            $RIG_WORK/exe.out, its standard error stream, which also gets
#                            what the game writes to DOS handles 1 and 2, in exe.err);
#                            RIG_EXE_CWD, when set, is its working folder; RIG_EXE another
#                            program file (e.g. one made by "rig_ctl add-pack");
#                            RIG_EXE_NICE a niceness (negative: before the machine's other
#                            work, where allowed)
#   rig_wait_exit [SECONDS]  waits for the program's end; sets RIG_EXIT_CODE; 1 on timeout
#   rig_ctl ARGS...          runs gk-winctl (tests/wine/winctl.cpp); its output without CRs
#   rig_info KEY             one value line of "gk-winctl info" (e.g. rig_info client -> "960 720")
#   rig_wait_info KEY VALUE WHAT  waits (about 5 s) until "rig_info KEY" gives VALUE; fails
#                            with WHAT otherwise
#   rig_focus [TITLE]        gives the window with this title (default the main window)
#                            the X input focus (before rig_key or rig_type)
#   rig_key KEYS...          xdotool key presses (e.g. alt+space, Return, a)
#   rig_type TEXT            xdotool types the text
#   rig_choose_folder PATH WHAT  waits for the program's folder picker (about 20 s; fails
#                            with WHAT otherwise) and chooses the folder PATH (a Unix path)
#   rig_expect_saved_game PATH  the game of wine_keys from the folder PATH runs (its first
#                            picture fills the client), PATH is the saved GameDir, and the
#                            program then closes normally (exit code 0)
#   rig_ini                  the settings file as UTF-8 text (empty when absent)
#   rig_wait_ini LINE WHAT   waits (about 5 s) until the settings file holds LINE (e.g.
#                            Mute=1); fails with WHAT and the file's lines of that key
#                            otherwise
#   rig_set_option KEY VALUE  toggle a display switch by its menu command until the INI has it
#   rig_ini_path             where the program keeps it inside the session
#   rig_set_ini KEY=VALUE... writes a settings file before the program starts
#   rig_shot NAME            screenshot of the whole screen into $RIG_WORK/NAME.png
#   rig_rgb FILE X Y         "R G B" of one pixel (0-255 each); status 1 and no output
#                            when the file cannot be read
#   rig_check_rgb FILE X Y R G B WHAT [TOLERANCE]   fails unless the pixel matches (an
#                            unreadable file fails too)
#   rig_count_rgb FILE X0 Y0 X1 Y1 R G B [TOLERANCE]  pixels of that colour in a rectangle
#                            (status 1 and no output when the file cannot be read)
#   rig_wait_rgb X Y R G B WHAT   takes screenshots until the screen pixel has the colour
#                            (about 10 s; fails with WHAT, or at once when a screenshot
#                            cannot be read); the last one is $RIG_WORK/WHAT.png
#   rig_shot_ppm NAME        the same as $RIG_WORK/NAME.ppm (binary PPM, for gk-shotcheck;
#                            removed when the test passes)
#   rig_shotcheck ARGS...    runs gk-shotcheck (tests/wine/shot_check.cpp): picture, CRT,
#                            column checks, pixel counts and colours of a PPM screenshot
#   rig_wait_check NAME WHAT CHECK ARGS...  takes screenshots ($RIG_WORK/NAME.ppm) until
#                            "gk-shotcheck CHECK NAME.ppm ARGS..." passes (about 15 s); fails
#                            with WHAT and the mismatches (the last screenshot is kept as
#                            NAME.png too)
#   rig_pattern_ticks SHOT [strict]  the tick counter of programs/test_pattern.asm (key T)
#                            in the screenshot SHOT.ppm, the picture filling a 960 x 720
#                            client; status 1 and no output when the file cannot be read or
#                            (strict) a square is neither white nor black or the picture's
#                            grey beside them is missing
#   rig_read_ticks SHOT      screenshot SHOT.ppm, its tick counter in $RIG_TICKS; fails when
#                            it cannot be read
#   rig_show_ticks           switches the counter on (key T) and waits (about 10 s) until it
#                            shows; its value in $RIG_TICKS
#   rig_wait_ticks_change FROM WHAT  takes screenshots ($RIG_WORK/ticking.ppm) until the
#                            tick counter differs from FROM (about 10 s; fails with WHAT)
#   rig_cursor               the pointer image the X server shows: "W H HOT_X HOT_Y HASH"
#                            (gk-xcursor, tests/wine/xcursor.cpp)
#   rig_menu_items FILE L T R B   the items of an open popup menu (its rectangle from
#                            "rig_ctl popups") seen in a screenshot, top to bottom: one line
#                            "TOP BOTTOM CHECKED" per item, CHECKED 1 when something is drawn
#                            in the check-mark column; separators are left out
#   rig_menu_shot NAME L T R B  takes screenshots ($RIG_WORK/NAME.png) until the open popup
#                            menu at L T R B has been drawn (two in a row show the same items,
#                            at least one; about 10 s): a menu window shows before the program
#                            has painted it
#   rig_fail MESSAGE / rig_pass   end the test
#
# Run one case by hand: GK_BUILD_DIR=build bash tests/wine/test_window.sh (after a build);
# its work folder keeps the screenshots and the program's output.
set -euo pipefail

RIG_SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
RIG_BUILD_DIR=$(cd "${GK_BUILD_DIR:-$RIG_SOURCE_DIR/build}" && pwd)
RIG_EXE=$RIG_BUILD_DIR/windows/host/Gronk2.exe
RIG_CTL_EXE=$RIG_BUILD_DIR/windows/host/gk-winctl.exe
RIG_SHOTCHECK=$RIG_BUILD_DIR/tests/wine/gk-shotcheck
RIG_XCURSOR=$RIG_BUILD_DIR/tests/wine/gk-xcursor
RIG_WINE_DIR=$RIG_BUILD_DIR/wine
# The shared prefix. Bump the version when its set-up below changes: the next run makes it
# again.
RIG_PREFIX=$RIG_WINE_DIR/prefix
RIG_PREFIX_VERSION=1

export WINEPREFIX=$RIG_PREFIX
export HOME=$RIG_WINE_DIR/home
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine turns Unix arguments and paths into UTF-16 through the locale.
export LC_ALL=C.UTF-8
unset WINESERVER WINELOADER GK_AUDIOLOG

RIG_WORK=""
RIG_XVFB_PID=""
RIG_EXE_PID=""
RIG_EXIT_CODE=""
RIG_PULSE_PID=""
RIG_RUNTIME_DIR=""
RIG_NAME=""
RIG_TICKS=""

rig_fail() {
  echo "FAIL ${RIG_NAME}: $*" >&2
  if [ -n "${RIG_EXE_PID:-}" ]; then
    if kill -0 "$RIG_EXE_PID" 2>/dev/null; then
      echo "--- the program is still running" >&2
    else
      set +e
      wait "$RIG_EXE_PID"
      echo "--- the program has ended (exit code $?)" >&2
    fi
  fi
  if [ -n "$RIG_WORK" ] && [ -s "$RIG_WORK/exe.err" ]; then
    echo "--- program's error output:" >&2
    grep -v '^ALSA lib' "$RIG_WORK/exe.err" | tail -n 20 >&2
  fi
  if [ -n "$RIG_WORK" ] && [ -s "$RIG_WORK/ctl.err" ]; then
    echo "--- gk-winctl's error output:" >&2
    grep -v '^ALSA lib' "$RIG_WORK/ctl.err" | tail -n 20 >&2
  fi
  exit 1
}

# The screenshots gk-shotcheck read are large: they are kept only when the test failed.
rig_pass() {
  rm -f "$RIG_WORK"/*.ppm
  echo "PASS ${RIG_NAME}"
  exit 0
}

# Makes the prefix once per build folder: Windows 10, Wine's own window frames off (without a
# window manager Wine would otherwise wait for one when a window is destroyed).
rig_create_prefix() {
  mkdir -p "$RIG_WINE_DIR"
  (
    flock 9
    if [ "$(cat "$RIG_PREFIX/.gk-ready" 2>/dev/null)" != "$RIG_PREFIX_VERSION" ]; then
      export WINEPREFIX=$RIG_PREFIX HOME=$RIG_WINE_DIR/home
      mkdir -p "$HOME"
      rig_end_wineserver
      rm -rf "$RIG_PREFIX"
      timeout 180 wineboot -i >/dev/null 2>&1 || { echo "wineboot failed" >&2; exit 1; }
      timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
      timeout 60 winecfg -v win10 >/dev/null 2>&1
      rig_end_wineserver
      echo "$RIG_PREFIX_VERSION" >"$RIG_PREFIX/.gk-ready"
    fi
  ) 9>"$RIG_WINE_DIR/prefix.lock"
}

# Ends the wineserver of $WINEPREFIX and with it every Windows process of that prefix, and
# removes the folder it kept its socket in (this Wine build names it in the prefix's file
# "wineserver": a folder /tmp/wine-XXXXXX).
rig_end_wineserver() {
  [ -d "$WINEPREFIX" ] || return 0
  timeout 20 wineserver -k >/dev/null 2>&1 || true
  timeout 20 wineserver -w >/dev/null 2>&1 || true
  local server_dir
  server_dir=$(cat "$WINEPREFIX/wineserver" 2>/dev/null) || return 0
  [[ "$server_dir" =~ ^wine-[A-Za-z0-9]{6}$ ]] && rm -rf "/tmp/$server_dir"
  return 0
}

# The test's own prefix in $RIG_WORK/prefix on top of the shared one (see the top).
rig_make_session() {
  local session=$RIG_WORK/prefix entry
  mkdir -p "$session/drive_c" "$session/dosdevices"
  cp -p "$RIG_PREFIX"/*.reg "$RIG_PREFIX/.update-timestamp" "$session/"
  ln -s ../drive_c "$session/dosdevices/c:"
  ln -s / "$session/dosdevices/z:"
  for entry in "$RIG_PREFIX"/drive_c/*; do
    [ "$(basename "$entry")" = users ] || ln -s "$entry" "$session/drive_c/"
  done
  cp -a "$RIG_PREFIX/drive_c/users" "$session/drive_c/"
  # The server's folder is named before the first Wine process starts: two processes
  # starting at once in a prefix without that name would each pick a folder of their own.
  local server_dir
  server_dir=$(mktemp -d /tmp/wine-XXXXXX)
  printf '%s' "$(basename "$server_dir")" >"$session/wineserver"
  chmod 400 "$session/wineserver"
  export WINEPREFIX=$session
  rm -f "$(rig_ini_path)"
}

rig_stop_pulse() {
  if [ -n "$RIG_PULSE_PID" ]; then
    kill "$RIG_PULSE_PID" 2>/dev/null
    wait "$RIG_PULSE_PID" 2>/dev/null
    RIG_PULSE_PID=""
  fi
  return 0
}

# Ends what the test started: the program, every other process of the session (gk-winctl,
# Wine's services), the sound server and the X server. A test may call it between two parts
# that need a fresh X server.
rig_cleanup() {
  set +e
  if [ -n "$RIG_EXE_PID" ] && kill -0 "$RIG_EXE_PID" 2>/dev/null; then
    kill "$RIG_EXE_PID" 2>/dev/null
  fi
  rig_end_wineserver
  rig_stop_pulse
  if [ -n "$RIG_XVFB_PID" ]; then
    kill "$RIG_XVFB_PID" 2>/dev/null
    wait "$RIG_XVFB_PID" 2>/dev/null
    RIG_XVFB_PID=""
  fi
  set -e
}

rig_exit() {
  rig_cleanup
  set +e
  [ -n "$RIG_RUNTIME_DIR" ] && rm -rf "$RIG_RUNTIME_DIR"
}

rig_ini_path() {
  local user_dir
  for user_dir in "$WINEPREFIX"/drive_c/users/*; do
    [ "$(basename "$user_dir")" = Public ] && continue
    echo "$user_dir/AppData/Roaming/Gronk2/Gronk2.ini"
    return 0
  done
}

rig_init() {
  RIG_NAME=$1
  [ -f "$RIG_EXE" ] || rig_fail "no $RIG_EXE (build first)"
  RIG_WORK=$RIG_WINE_DIR/tests/$RIG_NAME
  # What an earlier run of this test left running (a run killed at its time limit).
  WINEPREFIX=$RIG_WORK/prefix rig_end_wineserver
  rm -rf "$RIG_WORK"
  mkdir -p "$RIG_WORK/home"
  trap rig_exit EXIT
  # A command that fails outside a test's own checks ends the script (set -e): say which.
  set -E
  trap '[[ $- == *e* ]] && echo "FAIL ${RIG_NAME}: line $LINENO: \"$BASH_COMMAND\" failed" >&2' ERR
  trap 'exit 130' INT
  trap 'exit 143' TERM
  rig_create_prefix || rig_fail "could not make the Wine prefix"
  rig_make_session
  export HOME=$RIG_WORK/home
  # The sound server's socket lives here; a socket path has at most 107 characters.
  RIG_RUNTIME_DIR=$(mktemp -d /tmp/gk-wine-XXXXXX)
  export XDG_RUNTIME_DIR=$RIG_RUNTIME_DIR
  # Wine's sound client must never start a sound server of its own.
  echo "autospawn = no" >"$RIG_WORK/pulse-client.conf"
  export PULSE_CLIENTCONFIG=$RIG_WORK/pulse-client.conf
}

rig_start_x() {
  local width=${1:-1280} height=${2:-1024}
  shift 2 || shift $#
  local display_file=$RIG_WORK/display
  : >"$display_file"
  Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp -ardelay 60000 "$@" \
    3>"$display_file" \
    >"$RIG_WORK/xvfb.log" 2>&1 &
  RIG_XVFB_PID=$!
  local tries
  for tries in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
  done
  [ -s "$display_file" ] || rig_fail "Xvfb did not start"
  export DISPLAY=":$(head -n 1 "$display_file")"
}

rig_start_pulse() {
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
    -L "module-null-sink sink_name=gk_null" -L module-native-protocol-unix \
    >"$RIG_WORK/pulse.log" 2>&1 &
  RIG_PULSE_PID=$!
  local tries
  for tries in $(seq 200); do
    [ -S "$XDG_RUNTIME_DIR/pulse/native" ] && return 0
    kill -0 "$RIG_PULSE_PID" 2>/dev/null || break
    sleep 0.05
  done
  rig_fail "PulseAudio did not start (see pulse.log)"
}

# Wine's drive Z: is the Unix root, so every absolute path has this form (what winepath -w
# gives for paths outside drive C:).
rig_winpath() {
  local path=$1
  [[ "$path" == /* ]] || path=$PWD/$path
  printf 'Z:%s\n' "${path//\//\\}"
}

rig_run_exe() {
  local cwd=${RIG_EXE_CWD:-$RIG_WORK}
  (cd "$cwd" && exec nice -n "${RIG_EXE_NICE:-0}" timeout -s KILL 300 wine "$RIG_EXE" "$@") \
    >"$RIG_WORK/exe.out" 2>"$RIG_WORK/exe.err" &
  RIG_EXE_PID=$!
}

rig_wait_exit() {
  local seconds=${1:-20} tries
  for tries in $(seq $((seconds * 10))); do
    if ! kill -0 "$RIG_EXE_PID" 2>/dev/null; then
      set +e
      wait "$RIG_EXE_PID"
      RIG_EXIT_CODE=$?
      set -e
      RIG_EXE_PID=""
      return 0
    fi
    sleep 0.1
  done
  return 1
}

rig_ctl() {
  local output status=0
  output=$(timeout 60 wine "$RIG_CTL_EXE" "$@" 2>>"$RIG_WORK/ctl.err") || status=$?
  printf '%s' "$output" | tr -d '\r'
  [ -n "$output" ] && echo
  return $status
}

rig_info() {
  rig_ctl info | sed -n "s/^$1 //p"
}

rig_wait_info() {
  local tries
  for tries in $(seq 50); do
    [ "$(rig_info "$1")" = "$2" ] && return 0
    sleep 0.1
  done
  rig_fail "$3: $1 is '$(rig_info "$1")', expected '$2'"
}

rig_focus() {
  local name=${1:-Gronkel 2} x_window pattern
  pattern=$(printf '%s' "$name" | sed 's/[][\.*^$()+?{}|]/\\&/g')
  x_window=$(timeout 20 xdotool search --sync --onlyvisible --name "^$pattern\$" 2>/dev/null |
    head -n 1) || true
  [ -n "$x_window" ] || rig_fail "no X window named '$name'"
  timeout 10 xdotool windowfocus --sync "$x_window" >/dev/null 2>&1 ||
    timeout 10 xdotool windowfocus "$x_window"
  sleep 0.3
}

rig_key() {
  timeout 20 xdotool key --delay 80 "$@"
}

rig_type() {
  timeout 60 xdotool type --delay 30 "$1"
}

rig_choose_folder() {
  local picker="Locate the Gronkel 2 game folder (the one with GRKL.SQZ)"
  rig_ctl dialog "$picker" 20000 >/dev/null || rig_fail "$2"
  rig_focus "$picker"
  rig_type "$(rig_winpath "$1")"
  rig_key Return
}

rig_expect_saved_game() {
  local x y saved
  rig_ctl wait-window 20000 >/dev/null || rig_fail "no window"
  read -r x y <<<"$(rig_info client_origin)"
  rig_wait_rgb $((x + 480)) $((y + 360)) 170 0 170 picture  # colour 5 from COLOUR.DAT
  saved=$(rig_ini | sed -n 's/^GameDir=//p')
  [ "$saved" = "$(rig_winpath "$1")" ] || rig_fail "GameDir is '$saved'"
  rig_ctl close >/dev/null
  rig_wait_exit 20 || rig_fail "did not end after WM_CLOSE"
  [ "$RIG_EXIT_CODE" = 0 ] || rig_fail "exit code $RIG_EXIT_CODE after WM_CLOSE"
}

rig_set_ini() {
  local path setting
  path=$(rig_ini_path)
  mkdir -p "$(dirname "$path")"
  {
    printf '\xff\xfe'
    { printf '[Gronk2]\r\n'; for setting in "$@"; do printf '%s\r\n' "$setting"; done; } |
      iconv -f UTF-8 -t UTF-16LE
  } >"$path"
}

rig_ini() {
  local path
  path=$(rig_ini_path)
  [ -f "$path" ] || return 0
  if [ "$(head -c 2 "$path" | od -An -tx1 | tr -d ' ')" = fffe ]; then
    iconv -f UTF-16 -t UTF-8 "$path" | tr -d '\r'
  else
    tr -d '\r' <"$path"
  fi
}

rig_wait_ini() {
  local tries
  for tries in $(seq 50); do
    rig_ini | grep -qxF "$1" && return 0
    sleep 0.1
  done
  rig_fail "$2 (the settings file has '$(rig_ini | grep -F "${1%%=*}=" | tr '\n' ' ')')"
}

# rig_set_option KEY VALUE: toggles a display switch through its system-menu command until
# the INI holds KEY=VALUE. The test keeps the program's current values in the associative
# array `option` and the command ids in `option_command`.
rig_set_option() {
  [ "${option[$1]}" = "$2" ] && return 0
  rig_ctl syscommand "${option_command[$1]}" >/dev/null
  rig_wait_ini "$1=$2" "the menu command did not save $1=$2"
  option[$1]=$2
}

rig_shot() {
  timeout 30 import -window root "$RIG_WORK/$1.png"
}

rig_shot_ppm() {
  timeout 30 import -window root -depth 8 "ppm:$RIG_WORK/$1.ppm"
}

rig_shotcheck() {
  "$RIG_SHOTCHECK" "$@"
}

rig_wait_check() {
  local name=$1 what=$2 check=$3 tries output=""
  shift 3
  for tries in $(seq 40); do
    # A screenshot taken while X changes a window can fail: one more try then.
    if rig_shot_ppm "$name"; then
      output=$("$RIG_SHOTCHECK" "$check" "$RIG_WORK/$name.ppm" "$@") && return 0
    else
      output="the screenshot could not be taken"
    fi
    sleep 0.25
  done
  timeout 30 convert "$RIG_WORK/$name.ppm" "$RIG_WORK/$name.png"
  rig_fail "$what ($name.png): $(printf '%s' "$output" | head -n 12)"
}

# Eight squares at x = 16 + 12 i, y = 184 of the 320 x 200 picture, highest bit first; the
# client shows 3 x 3.6 screen pixels a picture pixel; a square not white counts as a clear
# bit. Nothing is printed and the status is 1 when the screenshot cannot be read, or, with
# "strict", when a square is neither white nor black (the counter not shown, a window over it)
# or the picture's grey half beside the squares (x = 8) is not there (a client still black
# before the first frame would read as a counter at 0).
rig_pattern_ticks() {
  local points=() i value=0 colour x y squares=0 beside
  read -r x y <<<"$(rig_info client_origin)"
  points=($((x + 8 * 3)) $((y + 188 * 36 / 10)))
  for i in $(seq 0 7); do
    points+=($((x + (20 + 12 * i) * 3)) $((y + 188 * 36 / 10)))
  done
  local colours=($("$RIG_SHOTCHECK" pixels "$RIG_WORK/$1.ppm" "${points[@]}"))
  [ "${#colours[@]}" = 9 ] || return 1
  beside=${colours[0]}
  [ "${2:-}" = strict ] && [ "$beside" != 828282 ] && return 1
  for colour in "${colours[@]:1}"; do
    value=$((value * 2))
    case $colour in
      FFFFFF) value=$((value + 1)) ;;
      000000) ;;
      *) [ "${2:-}" = strict ] && return 1 ;;
    esac
    squares=$((squares + 1))
  done
  [ "$squares" = 8 ] || return 1
  echo "$value"
}

rig_read_ticks() {
  rig_shot_ppm "$1"
  RIG_TICKS=$(rig_pattern_ticks "$1" strict) || rig_fail "no tick counter in the screenshot $1.ppm"
}

rig_show_ticks() {
  local tries
  rig_ctl key T >/dev/null
  for tries in $(seq 40); do
    rig_shot_ppm ticks_shown
    RIG_TICKS=$(rig_pattern_ticks ticks_shown strict) && return 0
    sleep 0.25
  done
  rig_fail "the tick counter did not appear (ticks_shown.ppm)"
}

rig_wait_ticks_change() {
  local tries
  for tries in $(seq 40); do
    rig_read_ticks ticking
    [ "$RIG_TICKS" != "$1" ] && return 0
    sleep 0.25
  done
  rig_fail "$2: the tick counter stays at $1"
}

rig_cursor() {
  [ -x "$RIG_XCURSOR" ] || rig_fail "no $RIG_XCURSOR (it needs the X11 and XFixes headers)"
  "$RIG_XCURSOR" | sed -n 's/^cursor //p'
}

rig_rgb() {
  local got
  got=$(timeout 30 convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)] %[fx:int(255*p{$2,$3}.g+0.5)] %[fx:int(255*p{$2,$3}.b+0.5)]" info: 2>/dev/null) ||
    return 1
  [[ "$got" =~ ^[0-9]+\ [0-9]+\ [0-9]+$ ]] || return 1
  echo "$got"
}

rig_check_rgb() {
  local file=$1 x=$2 y=$3 r=$4 g=$5 b=$6 what=$7 tolerance=${8:-8}
  local got text
  text=$(rig_rgb "$file" "$x" "$y") || rig_fail "$what: cannot read pixel ($x,$y) of $file"
  read -r -a got <<<"$text"
  local dr=$((got[0] - r)) dg=$((got[1] - g)) db=$((got[2] - b))
  if [ ${dr#-} -gt "$tolerance" ] || [ ${dg#-} -gt "$tolerance" ] || [ ${db#-} -gt "$tolerance" ]; then
    rig_fail "$what: pixel ($x,$y) of $(basename "$file") is ${got[*]}, expected $r $g $b"
  fi
}

rig_wait_rgb() {
  local x=$1 y=$2 r=$3 g=$4 b=$5 what=$6 tries got text
  for tries in $(seq 40); do
    rig_shot "$what"
    text=$(rig_rgb "$RIG_WORK/$what.png" "$x" "$y") || rig_fail "$what: cannot read the screenshot"
    read -r -a got <<<"$text"
    [ $(((got[0] - r) ** 2 + (got[1] - g) ** 2 + (got[2] - b) ** 2)) -le 300 ] && return 0
    sleep 0.25
  done
  rig_fail "$what: pixel ($x,$y) is ${got[*]}, expected $r $g $b"
}

rig_count_rgb() {
  local file=$1 x0=$2 y0=$3 x1=$4 y1=$5 r=$6 g=$7 b=$8 tolerance=${9:-8}
  local width=$((x1 - x0)) height=$((y1 - y0)) pixels
  pixels=$(timeout 60 convert "$file" -crop "${width}x${height}+${x0}+${y0}" +repage -depth 8 \
    txt:-) || return 1
  printf '%s\n' "$pixels" |
    sed -n 's/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' |
    awk -v r="$r" -v g="$g" -v b="$b" -v t="$tolerance" '
      function near(a, e) { return a - e <= t && e - a <= t }
      near($1, r) && near($2, g) && near($3, b) { n++ }
      END { print n + 0 }'
}

rig_menu_items() {
  local file=$1 left=$2 top=$3 right=$4 bottom=$5
  local width=$((right - left)) height=$((bottom - top))
  # Per row, "ink" is a pixel far from the row's background (taken just inside the right
  # border, so a highlighted row counts its white text). A row inked across most of the
  # width is a separator.
  timeout 60 convert "$file" -crop "${width}x${height}+${left}+${top}" +repage -depth 8 txt:- |
    sed -n 's/^\([0-9]*\),\([0-9]*\): *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4 \5/p' |
    awk -v w="$width" -v h="$height" '
      { r[$1, $2] = $3; g[$1, $2] = $4; b[$1, $2] = $5 }
      function ink(x, y,   bx) {
        bx = w - 4
        return (r[x, y] - r[bx, y])^2 + (g[x, y] - g[bx, y])^2 + (b[x, y] - b[bx, y])^2 > 80 * 80
      }
      END {
        # Rows of one item (with its mnemonic underline) lie at most 3 rows apart.
        count = 0; last = -10
        for (y = 3; y < h - 3; y++) {
          text = 0; check = 0; across = 0
          for (x = 3; x < w - 4; x++) {
            if (!ink(x, y)) continue
            across++
            if (x < 19) check++; else if (x < w - 8) text++
          }
          if (text == 0 || across >= (w - 8) * 0.8) continue
          if (y - last > 3) { count++; top[count] = y; checked[count] = 0 }
          bottom[count] = y; last = y
          if (check) checked[count] = 1
        }
        for (i = 1; i <= count; i++) print top[i], bottom[i], checked[i]
      }'
}

rig_menu_shot() {
  local name=$1 tries items previous=""
  shift
  for tries in $(seq 40); do
    rig_shot "$name"
    items=$(rig_menu_items "$RIG_WORK/$name.png" "$@")
    [ -n "$items" ] && [ "$items" = "$previous" ] && return 0
    previous=$items
    sleep 0.25
  done
  rig_fail "the menu was not drawn ($name.png)"
}

rig_make_game() {
  local dir=$1 game=${2:-wine_keys}
  local source=$RIG_BUILD_DIR/tests/wine/$game
  [ -f "$source/GRKL.SQZ" ] || rig_fail "no synthetic game $source (build first)"
  mkdir -p "$dir"
  cp "$source"/* "$dir"/
}

# Called as a program: "rig.sh create-prefix" (the ctest fixture that runs first).
if [ "${BASH_SOURCE[0]}" = "$0" ] && [ "${1:-}" = create-prefix ]; then
  rig_create_prefix
  echo "Wine prefix ready in $WINEPREFIX"
fi
