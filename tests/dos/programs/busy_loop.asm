; A program that asks the emulated PC for the same service without end, to measure the
; host work each call costs. LOOP selects the call:
;   1  INT 21h function 40h: 65535 bytes to handle 2 (standard error)
;   2  INT 21h function 62h (not served) and INT 13h (no disk services)
;   3  INT 21h function 3Dh: open LATE.DAT until it is there, then exit
%include "dos.inc"

start:
        dos_setup_segments
again:
%if LOOP == 1
        mov bx, 2
        mov cx, 0FFFFh
        mov dx, text
        mov ah, 40h
        int 21h
%elif LOOP == 2
        mov ax, 6200h
        ; the INT 21h lies at 0110:0009
        int 21h
        int 13h                         ; AX holds the error code 0001h here
%elif LOOP == 3
        mov dx, late_name
        mov ax, 3D00h
        int 21h
        jc again
        dos_exit 0
%endif
        jmp again

late_name:      db 'LATE.DAT', 0
text:           times 64 db 'x'         ; the rest of the 64 KB written is whatever follows
