; The game's timer interrupt handlers: the 72.8 Hz handler that steps the PC-speaker
; effect, the pacing tick both handlers end in (every fourth one passed on as the 18.2 Hz
; clock tick), and the 8403 Hz sample timer of the AdLib sample mode.

; The driver's variables in the code segment: they are reached through CS from the
; interrupt handlers, whatever DS holds.
code_area sound_driver_state, pacing_tick_count
        dw 0                            ; pacing_tick_count: +1 per pacing tick
        dw 0                            ; sample_tick_count: sample interrupts modulo 128
        db 0                            ; bios_tick_divider: pacing ticks modulo 4
        db 0                            ; adlib_mode: 1 = effects through the AdLib
        db 0                            ; blaster_mode: 1 = the Sound Blaster in use
        db 0                            ; sound_enable_bits: bit 0 output on, bit 1 music

; sample_timer_interrupt_handler: INT 08h in the AdLib sample mode, 8403 Hz. One effect
; sample a tick to the OPL; one tick in 128 is a pacing tick. While DOS works the timer
; runs at the slow rate and every tick is a pacing tick.
code_area sample_timer_inside_dos, 06E9h
        mov ax, slow_timer_reload       ; inside DOS: the game's own rate
        out pit_channel0, al
        mov al, ah
        out pit_channel0, al
        pop ax
        jmp near advance_pacing_tick

routine sample_timer_interrupt_handler
        push ax
        cmp byte [cs:dos_busy_cs], 0
        jne short sample_timer_inside_dos
        mov al, sample_timer_reload & 0FFh   ; written again every tick
        out pit_channel0, al
at 0703h
        mov al, sample_timer_reload >> 8
        out pit_channel0, al
at 0707h
        pop ax
        inc word [cs:sample_tick_count]
        and word [cs:sample_tick_count], 7Fh
        jnz .sample
        jmp near advance_pacing_tick    ; one in 128: a pacing tick, no sample
.sample:
at 0718h
        push ax
        push bx
        push dx
        push si
        push ds
        test byte [cs:sound_enable_bits], sound_bit_output
        jz .done
        mov ax, data_segment
        mov ds, ax
        cmp word [effect_bytes_left], 0
        je .done
        dec word [effect_bytes_left]
        mov si, [effect_position]
        inc word [effect_position]
        mov bx, ds
        mov ds, [effects_segment]
        lodsb                           ; the signed sample
        mov ds, bx
        xor al, 80h                     ; unsigned, 7 bits
        shr al, 1
        mov bx, adlib_level_table
        xlat                            ; its output level
        mov dx, adlib_data_port
        out dx, al                      ; register 40h stays selected
.done:
at 0752h
        mov al, end_of_interrupt
        out pic_command, al
at 0756h
        pop ds
        pop si
        pop dx
        pop bx
        pop ax
        iret

; timer_interrupt_handler: INT 08h, 72.8 Hz. With the speaker as the sound device it steps
; the effect's tone; every interrupt is a pacing tick. Every register kept.
routine timer_interrupt_handler
        push ax
        push bx
        push si
        push ds
        mov ax, data_segment
        mov ds, ax
        mov al, [cs:blaster_mode]
        or al, [cs:adlib_mode]
        jnz .done                       ; a digitised device: no tone
        mov si, [speaker_effect_ptr]
        cmp si, 0FFFFh
        je .done                        ; no tone playing
at 0779h
        mov bx, [si + speaker_divisor]  ; the record's divisor to timer channel 2
        mov al, bl
        out pit_channel2, al
at 077Fh
        mov al, bh
        out pit_channel2, al
at 0783h
        sub bx, [si + speaker_divisor_step]
        mov [si + speaker_divisor], bx
        dec word [si + speaker_ticks_left]
        jnz .done
at 078Dh                                ; played out: the start values back
        mov ax, [si + speaker_duration]
        mov [si + speaker_ticks_left], ax
        mov ax, [si + speaker_start_divisor]
        mov [si + speaker_divisor], ax
        mov word [speaker_effect_ptr], 0FFFFh
        mov bx, 10                      ; divisor 10: 119 kHz, nothing to hear
        mov al, bl
        out pit_channel2, al
at 07A5h
        mov al, bh
        out pit_channel2, al
.done:
at 07A9h
        pop ds
        pop si
        pop bx
        pop ax                          ; on into the pacing tick

; advance_pacing_tick: entered by both handlers with their registers restored and the
; interrupt frame on the stack. Every fourth tick is the BIOS clock's.
routine advance_pacing_tick
        inc word [cs:pacing_tick_count]
        inc byte [cs:bios_tick_divider]
        and byte [cs:bios_tick_divider], 3
        jz .clock_tick
        push ax
        mov al, end_of_interrupt
        out pic_command, al
at 07C4h
        pop ax
        iret
.clock_tick:
at 07C6h
        jmp tick_bios_clock             ; it ends the interrupt itself
