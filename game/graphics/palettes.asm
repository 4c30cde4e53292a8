; The three 16-colour palette loads: the fixed palette of the front-end texts, the level's
; palette, and any DacPalette16 the caller points at. Each loads DAC colours 0-15 through
; the BIOS (INT 10h AX=1012h); the level's palette is loaded whatever the adapter, the
; other two only on a VGA.

; set_fixed_palette: out DS = ES = data segment, DX = fixed_palette, and AL and what
; set_dac16_if_vga leaves.
routine set_fixed_palette
        mov ax, data_segment
        mov ds, ax
        mov es, ax
        mov dx, fixed_palette
        call set_dac16_if_vga
at 0B9Fh
        ret

; set_level_palette: the palette of level_number. Out DS = ES = data segment, AX = 1012h,
; BX = 0, CX = 16, DX = the palette's offset.
routine set_level_palette
        mov ax, data_segment
        mov ds, ax
        mov es, ax
        mov bl, [level_number]
        xor bh, bh
        shl bx, 1
        mov dx, [bx + level_palette_table]
        mov ax, video_set_dac_block
        xor bx, bx
        mov cx, 16
        int video_interrupt
at 0BBDh
        ret

; set_dac16_if_vga: ES:DX = the palette, loaded only when the adapter test passed.
; Out AL = display_adapter.
routine set_dac16_if_vga
        mov al, [cs:display_adapter]
        cmp al, display_adapter_vga
        jne .done
        mov ax, video_set_dac_block
        xor bx, bx
        mov cx, 16
        int video_interrupt
at 0BEEh
.done:
        ret
