; The decoders of the two container methods: Huffman coding with runs (method 00h) and LZW
; (method 10h; code 256 clears the dictionary, 257 ends). Both read the file through DOS in
; fixed chunks into a work segment W, the paragraph right after the reserved output, and
; write the output from loader_output_segment:0000 upward. They trust the file: the output
; is not bounded by the header's size, tree entries and codes are not checked, and the
; Huffman path decodes until a chunk read returns nothing.

; (S >> 4) + 1 from the header's first four bytes, BX (bytes 0-1) over AX (bytes 2-3): the
; unpacked size in paragraphs, one more.
%macro size_in_paragraphs 0
        mov cx, 4
%%shift:
        shr bx, 1
        rcr ax, 1
        loop %%shift
        inc ax
%endmacro

; The output reserved: AX paragraphs more at the heap top (ES = the data segment), and AX =
; the new load_segment, the work segment, which must lie below memory_top.
%macro reserve_output 0
        add [es:load_segment], ax
        mov ax, [es:load_segment]
        cmp [cs:memory_top], ax
        ja %%room
        jmp fatal_out_of_memory
%%room:
%endmacro

; The end of a load, in two steps: the file closed, then DS = the data segment and AX = the
; output segment for the caller of load_packed_file.
%macro close_loaded_file 0
        mov byte [cs:dos_busy_cs], 1
        mov ah, dos_close
        mov bx, [cs:loader_handle]
        int dos_interrupt
%endmacro
%macro return_output_segment 0
        dec byte [cs:dos_busy_cs]
        mov ax, data_segment
        mov ds, ax
        mov ax, [cs:loader_output_segment]
        ret
%endmacro

; The Huffman work area in W.
huff_words_left equ 0000h               ; bytes of the chunk not yet taken as words (+2)
huff_tree       equ 0006h               ; the code tree: pairs of words, bit 15 marks a leaf
huff_chunk      equ 041Ah               ; the input chunk
huff_chunk_size equ 2800h
huff_rebase_offset equ 4000h            ; ES:DI re-based once DI reaches it

; The Huffman path, jumped to by load_packed_file with DS = the output segment, SI = 041Ch
; (header bytes 2-5 still to be read there), AX = header bytes 0-1, ES = the data segment
; and the file at offset 6.
code_area huffman_path, 10D7h
        mov bx, ax                      ; the size: bytes 0-3 shifted right by 4, plus 1
        lodsw
        size_in_paragraphs
        mov cx, [si]                    ; T, the tree's size
        reserve_output
        mov ds, ax                      ; DS = W
        mov bx, [cs:loader_output_segment]
        mov es, bx
        mov byte [cs:dos_busy_cs], 1
        mov bx, [cs:loader_handle]
        mov ah, dos_read
        mov dx, huff_tree
        int dos_interrupt
        jnc .tree_read
        jmp fatal_read_error
.tree_read:
        dec byte [cs:dos_busy_cs]
        mov dl, 1                       ; the first symbol takes a word at once
        mov word [huff_words_left], 2   ; and that word reads the first chunk
        mov di, 0
at 1129h
.symbol:
        xor bx, bx
        call huff_get_symbol
        or bh, bh
        jnz .run
        mov [es:di], bl                 ; a literal
        inc di
        jmp .rebase
.run:                                   ; a run of the byte before ES:DI
        cmp bl, 2
        jb .counted
        mov cl, bl                      ; BL times
        mov ch, 0
        mov bp, ax
        mov al, [es:di - 1]
        rep stosb
        mov ax, bp
        jmp .rebase
.counted:
        or bl, bl
        jnz .two_counts
        xor bx, bx                      ; the count is the next symbol
        call huff_get_symbol
        mov cx, bx
        mov bp, ax
        mov al, [es:di - 1]
        rep stosb
        mov ax, bp
        jmp .rebase
.two_counts:
        xor bx, bx                      ; the count is the low bytes of the next two
        call huff_get_symbol
        mov ch, bl
        xor bx, bx
        call huff_get_symbol            ; a chunk read here leaves CH = 28h
        mov cl, bl
        mov bp, ax
        mov al, [es:di - 1]
        rep stosb
        mov ax, bp
at 117Ch
.rebase:
        cmp di, huff_rebase_offset
        jb .symbol
        mov bx, es
        add bx, 3FFh
        mov es, bx
        sub di, 3FF0h
        jmp .rebase

; The next 16 bits of the stream for huff_get_symbol, the byte first in the file high; a
; new chunk when this one is used up.
at 1190h
huff_next_word:
        sub word [huff_words_left], 2
        jnz .word
at 1197h
        push bx
        push di
        mov byte [cs:dos_busy_cs], 1
        mov bx, [cs:loader_handle]
        mov cx, huff_chunk_size
        mov dx, huff_chunk
        mov ah, dos_read
        int dos_interrupt
        pop di
        pop bx
        jnc .chunk_read
        jmp fatal_read_error
.chunk_read:
        dec byte [cs:dos_busy_cs]
        mov [huff_words_left], ax
        or ax, ax
        jz short huffman_end                  ; the file is used up
        and ax, 1                       ; an odd count: the next even one
        add [huff_words_left], ax
        mov si, huff_chunk
.word:
        lodsw
        xchg ah, al
        mov dl, 11h

; huff_get_symbol: BX = 0 (the root pair), AX the bit word, DL one more than its bits not yet
; taken, SI the next word, DS = W. Walks the tree a bit at a time; out BX = the symbol.
routine huff_get_symbol
        dec dl
        jz short huff_next_word
        rol ax, 1                       ; the next bit leaves bit 15
        jnc .left
        inc bx
        inc bx
.left:
        mov bx, [bx + huff_tree]
        or bx, bx
        jns huff_get_symbol
        and bh, 7Fh
        ret

; The end of the Huffman path: the symbol being read is dropped with its return address.
at 11E5h
huffman_end:
        pop bx
        close_loaded_file
at 11F5h
        return_output_segment

; The LZW work area in W.
lzw_bits_valid  equ 0000h               ; bits in the buffer, counted from lzw_carry
lzw_bit_position equ 0002h              ; of the next code, counted from lzw_carry
lzw_first_byte  equ 0004h               ; first byte of the string output last
lzw_previous    equ 0005h               ; word
lzw_current     equ 0007h               ; word
lzw_width       equ 0009h               ; byte, 9 to 12
lzw_width_limit equ 000Ah               ; the next free code at which the width grows
lzw_next_free   equ 000Ch
lzw_carry       equ 000Eh               ; the last two bytes of the previous chunk
lzw_chunk       equ 0010h
lzw_chunk_size  equ 1C00h
lzw_suffixes    equ 1C10h               ; a byte a code
lzw_prefixes    equ 2C10h               ; a word a code
lzw_stack       equ 4C10h
lzw_clear_code  equ 100h
lzw_end_code    equ 101h
lzw_first_free  equ 102h
lzw_table_size  equ 1000h
lzw_rebase_offset equ 8000h

; lzw_unpack: jumped to by load_packed_file with BX = loader_handle.
routine lzw_unpack
        mov byte [cs:dos_busy_cs], 1    ; back to the start for the header
        mov ax, dos_seek_from_start
        xor cx, cx
        xor dx, dx
        int dos_interrupt
        mov byte [cs:dos_busy_cs], 0
        mov ax, data_segment
        mov es, ax
        mov ds, [cs:loader_output_segment]
        mov byte [cs:dos_busy_cs], 1
        mov ah, dos_read
        mov cx, 4
        mov dx, lzw_carry               ; into the output area
        int dos_interrupt
        jnc .header_read
        jmp fatal_read_error
.header_read:
        mov byte [cs:dos_busy_cs], 0
        mov al, [lzw_carry + 1]
        and al, 0F0h
        cmp al, sqz_method_byte_lzw
        je .lzw
        jmp lz77_load_file
.lzw:
        mov di, 0
        mov bx, [lzw_carry]             ; the size, as the Huffman path takes it
        mov ax, [lzw_carry + 2]
        size_in_paragraphs
        reserve_output
        mov ds, ax                      ; DS = W
        mov bx, [cs:loader_output_segment]
        mov es, bx
        mov word [lzw_bits_valid], 0
        mov word [lzw_bit_position], 0
at 128Ah
.chain:
        call lzw_reset_dictionary
        call lzw_read_code
        cmp ax, lzw_end_code
        je .end_code
        mov [lzw_previous], ax          ; stored as its low byte, whatever its value
        mov [lzw_first_byte], al
        stosb
at 129Ch
.next:
        call lzw_read_code
        cmp ax, lzw_clear_code
        je .chain
        cmp ax, lzw_end_code
.end_code:
        je lzw_end
        mov [lzw_current], ax
        mov si, lzw_stack
        cmp ax, [lzw_next_free]
        jb .unstack_code
        mov bl, [lzw_first_byte]        ; not defined yet: the previous string and its
        mov [si], bl                    ; own first byte
        inc si
        mov ax, [lzw_previous]
.unstack_code:
        cmp ax, lzw_clear_code
        jb .last
        mov bx, ax
        mov dl, [bx + lzw_suffixes]
        mov [si], dl
        inc si
        shl bx, 1
        mov ax, [bx + lzw_prefixes]
        jmp .unstack_code
.last:
        mov [si], al
        inc si
        mov [lzw_first_byte], al
.out:
        dec si
        mov al, [si]
        stosb
        cmp di, lzw_rebase_offset
        jb .stored
        mov bx, es
        add bx, 800h
        mov es, bx
        sub di, lzw_rebase_offset
.stored:
        cmp si, lzw_stack
        jne .out
        mov ax, [lzw_next_free]
        cmp ax, lzw_table_size
        jae .full
        mov bx, ax
        mov al, [lzw_first_byte]
        mov [bx + lzw_suffixes], al
        shl bx, 1
        mov ax, [lzw_previous]
        mov [bx + lzw_prefixes], ax
        inc word [lzw_next_free]
.full:
        mov ax, [lzw_current]
        mov [lzw_previous], ax
        jmp .next

at 131Eh
lzw_end:
        close_loaded_file
at 132Dh
        return_output_segment

; lzw_reset_dictionary: DS = W.
routine lzw_reset_dictionary
        mov byte [lzw_width], 9
        mov word [lzw_width_limit], 200h
        mov word [lzw_next_free], lzw_first_free
        ret

; lzw_read_code: DS = W, ES:DI the output. Out AX = the next code; BX, CX, DX, SI changed;
; ES:DI re-based when a chunk is read.
routine lzw_read_code
        mov ax, [lzw_next_free]
        cmp ax, [lzw_width_limit]
        jne .width_kept
        cmp byte [lzw_width], 12
        je .width_kept
        inc byte [lzw_width]
        shl word [lzw_width_limit], 1
.width_kept:
        mov si, [lzw_bit_position]
        mov bx, si
        mov al, [lzw_width]
        xor ah, ah
        add bx, ax
        cmp [lzw_bits_valid], bx
        jae .extract
at 1379h
        mov ax, [lzw_bit_position]      ; the next chunk behind the last two bytes
        add ax, 10h
        sub ax, [lzw_bits_valid]
        mov [lzw_bit_position], ax
        mov ax, [lzw_chunk + lzw_chunk_size - 2]
        mov [lzw_carry], ax
        mov byte [cs:dos_busy_cs], 1
        mov bx, [cs:loader_handle]
        mov cx, lzw_chunk_size
        mov dx, lzw_chunk
        mov ah, dos_read
        int dos_interrupt
        jnc .chunk_read
        jmp fatal_read_error
.chunk_read:
        dec byte [cs:dos_busy_cs]
        inc ax                          ; the bits: the two bytes kept and those read
        inc ax
        shl ax, 1
        shl ax, 1
        shl ax, 1
        mov [lzw_bits_valid], ax
        mov ax, di                      ; ES:DI re-based: DI below 16
        shr ax, 1
        shr ax, 1
        shr ax, 1
        shr ax, 1
        mov bx, es
        add ax, bx
        mov es, ax
        and di, 0Fh
        mov si, [lzw_bit_position]
at 13CDh
.extract:
        mov bx, si                      ; k: the byte that holds the code's first bit
        shr bx, 1
        shr bx, 1
        shr bx, 1
        and si, 7                       ; m: that bit, counted from the byte's top
        mov cx, si
        mov ah, [bx + lzw_carry]        ; the two bytes, the first one high
        mov al, [bx + lzw_carry + 1]
        shl ax, cl                      ; the code's first bit at the top
        mov dl, [lzw_width]
        mov dh, 0
        add cl, dl
        cmp cl, 16
        jbe .in_two_bytes
        mov dh, [bx + lzw_carry + 2]    ; past them: the top bits of the third byte
        mov cx, 8                       ; 8 - m
        sub cx, si
        shr dh, cl
        or al, dh
        mov dh, 0
.in_two_bytes:
        add [lzw_bit_position], dx
        mov cx, 16
        sub cx, dx
        shr ax, cl
        ret
