; Sound effects: an effect asked for by number, in the form of the device in use: the
; digitised bytes (Sound Blaster or AdLib sample mode) or the speaker's tone sweep. A new
; effect cuts the one playing off; there is no queue.

; play_sound_effect: DX = effect number 0-10. Every register kept.
routine play_sound_effect
        cmp byte [cs:adlib_mode], 1
        je .digitised
        cmp byte [cs:blaster_mode], 1
        je .digitised
at 0292h                                ; the speaker: the effect's tone record
        push ax
        push bx
        push ds
        mov ax, data_segment
        mov ds, ax
        mov ax, 10                      ; 10 bytes a record
        mul dl
        add ax, speaker_effect_records
        mov [speaker_effect_ptr], ax    ; the timer interrupt plays it from here
        pop ds
        pop bx
        pop ax
        ret
.digitised:
at 02A9h                                ; the sample bytes: where they start, how many
        push ax
        push bx
        push ds
        mov ax, data_segment
        mov ds, ax
        mov bx, dx
        shl bx, 1
        shl bx, 1
        mov ax, [bx + sound_effect_table]
        mov [effect_position], ax       ; the position first: the count starts it
        mov ax, [bx + sound_effect_table + 2]
        mov [effect_bytes_left], ax
        pop ds
        pop bx
        pop ax
at 02C8h
        ret
