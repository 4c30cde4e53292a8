; Mode 12h (640x480, 16 colours): vertical bars 40 pixels (5 bytes) wide in colours
; 0-15 over all 480 rows by write mode 2, then the bottom row in colour 15 by set/reset.

%include "vga_macros.inc"

        bits 16
start:
        mov ax, 0x0012
        int 0x10
        mov ax, 0xA000
        mov es, ax
        cld

        set_gc 5, 0x02
        xor di, di
        mov bx, 480
.row:
        xor al, al
        mov dx, 16
.bar:
        mov cx, 5
        rep stosb
        inc al
        dec dx
        jnz .bar
        dec bx
        jnz .row

        set_gc 5, 0x00
        set_gc 0, 0x0F
        set_gc 1, 0x0F
        mov di, 479 * 80
        mov cx, 80
        rep stosb

        idle_forever
