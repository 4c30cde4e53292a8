; The level's end sequences, once a frame from the frame loop after everything is drawn: the
; level-complete cut-scene with the bonus tally, the switch into and out of a secret level,
; the death with the restart at the checkpoint, the game over and the final picture. Each
; runs to its end inside the call, frame after frame, with its own drawing and page flips.
; CF = 0 on return: the frame goes on (AX = 1 plain, AX = 0 after a restart); CF = 1: to the
; top loop, AX = 0 for the next level, AX = 1 for the title.

first_secret_level      equ 10
slide_anim_script       equ 7C6Bh       ; AnimScripts of the cut-scene's player
tally_anim_script       equ 7CAFh
final_picture_name      equ 6BA0h       ; the final picture's file name
level_end_music         equ 15
game_over_music         equ 17
tally_panel_x           equ 3Ch         ; where the player walks to
tally_panel_y           equ 0AFh
; The three actors: projectile slots 2, 3 and 4.
actor_1                 equ projectile_objects
actor_2                 equ projectile_objects + sprite_object_size
actor_3                 equ projectile_objects + 2 * sprite_object_size
actor_start_x           equ 168h
actor_stop_x            equ 155         ; they walk in while their x is above this
actor_exit_x            equ -52         ; and out while it is above this
actor_1_y               equ 175
actor_2_y               equ 148
actor_3_y               equ 155
actor_1_sprite          equ 100
actor_2_sprite          equ 98
actor_3_first_sprite    equ 104
actor_3_end_sprite      equ 110
cutscene_slide_speed             equ 40h
cutscene_slide_slipperiness      equ 2
; The falling tally items, in the bonus items' records: +14 holds the fall speed.
tally_item_speed        equ 14
tally_item_top_speed    equ 80h
tally_item_drop_x       equ 155
tally_item_floor_y      equ 145
tally_first_sprite      equ 6Eh
tally_kinds             equ 113
tally_drop_frames_mask  equ 7
tally_land_effect       equ 8
death_effect            equ 7
; The restart: the placements that come back even when taken (sprite - 35h, low byte).
restart_placement_marker equ 55AAh      ; stored after the saved placements
death_frames            equ 60
death_sprite            equ 33
death_rise_speed        equ 15
death_fall_limit        equ -16
death_side_speed        equ 5
view_middle_column      equ 10
game_over_player_sprite equ 13
cutscene_sprite_frames_mask equ 3
draw_page_words         equ 0FA0h

; check_level_state: see above. No register inputs.
routine check_level_state
        xor ax, ax
        cmp byte [level_done], 1
        jb .plain
at 4C72h
        je .level_exit
at 4C74h
        ; a secret exit
        mov bx, secret_level_table
        mov al, [level_number]
        cmp al, first_secret_level
        jb .enter_secret
at 4C7Eh
.scan:                                  ; back from a secret level: the main level leading to it
        cmp [bx], al
        je .found
at 4C82h
        inc bx
        jmp short .scan
at 4C85h
.found:
        sub bx, secret_level_table
        mov [level_number], bl
        jmp short .level_exit
at 4C8Fh
.enter_secret:
        xlatb
        mov [level_number], al
        call wipe_close_bands
at 4C96h
        jmp near .next_level
at 4C99h
.plain:
        inc ax                          ; AX = 1
        cmp byte [death_countdown], 1
        jne .quit
at 4CA1h
        jmp near .death
at 4CA4h
.quit:
        cmp byte [exit_request], 1
        jne .final
at 4CABh
        jmp near .quit_game
at 4CAEh
.final:
        cmp byte [exit_request], 0FFh
        jne .go_on
at 4CB5h
        jmp near .final_picture
at 4CB8h
.go_on:
        clc
        ret

at 4CBAh
.level_exit:
        cmp byte [level_number], first_secret_level
        jb .cutscene
at 4CC1h
        call wipe_close_bands           ; a secret level: straight on, the counters kept
at 4CC4h
        inc byte [level_number]
        jmp near .next_level
at 4CCBh
.cutscene:
        cmp byte [lights_out], 0
        je .close
at 4CD2h
        mov byte [fade_out_active], 0   ; the level's palette comes back
        mov byte [fade_in_active], 1
        mov byte [fade_step], 0
at 4CE1h
.close:
        call iris_close_on_player
at 4CE4h
        mov ax, level_end_music
        call play_music
at 4CEAh
        ; from here on world coordinates are screen coordinates
        mov ax, [camera_y]
        shl ax, 1
        shl ax, 1
        shl ax, 1
        shl ax, 1
        sub [player_y], ax
        mov ax, [camera_x]
        shl ax, 1
        shl ax, 1
        shl ax, 1
        shl ax, 1
        sub [player_x], ax
        mov word [camera_x], 0
        mov word [camera_y], 0
        mov word [player_direction], 0
        mov word [player_vx], 0
        call set_write_mode0
at 4D23h
        call draw_tally_panel
at 4D26h
        mov byte [power_up_mode], 0
        mov word [held_weapon_sprite], sprite_word_free
        mov word [player_anim_ptr], player_walk_script
at 4D37h
.walk_to_panel:
        mov bx, [player_anim_ptr]
        call step_player_anim
at 4D3Eh
        xor bp, bp                      ; BP: the coordinates still moving
        mov dx, tally_panel_x
        mov ax, [player_x]
        sub ax, dx
        cmp ax, 2
        jb .x_done                      ; within a pixel: at the target
at 4D4Dh
        jl .x_forward
at 4D4Fh
        sub dx, 4                       ; 2 back, with the 2 forward below
        jmp short .x_forward
at 4D54h
.x_forward:
        add dx, ax
        add dx, strict word 2
        inc bp
at 4D5Bh
.x_done:
        mov [player_x], dx
        mov dx, tally_panel_y
        mov ax, [player_y]
        sub ax, dx
        cmp ax, 2
        jb .y_done
at 4D6Ch
        jl .y_forward
at 4D6Eh
        sub dx, 4
        jmp short .y_forward
at 4D73h
.y_forward:
        add dx, ax
        add dx, strict word 2
        inc bp
at 4D7Ah
.y_done:
        mov [player_y], dx
        call clear_draw_page
at 4D81h
        call draw_tally_panel
at 4D84h
        call draw_objects
at 4D87h
        call flip_pages_and_wait_tick
at 4D8Ah
        or bp, bp
        jnz .walk_to_panel
at 4D8Eh
        ; three actors come in from the right
        mov ax, actor_start_x
        mov [actor_1 + sprite_object_x], ax
        mov [actor_2 + sprite_object_x], ax
        mov [actor_3 + sprite_object_x], ax
        mov word [actor_1 + sprite_object_y], actor_1_y
        mov word [actor_1 + sprite_object_sprite_word], actor_1_sprite
        mov word [actor_2 + sprite_object_y], actor_2_y
        mov word [actor_2 + sprite_object_sprite_word], actor_2_sprite
        mov word [actor_3 + sprite_object_y], actor_3_y
        mov word [actor_3 + sprite_object_sprite_word], actor_3_first_sprite
at 4DBEh
.actors_in:
        mov bx, [player_anim_ptr]
        call step_player_anim
at 4DC5h
        call clear_draw_page
at 4DC8h
        call animate_cutscene_actor
at 4DCBh
        call draw_tally_panel
at 4DCEh
        call draw_objects
at 4DD1h
        call flip_pages_and_wait_tick
at 4DD4h
        sub word [actor_1 + sprite_object_x], 3
        sub word [actor_2 + sprite_object_x], 3
        sub word [actor_3 + sprite_object_x], 3
        cmp word [actor_1 + sprite_object_x], actor_stop_x
        ja .actors_in
at 4DEBh
        cmp word [items_collected], 0
        jne .slide
at 4DF2h
        jmp near .walk_off
at 4DF5h
.slide:
        mov word [player_anim_ptr], slide_anim_script
        mov word [player_vx], cutscene_slide_speed
        mov byte [player_slipperiness], cutscene_slide_slipperiness
at 4E06h
.sliding:
        mov bx, [player_anim_ptr]
        call step_player_anim
at 4E0Dh
        call clear_draw_page
at 4E10h
        call animate_cutscene_actor
at 4E13h
        call draw_tally_panel
at 4E16h
        call draw_objects
at 4E19h
        call flip_pages_and_wait_tick
at 4E1Ch
        call apply_player_friction
at 4E1Fh
        mov ax, [player_vx]
        sar ax, 1
        sar ax, 1
        sar ax, 1
        sar ax, 1
        add [player_x], ax
        or ax, ax
        jnz .sliding
at 4E32h
        mov word [player_anim_ptr], tally_anim_script
        xor di, di                      ; DI: the kind the next drop's scan starts at
at 4E3Ah
.tally_pass:
        mov bx, [player_anim_ptr]
        call step_player_anim
at 4E41h
        call clear_draw_page
at 4E44h
        call animate_cutscene_actor
at 4E47h
        call draw_tally_panel           ; (it leaves DI at a video offset)
at 4E4Ah
        call draw_objects
at 4E4Dh
        call flip_pages
at 4E50h
        call wait_next_retrace
at 4E53h
        xor bp, bp                      ; BP: the items still falling
        mov si, bonus_item_objects
        mov cx, bonus_item_count
at 4E5Bh
.falling_item:
        cmp word [si + sprite_object_sprite_word], sprite_word_free
        je .next_item
at 4E61h
        mov ax, [si + tally_item_speed]
        cmp ax, tally_item_top_speed
        jae .fall
at 4E69h
        add ax, 8
        mov [si + tally_item_speed], ax
at 4E6Fh
.fall:
        sar ax, 1
        sar ax, 1
        sar ax, 1
        sar ax, 1
        add [si + sprite_object_y], ax
        inc bp
        cmp word [si + sprite_object_y], tally_item_floor_y
        jb .next_item
at 4E82h
        ; landed: its points
        mov bx, [si + sprite_object_sprite_word]
        and bx, sprite_word_number
        sub bx, tally_first_sprite
        mov bl, [bx + item_popup_table]
        xor bh, bh
        shl bx, 1
        mov ax, [bx + popup_points]
        add [score], ax
        adc word [score + 2], 0
        mov word [si + sprite_object_sprite_word], sprite_word_free
        mov dl, tally_land_effect
        call play_sound_effect
at 4EABh
.next_item:
        add si, sprite_object_size
        loop .falling_item
at 4EB0h
        test word [frame_counter], tally_drop_frames_mask
        jz .drop
at 4EB8h
        jmp short .tally_pass
at 4EBAh
.drop:
        xor al, al                      ; AL: the kinds found empty
        jmp short .wrap
at 4EBEh
.kind:
        cmp byte [di + item_counters], 0
        jne .drop_kind
at 4EC5h
        inc al
        cmp al, tally_kinds
        jae .all_empty
at 4ECBh
        inc di
at 4ECCh
.wrap:
        cmp di, tally_kinds
        jb .kind
at 4ED1h
        xor di, di
        jmp short .kind
at 4ED5h
.drop_kind:
        mov si, bonus_item_objects
        mov cx, bonus_item_count
        mov ax, di
        add ax, tally_first_sprite
at 4EE0h
.free_record:
        cmp word [si + sprite_object_sprite_word], sprite_word_free
        je .dropped
at 4EE6h
        add si, sprite_object_size
        loop .free_record
at 4EEBh
        jmp near .tally_pass            ; all twenty falling: the counter stays
at 4EEEh
.dropped:
        mov [si + sprite_object_sprite_word], ax
        mov word [si + sprite_object_x], tally_item_drop_x
        mov word [si + sprite_object_y], 0
        mov word [si + tally_item_speed], 0
        dec byte [di + item_counters]
        inc di
        jmp near .tally_pass
at 4F07h
.all_empty:
        or bp, bp
        jz .walk_off
at 4F0Bh
        jmp near .tally_pass            ; until the last item has landed
at 4F0Eh
.walk_off:
        call wait_next_retrace
at 4F11h
        call wait_next_retrace
at 4F14h
        mov word [player_anim_ptr], player_walk_script
at 4F1Ah
.walking_off:
        mov bx, [player_anim_ptr]
        call step_player_anim
at 4F21h
        call clear_draw_page
at 4F24h
        call animate_cutscene_actor
at 4F27h
        call draw_tally_panel
at 4F2Ah
        call draw_objects
at 4F2Dh
        call flip_pages_and_wait_tick
at 4F30h
        sub word [actor_1 + sprite_object_x], 2
        sub word [actor_2 + sprite_object_x], 2
        sub word [actor_3 + sprite_object_x], 2
        js .faster
at 4F41h
        mov ax, 2
        jmp short .step_off
at 4F46h
.faster:
        mov ax, 3
at 4F49h
.step_off:
        add [player_x], ax
        cmp word [actor_1 + sprite_object_x], actor_exit_x
        jg .walking_off
at 4F54h
        cmp byte [demo_playback], 0
        je .count_level
at 4F5Bh
        jmp near .game_over
at 4F5Eh
.count_level:
        inc byte [level_number]
        call clear_item_counters
at 4F65h
.next_level:
        call init_level
at 4F68h
        xor ax, ax
        stc
        ret

at 4F6Ch
.death:
        call death_sequence
at 4F6Fh
        cmp byte [demo_playback], 0
        je .death_in_game
at 4F76h
        jmp near .game_over
at 4F79h
.death_in_game:
        cmp byte [exit_request], 0
        je .restart
at 4F80h
        jmp near .game_over
at 4F83h
.restart:
        save_nine_registers
        mov ax, data_segment
        mov es, ax
        mov si, bonus_placement_list
        mov di, item_counters           ; the placements' sprite words, saved
        mov cx, bonus_placement_count
at 4F9Ah
.save_placement:
        mov ax, [si + bonus_sprite]
        stosw
        add si, bonus_placement_size
        loop .save_placement
at 4FA3h
        mov ax, restart_placement_marker
        stosw
        mov si, block_list
        mov di, block_scratch_flags
        mov cx, block_count
at 4FB0h
.save_block:
        xor al, al
        cmp word [si + block_map_offset], no_record
        je .block_gone
at 4FB8h
        inc ax
at 4FB9h
.block_gone:
        stosb
        add si, block_entry_size
        loop .save_block
at 4FBFh
        call init_level
at 4FC2h
        mov ax, [checkpoint_x]
        mov [player_x], ax
        mov ax, [checkpoint_y]
        mov [player_y], ax
        call show_level_start
at 4FD1h
        mov si, item_counters
        mov bx, bonus_placement_list
        mov cx, bonus_placement_count
at 4FDAh
.restore_placement:
        lodsw
        mov dx, [bx + bonus_sprite]
        sub dx, first_range_sprite
        cmp dl, 0Dh                     ; these come back even when taken
        je .placement_done
at 4FE6h
        cmp dl, 2Ch
        je .placement_done
at 4FEBh
        cmp dl, 41h
        je .placement_done
at 4FF0h
        cmp dl, 0A9h
        je .placement_done
at 4FF5h
        cmp dl, 0AAh
        je .placement_done
at 4FFAh
        cmp dl, 0B6h
        je .placement_done
at 4FFFh
        cmp dl, 0E0h
        je .placement_done
at 5004h
        mov [bx + bonus_sprite], ax
at 5007h
.placement_done:
        add bx, bonus_placement_size
        loop .restore_placement
at 500Ch
        mov si, block_scratch_flags
        mov bx, block_list
        mov cx, block_count
at 5015h
.restore_block:
        lodsb
        or al, al
        jnz .block_kept
at 501Ah
        mov word [bx + block_map_offset], no_record   ; a removed block stays removed
at 501Fh
.block_kept:
        add bx, block_entry_size
        loop .restore_block
at 5024h
        call clear_item_counters
at 5027h
        restore_nine_registers
        xor ax, ax
        clc
        ret

at 5034h
.final_picture:
        call set_video_mode
at 5037h
        mov ax, [heap_mark]
        mov [load_segment], ax
        push ds
        push es
        mov dx, final_picture_name
        call load_packed_file
at 5045h
        pop es
        pop ds
        mov [map_segment], ax
        mov ds, ax
        mov si, 0
        mov cx, 10h
        call show_vga_picture
at 5055h
        call wait_key_press_release
at 5058h
        call fade_palette_out
at 505Bh
        call show_picture_if_year
at 505Eh
        mov ax, 1
        stc
        ret

at 5063h
.quit_game:
        mov ax, [map_segment]           ; the level's loads are dropped
        mov [load_segment], ax
        call death_sequence
at 506Ch
.game_over:
        call check_secret_picture_keys
at 506Fh
        mov ax, game_over_music
        call play_music
at 5075h
        call run_game_over_screen
at 5078h
        mov word [player_frame], game_over_player_sprite
        mov byte [level_number], 0
        mov word [score], 0
        mov word [score + 2], 0
        mov word [lives_awarded], 0
        call clear_item_counters
at 5098h
        mov ax, 1
        stc
        ret

; death_sequence: all registers kept. The player jumps up out of the view and falls, moving
; toward the view's middle column, for 60 frames while the level goes on around him (no
; platforms, no player update, no collisions, no camera); then the screen wipes closed.
routine death_sequence
        save_nine_registers
        mov dx, death_effect
        call play_sound_effect
at 50ACh
        mov byte [player_hurt_timer], 0
        mov word [player_frame], death_sprite
        mov word [player_vy], death_rise_speed   ; whole pixels a frame, counting upward
        mov ax, [camera_x]
        add ax, view_middle_column
        shl ax, 1
        shl ax, 1
        shl ax, 1
        shl ax, 1
        mov dx, ax
        mov ax, death_side_speed
        cmp [player_x], dx
        jb .side
at 50D6h
        neg ax
at 50D8h
.side:
        mov [player_vx], ax
        mov cx, death_frames
at 50DEh
.frame:
        mov word [held_weapon_sprite], sprite_word_free
        push cx
        call update_dust_puffs
at 50E8h
        call update_enemies_and_bosses
at 50EBh
        call update_player_projectiles
at 50EEh
        call update_bouncing_items
at 50F1h
        call update_rising_popups
at 50F4h
        call animate_tiles
at 50F7h
        call refresh_transparent_tiles
at 50FAh
        call compose_playfield
at 50FDh
        call update_draw_sparks
at 5100h
        call draw_objects
at 5103h
        call overlay_foreground_tiles
at 5106h
        call update_draw_swarm
at 5109h
        call update_rain
at 510Ch
        call flip_pages_and_wait_tick
at 510Fh
        pop cx
        mov ax, [player_vx]
        add [player_x], ax
        mov ax, [player_vy]
        cmp ax, death_fall_limit
        jle .fall
at 511Fh
        sub ax, 1
at 5122h
.fall:
        mov [player_vy], ax
        sub [player_y], ax
        dec cx
        jnz .frame
at 512Ch
        call wipe_close_bands
at 512Fh
        restore_nine_registers
        ret

; clear_item_counters: ES = data segment. The tally's counters and items_collected cleared;
; AL = 0, CX = 0, DI = the end of the counters.
routine clear_item_counters
        mov di, item_counters
        mov cx, tally_kinds
        xor al, al
        rep stosb
        mov word [items_collected], 0
        ret

; animate_cutscene_actor: AX kept. Every fourth frame the third actor shows its next sprite
; of six.
routine animate_cutscene_actor
        test byte [frame_counter], cutscene_sprite_frames_mask
        jnz .leave
at 51F7h
        push ax
        mov ax, [actor_3 + sprite_object_sprite_word]
        and ax, sprite_word_number
        inc ax
        cmp ax, actor_3_end_sprite
        jb .store
at 5204h
        mov ax, actor_3_first_sprite
at 5207h
.store:
        mov [actor_3 + sprite_object_sprite_word], ax
        pop ax
at 520Bh
.leave:
        ret

; clear_draw_page: AX, CX, DX, DI, ES kept. The back page cleared in all four planes.
routine clear_draw_page
        push ax
        push cx
        push dx
        push di
        push es
        mov ax, 0A000h
        mov es, ax
        mov di, [draw_page]
        mov dx, 3C4h
        mov ax, 0F02h                   ; map mask: all planes
        out dx, ax
at 5221h
        mov dl, 0CEh
        mov ax, 0005h                   ; write mode 0
        out dx, ax
at 5227h
        mov al, 03h                     ; no rotation, no function
        out dx, ax
at 522Ah
        mov cx, draw_page_words
        xor ax, ax
        rep stosw
        pop es
        pop di
        pop dx
        pop cx
        pop ax
        ret
