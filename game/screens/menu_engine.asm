; The menu engine: a two-plane background in mode 0Dh on an 8 KB display ring that slides 4
; pixels a frame (and bobs up and down on a fast machine), and a callback a frame that draws
; its texts on planes 2 and 3 in a pre-shifted font, so that they stand still over the
; moving picture, and reads the keys. Every ring address is ANDed with 1FFFh (in BP).

menu_last_column equ 39                 ; a row's last visible byte
menu_bob_row_bytes equ 41               ; a bob row: the byte before the start, then 40
menu_palette_colours equ 16
menu_second_plane equ 2                 ; map mask of plane 1
menu_text_planes equ 0Ch                ; planes 2 and 3
menu_text_plane_2 equ 4
menu_text_plane_3 equ 8
menu_glyph_row_skip equ 37              ; 40 less the 3 bytes of a glyph row
menu_glyph_rows_bytes equ menu_glyph_rows * menu_row_bytes

; run_menu_screen: in DX = the callback (menu_options_frame or password_entry_frame); the
; video mode set to 0Dh. Returns, faded out, when the callback raises menu_done; DS = data
; segment, ES = A000h.
routine run_menu_screen
        mov ax, data_segment
        mov ds, ax
        mov es, ax
        mov [menu_callback], dx
        mov ax, menu_music
        call play_music
at 96E6h
        call blank_display
at 96E9h
        mov cx, menu_background_resource
        call load_resource
at 96EFh
        mov ax, video_segment
        mov es, ax
        mov ds, [load_segment]
        xor si, si
        xor di, di
        call set_write_mode0
at 96FFh                                ; the 8 KB ring, 312 pixels shown
        ring_crtc_setup 9706h, 970Ah
at 970Eh                                ; the background into planes 0 and 1
        mov dx, vga_sequencer_index
        mov al, seq_map_mask
        out dx, al
at 9714h
        inc dx
        mov al, plane_0
.background_plane:
at 9717h
        out dx, al
at 9718h
        xor di, di
        mov cx, menu_background_plane_words
        rep movsw
        shl al, 1
        cmp al, menu_text_plane_2
        jne .background_plane
at 9725h                                ; the font, pre-shifted by 0 to 7 pixels
        mov ax, data_segment
        mov ds, ax
        mov es, [load_segment]
        mov ds, [status_graphics_segment]
        xor di, di
        xor dh, dh
.font_copy:
at 9736h
        mov si, menu_font
        mov cx, menu_font_words
.font_row:
at 973Ch
        lodsw
        xchg ah, al                     ; the first byte is the high one
        xor bl, bl                      ; 8 pixels of spill
        mov dl, dh
        or dl, dl
        jz .shifted
.shift:
at 9747h
        shr ax, 1
        rcr bl, 1
        dec dl
        jnz .shift
.shifted:
at 974Fh
        xchg ah, al
        stosw
        mov al, bl
        stosb
        loop .font_row
at 9757h
        mov cx, menu_blank_glyph_words
        xor ax, ax
        rep stosw
        inc dh
        cmp dh, menu_font_shifts
        jb .font_copy
at 9765h
        mov ax, data_segment
        mov ds, ax
        mov ax, video_segment
        mov es, ax
        xor ax, ax
        mov [menu_scroll_x], ax
        mov [menu_scroll_y], ax
        mov [menu_old_x], ax
        mov [menu_old_y], ax
        mov [password_length], ax
        mov byte [menu_done], 0
        mov [password_state], al
        mov byte [menu_text_advance], menu_wide_advance
        mov byte [menu_bob_phase], menu_bob_start
        mov byte [menu_first_frame], 1
        push es
        push ds
        pop es
        mov ax, video_set_dac_block
        xor bx, bx
        mov cx, menu_palette_colours
        mov dx, menu_palette
        int 10h
at 97A7h
        pop es
.frame:                                 ; the start address of this frame's view
at 97A8h
        ring_view_start 97C6h, 97CAh
at 97D5h
        sti
at 97D6h
        call wait_for_retrace
at 97D9h
        cli
at 97DAh
        mov dx, vga_sequencer_index
        mov al, seq_map_mask
        out dx, al
at 97E0h                                ; the first frame leaves the panning alone
        cmp byte [menu_first_frame], 0
        mov byte [menu_first_frame], 0
        jnz .callback
at 97ECh
        ring_pel_panning 97F2h
.callback:
at 97F8h
        call [menu_callback]
at 97FCh
        mov ax, data_segment
        mov ds, ax
        call set_write_mode1
at 9804h                                ; the start column moves: each row's last byte
        mov ax, [menu_old_x]            ; goes before the row's start
        mov bx, [menu_scroll_x]
        xor ax, bx
        test ax, 8
        jz .bob_rows
at 9812h
        mov si, [menu_start]
        add si, menu_last_column
        lea di, [si - menu_row_bytes]
        mov cx, menu_rows
        mov ax, video_segment
        mov ds, ax
.column_byte:
at 9824h
        and si, bp
        and di, bp
        movsb
        add si, menu_last_column
        add di, menu_last_column
        loop .column_byte
at 9831h
        mov ax, data_segment
        mov ds, ax
.bob_rows:                              ; the rows the bob uncovers
at 9836h
        mov dx, [menu_scroll_y]
        sub dx, [menu_old_y]
        jz .next_frame
at 9840h
        js .bob_up
at 9842h
        mov si, [menu_start]
        dec si
        lea di, [si + menu_bob_copy]
        jmp short .copy_rows
.bob_up:
at 984Dh
        neg dx
        mov si, [menu_start]
        dec si
        mov al, menu_row_bytes
        mul dl
        sub si, ax
        mov di, si
        add si, menu_bob_copy
.copy_rows:
at 9860h
        mov ax, video_segment
        mov ds, ax
        mov al, menu_bob_row_bytes
        mul dl
        mov cx, ax
.row_byte:
at 986Bh
        and si, bp
        and di, bp
        movsb
        loop .row_byte
at 9872h
        mov ax, data_segment
        mov ds, ax
.next_frame:
at 9877h
        cmp byte [menu_done], 0
        jnz .done
at 987Eh
        jmp near .frame
.done:
at 9881h
        sti
at 9882h
        call fade_palette_out
at 9885h
        ret

; draw_menu_text: the string at DS:BX (ended by a character below '0' other than a space)
; on planes 2 and 3, each character erased from last frame's cell and drawn into this
; frame's. Out: BX past the end, menu_text_pos advanced; DS = data segment.
routine draw_menu_text
        mov al, [bx]
        inc bx
        mov dl, [menu_text_advance]
        xor dh, dh
        cmp al, char_space
        jnz .not_space
at 9893h
        mov al, menu_blank_glyph
        jmp short .glyph
.not_space:
at 9897h
        sub al, char_digit_0
        jb .end
at 989Bh
        cmp al, 9
        jbe .glyph
at 989Fh
        sub al, digit_letter_gap
.glyph:
at 98A1h
        mov ah, menu_glyph_size
        mul ah
        add ax, [menu_glyph_phase]
        add ax, menu_glyph_first_row
        mov si, ax
        add [menu_text_pos], dx
        mov ax, [menu_text_pos]
        add ax, menu_text_below
        mov di, ax
        add di, [menu_old_start]        ; last frame's cell
        add ax, [menu_start]
        push ax                         ; this frame's cell
        mov ds, [load_segment]
        mov dx, vga_sequencer_data
        mov al, menu_text_planes
        out dx, al
at 98CDh
        mov cx, menu_glyph_rows
        xor ax, ax
.erase:
at 98D2h
        and di, bp
        stosw
        stosb
        add di, menu_glyph_row_skip
        loop .erase
at 98DBh
        pop di
        mov al, menu_text_plane_2
.plane:
at 98DEh
        out dx, al
at 98DFh
        mov cx, menu_glyph_rows
.row:
at 98E2h
        and di, bp
        movsw
        movsb
        add di, menu_glyph_row_skip
        loop .row
at 98EBh
        add si, menu_glyph_plane_gap
        sub di, menu_glyph_rows_bytes
        shl al, 1
        cmp al, past_last_plane
        jne .plane
at 98F8h
        mov ax, data_segment
        mov ds, ax
        jmp short draw_menu_text
.end:
at 98FFh
        ret

; wait_for_retrace: until port 3DAh shows the vertical retrace. AX and DX kept.
routine wait_for_retrace
        push ax
        push dx
        mov dx, vga_input_status
.poll:
at 9905h
        in al, dx
at 9906h
        test al, status_vertical_retrace
        jz .poll
at 990Ah
        pop dx
        pop ax
        ret

; wait_for_retrace_start: until a vertical retrace begins. AX and DX kept.
routine wait_for_retrace_start
        push ax
        push dx
        mov dx, vga_input_status
.in_retrace:
at 9912h
        in al, dx
at 9913h
        test al, status_vertical_retrace
        jnz .in_retrace
at 9917h
        in al, dx
at 9918h
        test al, status_vertical_retrace
        jz short wait_for_retrace.poll
at 991Ch
        pop dx
        pop ax
        ret

; scroll_menu_background: the view 4 pixels further, the bob's next row (not on the slowest
; machines) and the font copy of the pel panning now on screen. Out: BP = 1FFFh.
routine scroll_menu_background
        mov bp, menu_ring_mask
        mov ax, [menu_scroll_x]
        mov [menu_old_x], ax
        sub word [menu_scroll_x], menu_scroll_step
        inc byte [menu_bob_phase]
        mov al, [menu_bob_phase]
        cmp byte [cs:cpu_class], 0
        jz .glyph_phase
at 9AFDh
        mov bx, circle_x_table
        xlat
        cbw
        mov cl, menu_bob_shift
        sar ax, cl
        mov dx, [menu_scroll_y]
        mov [menu_old_y], dx
        add dx, ax
        mov [menu_scroll_y], dx
.glyph_phase:
at 9B14h
        mov ax, [menu_old_x]
        and ax, 7
        mov si, menu_font_copy_size
        mul si
        mov [menu_glyph_phase], ax
        ret
