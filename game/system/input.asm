; The controls: the joystick on the PC game port (found and calibrated once at the start,
; measured on every reading) and read_input, which turns the key table, the stick or the
; attract demo's stream into the six input flags once per frame and records every live
; reading into the demo buffer (pairs of input bits and a repeat count).

game_port equ 0201h                     ; write: start the axis one-shots; read: bits below
stick_axes equ 03h                      ; after the shift: x bit 0, y bit 1 (1 while timing)
second_stick_axes equ 0Ch
stick_buttons equ 30h                   ; after the shift: 0 while pressed
first_stick equ 01h                     ; the idle test's candidates
second_stick equ 02h
joystick_detect_timeout equ 0320h       ; polls per axis during the detection
joystick_idle_reads equ 0C80h
joystick_centre_limit equ 800           ; a centre count this high is no stick
joystick_detect_tries equ 3
no_joystick equ 0FFh
input_held equ 0FFh
demo_repeat_limit equ 0FFh

; detect_joystick: three tries to find a stick that rests and answers; the thresholds from
; its centre position. Interrupts stay off from the first try to the end.
routine detect_joystick
        mov ax, data_segment
        mov ds, ax
        mov byte [joystick_tries], joystick_detect_tries
.try:
        mov byte [joystick_disabled], 0
        mov word [joystick_timeout], joystick_detect_timeout
        cli
        mov ah, first_stick | second_stick
        mov cx, joystick_idle_reads
        mov dx, game_port
.idle_read:
        in al, dx                       ; without a trigger no axis may be timing
        test al, stick_axes
        jz .first_rests
        and ah, second_stick
.first_rests:
        test al, second_stick_axes
        jz .second_rests
        and ah, first_stick
.second_rests:
        loop .idle_read
        mov al, no_joystick
        test ah, second_stick
        jz .no_second
        mov al, [joystick_shift_b]
.no_second:
        test ah, first_stick            ; the first stick wins
        jz .no_first
        mov al, [joystick_shift_a]
.no_first:
        mov [joystick_shift], al
        call read_joystick
        jc .try_failed
        cmp ax, joystick_centre_limit
        jae .try_failed
        cmp bx, joystick_centre_limit
        jae .try_failed
        or ax, ax
        jz .try_failed
        or bx, bx
        jz .try_failed
        mov cx, ax                      ; left at 3/4 of the centre, right at 3/2
        shr cx, 1
        shr cx, 1
        mov dx, ax
        sub dx, cx
        mov [joystick_x_low], dx
        mov cx, ax
        shr cx, 1
        add ax, cx
        mov [joystick_x_high], ax
        mov cx, bx                      ; up at 3/4, down at 5/4
        shr cx, 1
        shr cx, 1
        mov dx, bx
        sub dx, cx
        mov [joystick_y_low], dx
        add bx, cx
        mov [joystick_y_high], bx
        cmp ax, bx                      ; twice the larger high threshold; x wins a tie
        jae .timeout
        mov ax, bx
.timeout:
        shl ax, 1
        mov [joystick_timeout], ax
        jmp .done
.try_failed:
        dec byte [joystick_tries]
        jnz .swap_shifts
        mov byte [joystick_shift], no_joystick
.done:
        sti
        ret
.swap_shifts:
        mov al, [joystick_shift_a]      ; the shifts change places, the idle verdicts stay
        xchg al, [joystick_shift_b]
        mov [joystick_shift_a], al
        jmp .try
        ret                             ; nothing comes here

; read_joystick: in DS = the data segment. CF clear: AX = x count, BX = y count, and the
; two button flags decreased by one for a pressed button; CF set: no reading. The
; caller's interrupt flag comes back as it was.
routine read_joystick
        pushf
        mov cl, [joystick_shift]
        or cl, cl
        js .no_reading
        cmp byte [joystick_disabled], 0
        jne .no_reading
        mov dx, game_port
        in al, dx
        shr al, cl
        test al, stick_axes             ; an axis still timing from an earlier trigger
        jnz .no_reading
        xor al, stick_buttons           ; bit 0 button 1, bit 1 button 2: 1 = pressed
        shr al, 1
        shr al, 1
        shr al, 1
        shr al, 1
        xor bp, bp
        xor di, di
        xor bx, bx
        shr al, 1
        sbb [input_fire], bl
        shr al, 1
        sbb [input_fire2], bl
        mov si, [joystick_timeout]
        cli
        out dx, al                      ; the one-shots start
.poll:
        in al, dx
        shr al, cl
        test al, stick_axes
        jz .both_dropped
        shr al, 1
        adc di, bp                      ; x counts while its one-shot runs
        shr al, 1
        adc bx, bp
        dec si
        jnz .poll
.both_dropped:
        mov ax, di
        popf
        clc
        ret
.no_reading:
        popf
        stc
        ret

; read_input: every register kept, the flags not. Loads DS with the data segment.
routine read_input
        save_nine_registers
        mov ax, data_segment
        mov ds, ax
        cmp byte [demo_playback], 0
        jne .playback
        jmp .live
.playback:
        cmp byte [last_scan_code], 0    ; a key ends the demo
        je .next_frame
        mov byte [exit_request], 1
.next_frame:
        mov si, [demo_position]
        or si, si
        jz .next_pair
        cmp byte [demo_repeat_left], 0
        jz .next_pair
        dec byte [demo_repeat_left]
        mov al, [demo_input_byte]
        jmp .decode
.next_pair:
        mov ax, [word si + demo_buffer]
        inc si
        inc si
        cmp ax, demo_stream_end         ; the end marker ends the demo, decoded all the same
        jne .pair_taken
        mov byte [exit_request], 1
.pair_taken:
        mov [demo_position], si
        mov [demo_input_byte], al
        mov [demo_repeat_left], ah
.decode:
        mov ah, al                      ; each flag 0 or 1, left first
        and ah, 1
        mov [input_left], ah
        shr al, 1
        mov ah, al
        and ah, 1
        mov [input_right], ah
        shr al, 1
        mov ah, al
        and ah, 1
        mov [input_up], ah
        shr al, 1
        mov ah, al
        and ah, 1
        mov [input_down], ah
        shr al, 1
        mov ah, al
        and ah, 1
        mov [input_fire], ah
        shr al, 1
        mov ah, al
        and ah, 1
        mov [input_fire2], ah
        cmp byte [demo_playback], 1
        jne .live
        jmp .return
.live:
        xor ax, ax
        mov [input_fire], ax            ; with input_fire2
        mov [input_up], ax              ; with input_down
        mov [input_right], ax           ; with input_left
        call read_joystick
        jc .keys
        cmp ax, [joystick_x_low]
        ja .not_left
        mov byte [input_left], input_held
        jmp .stick_y
.not_left:
        cmp ax, [joystick_x_high]
        jb .stick_y
        mov byte [input_right], input_held
.stick_y:
        cmp bx, [joystick_y_low]
        ja .not_up
        mov byte [input_up], input_held
        jmp .keys
.not_up:
        cmp bx, [joystick_y_high]
        jb .keys
        mov byte [input_down], input_held
.keys:
        mov al, [key_table + 1Ch]       ; Enter
        or al, [key_table + 39h]        ; Space
        or al, [key_table + 74h]
        or al, [key_table + 57h]        ; F11
        or [input_fire], al
        mov al, [key_table + 4Ch]       ; keypad 5
        or [input_fire2], al
        mov al, [key_table + 48h]       ; Up, keypad 8
        or al, [key_table + 7Ch]
        or al, [key_table + 29h]        ; grave accent
        or al, [key_table + 10h]        ; Q
        or [input_up], al
        mov al, [key_table + 50h]       ; Down, keypad 2
        or al, [key_table + 7Bh]
        or al, [key_table + 4Ah]        ; keypad minus
        or al, [key_table + 1Eh]        ; A
        or [input_down], al
        mov al, [key_table + 4Dh]       ; Right, keypad 6
        or al, [key_table + 79h]
        or al, [key_table + 4Eh]        ; keypad plus
        or al, [key_table + 27h]        ; semicolon
        or [input_right], al
        mov al, [key_table + 4Bh]       ; Left, keypad 4
        or al, [key_table + 7Ah]
        or al, [key_table + 2Bh]        ; backslash
        or al, [key_table + 26h]        ; L
        or [input_left], al
        cmp word [demo_position], demo_record_limit  ; a full recording stops here
        jae .return
        xor al, al                      ; the input bits, fire2 down to left
        mov ah, [input_fire2]
        shr ah, 1
        rcl al, 1
        mov ah, [input_fire]
        shr ah, 1
        rcl al, 1
        mov ah, [input_down]
        shr ah, 1
        rcl al, 1
        mov ah, [input_up]
        shr ah, 1
        rcl al, 1
        mov ah, [input_right]
        shr ah, 1
        rcl al, 1
        mov ah, [input_left]
        shr ah, 1
        rcl al, 1
        mov si, [demo_position]
        or si, si
        jnz .same_as_last
        mov ah, [level_number]          ; a recording notes the level it starts at
        mov [demo_buffer + demo_stream_level], ah
        jmp .new_pair
.same_as_last:
        cmp al, [word si + demo_buffer - 2]
        jne .new_pair
        cmp byte [word si + demo_buffer - 1], demo_repeat_limit
        je .new_pair
        inc byte [word si + demo_buffer - 1]
        jmp .return
.new_pair:
        mov [word si + demo_buffer], al
        mov byte [word si + demo_buffer + 1], 0
        add word [demo_position], 2
at 0F75h
.return:
        restore_nine_registers
        ret
at 0F7Fh
