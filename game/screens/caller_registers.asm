; The nine registers the front-end screens keep for their callers, saved on entry and
; restored on the way out (macros, no code of their own).

%macro save_nine 0
        push ax
        push bx
        push cx
        push dx
        push di
        push si
        push ds
        push es
        push bp
%endmacro

%macro restore_nine 0
        pop bp
        pop es
        pop ds
        pop si
        pop di
        pop dx
        pop cx
        pop bx
        pop ax
%endmacro
