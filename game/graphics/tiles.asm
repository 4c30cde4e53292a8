; Background tiles: one 16x16 cell of the tile ring drawn from the tile cache and the
; backdrop, in video memory, through the VGA latches. A tile's class (from the level's mask
; build) picks the way: an opaque tile is 32 latched byte moves from its cache slot; a
; see-through tile is the backdrop cell behind it; a masked tile is the backdrop cell, then
; cleared through its mask with the AND function (the read before each write loads the
; backdrop into the latches), then its four planes ORed in one plane at a time. The backdrop
; is fixed to the screen while the ring scrolls, so backdrop_cursor names the backdrop cell
; for the cell being drawn and the fine scroll is taken off it.

; refresh_transparent_tiles: every register kept. Redraws every see-through cell in view
; when the fine offset moved since the last pass, or the camera moved while a see-through
; tile may be in view. When camera_x moved, the second word of the memo is not updated, so
; a move in both directions gives a second pass the next frame.
routine refresh_transparent_tiles
        save_nine_registers
        mov ax, data_segment
        mov ds, ax
        cmp byte [vertical_scroll_flag], 0
        jne .redraw
        mov ax, [camera_x]
        cmp ax, [camera_memo]
        mov [camera_memo], ax
        jne .moved
        mov ax, [camera_y]
        cmp ax, [camera_memo + 2]
        mov [camera_memo + 2], ax
        jne .moved
        jmp near .leave                 ; the camera stands still
.moved:
        cmp byte [transparent_tiles_present], 0
        jne .redraw
        jmp near .leave                 ; no see-through tile in view
.redraw:
        mov es, [map_segment]
        call set_write_mode1
        xor al, al
        mov [transparent_tiles_present], al
        mov [vertical_scroll_flag], al
        mov [view_attribute_bits], al
        mov ah, [camera_y]
        mov al, [camera_x]
        mov si, ax                      ; the map offset of view cell (0, 0)
        mov di, [ring_origin]
        mov word [backdrop_cursor], backdrop_picture
        mov ch, ring_rows
.row:
        mov dx, [ring_col]              ; the ring column of the next cell
        mov cl, ring_columns
.cell:
        mov bl, [es:si]
        xor bh, bh
        mov al, [bx + tile_attribute_table]
        or [view_attribute_bits], al
        cmp byte [bx + tile_class_table], tile_class_see_through
        jb .next                        ; opaque: left as it is
        mov byte [transparent_tiles_present], 1
        cmp di, tile_ring_end
        jb .in_ring
        sub di, tile_ring_size          ; past the ring's last row: on at its top
.in_ring:
        mov al, bl
        call draw_tile
        dec di
        dec di
.next:
        inc dx
        cmp dx, ring_columns
        jne .same_ring_row
        sub di, bytes_per_line          ; past ring column 19: on at column 0 of the row
        xor dx, dx
.same_ring_row:
        add word [backdrop_cursor], 2
        inc di
        inc di
        inc si
        dec cl
        jnz .cell
        add word [backdrop_cursor], ring_row_bytes - bytes_per_line
        add di, ring_row_bytes
        add si, 100h - ring_columns     ; the next map row
        dec ch
        jnz .row
.leave:
        restore_nine_registers
        ret

; draw_tile_at_ring_offset: AL = tile, DI = the cell's offset in the ring (the single-tile
; redraws compute (row mod 12) * 640 + (column mod 20) * 2); on into draw_tile.
routine draw_tile_at_ring_offset
        add di, tile_ring

; draw_tile: AL = tile, DI = the cell's video offset, write mode 1 set. DI += 2; AX
; changed; BX, CX, DX, SI, DS, ES kept (BP := 26h after an opaque tile).
routine draw_tile
        push dx
        push es
        mov dx, video_segment
        mov es, dx
        call draw_tile_core
        pop es
        pop dx
        ret

; draw_tile_core: AL = tile, ES:DI = the cell (ES = A000h), write mode 1 with map mask 0Fh
; set. DI += 2; AX changed (32 * tile after an opaque tile); BX, CX, DX, SI, DS, ES kept
; (BP := 26h after an opaque tile).
routine draw_tile_core
        push si
        push ds
        push bx
        mov bx, data_segment
        mov ds, bx
        xor ah, ah
        mov bx, ax
        mov bl, [bx + tile_class_table]
        or bl, bl
        jnz .see_through
        shl ax, 1                       ; opaque: the cache slot, 32 bytes a tile
        shl ax, 1
        shl ax, 1
        shl ax, 1
        shl ax, 1
        mov si, ax
        add si, tile_cache
        mov bp, bytes_per_line - 2
        push es
        pop ds
%rep tile_lines - 1
        movsb                           ; latched: each read loads the four latches,
        movsb                           ; each write stores them into all four planes
        add di, bp
%endrep
        movsb
        movsb
        sub di, (tile_lines - 1) * bytes_per_line   ; back to the top, one cell on
.leave:
        pop bx
        pop ds
        pop si
        ret
.see_through:
        dec bl
        jnz .masked
        call copy_backdrop_cell         ; class 1: the backdrop only
        jmp .leave
.masked:
        push ds
        call copy_backdrop_cell         ; the backdrop first
        pop ds
        push cx
        push dx
        push di                         ; the cell's start + 2
        dec bl                          ; mask number class - 2
        shl bx, 1
        shl bx, 1
        shl bx, 1
        shl bx, 1
        shl bx, 1
        add bx, tile_mask_table
        mov si, ax
        shl si, 1
        shl si, 1
        shl si, 1
        shl si, 1
        shl si, 1
        add si, tile_cache
        dec di
        dec di
        call set_write_mode0
        mov dx, vga_sequencer_index
        mov ax, (all_planes << 8) | seq_map_mask
        out dx, ax
        mov dx, vga_graphics_index
        mov ax, (gc_function_and << 8) | gc_data_rotate   ; writes ANDed with the latches
        out dx, ax
%assign line 0
%rep tile_lines
        mov ax, [bx + 2 * line]         ; the read loads the backdrop into the latches, the
        xchg al, [es:di + bytes_per_line * line]       ; mask clears it under the tile's
        xchg ah, [es:di + bytes_per_line * line + 1]   ; coloured pixels in all planes
%assign line line + 1
%endrep
        mov ax, (rotate_none_replace << 8) | gc_data_rotate
        out dx, ax
        mov al, gc_read_map_select      ; left selected for the plane loop
        out dx, al
        mov dx, vga_sequencer_index
        mov al, seq_map_mask
        out dx, al
        push es
        pop ds
        mov bx, 0001h                   ; BL the plane's map mask, BH its number
.plane:
        mov al, bl
        mov dx, vga_sequencer_data
        out dx, al
        mov al, bh
        mov dl, (vga_graphics_index + 1) & 0FFh   ; DX = 3CFh
        out dx, al
%assign line 0
%rep tile_lines
        lodsw                           ; the tile's plane from the cache
        or [di + bytes_per_line * line], ax    ; the read gives the cell's plane
%assign line line + 1
%endrep
        sub si, 2 * tile_lines
        shl bl, 1
        inc bh
        cmp bh, 4
        jb .plane
        call set_write_mode1
        pop di
        pop dx
        pop cx
        jmp .leave

; copy_backdrop_cell: ES:DI = the cell, DS = data segment. The backdrop cell at
; backdrop_cursor, less the fine scroll's lines, copied with latched moves; the ring's
; vertical wrap is tested on every line. DI += 2; DS := A000h; SI changed; AX, BX, CX, DX
; kept.
routine copy_backdrop_cell
        push di
        push ax
        mov al, [fine_scroll_y]
        mov ah, bytes_per_line
        mul ah
        mov si, [backdrop_cursor]
        sub si, ax
        pop ax
        push es
        pop ds
        push cx
        mov cx, tile_lines
        jmp .line
.next_line:
        add di, bytes_per_line - 2
        add si, bytes_per_line - 2
        cmp di, tile_ring_end
        jb .line
        sub di, tile_ring_size          ; past the ring's last row: on at its top
.line:
        movsb
        movsb
        loop .next_line
        pop cx
        pop di
        inc di
        inc di
        ret
