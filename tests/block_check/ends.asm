; The smallest programs for a gk-headless --check-blocks run, one for each way a run ends:
; by default the program ends at once; with FAULT it divides by zero (a processor fault);
; with IDLE it halts for ever (the run ends when its frames are done).
%include "dos.inc"

start:
%ifdef FAULT
        xor     ax, ax
        div     al
%elifdef IDLE
.idle:  hlt
        jmp     .idle
%else
        dos_exit 0
%endif
        times 64 db 0                   ; an MZ file has at least 64 bytes
