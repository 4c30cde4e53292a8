; The boss of level 9: a face painted from the level map's tiles into the tile ring, run by
; byte scripts (a face frame a game frame, missiles, a sound, backward jumps) that a list
; strings together; the player's projectiles hurt it inside a fixed box, and after 18h hits
; it shows its beaten face and throws out the four items that end the level.

boss9_start_hp          equ 18h
boss9_first_hit_count   equ 3           ; so the first hit is a fourth one
boss9_list_jump         equ 0FFFFh      ; a list entry that sends the list elsewhere
boss9_entry_size        equ 4           ; Boss9ScriptEntry: script word, loop count, spare
boss9_entry_loops       equ 2
boss9_beaten_face       equ 2
hit_box_left            equ 0B9h
hit_box_top             equ 1Eh
hit_box_size            equ 32h
script_throw            equ 0FFh
script_drop             equ 0FEh
script_sound            equ 0FDh
script_jump_least       equ 80h
boss9_sound             equ 2
reward_x                equ 0B9h
reward_y                equ 1Eh
reward_vx               equ 20h
reward_vy               equ 0FF60h      ; -0A0h
reward_step             equ 10h
reward_sprite           equ 2137h       ; collectable: taking it is the secret exit
reward_count            equ 4
face_ring_offset        equ tile_ring + 18h   ; ring row 0, column 12
face_first_column       equ 14h
face_columns            equ 6
face_rows               equ 7
map_row_tiles           equ 256
line_bytes              equ 40
tile_cell_bytes         equ 2
thrown_sprite           equ 1CAh
thrown_x                equ 0C8h
thrown_y                equ 58h
thrown_timer            equ 84h
dropped_sprite          equ 1CBh
dropped_timer           equ 42h

; update_level9_boss: the boss's frame (all of level 9). Sets DS = the data segment and ES =
; video memory; every general register changed.
routine update_level9_boss
at 6ADDh
        mov ax, data_segment
        mov ds, ax
        mov ax, video_segment
        mov es, ax
        cmp word [boss9_script_pos], 0FFFFh
        jnz .bar
at 6AEEh
        ; the level (re)started: the boss from the beginning
        mov word [boss9_list_pos], boss9_script_list
        mov word [boss9_hp], boss9_start_hp
        mov byte [boss9_loop_count], 0
        mov byte [boss9_hit_count], boss9_first_hit_count
at 6B04h
.bar:
        mov cx, [boss9_hp]
        sar cx, 1
        sar cx, 1
        call show_boss_health_bar
at 6B0Fh
        cmp word [boss9_hp], 0
        jnz .alive
at 6B16h
        mov al, boss9_beaten_face
        call draw_level9_boss_face
at 6B1Bh
        ret
at 6B1Ch
.alive:
        cmp byte [boss9_loop_count], 0
        jnz .hits
at 6B23h
        ; the script's loops are used up: the list's next entry
        mov bx, [boss9_list_pos]
        mov ax, [bx]
        cmp ax, boss9_list_jump
        jnz .entry
at 6B2Eh
        add bx, [bx + boss9_entry_loops]
        mov ax, [bx]
at 6B33h
.entry:
        mov [boss9_script_pos], ax
        mov al, [bx + boss9_entry_loops]
        mov [boss9_loop_count], al
        add bx, boss9_entry_size
        mov [boss9_list_pos], bx
at 6B43h
.hits:
        mov si, projectile_objects
        mov cx, projectile_count
at 6B49h
.projectile:
        cmp word [si + sprite_object_sprite_word], sprite_word_free
        jz .next_projectile
at 6B4Fh
        mov ax, [si + sprite_object_x]
        sub ax, hit_box_left
        cmp ax, hit_box_size
        jnb .next_projectile
at 6B59h
        mov ax, [si + sprite_object_y]
        sub ax, hit_box_top
        cmp ax, hit_box_size
        jnb .next_projectile
at 6B64h
        ; a hit (the projectile flies on): the hurt script, a hit point less
        mov word [boss9_script_pos], boss9_hurt_script
        sub byte [boss9_hp], 1
        adc byte [boss9_hp], 0
        jnz .counted
at 6B76h
        call kill_level9_boss
at 6B79h
.counted:
        inc byte [boss9_hit_count]
        and byte [boss9_hit_count], 3
        jnz .script
at 6B84h
        mov word [boss9_script_pos], boss9_fourth_hit_script
        jmp short .script
at 6B8Ch
.next_projectile:
        add si, sprite_object_size
        loop .projectile
at 6B91h
.script:
        mov bx, [boss9_script_pos]
at 6B95h
.byte:
        mov al, [bx]
        cmp al, script_throw
        jnz .not_throw
at 6B9Bh
        call spawn_boss_bouncing_item
at 6B9Eh
        inc bx
        jmp short .byte
at 6BA1h
.not_throw:
        cmp al, script_drop
        jnz .not_drop
at 6BA5h
        call spawn_boss_falling_item
at 6BA8h
        inc bx
        jmp short .byte
at 6BABh
.not_drop:
        cmp al, script_sound
        jnz .not_sound
at 6BAFh
        mov dx, boss9_sound
        call play_sound_effect
at 6BB5h
        inc bx
        jmp short .byte
at 6BB8h
.not_sound:
        cmp al, script_jump_least
        jb .frame
at 6BBCh
        test al, al
        js .jump
at 6BC0h
.jump:
        ; a backward jump: one loop less (not below 0), and the script goes on from there
        sub byte [boss9_loop_count], 1
        adc byte [boss9_loop_count], 0
at 6BCAh
        cbw
        add bx, ax
        mov [boss9_script_pos], bx
        jmp short .byte
at 6BD3h
.frame:
        ; a face frame ends the frame's run; the next run starts one past the stored position
        inc word [boss9_script_pos]
        call draw_level9_boss_face
at 6BDAh
        ret

; kill_level9_boss: the four items that end the level, thrown in pairs from the face, the
; second pair narrower and higher. Leaves CX = 0; changes AX, BX, DX.
routine kill_level9_boss
at 6BDBh
        mov ax, reward_x
        mov [item_spawn_x], ax
        mov ax, reward_y
        mov [item_spawn_y], ax
        mov bx, reward_vx
        mov dx, reward_vy
        mov cx, reward_count
at 6BF0h
.item:
        push cx
        mov cx, 1
        mov ax, reward_sprite
        mov [item_spawn_sprite], ax
        mov ax, bx
        call spawn_bouncing_items
at 6BFFh
        neg bx
        js .next
at 6C03h
        sub bx, reward_step
        sub dx, reward_step
at 6C09h
.next:
        pop cx
        loop .item
at 6C0Ch
        ret

; draw_level9_boss_face: AL = the face frame, ES = video memory. The 6 x 7 tiles of the map's
; row 0 from column 14h + 6 * frame are copied from the tile cache into ring rows 0-6,
; columns 12-17, with latched copies (all four planes at once). Leaves write mode 1.
routine draw_level9_boss_face
at 6C0Dh
        mov di, face_ring_offset
        and ax, 0FFh
        call set_write_mode1
at 6C16h
        mov bl, face_columns
        mul bl
        add ax, face_first_column
        mov bx, ax
        mov ch, face_rows
at 6C21h
.row:
        mov cl, face_columns
at 6C23h
.tile:
        push ds
        mov ds, [map_segment]
        mov al, [bx]
        inc bx
        xor ah, ah
        shl ax, 1
        shl ax, 1
        shl ax, 1
        shl ax, 1
        shl ax, 1
        add ax, tile_cache
        mov si, ax
        push es
        pop ds
%rep tile_lines
        movsb
        movsb
        add di, line_bytes - tile_cell_bytes
%endrep
        pop ds
        sub di, tile_lines * line_bytes - tile_cell_bytes
        dec cl
        jnz .tile
at 6C97h
        add bx, map_row_tiles - face_columns
        add di, ring_row_bytes - face_columns * tile_cell_bytes
        dec ch
        jz .done
at 6CA3h
        jmp near .row
at 6CA6h
.done:
        ret

; spawn_boss_bouncing_item: a missile thrown from the face's mouth, left at a random speed,
; in the first free bouncing-item record (none free: none thrown). Keeps BX, CX, SI.
routine spawn_boss_bouncing_item
at 6CA7h
        push cx
        push si
        mov si, bouncing_item_objects
        mov cx, bouncing_item_count
at 6CAFh
.record:
        cmp word [si + sprite_object_sprite_word], sprite_word_free
        jz .free
at 6CB5h
        add si, sprite_object_size
        loop .record
at 6CBAh
        jmp short .done
at 6CBCh
.free:
        mov word [si + sprite_object_sprite_word], thrown_sprite
        mov word [si + sprite_object_x], thrown_x
        mov word [si + sprite_object_y], thrown_y
        mov byte [si + sprite_object_blink], 0
        mov word [si + bouncing_item_timer], thrown_timer
        mov word [si + bouncing_item_placement], 0FFFFh
        call get_random_byte
at 6CDBh
        and ax, 0Fh
        shl ax, 1
        shl ax, 1
        shl ax, 1
        neg ax
        mov [si + bouncing_item_vx], ax
        mov word [si + bouncing_item_vy], 0
at 6CEEh
.done:
        pop si
        pop cx
        ret

; spawn_boss_falling_item: a missile dropped from the top of the level at a random x, in the
; first free bouncing-item record (none free: none dropped). Keeps BX, CX, SI.
routine spawn_boss_falling_item
at 6CF1h
        push cx
        push si
        mov si, bouncing_item_objects
        mov cx, bouncing_item_count
at 6CF9h
.record:
        cmp word [si + sprite_object_sprite_word], sprite_word_free
        jz .free
at 6CFFh
        add si, sprite_object_size
        loop .record
at 6D04h
        jmp short .done
at 6D06h
.free:
        mov word [si + sprite_object_sprite_word], dropped_sprite
        call get_random_byte
at 6D0Eh
        and ax, 7Fh
        sub ax, 10h
        mov [si + sprite_object_x], ax
        mov word [si + sprite_object_y], 0
        mov byte [si + sprite_object_blink], 0
        mov word [si + bouncing_item_timer], dropped_timer
        mov word [si + bouncing_item_placement], 0FFFFh
        xor ax, ax
        mov [si + bouncing_item_vx], ax
        mov [si + bouncing_item_vy], ax
at 6D31h
.done:
        pop si
        pop cx
        ret
