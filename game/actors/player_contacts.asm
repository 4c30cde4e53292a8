; The player against the enemies and the items: what touching anything does to him, the
; energy he throws out when hurt, and the rising score pop-ups.

spill_rise              equ 30h         ; the pieces start this far above his feet
spill_vx                equ 30h
spill_vy                equ 0FF80h      ; -80h
spill_piece_sprite      equ 2046h       ; the energy piece, drawn

units_per_heart         equ 6
hurt_blink_frames       equ 2Ch
hurt_vy                 equ 0FF80h      ; -80h: knocked up by an enemy
bounce_vy               equ 0FFC0h      ; -40h: bouncing off an enemy
high_bounce_vy          equ 0FF20h      ; -E0h: with up held
stomp_bounce_vy         equ 0FFA0h      ; -60h: after a stomp, or a glide landing too slow for one
stomp_least_vy          equ 20h         ; a glide landing must fall faster than this to stomp
stomp_popup_sprite      equ 52h         ; + 2 a stomp taken before
stomped_body_vy         equ 0FF38h      ; -C8h
bounces_counted         equ 11          ; a bounce count that stays
bounce_step             equ 4           ; bounces count in bits 2-7 of the counter
stomps_bits             equ 3
drawn_bit               equ 20h         ; sprite word bit 13 (in its high byte): drawn last frame
flash_bit               equ 40h         ; sprite word bit 14: one white frame
vy_sign_bit             equ 80h
item_take_timer         equ 0BCh        ; a thrown item waits until its timer is down to this
item_kind_base          equ 35h         ; kind = sprite number - this
effect_item             equ 8
effect_bonus            equ 4
effect_hurt             equ 1
effect_bounce           equ 3
effect_hurt_by_enemy    equ 9
effect_enemies_gone     equ 0
; sprite numbers never taken (rubble and the shower pieces) and of the boss missiles
shower_sprite_number    equ 0E5h
rubble_sprite_6_7       equ 12Ch
rubble_sprite_3         equ 132h
rubble_sprite_number    equ 134h
rubble_last_hit         equ 136h
boss_missile_sprite     equ 1CAh
boss_missile_sprite_2   equ 1CBh
; kinds (sprite number - 35h)
kind_swarm_repellent    equ 91h
kind_level_exit         equ 0E2h
kind_secret_exit        equ 102h
kind_checkpoint         equ 0E4h
kind_extra_life         equ 0AEh
kind_weapon_0           equ 0Dh
kind_weapon_1           equ 0B6h
kind_weapon_2           equ 2Ch
kind_weapon_3           equ 0E0h
kind_energy_last        equ 20
kind_set_piece_last     equ 44
kind_plain_last         equ 38
kind_item_bit_first     equ 39
kind_item_bit_last      equ 43
kind_power_piece_first  equ 45
kind_power_piece_last   equ 50
kind_exit_opener        equ 46
kind_heavy_last         equ 64
kind_power_up_last      equ 74
kind_counted_first      equ 57
kind_counted_last       equ 166
kind_heart              equ 0ADh
kind_harmful            equ 0A7h
kind_harmful_2          equ 0A8h
kind_enemy_killer       equ 0A9h
kind_enemy_changer      equ 0AAh
kind_lights_out         equ 0B5h
kind_lights_on          equ 0B4h
exit_least_player_y     equ 20h
heavy_fall_vy           equ 80h         ; a heavy item falling this fast bounces off
heavy_bounce_vx         equ 20h
shake_frames            equ 7
big_shake_frames        equ 9
popup_heart             equ 0E2h
popup_extra_life        equ 0E3h
popup_harmful           equ 0E4h
popup_enemies_killed    equ 0E6h
popup_enemies_changed   equ 0E7h
power_up_pickup_state   equ 0FFh
checkpoint_shown        equ 118h        ; the checkpoint touched last; the others show 119h
exit_closed             equ 116h        ; an exit the exit opener makes 117h
swarm_flee_frames       equ 7

;  An enemy passed over: the way back to the loop's next step, in reach of the tests.
code_area skip_enemy, 8292h
        jmp near check_player_vs_enemies_and_items.next_enemy

; check_player_vs_enemies_and_items: what the player touches this frame. Unless he is still
; blinking from a hurt, every enemy drawn last frame (awake and not dying) that overlaps him:
; while the power-up timer runs it is killed; landed on from above he bounces off it (while
; gliding fast enough he stomps it, the third stomp kills); else he is hurt and knocked back.
; Any contact with an enemy ends the frame's tests. Then every item drawn last frame that he
; touches is taken, and what it does depends on its sprite number. Clobbers the general
; registers, SI and DI.
routine check_player_vs_enemies_and_items
at 8295h
        cmp byte [player_hurt_timer], 0
        jz .enemies
at 829Ch
        jmp near .items
at 829Fh
.enemies:
        mov si, player_x
        mov di, enemy_objects
        mov cx, enemy_count
at 82A8h
.enemy:
        cmp word [di + sprite_object_sprite_word], sprite_word_free
        jz short skip_enemy
at 82AEh
        test byte [di + sprite_object_sprite_word + 1], drawn_bit
        jz short skip_enemy
at 82B4h
        mov bx, [di + enemy_entry]
        test byte [bx + spawn_flags], spawn_flag_dormant
        jnz short skip_enemy
at 82BDh
        cmp byte [di + enemy_state], enemy_dying
        jz short skip_enemy
at 82C3h
        call sprites_overlap_with_stomp
at 82C6h
        jnb .passed_over
at 82C8h
        cmp word [power_up_timer], 0
        jz .touched
at 82CFh
        call burst_killed_enemy
at 82D2h
.passed_over:
        jmp near .next_enemy
at 82D5h
.touched:
        ; a landing from above, or a hurt
        cmp byte [stomp_count], 0
        jnz .from_above
at 82DCh
        jmp near .hurt
at 82DFh
.from_above:
        test byte [player_vy + 1], vy_sign_bit
        jz .landing
at 82E6h
        jmp near .hurt
at 82E9h
.landing:
        cmp byte [glide_flags], 0
        jz .bounce
at 82F0h
        cmp word [player_vy], stomp_least_vy
        jle .stomp_bounce
at 82F7h
        ; a stomp: a pop-up by the stomps taken before, and the enemy flashes
        mov al, [di + enemy_stomps]
        and al, stomps_bits
        cbw
        mov bx, ax
        shl ax, 1
        add ax, stomp_popup_sprite
        call spawn_score_popup
at 8307h
        or byte [di + sprite_object_sprite_word + 1], flash_bit
        cmp bx, 2
        jnz .stomp_counted
at 8310h
        ; the third stomp: the body flies off through the map, away from the player, three
        ; times as fast as he fell; he falls on
        mov byte [di + enemy_state], enemy_dying
        call anim_skip_to_end_marker
at 8317h
        mov bx, [di + enemy_entry]
        and byte [bx + spawn_flags], ~spawn_flag_map_collision & 0FFh
        mov word [di + enemy_vy], stomped_body_vy
        mov ax, [player_vy]
        or ax, ax
        jns .fall_speed
at 832Ah
        neg ax
at 832Ch
.fall_speed:
        mov dx, [di + sprite_object_x]
        cmp dx, [player_x]
        jg .away
at 8334h
        neg ax
at 8336h
.away:
        mov dx, ax
        shl ax, 1
        add ax, dx
        mov [di + enemy_vx], ax
        ret
at 8340h
.stomp_counted:
        inc byte [di + enemy_stomps]
at 8343h
.stomp_bounce:
        mov ax, stomp_bounce_vy
        jmp short .bounce_up
at 8348h
.bounce:
        mov dx, effect_bounce
        call play_sound_effect
at 834Eh
        mov al, [di + enemy_stomps]
        shr al, 1
        shr al, 1
        cmp al, bounces_counted
        jz .bounce_speed
at 8359h
        ; every second bounce shows a pop-up
        add byte [di + enemy_stomps], bounce_step
        xor ah, ah
        inc ax
        test al, 1
        jnz .bounce_speed
at 8364h
        mov bx, ax
        mov ax, [bx + bounce_popup_table]
        call spawn_score_popup
at 836Dh
.bounce_speed:
        mov ax, bounce_vy
        cmp byte [input_up], 0
        jz .bounce_up
at 8377h
        mov ax, high_bounce_vy
at 837Ah
.bounce_up:
        ; he stands on the enemy's top and springs off
        mov [player_vy], ax
        mov byte [air_time], 0
        mov ax, [stomp_depth]
        sub [player_y], ax
        ret
at 838Ah
.hurt:
        mov dx, effect_hurt_by_enemy
        call play_sound_effect
at 8390h
        ; the enemy that hurt him bursts into energy when it is killed later
        mov bx, [di + enemy_entry]
        and byte [bx + spawn_flags], ~spawn_flag_dies_falling & 0FFh
        mov byte [player_hurt_timer], hurt_blink_frames
        mov byte [attack_in_progress], 0
        mov word [player_vy], hurt_vy
        mov ax, [player_vx]
        shl ax, 1
        shl ax, 1
        neg ax
        mov [player_vx], ax
        mov byte [glide_flags], 0
        ; the power-up movement takes the hurt instead of a heart
        cmp byte [power_up_mode], 0
        mov byte [power_up_mode], 0
        jnz .hurt_done
at 83C4h
        dec byte [energy_hearts]
        jns .hurt_done
at 83CAh
        call lose_life_or_game_over
at 83CDh
.hurt_done:
        ret
at 83CEh
.next_enemy:
        add di, enemy_record_size
        dec cx
        jz .items
at 83D4h
        jmp near .enemy
at 83D7h
.items:
        mov si, bouncing_item_objects
        mov di, player_x
        mov cx, bouncing_item_count + bonus_item_count
at 83E0h
.item:
        cmp word [si + sprite_object_sprite_word], sprite_word_free
        jnz .in_use
at 83E6h
        jmp near .next_item
at 83E9h
.in_use:
        cmp word [si + bouncing_item_timer], item_take_timer
        jle .old_enough
at 83F0h
        jmp near .next_item
at 83F3h
.old_enough:
        test byte [si + sprite_object_sprite_word + 1], drawn_bit
        jnz .drawn
at 83F9h
        jmp near .next_item
at 83FCh
.drawn:
        call sprites_overlap_with_stomp
at 83FFh
        jb .touched_item
at 8401h
        jmp near .next_item
at 8404h
.touched_item:
        mov ax, [si + sprite_object_sprite_word]
        and ax, sprite_number_bits
        cmp ax, shower_sprite_number
        jnz .rubble_6_7
at 840Fh
.not_taken:
        jmp near .next_item
at 8412h
.rubble_6_7:
        cmp ax, rubble_sprite_6_7
        jz .not_taken
at 8417h
        cmp ax, rubble_sprite_3
        jz .not_taken
at 841Ch
        cmp ax, rubble_sprite_number
        jz .not_taken
at 8421h
        cmp ax, rubble_last_hit
        jz .not_taken
at 8426h
        ; taken: the record is free, its sprite word kept for whom it concerns
        mov ax, sprite_word_free
        xchg ax, [si + sprite_object_sprite_word]
        mov [item_spawn_sprite], ax
        and ax, sprite_number_bits
        cmp ax, boss_missile_sprite
        jnz .second_missile
at 8437h
.to_boss_missile:
        jmp near .boss_missile
at 843Ah
.second_missile:
        cmp ax, boss_missile_sprite_2
        jnz .by_kind
at 843Fh
        jmp near .boss_missile
at 8442h
.by_kind:
        sub ax, item_kind_base
        cmp ax, kind_swarm_repellent
        jnz .exit_height
at 844Ah
        jmp near item_cases.swarm_repellent
at 844Dh
.exit_height:
        ; the exit is only taken from above its foot
        cmp word [player_y], exit_least_player_y
        jle .secret_exit_test
at 8454h
        cmp ax, kind_level_exit
        jnz .secret_exit_test
at 8459h
        jmp near item_cases.level_exit
at 845Ch
.secret_exit_test:
        cmp ax, kind_secret_exit
        jnz .checkpoint_test
at 8461h
        jmp near item_cases.secret_exit
at 8464h
.checkpoint_test:
        cmp ax, kind_checkpoint
        jnz .extra_life_test
at 8469h
        jmp near item_cases.checkpoint
at 846Ch
.extra_life_test:
        cmp ax, kind_extra_life
        jnz .weapon_0_test
at 8471h
        jmp near item_cases.extra_life
at 8474h
.weapon_0_test:
        cmp ax, kind_weapon_0
        jnz .weapon_1_test
at 8479h
        jmp near item_cases.weapon_0
at 847Ch
.weapon_1_test:
        cmp ax, kind_weapon_1
        jnz .weapon_2_test
at 8481h
        jmp near item_cases.weapon_1
at 8484h
.weapon_2_test:
        cmp ax, kind_weapon_2
        jnz .weapon_3_test
at 8489h
        jmp near item_cases.weapon_2
at 848Ch
.weapon_3_test:
        cmp ax, kind_weapon_3
        jnz .energy_test
at 8491h
        jmp near item_cases.weapon_3
at 8494h
.energy_test:
        cmp ax, kind_energy_last
        ja .set_piece_test
at 8499h
        jmp near .energy_unit
at 849Ch
.set_piece_test:
        cmp ax, kind_set_piece_last
        ja .power_piece_test
at 84A1h
        jmp near .set_piece
at 84A4h
.power_piece_test:
        cmp ax, kind_power_piece_last
        ja .heavy_test
at 84A9h
        jmp near .power_piece
at 84ACh
.heavy_test:
        cmp ax, kind_heavy_last
        ja .power_up_test
at 84B1h
        jmp near .heavy_item
at 84B4h
.power_up_test:
        cmp ax, kind_power_up_last
        jbe .power_up
at 84B9h
        cmp ax, kind_counted_last
        ja .heart_test
at 84BEh
        jmp near .counted_item
at 84C1h
.heart_test:
        cmp ax, kind_heart
        jz .heart
at 84C6h
        cmp ax, kind_harmful
        jz .to_harmful
at 84CBh
        cmp ax, kind_harmful_2
        jnz .enemy_killer_test
at 84D0h
.to_harmful:
        jmp near .harmful
at 84D3h
.enemy_killer_test:
        cmp ax, kind_enemy_killer
        jnz .enemy_changer_test
at 84D8h
        jmp near item_cases.enemy_killer
at 84DBh
.enemy_changer_test:
        cmp ax, kind_enemy_changer
        jnz .lights_out_test
at 84E0h
        jmp near item_cases.enemy_changer
at 84E3h
.lights_out_test:
        cmp ax, kind_lights_out
        jnz .lights_on_test
at 84E8h
        jmp near item_cases.lights_out
at 84EBh
.lights_on_test:
        cmp ax, kind_lights_on
        jnz .nothing
at 84F0h
        jmp near item_cases.lights_on
at 84F3h
.nothing:
        jmp near .next_item
at 84F6h
.heart:
        ; at full hearts the rest waits for the next frame
        cmp byte [energy_hearts], 3
        jnb .full
at 84FDh
        inc byte [energy_hearts]
        mov dx, effect_bonus
        call play_sound_effect
at 8507h
        jmp short .placement_used
at 8509h
.full:
        ret
at 850Ah
.power_up:
        mov dx, effect_item
        call play_sound_effect
at 8510h
        cmp byte [power_up_mode], 0
        jnz .item_done
at 8517h
        mov al, 1
        mov [power_up_mode], al
        mov byte [player_state], power_up_pickup_state
        jmp near .placement_used
at 8524h
.set_piece:
        mov dx, effect_item
        call play_sound_effect
at 852Ah
        cmp ax, kind_plain_last
        jbe .item_done
at 852Fh
        cmp al, kind_item_bit_last
        ja .item_done
at 8533h
        ; a piece of the five-piece set
        sub al, kind_item_bit_first
        xchg ax, cx
        mov bl, 1
        shl bl, cl
        or [item_bits], bl
        xchg ax, cx
at 853Fh
.placement_used:
        mov bx, [si + bouncing_item_placement]
        cmp bx, no_record
        jz .item_done
at 8547h
        mov word [bx + bonus_sprite], no_record
at 854Ch
.item_done:
        jmp near .next_item
at 854Fh
.power_piece:
        mov dx, effect_item
        call play_sound_effect
at 8555h
        push cx
        push ax
        sub ax, kind_power_piece_first
        mov cl, al
        mov al, 1
        shl al, cl
        or [power_set_bits], al
        cmp cl, kind_exit_opener - kind_power_piece_first
        jnz .power_piece_done
at 8569h
        ; this piece opens the level's exits
        mov bx, bonus_placement_list
        mov cx, bonus_placement_count
at 856Fh
.exit_placement:
        cmp word [bx + bonus_sprite], exit_closed
        jnz .next_exit_placement
at 8576h
        inc word [bx + bonus_sprite]
at 8579h
.next_exit_placement:
        add bx, bonus_placement_size
        loop .exit_placement
at 857Eh
.power_piece_done:
        pop ax
        pop cx
        jmp short .placement_used
at 8582h
.heavy_item:
        mov dx, effect_bonus
        call play_sound_effect
at 8588h
        ; falling fast it bounces off him and stays
        mov dx, [si + bouncing_item_vy]
        cmp dx, heavy_fall_vy
        jl .count_item
at 8591h
        neg word [si + bouncing_item_vy]
        call get_random_byte
at 8597h
        mov dx, heavy_bounce_vx
        test al, 1
        jz .heavy_bounce
at 859Eh
        neg dx
        mov byte [screen_shake_counter], shake_frames
at 85A5h
.heavy_bounce:
        mov [si + bouncing_item_vx], dx
        mov ax, [item_spawn_sprite]
        mov [si + sprite_object_sprite_word], ax
        jmp short .next_item
at 85B0h
.counted_item:
        mov dx, effect_item
        call play_sound_effect
at 85B6h
.count_item:
        sub ax, kind_counted_first
        mov bx, ax
        inc byte [bx + item_counters]
        inc word [items_collected]
        mov al, [bx + item_popup_table]
        xor ah, ah
        add ax, popup_first_sprite
        mov bx, [si + bouncing_item_placement]
        cmp bx, no_record
        jz .popup
at 85D4h
        inc word [bonuses_collected]
at 85D8h
        jmp short .popup
at 85DAh
.energy_unit:
        mov dx, effect_item
        call play_sound_effect
at 85E0h
        mov bx, [si + bouncing_item_placement]
        cmp bx, no_record
        jz .unit
at 85E8h
        mov word [bx + bonus_sprite], no_record
at 85EDh
.unit:
        ; six units make a heart, unless the hearts are full
        inc byte [energy_units]
        cmp byte [energy_units], units_per_heart
        jb .next_item
at 85F8h
        cmp byte [energy_hearts], 3
        jz .next_item
at 85FFh
        inc byte [energy_hearts]
        mov byte [energy_units], 0
        mov ax, popup_heart
at 860Bh
.popup:
        call spawn_score_popup
at 860Eh
.next_item:
        add si, sprite_object_size
        dec cx
        jz .done
at 8614h
        jmp near .item
at 8617h
.done:
        ret
at 8618h
.boss_missile:
        ; no hearts left: a life; else a heart and the units lie around as energy
        cmp byte [energy_hearts], 0
        jnz .missile_hurt
at 861Fh
        call lose_life_or_game_over
at 8622h
        jmp short .next_item
at 8624h
.missile_hurt:
        mov dx, effect_hurt
        call play_sound_effect
at 862Ah
        mov byte [player_hurt_timer], hurt_blink_frames
        mov byte [player_anim_id], 0
        mov byte [player_state], state_hurt
        dec byte [energy_hearts]
        mov al, [energy_hearts]
        push ax
        mov byte [energy_hearts], 1
        call spill_player_energy
at 8649h
        pop ax
        mov [energy_hearts], al
        jmp short .next_item
at 864Fh
.harmful:
        mov dx, effect_hurt
        call play_sound_effect
at 8655h
        mov byte [player_hurt_timer], hurt_blink_frames
        mov byte [player_anim_id], 0
        mov byte [player_state], state_hurt
        call spill_player_energy
at 8667h
        mov byte [screen_shake_counter], shake_frames
        mov bx, [si + bouncing_item_placement]
        cmp bx, no_record
        jz .harmful_popup
at 8674h
        mov word [bx + bonus_sprite], no_record
at 8679h
.harmful_popup:
        mov ax, popup_harmful
        jmp short .popup

; spill_player_energy: all of the player's energy flies out as energy pieces, six a heart
; and one a unit, from above his head; hearts and units become 0. Keeps CX.
routine spill_player_energy
at 867Eh
        push cx
        mov ax, [player_x]
        mov [item_spawn_x], ax
        mov ax, [player_y]
        sub ax, spill_rise
        mov [item_spawn_y], ax
        mov al, units_per_heart
        mul byte [energy_hearts]
        mov cx, ax
        add cl, [energy_units]
        jz .done
at 869Ch
        mov ax, spill_vx
        mov dx, spill_vy
        mov byte [energy_hearts], 0
        mov byte [energy_units], 0
        mov word [item_spawn_sprite], spill_piece_sprite
        call spawn_bouncing_items
at 86B5h
.done:
        pop cx
        ret

; the rest of check_player_vs_enemies_and_items: the item cases past the energy spill
code_area item_cases, 86B7h
at 86B7h
.enemy_killer:
        mov dx, effect_enemies_gone
        call play_sound_effect
at 86BDh
        save_nine_registers
        mov di, enemy_objects
        mov cx, enemy_count
at 86CCh
.enemy_to_kill:
        cmp word [di + sprite_object_sprite_word], sprite_word_free
        jz .next_enemy_to_kill
at 86D2h
        mov bx, [di + enemy_entry]
        test byte [bx + spawn_flags], spawn_flag_dormant
        jnz .next_enemy_to_kill
at 86DBh
        test byte [di + sprite_object_sprite_word + 1], drawn_bit
        jz .next_enemy_to_kill
at 86E1h
        call burst_killed_enemy
at 86E4h
.next_enemy_to_kill:
        add di, enemy_record_size
        loop .enemy_to_kill
at 86E9h
        restore_nine_registers
        mov byte [screen_shake_counter], big_shake_frames
        mov bx, [si + bouncing_item_placement]
        cmp bx, no_record
        jz .killer_popup
at 86FFh
        mov word [bx + bonus_sprite], no_record
at 8704h
.killer_popup:
        mov ax, popup_enemies_killed
        jmp near check_player_vs_enemies_and_items.popup
at 870Ah
.enemy_changer:
        mov dx, effect_enemies_gone
        call play_sound_effect
at 8710h
        save_nine_registers
        mov di, enemy_objects
        mov cx, enemy_count
at 871Fh
.enemy_to_change:
        cmp word [di + sprite_object_sprite_word], sprite_word_free
        jz .next_enemy_to_change
at 8725h
        mov bx, [di + enemy_entry]
        test byte [bx + spawn_flags], spawn_flag_dormant
        jnz .next_enemy_to_change
at 872Eh
        test byte [di + sprite_object_sprite_word + 1], drawn_bit
        jz .next_enemy_to_change
at 8734h
        ; the enemy is gone; bonus items fly out where it was
        mov ax, [di + sprite_object_x]
        mov [item_spawn_x], ax
        mov ax, [di + sprite_object_y]
        mov [item_spawn_y], ax
        mov byte [di + enemy_state], enemy_dying
        mov word [di + sprite_object_sprite_word], sprite_word_free
        call spawn_bonus_burst
at 874Bh
.next_enemy_to_change:
        add di, enemy_record_size
        loop .enemy_to_change
at 8750h
        restore_nine_registers
        mov bx, [si + bouncing_item_placement]
        cmp bx, no_record
        jz .changer_popup
at 8761h
        mov word [bx + bonus_sprite], no_record
at 8766h
.changer_popup:
        mov ax, popup_enemies_changed
        jmp near check_player_vs_enemies_and_items.popup
at 876Ch
.lights_out:
        cmp byte [lights_out], 1
        jz .lights_out_done
at 8773h
        mov dx, effect_hurt
        call play_sound_effect
at 8779h
        mov byte [fade_in_active], 0
        mov byte [fade_out_active], 1
        mov byte [fade_step], 0
        mov byte [lights_out], 1
at 878Dh
.lights_out_done:
        jmp near check_player_vs_enemies_and_items.placement_used
at 8790h
.lights_on:
        cmp byte [lights_out], 0
        jz .lights_on_done
at 8797h
        mov byte [fade_out_active], 0
        mov byte [fade_in_active], 1
        mov byte [fade_step], 0
        mov byte [lights_out], 0
at 87ABh
.lights_on_done:
        jmp near check_player_vs_enemies_and_items.placement_used
at 87AEh
.weapon_0:
        mov dx, effect_item
        call play_sound_effect
at 87B4h
        mov byte [weapon_index], 0
        jmp near check_player_vs_enemies_and_items.placement_used
at 87BCh
.weapon_1:
        mov dx, effect_item
        call play_sound_effect
at 87C2h
        mov byte [weapon_index], 1
        jmp near check_player_vs_enemies_and_items.placement_used
at 87CAh
.weapon_2:
        mov dx, effect_item
        call play_sound_effect
at 87D0h
        mov byte [weapon_index], 2
        jmp near check_player_vs_enemies_and_items.placement_used
at 87D8h
.weapon_3:
        mov dx, effect_item
        call play_sound_effect
at 87DEh
        mov byte [weapon_index], 3
        jmp near check_player_vs_enemies_and_items.placement_used
at 87E6h
.extra_life:
        mov dx, effect_bonus
        call play_sound_effect
at 87ECh
        call add_life
at 87EFh
        ; the pop-up rises from the player
        push si
        mov ax, popup_extra_life
        mov si, player_x
        call spawn_score_popup
at 87F9h
        pop si
        jmp near check_player_vs_enemies_and_items.placement_used
at 87FDh
.checkpoint:
        ; the other checkpoints wait again; this one shows it was touched last
        mov ax, [player_x]
        mov [checkpoint_x], ax
        mov ax, [player_y]
        mov [checkpoint_y], ax
        mov bx, bonus_placement_list
        mov cx, bonus_placement_count
at 880Fh
.checkpoint_placement:
        cmp word [bx + bonus_sprite], checkpoint_shown
        jnz .next_checkpoint_placement
at 8816h
        inc word [bx + bonus_sprite]
at 8819h
.next_checkpoint_placement:
        add bx, bonus_placement_size
        loop .checkpoint_placement
at 881Eh
        mov bx, [si + bouncing_item_placement]
        cmp bx, no_record
        jz .checkpoint_done
at 8826h
        dec word [bx + bonus_sprite]
at 8829h
.checkpoint_done:
        ret
at 882Ah
.level_exit:
        ; some exits lead elsewhere than to the next level
        mov al, [level_number]
        cmp al, 2
        jnz .from_13
at 8831h
        mov byte [level_number], 12
        jmp short .exit_taken
at 8838h
.from_13:
        cmp al, 13
        jnz .from_6
at 883Ch
        mov byte [level_number], 2
at 8841h
.from_6:
        cmp al, 6
        jnz .from_15
at 8845h
        mov byte [level_number], 14
at 884Ah
.from_15:
        cmp al, 15
        jnz .exit_taken
at 884Eh
        mov byte [level_number], 6
at 8853h
.exit_taken:
        mov byte [level_done], 1
        ret
at 8859h
.secret_exit:
        mov byte [level_done], 0FFh
        ret
at 885Fh
.swarm_repellent:
        ; the swarms flee; then it counts as any counted item
        push ax
        push cx
        mov bx, swarm_list
        mov cx, swarm_count
at 8867h
.swarm:
        mov byte [bx + swarm_flee], swarm_flee_frames
        add bx, swarm_record_size
        loop .swarm
at 8870h
        pop cx
        pop ax
        jmp near check_player_vs_enemies_and_items.counted_item

; spawn_score_popup: pop-up sprite AX at the x and y of the record at SI. Sprites 4Ah-5Ah add
; their points to the score; the pop-up goes into the first free pop-up record (none free:
; the points stay, nothing is shown) and rises from there. A pop-up from an item record uses
; up the bonus placement the item shows. Keeps AX, BX, CX, DX, SI and DI.
routine spawn_score_popup
at 8875h
        push di
        push cx
        push ax
        push bx
        mov bx, ax
        sub bx, popup_first_sprite
        jb .find_record
at 8880h
        cmp bx, popup_points_sprites - 1
        ja .find_record
at 8885h
        shl bx, 1
        mov cx, [bx + popup_points]
        add [score], cx
        adc word [score + 2], 0
at 8894h
.find_record:
        mov di, popup_objects
        mov cx, popup_count
at 889Ah
.record:
        cmp word [di + sprite_object_sprite_word], sprite_word_free
        jz .fill
at 88A0h
        add di, sprite_object_size
        loop .record
at 88A5h
        jmp short .done
at 88A7h
.fill:
        mov [di + sprite_object_sprite_word], ax
        mov bx, [si + sprite_object_x]
        mov [di + sprite_object_x], bx
        mov bx, [si + sprite_object_y]
        mov [di + sprite_object_y], bx
        mov word [di + popup_timer], popup_life
        mov [last_popup_slot], di
        cmp si, bouncing_item_objects
        jb .done
at 88C3h
        push si
        mov si, [si + bouncing_item_placement]
        cmp si, no_record
        jz .placement_done
at 88CCh
        mov word [si + bonus_sprite], no_record
at 88D1h
.placement_done:
        pop si
at 88D2h
.done:
        pop bx
        pop ax
        pop cx
        pop di
        ret
