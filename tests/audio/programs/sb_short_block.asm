; Starts one short single-cycle block (16 bytes at 8000 Hz, 2 ms) and halts. The IRQ 7
; handler latches timer channel 0 and stores the count at 0000:0500h, so the test can tell
; when the interrupt came: at the block's end, not at the end of the processor slice in
; which the block was started.

        cpu     186
        bits    16
        org     0

%include "sound_blaster.inc"

BLOCK_LEN       equ     16

start:
        cli
        sb_start_8000hz irq7_handler, fail
        mov     word [es:0500h], 0

        sb_single_block 05h, BLOCK_LEN  ; at 50000h
        sti
idle:   hlt
        jmp     idle

fail:   mov     ax, 4C01h
        int     21h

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
