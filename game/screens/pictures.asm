; Full-screen pictures and the palette effects around them: the two start-up logos, the
; 256-colour picture in mode 13h and the 16-colour one in mode 0Dh, each faded in from
; black, and the fade back to black. The DAC is read entry by entry (index to 3C7h, red,
; green and blue from 3C9h, six bits each) and written the same way through 3C8h; a short
; jump after each port access gives the DAC its time.

dac_component_mask equ 3Fh
fade_in_step equ 2
fade_in_ceiling equ 61                  ; a component above this is not raised
fade_out_step equ 4
fade_waits_every equ 1Fh                ; a retrace wait before entries 0, 32, 64, ...
dac_bytes equ 300h                      ; 256 entries x 3
plain_dac_bytes equ 1E0h                ; without fades: entries 0-159
picture_pixels_paragraph equ 30h        ; the pixels follow the 768-byte palette
picture_pixel_words equ 7D00h           ; 320 x 200 bytes
planar_plane_words equ 0FA0h            ; 8000 bytes a plane
planar_palette_paragraph equ 7D0h       ; the palette after the four planes
planar_unused_palette equ 7D30h         ; entries 16-255 of that palette
planar_unused_palette_bytes equ 2D0h
logo_overlay_paragraph equ 1030h        ; offset 10300h of the second logo's file
logo_overlay_words equ 3A20h            ; 93 rows of 320 bytes
morph_waits_after equ 52h               ; components between two retrace waits
first_logo_retraces equ 70
first_logo_colours equ 10h
second_logo_colours equ 0FFh
video_set_mode equ 0000h
vga_mode_13h equ 13h

; One component of the fade to black (AL, the entry selected for writing at DX): 4 less,
; not below 0, each step's borrow added back; BP collects AX, so the red read (AH) counts
; as well as what is left.
%macro fade_component_out 0
        sub al, 1
        adc al, 0
        sub al, 1
        adc al, 0
        sub al, 1
        adc al, 0
        sub al, 1
        adc al, 0
        or bp, ax
        out dx, al
%endmacro

; The fades' own variables live in the code segment.
code_area fade_variables, fade_colour_count
        db 0                            ; fade_colour_count: the entries the fades handle
        db 0                            ; fade_colour_index: the entry in hand

; show_logo_with_palette_morph: the second start-up logo: the picture faded in (entries
; 0-254), the overlay over its top 93 rows, then the whole DAC morphed toward
; morph_target_palette. Out: DS = data segment; the logo stays on screen.
routine show_logo_with_palette_morph
        mov ax, data_segment
        mov ds, ax
        push ax
        push ds
        push es
        mov dx, second_logo_file_name
        call load_packed_file
at 909Eh
        pop es
        pop ds
        mov [load_segment], ax          ; the logo is not kept
        mov [map_segment], ax
        mov cl, second_logo_colours
        call show_vga_picture
at 90ABh
        pop ds
        mov ax, [load_segment]          ; the overlay: 93 rows over the top of the picture
        add ax, logo_overlay_paragraph
        mov ds, ax
        xor si, si
        mov ax, video_segment
        mov es, ax
        xor di, di
        mov cx, logo_overlay_words
        rep movsw
        mov ax, data_segment
        mov ds, ax
        mov es, [load_segment]          ; the picture's palette becomes the current colours
        xor di, di
        mov dx, vga_dac_read_index
        xor al, al
        out dx, al
at 90D3h
        mov cx, dac_bytes
        mov dl, vga_dac_data & 0FFh
.read_dac:
at 90D8h
        in al, dx
at 90D9h
        and al, dac_component_mask
        stosb
        loop .read_dac
.morph_pass:                            ; every component moves 2 toward its target
at 90DEh
        mov dl, vga_dac_write_index & 0FFh
        xor al, al
        out dx, al
at 90E3h
        inc dx
        mov si, morph_target_palette
        xor di, di
        xor bp, bp                      ; components snapped in this pass
        mov cx, dac_bytes
.component:
at 90EEh
        xor ah, ah
        mov al, [es:di]                 ; the current value
        mov bh, [si]
        sub bh, al                      ; target - current
        jz .write
at 90F9h
        jns .distance
at 90FBh
        neg bh
.distance:
at 90FDh
        mov ah, fade_in_step
        cmp bh, ah
        jae .step
at 9103h
        mov al, [si]                    ; one away: the target itself, and counted
        inc bp
        jmp short .write
.step:
at 9108h
        cmp al, [si]
        jb .add_step
at 910Ch
        neg ah
.add_step:
at 910Eh
        add al, ah
.write:
at 9110h
        stosb
        inc si
        out dx, al
at 9113h
        inc bl                          ; BL counts on from pass to pass
        cmp bl, morph_waits_after
        jne .next_component
at 911Ah
        call wait_next_retrace
at 911Dh
        xor bl, bl
.next_component:
at 911Fh
        loop .component
at 9121h
        or bp, bp                       ; a pass that only stepped is the last
        jnz .morph_pass
at 9125h
        mov ax, data_segment
        mov ds, ax
        ret

; show_first_logo: the first start-up logo, 16 colours faded in, 70 retraces on screen,
; then faded out. Out: DS = data segment; load_segment as it was.
routine show_first_logo
        mov ax, data_segment
        mov ds, ax
        push ax
        push ds
        push es
        mov dx, first_logo_file_name
        call load_packed_file
at 9139h
        pop es
        pop ds
        mov [load_segment], ax          ; the logo is not kept
        mov [map_segment], ax
        mov cl, first_logo_colours
        call show_vga_picture
at 9146h
        mov cx, first_logo_retraces
.hold:
at 9149h
        call wait_next_retrace
at 914Ch
        loop .hold
at 914Eh
        call fade_palette_out
at 9151h
        pop ds
        ret

; show_planar_picture: a PlanarPicture at DS:0000 in mode 0Dh on page 0, its 16 colours
; faded in with the fade_colour_count of the last show_vga_picture. DS kept.
routine show_planar_picture
        push ds
        call set_video_mode
at 9159h
        call wait_next_retrace
at 915Ch
        mov dx, vga_dac_write_index     ; the whole DAC black
        xor al, al
        out dx, al
at 9162h
        inc dx
        mov cx, dac_bytes
.black:
at 9166h
        out dx, al
at 9167h
        loop .black
at 9169h
        mov ax, video_segment
        mov es, ax
        mov dx, vga_sequencer_index
        mov al, seq_map_mask
        out dx, al
at 9174h
        inc dx
        mov al, plane_0
.plane:
at 9177h
        out dx, al
at 9178h
        xor di, di
        mov cx, planar_plane_words
        rep movsw
        shl al, 1
        cmp al, past_last_plane
        jne .plane
at 9185h
        xor bp, bp
        mov ax, ds                      ; palette entries 16-255 to black
        mov es, ax
        mov di, planar_unused_palette
        mov cx, planar_unused_palette_bytes
        mov al, 0
        rep stosb
        mov ax, ds
        add ax, planar_palette_paragraph
        mov ds, ax
        jmp near show_vga_picture.fade_pass

; show_vga_picture: the VgaPicture at map_segment in mode 13h, its first CL colours faded
; in from black (without fades: entries 0-159 set at once). DS kept.
routine show_vga_picture
        mov [cs:fade_colour_count], cl
        push ds
        mov ax, video_set_mode | vga_mode_13h
        int 10h
at 91AAh
        call wait_next_retrace
at 91ADh
        mov dx, vga_dac_write_index     ; the whole DAC black
        xor al, al
        out dx, al
at 91B3h
        inc dx
        mov cx, dac_bytes
.black:
at 91B7h
        out dx, al
at 91B8h
        loop .black
at 91BAh
        call point_at_picture_pixels
at 91BDh
        mov cx, picture_pixel_words
        rep movsw
        call wait_next_retrace
at 91C5h
        call enable_display
at 91C8h
        mov ax, ds                      ; the palette before the pixels
        sub ax, picture_pixels_paragraph
        mov ds, ax
.fade_pass:
at 91CFh
        mov byte [cs:fade_colour_index], 0
        xor si, si
        xor bp, bp                      ; components raised in this pass
.entry:
at 91D9h
        test byte [cs:fade_colour_index], fade_waits_every
        jnz .fades_on
at 91E1h
        call wait_next_retrace
.fades_on:
at 91E4h
        test word [cs:switch_flags], switch_palette_fades
        jz .set_at_once
at 91EDh
        mov dx, vga_dac_read_index
        mov al, [cs:fade_colour_index]
        out dx, al
at 91F5h
        mov dl, vga_dac_data & 0FFh
        jmp short $ + 2
at 91F9h
        in al, dx
at 91FAh
        and al, dac_component_mask
        mov ah, al                      ; red
        jmp short $ + 2
at 9200h
        in al, dx
at 9201h
        and al, dac_component_mask
        mov bl, al                      ; green
        jmp short $ + 2
at 9207h
        in al, dx
at 9208h
        and al, dac_component_mask
        mov bh, al                      ; blue
        mov dl, vga_dac_write_index & 0FFh
        mov al, [cs:fade_colour_index]
        out dx, al
at 9213h
        inc dx
        mov al, ah
        cmp al, [si]
        jae .red_done
at 921Ah
        cmp al, fade_in_ceiling
        ja .red_done
at 921Eh
        add al, fade_in_step
        inc bp
.red_done:
at 9221h
        out dx, al
at 9222h
        mov al, bl
        cmp al, [si + 1]
        jae .green_done
at 9229h
        cmp al, fade_in_ceiling
        ja .green_done
at 922Dh
        add al, fade_in_step
        inc bp
.green_done:
at 9230h
        out dx, al
at 9231h
        mov al, bh
        cmp al, [si + 2]
        jae .blue_done
at 9238h
        cmp al, fade_in_ceiling
        ja .blue_done
at 923Ch
        add al, fade_in_step
        inc bp
.blue_done:
at 923Fh
        out dx, al
at 9240h
        add si, 3
        inc byte [cs:fade_colour_index]
        mov al, [cs:fade_colour_index]
        cmp al, [cs:fade_colour_count]
        jae .pass_done
at 9253h
        jmp short .entry
.pass_done:
at 9255h
        or bp, bp                       ; a pass that raised nothing is the last
        jz .faded
at 9259h
        jmp near .fade_pass
.faded:
at 925Ch
        jmp short .done
.set_at_once:
at 925Eh
        mov dx, vga_dac_write_index
        xor al, al
        out dx, al
at 9264h
        inc dx
        mov cx, plain_dac_bytes
.plain:
at 9268h
        lodsb
        out dx, al
at 926Ah
        loop .plain
.done:
at 926Ch
        pop ds
        ret

; point_at_picture_pixels: DS:SI at the pixels of the picture at map_segment, ES:DI at
; A000:0000; AX = A000h.
routine point_at_picture_pixels
        mov ax, data_segment
        mov ds, ax
        mov ax, [map_segment]
        add ax, picture_pixels_paragraph
        mov ds, ax
        mov si, 0
        mov ax, video_segment
        mov es, ax
        xor di, di
        ret

; fade_palette_out: DAC entries 0 to fade_colour_count - 1 down to black, 4 a pass (only
; with palette fades on a VGA). AX, BX, DX and BP changed.
routine fade_palette_out
        test word [cs:switch_flags], switch_palette_fades
        jnz .fades_on
at 928Fh
        jmp near .return
.fades_on:
at 9292h
        mov al, [cs:display_adapter]
        cmp al, display_adapter_vga
        je .pass
at 929Ah
        ret
.pass:
at 929Bh
        mov byte [cs:fade_colour_index], 0
        xor bp, bp                      ; what this pass read or left
.entry:
at 92A3h
        test byte [cs:fade_colour_index], fade_waits_every
        jnz .read
at 92ABh
        call wait_next_retrace
.read:
at 92AEh
        mov dx, vga_dac_read_index
        mov al, [cs:fade_colour_index]
        out dx, al
at 92B6h
        mov dl, vga_dac_data & 0FFh
        jmp short $ + 2
at 92BAh
        in al, dx
at 92BBh
        and al, dac_component_mask
        mov ah, al                      ; red
        jmp short $ + 2
at 92C1h
        in al, dx
at 92C2h
        and al, dac_component_mask
        mov bl, al                      ; green
        jmp short $ + 2
at 92C8h
        in al, dx
at 92C9h
        and al, dac_component_mask
        mov bh, al                      ; blue
        mov dl, vga_dac_write_index & 0FFh
        mov al, [cs:fade_colour_index]
        out dx, al
at 92D4h
        inc dx
        mov al, ah                      ; red
        fade_component_out
at 92EAh
        mov al, bl                      ; green
        fade_component_out
at 92FFh
        mov al, bh                      ; blue
        fade_component_out
at 9314h
        inc byte [cs:fade_colour_index]
        mov al, [cs:fade_colour_index]
        cmp al, [cs:fade_colour_count]
        jae .pass_done
at 9324h
        jmp near .entry
.pass_done:
at 9327h
        or bp, bp
        jz .return
at 932Bh
        jmp near fade_palette_out
.return:
at 932Eh
        ret
