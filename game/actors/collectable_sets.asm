; The collectable sets: the pick-ups only set their bits; once a frame, after the page
; flip, a complete set is paid and emptied.

item_set_complete       equ 1Fh         ; item_bits: the five pieces
power_set_mask          equ 38h         ; power_set_bits: the three-piece set
set_reward_height       equ 70h         ; the reward starts this far above the player's feet
item_blink_frames       equ 2Ch
power_up_frames         equ 294h

; check_collectable_sets: the five-piece set throws its reward item (at rest, above the
; player), empties the set and makes the item box blink; otherwise the three-piece set
; (bits 3-5 of power_set_bits) starts the power-up or restarts a running one, the other
; bits kept. BX, SI, DI, BP kept.
routine check_collectable_sets
at 67D7h
        cmp byte [item_bits], item_set_complete
        jnz .power_set
at 67DEh
        mov ax, [player_x]
        mov [item_spawn_x], ax
        mov ax, [player_y]
        sub ax, set_reward_height
        mov [item_spawn_y], ax
        mov ax, set_reward_sprite
        mov [item_spawn_sprite], ax
        xor ax, ax
        xor dx, dx
        mov cx, 1
        call spawn_bouncing_items
at 67FDh
        mov byte [item_bits], 0
        mov byte [five_piece_set_done], 1
        mov byte [item_blink], item_blink_frames
        ret
at 680Dh
.power_set:
        mov al, [power_set_bits]
        and al, power_set_mask
        cmp al, power_set_mask
        jnz .done
at 6816h
        and byte [power_set_bits], ~power_set_mask & 0FFh
        mov word [power_up_timer], power_up_frames
at 6821h
.done:
        ret
