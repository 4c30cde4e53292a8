; The play area of each frame, composed from the tile ring, and the first view of a level.

; 40 * shake_offset, the bytes of the black lines above the shaken picture, as
; compose_playfield last computed them.
code_area compose_shake_state, shake_bytes
        dw 0

; compose_playfield: BX, SI, DI, DS, ES kept. Copies the 176 visible lines of the ring into
; draw_page with latched byte copies (a read loads the four latches, a write stores them:
; four planes a byte): each page line is one ring line, rotated at the ring's horizontal
; seam so that the origin column comes first, and the run of lines is split in two at the
; ring's vertical seam. The screen shake pushes the picture down and blacks the lines above
; it. Write mode 1 is left set without a shake, write mode 0 with one.
routine compose_playfield
        push bx
        push di
        push si
        push ds
        push es
        mov ax, data_segment
        mov ds, ax
        mov al, [shake_offset]
        mov ah, bytes_per_line
        mul ah
        mov [cs:shake_bytes], ax
        mov si, [ring_origin]
        mov di, [draw_page]
        add di, ax                      ; the page line below the black ones
        mov bx, [ring_col]
        shl bx, 1                       ; BX: bytes before the origin column
        mov dx, bytes_per_line
        sub dx, bx                      ; DX: bytes from it to the line's end
        call set_write_mode1
        mov ax, [ring_row]              ; CX: ring lines from the first shown one to the
        mov cl, 4                       ; ring's end
        shl ax, cl
        mov cx, ring_lines
        sub cx, ax
        mov al, [fine_scroll_y]
        xor ah, ah
        sub cx, ax
        cmp cx, play_area_lines
        jb .seam
        mov cx, play_area_lines         ; no vertical seam in view
        sub cx, [shake_offset]
        xor ax, ax
        jmp .copy
.seam:
        mov ax, play_area_lines         ; AX: the lines after the seam
        sub ax, cx
        sub ax, [shake_offset]
        jns .copy
        add cx, ax                      ; the shake takes some before the seam too
        xor ax, ax
.copy:
        push ax
        mov al, [fine_scroll_y]
        mov ah, bytes_per_line
        mul ah
        add si, ax                      ; the first shown ring line
        mov ax, video_segment
        mov ds, ax
        mov es, ax
.line:
        push cx
        mov cx, dx
        rep movsb                       ; from the origin column to the line's end,
        sub si, bytes_per_line
        mov cx, bx
        rep movsb                       ; then from the line's start to it
        add si, bytes_per_line
        pop cx
        loop .line
        pop cx
        jcxz .shake
        mov si, tile_ring               ; on from ring line 0 after the seam, a zero run
        add si, bx                      ; count after it
        xor ax, ax
        push ax
        jmp .line
.shake:
        mov ax, data_segment
        mov ds, ax
        mov cx, [cs:shake_bytes]
        shr cx, 1
        jz .leave
        mov di, [draw_page]
        call set_write_mode0
        mov dx, vga_sequencer_index
        mov ax, (all_planes << 8) | seq_map_mask
        out dx, ax
        xor ax, ax
        rep stosw                       ; the lines above the picture black
.leave:
        pop es
        pop ds
        pop si
        pop di
        pop bx
        ret

; show_level_start: DS, ES kept. Closes the shown picture, fills the ring from the map's
; top-left corner, lets the camera settle on the player, looks ahead to the right, redraws
; every see-through cell in view, composes the frame and opens it from the centre.
routine show_level_start
        push ds
        push es
        mov ax, data_segment
        mov ds, ax
        xor ax, ax
        call wipe_close_bands           ; keeps AX
        mov [camera_x], ax
        mov [camera_y], ax
        mov [ring_col], ax
        mov [ring_row], ax
        call compute_ring_origin
        mov di, ax
        mov es, [map_segment]
        xor si, si
        call set_write_mode1
        mov dh, ring_rows               ; map rows 0-11, columns 0-19
.row:
        mov dl, ring_columns
.cell:
        mov al, [es:si]
        inc si
        call draw_tile
        dec dl
        jnz .cell
        add si, 100h - ring_columns     ; the next map row
        add di, ring_row_bytes - bytes_per_line   ; with the 40 bytes drawn: a ring row
        dec dh
        jnz .row
.settle:
        call scroll_camera_forced       ; the camera jumps whole tiles to its place
        mov ax, [camera_h_scroll_state] ; and camera_v_scrolling
        or ax, ax
        jnz .settle
        test byte [level_flags], level_flag_no_start_lookahead
        jnz .refresh
        mov ax, [player_x]
        mov cl, 4
        shr ax, cl
        sub ax, [camera_x]
        cmp ax, 12
        jb .refresh
        mov cx, 10                      ; the player stands far right: look ahead
.look_ahead:
        call scroll_right_tile
        loop .look_ahead
.refresh:
        mov byte [transparent_tiles_present], 1
        mov word [camera_memo], camera_memo_force
        call refresh_transparent_tiles
        call compose_playfield
        call wipe_open_from_centre
        pop es
        pop ds
        ret
