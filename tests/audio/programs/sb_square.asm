; Plays a 500 Hz square wave at 8000 Hz on the Sound Blaster (base 220h, IRQ 7, DMA
; channel 1) through chained single-cycle blocks: the IRQ 7 handler acknowledges the DSP
; and starts the next block at once, as a game's sound driver does. Runs forever.
;
; The wave is 8 bytes of C0h and 8 bytes of 40h (16 samples = 2 ms); a block is 160 bytes
; (20 ms), so every block holds whole periods.

        cpu     186
        bits    16
        org     0

%include "sound_blaster.inc"

BUFFER_SEG      equ     5000h           ; linear 50000h: the block never crosses a DMA page
BLOCK_LEN       equ     160

start:
        cli
        push    cs
        pop     ds

        ; One block of the square wave.
        mov     ax, BUFFER_SEG
        mov     es, ax
        xor     di, di
        mov     cx, BLOCK_LEN / 16
.fill:  push    cx
        mov     al, 0C0h
        mov     cx, 8
        rep     stosb
        mov     al, 40h
        mov     cx, 8
        rep     stosb
        pop     cx
        loop    .fill

        sb_start_8000hz irq7_handler, fail

        call    start_block
        sti
idle:   hlt
        jmp     idle

fail:   mov     ax, 4C01h
        int     21h

irq7_handler:
        push    ax
        push    dx
        mov     dx, SB_STATUS           ; acknowledge the DSP interrupt
        in      al, dx
        call    start_block
        mov     al, 20h                 ; end of interrupt
        out     20h, al
        pop     dx
        pop     ax
        iret

; Programs DMA channel 1 for the buffer and starts one single-cycle block.
start_block:
        sb_single_block BUFFER_SEG >> 12, BLOCK_LEN
        ret
