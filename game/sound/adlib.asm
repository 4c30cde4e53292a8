; The AdLib routines: the OPL register writer with its delay loops, the detector (the OPL's
; timer 1 made to overflow, seen in the status port) and the set-up of the AdLib sample mode,
; which turns the OPL into an 8-bit level DAC fed by a timer interrupt at 8403 Hz.

; adlib_digital_setup: a silent tone whose output level is the sample: register 40h (the
; operator's total level) stays selected, and the sample timer interrupt writes each sample's
; level to the data port. Timer channel 0 := 008Eh (8,402.7 Hz), INT 08h := the sample timer
; handler. Out ES = 0, IF set; AX, DX changed.
routine adlib_digital_setup
        mov ax, 2001h                   ; AH = value, AL = register
        call adlib_write_register
        mov ax, 00BDh
        call adlib_write_register
        mov ax, 00B0h
        call adlib_write_register
        mov ax, 2120h
        call adlib_write_register
        mov ax, 0F060h
        call adlib_write_register
        mov ax, 0F080h
        call adlib_write_register
        mov ax, 01C0h
        call adlib_write_register
        mov ax, 00E0h
        call adlib_write_register
        mov ax, 3F43h
        call adlib_write_register
        mov ax, 6004h
        call adlib_write_register
        mov ax, 0F302h
        call adlib_write_register
        mov ax, 8FA0h
        call adlib_write_register
        mov ax, 2EB0h
        call adlib_write_register
        mov ax, 2304h
        call adlib_write_register
at 08A7h
        cli
        mov dx, adlib_address_port
.wait_quiet:
at 08ABh
        in al, dx
        test al, 0F0h
        jnz .wait_quiet
at 08B0h
        mov ax, 00A0h
        call adlib_write_register
        mov ax, 20B0h
        call adlib_write_register
        mov ax, 3F40h                   ; register 40h stays selected
        call adlib_write_register
at 08C2h
        mov al, sample_timer_reload & 0FFh
        out pit_channel0, al
at 08C6h
        mov al, sample_timer_reload >> 8
        out pit_channel0, al
at 08CAh
        xor ax, ax
        mov es, ax
        mov word [es:8 * 4], sample_timer_interrupt_handler   ; INT 08h: the sample timer
        mov [es:8 * 4 + 2], cs
        sti
at 08DBh
        ret

; adlib_write_register: AL = OPL register, AH = value. The OPL needs time between the
; writes: empty loops of 5 and 35 passes, 40 and 280 on the faster processors. AX, CX and
; DX kept.
routine adlib_write_register
        push ax
        push cx
        push dx
        cmp byte [cs:cpu_class], 3
        jae .fast
        mov dx, adlib_address_port
        out dx, al
        mov cx, 5
.slow_register_delay:
        loop .slow_register_delay
        inc dx
        mov al, ah
        out dx, al
        mov cx, 35
.slow_value_delay:
        loop .slow_value_delay
        pop dx
        pop cx
        pop ax
        ret
.fast:
at 1D0Ch
        mov dx, adlib_address_port
        out dx, al
at 1D10h
        mov cx, 40
.fast_register_delay:
at 1D13h
        loop .fast_register_delay
at 1D15h
        inc dx
        mov al, ah
        out dx, al
        mov cx, 280
.fast_value_delay:
        loop .fast_value_delay
at 1D1Eh
        pop dx
        pop cx
        pop ax
        ret

; detect_adlib: resets both OPL timers, then lets timer 1 run out and then timer 2 and
; watches the status flags. Out CF = 0 an OPL answered, CF = 1 not; AX, CX changed,
; DX = 388h.
routine detect_adlib
        mov ax, 2001h
        call adlib_write_register
        mov ax, 6304h                   ; both timers reset
        call adlib_write_register
at 1D2Eh
        mov dx, adlib_address_port
        mov cx, 0FFFFh
.idle:
at 1D34h
        in al, dx
        test al, 60h
        jnz .absent                     ; no timer may have run out yet
        loop .idle
at 1D3Bh
        mov ax, 2304h                   ; timer 1 started
        call adlib_write_register
        mov cx, 0FFFFh
.timer1:
at 1D44h
        in al, dx
        and al, 60h
        cmp al, 40h
        je .timer1_expired
        loop .timer1
        jmp .no_timer
.timer1_expired:
at 1D4Fh
        mov ax, 4304h                   ; timer 2 started
        call adlib_write_register
        mov cx, 0FFFFh
.timer2:
at 1D58h
        in al, dx
        and al, 60h
        cmp al, 20h
        je .found
        loop .timer2
.no_timer:
at 1D61h
        jmp .absent
.absent:
at 1D63h
        stc
        ret
.found:
at 1D65h
        clc
        ret
