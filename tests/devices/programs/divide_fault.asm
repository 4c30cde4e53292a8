; Divides by zero: the processor fault ends the emulator with exit code 3.
start:
        xor cx, cx
        mov ax, 1
        div cx
        jmp start

; The boot loader refuses an executable shorter than 64 bytes.
        times 64 db 0
