; The item spawner: every thrower (blocks, kills, bosses, pick-ups, damage, the collectable
; sets) sets item_spawn_x, item_spawn_y and item_spawn_sprite and throws a fan of pieces
; into the free bouncing-item records; and the random bonus sprite.

fan_pairs_narrowing     equ 12          ; pieces after which the fan stops narrowing
fan_step                equ 16          ; 1/16 px a frame: each pair's change of speed
burst_vx                equ 20h
burst_vy                equ 0FF60h      ; -0A0h: up
burst_pieces            equ 4

; spawn_bouncing_items: CX pieces (at least 1; a count of 0 fills every free record) into
; the free bouncing-item records in slot order, the first with vx = AX and vy = DX, its
; partner mirrored (-AX), each further pair 16 slower sideways and 16 faster up, from the
; fifteenth piece on at vx -16 and 16. Pieces that find no free record are dropped. AX,
; BX, CX, DI, BP kept; DX comes back 16 lower for every completed pair.
routine spawn_bouncing_items
at 8D1Bh
        push ax
        push bx
        push cx
        push di
        push bp
        xor di, di                      ; pieces placed
        mov bx, bouncing_item_objects
at 8D25h
.record:
        cmp word [bx + sprite_object_sprite_word], sprite_word_free
        jnz .next
at 8D2Bh
        mov bp, [item_spawn_x]
        mov [bx + sprite_object_x], bp
        mov bp, [item_spawn_y]
        mov [bx + sprite_object_y], bp
        mov bp, [item_spawn_sprite]
        mov [bx + sprite_object_sprite_word], bp
        mov [bx + bouncing_item_vx], ax
        mov word [bx + bouncing_item_placement], no_record
        mov word [bx + bouncing_item_timer], bouncing_item_life
        mov [bx + bouncing_item_vy], dx
        mov byte [bx + sprite_object_blink], 0
        neg ax                          ; its partner flies the other way
        inc di
        test di, 1
        jnz .count
at 8D5Ch
        cmp di, fan_pairs_narrowing
        jbe .narrower
at 8D61h
        xor ax, ax
at 8D63h
.narrower:
        sub ax, fan_step
        sub dx, fan_step
at 8D69h
.count:
        dec cx
        jz .done
at 8D6Ch
.next:
        add bx, sprite_object_size
        cmp bx, bonus_item_objects      ; the end of the bouncing items
        jb .record
at 8D75h
.done:
        pop bp
        pop di
        pop cx
        pop bx
        pop ax
        ret

; random_bonus_sprite: out AX = a collectable bonus item, 2080h + r with r uniform in
; 0-94 (a draw of 95 or more is drawn again).
routine random_bonus_sprite
at 8C13h
        call get_random_byte
at 8C16h
        and ax, 7Fh
        cmp al, random_bonus_kinds
        jnb random_bonus_sprite
at 8C1Dh
        add ax, random_bonus_base
        ret

; spawn_bonus_burst: four random bonus items from item_spawn_x, item_spawn_y, each of its
; own sprite: (20h, -0A0h), (-20h, -0A0h), (10h, -0B0h), (-10h, -0B0h). AX, CX, DX kept.
routine spawn_bonus_burst
at 94F3h
        push ax
        push dx
        push cx
        mov ax, burst_vx
        mov dx, burst_vy
        mov cx, burst_pieces
at 94FFh
.piece:
        push cx
        push ax
        mov cx, 1
        call random_bonus_sprite
at 9507h
        mov [item_spawn_sprite], ax
        pop ax
        call spawn_bouncing_items
at 950Eh
        neg ax
        js .count
at 9512h
        sub ax, fan_step
        sub dx, fan_step
at 9518h
.count:
        pop cx
        loop .piece
at 951Bh
        pop cx
        pop dx
        pop ax
        ret
