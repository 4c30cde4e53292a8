; Waits for each vertical retrace by polling input status port 3DAh (bit 3), as games
; do, and counts the retraces at 0000:0600.
RETRACE_COUNT equ 0600h
start:
        xor ax, ax
        mov ds, ax
        mov dx, 3DAh
wait_end:                       ; leave a retrace that is in progress
        in al, dx
        test al, 8
        jnz wait_end
wait_start:
        in al, dx
        test al, 8
        jz wait_start
        inc word [RETRACE_COUNT]
        jmp wait_end

; The boot loader refuses an executable shorter than 64 bytes.
        times 64 db 0
