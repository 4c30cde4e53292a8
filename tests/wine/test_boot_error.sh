#!/usr/bin/env bash
# A GRKL.SQZ that is not the expected packed program: the window opens, the boot error is
# shown in a box titled "Gronkel 2", and the program ends with exit code 1.
source "$(dirname "$0")/rig.sh"
rig_init boot_error
rig_start_x
mkdir -p "$RIG_WORK/game"
head -c 3000 /dev/zero | tr '\0' 'x' >"$RIG_WORK/game/GRKL.SQZ"
rig_run_exe "$(rig_winpath "$RIG_WORK/game")"
text=$(rig_ctl dialog "Gronkel 2" 20000) || rig_fail "no error box"
[ "$text" = "text GRKL.SQZ is damaged or not the expected version." ] || rig_fail "box says: $text"
rig_ctl dialog-command "Gronkel 2" 1 >/dev/null
rig_wait_exit 20 || rig_fail "did not end after the error box"
[ "$RIG_EXIT_CODE" = 1 ] || rig_fail "exit code $RIG_EXIT_CODE, expected 1"
rig_pass
