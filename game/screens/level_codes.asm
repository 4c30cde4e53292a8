; The level codes: a 16-bit code for each code index (the level, plus 10 in game mode 1),
; keyed to the machine. The key is made once a run from the last 16 bytes of the BIOS ROM
; and the first 128 bytes of every option ROM; every code is also rotated by the processor
; class, so a code written down on one machine need not work on another.

; compute_level_code: in AX = code index; out AX = its code. BX, CX, DX, SI, DI, DS and ES
; kept.
routine compute_level_code
        push bx
        push cx
        push dx
        push di
        push si
        push ds
        push es
        push ax
        mov ax, data_segment
        mov ds, ax
        cmp byte [level_code_key_ready], 0
        jnz .code
at 9343h                                ; the BIOS ROM's last 16 bytes
        xor dx, dx
        mov ax, bios_rom_segment
        mov es, ax
        mov si, bios_rom_tail
.bios_byte:
at 934Dh
        add dl, [es:si]
        sbb dh, [es:si]
        inc si
        jnz .bios_byte
at 9356h
        mov ax, option_rom_area
.probe:                                 ; an option ROM every 16 KB, or right after one
at 9359h
        mov es, ax
        cmp word [es:0], option_rom_signature
        jnz .next_probe
at 9364h
        xor si, si
        mov cx, option_rom_summed_bytes
.rom_byte:
at 9369h
        add dl, [es:si]
        xor dh, [es:si]
        inc si
        loop .rom_byte
at 9372h
        mov ah, [es:option_rom_length]  ; 512-byte units: x 32 paragraphs
        xor al, al
        mov cl, 3
        shr ax, cl
        mov bx, es
        add ax, bx
        sub ax, option_rom_probe_step   ; the step below brings it back
.next_probe:
at 9384h
        add ax, option_rom_probe_step
        cmp ah, option_rom_area_end_high
        jb .probe
at 938Ch
        or dx, dx
        jnz .keep_key
at 9390h
        mov dl, level_code_substitute_key
.keep_key:
at 9392h
        mov [level_code_key], dx
        mov byte [level_code_key_ready], 1
.code:
at 939Bh
        pop ax
        xor ax, level_code_mask
        mul word [level_code_key]
        mov cl, [cs:cpu_class]
        rol ax, cl
        pop es
        pop ds
        pop si
        pop di
        pop dx
        pop cx
        pop bx
        ret
