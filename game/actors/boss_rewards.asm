; What a beaten boss throws out (the roaming boss and the level-5 boss): after a burst of
; bonus items at item_spawn_x, item_spawn_y, three more bursts around it, at (+32, +32),
; (-32, +32) and (-64, -32), then the power-set pick-up, still, at the last place. The
; parameters are the IPs of the four steps. (Only definitions: the listings are assembled in
; the order of their names, and the two that use them come after this one.)

reward_burst_step       equ 20h
power_set_sprite        equ 63h

%macro more_boss_rewards 4
at %1
        add word [item_spawn_x], reward_burst_step
        add word [item_spawn_y], reward_burst_step
        call spawn_bonus_burst
at %2
        sub word [item_spawn_x], 2 * reward_burst_step
        call spawn_bonus_burst
at %3
        sub word [item_spawn_x], reward_burst_step
        sub word [item_spawn_y], 2 * reward_burst_step
        call spawn_bonus_burst
at %4
        mov word [item_spawn_sprite], power_set_sprite
        mov cx, 1
        xor ax, ax
        xor dx, dx
        call spawn_bouncing_items
%endmacro
