; Landing, slopes and the tile handlers the map collision reaches through its handler
; tables; the redraw of one map tile in view; the life count.
;
; A tile handler is entered with DI = the map offset of its tile and ES = the map; it may
; change AX and BX and keeps DI unless it says otherwise. The slope byte of a tile: bits 4
; and 5 clear, a height in pixels below the tile's top; bit 4, rising by a third of the
; column inside the tile; bit 5 alone, falling the same way.

tile_pixels             equ 16
tile_top_mask           equ 0F0h
landing_dust_time       equ 4           ; landings after more air than this throw dust
hard_landing_drop       equ 20h         ; a drop this far at this speed lands hard
hard_landing_speed      equ 50h
shake_landing_time      equ 14h         ; ... this long and fast shakes the screen
shake_landing_speed     equ 0A0h
landing_shake           equ 8
bounce_landing_time     equ 0Ah         ; ... longer than this bounces
bounce_speed            equ 0FFE0h
landing_frame           equ 0Ch
frame_flag_bits         equ 0E000h
slope_column_step       equ 3           ; a slope's height changes every 3 columns
unstick_frame_1         equ 0Ah         ; frames that never push the stuck object
unstick_frame_2         equ 15h
ring_row_bytes_ega      equ 50h         ; the ring's layout below the VGA: 80 bytes a line
ring_column_shift_ega   equ 2
ring_row_bytes_vga      equ 28h
ring_column_shift_vga   equ 1
ring_layout_vga_from    equ 3           ; display_adapter from here up: the VGA layout

; set_player_airborne: no ground under the feet this frame.
routine set_player_airborne
at 6401h
        or byte [player_contact], player_contact_airborne
        ret

; undo_player_x_step: back by this frame's step, and stopped. AX kept.
routine undo_player_x_step
at 6407h
        push ax
        mov ax, [player_vx]
        sar ax, 1
        sar ax, 1
        sar ax, 1
        sar ax, 1
        sub [player_x], ax
        mov word [player_vx], 0
        pop ax
        ret

; land_player_on_tile: DI = the ground tile, ES = the map. The feet on the tile's surface
; (its slope, or the slope of the tile above), the landing's dust, shake and bounce, and the
; ground's bookkeeping; moving up he is only marked airborne. AX and BX changed.
routine land_player_on_tile
at 641Fh
        mov byte [player_slipperiness], 0
        cmp word [player_vy], 0
        jge .land
at 642Bh
        jmp short set_player_airborne
at 642Dh
.land:
        mov byte [glide_flags], 0
        and byte [player_y], tile_top_mask
        mov bl, [es:di]
        mov bh, 0
        mov al, [bx + tile_slope_table]
        cbw
        or ax, ax
        jz .tile_above
at 6445h
        call slope_height_at_player_x
at 6448h
        ; into a slope no faster than the fall
        mov bx, [player_vy]
        sar bx, 1
        sar bx, 1
        sar bx, 1
        sar bx, 1
        jle .sink
at 6456h
        cmp ax, bx
        jl .sink
at 645Ah
        mov ax, bx
        jmp short .sink
at 645Eh
.tile_above:
        mov bl, [es:di - map_columns]
        mov bh, 0
        mov al, [bx + tile_slope_table]
        or al, al
        jz .effects
at 646Dh
        call slope_height_at_player_x
at 6470h
        cmp ax, tile_pixels
        jge .effects
at 6475h
        sub ax, tile_pixels             ; onto the surface in the tile above
at 6478h
.sink:
        add [player_y], ax
at 647Ch
.effects:
        cmp byte [air_time], landing_dust_time
        jbe .stand
at 6483h
        call spawn_dust_puff_at_player
at 6486h
        mov ax, [player_y]
        sub ax, [last_ground_y]
        cmp ax, hard_landing_drop
        jl .stand
at 6492h
        cmp word [player_vy], hard_landing_speed
        jl .stand
at 6499h
        mov ax, [player_y]
        mov [last_ground_y], ax
        cmp byte [air_time], shake_landing_time
        jb .bounce
at 64A6h
        cmp word [player_vy], shake_landing_speed
        jle .bounce
at 64AEh
        mov byte [screen_shake_counter], landing_shake
at 64B3h
.bounce:
        cmp byte [air_time], bounce_landing_time
        jbe .stand
at 64BAh
        test byte [level_flags], level_flag_no_landing_bounce
        jnz .landing_frame
at 64C1h
        mov word [player_vy], bounce_speed
at 64C7h
.landing_frame:
        mov ax, [player_frame]
        and ax, frame_flag_bits
        or ax, landing_frame
        mov [player_frame], ax
        mov byte [air_time], 0
        ret
at 64D9h
.stand:
        mov word [player_vy], 0
        ; on into reset_player_on_ground

; reset_player_on_ground: the ground's bookkeeping. AX := player_y; the rest kept.
routine reset_player_on_ground
at 64DFh
        sub byte [landing_lockout], 1   ; down to 0
        adc byte [landing_lockout], 0
        mov byte [jump_frame], 0
        mov byte [player_contact], player_contact_standing
        mov ax, [player_y]
        mov [last_ground_y], ax
        ret

; spawn_tile_effect_at_player: a swarm flyer at the player, in the first free record (none
; when all are flying). SI, CL (3) and AX changed.
routine spawn_tile_effect_at_player
at 64FAh
        mov si, swarm_list
at 64FDh
.next:
        cmp word [si + swarm_x], swarm_free
        jnz .taken
at 6503h
        mov ax, [player_x]
        mov cl, 3
        shl ax, cl
        mov [byte si + swarm_x], ax
        mov ax, [player_y]
        shl ax, cl
        mov [si + swarm_y], ax
        mov byte [si + swarm_vx], 0
        mov byte [si + swarm_vy], 0
        mov byte [si + swarm_flee], 0
        ret
at 6522h
.taken:
        add si, swarm_record_size
        cmp si, swarm_list_end
        jb .next
at 652Bh
        ret

; tile_handler_effect: a tile with the swarm bit releases a flyer.
routine tile_handler_effect
at 652Ch
        mov bl, [es:di]
        mov bh, 0
        test byte [bx + tile_attribute_table], tile_attribute_swarm
        jnz short spawn_tile_effect_at_player
at 6538h
        ret

; tile_handler_wall: the player does not get into the tile.
routine tile_handler_wall
at 6539h
        call undo_player_x_step
at 653Ch
        ret

; redraw_map_tile_if_visible: DI = a map offset, AL = the tile to draw there. Drawn into its
; ring cell when it lies in the 20 x 12 view: CF 0; else nothing: CF 1. Every register kept.
routine redraw_map_tile_if_visible
at 653Dh
        save_nine_registers
        mov dx, di
        sub dl, [camera_x]
        cmp dl, ring_columns
        jnb .not_in_view
at 6551h
        sub dh, [camera_y]
        cmp dh, ring_rows
        jnb .not_in_view
at 655Ah
        push ax
        mov bl, ring_row_bytes_ega
        mov bh, ring_column_shift_ega
        cmp byte [cs:display_adapter], ring_layout_vga_from
        jb .cell
at 6567h
        call set_write_mode1
at 656Ah
        mov bl, ring_row_bytes_vga
        mov bh, ring_column_shift_vga
at 656Eh
.cell:
        ; the map tile (row, column) lives in ring cell (row mod 12, column mod 20)
        mov ax, di
        mov al, ah
        xor ah, ah
        mov cl, ring_rows
        div cl
        mov al, ah
        xor ah, ah
        mul bl
        mov cl, 4
        shl ax, cl
        push ax
        mov ax, di
        xor ah, ah
        mov cl, ring_columns
        div cl
        mov al, ah
        xor ah, ah
        mov cl, bh
        shl ax, cl
        pop dx
        add ax, dx
        mov di, ax
        pop ax
        call draw_tile_at_ring_offset
at 659Ch
        mov byte [animated_tiles_present], 1
        clc
        jmp short .leave
at 65A4h
.not_in_view:
        stc
at 65A5h
.leave:
        restore_nine_registers
        ret

; lose_life: the player gives up a life, or the game is over.
routine lose_life
at 65AFh
        call lose_life_or_game_over
at 65B2h
        ret

; lose_life_or_game_over: nothing while a life is being lost; with no life left the game
; ends; else one life less, no hearts, and the death counts down from 2.
routine lose_life_or_game_over
at 65B3h
        cmp byte [death_countdown], 0
        jnz .done
at 65BAh
        cmp byte [lives], 0
        jz .game_over
at 65C1h
        dec byte [lives]
        mov byte [energy_hearts], 0
        mov byte [death_countdown], 2
at 65CFh
.done:
        ret
at 65D0h
.game_over:
        mov byte [exit_request], 1
        ret

; tile_handler_slope_down: standing over a tile whose slope goes on in the row below, the
; player walks down onto that tile (DI := its offset) instead of falling.
routine tile_handler_slope_down
at 65EFh
        cmp word [player_vy], 0
        jnz .airborne
at 65F6h
        mov al, [es:di + map_columns]
        mov bx, tile_slope_table
        xlatb
        or al, al
        jz .airborne
at 6603h
        call slope_height_at_player_x
at 6606h
        cmp ax, tile_pixels
        jge .airborne
at 660Bh
        add di, map_columns
        add word [player_y], tile_pixels
        jmp short .land_below
at 6616h
.airborne:
        call set_player_airborne
at 6619h
        ret

; slope_height_at_player_x: AL = a slope byte; AX := its height at the player's column
; (a plain height keeps the AH it came with). BX kept.
routine slope_height_at_player_x
at 661Ah
        test al, slope_rising | slope_falling
        jz .done
at 661Eh
        push bx
        mov bl, al
        mov ax, [player_x]
        and al, 0Fh
        cbw
        mov bh, slope_column_step
        div bh
        test bl, slope_rising
        jz .falling
at 6630h
        and bl, 0Fh
        add al, bl
        jmp short .height
at 6637h
.falling:
        and bl, 0Fh
        sub bl, al
        mov al, bl
at 663Eh
.height:
        cbw
        pop bx
at 6640h
.done:
        ret

; tile_handler_slope_down's landing on the tile below (its last two instructions lie here).
at 6641h
tile_handler_slope_down.land_below:
        call land_player_on_tile
at 6644h
        ret

; tile_handler_ground: a plain floor, but the player drops through it while a door is asked
; for.
routine tile_handler_ground
at 6645h
        mov byte [player_slipperiness], 0
        cmp byte [door_request], 0
        jnz .drop
at 6651h
        jmp near land_player_on_tile
at 6654h
.drop:
        jmp near set_player_airborne

; tile_handler_ground_slippery1-3: a floor that keeps the player sliding (after the landing,
; also when he only touched it moving up).
routine tile_handler_ground_slippery1
at 6657h
        call land_player_on_tile
at 665Ah
        mov byte [player_slipperiness], 1
        ret

routine tile_handler_ground_slippery2
at 6660h
        call land_player_on_tile
at 6663h
        mov byte [player_slipperiness], 2
        ret

routine tile_handler_ground_slippery3
at 6669h
        call land_player_on_tile
at 666Ch
        mov byte [player_slipperiness], 3
        ret
at 6672h
        ret                             ; the tables' handler that does nothing

; tile_handler_ceiling_or_unstick: moving up into the tile above, the head bumps: no more
; rise, the feet at the next row's top. Standing, the object unstick_object_ptr names is
; pushed a tile out of a wall (left when that side is free), unless the player shows frame
; 0Ah or 15h. BX and DI kept.
routine tile_handler_ceiling_or_unstick
at 6673h
        cmp word [player_vy], 0
        jz .standing
at 667Ah
        mov word [player_vy], 0
        and word [player_y], 0FFF0h
        add word [player_y], tile_pixels
        ret
at 668Bh
.standing:
        mov al, [player_frame]
        cmp al, unstick_frame_1
        jz .done
at 6692h
        cmp al, unstick_frame_2
        jz .done
at 6696h
        push bx
        push di
        mov bx, [unstick_object_ptr]
        mov ax, [bx + sprite_object_y]
        mov cl, 4
        sar ax, cl
        mov ah, al
        mov al, 0
        mov di, [bx + sprite_object_x]
        sar di, cl
        and di, 0FFh
        add di, ax                      ; the object's map offset
        mov al, [es:di]
        mov bx, tile_side_class_table
        xlatb
        test al, tile_side_wall
        jz .free
at 66BCh
        mov dx, tile_pixels
        mov al, [es:di - 1]
        xlatb
        test al, tile_side_wall
        jnz .push
at 66C8h
        neg dx                          ; the left side is free
at 66CAh
.push:
        mov bx, [unstick_object_ptr]
        add [bx + sprite_object_x], dx
at 66D0h
.free:
        pop di
        pop bx
at 66D2h
.done:
        ret
