; The LZ77 form (DietPacking): the loader's entry for it, the decoder the resource cache
; shares, and the refill of its input from a file, DOS memory, EMS pages or an XMS block, as
; lz77_source_kind says.
;
; The file: 17 header bytes (B4h 4Ch, the signature 9Dh 89h 64h 6Ch at offset 4, the unpacked
; size U in bytes 14-16), then 16-bit flag words whose bits are taken from bit 0 up,
; interleaved with the literal, offset and length bytes. A copy reaches up to 8 KB back and
; is copied a byte at a time, so it may repeat its own output.
;
; Decoding registers: DS:SI input, ES:DI output, BP the flag word, DL its bits not yet taken,
; BX the copy offset (BL low, BH high byte), CX the length, DH steps and lengths.

lz77_header_size        equ 11h
lz77_signature_low      equ 899Dh       ; bytes 9Dh 89h at offset 4
lz77_signature_high     equ 6C64h       ; bytes 64h 6Ch at offset 6
lz77_size_high          equ 000Eh       ; bits 2-7: bits 16-21 of U
lz77_size_low           equ 000Fh
lz77_largest_chunk      equ 0F000h
lz77_refill_margin      equ 80h
lz77_end_byte           equ 0FFh

; Take the next bit of the flag word into the carry; after its 16th bit the next word comes.
%macro take_bit 0
        shr bp, 1
        dec dl
        jnz %%taken
        call lz77_refill
%%taken:
%endmacro

; The next flag word into BP, AX left with the used-up one (0), the taken bit back from DL
; into CF: the end of every refill.
%macro next_flag_word 0
        lodsw
        xchg ax, bp
        rcr dl, 1
        mov dl, 10h
        ret
%endmacro

; The output re-based: DI 8000h lower, ES 800h paragraphs higher, AX = the new ES.
%macro rebase_output 0
        sub di, 8000h
        mov ax, es
        add ax, 800h
        mov es, ax
%endmacro

; The LZ77 input state.
code_area lz77_input_state, lz77_bytes_left
        dd 0                            ; lz77_bytes_left: XMS bytes not yet moved
        dw 0                            ; lz77_ems_page: the next page the window slides to
        db 0                            ; lz77_source_kind: 0 file, 1 DOS, 2 EMS, 3 XMS
        dw 0                            ; lz77_chunk_size: the input buffer (file, XMS)
        dw 0                            ; lz77_refill_limit: lz77_chunk_size - 80h

; lz77_load_file: jumped to by the packed loader (or the LZW method test) with BX =
; loader_handle and the source kind 0.
routine lz77_load_file
        mov byte [cs:dos_busy_cs], 1    ; back to the start for the whole header
        mov ax, dos_seek_from_start
        xor cx, cx
        xor dx, dx
        int dos_interrupt
        jnc .at_start
        jmp fatal_bad_packed_file
.at_start:
        dec byte [cs:dos_busy_cs]
        mov ax, data_segment
        mov es, ax
        mov ds, [cs:loader_output_segment]
        inc byte [cs:dos_busy_cs]
        mov ah, dos_read
        mov cx, lz77_header_size
        xor dx, dx                      ; into the output area; the carry is not looked at
        int dos_interrupt
        dec byte [cs:dos_busy_cs]
        cmp word [4], lz77_signature_low
        je .signed_low
        jmp fatal_bad_packed_file
.signed_low:
        cmp word [6], lz77_signature_high
        je .signed
        jmp fatal_bad_packed_file
.signed:
        mov bl, [lz77_size_high]        ; the output: (U >> 4) + 1 paragraphs
        shr bl, 1
        shr bl, 1
        xor bh, bh
        mov ax, [lz77_size_low]
        mov cx, 4
.size:
        shr bx, 1
        rcr ax, 1
        loop .size
        inc ax
        add [es:load_segment], ax
        mov ax, [es:load_segment]
        cmp [cs:memory_top], ax
        ja .room
        jmp fatal_out_of_memory
.room:
        mov ds, ax                      ; the work segment: the input buffer
        mov ax, [cs:memory_top]
        mov bx, ds
        sub ax, bx
        cmp ax, lz77_largest_chunk >> 4
        jb .small
        mov ax, lz77_largest_chunk
        jmp .sized
.small:
        mov cl, 4
        shl ax, cl
.sized:
        mov [cs:lz77_chunk_size], ax
        sub ax, lz77_refill_margin
        mov [cs:lz77_refill_limit], ax
        mov es, [cs:loader_output_segment]
        xor di, di
        xor si, si
        mov cx, [cs:lz77_chunk_size]
        xor dx, dx
        mov bx, [cs:loader_handle]
        inc byte [cs:dos_busy_cs]
        mov ah, dos_read
        int dos_interrupt
        dec byte [cs:dos_busy_cs]
        jnc short lz77_decode
        jmp fatal_bad_packed_file

; lz77_decode: DS:SI the first byte of the bit stream, ES:DI the output (DI = 0), the source
; kind and its state set. Out AX = DS = the data segment (a file: closed, AX = its output
; segment); BX, CX, DX, SI, DI, BP and ES not kept.
routine lz77_decode
        mov dl, 10h
        mov bp, [si]
        inc si
        inc si
        xor cx, cx
.code:
        take_bit
        jnc .copy
        movsb                           ; 1 [b]: a literal
        jmp .code
.copy:
        take_bit
        lodsb                           ; L
        mov bl, al
        mov bh, 0FFh
        jc .long
        take_bit                        ; 0 0 [L]: a short copy
        jnc .no_x
        take_bit                        ; 0 0 [L] 1 x2 x1 x0: H = F7h + x
        rcl bh, 1
        take_bit
        rcl bh, 1
        take_bit
        rcl bh, 1
        dec bh
        jmp .two
.no_x:                                  ; 0 0 [L] 0: the end, or H = FFh
        cmp bl, lz77_end_byte
        jne .two
        jmp .end
.two:
        mov cl, 2
        jmp .copy_bytes
.long:                                  ; 0 1 [L] a ...
        take_bit
        rcl bh, 1
        take_bit
        jc .length
        mov dh, 2
.step:
        take_bit
        jc .step_done
        take_bit
        rcl bh, 1
        shl dh, 1
        cmp dh, 10h
        jb .step
.step_done:
        sub bh, dh
.length:
        mov dh, 2
.unary:
        inc dh
        take_bit
        jc .length_done
        cmp dh, 6
        jne .unary
        take_bit
        jnc .not_seven
        inc dh
        take_bit
        adc dh, 0
.length_done:
        mov cl, dh
        jmp .copy_bytes
.not_seven:
        take_bit
        jnc .three_bits
        lodsb                           ; n + 17
        mov cl, al
        add cx, 11h
        jmp .copy_bytes
.three_bits:                            ; 9 + y
        mov dh, 0
        mov cx, 3
.y:
        take_bit
        rcl dh, 1
        loop .y
        add dh, 9
        mov cl, dh
.copy_bytes:                            ; CX bytes from ES:(DI + BX), a byte at a time
        xchg ax, si
        lea si, [bx + di]
        rep es movsb
        xchg ax, si
        jmp .code
at 15D7h
.end:
        cmp byte [cs:lz77_source_kind], 0
        je lz77_close
        mov ax, data_segment
        mov ds, ax
        ret
at 15E5h
lz77_close:
        mov byte [cs:dos_busy_cs], 1
        mov ah, dos_close
        mov bx, [cs:loader_handle]
        int dos_interrupt
at 15F4h
        dec byte [cs:dos_busy_cs]
        mov ax, data_segment
        mov ds, ax
        mov ax, [cs:loader_output_segment]
        ret

; The refills of the EMS and XMS sources (lz77_refill below picks one by the source kind);
; each ends with the next flag word. DS:SI the input, ES:DI the output, the taken bit in DL.
; Every register the refill keeps is saved around the driver's calls.

; XMS: the output re-based past F000h; once SI passes the limit the buffer is loaded again
; from its start, with the bytes not yet taken followed by the next ones.
code_area lz77_refill_from_xms, 1603h
        cmp di, 0F000h
        jb .output_kept
        rebase_output
.output_kept:
        cmp si, [cs:lz77_refill_limit]
        jbe .done
        push es
        push di
        push bx
        push cx
        push dx
        push ds
        mov ax, [cs:lz77_chunk_size]    ; the bytes not yet taken are moved again
        sub ax, si
        mov bx, data_segment
        mov ds, bx
        sub [xms_move_source_offset], ax
        sbb word [xms_move_source_offset + 2], 0
        add [cs:lz77_bytes_left], ax
        adc word [cs:lz77_bytes_left + 2], 0
        mov ax, [cs:lz77_chunk_size]    ; a buffer full, or what is left
        cmp word [cs:lz77_bytes_left + 2], 0
        jne .take
        cmp ax, [cs:lz77_bytes_left]
        jbe .take
        mov ax, [cs:lz77_bytes_left]
.take:
        sub [cs:lz77_bytes_left], ax
        sbb word [cs:lz77_bytes_left + 2], 0
        mov [xms_move_length], ax
        push ax
        inc byte [cs:dos_busy_cs]
        mov ah, xms_move
        mov si, xms_move_record
        call far [xms_entry]
        cmp ax, 1
        je .moved
        jmp fatal_xms_error
.moved:
        dec byte [cs:dos_busy_cs]
        pop ax
        add [xms_move_source_offset], ax
        adc word [xms_move_source_offset + 2], 0
        pop ds
        pop dx
        pop cx
        pop bx
        pop di
        pop es
        xor si, si
.done:
        next_flag_word

; EMS: the output re-based past F000h (no room: out of memory); the two-page window slid by
; a page once SI reaches 7F80h.
lz77_refill_from_ems:
        cmp di, 0F000h
        jb .output_kept
        rebase_output
        cmp ax, [cs:memory_top]
        jb .output_kept
        jmp fatal_out_of_memory
.output_kept:
        cmp si, 7F80h
        jb .done
        push bx
        push cx
        push dx
        push si
        push di
        push ds
        mov ax, data_segment
        mov ds, ax
        mov ax, ems_map_page0
        mov bx, [cs:lz77_ems_page]
        mov dx, [ems_handle]
        int ems_interrupt
        mov ax, ems_map_page1
        mov bx, [cs:lz77_ems_page]
        inc bx
        mov dx, [ems_handle]
        int ems_interrupt
        pop ds
        pop di
        pop si
        pop dx
        pop cx
        pop bx
        inc word [cs:lz77_ems_page]
        sub si, 4000h
.done:
        next_flag_word

; lz77_take_bit: one bit into the carry, the next word after the 16th. No routine calls it.
routine lz77_take_bit
        shr bp, 1
        dec dl
        jz short lz77_refill
at 16FFh
        ret

; lz77_refill: called right after the 16th bit of BP was taken (DL = 0, CF = that bit). Out
; BP = the next word, DL = 10h, AX = 0 (the used-up word), CF as on entry; may move DS:SI
; and ES:DI; keeps BX, CX, DH and the segment registers other than ES.
routine lz77_refill
        rcl dl, 1                       ; the bit kept in DL
        cmp byte [cs:lz77_source_kind], 1
        je lz77_next_word               ; DOS memory: the whole copy is there
        cmp byte [cs:lz77_source_kind], 2
        jne .not_ems
        jmp lz77_refill_from_ems
.not_ems:
        cmp byte [cs:lz77_source_kind], 3
        jne .file
        jmp lz77_refill_from_xms
.file:                                  ; a file (any other kind)
        cmp si, [cs:lz77_refill_limit]
        jb .output
        push es                         ; the rest of the buffer to its start
        push di
        push cx
        push bx
        push dx
        mov ax, ds
        mov es, ax
        mov cx, [cs:lz77_chunk_size]
        sub cx, si
        mov di, 0
        rep movsb
        mov dx, di                      ; and as many bytes read behind it
        mov cx, [cs:lz77_chunk_size]
        sub cx, di
        mov bx, [cs:loader_handle]
        inc byte [cs:dos_busy_cs]
        mov ah, dos_read
        int dos_interrupt
        dec byte [cs:dos_busy_cs]
        pop dx
        pop bx
        pop cx
        pop di
        pop es
        jnc .read
        jmp fatal_bad_packed_file
.read:
        mov si, 0
        jmp short lz77_next_word
.output:
        cmp di, 0C000h
        jb lz77_next_word
        rebase_output

; The next flag word, for DOS memory at once.
lz77_next_word:
        next_flag_word
