; Mode 13h: pixel (x, y) = (x + y) AND FFh, written byte by byte through chain-4.
; DAC entries 64-127 become a red ramp {i - 64, 0, 0} and entry 200 becomes {0, 63, 63};
; the rest keep the mode-set palette (EGA colours 0-15, grey ramp 16-31).

%include "vga_macros.inc"

        bits 16
start:
        mov ax, 0x0013
        int 0x10
        mov ax, 0xA000
        mov es, ax
        cld

        ; Red ramp through the auto-incrementing DAC write index.
        mov dx, 0x3C8
        mov al, 64
        out dx, al
        inc dx
        xor bl, bl
.ramp:
        mov al, bl
        out dx, al
        xor al, al
        out dx, al
        out dx, al
        inc bl
        cmp bl, 64
        jne .ramp
        set_dac 200, 0, 63, 63

        xor di, di
        xor dx, dx              ; y
.row:
        mov al, dl              ; x + y, starting at x = 0
        mov cx, 320
.pixel:
        stosb
        inc al
        loop .pixel
        inc dx
        cmp dx, 200
        jne .row

        idle_forever
