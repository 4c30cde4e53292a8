;; fit_base.asm with a longer encoding of its first instruction (a word displacement).
code_area fit_routine, 2000h
        mov ax, [word bx + 4]
        add ax, 5
        jz .done
        at 2008h
        inc ax
        mov [bx+4], ax
        at 200Ch
.done:  ret
