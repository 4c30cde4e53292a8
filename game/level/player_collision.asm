; The player against the tile map, once a frame after his move: out of the view or the map
; he loses a life; the tile under the feet (kept pressed while it is a step-on tile) calls
; its ground handler, the tile above the body its edge handler and a wall around him pushes
; him out; then the air or the ground is counted; last the tiles beside him, from the feet
; up over his height, call their side handlers.
;
; The map is one byte a tile, 256 tiles a row: a map offset is row * 100h + column (ES =
; map_segment). The body tile B is the tile just above the feet row, the ground tile
; B + 100h, the tile above B - 100h. The handlers are reached through one run of words at
; side_tile_handler_table with three bases, each at base + 2 * index.

side_probe_pixels       equ 9           ; the side tested, this far from the hotspot
view_rows_away          equ 0Bh         ; further from the view than this: out
view_columns_away       equ 14h

; player_map_collision: DS = data segment, ES = the map. SI := player's record; BX, DI
; changed; AX, CX, DX kept.
routine player_map_collision
at 5A96h
        push ax
        push cx
        push dx
        mov si, player_x
        mov cl, 4
        mov ax, [player_y]
        sar ax, cl
        dec ax
        xchg ah, al                     ; R: the feet row - 1, in the high byte
        mov bx, [player_frame]
        and bx, sprite_word_number
        shl bx, 1
        mov dx, [bx + sprite_size_table]    ; DH: the sprite's height
        mov bx, side_probe_pixels
        cmp word [si + player_vx - player_x], 0
        jg .probe
at 5ABDh
        jl .probe_left
at 5ABFh
        xor bx, bx                      ; not moving: his own column
at 5AC1h
.probe_left:
        neg bx
at 5AC3h
.probe:
        push ax
        push bx
        mov bx, [player_x]
        sar bx, cl
        add bx, ax                      ; B
        ; out of the view, or fallen out of the map
        mov ax, [player_y]
        sar ax, cl
        sub ax, [camera_y]
        jns .rows_away
at 5AD8h
        neg ax
at 5ADAh
.rows_away:
        cmp ax, view_rows_away
        ja .removed
at 5ADFh
        mov ax, [player_x]
        sar ax, cl
        sub ax, [camera_x]
        jns .columns_away
at 5AEAh
        neg ax
at 5AECh
.columns_away:
        cmp ax, view_columns_away
        ja .removed
at 5AF1h
        test byte [level_flags], level_flag_auto_scroll
        jz .below
at 5AF8h
        mov ax, [camera_y]              ; the view runs down: above it he is lost
        shl ax, cl
        cmp [player_y], ax
        jl .removed
at 5B03h
.below:
        cmp word [player_y], 0
        jl .ground
at 5B0Ah
        mov al, [map_rows]
        mov ah, 0
        inc ax
        shl ax, cl
        cmp [player_y], ax
        jle .ground
at 5B18h
.removed:
        cmp byte [level_number], final_level
        jnz .life
at 5B1Fh
        mov byte [exit_request], exit_final ; out of the last level: the end
        jmp short .ground
at 5B26h
.life:
        call lose_life
at 5B29h
.ground:
        mov byte [player_contact], 0
        call check_player_ground
at 5B31h
        cmp byte [player_contact], player_contact_airborne
        jnz .stands
at 5B38h
        cmp byte [on_platform], 0
        jz .airborne
at 5B3Fh
        call reset_player_on_ground
at 5B42h
        jmp short .stands
at 5B44h
.airborne:
        call update_player_airborne
at 5B47h
        cmp word [player_vy], 0
        jle .sides
at 5B4Eh
        inc byte [air_time]
        jmp short .sides
at 5B54h
.stands:
        mov byte [air_time], 0
at 5B59h
.sides:
        pop bx                          ; the side probe
        pop ax                          ; R
        cmp word [player_y], 0
        jle .done
at 5B62h
        add bx, [player_x]
        sar bx, cl
        add bx, ax
        call dispatch_side_tile
at 5B6Dh
        jmp short .row_up
at 5B6Fh
.touch:
        call check_touch_tile_action
at 5B72h
.row_up:
        ; a row up, while the sprite's height reaches it
        sub bx, map_columns
        jb .done
at 5B78h
        sub dh, 10h
        ja .touch
at 5B7Dh
.done:
        pop dx
        pop cx
        pop ax
        ret

; check_player_ground: BX = B. The step-on tiles, the ground handler, and while the player
; does not fall the edge handler and the push out of a wall. AX, BX, BP kept; DX and DI
; changed.
routine check_player_ground
at 5B81h
        push ax
        push bx
        push bp
        cmp word [player_y], -1
        jg .on_map
at 5B8Bh
        call update_player_airborne     ; above the map's top line
at 5B8Eh
        mov byte [player_contact], player_contact_above_map
        jmp near .done
at 5B96h
.on_map:
        push bx
        add bx, map_columns
        mov di, bx                      ; the ground tile
        mov al, [es:di]
        cmp bh, [map_rows]
        jb .ground_class
at 5BA6h
        xor al, al                      ; below the map: tile 0
at 5BA8h
.ground_class:
        mov bx, tile_ground_class_table
        xlatb
        mov ah, 0
        mov bx, ax
        shl bx, 1
        cmp [step_on_tile_pos], di
        jz .ground_handler              ; still on the same step-on tile
at 5BB8h
        push ax
        push bx
        push di
        cmp word [step_on_tile_pos], step_on_none
        jz .press
at 5BC3h
        ; the tile left steps down through the step-on tiles below its number
        push di
        mov di, [step_on_tile_pos]
        mov bl, [es:di]
        mov bh, 0
at 5BCDh
.release:
        dec bx
        test byte [bx + tile_attribute_table], tile_attribute_step_on
        jnz .step_down
at 5BD5h
        mov word [step_on_tile_pos], step_on_none
        pop di
        jmp short .press
at 5BDEh
.step_down:
        mov al, bl
        mov [es:di], bl
        call redraw_changed_tile
at 5BE6h
        jmp short .release
at 5BE8h
.press:
        ; a step-on tile under the feet shows its next number
        mov bl, [es:di]
        mov bh, 0
        test byte [bx + tile_attribute_table], tile_attribute_step_on
        jz .pressed
at 5BF4h
        mov [step_on_tile_pos], di
        inc bx
        mov al, bl
        mov [es:di], bl
        call redraw_changed_tile
at 5C01h
.pressed:
        pop di
        pop bx
        pop ax
at 5C04h
.ground_handler:
        call [bx + ground_tile_handler_table]
at 5C08h
        pop bx
        sub bx, map_columns           ; the tile above B
        jb .done
at 5C0Fh
        cmp word [player_vy], 0
        jg .done
at 5C16h
        mov di, bx
        mov ah, [es:bx]
        mov al, [es:bx + map_columns]
        mov bx, tile_side_class_table
        xlatb                            ; the body tile's side class
        xchg ah, al
        mov bx, tile_attribute_table
        xlatb
        and al, tile_attribute_edge
        mov bl, al
        mov bh, 0
        shl bx, 1
        push ax
        call [bx + edge_tile_handler_table]
at 5C37h
        pop ax
        test ah, tile_side_wall
        jz .done
at 5C3Dh
        cmp word [player_y], 0
        jle .done
at 5C44h
        ; inside a wall: 2 pixels toward the open side, against the motion first
        mov dx, -1
        mov bx, tile_side_class_table
        cmp word [player_vx], 0
        jg .try
at 5C51h
        neg dx
at 5C53h
.try:
        push di
        add di, dx
        mov al, [es:di + map_columns]
        xlatb
        or al, al
        jz .push
at 5C60h
        neg dx
        add di, dx
        add di, dx
        mov al, [es:di + map_columns]
        xlatb
        or al, al
        jnz .stuck
at 5C70h
.push:
        shl dx, 1
        add [player_x], dx
at 5C76h
.stuck:
        pop di
at 5C77h
.done:
        pop bp
        pop bx
        pop ax
        ret

; redraw_changed_tile: BX = AL = the tile number written at map offset DI. An opaque tile is
; drawn at once when in view; a see-through one has the view refreshed.
routine redraw_changed_tile
at 5C7Bh
        cmp byte [bx + tile_class_table], tile_class_opaque
        jz .opaque
at 5C82h
        mov byte [transparent_tiles_present], 1
        mov word [camera_memo], camera_memo_force
        ret
at 5C8Eh
.opaque:
        call redraw_map_tile_if_visible
at 5C91h
        ret

; dispatch_side_tile: BX = map offset; the side handler of its tile's class. BX, DX, DI
; kept.
routine dispatch_side_tile
at 5C92h
        push bx
        push dx
        push di
        mov di, bx
        mov al, [es:bx]
        mov bx, tile_side_class_table
        xlatb
        mov ah, 0
        mov bx, ax
        shl bx, 1
        call [bx + side_tile_handler_table]
at 5CA8h
        pop di
        pop dx
        pop bx
        ret

; check_touch_tile_action: the same for the rows above the feet, for side classes 4 and 2
; alone.
routine check_touch_tile_action
at 5CACh
        push bx
        push dx
        push di
        mov di, bx
        mov al, [es:bx]
        mov bx, tile_side_class_table
        xlatb
        cmp al, 4
        jz .touch
at 5CBCh
        cmp al, 2
        jnz .done
at 5CC0h
.touch:
        mov ah, 0
        mov bx, ax
        shl bx, 1
        call [bx + side_tile_handler_table]
at 5CCAh
.done:
        pop di
        pop dx
        pop bx
        ret
