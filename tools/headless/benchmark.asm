; Processor benchmark for gk-headless: a mix of the instructions game code uses most
; (register moves, ALU operations with flags, conditional jumps, memory loads and stores,
; the stack, calls, shifts and rotates, multiplication and division, string moves, a port
; read), repeated PASSES times, then the program ends through INT 21h function 4Ch.
; One pass is about 246 instructions (the conditional NEG depends on the data) and 8 string
; repetitions; 2,200,000 passes are over 540 million instructions. gk-headless prints the
; exact count, which includes the string repetitions and the BIOS timer ticks.
;
; Assembled to the MZ load module of a GRKL.SQZ (org 0, entry `start`).

%ifndef PASSES
%define PASSES 2200000
%endif

start:
        mov ax, cs
        mov ds, ax
        mov es, ax
        cld
        mov word [passes_left], PASSES & 0FFFFh
        mov word [passes_left+2], PASSES >> 16
next_pass:
        call pass
        sub word [passes_left], 1
        sbb word [passes_left+2], 0
        mov ax, [passes_left]
        or ax, [passes_left+2]
        jnz next_pass
        mov ax, 4C00h
        int 21h

; 16 rounds of mixing a table into a checksum, a call that multiplies and divides, a
; short block move and a port read.
pass:
        mov si, table
        mov di, results
        mov cx, 16
.round:                         ; 13 or 14 instructions per round
        lodsw
        mov bx, ax
        and bx, 0Eh
        add dx, [table+bx]
        xor dx, ax
        shl dx, 1
        adc dx, 0
        cmp dx, 8000h
        jb .low
        neg dx
.low:
        mov [di], dx
        inc di
        inc di
        loop .round
        push dx
        push ax
        call mul_div
        pop ax
        pop dx
        mov si, results
        mov di, copy
        mov cx, 8
        rep movsw
        in al, 60h
        mov [last_key], al
        ret

mul_div:
        mov ax, dx
        mov bx, 1234
        mul bx
        xor dx, dx
        mov bx, 13
        div bx
        mov [quotient], ax
        ror word [quotient], 3
        ret

passes_left: dd 0
quotient:    dw 0
last_key:    db 0, 0
table:       dw 1234h, 5678h, 9ABCh, 0DEF0h, 1357h, 2468h, 0ACEh, 0BDFh
             dw 0F00Dh, 0BEEFh, 0CAFEh, 0D00Dh, 4321h, 8765h, 0CBA9h, 0FED0h
results:     times 16 dw 0
copy:        times 8 dw 0
