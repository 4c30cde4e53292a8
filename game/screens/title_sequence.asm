; The title and the attract demo. The title waits for '1', Space or Enter (the option menu,
; then a new game at level 0), '2' (the level-code screen: the code's level, or the title
; again) or its time-out, which shows the intro picture with a short cut-scene and arms the
; attract demo on the level and mode kept in the demo buffer's last two bytes. A new game
; fills the buffer with end markers and puts its own level and mode there, so the next
; attract demo replays the opening of the last game played.

; run_title_sequence: returns when a game is to start: level_number, active_game_mode and
; demo_playback set. Out: DS = data segment.
routine run_title_sequence
        mov ax, data_segment
        mov ds, ax
        xor ax, ax
        mov [demo_playback], al
        mov [demo_position], ax
        mov [demo_input_byte], al
        mov [demo_repeat_left], al
        mov cx, title_picture_resource
        call load_resource
at 8E5Eh
        mov [map_segment], ax
        mov ds, ax
        mov si, 0
        mov cx, title_colours
        call show_vga_picture
at 8E6Ch
        mov ax, data_segment
        mov ds, ax
        xor ax, ax
        mov [tick_count], ax
        mov [tick_count + 2], ax
        xor al, al                      ; what the keys are compared with
.poll:
at 8E7Bh
        cmp [key_table + scan_digit_1], al
        jne .option_menu
at 8E81h
        cmp [key_table + scan_digit_2], al
        jne .code_screen
at 8E87h
        mov al, [key_space_slot]
        or al, [key_enter_slot]
        jnz .option_menu
at 8E90h
        cmp word [tick_count], title_time_out_ticks
        jb .poll
at 8E98h                                ; the time-out: intro, cut-scene, attract demo
        call fade_palette_out
at 8E9Bh
        mov cx, intro_picture_resource
        call load_resource
at 8EA1h
        mov [map_segment], ax
        mov ds, ax
        xor si, si
        call show_planar_picture
at 8EABh
        mov ax, data_segment
        mov ds, ax
        call play_intro_cutscene
at 8EB3h
        call fade_palette_out
at 8EB6h
        mov byte [demo_playback], 1
        mov al, [demo_buffer + demo_stream_level]
        mov [level_number], al
        mov al, [demo_buffer + demo_stream_mode]
        mov [active_game_mode], al
        jmp short .done
.option_menu:
at 8EC9h
        mov byte [level_number], 0      ; set_video_mode takes level 0's colours
        call set_video_mode
at 8ED1h
        mov dx, menu_options_frame
        call run_menu_screen
at 8ED7h
        mov byte [level_number], 0
        jmp short .new_game
.code_screen:
at 8EDEh
        mov byte [level_number], 0
        call set_video_mode
at 8EE6h
        mov byte [level_number], no_level_code
        mov dx, password_entry_frame
        call run_menu_screen
at 8EF1h
        cmp byte [level_number], 0
        jge .code_accepted
at 8EF8h
        jmp run_title_sequence          ; no code: the title again
.code_accepted:
at 8EFBh
        jmp short .new_game
.new_game:
at 8EFDh
        mov ax, ds
        mov es, ax
        mov di, demo_buffer
        mov ax, demo_stream_end
        mov cx, demo_buffer_words
        rep stosw
        mov al, [level_number]
        mov [demo_buffer + demo_stream_level], al
        mov al, [game_mode]
        mov [active_game_mode], al
        mov [demo_buffer + demo_stream_mode], al
        mov al, [cs:cpu_class]
        cmp al, fast_scroll_cpu_class
        jb .done
at 8F23h
        mov word [slow_scroll_table_ptr], scroll_step_table
.done:
at 8F29h
        call fade_palette_out
at 8F2Ch
        ret

; play_intro_cutscene: over the intro picture on page 0 (draw_page = 2000h), the player
; walks in from the left with the companion behind him until he leaves the view; then he
; runs back left, chased by three copies of the companion that bounce along the ground,
; until he is past the left edge.
routine play_intro_cutscene
        call set_write_mode1
at 8F30h                                ; the picture into the tile ring's place (latched)
        mov ax, video_segment
        mov ds, ax
        mov es, ax
        xor si, si
        mov di, picture_backup
        mov cx, picture_bytes
        rep movsb
        mov ax, data_segment
        mov ds, ax
        xor ax, ax
        mov byte [fade_out_active], 0
        mov byte [fade_in_active], 1
        mov byte [fade_step], 0
        mov byte [fine_scroll_y], 0
        mov [camera_x], ax
        mov [camera_y], ax
        mov [player_x], ax
        mov word [player_y], cutscene_ground_y
        mov [player_direction], ax
        mov [player_vx], ax
        mov word [player_anim_ptr], player_walk_script
        mov word [projectile_objects + sprite_object_x], companion_start_x
        mov word [projectile_objects + sprite_object_y], cutscene_ground_y
        mov [projectile_objects + companion_facing], ax
        mov [projectile_objects + projectile_vx], ax
        mov word [projectile_objects + projectile_anim_ptr], companion_script
        mov byte [power_up_mode], 0
        xor bp, bp                      ; frames
.walk_in:
at 8F96h
        inc bp
        mov bx, [player_anim_ptr]
        call step_player_anim
at 8F9Eh
        mov si, projectile_objects
        call step_object_animation
at 8FA4h
        call restore_screen_from_backup
at 8FA7h
        call draw_objects
at 8FAAh
        call flip_pages_and_wait_tick
at 8FADh
        mov ax, walk_step
        add [player_x], ax
        test bp, companion_lag_frames
        jnz .companion
at 8FBAh
        dec ax                          ; the companion falls behind
.companion:
at 8FBBh
        add [projectile_objects + sprite_object_x], ax
        test byte [player_frame + 1], sprite_word_drawn >> 8
        jnz .walk_in
at 8FC6h                                ; turn: three copies of the companion chase him
        push ds
        pop es
        mov word [projectile_objects + companion_facing], 0FFFFh
        mov word [projectile_objects + projectile_vy], 0
        mov word [player_direction], 0FFFFh
        mov si, projectile_objects
        mov di, projectile_objects + sprite_object_size
        mov cx, copied_slot_words
        rep movsw
        mov ax, [player_x]
        mov dx, [player_y]
        mov cx, clones
        mov si, projectile_objects
.place_clone:
at 8FF2h
        add ax, clone_spacing_x
        sub dx, clone_spacing_y
        mov [si + sprite_object_x], ax
        mov [si + sprite_object_y], dx
        add si, sprite_object_size
        loop .place_clone
.chase:
at 9002h
        mov bx, [player_anim_ptr]
        call step_player_anim
at 9009h
        mov si, projectile_objects
        mov cx, clones
.clone:
at 900Fh
        sub word [si + sprite_object_x], clone_step
        call step_object_animation
at 9015h
        cmp word [si + sprite_object_y], cutscene_ground_y
        jbe .fall
at 901Ch
        neg word [si + projectile_vy]   ; below the ground: bounce
.fall:
at 901Fh
        add word [si + projectile_vy], clone_gravity
        mov ax, [si + projectile_vy]
        sar ax, 1
        sar ax, 1
        sar ax, 1
        sar ax, 1
        add [si + sprite_object_y], ax
        add si, sprite_object_size
        loop .clone
at 9036h
        call restore_screen_from_backup
at 9039h
        call draw_objects
at 903Ch
        call flip_pages_and_wait_tick
at 903Fh
        sub word [player_x], chase_step
        jns .chase
at 9046h
        ret

; step_object_animation: the record at DS:SI shows the next word of its AnimScript (a
; negative word leads back by its value, once) as a sprite from 312 on, mirrored by its
; facing byte. AX, BX, DX kept.
routine step_object_animation
        push ax
        push bx
        push dx
        mov bx, [si + projectile_anim_ptr]
        mov ax, [bx]
        or ax, ax
        jns .frame
at 9053h
        add bx, ax
        mov ax, [bx]
.frame:
at 9057h
        and ax, sprite_word_number
        add ax, companion_sprite_base
        mov dl, [si + companion_facing]
        and dl, facing_mirrored
        or ah, dl
        mov [si + sprite_object_sprite_word], ax
        inc bx
        inc bx
        mov [si + projectile_anim_ptr], bx
        pop dx
        pop bx
        pop ax
        ret

; restore_screen_from_backup: the saved picture into draw_page (latched copies, all
; planes). Out: DS = ES = A000h, write mode 1; AX, CX, SI, DI kept.
routine restore_screen_from_backup
        push ax
        push cx
        push si
        push di
        call set_write_mode1
at 9078h
        mov si, picture_backup
        mov di, [draw_page]
        mov ax, video_segment
        mov ds, ax
        mov es, ax
        mov cx, picture_bytes
        rep movsb
        pop di
        pop si
        pop cx
        pop ax
        ret
