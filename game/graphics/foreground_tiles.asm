; Foreground tiles: map tiles whose attribute has bit 40h are drawn a second time after the
; sprites, straight into the back page, from the foreground tile graphics in main memory
; (128 bytes each: planes 0-3 of 16 lines of 2 bytes), so that the sprites pass behind them.
; Only the tiles around the sprites drawn this frame are looked at, and only while the view
; holds such tiles at all. A cell is cleared through its graphic's coloured pixels with the
; AND function (the read before each write loads the page into the latches), then the
; graphic's planes are ORed in one plane at a time.

; The map tile at ES:DI + %1 drawn over the sprites when it is a foreground tile (BH = 0).
%macro foreground_tile_at 1
        mov bl, [es:di + %1]
        test byte [bx + tile_attribute_table], tile_attribute_foreground
        jz %%not_foreground
        lea ax, [di + %1]
        call draw_foreground_tile
%%not_foreground:
%endmacro

; overlay_foreground_tiles: DS = data segment. Nothing without the foreground tile file
; (switch A) or without a foreground tile in view. For every sprite drawn this frame, the
; map rows from the one holding its lowest line upwards (three, four when its lowest line
; is inside a tile row), four tiles a row from two columns left of its x to one right.
; DS, BP kept; AX, BX, CX, DX, SI, DI, ES changed; write mode 0 left set.
routine overlay_foreground_tiles
        test word [cs:switch_flags], switch_foreground_tiles
        jz .quit
        test byte [view_attribute_bits], tile_attribute_foreground
        jnz .overlay
at 3731h
.quit:
        ret
.overlay:
        xor bh, bh                      ; BX: the tile number, for the attribute table
        mov si, sprite_objects
        mov es, [map_segment]
        call set_write_mode0
.slot:
        cmp word [si + 4], 0FFFFh       ; the sprite word
        jne .used
        jmp near .next_slot             ; a free slot
.used:
        test byte [si + 5], 20h         ; bit 13: drawn this frame
        jnz .drawn
        jmp near .next_slot
.drawn:
        mov ax, [si + 2]
        mov cl, 4
        sar ax, cl
        dec ax                          ; the tile row of the sprite's lowest line
        xchg al, ah
        mov di, [si]
        sar di, cl
        add di, ax                      ; its map offset, at the sprite's column
        mov ax, di
        sub ah, [camera_y]              ; CH the view row, CL the view column
        sub al, [camera_x]
        mov cx, ax
        mov dl, 3                       ; three rows,
        test byte [si + 2], 0Fh
        jz .rows
        add di, 100h                    ; four from the row below when the lowest line
        inc ch                          ; is inside a tile row
        inc dl
.rows:
        cmp ch, 11
        jae .row_done                   ; at view row 11 or below: skipped
        dec ch
        cmp cl, 2
        jl .left1
        foreground_tile_at -2
.left1:
        cmp cl, 1
        jl .centre
        foreground_tile_at -1
.centre:
        or cl, cl
        jl .right1
        cmp cl, ring_columns - 1
        jg .right1
        mov bl, [es:di]
        test byte [bx + tile_attribute_table], tile_attribute_foreground
        jz .right1
        mov ax, di
        call draw_foreground_tile
.right1:
        cmp cl, -1
        jl .row_done
        cmp cl, ring_columns - 2
        jg .row_done
        foreground_tile_at +1
.row_done:
        sub di, 100h                    ; the row above
        dec dl
        jnz .rows
.next_slot:
        add si, sprite_object_size
        cmp si, sprite_objects + sprite_object_size * sprite_object_count
        jae .done
        jmp near .slot
.done:
at 37F6h
        ret

; draw_foreground_tile: AX = map offset (row << 8 | column) of the tile, BX = tile number
; (BH = 0), DS = data segment. Draws graphic foreground_graphic_table[tile] at the tile's
; place in draw_page, when the cell's first byte lies in page lines 0-159 (a cell cut by the
; top edge is never drawn). Every register kept.
routine draw_foreground_tile
        save_nine_registers
        shl bx, 1
        mov si, [bx + foreground_graphic_table]
        mov cl, 7
        shl si, cl                      ; 128 bytes a graphic
        sub ah, [camera_y]              ; the view row and column
        sub al, [camera_x]
        mov bx, ax
        mov al, bh
        xor ah, ah
        mov dx, ring_row_bytes
        mul dx
        xor bh, bh
        shl bx, 1
        add ax, bx
        mov di, ax
        mov al, [fine_scroll_y]
        mov ah, bytes_per_line
        mul ah
        sub di, ax
        mov ax, [draw_page]
        add di, ax
        cmp di, ax
        jb .leave                       ; above the page
        add ax, 1900h
        cmp di, ax
        jae .leave                      ; starting on line 160 or lower
        mov ax, video_segment
        mov es, ax
        mov dx, vga_sequencer_index
        mov ax, (all_planes << 8) | seq_map_mask
        out dx, ax
        mov dx, vga_graphics_index
        mov ax, (gc_function_and << 8) | gc_data_rotate   ; writes ANDed with the latches
        out dx, ax
        mov ds, [foreground_graphics_segment]
        mov cx, tile_lines
.clear_line:
        mov ax, [si]                    ; the graphic's pixels of any colour but 0
        or ax, [si + 32]
        or ax, [si + 64]
        or ax, [si + 96]
        not ax
        xchg al, [es:di]                ; the read loads the page into the latches, the
        xchg ah, [es:di + 1]            ; write clears it under the coloured pixels
        add di, bytes_per_line
        inc si
        inc si
        loop .clear_line
        sub si, 32
        mov ax, (rotate_none_replace << 8) | gc_data_rotate
        out dx, ax
        mov al, gc_read_map_select      ; left selected for the plane loop
        out dx, al
        mov dx, vga_sequencer_index
        mov al, seq_map_mask
        out dx, al
        mov bx, 0001h                   ; BL the plane's map mask, BH its number
.plane:
        mov al, bl
        mov dx, vga_sequencer_data
        out dx, al
        mov al, bh
        mov dl, (vga_graphics_index + 1) & 0FFh   ; DX = 3CFh
        out dx, al
        sub di, ring_row_bytes          ; back to the cell's first line
        mov cx, tile_lines
.or_line:
        lodsw                           ; the graphic's plane, ORed into the page's
        or [es:di], ax
        add di, bytes_per_line
        loop .or_line
        shl bl, 1
        inc bh
        cmp bh, 4
        jb .plane
.leave:
        restore_nine_registers
        ret
