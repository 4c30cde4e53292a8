; Ends at once through INT 21h function 4Ch.
%include "dos.inc"
start:
        dos_exit 0

; The boot loader refuses an executable shorter than 64 bytes.
        times 64 db 0
