; The module player and mixer, run inside the Sound Blaster interrupt once per 168-byte
; block: music_tick applies the volume slides and every music_speed ticks reads a pattern
; row (music_read_note and the five effect handlers); mix_music_channel resamples a
; channel's 6-bit sample by its note's 8.8 step, scales it through volume_table and adds it
; into the block being prepared.

; mix_music_channel: BX = channel x 2; DS = ES = 0B0Fh. SP holds the sample's end bound
; while the block is mixed (the caller's SP kept in mix_saved_sp): no stack work in between,
; and the handler runs with interrupts disabled. Out ES = DS; AX, BX, CX, DX, SI, DI and BP
; changed.
routine mix_music_channel
        mov [mix_channel], bx
        mov ax, [bx + channel_volume]
        shl ax, 1                       ; the volume row: 64 bytes a volume
        shl ax, 1
        shl ax, 1
        shl ax, 1
        shl ax, 1
        shl ax, 1
        mov bp, ax
        mov dx, [bx + channel_step]
        mov si, [bx + channel_position]
        cmp si, 0FFFFh
        jne .playing
        jmp .done                       ; silent
.playing:
at 21B5h
        mov di, bx
        mov bx, [di + channel_instrument]
        mov cl, 4
        shl bx, cl
        add bx, instrument_records
        mov ax, [bx + instrument_data_offset]
        add si, ax                      ; the sample pointer
        add ax, [di + channel_end]
        xchg ax, sp                     ; SP: the end bound
        mov [mix_saved_sp], ax
        mov ax, [bx + instrument_data_segment]
        lea bx, [bp + volume_table]
        mov bp, dx                      ; the step
        mov dx, [di + channel_fraction]
        mov di, [fill_buffer_ptr]
        mov cx, mix_block_bytes
        mov es, ax                      ; ES: the sample's segment
.sample_byte:
at 21E6h
        es lodsb                        ; the sample's 6-bit byte
        xlatb                           ; scaled by the channel's volume
        add [di], al
        inc di
        add dx, bp                      ; the fraction and the step
        mov al, dh
        cbw
        add si, ax
        xor dh, dh
        cmp si, sp
        ja .sample_end
.next_byte:
at 21F9h
        loop .sample_byte
        jmp .block_done
.sample_end:
at 21FDh
        mov [mix_volume_row], bx
        mov bx, [mix_channel]
        mov bx, [bx + channel_instrument]
        shl bx, 1
        shl bx, 1
        shl bx, 1
        shl bx, 1
        mov ax, [bx + instrument_records + instrument_repeat_length]
        cmp ax, 2
        jbe .one_shot
at 221Ah                                ; a loop: on from the repeat start
        mov si, [bx + instrument_records + instrument_repeat_start]
        add ax, si
        mov [bx + channel_end], ax      ; BX: 16 x the instrument
        mov bx, [mix_volume_row]
        jmp .next_byte
.one_shot:                              ; a one-shot: the block ramps down from its sum
at 222Ah
        mov al, [di - 1]
        or al, al
        jmp .ramp_next
.ramp:
at 2231h
        add [di], al
        inc di
        xor ah, ah
        dec ax                          ; one less for the next byte
.ramp_next:
at 2237h
        loopnz .ramp
.block_done:
at 2239h
        mov sp, [mix_saved_sp]
        mov ax, ds
        mov es, ax
        mov bx, [mix_channel]
        mov [bx + channel_fraction], dx
        mov di, [bx + channel_instrument]
        shl di, 1
        shl di, 1
        shl di, 1
        shl di, 1
        mov ax, si
        sub ax, [di + instrument_records + instrument_data_offset]
        cmp [bx + channel_end], ax
        ja .keep_position
at 2261h
        mov cx, [di + instrument_records + instrument_repeat_length]
        mov ax, 0FFFFh
        cmp cx, 2
        jbe .keep_position              ; a one-shot has played out
at 226Dh
        mov ax, [di + instrument_records + instrument_repeat_start]
        add cx, ax
        mov [bx + channel_end], cx
.keep_position:
at 2277h
        mov [bx + channel_position], ax
.done:
at 227Bh
        ret

; music_tick: one call per block, DS = ES = 0B0Fh. The volume slides, then every
; music_speed ticks a row of the pattern. AX, BX, CX, DX, SI, DI and ES changed.
routine music_tick
        xor di, di
.slide:
at 227Eh
        mov ax, [di + channel_volume_slide]
        or ax, ax
        jz .next_slide
        add ax, [di + channel_volume]
        jns .not_below
        xor ax, ax
.not_below:
at 228Eh
        cmp ax, 64
        jle .not_above
        mov ax, 64
.not_above:
at 2296h
        mov [di + channel_volume], ax
.next_slide:
at 229Ah
        inc di
        inc di
        cmp di, 8
        jb .slide
at 22A1h
        dec byte [music_tick_counter]
        jnz .no_row
at 22A7h                                ; a row: its four notes
        mov al, [music_speed]
        mov [music_tick_counter], al
        mov bx, [music_position]
        mov al, [bx + order_table]
        xor ah, ah
        mov cl, 6
        shl ax, cl
        add ax, [music_segment]
        mov es, ax
        mov ax, [music_row]
        shl ax, 1
        shl ax, 1
        shl ax, 1
        shl ax, 1
        add ax, [music_pattern_offset]
        mov si, ax
        xor di, di
        call music_read_note
at 22D7h
        add si, 4
        inc di
        inc di
        call music_read_note
at 22DFh
        add si, 4
        inc di
        inc di
        call music_read_note
at 22E7h
        add si, 4
        inc di
        inc di
        call music_read_note
at 22EFh
        inc word [music_row]
        cmp word [music_row], 64
        jne .row_done
at 22FAh                                ; the next position; after the last, the first
        mov ax, [music_position]
        inc ax
        cmp al, [music_song_length]
        jbe .position
        xor ax, ax
.position:
at 2306h
        mov [music_position], ax
        mov word [music_row], 0
.row_done:
at 230Fh
        ret
.no_row:
at 2310h
        ret

; music_read_note: ES:SI = the note's 4 bytes, DI = channel x 2. Starts the instrument,
; sets the pitch, then jumps to the effect's handler, which returns to music_tick. AX, BX,
; CX and DX changed; SI and DI kept.
routine music_read_note
        mov word [di + channel_volume_slide], 0
        mov ax, [es:si]
        mov dx, [es:si + 2]
        mov cx, ax
        or cx, dx
        jz short music_tick.no_row      ; an empty note
at 2324h
        xor cx, cx
        mov bl, dl
        mov cl, 4
        shr bl, cl                      ; the instrument
        mov bh, ah
        and bh, 10h
        or bl, bh
        xor bh, bh
        mov cx, dx
        xchg cl, ch
        and ch, 0Fh
        mov [di + channel_effect], cx   ; command x 256 + parameter
        or bx, bx
        jz .pitch
at 2344h                                ; the instrument starts from its beginning
        dec bx
        mov [di + channel_instrument], bx
        shl bx, 1
        shl bx, 1
        shl bx, 1
        shl bx, 1
        mov cx, [bx + instrument_records + instrument_length]
        mov [di + channel_end], cx
        mov cx, [bx + instrument_records + instrument_volume]
        mov [di + channel_volume], cx
        mov word [di + channel_position], 0
        mov word [di + channel_fraction], 0
.pitch:
at 236Dh
        and ax, 7FFFh
        jz .effect
        mov [di + channel_note], ax
        mov bx, ax
        shl bx, 1
        mov ax, [bx + step_table]
        mov [di + channel_step], ax
.effect:
at 2382h
        mov ax, [di + channel_effect]
        mov bl, ah
        xor bh, bh
        shl bx, 1
        jmp [bx + music_effect_handlers]

; The effect handlers: AX = the effect word (AL = parameter), DI = channel x 2.
routine music_effect_none
        ret

routine music_effect_volume_slide
        mov bl, al
        and bl, 0Fh
        mov cl, 4
        shr al, cl
        cbw
        jnz .slide
        mov al, bl                      ; down by the low nibble
        or al, al
        jz .slide
        neg ax
.slide:
at 23A5h
        mov [di + channel_volume_slide], ax
        ret

routine music_effect_position_jump
        xor ah, ah
        mov [music_position], ax
        mov word [music_row], 0FFFFh    ; the row count makes it 0
        ret

routine music_effect_set_volume
        cbw
        cmp ax, 64
        jbe .volume
        mov ax, 64
.volume:
at 23BFh
        mov [di + channel_volume], ax
        ret

routine music_effect_pattern_break
        dec al
        cbw
        mov [music_row], ax
        inc word [music_position]
        ret

routine music_effect_set_speed
        mov [music_speed], al
        ret
