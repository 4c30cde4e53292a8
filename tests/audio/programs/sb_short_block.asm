; Starts one short single-cycle block (16 bytes at 8000 Hz, 2 ms) and halts. The IRQ 7
; handler latches timer channel 0 and stores the count at 0000:0500h, so the test can tell
; when the interrupt came: at the block's end, not at the end of the processor slice in
; which the block was started.

        cpu     186
        bits    16
        org     0

BLOCK_LEN       equ     16
SB_RESET        equ     226h
SB_READ         equ     22Ah
SB_WRITE        equ     22Ch
SB_STATUS       equ     22Eh

start:
        cli
        xor     ax, ax
        mov     es, ax
        mov     word [es:0Fh * 4], irq7_handler
        mov     [es:0Fh * 4 + 2], cs
        mov     word [es:0500h], 0

        mov     dx, SB_RESET
        mov     al, 1
        out     dx, al
        xor     al, al
        out     dx, al
        mov     dx, SB_READ
        in      al, dx                  ; AAh

        mov     al, 0D1h                ; speaker on
        call    dsp_write
        mov     al, 40h                 ; time constant for 8000 Hz
        call    dsp_write
        mov     al, 131
        call    dsp_write

        in      al, 21h                 ; unmask IRQ 7
        and     al, 7Fh
        out     21h, al

        mov     al, 05h                 ; DMA channel 1: mask, single mode, 16 bytes at 50000h
        out     0Ah, al
        out     0Ch, al
        mov     al, 49h
        out     0Bh, al
        xor     al, al
        out     02h, al
        out     02h, al
        mov     al, 05h
        out     83h, al
        mov     al, BLOCK_LEN - 1
        out     03h, al
        xor     al, al
        out     03h, al
        mov     al, 01h
        out     0Ah, al
        mov     al, 14h
        call    dsp_write
        mov     al, BLOCK_LEN - 1
        call    dsp_write
        xor     al, al
        call    dsp_write
        sti
idle:   hlt
        jmp     idle

irq7_handler:
        mov     dx, SB_STATUS           ; acknowledge the DSP
        in      al, dx
        xor     al, al                  ; latch timer channel 0 and read its count
        out     43h, al
        in      al, 40h
        mov     ah, al
        in      al, 40h
        xchg    al, ah
        xor     dx, dx
        mov     es, dx
        mov     [es:0500h], ax
        mov     al, 20h
        out     20h, al
        iret

dsp_write:
        mov     dx, SB_WRITE
        out     dx, al
        ret
