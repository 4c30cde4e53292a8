; The camera: which 20 x 11 tiles of the map the play area shows. It only asks the scroll
; routines to move the view; they draw what comes into view. Sideways by whole columns, one
; a frame, by half screens; up and down by the pixels of the step table toward a resting row
; for the player's feet, in whole tiles while the level start places it.

; camera_jump_mode: 1 while the level start places the camera (16-line vertical steps, no
; automatic scrolling).
code_area camera_jump_mode_byte, camera_jump_mode
        db 0

; scroll_camera_forced: the level start's camera, called until both scrolls have settled.
routine scroll_camera_forced
        mov byte [cs:camera_jump_mode], 1
        call update_camera
        at 563Dh
        dec byte [cs:camera_jump_mode]
        ret

; scroll_camera: the frame's camera; goes on into update_camera.
routine scroll_camera
        mov byte [cs:camera_jump_mode], 0

; update_camera: nothing while the camera is frozen; the sideways follow unless the level
; turns it off, then the vertical one. Out: DS = data segment; AX, BX, CX, DX changed.
routine update_camera
        mov ax, data_segment
        mov ds, ax
        cmp byte [camera_freeze], 0
        jne .done
        at 5655h
        test byte [level_flags], level_flag_no_horizontal_follow
        jnz .vertical
        at 565Ch
        call update_camera_horizontal
        at 565Fh
.vertical:
        call update_camera_vertical
        at 5662h
.done:
        ret

; update_camera_vertical: a resting row for the feet is chosen when they leave the
; comfortable band (in the air: rows 3-8; standing: rows 4-9, or 6-7 on levels with the
; second set of ground rows), and the view scrolls toward it while a scroll is under way.
; Comparisons of rows are signed unless they say otherwise.
routine update_camera_vertical
        mov ax, data_segment
        mov ds, ax
        cmp byte [cs:camera_jump_mode], 0
        jne .follow
        at 5670h
        test byte [level_flags], level_flag_auto_scroll
        jz .follow
        at 5677h
        mov dl, 1                       ; a level that scrolls by itself, a line a frame
        call scroll_down_pixels
        at 567Ch
        ret
        at 567Dh
.follow:
        cmp word [player_vy], 0
        jne .feet
        at 5684h
        mov byte [camera_v_scrolling], 0   ; no vertical speed: a scroll under way ends
        at 5689h
.feet:  mov cl, 4
        mov dx, [player_y]              ; DX: the view row of the player's feet
        sar dx, cl
        sub dx, [camera_y]
        cmp word [player_vy], 0
        je .standing
        at 569Ch
        mov ax, 3                       ; in the air
        cmp dx, 9
        jge .target
        at 56A4h
        mov ax, 8
        cmp dx, 2
        jle .target
        at 56ACh
        jmp short .chosen
        at 56AEh
.standing:
        test byte [level_flags], level_flag_second_ground_rows
        jnz .second_rows
        at 56B5h
        mov ax, 9
        cmp dx, 10
        jge .target
        at 56BDh
        mov ax, 8
        jmp short .low_feet
        at 56C2h
.second_rows:
        mov ax, 7
        cmp dx, 8
        jge .target
        at 56CAh
        mov ax, 6
        cmp dx, 5
        jle .target
        at 56D2h
        jmp short .chosen
        at 56D4h
.low_feet:
        cmp dx, 3
        jg .chosen
        at 56D9h
.target:
        mov [camera_target_row], ax
        inc byte [camera_v_scrolling]
        at 56E0h
.chosen:
        cmp byte [camera_v_scrolling], 0
        jne .pull_up
        at 56E7h
        jmp .done
        at 56EAh
.pull_up:                               ; feet within the 11 rows below the reference row
        mov ax, [camera_top_row]        ; while the view lies below it: up to it
        add ax, 11
        shl ax, cl
        cmp [player_y], ax
        ja .toward
        at 56F8h
        mov bx, [camera_y]
        dec bx
        cmp [camera_top_row], bx
        jl .up
        at 5703h
.toward:
        cmp byte [camera_v_scrolling], 0
        jne .compare
        at 570Ah
        jmp .done
        at 570Dh
.compare:
        cmp [camera_target_row], dx
        jne .move
        at 5713h
        jmp .settled
        at 5716h
.move:  jg .up                          ; the feet above the resting row: up
        at 5718h
        mov ax, [camera_top_row]        ; down, but not below the reference row while the
        mov bx, ax                      ; feet are within its 11 rows
        add ax, 11
        shl ax, cl
        cmp [player_y], ax
        ja .down
        at 5728h
        cmp [camera_y], bx
        ja .stop
        at 572Eh
.down:  mov dl, 16
        cmp byte [cs:camera_jump_mode], 0
        jne .scroll_down
        at 5738h
        mov bx, [camera_y]              ; the step by the distance to the resting line
        add bx, [camera_target_row]
        shl bx, cl
        mov ax, [player_y]
        sub al, [fine_scroll_y]
        sbb ah, 0
        sub ax, bx
        mov bx, ax
        cmp byte [transparent_tiles_present], 0
        jne .slow_down
        at 5757h
        mov dl, [bx + scroll_step_table]
        jmp short .scroll_down
        at 575Dh
.slow_down:
        add bx, [slow_scroll_table_ptr]
        mov dl, [bx]
        at 5763h
.scroll_down:
        call scroll_down_pixels
        at 5766h
        jnc .done
        at 5768h
.stop:  jmp short .settled
        at 576Ah
.up:    mov dl, 16
        cmp byte [cs:camera_jump_mode], 0
        jne .scroll_up
        at 5774h
        mov bx, [camera_y]
        add bx, [camera_target_row]
        shl bx, cl
        mov ax, [player_y]
        sub al, [fine_scroll_y]
        sbb ah, 0
        sub bx, ax
        cmp byte [transparent_tiles_present], 0
        jne .slow_up
        at 5791h
        mov dl, [bx + scroll_step_table]
        jmp short .scroll_up
        at 5797h
.slow_up:
        add bx, [slow_scroll_table_ptr]
        mov dl, [bx]
        at 579Dh
.scroll_up:
        call scroll_up_pixels
        at 57A0h
        jnc .done
        at 57A2h
.settled:
        mov byte [camera_v_scrolling], 0
        at 57A7h
.done:
        ret

; update_camera_horizontal: one column a frame at most. A scroll starts when the player's
; view column reaches 16 heading right (4 heading left) and goes on until it is 5 or less
; (15 or more); standing still off a platform inside the view stops it at once.
routine update_camera_horizontal
        mov ax, data_segment
        mov ds, ax
        mov dx, [player_x]              ; DX: the player's view column
        mov cl, 4
        sar dx, cl
        sub dx, [camera_x]
        cmp dx, 20                      ; unsigned: outside the view either way
        jae .by_state
        at 57BEh
        cmp byte [on_platform], 0
        jne .by_state
        at 57C5h
        cmp word [player_vx], 0
        je .idle
        at 57CCh
.by_state:
        cmp byte [camera_h_scroll_state], camera_idle
        je .heading
        at 57D3h
        cmp byte [camera_h_scroll_state], camera_scrolling_right
        je .right
        at 57DAh
        cmp dx, 15                      ; scrolling left
        jge .idle
        at 57DFh
        call scroll_left_tile
        at 57E2h
        jnc .done
        at 57E4h
        jmp short .idle
        at 57E6h
.right: cmp dx, 5
        jle .idle
        at 57EBh
        call scroll_right_tile
        at 57EEh
        jnc .done
        at 57F0h
.idle:  mov byte [camera_h_scroll_state], camera_idle
        ret
        at 57F6h
.heading:
        cmp word [player_vx], 0
        je .standing
        at 57FDh
        test byte [player_vx + 1], 80h
        jz .heading_right
        at 5804h
        jmp short .heading_left
        at 5806h
.standing:
        cmp dx, 10
        jge .heading_right
        at 580Bh
.heading_left:
        mov al, camera_scrolling_left
        cmp dx, 4
        jle .start
        at 5812h
        ret
        at 5813h
.heading_right:
        mov al, camera_scrolling_right
        cmp dx, 16
        jl .done
        at 581Ah
.start: mov [camera_h_scroll_state], al   ; the scroll begins in the next frame
        at 581Dh
.done:
        ret
