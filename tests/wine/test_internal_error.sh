#!/usr/bin/env bash
# A processor fault in the emulated program is reported in a box titled "Gronkel 2 -
# internal error" with the faulting address, and the program ends with exit code 3.
source "$(dirname "$0")/rig.sh"
rig_init internal_error
rig_start_x
rig_make_game "$RIG_WORK/game" wine_divide
rig_run_exe "$(rig_winpath "$RIG_WORK/game")"
title="Gronkel 2 - internal error"
text=$(rig_ctl dialog "$title" 20000) || rig_fail "no internal-error box"
# The dividing instruction (label fault) is at offset 000Ah of the load segment 0110h.
[ "$text" = "text Divide error at 0110:000A" ] || rig_fail "box says: $text"
rig_ctl dialog-command "$title" 1 >/dev/null || rig_fail "could not press OK"
rig_wait_exit 20 || rig_fail "did not end after the box"
[ "$RIG_EXIT_CODE" = 3 ] || rig_fail "exit code $RIG_EXIT_CODE, expected 3"
rig_pass
