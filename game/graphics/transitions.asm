; The screen transitions of a level, drawn straight into video memory in mode 0Dh: the bands
; that black out the play area of the page on screen from the top and the bottom, the
; opening that reveals the back page's play area column by column from the middle, and the
; iris that closes a black circle onto the player over 48 frames while the palette fade
; runs; with the helpers that copy a 16-pixel column between the pages, clear a 16x10
; block, clear the whole page on screen and black out a span of a line of the back page.
; Column copies go through the VGA latches (write mode 1: one byte access moves eight
; pixels of all four planes); clears use write mode 0 with all planes on. The wipes pace
; themselves by two retraces a step, the iris by one a frame.

; The two step words of the wipes (wipe_step and wipe_step_second).
code_area wipe_steps, wipe_step
        dw 0, 0

; wipe_open_from_centre: DS any; out DS = AX = data segment; CX and DI changed. Step k (0-9)
; copies byte columns 20 - 2k and 20 + 2k; columns 0-1 are never copied.
routine wipe_open_from_centre
        call set_write_mode1
        mov ax, data_segment
        mov ds, ax
        mov word [cs:wipe_step_second], 20     ; the left column: the middle
        mov word [cs:wipe_step], 0             ; the right one's distance from it
.step:
        mov di, [cs:wipe_step_second]
        call copy_column_to_shown_page
        mov cx, [cs:wipe_step]
        add di, cx
        call copy_column_to_shown_page
        call wait_next_retrace
        call wait_next_retrace
        sub word [cs:wipe_step_second], 2
        add word [cs:wipe_step], 4
        cmp word [cs:wipe_step], strict word 40
        jb .step
        call set_write_mode0
at 309Ah
        ret

; copy_column_to_shown_page: DI = byte column, DS = data segment, write mode 1 set: the 176
; play-area lines, two bytes each from the back page to the page on screen, one byte read
; and written at a time (a word access would store the second byte's latches twice).
; AX, CX, DI, SI, DS and ES kept.
routine copy_column_to_shown_page
        push ax
        push cx
        push di
        push si
        push ds
        push es
        mov si, [draw_page]
        add si, di
        add di, [shown_page]
        mov ax, video_segment
        mov ds, ax
        mov es, ax
        mov cx, play_area_lines
.line:
        movsb
        movsb
        add si, bytes_per_line - 2
        add di, bytes_per_line - 2
        loop .line
        pop es
        pop ds
        pop si
        pop di
        pop cx
        pop ax
        ret

; wipe_close_bands: nine steps of a 10-line band from the top and one from the bottom (the
; last two overlap in lines 86-89); the status bar lines stay. fine_scroll_y := 0. AX, CX,
; DX, DI, DS and ES kept.
routine wipe_close_bands
        push ax
        push cx
        push dx
        push di
        push ds
        push es
        call set_write_mode0
        mov dx, vga_sequencer_index
        mov ax, all_planes << 8 | seq_map_mask
        out dx, ax
        mov ax, data_segment
        mov ds, ax
        mov byte [fine_scroll_y], 0
        mov ax, [shown_page]
        mov [cs:wipe_step_second], ax          ; the top band
        mov word [cs:wipe_step], 166 * bytes_per_line  ; the bottom one, 166 lines lower
.step:
        mov di, [cs:wipe_step_second]
        mov cx, 20
.top_block:
        call clear_block_16x10
        inc di
        inc di
        loop .top_block
        mov di, [cs:wipe_step_second]
        add di, [cs:wipe_step]
        mov cx, 20
.bottom_block:
        call clear_block_16x10
        inc di
        inc di
        loop .bottom_block
        call wait_next_retrace
        call wait_next_retrace
        add word [cs:wipe_step_second], 10 * bytes_per_line
        sub word [cs:wipe_step], 20 * bytes_per_line
        jnc .step
        call set_write_mode0
        pop es
        pop ds
        pop di
        pop dx
        pop cx
        pop ax
        ret

; clear_block_16x10: the word 0 at A000h:DI and the 9 lines below it (write mode and map
; mask set by the caller). AX, CX, DI and ES kept.
routine clear_block_16x10
        push ax
        push cx
        push di
        push es
        mov ax, video_segment
        mov es, ax
        xor ax, ax
        mov cx, 10
.line:
        stosw
        add di, bytes_per_line - 2
        loop .line
        pop es
        pop di
        pop cx
        pop ax
        ret

; clear_shown_page: all 200 lines of the page on screen. AX, CX, DX, DI and ES kept.
routine clear_shown_page
        push ax
        push cx
        push dx
        push di
        push es
        call set_write_mode0
        mov dx, vga_sequencer_index
        mov ax, all_planes << 8 | seq_map_mask
        out dx, ax
        mov ax, video_segment
        mov es, ax
        mov di, [shown_page]
        xor ax, ax
        mov cx, 200 * bytes_per_line / 2
        rep stosw
        pop es
        pop di
        pop dx
        pop cx
        pop ax
        ret

; iris_close_on_player: DS = data segment; no register kept but SP. Both pages get the back
; page's picture, every sprite slot after the player is freed (the second pass writes one
; word past the table), then each frame clears the outside of a circle round the player
; into the back page, draws the sprites, flips, waits for a retrace and steps the palette
; fade; the radius runs 230, 226, ... by 4, from the 20th frame by 5, from the 40th by 6,
; and the 48th frame, radius 6, is the last.
routine iris_close_on_player
        call set_write_mode1
        push ds
        mov si, [draw_page]
        mov di, [shown_page]
        mov ax, video_segment
        mov ds, ax
        mov es, ax
        mov cx, 200 * bytes_per_line
        rep movsb
        pop ds
        mov ax, sprite_word_free
        mov di, player_x + sprite_object_size + sprite_object_sprite_word  ; slot 2's
        mov cx, 113
.free_first:
        mov [di], ax
        add di, sprite_object_size
        loop .free_first
        mov di, player_x + sprite_object_size + sprite_object_sprite_word
        mov cx, 115
.free_second:
        mov [di], ax
        add di, sprite_object_size
        loop .free_second
        mov ax, [camera_x]                     ; the centre on the screen
        mov cl, 4
        shl ax, cl
        mov bx, [player_x]
        sub bx, ax
        mov [iris_centre_x], bx
        mov ax, [camera_y]
        shl ax, cl
        mov bx, [player_y]
        sub bx, ax
        sub bx, 16
        mov al, [fine_scroll_y]
        xor ah, ah
        sub bx, ax
        mov [iris_centre_y], bx
        shl bx, 1
        cmp bx, 240
        jae .bottom
        mov bx, 240
.bottom:
        mov [iris_bottom], bx
        mov word [iris_radius], 230
        mov word [iris_step], 4
        mov word [iris_step_timer], 0
.frame:
        mov word [iris_last_line], 2000         ; the edge lists, lowest line first
        xor bp, bp                              ; counts the lines listed
        xor di, di
        mov word [iris_angle], 0
.angle:
        mov si, [iris_angle]
        mov al, [si + circle_y_table]
        mul byte [iris_radius]
        mov cl, 6                               ; the tables hold 64ths
        sar ax, cl
        add ax, [iris_centre_y]
        cmp ax, [iris_last_line]
        jge .next_angle
        cmp ax, [iris_bottom]
        jge .next_angle
        mov [iris_last_line], ax
        mov [di + iris_line_list], ax
        mov al, [si + circle_x_table]
        mul byte [iris_radius]
        sar ax, cl
        add ax, [iris_centre_x]
        mov [di + iris_edge_x_list], ax
        inc di
        inc di
        inc bp
.next_angle:
        inc word [iris_angle]
        cmp word [iris_angle], 64
        jbe .angle
        mov ax, [iris_centre_x]                 ; the line walk, from the bottom up
        mov [iris_edge_x], ax
        mov ax, [iris_bottom]
        mov [iris_line], ax
        xor di, di
.line:
        mov ax, [iris_line]
        cmp ax, [di + iris_line_list]
        jne .spans
        dec bp
        js .frame_drawn
        mov ax, [di + iris_edge_x_list]
        mov [iris_edge_x], ax
        inc di
        inc di
.spans:
        call set_write_mode0
        mov dx, vga_sequencer_index
        mov ax, all_planes << 8 | seq_map_mask
        out dx, ax
        mov bx, [iris_edge_x]
        mov cx, 320
        sub cx, bx
        mov dx, [iris_line]
        call clear_span_draw_page               ; right of the circle
        mov dx, [iris_centre_y]
        shl dx, 1
        sub dx, [iris_line]
        call clear_span_draw_page               ; the same on the mirrored line
        xor bx, bx
        mov cx, [iris_centre_x]
        shl cx, 1
        sub cx, [iris_edge_x]
        call clear_span_draw_page               ; left of it, on the mirrored line
        mov dx, [iris_line]
        call clear_span_draw_page               ; and on the line itself
        dec word [iris_line]
        jnz .line
.frame_drawn:
        inc word [iris_step_timer]
        cmp word [iris_step_timer], 20
        jb .shown
        mov word [iris_step_timer], 0
        inc word [iris_step]
.shown:
        call draw_objects
        call flip_pages
        call wait_next_retrace
        call update_palette_fade
        mov ax, [iris_radius]
        sub ax, [iris_step]
        mov [iris_radius], ax
        jle .done
        jmp near .frame
at 32DDh
.done:
        ret

; clear_span_draw_page: BX = x, CX = length in pixels, DX = line; ES = A000h, DS = data
; segment, write mode 0 and map mask 0Fh set. Partly cleared bytes are read (the latches)
; and written with the AND function and a value whose 0 bits are the pixels to clear; whole
; bytes are written with 0 and no function. A span whose start is not on a byte and whose
; end lies in the same byte clears the rest of its first byte and the first pixels of the
; next one. The data rotate stays at AND when the last byte written was a partial one.
; AX, BX, CX, DX and DI kept.
routine clear_span_draw_page
        cmp bx, 320
        jae .done
        cmp cx, 320
        ja .done
        cmp dx, 200
        jae .done
        push ax
        push bx
        push cx
        push dx
        push di
        mov al, bytes_per_line
        mul dl
        add ax, [draw_page]
        xchg di, ax
        mov ax, bx
        shr ax, 1
        shr ax, 1
        shr ax, 1
        add di, ax                              ; the first byte
        mov dx, vga_graphics_index
        mov ax, gc_function_and << 8 | gc_data_rotate  ; no rotation, AND
        out dx, ax
        and bx, 7
        jnz .first_byte
        cmp cx, 8
        jae .first_byte
        mov bx, cx                              ; from a byte's start, under 8 pixels
        jmp .last_byte
.first_byte:
        add cx, bx
        xchg cx, bx                             ; BX = the end, counted from the first byte
        mov al, [es:di]
        mov al, 0FFh
        shr al, cl
        not al
        mov [es:di], al
        inc di
        mov cx, bx
        shr cx, 1
        shr cx, 1
        shr cx, 1
        dec cx
        jle .last_byte
        mov ax, rotate_none_replace << 8 | gc_data_rotate
        out dx, ax
        xor al, al                              ; whole bytes
        rep stosb
.last_byte:
        and bx, 7
        jz .restore
        mov ax, gc_function_and << 8 | gc_data_rotate  ; no rotation, AND
        out dx, ax
        mov al, [es:di]
        mov al, 0FFh
        mov cl, bl
        shr al, cl
        mov [es:di], al
.restore:
        pop di
        pop dx
        pop cx
        pop bx
        pop ax
.done:
        ret
