; The video layer: the start-up adapter test, the mode set for our 320x200 16-colour planar
; mode 0Dh with its two pages and palettes, the page flip through the CRTC start address,
; the retrace wait, the two graphics-controller set-ups every blitter uses, and the two
; attribute-controller switches of the front-end screens.

; enable_display and blank_display: the status read resets the attribute flip-flop, so the
; byte written next is an index: with the palette-address-source bit the picture shows,
; without it a real adapter blanks. AX and DX kept.
routine enable_display
        push dx
        push ax
        mov dx, vga_input_status
        in al, dx
        mov dl, vga_attribute & 0FFh
        mov al, attribute_palette_source
        out dx, al
        pop ax
        pop dx
        ret

routine blank_display
        push dx
        push ax
        mov dx, vga_input_status
        in al, dx
        mov dl, vga_attribute & 0FFh
        xor al, al                      ; attribute_blank: ZF and PF set, CF, OF, SF clear
        out dx, al
        pop ax
        pop dx
        ret

; detect_or_set_video: the first time (display_adapter FFh) we check that the DAC keeps what
; is written to it and that the planes, latches and data rotate work; an adapter that fails
; is told so and the game stops. Later calls only set the mode.
routine detect_or_set_video
        cmp byte [cs:display_adapter], display_adapter_unknown
        je .test
        jmp near set_video_mode         ; its RET returns to our caller
.test:
        mov ax, data_segment
        mov ds, ax
        mov ax, video_set_mode_0d
        int video_interrupt
at 43E7h
        mov dx, vga_dac_write_index
        mov al, 40h                     ; DAC colours from 40h on
        out dx, al
        inc dx
        mov si, dac_test_values
        mov cx, 30
.write_colour:
        lodsb
        and al, 3Fh                     ; the DAC keeps six bits
        out dx, al
        loop .write_colour
        mov dx, vga_dac_read_index      ; read them back
        mov al, 40h
        out dx, al
        inc dx
        inc dx
        mov si, dac_test_values
        mov cl, 30
.read_colour:
        lodsb
        and al, 3Fh
        mov ah, al
        in al, dx
        cmp al, ah
        jne .failed
        loop .read_colour
        call test_ega_planes
at 4416h
        jc .failed
        mov byte [cs:display_adapter], display_adapter_vga
        ret
at 441Fh
.failed:
interpreted
        jmp near adapter_failure        ; the game's own bytes here end up at 4434h
end_interpreted

; The adapter test failed: the user is told and the game stops.
code_area adapter_failure, 4434h
        mov dx, adapter_error_text
        mov ah, 09h                     ; DOS: print the '$'-terminated text
        int 21h
at 443Bh
        jmp near fatal_exit_hang

; test_ega_planes: CF set when plane 0 does not keep a byte, or when a write does not rotate
; the byte and OR it with the latches the read before loaded. AX, DX and ES changed. The
; data rotate is left at 11h: the mode set that follows clears it.
routine test_ega_planes
        mov ax, video_set_mode_0d
        int video_interrupt
at 4444h
        mov ax, video_segment
        mov es, ax
        mov dx, vga_sequencer_index
        mov ax, plane_0 << 8 | seq_map_mask
        out dx, ax
        mov dx, vga_graphics_index
        mov ax, write_mode_0 << 8 | gc_mode ; write mode 0, read mode 0
        out dx, ax
        dec ax                          ; read map select (4): plane 0
        out dx, ax
        mov byte [es:2000h], 01h        ; the read loads the latches
        cmp byte [es:2000h], 01h
        jne .failed
        mov ax, rotate_right_1_or << 8 | gc_data_rotate
        out dx, ax
        mov byte [es:2000h], 0A0h       ; 50h OR the latched 01h
        cmp byte [es:2000h], 51h
        jne .failed
at 4479h
        clc
        ret
at 447Bh
.failed:
        stc
        ret

; set_video_mode: mode 0Dh (the BIOS clears video memory), CRTC 00h-07h writable, page 0
; shown and page 1 drawn, the palette registers and the level's 16 DAC colours. Every
; register kept.
routine set_video_mode
        push ax
        push bx
        push cx
        push dx
        push di
        push si
        push bp
        push es
        push ds
        mov ax, data_segment
        mov ds, ax
        mov es, ax
        mov ax, video_set_mode_0d
        int video_interrupt
at 4492h
        mov dx, vga_crtc_index
        mov ax, retrace_end_unprotected << 8 | crtc_vertical_retrace_end
        out dx, ax
        mov word [shown_page], page_0
        mov word [draw_page], page_1
        mov ax, video_set_palette_registers
        mov dx, screen_palette_registers
        int video_interrupt
at 44ADh
        mov bl, [level_number]
        xor bh, bh
        shl bx, 1
        mov dx, [bx + level_palette_table]
        mov ax, video_set_dac_block
        xor bx, bx
        mov cx, 16
        int video_interrupt
at 44C3h
        pop ds
        pop es
        pop bp
        pop si
        pop di
        pop dx
        pop cx
        pop bx
        pop ax
        ret

; wait_next_retrace: returns at the start of a vertical retrace; the monochrome adapter's
; port and bit when display_adapter is 0. AX and DX kept.
routine wait_next_retrace
        push ax
        push dx
        mov dx, vga_input_status
        mov ah, status_vertical_retrace
        cmp byte [cs:display_adapter], display_adapter_mono
        jne .retrace_end
        mov dx, mono_input_status
        mov ah, mono_status_retrace
at 44E1h
.retrace_end:
        in al, dx                       ; a retrace in progress ends
        test al, ah
        jnz .retrace_end
at 44E6h
.retrace_start:
        in al, dx                       ; the next one begins
        test al, ah
        jz .retrace_start
        pop dx
        pop ax
        ret

; flip_pages_and_wait_tick: the end of every drawn game frame.
routine flip_pages_and_wait_tick
        cmp byte [frame_wait_exact], 0
        jz .flip                        ; both ways go on here
at 4502h
.flip:
        call flip_pages
at 4505h
        call wait_next_frame_tick
at 4508h
        ret

; flip_pages: the back page is shown from the next vertical retrace on (the CRTC takes the
; start address there); the pages change roles. The low byte of the start address stays 00h
; from the mode set. AX, BX, DX, DS and the flags kept.
routine flip_pages
        push ax
        push bx
        push dx
        push ds
        mov ax, data_segment
        mov ds, ax
        mov dx, vga_crtc_index
        mov al, crtc_start_address_high
        mov ah, [draw_page + 1]
        out dx, ax
        mov ax, [draw_page]
        xchg ax, [shown_page]
        mov [draw_page], ax
        pop ds
        pop dx
        pop bx
        pop ax
        ret

; set_write_mode0: write mode 0, no rotation, replace (the bit mask and set/reset are left as
; the mode set made them). AX, DX and the flags kept.
routine set_write_mode0
        push ax
        push dx
        mov dx, vga_graphics_index
        mov ax, write_mode_0 << 8 | gc_mode
        out dx, ax
        mov ax, rotate_none_replace << 8 | gc_data_rotate
        out dx, ax
        pop dx
        pop ax
        ret

; set_write_mode1: write mode 1 (a read loads the four latches, a write stores them: one
; byte access copies four planes) with all planes enabled. AX, DX and the flags kept.
routine set_write_mode1
        push ax
        push dx
        mov dx, vga_graphics_index
        mov ax, write_mode_1 << 8 | gc_mode
        out dx, ax
        mov dx, vga_sequencer_index
        mov ax, all_planes << 8 | seq_map_mask
        out dx, ax
        pop dx
        pop ax
        ret
