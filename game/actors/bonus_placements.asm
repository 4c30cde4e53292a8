; The level's bonus placements: only the 20 bonus-item records are drawn, so every frame
; the placements near the view are copied into them, in list order, bobbing as they go.

placement_columns       equ 22         ; shown: from the view's left column to 22 right of it
placement_rows          equ 2Bh        ; ... and from its top row to 43 below it
bob_top                 equ 4          ; a bob counter reaching this turns round

; activate_bonus_placements: every placement in use within the window takes the next
; bonus-item record (x, y, sprite word and its address in +9); on even frames its bob
; counter steps through 1, 2, 3, -3, -2, -1, 0 and moves the placement's y by that much
; (odd frames leave it alone). With all 20 records given it stops; otherwise the records
; left are freed. Clobbers AX, BX, CX (CL = 4), DX, SI and DI.
routine activate_bonus_placements
at 8922h
        mov si, bonus_placement_list
        mov di, bonus_item_objects
        mov dx, bonus_placement_count
        mov bx, bonus_item_count
        mov cl, 4
at 8930h
.placement:
        cmp word [si + bonus_sprite], no_record
        jz .next
at 8936h
        mov ax, [si + bonus_x]
        sar ax, cl
        sub ax, [camera_x]
        jb .next
at 8940h
        cmp ax, placement_columns
        jg .next
at 8945h
        mov ax, [si + bonus_y]
        sar ax, cl
        sub ax, [camera_y]
        jb .next
at 8950h
        cmp ax, placement_rows
        jg .next
at 8955h
        mov ax, [si + bonus_x]
        mov [di + sprite_object_x], ax
        xor ax, ax                      ; no bob on odd frames
        test byte [frame_counter], 1
        jnz .show
at 8962h
        mov al, [si + bonus_bob]
        cbw
        inc ax
        mov [si + bonus_bob], al
        cmp al, bob_top
        jl .show
at 896Eh
        neg ax                          ; 4 turns into -3
        inc ax
        mov [si + bonus_bob], al
at 8974h
.show:
        add [si + bonus_y], ax
        mov ax, [si + bonus_y]
        mov [di + sprite_object_y], ax
        mov ax, [si + bonus_sprite]
        mov [di + sprite_object_sprite_word], ax
        mov [di + bonus_item_placement], si
        add di, sprite_object_size
        dec bx
        jz .done
at 898Ch
.next:
        add si, bonus_placement_size
        dec dx
        jnz .placement
at 8992h
.free:
        mov word [di + sprite_object_sprite_word], sprite_word_free
        add di, sprite_object_size
        dec bx
        jnz .free
at 899Dh
.done:
        ret
