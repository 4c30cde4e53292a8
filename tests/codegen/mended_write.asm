;; fit_base.asm with `mended` before an instruction that only writes its memory operand.
code_area fit_routine, 2000h
        mov ax, [bx+4]
        add ax, 5
        jz .done
        at 2008h
        inc ax
mended fixture_kept_in_range
        mov [bx+4], ax
        at 200Ch
.done:  ret
