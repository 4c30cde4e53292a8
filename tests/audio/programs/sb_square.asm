; Plays a 500 Hz square wave at 8000 Hz on the Sound Blaster (base 220h, IRQ 7, DMA
; channel 1) through chained single-cycle blocks: the IRQ 7 handler acknowledges the DSP
; and starts the next block at once, as a game's sound driver does. Runs forever.
;
; The wave is 8 bytes of C0h and 8 bytes of 40h (16 samples = 2 ms); a block is 160 bytes
; (20 ms), so every block holds whole periods.

        cpu     186
        bits    16
        org     0

BUFFER_SEG      equ     5000h           ; linear 50000h: the block never crosses a DMA page
BLOCK_LEN       equ     160
SB_RESET        equ     226h
SB_READ         equ     22Ah
SB_WRITE        equ     22Ch
SB_STATUS       equ     22Eh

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

        ; IRQ 7 is interrupt 0Fh.
        xor     ax, ax
        mov     es, ax
        mov     word [es:0Fh * 4], irq7_handler
        mov     [es:0Fh * 4 + 2], cs

        ; DSP reset: 1 then 0 to the reset port, then wait for AAh.
        mov     dx, SB_RESET
        mov     al, 1
        out     dx, al
        xor     al, al
        out     dx, al
        mov     dx, SB_STATUS
.wait:  in      al, dx
        test    al, 80h
        jz      .wait
        mov     dx, SB_READ
        in      al, dx
        cmp     al, 0AAh
        jne     fail

        mov     al, 0D1h                ; speaker on
        call    dsp_write
        mov     al, 40h                 ; time constant 256 - 1000000 / 8000
        call    dsp_write
        mov     al, 131
        call    dsp_write

        in      al, 21h                 ; unmask IRQ 7
        and     al, 7Fh
        out     21h, al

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

; Programs DMA channel 1 for the buffer and starts one single-cycle block (DSP 14h).
start_block:
        mov     al, 05h                 ; mask channel 1
        out     0Ah, al
        out     0Ch, al                 ; clear the flip-flop
        mov     al, 49h                 ; single, increment, memory to device, channel 1
        out     0Bh, al
        xor     al, al                  ; address 0000h
        out     02h, al
        out     02h, al
        mov     al, (BUFFER_SEG >> 12)  ; page 05h
        out     83h, al
        mov     al, (BLOCK_LEN - 1) & 0FFh
        out     03h, al
        mov     al, (BLOCK_LEN - 1) >> 8
        out     03h, al
        mov     al, 01h                 ; unmask channel 1
        out     0Ah, al
        mov     al, 14h
        call    dsp_write
        mov     al, (BLOCK_LEN - 1) & 0FFh
        call    dsp_write
        mov     al, (BLOCK_LEN - 1) >> 8
        call    dsp_write
        ret

; Writes AL to the DSP once it is ready.
dsp_write:
        push    dx
        push    ax
        mov     dx, SB_WRITE
.busy:  in      al, dx
        test    al, 80h
        jnz     .busy
        pop     ax
        out     dx, al
        pop     dx
        ret
