; What the three bosses share for their looks: the roaming boss's body put together from one
; frame of its animation (five parts, each hung on another by a table of offsets), the health
; bar all three show, and the roaming boss's provocation counter.

boss_frame_size         equ 20          ; BossFrame: five sprite words, five triple addresses
boss_music              equ 0Dh
health_bar_x            equ 0Dh         ; screen x of the first segment
health_bar_step         equ 5
health_bar_y            equ 0AAh
bob_bit                 equ 40h         ; script byte bit 6: the body bobs
part_0                  equ boss_part_triples
part_1                  equ boss_part_triples + boss_part_triple_size
part_2                  equ boss_part_triples + 2 * boss_part_triple_size
part_3                  equ boss_part_triples + 3 * boss_part_triple_size
part_4                  equ boss_part_triples + 4 * boss_part_triple_size
triple_x                equ 0
triple_y                equ 2
triple_sprite           equ 4
part_offset_size        equ 6           ; PartOffset: anchor word, carried word, x byte, y byte
part_offset_carried     equ 2
part_offset_xy          equ 4

; increment_boss_counter: one more provocation; the counter stays at FFh once there.
routine increment_boss_counter
at 757Ah
        add byte [boss_counter], 1
        sbb byte [boss_counter], 0
        ret

; show_boss_health_bar: CX segments (at most eight) in slots 108 on, placed on the screen, not
; in the world; the rest of the eight slots freed. While a segment shows the boss music is
; asked for (it goes on if it already plays). Returns AX = the segments drawn, CX = 0,
; DX = AAh, SI past the bar's slots.
routine show_boss_health_bar
at 7585h
        mov si, health_bar_objects
        mov dx, health_bar_y
        mov bx, health_bar_x
        cmp cx, health_bar_segments
        jb .counted
at 7593h
        mov cx, health_bar_segments
at 7596h
.counted:
        push cx
        jcxz .free_rest
at 7599h
        mov ax, boss_music
        call play_music
at 759Fh
.segment:
        mov [si + sprite_object_x], bx
        mov [si + sprite_object_y], dx
        mov word [si + sprite_object_sprite_word], boss_bar_sprite
        add bx, health_bar_step
        add si, sprite_object_size
        loop .segment
at 75B1h
.free_rest:
        pop ax
        mov cx, health_bar_segments
        sub cx, ax
        jcxz .done
at 75B9h
.free:
        mov word [si + sprite_object_sprite_word], sprite_word_free
        add si, sprite_object_size
        loop .free
at 75C3h
.done:
        ret

; compose_boss_frame: SI = a BossFrame record, part 0's x and y already set to the boss's
; position. The five parts are placed and copied into slots 103-107 in the order the record
; names them (slot 103, drawn last, on top); the slots that got parts 2, 3 and 4 are kept for
; the combat tests. Sets DS = ES = the data segment; leaves DX = 0, DI past slot 107.
routine compose_boss_frame
at 93B2h
        mov ax, data_segment
        mov ds, ax
        mov es, ax
        call place_boss_parts
at 93BCh
        mov di, boss_part_objects
        mov dx, 5
at 93C2h
.slot:
        mov bx, [si]
        cmp bx, part_3
        jnz .not_guard
at 93CAh
        mov [boss_guard_slot], di
at 93CEh
.not_guard:
        cmp bx, part_4
        jnz .not_contact
at 93D4h
        mov [boss_contact_slot], di
at 93D8h
.not_contact:
        cmp bx, part_2
        jnz .copy
at 93DEh
        mov [boss_target_slot], di
at 93E2h
.copy:
        mov ax, [bx + triple_x]
        stosw
        mov ax, [bx + triple_y]
        stosw
        mov ax, [bx + triple_sprite]
        stosw
        add di, sprite_object_size - 6
        inc si
        inc si
        dec dx
        jnz .slot
at 93F5h
        ret

; Part n's offset from the pair (anchor sprite in DX, carried sprite in AX) taken apart: AX =
; the x offset (negated while the boss faces right), BL = the y offset.
%macro part_offset 0
        mov bl, ah
        cbw
        cmp byte [roaming_boss_facing], 0
        jz %%facing_left
        neg ax
%%facing_left:
%endmacro

; A part hung on part 1: its position from the offset just looked up (AX x, BL y); with
; hang_on_part_1 also the next part's sprite word (SI on it) and the lookup of its offset.
%macro place_on_part_1 1
        add ax, [part_1 + triple_x]
        mov [%1 + triple_x], ax
        mov al, bl
        cbw
        add ax, [part_1 + triple_y]
        mov [%1 + triple_y], ax
%endmacro
%macro hang_on_part_1 2
        place_on_part_1 %1
        lodsw
        mov [%2 + triple_sprite], ax
        mov dx, [part_1 + triple_sprite]
        call lookup_part_offset
%endmacro

; place_boss_parts: SI = a BossFrame record. Part 0 stays where the caller put it; part 1
; hangs on part 0 and parts 2, 3 and 4 on part 1, each by the offset of the pair of their
; sprites (mirrored while the boss faces right); the bob moves part 1 down and the others
; up; facing right, every part's sprite is mirrored. Leaves SI on the record's five triple
; addresses.
routine place_boss_parts
at 93F6h
        push ax
        push bx
        push dx
        lodsw
        mov [part_0 + triple_sprite], ax
        mov dx, ax
        lodsw
        mov [part_1 + triple_sprite], ax
        call lookup_part_offset
at 9406h
        part_offset
at 9412h
        add ax, [part_0 + triple_x]
        mov [part_1 + triple_x], ax
        mov al, bl
        cbw
        add ax, [part_0 + triple_y]
        mov [part_1 + triple_y], ax
        lodsw
        mov [part_2 + triple_sprite], ax
        mov dx, [part_1 + triple_sprite]
        call lookup_part_offset
at 942Eh
        part_offset
at 943Ah
        hang_on_part_1 part_2, part_3
at 9456h
        part_offset
at 9462h
        hang_on_part_1 part_3, part_4
at 947Eh
        part_offset
at 948Ah
        place_on_part_1 part_4
        test byte [roaming_boss_script_byte], bob_bit
        jz .mirror
at 94A2h
        add word [part_1 + triple_y], 2
        dec word [part_2 + triple_y]
        dec word [part_4 + triple_y]
        dec word [part_3 + triple_y]
at 94B3h
.mirror:
        cmp byte [roaming_boss_facing], 0
        jz .done
at 94BAh
        xor word [part_0 + triple_sprite], sprite_word_mirrored
        xor word [part_1 + triple_sprite], sprite_word_mirrored
        xor word [part_2 + triple_sprite], sprite_word_mirrored
        xor word [part_3 + triple_sprite], sprite_word_mirrored
        xor word [part_4 + triple_sprite], sprite_word_mirrored
at 94D8h
.done:
        pop dx
        pop bx
        pop ax
        ret

; lookup_part_offset: the offset word (x low, y high) of the first PartOffset record for the
; pair DX (anchor sprite), AX (carried sprite). The table has no end: every pair a frame asks
; for is in it.
routine lookup_part_offset
at 94DCh
        push bx
        mov bx, part_offset_table
at 94E0h
.record:
        cmp [bx], dx
        jnz .next
at 94E4h
        cmp [bx + part_offset_carried], ax
        jnz .next
at 94E9h
        mov ax, [bx + part_offset_xy]
        pop bx
        ret
at 94EEh
.next:
        add bx, part_offset_size
        jmp short .record
