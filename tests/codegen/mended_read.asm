;; fit_base.asm with the read of its first block mended: the block is a function of its own.
code_area fit_routine, 2000h
mended fixture_kept_in_range
        mov ax, [bx+4]
        add ax, 5
        jz .done
        at 2008h
        inc ax
        mov [bx+4], ax
        at 200Ch
.done:  ret
