; The behaviours of the enemies that live on the ground or jump: each is called once a frame
; for its enemy (SI = the record, CL = 4), after the enemy has moved and its script has
; stepped, and changes the enemy's state, speeds and entry; and the two tails every
; behaviour ends in, the dying fall and the release of the slot.

; update_enemy_charger: aims at the player once and runs at a fixed speed; it counts the
; frames it spends off screen and dies after 9Ah of them in a row.
routine update_enemy_charger
        mov bx, [si + enemy_entry]
        mov cl, 4
        mov al, [si + enemy_state]
        cmp al, 0
        jne .running
at 75D0h
        mov al, [bx + charger_speed]    ; aim: toward the player, right on a tie
        cbw
        mov dx, [player_x]
        cmp dx, [si + sprite_object_x]
        jge .aimed
at 75DCh
        neg ax
at 75DEh
.aimed:
        shl ax, cl
        mov [si + enemy_vx], ax
        add byte [si + enemy_state], 1
        ret
at 75E8h
.running:
        cmp al, 1
        jne .dying
at 75ECh
        test byte [si + sprite_object_sprite_word + 1], sprite_word_drawn >> 8
        jnz .seen
at 75F2h
        inc byte [bx + spawn_timer]
        cmp byte [bx + spawn_timer], 9Ah
        jb .done
at 75FBh
        mov byte [si + enemy_state], enemy_dying
        jmp .done
at 7601h
.seen:
        mov byte [bx + spawn_timer], 0
        jmp .done
at 7607h
.dying:
        cmp al, enemy_dying
        jne .done
at 760Bh
        jmp fall_dead_enemy
at 760Eh
.done:
        ret

; update_enemy_leaper: waits for an action frame of its script, then leaps at the player;
; while it rises and falls, vy grows by 8 a frame up to its limit.
routine update_enemy_leaper
        mov cl, 4
        call check_enemy_despawn
at 7614h
        mov al, [si + enemy_state]
        cmp al, 0
        jne .leaping
at 761Bh
        cmp byte [enemy_frame_flags], 0
        je .done
at 7622h
        mov byte [si + enemy_state], 1  ; leaps: awake, toward the player, left on a tie
        and byte [bx + spawn_flags], ~spawn_flag_dormant & 0FFh
        mov al, [bx + leaper_speed_x]
        cbw
        shl ax, cl
        mov dx, [player_x]
        cmp dx, [si + sprite_object_x]
        jg .aimed
at 7638h
        neg ax
at 763Ah
.aimed:
        mov [si + enemy_vx], ax
        mov al, [bx + leaper_speed_up]
        cbw
        shl ax, cl
        neg ax
        mov [si + enemy_vy], ax
        ret
at 7649h
.leaping:
        cmp al, 1
        jne .dying
at 764Dh
        mov al, [bx + leaper_fall_limit]
        cbw
        shl ax, cl
        cmp [si + enemy_vy], ax
        jge .done
at 7658h
        add word [si + enemy_vy], 8
        ret
at 765Dh
.dying:
        cmp al, enemy_dying
        jne .done
at 7661h
        jmp fall_dead_hopper
at 7664h
.done:
        ret

; update_enemy_hopper: falls in, lands, waits for an action frame, runs at the player for
; 1Eh ticks of four frames, stops and leaves at its next action frame. In level 5 a screen
; shake cuts its run short.
routine update_enemy_hopper
        call check_enemy_despawn
at 7668h
        mov al, [si + enemy_state]
        cmp byte [level_number], 5
        jne .falling_in
at 7672h
        cmp byte [screen_shake_counter], 0
        je .falling_in
at 7679h
        cmp al, 3
        je .falling_in
at 767Dh
        cmp al, enemy_dying
        je .falling_in
at 7681h
        mov byte [bx + spawn_timer], 1  ; the run ends at the next tick
at 7685h
.falling_in:
        cmp al, 0
        jne .landed
at 7689h
        or byte [bx + spawn_flags], spawn_flag_map_collision | spawn_flag_dormant
        cmp word [si + enemy_vy], 0
        jne .falling
at 7693h
        mov byte [si + enemy_state], 1
at 7697h
.falling:
        ret
at 7698h
.landed:
        cmp al, 1
        jne .running
at 769Ch
        cmp word [si + enemy_vy], 0
        je .wait
at 76A2h
        mov byte [si + enemy_state], 0
        ret
at 76A7h
.wait:
        mov byte [bx + spawn_timer], 1Eh
        mov byte [si + enemy_state], 2
        call anim_to_next_sequence
at 76B2h
        ret
at 76B3h
.running:
        cmp al, 2
        jne .leaving
at 76B7h
        mov ax, [si + enemy_vx]         ; |vx| below 10h: not running yet
        or ax, ax
        jns .speed
at 76BEh
        neg ax
at 76C0h
.speed:
        cmp ax, 10h
        jae .countdown
at 76C5h
        cmp byte [enemy_frame_flags], 0
        je .done
at 76CCh
        mov byte [bx + spawn_flags], spawn_flag_dies_falling | spawn_flag_may_respawn | spawn_flag_alive | spawn_flag_map_collision
        mov dl, [bx + hopper_run_speed] ; runs at the player, left on a tie
        xor dh, dh
        mov ax, [player_x]
        cmp [si + sprite_object_x], ax
        jl .run
at 76DCh
        neg dx
at 76DEh
.run:
        mov [si + enemy_vx], dx
at 76E1h
.countdown:                             ; a tick every fourth frame
        test byte [frame_counter], 3
        jnz .done
at 76E8h
        dec byte [bx + spawn_timer]
        jnz .done
at 76EDh
        mov byte [si + enemy_state], 3  ; stops, keeping its facing, and leaves play soon
        mov word [si + enemy_vy], 0
        mov cl, 15
        sar word [si + enemy_vx], cl
        mov byte [bx + spawn_flags], spawn_flag_may_respawn | spawn_flag_alive | spawn_flag_dormant | spawn_flag_no_bounce
        call anim_to_next_sequence
at 7702h
.done:
        ret
at 7703h
.leaving:
        cmp al, 3
        jne short fall_dead_hopper
at 7707h
        cmp byte [enemy_frame_flags], 0
        je .gone
at 770Eh
        jmp release_enemy_slot
at 7711h
.gone:
        ret

; fall_dead_hopper: the dying state within the hopper, as fall_dead_enemy: AL = the state,
; BX = the entry.
routine fall_dead_hopper
        cmp al, enemy_dying
        jne .done
at 7716h
        test byte [bx + spawn_flags], spawn_flag_dies_falling
        jnz .falls
at 771Ch
        jmp release_enemy_slot
at 771Fh
.falls:
        test byte [si + sprite_object_sprite_word + 1], sprite_word_drawn >> 8
        jnz .gravity
at 7725h
        mov dx, [player_y]
        cmp dx, [si + sprite_object_y]
        jge .gravity
at 772Eh
        jmp release_enemy_slot
at 7731h
.gravity:
        cmp word [si + enemy_vy], 0F0h
        jge .done
at 7738h
        add word [si + enemy_vy], 0Fh
at 773Ch
.done:
        ret

; update_enemy_patroller: walks to and fro between its two x limits, speeding up and
; slowing down by 3 a frame up to its top speed; out of sight and far from the player it
; leaves play, its entry kept.
routine update_enemy_patroller
        mov bx, [si + enemy_entry]
        test byte [si + sprite_object_sprite_word + 1], sprite_word_drawn >> 8
        jnz .patrol
at 7746h
        cmp byte [si + enemy_state], enemy_dying
        je .patrol
at 774Ch
        mov ax, [si + sprite_object_y]  ; off screen: 190 px above or below the player,
        sub ax, [player_y]              ; or 480 px beyond its limits, is too far
        jns .distance_y
at 7755h
        neg ax
at 7757h
.distance_y:
        cmp ax, 0BEh
        jae .leave
at 775Ch
        mov ax, [bx + patrol_left]
        mov dx, [player_x]
        cmp dx, ax
        jl .left_of_range
at 7767h
        mov ax, [bx + patrol_right]
        add ax, 1E0h
        cmp ax, dx
        jg .patrol
at 7771h
        jmp .leave
at 7773h
.left_of_range:
        add dx, 1E0h
        cmp dx, ax
        jge .patrol
at 777Bh
.leave:
        mov word [si + sprite_object_sprite_word], sprite_word_free
        and byte [bx + spawn_flags], ~spawn_flag_alive & 0FFh
        ret
at 7785h
.patrol:
        mov al, [si + enemy_state]
        cmp al, 0
        jne .moving_left
at 778Ch
        mov al, [bx + patrol_speed]     ; right: the speed of the frame before, then up by 3
        cbw
        mov [si + enemy_vx], ax
        add ax, 3
        mov dl, [bx + patrol_top_speed]
        xor dh, dh
        cmp ax, dx
        jg .right_limit
at 779Fh
        mov [bx + patrol_speed], al
at 77A2h
.right_limit:
        mov ax, [bx + patrol_right]
        cmp ax, [si + sprite_object_x]
        jge .done
at 77A9h
        mov byte [si + enemy_state], 1
        ret
at 77AEh
.moving_left:
        cmp al, 1
        jne .dying
at 77B2h
        mov al, [bx + patrol_speed]     ; left: the speed of the frame before, then down by 3
        cbw
        mov [si + enemy_vx], ax
        sub ax, 3
        mov dl, [bx + patrol_top_speed]
        xor dh, dh
        neg dx
        cmp ax, dx
        jl .left_limit
at 77C7h
        mov [bx + patrol_speed], al
at 77CAh
.left_limit:
        mov ax, [bx + patrol_left]
        cmp ax, [si + sprite_object_x]
        jl .done
at 77D1h
        mov byte [si + enemy_state], 0
        ret
at 77D6h
.dying:
        cmp al, enemy_dying
        jne .done
at 77DAh
        jmp fall_dead_enemy
at 77DDh
.done:
        ret

; update_enemy_jumper: faces the player, waits for its timer and the player within range,
; jumps at him, rises, falls, lands and jumps again when the timer is ready again.
routine update_enemy_jumper
        call check_enemy_despawn
at 77E1h
        mov cl, 4
        cmp word [si + enemy_vx], 0
        jne .state
at 77E9h
        mov dx, 1                       ; at rest it faces the player, right on a tie
        mov ax, [player_x]
        cmp [si + sprite_object_x], ax
        jle .face
at 77F3h
        neg dx
at 77F5h
.face:
        mov [si + enemy_vx], dx
at 77F8h
.state:
        mov al, [si + enemy_state]
        cmp al, 0
        jne .rising
at 77FFh
        call tick_spawn_timer
at 7802h
        jc .done
at 7804h
        mov ax, [player_x]              ; the player within range, in whole tiles
        sub ax, [si + sprite_object_x]
        jns .distance_x
at 780Bh
        neg ax
at 780Dh
.distance_x:
        sar ax, cl
        cmp [bx + jumper_range_x], al
        jb .done
at 7814h
        mov ax, [player_y]
        sub ax, [si + sprite_object_y]
        jns .distance_y
at 781Ch
        neg ax
at 781Eh
.distance_y:
        sar ax, cl
        cmp [bx + jumper_range_y], al
        jae .jump
at 7825h
        jmp .done
at 7827h
.jump:                                  ; at the player, left on a tie
        mov al, [bx + jumper_speed_up]
        cbw
        shl ax, cl
        neg ax
        mov [si + enemy_vy], ax
        mov al, [bx + jumper_speed_x]
        cbw
        shl ax, cl
        mov dx, [player_x]
        cmp dx, [si + sprite_object_x]
        jg .jump_x
at 7840h
        neg ax
at 7842h
.jump_x:
        mov [si + enemy_vx], ax
        mov byte [si + enemy_state], 0Ah
        mov al, [bx + spawn_flags]      ; over the map, no bounce, alive
        and al, 0D3h
        or al, spawn_flag_alive | spawn_flag_map_collision | spawn_flag_no_bounce
        mov [bx + spawn_flags], al
        call anim_to_next_sequence
at 7856h
.done:
        ret
at 7857h
.rising:
        cmp al, 0Ah
        jne .falling
at 785Bh
        cmp word [si + enemy_vy], 0
        jl .rising_done
at 7861h
        mov byte [si + enemy_state], 0Bh
        call anim_to_next_sequence
at 7868h
.rising_done:
        ret
at 7869h
.falling:
        cmp al, 0Bh
        jne .landed
at 786Dh
        cmp word [si + enemy_vy], 0
        jg .rising_done
at 7873h
        mov byte [si + enemy_state], 0Ch ; back to the sequence before the rising one
        call anim_back_to_previous_sequence
at 787Ah
        call anim_back_to_previous_sequence
at 787Dh
        mov word [si + enemy_vx], 0
        mov byte [bx + spawn_timer], 0
        ret
at 7887h
.landed:
        cmp al, 0Ch
        jne .dying
at 788Bh
        call tick_spawn_timer
at 788Eh
        jnc .jump                       ; no range test for the next jumps
at 7890h
.dying:                                 ; (after the timer AL holds its count, no state)
        cmp al, enemy_dying
        jne .end
at 7894h
        jmp fall_dead_enemy
at 7897h
.end:
        ret

; update_enemy_static: only leaves play out of sight.
routine update_enemy_static
        call check_enemy_despawn
at 7C8Fh
        ret

; update_enemy_faller: waits for its timer, drops under gravity, then walks at the player.
; Other states than 0-2 go on into the dying fall.
routine update_enemy_faller
        call check_enemy_despawn
at 7C93h
        mov al, [si + enemy_state]
        cmp al, 0
        jne .falling
at 7C9Ah
        call tick_spawn_timer
at 7C9Dh
        jc .waiting
at 7C9Fh
        mov ax, [si + sprite_object_y]  ; ready, but B0h px or more below the player: gone
        sub ax, [player_y]
        cmp ax, 0B0h
        jge short release_enemy_slot
at 7CABh
        or byte [bx + spawn_flags], spawn_flag_map_collision
        mov byte [si + enemy_state], 1
at 7CB3h
.waiting:
        ret
at 7CB4h
.falling:
        cmp al, 1
        jne .walking
at 7CB8h
        cmp word [si + enemy_vy], 0
        jne .done
at 7CBEh
        mov byte [si + enemy_state], 2  ; landed: walks at the player, left on a tie
        mov dx, 20h
        mov ax, [player_x]
        cmp [si + sprite_object_x], ax
        jl .walk
at 7CCCh
        neg dx
at 7CCEh
.walk:
        mov [si + enemy_vx], dx
        call anim_to_next_sequence
at 7CD4h
.done:
        ret
at 7CD5h
.walking:
        cmp al, 2
        jne short fall_dead_enemy
at 7CD9h
        ret

; fall_dead_enemy: the dying state FFh of every behaviour (AL = the state, BX = the entry,
; SI = the record). Without spawn_flag_dies_falling the enemy goes at once; with it, it
; falls faster each frame until it is out of sight below the player.
routine fall_dead_enemy
        cmp al, enemy_dying
        jne .done
at 7CDEh
        test byte [bx + spawn_flags], spawn_flag_dies_falling
        jz short release_enemy_slot
at 7CE4h
        test byte [si + sprite_object_sprite_word + 1], sprite_word_drawn >> 8
        jnz .gravity
at 7CEAh
        mov dx, [player_y]
        cmp dx, [si + sprite_object_y]
        jl short release_enemy_slot
at 7CF3h
.gravity:
        cmp word [si + enemy_vy], 0F0h
        jge .done
at 7CFAh
        add word [si + enemy_vy], 0Fh
at 7CFEh
.done:
        ret

; release_enemy_slot: SI = the record, BX = its entry. The slot is freed and the entry
; rests; it is used up unless spawn_flag_may_respawn. Out BX = the entry.
routine release_enemy_slot
        mov byte [bx + spawn_timer], 0
        mov bx, [si + enemy_entry]
        mov word [si + sprite_object_sprite_word], sprite_word_free
        and byte [bx + spawn_flags], ~spawn_flag_alive & 0FFh
        test byte [bx + spawn_flags], spawn_flag_may_respawn
        jnz .done
at 7D15h
        mov word [bx + spawn_sprite], spawn_used_up
at 7D1Ah
.done:
        ret
