;; A routine whose blocks are known (fit_manifest.txt): 2000/3, 2008/2, 200C/1.
code_area fit_routine, 2000h
        mov ax, [bx+4]
        add ax, 5
        jz .done
        at 2008h
        inc ax
        mov [bx+4], ax
        at 200Ch
.done:  ret
