; The level map before levels 0-9: the 640-pixel panorama with the level's marker stamped
; in, scrolled in from the right a pixel a retrace through the menus' 8 KB display ring (a
; byte column copied in at every eighth pixel, the pel panning between), then held up to 70
; retraces; fire ends it at any frame. The controls are read every frame, so a new game's
; recording starts here.

; show_level_map: with mode 0Dh set. Out: the DAC faded to black, last_scan_code and
; exit_request 0, DS = data segment; the CRTC as the ring left it.
routine show_level_map
        mov ax, data_segment
        mov ds, ax
        mov es, ax
        call blank_display
at 952Ah
        mov ax, level_map_music
        call play_music
at 9530h
        mov cx, panorama_resource
        call load_resource
at 9536h                                ; the marker into the panorama, byte-aligned
        mov ax, [load_segment]
        mov es, ax
        mov bl, [level_number]
        xor bh, bh
        shl bx, 1
        shl bx, 1
        mov ax, [bx + level_map_marks + 2]
        sub ax, marker_row_bias
        xor ah, ah                      ; the row modulo 256
        mov cx, panorama_row_bytes
        mul cx
        mov dx, [bx + level_map_marks]
        shr dx, 1
        shr dx, 1
        shr dx, 1
        add ax, dx
        mov di, ax
        mov bx, 2 * marker_sprite
        mov dx, [bx + sprite_size_table]  ; DL width, DH rows
        shr dl, 1
        shr dl, 1
        shr dl, 1
        mov si, [bx + sprite_data_offset_table]
        mov ds, [bx + sprite_data_segment_table]
        mov cl, dl
        xor ch, ch
        mov bp, panorama_row_bytes
        sub bp, cx
        mov al, dl
        mul dh
        mov bx, ax                      ; the size of a plane of the sprite
.row:
at 9585h
        mov cl, dl
.byte:
at 9587h                                ; the mask plane first, then planes 0-3
        mov ah, [si]
        not ah
        push si
        add si, bx
        mov al, [si]
        and [es:byte di + 0], ah
        or [es:byte di + 0], al
        add si, bx
        mov al, [si]
        and [es:di + panorama_plane_size], ah
        or [es:di + panorama_plane_size], al
        add si, bx
        mov al, [si]
        and [es:di + 2 * panorama_plane_size], ah
        or [es:di + 2 * panorama_plane_size], al
        add si, bx
        mov al, [si]
        and [es:di + 3 * panorama_plane_size], ah
        or [es:di + 3 * panorama_plane_size], al
        pop si
        inc si
        inc di
        loop .byte
at 95C7h
        add di, bp
        dec dh
        jnz .row
at 95CDh
        mov ax, data_segment
        mov ds, ax
        mov ax, video_segment
        mov es, ax
        xor ax, ax
        mov [menu_scroll_y], ax
        mov [menu_old_x], ax
        mov [menu_old_y], ax
        mov word [menu_scroll_x], level_map_scroll_start
        push es
        push ds
        pop es
        mov ax, video_set_dac_block
        xor bx, bx
        mov cx, level_map_colours
        mov dx, level_map_palette
        int video_interrupt
at 95F8h
        pop es
        call enable_display
at 95FCh
        call set_write_mode0
at 95FFh
        ring_crtc_setup 9606h, 960Ah
at 960Eh
        mov dl, vga_sequencer_index & 0FFh
        mov al, seq_map_mask
        out dx, al
.frame:
at 9613h
        ring_view_start 9631h, 9635h
at 9640h
        sti
at 9641h
        call read_input
at 9644h
        call wait_for_retrace_start
at 9647h
        cli
at 9648h
        mov dx, vga_sequencer_index
        mov al, seq_map_mask
        out dx, al
at 964Eh
        ring_pel_panning 9654h
at 965Ah
        mov dx, [menu_scroll_x]
        inc word [menu_scroll_x]
        test dl, 7
        jnz .frame_done
at 9667h                                ; a byte column: the one the next pannings uncover
        mov bp, menu_ring_mask
        mov ds, [load_segment]
        shr dx, 1
        shr dx, 1
        shr dx, 1
        dec dx
        mov si, dx
        mov di, dx
        mov dx, vga_sequencer_data
        mov al, plane_0
.plane:
at 967Eh
        out dx, al
at 967Fh
        mov cx, panorama_rows
.column_byte:
at 9682h
        and di, bp
        movsb
        add si, panorama_row_skip
        add di, ring_row_skip
        loop .column_byte
at 968Dh
        sub di, ring_column_bytes       ; the panorama's next plane follows on
        shl al, 1
        cmp al, past_last_plane
        jne .plane
at 9697h
        mov ax, data_segment
        mov ds, ax
.frame_done:
at 969Ch
        cmp byte [input_fire], 0
        jnz .done
at 96A3h
        cmp word [menu_scroll_x], level_map_scroll_end
        jae .hold
at 96ABh
        jmp near .frame
.hold:
at 96AEh
        sti
at 96AFh
        mov cx, level_map_hold_frames
.hold_frame:
at 96B2h
        call wait_for_retrace_start
at 96B5h
        call read_input
at 96B8h
        cmp byte [input_fire], 0
        jnz .done
at 96BFh
        loop .hold_frame
.done:
at 96C1h
        mov ax, data_segment
        mov ds, ax
        sti
at 96C7h
        call fade_palette_out
at 96CAh
        mov byte [last_scan_code], 0
        mov byte [exit_request], 0
        ret
