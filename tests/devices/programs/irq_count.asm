; Counts timer and keyboard interrupts with handlers of its own and sleeps in HLT between
; them. Counters live in low memory at 0000:0600 for the tests to read.
;
; Defines:
;   RELOAD=n  load timer channel 0 with n at start (0: keep the boot value, 65536)
;   STUCK=1   the timer handler never ends its interrupt: on the first tick it stays in an
;             endless loop with interrupts enabled, IRQ 0 left in service
;   KEYS=n    after n keyboard interrupts print the key log to standard output and exit
;
; Key log: one record per keyboard interrupt, 8 bytes at KEY_LOG + 8 * i: the byte read
; from port 60h, 0, timer channel 2's count at handler entry, its count just before the
; end of interrupt. Channel 2 runs free (mode 2, reload 65536) as a stopwatch: it counts
; down, so the ticks from a to b are (a - b) mod 65536.
%include "dos.inc"

%ifndef RELOAD
%define RELOAD 0
%endif
%ifndef STUCK
%define STUCK 0
%endif
%ifndef KEYS
%define KEYS 0
%endif

TICK_COUNT equ 0600h    ; dword
KEY_COUNT  equ 0604h    ; word
KEY_LOG    equ 0610h    ; 64 records of 8 bytes
MAX_KEYS   equ 64

start:
        cli
        xor ax, ax
        mov es, ax
        mov word [es:8*4], timer_handler
        mov [es:8*4+2], cs
        mov word [es:9*4], key_handler
        mov [es:9*4+2], cs
        mov al, 0B4h            ; channel 2, low then high, mode 2
        out 43h, al
        xor al, al
        out 42h, al
        out 42h, al
%if RELOAD
        mov al, 36h             ; channel 0, low then high, mode 3
        out 43h, al
        mov al, RELOAD & 0FFh
        out 40h, al
        mov al, RELOAD >> 8
        out 40h, al
%endif
        sti
idle:
        hlt
%if KEYS
        xor ax, ax
        mov ds, ax
        cmp word [KEY_COUNT], KEYS
        jae print_log
%endif
        jmp idle

timer_handler:
        push ax
        push ds
        xor ax, ax
        mov ds, ax
        add word [TICK_COUNT], 1
        adc word [TICK_COUNT+2], 0
%if STUCK
        sti
.forever:
        jmp .forever
%endif
        mov al, 20h             ; non-specific end of interrupt
        out 20h, al
        pop ds
        pop ax
        iret

; Channel 2's current count in AX (latched, low then high).
read_stopwatch:
        mov al, 80h             ; latch channel 2
        out 43h, al
        in al, 42h
        mov ah, al
        in al, 42h
        xchg al, ah
        ret

key_handler:
        push ax
        push bx
        push ds
        xor ax, ax
        mov ds, ax
        mov bx, [KEY_COUNT]
        cmp bx, MAX_KEYS
        jae .full
        shl bx, 3
        call read_stopwatch
        mov [KEY_LOG+bx+2], ax
        in al, 60h
        mov [KEY_LOG+bx], al
        mov byte [KEY_LOG+bx+1], 0
        call read_stopwatch
        mov [KEY_LOG+bx+4], ax
        inc word [KEY_COUNT]
        jmp .done
.full:
        in al, 60h
.done:
        mov al, 20h
        out 20h, al
        pop ds
        pop bx
        pop ax
        iret

%if KEYS
; Prints "BB EEEE AAAA" per record (hex: byte, entry count, count before the end of
; interrupt), one line each, then exits.
print_log:
        cli
        mov ax, cs
        mov es, ax
        xor si, si
.record:
        cmp si, [KEY_COUNT]
        jae .exit
        mov bx, si
        shl bx, 3
        mov di, line
        mov al, [KEY_LOG+bx]
        call hex_byte
        inc di
        mov ax, [KEY_LOG+bx+2]
        call hex_word
        inc di
        mov ax, [KEY_LOG+bx+4]
        call hex_word
        push ds
        push cs
        pop ds
        dos_write 1, line, line_end - line
        pop ds
        inc si
        jmp .record
.exit:
        dos_exit 0

; Writes AX as four hex digits at ES:DI and advances DI.
hex_word:
        push ax
        mov al, ah
        call hex_byte
        pop ax
; Writes AL as two hex digits at ES:DI and advances DI.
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
        stosb
        ret

line:   db 'BB EEEE AAAA', 13, 10
line_end:
%endif
