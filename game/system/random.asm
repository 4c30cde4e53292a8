; The game's two pseudo-random generators.

; get_random_byte: four bytes of state in the data segment (s0, s1, s2 and the word w); the
; level start re-seeds them, so every level draws the same sequence. Any DS; out AX = 0..255;
; BX, CX, DX and DS kept. Used by the rain, the level start, the swarm, enemies, bonus items
; and the front-end screens.
routine get_random_byte
        push bx
        push cx
        push dx
        push ds
        mov ax, data_segment
        mov ds, ax
        mov bl, [random_s0]
        mov cl, [random_s1]
        mov dl, [random_s2]
        mov ax, [random_w]
        xor bh, bh
        add ax, bx                      ; w += s0
        add bl, ah                      ; s0 += the high byte of w, + 3
        add bl, 3
        add cl, dl                      ; s1 = 2 * (s1 + s2) + s0
        shl cl, 1
        add cl, bl
        xor dl, bl                      ; s2 ^= s0 ^ s1
        xor dl, cl
        mov [random_w], ax
        mov [random_s0], bl
        mov [random_s1], cl
        mov [random_s2], dl
        mov al, cl
        xor ah, ah
        pop ds
        pop dx
        pop cx
        pop bx
        ret

; get_random_word: the word random_seed, never re-seeded (the swarm and one enemy). In DS =
; the data segment; out AX = the new seed, flags of the last rotation.
routine get_random_word
        mov ax, [random_seed]
        add ax, 9248h
        ror ax, 1
        ror ax, 1
        ror ax, 1
        mov [random_seed], ax
        ret
