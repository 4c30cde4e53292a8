; The player's state handlers, the attack and the dust puffs.
;
; update_player turns the frame's input into a state code and calls that code's handler from
; player_state_table with AL = the code, BX = 2 * code (+ 40h in power-up mode), SI = the
; player's record, DS = the data segment and ES = the map. A handler stores the state code
; it stands for (or another one), picks the state's script and moves the player's speed; it
; may change every register but DS, ES and SP. While an attack's script has not reached its
; release frame, every handler but coast and jump-or-glide goes on with the attack instead.

; animation ids the stand handler picks (player_records.h), as the byte offsets of their
; scripts in player_anim_table
slide_script            equ 2 * player_anim_slide
exertion_script         equ 2 * player_anim_exertion
idle_script             equ 2 * player_anim_idle
look_ahead_script       equ 2 * player_anim_look_ahead

slide_speed             equ 8           ; |vx| from which a stop slides
exertion_limit          equ 1Eh         ; a still player this exerted pants
exertion_rest           equ 3           ; ... and rests this much a frame
look_left_column        equ 11h         ; the look-ahead pans until the player stands here
look_right_column       equ 2
idle_window_mask        equ 1FFh        ; the idle animations repeat every 512 ticks
charge_full             equ 30h         ; the meter is raised only up to here
charge_step             equ 2           ; update_player drains 1 a frame
run_dust_frame          equ 17h         ; fast running throws one puff at this count
glide_start_run         equ 18h         ; this much fast running makes the jump a glide
glide_lift              equ 3           ; the glide starts this many pixels higher
jump_impulse_frames     equ 9
door_frames             equ 4
effect_weapon_0         equ 5           ; sound effects of the attack's release
effect_weapon_1         equ 0
effect_heavy_weapon     equ 0Ah
recoil_low              equ 0FFE0h      ; in state 3
recoil_normal           equ 0FFD0h
weapon_hidden           equ 0FFFFh

; player_state_coast: the player lets go: the rain's drift and friction slow him. The state
; stored is the low byte of the new speed, not the code: a speed that changes restarts the
; state's script every frame.
routine player_state_coast
at 5CCEh
        call apply_leftward_drift
at 5CD1h
        call apply_player_friction      ; AX = the new vx
at 5CD4h
        call set_player_state           ; AL = its low byte, BX as we came
at 5CD7h
        call step_player_anim
at 5CDAh
        ret

; player_state_stand: standing, sliding to a stop, the idle animations and the look-ahead
; of a still player. Stores state 0 whatever code chose it (none in the air).
routine player_state_stand
at 5CDBh
        cmp byte [attack_in_progress], 0
        jz .not_attacking
at 5CE2h
        jmp near player_attack_frame
at 5CE5h
.not_attacking:
        push ax
        push bx
        push dx
        mov byte [run_counter], 0
        call apply_leftward_drift
at 5CF0h
        call apply_player_friction
at 5CF3h
        cmp byte [on_platform], 0
        jnz .on_ground
at 5CFAh
        cmp word [player_vy], 0
        jz .on_ground
at 5D01h
        ; in the air: only drift and brake, twice the drift late in a jump
        cmp byte [jump_frame], 4
        jbe .airborne_done
at 5D08h
        call apply_leftward_drift
at 5D0Bh
.airborne_done:
        jmp near .leave
at 5D0Eh
.on_ground:
        mov ax, [player_vx]
        or ax, ax
        jns .speed
at 5D15h
        neg ax
at 5D17h
.speed:
        cmp ax, slide_speed
        jb .slow_or_still
at 5D1Ch
        ; sliding: the way he faces (bit 15 of the frame) against the way he moves
        mov al, [player_frame + 1]
        mov ah, [player_vx + 1]
        rol al, 1
        rol ah, 1
        and ax, 0101h
        cmp al, ah
        jz .slide
at 5D2Eh
        jmp near .default_frame
at 5D31h
.slide:
        mov al, player_anim_slide
        mov bx, slide_script
        call set_player_anim
at 5D39h
        call step_player_anim
at 5D3Ch
        call spawn_dust_puff_every_4th
at 5D3Fh
        jmp .stood
at 5D42h
.slow_or_still:
        or ax, ax
        jz .still
at 5D46h
        jmp near .default_frame
at 5D49h
.still:
        cmp byte [exertion_counter], exertion_limit
        jb .rested
at 5D50h
        cmp byte [input_fire2], 0
        jnz .look_ahead
at 5D57h
        mov al, [input_right]
        and al, [input_left]
        jnz .look_ahead
at 5D60h
        sub byte [exertion_counter], exertion_rest
        mov al, player_anim_exertion
        mov bx, exertion_script
        call set_player_anim
at 5D6Dh
        call step_player_anim
at 5D70h
        jmp .stood
at 5D73h
.rested:
        mov al, [input_right]
        and al, [input_left]
        jnz .look_ahead
at 5D7Ch
        cmp byte [input_fire2], 0
        jz .idle
at 5D83h
.look_ahead:
        cmp byte [on_platform], 0
        jnz .idle
at 5D8Ah
        mov al, player_anim_look_ahead
        mov bx, look_ahead_script
        call set_player_anim
at 5D92h
        call step_player_anim
at 5D95h
        test byte [level_flags], level_flag_no_start_lookahead
        jnz .stood
at 5D9Ch
        cmp byte [camera_freeze], 0
        jnz .stood
at 5DA3h
        ; the player's column in the view; the view pans one column a frame toward him
        mov ax, [player_x]
        mov cl, 4
        sar ax, cl
        sub ax, [camera_x]
        test byte [player_direction], 80h
        jnz .facing_left
at 5DB5h
        cmp ax, look_right_column
        jbe .panned_right
at 5DBAh
        call scroll_right_tile
at 5DBDh
.panned_right:
        jmp .stood
at 5DBFh
.facing_left:
        cmp ax, look_left_column
        jnb .stood
at 5DC4h
        call scroll_left_tile
at 5DC7h
        jmp .stood
at 5DC9h
.idle:
        ; idle windows: tick ranges of every 512 in which a still player fidgets
        mov si, idle_anim_windows
        mov ax, [tick_count]
        and ax, idle_window_mask
at 5DD2h
.next_window:
        cmp ax, [si]
        jb .default_frame
at 5DD6h
        cmp ax, [si + 2]
        jb .fidget
at 5DDBh
        add si, 4
        jmp short .next_window
at 5DE0h
.fidget:
        mov al, player_anim_idle
        mov bx, idle_script
        call set_player_anim
at 5DE8h
        call step_player_anim
at 5DEBh
        jmp .stood
at 5DEDh
.default_frame:
        ; the state's first frame, shown without stepping on
        mov bx, [bx + player_anim_table]
        mov [player_anim_ptr], bx
        mov ax, [bx]
        mov dl, [player_direction]
        and dl, 80h
        or ah, dl
        mov [player_frame], ax
        mov byte [player_anim_id], 0
at 5E08h
.stood:
        mov byte [player_state], state_standing
at 5E0Dh
.leave:
        pop dx
        pop bx
        pop ax
        ret

; spawn_dust_puff_every_4th: a dust puff at the player's feet on every fourth frame.
routine spawn_dust_puff_every_4th
at 5E11h
        test byte [frame_counter], 3
        jnz short spawn_dust_puff_at_player.done
        ; on into spawn_dust_puff_at_player

; spawn_dust_puff_at_player: the next record of the dust-puff ring (slots 6-10, used from
; the last down to the first) at the player's feet. AX and BX kept.
routine spawn_dust_puff_at_player
at 5E18h
        push ax
        push bx
        mov bx, [dust_puff_ring_ptr]
        mov ax, [player_x]
        mov [bx + sprite_object_x], ax
        mov ax, [player_y]
        mov [bx + sprite_object_y], ax
        mov word [bx + sprite_object_sprite_word], dust_puff_sprite
        sub bx, sprite_object_size
        cmp bx, dust_puff_objects
        jnb .ring_on
at 5E37h
        mov bx, dust_puff_last
at 5E3Ah
.ring_on:
        mov [dust_puff_ring_ptr], bx
        pop bx
        pop ax
at 5E40h
.done:
        ret

; spawn_dust_puff_at: the same at AX = x, DX = y (a block hit). AX, BX, DX kept.
routine spawn_dust_puff_at
at 5E41h
        push bx
        mov bx, [dust_puff_ring_ptr]
        mov [bx + sprite_object_x], ax
        mov [bx + sprite_object_y], dx
        mov word [bx + sprite_object_sprite_word], dust_puff_sprite
        sub bx, sprite_object_size
        cmp bx, dust_puff_objects
        jnb .ring_on
at 5E59h
        mov bx, dust_puff_last
at 5E5Ch
.ring_on:
        mov [dust_puff_ring_ptr], bx
        pop bx
        ret

; player_state_move_slow: walking, up to 20h; faster he only slows down (the stand
; handler). Charges the attack and opens doors. Stores the low byte of |vx| as the state.
routine player_state_move_slow
at 5E62h
        cmp byte [attack_in_progress], 0
        jz .not_attacking
at 5E69h
        jmp near player_attack_frame
at 5E6Ch
.not_attacking:
        mov byte [exertion_counter], 0
        mov byte [door_request], door_frames
        call charge_attack_meter
at 5E79h
        mov ax, [player_vx]
        or ax, ax
        jns .speed
at 5E80h
        neg ax
at 5E82h
.speed:
        mov bp, slow_speed_limit
        cmp ax, bp
        jbe .walk
at 5E89h
        jmp near player_state_stand
at 5E8Ch
.walk:
        call accelerate_player_x
at 5E8Fh
        call set_player_state           ; AL = the speed's low byte
at 5E92h
        call step_player_anim
at 5E95h
        ret

; player_state_brake_charge: braking while the attack charges; opens doors.
routine player_state_brake_charge
at 5E96h
        cmp byte [attack_in_progress], 0
        jz .not_attacking
at 5E9Dh
        jmp near player_attack_frame
at 5EA0h
.not_attacking:
        mov byte [run_counter], 0
        mov byte [door_request], door_frames
        call set_player_state
at 5EADh
        call step_player_anim
at 5EB0h
        call apply_player_friction
at 5EB3h
        call charge_attack_meter
at 5EB6h
        ret

; charge_attack_meter: +2 a frame up to 30h; update_player drains 1 a frame, so the meter
; gains 1 a charging frame and settles at 31h-32h.
routine charge_attack_meter
at 5EB7h
        cmp byte [charge_meter], charge_full
        ja .full
at 5EBEh
        add byte [charge_meter], charge_step
at 5EC3h
.full:
        ret

; player_state_move_fast: running, up to 50h. In power-up mode running at 40h or more
; counts toward the glide, with one dust puff on the way.
routine player_state_move_fast
at 5EC4h
        cmp byte [attack_in_progress], 0
        jz .not_attacking
at 5ECBh
        jmp near player_attack_frame
at 5ECEh
.not_attacking:
        push ax
        mov ax, [player_vx]
        or ax, ax
        jns .speed
at 5ED6h
        neg ax
at 5ED8h
.speed:
        cmp ax, 40h
        jl .run
at 5EDDh
        cmp byte [power_up_mode], 0
        jz .run
at 5EE4h
        add byte [run_counter], 1       ; counts up to FFh and stays
        sbb byte [run_counter], 0
        cmp byte [run_counter], run_dust_frame
        jnz .run
at 5EF5h
        call spawn_dust_puff_at_player
at 5EF8h
.run:
        pop ax
        add byte [exertion_counter], 1
        sbb byte [exertion_counter], 0
        mov bp, fast_speed_limit
        call accelerate_player_x
at 5F09h
        call apply_leftward_drift
at 5F0Ch
        call set_player_state
at 5F0Fh
        call step_player_anim
at 5F12h
        ret

; player_state_jump_or_glide: the jump, or after long fast running in power-up mode the
; start of a glide, which update_player steers from the next frame on.
routine player_state_jump_or_glide
at 5F13h
        cmp byte [run_counter], glide_start_run
        jb short player_state_jump.jump
at 5F1Ah
        mov byte [glide_flags], 1
        mov byte [glide_reserve], 18h
        sub word [player_y], glide_lift
        mov byte [run_counter], 0
        jmp short player_state_jump.drift

; player_state_jump: the longer the state is held, the higher the jump: an impulse on each
; of its first nine frames, gravity after. Right after a landing it acts as standing.
routine player_state_jump
at 5F30h
        cmp byte [attack_in_progress], 0
        jnz short player_attack_frame
at 5F37h
        cmp byte [landing_lockout], 0
        jz .jump
at 5F3Eh
        jmp near player_state_stand
at 5F41h
.jump:
        mov byte [on_platform], 0
        mov bl, [jump_frame]
        xor bh, bh
        inc byte [jump_frame]
        cmp bl, jump_impulse_frames
        jnb .fall
at 5F55h
        shl bx, 1
        mov ax, [bx + jump_impulse_table]
        cmp byte [power_up_mode], 0
        jz .impulse
at 5F62h
        sar ax, 1
at 5F64h
.impulse:
        add [player_vy], ax
        jmp short .steer
at 5F6Ah
.fall:
        mov bp, fall_speed_limit
        call apply_player_gravity
at 5F70h
.steer:
        ; only a speed of 0-2Fh is steered (a negative one brakes, unsigned)
        mov bp, jump_speed_limit
        cmp [player_vx], bp
        jb .accelerate
at 5F79h
        call apply_player_friction
at 5F7Ch
        jmp short .animate
at 5F7Eh
.accelerate:
        call accelerate_player_x
at 5F81h
.animate:
        mov al, state_jumping
        mov bx, 2 * state_jumping
        call set_player_state
at 5F89h
        call step_player_anim
at 5F8Ch
.drift:
        call apply_leftward_drift
at 5F8Fh
        call apply_leftward_drift
at 5F92h
        ret

; player_attack_frame: a frame of the attack: its script steps on (a new state code starts
; it, the same code goes on), the weapon's strength is set, quadrupled while the meter is
; charged (in 8 bits: 40h and more lose their high bits). At the release frame the
; cooldown, the sound, the recoil and the projectile; on every other frame the weapon's
; sprite beside the player. Entered at begin_player_attack (5F96) with the state code in
; AL from player_state_table.
routine player_attack_frame
at 5F93h
        mov al, [player_state]
at 5F96h
        call set_player_state           ; begin_player_attack
at 5F99h
        call step_player_anim
at 5F9Ch
        call apply_player_friction
at 5F9Fh
        add byte [exertion_counter], 1
        sbb byte [exertion_counter], 0
        mov al, weapon_entry_size
        mul byte [weapon_index]
        mov bx, ax                      ; the weapon's entry in weapon_table
        mov al, [bx + weapon_table + weapon_entry_strength]
        cmp byte [charge_meter], 0
        jz .strength
at 5FBCh
        shl al, 1
        shl al, 1
at 5FC0h
.strength:
        mov [weapon_strength], al
        mov al, [player_anim_flags]
        and al, anim_flag_release
        xor al, anim_flag_release
        mov [attack_in_progress], al
        jz .release
at 5FCFh
        jmp near .weapon_frame
at 5FD2h
.release:
        mov al, [bx + weapon_table + weapon_entry_cooldown]
        mov [attack_cooldown], al
        mov dx, effect_weapon_0
        mov al, [weapon_index]
        or al, al
        jz .sound
at 5FE3h
        mov dl, effect_weapon_1
        cmp al, 1
        jz .sound
at 5FE9h
        mov dl, effect_heavy_weapon
at 5FEBh
.sound:
        call play_sound_effect
at 5FEEh
        ; the recoil lifts him, less in state 3 and not in state 6
        mov al, [player_state]
        xor dx, dx
        cmp al, state_no_recoil
        jz .recoil
at 5FF7h
        mov dx, recoil_low
        cmp al, state_low_recoil
        jz .recoil
at 5FFEh
        mov dx, recoil_normal
        call spawn_dust_puff_every_4th
at 6004h
.recoil:
        cmp byte [on_platform], 0
        jnz .throw
at 600Bh
        add [player_vy], dx
at 600Fh
.throw:
        mov al, [bx + weapon_table + weapon_entry_flags]
        shr al, 1                       ; CF = the weapon throws
        jnb .no_projectile
at 6017h
        call find_free_projectile_slot
at 601Ah
        jc .no_projectile
at 601Ch
        and al, 3                       ; the projectile's behaviour
        mov [si + projectile_behaviour], al
        mov bx, [bx + weapon_table + weapon_entry_frame_list]
at 6025h
.find_launch:
        ; the launch descriptor follows the frame list's end word
        inc bx
        inc bx
        cmp word [bx], weapon_frame_list_end
        jnz .find_launch
at 602Dh
        add bx, launch_script
        mov [si + projectile_anim_ptr], bx
        mov ax, [bx]                    ; the script's first word: the sprite word
        mov cx, [bx + launch_vx - launch_script]
        mov bx, [bx + launch_vy - launch_script]
        mov [si + projectile_vy], bx
        mov dl, [player_direction]
        and dl, 80h
        jz .launch
at 6047h
        or ah, dl                       ; thrown to the left: mirrored, vx negated
        neg cx
at 604Bh
.launch:
        mov [si + sprite_object_sprite_word], ax
        mov [si + projectile_vx], cx
        sar cx, 1
        sar cx, 1
        sar cx, 1
        sar cx, 1
        sar bx, 1
        sar bx, 1
        sar bx, 1
        sar bx, 1
        ; one step away from where the weapon was last shown
        mov ax, [held_weapon_x]
        add ax, cx
        mov [si + sprite_object_x], ax
        mov ax, [held_weapon_y]
        add ax, bx
        mov [si + sprite_object_y], ax
        mov ax, weapon_hidden
        jmp short .place_weapon
at 6075h
.no_projectile:
        cmp byte [air_time], 0
        jz .weapon_frame
at 607Ch
        mov ax, weapon_hidden
        jmp short .place_weapon
at 6081h
.weapon_frame:
        ; the weapon's sprite for the player's frame, from the weapon's frame list
        mov si, [bx + weapon_table + weapon_entry_frame_list]
        mov ax, [player_frame]
        mov dh, ah
        and ax, sprite_word_number
        mov bx, -weapon_frame_size
at 6090h
.next_frame:
        add bx, weapon_frame_size
        mov cx, [si + bx + weapon_frame_player_frame]
        cmp cx, weapon_frame_list_end
        jz .done
at 609Bh
        cmp cx, ax
        jnz .next_frame
at 609Fh
        mov ax, [si + bx + weapon_frame_sprite]
        mov cx, [si + bx + weapon_frame_x]
        and dh, 80h
        jz .place_weapon
at 60AAh
        or ah, dh                       ; facing left: mirrored, x offset negated
        neg cx
at 60AEh
.place_weapon:
        ; placed where the player will be after this frame's move
        mov [held_weapon_sprite], ax
        mov ax, [player_x]
        mov dx, [player_vx]
        sar dx, 1
        sar dx, 1
        sar dx, 1
        sar dx, 1
        add ax, dx
        sub ax, cx
        mov [held_weapon_x], ax
        mov ax, [player_y]
        mov dx, [player_vy]
        sar dx, 1
        sar dx, 1
        sar dx, 1
        sar dx, 1
        add ax, dx
        sub ax, [si + bx + weapon_frame_y]
        mov [held_weapon_y], ax
at 60DEh
.done:
        ret
