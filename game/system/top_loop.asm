; The two loops that drive the game after the start: game_top_loop starts a new game
; through the title (AX not 0) or the level in level_number (AX = 0) and falls into
; level_frame_loop, one game frame a pass, which comes back here when the level ends.
; Both are plain jumps: nothing stays on the stack between passes.

new_game_lives equ 2
new_game_weapon_strength equ 14h
first_end_picture_level equ 8           ; levels 8 and 9 end a game in mode 0
first_secret_level equ 10               ; no level map and no mode set from here on
free_slot_fill_words equ 040Bh          ; 115 of the 116 sprite records
level_random_s0 equ 05h
level_random_s1 equ 22h
level_random_s2 equ 86h
level_random_w equ 0E58Dh

; game_top_loop: in AX (0 = the level in level_number now), DS = ES = the data segment.
routine game_top_loop
        mov dx, [heap_mark]             ; whatever the last level loaded goes
        mov [load_segment], dx
        or ax, ax
        jz .level_start
        call fade_palette_out
at 013Eh
        call set_video_mode
at 0141h
        mov byte [lives], new_game_lives
        mov byte [item_bits], 0
        mov byte [weapon_strength], new_game_weapon_strength
        mov byte [weapon_index], 0
        mov byte [power_set_bits], 0
        mov ax, 3                       ; the title music
        call play_music
at 0160h
        call run_title_sequence
at 0163h
.level_start:
        cmp byte [level_number], first_end_picture_level
        jb .level_map
        cmp byte [level_number], first_secret_level
        jae .level_map
        cmp byte [active_game_mode], 0
        jne .level_map
        push ds                         ; the short game ends: the picture, not the level
        push es
        mov dx, mode0_end_picture_name
        call load_packed_file
at 0180h
        pop es
        pop ds
        mov [load_segment], ax          ; not kept on the heap
        mov [map_segment], ax
        xor si, si
        mov ds, ax
        mov cl, 0FFh                    ; every colour faded in
        call show_vga_picture
at 0191h
        mov ax, data_segment
        mov ds, ax
        call wait_key_press_release
at 0199h
        mov ax, 1                       ; the title again
        jmp game_top_loop
.level_map:
        cmp byte [level_number], first_secret_level
        jae .level_music
        call set_video_mode
at 01A8h
        call show_level_map
at 01ABh
.level_music:
        mov bl, [level_number]
        xor bh, bh
        mov al, [bx + level_tune_table]
        xor ah, ah
        call play_music
at 01BAh
        cmp byte [level_number], first_secret_level
        jae .level_load
        call set_video_mode
at 01C4h
.level_load:
        mov di, sprite_objects          ; through ES; the last record is left to reset_sprite_objects
        mov cx, free_slot_fill_words
        mov ax, 0FFFFh
        rep stosw
        mov al, [level_number]
        call load_level
at 01D5h
        call set_level_palette
at 01D8h
        call init_level
at 01DBh
        mov ax, data_segment
        mov ds, ax
        call reset_sprite_objects
at 01E3h
        call show_level_start
at 01E6h
        call draw_status_bar
at 01E9h
        call compose_playfield
at 01ECh
        call flip_pages_and_wait_tick
at 01EFh
        mov word [ambush_offset_index], 0  ; every level starts the same way
        mov byte [spawn_side_toggle], 0
        mov byte [random_s0], level_random_s0
        mov byte [random_s1], level_random_s1
        mov byte [random_s2], level_random_s2
        mov word [random_w], level_random_w
        mov byte [last_scan_code], 0

; level_frame_loop: one game frame a pass: logic, drawing into the back page, the level's
; state, the status bar, the page flip at the game's pace, fade, rewards and shake.
routine level_frame_loop
        mov ax, data_segment
        mov ds, ax
        sti
at 021Ah
        call update_dust_puffs
at 021Dh
        call check_weapons_vs_enemies_and_blocks
at 0220h
        call update_enemies_and_bosses
at 0223h
        call update_player_projectiles
at 0226h
        call update_bouncing_items
at 0229h
        call update_rising_popups
at 022Ch
        call update_platforms
at 022Fh
        call update_player
at 0232h
        call check_player_vs_enemies_and_items
at 0235h
        call activate_bonus_placements
at 0238h
        call check_door_teleport
at 023Bh
        call update_moving_blocks
at 023Eh
        call scroll_camera
at 0241h
        call animate_tiles
at 0244h
        call refresh_transparent_tiles
at 0247h
        call compose_playfield
at 024Ah
        call update_draw_sparks
at 024Dh
        call draw_objects
at 0250h
        call overlay_foreground_tiles
at 0253h
        call update_draw_swarm
at 0256h
        call update_rain
at 0259h
        call check_level_state
at 025Ch
        jnc .level_goes_on
        jmp game_top_loop               ; AX 0: the next level; 1: the title
at 0261h
.level_goes_on:
        call update_status_bar
at 0264h
        call flip_pages_and_wait_tick
at 0267h
        call update_palette_fade
at 026Ah
        call check_collectable_sets
at 026Dh
        call update_screen_shake
at 0270h
        jmp level_frame_loop
at 0272h
