; The game-over screen (not in the attract demo): in the level's video mode, a strip of 200
; black rows above the picture is laid into the tile ring's area and the view pans down it
; a row a frame, so the picture rises into the play area; two four-letter words hop, a
; figure stands with one part animated, and three actors circle it, sorted by depth and
; copied in front of the figure while they pass its front half. It ends after 630 clock
; ticks or on fire, faded to black.

figure_slot_address equ sprite_objects + figure_slot * sprite_object_size
carousel_address equ sprite_objects + carousel_slot * sprite_object_size
front_copy_distance equ carousel_front_copy_slots * sprite_object_size
letters_end_slot equ 1 + 2 * letters_a_word

; letter_slot: the slot at DI shows the next letter (DS:SI) at x DX, y BX; AX a random
; byte for its speed.
%macro letter_slot 0
        lodsb
        xor ah, ah
        add ax, letter_sprite_base
        mov [di + sprite_object_sprite_word], ax
        mov [di + sprite_object_x], dx
        mov [di + sprite_object_y], bx
        call get_random_byte
%endmacro

; circle_offset TABLE, RADIUS: AX := the table's signed factor at angle BL times RADIUS, the
; 32-bit product shifted right by 6 (arithmetically, DX:AX; its low word kept).
%macro circle_offset 2
        mov al, [bx + %1]
        cbw
        mov dx, %2
        imul dx
%rep 6
        sar dx, 1
        rcr ax, 1
%endrep
%endmacro

; run_game_over_screen: out DS = data segment; the slots left as the screen had them.
routine run_game_over_screen
        mov ax, data_segment
        mov ds, ax
        mov es, ax
        xor ax, ax
        cmp [demo_playback], al
        jz .show
at 9B32h
        jmp near .done                  ; nothing in the attract demo
.show:
at 9B35h
        mov [camera_x], ax
        mov [camera_y], ax
        mov [shake_offset], ax
        mov [fine_scroll_y], al
        mov cx, game_over_picture_resource
        call load_resource
at 9B47h                                ; the strip: 200 black rows, then the picture
        mov ax, video_segment
        mov es, ax
        mov di, game_over_strip
        mov ds, [load_segment]
        xor si, si
        mov dx, vga_sequencer_index
        mov al, seq_map_mask
        out dx, al
at 9B5Bh
        inc dx
        mov al, all_planes
        out dx, al
at 9B5Fh
        xor ax, ax
        mov cx, game_over_plane_words
        rep stosw
        mov al, plane_0
.plane:
at 9B68h
        out dx, al
at 9B69h
        mov cx, game_over_plane_words
        rep movsw
        sub di, 2 * game_over_plane_words
        shl al, 1
        cmp al, past_last_plane
        jne .plane
at 9B78h
        mov ax, data_segment
        mov ds, ax
        mov es, ax
        mov ax, video_set_dac_block
        xor bx, bx
        mov cx, game_over_colours
        mov dx, game_over_palette
        int video_interrupt
at 9B8Ch                                ; every slot free
        mov di, sprite_objects
        mov cx, sprite_object_count
        mov ax, sprite_word_free
.free_slot:
at 9B95h
        mov [di + sprite_object_sprite_word], ax
        add di, sprite_object_size
        loop .free_slot
at 9B9Dh                                ; the first word's letters, speeds 1-7
        mov si, game_over_letters
        mov di, player_x
        mov dx, letter_first_x
        mov bx, letter_y
        mov cx, letters_a_word
.first_word:
at 9BACh
        letter_slot
at 9BBDh
        and ax, letter_speed_bits
        jnz .first_speed
at 9BC2h
        inc ax
.first_speed:
at 9BC3h
        mov [di + letter_speed], ax
        add dx, letter_spacing
        add di, sprite_object_size
        loop .first_word
at 9BCEh                                ; the second word's, speeds 0-7
        add dx, word_gap
        mov cx, letters_a_word
.second_word:
at 9BD4h
        letter_slot
at 9BE5h
        and ax, letter_speed_bits
        mov [di + letter_speed], ax
        add dx, letter_spacing
        add di, sprite_object_size
        loop .second_word
at 9BF3h                                ; the figure, slots 19-22
        add di, (figure_slot - letters_end_slot) * sprite_object_size
        mov ax, figure_x
        mov [di + sprite_object_x], ax
        mov word [di + sprite_object_y], figure_foot_y
        mov word [di + sprite_object_sprite_word], figure_foot_sprite
        add di, sprite_object_size
        inc ax
        mov [di + sprite_object_x], ax
        mov word [di + sprite_object_y], figure_head_y
        mov word [di + sprite_object_sprite_word], figure_head_sprite
        add di, sprite_object_size
        mov ax, figure_x
        mov [di + sprite_object_x], ax
        mov word [di + sprite_object_y], figure_animated_y
        mov word [di + sprite_object_sprite_word], figure_first_frame
        add di, sprite_object_size
        mov [di + sprite_object_x], ax
        mov word [di + sprite_object_y], figure_body_y
        mov word [di + sprite_object_sprite_word], figure_body_sprite
        add di, (carousel_slot - figure_slot - 3) * sprite_object_size  ; the carousel
        mov byte [di + carousel_angle], 0
        mov word [di + carousel_script], carousel_script_0
        add di, sprite_object_size
        mov byte [di + carousel_angle], carousel_angle_1
        mov word [di + carousel_script], carousel_script_1
        add di, sprite_object_size
        mov byte [di + carousel_angle], carousel_angle_2
        mov word [di + carousel_script], carousel_script_2
        mov word [tick_count], 0
.frame:
at 9C62h
        call animate_game_over_objects
at 9C65h
        call copy_game_over_background
at 9C68h
        call draw_objects
at 9C6Bh
        call flip_pages_and_wait_tick
at 9C6Eh
        call read_input
at 9C71h
        call wait_for_retrace_start
at 9C74h
        cmp word [tick_count], game_over_ticks
        jae .fade
at 9C7Ch
        cmp byte [input_fire], 0
        jz .frame
.fade:
at 9C83h
        call fade_palette_out
.done:
at 9C86h
        ret

; copy_game_over_background: the 176 rows of the strip from the pan row into draw_page
; (latched copies, all planes). Every register kept; write mode 1, map mask 0Fh left.
routine copy_game_over_background
        save_nine_registers
        call set_write_mode1
at 9C93h
        mov ax, video_segment
        mov es, ax
        mov di, [draw_page]
        mov dx, vga_sequencer_index
        mov ax, (all_planes << 8) | seq_map_mask
        out dx, ax
at 9CA3h
        mov ax, bytes_per_line
        mul byte [fine_scroll_y]
        add ax, game_over_strip
        mov si, ax
        push es
        pop ds
        mov cx, game_over_view_bytes
        rep movsb
        restore_nine_registers
        ret

; animate_game_over_objects: a frame of the screen's actors: the pan a row further (up to
; 185), the figure's animated part, the letters' hops, the carousel's turn with its depth
; sort and front copies. In: DS = ES = data segment. AX, BX, CX, DX, SI, DI kept.
routine animate_game_over_objects
        push ax
        push bx
        push cx
        push dx
        push di
        push si
        cmp byte [fine_scroll_y], game_over_last_pan_row
        jae .figure
at 9CCDh
        inc byte [fine_scroll_y]
.figure:
at 9CD1h
        test byte [frame_counter], figure_frame_pace
        jnz .letters
at 9CD8h
        mov ax, [figure_slot_address + 2 * sprite_object_size + sprite_object_sprite_word]
        and ax, sprite_word_number
        inc ax
        cmp ax, figure_frame_end
        jne .figure_frame
at 9CE4h
        mov ax, figure_first_frame
.figure_frame:
at 9CE7h
        mov [figure_slot_address + 2 * sprite_object_size + sprite_object_sprite_word], ax
.letters:
at 9CEAh                                ; faster and faster down, back up at 8
        mov si, player_x
        mov cx, 2 * letters_a_word
.letter:
at 9CF0h
        mov ax, [si + letter_speed]
        inc ax
        cmp al, letter_top_speed
        jl .hop
at 9CF8h
        neg ax
        inc ax
.hop:
at 9CFBh
        mov [si + letter_speed], ax
        add [si + sprite_object_y], ax
        add si, sprite_object_size
        loop .letter
at 9D06h
        mov si, carousel_address
        mov cx, carousel_actors
.actor:
at 9D0Ch
        xor ax, ax                      ; its front copy hidden
        dec ax
        mov [si - front_copy_distance + sprite_object_sprite_word], ax
        mov bl, [si + carousel_angle]
        xor bh, bh
        circle_offset circle_x_table, carousel_x_radius
        add ax, figure_x
        mov [si + sprite_object_x], ax
        circle_offset circle_y_table, carousel_y_radius
        mov [si + carousel_dy], ax
        add ax, figure_foot_y
        mov [si + sprite_object_y], ax
        add byte [si + carousel_angle], carousel_angle_step
        mov bx, [si + carousel_script]
.script:
at 9D71h
        mov ax, [bx]
        or ax, ax
        jns .script_frame
at 9D77h
        add bx, ax
        jmp short .script
.script_frame:
at 9D7Bh                                ; mirrored on the far half
        add ax, carousel_sprite_base
        mov dx, [si + carousel_dy]
        and dx, sprite_word_mirrored
        or ax, dx
        mov [si + sprite_object_sprite_word], ax
        inc bx
        inc bx
        mov [si + carousel_script], bx
        add si, sprite_object_size
        dec cx
        jz .sort
at 9D95h
        jmp near .actor
.sort:                                  ; by y, the largest first
at 9D98h
        mov si, carousel_address
        mov cx, carousel_actors - 1
.pair:
at 9D9Eh
        lea di, [si + sprite_object_size]
        mov ax, [si + sprite_object_y]
        cmp [di + sprite_object_y], ax
        jle .in_order
at 9DA9h
        call swap_object_records
at 9DACh
        jmp short .sort
.in_order:
at 9DAEh
        add si, sprite_object_size
        loop .pair
at 9DB3h                                ; the two nearest, on the front half, in front
        mov si, carousel_address
        mov di, carousel_address - front_copy_distance
        mov cx, carousel_actors - 1
.front:
at 9DBCh
        cmp word [si + sprite_object_y], figure_foot_y
        jl .behind
at 9DC3h
        call copy_object_record
at 9DC6h
        mov word [si + sprite_object_sprite_word], sprite_word_free
.behind:
at 9DCBh
        add si, sprite_object_size
        add di, sprite_object_size
        loop .front
at 9DD3h
        pop si
        pop di
        pop dx
        pop cx
        pop bx
        pop ax
        ret

; swap_object_records: the 18-byte records at DS:SI and DS:DI exchanged. AX, CX, SI, DI
; kept.
routine swap_object_records
        push ax
        push cx
        push si
        push di
        mov cx, sprite_object_size
.byte:
at 9DE1h
        mov al, [si]
        xchg al, [di]
        mov [si], al
        inc si
        inc di
        loop .byte
at 9DEBh
        pop di
        pop si
        pop cx
        pop ax
        ret
