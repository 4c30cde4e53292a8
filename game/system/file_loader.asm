; The file loader: the raw copy of a file, the answers to failure (a file that does not open
; is asked for until it is there; anything else prints a text in text mode and stops in a
; loop for ever with interrupts on), and the packed loader with its method test.
;
; Every DOS call of the packed loader and of its three decoders is framed by dos_busy, which
; they reach through the code segment (CS:C667 is DS:2877): while it is set the keyboard
; handler ignores ESC and the BIOS clock tick is left to the BIOS. The raw loader leaves it
; alone.

; load_raw_file: DX = the name in the data segment. Copies up to FFFEh bytes of the file to
; the heap top and raises the heap past them. Out AX = the copy's segment, DS = the data
; segment; BX, CX, DX changed. loader_kind is 1 while it runs, so that a retry after a
; failed open comes back here.
routine load_raw_file
        mov ax, data_segment
        mov ds, ax
        mov byte [loader_kind], loader_kind_raw
        mov ax, dos_open_for_reading
        int dos_interrupt
        jnc .opened
        jmp file_open_failed
.opened:
        mov bx, ax
        mov ax, [load_segment]
        push ax
        push ds
        mov ds, ax
        mov ah, dos_read
        mov cx, 0FFFEh                  ; a longer file is cut here
        mov dx, 0
        int dos_interrupt
        jnc .read
        jmp fatal_read_error
.read:
        mov cl, 4                       ; the bytes read in paragraphs, one more
        shr ax, cl
        inc ax
        pop ds
        add [load_segment], ax
        mov ah, dos_close
        int dos_interrupt
        pop ax
        mov byte [loader_kind], loader_kind_packed
        ret

; critical_error_handler: the INT 24h handler. It never returns to DOS.
routine critical_error_handler
        mov ax, video_text_mode
        int video_interrupt
        mov ax, data_segment
        mov ds, ax
        mov byte [cs:dos_busy_cs], 0
        mov dx, critical_error_message
        mov ah, dos_print_string
        int dos_interrupt
        jmp short fatal_exit_hang

; fatal_bad_packed_file: an LZ77 file with a wrong signature, or a failed seek or read.
routine fatal_bad_packed_file
        mov ax, data_segment
        mov ds, ax
        mov ax, video_text_mode
        int video_interrupt
        mov dx, bad_packed_file_message
        mov ah, dos_print_string
        int dos_interrupt
        jmp short fatal_exit_hang

; fatal_xms_error: a move through the XMS driver did not report success.
routine fatal_xms_error
        mov ax, video_text_mode
        int video_interrupt
        mov ax, data_segment
        mov ds, ax
        mov dx, xms_error_message
        mov ah, dos_print_string
        int dos_interrupt
        jmp short fatal_exit_hang

; fatal_read_error: a failed read of the raw loader or of the Huffman and LZW paths.
routine fatal_read_error
        mov ax, video_text_mode
        int video_interrupt
        mov ax, data_segment
        mov ds, ax
        mov dx, read_error_message
        mov ah, dos_print_string
        int dos_interrupt
        jmp short fatal_exit_hang

; file_open_failed: jumped to by either loader with its registers (DX = the name). Names the
; file, waits for Enter and starts the same loader again; the first caller's return address
; is still on the stack, so a later success returns to it.
routine file_open_failed
        push ax
        push bx
        push cx
        push dx
        push di
        mov ax, video_text_mode
        int video_interrupt
        mov di, dx
        mov dx, open_failed_message
        mov ah, dos_print_string
        int dos_interrupt
        mov dx, di
        mov cx, 5Ah                     ; at most 90 bytes of name
.scan:
        mov al, [di]
        inc di
        or al, al
        loopnz .scan
        mov bl, '$'                     ; DI is one past the NUL: end the text there
        xchg bl, [di]
        mov ah, dos_print_string
        int dos_interrupt
        mov [di], bl
        call prompt_wait_enter
        pop di
        pop dx
        pop cx
        pop bx
        pop ax
        cmp byte [loader_kind], loader_kind_raw
        jne .packed
        jmp load_raw_file
.packed:
        jmp short load_packed_file

; fatal_exit_hang: the closing line of every fatal end, then a loop for ever with interrupts
; on: the timer and keyboard handlers go on, and ESC ends the program (dos_busy is clear).
routine fatal_exit_hang
        mov dx, fatal_exit_message
        mov ah, dos_print_string
        int dos_interrupt
        mov byte [cs:dos_busy_cs], 0
        sti
at 105Dh
.hang:
        jmp .hang

; prompt_wait_enter: DS = the data segment. Asks for Enter and waits for its make code (any
; other key, and Enter's release, keep waiting), then sets the game's video mode again.
routine prompt_wait_enter
        mov byte [cs:dos_busy_cs], 0
        mov dx, prompt_enter_message
        mov ah, dos_print_string
        int dos_interrupt
        mov byte [last_scan_code], 0
.wait:
        cmp byte [last_scan_code], 1Ch
        jne .wait
        jmp set_video_mode

; load_packed_file: DX = the name in the data segment. Opens the file, reads its first six
; bytes into the output area and hands it to its decoder by its first two bytes: B4h 4Ch
; is LZ77, method byte 10h is LZW, anything else Huffman. Every decoder reserves the output
; at the heap top and ends with the file closed, DS = the data segment and AX = the output
; segment.
routine load_packed_file
        mov ax, data_segment
        mov ds, ax
        mov es, ax
        mov byte [cs:dos_busy_cs], 1
        mov ax, dos_open_for_reading
        int dos_interrupt
        mov byte [cs:dos_busy_cs], 0
        jnc .opened
        jmp file_open_failed
.opened:
        mov [cs:loader_handle], ax
        mov bx, ax
        mov ax, [load_segment]
        mov [cs:loader_output_segment], ax
        mov ds, ax
        mov byte [cs:dos_busy_cs], 1
        mov ah, dos_read
        mov cx, 6
        mov dx, 041Ah                   ; the header into the output area
        int dos_interrupt
        jnc .header_read
        jmp fatal_read_error
.header_read:
        dec byte [cs:dos_busy_cs]
        mov si, 041Ah
        lodsw
        cmp ax, diet_magic
        jne .not_lz77
        jmp lz77_load_file
.not_lz77:
        cmp ah, sqz_method_byte_lzw
        je .lzw
        jmp short huffman_path
.lzw:
        jmp lzw_unpack

; The loader's own variables.
code_area loader_variables, loader_handle
        dw 0                            ; loader_handle: the file being unpacked
        dw 0                            ; loader_output_segment: where its data starts
