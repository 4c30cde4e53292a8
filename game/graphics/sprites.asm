; The sprite renderer: draw_objects draws the 116 slots of the display list sprite_objects
; into the back page, from the last slot to the first (a lower slot lies on top), clipped to
; the play area (320 x 176), mirrored through the bit-reverse table.
;
; Each sprite is a mask plane (bit set: opaque) and four colour planes. It is drawn with one
; mask pass, which clears its opaque pixels in all four planes at once (write mode 0, AND
; with the latches, the complement of the mask written), and up to four colour passes that
; OR its planes in, one map mask each. The pixel shift is the graphics controller's data
; rotation: we only split each source byte into the part that stays in this destination
; byte (K, the high 8 - s bits) and the part that carries into the next (C, the low s bits).
; Every video byte written is read just before (XCHG), so the latches hold what lies there.
; Blinking sprites are drawn as a colour-0 silhouette (the mask pass only) on three frames
; of four; a flash request draws the opaque pixels in colour 15.
;
; Registers: the slot code works on DS = data segment, BX = the slot's record; the drawing on
; DS:SI = the sprite's data, ES:DI = A000h:the back page. The straight loops keep K and C in
; BL and BH and count rows in DH; the mirrored loops read each row backwards (DF set), look
; bytes up in the bit-reverse table (CS: XLAT with BX), keep K and C in DL and DH and count
; rows in sprite_rows_left.

; The renderer's working variables (sprite_plane_skip to sprite_draw_mode): they keep the
; values of the last used slot after a call.
code_area sprite_scratch, sprite_renderer_scratch
        times sprite_draw_mode + 1 - sprite_renderer_scratch db 0

; draw_objects: every register kept; DF clear on entry and on return. We rewrite our first
; byte elsewhere, so it is checked before it runs.
routine draw_objects
guarded
        save_nine_registers
        mov ax, data_segment
        mov ds, ax
        inc word [frame_counter]
        mov bx, sprite_objects + (sprite_object_count - 1) * sprite_object_size
.slot:
        mov [current_sprite_record], bx
        cmp word [bx + sprite_object_sprite_word], sprite_word_free
        jne .used
        jmp near .next_slot
.used:
        xor ax, ax                              ; no cuts yet
        mov [cs:sprite_clipped], al
        mov [cs:sprite_left_cut], al
        mov [cs:sprite_right_cut], al
        mov [cs:sprite_right_clip_flag], al
        mov [cs:sprite_plane_skip], ax
        and byte [bx + sprite_object_sprite_word + 1], ~(sprite_word_drawn >> 8)  ; not drawn yet
        mov al, [bx + sprite_object_sprite_word + 1]
        rol al, 1                               ; the mirror bit shifted in
        rcl byte [cs:sprite_mirror_bits], 1
        mov ah, sprite_mode_normal
        mov al, [bx + sprite_object_blink]
        or al, al
        jz .flash
        dec al
        mov [bx + sprite_object_blink], al
        jz .flash
        test byte [frame_counter], 3
        jz .flash
        xor ah, ah                              ; a blinking frame: the silhouette
        jmp .mode
.flash:
        test byte [bx + sprite_object_sprite_word + 1], sprite_word_flash >> 8
        jz .mode
        mov ah, sprite_mode_flash
.mode:
        mov [cs:sprite_draw_mode], ah
        mov si, [bx + sprite_object_sprite_word]
        and si, sprite_word_number
        shl si, 1
        mov cx, [si + sprite_size_table]        ; CL width, CH height
        mov dx, [si + sprite_hotspot_table]     ; DL x hotspot, DH rows below the anchor
        test byte [bx + sprite_object_sprite_word + 1], sprite_word_mirrored >> 8
        jz .hotspot
        mov al, cl                              ; mirrored: counted from the right edge
        sub al, dl
        mov dl, al
.hotspot:
        mov al, dl
        cbw
        mov di, ax
        mov ax, [bx + sprite_object_x]
        sub ax, di
        cmp si, 2 * boss_bar_sprite
        jne .world
        mov [cs:sprite_left], ax                ; the boss health bar: on the screen already
        mov al, dh
        cbw
        add ax, [bx + sprite_object_y]
        jmp .bottom
.world:
        mov di, [camera_x]
        shl di, 1
        shl di, 1
        shl di, 1
        shl di, 1
        sub ax, di
        mov [cs:sprite_left], ax
        cmp ax, play_area_width
        jl .left_on_screen
        jmp near .next_slot                     ; right of the play area
.left_on_screen:
        mov di, ax
        mov al, cl
        xor ah, ah
        add ax, di
        jns .right_on_screen
        jmp near .next_slot                     ; left of it
.right_on_screen:
        mov al, dh
        cbw
        add ax, [bx + sprite_object_y]
        add ax, [shake_offset]
        mov di, [camera_y]
        shl di, 1
        shl di, 1
        shl di, 1
        shl di, 1
        sub ax, di
        mov dl, [fine_scroll_y]
        xor dh, dh
        sub ax, dx
        or ax, ax
        jg .bottom
        jmp near .next_slot                     ; above it
.bottom:
        mov [sprite_bottom], ax
        mov [cs:sprite_visible_rows], ch
        mov [cs:sprite_rows_left], ch
        mov dl, ch
        xor dh, dh
        sub ax, dx                              ; the top line
        cmp ax, play_area_lines
        jl .top_on_screen
        jmp near .next_slot                     ; below it
.top_on_screen:
        mov [cs:sprite_top], ax
        mov dl, cl
        mov cl, [cs:pixel_shift]
        shr dl, cl
        mov [cs:sprite_row_bytes], dl
        mov [cs:sprite_visible_bytes], dl
        xor cx, cx
        or ax, ax
        jns .top_in
        neg ax                                  ; cut at the top: from row -top, on line 0
        sub [cs:sprite_visible_rows], al
        mul dl
        mov cx, ax
        mov [cs:sprite_plane_skip], ax
        xor ax, ax
.top_in:
        mul byte [row_stride]
        add ax, [draw_page]
        mov [cs:sprite_dest_offset], ax
        mov ax, [si + sprite_data_segment_table]
        mov [cs:sprite_src_segment], ax
        mov ax, [si + sprite_data_offset_table]
        add ax, cx
        mov [cs:sprite_src_offset], ax
        mov ax, [sprite_bottom]
        sub ax, play_area_lines
        jle .bottom_in
        sub [cs:sprite_visible_rows], al        ; cut at the bottom
        mul dl
        add [cs:sprite_plane_skip], ax
.bottom_in:
        mov ax, [cs:sprite_left]
        mov cl, [cs:pixel_shift]
        sar ax, cl
        jns .left_in
        add [cs:sprite_visible_bytes], al       ; cut at the left
        neg al
        mov [cs:sprite_left_cut], al
        mov byte [cs:sprite_clipped], 1
        jmp .mark
.left_in:
        add [cs:sprite_dest_offset], ax
        add al, dl
        sub al, bytes_per_line
        jl .mark
        sub [cs:sprite_visible_bytes], al       ; cut at the right
        mov [cs:sprite_right_cut], al
        mov byte [cs:sprite_clipped], 1
        mov byte [cs:sprite_right_clip_flag], 0FFh
.mark:
        or byte [bx + sprite_object_sprite_word + 1], sprite_word_drawn >> 8
        and byte [bx + sprite_object_sprite_word + 1], ~(sprite_word_flash >> 8) & 0FFh
        call set_write_mode0
        xor cx, cx
        mov ax, video_segment
        mov es, ax
        mov dx, vga_sequencer_index
        mov ax, all_planes << 8 | seq_map_mask
        out dx, ax
        mov cl, [cs:sprite_left]
        and cl, 7                               ; s
        mov ah, cl
        or ah, gc_function_and                  ; rotate right by s, AND
        mov al, gc_data_rotate
        mov dx, vga_graphics_index
        out dx, ax
        mov bl, 0FFh                            ; K and C
        shl bl, cl
        mov bh, bl
        not bh
        lds si, [cs:sprite_src_offset]
        or cl, [cs:sprite_clipped]
        jnz .shifted
        test byte [cs:sprite_mirror_bits], 1
        jz .aligned
        jmp near .aligned_mirrored
.aligned:
        jmp near .aligned_straight
.shifted:
        test byte [cs:sprite_mirror_bits], 1
        jz .shifted_straight
        jmp near .shifted_mirrored

; ---- shifted or cut, straight -------------------------------------------------------------
.shifted_straight:
        cmp byte [cs:sprite_draw_mode], sprite_mode_flash
        jne .ss_mask
        cmp byte [cs:sprite_clipped], 0
        je .ss_after_mask                       ; an uncut flash: no mask pass
.ss_mask:
        mov di, [cs:sprite_dest_offset]
        mov dh, [cs:sprite_visible_rows]
.ss_mask_row:
        xor ah, ah
        mov cl, [cs:sprite_left_cut]
        jcxz .ss_mask_seeded
        dec cx                                  ; the bytes cut at the left passed over,
        add si, cx
        lodsb                                   ; the last of them seeds the carry
        and al, bh
        mov ah, al
.ss_mask_seeded:
        mov cl, [cs:sprite_visible_bytes]
        jcxz .ss_mask_spill
.ss_mask_byte:
        lodsb
        mov dl, al
        and dl, bh
        and al, bl
        or al, ah
        mov ah, dl
        not al
        xchg al, [es:di]
        inc di
        loop .ss_mask_byte
.ss_mask_spill:
        mov al, ah
        not al
        cmp byte [cs:sprite_clipped], 0
        je .ss_mask_spill_write
        or al, [cs:sprite_right_clip_flag]      ; cut at the right: FFh changes nothing
.ss_mask_spill_write:
        xchg al, [es:di]
        mov cl, [cs:sprite_right_cut]
        add si, cx
        mov cl, [cs:sprite_visible_bytes]
        sub di, cx
        add di, bytes_per_line
        dec dh
        jnz .ss_mask_row
.ss_after_mask:
        mov ah, [cs:sprite_left]
        and ah, 7
        or ah, gc_function_or                   ; rotate right by s, OR
        mov al, gc_data_rotate
        mov dx, vga_graphics_index
        out dx, ax
        mov dx, vga_sequencer_index
        mov al, seq_map_mask
        out dx, al
        not byte [cs:sprite_right_clip_flag]
        mov al, [cs:sprite_draw_mode]
        or al, al
        jnz .ss_colours
        jmp near .next_slot                     ; the silhouette is done
.ss_colours:
        mov byte [cs:sprite_plane_mask], plane_0
        cmp al, sprite_mode_flash
        jne .ss_colour_pass
        sub si, [cs:sprite_plane_skip]
        cmp byte [cs:sprite_clipped], 0
        jne .ss_colour_pass
        mov byte [cs:sprite_plane_mask], all_planes
.ss_colour_pass:
        add si, [cs:sprite_plane_skip]
        mov al, [cs:sprite_plane_mask]
        cmp byte [cs:sprite_draw_mode], sprite_mode_flash
        jne .ss_plane
        mov al, all_planes
.ss_plane:
        mov dx, vga_sequencer_data
        out dx, al
        mov di, [cs:sprite_dest_offset]
        mov dh, [cs:sprite_visible_rows]
.ss_colour_row:
        xor ah, ah
        mov cl, [cs:sprite_left_cut]
        jcxz .ss_colour_seeded
        dec cx
        add si, cx
        lodsb
        and al, bh
        mov ah, al
.ss_colour_seeded:
        mov cl, [cs:sprite_visible_bytes]
        jcxz .ss_colour_spill
.ss_colour_byte:
        lodsb
        mov dl, al
        and dl, bh
        and al, bl
        or al, ah
        mov ah, dl
        xchg al, [es:di]
        inc di
        loop .ss_colour_byte
.ss_colour_spill:
        mov al, ah
        cmp byte [cs:sprite_clipped], 0
        je .ss_colour_spill_write
        and al, [cs:sprite_right_clip_flag]     ; cut at the right: 00h changes nothing
.ss_colour_spill_write:
        xchg al, [es:di]
        mov cl, [cs:sprite_right_cut]
        add si, cx
        mov cl, [cs:sprite_visible_bytes]
        sub di, cx
        add di, bytes_per_line
        dec dh
        jnz .ss_colour_row
        shl byte [cs:sprite_plane_mask], 1
        cmp byte [cs:sprite_plane_mask], past_last_plane
        jb .ss_colour_pass
        jmp near .next_slot

; ---- shifted or cut, mirrored --------------------------------------------------------------
.shifted_mirrored:
        cmp byte [cs:sprite_draw_mode], sprite_mode_flash
        jne .sm_mask
        cmp byte [cs:sprite_clipped], 0
        jne .sm_mask
        jmp near .sm_after_mask
.sm_mask:
        mov di, [cs:sprite_dest_offset]
        mov dx, bx                              ; K and C to DL and DH
        mov bx, bit_reverse_table
        std                                     ; each row from its last byte
        mov al, [cs:sprite_visible_rows]
        mov [cs:sprite_rows_left], al
.sm_mask_row:
        xor cx, cx
        mov cl, [cs:sprite_row_bytes]
        add si, cx
        dec si
        xor ah, ah
        mov cl, [cs:sprite_left_cut]
        jcxz .sm_mask_seeded
        dec cx
        sub si, cx
        lodsb
        cs xlatb
        and al, dh
        mov ah, al
.sm_mask_seeded:
        mov cl, [cs:sprite_visible_bytes]
        jcxz .sm_mask_spill
.sm_mask_byte:
        lodsb
        cs xlatb
        mov ch, al
        and ch, dh
        and al, dl
        or al, ah
        mov ah, ch
        not al
        xchg al, [es:di]
        inc di
        dec cl
        jnz .sm_mask_byte
.sm_mask_spill:
        mov al, ah
        not al
        cmp byte [cs:sprite_clipped], 0
        je .sm_mask_spill_write
        or al, [cs:sprite_right_clip_flag]
.sm_mask_spill_write:
        xchg al, [es:di]
        xor cx, cx
        mov cl, [cs:sprite_right_cut]
        sub si, cx
        mov cl, [cs:sprite_row_bytes]           ; on to the next row's start
        add si, cx
        inc si
        mov cl, [cs:sprite_visible_bytes]
        sub di, cx
        add di, bytes_per_line
        dec byte [cs:sprite_rows_left]
        jnz .sm_mask_row
.sm_after_mask:
        mov ah, [cs:sprite_left]
        and ah, 7
        or ah, gc_function_or
        mov al, gc_data_rotate
        mov dx, vga_graphics_index
        out dx, ax
        mov dx, vga_sequencer_index
        mov al, seq_map_mask
        out dx, al
        not byte [cs:sprite_right_clip_flag]
        mov al, [cs:sprite_draw_mode]
        or al, al
        jnz .sm_colours
        jmp near .next_slot
.sm_colours:
        mov byte [cs:sprite_plane_mask], plane_0
        cmp al, sprite_mode_flash
        jne .sm_colour_pass
        sub si, [cs:sprite_plane_skip]
        cmp byte [cs:sprite_clipped], 0
        jne .sm_colour_pass
        mov byte [cs:sprite_plane_mask], all_planes
.sm_colour_pass:
        add si, [cs:sprite_plane_skip]
        mov al, [cs:sprite_plane_mask]
        cmp byte [cs:sprite_draw_mode], sprite_mode_flash
        jne .sm_plane
        mov al, all_planes
.sm_plane:
        mov dx, vga_sequencer_data
        out dx, al
        mov di, [cs:sprite_dest_offset]
        mov cl, [cs:sprite_left]
        and cl, 7
        mov dl, 0FFh                            ; K and C again
        shl dl, cl
        mov dh, dl
        not dh
        mov bx, bit_reverse_table
        std
        mov al, [cs:sprite_visible_rows]
        mov [cs:sprite_rows_left], al
.sm_colour_row:
        xor cx, cx
        mov cl, [cs:sprite_row_bytes]
        add si, cx
        dec si
        xor ah, ah
        mov cl, [cs:sprite_left_cut]
        jcxz .sm_colour_seeded
        dec cx
        sub si, cx
        lodsb
        cs xlatb
        and al, dh
        mov ah, al
.sm_colour_seeded:
        mov cl, [cs:sprite_visible_bytes]
        jcxz .sm_colour_spill
.sm_colour_byte:
        lodsb
        cs xlatb
        mov ch, al
        and ch, dh
        and al, dl
        or al, ah
        mov ah, ch
        xchg al, [es:di]
        inc di
        dec cl
        jnz .sm_colour_byte
.sm_colour_spill:
        mov al, ah
        cmp byte [cs:sprite_clipped], 0
        je .sm_colour_spill_write
        and al, [cs:sprite_right_clip_flag]
.sm_colour_spill_write:
        xchg al, [es:di]
        xor cx, cx
        mov cl, [cs:sprite_right_cut]
        sub si, cx
        mov cl, [cs:sprite_row_bytes]
        add si, cx
        inc si
        mov cl, [cs:sprite_visible_bytes]
        sub di, cx
        add di, bytes_per_line
        dec byte [cs:sprite_rows_left]
        jnz .sm_colour_row
        shl byte [cs:sprite_plane_mask], 1
        cmp byte [cs:sprite_plane_mask], past_last_plane
        jae .sm_done
        jmp near .sm_colour_pass
.sm_done:
        jmp near .next_slot

; ---- byte-aligned and uncut, straight ------------------------------------------------------
.aligned_straight:
        cmp byte [cs:sprite_draw_mode], sprite_mode_flash
        jne .as_mask
        cmp byte [cs:sprite_clipped], 0
        je .as_after_mask
.as_mask:
        mov di, [cs:sprite_dest_offset]
        mov dh, [cs:sprite_visible_rows]
.as_mask_row:
        mov cl, [cs:sprite_visible_bytes]
        jcxz .as_mask_row_done
.as_mask_byte:
        lodsb
        not al
        xchg al, [es:di]
        inc di
        loop .as_mask_byte
.as_mask_row_done:
        mov cl, [cs:sprite_visible_bytes]
        sub di, cx
        add di, bytes_per_line
        dec dh
        jnz .as_mask_row
.as_after_mask:
        mov ah, [cs:sprite_left]
        and ah, 7
        or ah, gc_function_or
        mov al, gc_data_rotate
        mov dx, vga_graphics_index
        out dx, ax
        mov dx, vga_sequencer_index
        mov al, seq_map_mask
        out dx, al
        mov al, [cs:sprite_draw_mode]           ; (the clip flag is not looked at here)
        or al, al
        jnz .as_colours
        jmp near .next_slot
.as_colours:
        mov byte [cs:sprite_plane_mask], plane_0
        cmp al, sprite_mode_flash
        jne .as_colour_pass
        sub si, [cs:sprite_plane_skip]
        cmp byte [cs:sprite_clipped], 0
        jne .as_colour_pass
        mov byte [cs:sprite_plane_mask], all_planes
.as_colour_pass:
        add si, [cs:sprite_plane_skip]
        mov al, [cs:sprite_plane_mask]
        cmp byte [cs:sprite_draw_mode], sprite_mode_flash
        jne .as_plane
        mov al, all_planes
.as_plane:
        mov dx, vga_sequencer_data
        out dx, al
        mov di, [cs:sprite_dest_offset]
        mov dh, [cs:sprite_visible_rows]
.as_colour_row:
        mov cl, [cs:sprite_visible_bytes]
        jcxz .as_colour_row_done
.as_colour_byte:
        lodsb
        xchg al, [es:di]
        inc di
        loop .as_colour_byte
.as_colour_row_done:
        mov cl, [cs:sprite_visible_bytes]
        sub di, cx
        add di, bytes_per_line
        dec dh
        jnz .as_colour_row
        shl byte [cs:sprite_plane_mask], 1
        cmp byte [cs:sprite_plane_mask], past_last_plane
        jb .as_colour_pass
        jmp near .next_slot

; ---- byte-aligned and uncut, mirrored ------------------------------------------------------
.aligned_mirrored:
        cmp byte [cs:sprite_draw_mode], sprite_mode_flash
        jne .am_mask
        cmp byte [cs:sprite_clipped], 0
        je .am_after_mask
.am_mask:
        mov di, [cs:sprite_dest_offset]
        mov dx, bx
        mov bx, bit_reverse_table
        std
        mov al, [cs:sprite_visible_rows]
        mov [cs:sprite_rows_left], al
.am_mask_row:
        xor cx, cx
        mov cl, [cs:sprite_row_bytes]
        add si, cx
        dec si
        mov cl, [cs:sprite_visible_bytes]
        jcxz .am_mask_row_done
.am_mask_byte:
        lodsb
        cs xlatb
        not al
        xchg al, [es:di]
        inc di
        loop .am_mask_byte
.am_mask_row_done:
        mov cl, [cs:sprite_row_bytes]
        add si, cx
        inc si
        mov cl, [cs:sprite_visible_bytes]
        sub di, cx
        add di, bytes_per_line
        dec byte [cs:sprite_rows_left]
        jnz .am_mask_row
.am_after_mask:
        mov ah, [cs:sprite_left]
        and ah, 7
        or ah, gc_function_or
        mov al, gc_data_rotate
        mov dx, vga_graphics_index
        out dx, ax
        mov dx, vga_sequencer_index
        mov al, seq_map_mask
        out dx, al
        not byte [cs:sprite_right_clip_flag]
        mov al, [cs:sprite_draw_mode]
        or al, al
        jnz .am_colours
        jmp near .next_slot
.am_colours:
        mov byte [cs:sprite_plane_mask], plane_0
        cmp al, sprite_mode_flash
        jne .am_colour_pass
        sub si, [cs:sprite_plane_skip]
        cmp byte [cs:sprite_clipped], 0
        jne .am_colour_pass
        mov byte [cs:sprite_plane_mask], all_planes
.am_colour_pass:
        add si, [cs:sprite_plane_skip]
        mov al, [cs:sprite_plane_mask]
        cmp byte [cs:sprite_draw_mode], sprite_mode_flash
        jne .am_plane
        mov al, all_planes
.am_plane:
        mov dx, vga_sequencer_data
        out dx, al
        mov di, [cs:sprite_dest_offset]
        mov cl, [cs:sprite_left]
        and cl, 7
        mov dl, 0FFh
        shl dl, cl
        mov dh, dl
        not dh
        mov bx, bit_reverse_table
        std
        mov al, [cs:sprite_visible_rows]
        mov [cs:sprite_rows_left], al
.am_colour_row:
        xor cx, cx
        mov cl, [cs:sprite_row_bytes]
        add si, cx
        dec si
        mov cl, [cs:sprite_visible_bytes]
        jcxz .am_colour_row_done
.am_colour_byte:
        lodsb
        cs xlatb
        xchg al, [es:di]
        inc di
        loop .am_colour_byte
.am_colour_row_done:
        mov cl, [cs:sprite_row_bytes]
        add si, cx
        inc si
        mov cl, [cs:sprite_visible_bytes]
        sub di, cx
        add di, bytes_per_line
        dec byte [cs:sprite_rows_left]
        jnz .am_colour_row
        shl byte [cs:sprite_plane_mask], 1
        cmp byte [cs:sprite_plane_mask], past_last_plane
        jb .am_colour_pass
        jmp near .next_slot

; ---- after each slot, used or not ----------------------------------------------------------
.next_slot:
        cld
        mov ax, data_segment
        mov ds, ax
        mov bx, [current_sprite_record]
        sub bx, sprite_object_size
        cmp bx, sprite_objects
        jb .finished
        jmp near .slot
.finished:
        restore_nine_registers
        ret
