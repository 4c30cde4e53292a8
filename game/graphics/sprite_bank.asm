; The sprite bank: load_sprite_bank loads our sprite graphics once, at start-up, through
; load_packed_file, and turns every sprite from four colour planes into a mask plane (the OR
; of the four: bit set where the pixel is not colour 0) followed by the four planes, in
; place on the heap: the file is moved up by a quarter of its size plus one paragraph, and
; the expanded sprites are written from the bottom, so the output never overtakes the
; input. Then the far pointers of every sprite, and the y hotspots turned (once: it is not
; repeatable) from "rows from the top down to the anchor line" into "rows from the anchor
; line down to the line below the sprite", as the renderer and the collision tests use
; them. The sizes and hotspots are tables of the data segment; the list of sprites ends at
; the first width 0 (the y hotspots at the first height 0).

; load_sprite_bank: every register kept; DF clear on return.
routine load_sprite_bank
        save_nine_registers
        mov ax, data_segment
        mov ds, ax
        push ds
        push es
        mov dx, sprite_bank_file_name
        call load_packed_file
        pop es
        pop ds
        mov [sprite_bank_segment], ax
        xor bx, bx
.y_hotspot:
        mov ax, [bx + sprite_size_table]
        or ah, ah
        jz .room
        sub ah, [bx + sprite_hotspot_table + 1]
        mov [bx + sprite_hotspot_table + 1], ah
        add bx, 2
        jmp .y_hotspot
.room:
        mov ax, [load_segment]                  ; S: the file's paragraphs
        sub ax, [sprite_bank_segment]
        mov cx, ax
        shr ax, 1
        shr ax, 1
        inc ax                                  ; D: room for the mask planes
        mov dx, ax
        add [load_segment], ax
        mov ax, [sprite_bank_segment]
        add ax, cx
        dec ax                                  ; the file's last paragraph
        std
        jcxz .moved
.move_paragraph:
        push cx
        mov ds, ax
        mov bx, ax
        add bx, dx
        mov es, bx
        mov si, 0Fh                             ; D paragraphs up, from its last byte down
        mov di, 0Fh
        mov cx, 10h
        rep movsb
        pop cx
        dec ax
        loop .move_paragraph
.moved:
        cld
        mov ax, data_segment
        mov ds, ax
        mov ax, [sprite_bank_segment]
        mov [sprite_convert_dest_segment], ax
        add ax, dx
        mov [sprite_convert_src_segment], ax
        xor si, si
        xor di, di
        xor bx, bx
.convert:
        mov ax, [bx + sprite_size_table]
        or al, al
        jz .pointers
        mov cl, 4                               ; both cursors normalised
        mov dx, si
        shr dx, cl
        add [sprite_convert_src_segment], dx
        and si, 0Fh
        mov dx, di
        shr dx, cl
        add [sprite_convert_dest_segment], dx
        and di, 0Fh
        mov cl, 3                               ; the row bytes, a partial byte counted whole
        mov dl, al
        shr dl, cl
        test al, 7
        jz .whole_bytes
        inc dl
.whole_bytes:
        mov al, dl
        mul ah                                  ; P: the plane size
        push bx
        mov bx, ax
        mov bp, ax
        shl bp, 1
        mov cx, ax
        mov es, [sprite_convert_dest_segment]
        mov ds, [sprite_convert_src_segment]
        jcxz .planes
.mask_byte:
        mov al, [si]
        or al, [bx + si]
        add si, bx
        or al, [bx + si]
        or al, [ds:bp + si]
        sub si, bx
        inc si
        stosb
        loop .mask_byte
.planes:
        sub si, bx                              ; the four planes after the mask
        mov cx, bx
        shl cx, 1
        rep movsw
        pop bx
        add bx, 2
        mov ax, data_segment
        mov ds, ax
        jmp .convert
.pointers:
        mov bp, [sprite_bank_segment]
        xor di, di
        xor bx, bx
.pointer:
        mov ax, [bx + sprite_size_table]
        or al, al
        jz .done
        mov [bx + sprite_data_offset_table], di
        mov [bx + sprite_data_segment_table], bp
        cmp di, 1000h                           ; offsets kept low by 100h paragraphs
        jb .offset_low
        sub di, 1000h
        add bp, 100h
.offset_low:
        mov cl, 3
        mov dl, al
        shr dl, cl
        test al, 7
        jz .whole_bytes_2
        inc dl
.whole_bytes_2:
        mov al, dl
        mul ah
        mov dx, ax                              ; + 5 * P
        shl ax, 1
        shl ax, 1
        add ax, dx
        add di, ax
        add bx, 2
        jmp .pointer
.done:
        restore_nine_registers
        ret

; The bit-reverse table of the sprite renderer: entry v is v with its bits in reverse
; order (the mirrored sprites are read through it).
code_area bit_reverse_bytes, bit_reverse_table
%assign v 0
%rep 256
        db ((v & 1) << 7) | ((v & 2) << 5) | ((v & 4) << 3) | ((v & 8) << 1) | ((v & 16) >> 1) | ((v & 32) >> 3) | ((v & 64) >> 5) | ((v & 128) >> 7)
%assign v v + 1
%endrep
