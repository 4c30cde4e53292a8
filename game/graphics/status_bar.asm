; The status bar below the play area (lines 176-198 of each page): the panel picture with the
; lives count, the score, the energy hearts and the box of five item icons drawn into it.
; draw_status_bar lays the bare panel into both pages and makes every field differ from its
; cache; update_status_bar, once a game frame, grants an extra life for every 25000 points,
; draws only the fields whose values changed since they were last drawn (into the back
; page) and, when it drew anything, carries the whole bar to the page on screen by a latch
; copy, so that both pages always show the same bar.

; draw_status_bar: DS = data segment; DS and ES kept; write mode 1 left set.
routine draw_status_bar
        push ds
        push es
        mov word [score_cache_high], 0FFFFh
        mov word [lives_cache], 0FFFFh          ; and energy_cache
        mov byte [item_cache], 0FFh
        call set_write_mode0
        mov ax, [shown_page]
        add ax, status_bar_page_offset
        push ax
        mov di, [draw_page]
        add di, status_bar_page_offset
        mov ax, video_segment
        mov es, ax
        mov ds, [status_graphics_segment]
        mov si, status_panel
        mov dx, vga_sequencer_index
        mov al, seq_map_mask
        out dx, al
        inc dx
        mov al, plane_0
.plane:
        out dx, al                              ; one plane of the panel
        push di
        mov cx, status_panel_plane_size
        rep movsb
        pop di
        shl al, 1
        cmp al, past_last_plane
        jb .plane
        call set_write_mode1
        mov si, di                              ; to the page on screen, four planes a byte
        pop di
        push es
        pop ds
        mov cx, status_panel_plane_size
        rep movsb
        pop es
        pop ds
        ret

; glyphs_drawn: the glyphs and item-box restores one update_status_bar drew.
code_area glyphs_drawn_byte, glyphs_drawn
        db 0

; update_status_bar: DS = data segment; DS and ES kept. Nothing changes while a lost life is
; handled. The extra lives are counted in AL: differences of 1 to 128 give as many calls of
; add_life, larger ones fewer; one pop-up shows them all.
routine update_status_bar
        push ds
        push es
        cmp byte [death_countdown], 0
        je .extra_lives
        jmp near .done
.extra_lives:
        mov ax, [score]
        mov dx, [score + 2]
        mov cx, 25000
        div cx
        mov bx, ax
        sub ax, [lives_awarded]
        jz .fields
        mov [lives_awarded], bx
.add_life:
        dec al
        js .popup
        call add_life
        jmp .add_life
.popup:
        mov ax, 0E3h                            ; the extra-life pop-up: no points
        mov si, player_x
        call spawn_score_popup
.fields:
        call set_write_mode0
        mov byte [cs:glyphs_drawn], 0
        mov al, [lives]
        cmp al, [lives_cache]
        je .score
        mov [lives_cache], al
        cmp al, 9
        jbe .lives_shown
        mov al, 9
.lives_shown:
        mov di, [draw_page]
        add di, status_lives_page_offset
        call draw_glyph_16x12
.score:
        mov ax, [score]
        mov dx, [score + 2]
        cmp ax, [score_cache_low]
        jne .score_changed
        cmp dx, [score_cache_high]
        je .energy
.score_changed:
        mov [score_cache_low], ax
        mov [score_cache_high], dx
        mov cx, dx
        xchg ax, dx
        call number_to_decimal
        mov si, decimal_text + 4                ; the last six digits
        mov di, [draw_page]
        add di, status_score_page_offset
.score_digit:
        lodsb
        cmp al, '$'
        je .score_end
        sub al, '0'
        call draw_glyph_16x12
        inc di
        inc di
        jmp .score_digit
.score_end:
        xor al, al                              ; the fixed 0
        call draw_glyph_16x12
.energy:
        mov al, [energy_hearts]
        cmp al, [energy_cache]
        je .items
        mov [energy_cache], al
        mov di, [draw_page]
        add di, status_energy_page_offset
        mov bl, al
        mov bh, 3
        sub bh, bl
        mov al, glyph_full_heart
.full_heart:
        or bl, bl
        jz .empty_hearts
        call draw_glyph_16x12
        inc di
        inc di
        dec bl
        jmp .full_heart
.empty_hearts:
        mov al, glyph_empty_heart
.empty_heart:
        or bh, bh
        jz .items
        call draw_glyph_16x12
        inc di
        inc di
        dec bh
        jmp .empty_heart
.items:
        cmp byte [item_blink], 0
        je .item_bits
        mov byte [item_cache], 0FFh
        mov bl, 1Fh                             ; all five on odd frames, none on even ones
        test byte [frame_counter], 1
        jnz .item_box
        xor bl, bl
        jmp .item_box
.item_bits:
        mov bl, [item_bits]
        cmp bl, [item_cache]
        je .copy
        mov [item_cache], bl
.item_box:
        call draw_item_box
        mov si, item_box_positions
        mov al, glyph_first_item
.item:
        shr bl, 1
        jnc .next_item
        mov di, [si]
        add di, [draw_page]
        call draw_glyph_16x12
.next_item:
        inc si
        inc si
        inc al
        cmp al, glyph_first_item + item_count
        jb .item
.copy:
        cmp byte [cs:glyphs_drawn], 0
        je .done
        call set_write_mode1
        mov si, status_bar_page_offset          ; the bar to the page on screen
        mov di, si
        add si, [draw_page]
        add di, [shown_page]
        mov ax, video_segment
        mov es, ax
        mov ds, ax
        mov cx, status_panel_plane_size
        rep movsb
.done:
        pop es
        pop ds
        ret

; draw_item_box: the box's background from the panel into the back page; every register
; kept; counted in glyphs_drawn, so a cleared box reaches the page on screen. The map mask
; is left at plane 3.
routine draw_item_box
        push ax
        push cx
        push dx
        push di
        push si
        push ds
        push es
        mov di, [draw_page]
        add di, status_item_box_page_offset
        mov ax, video_segment
        mov es, ax
        mov ds, [status_graphics_segment]
        mov si, status_item_box_background
        mov dx, vga_sequencer_index
        mov al, seq_map_mask
        out dx, al
        inc dx
        mov al, plane_0
.plane:
        out dx, al
        push di
        mov ah, status_panel_lines
.line:
        mov cx, item_box_width_bytes
        rep movsb
        add si, bytes_per_line - item_box_width_bytes
        add di, bytes_per_line - item_box_width_bytes
        dec ah
        jnz .line
        pop di                                  ; SI is at the next plane
        shl al, 1
        cmp al, past_last_plane
        jb .plane
        inc byte [cs:glyphs_drawn]
        pop es
        pop ds
        pop si
        pop di
        pop dx
        pop cx
        pop ax
        ret
