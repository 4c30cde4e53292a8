; The level's starting state: the per-level reset that every level start, level change and
; checkpoint restart runs, the emptied display list with the player at the start point, and
; the map rectangles of the moving blocks put back.

; init_level: everything a level starts with. The per-level block DS:6BC4-6C0B cleared, the
; object part of the level block copied back from its pristine copy, the display list and
; the effect lists emptied, the rain's particles drawn anew, the moved map rectangles put
; back. Every register kept but the flags.
routine init_level
        save_nine_registers
        mov ax, data_segment
        mov ds, ax
        mov es, ax
        cld
        mov di, level_state_block       ; the per-level variables start at 0
        mov cx, level_state_block_size
        xor al, al
        rep stosb
        mov si, level_block_pristine    ; doors, blocks, platforms, spawns as the file has them
        mov di, level_object_part
        mov cx, level_object_part_size
        rep movsb
        mov byte [player_anim_id], 0
        mov word [camera_memo], camera_memo_force   ; every see-through tile redrawn
        mov word [dust_puff_ring_ptr], dust_puff_objects
        call reset_sprite_objects
        at 5271h
        call set_level_palette
        at 5274h
        mov di, rain_particles          ; 256 words, each the second of two random bytes
        mov cx, rain_particle_count
        at 527Ah
.rain:  call get_random_byte
        at 527Dh
        mov dh, al                      ; the first byte is drawn and left unused
        call get_random_byte
        at 5282h
        mov ah, al
        stosw
        loop .rain
        at 5287h
        mov di, swarm_list              ; no insect
        mov cx, swarm_count * swarm_record_size / 2
        mov ax, swarm_free
        rep stosw
        call apply_map_patches          ; CH = 0 after the fill
        at 5295h
        mov di, spark_list              ; no spark and no minion
        mov cx, spark_count * spark_record_size
        mov ax, 0FFFFh
        rep stosb
        mov di, minion_list
        mov cx, minion_list_size
        rep stosb
        mov byte [energy_hearts], 3
        mov word [boss9_script_pos], 0FFFFh
        mov bl, [level_number]          ; the level's rain schedule from its start
        xor bh, bh
        shl bx, 1
        mov ax, [bx + rain_schedule_table]
        mov [rain_schedule_ptr], ax
        mov word [rain_timer], 0
        restore_nine_registers
        ret

; apply_map_patches: the map patch list at load_segment:0 (built by the level loader, one
; entry per moving block) copied into the tile map, rectangle by rectangle: a map offset
; (FFFFh ends the list), rows, columns, then the tiles row by row. In CH = 0. AX, CX, SI, DI
; changed.
routine apply_map_patches
        push es
        push ds
        mov es, [map_segment]
        mov ds, [load_segment]
        xor si, si
        at 52DEh
.entry: mov di, [si + patch_map_offset]
        cmp di, no_record
        je .done
        at 52E5h
        mov ax, [si + patch_rows]       ; AL rows, AH columns
        add si, patch_tiles
        at 52EBh
.row:   push di
        mov cl, ah
        rep movsb
        pop di
        add di, map_columns             ; the next map row
        dec al                          ; a rows byte of 0 gives 256 rows
        jnz .row
        at 52F9h
        jmp short .entry
        at 52FBh
.done:  pop ds
        pop es
        ret

; reset_sprite_objects: the display list emptied (slots 1-115 zeroed, every sprite word
; FFFFh and every blink counter 0; slot 0 keeps its other bytes) and the player at the
; level's start point. Out: DS = ES = data segment, AX = level_start_y, CX = 0; BX, SI and DI
; kept.
routine reset_sprite_objects
        push bx
        push di
        push si
        mov ax, data_segment
        mov ds, ax
        mov es, ax
        mov di, player_x
        mov cx, (sprite_object_count - 1) * sprite_object_size / 2
        xor ax, ax
        rep stosw
        mov di, sprite_objects
        mov cx, sprite_object_count
        at 5616h
.slot:  mov word [di + sprite_object_sprite_word], sprite_word_free
        mov byte [di + sprite_object_blink], 0
        add di, sprite_object_size
        loop .slot
        at 5624h
        mov ax, [level_start_x]         ; the player's sprite stays free until he moves
        mov [player_x], ax
        mov ax, [level_start_y]
        mov [player_y], ax
        pop si
        pop di
        pop bx
        ret
