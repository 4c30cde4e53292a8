; play_music: loads a four-channel module into the music buffer, turns its header into the
; player's tables, converts its samples to the mixer's 6-bit form and its notes' periods to
; note numbers, resets the player and (re)starts the Sound Blaster chain.

; The early exits: nothing is loaded, the module playing goes on.
code_area play_music_unchanged, 02C9h
        jmp play_music.done

; play_music: AX = resource number of the module (0-17), DS = 0B0Fh. Every register kept.
routine play_music
        save_nine_registers
        add word [load_segment], 80h   ; a margin above the heap while loading
        cmp byte [cs:blaster_mode], 0
        je short play_music_unchanged
        cbw
        mov bx, ax
        test byte [bx + resource_flags], 1
        jnz short play_music_unchanged        ; this module is in the buffer, playing
        cmp byte [demo_playback], 1
        je short play_music_unchanged         ; the attract demo keeps the music that plays
at 02F4h
        test word [cs:switch_flags], switch_no_music
        jz .load
        jmp .start_chain                ; no music: only the effects' chain
.load:
at 0300h
        or byte [bx + resource_flags], 1
        xor si, si
        mov cx, 18
.flag:                                  ; no other resource is in the music buffer now
at 030Ah
        cmp si, bx
        je .next_flag
        test byte [si + resource_flags], 8
        jnz .next_flag                  ; a heap resource
        and byte [si + resource_flags], 0FEh
.next_flag:
at 031Ah
        inc si
        loop .flag
        and byte [cs:sound_enable_bits], ~sound_bit_music & 0FFh   ; the chain stops
        mov cx, bx
        call load_resource
at 0328h                                ; the header: 15 samples, or 31 with "M.K."
        mov ax, data_segment
        mov es, ax
        mov ds, [es:music_segment]
        mov si, 20
        xor di, di
        mov cx, 15
        cmp word [438h], 2E4Dh
        jne .sample_count
        cmp word [43Ah], 2E4Bh
        jne .sample_count
        mov cl, 31
.sample_count:
at 034Ch
        mov [es:music_sample_count], cl
.sample_header:                         ; big-endian words; lengths in words to bytes
at 0351h
        add si, 22
        lodsw
        xchg al, ah
        shl ax, 1
        mov [es:di + instrument_records + instrument_length], ax
        lodsw
        xchg al, ah
        mov [es:di + instrument_records + instrument_volume], ax
        lodsw
        xchg al, ah
        shl ax, 1
        mov [es:di + instrument_records + instrument_repeat_start], ax
        lodsw
        xchg al, ah
        shl ax, 1
        mov [es:di + instrument_records + instrument_repeat_length], ax
        add di, instrument_record_size
        dec cx
        jnz .sample_header
at 0380h
        lodsb
        mov [es:music_song_length], al
        inc si
        mov di, order_table
        mov cx, 128
        rep movsb
        mov ax, data_segment
        mov ds, ax
        mov cl, [music_song_length]     ; CH is 0 after the copy
        cmp byte [music_sample_count], 31
        jne .patterns
        add si, 4                       ; the mark
.patterns:                              ; the pattern count: the largest played, + 1
at 03A1h
        mov [music_pattern_offset], si
        mov bx, order_table
        xor ax, ax
        xor dl, dl
.largest:
at 03ACh
        mov al, [bx]
        cmp al, dl
        jbe .next_order
        mov dl, al
.next_order:
at 03B4h
        inc bx
        loop .largest
at 03B7h                                ; the sample data after the last pattern
        inc dl
        mov [music_pattern_count], dl
        mov al, dl
        xor ah, ah
        mov cl, 6
        shl ax, cl
        mov dx, [music_segment]
        add dx, ax
        mov di, instrument_records
        mov cl, [es:music_sample_count] ; the samples
.sample:                                ; its pointer normalised, its bytes converted
at 03D3h
        mov ax, si
        shr ax, 1
        shr ax, 1
        shr ax, 1
        shr ax, 1
        add dx, ax
        and si, 0Fh
        mov [es:di + instrument_data_offset], si
        mov [es:di + instrument_data_segment], dx
        mov ax, [es:di + instrument_length]
        cmp ax, 0
        jz .next_sample
        mov bx, cx
        mov cx, ax
        mov ds, dx
.convert:                               ; signed 8-bit to unsigned 6-bit
at 03F8h
        mov al, [si]
        add al, 80h
        shr al, 1
        shr al, 1
        mov [si], al
        inc si
        loop .convert
        mov cx, bx
.next_sample:
at 0407h
        add di, instrument_record_size
        sub cx, strict word 1
        jnz .sample
at 0410h                                ; every note's period to its note number
        mov ds, [es:music_segment]
        mov si, [es:music_pattern_offset]
        mov al, [es:music_pattern_count]
        cbw
        mov cl, 8
        shl ax, cl
        mov bx, ax
.note:
at 0425h
        lodsw
        or ax, ax
        jz .next_note                   ; no note
        xchg al, ah
        and ah, 0Fh
        mov di, period_table
        mov cx, 36
        repne scasw
        mov ax, 36                      ; 36 when the period is not known
        sub ax, cx
        mov [si - 2], ax
.next_note:
at 043Fh
        inc si
        inc si
        dec bx
        jnz .note
at 0444h                                ; the player from the start: row 0 at the next tick
        push es
        pop ds
        mov word [music_position], 0
        mov word [music_row], 0
        mov byte [music_tick_counter], 1
        mov byte [music_speed], 6
        mov di, channel_position
        mov ax, 0FFFFh                  ; every channel silent
        mov cx, 4
        rep stosw
        mov ax, 0
        mov cx, 32
        rep stosw
.start_chain:                           ; the kick and the music bit together
at 046Fh
        cli
        test byte [cs:sound_enable_bits], sound_bit_output
        jz .running
        call sb_kick_playback
.running:
at 047Bh
        or byte [cs:sound_enable_bits], sound_bit_music
        sti
.done:
at 0482h
        sub word [load_segment], 80h
        restore_nine_registers
        ret
