; The boss of level 5: a body of five parts in three groups that beat in a rhythm from key
; frames, stamp (the screen shakes, the player is pushed right) and drop swaying minions on
; the player, and throw back a player who touches the group-2 parts on a beat. Three phases,
; each with its weak part (slot 103 + 2 * phase); the beaten boss throws out its rewards.

minion_record_size      equ 11          ; MinionRecord: x, y, sprite, vy, vx, acceleration
minion_sprite           equ 4
minion_vy               equ 6
minion_vx               equ 8
minion_acceleration     equ 10
minion_count            equ 5
minion_base_sprite      equ 1B3h
minion_drop_height      equ 96h         ; dropped this far above the player's feet
minion_swing_limit      equ 20h
minion_fallen_y         equ 7D8h
minion_start_acceleration equ 4
minion_offset_bits      equ 7Ch
minion_left_bit         equ 4
slot_103                equ boss_part_objects
slot_104                equ boss_part_objects + sprite_object_size
slot_105                equ boss_part_objects + 2 * sprite_object_size
slot_106                equ boss_part_objects + 3 * sprite_object_size
slot_107                equ boss_part_objects + 4 * sprite_object_size
group0_frame            equ boss5_part_frames
group1_frame            equ boss5_part_frames + 1
group2_frame            equ boss5_part_frames + 2
group_pair_size         equ 12          ; two {x, y, sprite} triples
group0_entry_size       equ 6
last_beat_frame         equ 2
hurt_pose               equ 3
phase_group1_gone       equ 2
phase_beaten            equ 3
hits_later_phases       equ 7
flash_frames            equ 6
flash_end_delay         equ 5
stamp_shake             equ 4
stamp_push              equ 2
beat_after_lift         equ 1           ; the beat after group 2 reaches frame 1
beat_after_stamp        equ 3
pause_least             equ 40h
slot_size_by_phase      equ 2 * sprite_object_size
player_hurt_frames      equ 2Ch
minion_hurt_vy          equ 0FF80h      ; -80h
minion_hurt_vx          equ 0FF80h      ; -80h: always to the left
player_hurt_slipperiness equ 3
throw_vy                equ 0FF60h      ; -0A0h: thrown up by group 2
low_in_arena_y          equ 7BBh
throw_hurt_vx           equ 0FF80h      ; -80h
landing_vy              equ 0FFC0h      ; -40h
landing_high_vy         equ 0FF80h      ; -80h with up held
defeat_x_shift          equ 0C8h
arena_right_edge        equ 3D8h
edge_vy                 equ 0FF70h      ; -90h
edge_vx                 equ 0FF60h      ; -0A0h
flash_bit_high          equ 40h         ; sprite word bit 14, in the high byte

; SI := a group's key-frame entry: entry size, the group's frame byte, the table.
%macro key_frame_entry 3
        mov al, %1
        mul byte [%2]
        mov si, ax
        add si, %3
%endmacro
; The triple at SI (x, y, sprite word) into a slot; SI past it.
%macro key_frame_triple 1
        lodsw
        mov [%1 + sprite_object_x], ax
        lodsw
        mov [%1 + sprite_object_y], ax
        lodsw
        mov [%1 + sprite_object_sprite_word], ax
%endmacro

; update_level5_boss: the boss's frame, while it is awake and not beaten. Changes every
; general register and BP.
routine update_level5_boss
at 6D34h
        mov cx, 2
        sub cx, [boss5_phase]
        shl cx, 1
        call show_boss_health_bar
at 6D40h
        mov bx, minion_list
        mov si, player_x
        mov di, minion_objects
        mov cx, minion_count
at 6D4Ch
.minion:
        mov bp, [bx + minion_sprite]
        cmp bp, sprite_word_free
        jz .next_minion
at 6D54h
        cmp byte [death_countdown], 0
        jnz .move
at 6D5Bh
        ; the slot as placed in the last frame against the player (the hand-written block
        ; here passes over a slot that is still free: game/actors/level5_boss_mends.h)
interpreted
        call sprites_overlap_with_stomp
end_interpreted
at 6D5Eh
        jnc .move
at 6D60h
        mov byte [player_hurt_timer], player_hurt_frames
        mov byte [attack_in_progress], 0
        mov word [player_vy], minion_hurt_vy
        mov byte [player_slipperiness], player_hurt_slipperiness
        mov word [player_vx], minion_hurt_vx
        call damage_player
at 6D7Eh
        jmp short .gone
at 6D80h
.move:
        mov ax, [bx + minion_vy]
        sar ax, 1
        sar ax, 1
        sar ax, 1
        sar ax, 1
        add [bx + sprite_object_y], ax
        mov al, [bx + minion_acceleration]
        cbw
        add [bx + minion_vx], ax
        mov ax, [bx + minion_vx]
        cmp ax, minion_swing_limit
        jge .reverse
at 6D9Dh
        cmp ax, -minion_swing_limit
        jge .swung
at 6DA2h
.reverse:
        neg byte [bx + minion_acceleration]
at 6DA5h
.swung:
        sar ax, 1
        sar ax, 1
        sar ax, 1
        sar ax, 1
        jz .placed
at 6DAFh
        mov dx, 1                       ; moving right: the base sprite + 1
        jg .turned
at 6DB4h
        inc dx                          ; moving left: + 2
at 6DB5h
.turned:
        add bp, dx
at 6DB7h
.placed:
        add [bx + sprite_object_x], ax
        mov dx, [bx + sprite_object_x]
        mov [di + sprite_object_x], dx
        mov dx, [bx + sprite_object_y]
        mov [di + sprite_object_y], dx
        cmp dx, minion_fallen_y
        jle .shown
at 6DC9h
.gone:
        mov bp, sprite_word_free
        mov [bx + minion_sprite], bp
at 6DCFh
.shown:
        mov [di + sprite_object_sprite_word], bp
at 6DD2h
.next_minion:
        add di, sprite_object_size
        add bx, minion_record_size
        dec cx
        jz .group1
at 6DDBh
        jmp near .minion
at 6DDEh
.group1:
        mov ax, sprite_word_free
        mov [slot_105 + sprite_object_sprite_word], ax
        mov [slot_104 + sprite_object_sprite_word], ax
        cmp word [boss5_phase], phase_group1_gone
        jnb .group2
at 6DEEh
        key_frame_entry group_pair_size, group1_frame, boss5_group1_frames
        key_frame_triple slot_105
        key_frame_triple slot_104
at 6E12h
.group2:
        ; the frame reads through the mend that keeps it inside the table: in the last
        ; phase the end of a flash can leave it at FFh, FEh... until the next beat
        ; (game/actors/level5_boss_mends.h)
        mov al, group_pair_size
mended boss5_group2_frame_in_table
        mul byte [group2_frame]
        mov si, ax
        add si, boss5_group2_frames
        key_frame_triple slot_107
        key_frame_triple slot_106
        key_frame_entry group0_entry_size, group0_frame, boss5_group0_frames
        lodsw
        mov [slot_103 + sprite_object_x], ax
        lodsw
        mov [slot_103 + sprite_object_y], ax
        lodsw
        cmp word [boss5_phase], 0
        jz .group0_shown
at 6E52h
        mov ax, sprite_word_free        ; group 0 is gone after phase 0
at 6E55h
.group0_shown:
        mov [slot_103 + sprite_object_sprite_word], ax
        test byte [frame_counter], 3
        jnz .flash
at 6E5Fh
        mov al, [group0_frame]
        inc al
        cmp al, last_beat_frame
        jbe .group0_stepped
at 6E68h
        xor al, al
at 6E6Ah
.group0_stepped:
        mov [group0_frame], al
at 6E6Dh
.flash:
        cmp byte [boss5_flash_timer], 1
        jb .waiting
at 6E74h
        jnz .flashing
at 6E76h
        ; the flash ends: the groups leave their hurt pose, and the beat comes later (in the
        ; last phase, with no hurt pose, group 2's frame 0 becomes FFh here)
        mov byte [group1_frame], last_beat_frame
        dec byte [group2_frame]
        add byte [boss5_drop_timer], flash_end_delay
at 6E84h
.flashing:
        dec byte [boss5_flash_timer]
at 6E88h
.to_landing:
        jmp near .landing
at 6E8Bh
.waiting:
        cmp byte [boss5_drop_timer], 0
        jnz .to_landing
at 6E92h
        ; a beat: groups 1 and 2 step on
        mov al, [group1_frame]
        inc al
        cmp al, last_beat_frame
        jbe .group1_stepped
at 6E9Bh
        xor al, al
at 6E9Dh
.group1_stepped:
        mov [group1_frame], al
        mov al, [group2_frame]
        inc al
        cmp al, last_beat_frame
        jbe .group2_stepped
at 6EA9h
        xor al, al
at 6EABh
.group2_stepped:
        mov [group2_frame], al
        mov cl, beat_after_lift
        cmp al, 1
        jz .next_beat
at 6EB4h
        ; a stamp: the screen shakes, the player is pushed, a minion drops if one is free
        mov byte [screen_shake_counter], stamp_shake
        add word [player_x], stamp_push
        mov cl, beat_after_stamp
        push cx
        mov bx, minion_list
        mov cx, minion_count
at 6EC7h
.free_record:
        cmp word [bx + minion_sprite], sprite_word_free
        jz .drop
at 6ECDh
        add bx, minion_record_size
        loop .free_record
at 6ED2h
        jmp short .dropped
at 6ED4h
.drop:
        mov word [bx + minion_sprite], minion_base_sprite
        mov ax, [player_y]
        sub ax, minion_drop_height
        mov [bx + sprite_object_y], ax
        call get_random_byte
at 6EE5h
        push ax
        and ax, minion_offset_bits
        test al, minion_left_bit
        jz .offset
at 6EEDh
        neg ax
at 6EEFh
.offset:
        add ax, [player_x]
        mov [bx + sprite_object_x], ax
        pop ax
        and ax, 3
        inc ax
        shl ax, 1
        shl ax, 1
        shl ax, 1
        shl ax, 1
        mov [bx + minion_vy], ax
        mov word [bx + minion_vx], 0
        mov byte [bx + minion_acceleration], minion_start_acceleration
at 6F0Eh
.dropped:
        pop cx
at 6F0Fh
.next_beat:
        mov [boss5_drop_timer], cl
        dec byte [boss5_drop_countdown]
        jnz .group2_contact
at 6F19h
        ; a pause: the next run of beats, and group 1 rests
        call get_random_byte
at 6F1Ch
        and al, 0Fh
        shl al, 1
        shl al, 1
        shl al, 1
        mov [boss5_drop_countdown], al
        call get_random_byte
at 6F2Ah
        and al, 0Fh
        shl al, 1
        shl al, 1
        shl al, 1
        add al, pause_least
        mov [boss5_drop_timer], al
        mov byte [group1_frame], 0
at 6F3Ch
.group2_contact:
        cmp byte [death_countdown], 0
        jz .group2_test
at 6F43h
        jmp near .count_down
at 6F46h
.group2_test:
        mov si, player_x
        mov di, slot_107
        call sprites_overlap_with_stomp
at 6F4Fh
        jc .thrown
at 6F51h
        mov di, slot_106
        call sprites_overlap_with_stomp
at 6F57h
        jnc .landing
at 6F59h
.thrown:
        cmp word [player_y], low_in_arena_y
        jg .hurt
at 6F61h
        mov word [player_vy], throw_vy
        jmp short .weapons
at 6F69h
.hurt:
        mov byte [player_hurt_timer], player_hurt_frames
        mov byte [attack_in_progress], 0
        mov word [player_vy], throw_vy
        mov byte [player_slipperiness], player_hurt_slipperiness
        mov word [player_vx], throw_hurt_vx
        call damage_player
at 6F87h
        call damage_player
at 6F8Ah
        call damage_player
at 6F8Dh
        jmp short .weapons
at 6F8Fh
.landing:
        cmp byte [death_countdown], 0
        jz .landing_test
at 6F96h
        jmp near .count_down
at 6F99h
.landing_test:
        mov si, player_x
        mov di, slot_107
        call sprites_overlap_with_stomp
at 6FA2h
        jnc .weapons
at 6FA4h
        cmp byte [stomp_count], 0
        jz .weapons
at 6FABh
        mov ax, landing_vy
        cmp byte [input_up], 0
        jz .bounce
at 6FB5h
        mov ax, landing_high_vy
at 6FB8h
.bounce:
        mov [player_vy], ax
at 6FBBh
.weapons:
        ; the weak part of the phase against the held weapon, then the four projectiles, box
        ; against full box
        mov al, slot_size_by_phase
        mul byte [boss5_phase]
        add ax, slot_103
        mov si, ax
        mov di, held_weapon_x
        cmp word [di + sprite_object_sprite_word], sprite_word_free
        jz .projectiles
at 6FCFh
        mov byte [exact_overlap], 1
        call sprites_overlap_with_stomp
at 6FD7h
        mov byte [exact_overlap], 0
        jc .hit
at 6FDEh
.projectiles:
        mov di, projectile_objects
        mov cx, projectile_count
at 6FE4h
.projectile:
        cmp word [di + sprite_object_sprite_word], sprite_word_free
        jz .next_projectile
at 6FEAh
        mov byte [exact_overlap], 1
        call sprites_overlap_with_stomp
at 6FF2h
        mov byte [exact_overlap], 0
        jc .hit
at 6FF9h
.next_projectile:
        add di, sprite_object_size
        loop .projectile
at 6FFEh
        jmp near .arena_edge
at 7001h
.hit:
        xor byte [si + sprite_object_sprite_word + 1], flash_bit_high
        cmp word [boss5_phase], 0
        jz .weapon_used
at 700Ch
        xor byte [si - sprite_object_size + sprite_object_sprite_word + 1], flash_bit_high
at 7010h
.weapon_used:
        mov word [di + sprite_object_sprite_word], sprite_word_free
        mov byte [boss5_flash_timer], flash_frames
        cmp word [boss5_phase], phase_group1_gone
        jnb .hit_counted
at 7021h
        mov byte [group1_frame], hurt_pose
        mov byte [group2_frame], hurt_pose
at 702Bh
.hit_counted:
        dec byte [boss5_hits_left]
        jnz .arena_edge
at 7031h
        mov byte [boss5_hits_left], hits_later_phases
        inc word [boss5_phase]
        cmp word [boss5_phase], phase_beaten
        jnz .arena_edge
at 7041h
        ; beaten: four bursts around group 0's place, the power-set pick-up, and the body
        ; and the minions' slots freed
        mov ax, [slot_103 + sprite_object_x]
        sub ax, defeat_x_shift
        mov [item_spawn_x], ax
        mov ax, [slot_103 + sprite_object_y]
        mov [item_spawn_y], ax
        call spawn_bonus_burst
        more_boss_rewards 7053h, 7060h, 7068h, 7075h
at 7085h
        mov si, minion_objects
        mov cx, minion_count
at 708Bh
.free_minion_slot:
        mov word [si + sprite_object_sprite_word], sprite_word_free
        add si, sprite_object_size
        loop .free_minion_slot
at 7095h
        mov si, boss_part_objects
        mov cx, 5
at 709Bh
.free_part_slot:
        mov word [si + sprite_object_sprite_word], sprite_word_free
        add si, sprite_object_size
        loop .free_part_slot
at 70A5h
.arena_edge:
        cmp word [player_x], arena_right_edge
        jle .count_down
at 70ADh
        mov byte [player_hurt_timer], player_hurt_frames
        mov byte [attack_in_progress], 0
        mov word [player_vy], edge_vy
        mov byte [player_slipperiness], player_hurt_slipperiness
        mov word [player_vx], edge_vx
        call damage_player
at 70CBh
.count_down:
        ; the beat timer runs down to 0 and stays there
        cmp byte [boss5_drop_timer], 1
        cmc
        sbb byte [boss5_drop_timer], 0
        ret
