; Exercises the DOS services a game uses: prints with function 09h, opens a file by a DOS
; path with a drive and folders, reads, seeks (also before the start), is refused device
; and parent-folder names, runs out of handles, asks for memory and exits with 4Ch.
; Every call stores AX and CF (as 0 or 1) in `results`, in the order of the calls.
%include "dos.inc"

results:        times 20 dw 0FFFFh, 0FFFFh  ; offset 0: (AX, CF) per call
after_exit:     dw 0FFFFh                   ; written only if 4Ch returned
buffer:         times 16 db 0
handle:         dw 0

dos_string greeting, 'DOS file services test'
path_data:      db 'C:\GRONK2\LEVELS\level01.dat', 0
path_parent:    db '..\x', 0
path_console:   db 'CON', 0
path_port:      db 'COM1', 0

start:
        dos_setup_segments
        mov di, results
        dos_print greeting

        mov dx, path_data               ; 0: open -> handle 5
        mov ax, 3D00h
        int 21h
        call store_result
        mov [handle], ax

        mov bx, [handle]                ; 1: read 8 bytes -> 8
        mov cx, 8
        mov dx, buffer
        mov ah, 3Fh
        int 21h
        call store_result

        mov bx, [handle]                ; 2: seek to 108h from the start -> 108h
        xor cx, cx
        mov dx, 108h
        mov ax, 4200h
        int 21h
        call store_result

        mov bx, [handle]                ; 3: read 8 bytes after it -> 8
        mov cx, 8
        mov dx, buffer + 8
        mov ah, 3Fh
        int 21h
        call store_result

        mov bx, [handle]                ; 4: seek to -1 from the start -> 19h, CF
        mov cx, 0FFFFh
        mov dx, 0FFFFh
        mov ax, 4200h
        int 21h
        call store_result

        mov bx, [handle]                ; 5: seek to -2 from the end -> 1FEh
        mov cx, 0FFFFh
        mov dx, 0FFFEh
        mov ax, 4202h
        int 21h
        call store_result

        mov bx, [handle]                ; 6: close
        mov ah, 3Eh
        int 21h
        call store_result

        mov dx, path_parent             ; 7-9: not found (02h, CF)
        call open_name
        mov dx, path_console
        call open_name
        mov dx, path_port
        call open_name

        mov si, 16                      ; 10: 16 opens; the last gets handle 20
open_loop:
        mov dx, path_data
        mov ax, 3D00h
        int 21h
        jc open_failed
        dec si
        jnz open_loop
open_failed:
        call store_result

        mov dx, path_data               ; 11: the 17th -> 04h, CF
        call open_name

        mov bx, 1000h                   ; 12: allocate memory -> 08h, CF
        mov ah, 48h
        int 21h
        call store_result

        dos_exit 0
        mov word [after_exit], 1        ; never reached
        jmp $

; Opens DS:DX read-only and stores the result.
open_name:
        mov ax, 3D00h
        int 21h
        ; fall through

; Stores AX and CF at DS:DI, moves DI on; keeps AX.
store_result:
        mov [di], ax
        mov ax, 0
        adc ax, 0
        mov [di + 2], ax
        mov ax, [di]
        add di, 4
        ret
