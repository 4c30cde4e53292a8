; Divides by zero: the processor fault ends the emulator with exit code 3.
start:
        xor cx, cx
        mov ax, 1
        div cx
        jmp start
