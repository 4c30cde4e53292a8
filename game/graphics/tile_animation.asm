; Animated tiles: groups of three tiles cycle through three phases. On every fourth call
; (every second one in heavy rain) animate_tiles moves to the next phase table and redraws
; in the ring only the animated tiles of the top 11 view rows, each as the phase's tile; the
; map itself never changes. Each step also recomputes the view's attribute bits, and a step
; that finds no animated tile switches the animation off until a ring drawer or a
; single-tile redraw finds one again. The backdrop cursor is left where it was: a
; see-through phase picture shows a stale piece of the backdrop until the next refresh.

; animate_tiles: every register kept.
routine animate_tiles
        save_nine_registers
        mov ax, data_segment
        mov ds, ax
        mov es, [map_segment]
        call set_write_mode1
        cmp byte [animated_tiles_present], 0
        jne .present
        jmp near .leave                 ; no animated tile in view
.present:
        mov al, 3                       ; a step every fourth call,
        cmp word [rain_intensity], 20
        jb .step_mask
        mov al, 1                       ; every second one in heavy rain
.step_mask:
        inc byte [tile_anim_counter]
        test [tile_anim_counter], al
        jnz .leave
        mov ax, [tile_frame_table_ptr]  ; the next phase
        add ax, tile_frame_table_size
        cmp ax, tile_frame_tables_end
        jne .phase
        mov ax, tile_frame_tables
.phase:
        mov [tile_frame_table_ptr], ax
        xor al, al
        mov [view_attribute_bits], al
        mov [animated_tiles_present], al
        mov ah, [camera_y]
        mov al, [camera_x]
        mov si, ax                      ; the map offset of view cell (0, 0)
        mov di, [ring_origin]
        mov ch, 11                      ; the partly shown bottom row is left as it is
.row:
        mov dx, [ring_col]              ; the ring column of the next cell
        mov cl, ring_columns
.cell:
        mov bl, [es:si]
        xor bh, bh
        mov al, [bx + tile_attribute_table]
        or [view_attribute_bits], al
        cmp byte [bx + animated_tile_flags], 0
        je .next
        mov byte [animated_tiles_present], 1
        add bx, [tile_frame_table_ptr]
        mov al, [bx]                    ; the tile this phase shows
        cmp di, tile_ring_end
        jb .in_ring
        sub di, tile_ring_size          ; past the ring's last row: on at its top
.in_ring:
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
        inc di
        inc di
        inc si
        dec cl
        jnz .cell
        add di, ring_row_bytes
        add si, 100h - ring_columns     ; the next map row
        dec ch
        jnz .row
.leave:
        restore_nine_registers
        ret
