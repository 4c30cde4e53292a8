;; fit_base.asm with one instruction added in the block at 2008.
code_area fit_routine, 2000h
        mov ax, [bx+4]
        add ax, 5
        jz .done
        at 2008h
        inc ax
        inc ax
        mov [bx+4], ax
        at 200Ch
.done:  ret
