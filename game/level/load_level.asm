; Level loading: one level of the game's files turned into what the frame loop plays on. The
; tile map stays on the heap at map_segment; the 256 tile graphics go into the tile cache of
; video memory (the level's own ones from the level file, the others from the common tile
; file, loaded into the level file's own memory while the level file's first 64 KB wait in
; the video memory's loading scratch area); the backdrop picture goes into video memory and
; off the heap again; the level block is copied from the file and, after the object lists
; are prepared, its object part into the pristine copy that every level start and restart
; copies back. Then the tile animation groups, the colour-0 masks and classes of the tiles,
; the completion counters and the start of the rain schedule.

; The sequencer's map mask register selected, DX left at its data port.
%macro select_map_mask 0
        mov dx, vga_sequencer_index
        mov al, seq_map_mask
        out dx, al
        inc dx
%endmacro

; From DS:SI, %2 bytes into each plane at video offset %1, plane 0 (AL = 01h) first; the
; source runs on from plane to plane.
%macro copy_into_planes 2
%%plane:
        out dx, al
        mov di, %1
        mov cx, %2
        rep movsb
        shl al, 1
        cmp al, 10h
        jb %%plane
%endmacro

; The tile graphic at DS:SI into the cache slot at ES:DI, plane after plane (32 bytes each).
%macro tile_into_cache_slot 0
        mov al, 01h
%%plane:
        out dx, al
        mov cx, tile_graphic_plane_size
        rep movsb
        sub di, tile_cache_slot_size
        shl al, 1
        cmp al, 10h
        jb %%plane
%endmacro

; On to the next tile's cache slot and index entry; back to %1 while tiles are left.
%macro next_cache_slot 1
        add di, tile_cache_slot_size
        inc bx
        inc bx
        cmp bx, tile_index_size
        jb %1
%endmacro

; load_level: AL = level, AH = FFh (the high byte of the words that free the sprite slots).
; DS kept; AX, BX, CX, DX, SI, DI, BP, ES changed.
routine load_level
        push ds
        mov bx, data_segment
        mov ds, bx
        mov es, bx
        mov [level_number], al
        cmp al, last_level_resetting_counters
        ja .secret_level
        xor bx, bx                      ; a main level: the counters from 0
        mov [blocks_placed], bx
        mov [blocks_destroyed], bx
        mov [bonuses_placed], bx
        mov [bonuses_collected], bx
        jmp .file_names
.secret_level:
        shr word [bonuses_placed], 1    ; a secret level adds its own to half the counts
        shr word [blocks_placed], 1
.file_names:
        mov bl, al
        xor bh, bh
        mov cl, [bx + backdrop_letter_table]
        mov [backdrop_file_letter], cl
        mov cl, al
        add cl, '1'
        cmp cl, '9'
        jbe .level_char
        add cl, 7                       ; level 9 is 'A'
.level_char:
        mov [level_file_level_char], cl
        mov al, 0FFh                    ; every sprite slot after the held weapon free
        mov di, player_x
        mov cx, 40Bh
        rep stosw
        call set_write_mode0
        push es
        mov dx, level_file_name
        call load_packed_file
        pop es
        mov [map_segment], ax
        call load_level_tiles
        mov di, level_block             ; the level block from the file
        mov cx, level_block_size
        rep movsb
        push es
        pop ds
        call set_write_mode0
        mov ax, video_segment           ; the level file's first 64 KB into the loading
        mov es, ax                      ; scratch area, 6240h bytes a plane
        select_map_mask
        mov al, 01h
        push ds
        mov ds, [map_segment]
        xor si, si
        copy_into_planes loading_scratch, 6240h
        pop ds
        push word [load_segment]        ; the common tiles loaded over the level file
        mov ax, [map_segment]
        mov [load_segment], ax
        mov cx, common_tiles_resource
        call load_resource
        mov [common_tiles_segment], ax
        call load_common_tiles
        pop word [load_segment]
        mov es, [map_segment]           ; and the level file back, through each read map
        xor di, di                      ; select
        mov ax, video_segment
        mov ds, ax
        mov dx, vga_graphics_index
        mov ax, (read_plane_0 << 8) | gc_read_map_select
.restore_plane:
        out dx, ax
        mov si, loading_scratch
        mov cx, 6240h
        rep movsb
        inc ah
        cmp ah, 4
        jb .restore_plane
        mov ax, data_segment
        mov ds, ax
        mov es, ax
        call set_write_mode0
        push word [load_segment]
        push es
        mov dx, backdrop_file_name
        call load_packed_file
        pop es
        push ds
        mov ds, ax
        xor si, si
        mov ax, video_segment
        mov es, ax
        select_map_mask
        mov al, 01h
        copy_into_planes backdrop_picture, backdrop_plane_size
        pop ds
        pop word [load_segment]         ; the backdrop off the heap again
        push ds
        pop es
        call build_tile_animation_tables
        call build_tile_masks
        mov bl, [level_number]
        xor bh, bh
        shl bx, 1
        mov ax, [bx + rain_schedule_table]
        mov [rain_schedule_ptr], ax
        mov word [rain_timer], 0
        mov ax, [level_start_x]
        mov [checkpoint_x], ax
        mov ax, [level_start_y]
        mov [checkpoint_y], ax
        call rebase_record_sprites
        call rebase_script_sprites
        call place_item_tiles
        call place_code_items
        mov si, level_object_part       ; the pristine copy of the object part
        mov di, level_block_pristine
        mov cx, level_object_part_size
        rep movsb
        call build_block_patch_list
        mov si, bonus_placement_list + bonus_sprite
        mov cx, bonus_placement_count
        xor dx, dx
.count_placement:
        mov ax, [si]                    ; the collectables 6Eh-75h and 80h-DBh count
        cmp ax, 6Eh
        jb .next_placement
        cmp ax, 75h
        jbe .counted
        cmp ax, 80h
        jb .next_placement
        cmp ax, 0DBh
        ja .next_placement
.counted:
        inc dx
.next_placement:
        add si, bonus_placement_size
        loop .count_placement
        add [bonuses_placed], dx
        mov bl, [level_number]
        cmp bl, main_levels
        jae .leave
        xor bh, bh
        cmp byte [bx + secret_level_table], no_secret_level
        je .leave
        shl word [bonuses_placed], 1    ; a main level with a secret level: twice the
        shl word [blocks_placed], 1     ; counts
.leave:
        pop ds
        ret

; build_tile_masks: DS = data segment; DS, ES kept. Read mode 1 with colour compare 0 and
; colour don't care 0Fh, so one read of the tile cache gives a 1 bit for each pixel of colour
; 0. A tile with no such pixel is class 0 and a tile of only such pixels class 1, neither
; keeping a mask; every other tile gets the next class from 2 on and keeps its mask. The
; graphics controller is left so.
routine build_tile_masks
        push ds
        push es
        mov dx, vga_graphics_index
        mov ax, (0Fh << 8) | 07h        ; colour don't care: all planes
        out dx, ax
        mov ax, (00h << 8) | 02h        ; colour compare: colour 0
        out dx, ax
        mov ax, (08h << 8) | gc_mode    ; read mode 1
        out dx, ax
        mov byte [mask_class_counter], 1
        push ds
        pop es
        mov di, tile_mask_table
        mov si, tile_cache
        xor bx, bx
        mov ax, video_segment
        mov ds, ax
.tile:
        mov cx, tile_cache_slot_size
        mov dx, 0FF00h                  ; DH: the bytes ANDed, DL: ORed
.byte:
        lodsb
        stosb
        and dh, al
        or dl, al
        loop .byte
        or dl, dl
        jz .opaque
        cmp dh, 0FFh
        je .see_through
        inc byte [es:mask_class_counter]
        mov al, [es:mask_class_counter]
        mov [es:bx + tile_class_table], al
        mov byte [es:transparent_tiles_present], 1
        jmp .next_tile
.opaque:
        mov byte [es:bx + tile_class_table], tile_class_opaque
        sub di, tile_cache_slot_size    ; no mask kept
        jmp .next_tile
.see_through:
        mov byte [es:bx + tile_class_table], tile_class_see_through
        mov byte [es:transparent_tiles_present], 1
        sub di, tile_cache_slot_size    ; no mask kept
.next_tile:
        inc bx
        cmp bx, tile_index_entries
        jb .tile
        pop es
        pop ds
        mov word [camera_memo], camera_memo_force_other   ; a see-through pass is due
        ret

; build_tile_animation_tables: DS = data segment. A tile with bit 7 of its attribute starts
; a group of three that cycles through the three phases; the next two tiles' bits are not
; read. animated_tiles_present := 1 when a group was found, else 0.
routine build_tile_animation_tables
        xor bx, bx
        xor dl, dl
.tile:
        lea si, [bx + tile_frame_tables]
        mov al, bl
        test byte [bx + tile_attribute_table], 80h
        jz .single
        mov ah, al
        inc ah
        mov cl, ah
        inc cl
        mov [si], al                    ; phase 0: t, t+1, t+2
        mov [si + 1], ah
        mov [si + 2], cl
        mov [si + 100h], ah             ; phase 1: t+1, t+2, t
        mov [si + 101h], cl
        mov [si + 102h], al
        mov [si + 200h], cl             ; phase 2: t+2, t, t+1
        mov [si + 201h], al
        mov [si + 202h], ah
        mov al, 1
        mov [si + 300h], al             ; animated_tile_flags
        mov [si + 301h], al
        mov [si + 302h], al
        mov dl, al
        add bx, 3
        jmp .next
.single:
        mov [si], al                    ; itself in every phase
        mov [si + 100h], al
        mov [si + 200h], al
        mov byte [si + 300h], 0
        inc bx
.next:
        test bh, bh
        jz .tile
        mov [animated_tiles_present], dl
        ret

; load_level_tiles: DS = data segment, map_segment and level_number set. Takes map_rows
; from level_rows_table, puts load_segment right after the map (the map patch list goes
; there), copies the tile index table and writes the level file's own graphics into their
; cache slots, a plane at a time. Returns DS:SI at the level block image in the level file.
routine load_level_tiles
        push es
        mov bl, [level_number]
        xor bh, bh
        mov al, [bx + level_rows_table]
        mov [map_rows], al
        xor ah, ah
        mov cl, 4
        shl ax, cl
        add ax, [map_segment]
        mov [load_segment], ax
        mov ds, ax
        xor si, si
        mov di, tile_index_table
        mov cx, tile_index_entries
        rep movsw
        mov ax, video_segment
        mov es, ax
        select_map_mask
        xor bx, bx
        mov di, tile_cache
        xor bp, bp                      ; BP: the graphics of this file so far
.tile:
        mov ax, [bx]
        cmp ax, first_common_graphic
        jae .next_tile                  ; a graphic of the common tile file
        inc bp
        mov cl, 7
        shl ax, cl
        add ax, tile_index_size
        mov si, ax
        tile_into_cache_slot
.next_tile:
        next_cache_slot .tile
        mov si, bp                      ; the level block image follows the graphics
        mov cl, 7
        shl si, cl
        add si, tile_index_size
        pop es
        ret

; load_common_tiles: DS = data segment, tile_index_table and common_tiles_segment set.
; Writes the graphic of every tile whose index is 100h or more from the common tile file
; into its cache slot (16-bit segment arithmetic).
routine load_common_tiles
        mov ax, video_segment
        mov es, ax
        select_map_mask
        xor bx, bx
        mov di, tile_cache
.tile:
        mov ax, [bx + tile_index_table]
        cmp ax, first_common_graphic
        jb .next_tile                   ; a graphic of the level file
        sub ax, first_common_graphic
        mov cl, 3
        shl ax, cl                      ; 8 paragraphs a graphic
        add ax, [common_tiles_segment]
        push ds
        mov ds, ax
        mov si, 0                       ; the graphic starts its paragraph
        tile_into_cache_slot
        pop ds
.next_tile:
        next_cache_slot .tile
at 43D1h
        ret
