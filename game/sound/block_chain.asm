; The Sound Blaster block chain: two 168-byte mix buffers played in turn by single-cycle DMA
; blocks at 8403 Hz. At the end of each block the card's interrupt starts the buffer prepared
; last time, runs a music tick and prepares the other buffer: the effect's bytes, then the
; music channels added on top. The kick that starts the chain, and the DMA page and offset
; of a buffer.

; dma_page_and_offset: DX = segment, CX = offset of a 168-byte buffer. Out CL = DMA page,
; CH = 0, DX = the low 16 bits of its linear address; AX kept. A buffer that would cross a
; 64 KB page is answered for by the spare buffer.
routine dma_page_and_offset
        push ax
        rol dx, 1
        rol dx, 1
        rol dx, 1
        rol dx, 1
        mov ax, dx
        and ax, 000Fh                   ; the page: the segment's top nibble
        and dx, 0FFF0h
        add dx, cx
        adc al, 0                       ; the carry into the page
        mov cx, ax
        pop ax
        cmp dx, 0FF57h
        jbe .done
        mov dx, data_segment            ; it would cross a page: the spare instead
        mov cx, mix_buffer_spare
        jmp dma_page_and_offset
.done:
at 204Ch
        ret

; sb_interrupt_handler: the card's interrupt at the end of every block. Every register
; kept.
routine sb_interrupt_handler
        save_nine_registers
        cld
        mov ax, data_segment
        mov ds, ax
        mov es, ax
        mov dx, [cs:sb_status_port]
        in al, dx                       ; acknowledges the card
at 2064h
        inc byte [sb_irq_count]
        mov al, [cs:sound_enable_bits]
        and al, sound_bit_output | sound_bit_music
        cmp al, sound_bit_output | sound_bit_music
        je .next_block
        jmp .end_of_interrupt           ; the chain stops
.next_block:                            ; the buffers change roles
at 2075h
        mov ax, [play_buffer_ptr]
        xchg ax, [fill_buffer_ptr]
        mov [play_buffer_ptr], ax
        mov ax, [play_descriptor_ptr]
        xchg ax, [fill_descriptor_ptr]
        mov [play_descriptor_ptr], ax
        mov bx, [play_descriptor_ptr]
        mov al, dma_mask_channel1
        out dma_single_mask, al
at 2091h
        mov al, 00h
        out dma_clear_flip_flop, al
at 2095h
        mov ax, [bx + 1]
        out dma_channel1_address, al
at 209Ah
        mov al, ah
        out dma_channel1_address, al
at 209Eh
        mov al, [bx]
        out dma_channel1_page, al
at 20A2h
        mov ax, mix_block_bytes - 1     ; 168 bytes
        out dma_channel1_count, al
at 20A7h
        mov al, ah
        out dma_channel1_count, al
at 20ABh
        mov al, dma_unmask_channel1
        out dma_single_mask, al
at 20AFh                                ; the DSP: 8-bit single-cycle output of 168 bytes
        mov al, dsp_output_single_cycle
        call sb_dsp_write
        mov cx, mix_block_bytes - 1
        mov al, cl
        call sb_dsp_write
        mov al, ch
        mov ah, al
        call sb_dsp_write
at 20C3h
        test word [cs:switch_flags], switch_no_music
        jnz .fill
        call music_tick
.fill:                                  ; the next block: the effect's bytes, zeros after
at 20CFh
        mov ax, ds                      ; ES again: the music tick moved it
        mov es, ax
        mov di, [fill_buffer_ptr]
        mov cx, [effect_bytes_left]
        cmp cx, 0
        je .silence
        cmp cx, mix_block_bytes
        jbe .effect_chunk
        mov cx, mix_block_bytes
.effect_chunk:
at 20E9h
        sub [effect_bytes_left], cx
        mov bx, mix_block_bytes
        sub bx, cx
        shr cx, 1                       ; in words: an odd count leaves its last byte
        push ds
        mov dx, [effects_segment]
        mov ds, dx
        mov si, [es:effect_position]
        rep movsw
        mov [es:effect_position], si
        pop ds
        mov cx, bx
        shr cx, 1
        xor ax, ax
        rep stosw
        jmp .mix
.silence:
at 2112h
        mov cx, mix_block_bytes / 2
        xor ax, ax
        rep stosw
.mix:                                   ; the music on top
at 2119h
        test word [cs:switch_flags], switch_no_music
        jnz .end_of_interrupt
        xor bx, bx
        call mix_music_channel
        mov bx, 2
        call mix_music_channel
        mov bx, 4
        call mix_music_channel
        cmp word [effect_bytes_left], 0
        jne .end_of_interrupt           ; an effect playing has channel 3's place
        mov bx, 6
        call mix_music_channel
.end_of_interrupt:
at 2140h
        mov al, end_of_interrupt
        out pic_command, al
at 2144h
        restore_nine_registers
        iret

; sb_kick_playback: starts the block of play_descriptor_ptr again (interrupts disabled by
; the caller). DS = 0B0Fh; AX, BX and DX kept.
routine sb_kick_playback
        push ax
        push bx
        push dx
        mov bx, [play_descriptor_ptr]
        mov al, dma_mask_channel1
        out dma_single_mask, al
at 2159h
        mov al, 00h
        out dma_clear_flip_flop, al
at 215Dh
        mov ax, [bx + 1]
        out dma_channel1_address, al
at 2162h
        mov al, ah
        out dma_channel1_address, al
at 2166h
        mov al, [bx]
        out dma_channel1_page, al
at 216Ah
        mov ax, mix_block_bytes - 1
        out dma_channel1_count, al
at 216Fh
        mov al, ah
        out dma_channel1_count, al
at 2173h
        mov al, dma_unmask_channel1
        out dma_single_mask, al
at 2177h
        mov al, dsp_output_single_cycle
        call sb_dsp_write
        mov cx, mix_block_bytes - 1
        mov al, cl
        call sb_dsp_write
        mov al, ch
        mov ah, al
        call sb_dsp_write
at 218Bh
        pop dx
        pop bx
        pop ax
        ret
