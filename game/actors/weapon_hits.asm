; The weapons against the enemies: every flying projectile and the weapon the player holds
; during an attack hit the first enemy they touch (or else a breakable block); an enemy
; whose hit points run out scores through pop-ups and flies off or bursts into energy.

effect_weapon_kill      equ 2
pogo_vy                 equ 0FFB0h      ; -50h: a hit in the air lifts the player
flash_bit               equ 40h         ; sprite word bit 14 (in its high byte): one white frame
attacker_mirrored       equ 80h         ; sprite word bit 15 (in its high byte)
kill_popup_step_x       equ 9           ; each next pop-up of a kill further right ...
kill_popup_step_y       equ 7           ; ... and lower
kill_burst_pieces            equ 6
kill_burst_vx                equ 30h
kill_burst_vy                equ 0FF80h      ; -80h
energy_piece_sprite     equ 2046h       ; the energy piece, drawn
death_jump_strength_max equ 19h
flags_kept_on_map_mask  equ 0C8h        ; climbing, wall climber, map collision ...
flags_kept_on_map       equ 88h         ; ... a climber without the climber bit keeps the map
overlap_reach_x         equ 64          ; px: objects this far apart across never overlap
overlap_reach_y         equ 70          ; rows: nor this far apart up and down
stomp_fall_speed        equ 80h         ; 1/16 px a frame: falling this fast stomps at any depth

; check_weapons_vs_enemies_and_blocks: each flying projectile against the enemies, then
; against the blocks when it hit no enemy; then, outside the power-up movement, the held
; weapon the same way, and a hit with it bounces an airborne player up. The tests use
; full-width boxes and count no stomps.
routine check_weapons_vs_enemies_and_blocks
at 88D7h
        mov byte [exact_overlap], 1
        mov si, projectile_objects
        mov cx, projectile_count
at 88E2h
.projectile:
        cmp word [si + sprite_object_sprite_word], sprite_word_free
        jz .next_projectile
at 88E8h
        call hit_enemies_with_projectile
at 88EBh
        jb .next_projectile
at 88EDh
        call check_weapon_vs_blocks
at 88F0h
.next_projectile:
        add si, sprite_object_size
        loop .projectile
at 88F5h
        cmp byte [power_up_mode], 0
        jnz .done
at 88FCh
        mov si, held_weapon_x
        cmp word [si + sprite_object_sprite_word], sprite_word_free
        jz .done
at 8905h
        call hit_enemies_with_projectile
at 8908h
        jb .pogo
at 890Ah
        call check_weapon_vs_blocks
at 890Dh
        jnb .done
at 890Fh
.pogo:
        ; a standing player is not moved
        cmp word [player_vy], 0
        jz .done
at 8916h
        mov word [player_vy], pogo_vy
at 891Ch
.done:
        mov byte [exact_overlap], 0
        ret

; hit_enemies_with_projectile: the weapon at SI against the enemies in slot order; the first
; one it touches (alive, awake) flashes and loses weapon_strength hit points: below 0 it is
; killed (sound and burst_killed_enemy), else it is knocked back by a quarter of its speed.
; The weapon is then used up and CF = 1; CF = 0 when it touched none.
routine hit_enemies_with_projectile
at 8C21h
        mov di, enemy_objects
        mov dx, enemy_count
at 8C27h
.enemy:
        cmp word [di + sprite_object_sprite_word], sprite_word_free
        jz .next
at 8C2Dh
        cmp byte [di + enemy_state], enemy_dying
        jz .next
at 8C33h
        mov bx, [di + enemy_entry]
        test byte [bx + spawn_flags], spawn_flag_dormant
        jnz .next
at 8C3Ch
        call sprites_overlap_with_stomp
at 8C3Fh
        jnb .next
at 8C41h
        or byte [di + sprite_object_sprite_word + 1], flash_bit
        mov al, [weapon_strength]
        sub [di + enemy_hit_points], al
        jnb .knock_back
at 8C4Dh
        mov dx, effect_weapon_kill
        call play_sound_effect
at 8C53h
        call burst_killed_enemy
at 8C56h
        jmp short .used_up
at 8C58h
.knock_back:
        mov ax, [di + enemy_vx]
        sar ax, 1
        sar ax, 1
        sub [di + sprite_object_x], ax
at 8C61h
.used_up:
        mov word [si + sprite_object_sprite_word], sprite_word_free
        stc
        ret
at 8C68h
.next:
        add di, enemy_record_size
        dec dx
        jz .none
at 8C6Eh
        jmp short .enemy
at 8C70h
.none:
        clc
        ret

; burst_killed_enemy: the enemy at DI (its SpawnEntry at BX) is killed by the record at SI.
; Pop-ups of the entry's kill sprite rise from the enemy, as many as its bounces earned, each
; 9 px right and 7 px lower than the one before and the earlier ones shorter-lived; then it
; either bursts into six energy pieces or, when it dies falling, jumps away from the attacker
; in its death sequence. Keeps BX, CX, SI and DI.
routine burst_killed_enemy
at 8C72h
        mov al, [bx + spawn_kill_popup_base]
        cbw
        add ax, popup_first_sprite
        mov dl, [di + enemy_stomps]
        shr dl, 1
        shr dl, 1
        shr dl, 1
        and dx, 7
        push bx
        mov bx, dx
        mov dl, [bx + kill_popup_count_table]
        pop bx
        push si
        mov si, di
        push word [si + sprite_object_x]
        push word [si + sprite_object_y]
        push di
at 8C96h
.popup:
        call spawn_score_popup
at 8C99h
        ; the pop-ups still to come make this one go 4 frames earlier each
        mov di, [last_popup_slot]
        push dx
        shl dx, 1
        shl dx, 1
        sub [di + popup_timer], dx
        pop dx
        add word [si + sprite_object_y], kill_popup_step_y
        add word [si + sprite_object_x], kill_popup_step_x
        dec dx
        jnz .popup
at 8CB0h
        pop di
        pop word [si + sprite_object_y]
        pop word [si + sprite_object_x]
        pop si
        mov byte [di + enemy_state], enemy_dying
        test byte [bx + spawn_flags], spawn_flag_dies_falling
        jnz .death_jump
at 8CC1h
        mov ax, [di + sprite_object_x]
        mov [item_spawn_x], ax
        mov ax, [di + sprite_object_y]
        mov [item_spawn_y], ax
        mov word [item_spawn_sprite], energy_piece_sprite
        push cx
        mov cx, kill_burst_pieces
        mov ax, kill_burst_vx
        mov dx, kill_burst_vy
        call spawn_bouncing_items
at 8CDFh
        pop cx
        ret
at 8CE1h
.death_jump:
        call anim_skip_to_end_marker
at 8CE4h
        ; the body falls through the map, unless it is a climber that lost its climber bit
        mov al, [bx + spawn_flags]
        mov ah, al
        and ah, ~spawn_flag_map_collision & 0FFh
        and al, flags_kept_on_map_mask
        cmp al, flags_kept_on_map
        jz .jump_speed
at 8CF2h
        mov [bx + spawn_flags], ah
at 8CF5h
.jump_speed:
        mov al, [weapon_strength]
        xor ah, ah
        cmp ax, death_jump_strength_max
        jbe .strength
at 8CFFh
        mov ax, death_jump_strength_max
at 8D02h
.strength:
        shl ax, 1
        shl ax, 1
        mov dx, ax
        shl dx, 1
        neg dx
        mov [di + enemy_vy], dx
        test byte [si + sprite_object_sprite_word + 1], attacker_mirrored
        jz .away
at 8D15h
        neg ax
at 8D17h
.away:
        mov [di + enemy_vx], ax
        ret

; sprites_overlap_with_stomp: do the boxes of the sprite records at SI and DI overlap (CF =
; 1)? Objects 64 px or more apart across or 70 rows or more apart up and down never do. The
; lower object's top must lie above the upper one's bottom line; then, unless exact_overlap
; is set, a stomp is counted (stomp_count 1, stomp_depth the rows the upper one's feet sank
; in) when the player falls fast, or when the feet are in the lower object's top half and the
; lower object is not the player - judged before the horizontal test. Across, the object
; further left must reach past the other's left edge: by its full width with exact_overlap,
; else by half its width. Keeps every register.
routine sprites_overlap_with_stomp
at 8D7Bh
        push ax
        push bx
        push dx
        push si
        push di
        push bp
        mov byte [stomp_count], 0
        mov ax, [si + sprite_object_x]
        sub ax, [di + sprite_object_x]
        jns .distance_x
at 8D8Ch
        neg ax
at 8D8Eh
.distance_x:
        cmp ax, overlap_reach_x
        jb .near_x
at 8D93h
        jmp near .apart
at 8D96h
.near_x:
        mov ax, [si + sprite_object_y]
        sub ax, [di + sprite_object_y]
        jns .distance_y
at 8D9Eh
        neg ax
at 8DA0h
.distance_y:
        cmp ax, overlap_reach_y
        jb .near_y
at 8DA5h
        jmp near .apart
at 8DA8h
.near_y:
        ; SI becomes the lower object (its bottom line further down, or level)
        mov ax, [si + sprite_object_y]
        mov dx, [di + sprite_object_y]
        mov bx, [si + sprite_object_sprite_word]
        cmp ax, dx
        jge .ordered
at 8DB5h
        xchg si, di
        xchg ax, dx
        mov bx, [si + sprite_object_sprite_word]
at 8DBBh
.ordered:
        and bh, sprite_number_bits >> 8
        shl bx, 1
        mov bl, [bx + sprite_size_table + 1]
        xor bh, bh
        sub ax, bx                      ; the lower object's top
        cmp ax, dx
        jge .apart
at 8DCCh
        cmp byte [exact_overlap], 0
        jnz .across
at 8DD3h
        sub dx, ax                      ; how deep the upper object's feet are in
        cmp word [player_vy], stomp_fall_speed
        jge .stomp
at 8DDDh
        shr bx, 1
        cmp dx, bx
        ja .across
at 8DE3h
        cmp si, player_x
        jz .across
at 8DE9h
.stomp:
        inc byte [stomp_count]
        mov [stomp_depth], dx
at 8DF1h
.across:
        ; left edges: DX the lower object's, SI the upper one's; AL the width of the one
        ; further left
        mov bx, [si + sprite_object_sprite_word]
        and bh, sprite_number_bits >> 8
        shl bx, 1
        mov bp, bx
        mov al, [bx + sprite_hotspot_table]
        xor ah, ah
        mov dx, [si + sprite_object_x]
        sub dx, ax
        mov bx, [di + sprite_object_sprite_word]
        and bh, sprite_number_bits >> 8
        shl bx, 1
        mov al, [bx + sprite_hotspot_table]
        mov si, [di + sprite_object_x]
        sub si, ax
        mov al, [ds:bp + sprite_size_table]
        cmp dx, si
        jle .width
at 8E1Eh
        xchg dx, si
        mov al, [bx + sprite_size_table]
at 8E24h
.width:
        xor ah, ah
        cmp byte [exact_overlap], 0
        jnz .reach
at 8E2Dh
        sar ax, 1
at 8E2Fh
.reach:
        add ax, dx
        cmp ax, si
        jle .apart
at 8E35h
        pop bp
        pop di
        pop si
        pop dx
        pop bx
        pop ax
        stc
        ret
at 8E3Dh
.apart:
        pop bp
        pop di
        pop si
        pop dx
        pop bx
        pop ax
        clc
        ret
