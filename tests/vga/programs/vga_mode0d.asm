; Mode 0Dh drawing through the graphics controller, then page flips.
;
; Page 0 (offset 0000h) is filled with colour 2. Page 1 (offset 2000h, 40 bytes a row):
;   rows  0-19  write mode 2: byte x of a row in colour x AND 15 (8-pixel bars)
;   rows 20-39  write mode 0, map mask 0100b, value AAh: colour 4 on even pixels
;   rows 40-59  colour 1 by set/reset, then XOR with set/reset 3 through bit mask 0Fh:
;               the left four pixels of each byte colour 1, the right four colour 2
;   rows 60-79  write mode 1: a latch copy of rows 0-19
;   rows 80-99  read mode 1 over rows 0-19 comparing colour 5, written back in write
;               mode 0: FFh (colour 15) over the colour-5 bars, 0 elsewhere
; DAC entry 4 becomes {63, 32, 0}.
;
; Flips: the start address becomes 2000h early in a frame (before its retrace), then
; 0000h just after a retrace, then 2000h again early in a frame; then the program idles.

%include "vga_macros.inc"

        bits 16
start:
        mov ax, 0x000D
        int 0x10
        mov ax, 0xA000
        mov es, ax
        cld

        set_dac 4, 63, 32, 0

        ; Page 0: colour 2 everywhere, by set/reset.
        set_gc 0, 0x02
        set_gc 1, 0x0F
        xor di, di
        mov cx, 8000
        rep stosb

        ; Rows 0-19 of page 1: write mode 2 bars.
        set_gc 1, 0x00
        set_gc 5, 0x02
        mov di, 0x2000
        mov bx, 20
.bar_row:
        xor al, al
        mov cx, 40
.bar_byte:
        stosb
        inc al
        and al, 15
        loop .bar_byte
        dec bx
        jnz .bar_row

        ; Rows 20-39: write mode 0 into plane 2 only.
        set_gc 5, 0x00
        set_seq 2, 0x04
        mov di, 0x2000 + 20 * 40
        mov al, 0xAA
        mov cx, 800
        rep stosb
        set_seq 2, 0x0F

        ; Rows 40-59: colour 1 by set/reset, then XOR colour 3 into the right half of
        ; every byte (bit mask 0Fh keeps the latched left half).
        set_gc 0, 0x01
        set_gc 1, 0x0F
        mov di, 0x2000 + 40 * 40
        mov cx, 800
        rep stosb
        set_gc 0, 0x03
        set_gc 3, 0x18
        set_gc 8, 0x0F
        mov di, 0x2000 + 40 * 40
        mov cx, 800
.xor_byte:
        mov al, [es:di]         ; load the latches
        stosb
        loop .xor_byte
        set_gc 0, 0x00
        set_gc 1, 0x00
        set_gc 3, 0x00
        set_gc 8, 0xFF

        ; Rows 60-79: latch copy of rows 0-19.
        set_gc 5, 0x01
        push ds
        mov ax, 0xA000
        mov ds, ax
        mov si, 0x2000
        mov di, 0x2000 + 60 * 40
        mov cx, 800
        rep movsb
        pop ds

        ; Rows 80-99: read mode 1 (colour 5 compared in all planes), write mode 0.
        set_gc 2, 0x05
        set_gc 7, 0x0F
        set_gc 5, 0x08
        mov si, 0x2000
        mov di, 0x2000 + 80 * 40
        mov cx, 800
.compare_byte:
        mov al, [es:si]
        inc si
        stosb
        loop .compare_byte
        set_gc 5, 0x00

        ; Flip to page 1 early in a frame: after a retrace and about 2 ms more, which
        ; is past the frame boundary and long before the next retrace.
        wait_retrace_end
        call busy_2ms
        set_crtc 0x0C, 0x20

        call wait_3_frames
        ; Back to page 0 right after a retrace: shown from the next frame on.
        wait_retrace_end
        set_crtc 0x0C, 0x00

        call wait_3_frames
        wait_retrace_end
        call busy_2ms
        set_crtc 0x0C, 0x20

        idle_forever

busy_2ms:
        mov bx, 2
.outer:
        mov cx, 24000
.inner:
        loop .inner
        dec bx
        jnz .outer
        ret

wait_3_frames:
        mov bx, 3
.frame:
        wait_retrace_bit 8
        wait_retrace_bit 0
        dec bx
        jnz .frame
        ret
