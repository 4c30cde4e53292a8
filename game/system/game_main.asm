; The game's start: the options kept at the head of the code segment, and the entry that
; reads the command tail, places the heap, installs our interrupt handlers, detects the
; machine, loads the start-up files and sets up sound, logos, cache and sprite bank.

; The options and machine facts at CS:0000, before the first instruction. The '/' switches
; of the command tail change display_adapter, sound_enabled and switch_flags; the start-up
; fills in cpu_class and memory_top.
code_area start_up_options, pixel_shift
        db 3                            ; pixel_shift: pixels to bytes in the sprite renderer
at 0001h
        db display_adapter_unknown      ; display_adapter: the start-up test decides
at 0002h
        db 1                            ; sound_enabled
at 0003h
        dw switch_palette_fades | switch_foreground_tiles | switch_ems_cache | switch_xms_cache | switch_cache | switch_dos_cache
at 0005h
        db 0                            ; cpu_class
at 0006h
        dw 0                            ; memory_top, in paragraphs

critical_error_vector equ 24h

; game_main: entered by DOS with DS = ES = the program segment prefix, whose byte 80h is
; the length of the command tail that follows it. Never returns: it falls into
; game_top_loop with AX = the heap mark (not 0: a new game).
routine game_main
        cli
        cld
        mov dx, 0FFFFh
        mov si, 0080h
        lodsb                           ; the tail's length
        cbw
        mov cx, ax
        jcxz .switches_read
.next_tail_byte:
        lodsb
        cmp al, '/'
        je .switch_letter
        loop .next_tail_byte
        jmp .switches_read
.switch_letter:
        lodsb                           ; the letter does not count against the length
        and al, 0DFh                    ; upper case
        cmp al, 'F'
        jne .not_f
        and word [cs:switch_flags], ~switch_palette_fades
.not_f:
        cmp al, 'M'
        jne .not_m
        mov byte [cs:sound_enabled], 0
.not_m:
        cmp al, 'A'
        jne .not_a
        and word [cs:switch_flags], ~switch_foreground_tiles
.not_a:
        cmp al, 'E'
        jne .not_e
        and word [cs:switch_flags], ~switch_ems_cache
.not_e:
        cmp al, 'X'
        jne .not_x
        and word [cs:switch_flags], ~switch_xms_cache
.not_x:
        cmp al, 'L'
        jne .not_l
        and word [cs:switch_flags], ~switch_cache
.not_l:
        cmp al, 'D'
        jne .not_d
        and word [cs:switch_flags], ~switch_dos_cache
.not_d:
        cmp al, 'B'
        jne .not_b
        or word [cs:switch_flags], switch_no_music
.not_b:
        cmp al, 'V'                     ; only V lets the scan go on
        jne .switches_read
        mov byte [cs:display_adapter], display_adapter_forced
        loop .next_tail_byte
at 007Eh
.switches_read:
        mov ax, data_segment
        mov ds, ax
        mov ax, data_segment_size       ; the heap starts at the paragraph above our data
        mov cl, 4
        shr ax, cl
        add ax, data_segment + 1
        mov [load_segment], ax
        xor ax, ax
        mov es, ax
        mov word [es:critical_error_vector * 4], critical_error_handler
        mov [es:critical_error_vector * 4 + 2], cs
        call swap_game_interrupt_vectors
at 00A3h
        int 12h                         ; conventional memory in KB
at 00A5h
        mov cl, 6
        shl ax, cl
        mov [cs:memory_top], ax
        sti                             ; our timer and keyboard handlers run from here
        call read_rtc_year
at 00B1h
        mov ax, data_segment
        mov ds, ax
        call detect_cpu_type
at 00B9h
        call detect_joystick
at 00BCh
        call detect_or_set_video
at 00BFh
        call set_video_mode
at 00C2h
        push ds
        push es
        mov dx, demo_file_name          ; start-up file 1: the built-in demo stream
        call load_packed_file
at 00CAh
        pop es
        pop ds
        mov [load_segment], ax          ; not kept on the heap
        mov [status_graphics_segment], ax
        mov ds, ax
        xor si, si
        mov ax, data_segment
        mov es, ax
        mov di, demo_buffer
        mov cx, demo_buffer_size
        shr cx, 1
        cld
        rep movsw
        mov al, 00h                     ; timer 0 reload 4000h: 72.8 interrupts a second
        out 40h, al
        mov al, 40h
        out 40h, al
        push ds
        push es
        mov dx, status_graphics_file_name  ; start-up file 2, where file 1 lay
        call load_packed_file
at 00F6h
        pop es
        pop ds
        mov [status_graphics_segment], ax  ; DS is still file 1's segment
        call show_year_notice
at 00FEh
        call init_sound
at 0101h
        call show_first_logo
at 0104h
        mov ax, 3                       ; the title music
        call play_music
at 010Ah
        call show_logo_with_palette_morph
at 010Dh
        call cache_resources
at 0110h
        test word [cs:switch_flags], switch_foreground_tiles
        jz .sprite_bank
        push ds
        push es
        mov dx, foreground_tiles_file_name  ; start-up file 3, kept on the heap
        call load_packed_file
at 0121h
        pop es
        pop ds
        mov [foreground_graphics_segment], ax
.sprite_bank:
        call load_sprite_bank
at 0129h
        mov ax, [load_segment]          ; below this mark the heap stays for the whole run
        mov [heap_mark], ax
at 012Fh
