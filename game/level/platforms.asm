; The platforms: up to 16 in the level block, falling ones (they drop after the player has
; stood on them for a while, stop on a floor tile or below the map and rise home once left
; alone) and moving ones (eight directions, one speed step a frame toward the target speed,
; turning back after a number of frames at full speed). Once a frame, before the player, all
; of them move, those near the view go into the seven display records and the player lands
; on the first one he falls onto, carried along with it.

platform_falling_kind   equ 8           ; the flags' low nibble of a falling platform
platform_kind_mask      equ 0Fh
platform_player_on      equ 40h         ; flags: the player stood on it last frame in view
platform_moves_alone    equ 80h         ; flags: a moving platform that needs no rider
platform_direction_bits equ 7
; A falling platform's fields.
platform_state          equ 10          ; byte: 0 resting, 1 falling, 2 landed
platform_displacement   equ 11          ; word: pixels below home
platform_countdown      equ 13          ; byte
platform_resting        equ 0
platform_falling        equ 1
platform_landed         equ 2
platform_rise_step      equ 8           ; pixels a frame back home
platform_fall_step      equ 8           ; fall speed growth a frame
platform_fall_top_speed equ 0C0h
platform_landed_frames  equ 22
platform_bounce_class   equ 6           ; a ground class that does not stop a fall
platform_rows_below_map equ 3
; A moving platform's fields.
platform_travel_length  equ 10          ; word
platform_travel_count   equ 12          ; word
platform_current_speed  equ 14          ; byte, signed
; The display window around the view, in pixels from its corner.
platform_view_margin    equ -32
platform_view_right     equ 352
platform_view_bottom    equ 208
platform_slot_record    equ 9           ; word: the PlatformRecord a display record shows
platform_rider_limit    equ -16         ; rising at least this fast, no platform catches him
platform_lift_lines     equ 2           ; drawn this much higher without the player on it
platform_box_sprite     equ 7           ; the player's box tested against a platform

; AX -= the camera's tile (camera_x or camera_y) in pixels: the place in the view.
%macro minus_camera_pixels 1
        mov dx, [%1]
        shl dx, 1
        shl dx, 1
        shl dx, 1
        shl dx, 1
        sub ax, dx
%endmacro

; update_platforms: DS = data segment. AX, BX, CX, DX, SI, DI, ES changed.
routine update_platforms
        mov si, platform_list
        mov di, platform_objects
        mov bx, platform_object_count   ; BX: display records left
        mov cx, platform_count
        mov byte [on_platform], 0
at 4918h
.record:
        cmp word [si + platform_sprite], no_record
        jne .kind
at 491Eh
        jmp near .next
at 4921h
.kind:
        mov al, [si + platform_flags]
        and al, platform_kind_mask
        cmp al, platform_falling_kind
        je .falling_platform
at 492Ah
        jmp near .moving_platform
at 492Dh
.falling_platform:
        mov word [platform_dx], 0
        mov ax, [si + platform_displacement]
        sub [si + platform_y], ax        ; the home position
        cmp byte [si + platform_state], platform_resting
        jne .not_resting
at 493Fh
        mov ax, [si + platform_displacement]
        sub ax, platform_rise_step
        jns .risen
at 4947h
        mov byte [si + platform_speed], 0
        xor ax, ax
at 494Dh
.risen:
        mov [si + platform_displacement], ax
        test byte [si + platform_flags], platform_player_on
        jz .placed
at 4956h
        cmp byte [si + platform_speed], 0
        jne .start_fall                 ; still rising back: it falls at once
at 495Ch
        dec byte [si + platform_countdown]
        jnz .placed
at 4961h
.start_fall:
        mov byte [si + platform_state], platform_falling
        mov byte [si + platform_speed], 0
at 4969h
.placed:
        jmp short .place
at 496Bh
.not_resting:
        cmp byte [si + platform_state], platform_falling
        jne .not_falling
at 4971h
        mov al, [si + platform_speed]
        xor ah, ah
        cmp ax, platform_fall_top_speed
        jae .fall
at 497Bh
        add byte [si + platform_speed], platform_fall_step
at 497Fh
.fall:
        push bx
        push cx
        mov cl, 4
        shr ax, cl
        mov [platform_dy], ax
        add [si + platform_displacement], ax
        mov es, [map_segment]
        mov bx, [si + platform_x]
        sar bx, cl                      ; BL: its column
        mov dx, [si + platform_y]
        add dx, [si + platform_displacement]
        sar dx, cl                      ; DX: its row
        mov al, [map_rows]
        xor ah, ah
        dec ax
        sub ax, dx
        jae .in_map
at 49A5h
        neg ax                          ; rows below the last one
        cmp ax, platform_rows_below_map
        jae .land
at 49ACh
        jmp short .fallen
at 49AEh
.in_map:
        mov bh, dl
        mov bl, [es:bx]
        xor bh, bh
        cmp byte [bx + tile_ground_class_table], 0
        je .fallen
at 49BCh
        cmp byte [bx + tile_ground_class_table], platform_bounce_class
        je .fallen
at 49C3h
.land:
        mov byte [si + platform_state], platform_landed
        mov byte [si + platform_countdown], platform_landed_frames
at 49CBh
.fallen:
        pop cx
        pop bx
        jmp short .place
at 49CFh
.not_falling:
        cmp byte [si + platform_state], platform_landed
        jne .place
at 49D5h
        test byte [si + platform_flags], platform_player_on
        jnz .place
at 49DBh
        dec byte [si + platform_countdown]
        jnz .place
at 49E0h
        mov byte [si + platform_state], platform_resting
        mov al, [si + platform_reload]
        mov [si + platform_countdown], al
at 49EAh
.place:
        mov ax, [si + platform_displacement]
        add [si + platform_y], ax
        jmp near .show

at 49F3h
.moving_platform:
        xor ax, ax
        mov [platform_dx], ax
        mov [platform_dy], ax
        cmp byte [si + platform_current_speed], 0
        jne .speed
at 4A01h
        cmp byte [si + platform_speed], 0
        jl .speed                       ; a negative target keeps it going
at 4A07h
        test byte [si + platform_flags], platform_player_on | platform_moves_alone
        jz .show
at 4A0Dh
.speed:                                 ; one step toward the target speed
        mov al, [si + platform_current_speed]
        cmp al, [si + platform_speed]
        je .step
at 4A15h
        mov ah, 1
        jl .change
at 4A19h
        mov ah, -1
at 4A1Bh
.change:
        add al, ah
        mov [si + platform_current_speed], al
at 4A20h
.step:                                  ; DL, DH: the step in x and y
        xor dx, dx
        mov ah, [si + platform_flags]
        and ah, platform_direction_bits
        jnz .not_up
at 4A2Ah
        sub dh, al
        jmp short .moved
at 4A2Eh
.not_up:
        cmp ah, 4
        jae .not_right
at 4A33h
        mov dl, al                      ; 1-3: to the right
at 4A35h
.not_right:
        cmp ah, 4
        jbe .sideways_done
at 4A3Ah
        sub dl, al                      ; 5-7: to the left
at 4A3Ch
.sideways_done:
        cmp ah, 2
        je .moved
at 4A41h
        cmp ah, 6
        jne .not_left
at 4A46h
        jmp short .moved
at 4A48h
.not_left:
        cmp ah, 1
        jne .not_up_right
at 4A4Dh
        jmp short .upward
at 4A4Fh
.not_up_right:
        cmp ah, 5
        ja .up_left
at 4A54h
        mov dh, al                      ; 3-5: downward
        jmp short .moved
at 4A58h
.up_left:
        cmp ah, 7
        jne .moved
at 4A5Dh
.upward:
        mov dh, al
        neg dh
at 4A61h
.moved:
        mov al, dl
        cbw
        mov [platform_dx], ax
        add [si + platform_x], ax
        mov al, dh
        cbw
        mov [platform_dy], ax
        add [si + platform_y], ax
        mov al, [si + platform_current_speed]
        cmp al, [si + platform_speed]
        jne .show                       ; only frames at full speed count
at 4A7Ah
        mov ax, [si + platform_travel_count]
        inc ax
        cmp ax, [si + platform_travel_length]
        jne .count
at 4A83h
        neg word [si + platform_speed]  ; turn back
        xor ax, ax
at 4A88h
.count:
        mov [si + platform_travel_count], ax

at 4A8Bh
.show:                                  ; near the view?
        mov ax, [si + platform_x]
        mov [di + platform_slot_record], si
        minus_camera_pixels camera_x
        cmp ax, platform_view_margin
        jle .next
at 4AA3h
        cmp ax, platform_view_right
        jge .next
at 4AA8h
        mov ax, [byte si + platform_x]
        mov [di + sprite_object_x], ax
        mov ax, [si + platform_y]
        minus_camera_pixels camera_y
        cmp ax, platform_view_margin
        jle .next
at 4AC3h
        cmp ax, platform_view_bottom
        jge .next
at 4AC8h
        mov ax, [si + platform_y]
        mov [di + sprite_object_y], ax
        mov ax, [si + platform_sprite]
        mov [di + sprite_object_sprite_word], ax
        cmp word [player_vy], platform_rider_limit
        jle .not_carried
at 4ADBh
        or byte [si + platform_flags], platform_player_on
        call land_player_on_platform
at 4AE2h
        jc .shown
at 4AE4h
.not_carried:
        and byte [si + platform_flags], ~platform_player_on & 0FFh
        sub word [di + sprite_object_y], platform_lift_lines
at 4AECh
.shown:
        add di, sprite_object_size
        dec bx
at 4AF0h
.next:
        add si, platform_record_size
        dec cx
        jz .free
at 4AF6h
        jmp near .record
at 4AF9h
.free:                                  ; the display records not used this frame
        mov word [di + sprite_object_sprite_word], sprite_word_free
        add di, sprite_object_size
        dec bx
        jnz .free
at 4B04h
        ret

; land_player_on_platform: SI = the PlatformRecord, DI = its display record, platform_dx and
; platform_dy its step. CF = 1 when the player lands on it (carried along); AX, BX, SI kept.
routine land_player_on_platform
        push ax
        push bx
        push si
        cmp byte [on_platform], 1
        je .missed                      ; one platform a frame, the first in the list
at 4B0Fh
        mov ax, [player_y]
        cmp [di + sprite_object_y], ax
        jle .missed                     ; the feet are not above its line
at 4B17h
        mov si, player_x
        push word [player_y]
        mov ax, [platform_dy]
        or ax, ax
        js .tested_line
at 4B25h
        add [player_y], ax              ; where a falling platform is going
at 4B29h
.tested_line:
        push word [si + sprite_object_sprite_word]
        mov word [si + sprite_object_sprite_word], platform_box_sprite
        call sprites_overlap_with_stomp
at 4B34h
        pop word [si + sprite_object_sprite_word]
        pop word [player_y]
        jnc .missed
at 4B3Dh
        mov byte [on_platform], 1
        mov byte [player_slipperiness], 0
        mov ax, [platform_dx]
        add [player_x], ax
        call reset_player_on_ground
at 4B51h
        mov bx, [di + sprite_object_sprite_word]
        and bh, 1Fh                     ; the sprite number
        shl bx, 1
        mov al, [bx + sprite_size_table + 1]   ; its height
        xor ah, ah
        mov dx, [di + sprite_object_y]
        sub dx, ax                      ; DX: its top line
        cmp [player_y], dx
        jle .on_top
at 4B6Ah
        dec dx                          ; sunk in: lifted above its top
        mov [player_y], dx
        mov word [si + player_vy - player_x], 1   ; SI: still the player's record
        jmp short .landed
at 4B76h
.on_top:
        mov ax, [platform_dy]           ; moving with the platform
        shl ax, 1
        shl ax, 1
        shl ax, 1
        shl ax, 1
        mov [player_vy], ax
at 4B84h
.landed:
        stc
        pop si
        pop bx
        pop ax
        ret
at 4B89h
.missed:
        clc
        pop si
        pop bx
        pop ax
        ret
