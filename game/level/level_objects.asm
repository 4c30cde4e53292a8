; The level loader's work on the object lists of the level block, after they are copied from
; the level file: the sprite numbers of bonus placements, platforms and spawn entries moved
; from the file's two ranges to the game's numbering, the breakable blocks put into the
; tile map (each keeping the tile it covers), the level-code items given the digits of the
; level's code, and, after the pristine copy is taken, the map rectangles of the moving
; blocks saved into the map patch list after the tile map.

; place_item_tiles: DS = data segment; DS kept. Every breakable block in the list goes into
; the map, the tile it covers into its entry's byte 1; blocks_placed += their number.
routine place_item_tiles
        push es
        mov es, [map_segment]
        mov si, block_list
        mov cx, block_count
        xor dx, dx
.entry:
        mov di, [si + block_map_offset]
        cmp di, no_record
        je .next
        inc dx
        mov al, [si + block_tile]
        xchg al, [es:di]
        mov [si + block_tile_under], al
.next:
        add si, block_entry_size
        loop .entry
        add [blocks_placed], dx
        pop es
        ret

; place_code_items: DS = data segment; DS kept. The placements showing a code digit (sprite
; 11Bh-12Ah, flag bits aside) in groups of four, left to right by x (equal x keep their
; order), get the hexadecimal digits of the level's code, most significant first; nothing
; when their number is not a multiple of 4. compute_level_code keeps BX, CX, DX, SI, DI, BP
; and the segment registers.
routine place_code_items
        mov si, bonus_placement_list
        mov di, iris_edge_x_list
        mov cx, bonus_placement_count
        xor dx, dx
.collect:
        mov ax, [si + bonus_sprite]
        and ax, sprite_number_bits
        cmp ax, code_digit_sprite
        jb .next_placement
        cmp ax, last_code_digit_sprite
        ja .next_placement
        mov [di], si
        inc di
        inc di
        inc dx
.next_placement:
        add si, bonus_placement_size
        loop .collect
        or dx, dx
        jz .leave
        test dl, 3
        jnz .leave                      ; not a multiple of 4
.sort_pass:
        xor bp, bp                      ; BP: the swaps of this pass
        mov si, iris_edge_x_list
        mov cx, dx
        dec cx
.pair:
        mov di, [si]
        mov bx, [si + 2]
        mov ax, [bx + bonus_x]
        cmp ax, [di + bonus_x]
        jae .in_order
        mov [si], bx
        mov [si + 2], di
        inc bp
.in_order:
        inc si
        inc si
        loop .pair
        or bp, bp
        jnz .sort_pass
        mov al, [level_number]
        cmp byte [active_game_mode], 0
        je .code
        add al, 10                      ; mode 1's codes follow the ten of mode 0
.code:
        cbw
        call compute_level_code
        mov bx, ax
        mov si, iris_edge_x_list
.group:
        mov ax, bx
        mov ch, 4
.digit:
        mov cl, 4
        rol ax, cl                      ; the next digit, from the most significant
        mov di, [si]
        push ax
        and ax, 0Fh
        add ax, code_digit_sprite
        mov [di + bonus_sprite], ax
        pop ax
        inc si
        inc si
        dec ch
        jnz .digit
        sub dx, 4
        jnz .group
interpreted
        jmp short .leave                ; the game's own eleven bytes before the RET are
        times 9 db 0F1h                 ; not known: the interpreter runs them
end_interpreted
at 414Ch
.leave:
        ret

; rebase_record_sprites: DS = data segment; DS kept. sprite - first base + 35h for every
; bonus placement and platform that has a sprite, without a range check.
routine rebase_record_sprites
        mov bx, first_range_sprite
        sub bx, [level_sprite_bases]
        mov si, bonus_placement_list + bonus_sprite
        mov cx, bonus_placement_count
.placement:
        mov ax, [si]
        cmp ax, no_record
        je .next_placement
        add ax, bx
        mov [si], ax
.next_placement:
        add si, bonus_placement_size
        loop .placement
        lea si, [platform_list + platform_sprite]
        mov cx, platform_count
.platform:
        mov ax, [si]
        cmp ax, no_record
        je .next_platform
        add ax, bx
        mov [si], ax
.next_platform:
        add si, platform_record_size
        loop .platform
at 4181h
        ret

; rebase_script_sprites: DS = data segment; DS kept. The spawn entries' start sprites into
; the game's two ranges (nothing when the first base is FFFFh); the bases become 35h and
; 138h. The walk ends at the first length byte above 32h and moves on by the length byte,
; sign-extended.
routine rebase_script_sprites
        mov bx, [level_sprite_bases]
        inc bx
        je .bases
        dec bx
        mov dx, [level_sprite_bases + 2]
        mov si, spawn_list
.entry:
        mov al, [si + spawn_length]
        cmp al, spawn_longest
        ja .bases
        mov ax, [si + spawn_sprite]
        cmp ax, no_record
        je .next
        cmp ax, dx
        jb .first_range
        sub ax, dx                      ; the file's second range
        add ax, second_range_sprite
        jmp .store
.first_range:
        cmp ax, bx
        jb .next                        ; below both ranges: left as it is
        sub ax, bx
        add ax, first_range_sprite
.store:
        mov [si + spawn_sprite], ax
.next:
        mov al, [si + spawn_length]
        cbw
        add si, ax
        jmp .entry
.bases:
        mov word [level_sprite_bases], first_range_sprite
        mov word [level_sprite_bases + 2], second_range_sprite
        ret

; build_block_patch_list: DS = data segment; DS kept, ES changed. At load_segment:0, for
; every moving block, the map rectangle of the block and of the rows above it into which it
; will rise; the record's word 6 gets the offset of the last saved row; FFFFh ends the list.
routine build_block_patch_list
        mov es, [load_segment]
        xor di, di
        mov word [es:di], no_record     ; an empty list so far
        mov bx, moving_block_list
        mov cx, moving_block_count
.record:
        push cx
        call save_moving_block_rows
        pop cx
        add bx, moving_block_record_size
        loop .record
at 41E5h
        ret

; One moving block's entry of the map patch list: BX = its record, ES:DI = the list's end
; (left after the entry's end mark). AX, CX, DX, SI changed.
code_area save_moving_block_rows, 41E6h
        mov ax, [bx + moving_block_map_offset]
        cmp ax, no_record
        je .end_mark                    ; an empty record: the list stays as it is
        mov cl, [bx + moving_block_rise]
        sub ah, cl                      ; the top row it rises into
        stosw
        mov al, [bx + moving_block_height]
        add al, cl                      ; rows
        mov ah, [bx + moving_block_width]   ; columns
        stosw
        push ds
        mov si, [es:di - 4]
        mov dl, al
        test al, al
        jz .entry_end
        mov ds, [map_segment]
.row:
        push si
        mov cl, ah
        xor ch, ch
        rep movsb
        pop si
        add si, 100h                    ; the next map row
        dec dl
        jnz .row
.entry_end:
        pop ds
        mov al, ah
        xor ah, ah
        mov cx, di
        sub cx, ax
        mov [bx + moving_block_patch_row], cx   ; the last saved row
.end_mark:
        mov word [es:di], no_record     ; the list's end, until the next entry
        ret
