; The smallest program for a gk-headless --check-blocks run: it ends at once.
%include "dos.inc"

start:
        dos_exit 0
        times 64 db 0                   ; an MZ file has at least 64 bytes
