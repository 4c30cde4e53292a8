; A small test program: prints a line and exits with code 7. The data comes first so the
; entry point is not at offset 0; one relocated word holds the load segment.
%include "dos.inc"

dos_string message, 'hello from a test program'
        times 20h-($-$$) db 0
start:
        dos_setup_segments
        dos_print message
        mov ax, [load_segment]
        dos_exit 7
load_segment:
        dw 0
        times 700 db 0E5h       ; a run, so the image spans two pages
