; The spawn handlers: the spawn loop calls the handler of an idle entry's type (SI = the
; entry, CL = 4); it decides whether the enemy comes into play now and, when it does, fills
; a free enemy record from the entry, sets the entry's flags and `new_enemy_record` and
; returns CF clear; CF set: not now. Any register may change. And the small routines the
; enemies share: the spawn timer, the free record and spark searches, the near-screen and
; despawn tests, the script's sequence steps and the thread sparks of hanging enemies.

; The timer handlers' own tick of their entry's timer (SI the entry): up by one, staying at
; FFh; then the delay compared with the timer SHR 2 (above: not ready).
%macro tick_entry_timer 0
        add byte [si + spawn_timer], 1
        sbb byte [si + spawn_timer], 0
        mov al, [si + spawn_timer]
        shr al, 1
        shr al, 1
        cmp [si + spawn_delay], al
%endmacro

; A spawned enemy's record from its entry (DI the record, SI the entry): not stomped yet,
; noted as the new record, at the entry's place, with its start sprite and the entry.
%macro fill_record_from_entry 0
        mov byte [di + enemy_stomps], 0
        mov [new_enemy_record], di
        mov ax, [si + spawn_x]
        mov [di + sprite_object_x], ax
        mov ax, [si + spawn_y]
        mov [di + sprite_object_y], ax
        mov ax, [si + spawn_sprite]
        mov [di + sprite_object_sprite_word], ax
        mov [di + enemy_entry], si
%endmacro

; spawn_when_player_below: the player well below the entry (or far to its side), then the
; timer; no near-screen test.
routine spawn_when_player_below
        mov ax, [si + spawn_y]
        cmp [player_y], ax
        jle .not_now                    ; the player must be lower than the entry
at 7D24h
        mov ax, [si + spawn_x]
        sub ax, [player_x]
        jns .side
at 7D2Dh
        neg ax
at 7D2Fh
.side:
        cmp ax, 280h
        jge .not_now
at 7D34h
        cmp ax, 140h
        jge .timer                      ; far to the side: no height test
at 7D39h
        mov ax, [player_y]
        sub ax, [si + spawn_y]
        cmp ax, 0B4h
        jle .not_now
at 7D44h
        cmp ax, 168h
        jge .not_now
at 7D49h
.timer:                                 ; counts up to FFh and stays there
        tick_entry_timer
        ja .not_now
at 7D5Dh
        call spawn_enemy_at_entry
at 7D60h
        jc .not_now
at 7D62h
        mov byte [si + spawn_flags], spawn_flag_dies_falling | spawn_flag_may_respawn | spawn_flag_alive | spawn_flag_map_collision | spawn_flag_climbing
        mov byte [si + spawn_timer], 0
        clc
        ret
at 7D6Ch
.not_now:
        stc
        ret

; spawn_on_timer: once the timer is ready, as soon as the entry is near the screen, up to
; 63 px above its place.
routine spawn_on_timer
        tick_entry_timer
        ja .not_now
at 7D82h
        call spawn_enemy_if_near_screen
at 7D85h
        jc .not_now
at 7D87h
        mov byte [si + spawn_flags], spawn_flag_dies_falling | spawn_flag_may_respawn | spawn_flag_alive | spawn_flag_dormant | spawn_flag_no_bounce
        call get_random_byte
at 7D8Eh
        and al, 3Fh
        cbw
        sub [di + sprite_object_y], ax
        clc
        ret
at 7D96h
.not_now:
        stc
        ret
at 7D98h
ground_ambush_not_now:                  ; within reach of the ambush's short branches
        jmp spawn_on_ground_near_player.not_now

; spawn_on_ground_near_player: an ambush on the ground beside the player, at the next of
; the eight ambush offsets, standing on a floor found below or around the player's row;
; paused on level 5 while the screen shakes or once the boss is beaten.
routine spawn_on_ground_near_player
        cmp byte [level_number], 5
        jne .timer
at 7DA2h
        cmp byte [screen_shake_counter], 0
        jne short ground_ambush_not_now
at 7DA9h
        cmp word [boss5_phase], 3
        je short ground_ambush_not_now
at 7DB0h
.timer:
        mov cl, 4
        tick_entry_timer
        ja short ground_ambush_not_now
at 7DC6h
        mov ax, [player_y]              ; the player inside the entry's tile box (bytes)
        xchg ax, dx
        mov ax, [player_x]
        sar ax, cl
        sub al, [si + spawn_box_column]
        jb short ground_ambush_not_now
at 7DD4h
        cmp [si + spawn_box_width], al
        jb short ground_ambush_not_now
at 7DD9h
        mov ax, dx
        sar ax, cl
        sub al, [si + spawn_box_row]
        jb short ground_ambush_not_now
at 7DE2h
        cmp [si + spawn_box_height], al
        jb short ground_ambush_not_now
at 7DE7h
        call find_free_enemy_slot
at 7DEAh
        jc short ground_ambush_not_now
at 7DECh
        mov byte [di + enemy_stomps], 0
        mov [new_enemy_record], di
        mov dx, [player_x]
        mov bx, [ambush_offset_index]   ; the offsets in turn, whether or not a floor is
        mov ax, [bx + ambush_offsets]   ; found
        add ax, dx
        mov [di + sprite_object_x], ax
        inc bx
        inc bx
        and bx, 2 * ambush_offset_count - 1
        mov [ambush_offset_index], bx
        xor bx, bx                      ; faces the player
        cmp dx, ax
        jge .facing
at 7E13h
        not bx
at 7E15h
.facing:                                ; the floor: from 4 rows below the player's up
        mov [di + enemy_vx], bx
        mov ax, [di + sprite_object_x]
        sar ax, cl
        mov bl, al
        mov dx, [player_y]
        sar dx, cl
        add dl, 4
        mov bh, dl
        mov bp, bx                      ; BP: the map offset searched
        mov ax, [map_segment]
        mov es, ax
        mov dh, [map_rows]              ; DX: the end of the map
        mov dl, 0
        mov bx, tile_ground_class_table
        mov cl, 10                      ; tries
at 7E3Bh
.search:
        cmp bp, dx
        jae .up
at 7E3Fh
        mov al, [es:bp + 0]             ; a floor tile,
        xlat
        or al, al
        jz .up
at 7E48h
        mov al, [es:bp - 100h]          ; no floor right above it,
        xlat
        or al, al
        jnz .up
at 7E52h
        mov al, [es:bp - 200h]          ; and none above that either
        xlat
        or al, al
        jz .found
at 7E5Ch
.up:
        sub bp, 100h
        cmp bp, 300h
        jl .give_up
at 7E66h
        dec cl
        jnz .search
at 7E6Ah
.give_up:
        jmp spawn_on_ground_near_player.not_now
at 7E6Ch
.found:                                 ; stands on the floor tile's top line
        mov ax, bp
        mov al, 0
        mov cl, 4
        shr ax, cl
        mov [di + sprite_object_y], ax
        mov ax, [si + spawn_sprite]
        mov [di + sprite_object_sprite_word], ax
        mov [di + enemy_entry], si
        mov byte [si + spawn_flags], spawn_flag_dies_falling | spawn_flag_may_respawn | spawn_flag_alive | spawn_flag_dormant
        mov byte [di + enemy_state], 0
        mov word [di + enemy_vy], 0
        mov al, [si + spawn_hit_points]
        mov [di + enemy_hit_points], al
        clc
        ret
at 7E95h
.not_now:
        stc
        ret

; spawn_patroller: near the screen; the patroller starts at speed 0, and its entry's flags
; keep what they held (on level 6 it climbs).
routine spawn_patroller
        mov byte [si + patrol_speed], 0
        mov al, [si + spawn_flags]
        push ax
        call spawn_enemy_if_near_screen
at 7EA2h
        pop ax
        jc short spawn_on_ground_near_player.not_now
at 7EA5h
        or al, spawn_flag_dies_falling | spawn_flag_alive
        cmp byte [level_number], 6
        jne .flags
at 7EAEh
        or al, spawn_flag_climbing
at 7EB0h
.flags:
        mov [si + spawn_flags], al
        clc
        ret

; spawn_near_screen_flags5: near the screen; dies falling, alive.
routine spawn_near_screen_flags5
        call spawn_enemy_if_near_screen
at 7EB8h
        jc .done
at 7EBAh
        mov byte [si + spawn_flags], spawn_flag_dies_falling | spawn_flag_alive
at 7EBEh
.done:
        ret

; spawn_pendulum: near the screen; the swing starts at angle 0 and speed 0.
routine spawn_pendulum
        call spawn_enemy_if_near_screen
at 7EC2h
        jc .done
at 7EC4h
        mov byte [si + spawn_flags], spawn_flag_dies_falling | spawn_flag_alive
        mov di, [new_enemy_record]
        mov al, [si + pendulum_largest_angle]
        mov byte [si + pendulum_angle], 0
        mov byte [si + pendulum_speed], 0
at 7ED7h
.done:
        ret

; spawn_near_screen_flags37: near the screen; dies falling, may respawn, alive, dormant,
; stops dead when it lands.
routine spawn_near_screen_flags37
        call spawn_enemy_if_near_screen
at 7EDBh
        jc .done
at 7EDDh
        mov byte [si + spawn_flags], spawn_flag_dies_falling | spawn_flag_may_respawn | spawn_flag_alive | spawn_flag_dormant | spawn_flag_no_bounce
at 7EE1h
.done:
        ret

; spawn_still_near_screen: near the screen and a record free; dies falling, alive.
routine spawn_still_near_screen
        mov ax, [si + spawn_x]
        mov dx, [si + spawn_y]
        call is_point_near_screen
at 7EEBh
        jc .done
at 7EEDh
        call find_free_enemy_slot
at 7EF0h
        jc .done                        ; all twelve in play
at 7EF2h
        fill_record_from_entry
        mov byte [si + spawn_flags], spawn_flag_dies_falling | spawn_flag_alive
        xor ax, ax
        mov [di + enemy_vx], ax
        mov [di + enemy_vy], ax
        mov byte [di + enemy_state], 0
        mov al, [si + spawn_hit_points]
        mov [di + enemy_hit_points], al
        clc
at 7F25h
.done:
        ret

; spawn_enemy_if_near_screen: SI = an entry; when its place is near the screen, on as
; spawn_enemy_at_entry; else CF set.
routine spawn_enemy_if_near_screen
        mov ax, [si + spawn_x]
        mov dx, [si + spawn_y]
        call is_point_near_screen
at 7F2Fh
        jc short spawn_enemy_at_entry.done

; spawn_enemy_at_entry: SI = an entry. A free record takes the enemy at the entry's place,
; standing, state 0, its hit points; the entry's flags: dies falling, may respawn, alive,
; dormant. Out CF clear and DI = `new_enemy_record` = the record; CF set: none free.
routine spawn_enemy_at_entry
        call find_free_enemy_slot
at 7F34h
        jc .done
at 7F36h
        fill_record_from_entry
        mov byte [si + spawn_flags], spawn_flag_dies_falling | spawn_flag_may_respawn | spawn_flag_alive | spawn_flag_dormant
        mov word [di + enemy_vx], 0
        mov word [di + enemy_vy], 0
        mov byte [di + enemy_state], 0
        mov al, [si + spawn_hit_points]
        mov [di + enemy_hit_points], al
        clc
at 7F6Bh
.done:
        ret

; spawn_above_player: the player inside the entry's tile box; the enemy appears 0B0h px
; above the player, 0C0h px to his left and right in turn. Dies falling, may respawn, alive.
routine spawn_above_player
        mov ax, [player_y]              ; the tile box as the ground ambush tests it
        xchg ax, dx
        mov ax, [player_x]
        sar ax, cl
        sub al, [si + spawn_box_column]
        jb .done
at 7F7Ah
        cmp [si + spawn_box_width], al
        jb .done
at 7F7Fh
        mov ax, dx
        sar ax, cl
        sub al, [si + spawn_box_row]
        jb .done
at 7F88h
        cmp [si + spawn_box_height], al
        jb .done
at 7F8Dh
        call find_free_enemy_slot
at 7F90h
        jc .done
at 7F92h
        mov byte [di + enemy_stomps], 0
        mov [new_enemy_record], di
        xor byte [spawn_side_toggle], 1
        mov dx, 0C0h
        jz .side
at 7FA4h
        neg dx
at 7FA6h
.side:
        mov ax, [player_x]
        add ax, dx
        mov [di + sprite_object_x], ax
        mov ax, [player_y]
        sub ax, 0B0h
        mov [di + sprite_object_y], ax
        mov ax, [si + spawn_sprite]
        mov [di + sprite_object_sprite_word], ax
        mov [di + enemy_entry], si
        mov byte [si + spawn_flags], spawn_flag_dies_falling | spawn_flag_may_respawn | spawn_flag_alive
        mov byte [di + enemy_state], 0
        mov word [di + enemy_vy], 0
        mov word [di + enemy_vx], 0
        mov al, [si + spawn_hit_points]
        mov [di + enemy_hit_points], al
        clc
at 7FD8h
.done:                                  ; CF set by the failed test
        ret

; spawn_thread_sparks: AL = an angle, DL = a thread length (signed), BX = the entry whose
; place (+9, +0Bh) is the pivot. Three sparks along the thread, at a quarter, a half and
; three quarters of its length, 24 px above the pivot's line. AL, BX, SI and CL kept (the
; hanging enemies go on shifting by CL after it); AH, CH, DX, DI and BP changed.
routine spawn_thread_sparks
        sar dl, 1
        sar dl, 1
        mov ah, dl                      ; AH: the next spark's distance, CH: a quarter
        mov ch, dl
        mov bp, 3
at 7FE4h
.next_spark:
        call find_free_spark
at 7FE7h
        mov dx, [bx + spawn_x]
        mov [di + spark_x], dx
        mov dx, [bx + spawn_y]
        sub dx, 24
        mov [di + spark_y], dx
        mov [di + spark_angle], al
        mov [di + spark_distance], ah
        add ah, ch
        dec bp
        jnz .next_spark
at 8000h
        ret

; tick_spawn_timer: BX = an entry. Its timer counts up, staying at FFh; out AL = the timer
; SHR 2 and CF set while that is below the entry's delay (not ready).
routine tick_spawn_timer
        add byte [bx + spawn_timer], 1
        sbb byte [bx + spawn_timer], 0
        mov al, [bx + spawn_timer]
        shr al, 1
        shr al, 1
        cmp al, [bx + spawn_delay]
        ret

; find_free_spark: out DI = the first free spark record of `spark_list`. Its one caller is
; the thread loop of spawn_thread_sparks. The search relies on a free one: these bytes do not
; stop at the list's end, and with every record busy they would walk on into the level's
; tile tables after the list and take a word there for a spark. The step to the next record
; is therefore run by a block written by hand (game/actors/spark_search_bound.cpp): past the
; last record it leaves the thread loop through its RET at 8000h, so a thread places no
; spark once the list is full and nothing outside the list is written.
routine find_free_spark
        mov di, spark_list
at 8017h
.next:
        cmp word [di + spark_x], spark_free
        je .found
at 801Ch
interpreted
        add di, spark_record_size       ; the bytes the hand-written step stands for
        jmp .next
end_interpreted
at 8021h
.found:
        ret

; is_point_near_screen: AX = x, DX = y in world pixels. CF clear when the point lies within
; the view widened by two tiles left and above and three right and below; then AX and DX
; are its column and row from the view's corner. CL = 4. BX, SI, DI kept.
routine is_point_near_screen
        mov cl, 4
        sar ax, cl
        sub ax, [camera_x]
        cmp ax, -2
        jl .far
at 802Fh
        cmp ax, 16h
        jg .far
at 8034h
        sar dx, cl
        sub dx, [camera_y]
        cmp dx, -2
        jl .far
at 803Fh
        cmp dx, 0Dh
        jg .far
at 8044h
        clc
        ret
at 8046h
.far:
        stc
        ret

; anim_back_to_previous_sequence: SI = an enemy record. Its script pointer goes back to the
; nearest negative word before it, so the next step restarts the sequence that word closes.
; Every register kept.
routine anim_back_to_previous_sequence
        push bx
        mov bx, [si + enemy_anim_ptr]
at 804Ch
.back:
        dec bx
        dec bx
        cmp word [bx], 0
        jge .back
at 8053h
        mov [si + enemy_anim_ptr], bx
        pop bx
        ret

; anim_to_next_sequence: SI = an enemy record. Its script pointer goes past the next
; negative word: to the start of the next sequence. Every register kept.
routine anim_to_next_sequence
        push bx
        mov bx, [si + enemy_anim_ptr]
at 805Ch
.forward:
        cmp word [bx], 0
        jl .past
at 8061h
        inc bx
        inc bx
        jmp .forward
at 8065h
.past:
        inc bx
        inc bx
        mov [si + enemy_anim_ptr], bx
        pop bx
        ret

; find_free_enemy_slot: out CF clear and DI = the first free enemy record; CF set when all
; twelve are in play (DI past the last). Every other register kept.
routine find_free_enemy_slot
        push cx
        mov cx, enemy_count
        mov di, enemy_objects
at 8073h
.next:
        cmp word [di + sprite_object_sprite_word], sprite_word_free
        je .found
at 8079h
        add di, enemy_record_size
        loop .next
at 807Eh
        pop cx
        stc
        ret
at 8081h
.found:
        pop cx
        clc
        ret

; check_enemy_despawn: SI = an enemy record; check_enemy_despawn_at from its own place.
routine check_enemy_despawn
        mov ax, [si + sprite_object_x]
        mov dx, [si + sprite_object_y]

; check_enemy_despawn_at: SI = an enemy record, AX, DX = the place to judge it by. An enemy
; that was not drawn in the last frame and is not dying goes when that place is more than
; 140h px to the side of the player or 12Ch px above or below him: below state 0Ah its entry
; may spawn it again, from 0Ah on the entry is released. Out BX = the entry; AX, DX changed.
routine check_enemy_despawn_at
        mov bx, [si + enemy_entry]
        cmp byte [si + enemy_state], enemy_dying
        je .stays
at 8092h
        test byte [si + sprite_object_sprite_word + 1], sprite_word_drawn >> 8
        jnz .stays
at 8098h
        sub ax, [player_x]
        jns .side
at 809Eh
        neg ax
at 80A0h
.side:
        cmp ax, 140h
        ja .goes
at 80A5h
        mov ax, dx
        sub ax, [player_y]
        jns .height
at 80ADh
        neg ax
at 80AFh
.height:
        cmp ax, 12Ch
        jbe .stays
at 80B4h
.goes:
        cmp byte [si + enemy_state], enemy_releasing_states
        jb .freed
at 80BAh
        jmp release_enemy_slot
at 80BDh
.freed:
        mov word [si + sprite_object_sprite_word], sprite_word_free
        and byte [bx + spawn_flags], ~spawn_flag_alive & 0FFh
        mov byte [bx + spawn_timer], 0
at 80CAh
.stays:
        ret

; anim_skip_to_end_marker: DI = an enemy record. Its script pointer goes past the next
; death mark, to the death sequence. Every register kept.
routine anim_skip_to_end_marker
        push si
        mov si, [di + enemy_anim_ptr]
at 80CFh
.forward:
        inc si
        inc si
        cmp word [si], anim_death_mark
        jne .forward
at 80D7h
        inc si
        inc si
        mov [di + enemy_anim_ptr], si
        pop si
        ret
