; The resource cache: eighteen files the game needs again and again (music modules,
; full-screen pictures, the common tiles), addressed by number. At start-up cache_resources
; copies what it can, still packed in the LZ77 form, into expanded memory (EMS), extended
; memory (XMS) or the DOS heap; load_resource then delivers a resource unpacked, from its
; file or by running the LZ77 decoder over the cached copy. Music goes to the fixed music
; buffer, everything else to the heap top (not reserved: the next load overwrites it).
;
; A resource's entry is spread over parallel tables: resource_names (the n-th NUL-terminated
; string), resource_cache_order, resource_size_kb, resource_flags (bit 0 now playing, bits
; 1-2 the storage kind: 0 file, 1 DOS memory, 2 EMS, 3 XMS; bit 3 not music; bit 4 never in
; XMS) and resource_location (4 bytes each: the segment of a DOS copy, or the KB where an EMS
; or XMS copy starts).

flag_dos_allowed        equ 02h         ; bit 1: may be cached in DOS memory (kind 1)
flag_kind_bits          equ 06h
flag_kind_ems           equ 04h
flag_kind_xms           equ 06h
flag_to_heap            equ 08h         ; bit 3: not music
flag_never_xms          equ 10h
music_paragraphs        equ 105Bh       ; copied whatever the module's size
lz77_stream_start       equ 11h         ; the bit stream after the 17 header bytes
xms_header_bytes        equ 18h
ems_vector_segment      equ ems_interrupt * 4 + 2
ems_device_name_offset  equ 000Ah       ; in the driver's segment
multiplex_interrupt     equ 2Fh

; KB in AX to bytes in DX:AX.
%macro kb_to_bytes 0
        mov dx, ax
        mov cl, 6
        shr dx, cl
        mov cl, 10
        shl ax, cl
%endmacro

; AX := the output segment of load_resource: the heap top, or the music buffer for a module.
%macro output_segment 0
        cmp byte [resource_to_heap], 0
        je %%music
        mov ax, [load_segment]
        jmp %%done
%%music:
        mov ax, [music_segment]
%%done:
%endmacro

; The move the record at xms_move_record describes, with dos_busy raised around the call
; of the XMS driver; anything but AX = 1 back is fatal.
%macro xms_move_checked 0
        inc byte [dos_busy]
        mov ah, xms_move
        mov si, xms_move_record
        call far [xms_entry]
        dec byte [dos_busy]
        cmp ax, 1
        je %%moved
        jmp fatal_xms_error
%%moved:
%endmacro

; The nine registers a routine that keeps them all saves, in the game's usual order.

; load_resource: CX = the resource number, DS = the data segment. Out AX = load_segment
; (where a heap resource now starts); DS = the data segment, but for a module loaded from its
; file, where DS and ES are the caller's. BX, CX, DX, SI, DI, ES changed.
routine load_resource
        mov si, cx
        mov al, [si + resource_flags]
        and al, flag_to_heap
        mov [resource_to_heap], al
        mov bl, [si + resource_flags]
        shr bl, 1
        and bl, 3                       ; the storage kind
        jnz .cached
        call get_resource_file_name     ; kind 0: the file itself
        push word [load_segment]
        cmp byte [resource_to_heap], 0
        je .module
        call load_packed_file
        pop word [load_segment]
        jmp .return
.module:
        push ds
        push es
        call load_packed_file
        mov dx, [music_segment]
        mov bx, music_paragraphs
.paragraph:                             ; a paragraph at a time into the music buffer
        mov ds, ax
        mov es, dx
        xor si, si
        xor di, di
        mov cx, 8
        rep movsw
        inc ax
        inc dx
        dec bx
        jnz .paragraph
        pop es
        pop ds
        pop word [load_segment]
        jmp .return
.cached:                                ; the output: the heap top or the music buffer
        output_segment
        mov es, ax
        xor di, di
        cmp bl, 1
        jne .not_dos
        mov bx, si                      ; kind 1: the copy in DOS memory
        shl bx, 1
        shl bx, 1
        mov ax, [bx + resource_location]
        mov ds, ax
        mov si, lz77_stream_start
        mov byte [cs:lz77_source_kind], 1
        call lz77_decode
        jmp .decoded
.not_dos:
        cmp bl, 2
        jne .xms
        mov bx, si                      ; kind 2: its first two pages in the frame
        shl bx, 1
        shl bx, 1
        mov ax, [bx + resource_location]
        push ax
        mov bx, ax
        mov cl, 4
        shr bx, cl
        mov ax, ems_map_page0
        mov dx, [ems_handle]
        int ems_interrupt
        mov ax, ems_map_page1
        inc bx
        mov dx, [ems_handle]
        int ems_interrupt
        mov [cs:lz77_ems_page], bx
        pop si
        and si, 0Fh                     ; the KB within its page
        mov cl, 10
        shl si, cl
        add si, lz77_stream_start
        mov ds, [ems_frame_segment]
        mov byte [cs:lz77_source_kind], 2
        call lz77_decode
        jmp .decoded
.xms:                                   ; kind 3: its header first, for the unpacked size
        push si
        mov al, [si + resource_size_kb]
        xor ah, ah
        kb_to_bytes
        mov [cs:lz77_bytes_left], ax
        mov [cs:lz77_bytes_left + 2], dx
        mov word [xms_move_length], xms_header_bytes
        mov word [xms_move_length + 2], 0
        mov ax, [xms_handle]
        mov [xms_move_source_handle], ax
        mov bx, si
        shl bx, 1
        shl bx, 1
        mov ax, [bx + resource_location]
        kb_to_bytes
        mov [xms_move_source_offset], ax
        mov [xms_move_source_offset + 2], dx
        mov word [xms_move_dest_handle], 0
        mov word [xms_move_dest_offset], resource_header_buffer
        mov [xms_move_dest_offset + 2], ds
        xms_move_checked
        mov bl, [resource_header_buffer + 0Eh]  ; (U >> 4) + 1
        shr bl, 1
        shr bl, 1
        xor bh, bh
        mov ax, [resource_header_buffer + 0Fh]
        mov cx, 4
.size:
        shr bx, 1
        rcr ax, 1
        loop .size
        inc ax
        cmp byte [resource_to_heap], 0
        jne .reserved
        xor ax, ax                      ; a module: nothing on the heap
.reserved:
        add ax, [load_segment]          ; the chunk buffer above the output
        cmp ax, [cs:memory_top]
        jb .room
        jmp fatal_out_of_memory
.room:
        mov [xms_move_dest_offset + 2], ax
        mov bx, [cs:memory_top]
        sub bx, ax
        cmp bx, 0F00h
        jbe .small
        mov bx, 0F000h
        jmp .chunk_sized
.small:
        mov cl, 4
        shl bx, cl
.chunk_sized:
        mov [cs:lz77_chunk_size], bx
        sub bx, 80h
        mov [cs:lz77_refill_limit], bx
        mov ax, [cs:lz77_chunk_size]    ; the first chunk, header included
        cmp word [cs:lz77_bytes_left + 2], 0
        jne .take
        cmp ax, [cs:lz77_bytes_left]
        jbe .take
        mov ax, [cs:lz77_bytes_left]
.take:
        sub [cs:lz77_bytes_left], ax
        sbb word [cs:lz77_bytes_left + 2], 0
        mov [xms_move_length], ax
        mov word [xms_move_length + 2], 0
        mov word [xms_move_dest_handle], 0
        mov word [xms_move_dest_offset], 0
        pop si
        mov bx, si                      ; from the resource's start
        shl bx, 1
        shl bx, 1
        mov ax, [bx + resource_location]
        kb_to_bytes
        mov [xms_move_source_offset], ax
        mov [xms_move_source_offset + 2], dx
        mov ax, [xms_handle]
        mov [xms_move_source_handle], ax
        xms_move_checked
        mov ax, [xms_move_length]       ; the next move starts behind it
        add [xms_move_source_offset], ax
        adc word [xms_move_source_offset + 2], 0
        output_segment                  ; the output again
        mov es, ax
        xor di, di
        mov si, lz77_stream_start
        mov bx, [xms_move_dest_offset + 2]  ; the chunk buffer
        mov ds, bx
        mov byte [cs:lz77_source_kind], 3
        call lz77_decode
.decoded:
        mov byte [cs:lz77_source_kind], 0
        mov ax, [load_segment]
at 06D4h
.return:
        ret

; fatal_out_of_memory: no room below memory_top. Does not return.
routine fatal_out_of_memory
        mov ax, video_text_mode
        int video_interrupt
        mov ax, data_segment
        mov ds, ax
        mov dx, out_of_memory_message
        mov ah, dos_print_string
        int dos_interrupt
        jmp fatal_exit_hang

; cache_resources: once at start-up, after the sound set-up. Loads DS with the data segment.
routine cache_resources
        mov ax, data_segment
        mov ds, ax
        test byte [cs:switch_flags], switch_cache
        jnz .ems
        xor si, si                      ; switch L: every resource stays a file
        mov cx, resource_count
.file:
        and byte [si + resource_flags], ~flag_dos_allowed & 0FFh
        inc si
        loop .file
at 08F6h
        ret
.ems:                                   ; the EMS driver: its name, status, frame, pages
        test byte [cs:switch_flags], switch_ems_cache
        jz .xms
        xor ax, ax
        mov es, ax
        mov es, [es:ems_vector_segment]
        mov di, ems_device_name_offset
        mov si, ems_device_name
        mov cx, 8
        repe cmpsb
        jne .xms
        mov ah, 40h
        int ems_interrupt
        cmp ah, 0
        jnz .xms
        mov ah, 41h
        int ems_interrupt
        cmp ah, 0
        jnz .xms
        mov [ems_frame_segment], bx
        mov ah, 42h
        int ems_interrupt
        cmp ah, 0
        jnz .xms
        mov ax, bx                      ; 16 KB a page
        shl ax, 1
        shl ax, 1
        shl ax, 1
        shl ax, 1
        mov [ems_free_kb], ax
        cmp bx, 0
        je .xms
        mov ah, 43h                     ; all free pages
        int ems_interrupt
        cmp ah, 0
        jnz .xms
        mov [ems_handle], dx
.xms:                                   ; XMS only when running from A: or B:
        test byte [cs:switch_flags], switch_xms_cache
        jz .resources
        mov ah, dos_current_drive
        int dos_interrupt
        cmp al, 1
        ja .resources
        mov ax, 4300h
        int multiplex_interrupt
        cmp al, 80h
        jne .resources
        mov ax, 4310h
        int multiplex_interrupt
        mov [xms_entry], bx
        mov [xms_entry + 2], es
        mov ah, 08h
        call far [xms_entry]
        mov [xms_free_kb], ax           ; the largest free block
        mov dx, [xms_free_kb]           ; all of it
        mov ah, 09h
        call far [xms_entry]
        cmp ax, 0
        je .resources
        mov [xms_handle], dx
.resources:
        xor di, di
.next:                                  ; the resources in cache order
        cmp di, resource_count
        jb .resource
        jmp .done
.resource:
        mov bl, [di + resource_cache_order]
        xor bh, bh
        mov si, bx
        mov al, [si + resource_flags]
        cmp byte [cs:blaster_mode], 1
        jne .no_blaster
        test al, flag_to_heap
        jnz .eligible
        test byte [cs:switch_flags], switch_no_music
        jnz .skip
        jmp .eligible
.no_blaster:
        test al, flag_to_heap
        jz .skip
.eligible:
        mov al, [si + resource_size_kb]
        xor ah, ah
        cmp [ems_free_kb], ax
        jb .not_ems
        cmp word [ems_handle], no_handle
        je .not_ems
        call cache_resource_in_ems
        sub [ems_free_kb], ax
        jmp .skip
.not_ems:
        cmp [xms_free_kb], ax
        jb .not_xms
        cmp word [xms_handle], no_handle
        je .not_xms
        test byte [si + resource_flags], flag_never_xms
        jnz .not_xms
        sub [xms_free_kb], ax
        call cache_resource_in_xms
        add [xms_next_kb], ax
        jmp .skip
.not_xms:
        test byte [si + resource_flags], flag_dos_allowed
        jz .skip
        test byte [cs:switch_flags], switch_dos_cache
        jz .stays_file
        call cache_resource_in_dos
        mov bx, si
        shl bx, 1
        shl bx, 1
        mov [bx + resource_location], ax
        jmp .skip
.stays_file:                            ; switch D
        and byte [si + resource_flags], ~flag_dos_allowed & 0FFh
.skip:
        inc di
        jmp .next
at 0A2Bh
.done:
        ret

; cache_resource_in_ems: SI = the resource number. The file is loaded raw at the heap top
; (only borrowed) and copied into the EMS pages from ems_next_kb on, a page at a time through
; physical page 0. All registers kept.
routine cache_resource_in_ems
        save_nine_registers
        push si
        mov cx, si
        call get_resource_file_name
        pop si
        push word [load_segment]
        call load_raw_file
        mov [load_segment], ax
        and byte [si + resource_flags], ~flag_kind_bits & 0FFh
        or byte [si + resource_flags], flag_kind_ems
        mov bx, si
        shl bx, 1
        shl bx, 1
        mov ax, [ems_next_kb]
        mov [bx + resource_location], ax
        mov es, [ems_frame_segment]
        mov cl, [si + resource_size_kb]
        xor ch, ch
.page:
        jcxz .copied
        push cx
        mov bx, [ems_next_kb]           ; its logical page at physical page 0
        shr bx, 1
        shr bx, 1
        shr bx, 1
        shr bx, 1
        mov dx, [ems_handle]
        mov ax, ems_map_page0
        int ems_interrupt
        pop cx
        mov ax, [ems_next_kb]
        and ax, 0Fh
        mov bx, 10h                     ; the KB that fit into this page
        sub bx, ax
        cmp bx, cx
        jbe .fits
        mov bx, cx
.fits:
        push cx
        push si
        push ds
        mov di, [ems_next_kb]           ; from the KB where the page is not yet used
        and di, 0Fh
        mov cl, 10
        shl di, cl
        mov ax, bx
        mov cl, 9
        shl ax, cl
        mov cx, ax
        mov ds, [load_segment]
        xor si, si
        rep movsw
        pop ds
        pop si
        pop cx
        sub cx, bx
        mov ax, bx                      ; the raw copy's next KB
        shl ax, 1
        shl ax, 1
        shl ax, 1
        shl ax, 1
        shl ax, 1
        shl ax, 1
        add [load_segment], ax
        add [ems_next_kb], bx
        jmp .page
.copied:
        pop word [load_segment]
        restore_nine_registers
        ret

; cache_resource_in_xms: SI = the resource number, AX = its size in KB. The file is loaded
; raw at the heap top and moved into the XMS block at xms_next_kb. All registers kept.
routine cache_resource_in_xms
        save_nine_registers
        mov bx, si
        shl bx, 1
        shl bx, 1
        mov dx, [xms_next_kb]
        mov [bx + resource_location], dx
        and byte [si + resource_flags], ~flag_kind_bits & 0FFh
        or byte [si + resource_flags], flag_kind_xms
        xor dx, dx                      ; KB to bytes in DX:AX
        mov cx, 10
.kb_length:
        shl ax, 1
        rcl dx, 1
        loop .kb_length
        mov [xms_move_length], ax
        mov [xms_move_length + 2], dx
        mov word [xms_move_source_handle], 0
        mov word [xms_move_source_offset], 0
        mov ax, [load_segment]
        mov [xms_move_source_offset + 2], ax
        mov ax, [xms_handle]
        mov [xms_move_dest_handle], ax
        mov dx, [xms_next_kb]
        mov ax, dx
        xor dx, dx
        mov cx, 10
.kb_destination:
        shl ax, 1
        rcl dx, 1
        loop .kb_destination
        mov [xms_move_dest_offset], ax
        mov [xms_move_dest_offset + 2], dx
        push si
        mov cx, si
        call get_resource_file_name
        pop si
        push word [load_segment]
        call load_raw_file
        pop word [load_segment]
        add byte [dos_busy], 1
        mov ah, xms_move
        mov si, xms_move_record
        call far [xms_entry]
        cmp ax, 1
        je .moved
        jmp fatal_xms_error
.moved:
        sub byte [dos_busy], 1
        restore_nine_registers
        ret

; cache_resource_in_dos: SI = the resource number. The raw copy stays on the heap. Out AX =
; its segment; CX and SI kept.
routine cache_resource_in_dos
        push cx
        push si
        mov cx, si
        call get_resource_file_name
        call load_raw_file
        pop si
        pop cx
        ret

; get_resource_file_name: CX = the resource number. Out DX = its name (the CX-th string of
; resource_names); SI changed.
routine get_resource_file_name
        mov si, resource_names
        jcxz .found
.name:
        inc si
        cmp byte [si], 0
        jne .name
        loop .name
        inc si
.found:
        mov dx, si
        ret
