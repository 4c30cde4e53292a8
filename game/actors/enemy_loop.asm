; The enemies' frame: the three bosses where they exist, then the twelve enemy records (each
; moved by its speeds, over the map when its entry asks for it, animated one script word a
; frame and driven by the behaviour of its type), then the spawn list, whose idle entries
; each decide whether their enemy comes into play now.

; update_enemies_and_bosses: once a frame from the frame loop (and from the death and door
; sequences' own loops). DS = the data segment; every other register changed (BP ends 0,
; CL 4).
routine update_enemies_and_bosses
        cmp byte [roaming_boss + boss_state], 0FFh
        je .level5_boss                 ; this level has no roaming boss
at 6829h
        call update_roaming_boss
at 682Ch
.level5_boss:
        cmp byte [level_number], 5
        jne .level9_boss
at 6833h
        test byte [level_flags], 0FEh
        jnz .level9_boss                ; the level keeps its boss idle
at 683Ah
        cmp word [boss5_phase], 3
        je .level9_boss                 ; beaten
at 6841h
        call update_level5_boss
at 6844h
.level9_boss:
        cmp byte [level_number], 9
        jne .enemies
at 684Bh
        call update_level9_boss
at 684Eh
.enemies:
        mov bp, enemy_count
        mov si, enemy_objects
        mov cl, 4
at 6856h
.next_enemy:
        mov ax, [si + sprite_object_sprite_word]
        cmp ax, sprite_word_free
        jne .move
at 685Eh
        jmp .enemy_done
at 6861h
.move:                                  ; y first, then x; vx FFFFh stands facing left
        mov ax, [si + enemy_vy]
        sar ax, cl
        add [si + sprite_object_y], ax
        mov ax, [si + enemy_vx]
        cmp ax, enemy_standing_left
        je .map
at 6871h
        sar ax, cl
        add [si + sprite_object_x], ax
at 6875h
.map:
        mov bx, [si + enemy_entry]
        test byte [bx + spawn_flags], spawn_flag_map_collision
        jz .animate
at 687Eh
        call move_enemy_on_map
at 6881h
.animate:
        mov bx, [si + enemy_anim_ptr]
at 6884h
.script_word:                           ; a negative word leads back by its bytes
        mov dx, [bx]
        cmp dx, 0
        jge .frame
at 688Bh
        add bx, dx
        jmp .script_word
at 688Fh
.frame:
        mov ax, dx
        and dh, anim_frame_bits >> 8
        and ah, anim_flag_bits
        or ah, [power_up_timer]         ; during a power-up most frames are action frames
        mov [enemy_frame_flags], ah
        add dx, second_range_sprite     ; DX: the sprite number
        cmp word [power_up_timer], 0
        je .step
at 68AAh
        cmp word [power_up_timer], 7
        jne .substitute
at 68B1h
        mov byte [screen_shake_counter], 9
at 68B6h
.substitute:                            ; the table ends with a record above every sprite
        mov di, substitute_frame_table
        and dh, anim_frame_bits >> 8
at 68BCh
.next_substitute:
        cmp dx, [di + substitute_from]
        jb .step
at 68C0h
        cmp dx, [di + substitute_to]
        jbe .substituted
at 68C5h
        add di, substitute_record_size
        jmp .next_substitute
at 68CAh
.substituted:                           ; shown frozen: the script does not move on
        mov dx, [di + substitute_replacement]
        add dx, first_range_sprite
        jmp .show
at 68D2h
.step:
        inc bx
        inc bx
        mov [si + enemy_anim_ptr], bx
at 68D7h
.show:                                  ; the mirror bit is vx's sign; drawn and flash stay
        and dh, anim_frame_bits >> 8
        mov al, [si + enemy_vx + 1]
        and al, 80h
        or dh, al
        and word [si + sprite_object_sprite_word], sprite_word_drawn | sprite_word_flash
        or [si + sprite_object_sprite_word], dx
        mov bx, [si + enemy_entry]
        mov bl, [bx + spawn_type]
        xor bh, bh
        shl bl, 1                       ; type bit 7 drops out
        save_nine_registers             ; the behaviour may change any register
        call [cs:enemy_behaviour_table + bx]
at 6901h
        restore_nine_registers
at 690Ah
.enemy_done:
        add si, enemy_record_size
        dec bp
        jz .spawns
at 6910h
        jmp .next_enemy
at 6913h
.spawns:
        mov si, spawn_list
at 6916h
.next_entry:
        cmp byte [si + spawn_length], spawn_longest
        jae .done
at 691Bh
        cmp word [si + spawn_sprite], spawn_used_up
        je .entry_done
at 6921h
        test byte [si + spawn_flags], spawn_flag_alive
        jnz .entry_done
at 6927h
        cmp byte [active_game_mode], 1
        je .try_spawn
at 692Eh
        test byte [si + spawn_type], spawn_type_mode1_only
        jnz .entry_done
at 6934h
.try_spawn:
        mov bl, [si + spawn_type]
        xor bh, bh
        shl bl, 1
        save_nine_registers
        call [cs:spawn_handler_table + bx]
at 6949h
        restore_nine_registers
        jc .entry_done                  ; not now
at 6954h
        mov bx, enemy_anim_scripts      ; the new enemy's script: its type's first word that
        mov ax, [si + spawn_sprite]     ; equals the start frame
        sub ax, second_range_sprite
        mov dl, [si + spawn_type]
        and dl, 7Fh
        mov dh, 0
at 6965h
.find_header:
        inc bx
        inc bx
        cmp word [bx], anim_type_header
        jne .find_header
at 696Dh
        cmp [bx + 2], dx
        jne .find_header
at 6972h
        add bx, 4
at 6975h
.find_frame:
        cmp [bx], ax
        je .script_found
at 6979h
        inc bx
        inc bx
        jmp .find_frame
at 697Dh
.script_found:
        mov di, [new_enemy_record]
        mov [di + enemy_anim_ptr], bx
at 6984h
.entry_done:                            ; the length byte counts as signed
        mov al, [si + spawn_length]
        cbw
        add si, ax
        jmp .next_entry
at 698Bh
.done:
        ret

; move_enemy_on_map: SI = an enemy record whose entry has spawn_flag_map_collision. Walls
; turn it (or it climbs them), floors and slopes stop its fall or bounce it, gravity pulls
; it; x, y, vx, vy, the script pointer and the entry's flags may change. AX, BX, CX, DX and
; ES kept.
routine move_enemy_on_map
        push ax
        push bx
        push cx
        push dx
        push es
        mov cl, 4
        mov ax, [si + sprite_object_y]  ; BX: the map offset of the feet's tile
        sar ax, cl
        mov bh, al
        mov ax, [si + sprite_object_x]
        sar ax, cl
        mov bl, al
        mov es, [map_segment]
        mov dl, [es:bx]                 ; DL: the feet's tile, DH: the body's (above it)
        mov dh, [es:bx - 100h]
        mov ax, [si + enemy_vx]
        cmp ax, 0
        je .look_ahead                  ; AX: the step toward vx, 0, 1 or -1
at 69B4h
        mov ax, 1
        jg .look_ahead
at 69B9h
        neg ax
at 69BBh
.look_ahead:                            ; AL: the side class of the body's next tile
        add bx, ax
        mov al, [es:bx - 100h]
        mov bx, tile_side_class_table
        xlat
        mov bx, [si + enemy_entry]
        test byte [bx + spawn_flags], spawn_flag_wall_climber
        jz .not_climbing
at 69CFh
        test byte [bx + spawn_flags], spawn_flag_climbing
        jz .not_climbing
at 69D5h
        or al, al
        jz .wall_ends
at 69D9h
        mov ax, [si + enemy_vx]         ; climbing: the step toward the wall is taken back
        sar ax, cl
        sub [si + sprite_object_x], ax
        jmp .done
at 69E3h
.wall_ends:                             ; onto the top: 16 px up, walking on
        call anim_back_to_previous_sequence
at 69E6h
        mov word [si + enemy_vy], 0
        and byte [bx + spawn_flags], ~spawn_flag_climbing & 0FFh
        sub word [si + sprite_object_y], 16
        jmp .done
at 69F6h
.not_climbing:
        or al, al
        jz .floor
at 69FAh
        test byte [bx + spawn_flags], spawn_flag_wall_climber
        jz .turn
at 6A00h
        call anim_to_next_sequence      ; starts to climb: up a pixel a frame
at 6A03h
        or byte [bx + spawn_flags], spawn_flag_climbing
        mov word [si + enemy_vy], -16
        mov ax, [si + enemy_vx]
        sar ax, 1
        sar ax, 1
        add [si + sprite_object_x], ax
        jmp .done
at 6A17h
.turn:                                  ; turns round and steps back
        neg word [si + enemy_vx]
        mov ax, [si + enemy_vx]
        sar ax, cl
        add [si + sprite_object_x], ax
at 6A21h
.floor:                                 ; a floor in the body's tile lifts it onto that
        sub word [si + sprite_object_y], 16
        xchg dl, dh
        mov al, dl
        mov bx, tile_ground_class_table
        xlat
        or al, al
        jnz .land
at 6A31h
        add word [si + sprite_object_y], 16
        mov dl, dh
        mov al, dl
        xlat
        or al, al
        jz .fall
at 6A3Eh
.land:                                  ; on the surface: the tile's top + its slope's height
        mov al, dl
        call slope_height_at_object_x
at 6A43h
        and word [si + sprite_object_y], 0FFF0h
        add [si + sprite_object_y], ax
        mov bx, [si + enemy_entry]
        test byte [bx + spawn_flags], spawn_flag_no_bounce
        jnz .stop
at 6A53h
        mov dx, [si + enemy_vy]         ; bounces back at half the speed, when above 20h
        neg dx
        sar dx, 1
        mov ax, dx
        jns .bounce
at 6A5Eh
        neg ax
at 6A60h
.bounce:
        cmp ax, 20h
        ja .set_vy
at 6A65h
.stop:
        xor dx, dx
at 6A67h
.set_vy:
        mov [si + enemy_vy], dx
        jmp .done
at 6A6Ch
.fall:                                  ; gravity, up to 100h and its last step
        cmp word [si + enemy_vy], 100h
        jge .done
at 6A73h
        add word [si + enemy_vy], 10h
at 6A77h
.done:
        pop es
        pop dx
        pop cx
        pop bx
        pop ax
        ret

; slope_height_at_object_x: AL = a tile, SI = a record whose x (+0) lies over it. Out AX =
; the height of the tile's surface at x MOD 16, down from the tile's top (signed). BX and DX
; kept.
routine slope_height_at_object_x
        push bx
        push dx
        mov bx, tile_slope_table
        xlat
        test al, 30h
        jz .height                      ; flat: the byte is the height
at 6A87h
        mov dl, al                      ; a slope: a third of the column within the tile
        mov ax, [si + sprite_object_x]
        and ax, 0Fh
        mov bl, 3
at 6A90h
        div bl
        test dl, 10h
        jz .falling
at 6A97h
        and dl, 0Fh                     ; grows with x
        add al, dl
        jmp .height
at 6A9Eh
.falling:                               ; shrinks with x
        and dl, 0Fh
        sub dl, al
        mov al, dl
at 6AA5h
.height:
        cbw
        pop dx
        pop bx
        ret

; The dispatch tables, by enemy type: the behaviour that drives an enemy of the type, and
; the handler that decides when one comes into play.
code_area behaviour_dispatch, enemy_behaviour_table
        dw update_enemy_charger, update_enemy_leaper, update_enemy_hopper
        dw update_enemy_patroller, update_enemy_jumper, update_enemy_diver
        dw update_enemy_flyer, update_enemy_swooper, update_enemy_pendulum
        dw update_enemy_dropper, update_enemy_yoyo, update_enemy_static
        dw update_enemy_faller
code_area spawn_dispatch, spawn_handler_table
        dw spawn_on_timer, spawn_enemy_if_near_screen, spawn_above_player
        dw spawn_patroller, spawn_still_near_screen, spawn_when_player_below
        dw spawn_near_screen_flags5, spawn_near_screen_flags37, spawn_pendulum
        dw spawn_enemy_at_entry, spawn_near_screen_flags5, spawn_enemy_if_near_screen
        dw spawn_on_ground_near_player
