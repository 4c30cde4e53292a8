; The 8 KB display ring of the menus and the level map (macros, no code of its own): the
; CRTC set so that every display address wraps at 2000h and 312 pixels show, the start
; address of a frame's view from menu_scroll_x and menu_scroll_y, and the pel panning of
; the scroll's pixel phase.

menu_crtc_ring equ (menu_mode_control << 8) | crtc_mode_control
menu_crtc_retrace equ (retrace_end_unprotected << 8) | crtc_vertical_retrace_end
menu_crtc_width equ (menu_display_end << 8) | crtc_horizontal_display_end
menu_pel_panning equ attribute_palette_source | attribute_pel_panning
menu_row_bytes equ 40

; ring_crtc_setup IP2, IP3: registers 11h (writable), 17h (the ring) and 01h (39 character
; clocks); the second and third OUT at IP2 and IP3.
%macro ring_crtc_setup 2
        mov dx, vga_crtc_index
        mov ax, menu_crtc_retrace
        out dx, ax
at %1
        mov ax, menu_crtc_ring
        out dx, ax
at %2
        mov ax, menu_crtc_width
        out dx, ax
%endmacro

; ring_view_start IP2, IP3: the start address of 40 x menu_scroll_y + menu_scroll_x / 8 in
; the ring, high byte then (at IP2) low byte; then (at IP3) menu_start takes it and
; menu_old_start the one before, and write mode 0.
%macro ring_view_start 2
        mov ax, menu_row_bytes
        mul word [menu_scroll_y]
        mov bx, [menu_scroll_x]
        shr bx, 1
        shr bx, 1
        shr bx, 1
        add bx, ax
        and bh, menu_ring_mask >> 8
        mov dx, vga_crtc_index
        mov al, crtc_start_address_high
        mov ah, bh
        out dx, ax
at %1
        inc ax
        mov ah, bl
        out dx, ax
at %2
        xchg bx, [menu_start]
        mov [menu_old_start], bx
        call set_write_mode0
%endmacro

; ring_pel_panning IP2: attribute register 13h (with the palette-address-source bit), then
; (at IP2) menu_scroll_x's pixel phase.
%macro ring_pel_panning 1
        mov dx, vga_attribute
        mov al, menu_pel_panning
        out dx, al
at %1
        mov al, [menu_scroll_x]
        and al, 7
        out dx, al
%endmacro
