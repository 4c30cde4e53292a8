; The screens outside the game's flow: the clock's year read at the start and the notice
; shown when it is 1996 or later; the secret text screen while Ctrl, Alt and W alone are
; held (and a timed variant of it); the grey picture in 640 x 480 while Ctrl, Alt and E
; alone are held at the end of a game, or at the final exit from 1994 on. Each screen waits
; for fire or F4 pressed and released.

; text_line ROW, COLUMN, STRING: a string of the 8 x 12 font with its top at pixel row ROW,
; from the 8-pixel column COLUMN.
%macro text_line 3
        mov word [text_column], %2
        mov word [text_row_offset], %1 * bytes_per_line
        mov si, %3
        call draw_string
%endmacro

; grey_file_planes MASK, IP2, IP3: after load_packed_file (DS and ES on the stack), the
; file just loaded is where the next one goes too; its two planes into video memory, the
; first under map mask MASK, the second under the next one (the plane loop at IP2, its copy
; at IP3).
%macro grey_file_planes 3
        pop es
        pop ds
        mov [load_segment], ax
        mov [grey_picture_segment], ax
        mov bx, [grey_picture_segment]
        mov ax, video_segment
        mov es, ax
        mov dx, vga_sequencer_index
        mov ax, ((%1) << 8) | seq_map_mask
%%plane:
at %2
        mov ds, bx
        xor si, si
        out dx, ax
at %3
        xor di, di
        mov cx, grey_plane_words
        rep movsw
        add bx, grey_plane_paragraphs
        shl ah, 1
        cmp ah, (%1) << 2
        jne %%plane
%endmacro

; read_rtc_year: the clock's date through the BIOS; its four BCD digits (century, year)
; made into a number, each added to AL alone (a carry out of AL is lost, so 2048 comes out
; as 1792). Stored in rtc_year when below 2067. DX kept.
routine read_rtc_year
        mov ax, data_segment
        mov ds, ax
        mov ah, rtc_read_date
        int clock_interrupt
at 23DDh
        jc .done                        ; no clock date
at 23DFh
        push dx
        mov bp, decimal_base
        xor ax, ax
        mov bl, bcd_digits
.digit:
at 23E7h
        mul bp                          ; DX = 0: the product fits
        shl cx, 1                       ; the next digit into DH
        rcl dh, 1
        shl cx, 1
        rcl dh, 1
        shl cx, 1
        rcl dh, 1
        shl cx, 1
        rcl dh, 1
        add al, dh
        dec bl
        jnz .digit
at 23FFh
        pop dx
        cmp ax, rtc_year_limit
        jae .done
at 2405h
        mov [rtc_year], ax
.done:
at 2408h
        ret

; show_year_notice's way out when the year is too early.
code_area year_notice_early_return, 2409h
        ret

; show_year_notice: from 1996 on, the notice with the year, until fire or F4. Out: DS =
; data segment.
routine show_year_notice
        mov ax, data_segment
        mov ds, ax
        cmp word [rtc_year], year_notice_from_year
        jb short year_notice_early_return
at 2417h
        call clear_shown_page
at 241Ah
        call set_fixed_palette
at 241Dh
        text_line 60, 5, year_notice_text_0
at 242Fh
        text_line 72, 0, year_notice_text_1
at 2441h
        mov dx, [rtc_year]              ; on the same line
        call draw_number5
at 2448h
        mov si, year_notice_text_2
        call draw_string
at 244Eh
        text_line 144, 1, year_notice_text_3
at 2460h
        text_line 156, 3, year_notice_text_4
at 2472h
        call wait_key_press_release
at 2475h
        call clear_shown_page
at 2478h
        ret

; The key checks' answer "nothing shown": CF set.
code_area secret_text_not_shown, 2479h
        stc
        ret

; check_secret_text_keys: once a frame of play. Ctrl, Alt and W held and no other key of
; scan codes 1-126: the secret text until fire or F4, then the level's colours again (the
; caller redraws the status bar), CF clear. Otherwise CF set. AX and BX changed.
routine check_secret_text_keys
        mov al, [key_table + scan_ctrl]
        and al, [key_table + scan_alt]
        and al, [key_table + scan_w]
        jz short secret_text_not_shown
at 2488h
        mov bx, 1
        xor al, al
.other_key:
at 248Dh
        cmp bl, scan_w
        je .next_key
at 2492h
        cmp bl, scan_ctrl
        je .next_key
at 2497h
        cmp bl, scan_alt
        je .next_key
at 249Ch
        cmp byte [bx + key_table], 0
        jnz short secret_text_not_shown
.next_key:
at 24A3h
        inc bx
        cmp bx, scan_codes_checked_end
        jb .other_key
at 24A9h
        save_nine_registers
        call draw_secret_text_screen
at 24B5h
        call wait_key_press_release
at 24B8h
        call clear_shown_page
at 24BBh
        call set_level_palette
at 24BEh
        clc
        restore_nine_registers
        ret

; show_secret_text_timed: the secret text in a fresh video mode until fire, or 360 clock
; ticks; the tick count is then left at 2160. Every register kept.
routine show_secret_text_timed
        save_nine_registers
        mov ax, data_segment
        mov ds, ax
        call set_video_mode
at 24DAh
        call draw_secret_text_screen
at 24DDh
        mov word [tick_count], 0
.wait:
at 24E3h
        call read_input
at 24E6h
        cmp byte [input_fire], 0
        jnz .done
at 24EDh
        cmp word [tick_count], secret_text_ticks
        jb .wait
.done:
at 24F5h
        mov word [tick_count], secret_text_ticks_after
        restore_nine_registers
        ret

; draw_secret_text_screen: the nine lines on a cleared page in the fixed colours. Every
; register kept.
routine draw_secret_text_screen
        save_nine_registers
        mov ax, data_segment
        mov ds, ax
        call clear_shown_page
at 2516h
        call set_fixed_palette
at 2519h
        text_line 8, 1, secret_text_line_0
at 252Bh
        text_line 22, 14, secret_text_line_1
at 253Dh
        text_line 50, 4, secret_text_line_2
at 254Fh
        text_line 64, 11, secret_text_line_3
at 2561h
        text_line 92, 9, secret_text_line_4
at 2573h
        text_line 106, 11, secret_text_line_5
at 2585h
        text_line 150, 15, secret_text_line_6
at 2597h
        text_line 168, 2, secret_text_line_7
at 25A9h
        text_line 180, 0, secret_text_line_8
at 25BBh
        restore_nine_registers
        ret

; The picture checks' answer "nothing shown": CF set.
code_area secret_picture_not_shown, 25C5h
        stc
        ret

; check_secret_picture_keys: on the way to the game-over screen. Ctrl, Alt and E held and
; no other key of scan codes 1-126: the grey picture (CF clear); otherwise CF set.
routine check_secret_picture_keys
        mov al, [key_table + scan_ctrl]
        and al, [key_table + scan_alt]
        and al, [key_table + scan_e]
        jz short secret_picture_not_shown
at 25D4h
        mov bx, 1
        xor al, al                      ; the other keys are gathered here
.other_key:
at 25D9h
        cmp bl, scan_e
        je .next_key
at 25DEh
        cmp bl, scan_ctrl
        je .next_key
at 25E3h
        cmp bl, scan_alt
        je .next_key
at 25E8h
        or al, [bx + key_table]
        jnz short secret_picture_not_shown
.next_key:
at 25EEh
        inc bx
        cmp bx, scan_codes_checked_end
        jb .other_key
at 25F4h
        jmp short show_secret_picture

; show_picture_if_year: at the final exit, the grey picture from 1994 on (CF clear);
; before, CF set. Goes on into show_secret_picture.
routine show_picture_if_year
        cmp word [rtc_year], grey_picture_from_year
        jb short secret_picture_not_shown

; show_secret_picture: the 640 x 415 grey picture from its packed files, loaded at
; heap_mark (what lay above it is overwritten), until fire or F4; then the game's video
; mode again. CF clear; every register kept.
routine show_secret_picture
        save_nine_registers
        mov ax, data_segment
        mov ds, ax
        mov ax, [heap_mark]
        mov [load_segment], ax
        push ds
        push es
        mov dx, grey_picture_first_file_name
        call load_packed_file
at 261Ah
        pop es
        pop ds
        mov [load_segment], ax          ; the next file goes to the same place
        mov [grey_picture_segment], ax
        mov ax, video_set_mode_12
        int video_interrupt
at 2627h
        mov ax, data_segment
        mov ds, ax
        mov es, ax
        mov dx, grey_picture_palette_registers
        mov ax, video_set_palette_registers
        int video_interrupt
at 2636h                                ; DAC colours 0-15: grey 0, 4, ... 60
        mov dx, vga_dac_write_index
        xor al, al
        out dx, al
at 263Ch
        inc dx
        mov cx, grey_colours
        xor al, al
.grey:
at 2642h
        out dx, al
at 2643h
        jmp short $+2
at 2645h
        out dx, al
at 2646h
        jmp short $+2
at 2648h
        out dx, al
at 2649h
        add al, grey_level_step
        loop .grey
at 264Dh
        push ds
        push es
        mov dx, grey_picture_planes_01_file_name
        call load_packed_file
at 2655h
        grey_file_planes plane_0, 266Ch, 2671h
at 2683h
        mov ax, data_segment
        mov ds, ax
        push ds
        push es
        mov dx, grey_picture_planes_23_file_name
        call load_packed_file
at 2690h
        grey_file_planes plane_0 << 2, 26A7h, 26ACh
at 26BEh
        call wait_key_press_release
at 26C1h
        call set_video_mode
at 26C4h
        clc
        restore_nine_registers
        ret
