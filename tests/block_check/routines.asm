; Routines for the block check's tests, in segment 0130h, where the game's code lives: the
; program is loaded at 0110h, so byte 200h of the module is 0130:0000 (entry 20:start).
; Each routine sits at a fixed IP (the `at_ip` macro); block_check_test.cpp holds the same IPs
; and hand-written blocks for them, right ones and deliberately wrong ones. Routines that
; have a wrong block come twice, at two IPs, one for each block.
;
; `start` calls every routine once (the retrace wait until the retrace begins) and ends
; the program with return code 0.

        cpu 186
        bits 16

section head start=0
        times 200h db 0

section code follows=head vstart=0

; Pads with HLT up to the IP given: stray execution halts instead of running on.
%macro at_ip 1
        times (%1) - ($ - $$) db 0F4h
%endmacro

SEQUENCER_INDEX equ 3C4h
SEQUENCER_MAP_MASK equ 2
INPUT_STATUS equ 3DAh
STATUS_RETRACE equ 08h
TEXT_SEGMENT equ 0B800h
WRAP_SEGMENT equ 2000h                  ; the summed bytes straddle 2000:FFFF
BEYOND_WRAP_SEGMENT equ 3000h           ; 2000:10000 as an address without the wrap

        at_ip 0100h
start:
        push cs
        pop ds
        ; The divide error enters our handler (the BIOS's one would end the program).
        xor ax, ax
        mov es, ax
        mov word [es:0 * 4], divide_error
        mov [es:0 * 4 + 2], cs
        ; Bytes at 2000:FFFE-2000:0001, and other ones right after 2000:FFFF without the wrap.
        mov ax, WRAP_SEGMENT
        mov es, ax
        mov word [es:0FFFEh], 0201h
        mov word [es:0000h], 0403h
        mov ax, BEYOND_WRAP_SEGMENT
        mov es, ax
        mov word [es:0000h], 2010h

        mov ax, 0FFFFh                  ; ADD sets CF here, INC keeps it clear
        clc
        call add_one_right
        mov ax, 0FFFFh
        clc
        call add_one_wrong_flag

        mov ax, WRAP_SEGMENT
        mov ds, ax
        mov si, 0FFFEh
        mov cx, 4
        call sum_bytes_right
        mov si, 0FFFEh
        mov cx, 4
        call sum_bytes_wrong_wrap
        push cs
        pop ds

        mov ah, 0Fh
        call map_mask_right
        mov ah, 0Fh
        call map_mask_wrong_order

        push cs
        pop es
        mov di, buffer
        mov ax, 1234h
        call put_word_right
        mov ax, 5678h
        call put_word_wrong_missed

        mov ax, 7
        mov bx, 7                       ; equal: JA falls through
        call compare_right
        call compare_wrong_successor

        call split_routine
        call read_status
        call text_copy

        mov ax, 1234h
        xor bl, bl
        call divide_by_bl

        call bios_ticks
        call retrace_wait

        mov ax, 4C00h
        int 21h

; Divide error: the processor pushed the address of the DIV itself; go on after it (every
; DIV here is the two bytes of DIV r/m8 with a register).
divide_error:
        push bp
        mov bp, sp
        add word [bp + 2], 2
        pop bp
        iret

; ---- the routines ----

%macro add_one 0
        add ax, 1
        ret
%endmacro
        at_ip 1000h
add_one_right:
        add_one
        at_ip 1010h
add_one_wrong_flag:
        add_one

; AL = the sum of CX bytes at DS:SI (SI wraps within the segment).
%macro sum_bytes 0
        xor ax, ax
%%next: add al, [si]
        inc si
        loop %%next
        ret
%endmacro
        at_ip 1100h
sum_bytes_right:
        sum_bytes
        at_ip 1120h
sum_bytes_wrong_wrap:
        sum_bytes

; Sequencer map mask := AH: index, then data.
%macro map_mask 0
        mov dx, SEQUENCER_INDEX
        mov al, SEQUENCER_MAP_MASK
        out dx, al
        inc dx
        mov al, ah
        out dx, al
        ret
%endmacro
        at_ip 1200h
map_mask_right:
        map_mask
        at_ip 1220h
map_mask_wrong_order:
        map_mask

; Stores AX at ES:DI and counts the words stored.
%macro put_word 0
        stosw
        inc word [words_stored]
        ret
%endmacro
        at_ip 1300h
put_word_right:
        put_word
        at_ip 1320h
put_word_wrong_missed:
        put_word

; CX := 2 when AX > BX (unsigned), else 1. Blocks at the compare, the fall-through and the
; jump target.
%macro compare 0
        cmp ax, bx
        ja %%above
        mov cx, 1
        ret
%%above:
        mov cx, 2
        ret
%endmacro
        at_ip 1400h
compare_right:
        compare
        at_ip 1420h
compare_wrong_successor:
        compare

; A routine cut into two blocks after its first instruction.
        at_ip 1500h
split_routine:
        mov ax, 5
        inc ax                          ; 1503: the second block
        ret

; Reads the input status and keeps it: the block's IN is replayed to the interpreter.
        at_ip 1600h
read_status:
        mov dx, INPUT_STATUS
        in al, dx
        mov [status_copy], al
        ret

; Copies the first character cell of the text screen to the second one: VGA-window reads
; and writes.
        at_ip 1640h
text_copy:
        push es
        mov ax, TEXT_SEGMENT
        mov es, ax
        mov ax, [es:0000h]
        mov [es:0002h], ax
        pop es
        ret

; AL := AX / BL; with BL = 0 the divide error handler is entered.
        at_ip 1700h
divide_by_bl:
        div bl
        ret                             ; 1702

; The BIOS clock ticks (INT 1Ah function 00h).
        at_ip 1800h
bios_ticks:
        mov ah, 0
        int 1Ah
        ret                             ; 1804

; Waits for the vertical retrace: one pass of the loop a block call, read after read of the
; same status, so the display-status idle skip comes in.
        at_ip 1900h
retrace_wait:
        mov dx, INPUT_STATUS
        in al, dx
        test al, STATUS_RETRACE
        jz retrace_wait
        ret                             ; 1908

; ---- data ----
        at_ip 3000h
buffer: dw 0, 0
words_stored: dw 0
status_copy: db 0
