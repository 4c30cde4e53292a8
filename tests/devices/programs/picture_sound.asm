; Mode 13h with a bright top line, and the PC speaker on at about 1 kHz; then sleeps.
start:
        mov ax, 0013h
        int 10h
        mov ax, 0A000h
        mov es, ax
        xor di, di
        mov al, 0Fh             ; white in the default palette
        mov cx, 320
        rep stosb
        mov al, 0B6h            ; channel 2, low then high, mode 3
        out 43h, al
        mov ax, 1193
        out 42h, al
        mov al, ah
        out 42h, al
        in al, 61h
        or al, 3                ; timer 2 gate and speaker data on
        out 61h, al
idle:
        hlt
        jmp idle

; The boot loader refuses an executable shorter than 64 bytes.
        times 64 db 0
