; The breakable blocks: up to 80 map tiles the player's weapons knock out. A block's hit
; byte makes it a bonus block (80h + n: n hits that count down, then one reward item from
; above), a rubble block (40h-7Fh: rubble on every hit, a shower of pieces on its last) or
; a plain block (00h-3Fh: a random bonus item on every hit). A block that goes takes every
; block touching it along, its tile gives way to the tile it covered, and the tile ring is
; redrawn when the spot is in view.

block_reach_rows        equ 16          ; px: a block's top within 15 of the weapon's line
block_hit_spacing       equ 6           ; frames between two counted hits on any blocks
dust_puff_dx            equ 8           ; the dust puff at the block's centre column ...
dust_puff_dy            equ 12          ; ... and near its bottom
block_kind_bonus        equ 80h         ; hit byte bits
block_kind_rubble       equ 40h
reward_drop_height      equ 70h         ; a bonus block's reward falls from this far above
rubble_vx               equ 30h
rubble_vy               equ 0FFA0h      ; -60h
last_hit_vx             equ 20h
last_hit_vy             equ 0FFD0h      ; -30h
item_vx                 equ 30h         ; a block's item flies back toward the hit side
item_vy                 equ 0FF90h      ; -70h
rubble_level            equ 3           ; levels with rubble of their own
rubble_level_6          equ 6
rubble_level_7          equ 7
last_hit_level          equ 8           ; the level whose last hit throws two big pieces

; The nine registers a routine that keeps them all saves, in the game's usual order.

; check_weapon_vs_blocks: the weapon record at SI (projectile or held weapon) against every
; block: one in the weapon's column or the next on either side whose top lies within 15 px
; of the point 16 px above the weapon's bottom line takes a hit, and the weapon is used
; up. A hit that counts (CF = 1 from hit_breakable_block) removes every block touching the
; hit one, directly or through others, and returns CF = 1; otherwise the search goes on
; and CF = 0 at its end. CX kept; ES := DS after a removal.
routine check_weapon_vs_blocks
at 899Eh
        push cx
        mov di, block_list
        mov ax, [si + sprite_object_x]
        mov cl, 4
        sar ax, cl                      ; AL = the weapon's column
        mov bp, [si + sprite_object_y]
        sub bp, block_reach_rows
        mov cx, block_count
at 89B1h
.block:
        mov dx, [di + block_map_offset]
        cmp dx, no_record
        jnz .column
at 89B9h
.next_block:
        jmp near .next
at 89BCh
.column:
        mov bl, dl
        sub bl, al
        jns .column_distance
at 89C2h
        neg bl
at 89C4h
.column_distance:
        cmp bl, 1
        jbe .row
at 89C9h
        jmp near .next
at 89CCh
.row:
        mov bl, dh
        xor bh, bh
        shl bx, 1
        shl bx, 1
        shl bx, 1
        shl bx, 1
        sub bx, bp
        jns .row_distance
at 89DCh
        neg bx
at 89DEh
.row_distance:
        cmp bx, block_reach_rows
        jnb .next
at 89E3h
        mov word [si + sprite_object_sprite_word], sprite_word_free
        mov dx, [di + block_map_offset]
        call hit_breakable_block
at 89EEh
        jnb .next
at 89F0h
        ; the flood fill: the stack is the work list of positions whose neighbours go
        mov ax, ds
        mov es, ax
        mov di, block_scratch_flags
        mov cx, block_count
        xor al, al
        rep stosb
        mov bp, sp
at 8A00h
.scan:
        mov si, block_list
        mov cx, block_count
at 8A06h
.neighbour:
        mov ax, [si + block_map_offset]
        cmp ax, no_record
        jz .next_neighbour
at 8A0Eh
        cmp ax, dx
        jz .next_neighbour
at 8A12h
        sub al, dl
        jns .columns_apart
at 8A16h
        neg al
at 8A18h
.columns_apart:
        cmp al, 1
        ja .next_neighbour
at 8A1Ch
        sub ah, dh
        jns .rows_apart
at 8A20h
        neg ah
at 8A22h
.rows_apart:
        cmp ah, 1
        ja .next_neighbour
at 8A27h
        mov bx, block_count
        sub bx, cx                      ; the entry's index
        cmp byte [bx + block_scratch_flags], 0
        jnz .next_neighbour
at 8A33h
        inc byte [bx + block_scratch_flags]
        push word [si + block_map_offset]
        mov di, si
        call remove_block_tile
at 8A3Fh
.next_neighbour:
        add si, block_entry_size
        loop .neighbour
at 8A44h
        cmp sp, bp
        jz .filled
at 8A48h
        pop dx
        jmp short .scan
at 8A4Bh
.filled:
        pop cx
        stc
        ret
at 8A4Eh
.next:
        add di, block_entry_size
        dec cx
        jz .no_hit
at 8A54h
        jmp near .block
at 8A57h
.no_hit:
        clc
        pop cx
        ret

; hit_breakable_block: the weapon at SI hits the block DI at position DX. Every hit makes
; a dust puff. A bonus block counts its hits down and throws its reward on the last; a
; rubble or plain block throws its pieces only when at least 6 frames lie between this hit
; and the last counted one (on any block). Out CF = 1 when the block went or a bonus block
; took the hit, CF = 0 when the hit was ignored or the block stays. All registers kept.
routine hit_breakable_block
at 8A5Ah
        save_nine_registers
        push dx
        mov al, dl
        xor ah, ah
        mov cx, 4
        shl ax, cl
        add ax, dust_puff_dx
        mov dl, dh
        xor dh, dh
        shl dx, cl
        add dx, dust_puff_dy
        call spawn_dust_puff_at
at 8A7Ch
        pop dx
        test byte [di + block_hits], block_kind_bonus
        jz .spacing
at 8A83h
        dec byte [di + block_hits]
        jns .reward
at 8A88h
        jmp near remove_block_tile.taken
at 8A8Bh
.reward:
        ; the last hit on a bonus block: one reward item drops from above
        push ax
        push dx
        call block_spawn_position
at 8A90h
.draw:
        call get_random_byte
at 8A93h
        and ax, 7
        jz .draw
at 8A98h
        add ax, bonus_reward_sprite
        mov [item_spawn_sprite], ax
        sub word [item_spawn_y], reward_drop_height
        mov ax, 0
        mov dx, 0
        call spawn_bouncing_items
at 8AACh
        pop dx
        pop ax
        jmp near remove_block_tile.remove
at 8AB1h
.spacing:
        mov ax, [frame_counter]
        push ax
        sub ax, [last_block_hit_frame]
        jns .since
at 8ABBh
        neg ax
at 8ABDh
.since:
        cmp ax, block_hit_spacing
        jnb .counted
at 8AC2h
        pop ax
        jmp near remove_block_tile.stays
at 8AC6h
.counted:
        pop ax
        mov [last_block_hit_frame], ax
        xor ax, ax                      ; (the thrower sets its own AX)
        call block_spawn_position
at 8ACFh
        test byte [di + block_hits], block_kind_rubble
        jz .plain
at 8AD5h
        cmp byte [di + block_hits], block_kind_rubble
        jnz .rubble
at 8ADBh
        ; the last hit on a rubble block: rubble, then a shower of pieces
        mov byte [di + block_hits], 0
        mov al, [level_number]
        mov bx, rubble_sprite_level_3
        cmp al, rubble_level
        jz .last_rubble
at 8AE9h
        mov bx, rubble_sprite_levels_6_7
        cmp al, rubble_level_6
        jz .last_rubble
at 8AF0h
        cmp al, rubble_level_7
        jz .last_rubble
at 8AF4h
        mov bx, rubble_sprite
at 8AF7h
.last_rubble:
        mov [item_spawn_sprite], bx
        mov cx, 2
        mov ax, last_hit_vx
        mov dx, last_hit_vy
        call spawn_bouncing_items
at 8B07h
        cmp byte [level_number], last_hit_level
        mov ax, rubble_last_hit_sprite  ; two of them (CX is still 2)
        jz .throw
at 8B11h
        mov ax, shower_sprite
        mov cx, 4
        jmp short .throw
at 8B19h
.rubble:
        mov al, [level_number]
        mov bx, rubble_sprite_level_3
        cmp al, rubble_level
        jz .rubble_sprite
at 8B23h
        mov bx, rubble_sprite_levels_6_7
        cmp al, rubble_level_6
        jz .rubble_sprite
at 8B2Ah
        cmp al, rubble_level_7
        jz .rubble_sprite
at 8B2Eh
        mov bx, rubble_sprite
at 8B31h
.rubble_sprite:
        mov [item_spawn_sprite], bx
        mov cx, 4
        mov ax, rubble_vx
        mov dx, rubble_vy
        jmp short .spawn
at 8B40h
.plain:
        call random_bonus_sprite
at 8B43h
.throw:
        ; the first piece flies back toward the side the hit came from
        mov [item_spawn_sprite], ax
        mov ax, item_vx
        cmp si, player_x                ; below the player's record: the held weapon
        jnb .projectile
at 8B4Fh
        cmp word [player_direction], 0
        jmp short .direction
at 8B56h
.projectile:
        cmp word [si + projectile_vx], 0
at 8B5Ah
.direction:
        jl .vy
at 8B5Ch
        neg ax
at 8B5Eh
.vy:
        mov dx, item_vy
at 8B61h
.spawn:
        call spawn_bouncing_items
at 8B64h
        ; one hit less (0 - 1 borrows): the block goes at the hit that finds its byte at 0
        xor ax, ax
        stc
        sbb [di + block_hits], al
        jc short remove_block_tile.remove
at 8B6Ch
        jmp short remove_block_tile.stays

; remove_block_tile: the block DI goes: counted, its position freed, the tile it covered
; back in the map and, when the spot is in view, in the tile ring. Out CF = 1; all
; registers kept.
routine remove_block_tile
at 8B6Eh
        save_nine_registers
at 8B77h
.remove:
        inc word [blocks_destroyed]
        mov bx, no_record
        xchg bx, [di + block_map_offset]
        mov es, [map_segment]
        mov al, [di + block_tile_under]
        mov [es:bx], al
        mov ax, bx
        sub al, [camera_x]
        jb .taken
at 8B93h
        cmp al, ring_columns
        jnb .taken
at 8B97h
        sub ah, [camera_y]
        jb .taken
at 8B9Dh
        cmp ah, ring_rows
        jnb .taken
at 8BA2h
        push bx
        call set_write_mode1
at 8BA6h
        ; the ring cell: row mod 12 ring rows of 16 lines of 40 bytes, column mod 20 cells
        ; of 2 bytes
        pop dx                          ; the position
        mov al, [di + block_tile_under]
        push ax
        mov bl, ring_row_bytes / tile_lines
        mov bh, 1
        mov al, dh
        xor ah, ah
        mov cx, ring_rows
        div cl
        mov al, ah
        mul bl
        mov cl, 4
        shl ax, cl
        push ax
        mov al, dl
        xor ah, ah
        mov cl, ring_columns
        div cl
        mov al, ah
        xor ah, ah
        mov cl, bh
        shl ax, cl
        pop di
        add di, ax
        pop ax
        call draw_tile_at_ring_offset
at 8BD8h
        mov byte [animated_tiles_present], 1
        mov byte [transparent_tiles_present], 1
        mov word [camera_memo], camera_memo_force
at 8BE8h
.taken:
        stc
        jmp short .leave
at 8BEBh
.stays:
        clc
at 8BECh
.leave:
        restore_nine_registers
        ret

; block_spawn_position: item_spawn_x, item_spawn_y := the pixel corner of the block DI's
; position; CX := 1 (one piece); AX, DX clobbered.
routine block_spawn_position
at 8BF6h
        mov cl, 4
        mov ax, [di + block_map_offset]
        mov dx, ax
        and ax, 0FFh
        shl ax, cl
        mov [item_spawn_x], ax
        mov dl, dh
        xor dh, dh
        shl dx, cl
        mov [item_spawn_y], dx
        mov cx, 1
        ret
