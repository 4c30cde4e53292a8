; Numbers and words drawn as small planar bitmaps straight into video memory: the 16x12
; glyphs of the status bar, the 16x11 digits and the 16x11 letters (sprites of the sprite
; bank) of the end-of-level tally panel; the conversion of a 32-bit number into ten decimal
; characters; the drawer of upper-case text; and the tally panel's score line and
; completion-percentage line.
;
; The three bitmap drawers copy four planes of 2 bytes a line (plane 0 first), one map mask
; a plane, replacing the pixels under them (write mode 0 set by the caller); lines are 40
; bytes apart on the screen. Every register is kept.

; draw_glyph_16x12: AL = glyph, DI = video offset, DS = data segment; glyphs_drawn + 1.
routine draw_glyph_16x12
        push ax
        push cx
        push dx
        push si
        push di
        push ds
        push es
        mov cl, glyph_16x12_size
        mul cl
        add ax, status_glyphs_16x12
        xchg ax, si
        mov ax, video_segment
        mov es, ax
        mov ds, [status_graphics_segment]
        mov dx, vga_sequencer_index
        mov al, seq_map_mask
        out dx, al
        inc dx
        mov al, plane_0
.plane:
        out dx, al
        push di
        mov cx, glyph_16x12_lines
.line:
        movsw
        add di, bytes_per_line - 2
        loop .line
        pop di
        shl al, 1
        cmp al, past_last_plane
        jb .plane
        inc byte [cs:glyphs_drawn]
        pop es
        pop ds
        pop di
        pop si
        pop dx
        pop cx
        pop ax
        ret

; draw_digit_16x11: the same with the 88-byte digits and 11 lines.
routine draw_digit_16x11
        push ax
        push cx
        push dx
        push si
        push di
        push ds
        push es
        mov cl, digit_16x11_size
        mul cl
        add ax, status_digits_16x11
        xchg ax, si
        mov ax, video_segment
        mov es, ax
        mov ds, [status_graphics_segment]
        mov dx, vga_sequencer_index
        mov al, seq_map_mask
        out dx, al
        inc dx
        mov al, plane_0
.plane:
        out dx, al
        push di
        mov cx, bitmap_16x11_lines
.line:
        movsw
        add di, bytes_per_line - 2
        loop .line
        pop di
        shl al, 1
        cmp al, past_last_plane
        jb .plane
        inc byte [cs:glyphs_drawn]
        pop es
        pop ds
        pop di
        pop si
        pop dx
        pop cx
        pop ax
        ret

; draw_font_sprite_16x11: AL = letter (signed), the sprite font_sprite_first + AL of the
; sprite bank; its mask plane is passed over. Not counted in glyphs_drawn.
routine draw_font_sprite_16x11
        push ax
        push bx
        push cx
        push dx
        push si
        push di
        push ds
        push es
        cbw
        add ax, font_sprite_first
        shl ax, 1
        xchg ax, bx
        mov si, [bx + sprite_data_offset_table]
        add si, font_sprite_mask_size
        mov ds, [bx + sprite_data_segment_table]
        mov ax, video_segment
        mov es, ax
        mov dx, vga_sequencer_index
        mov al, seq_map_mask
        out dx, al
        inc dx
        mov al, plane_0
.plane:
        out dx, al
        push di
        mov cx, bitmap_16x11_lines
.line:
        movsw
        add di, bytes_per_line - 2
        loop .line
        pop di
        shl al, 1
        cmp al, past_last_plane
        jb .plane
        pop es
        pop ds
        pop di
        pop si
        pop dx
        pop cx
        pop bx
        pop ax
        ret

; number_to_decimal: CX:DX in ten ASCII digits at decimal_text, then '$', by subtracting the
; powers of ten (table entries high word first). Out DS = data segment, DI at the '$'; AX,
; BX, CX, DX, SI and BP kept.
routine number_to_decimal
        push ax
        push bx
        push cx
        push dx
        push si
        mov ax, data_segment
        mov ds, ax
        mov di, decimal_text
        mov si, powers_of_ten + 4 * (decimal_digits - 1)  ; 10^9
.place:
        mov al, '0'
.compare:
        mov bx, [si]
        cmp cx, bx
        jb .store
        ja .subtract
        cmp dx, [si + 2]
        jb .store
.subtract:
        sub dx, [si + 2]
        sbb cx, bx
        inc al
        jmp .compare
.store:
        mov [di], al
        inc di
        sub si, 4
        cmp si, powers_of_ten
        jae .place
        mov byte [di], '$'
        pop si
        pop dx
        pop cx
        pop bx
        pop ax
        ret

; draw_percentage_line: the label, then the blocks destroyed and bonuses collected as a
; share of those placed: only the low byte of their sum is multiplied by 100 (an 8-bit MUL);
; with nothing placed the share is 100. Two digits below 100, three above, then the sign.
routine draw_percentage_line
        call set_write_mode0
        mov si, tally_percentage_label
        mov di, tally_percentage_label_page_offset
        add di, [draw_page]
        call draw_text
        mov bx, [blocks_placed]
        add bx, [bonuses_placed]
        mov dx, 100
        jz .share
        mov ax, [blocks_destroyed]
        add ax, [bonuses_collected]
        mov ah, 100
        mul ah
        xor dx, dx
        div bx
        mov dx, ax
.share:
        xor cx, cx
        call number_to_decimal
        mov si, decimal_text + 7        ; the hundreds
        cmp byte [si], '0'
        jne .digits
        inc si                          ; or from the tens
.digits:
        mov di, tally_percentage_page_offset
        add di, [draw_page]
.digit:
        lodsb
        cmp al, '$'
        je .sign
        sub al, '0'
        call draw_digit_16x11
        inc di
        inc di
        jmp .digit
.sign:
        mov al, font_sprite_percent_sign
        call draw_font_sprite_16x11
at 518Fh
        ret

; draw_text: DS:SI up to '$', DI advancing 16 pixels a character; a space draws nothing,
; any other character the letter sprite c - 'A'. SI ends past the '$'.
routine draw_text
        lodsb
        cmp al, '$'
        je .done
        cmp al, ' '
        je .next
        sub al, 'A'
        call draw_font_sprite_16x11
.next:
        inc di
        inc di
        jmp draw_text
at 51A2h
.done:
        ret

; draw_tally_panel: the score line (the last six of the ten digits and a fixed 0) and the
; percentage line, into the back page.
routine draw_tally_panel
        call set_write_mode0
        mov si, tally_score_label
        mov di, tally_score_label_page_offset
        add di, [draw_page]
        call draw_text
        mov dx, [score]
        mov cx, [score + 2]
        call number_to_decimal
        mov si, decimal_text + 4
        mov di, tally_score_page_offset
        add di, [draw_page]
.digit:
        lodsb
        cmp al, '$'
        je .last
        sub al, '0'
        call draw_digit_16x11
        inc di
        inc di
        jmp .digit
.last:
        xor al, al                      ; the fixed 0
        call draw_digit_16x11
        call draw_percentage_line
at 51DEh
        ret
