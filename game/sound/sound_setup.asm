; The sound set-up: init_sound chooses the device for the whole run (the Sound Blaster,
; else the AdLib sample mode, else the PC speaker) and the Sound Blaster path sets the card
; up: the DSP found among the bases 210h-260h, its interrupt line found by a short test
; transfer, the volume table, the card's vector, the DMA buffers, the music buffer, the
; effects converted, 8403 Hz. Its services: the two DSP writes, the vertical-retrace wait
; used as a time base, the exchange of the probe vectors and the four probe handlers.

dsp_ready equ 0AAh                      ; what a DSP answers after its reset
probe_irq_mask equ 53h                  ; only IRQ 2, 3, 5 and 7 open
probe_time_constant equ 0C1h            ; 256 - 1,000,000 / 63: 15,873 Hz
probe_dma_mode equ 49h                  ; single, address up, no auto-init, read, channel 1
probe_transfer_count equ 0010h          ; 17 bytes
sample_time_constant equ 89h            ; 256 - 1,000,000 / 119: 8,403 Hz
music_memory_needed equ 7D00h           ; paragraphs between the stack and the memory top
timer2_square_wave equ 0B6h             ; timer channel 2: low then high byte, mode 3
bios_crtc_port equ (bios_data_segment << 4) + bios_crtc_base   ; read with ES = 0

; The DSP's ports, set when the card is found: base, base OR 0Ah (read data), base OR 0Ch
; (write command or data; bit 7 of a read = busy), base OR 0Eh (read-buffer status; bit 7 =
; data ready; reading it acknowledges the card's interrupt).
code_area dsp_port_words, sb_ports
        dw 0, 0, 0, 0

; init_sound: every register kept.
routine init_sound
        save_nine_registers
        mov ax, data_segment
        mov ds, ax
        in al, pic_mask
at 07D9h
        mov [saved_imr], al
        cmp byte [cs:sound_enabled], 0
        je .done
at 07E4h                                ; the digitised effects
        push ds
        push es
        mov dx, effects_file_name
        call load_packed_file
at 07ECh
        pop es
        pop ds
        mov [effects_segment], ax
        neg ax
        add ax, [load_segment]
        mov [effects_size_paragraphs], ax
        mov si, sound_effect_table
        mov cx, sound_effect_count
        xor ax, ax
.effect_offset:                         ; an effect starts where the ones before it end
at 0802h
        mov [si], ax
        mov bx, [si + 2]
        add ax, bx
        add si, 4
        loop .effect_offset
at 080Eh
        call init_sound_blaster
        jc .try_adlib
        mov byte [cs:blaster_mode], 1
        jmp .done
.try_adlib:
at 081Bh
        call detect_adlib
        jc .speaker
        cmp byte [cs:cpu_class], 2      ; the sample mode needs a fast processor
        jb .speaker
        call adlib_digital_setup
        mov byte [cs:adlib_mode], 1
        mov byte [cs:sound_enable_bits], sound_bit_output
        jmp .done
.speaker:                               ; the speaker: tones only, the samples given up
at 0839h
        mov ax, [effects_segment]
        mov [load_segment], ax
        mov al, timer2_square_wave
        out pit_command, al
at 0843h
        in al, system_control
        or al, speaker_bits             ; gate and speaker on
        out system_control, al
.done:
at 0849h
        restore_nine_registers
        ret

; sb_dsp_write: AL to the DSP, once the write port's bit 7 reads 0; no time-out. AX and DX
; kept.
routine sb_dsp_write
        push dx
        push ax
        mov dx, [cs:sb_write_port]
        mov ah, al
.busy:
at 1C97h
        in al, dx
        test al, dsp_busy
        jnz .busy
at 1C9Ch
        mov al, ah
        out dx, al
at 1C9Fh
        pop ax
        pop dx
        ret

; sb_dsp_write_timeout: AL to the DSP; 10 passes of 65,535 polls for the write port's bit
; 7 to read 0. Out CF = 0 written; CF = 1 the DSP stayed busy: the probe vectors put back,
; the mask restored, the message shown and Enter awaited. AX, BX, CX and DX kept.
routine sb_dsp_write_timeout
        push ax
        push bx
        push cx
        push dx
        mov ah, al
        mov dx, [cs:sb_write_port]
        mov bx, 10
.pass:
at 1CB0h
        mov cx, 0FFFFh
.poll:
at 1CB3h
        in al, dx
        test al, dsp_busy
        loopnz .poll
        jcxz .missed                    ; a pass that used all its polls is a miss
        mov al, ah
        out dx, al
at 1CBDh
        pop dx
        pop cx
        pop bx
        pop ax
        clc
        ret
.missed:
at 1CC3h
        dec bx
        jnz .pass
at 1CC6h                                ; the DSP does not answer
        cmp byte [cs:probe_vectors_swapped], 0
        je .unmask
        call swap_irq_probe_vectors
.unmask:
at 1CD1h
        mov al, [saved_imr]
        out pic_mask, al
at 1CD6h
        mov ax, 0003h                   ; text mode
        int 10h
        mov ah, 09h
        mov dx, dsp_timeout_message
        int 21h
        call prompt_wait_enter
at 1CE5h
        pop dx
        pop cx
        pop bx
        pop ax
        stc
        ret

; init_sound_blaster: out CF = 0 the card is ready, CF = 1 it is absent or failed (the
; interrupt mask restored). Leaves DS = 0B0Fh; AX, BX, CX, DX, SI, DI and ES changed.
routine init_sound_blaster
        mov ax, data_segment
        mov ds, ax
        mov dx, 210h + sb_reset_offset
.reset:                                 ; the DSP reset at this base
at 1D77h
        mov al, 1
        out dx, al
        mov cx, 20
.delay:
at 1D7Dh
        jmp .delay_pass
.delay_pass:
at 1D7Fh
        loop .delay
        mov al, 0
        out dx, al
at 1D84h
        and dl, 0F0h
        or dl, sb_read_status_offset
        mov cx, 2000
.wait_ready:
at 1D8Dh
        in al, dx
        test al, dsp_data_ready
        loopz .wait_ready
        jcxz .next_base
        and dl, 0F0h
        or dl, sb_read_data_offset
        in al, dx
at 1D9Bh
        cmp al, dsp_ready
        jne .next_base
at 1D9Fh                                ; found: its four ports
        and dl, 0F0h
        mov [cs:sb_base_port], dx
        mov bx, dx
        or dl, sb_read_data_offset
        mov [cs:sb_read_data_port], dx
        mov dx, bx
        or dl, sb_write_offset
        mov [cs:sb_write_port], dx
        mov dx, bx
        or dl, sb_read_status_offset
        mov [cs:sb_status_port], dx
        jmp .probe
.next_base:
at 1DC7h
        and dl, 0F0h
        add dl, 10h + sb_reset_offset
        cmp dl, 6Fh                     ; up to 260h
        jb .reset
.failed:
at 1DD2h
        mov al, [saved_imr]
        out pic_mask, al
at 1DD7h
        stc
        ret
.probe:                                 ; which line answers a short test transfer
at 1DD9h
        mov al, probe_irq_mask
        out pic_mask, al
        call swap_irq_probe_vectors
        mov cx, 10
.settle:
at 1DE3h
        call wait_vertical_retrace
        loop .settle
        mov al, dsp_speaker_on
        call sb_dsp_write_timeout
        jc .failed
        mov bx, cx
        mov cx, bx
        mov al, dsp_time_constant
        call sb_dsp_write_timeout
        jc .failed
        mov al, probe_time_constant
        call sb_dsp_write_timeout
        jc .failed
at 1E01h                                ; DMA channel 1: 17 bytes from linear address 0
        mov al, dma_mask_channel1
        out dma_single_mask, al
at 1E05h
        mov al, 00h
        out dma_clear_flip_flop, al
at 1E09h
        mov al, probe_dma_mode
        out dma_mode, al
at 1E0Dh
        mov al, 00h
        out dma_channel1_address, al
at 1E11h
        mov al, 00h
        out dma_channel1_address, al
at 1E15h
        mov al, 00h
        out dma_channel1_page, al
at 1E19h
        mov ax, probe_transfer_count
        out dma_channel1_count, al
at 1E1Eh
        mov al, ah
        out dma_channel1_count, al
at 1E22h
        mov al, dma_unmask_channel1
        out dma_single_mask, al
at 1E26h
        mov al, dsp_output_single_cycle
        call sb_dsp_write_timeout
        jc .failed
        mov cx, probe_transfer_count
        mov al, cl
        call sb_dsp_write_timeout
        jc .failed
        mov al, ch
        mov ah, al
        call sb_dsp_write_timeout
        jc .failed
at 1E40h
        call wait_vertical_retrace
        call wait_vertical_retrace
        call swap_irq_probe_vectors
        mov al, dsp_speaker_off
        call sb_dsp_write_timeout
        jc .failed
at 1E50h                                ; exactly one line must have answered once
        mov si, irq_probe_flags
        mov cx, 8
        mov dx, 0                       ; the lines that answered
.scan:
at 1E59h
        cmp byte [si], 1
        jne .scan_next
        or dx, dx
        jz .first_answer
        jmp .failed                     ; a second line answered
.first_answer:
at 1E65h
        inc dx
        lea di, [si - irq_probe_flags]  ; its IRQ
.scan_next:
at 1E6Ah
        inc si
        loop .scan
        or dx, dx
        jnz .line_found
        jmp .failed                     ; no line answered
.line_found:
at 1E74h
        mov cx, di
        mov [sb_irq], cl
        mov al, 1                       ; the card's line unmasked, the others as they were
        shl al, cl
        not al
        and al, [saved_imr]
        out pic_mask, al
at 1E86h                                ; volume_table: row v, column s = (v * s) >> 6
        mov ax, data_segment
        mov es, ax
        mov di, volume_table
        mov dl, 0
.volume_row:
at 1E90h
        mov bl, 0
.volume_byte:
at 1E92h
        mov al, bl
        mul dl
        shr ax, 1
        shr ax, 1
        shr ax, 1
        shr ax, 1
        shr ax, 1
        shr ax, 1
        stosb
        inc bl
        cmp bl, 64
        jb .volume_byte
at 1EAAh
        inc dl
        cmp dl, 65
        jb .volume_row
at 1EB1h                                ; the card's interrupt vector
        cli
        xor ax, ax
        mov es, ax
        mov bl, [sb_irq]
        xor bh, bh
        add bl, 8
        shl bx, 1
        shl bx, 1
at 1EC3h
        mov ax, sb_interrupt_handler
        xchg ax, [es:bx]
        mov [sb_old_vector], ax
        mov ax, cs
        xchg ax, [es:bx + 2]
        mov [sb_old_vector + 2], ax
        sti
at 1ED6h                                ; the two mix buffers as DMA page and offset
        mov dx, ds
        mov cx, mix_buffer_a
        call dma_page_and_offset
        mov [dma_descriptor_a], cl
        mov [dma_descriptor_a + 1], dx
        mov dx, ds
        mov cx, mix_buffer_b
        call dma_page_and_offset
at 1EEEh
        mov [dma_descriptor_b], cl
        mov [dma_descriptor_b + 1], dx
        test word [cs:switch_flags], switch_no_music
        jnz .convert
at 1EFFh                                ; the music buffer, memory permitting
        mov ax, [cs:memory_top]
        mov bx, ss
        sub ax, bx
        cmp ax, music_memory_needed
        jae .reserve
at 1F0Ch
        mov ax, 0003h                   ; text mode
        int 10h
        mov ah, 09h
        mov dx, music_memory_message
        int 21h
        call prompt_wait_enter
at 1F1Bh
        or word [cs:switch_flags], switch_no_music
        jmp .convert
.reserve:
at 1F23h
        mov ax, [load_segment]
        mov [music_segment], ax
        add word [load_segment], music_buffer_paragraphs
.convert:                               ; the effects: signed 8-bit to unsigned 6-bit
at 1F2Fh
        mov ax, [effects_size_paragraphs]
        mov cl, 4
        shl ax, cl
        mov cx, ax
        mov es, [effects_segment]
        xor di, di
        cld
.convert_byte:
at 1F3Fh
        mov al, [es:di]
        add al, 80h
        shr al, 1
        shr al, 1
        stosb
        loop .convert_byte
at 1F4Bh
        or byte [cs:sound_enable_bits], sound_bit_output
        mov al, dsp_speaker_on
        call sb_dsp_write_timeout
        jnc .rate
        jmp .failed
.rate:
at 1F5Bh
        mov al, dsp_time_constant
        call sb_dsp_write_timeout
        jnc .rate_value
        jmp .failed
.rate_value:
at 1F65h
        mov al, sample_time_constant
        call sb_dsp_write_timeout
        jnc .ready
        jmp .failed
.ready:
at 1F6Fh
        ret                             ; CF = 0

; wait_vertical_retrace: ES = 0 (the BIOS data's CRTC port at 0000:0463). Returns as the
; next vertical retrace begins; one under way is let end first. AX and DX kept.
routine wait_vertical_retrace
        push ax
        push dx
        mov dx, [es:bios_crtc_port]
        add dl, 6                       ; the input status port
        mov ah, 08h                     ; colour: bit 3
        cmp dl, 0DAh
        je .wait_end
        mov ah, 01h                     ; mono: bit 0
.wait_end:
at 1F83h
        in al, dx
        test al, ah
        jnz .wait_end
.wait_start:
at 1F88h
        in al, dx
        test al, ah
        jz .wait_start
at 1F8Dh
        pop dx
        pop ax
        ret

; Non-zero while the probe handlers are installed.
code_area probe_vectors_state, probe_vectors_swapped
        db 0

; swap_irq_probe_vectors: exchanges irq_probe_table with the interrupt table's entries
; 08h-0Fh, an entry FFFF:FFFF skipped. Leaves DS = 0B0Fh, ES = 0, CX = 0, IF set.
routine swap_irq_probe_vectors
        not byte [cs:probe_vectors_swapped]
        cli
        mov ax, data_segment
        mov ds, ax
        xor ax, ax
        mov es, ax
        mov si, irq_probe_table
        mov di, 8 * 4
        mov cx, 8
.entry:
at 1FA9h
        mov ax, [si]
        and ax, [si + 2]
        cmp ax, 0FFFFh
        je .next
        mov ax, [si]
        xchg ax, [es:di]
        mov [si], ax
        mov ax, [si + 2]
        xchg ax, [es:di + 2]
        mov [si + 2], ax
.next:
at 1FC4h
        add si, 4
        add di, 4
        loop .entry
at 1FCCh
        sti
        ret

; The probe handlers of IRQ 2, 3, 5 and 7: the line is counted, the card acknowledged, the
; interrupt ended and passed on to the vector it replaced. DS = 0B0Fh is assumed.
routine irq2_probe_handler
        push ax
        push dx
        mov dx, [cs:sb_status_port]
        in al, dx
        inc byte [irq_probe_flags + 2]
        mov al, end_of_interrupt
        out pic_command, al
at 1FDEh
        pop dx
        pop ax
        jmp far [irq_probe_table + 2 * 4]

interpreted
routine irq3_probe_handler
        push ax
        push dx
        mov dx, [cs:sb_status_port]
        in al, dx
        inc byte [irq_probe_flags + 3]
        mov al, end_of_interrupt
        out pic_command, al
        pop dx
        pop ax
        jmp far [irq_probe_table + 3 * 4]

routine irq5_probe_handler
        push ax
        push dx
        mov dx, [cs:sb_status_port]
        in al, dx
        inc byte [irq_probe_flags + 5]
        mov al, end_of_interrupt
        out pic_command, al
        pop dx
        pop ax
        jmp far [irq_probe_table + 5 * 4]
end_interpreted

routine irq7_probe_handler
        push ax
        push dx
        mov dx, [cs:sb_status_port]
        in al, dx
        inc byte [irq_probe_flags + 7]
        mov al, end_of_interrupt
        out pic_command, al
at 2020h
        pop dx
        pop ax
        jmp far [irq_probe_table + 7 * 4]
