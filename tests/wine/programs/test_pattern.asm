; A test picture for the Windows program's display tests. Its own keyboard handler reads
; port 60h; these make codes choose what it shows:
;
;   1 (02h)  mode 13h (320 x 200), "bars" (the picture at the start)
;   2 (03h)  mode 13h, "grey": every pixel grey
;   3 (04h)  mode 12h (640 x 480), "bars"
;   T (14h)  switches the tick counter on or off (mode 13h): the low eight bits of the BIOS
;            tick count (0040:006Ch, 18.2 Hz), highest bit first, as eight 8 x 8 squares
;            at x = 16 + 12 * i, y = 184, white for a set bit and black for a clear one
;   Esc      ends the program
;
; "bars": a one-pixel yellow frame around the picture; inside it the top half holds four
; vertical bars, red, green, blue and white from the left (bar x * 4 / width), the bottom
; half is grey. The colours are DAC entries of the program's own: 1 red, 2 green, 3 blue,
; 4 white, 5 yellow (all 0 or 63), 7 grey (32, 32, 32: 82h a channel on screen); 0 is
; black. In mode 12h colours 1-5 and 7 reach the DAC entries of the same number through the
; default attribute palette. tests/wine/shot_check.cpp knows the same pictures.
%include "dos.inc"

SCAN_ESC equ 01h
SCAN_1   equ 02h
SCAN_2   equ 03h
SCAN_3   equ 04h
SCAN_T   equ 14h

BARS     equ 0
GREY     equ 1

YELLOW   equ 5
GREY_COLOUR equ 7
WHITE    equ 4

start:
        dos_setup_segments
        ; The handler first: a key pressed while the first picture is drawn (which takes
        ; a good part of a second) waits in the ring instead of being lost.
        set_vector 9, key_handler
        call show_bars_13h
idle:
        hlt
        call update_ticker
.next:
        mov bx, [ring_tail]
        cmp bx, [ring_head]
        je idle
        mov al, [ring+bx]
        inc bx
        and bx, 63
        mov [ring_tail], bx
        cmp al, SCAN_ESC
        je .leave
        cmp al, SCAN_1
        jne .not_1
        call show_bars_13h
        jmp .next
.not_1:
        cmp al, SCAN_2
        jne .not_2
        mov byte [pattern], GREY
        call show_13h
        jmp .next
.not_2:
        cmp al, SCAN_3
        jne .not_3
        call show_bars_12h
        jmp .next
.not_3:
        cmp al, SCAN_T
        jne .next
        xor byte [ticker_on], 1
        mov byte [ticks_shown], 0FFh    ; draw at the next look
        mov word [ticks_valid], 0
        jmp .next
.leave:
        dos_exit 0

show_bars_13h:
        mov byte [pattern], BARS
        ; fall through
; Mode 13h with the current pattern.
show_13h:
        mov ax, 0013h
        int 10h
        call set_colours
        mov word [width], 320
        mov word [height], 200
        mov byte [mode_12h], 0
        mov word [ticks_valid], 0
        push es
        mov ax, 0A000h
        mov es, ax
        xor di, di
        xor dx, dx              ; y
.row:
        xor cx, cx              ; x
.pixel:
        call colour_at
        stosb
        inc cx
        cmp cx, [width]
        jb .pixel
        inc dx
        cmp dx, [height]
        jb .row
        pop es
        ret

; Mode 12h: each row is made in row_colours, then packed into the four planes (sequencer
; register 2, the map mask, chooses the plane a write reaches).
show_bars_12h:
        mov byte [pattern], BARS
        mov ax, 0012h
        int 10h
        call set_colours
        mov word [width], 640
        mov word [height], 480
        mov byte [mode_12h], 1
        push es
        mov ax, 0A000h
        mov es, ax
        xor dx, dx              ; y
.row:
        xor cx, cx
        mov di, row_colours
.pixel:
        call colour_at
        mov [di], al
        inc di
        inc cx
        cmp cx, [width]
        jb .pixel
        mov ax, dx
        mov bx, 80
        push dx
        mul bx
        pop dx
        mov [row_address], ax
        mov byte [plane_bit], 1
.plane:
        push dx
        mov dx, 3C4h            ; sequencer index
        mov al, 2               ; map mask
        out dx, al
        inc dx
        mov al, [plane_bit]
        out dx, al
        pop dx
        mov si, row_colours
        mov di, [row_address]
        mov cx, 80
.byte:
        push cx
        xor ah, ah
        mov cx, 8
.bit:
        lodsb
        test al, [plane_bit]
        jz .clear
        stc
        jmp .shift
.clear:
        clc
.shift:
        rcl ah, 1
        loop .bit
        mov [es:di], ah
        inc di
        pop cx
        loop .byte
        shl byte [plane_bit], 1
        cmp byte [plane_bit], 16
        jb .plane
        inc dx
        cmp dx, [height]
        jb .row
        mov dx, 3C4h            ; every plane again
        mov al, 2
        out dx, al
        inc dx
        mov al, 0Fh
        out dx, al
        pop es
        ret

; AL := the colour of pixel (CX, DX) of the current pattern, [width] x [height].
colour_at:
        mov al, GREY_COLOUR
        cmp byte [pattern], GREY
        je .done
        mov al, YELLOW
        or cx, cx
        jz .done
        or dx, dx
        jz .done
        mov bx, [width]
        dec bx
        cmp cx, bx
        je .done
        mov bx, [height]
        dec bx
        cmp dx, bx
        je .done
        mov al, GREY_COLOUR
        mov bx, [height]
        shr bx, 1
        cmp dx, bx
        jae .done
        push dx
        mov ax, cx
        shl ax, 2
        xor dx, dx
        div word [width]        ; bar 0-3
        pop dx
        inc al                  ; colours 1-4
.done:
        ret

; The program's DAC entries (port 3C8h write index, 3C9h red, green, blue).
set_colours:
        mov si, colour_table
.entry:
        lodsb
        cmp al, 0FFh
        je .done
        mov dx, 3C8h
        out dx, al
        inc dx
        mov cx, 3
.component:
        lodsb
        out dx, al
        loop .component
        jmp .entry
.done:
        ret

; Draws the tick count when the counter is on and the count changed.
update_ticker:
        cmp byte [ticker_on], 0
        je .done
        cmp byte [mode_12h], 0
        jne .done
        push es
        mov ax, 0040h
        mov es, ax
        mov al, [es:006Ch]
        pop es
        cmp word [ticks_valid], 0
        je .draw
        cmp al, [ticks_shown]
        je .done
.draw:
        mov [ticks_shown], al
        mov word [ticks_valid], 1
        push es
        mov bx, 0A000h
        mov es, bx
        mov bl, al              ; bits left to show, highest first
        mov di, 184 * 320 + 16
        mov cx, 8
.square:
        push cx
        mov al, 0
        shl bl, 1
        jnc .colour
        mov al, WHITE
.colour:
        push di
        mov dx, 8
.square_row:
        mov cx, 8
        rep stosb
        add di, 320 - 8
        dec dx
        jnz .square_row
        pop di
        add di, 12
        pop cx
        loop .square
        pop es
.done:
        ret

key_handler:
        push ax
        push bx
        push ds
        push cs
        pop ds
        in al, 60h              ; keyboard data
        test al, 80h            ; break codes and the E0h prefix are left out
        jnz .done
        mov bx, [ring_head]
        mov [ring+bx], al
        inc bx
        and bx, 63
        mov [ring_head], bx
.done:
        mov al, 20h             ; non-specific end of interrupt
        out 20h, al
        pop ds
        pop bx
        pop ax
        iret

colour_table:
        db 1, 63, 0, 0
        db 2, 0, 63, 0
        db 3, 0, 0, 63
        db 4, 63, 63, 63
        db 5, 63, 63, 0
        db 7, 32, 32, 32
        db 0FFh

ring_head:   dw 0
ring_tail:   dw 0
pattern:     db BARS
mode_12h:    db 0
ticker_on:   db 0
ticks_shown: db 0
ticks_valid: dw 0
width:       dw 320
height:      dw 200
plane_bit:   db 1
row_address: dw 0
ring:        times 64 db 0
row_colours: times 640 db 0
