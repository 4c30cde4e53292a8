; The wait for fire (or F4) pressed and released, the processor class found at the start,
; and the wait that paces every drawn frame to three ticks of our 72.8 Hz timer.

invalid_opcode_vector equ 6
cpu_class_8086 equ 0
cpu_class_probe_rejected equ 2
key_f4 equ 3Eh
ticks_per_frame equ 3

; wait_key_press_release: until fire or F4 is down, then until both are up.
routine wait_key_press_release
        mov ax, data_segment
        mov ds, ax
.wait_press:
        call read_input
        mov al, [key_table + key_f4]
        or al, [input_fire]
        jz .wait_press
.wait_release:
        call read_input
        mov al, [key_table + key_f4]
        or al, [input_fire]
        jnz .wait_release
        ret

; detect_cpu_type: cpu_class 0 for an 8086, whose shifts by CL take all 32 steps; later
; processors take the count modulo 32 and run the probe, which sets the class, or is
; rejected with the invalid-opcode interrupt (class 2). Interrupts on at the return.
routine detect_cpu_type
        cli
        push ds
        push es
        mov ax, data_segment
        mov ds, ax
        xor ax, ax
        mov es, ax
        push word [es:invalid_opcode_vector * 4]
        push word [es:invalid_opcode_vector * 4 + 2]
        mov word [es:invalid_opcode_vector * 4], cpu_probe_invalid_opcode_handler
        mov [es:invalid_opcode_vector * 4 + 2], cs
        mov cl, 20h
        mov al, 1
        shl al, cl
        cmp al, 1
        je .probe
        mov byte [cs:cpu_class], cpu_class_8086
        jmp short .probe_done
at 1C40h
.probe:
interpreted
        db 0Fh, 01h, 0E0h               ; smsw ax: an 80286 instruction
        times 8 nop
end_interpreted

; cpu_probe_invalid_opcode_handler: interrupt 6 while the probe runs: the probe was
; rejected; its interrupt frame is dropped.
routine cpu_probe_invalid_opcode_handler
        mov byte [cs:cpu_class], cpu_class_probe_rejected
        add sp, 6
at 1C54h
detect_cpu_type.probe_done:
        pop word [es:invalid_opcode_vector * 4 + 2]
        pop word [es:invalid_opcode_vector * 4]
        sti
        pop es
        pop ds
        ret

; wait_next_frame_tick: after every page flip, until three timer ticks have passed since
; the last frame ended. The distance is a 16-bit difference made positive, so the
; counter's wrap needs no care; a late frame returns at once and lost time is not made up.
routine wait_next_frame_tick
        mov ax, data_segment
        mov ds, ax
        mov byte [frame_wait_exact], 0
.wait:
        mov ax, [last_frame_tick]
        sub ax, [cs:pacing_tick_count]
        jns .distance
        neg ax
.distance:
        cmp ax, ticks_per_frame
        jb .wait
        jne .late
        inc byte [frame_wait_exact]
.late:
        mov ax, [cs:pacing_tick_count]
        mov [last_frame_tick], ax
        ret
at 1C8Eh
