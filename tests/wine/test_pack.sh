#!/usr/bin/env bash
# A program that carries the game as its resource pack (RCDATA 100) needs no game folder:
# started with no folder anywhere, it shows no picker, runs the game from the pack (its
# data file too: the first picture's colour), saves no GameDir and has no "Locate game
# files" command in its system menu.
source "$(dirname "$0")/rig.sh"
rig_init pack
rig_start_x
mkdir -p "$RIG_WORK/bin" "$RIG_WORK/empty"
rig_ctl add-pack "$(rig_winpath "$RIG_EXE")" "$(rig_winpath "$RIG_BUILD_DIR/tests/wine/wine_keys.pack")" \
  "$(rig_winpath "$RIG_WORK/bin/Gronk2.exe")" >/dev/null || rig_fail "could not add the pack"
RIG_EXE=$RIG_WORK/bin/Gronk2.exe RIG_EXE_CWD=$RIG_WORK/empty rig_run_exe
rig_ctl wait-window 20000 >/dev/null || rig_fail "no window"
if text=$(rig_ctl dialog "Gronkel 2" 1000); then rig_fail "a box: $text"; fi
read -r x y <<<"$(rig_info client_origin)"
rig_wait_rgb $((x + 480)) $((y + 360)) 170 0 170 picture
rig_ini | grep -q '^GameDir=' && rig_fail "GameDir was saved"

rig_focus
rig_key alt+space
menu=$(rig_ctl popups 5000 | head -n 1 | cut -d' ' -f2-)
[ -n "$menu" ] || rig_fail "Alt+Space did not open the system menu"
rig_menu_shot menu $menu
# The program's own items are now seven: Full screen ... Restart game, About, Close.
checks=$(rig_menu_items "$RIG_WORK/menu.png" $menu | tail -n 8 | awk '{ printf "%s", $3 }')
[ "${checks:1}" = 0001000 ] || rig_fail "checks of the last items are $checks"
items=$(rig_menu_items "$RIG_WORK/menu.png" $menu | wc -l)
rig_key Escape
rig_ctl close >/dev/null
rig_wait_exit 20 || rig_fail "did not end after WM_CLOSE"
[ "$RIG_EXIT_CODE" = 0 ] || rig_fail "exit code $RIG_EXIT_CODE"

# The program without a pack has one item more in the same menu.
rig_cleanup
rig_start_x
rig_make_game "$RIG_WORK/game"
RIG_EXE_CWD=$RIG_WORK/game rig_run_exe
rig_ctl wait-window 20000 >/dev/null || rig_fail "no window without the pack"
rig_focus
rig_key alt+space
menu=$(rig_ctl popups 5000 | head -n 1 | cut -d' ' -f2-)
rig_menu_shot menu_without_pack $menu
[ "$(rig_menu_items "$RIG_WORK/menu_without_pack.png" $menu | wc -l)" = $((items + 1)) ] ||
  rig_fail "the menu without a pack does not have one item more"
rig_key Escape
rig_ctl close >/dev/null
rig_wait_exit 20 || rig_fail "did not end after WM_CLOSE"
rig_pass
