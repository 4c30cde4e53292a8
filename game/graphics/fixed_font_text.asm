; Text in the 8x12 planar font of the status graphics file, drawn straight onto the page on
; screen at the text cursor (text_row_offset the top line's offset, text_column the byte
; column): single characters, NUL-terminated strings and five-digit numbers, for the
; front-end screens.
;
; A glyph is 48 bytes: 12 lines of plane 0, then of planes 1, 2 and 3. Digits '0'-'9' are
; glyphs 0-9; every other character c is glyph (c - 32h) in eight bits, so 'A' is 15 and
; ':' and ';' fall on 8 and 9. A space draws no glyph but clears its cell to colour 0.

; draw_number5: DX (DS = data segment) in five cells, right-aligned, leading zeros blank.
; Out AX = BX = DX = 0, ZF set.
routine draw_number5
        mov byte [digit_seen_flag], 0
        mov bx, 10000
.place:
        mov al, '0'
.count:
        cmp dx, bx
        jb .digit
        sub dx, bx
        inc al
        jmp .count
.digit:
        cmp al, '0'
        jne .shown
        cmp bx, 1                       ; the last place is always drawn
        je .shown
        cmp byte [digit_seen_flag], 0
        jne .shown
        mov al, ' '                     ; a leading zero: a blank cell
        jmp .draw
.shown:
        mov byte [digit_seen_flag], 1
.draw:
        call draw_char
        push dx
        mov ax, bx
        xor dx, dx
        mov bx, 10
        div bx
        mov bx, ax
        pop dx
        or bx, bx
        jnz .place
at 0C30h
        ret

; draw_string: DS:SI up to the NUL, the cursor moving right; SI ends past the NUL. AX kept.
routine draw_string
        push ax
.character:
        lodsb
        or al, al
        jz .done
        call draw_char
        jmp .character
at 0C3Ch
.done:
        pop ax
        ret

; draw_char: AL at the cursor (DS = data segment), which moves one cell right. Every
; register kept; the map mask is left at 08h after a glyph and 0Fh after a space.
routine draw_char
        push ax
        push bx
        push cx
        push dx
        push di
        push si
        push bp
        push es
        push ds
        mov di, [text_row_offset]
        add di, [text_column]
        add di, [shown_page]            ; straight onto the page on screen
        inc word [text_column]
        cmp al, ' '
        jne .glyph
        mov bx, video_segment
        mov es, bx
        call set_write_mode0
        mov dx, vga_sequencer_index
        mov ax, all_planes << 8 | seq_map_mask
        out dx, ax
        xor al, al
        mov cx, font_8x12_lines
.clear_line:
        mov [es:di], al                 ; colour 0 in all planes
        add di, bytes_per_line
        loop .clear_line
        jmp .done
.glyph:
        sub al, '0'
        cmp al, 9
        jbe .glyph_number
        sub al, 2                       ; ':' and ';' have no glyphs of their own
.glyph_number:
        mov ds, [status_graphics_segment]
        mov cl, font_8x12_glyph_size
        mul cl
        mov si, ax
        mov bx, video_segment
        mov es, bx
        call set_write_mode0
        mov dx, vga_sequencer_index
        mov al, seq_map_mask
        out dx, al
        inc dx
        mov al, plane_0
.plane:
        out dx, al                      ; map mask: one plane
        push di
        mov cx, font_8x12_lines
.line:
        movsb
        add di, bytes_per_line - 1
        loop .line
        pop di
        shl al, 1
        cmp al, past_last_plane
        jb .plane
.done:
        pop ds
        pop es
        pop bp
        pop si
        pop di
        pop dx
        pop cx
        pop bx
        pop ax
        ret
