; The in-game palette fade, one step a game frame: DAC colours 0-15 move from a source
; palette towards a target palette by a distance that grows by one DAC step a call, always
; measured from the unchanged source, so every component moves linearly and stops at its
; target. Lights out fades the level's palette to dark_palette; lights on (which wins when
; both flags are set) fades back. The call that finds every component at its target ends
; the fade; fade_step is not reset then.

; update_palette_fade: DS = data segment; AX, BX, CX, DX, SI, BP and the flags changed.
routine update_palette_fade
        mov al, [fade_out_active]
        or al, [fade_in_active]
        jz .done
        inc byte [fade_step]
        mov bl, [level_number]
        xor bh, bh
        shl bx, 1
        mov si, [bx + level_palette_table]  ; from the level's palette
        mov bx, dark_palette                ; to the dark one
        cmp byte [fade_in_active], 0
        je .palettes_chosen
        xchg si, bx                         ; or back
.palettes_chosen:
        mov dx, vga_dac_write_index
        xor al, al                          ; from DAC colour 0 on
        out dx, al
        inc dx
        xor bp, bp                          ; counts the components still moving
        mov cl, dac_palette16_size
        mov ah, [fade_step]
at 67A6h
.component:
        mov al, [si]
        mov ch, [bx]
        sub al, ch
        jns .distance
        neg al
.distance:
        cmp al, ah
        ja .moving
        mov al, ch                          ; arrived: the target
        jmp .write
.moving:
        inc bp
        mov al, [si]
        cmp al, ch
        ja .down
        add al, ah
        jmp .write
.down:
        sub al, ah
.write:
        out dx, al
        inc si
        inc bx
        dec cl
        jnz .component
        or bp, bp
        jnz .done
        mov word [fade_out_active], 0       ; and fade_in_active: the fade is over
at 67D6h
.done:
        ret
