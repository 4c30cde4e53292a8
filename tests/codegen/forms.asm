;; Every instruction form gk-codegen translates, in short blocks: the generated block of each
;; is compared with the interpreter running these bytes from random registers, flags and memory
;; (codegen_forms_test.cpp). Made by our own hand; no game code.
code_area forms, 0100h
        add al, bl
        add cx, dx
        ret
        add [bx+si+12h], ah
        add word [bp+di-7], si
        ret
        add dh, [si]
        add di, [bp+3]
        ret
        add al, 7Fh
        add ax, 8001h
        ret
        add byte [di+9000h], 80h
        add word [1234h], 1234h
        add word [bx], byte -3
        add bp, byte 7
        ret
        or al, bl
        or cx, dx
        ret
        or [bx+si+12h], ah
        or word [bp+di-7], si
        ret
        or dh, [si]
        or di, [bp+3]
        ret
        or al, 7Fh
        or ax, 8001h
        ret
        or byte [di+9000h], 80h
        or word [1234h], 1234h
        or word [bx], byte -3
        or bp, byte 7
        ret
        adc al, bl
        adc cx, dx
        ret
        adc [bx+si+12h], ah
        adc word [bp+di-7], si
        ret
        adc dh, [si]
        adc di, [bp+3]
        ret
        adc al, 7Fh
        adc ax, 8001h
        ret
        adc byte [di+9000h], 80h
        adc word [1234h], 1234h
        adc word [bx], byte -3
        adc bp, byte 7
        ret
        sbb al, bl
        sbb cx, dx
        ret
        sbb [bx+si+12h], ah
        sbb word [bp+di-7], si
        ret
        sbb dh, [si]
        sbb di, [bp+3]
        ret
        sbb al, 7Fh
        sbb ax, 8001h
        ret
        sbb byte [di+9000h], 80h
        sbb word [1234h], 1234h
        sbb word [bx], byte -3
        sbb bp, byte 7
        ret
        and al, bl
        and cx, dx
        ret
        and [bx+si+12h], ah
        and word [bp+di-7], si
        ret
        and dh, [si]
        and di, [bp+3]
        ret
        and al, 7Fh
        and ax, 8001h
        ret
        and byte [di+9000h], 80h
        and word [1234h], 1234h
        and word [bx], byte -3
        and bp, byte 7
        ret
        sub al, bl
        sub cx, dx
        ret
        sub [bx+si+12h], ah
        sub word [bp+di-7], si
        ret
        sub dh, [si]
        sub di, [bp+3]
        ret
        sub al, 7Fh
        sub ax, 8001h
        ret
        sub byte [di+9000h], 80h
        sub word [1234h], 1234h
        sub word [bx], byte -3
        sub bp, byte 7
        ret
        xor al, bl
        xor cx, dx
        ret
        xor [bx+si+12h], ah
        xor word [bp+di-7], si
        ret
        xor dh, [si]
        xor di, [bp+3]
        ret
        xor al, 7Fh
        xor ax, 8001h
        ret
        xor byte [di+9000h], 80h
        xor word [1234h], 1234h
        xor word [bx], byte -3
        xor bp, byte 7
        ret
        cmp al, bl
        cmp cx, dx
        ret
        cmp [bx+si+12h], ah
        cmp word [bp+di-7], si
        ret
        cmp dh, [si]
        cmp di, [bp+3]
        ret
        cmp al, 7Fh
        cmp ax, 8001h
        ret
        cmp byte [di+9000h], 80h
        cmp word [1234h], 1234h
        cmp word [bx], byte -3
        cmp bp, byte 7
        ret
        add ax, [bx+si]
        mov [bx+si], cl
        inc byte [bx+si]
        ret
        add ax, [bx+di]
        mov [bx+di], cl
        inc byte [bx+di]
        ret
        add ax, [bp+si]
        mov [bp+si], cl
        inc byte [bp+si]
        ret
        add ax, [bp+di]
        mov [bp+di], cl
        inc byte [bp+di]
        ret
        add ax, [si]
        mov [si], cl
        inc byte [si]
        ret
        add ax, [di]
        mov [di], cl
        inc byte [di]
        ret
        add ax, [1234h]
        mov [1234h], cl
        inc byte [1234h]
        ret
        add ax, [bx]
        mov [bx], cl
        inc byte [bx]
        ret
        add ax, [bx+si+12h]
        mov [bx+si+12h], cl
        inc byte [bx+si+12h]
        ret
        add ax, [bx+di-7]
        mov [bx+di-7], cl
        inc byte [bx+di-7]
        ret
        add ax, [bp+si+7Fh]
        mov [bp+si+7Fh], cl
        inc byte [bp+si+7Fh]
        ret
        add ax, [bp+di-80h]
        mov [bp+di-80h], cl
        inc byte [bp+di-80h]
        ret
        add ax, [si+1]
        mov [si+1], cl
        inc byte [si+1]
        ret
        add ax, [di-2]
        mov [di-2], cl
        inc byte [di-2]
        ret
        add ax, [bp+3]
        mov [bp+3], cl
        inc byte [bp+3]
        ret
        add ax, [bx+4]
        mov [bx+4], cl
        inc byte [bx+4]
        ret
        add ax, [bx+si+1234h]
        mov [bx+si+1234h], cl
        inc byte [bx+si+1234h]
        ret
        add ax, [bx+di+8000h]
        mov [bx+di+8000h], cl
        inc byte [bx+di+8000h]
        ret
        add ax, [bp+si+0FFFEh]
        mov [bp+si+0FFFEh], cl
        inc byte [bp+si+0FFFEh]
        ret
        add ax, [bp+di+4321h]
        mov [bp+di+4321h], cl
        inc byte [bp+di+4321h]
        ret
        add ax, [si+7FFFh]
        mov [si+7FFFh], cl
        inc byte [si+7FFFh]
        ret
        add ax, [di+9000h]
        mov [di+9000h], cl
        inc byte [di+9000h]
        ret
        add ax, [bp+1000h]
        mov [bp+1000h], cl
        inc byte [bp+1000h]
        ret
        add ax, [bx+0ABCDh]
        mov [bx+0ABCDh], cl
        inc byte [bx+0ABCDh]
        ret
        add ax, [bp]
        mov [bp], cl
        inc byte [bp]
        ret
        mov ax, [es:bx+si]
        mov [es:bp+2], dl
        add word [es:1234h], 5
        mov al, [es:1234h]
        mov [es:4321h], ax
        es xlatb
        ret
        mov ax, [cs:bx+si]
        mov [cs:bp+2], dl
        add word [cs:1234h], 5
        mov al, [cs:1234h]
        mov [cs:4321h], ax
        cs xlatb
        ret
        mov ax, [ss:bx+si]
        mov [ss:bp+2], dl
        add word [ss:1234h], 5
        mov al, [ss:1234h]
        mov [ss:4321h], ax
        ss xlatb
        ret
        mov ax, [ds:bx+si]
        mov [ds:bp+2], dl
        add word [ds:1234h], 5
        mov al, [ds:1234h]
        mov [ds:4321h], ax
        ds xlatb
        ret
        rol al, 1
        rol bx, 1
        rol byte [si], cl
        rol word [bp+di], cl
        rol dh, 3
        rol word [bx+2], 17
        ret
        ror al, 1
        ror bx, 1
        ror byte [si], cl
        ror word [bp+di], cl
        ror dh, 3
        ror word [bx+2], 17
        ret
        rcl al, 1
        rcl bx, 1
        rcl byte [si], cl
        rcl word [bp+di], cl
        rcl dh, 3
        rcl word [bx+2], 17
        ret
        rcr al, 1
        rcr bx, 1
        rcr byte [si], cl
        rcr word [bp+di], cl
        rcr dh, 3
        rcr word [bx+2], 17
        ret
        shl al, 1
        shl bx, 1
        shl byte [si], cl
        shl word [bp+di], cl
        shl dh, 3
        shl word [bx+2], 17
        ret
        shr al, 1
        shr bx, 1
        shr byte [si], cl
        shr word [bp+di], cl
        shr dh, 3
        shr word [bx+2], 17
        ret
        sal al, 1
        sal bx, 1
        sal byte [si], cl
        sal word [bp+di], cl
        sal dh, 3
        sal word [bx+2], 17
        ret
        sar al, 1
        sar bx, 1
        sar byte [si], cl
        sar word [bp+di], cl
        sar dh, 3
        sar word [bx+2], 17
        ret
        test bl, 5Ah
        test word [si], 8001h
        test al, 0F0h
        test ax, 1
        test [bx], cl
        test si, di
        ret
        not bl
        not word [di+4]
        not byte [bp]
        not cx
        ret
        neg bl
        neg word [di+4]
        neg byte [bp]
        neg cx
        ret
        mul bl
        mul word [di+4]
        mul byte [bp]
        mul cx
        ret
        imul bl
        imul word [di+4]
        imul byte [bp]
        imul cx
        ret
        div bl
        nop
        ret
        div cx
        nop
        ret
        div byte [si+3]
        nop
        ret
        div word [bx+di]
        inc ax
        ret
        idiv bl
        nop
        ret
        idiv cx
        nop
        ret
        idiv byte [si+3]
        nop
        ret
        idiv word [bx+di]
        inc ax
        ret
        inc ax
        inc sp
        dec bp
        dec di
        inc word [bx]
        dec byte [si+5]
        dec word [bp-2]
        ret
        push ax
        push sp
        push es
        push cs
        push ss
        push ds
        push word [bx+si]
        push 1234h
        push byte -5
        pop word [di]
        pop bx
        pop sp
        ret
        pop es
        pop ss
        pop ds
        ret
        xchg ax, cx
        xchg ax, sp
        xchg al, ah
        xchg bl, [si]
        xchg [bp+di+4], dx
        xchg si, di
        nop
        ret
        mov al, 12h
        mov bh, 34h
        mov cx, 5678h
        mov sp, 0FFF0h
        mov byte [bx], 9
        mov word [bp+si+2], 0ABCDh
        mov ax, [1234h]
        mov al, [4321h]
        mov [1234h], ax
        mov [4321h], al
        mov bx, es
        mov [si], ds
        mov es, ax
        mov ds, [bx]
        mov ss, dx
        ret
        lea si, [bx+di+12h]
        lea ax, [bp-4]
        lea di, [1234h]
        lds si, [bx]
        les di, [bp+si+6]
        lds ax, [1234h]
        ret
        cbw
        cwd
        lahf
        sahf
        pushf
        cmc
        clc
        stc
        cli
        cld
        std
        wait
        salc
        fnop
        lock inc word [bx]
        ret
        daa
        das
        aaa
        aas
        aam
        aam 7
        aad
        aad 16
        ret
        movsb
        rep movsb
        nop
        ret
        movsw
        rep movsw
        nop
        ret
        cmpsb
        repe cmpsb
        repne cmpsb
        ret
        cmpsw
        repe cmpsw
        repne cmpsw
        ret
        stosb
        rep stosb
        nop
        ret
        stosw
        rep stosw
        nop
        ret
        lodsb
        rep lodsb
        nop
        ret
        lodsw
        rep lodsw
        nop
        ret
        scasb
        repe scasb
        repne scasb
        ret
        scasw
        repe scasw
        repne scasw
        ret
        es movsb
        cs movsw
        ss cmpsb
        es lodsb
        cs lodsw
        rep es movsw
        repe ss cmpsw
        ret
        insb
        insw
        rep outsb
        outsw
        es outsb
        ret
        in al, 60h
        in ax, 40h
        in al, dx
        in ax, dx
        out 43h, al
        out 80h, ax
        out dx, al
        out dx, ax
        ret
        pusha
        popa
        enter 10h, 0
        leave
        enter 4, 2
        leave
        imul ax, bx, 1234h
        imul si, [bx+2], byte -7
        push word [bp]
        ret
        cmp ax, bx
        jo .t0
        ret
.t0:   ret
        cmp ax, bx
        jno .t1
        ret
.t1:   ret
        cmp ax, bx
        jb .t2
        ret
.t2:   ret
        cmp ax, bx
        jae .t3
        ret
.t3:   ret
        cmp ax, bx
        jz .t4
        ret
.t4:   ret
        cmp ax, bx
        jnz .t5
        ret
.t5:   ret
        cmp ax, bx
        jbe .t6
        ret
.t6:   ret
        cmp ax, bx
        ja .t7
        ret
.t7:   ret
        cmp ax, bx
        js .t8
        ret
.t8:   ret
        cmp ax, bx
        jns .t9
        ret
.t9:   ret
        cmp ax, bx
        jp .t10
        ret
.t10:   ret
        cmp ax, bx
        jnp .t11
        ret
.t11:   ret
        cmp ax, bx
        jl .t12
        ret
.t12:   ret
        cmp ax, bx
        jge .t13
        ret
.t13:   ret
        cmp ax, bx
        jle .t14
        ret
.t14:   ret
        cmp ax, bx
        jg .t15
        ret
.t15:   ret
.l0:   dec ax
        loop .l0
        ret
.l1:   dec ax
        loopz .l1
        ret
.l2:   dec ax
        loopnz .l2
        ret
.l3:   dec ax
        jcxz .l3
        ret
        jmp .j1
.j1:    jmp near .j2
.j2:    jmp bx
        jmp word [bx+si]
        jmp far [bp+2]
        jmp 1234h:5678h
        call .c1
.c1:    call ax
        call word [si]
        call far [bx+4]
        call 4321h:8765h
        ret 4
        retf
        retf 6
        iret
        int 21h
        int3
        add ax, 7FFFh
        into
        inc ax
        sti
        dec ax
        popf
        mov al, 1
        hlt
        ret
