; The roaming boss a level may define: a five-part body that moves only by jumps, leaps and
; hops within its stretch of the level, watches the player, is provoked by attacks, stamps,
; recoils from strong hits and, beaten, throws out bursts of rewards and a power-set pick-up.
; Its body is composed from its animation script's frames; the health bar, the weapons and
; the player's contact go through the bosses' shared routines.

boss_dying_state        equ 6
boss_gone               equ 0FFh
boss_drawn_high         equ 2000h       ; sprite word bit 13: drawn in the last pass
boss_gravity            equ 10h
boss_fall_limit         equ 0E0h
boss_landing_shake           equ 7
stamp_shake             equ 4
view_reach_x            equ 190h        ; farther away the boss only moves
view_reach_y            equ 0FAh
watch_distance          equ 0FAh
watch_frames            equ 6Eh
calm_hit_points         equ 3Ch         ; fewer: the boss stalks at once
counter_fight           equ 10
counter_stalk           equ 3
stalk_near              equ 4Bh
boss_jump_frame              equ 2Ch
jump_vy                 equ 0FF20h      ; -0E0h
stamp_hit_points        equ 28h
stamp_distance          equ 50h
heavy_hit_points        equ 64h
fight_counter           equ 11
leap_frame              equ 58h
leap_reach_step         equ 50h
leap_divisor            equ 14
leap_fixed_vy           equ 0FFA0h      ; -60h
leap_fixed_speed        equ 30h
fight_middle_hp         equ 32h
fight_middle_band       equ 19h
fight_long_frames       equ 9Ah
fight_short_frames      equ 42h
hop_distance            equ 64h
close_distance          equ 19h
stamp_near              equ 23h
hop_vy                  equ 0FFAFh      ; -51h
hop_speed               equ 50h
stamping_frames         equ 42h
recoil_frames           equ 13h
retreat_frames          equ 2Ch
retreat_vy              equ 0FF9Fh      ; -61h
retreat_speed           equ 30h
script_jump_least       equ 80h
frame_bits              equ 0BFh        ; the bob bit aside
boss_frame_size         equ 20
script_wait             equ roaming_boss_scripts              ; A427
script_watch            equ roaming_boss_scripts + 0Dh        ; A434
script_stalk            equ roaming_boss_scripts + 14h        ; A43B
script_rise             equ roaming_boss_scripts + 37h        ; A45E
script_fall_heavy       equ roaming_boss_scripts + 39h        ; A460
script_fall_light       equ roaming_boss_scripts + 3Bh        ; A462
script_fight_fall       equ roaming_boss_scripts + 3Dh        ; A464
script_fight_near       equ roaming_boss_scripts + 44h        ; A46B
script_fight_close      equ roaming_boss_scripts + 49h        ; A470
script_stamp            equ roaming_boss_scripts + 4Eh        ; A475
script_recoil           equ roaming_boss_scripts + 57h        ; A47E
script_dying            equ roaming_boss_scripts + 59h        ; A480
slot_103_sprite         equ boss_part_objects + sprite_object_sprite_word

; update_roaming_boss: the boss's frame. Changes every general register and ES.
routine update_roaming_boss
at 70D7h
        ; the health bar, while the body was drawn in the last pass and the boss lives
        mov cx, [roaming_boss + boss_hit_points]
        shr cx, 1
        shr cx, 1
        shr cx, 1
        mov dx, [slot_103_sprite]
        cmp dx, sprite_word_free
        jz .no_bar
at 70EAh
        cmp byte [roaming_boss + boss_state], boss_dying_state
        jz .no_bar
at 70F1h
        test dx, boss_drawn_high
        jnz .bar
at 70F7h
.no_bar:
        xor cx, cx
at 70F9h
.bar:
        call show_boss_health_bar
at 70FCh
        ; sideways only within the boss's stretch and never left of x 0
        mov ax, [roaming_boss_vx]
        mov cl, 4
        sar ax, cl
        add ax, [roaming_boss + boss_x]
        js .vertical
at 7109h
        cmp ax, [roaming_boss + boss_x_minimum]
        jl .vertical
at 710Fh
        cmp ax, [roaming_boss + boss_x_maximum]
        jg .vertical
at 7115h
        mov [roaming_boss + boss_x], ax
at 7118h
.vertical:
        mov ax, [roaming_boss_vy]
        sar ax, cl
        add [roaming_boss + boss_y], ax
        cmp word [roaming_boss_vy], 0
        jl .gravity
at 7128h
        ; falling or standing: a floor tile under the feet stops it
        mov dx, [roaming_boss + boss_x]
        sar dx, cl
        mov bl, dl
        mov ax, [roaming_boss + boss_y]
        sar ax, cl
        mov bh, al
        mov es, [map_segment]
        mov al, [es:bx]
        mov bx, tile_ground_class_table
        xlatb
        or al, al
        jz .gravity
at 7146h
        and byte [roaming_boss + boss_y], 0F0h
        cmp word [roaming_boss_vy], 0
        jz .landed
at 7152h
        mov byte [screen_shake_counter], boss_landing_shake
at 7157h
.landed:
        mov word [roaming_boss_vx], 0
        mov word [roaming_boss_vy], 0
        jmp short .facing
at 7165h
.gravity:
        cmp word [roaming_boss_vy], boss_fall_limit
        jge .facing
at 716Dh
        add word [roaming_boss_vy], boss_gravity
at 7172h
.facing:
        xor dl, dl
        mov ax, [roaming_boss + boss_x]
        cmp ax, [player_x]
        jae .faced
at 717Dh
        inc dx
at 717Eh
.faced:
        mov [roaming_boss_facing], dl
        mov ax, [player_x]
        sub ax, [roaming_boss + boss_x]
        jns .distance
at 718Bh
        neg ax
at 718Dh
.distance:
        mov [roaming_boss_distance], ax
        cmp ax, view_reach_x
        jbe .near_x
at 7195h
        jmp near .done
at 7198h
.near_x:
        mov ax, [player_y]
        sub ax, [roaming_boss + boss_y]
        jns .distance_y
at 71A1h
        neg ax
at 71A3h
.distance_y:
        cmp ax, view_reach_y
        jbe .state_0
at 71A8h
        jmp near .done
at 71ABh
.state_0:
        ; waiting for the player
        cmp byte [roaming_boss + boss_state], 0
        jnz .state_1
at 71B2h
        cmp word [roaming_boss_distance], watch_distance
        jnb .waiting
at 71BAh
        mov word [roaming_boss_timer], 0
        mov byte [roaming_boss + boss_state], 1
        jmp near .animate
at 71C8h
.waiting:
        mov byte [boss_counter], 0
        mov word [roaming_boss_script], script_wait
        jmp near .animate
at 71D6h
.state_1:
        ; watching: provoked by time, by attacks, or stalking at once when weak
        cmp byte [roaming_boss + boss_state], 1
        jz .watching
at 71DDh
        jmp near .state_2
at 71E0h
.watching:
        cmp word [roaming_boss_distance], watch_distance
        jb .in_sight
at 71E8h
        mov byte [roaming_boss + boss_state], 0
        jmp near .animate
at 71F0h
.in_sight:
        inc word [roaming_boss_timer]
        cmp word [roaming_boss + boss_hit_points], calm_hit_points
        jnb .calm
at 71FBh
        mov byte [roaming_boss + boss_state], 2
        jmp near .animate
at 7203h
.calm:
        mov word [roaming_boss_script], script_watch
        cmp word [roaming_boss_timer], watch_frames
        jb .attacked
at 7210h
        mov byte [roaming_boss + boss_state], 2
        call increment_boss_counter
at 7218h
.timer_restart:
        mov word [roaming_boss_timer], 0
        jmp near .animate
at 7221h
.attacked:
        cmp byte [attack_in_progress], 0
        jz .provoked
at 7228h
        test byte [frame_counter], 7
        jnz .provoked
at 722Fh
        call increment_boss_counter
at 7232h
        jmp near .animate
at 7235h
.provoked:
        cmp byte [boss_counter], counter_fight
        jb .counter_low
at 723Ch
.to_fight:
        mov byte [roaming_boss + boss_state], 3
        mov word [roaming_boss_timer], 0
        jmp near .animate
at 724Ah
.counter_low:
        cmp byte [boss_counter], counter_stalk
        ja .to_stalk
at 7251h
        jmp near .animate
at 7254h
.to_stalk:
        mov byte [roaming_boss + boss_state], 2
        mov word [roaming_boss_timer], 0
        jmp near .animate
at 7262h
.state_2:
        ; stalking, the jump, the fall and the leap at the player
        cmp byte [roaming_boss + boss_state], 2
        jz .stalking
at 7269h
        jmp near .state_3
at 726Ch
.stalking:
        inc word [roaming_boss_timer]
        cmp word [roaming_boss_timer], boss_jump_frame
        ja .after_jump
at 7277h
        jz .jump
at 7279h
        call check_player_vs_boss
at 727Ch
        cmp word [roaming_boss_distance], stalk_near
        jnb .stalk
at 7283h
        mov byte [roaming_boss + boss_state], 3
        mov word [roaming_boss_timer], 0
        jmp short .stalked
at 7290h
.stalk:
        mov word [roaming_boss_script], script_stalk
at 7296h
.stalked:
        jmp near .animate
at 7299h
.jump:
        call check_player_vs_boss
at 729Ch
        mov word [roaming_boss_vy], jump_vy
        cmp word [roaming_boss + boss_hit_points], stamp_hit_points
        jnb .rise
at 72A9h
        cmp word [roaming_boss_distance], stamp_distance
        jnb .rise
at 72B0h
        mov byte [roaming_boss + boss_state], 4
        mov word [roaming_boss_timer], 0
at 72BBh
.rise:
        mov word [roaming_boss_script], script_rise
        jmp near .animate
at 72C4h
.after_jump:
        cmp word [roaming_boss_vy], 0
        jle .landing_near
at 72CBh
        mov ax, script_fall_heavy
        cmp word [roaming_boss + boss_hit_points], heavy_hit_points
        jge .fall_script
at 72D5h
        mov ax, script_fall_light
at 72D8h
.fall_script:
        mov [roaming_boss_script], ax
at 72DBh
.landing_near:
        cmp word [roaming_boss_distance], stamp_distance
        ja .far
at 72E2h
        mov word [roaming_boss_timer], 0
        mov byte [roaming_boss + boss_state], 3
        mov byte [boss_counter], fight_counter
        jmp near .animate
at 72F5h
.far:
        cmp word [roaming_boss_timer], leap_frame
        jnb .leap_frame
at 72FCh
        jmp near .animate
at 72FFh
.leap_frame:
        ja .landed_check
at 7301h
        ; the leap: aimed at the player when within the boss's reach, else a fixed one
        mov word [roaming_boss_script], script_rise
        mov al, [roaming_boss + boss_leap]
        mov ah, leap_reach_step
        mul ah
        mov dx, ax
        mov ax, [roaming_boss + boss_x]
        sub ax, [player_x]
        push ax
        jns .leap_distance
at 731Ah
        neg ax
at 731Ch
.leap_distance:
        cmp ax, dx
        jbe .aimed
at 7320h
        mov ax, leap_fixed_vy
        mov dx, leap_fixed_speed
        jmp short .leap
at 7328h
.aimed:
        mov cl, leap_divisor
        div cl
        xor ah, ah
        mov cl, 3
        shl ax, cl
        mov dx, ax
        shl ax, 1
        neg ax
at 7338h
.leap:
        mov [roaming_boss_vy], ax
        pop bx
        or bx, bx
        jl .leap_vx
at 7340h
        neg dx
at 7342h
.leap_vx:
        mov [roaming_boss_vx], dx
        jmp near .animate
at 7349h
.landed_check:
        cmp word [roaming_boss_vy], 0
        jz .landed_back
at 7350h
        jmp near .animate
at 7353h
.landed_back:
        mov byte [boss_counter], counter_stalk
        mov word [roaming_boss_timer], 0
        mov byte [roaming_boss + boss_state], 1
        jmp near .animate
at 7366h
.state_3:
        ; fighting near the player
        cmp byte [roaming_boss + boss_state], 3
        jz .fighting
at 736Dh
        jmp near .state_4
at 7370h
.fighting:
        call check_player_vs_boss
at 7373h
        inc word [roaming_boss_timer]
        mov dx, fight_short_frames
        mov ax, [roaming_boss + boss_hit_points]
        sub ax, fight_middle_hp
        jns .band
at 7382h
        neg ax
at 7384h
.band:
        cmp ax, fight_middle_band
        ja .limit
at 7389h
        mov dx, fight_long_frames
at 738Ch
.limit:
        cmp [roaming_boss_timer], dx
        ja .fight_over
at 7392h
        mov ax, [roaming_boss_vy]
        or ax, ax
        jz .standing
at 7399h
        jg .fight_falling
at 739Bh
.rising:
        mov word [roaming_boss_script], script_rise
        jmp near .animate
at 73A4h
.fight_falling:
        mov word [roaming_boss_script], script_fight_fall
        jmp near .animate
at 73ADh
.standing:
        mov ax, [roaming_boss_distance]
        cmp ax, hop_distance
        jnb .hop
at 73B5h
        cmp ax, close_distance
        jbe .close
at 73BAh
        cmp ax, stamp_near
        jbe .to_stamp
at 73BFh
        cmp byte [boss_counter], 0
        jnz .near
at 73C6h
        mov byte [roaming_boss + boss_state], 7
        mov word [roaming_boss_timer], 0
at 73D1h
.near:
        mov word [roaming_boss_script], script_fight_near
        jmp near .animate
at 73DAh
.close:
        mov word [roaming_boss_script], script_fight_close
        jmp near .animate
at 73E3h
.fight_over:
        mov word [roaming_boss_timer], 0
        mov byte [roaming_boss + boss_state], 2
        jmp near .animate
at 73F1h
.hop:
        mov word [roaming_boss_vy], hop_vy
        mov dx, hop_speed
        mov ax, [player_x]
        cmp ax, [roaming_boss + boss_x]
        jg .hop_vx
at 7403h
        neg dx
at 7405h
.hop_vx:
        mov [roaming_boss_vx], dx
        jmp near .animate
at 740Ch
.to_stamp:
        mov byte [roaming_boss + boss_state], 4
        mov word [roaming_boss_timer], 0
        jmp near .animate
at 741Ah
.state_4:
        ; stamping: the ground shakes while the boss stands
        cmp byte [roaming_boss + boss_state], 4
        jnz .state_5
at 7421h
        call check_player_vs_boss
at 7424h
        inc word [roaming_boss_timer]
        cmp word [roaming_boss_timer], stamping_frames
        jbe .stamping
at 742Fh
        mov byte [roaming_boss + boss_state], 3
        mov word [roaming_boss_timer], 0
        jmp near .animate
at 743Dh
.stamping:
        mov word [roaming_boss_script], script_stamp
        cmp word [roaming_boss_vy], 0
        jnz .stamped
at 744Ah
        mov byte [screen_shake_counter], stamp_shake
at 744Fh
.stamped:
        jmp near .animate
at 7452h
.state_5:
        ; recoiling from a strong hit
        cmp byte [roaming_boss + boss_state], 5
        jnz .state_6
at 7459h
        inc word [roaming_boss_timer]
        cmp word [roaming_boss_timer], recoil_frames
        jbe .recoiling
at 7464h
        xor ax, ax
        mov [roaming_boss_timer], ax
        mov byte [roaming_boss + boss_state], 1
        jmp near .animate
at 7471h
.recoiling:
        mov word [roaming_boss_script], script_recoil
        jmp near .animate
at 747Ah
.state_6:
        ; dying: the defeat once it stops rising
        cmp byte [roaming_boss + boss_state], boss_dying_state
        jnz .state_7
at 7481h
        mov word [roaming_boss_script], script_dying
        cmp word [roaming_boss_vy], 0
        jge .defeat
at 748Eh
        jmp near .animate
at 7491h
.defeat:
        mov byte [roaming_boss + boss_state], boss_gone
        mov ax, sprite_word_free
        mov [slot_103_sprite], ax
        mov [slot_103_sprite + sprite_object_size], ax
        mov [slot_103_sprite + 2 * sprite_object_size], ax
        mov [slot_103_sprite + 3 * sprite_object_size], ax
        mov [slot_103_sprite + 4 * sprite_object_size], ax
        mov ax, [boss_part_objects + sprite_object_x]
        mov [item_spawn_x], ax
        mov ax, [boss_part_objects + sprite_object_y]
        mov [item_spawn_y], ax
        call spawn_bonus_burst
        more_boss_rewards 74B7h, 74C4h, 74CCh, 74D9h
at 74E9h
        ret
at 74EAh
.state_7:
        ; retreating: a hop away from the player
        cmp byte [roaming_boss + boss_state], 7
        jnz .animate
at 74F1h
        inc word [roaming_boss_timer]
        cmp word [roaming_boss_timer], retreat_frames
        jbe .retreating
at 74FCh
        mov byte [roaming_boss + boss_state], 1
        jmp short .animate
at 7503h
.retreating:
        mov word [roaming_boss_script], script_rise
        cmp word [roaming_boss_vy], 0
        jz .hop_away
at 7510h
        jl .animate
at 7512h
        mov word [roaming_boss_script], script_fall_heavy
        jmp short .animate
at 751Ah
.hop_away:
        mov word [roaming_boss_vy], retreat_vy
        mov dx, -retreat_speed
        mov ax, [player_x]
        cmp ax, [roaming_boss + boss_x]
        jg .retreat_vx
at 752Ch
        neg dx
at 752Eh
.retreat_vx:
        mov [roaming_boss_vx], dx
        jmp short .animate
at 7534h
.animate:
        ; a new script starts over; bytes of 80h and more jump back within it
        mov ax, [roaming_boss_script]
        cmp ax, [roaming_boss_script_memo]
        jz .script_byte
at 753Dh
        mov [roaming_boss_script_memo], ax
        mov [roaming_boss_script_pos], ax
at 7543h
.script_byte:
        mov bx, [roaming_boss_script_pos]
        mov al, [bx]
        cmp al, script_jump_least
        jb .frame
at 754Dh
        cbw
        add [roaming_boss_script_pos], ax
        jmp short .script_byte
at 7554h
.frame:
        mov [roaming_boss_script_byte], al
        inc word [roaming_boss_script_pos]
        and al, frame_bits
        mov ah, boss_frame_size
        mul ah
        mov si, ax
        add si, boss_frame_table
        mov ax, [roaming_boss + boss_x]
        mov [boss_part_triples], ax
        mov ax, [roaming_boss + boss_y]
        mov [boss_part_triples + 2], ax
        call compose_boss_frame
at 7576h
        call check_boss_hit_by_weapons
at 7579h
.done:
        ret
