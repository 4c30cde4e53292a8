; Ends at once through INT 21h function 4Ch.
%include "dos.inc"
start:
        dos_exit 0
