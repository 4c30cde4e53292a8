; Our own interrupt handlers for the keyboard and for the timer's slow tick, and the
; routine that swaps them with the BIOS's. The keyboard handler keeps the key table,
; switches the sound with F3 and leaves the game with ESC.

pic_command equ 20h                     ; 8259: end of interrupt
pic_mask equ 21h                        ; 8259: interrupt mask register
pic_end_of_interrupt equ 20h
pit_channel0 equ 40h
pit_channel2 equ 42h                    ; the speaker's tone
keyboard_data equ 60h
system_control equ 61h                  ; port B: keyboard acknowledge (bit 7), speaker (bits 0-1)
keyboard_command equ 64h
keyboard_acknowledge equ 80h
speaker_bits equ 03h
floppy_digital_output equ 03F2h
floppy_motors_off equ 0Ch               ; controller and DMA enabled, no motor
dsp_busy equ 80h
dsp_speaker_off equ 0D3h
timer_vector equ 8
scan_esc equ 01h
scan_f3 equ 3Dh
scan_break equ 80h
ticks_per_day_high equ 0018h            ; 1,573,040 ticks from midnight
ticks_per_day_low equ 00B0h
exit_wait_high_count equ 0F000h
exit_wait_low_count equ 6000h

; game_vector_table: the far addresses of our timer and keyboard handlers, then after the
; first swap the BIOS's. The segment words hold our code segment relative to the program's
; load module (0020h: the program loads at paragraph 0110h); the loader relocates them.
code_area game_vector_table_words, game_vector_table
        dw timer_interrupt_handler
        dw game_code_segment - 0110h
        dw keyboard_interrupt_handler
        dw game_code_segment - 0110h

; swap_game_interrupt_vectors: the INT 8 and INT 9 vectors exchanged with game_vector_table,
; and the key table cleared. Every register and flag kept.
routine swap_game_interrupt_vectors
        push ax
        push cx
        push di
        push si
        push ds
        push es
        mov ax, data_segment
        mov ds, ax
        mov ax, 0                       ; the caller's flags are pushed as they are
        mov es, ax
        pushf
        cli
        cld
        mov si, game_vector_table
        mov di, timer_vector * 4
        mov cx, 4
.next_word:
        mov ax, [es:di]
        xchg ax, [cs:si]
        mov [es:di], ax
        add si, 2
        add di, 2
        loop .next_word
        push ds
        pop es
        mov di, key_table
        mov cx, key_table_size / 2
        xor ax, ax
        rep stosw
        popf
        pop es
        pop ds
        pop si
        pop di
        pop cx
        pop ax
        ret
at 17C0h

; tick_bios_clock: every 4th tick of our 72.8 Hz timer (18.2 Hz), jumped to from the timer
; handler with the interrupted program's registers and only the interrupt frame on the
; stack. Counts our slow ticks and does the BIOS's clock tick itself, unless DOS is busy:
; then the BIOS's own handler does it.
routine tick_bios_clock
        push ax
        push ds
        push di
        push dx
        mov ax, data_segment
        mov ds, ax
        add word [tick_count], 1
        adc word [tick_count + 2], 0
        cmp byte [dos_busy], 0
        je .bios_tick
        pop dx
        pop di
        pop ds
        pop ax
        jmp far [cs:game_vector_table]  ; the BIOS's INT 8
.bios_tick:
        mov ax, bios_data_segment
        mov ds, ax
        dec byte [bios_diskette_motor_timeout]
        jnz .motor_runs
        and byte [bios_diskette_motor_status], 0F0h
        mov dx, floppy_digital_output
        mov al, floppy_motors_off
        out dx, al
.motor_runs:
        mov di, bios_tick_count
        inc word [di]
        jnz .counted
        inc word [di + 2]
.counted:
        cmp word [di + 2], ticks_per_day_high
        jne .end_of_interrupt
        cmp word [di], ticks_per_day_low
        jne .end_of_interrupt
        xor ax, ax                      ; midnight: the count from 0, the day rolled over
        mov [di], ax
        mov [di + 2], ax
        inc ax
        mov [di + bios_day_rollover - bios_tick_count], ax
.end_of_interrupt:
        mov al, pic_end_of_interrupt
        out pic_command, al
        pop dx
        pop di
        pop ds
        pop ax
        iret

; keyboard_interrupt_handler: IRQ 1. Reads the key and acknowledges it; the key table
; holds FFh while a key is down (prefix and extended keys share the slot of their low 7
; bits); F3 switches the sound; ESC outside DOS calls ends the game.
routine keyboard_interrupt_handler
        push ds
        push bx
        push ax
        cld
        mov ax, data_segment
        mov ds, ax
        in al, keyboard_data
        mov bl, al                      ; the scan byte
        in al, system_control
        mov ah, al
        or al, keyboard_acknowledge
        out system_control, al
        mov al, ah
        out system_control, al
        mov [last_scan_code], bl
        cmp bl, scan_esc
        jne .not_exit
        cmp byte [cs:dos_busy_cs], 0    ; ESC inside a DOS call is an ordinary key
        je .emergency_exit
.not_exit:
        jmp keyboard_interrupt_tail.sound_key

; The emergency exit: sound off, the cached memory given back, text mode, the message, the
; timer at the BIOS rate, the BIOS's handlers back, and the program ended.
at 1850h
.emergency_exit:
        inc byte [dos_busy]             ; from here the BIOS does the slow tick
        cmp byte [cs:blaster_mode], 0
        je .free_ems
        mov al, [cs:sound_enable_bits]
        and al, sound_bit_output | sound_bit_music
        cmp al, sound_bit_output | sound_bit_music
        jne .sb_vector
        mov byte [cs:sound_enable_bits], 0  ; the block chain stops after the running block
        mov cl, [sb_irq]
        mov al, 0FEh                    ; only the card's interrupt unmasked
        rol al, cl
        out pic_mask, al
        mov al, pic_end_of_interrupt
        out pic_command, al
        mov ah, [sb_irq_count]
        sti
.wait_last_block:
        cmp [sb_irq_count], ah
        je .wait_last_block
        cli
.sb_vector:
        xor ax, ax                      ; the card's interrupt vector as it was
        mov es, ax
        mov bl, [sb_irq]
        xor bh, bh
        add bl, 8
        shl bx, 1
        shl bx, 1
        mov ax, [sb_old_vector]
        mov [es:bx], ax
        mov ax, [sb_old_vector + 2]
        mov [es:bx + 2], ax
        mov dx, [cs:sb_write_port]
        mov cx, 0FFFFh
.dsp_wait:
        in al, dx
        test al, dsp_busy
        loopnz .dsp_wait
        mov al, dsp_speaker_off
        out dx, al
.free_ems:
        cmp word [ems_handle], no_handle
        je .free_xms
        mov cx, 3
.ems_try:
        mov ah, 45h                     ; EMS: deallocate the pages
        mov dx, [ems_handle]
        int 67h
        or ah, ah
        je .free_xms
        loop .ems_try
.free_xms:
        cmp word [xms_handle], no_handle
        je .text_mode
        mov ah, 0Ah                     ; XMS: free the block
        mov dx, [xms_handle]
        inc byte [dos_busy]
        call far [xms_entry]
        dec byte [dos_busy]
.text_mode:
        mov ax, 0003h
        int 10h
        mov si, emergency_exit_message
.print:
        mov al, [si]
        or al, al
        jz .message_done
        mov ah, 0Eh                     ; teletype
        mov bx, 0003h
        mov cx, 1
        int 10h
        inc si
        jmp .print
.message_done:
        mov al, 0                       ; timer 0 back to 65536
        out pit_channel0, al
        out pit_channel0, al
.wait_count_high:
        in al, pit_channel0             ; the count, low byte then high byte
        mov ah, al
        in al, pit_channel0
        xchg al, ah
        cmp ax, exit_wait_high_count
        jb .wait_count_high
.wait_count_low:
        in al, pit_channel0
        mov ah, al
        in al, pit_channel0
        xchg al, ah
        cmp ax, exit_wait_low_count
        ja .wait_count_low
        mov ax, 0003h
        int 10h
at 1927h
        call swap_game_interrupt_vectors
        mov al, 0Ah                     ; the speaker off
        out pit_channel2, al
        mov al, 0
        out pit_channel2, al
        in al, system_control
        and al, ~speaker_bits
        out system_control, al
at 1938h
interpreted
        jmp short keyboard_interrupt_tail
end_interpreted

code_area keyboard_interrupt_tail, 195Ah
        mov al, 0                       ; every interrupt line unmasked
        out pic_mask, al
        mov al, pic_end_of_interrupt
        out pic_command, al
        mov al, 0
        out pit_channel0, al
        out pit_channel0, al
        mov ax, 4C00h                   ; DOS: the program ends with code 0
        int 21h
        mov al, 0FEh                    ; if DOS came back: the keyboard controller resets the PC
        out keyboard_command, al
        jmp 0F000h:0FFF0h

; F3 (pressed; its release does nothing here): sample output on or off.
.sound_key:
        cmp bl, scan_f3
        jne .key_table
        xor byte [cs:sound_enable_bits], sound_bit_output
        cmp byte [cs:blaster_mode], 1
        jne .not_blaster
        test byte [cs:sound_enable_bits], sound_bit_output
        jz .key_table
        call sb_kick_playback           ; the block chain again
        jmp .key_table
.not_blaster:
        cmp byte [cs:adlib_mode], 1
        je .key_table
        in al, system_control           ; the speaker's gate and data follow the bit
        and al, ~speaker_bits
        test byte [cs:sound_enable_bits], sound_bit_output
        jz .speaker
        or al, speaker_bits
.speaker:
        out system_control, al
.key_table:
        mov al, 0FFh                    ; down FFh, up 00h
        test bl, scan_break
        jz .store
        xor al, al
.store:
        xor bh, bh
        and bl, 7Fh
        mov [bx + key_table], al
        mov al, pic_end_of_interrupt
        out pic_command, al
        pop ax
        pop bx
        pop ds
        iret
