#!/usr/bin/env bash
# The Windows build of the headless driver (gk-headless.exe, a console program) takes its
# command line in UTF-16: a game folder, key script, PNG, WAV and resource pack whose names
# hold characters outside any ANSI code page all work, and a missing folder is named
# correctly in the message.
source "$(dirname "$0")/rig.sh"
rig_init headless_unicode
unset DISPLAY
headless=$RIG_BUILD_DIR/windows/tools/headless/gk-headless.exe
[ -f "$headless" ] || rig_fail "no $headless (build first)"
dir="$RIG_WORK/Spiel Ä 日本 ✓"
rig_make_game "$dir/Spiel"
mkdir -p "$dir/Leer"
cp "$RIG_BUILD_DIR/tests/wine/wine_keys.pack" "$dir/Paket ✓.pack"
# R pressed after 10 frames: the keyboard handler paints the screen red.
printf '10 press 13\n12 release 13\n' >"$dir/Tasten ✓.txt"

run_headless() {  # OUTPUT ARGS...: exit code in $status
  local output=$1
  shift
  status=0
  (cd "$RIG_WORK" && timeout 120 wine "$headless" "$@") >"$RIG_WORK/$output.out" \
    2>"$RIG_WORK/$output.err" || status=$?
}

w() { rig_winpath "$dir/$1"; }

run_headless folder "$(w Spiel)" --frames 40 --keys "$(w "Tasten ✓.txt")" \
  --png "$(w "Bild ✓.png")" --wav "$(w "Ton ✓.wav")"
[ "$status" = 0 ] || rig_fail "game folder: exit code $status: $(tr -d '\r' <"$RIG_WORK/folder.err")"
[ -f "$dir/Bild ✓.png" ] || rig_fail "no PNG written"
rig_check_rgb "$dir/Bild ✓.png" 160 100 170 0 0 "the picture after the key script's R"
[ "$(head -c 4 "$dir/Ton ✓.wav")" = RIFF ] || rig_fail "no WAV written"

run_headless pack "$(w Leer)" --pack "$(w "Paket ✓.pack")" --frames 5 --png "$(w "Paket ✓.png")"
[ "$status" = 0 ] || rig_fail "pack: exit code $status: $(tr -d '\r' <"$RIG_WORK/pack.err")"
rig_check_rgb "$dir/Paket ✓.png" 160 100 170 0 170 "the picture of the game from the pack"

run_headless missing "$(w "Fehlt ✓")" --frames 5
[ "$status" = 1 ] || rig_fail "missing folder: exit code $status"
tr -d '\r' <"$RIG_WORK/missing.err" | grep -qF "$(w "Fehlt ✓")" ||
  rig_fail "the message does not name the folder: $(tr -d '\r' <"$RIG_WORK/missing.err")"
rig_pass
