; The roaming boss in combat: the player's weapons against its target part (its guard part
; eats projectiles), the player against its parts, and the player's damage that this boss
; and the level-5 boss deal: a unit of energy lost, thrown out where he can catch it again.

hit_spacing_frames      equ 16h         ; a hit this near the last one does nothing
boss_hit_effect         equ 8
boss_flash_bit          equ 40h         ; sprite word bit 14, in the high byte
boss_dying              equ 6
boss_recoiling          equ 5
dying_vy                equ 0FF80h      ; -80h
knock_back_strength     equ 14h         ; a stronger weapon knocks the boss back
knock_back_vx           equ 30h
knock_back_vy           equ 0FFC0h      ; -40h, twice that while falling
guard_sprite_a          equ 19Dh        ; the guard part's two looks that stop projectiles
guard_sprite_b          equ 19Ch
part_drawn_bit          equ 20h         ; sprite word bit 13, in the high byte
contact_vy              equ 0FFC0h      ; -40h: landing on the target part
contact_high_vy         equ 0FF80h      ; -80h with up held
contact_effect          equ 3
hurt_effect             equ 1
counter_calm            equ 4           ; contact lowers the counter by 4 - the parameter
player_hurt_frames      equ 2Ch
player_hurt_vy          equ 0FF80h      ; -80h
player_hurt_vx          equ 80h
player_hurt_slipperiness equ 3
units_per_heart_less_1  equ 5
unit_rise               equ 30h
unit_sprite             equ 2046h       ; an energy unit, collectable
unit_vx                 equ 30h
unit_vy                 equ 0FF80h      ; -80h

; check_boss_hit_by_weapons: the held weapon, then the four projectiles, against the boss; the
; first that hits counts, unless the last counted hit was at most 22 frames ago. A counted hit
; flashes the body, costs the weapon's strength in hit points and restarts the state's timer;
; a strong one knocks the boss back, away from the player. The killing hit sends the boss into
; its dying state; that weapon, like one that hits too soon, stays. Clobbers AX, CX, DX, SI.
routine check_boss_hit_by_weapons
at 80DEh
        mov si, held_weapon_x
        call test_weapon_vs_boss
at 80E4h
        jc .hit
at 80E6h
        mov si, projectile_objects
        mov cx, projectile_count
at 80ECh
.projectile:
        call test_weapon_vs_boss
at 80EFh
        jc .hit
at 80F1h
        add si, sprite_object_size
        loop .projectile
at 80F6h
        ret
at 80F7h
.hit:
        mov ax, [frame_counter]
        mov dx, ax
        sub ax, [roaming_boss_last_hit]
        jns .spacing
at 8102h
        neg ax
at 8104h
.spacing:
        cmp ax, hit_spacing_frames
        jbe .done
at 8109h
        mov [roaming_boss_last_hit], dx
        mov dx, boss_hit_effect
        call play_sound_effect
at 8113h
        or byte [boss_part_objects + sprite_object_sprite_word + 1], boss_flash_bit
        or byte [boss_part_objects + sprite_object_size + sprite_object_sprite_word + 1], boss_flash_bit
        or byte [boss_part_objects + 2 * sprite_object_size + sprite_object_sprite_word + 1], boss_flash_bit
        or byte [boss_part_objects + 3 * sprite_object_size + sprite_object_sprite_word + 1], boss_flash_bit
        or byte [boss_part_objects + 4 * sprite_object_size + sprite_object_sprite_word + 1], boss_flash_bit
        mov byte [power_up_mode], 0
        call increment_boss_counter
at 8134h
        mov al, [weapon_strength]
        xor ah, ah
        sub [roaming_boss + boss_hit_points], ax
        jns .alive
at 813Fh
        mov byte [roaming_boss + boss_state], boss_dying
        mov word [roaming_boss_vy], dying_vy
        jmp short .done
at 814Ch
.alive:
        cmp al, knock_back_strength
        jbe .restart
at 8150h
        mov ax, [roaming_boss + boss_x]
        mov dx, knock_back_vx
        cmp ax, [player_x]
        jge .away
at 815Ch
        neg dx
at 815Eh
.away:
        mov [roaming_boss_vx], dx
        mov ax, knock_back_vy
        cmp word [roaming_boss_vy], 0
        jle .knocked
at 816Ch
        shl ax, 1
at 816Eh
.knocked:
        mov [roaming_boss_vy], ax
        mov byte [roaming_boss + boss_state], boss_recoiling
at 8176h
.restart:
        mov word [roaming_boss_timer], 0
        mov word [si + sprite_object_sprite_word], sprite_word_free
at 8181h
.done:
        ret

; test_weapon_vs_boss: SI = a weapon's slot. CF = 1 when it touches the boss's target part.
; While the guard part shows one of its two guarding looks, a weapon touching it is used up
; and does no harm. Changes DI.
routine test_weapon_vs_boss
at 8182h
        cmp word [si + sprite_object_sprite_word], sprite_word_free
        jz short weapon_missed_boss
at 8188h
        mov di, [boss_guard_slot]
        mov ax, [di + sprite_object_sprite_word]
        and ax, sprite_word_number
        cmp ax, guard_sprite_a
        jz .guarding
at 8197h
        cmp ax, guard_sprite_b
        jnz .target
at 819Ch
.guarding:
        call sprites_overlap_with_stomp
at 819Fh
        jnc .target
at 81A1h
        mov word [si + sprite_object_sprite_word], sprite_word_free
        jmp short weapon_missed_boss
at 81A8h
.target:
        mov di, [boss_target_slot]
        call sprites_overlap_with_stomp
at 81AFh
        ret

; The way out without a hit (the two bytes before it are not known to be reached).
code_area weapon_missed_boss, 81B2h
        clc
        ret

; check_player_vs_boss: unless a life is being lost, the boss's contact part and guard part
; hurt the player (both may in one frame); coming down on its target part he bounces off,
; higher with up held, and the boss takes nothing. Changes SI, DI, AX, DX.
routine check_player_vs_boss
at 81B4h
        cmp byte [death_countdown], 0
        jnz .done
at 81BBh
        mov si, player_x
        mov di, [boss_contact_slot]
        call hurt_player_on_boss_part
at 81C5h
        mov di, [boss_guard_slot]
        call hurt_player_on_boss_part
at 81CCh
        mov di, [boss_target_slot]
        call sprites_overlap_with_stomp
at 81D3h
        jnc .done
at 81D5h
        cmp byte [stomp_count], 0
        jz .done
at 81DCh
        mov ax, contact_vy
        cmp byte [input_up], 0
        jz .bounce
at 81E6h
        mov ax, contact_high_vy
        mov dx, contact_effect
        call play_sound_effect
at 81EFh
.bounce:
        mov [player_vy], ax
at 81F2h
.done:
        ret

; hurt_player_on_boss_part: SI = the player, DI = a part's slot. A part drawn in the last pass
; that touches him calms the boss a little (its parameter decides how much; never below 0),
; costs him a unit and knocks him away from the boss. Every frame of contact costs a unit:
; the hurt timer is not looked at. Changes AX, DX.
routine hurt_player_on_boss_part
at 81F3h
        cmp word [di + sprite_object_sprite_word], sprite_word_free
        jz .none
at 81F9h
        test byte [di + sprite_object_sprite_word + 1], part_drawn_bit
        jnz .drawn
at 81FFh
.none:
        jmp short .done
at 8201h
.drawn:
        call sprites_overlap_with_stomp
at 8204h
        jnc .none
at 8206h
        mov al, counter_calm
        sub al, [roaming_boss + boss_leap]
        sub [boss_counter], al
        jns .hurt
at 8212h
        mov byte [boss_counter], 0
at 8217h
.hurt:
        call damage_player
at 821Ah
        mov dx, hurt_effect
        call play_sound_effect
at 8220h
        mov byte [player_hurt_timer], player_hurt_frames
        mov byte [attack_in_progress], 0
        mov word [player_vy], player_hurt_vy
        mov byte [player_slipperiness], player_hurt_slipperiness
        mov ax, player_hurt_vx
        mov dx, [player_x]
        cmp dx, [roaming_boss + boss_x]
        jge .away
at 8242h
        neg ax
at 8244h
.away:
        mov [player_vx], ax
        mov byte [glide_flags], 0
at 824Ch
.done:
        ret

; damage_player: the player loses a unit of energy (a heart when the units run out, a life
; when the hearts do), and the unit flies out of him, to the right when the units left are
; even: an item he can catch again. When no item record is free the unit is lost all the
; same. Keeps every register.
routine damage_player
at 824Dh
        push ax
        push cx
        push dx
        dec byte [energy_units]
        jns .thrown
at 8256h
        mov byte [energy_units], units_per_heart_less_1
        dec byte [energy_hearts]
        jns .thrown
at 8261h
        call lose_life_or_game_over
at 8264h
.thrown:
        mov ax, [player_x]
        mov [item_spawn_x], ax
        mov ax, [player_y]
        sub ax, unit_rise
        mov [item_spawn_y], ax
        mov cx, 1
        mov ax, unit_vx
        test byte [energy_units], 1
        jz .throw
at 8280h
        neg ax
at 8282h
.throw:
        mov word [item_spawn_sprite], unit_sprite
        mov dx, unit_vy
        call spawn_bouncing_items
at 828Eh
        pop dx
        pop cx
        pop ax
        ret
