; The two screens of the menu engine, each a callback run once a frame with interrupts off
; during the retrace (DS = data segment, ES = A000h): the option menu, where a cursor key
; changes the game mode, and the level-code screen, where four hexadecimal digits choose a
; level. Both draw their texts first and then look at the last scan code; a key release
; there blocks every key until the next press.

nibble_bits equ 4

; menu_options_frame: the heading and the current mode's name; a cursor key toggles
; game_mode, Space or Enter ends the screen. Out: BP = 1FFFh.
routine menu_options_frame
        call scroll_menu_background
at 9922h
        mov byte [menu_text_advance], menu_wide_advance
        mov word [menu_text_pos], option_heading_pos
        mov bx, option_heading_text
        call draw_menu_text
at 9933h
        mov word [menu_text_pos], mode_name_pos
        mov byte [menu_text_advance], menu_narrow_advance
        mov bx, mode0_name_text
        cmp byte [game_mode], 0
        jz .mode_name
at 9948h
        mov bx, mode1_name_text
.mode_name:
at 994Bh
        call draw_menu_text
at 994Eh
        mov bl, [last_scan_code]
        test bl, scan_code_release
        jnz .return
at 9957h
        mov al, [key_space_slot]
        or al, [key_enter_slot]
        jnz .confirm
at 9960h
        mov byte [last_scan_code], 0
        cmp bl, scan_cursor_up
        jz .toggle
at 996Ah
        cmp bl, scan_cursor_left
        jz .toggle
at 996Fh
        cmp bl, scan_cursor_right
        jz .toggle
at 9974h
        cmp bl, scan_cursor_down
        jnz .return
.toggle:
at 9979h
        xor byte [game_mode], 1
        jmp short .return
.confirm:
at 9980h
        inc byte [menu_done]
.return:
at 9984h
        ret

; password_entry_frame: the prompt and the code field; four hexadecimal digits are checked
; against the level codes (or, after the hidden access code, taken as a level's number); a
; wrong code stays 140 frames and joins the history; Space or Enter leaves without a code.
; Out: BP = 1FFFh.
routine password_entry_frame
        call scroll_menu_background
at 9988h
        mov byte [menu_text_advance], menu_narrow_advance
        mov word [menu_text_pos], password_prompt_pos
        mov bx, password_prompt_text
        call draw_menu_text
at 9999h
        mov byte [menu_text_advance], menu_wide_advance
        mov word [menu_text_pos], password_field_pos
        mov bx, password_field
        call draw_menu_text
at 99AAh
        cmp byte [password_state], password_rejected
        jnz .not_rejected
at 99B1h
        jmp near .rejected
.not_rejected:
at 99B4h
        cmp byte [password_state], password_accepted
        jnz .typing
at 99BBh
        jmp near .leave
.typing:
at 99BEh
        mov bl, [last_scan_code]
        test bl, scan_code_release
        jz .pressed
at 99C7h
        jmp near .return
.pressed:
at 99CAh
        mov al, [key_space_slot]
        or al, [key_enter_slot]
        jz .key
at 99D3h
        jmp near .leave
.key:
at 99D6h
        mov byte [last_scan_code], 0
        xor bh, bh
        mov al, [bx + scan_code_char_table]
        cmp al, key_enters_nothing
        jnz .digit
at 99E5h
        jmp near .return
.digit:
at 99E8h
        mov ah, al
        sub ah, char_digit_0
        cmp ah, 9
        jbe .shift_in
at 99F2h
        sub ah, digit_letter_gap
.shift_in:                              ; the digit's low four bits into the value
at 99F5h
        mov cx, nibble_bits
        shl ah, cl
        mov dx, [password_value]
        shl ah, 1
        rcl dx, 1
        shl ah, 1
        rcl dx, 1
        shl ah, 1
        rcl dx, 1
        shl ah, 1
        rcl dx, 1
        mov [password_value], dx
        mov bx, [password_length]       ; the character as typed into the field
        mov [bx + password_field], al
        inc bx
        mov [password_length], bx
        cmp bx, password_digits
        jae .check
at 9A24h
        jmp near .return
.check:                                 ; the last three wrong codes mixed
at 9A27h
        mov word [password_timer], 0
        mov ax, [wrong_code_history]
        mov cx, 2
        rol ax, cl
        mov cl, ah
        mul cl
        mov si, [wrong_code_history + 2]
        xor ax, si
        mov di, [wrong_code_history + 4]
        mul di
        push ax
        add ax, si
        ror ax, 1
        rol al, 1
        xor al, ah
        xor ax, di
        mov bx, ax
        pop ax
        cmp ax, hidden_mix_ax
        jnz .search
at 9A58h
        cmp bx, hidden_mix_bx
        jnz .search
at 9A5Eh
        cmp dx, hidden_mix_dx
        jnz .search
at 9A64h                                ; the hidden access: a level by its number
        mov dx, [password_value]
        dec dx
        cmp dx, level_code_direct_limit
        jbe .accept
.search:
at 9A6Eh
        xor dx, dx
.try_code:
at 9A70h
        mov ax, dx
        call compute_level_code
at 9A75h
        cmp ax, [password_value]
        jz .accept
at 9A7Bh
        inc dx
        cmp dx, level_codes_searched
        jb .try_code
at 9A81h                                ; a wrong code: into the history, shown a while
        mov si, wrong_code_history
        mov ax, [si + 2]
        mov [si], ax
        mov ax, [si + 4]
        mov [si + 2], ax
        mov ax, [password_value]
        mov [si + 4], ax
        mov byte [password_state], password_rejected
        ret
.accept:
at 9A9Bh
        xor al, al
        cmp dl, level_code_mode_1_index
        jb .level
at 9AA2h
        sub dl, level_code_mode_1_index
        inc ax                          ; AL := 1
.level:
at 9AA6h
        mov [level_number], dl
        mov [game_mode], al
        mov byte [password_state], password_accepted
        jmp short .return
.rejected:
at 9AB4h
        inc word [password_timer]
        mov bx, [password_timer]
        cmp bx, password_rejected_frames
        jb .return
at 9AC2h
        jmp short .empty_field
.leave:
at 9AC4h
        inc byte [menu_done]
.empty_field:
at 9AC8h
        mov si, password_field
        mov word [si], (password_empty_place << 8) | password_empty_place
        mov word [si + 2], (password_empty_place << 8) | password_empty_place
        mov byte [password_state], password_typing
        mov word [password_length], 0
.return:
at 9ADFh
        ret
