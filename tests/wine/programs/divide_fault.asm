; Divides by zero once the picture is up: with the boot vectors in place the processor
; fault is reported by the emulator, which ends the program with exit code 3.
start:
        mov ax, 0013h
        int 10h
        xor cx, cx
        mov ax, 1
fault:
        div cx
        jmp start

; The boot loader refuses an executable shorter than 64 bytes.
        times 64 db 0
