; The behaviours of the enemies that fly or hang from a thread: each is called once a frame
; for its enemy (SI = the record, CL = 4), after the enemy has moved and its script has
; stepped. The hanging ones hang from their entry's place (+9, +0Bh), the pivot, and draw
; their thread as three sparks; two routines serve them: facing the player and placing an
; enemy on its circle round the pivot.

; The diver's and the swooper's own facing of the player, right on a tie: DX := 1, or -1
; when the enemy stands right of him; vx := DX. %1: the IP of the NEG, %2: of the store.
%macro face_the_player 2
        mov dx, 1
        mov ax, [player_x]
        cmp [si + sprite_object_x], ax
        jle %%face
at %1
        neg dx
at %2
%%face:
        mov [si + enemy_vx], dx
%endmacro

; AX := how far the player is from the enemy in x or y (%1), in whole tiles (CL = 4). %2:
; the IP of the NEG, %3: of the shift.
%macro tiles_to_player 3
        mov ax, [player_%1]
        sub ax, [si + sprite_object_%1]
        jns %%distance
at %2
        neg ax
at %3
%%distance:
        sar ax, cl
%endmacro

; update_enemy_diver: faces the player until he comes within its x range, then dives at
; 45 degrees toward the side it faces, for good.
routine update_enemy_diver
        call check_enemy_despawn
at 789Bh
        mov cl, 4
        mov al, [si + enemy_state]
        cmp al, 0
        jne .diving
at 78A4h
        face_the_player 78AEh, 78B0h
        tiles_to_player x, 78BAh, 78BCh ; the player within range
        cmp [bx + diver_range_x], al
        jb .done
at 78C3h
        mov byte [si + enemy_state], 0Ah ; dives: as fast sideways as down
        mov al, [bx + diver_speed]
        cbw
        shl ax, cl
        mov [si + enemy_vy], ax
        test byte [si + enemy_vx + 1], 50h ; facing left
        jz .dive_x
at 78D6h
        neg ax
at 78D8h
.dive_x:
        mov [si + enemy_vx], ax
        call anim_to_next_sequence
at 78DEh
.done:
        ret
at 78DFh
.diving:
        cmp al, 0Ah
        jne .dying
at 78E3h
        ret
at 78E4h
.dying:
        cmp al, enemy_dying
        jne .end
at 78E8h
        jmp fall_dead_enemy
at 78EBh
.end:
        ret

; update_enemy_flyer: asleep it faces the player; within its x range it wakes and from then
; on flies by its own position in 1/8 px (+11h, +13h) on random courses, changed every few
; frames, aimed at a point 50 px above the player's feet; while the player attacks within
; 100 px it flees from him.
routine update_enemy_flyer
        call check_enemy_despawn
at 78EFh
        mov cl, 4
        mov al, [si + enemy_state]
        cmp al, 0
        jne .awake
at 78F8h
        call face_enemy_toward_player
at 78FBh
        tiles_to_player x, 7902h, 7904h ; the player within range
        cmp [bx + flyer_range_x], al
        jae .wake
at 790Bh
        jmp .done
at 790Eh
.wake:                                  ; still, its first course in 19h frames
        mov byte [si + enemy_state], 1
        mov byte [bx + flyer_course_frames], 18h
        mov byte [bx + flyer_speed_x], 0
        mov byte [bx + flyer_speed_y], 0
        mov cl, 3
        mov ax, [si + sprite_object_x]
        shl ax, cl
        mov [bx + flyer_fine_x], ax
        mov ax, [si + sprite_object_y]
        shl ax, cl
        mov [bx + flyer_fine_y], ax
        ret
at 7930h
.awake:
        cmp al, 1
        je .flying
at 7934h
        jmp .dying
at 7937h
.flying:
        call face_enemy_toward_player
at 793Ah
        mov ax, [player_x]              ; BP: how far the player is to the right
        sub ax, [si + sprite_object_x]
        mov bp, ax
        jns .distance_sq
at 7943h
        neg ax
at 7945h
.distance_sq:                           ; the squared distance to the player
        mul ax
        mov [flyer_distance_sq], ax
        mov [flyer_distance_sq + 2], dx
        xchg ax, cx
        mov ax, [player_y]
        sub ax, [si + sprite_object_y]
        jns .distance_y
at 7957h
        neg ax
at 7959h
.distance_y:
        mov cx, ax                      ; CX: how far above or below
        mul ax
        add [flyer_distance_sq], ax
        adc [flyer_distance_sq + 2], dx
        cmp word [flyer_distance_sq + 2], 0
        jne .wander
at 796Ch
        cmp word [flyer_distance_sq], 2710h ; within 100 px while the player attacks: flee
        jae .wander
at 7974h
        cmp byte [attack_in_progress], 0
        je .wander
at 797Bh
        mov al, 40h
        cmp word [flyer_distance_sq], 0E10h ; within 60 px: faster
        jae .flee
at 7985h
        mov al, 68h
at 7987h
.flee:
        cmp cx, 30h                     ; far above or below: up, fast
        jae .climb
at 798Ch
        or bp, bp                       ; else away from the player
        jle .flee_x
at 7990h
        neg al
at 7992h
.flee_x:
        mov [bx + flyer_speed_x], al
        jmp .move
at 7998h
.climb:
        mov byte [bx + flyer_speed_y], 0C0h
        jmp .move
at 799Fh
.wander:
        dec byte [bx + flyer_course_frames]
        js .new_course
at 79A4h
        jmp .move
at 79A7h
.new_course:
        call get_random_word
at 79AAh
        and al, 0Fh
        add al, 3
        mov [bx + flyer_course_frames], al
        call get_random_byte
at 79B4h
        and al, 0Fh                     ; aim: up to 15 + 7 px toward the player
        and ah, 7
        add al, ah
        mov dx, [player_x]
        cmp dx, [si + sprite_object_x]
        jge .aim_x
at 79C3h
        neg al
at 79C5h
.aim_x:
        mov [aim_dx], al
        call get_random_byte
at 79CBh
        and al, 0Fh                     ; and up to 15 px toward 50 px above his feet
        mov dx, [si + sprite_object_y]
        add dx, 32h
        cmp [player_y], dx
        jge .aim_y
at 79D9h
        neg al
at 79DBh
.aim_y:
        mov [aim_dy], al
        call get_random_word
at 79E1h
        and al, 1Fh                     ; x speed: up to 31, on the aim's side
        cmp byte [aim_dx], 0
        jge .speed_x
at 79EAh
        neg al
at 79ECh
.speed_x:
        mov [bx + flyer_speed_x], al
        cmp byte [aim_dx], 0
        jne .slope
at 79F6h
        mov al, 2                       ; straight up or down: slowly
        jmp .speed_y_sign
at 79FAh
.slope:                                 ; y speed: |aim_dy| * 8 / |aim_dx|, at most 20h
        mov ch, [aim_dx]
        or ch, ch
        jns .divisor
at 7A02h
        neg ch
at 7A04h
.divisor:
        mov al, [aim_dy]
        cbw
        or ax, ax
        jns .dividend
at 7A0Ch
        neg ax
at 7A0Eh
.dividend:
        shl ax, 1
        shl ax, 1
        shl ax, 1
at 7A14h
        div ch
at 7A16h
        cmp al, 20h
        jb .speed_y_sign
at 7A1Ah
        mov al, 20h
at 7A1Ch
.speed_y_sign:
        cmp byte [aim_dy], 0
        jge .speed_y
at 7A23h
        neg al
at 7A25h
.speed_y:
        mov [bx + flyer_speed_y], al
at 7A28h
.move:                                  ; the fine position moves; x and y follow it
        mov al, [bx + flyer_speed_x]
        cbw
        add [bx + flyer_fine_x], ax
        mov al, [bx + flyer_speed_y]
        cbw
        add [bx + flyer_fine_y], ax
        mov cl, 3
        mov ax, [bx + flyer_fine_x]
        sar ax, cl
        mov [si + sprite_object_x], ax
        mov ax, [bx + flyer_fine_y]
        sar ax, cl
        mov [si + sprite_object_y], ax
        ret
at 7A48h
.dying:
        cmp al, enemy_dying
        jne .done
at 7A4Ch
        jmp fall_dead_enemy
at 7A4Fh
.done:
        ret

; face_enemy_toward_player: SI = an enemy record. It stands facing the player, right on a
; tie: vx and DX := 1 or FFFFh. Out AX = player_x.
routine face_enemy_toward_player
        mov dx, 1
        mov ax, [player_x]
        cmp [si + sprite_object_x], ax
        jle .face
at 7A5Ah
        neg dx
at 7A5Ch
.face:
        mov [si + enemy_vx], dx
        ret

; update_enemy_swooper: faces the player until he comes within its x and y ranges, then
; swoops down toward the side it faces; within 8 px of the player's height it flies on
; level, for good.
routine update_enemy_swooper
        call check_enemy_despawn
at 7A63h
        mov cl, 4
        mov al, [si + enemy_state]
        cmp al, 0
        jne .swooping
at 7A6Ch
        face_the_player 7A76h, 7A78h
        tiles_to_player x, 7A82h, 7A84h ; the player within range
        cmp [bx + swooper_range_x], al
        jb .done
at 7A8Bh
        tiles_to_player y, 7A93h, 7A95h
        cmp [bx + swooper_range_y], al
        jb .done
at 7A9Ch
        mov byte [si + enemy_state], 0Ah ; swoops: down and toward its side alike
        mov al, [bx + swooper_speed]
        xor ah, ah
        shl ax, cl
        mov [si + enemy_vy], ax
        test byte [si + enemy_vx + 1], 80h
        jz .swoop_x
at 7AB0h
        neg ax
at 7AB2h
.swoop_x:
        mov [si + enemy_vx], ax
        jmp short .done
at 7AB7h
.swooping:
        cmp al, 0Ah
        jne .dying
at 7ABBh
        mov ax, [si + sprite_object_y]  ; level with the player: flies on level
        sub ax, [player_y]
        jns .height
at 7AC4h
        neg ax
at 7AC6h
.height:
        cmp ax, 8
        ja .done
at 7ACBh
        call anim_to_next_sequence
at 7ACEh
        mov byte [si + enemy_state], 0Bh
        mov word [si + enemy_vy], 0
at 7AD7h
.dying:                                 ; (AL still 0Ah when it came from the swoop)
        cmp al, enemy_dying
        jne .done
at 7ADBh
        jmp fall_dead_enemy
at 7ADEh
.done:
        ret

; update_enemy_pendulum: when its timer is ready it lets itself down from the pivot, 2 px
; a frame, until the thread is as long as its radius; then it swings out by 4 a frame to its
; largest angle, and from there swings to and fro round the pivot, its angular speed
; turning by 1 a frame toward the angle 0. Out of sight it is judged by its pivot.
routine update_enemy_pendulum
        mov bx, [si + enemy_entry]
        mov ax, [bx + spawn_x]
        mov dx, [bx + spawn_y]
        call check_enemy_despawn_at
at 7AEBh
        mov al, [si + enemy_state]
        mov cl, 4
        cmp al, 0
        jne .swinging_out
at 7AF4h
        call tick_spawn_timer
at 7AF7h
        jc .done
at 7AF9h
        mov dx, [si + sprite_object_y]  ; the thread straight down, as long as it hangs
        sub dx, [bx + spawn_y]
        push dx
        mov al, 0
        call spawn_thread_sparks
at 7B05h
        pop dx
        cmp [bx + pendulum_radius], dl
        jbe .lowered
at 7B0Bh
        add word [si + sprite_object_y], 2
        ret
at 7B10h
.lowered:
        mov byte [si + enemy_state], 1
        ret
at 7B15h
.swinging_out:
        cmp al, 1
        jne .swinging
at 7B19h
        call place_enemy_on_circle
at 7B1Ch
        add byte [bx + pendulum_angle], 4
        mov al, [bx + pendulum_largest_angle]
        cmp [bx + pendulum_angle], al
        jb .done
at 7B28h
        mov [bx + pendulum_angle], al   ; out: it swings from here, from speed 0
        mov byte [si + enemy_state], 2
at 7B2Fh
.done:
        ret
at 7B30h
.swinging:
        cmp al, 2
        jne .dying
at 7B34h
        call place_enemy_on_circle
at 7B37h
        mov dl, 1                       ; the speed turns toward the angle 0
        cmp byte [bx + pendulum_angle], 0
        jl .turn
at 7B3Fh
        neg dl
at 7B41h
.turn:
        add [bx + pendulum_speed], dl
        mov al, [bx + pendulum_speed]
        add [bx + pendulum_angle], al
        ret
at 7B4Bh
.dying:
        cmp al, enemy_dying
        jne .end
at 7B4Fh
        jmp fall_dead_enemy
at 7B52h
.end:
        ret

; place_enemy_on_circle: SI = an enemy record, BX = its entry, CL = 4. The enemy goes to its
; angle (+0Fh) on the circle of its radius (+0Dh) round the pivot: pivot + (the circle
; tables' factor / 4) * radius / 16 in x and y; its thread runs from the pivot along the
; angle. AX, CH, DX, DI, BP changed; BX, SI and CL kept.
routine place_enemy_on_circle
        mov al, [bx + pendulum_angle]
        mov ah, 0
        mov di, ax
        mov al, [di + circle_x_table]
        sar al, 1
        sar al, 1
        mov ch, [bx + pendulum_radius]
        imul ch
        sar ax, cl
        add ax, [bx + spawn_x]
        mov [si + sprite_object_x], ax
        mov al, [bx + pendulum_angle]
        mov ah, 0
        mov di, ax
        mov al, [di + circle_y_table]
        sar al, 1
        sar al, 1
        imul ch
        sar ax, cl
        add ax, [bx + spawn_y]
        mov [si + sprite_object_y], ax
        mov al, [bx + pendulum_angle]
        mov dl, [bx + pendulum_radius]
        call spawn_thread_sparks
at 7B90h
        ret

; update_enemy_dropper: when its timer is ready and the player is within its x range of the
; pivot it drops on its thread, 2 px a frame, until its feet reach a tile with a floor; it
; stands on that tile's top and walks at the player over the map, climbing walls.
routine update_enemy_dropper
        call check_enemy_despawn
at 7B94h
        mov al, [si + enemy_state]
        mov cl, 4
        cmp al, 0
        jne .dropping
at 7B9Dh
        call tick_spawn_timer
at 7BA0h
        jc .waiting
at 7BA2h
        mov ax, [bx + spawn_x]          ; the player within range of the pivot, in tiles
        sub ax, [player_x]
        jns .distance_x
at 7BABh
        neg ax
at 7BADh
.distance_x:
        sar ax, cl
        cmp [bx + dropper_range_x], al
        jb .waiting
at 7BB4h
        and byte [bx + spawn_flags], ~spawn_flag_dormant & 0FFh
        mov byte [si + enemy_state], 1
        mov word [si + enemy_vy], 20h
        call anim_to_next_sequence
at 7BC4h
.waiting:
        ret
at 7BC5h
.dropping:
        cmp al, 1
        jne .walking
at 7BC9h
        mov dx, [si + sprite_object_y]  ; the thread straight down, as long as it hangs
        sub dx, [bx + spawn_y]
        mov al, 0
        call spawn_thread_sparks
at 7BD4h
        mov ax, [si + sprite_object_y]  ; the tile at its feet
        sar ax, cl
        mov bh, al
        mov ax, [si + sprite_object_x]
        sar ax, cl
        mov bl, al
        mov es, [map_segment]
        mov al, [es:bx]
        mov bx, tile_ground_class_table
        xlatb
        or al, al
        je .done
at 7BF0h
        and byte [si + sprite_object_y], 0F0h ; landed: on the tile's top, walking at the player
        mov word [si + enemy_vy], 0
        mov byte [si + enemy_state], 2
        mov bx, [si + enemy_entry]
        or byte [bx + spawn_flags], spawn_flag_map_collision | spawn_flag_wall_climber
        mov dx, 30h
        mov ax, [si + sprite_object_x]
        cmp [player_x], ax
        jge .walk
at 7C0Fh
        neg dx
at 7C11h
.walk:
        mov [si + enemy_vx], dx
        call anim_to_next_sequence
at 7C17h
.done:
        ret
at 7C18h
.walking:
        cmp al, 2
        jne .dying
at 7C1Ch
        cmp word [si + sprite_object_x], 0 ; left of the map: turns, every frame it is there
        jge .end
at 7C21h
        neg word [si + enemy_vx]
at 7C24h
.end:
        ret
at 7C25h
.dying:
        cmp al, enemy_dying
        jne .gone
at 7C29h
        jmp fall_dead_enemy
at 7C2Ch
.gone:
        ret

; update_enemy_yoyo: goes down on its thread from the pivot until deeper than its depth,
; then up until it is above the pivot, and so on. The depth is compared with the low byte
; of the distance, both signed.
routine update_enemy_yoyo
        call check_enemy_despawn
at 7C30h
        mov cl, 4
        mov al, [si + enemy_state]
        cmp al, 2
        jae .other
at 7C39h
        push ax
        mov dx, [si + sprite_object_y]  ; the thread straight down, as long as it hangs
        sub dx, [bx + spawn_y]
        mov al, 0
        call spawn_thread_sparks
at 7C45h
        pop ax
        cmp al, 0
        jne .up
at 7C4Ah
        mov al, [bx + yoyo_speed]       ; down
        cbw
        shl ax, cl
        mov [si + enemy_vy], ax
        mov ax, [si + sprite_object_y]
        sub ax, [bx + spawn_y]
        cmp [bx + yoyo_depth], al
        jge .down_done
at 7C5Eh
        mov byte [si + enemy_state], 1
        call anim_to_next_sequence
at 7C65h
.down_done:
        ret
at 7C66h
.up:
        cmp al, 1
        jne .done
at 7C6Ah
        mov al, [bx + yoyo_speed]       ; up
        cbw
        shl ax, cl
        neg ax
        mov [si + enemy_vy], ax
        mov ax, [si + sprite_object_y]
        sub ax, [bx + spawn_y]
        jns .done
at 7C7Dh
        mov byte [si + enemy_state], 0
        call anim_back_to_previous_sequence
at 7C84h
.done:
        ret
at 7C85h
.other:
        cmp al, enemy_dying
        jne .end
at 7C89h
        jmp short fall_dead_enemy
at 7C8Bh
.end:
        ret
