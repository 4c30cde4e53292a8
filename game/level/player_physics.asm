; The player's physics and animation: acceleration toward a speed limit, the rain's drift,
; gravity (gentler while gliding), friction, the choice of a script by state code or
; animation id, the step through a script, and the step of every frame in the air.
; Speeds are in 1/16 pixel a frame; the slipperiness of the ground (0-3) shifts both the
; acceleration (10h) and the friction (0Ch) right.

player_friction         equ 0Ch
player_gravity          equ 10h
player_glide_gravity    equ 4
fall_frame              equ 0Ch         ; the fall's frames, the second after a long fall
long_fall_frame         equ 0Dh
long_fall_time          equ 0Ch
power_up_rise_frame     equ 2Dh
landing_lockout_frames  equ 6

; accelerate_player_x: toward the facing while left or right is held, then the speed is
; held within +-BP (also when nothing is held). AX, CX, DX and BP kept.
routine accelerate_player_x
at 62B1h
        push ax
        push cx
        push dx
        push bp
        xor ax, ax
        mov dl, [horizontal_input]
        cmp dl, 0
        jz .step
at 62C0h
        mov ax, [player_direction]      ; +-10h
        shl ax, 1
        shl ax, 1
        shl ax, 1
        shl ax, 1
at 62CBh
.step:
        mov cl, [player_slipperiness]
        sar ax, cl
        add ax, [player_vx]
        mov dx, bp
        cmp ax, dx
        jge .store
at 62DBh
        neg dx
        cmp ax, dx
        jle .store
at 62E1h
        mov dx, ax
at 62E3h
.store:
        mov [player_vx], dx
        pop bp
        pop dx
        pop cx
        pop ax
        ret

; apply_leftward_drift: the rain pushes the player left by rain_intensity / 8; he never
; drifts faster than 60h, nor moves left faster after a drift. AX kept.
routine apply_leftward_drift
at 62ECh
        push ax
        mov ax, [rain_intensity]
        shr ax, 1
        shr ax, 1
        shr ax, 1
        sub [player_vx], ax
        cmp word [player_vx], drift_speed_floor
        jge .done
at 6301h
        mov word [player_vx], drift_speed_floor
at 6307h
.done:
        pop ax
        ret

; apply_player_gravity: +10h a frame up to BP; gliding (glide_flags exactly 1) +4 up to
; BP / 8. A faster fall is cut to the limit at once. Out BP = the new vy; AX, CX, DX kept.
routine apply_player_gravity
at 6309h
        push ax
        push cx
        push dx
        mov ax, player_gravity
        mov dx, [player_vy]
        cmp byte [glide_flags], 1
        jnz .fall
at 631Ah
        mov ax, player_glide_gravity
        sar bp, 1
        sar bp, 1
        sar bp, 1
at 6323h
.fall:
        add ax, dx
        cmp ax, bp
        jge .store
at 6329h
        mov bp, ax
at 632Bh
.store:
        mov [player_vy], bp
        pop dx
        pop cx
        pop ax
        ret

; apply_player_friction: the speed drops toward 0 by 0Ch >> slipperiness and stops there.
; Out AX = the new vx; CX, DX kept.
routine apply_player_friction
at 6333h
        push cx
        push dx
        mov ch, 0                       ; 1: moving left
        mov ax, [player_vx]
        or ax, ax
        jns .brake
at 633Eh
        neg ax
        mov ch, 1
at 6342h
.brake:
        mov dx, player_friction
        mov cl, [player_slipperiness]
        shr dx, cl
        sub ax, dx
        jnb .direction
at 634Fh
        xor ax, ax
at 6351h
.direction:
        or ch, ch
        jz .store
at 6355h
        neg ax
at 6357h
.store:
        mov [player_vx], ax
        pop dx
        pop cx
        ret

; set_player_anim: AL = animation id, BX = 2 * id. A new id starts its script; the same id
; keeps the running one. Out BX = the script pointer; AX kept.
routine set_player_anim
at 635Dh
        cmp [player_anim_id], al
        jz .running
at 6363h
        mov [player_anim_id], al
        mov bx, [bx + player_anim_table]
        mov [player_anim_ptr], bx
        ret
at 636Fh
.running:
        mov bx, [player_anim_ptr]
        ret

; set_player_state: the same by state code (AL = code, BX = its offset in the table).
routine set_player_state
at 6374h
        cmp [player_state], al
        jz .running
at 637Ah
        mov [player_state], al
        mov bx, [bx + player_anim_table]
        mov [player_anim_ptr], bx
        ret
at 6386h
.running:
        mov bx, [player_anim_ptr]
        ret

; step_player_anim: shows the script word at BX (a jump word, bit 15, leads back by its
; negative value to the word shown) with the facing, keeps its flag bits in
; player_anim_flags and moves the script on past it. AX, BX, DX kept.
routine step_player_anim
at 638Bh
        push ax
        push bx
        push dx
        mov ax, [bx]
        or ax, ax
        jns .frame
at 6394h
        add bx, ax
        mov ax, [bx]
at 6398h
.frame:
        mov [player_anim_flags], ah
        and ax, sprite_word_number
        mov dl, [player_direction]
        and dl, 80h
        or ah, dl
        mov [player_frame], ax
        inc bx
        inc bx
        mov [player_anim_ptr], bx
        pop dx
        pop bx
        pop ax
        ret

; update_player_airborne: a frame without ground under the feet: steering up to 50h,
; gravity up to C0h, and the frame of the fall (unless an attack shows its own); falling
; arms the landing lockout. AX and BP kept.
routine update_player_airborne
at 63B5h
        push ax
        push bp
        mov bp, fast_speed_limit
        call accelerate_player_x
at 63BDh
        mov bp, fall_speed_limit
        call apply_player_gravity
at 63C3h
        cmp byte [power_up_mode], 0
        jz .normal
at 63CAh
        mov al, power_up_rise_frame
        cmp word [player_vy], 0
        jl .frame
at 63D3h
        inc ax                          ; falling
        jmp short .frame
at 63D6h
.normal:
        cmp word [player_vy], 0
        jle .done
at 63DDh
        mov byte [landing_lockout], landing_lockout_frames
        cmp byte [attack_in_progress], 0
        jnz .done
at 63E9h
        mov al, fall_frame
        cmp byte [air_time], long_fall_time
        jb .frame
at 63F2h
        mov al, long_fall_frame
at 63F4h
.frame:
        mov ah, [player_direction]
        and ah, 80h
        mov [player_frame], ax
at 63FEh
.done:
        pop bp
        pop ax
        ret
