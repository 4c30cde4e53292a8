; The player against the enemies and the items: what touching anything does to him, the
; energy he throws out when hurt, and the rising score pop-ups.

spill_rise              equ 30h         ; the pieces start this far above his feet
spill_vx                equ 30h
spill_vy                equ 0FF80h      ; -80h
spill_piece_sprite      equ 2046h       ; the energy piece, drawn
units_per_heart         equ 6

; spill_player_energy: all of the player's energy flies out as energy pieces, six a heart
; and one a unit, from above his head; hearts and units become 0. Keeps CX.
routine spill_player_energy
at 867Eh
        push cx
        mov ax, [player_x]
        mov [item_spawn_x], ax
        mov ax, [player_y]
        sub ax, spill_rise
        mov [item_spawn_y], ax
        mov al, units_per_heart
        mul byte [energy_hearts]
        mov cx, ax
        add cl, [energy_units]
        jz .done
at 869Ch
        mov ax, spill_vx
        mov dx, spill_vy
        mov byte [energy_hearts], 0
        mov byte [energy_units], 0
        mov word [item_spawn_sprite], spill_piece_sprite
        call spawn_bouncing_items
at 86B5h
.done:
        pop cx
        ret

; spawn_score_popup: pop-up sprite AX at the x and y of the record at SI. Sprites 4Ah-5Ah add
; their points to the score; the pop-up goes into the first free pop-up record (none free:
; the points stay, nothing is shown) and rises from there. A pop-up from an item record uses
; up the bonus placement the item shows. Keeps AX, BX, CX, DX, SI and DI.
routine spawn_score_popup
at 8875h
        push di
        push cx
        push ax
        push bx
        mov bx, ax
        sub bx, popup_first_sprite
        jb .find_record
at 8880h
        cmp bx, popup_points_sprites - 1
        ja .find_record
at 8885h
        shl bx, 1
        mov cx, [bx + popup_points]
        add [score], cx
        adc word [score + 2], 0
at 8894h
.find_record:
        mov di, popup_objects
        mov cx, popup_count
at 889Ah
.record:
        cmp word [di + sprite_object_sprite_word], sprite_word_free
        jz .fill
at 88A0h
        add di, sprite_object_size
        loop .record
at 88A5h
        jmp short .done
at 88A7h
.fill:
        mov [di + sprite_object_sprite_word], ax
        mov bx, [si + sprite_object_x]
        mov [di + sprite_object_x], bx
        mov bx, [si + sprite_object_y]
        mov [di + sprite_object_y], bx
        mov word [di + popup_timer], popup_life
        mov [last_popup_slot], di
        cmp si, bouncing_item_objects
        jb .done
at 88C3h
        push si
        mov si, [si + bouncing_item_placement]
        cmp si, no_record
        jz .placement_done
at 88CCh
        mov word [si + bonus_sprite], no_record
at 88D1h
.placement_done:
        pop si
at 88D2h
.done:
        pop bx
        pop ax
        pop cx
        pop di
        ret
