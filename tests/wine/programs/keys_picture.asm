; A picture and a keyboard echo for the Windows program's tests.
;
; Mode 13h, the whole screen in the colour named by the digit in the file COLOUR.DAT of the
; game folder (read through DOS; colour 7 without the file). In the emulated default
; palette 1 is blue, 2 green, 4 red, 5 magenta, 7 light grey, 15 light blue-white.
;
; Its own keyboard handler reads every byte from port 60h and keeps it in a ring; a make
; code of R, G or B paints the screen red, green or blue, any other make code colour 15.
; The main loop writes each received byte as two hex digits in brackets ("[1E]") to
; standard output, which the emulator copies to its standard error stream. Esc ends the
; program (after printing its byte); F prints a DOS message containing "FATAL" and ends.
%include "dos.inc"

SCAN_ESC equ 01h
SCAN_R   equ 13h
SCAN_G   equ 22h
SCAN_B   equ 30h
SCAN_F   equ 21h

start:
        dos_setup_segments
        ; The handler first: a key pressed before the first picture is read and echoed
        ; (its colour may then be painted over by the first picture).
        set_vector 9, key_handler
        mov ax, 0013h
        int 10h
        mov dx, colour_file
        mov ax, 3D00h           ; open for reading
        int 21h
        jc .no_file
        mov bx, ax
        mov dx, colour_digit
        mov cx, 1
        mov ah, 3Fh             ; read one byte
        int 21h
        mov ah, 3Eh             ; close
        int 21h
.no_file:
        mov al, [colour_digit]
        sub al, '0'
        call fill_screen
idle:
        hlt
.next:
        mov bx, [ring_tail]
        cmp bx, [ring_head]
        je idle
        mov al, [ring+bx]
        inc bx
        and bx, 63
        mov [ring_tail], bx
        mov [last_byte], al
        mov di, hex_text + 1
        call hex_byte
        dos_write 1, hex_text, 4
        mov al, [last_byte]
        cmp al, SCAN_ESC
        je .leave
        cmp al, SCAN_F
        je .fatal
        jmp .next
.leave:
        dos_exit 0
.fatal:
        dos_print fatal_text
        dos_exit 1

; Fills the 320 x 200 screen with colour AL.
fill_screen:
        push es
        push di
        push cx
        mov di, 0A000h
        mov es, di
        xor di, di
        mov cx, 320 * 200
        rep stosb
        pop cx
        pop di
        pop es
        ret

key_handler:
        push ax
        push bx
        push ds
        push cs
        pop ds
        in al, 60h              ; keyboard data
        mov bx, [ring_head]
        mov [ring+bx], al
        inc bx
        and bx, 63
        mov [ring_head], bx
        test al, 80h            ; break codes and the E0h prefix leave the picture
        jnz .done
        mov bl, al
        mov al, 4
        cmp bl, SCAN_R
        je .paint
        mov al, 2
        cmp bl, SCAN_G
        je .paint
        mov al, 1
        cmp bl, SCAN_B
        je .paint
        mov al, 15
.paint:
        call fill_screen
.done:
        mov al, 20h             ; non-specific end of interrupt
        out 20h, al
        pop ds
        pop bx
        pop ax
        iret

; Writes AL as two hex digits at DS:DI.
hex_byte:
        push ax
        shr al, 4
        call hex_digit
        pop ax
        and al, 0Fh
hex_digit:
        add al, '0'
        cmp al, '9'
        jbe .store
        add al, 'A' - '0' - 10
.store:
        mov [di], al
        inc di
        ret

ring_head: dw 0
ring_tail: dw 0
last_byte: db 0
hex_text:  db '[00]'
colour_file: db 'COLOUR.DAT', 0
colour_digit: db '7'
dos_string fatal_text, 'FATAL: the test program stopped'
ring:      times 64 db 0
