; The level screen's small effects: sparks (pixels shown for one frame), the screen shake,
; the swarm (insects of one pixel that follow or flee the player) and the dust puffs.
; Sparks and insects are single pixels ORed into the back page through the graphics
; controller: one read-modify-write of a byte of video memory each.

; update_draw_sparks: each spark moved along its angle by its distance, plotted into the
; back page when it lies in the play area, and freed: a spark lives one frame. AX, BX, CX,
; DX, SI, DI, BP changed; ES kept.
routine update_draw_sparks
        push es
        call set_write_mode0
        at 4B92h
        mov dx, vga_sequencer_index     ; all four planes
        mov ax, 0F02h
        out dx, ax
        at 4B99h
        mov dl, vga_graphics_index & 0FFh   ; the written byte ORed into the latches
        mov ax, 1003h
        out dx, ax
        at 4B9Fh
        mov ax, 0001h                   ; no set/reset: the byte goes to every plane
        out dx, ax
        at 4BA3h
        mov bp, spark_count
        mov si, spark_list
        at 4BA9h
.spark: cmp word [si + spark_x], spark_free
        je .next
        at 4BAEh
        mov ax, video_segment
        mov es, ax
        mov bl, [si + spark_angle]
        xor bh, bh
        mov dl, [si + spark_distance]
        mov cl, 4
        mov al, [bx + circle_x_table]   ; x += ((table / 4) * distance) / 16, signed
        sar al, 1
        sar al, 1
        imul dl
        sar ax, cl
        add [si + spark_x], ax
        mov al, [bx + circle_y_table]   ; y the same way
        sar al, 1
        sar al, 1
        imul dl
        sar ax, cl
        add [si + spark_y], ax
        mov al, [fine_scroll_y]         ; the view line: y - fine scroll - camera_y * 16
        cbw
        mov dx, [si + spark_y]
        sub dx, ax
        mov ax, [camera_y]
        shl ax, cl
        sub dx, ax
        xchg ax, dx
        cmp ax, play_area_lines         ; unsigned: above the view too
        jae .free
        at 4BF0h
        mov dl, 40                      ; the line's offset
        mul dl
        mov di, ax
        mov ax, [si + spark_x]          ; the view column
        mov dx, [camera_x]
        shl dx, cl
        sub ax, dx
        cmp ax, 320
        jae .free
        at 4C05h
        mov bx, ax                      ; the pixel's byte and bit in the back page
        mov cl, 3
        shr ax, cl
        add di, ax
        add di, [draw_page]
        and bl, 7
        mov cl, bl
        mov al, 80h
        shr al, cl
        xchg al, [es:di]                ; the read loads the latches, the write ORs the bit
        at 4C1Dh
.free:  mov word [si + spark_x], spark_free
        at 4C21h
.next:  add si, spark_record_size
        dec bp
        jnz .spark
        at 4C27h
        mov dx, vga_graphics_index
        mov ax, 0001h
        out dx, ax
        at 4C2Eh
        pop es
        ret

; update_screen_shake: while the shake counter is 2 or more, on odd frames the picture
; moves down by the counter raised by one and the player is lifted 3 pixels (not while he is
; in state 5 or 20h); even frames and the counter's last step show it unshaken. AX changed.
routine update_screen_shake
        cmp byte [screen_shake_counter], 1
        jb .done
        at 4C37h
        je .ended
        at 4C39h
        xor ax, ax
        test byte [frame_counter], 1
        jz .offset
        at 4C42h
        cmp byte [player_state], player_state_shake_exempt
        je .step
        at 4C49h
        cmp byte [player_state], player_state_shake_exempt_other
        je .step
        at 4C50h
        sub word [player_y], shake_lift_pixels
        at 4C55h
.step:  inc byte [screen_shake_counter]
        mov al, [screen_shake_counter]
        xor ah, ah
        at 4C5Eh
.offset:
        mov [shake_offset], ax
        jmp short .done
        at 4C63h
.ended: xor ax, ax
        mov [shake_offset], ax
        at 4C68h
.done:
        ret

; update_draw_swarm: each insect counts down to its next re-aim (a random speed toward the
; player's head, or away from him while it flees), moves, and is plotted into the back page
; in colour 15 or 14 by its countdown's bit 0. AX, BX, CX, DX, SI, DI changed; ES is left
; at the video segment.
routine update_draw_swarm
        mov si, swarm_list
        call set_write_mode0
        at 54B1h
        mov dx, vga_sequencer_index
        mov ax, 0F02h
        out dx, ax
        at 54B8h
        mov dl, vga_graphics_index & 0FFh
        mov ax, 1003h
        out dx, ax
        at 54BEh
.insect:
        mov cl, 3                       ; eighths of a pixel
        mov ax, [si + swarm_x]
        cmp ax, swarm_free
        jne .alive
        at 54C7h
        jmp .next
        at 54CAh
.alive: dec byte [si + swarm_countdown]
        js .aim
        at 54CFh
        jmp .move
        at 54D2h
.aim:   call get_random_word            ; the next re-aim in 3-10 frames
        at 54D5h
        and al, 7
        add al, 3
        mov [si + swarm_countdown], al
        call get_random_byte
        at 54DFh
        and al, 0Fh                     ; aim_dx: toward the player's column
        mov bx, [si + swarm_x]
        sar bx, cl
        cmp [player_x], bx
        jge .x_toward
        at 54EBh
        neg al
        at 54EDh
.x_toward:
        test byte [si + swarm_flee], swarm_flee_bits
        jz .x_aimed
        at 54F3h
        neg al
        at 54F5h
.x_aimed:
        mov [aim_dx], al
        call get_random_byte
        at 54FBh
        and al, 0Fh                     ; aim_dy: toward 32 pixels above the feet
        mov bx, [si + swarm_y]
        sar bx, cl
        add bx, swarm_aim_above_feet
        cmp [player_y], bx
        jge .y_toward
        at 550Bh
        neg al
        at 550Dh
.y_toward:
        test byte [si + swarm_flee], swarm_flee_bits
        jz .y_aimed
        at 5513h
        neg al
        at 5515h
.y_aimed:
        mov [aim_dy], al
        call get_random_word
        at 551Bh
        and al, 1Fh                     ; vx: a random speed the aim's way
        cmp byte [aim_dx], 0
        jge .vx
        at 5524h
        neg al
        at 5526h
.vx:    mov [si + swarm_vx], al
        cmp byte [aim_dx], 0
        jne .slope
        at 5530h
        mov al, 2
        jmp short .vy_sign
        at 5534h
.slope: mov bx, [aim_dx]                ; vy: 8 |aim_dy| / |aim_dx|, at most 20h
        or bh, bh
        jns .dy_size
        at 553Ch
        neg bh
        at 553Eh
.dy_size:
        mov al, bh
        xor ah, ah
        or bl, bl
        jns .dx_size
        at 5546h
        neg bl
        at 5548h
.dx_size:
        shl ax, 1
        shl ax, 1
        shl ax, 1
        div bl
        at 5550h
        cmp al, 20h
        jb .vy_sign
        at 5554h
        mov al, 20h
        at 5556h
.vy_sign:
        cmp byte [aim_dy], 0
        jge .vy
        at 555Dh
        neg al
        at 555Fh
.vy:    mov [si + swarm_vy], al
        test byte [frame_counter], 0Fh  ; a flight from the player wears off on re-aims
        jnz .move                       ; that fall on every 16th frame
        at 5569h
        mov al, [si + swarm_flee]
        and al, swarm_flee_bits
        jz .move
        at 5570h
        dec byte [si + swarm_flee]
        at 5573h
.move:  mov al, [si + swarm_vx]
        cbw
        add [si + swarm_x], ax
        jno .moved_x
        at 557Bh
        sub [si + swarm_x], ax          ; an x past the end of the range stays
        at 557Dh
.moved_x:
        mov al, [si + swarm_vy]
        cbw
        add [si + swarm_y], ax
        test byte [si + swarm_countdown], 1
        jnz .white
        at 558Ah
        mov dx, vga_graphics_index      ; plane 0 gets the set/reset value 0: colour 14
        mov ax, 0000h
        out dx, ax
        at 5591h
        mov ax, 0101h
        out dx, ax
        at 5595h
        jmp short .plot
        at 5597h
.white: mov dx, vga_graphics_index
        mov ax, 0001h
        out dx, ax
        at 559Eh
.plot:  mov ax, video_segment
        mov es, ax
        mov ax, [si + swarm_y]          ; the view line (no fine scroll)
        sar ax, cl
        mov dx, [camera_y]
        shl dx, cl
        shl dx, 1
        sub ax, dx
        cmp ax, play_area_lines
        jae .next
        at 55B7h
        mov dl, 40
        mul dl
        mov di, ax
        mov ax, [si + swarm_x]          ; the view column
        sar ax, cl
        mov dx, [camera_x]
        shl dx, cl
        shl dx, 1
        sub ax, dx
        cmp ax, 320
        jae .next
        at 55D0h
        mov bx, ax
        mov cl, 3
        shr ax, cl
        add di, ax
        add di, [draw_page]
        and bl, 7
        mov cl, bl
        mov al, 80h
        shr al, cl
        xchg al, [es:di]
        at 55E8h
.next:  add si, swarm_record_size
        cmp si, swarm_list_end
        jae .all
        at 55F1h
        jmp .insect
        at 55F4h
.all:   mov dx, vga_graphics_index
        mov ax, 0001h
        out dx, ax
        at 55FBh
        ret

; update_dust_puffs: the five puffs of the ring, from the next one to take backwards, each
; a pixel higher and a frame on; past the last frame the slot is free again (a free slot's
; FFFFh becomes 2000h, past the end too). AX, BX, CX, SI changed.
routine update_dust_puffs
        mov si, [dust_puff_ring_ptr]
        mov cx, dust_puff_count
        at 5825h
.puff:  mov bx, [si + sprite_object_sprite_word]
        and bx, sprite_word_number
        inc bx
        mov ax, [si + sprite_object_y]
        at 5830h
        dec ax                          ; it rises
        mov [si + sprite_object_y], ax
        cmp bx, dust_puff_end_sprite
        jb .frame
        at 5839h
        mov bx, sprite_word_free
        at 583Ch
.frame: mov [si + sprite_object_sprite_word], bx
        at 583Fh
        mov bx, sprite_object_size      ; the slot before, from the first back to the last
        sub si, bx
        cmp si, dust_puff_objects
        jae .again
        at 584Ah
        mov si, dust_puff_last
        at 584Dh
.again: loop .puff
        at 584Fh
        ret
