; Doors and moving blocks: the two level objects that move the player or change the map. A door
; teleports the player to another place of the level while he asks for it; a moving block
; rises one tile row every fourth frame once he has walked into its trigger row, refilling the
; rows it uncovers from the map patch saved at load. Both run once a frame from the frame loop,
; after the player and the collisions, before the camera.

door_scroll_limit       equ 236         ; the right limit while the door moves the view
door_scroll_lines       equ 16          ; one tile row a vertical scroll call
boss5_door_level        equ 5           ; the door into the arena of the level-5 boss
; The arena's boss, started by the door: its counters around boss5_phase.
boss5_door_flash_timer  equ boss5_phase - 2
boss5_door_hits_left    equ boss5_phase - 1
boss5_door_part_frames  equ boss5_phase + 2     ; 3 bytes
boss5_door_drop_timer   equ boss5_phase + 5
boss5_door_drop_countdown equ boss5_phase + 6
boss5_start_hits        equ 5
boss5_start_drop_timer  equ 6Eh
boss5_start_drop_countdown equ 8
; What the arena's door clears from the platforms' display records on: slots 91-95 and the
; first 15 bytes of slot 96.
arena_cleared_bytes     equ 69h
block_shake_frames      equ 7           ; the shake held while a block rises
block_rising            equ 0FFFEh
block_trigger_columns   equ 8           ; the trigger row's columns from the trigger tile on
block_step_frames_mask  equ 3           ; a block steps when frame_counter AND 3 is 0
map_row                 equ 100h        ; a map offset one row down

; check_door_teleport: DS = ES = data segment on return. While a door is asked for (and not in
; power-up mode) and the player's tile is the trigger of a door record (the first one that
; matches), the screen wipes closed, the player goes to the record's tile, the view scrolls to
; the record's camera position, the new view is drawn and wiped open.
routine check_door_teleport
        mov ax, data_segment
        mov ds, ax
        mov es, ax
        cmp byte [door_request], 0
        je .leave
at 530Ch
        cmp byte [power_up_mode], 0
        jne .leave
at 5313h
        call get_player_map_pos
at 5316h
        mov si, door_list
        mov cx, door_count
at 531Ch
.door:
        cmp [si + door_trigger], dx
        je .teleport
at 5320h
        add si, door_record_size
        loop .door
at 5325h
.leave:
        ret
at 5326h
.teleport:
        mov word [player_vx], 0
        mov word [player_vy], 0
        call wipe_close_bands
at 5335h
        mov byte [fine_scroll_y], 0
        push word [right_scroll_limit]
        push si
        mov word [right_scroll_limit], door_scroll_limit
        mov al, [si + door_player_column]
        xor ah, ah
        mov cl, 4
        shl ax, cl
        mov [player_x], ax
        mov al, [si + door_player_row]
        xor ah, ah
        shl ax, cl
        mov [player_y], ax
        mov al, [si + door_camera_column]
        mov ah, [si + door_camera_row]
at 5361h
.rows:                                  ; the scroll routines keep AX
        cmp [camera_y], ah
        je .columns
at 5367h
        ja .row_up
at 5369h
        mov dl, door_scroll_lines
        call scroll_down_pixels
at 536Eh
        jmp short .rows
at 5370h
.row_up:
        mov dl, door_scroll_lines
        call scroll_up_pixels
at 5375h
        jmp short .rows
at 5377h
.columns:
        cmp [camera_x], al
        je .arrived
at 537Dh
        ja .column_left
at 537Fh
        call scroll_right_tile
at 5382h
        jmp short .columns
at 5384h
.column_left:
        call scroll_left_tile
at 5387h
        jmp short .columns
at 5389h
.arrived:
        pop si
        pop word [right_scroll_limit]
        mov al, [si + door_camera_freeze]
        mov [camera_freeze], al
        mov byte [door_request], 0
        cmp byte [level_number], boss5_door_level
        jne .show
at 53A0h
        ; the door into the boss arena: the boss starts afresh, the platforms' records go
        and byte [level_flags], level_flag_second_ground_rows
        mov byte [boss5_door_flash_timer], 0
        mov byte [boss5_door_hits_left], boss5_start_hits
        mov byte [boss5_phase], 0
        mov byte [boss5_door_part_frames], 0
        mov byte [boss5_door_part_frames + 2], 1
        mov byte [boss5_door_part_frames + 1], 0
        mov byte [boss5_door_drop_timer], boss5_start_drop_timer
        mov byte [boss5_door_drop_countdown], boss5_start_drop_countdown
        mov di, platform_objects
        mov cx, arena_cleared_bytes
        mov al, 0FFh
        rep stosb
at 53D7h
.show:                                  ; draw the new view into the back page and open it
        call refresh_transparent_tiles
at 53DAh
        call compose_playfield
at 53DDh
        call update_platforms
at 53E0h
        call activate_bonus_placements
at 53E3h
        call update_enemies_and_bosses
at 53E6h
        call draw_objects
at 53E9h
        call overlay_foreground_tiles
at 53ECh
        call update_draw_swarm
at 53EFh
        call update_rain
at 53F2h
        call wipe_open_from_centre
at 53F5h
        ret

; update_moving_blocks: DS = data segment. DX = the player's map offset, CX = 0 on return. A
; waiting block starts when the player stands in its trigger's row, 0 to 8 columns right of
; the trigger; a rising block holds the shake and, on every fourth frame, moves its rectangle
; up one row, refills the old bottom row from its map patch and counts its rows down.
routine update_moving_blocks
        call get_player_map_pos
at 53F9h
        mov si, moving_block_list
        mov cx, moving_block_count
at 53FFh
.block:
        mov ax, [si + moving_block_trigger]
        cmp ax, no_record
        je .next
at 5407h
        cmp ax, block_rising
        je .rising
at 540Ch
        mov bx, dx
        sub bx, ax
        cmp bx, block_trigger_columns
        jbe .start
at 5415h
.next:
        add si, moving_block_record_size
        loop .block
at 541Ah
        ret
at 541Bh
.start:
        mov word [si + moving_block_trigger], block_rising
        mov byte [screen_shake_counter], block_shake_frames
        jmp short .next
at 5427h
.rising:
        push cx
        push dx
        mov byte [screen_shake_counter], block_shake_frames
        test byte [frame_counter], block_step_frames_mask
        jnz .done
at 5435h
        mov es, [map_segment]
        mov dl, [si + moving_block_width]
        mov dh, [si + moving_block_height]
        mov di, [si + moving_block_map_offset]
        sub di, map_row
        mov bl, dl
        xor bh, bh                      ; BX: the width
at 5449h
.row:
        mov ah, dl
at 544Bh
.tile:                                  ; each tile moves up one row
        mov al, [es:di + map_row]
        mov [es:di], al
        call redraw_map_tile_if_visible
at 5456h
        inc di
        dec ah
        jnz .tile
at 545Bh
        sub di, bx
        add di, map_row
        dec dh
        jnz .row
at 5465h
        ; DI: the old bottom row, refilled with its tiles of the map at load
        sub word [si + moving_block_map_offset], strict word map_row
        mov bx, [si + moving_block_patch_row]
        mov dh, dl
        mov bp, data_segment
at 5471h
.refill:
        mov ds, [load_segment]
        mov al, [bx]
        mov ds, bp
        mov [es:di], al
        call redraw_map_tile_if_visible
at 547Fh
        inc di
        inc bx
        dec dh
        jnz .refill
at 5485h
        mov al, dl
        cbw
        sub [si + moving_block_patch_row], ax
        dec byte [si + moving_block_rise]
        jnz .done
at 5490h
        mov word [si + moving_block_trigger], no_record   ; arrived
at 5495h
.done:
        pop dx
        pop cx
        jmp near .next

; get_player_map_pos: DX = the map offset of the player's tile (DH row, DL column, the low
; bytes of his position / 16), AX = the column as a word, CL = 4; the rest kept.
routine get_player_map_pos
        mov cl, 4
        mov ax, [player_y]
        sar ax, cl
        mov dh, al
        mov ax, [player_x]
        sar ax, cl
        mov dl, al
        ret
