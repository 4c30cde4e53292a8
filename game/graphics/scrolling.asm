; Scrolling the playfield over the tile map: vertically by lines (the fine offset below
; camera_y), horizontally by whole 16-pixel columns. Whenever a map row or column comes into
; view it is drawn into the ring cells the leaving one gave up, so a scroll draws at most 20
; or 12 cells and nothing is moved in memory; the ring indices keep ring_row = camera_y mod
; 12 and ring_col = camera_x mod 20. A refused scroll returns CF set and changes nothing.

; The scroll routines keep AX, CX, DX and DI and load DS themselves.
%macro enter_scroll 0
        push ax
        push cx
        push dx
        push di
        mov ax, data_segment
        mov ds, ax
%endmacro
%macro leave_scroll 0
        pop di
        pop dx
        pop cx
        pop ax
        ret
%endmacro

; The ring drawers' start: backdrop_cursor at backdrop_picture + DI, ES := DS (the data
; segment's tables), write mode 1 for the latched copies.
%macro start_ring_drawer 0
        mov bx, di
        add bx, backdrop_picture
        mov [backdrop_cursor], bx
        push ds
        pop es
        call set_write_mode1
%endmacro

; The ring drawers' cell at DI (ES = the data segment, DS:SI = its map byte): back to the
; ring's top when past its end, the three view flags ORed with the tile's entries of the
; three tile tables, the tile drawn (DI += 2).
%macro draw_entering_cell 0
        cmp di, tile_ring_end
        jb %%in_ring
        sub di, tile_ring_size          ; past the ring's last row: on at its top
%%in_ring:
        lodsb
        mov bl, al
        xor bh, bh
        mov ah, [es:bx + animated_tile_flags]
        or [es:animated_tiles_present], ah
        mov ah, [es:bx + tile_attribute_table]
        or [es:view_attribute_bits], ah
        mov ah, [es:bx + tile_class_table]
        or [es:transparent_tiles_present], ah
        push es
        mov bx, video_segment
        mov es, bx
        call draw_tile_core
        pop es
%endmacro

; scroll_up_pixels: DL = lines, 1..16. CF set: refused (camera_y is 0, whatever the fine
; offset), else done. All registers but BX kept; DS = data segment on return.
routine scroll_up_pixels
        enter_scroll
        cmp word [camera_y], 0
        jne .move
        stc
        jmp .leave
.move:
        inc byte [vertical_scroll_flag]
        sub [fine_scroll_y], dl
        jns .done                       ; still inside the same map row
        add byte [fine_scroll_y], 16
        dec word [camera_y]
        dec word [ring_row]
        jns .origin
        mov word [ring_row], ring_rows - 1
.origin:
        mov ax, [ring_col]
        call compute_ring_origin
        mov ah, [camera_y]              ; the map row now at the top into view row 0
        mov al, [camera_x]
        xor di, di
        call draw_ring_tile_row
.done:
        clc
.leave:
        leave_scroll

; scroll_down_pixels: DL = lines, 1..16. CF set: refused (the last map rows are in view),
; else done. All registers but BX kept; DS = data segment on return.
routine scroll_down_pixels
        enter_scroll
        mov cl, [map_rows]              ; CX = map_rows - 11, the lowest camera_y
        xor ch, ch
        sub cx, 11
        cmp [camera_y], cx
        cmc
        jc .leave                       ; at the bottom: refused
        inc byte [vertical_scroll_flag]
        add [fine_scroll_y], dl
        cmp byte [fine_scroll_y], 16
        jb .done                        ; still inside the same map row
        sub byte [fine_scroll_y], 16
        inc word [camera_y]
        cmp [camera_y], cx
        jb .ring_row
        mov byte [fine_scroll_y], 0     ; the view stops exactly on the last map rows
.ring_row:
        mov ax, [ring_row]
        inc ax
        cmp ax, ring_rows
        jb .store_ring_row
        xor ax, ax
.store_ring_row:
        mov [ring_row], ax
        mov ax, [ring_col]
        call compute_ring_origin
        mov ah, [camera_y]              ; map row camera_y + 11 into view row 11
        mov al, [camera_x]
        add ax, 0B00h
        mov di, 11 * ring_row_bytes
        call draw_ring_tile_row
.done:
        clc
.leave:
        leave_scroll

; scroll_left_tile: CF set: refused (camera_x is 0), else moved one column. AX, CX, DX,
; DI, ES kept; BX, SI, BP may change; DS = data segment on return. Shares its tail with
; scroll_right_tile.
routine scroll_left_tile
        enter_scroll
        xor di, di                      ; the new column goes into view column 0
        mov ax, [ring_col]
        cmp [camera_x], di
        je short scroll_right_tile.refused
        dec word [camera_x]
        dec ax
        jns short scroll_right_tile.ring_col
        mov ax, ring_columns - 1
        jmp near scroll_right_tile.ring_col

; scroll_right_tile: CF set: refused (the limit is reached), else moved one column. The
; limit is right_scroll_limit, or the map's last screen (236) once the player stands more
; than 20 columns to the right of it. Registers as scroll_left_tile.
routine scroll_right_tile
        enter_scroll
        mov ax, [player_x]
        mov cl, 4
        sar ax, cl                      ; the player's column
        sub ax, 20
        mov cx, [right_scroll_limit]
        cmp cx, ax
        jge .limit
        mov cx, 256 - ring_columns
.limit:
        cmp [camera_x], cx
        jb .move
.refused:
        stc
        jmp .leave
.move:
        mov di, ring_columns - 1        ; the new column goes into view column 19
        inc word [camera_x]
        mov ax, [ring_col]
        inc ax
        cmp ax, ring_columns
        jb .ring_col
        xor ax, ax
.ring_col:
        mov [ring_col], ax
        call compute_ring_origin
        mov ah, [camera_y]
        mov al, [camera_x]
        add ax, di                      ; the map column at the new view column
        call draw_ring_tile_column
        clc
.leave:
        leave_scroll

; draw_ring_tile_row: AX = map offset (row << 8 | column) of the row's first tile, DI = its
; cell relative to ring_origin (0 or 1B80h), DS = data segment. Draws the 20 cells of a
; view row, ORs the tiles' entries into the three view flags and keeps backdrop_cursor on
; the backdrop cell behind each. All registers but BX kept; write mode 1 left set.
routine draw_ring_tile_row
        push ax
        push cx
        push dx
        push di
        push si
        push ds
        push es
        push bp
        start_ring_drawer
        mov si, ax
        add di, [ring_origin]
        mov dx, [ring_col]              ; the ring column of the next cell
        mov ds, [map_segment]
        mov cx, ring_columns
.cell:
        draw_entering_cell
        add word [es:backdrop_cursor], 2
        inc dx
        cmp dx, ring_columns
        jne .next
        sub di, bytes_per_line          ; past ring column 19: on at column 0 of the row
        xor dx, dx
.next:
        loop .cell
        pop bp
        pop es
        pop ds
        pop si
        pop di
        pop dx
        pop cx
        pop ax
        ret

; draw_ring_tile_column: AX = map offset of the column's top tile, DI = view column (0 or
; 19), DS = data segment. Draws the 12 cells of a view column and ORs the view flags as the
; row drawer does. The backdrop cursor starts at the view column's byte, not its cell, and
; steps 40h a cell, not a cell row: the see-through cells of the column show the wrong
; backdrop until the next see-through refresh redraws them. DS, ES kept; AX, BX, CX, DX,
; SI, DI, BP changed; write mode 1 left set.
routine draw_ring_tile_column
        push ds
        push es
        start_ring_drawer
        mov si, ax
        mov ax, di
        add ax, [ring_col]              ; the column's ring column
        shl di, 1
        add di, [ring_origin]
        cmp ax, ring_columns
        jb .in_row
        sub di, bytes_per_line          ; past the ring's horizontal seam
.in_row:
        mov ds, [map_segment]
        mov cx, ring_rows
.cell:
        draw_entering_cell
        add word [es:backdrop_cursor], 40h
        add si, 0FFh                    ; the same column of the next map row
        add di, ring_row_bytes - 2      ; with the 2 the blitter added: the next ring row
        loop .cell
        pop es
        pop ds
        ret
