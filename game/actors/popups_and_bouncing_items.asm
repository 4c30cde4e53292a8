; The rising score pop-ups and the bouncing items: two short object lists the frame loop
; moves once a frame, after the enemies and before the platforms.

item_gravity            equ 9           ; 1/16 px a frame, added every frame ...
item_fall_limit         equ 100h        ; ... while the speed stays below this
item_friction           equ 8           ; taken off the horizontal speed at a bounce

; update_rising_popups: every pop-up in use rises a pixel and counts its timer down; the
; frame it reaches 0 frees it. A timer that starts at 0 (or below) wraps and lives on for
; some 65,536 frames more. Clobbers SI and CX.
routine update_rising_popups
at 60DFh
        mov si, popup_objects
        mov cx, popup_count
at 60E5h
.popup:
        cmp word [si + sprite_object_sprite_word], sprite_word_free
        jz .next
at 60EBh
        dec word [si + sprite_object_y]
        dec word [si + popup_timer]
        jnz .next
at 60F3h
        mov word [si + sprite_object_sprite_word], sprite_word_free
at 60F8h
.next:
        add si, sprite_object_size
        loop .popup
at 60FDh
        ret

; update_bouncing_items: every thrown item in use moves by its speeds, falls with gravity,
; bounces off the floor tiles and turns at the wall tiles of the map (rubble and the
; shower pieces pass through the map), and the energy piece rolls through its frames
; every other frame while it moves. An item moves while its timer is above 0, stands
; blinking once it reaches 0 and is freed when the blinking is over. ES := the map, CL :=
; 4; clobbers AX, BX, DX, SI and BP.
routine update_bouncing_items
at 60FEh
        mov cl, 4
        mov es, [map_segment]
        mov si, bouncing_item_objects
        mov bp, bouncing_item_count
at 610Ah
.item:
        cmp word [si + sprite_object_sprite_word], sprite_word_free
        jz .next_item
at 6110h
        dec word [si + bouncing_item_timer]
        jg .move
at 6115h
        jz .stop
at 6117h
        ; its time is over: it goes once the blinking has run out
        cmp byte [si + sprite_object_blink], 0
        jnz .next_item
at 611Dh
        mov word [si + sprite_object_sprite_word], sprite_word_free
        jmp short .next_item
at 6124h
.stop:
        mov byte [si + sprite_object_blink], bouncing_item_blink_frames
        jmp near .next
at 612Bh
.rubble:
        ; rubble lives 50 frames at most
        cmp word [si + bouncing_item_timer], rubble_life
        jbe .next_item
at 6131h
        mov word [si + bouncing_item_timer], rubble_life
at 6136h
.next_item:
        jmp near .next
at 6139h
.move:
        mov ax, [si + bouncing_item_vx]
        sar ax, cl
        add [si + sprite_object_x], ax
        jns .right_end
at 6142h
        ; out over the map's left edge: back at 0 and turned round
        mov word [si + sprite_object_x], 0
        neg word [si + bouncing_item_vx]
at 6149h
.right_end:
        ; at the map's right end it turns every frame, where it stands
        cmp word [si + sprite_object_x], map_columns * 16
        jb .fall
at 614Fh
        neg word [si + bouncing_item_vx]
at 6152h
.fall:
        mov dx, [si + bouncing_item_vy]
        sar dx, cl                      ; DX = the vertical step, from the old speed
        add [si + sprite_object_y], dx
        mov ax, [si + bouncing_item_vy]
        add ax, item_gravity
        cmp ax, item_fall_limit
        jge .special
at 6165h
        mov [si + bouncing_item_vy], ax
at 6168h
.special:
        mov bx, [si + sprite_object_sprite_word]
        and bh, sprite_word_number >> 8
        cmp bx, rubble_last_hit_sprite
        jz .rubble
at 6174h
        cmp bx, rubble_sprite
        jz .rubble
at 617Ah
        cmp bx, rubble_sprite_levels_6_7
        jz .rubble
at 6180h
        cmp bx, rubble_sprite_level_3
        jz .rubble
at 6186h
        cmp bx, shower_sprite
        jz .next_item
at 618Ch
        ; the map cell it is in: row * 256 + column
        mov ax, [si + sprite_object_x]
        sar ax, cl
        mov bx, [si + sprite_object_y]
        sar bx, cl
        mov bh, bl
        mov bl, al
        or dx, dx
        jle .wall
at 619Dh
        ; falling: a floor tile bounces it
        mov al, [es:bx]
        mov bx, tile_ground_class_table
        xlat
        or al, al
        jz .roll
at 61A8h
        ; up at half the speed, and friction: 8 off its horizontal speed, or nothing left
        ; where that would change the speed's high byte
        mov ax, [si + bouncing_item_vy]
        neg ax
        sar ax, 1
        mov [si + bouncing_item_vy], ax
        mov dx, item_friction
        cmp [si + bouncing_item_vx + 1], dh ; the sign of the speed
        jl .friction
at 61BAh
        neg dx
at 61BCh
.friction:
        add dx, [si + bouncing_item_vx]
        cmp dh, [si + bouncing_item_vx + 1]
        xchg ax, dx
        jz .new_vx
at 61C5h
        xor ax, ax
at 61C7h
.new_vx:
        mov [si + bouncing_item_vx], ax
        jmp short .roll
at 61CCh
.wall:
        ; rising or level: a wall tile in the row above turns it, and it steps back out
        mov al, [es:bx - map_columns]
        mov bx, tile_side_class_table
        xlat
        or al, al
        jz .roll
at 61D9h
        neg word [si + bouncing_item_vx]
        mov ax, [si + bouncing_item_vx]
        sar ax, cl
        add [si + sprite_object_x], ax
at 61E3h
.roll:
        ; the energy piece rolls through its frames every other frame while it moves
        test byte [frame_counter], 1
        jnz .next
at 61EAh
        cmp word [si + bouncing_item_vx], 0
        jz .next
at 61F0h
        mov ax, [si + sprite_object_sprite_word]
        mov bx, ax
        inc ax
        and bh, sprite_word_number >> 8
        cmp bx, energy_piece_last
        jb .frame
at 61FEh
        jnz .next
at 6200h
        mov ax, energy_piece_first
at 6203h
.frame:
        mov [si + sprite_object_sprite_word], ax
at 6206h
.next:
        add si, sprite_object_size
        dec bp
        jz .done
at 620Ch
        jmp near .item
at 620Fh
.done:
        ret
