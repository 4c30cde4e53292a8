; Divides by zero with the BIOS still on vector 0: the emulator reports the faulting
; instruction and ends.
%include "dos.inc"

start:
        mov ax, 1234h
        xor bl, bl
divide:
        div bl                          ; at 0110:0005
        dos_exit 0
        times 64 db 0                   ; an MZ file has at least 64 bytes
