; The player's projectiles: their frame update, the behaviour handlers that
; projectile_behaviour_table names, the search for a free record, and a box test between
; two sprite records.

projectile_fall_step    equ 20h         ; 1/16 px a frame, each frame
projectile_rise_step    equ 10h
overlap_x_reach         equ 40h         ; records this far apart never overlap ...
overlap_y_reach         equ 46h         ; ... nor this far
overlap_top_rows        equ 3           ; rows at the top of the lower sprite that do not count

; update_player_projectiles: a projectile that was not drawn in the last frame has left the
; screen and is freed; the others move by their speeds, step their animation script (a
; negative word jumps back by that many bytes), take the mirror bit from the sign of vx
; and call their behaviour handler with SI = the record, which may change vy for the next
; frame's move. Clobbers AX, BX, CX and SI (and what the handlers change).
routine update_player_projectiles
at 6210h
        mov si, projectile_objects
        mov cx, projectile_count
at 6216h
.projectile:
        cmp word [si + sprite_object_sprite_word], sprite_word_free
        jz .next
at 621Ch
        test byte [si + sprite_object_sprite_word + 1], sprite_word_drawn >> 8
        jnz .move
at 6222h
        mov word [si + sprite_object_sprite_word], sprite_word_free
        jmp short .next
at 6229h
.move:
        mov ax, [si + projectile_vx]
        sar ax, 1
        sar ax, 1
        sar ax, 1
        sar ax, 1
        add [si + sprite_object_x], ax
        mov ax, [si + projectile_vy]
        sar ax, 1
        sar ax, 1
        sar ax, 1
        sar ax, 1
        add [si + sprite_object_y], ax
        mov bx, [si + projectile_anim_ptr]
        mov ax, [bx]
        or ax, ax
        jns .frame
at 624Dh
        add bx, ax                      ; a jump back in the script
        mov ax, [bx]
at 6251h
.frame:
        inc bx
        inc bx
        mov [si + projectile_anim_ptr], bx
        mov bl, [si + projectile_vx + 1]
        and bl, sprite_word_mirrored >> 8
        or ah, bl                       ; moving left: mirrored
        mov [si + sprite_object_sprite_word], ax
        mov bl, [si + projectile_behaviour]
        xor bh, bh
        shl bx, 1
        call [bx + projectile_behaviour_table]
at 626Ch
.next:
        add si, sprite_object_size
        loop .projectile
at 6271h
        ret                             ; also the handler of a projectile that flies straight

; projectile_behaviour_fall: the projectile falls faster every frame.
routine projectile_behaviour_fall
at 6272h
        add word [si + projectile_vy], projectile_fall_step
        ret

; projectile_behaviour_rise: the projectile rises faster every frame.
routine projectile_behaviour_rise
at 6277h
        sub word [si + projectile_vy], projectile_rise_step
        ret

; find_free_projectile_slot: out CF = 0 and SI = the first free projectile record; CF = 1
; when all four are in use (SI then just past the last). CX kept.
routine find_free_projectile_slot
at 627Ch
        push cx
        mov si, projectile_objects
        mov cx, projectile_count
at 6283h
.slot:
        cmp word [si + sprite_object_sprite_word], sprite_word_free
        jz .found
at 6289h
        add si, sprite_object_size
        loop .slot
at 628Eh
        pop cx
        stc
        ret
at 6291h
.found:
        pop cx
        clc
        ret

; sprites_overlap: out CF = 1 when the boxes of the sprite records at SI and DI overlap.
; They must lie less than 40h apart in x and 46h in y; the one with the greater y (SI on a
; tie) is the lower one, whose top three rows do not count; and the one whose left edge
; lies further left (SI on a tie) must reach with half its width past the other's left
; edge. AX, BX, DX kept; BP clobbered.
routine sprites_overlap
at 66D3h
        push ax
        push bx
        push dx
        mov ax, [si + sprite_object_x]
        sub ax, [di + sprite_object_x]
        jns .x_distance
at 66DCh
        neg ax
at 66DEh
.x_distance:
        cmp ax, overlap_x_reach
        jnb .apart
at 66E3h
        mov ax, [si + sprite_object_y]
        sub ax, [di + sprite_object_y]
        jns .y_distance
at 66EBh
        neg ax
at 66EDh
.y_distance:
        cmp ax, overlap_y_reach
        jnb .apart
at 66F2h
        ; AX := the lower one's y, DX := the upper one's, BX := the lower one's sprite
        mov ax, [si + sprite_object_y]
        mov dx, [di + sprite_object_y]
        mov bx, [si + sprite_object_sprite_word]
        cmp ax, dx
        jge .lower_known
at 66FFh
        mov bx, [di + sprite_object_sprite_word]
        xchg ax, dx
at 6703h
.lower_known:
        and bh, sprite_word_number >> 8
        shl bx, 1
        mov bl, [bx + sprite_size_table + 1]  ; its height
        xor bh, bh
        sub ax, bx
        add ax, overlap_top_rows
        cmp dx, ax
        jle .apart
at 6717h
        ; DX := the left edge of SI, BP := its width
        mov bx, [si + sprite_object_sprite_word]
        and bh, sprite_word_number >> 8
        shl bx, 1
        mov dx, [si + sprite_object_x]
        sub dl, [bx + sprite_hotspot_table]
        sbb dh, 0
        mov al, [bx + sprite_size_table]
        xor ah, ah
        mov bp, ax
        ; AX := the left edge of DI, BX := its sprite's table offset
        mov bx, [di + sprite_object_sprite_word]
        and bh, sprite_word_number >> 8
        shl bx, 1
        mov ax, [di + sprite_object_x]
        sub al, [bx + sprite_hotspot_table]
        sbb ah, 0
        xchg ax, bp
        cmp bp, dx
        jge .reach
at 6746h
        ; DI's edge lies further left: it is the one that must reach
        xchg dx, bp
        mov al, [bx + sprite_size_table]
        xor ah, ah
at 674Eh
.reach:
        shr ax, 1
        add ax, dx
        cmp ax, bp
        jg .overlap
at 6756h
.apart:
        pop dx
        pop bx
        pop ax
        clc
        ret
at 675Bh
.overlap:
        pop dx
        pop bx
        pop ax
        stc
        ret
