; A tone right from the start, for the sound output test: a 500 Hz square wave at 8000
; samples a second on the Sound Blaster (base 220h, IRQ 7, DMA channel 1) for exactly two
; seconds, then one second of silence, then the program ends (exit code 0). With PICTURE
; the screen is first painted in colour 5 (mode 13h), in the same instant of emulated time.
;
; The sound goes out in chained single-cycle blocks of 160 bytes (20 ms, ten whole periods
; of 8 bytes of C0h and 8 bytes of 40h): the IRQ 7 handler acknowledges the DSP and starts
; the next block at once, as a game's sound driver does. Blocks 0-99 are the tone, blocks
; 100-149 silence (80h); after block 149 no block follows.

        cpu     186
        bits    16
        org     0

%include "sound_blaster.inc"

TONE_PAGE       equ     5               ; linear 50000h: the tone block
SILENCE_PAGE    equ     6               ; linear 60000h: the silent block
BLOCK_LEN       equ     160
TONE_BLOCKS     equ     100             ; 2 s
ALL_BLOCKS      equ     150             ; and 1 s of silence

start:
        cli
        push    cs
        pop     ds
%ifdef PICTURE
        mov     ax, 0013h               ; the whole screen in colour 5 first
        int     10h
        mov     ax, 0A000h
        mov     es, ax
        xor     di, di
        mov     al, 5
        mov     cx, 320 * 200
        rep     stosb
%endif

        mov     ax, TONE_PAGE << 12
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

        mov     ax, SILENCE_PAGE << 12
        mov     es, ax
        xor     di, di
        mov     al, 80h
        mov     cx, BLOCK_LEN
        rep     stosb

        sb_start_8000hz irq7_handler, fail

        call    start_block
        sti
idle:   hlt
        cmp     word [cs:blocks_done], ALL_BLOCKS
        jb      idle
        mov     ax, 4C00h
        int     21h

fail:   mov     ax, 4C01h
        int     21h

irq7_handler:
        push    ax
        push    dx
        mov     dx, SB_STATUS           ; acknowledge the DSP interrupt
        in      al, dx
        inc     word [cs:blocks_done]
        cmp     word [cs:blocks_done], ALL_BLOCKS
        jae     .done
        call    start_block
.done:  mov     al, 20h                 ; end of interrupt
        out     20h, al
        pop     dx
        pop     ax
        iret

; Programs DMA channel 1 for the block due next and starts it.
start_block:
        cmp     word [cs:blocks_done], TONE_BLOCKS
        jae     .silence
        sb_single_block TONE_PAGE, BLOCK_LEN
        ret
.silence:
        sb_single_block SILENCE_PAGE, BLOCK_LEN
        ret

blocks_done:    dw      0

; The boot loader refuses an executable shorter than 64 bytes.
        times 64 db 0
