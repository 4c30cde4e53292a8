; The player's frame: the keys that give up a life, quit and pause, the input folded into a
; state code and that state's handler, the move by the speed, the map collision, the part
; sprite of power-up movement and the frame's counters.
;
; The input value has bit 4 right, bit 3 left, bit 2 up, bit 1 down and bit 0 fire, each
; bit 0 of its input flag; input_state_table turns it into the state code, and the code
; (+ 40h in power-up mode) picks the handler from player_state_table.

glide_start_speed       equ 0A0h        ; falling faster than this in power-up mode glides
thrust_top              equ 6
thrust_lift             equ 4           ; from this thrust up a glide rises
thrust_rest             equ 3           ; the thrust drifts back here while nothing is held
glide_rise_speed        equ 0FFC0h
glide_lift_speed        equ 10h         ; thrust at the top only counts from this fall on
refill_factor           equ 5
glide_changed           equ 2           ; glide_flags: thrust changed this frame
player_x_lowest         equ 8
player_x_limit          equ 0FF8h
view_columns_right      equ 14h         ; the player stops this many columns past the scroll limit
glide_frame_fast        equ 30h         ; the glide's frames by speed, and by low thrust
glide_frame_fast_speed  equ 40h
glide_frame_slow_speed  equ 20h
glide_frame_by_thrust   equ 33h
run_sprite_step         equ 18h         ; running this long shows the part's next sprite

; update_player: once a frame from the frame loop; every register but the flags kept, DS
; and ES as they came.
routine update_player
at 5850h
        save_nine_registers
        mov ax, data_segment
        mov ds, ax
        mov word [held_weapon_sprite], 0FFFFh   ; the weapon slot shows nothing unless asked
        cmp byte [death_countdown], 0
        jnz .quit_key
at 586Bh
        ; F1 gives up a life; this frame nothing else happens
        cmp byte [key_table + key_lose_life_scan], 0
        jz .quit_key
at 5872h
        call lose_life
at 5875h
        dec byte [death_countdown]
        jmp near .leave
at 587Ch
.quit_key:
        cmp byte [key_table + key_quit_scan], 0
        jz .secret_keys
at 5883h
        mov byte [exit_request], 1
at 5888h
.quit_held:
        cmp byte [key_table + key_quit_scan], 0
        jz .quit_held
at 588Fh
        jmp near .leave
at 5892h
.secret_keys:
        call check_secret_text_keys
at 5895h
        jc .read
at 5897h
        call draw_status_bar            ; a text screen was shown: the panel again
at 589Ah
.read:
        mov es, [map_segment]
        mov si, player_x
        call wait_while_paused
at 58A4h
        call read_input
at 58A7h
        mov ah, [input_left]
        or ah, [input_right]
        mov [horizontal_input], ah
        mov ah, [input_up]
        or ah, [input_down]
        mov [vertical_input], ah
        ; the facing follows left or right held alone
        cmp byte [input_right], 0
        jz .not_right
at 58C6h
        cmp byte [input_left], 0
        jnz .input_value
at 58CDh
        cmp word [player_direction], 1
        jz .input_value
at 58D4h
        mov word [player_direction], 1
        mov word [state_frames], 0
        jmp short .input_value
at 58E2h
.not_right:
        cmp byte [input_left], 0
        jz .input_value
at 58E9h
        cmp word [player_direction], 0FFFFh
        jz .input_value
at 58F0h
        mov word [player_direction], 0FFFFh
        mov word [state_frames], 0
at 58FCh
.input_value:
        mov ah, 0
        mov al, [input_right]
        shr al, 1
        rcl ah, 1
        mov al, [input_left]
        shr al, 1
        rcl ah, 1
        mov al, [input_up]
        shr al, 1
        rcl ah, 1
        mov al, [input_down]
        shr al, 1
        rcl ah, 1
        mov al, [input_fire]
        shr al, 1
        rcl ah, 1
        cmp byte [attack_cooldown], 0
        jz .state_code
at 5928h
        mov ah, 0                       ; no input while the attack cools down
at 592Ah
.state_code:
        mov bl, ah
        mov bh, 0
        mov al, [bx + input_state_table]
        mov ah, [player_hurt_timer]
        mov [held_weapon_blink], ah     ; the weapon blinks with the player
        cmp ah, hurt_force_time
        jb .state_change
at 593Fh
        mov al, state_hurt
at 5941h
.state_change:
        cmp [player_state], al
        jz .count_state
at 5947h
        mov word [state_frames], 0
        mov byte [player_anim_id], 0
at 5952h
.count_state:
        add word [state_frames], 1      ; up to FFFFh
        sbb word [state_frames], 0
        mov bl, al
        shl bx, 1
        cmp byte [power_up_mode], 0
        jnz .power_up
at 5967h
        jmp near .handler
at 596Ah
.power_up:
        add bx, power_up_table_offset
        and byte [glide_flags], 1
        jnz .gliding
at 5974h
        jmp near .glide_start
at 5977h
.gliding:
        ; up spends the glide's reserve on thrust, down refills it from the speed
        cmp byte [input_up], 0
        jz .down
at 597Eh
        cmp byte [power_up_thrust], thrust_top
        jnz .thrust_up
at 5985h
        cmp word [player_vy], glide_lift_speed
        jle .spend
at 598Ch
        or byte [glide_flags], glide_changed
        jmp short .spend
at 5993h
.thrust_up:
        inc byte [power_up_thrust]
at 5997h
.spend:
        cmp byte [glide_reserve], 0
        jz .down
at 599Eh
        dec byte [glide_reserve]
        cmp byte [power_up_thrust], thrust_lift
        jb .move
at 59A9h
        mov word [player_vy], glide_rise_speed
        jmp short .move
at 59B1h
.down:
        cmp byte [input_down], 0
        jnz .down_held
at 59B8h
        sub byte [glide_reserve], 1     ; the reserve runs out, down to 0
        adc byte [glide_reserve], 0
        jmp short .move
at 59C4h
.down_held:
        cmp byte [power_up_thrust], 0
        jz .thrust_changed
at 59CBh
        dec byte [power_up_thrust]
at 59CFh
.thrust_changed:
        or byte [glide_flags], glide_changed
        cmp byte [power_up_thrust], 1
        ja .move
at 59DBh
        ; refill by |vx| / 16 while the reserve is below five times that
        push ax
        mov ax, [player_vx]
        sar ax, 1
        sar ax, 1
        sar ax, 1
        sar ax, 1
        jns .refill
at 59E9h
        neg ax
at 59EBh
.refill:
        mov dl, al
        mov ah, refill_factor
        mul ah
        cmp [glide_reserve], al
        jnb .refilled
at 59F7h
        add [glide_reserve], dl
at 59FBh
.refilled:
        pop ax
        jmp short .move
at 59FEh
.glide_start:
        cmp word [player_vy], glide_start_speed
        jle .handler
at 5A06h
        mov byte [glide_flags], 1
at 5A0Bh
.handler:
        call [bx + player_state_table]
at 5A0Fh
.move:
        ; sideways by vx / 16, kept inside the map's sides and the level's right end
        mov ax, [player_x]
        mov dx, [player_vx]
        mov cl, 4
        sar dx, cl
        add ax, dx
        mov bx, [right_scroll_limit]
        add bx, view_columns_right
        shl bx, cl
        cmp ax, bx
        jge .fall
at 5A29h
        cmp ax, player_x_lowest
        jl .fall
at 5A2Eh
        cmp ax, player_x_limit
        jge .fall
at 5A33h
        mov [player_x], ax
at 5A36h
.fall:
        mov ax, [player_vy]
        mov cl, 4
        sar ax, cl
        add [player_y], ax
        call player_map_collision
at 5A44h
        call attach_power_up_sprite
at 5A47h
        ; the frame's counters, each down to 0
        mov ax, 1
        sub [charge_meter], al
        adc [charge_meter], ah
        sub [attack_cooldown], al
        adc [attack_cooldown], ah
        sub [screen_shake_counter], al
        adc [screen_shake_counter], ah
        sub [unused_counter], al
        adc [unused_counter], ah
        sub [death_countdown], al
        adc [death_countdown], ah
        sub [door_request], al
        adc [door_request], ah
        sub [item_blink], al
        adc [item_blink], ah
        sub word [power_up_timer], 1
        adc word [power_up_timer], 0
at 5A8Ch
.leave:
        restore_nine_registers
        ret

; attach_power_up_sprite: in power-up mode the part sprite in the weapon slot beside the
; player, by the player's frame; gliding shows a glide frame first. AX, BX, CX, DX and SI
; changed.
routine attach_power_up_sprite
at 484Eh
        cmp byte [power_up_mode], 0
        jnz .power_up
at 4855h
        jmp near .done
at 4858h
.power_up:
        cmp byte [glide_flags], 0
        jz .part
at 485Fh
        ; the glide frame: by speed, or by the thrust while it is low
        and word [player_frame], sprite_word_mirrored
        mov bx, glide_frame_fast
        mov ax, [player_vx]
        or ax, ax
        jns .speed
at 486Fh
        neg ax
at 4871h
.speed:
        cmp ax, glide_frame_fast_speed
        ja .by_thrust
at 4876h
        inc bx
        cmp ax, glide_frame_slow_speed
        ja .by_thrust
at 487Ch
        inc bx
at 487Dh
.by_thrust:
        mov al, [power_up_thrust]
        cmp al, thrust_rest
        jnb .glide_frame
at 4884h
        mov bl, glide_frame_by_thrust
        sub bl, al
at 4888h
.glide_frame:
        or [player_frame], bx
at 488Ch
.part:
        mov ax, [player_frame]
        mov dx, ax
        and ax, sprite_word_number
        and dh, 80h                     ; the facing
        mov si, power_up_part_table
        cmp word [input_up], 0          ; up and down: neither held?
        jnz .find
at 48A1h
        ; the thrust drifts one step toward its rest
        cmp byte [power_up_thrust], thrust_rest
        mov bl, 1
        jz .find
at 48AAh
        jb .drift
at 48ACh
        neg bl
at 48AEh
.drift:
        add [power_up_thrust], bl
at 48B2h
.find:
        mov cx, [si]
        jcxz .done
at 48B6h
        cmp cx, ax
        jnz .next
at 48BAh
        mov al, [si + part_entry_x]
        cbw
        mov cx, ax
        mov ax, [si + part_entry_sprite]
        cmp ax, part_by_thrust
        jb .facing
at 48C8h
        mov bl, [power_up_thrust]
        mov bh, 0
        shl bx, 1
        mov ax, [bx + thrust_sprite_table]
at 48D4h
.facing:
        test dh, 80h
        jz .running
at 48D9h
        or ah, dh
        neg cx
at 48DDh
.running:
        cmp byte [run_counter], run_sprite_step
        jbe .show
at 48E4h
        cmp al, part_by_thrust
        jnb .show
at 48E8h
        inc ax
at 48E9h
.show:
        mov [held_weapon_sprite], ax
        mov ax, cx
        add ax, [player_x]
        mov [held_weapon_x], ax
        mov al, [si + part_entry_y]
        cbw
        add ax, [player_y]
        mov [held_weapon_y], ax
        ret
at 4901h
.next:
        add si, part_entry_size
        jmp short .find
at 4906h
.done:
        ret

; wait_while_paused: P held stops everything until it is let go, pressed and let go again.
routine wait_while_paused
at 6294h
        cmp byte [key_table + key_pause_scan], 0
        jz .done
at 629Bh
.held:
        cmp byte [key_table + key_pause_scan], 0
        jnz .held
at 62A2h
.paused:
        cmp byte [key_table + key_pause_scan], 0
        jz .paused
at 62A9h
.pressed_again:
        cmp byte [key_table + key_pause_scan], 0
        jnz .pressed_again
at 62B0h
.done:
        ret
