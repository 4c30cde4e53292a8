; The tile ring's origin: the video offset of the ring cell that holds view cell (0, 0).

; compute_ring_origin: AX = ring column (the callers pass ring_col), DS = data segment;
; reads ring_row. Out AX = ring_origin, stored there too; BX and DX changed. The scroll
; routines and the level start call it after changing a ring index.
routine compute_ring_origin
        shl ax, 1                       ; two bytes a ring column
        mov dh, [ring_row]              ; DX = 256 * ring_row
        xor dl, dl
        mov bx, dx                      ; 512 * ring_row
        shl bx, 1
        shr dx, 1                       ; 128 * ring_row: 640 a ring row in all
        add ax, dx
        add ax, bx
        add ax, tile_ring
        mov [ring_origin], ax
        ret
