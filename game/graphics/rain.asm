; Rain: a per-level schedule raises and lowers the number of particles over the level's
; running time, and that many particles fall as short streaks of colour 15 drawn straight
; into the back page after everything else (the page is composed afresh each frame, so
; nothing is erased). A particle is a byte offset into the play area that moves two lines
; down and one byte left a frame; the camera's column is taken off it, so the rain drifts
; against the scrolling. Each frame one random particle is thrown somewhere new.

; update_rain: DS = data segment. DS, DI kept; AX, BX, CX, DX, SI, BP, ES changed; with
; rain, write mode 0 with the OR function and map mask 0Fh left set.
routine update_rain
        inc word [rain_timer]
        test word [frame_counter], 3
        jnz .particles                  ; the schedule works every fourth frame
        mov bx, [rain_schedule_ptr]
        mov ax, [bx]
        cmp ax, rain_schedule_end
        je .particles                   ; no schedule for this level
        cmp ax, [rain_timer]
        jae .clamp                      ; the entry has not started yet
        mov ax, [bx + rain_entry_change]
        add [rain_intensity], ax
        mov ax, [bx + rain_entry_size]  ; the next entry's start
        cmp ax, [rain_timer]
        jae .clamp
        add word [rain_schedule_ptr], rain_entry_size
.clamp:
        mov ax, [rain_intensity]        ; 0 .. the entry's maximum
        or ax, ax
        jns .maximum
        xor ax, ax
.maximum:
        cmp ax, [bx + rain_entry_maximum]
        jle .store
        mov ax, [bx + rain_entry_maximum]
.store:
        mov [rain_intensity], ax
.particles:
        mov cx, [rain_intensity]
        jcxz .leave
        mov ax, video_segment
        mov es, ax
        mov dx, vga_graphics_index
        mov ax, (gc_function_or << 8) | gc_data_rotate   ; writes ORed with the latches
        out dx, ax
        mov ax, (write_mode_0 << 8) | gc_mode
        out dx, ax
        mov dx, vga_sequencer_index
        mov ax, (all_planes << 8) | seq_map_mask
        out dx, ax
        mov bp, cx                      ; the first n - n/2 particles get a second line
        shr bp, 1
        mov si, rain_particles
.particle:
        lodsw
        add ax, 4Fh                     ; two lines down, one byte left
        mov [si - 2], ax
        push cx
        mov cl, al
        rol cl, 1
        and cl, 3                       ; the pixel in the byte
        sub ax, [camera_x]
        and ax, 1FFFh
        cmp ax, 1B58h
        jb .draw
        sub ax, 1B58h                   ; past line 174: back to the top
        mov [si - 2], ax
.draw:
        mov bx, [draw_page]
        add bx, ax
        mov dl, 2
        shl dl, cl
        xchg dl, [es:bx]                ; the read loads the latches, the OR sets the pixel
        mov dh, 3                       ; in all four planes: colour 15
        shl dh, cl
        pop cx
        cmp cx, bp
        jbe .next
        xchg dh, [es:bx + bytes_per_line]   ; the pixel and the one to its right below it
.next:
        loop .particle
        call get_random_byte            ; one particle thrown somewhere new
        mov bx, ax
        shl bx, 1
        call get_random_byte
        mov dh, al
        call get_random_byte
        mov dl, al
        mov [bx + rain_particles], dx
at 39DEh
.leave:
        ret
