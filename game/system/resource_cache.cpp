// The game's resource cache: eighteen files it needs again and again (music modules,
// full-screen pictures, the common tiles), addressed by number. At start-up
// cache_resources copies what it can, still packed in the LZ77 form, into expanded
// memory (EMS), extended memory (XMS) or the DOS heap; load_resource then delivers a
// resource unpacked, from its file or by running the LZ77 decoder over the cached copy.
// Music goes to the fixed music buffer, everything else to the heap top (not reserved).
//
// A resource's entry (ResourceEntry) is spread over parallel tables: `resource_names` (the
// n-th NUL-terminated string), `resource_cache_order`, `resource_size_kb`, `resource_flags` (bit 0
// now playing, bits 1-2 the storage kind: 0 file, 1 DOS memory, 2 EMS, 3 XMS; bit 3 not
// music; bit 4 never in XMS) and `resource_location` (segment of a DOS copy, or the KB
// where an EMS or XMS copy starts).
//
// load_resource (0492), CX = resource number, DS = data segment:
//   0492  mov si, cx / mov al, [si + resource_flags] / and al, 8 / mov [resource_to_heap], al
//         mov bl, [si + resource_flags] / shr bl, 1 / and bl, 3 / jnz 04C9
//         call get_resource_file_name                             ; kind 0: the file
//   04A8  push word [load_segment] / cmp byte [resource_to_heap], 0 / je 04B8
//         call load_packed_file
//   04B3  pop word [load_segment] / ret
//   04B8  push ds / push es / call load_packed_file
//   04BD  mov dx, [music_segment] / mov bx, 105Bh
//   04C2  mov ds, ax / mov es, dx / xor si, si / xor di, di / mov cx, 8 / rep movsw
//         inc ax / inc dx / dec bx / jnz 04C2                      ; a paragraph a call
//         pop es / pop ds / pop word [load_segment] / ret
//   04C9  mov ax, [load_segment] / cmp byte [resource_to_heap], 0 / jne 04D4
//         mov ax, [music_segment]
//   04D4  mov es, ax / xor di, di / cmp bl, 1 / jne 04F0
//         mov bx, si / shl bx, 1 / shl bx, 1 / mov ax, [bx + resource_location]
//         mov ds, ax / mov si, 11h / mov byte [cs:lz77_source_kind], 1
//         call lz77_decode                                        ; kind 1: DOS memory
//   04F0  cmp bl, 2 / jne 0522 / mov bx, si / shl bx, 1 / shl bx, 1
//         mov ax, [bx + resource_location] / push ax / mov bx, ax / mov cl, 4
//         shr bx, cl / mov ax, 4400h / mov dx, [ems_handle] / int 67h  ; kind 2: EMS
//   0510  mov ax, 4401h / inc bx / mov dx, [ems_handle] / int 67h
//   051A  mov [cs:lz77_ems_page], bx / pop si / and si, 0Fh / mov cl, 10 / shl si, cl
//         add si, 11h / mov ds, [ems_frame_segment] / mov byte [cs:lz77_source_kind], 2
//         call lz77_decode
//   0522  push es / mov al, [si + resource_size_kb] / xor ah, ah    ; kind 3: XMS
//         mov dx, ax / mov cl, 6 / shr dx, cl / mov cl, 10 / shl ax, cl  ; KB to bytes
//         mov [cs:lz77_bytes_left], ax / mov [cs:lz77_bytes_left + 2], dx
//         mov bx, si / shl bx, 1 / shl bx, 1 / mov ax, [bx + resource_location]
//         (the same to bytes) / mov [xms_source_offset], ax
//         mov [xms_source_offset + 2], dx / mov word [xms_move_length], 18h
//         mov word [xms_move_length + 2], 0 / mov ax, [xms_handle]
//         mov [xms_source_handle], ax / mov word [xms_dest_handle], 0
//         mov word [xms_dest_offset], 0B31h / mov [xms_dest_offset + 2], ds
//         inc byte [dos_busy] / mov ah, 0Bh / mov si, xms_move_record
//         call far [xms_entry]                                     ; the header
//   0560  dec byte [dos_busy] / cmp ax, 1 / je 056B / jmp fatal_xms_error
//   056B  mov bl, [header + 0Eh] / shr bl, 1 / shr bl, 1 / xor bh, bh / mov ax, [header + 0Fh]
//         mov cx, 4 / shr bx, 1 / rcr ax, 1 / loop / inc ax          ; P
//         cmp byte [resource_to_heap], 0 / jne 0584 / xor ax, ax
//   0584  add ax, [load_segment] / cmp ax, [cs:memory_top] / jb 0590 / jmp fatal_out_of_memory
//   0590  push ax / mov bx, [cs:memory_top] / sub bx, ax / cmp bx, 0F00h / jbe 05A0
//         mov bx, 0F000h / jmp 05A4
//   05A0  mov cl, 4 / shl bx, cl
//   05A4  mov [cs:lz77_chunk_size], bx / sub bx, 80h / mov [cs:lz77_refill_limit], bx
//         mov ax, [cs:lz77_chunk_size] / cmp word [cs:lz77_bytes_left + 2], 0 / jne 05C0
//         cmp ax, [cs:lz77_bytes_left] / jbe 05C0 / mov ax, [cs:lz77_bytes_left]
//   05C0  sub [cs:lz77_bytes_left], ax / sbb word [cs:lz77_bytes_left + 2], 0
//         mov [xms_move_length], ax / mov word [xms_dest_offset], 0 / pop bx
//         mov [xms_dest_offset + 2], bx / push bx / push ax / inc byte [dos_busy]
//         mov ah, 0Bh / mov si, xms_move_record / call far [xms_entry]  ; the first chunk
//   05E4  dec byte [dos_busy] / cmp ax, 1 / je 05EF / jmp fatal_xms_error
//   05EF  pop ax / add [xms_source_offset], ax / adc word [xms_source_offset + 2], 0
//         pop bx / pop es / xor di, di / mov si, 11h / mov ds, bx
//         mov byte [cs:lz77_source_kind], 3 / call lz77_decode
//   0688  mov byte [cs:lz77_source_kind], 0 / mov ax, [load_segment] / ret
//
// cache_resources (08DC):
//   08DC  mov ax, 0B0Fh / mov ds, ax / test word [cs:switch_flags], 10h / jnz 08F9
//         xor si, si / mov cx, 18
//   08EE  and byte [si + resource_flags], 0FDh / inc si / loop 08EE / ret   ; switch L
//   08F9  test word [cs:switch_flags], 4 / jz 0950 / xor ax, ax / mov es, ax
//         mov es, [es:019Eh] / mov di, 0Ah / mov si, ems_device_name / mov cx, 8
//         repe cmpsb / jne 0950 / mov ah, 40h / int 67h
//   0913  or ah, ah / jnz 0950 / mov ah, 41h / int 67h
//   091A  or ah, ah / jnz 0950 / mov [ems_frame_segment], bx / mov ah, 42h / int 67h
//   0925  or ah, ah / jnz 0950 / mov ax, bx / mov cl, 4 / shl ax, cl / mov [ems_free_kb], ax
//         or bx, bx / jz 0950 / mov ah, 43h / int 67h
//   093E  or ah, ah / jnz 0950 / mov [ems_handle], dx
//   0950  test word [cs:switch_flags], 8 / jz 0988 / mov ah, 19h / int 21h
//   095B  cmp al, 1 / ja 0988 / mov ax, 4300h / int 2Fh
//   0964  cmp al, 80h / jne 0988 / mov ax, 4310h / int 2Fh
//   096D  mov [xms_entry], bx / mov [xms_entry + 2], es / mov ah, 08h / call far [xms_entry]
//   097A  mov [xms_free_kb], ax / mov dx, ax / mov ah, 09h / call far [xms_entry]
//   0983  or ax, ax / jz 0988 / mov [xms_handle], dx
//   0988  xor di, di
//   098A  cmp di, 18 / jae 0A2B / mov bl, [di + resource_cache_order] / xor bh, bh
//         mov si, bx / mov al, [si + resource_flags]
//         cmp byte [cs:blaster_mode], 1 / jne 09A9 / test al, 8 / jnz 09B0
//         test word [cs:switch_flags], 40h / jnz 0A28 / jmp 09B0
//   09A9  test al, 8 / jz 0A28
//   09B0  mov al, [si + resource_size_kb] / xor ah, ah / cmp [ems_free_kb], ax / jb 09CE
//         cmp word [ems_handle], 55AAh / je 09CE / call cache_resource_in_ems
//   09C8  sub [ems_free_kb], ax / jmp 0A28
//   09CE  cmp [xms_free_kb], ax / jb 09F4 / cmp word [xms_handle], 55AAh / je 09F4
//         test byte [si + resource_flags], 10h / jnz 09F4 / sub [xms_free_kb], ax
//         call cache_resource_in_xms
//   09EE  add [xms_next_kb], ax / jmp 0A28
//   09F4  test byte [si + resource_flags], 2 / jz 0A28 / test word [cs:switch_flags], 20h
//         jz 0A23 / call cache_resource_in_dos
//   0A09  mov bx, si / shl bx, 1 / shl bx, 1 / mov [bx + resource_location], ax / jmp 0A28
//   0A23  and byte [si + resource_flags], 0FDh                       ; switch D
//   0A28  inc di / jmp 098A
//   0A2B  ret
//
// cache_resource_in_ems (0A2C), SI = resource number:
//   0A2C  push ax / push bx / push cx / push dx / push di / push si / push ds / push es
//         push bp / push si / mov cx, si / call get_resource_file_name
//   0A3B  pop si / push word [load_segment] / call load_raw_file
//   0A43  mov [load_segment], ax / and byte [si + resource_flags], 0F9h
//         or byte [si + resource_flags], 04h / mov bx, si / shl bx, 1 / shl bx, 1
//         mov ax, [ems_next_kb] / mov [bx + resource_location], ax
//         mov es, [ems_frame_segment] / mov cl, [si + resource_size_kb] / xor ch, ch
//   0A66  jcxz 0AC6 / push cx / mov bx, [ems_next_kb] / mov cl, 4 / shr bx, cl
//         mov dx, [ems_handle] / mov ax, 4400h / int 67h
//   0A7A  pop cx / mov ax, [ems_next_kb] / and ax, 0Fh / mov bx, 10h / sub bx, ax
//         cmp bx, cx / jbe 0A8D / mov bx, cx
//   0A8D  push cx / push si / push ds / mov di, ax / mov cl, 10 / shl di, cl / mov ax, bx
//         mov cl, 9 / shl ax, cl / mov cx, ax / mov ds, [load_segment] / xor si, si
//         rep movsw / pop ds / pop si / pop cx / sub cx, bx / mov ax, bx / push cx
//         mov cl, 6 / shl ax, cl / add [load_segment], ax / pop cx / add [ems_next_kb], bx
//         jmp 0A66                                                ; a page a pass
//   0AC6  pop word [load_segment] / pop bp / pop es / pop ds / pop si / pop di / pop dx
//         pop cx / pop bx / pop ax / ret
//
// cache_resource_in_xms (0ADA), SI = resource number, AX = its size in KB:
//   0ADA  push ax / push bx / push cx / push dx / push di / push si / push ds / push es
//         push bp / mov bx, si / shl bx, 1 / shl bx, 1 / mov dx, [xms_next_kb]
//         mov [bx + resource_location], dx / and byte [si + resource_flags], 0F9h
//         or byte [si + resource_flags], 06h / mov dx, ax / mov cl, 6 / shr dx, cl
//         mov cl, 10 / shl ax, cl / mov [xms_move_length], ax / mov [xms_move_length + 2], dx
//         mov word [xms_source_handle], 0 / mov word [xms_source_offset], 0
//         mov ax, [load_segment] / mov [xms_source_offset + 2], ax / mov ax, [xms_handle]
//         mov [xms_dest_handle], ax / mov ax, [xms_next_kb] / mov dx, ax / mov cl, 6
//         shr dx, cl / mov cl, 10 / shl ax, cl / mov [xms_dest_offset], ax
//         mov [xms_dest_offset + 2], dx / push si / mov cx, si / call get_resource_file_name
//   0B4C  pop si / push word [load_segment] / call load_raw_file
//   0B54  pop word [load_segment] / inc byte [dos_busy] / mov ah, 0Bh
//         mov si, xms_move_record / call far [xms_entry]
//   0B64  cmp ax, 1 / je 0B6C / jmp fatal_xms_error
//   0B6C  dec byte [dos_busy] / pop bp / pop es / pop ds / pop si / pop di / pop dx / pop cx
//         pop bx / pop ax / ret
//
// cache_resource_in_dos (0B74), SI = resource number:
//   0B74  push cx / push si / mov cx, si / call get_resource_file_name
//   0B7B  call load_raw_file
//   0B7E  pop si / pop cx / ret
//
// get_resource_file_name (0B81), CX = resource number:
//   0B81  mov si, 09E0h / jcxz 0B8F
//   0B86  inc si
//   0B87  cmp byte [si], 0 / je 0B8C / inc si / jmp 0B87             ; a byte a call
//   0B8C  loop 0B86 / inc si
//   0B8F  mov dx, si / ret
#include "cpu/block.h"
#include "game/memory_picture.h"
#include "game/register_keep.h"
#include "game/system/entry_points.h"
#include "game/system/file_loader.h"

namespace {

// Block IPs of load_resource.
constexpr uint16_t LOAD_AFTER_NAME = 0x04A8;
constexpr uint16_t LOAD_AFTER_HEAP_LOAD = 0x04B3;
constexpr uint16_t LOAD_AFTER_MUSIC_LOAD = 0x04BD;
constexpr uint16_t LOAD_MUSIC_COPY = 0x04C2;
constexpr uint16_t LOAD_AFTER_EMS_MAP0 = 0x0510;
constexpr uint16_t LOAD_AFTER_EMS_MAP1 = 0x051A;
constexpr uint16_t LOAD_AFTER_HEADER_MOVE = 0x0560;
constexpr uint16_t LOAD_AFTER_CHUNK_MOVE = 0x05E4;
constexpr uint16_t LOAD_AFTER_DECODE = 0x0688;

// Block IPs of cache_resources.
constexpr uint16_t CACHE_AFTER_EMS_STATUS = 0x0913;
constexpr uint16_t CACHE_AFTER_EMS_FRAME = 0x091A;
constexpr uint16_t CACHE_AFTER_EMS_FREE = 0x0925;
constexpr uint16_t CACHE_AFTER_EMS_ALLOCATE = 0x093E;
constexpr uint16_t CACHE_AFTER_DRIVE = 0x095B;
constexpr uint16_t CACHE_AFTER_XMS_PRESENT = 0x0964;
constexpr uint16_t CACHE_AFTER_XMS_ENTRY = 0x096D;
constexpr uint16_t CACHE_AFTER_XMS_FREE = 0x097A;
constexpr uint16_t CACHE_AFTER_XMS_ALLOCATE = 0x0983;
constexpr uint16_t CACHE_NEXT_RESOURCE = 0x098A;
constexpr uint16_t CACHE_AFTER_EMS_COPY = 0x09C8;
constexpr uint16_t CACHE_AFTER_XMS_COPY = 0x09EE;
constexpr uint16_t CACHE_AFTER_DOS_COPY = 0x0A09;

// Block IPs of the three copiers and the name lookup.
constexpr uint16_t EMS_AFTER_NAME = 0x0A3B;
constexpr uint16_t EMS_AFTER_LOAD = 0x0A43;
constexpr uint16_t EMS_PAGE_LOOP = 0x0A66;
constexpr uint16_t EMS_AFTER_MAP = 0x0A7A;
constexpr uint16_t XMS_AFTER_NAME = 0x0B4C;
constexpr uint16_t XMS_AFTER_LOAD = 0x0B54;
constexpr uint16_t XMS_AFTER_MOVE = 0x0B64;
constexpr uint16_t DOS_AFTER_NAME = 0x0B7B;
constexpr uint16_t DOS_AFTER_LOAD = 0x0B7E;
constexpr uint16_t NAME_SCAN = 0x0B87;

// Resource flags.
constexpr uint8_t FLAG_KIND_MASK = 0x06;     // bits 1-2
constexpr uint8_t FLAG_DOS_ALLOWED = 0x02;   // bit 1
constexpr uint8_t FLAG_KIND_EMS = 0x04;
constexpr uint8_t FLAG_KIND_XMS = 0x06;
constexpr uint8_t FLAG_TO_HEAP = 0x08;       // bit 3: not music
constexpr uint8_t FLAG_NEVER_XMS = 0x10;     // bit 4
constexpr uint8_t KIND_DOS = 1;
constexpr uint8_t KIND_EMS = 2;

constexpr uint8_t BLASTER_IN_USE = 1;
constexpr uint16_t MUSIC_PARAGRAPHS = 0x105B;  // copied whatever the module's size
constexpr uint16_t PARAGRAPH_WORDS = 8;
constexpr uint16_t PACKED_STREAM_START = 0x11;  // the LZ77 stream after its 17-byte header
constexpr uint16_t HEADER_MOVE_BYTES = 0x18;
constexpr uint16_t HEADER_SIZE_HIGH = RESOURCE_HEADER_BUFFER + 0x0E;
constexpr uint16_t HEADER_SIZE_LOW = RESOURCE_HEADER_BUFFER + 0x0F;
constexpr uint16_t MAX_CHUNK = 0xF000;
constexpr uint16_t MAX_CHUNK_PARAGRAPHS = 0x0F00;
constexpr uint16_t REFILL_MARGIN = 0x80;
constexpr uint8_t SOURCE_FILE = 0;
constexpr uint8_t SOURCE_DOS_MEMORY = 1;
constexpr uint8_t SOURCE_EMS = 2;
constexpr uint8_t SOURCE_XMS = 3;

// EMS (INT 67h) and XMS (INT 2Fh and the driver's entry).
constexpr int EMS_INTERRUPT = 0x67;
constexpr uint16_t EMS_VECTOR_SEGMENT = 0x67 * 4 + 2;  // 0000:019E
constexpr uint16_t EMS_DEVICE_NAME_OFFSET = 0x000A;   // in the driver's segment
constexpr uint16_t EMS_DEVICE_NAME_SIZE = 8;
constexpr uint8_t EMS_STATUS = 0x40;
constexpr uint8_t EMS_PAGE_FRAME = 0x41;
constexpr uint8_t EMS_UNALLOCATED_PAGES = 0x42;
constexpr uint8_t EMS_ALLOCATE = 0x43;
constexpr uint16_t EMS_MAP_PAGE0 = 0x4400;
constexpr uint16_t EMS_MAP_PAGE1 = 0x4401;
constexpr uint16_t EMS_KB_PER_PAGE = 16;
constexpr int MULTIPLEX_INTERRUPT = 0x2F;
constexpr uint16_t XMS_INSTALLED_CHECK = 0x4300;
constexpr uint8_t XMS_INSTALLED = 0x80;
constexpr uint16_t XMS_GET_ENTRY = 0x4310;
constexpr uint8_t XMS_QUERY_FREE = 0x08;
constexpr uint8_t XMS_ALLOCATE = 0x09;
constexpr uint8_t XMS_MOVE = 0x0B;
constexpr uint16_t XMS_SUCCESS = 1;
constexpr uint8_t DRIVE_B = 1;

// mov dx, ax / mov cl, 6 / shr dx, cl / mov cl, 10 / shl ax, cl: KB in AX to bytes in DX:AX.
void kb_to_bytes(CpuState& s) {
  s.cycles += 5;
  s.dx = s.ax;
  set_lo(s.cx, 6);
  s.dx = shr16(s, s.dx, lo(s.cx));
  set_lo(s.cx, 10);
  s.ax = shl16(s, s.ax, lo(s.cx));
}

// The flags byte of resource SI.
uint8_t flags_of(CpuState& s) { return mem_read_byte(s.ds, uint16_t(s.si + RESOURCE_FLAGS)); }
void set_flags_of(CpuState& s, uint8_t value) {
  mem_write_byte(s.ds, uint16_t(s.si + RESOURCE_FLAGS), value);
}

// mov bx, si / shl bx, 1 / shl bx, 1: the offset of resource SI's location entry.
void location_index(CpuState& s) {
  s.cycles += 3;
  s.bx = s.si;
  s.bx = shl16(s, s.bx, 1);
  s.bx = shl16(s, s.bx, 1);
}

// inc byte [dos_busy] / mov ah, 0Bh / mov si, xms_move_record / call far [xms_entry]
void xms_move(CpuState& s, uint16_t return_ip) {
  s.cycles += 4;
  mem_write_byte(s.ds, DOS_BUSY, inc8(s, mem_read_byte(s.ds, DOS_BUSY)));
  set_hi(s.ax, XMS_MOVE);
  s.si = XMS_MOVE_RECORD;
  call_far(s, mem_read_word(s.ds, XMS_ENTRY + 2), mem_read_word(s.ds, XMS_ENTRY), return_ip);
}

// ---- load_resource ----

int block_0492(CpuState& s) {
  s.cycles += 8;
  s.si = s.cx;
  set_lo(s.ax, flags_of(s));
  set_lo(s.ax, and8(s, lo(s.ax), FLAG_TO_HEAP));
  mem_write_byte(s.ds, RESOURCE_TO_HEAP, lo(s.ax));
  set_lo(s.bx, flags_of(s));
  set_lo(s.bx, shr8(s, lo(s.bx), 1));
  set_lo(s.bx, and8(s, lo(s.bx), 3));
  if (cond(s, CC_E)) {
    s.cycles += 1;
    call_near(s, GET_RESOURCE_FILE_NAME, LOAD_AFTER_NAME);
    return 1;
  }
  // 04C9: the target: the heap top, or the music buffer.
  s.cycles += 3;
  s.ax = mem_read_word(s.ds, LOAD_SEGMENT);
  cmp8(s, mem_read_byte(s.ds, RESOURCE_TO_HEAP), 0);
  if (cond(s, CC_E)) {
    s.cycles += 1;
    s.ax = mem_read_word(s.ds, MUSIC_SEGMENT);
  }
  s.cycles += 4;
  s.es = s.ax;
  s.di = xor16(s, s.di, s.di);
  cmp8(s, lo(s.bx), KIND_DOS);
  if (cond(s, CC_E)) {
    location_index(s);
    s.cycles += 5;
    s.ax = mem_read_word(s.ds, uint16_t(s.bx + RESOURCE_LOCATION));
    s.ds = s.ax;
    s.si = PACKED_STREAM_START;
    mem_write_byte(s.cs, LZ77_SOURCE_KIND, SOURCE_DOS_MEMORY);
    call_near(s, LZ77_DECODE, LOAD_AFTER_DECODE);
    return 1;
  }
  s.cycles += 2;
  cmp8(s, lo(s.bx), KIND_EMS);
  if (cond(s, CC_E)) {
    location_index(s);
    s.cycles += 8;
    s.ax = mem_read_word(s.ds, uint16_t(s.bx + RESOURCE_LOCATION));
    push(s, s.ax);
    s.bx = s.ax;
    set_lo(s.cx, 4);
    s.bx = shr16(s, s.bx, lo(s.cx));
    s.ax = EMS_MAP_PAGE0;
    s.dx = mem_read_word(s.ds, EMS_HANDLE);
    int_n(s, EMS_INTERRUPT, LOAD_AFTER_EMS_MAP0);
    return 1;
  }
  // Kind 3: the header moved from XMS first, for the unpacked size.
  s.cycles += 3;
  push(s, s.es);
  set_lo(s.ax, mem_read_byte(s.ds, uint16_t(s.si + RESOURCE_SIZE_KB)));
  set_hi(s.ax, xor8(s, hi(s.ax), hi(s.ax)));
  kb_to_bytes(s);
  s.cycles += 3;
  mem_write_word(s.cs, LZ77_BYTES_LEFT, s.ax);
  mem_write_word(s.cs, LZ77_BYTES_LEFT + 2, s.dx);
  location_index(s);
  s.ax = mem_read_word(s.ds, uint16_t(s.bx + RESOURCE_LOCATION));
  kb_to_bytes(s);
  s.cycles += 9;
  mem_write_word(s.ds, XMS_MOVE_SOURCE_OFFSET, s.ax);
  mem_write_word(s.ds, XMS_MOVE_SOURCE_OFFSET + 2, s.dx);
  mem_write_word(s.ds, XMS_MOVE_LENGTH, HEADER_MOVE_BYTES);
  mem_write_word(s.ds, XMS_MOVE_LENGTH + 2, 0);
  s.ax = mem_read_word(s.ds, XMS_HANDLE);
  mem_write_word(s.ds, XMS_MOVE_SOURCE_HANDLE, s.ax);
  mem_write_word(s.ds, XMS_MOVE_DEST_HANDLE, 0);
  mem_write_word(s.ds, XMS_MOVE_DEST_OFFSET, RESOURCE_HEADER_BUFFER);
  mem_write_word(s.ds, XMS_MOVE_DEST_OFFSET + 2, s.ds);
  xms_move(s, LOAD_AFTER_HEADER_MOVE);
  return 1;
}

int block_04a8(CpuState& s) {
  s.cycles += 3;
  push(s, mem_read_word(s.ds, LOAD_SEGMENT));
  cmp8(s, mem_read_byte(s.ds, RESOURCE_TO_HEAP), 0);
  if (cond(s, CC_NE)) {
    s.cycles += 1;
    call_near(s, LOAD_PACKED_FILE, LOAD_AFTER_HEAP_LOAD);
    return 1;
  }
  s.cycles += 3;
  push(s, s.ds);
  push(s, s.es);
  call_near(s, LOAD_PACKED_FILE, LOAD_AFTER_MUSIC_LOAD);
  return 1;
}

// The heap is not raised: the next load overwrites the resource.
int block_04b3(CpuState& s) {
  s.cycles += 2;
  mem_write_word(s.ds, LOAD_SEGMENT, pop(s));
  ret_near(s);
  return 1;
}

int block_04bd(CpuState& s) {
  s.cycles += 2;
  s.dx = mem_read_word(s.ds, MUSIC_SEGMENT);
  s.bx = MUSIC_PARAGRAPHS;
  s.ip = LOAD_MUSIC_COPY;
  return 1;
}

// One paragraph of the module to the music buffer a call.
int block_04c2(CpuState& s) {
  s.cycles += 10;
  s.ds = s.ax;
  s.es = s.dx;
  s.si = xor16(s, s.si, s.si);
  s.di = xor16(s, s.di, s.di);
  s.cx = PARAGRAPH_WORDS;
  rep_movsw(s);
  s.ax = inc16(s, s.ax);
  s.dx = inc16(s, s.dx);
  s.bx = dec16(s, s.bx);
  if (cond(s, CC_NE)) {
    s.ip = LOAD_MUSIC_COPY;
    return 1;
  }
  s.cycles += 4;
  s.es = pop(s);
  s.ds = pop(s);
  mem_write_word(s.ds, LOAD_SEGMENT, pop(s));
  ret_near(s);
  return 1;
}

int block_0510(CpuState& s) {
  s.cycles += 4;
  s.ax = EMS_MAP_PAGE1;
  s.bx = inc16(s, s.bx);
  s.dx = mem_read_word(s.ds, EMS_HANDLE);
  int_n(s, EMS_INTERRUPT, LOAD_AFTER_EMS_MAP1);
  return 1;
}

int block_051a(CpuState& s) {
  s.cycles += 9;
  mem_write_word(s.cs, LZ77_EMS_PAGE, s.bx);
  s.si = pop(s);
  s.si = and16(s, s.si, EMS_KB_PER_PAGE - 1);  // the KB within its page
  set_lo(s.cx, 10);
  s.si = shl16(s, s.si, lo(s.cx));
  s.si = add16(s, s.si, PACKED_STREAM_START);
  s.ds = mem_read_word(s.ds, EMS_FRAME_SEGMENT);
  mem_write_byte(s.cs, LZ77_SOURCE_KIND, SOURCE_EMS);
  call_near(s, LZ77_DECODE, LOAD_AFTER_DECODE);
  return 1;
}

// dec byte [dos_busy] / cmp ax, 1 / je: 1 when the XMS move succeeded.
int xms_move_succeeded(CpuState& s) {
  s.cycles += 3;
  mem_write_byte(s.ds, DOS_BUSY, dec8(s, mem_read_byte(s.ds, DOS_BUSY)));
  cmp16(s, s.ax, XMS_SUCCESS);
  if (cond(s, CC_E)) return 1;
  loader_jump(s, FATAL_XMS_ERROR);
  return 0;
}

// The unpacked size from the header, the chunk buffer above the output, the first chunk.
int block_0560(CpuState& s) {
  if (!xms_move_succeeded(s)) return 1;
  s.cycles += 5;
  set_lo(s.bx, mem_read_byte(s.ds, HEADER_SIZE_HIGH));
  set_lo(s.bx, shr8(s, lo(s.bx), 1));
  set_lo(s.bx, shr8(s, lo(s.bx), 1));
  set_hi(s.bx, xor8(s, hi(s.bx), hi(s.bx)));
  s.ax = mem_read_word(s.ds, HEADER_SIZE_LOW);
  loader_size_to_paragraphs(s);
  s.cycles += 2;
  cmp8(s, mem_read_byte(s.ds, RESOURCE_TO_HEAP), 0);
  if (cond(s, CC_E)) {
    s.cycles += 1;
    s.ax = xor16(s, s.ax, s.ax);
  }
  s.cycles += 3;
  s.ax = add16(s, s.ax, mem_read_word(s.ds, LOAD_SEGMENT));
  cmp16(s, s.ax, mem_read_word(s.cs, MEMORY_TOP));
  if (!cond(s, CC_B)) return loader_jump(s, FATAL_OUT_OF_MEMORY);
  s.cycles += 5;
  push(s, s.ax);
  s.bx = mem_read_word(s.cs, MEMORY_TOP);
  s.bx = sub16(s, s.bx, s.ax);
  cmp16(s, s.bx, MAX_CHUNK_PARAGRAPHS);
  if (cond(s, CC_A)) {
    s.cycles += 2;
    s.bx = MAX_CHUNK;
  } else {
    s.cycles += 2;
    set_lo(s.cx, 4);
    s.bx = shl16(s, s.bx, lo(s.cx));
  }
  s.cycles += 3;
  mem_write_word(s.cs, LZ77_CHUNK_SIZE, s.bx);
  s.bx = sub16(s, s.bx, REFILL_MARGIN);
  mem_write_word(s.cs, LZ77_REFILL_LIMIT, s.bx);
  lz77_take_chunk(s);
  s.cycles += 6;
  mem_write_word(s.ds, XMS_MOVE_LENGTH, s.ax);
  mem_write_word(s.ds, XMS_MOVE_DEST_OFFSET, 0);
  s.bx = pop(s);
  mem_write_word(s.ds, XMS_MOVE_DEST_OFFSET + 2, s.bx);
  push(s, s.bx);
  push(s, s.ax);
  xms_move(s, LOAD_AFTER_CHUNK_MOVE);
  return 1;
}

int block_05e4(CpuState& s) {
  if (!xms_move_succeeded(s)) return 1;
  s.cycles += 8;
  s.ax = pop(s);
  xms_source_advance(s);
  s.bx = pop(s);
  s.es = pop(s);
  s.di = xor16(s, s.di, s.di);
  s.si = PACKED_STREAM_START;
  s.ds = s.bx;
  mem_write_byte(s.cs, LZ77_SOURCE_KIND, SOURCE_XMS);
  call_near(s, LZ77_DECODE, LOAD_AFTER_DECODE);
  return 1;
}

int block_0688(CpuState& s) {
  s.cycles += 3;
  mem_write_byte(s.cs, LZ77_SOURCE_KIND, SOURCE_FILE);
  s.ax = mem_read_word(s.ds, LOAD_SEGMENT);
  ret_near(s);
  return 1;
}

// ---- cache_resources ----

// 0950: the XMS part, only when switch X is off and the game runs from A: or B:.
int try_xms(CpuState& s) {
  s.cycles += 2;
  test16(s, mem_read_word(s.cs, SWITCH_FLAGS), SWITCH_XMS_CACHE);
  if (cond(s, CC_E)) {
    s.cycles += 1;  // 0988 xor di, di
    s.di = xor16(s, s.di, s.di);
    s.ip = CACHE_NEXT_RESOURCE;
    return 1;
  }
  s.cycles += 2;
  set_hi(s.ax, DOS_CURRENT_DRIVE);
  int_n(s, DOS_INTERRUPT, CACHE_AFTER_DRIVE);
  return 1;
}

// or ah, ah / jnz 0950: an EMS call that failed ends the EMS part.
int ems_call_failed(CpuState& s) {
  s.cycles += 2;
  set_hi(s.ax, or8(s, hi(s.ax), hi(s.ax)));
  return cond(s, CC_NE);
}

int start_resource_loop(CpuState& s) {
  s.cycles += 1;
  s.di = xor16(s, s.di, s.di);
  s.ip = CACHE_NEXT_RESOURCE;
  return 1;
}

int block_08dc(CpuState& s) {
  s.cycles += 4;
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  test16(s, mem_read_word(s.cs, SWITCH_FLAGS), SWITCH_CACHE);
  if (cond(s, CC_E)) {
    // Switch L: every resource stays a file.
    s.cycles += 2;
    s.si = xor16(s, s.si, s.si);
    s.cx = RESOURCE_COUNT;
    do {
      s.cycles += 3;
      set_flags_of(s, and8(s, flags_of(s), uint8_t(~FLAG_DOS_ALLOWED)));
      s.si = inc16(s, s.si);
    } while (loop(s));
    s.cycles += 1;
    ret_near(s);
    return 1;
  }
  s.cycles += 2;
  test16(s, mem_read_word(s.cs, SWITCH_FLAGS), SWITCH_EMS_CACHE);
  if (cond(s, CC_E)) return try_xms(s);
  s.cycles += 8;
  s.ax = xor16(s, s.ax, s.ax);
  s.es = s.ax;
  s.es = mem_read_word(s.es, EMS_VECTOR_SEGMENT);
  s.di = EMS_DEVICE_NAME_OFFSET;
  s.si = EMS_DEVICE_NAME;
  s.cx = EMS_DEVICE_NAME_SIZE;
  repe_cmpsb(s);
  if (cond(s, CC_NE)) return try_xms(s);
  s.cycles += 2;
  set_hi(s.ax, EMS_STATUS);
  int_n(s, EMS_INTERRUPT, CACHE_AFTER_EMS_STATUS);
  return 1;
}

int block_0913(CpuState& s) {
  if (ems_call_failed(s)) return try_xms(s);
  s.cycles += 2;
  set_hi(s.ax, EMS_PAGE_FRAME);
  int_n(s, EMS_INTERRUPT, CACHE_AFTER_EMS_FRAME);
  return 1;
}

int block_091a(CpuState& s) {
  if (ems_call_failed(s)) return try_xms(s);
  s.cycles += 3;
  mem_write_word(s.ds, EMS_FRAME_SEGMENT, s.bx);
  set_hi(s.ax, EMS_UNALLOCATED_PAGES);
  int_n(s, EMS_INTERRUPT, CACHE_AFTER_EMS_FREE);
  return 1;
}

int block_0925(CpuState& s) {
  if (ems_call_failed(s)) return try_xms(s);
  s.cycles += 6;
  s.ax = s.bx;
  set_lo(s.cx, 4);
  s.ax = shl16(s, s.ax, lo(s.cx));
  mem_write_word(s.ds, EMS_FREE_KB, s.ax);
  s.bx = or16(s, s.bx, s.bx);
  if (cond(s, CC_E)) return try_xms(s);
  s.cycles += 2;
  set_hi(s.ax, EMS_ALLOCATE);
  int_n(s, EMS_INTERRUPT, CACHE_AFTER_EMS_ALLOCATE);
  return 1;
}

int block_093e(CpuState& s) {
  if (ems_call_failed(s)) return try_xms(s);
  s.cycles += 1;
  mem_write_word(s.ds, EMS_HANDLE, s.dx);
  return try_xms(s);
}

int block_095b(CpuState& s) {
  s.cycles += 2;
  cmp8(s, lo(s.ax), DRIVE_B);
  if (cond(s, CC_A)) return start_resource_loop(s);
  s.cycles += 2;
  s.ax = XMS_INSTALLED_CHECK;
  int_n(s, MULTIPLEX_INTERRUPT, CACHE_AFTER_XMS_PRESENT);
  return 1;
}

int block_0964(CpuState& s) {
  s.cycles += 2;
  cmp8(s, lo(s.ax), XMS_INSTALLED);
  if (cond(s, CC_NE)) return start_resource_loop(s);
  s.cycles += 2;
  s.ax = XMS_GET_ENTRY;
  int_n(s, MULTIPLEX_INTERRUPT, CACHE_AFTER_XMS_ENTRY);
  return 1;
}

int block_096d(CpuState& s) {
  s.cycles += 4;
  mem_write_word(s.ds, XMS_ENTRY, s.bx);
  mem_write_word(s.ds, XMS_ENTRY + 2, s.es);
  set_hi(s.ax, XMS_QUERY_FREE);
  call_far(s, mem_read_word(s.ds, XMS_ENTRY + 2), mem_read_word(s.ds, XMS_ENTRY),
           CACHE_AFTER_XMS_FREE);
  return 1;
}

int block_097a(CpuState& s) {
  s.cycles += 4;
  mem_write_word(s.ds, XMS_FREE_KB, s.ax);
  s.dx = s.ax;
  set_hi(s.ax, XMS_ALLOCATE);
  call_far(s, mem_read_word(s.ds, XMS_ENTRY + 2), mem_read_word(s.ds, XMS_ENTRY),
           CACHE_AFTER_XMS_ALLOCATE);
  return 1;
}

int block_0983(CpuState& s) {
  s.cycles += 2;
  s.ax = or16(s, s.ax, s.ax);
  if (cond(s, CC_NE)) {
    s.cycles += 1;
    mem_write_word(s.ds, XMS_HANDLE, s.dx);
  }
  return start_resource_loop(s);
}

// 0A28: inc di / jmp 098A
int next_resource(CpuState& s) {
  s.cycles += 2;
  s.di = inc16(s, s.di);
  s.ip = CACHE_NEXT_RESOURCE;
  return 1;
}

// One resource of `resource_cache_order` a call: eligible ones go to EMS, else XMS, else
// DOS memory (switch D off: they stay files).
int block_098a(CpuState& s) {
  s.cycles += 2;
  cmp16(s, s.di, RESOURCE_COUNT);
  if (!cond(s, CC_B)) {
    s.cycles += 1;
    ret_near(s);
    return 1;
  }
  s.cycles += 6;
  set_lo(s.bx, mem_read_byte(s.ds, uint16_t(s.di + RESOURCE_CACHE_ORDER)));
  set_hi(s.bx, xor8(s, hi(s.bx), hi(s.bx)));
  s.si = s.bx;
  set_lo(s.ax, flags_of(s));
  cmp8(s, mem_read_byte(s.cs, BLASTER_MODE), BLASTER_IN_USE);
  if (cond(s, CC_E)) {
    s.cycles += 2;
    test8(s, lo(s.ax), FLAG_TO_HEAP);
    if (cond(s, CC_E)) {
      s.cycles += 2;
      test16(s, mem_read_word(s.cs, SWITCH_FLAGS), SWITCH_NO_MUSIC);
      if (cond(s, CC_NE)) return next_resource(s);
      s.cycles += 1;
    }
  } else {
    s.cycles += 2;
    test8(s, lo(s.ax), FLAG_TO_HEAP);
    if (cond(s, CC_E)) return next_resource(s);
  }
  s.cycles += 4;
  set_lo(s.ax, mem_read_byte(s.ds, uint16_t(s.si + RESOURCE_SIZE_KB)));
  set_hi(s.ax, xor8(s, hi(s.ax), hi(s.ax)));
  cmp16(s, mem_read_word(s.ds, EMS_FREE_KB), s.ax);
  if (!cond(s, CC_B)) {
    s.cycles += 2;
    cmp16(s, mem_read_word(s.ds, EMS_HANDLE), NO_HANDLE);
    if (cond(s, CC_NE)) {
      s.cycles += 1;
      call_near(s, CACHE_RESOURCE_IN_EMS, CACHE_AFTER_EMS_COPY);
      return 1;
    }
  }
  s.cycles += 2;
  cmp16(s, mem_read_word(s.ds, XMS_FREE_KB), s.ax);
  if (!cond(s, CC_B)) {
    s.cycles += 2;
    cmp16(s, mem_read_word(s.ds, XMS_HANDLE), NO_HANDLE);
    if (cond(s, CC_NE)) {
      s.cycles += 2;
      test8(s, flags_of(s), FLAG_NEVER_XMS);
      if (cond(s, CC_E)) {
        s.cycles += 2;
        mem_write_word(s.ds, XMS_FREE_KB, sub16(s, mem_read_word(s.ds, XMS_FREE_KB), s.ax));
        call_near(s, CACHE_RESOURCE_IN_XMS, CACHE_AFTER_XMS_COPY);
        return 1;
      }
    }
  }
  s.cycles += 2;
  test8(s, flags_of(s), FLAG_DOS_ALLOWED);
  if (cond(s, CC_E)) return next_resource(s);
  s.cycles += 2;
  test16(s, mem_read_word(s.cs, SWITCH_FLAGS), SWITCH_DOS_CACHE);
  if (cond(s, CC_NE)) {
    s.cycles += 1;
    call_near(s, CACHE_RESOURCE_IN_DOS, CACHE_AFTER_DOS_COPY);
    return 1;
  }
  s.cycles += 1;  // switch D: a file after all
  set_flags_of(s, and8(s, flags_of(s), uint8_t(~FLAG_DOS_ALLOWED)));
  return next_resource(s);
}

int block_09c8(CpuState& s) {
  s.cycles += 2;
  mem_write_word(s.ds, EMS_FREE_KB, sub16(s, mem_read_word(s.ds, EMS_FREE_KB), s.ax));
  return next_resource(s);
}

int block_09ee(CpuState& s) {
  s.cycles += 2;
  mem_write_word(s.ds, XMS_NEXT_KB, add16(s, mem_read_word(s.ds, XMS_NEXT_KB), s.ax));
  return next_resource(s);
}

int block_0a09(CpuState& s) {
  location_index(s);
  s.cycles += 2;
  mem_write_word(s.ds, uint16_t(s.bx + RESOURCE_LOCATION), s.ax);
  return next_resource(s);
}

// ---- the copiers ----

// The nine registers kept around a copier, in the game's usual order.
void push_all(CpuState& s) {
  s.cycles += 9;
  push_nine_bp_last(s);
}

void pop_all(CpuState& s) {
  s.cycles += 9;
  pop_nine_bp_last(s);
}

// push si / mov cx, si / call get_resource_file_name
void call_name_of_si(CpuState& s, uint16_t return_ip) {
  s.cycles += 3;
  push(s, s.si);
  s.cx = s.si;
  call_near(s, GET_RESOURCE_FILE_NAME, return_ip);
}

// pop si / push word [load_segment] / call load_raw_file
void call_raw_load_borrowed(CpuState& s, uint16_t return_ip) {
  s.cycles += 3;
  s.si = pop(s);
  push(s, mem_read_word(s.ds, LOAD_SEGMENT));
  call_near(s, LOAD_RAW_FILE, return_ip);
}

// and byte [si + resource_flags], 0F9h / or byte [si + resource_flags], kind
void set_kind(CpuState& s, uint8_t kind_bits) {
  s.cycles += 2;
  set_flags_of(s, and8(s, flags_of(s), uint8_t(~FLAG_KIND_MASK)));
  set_flags_of(s, or8(s, flags_of(s), kind_bits));
}

int block_0a2c(CpuState& s) {
  push_all(s);
  call_name_of_si(s, EMS_AFTER_NAME);
  return 1;
}

int block_0a3b(CpuState& s) {
  call_raw_load_borrowed(s, EMS_AFTER_LOAD);
  return 1;
}

// The raw copy is only borrowed: the heap top moves up over it as its pages are copied.
int block_0a43(CpuState& s) {
  s.cycles += 1;
  mem_write_word(s.ds, LOAD_SEGMENT, s.ax);
  set_kind(s, FLAG_KIND_EMS);
  location_index(s);
  s.cycles += 6;
  s.ax = mem_read_word(s.ds, EMS_NEXT_KB);
  mem_write_word(s.ds, uint16_t(s.bx + RESOURCE_LOCATION), s.ax);
  s.es = mem_read_word(s.ds, EMS_FRAME_SEGMENT);
  set_lo(s.cx, mem_read_byte(s.ds, uint16_t(s.si + RESOURCE_SIZE_KB)));
  set_hi(s.cx, xor8(s, hi(s.cx), hi(s.cx)));
  s.ip = EMS_PAGE_LOOP;
  return 1;
}

// A logical page mapped at physical page 0 a pass, then the KB that fit into it copied.
int block_0a66(CpuState& s) {
  s.cycles += 1;
  if (s.cx == 0) {
    s.cycles += 1;
    mem_write_word(s.ds, LOAD_SEGMENT, pop(s));
    pop_all(s);
    s.cycles += 1;
    ret_near(s);
    return 1;
  }
  s.cycles += 7;
  push(s, s.cx);
  s.bx = mem_read_word(s.ds, EMS_NEXT_KB);
  set_lo(s.cx, 4);
  s.bx = shr16(s, s.bx, lo(s.cx));
  s.dx = mem_read_word(s.ds, EMS_HANDLE);
  s.ax = EMS_MAP_PAGE0;
  int_n(s, EMS_INTERRUPT, EMS_AFTER_MAP);
  return 1;
}

int block_0a7a(CpuState& s) {
  s.cycles += 7;
  s.cx = pop(s);
  s.ax = mem_read_word(s.ds, EMS_NEXT_KB);
  s.ax = and16(s, s.ax, EMS_KB_PER_PAGE - 1);
  s.bx = EMS_KB_PER_PAGE;
  s.bx = sub16(s, s.bx, s.ax);
  cmp16(s, s.bx, s.cx);
  if (!cond(s, CC_BE)) {
    s.cycles += 1;
    s.bx = s.cx;
  }
  s.cycles += 25;
  push(s, s.cx);
  push(s, s.si);
  push(s, s.ds);
  s.di = s.ax;
  set_lo(s.cx, 10);
  s.di = shl16(s, s.di, lo(s.cx));
  s.ax = s.bx;
  set_lo(s.cx, 9);
  s.ax = shl16(s, s.ax, lo(s.cx));
  s.cx = s.ax;
  s.ds = mem_read_word(s.ds, LOAD_SEGMENT);
  s.si = xor16(s, s.si, s.si);
  rep_movsw(s);
  s.ds = pop(s);
  s.si = pop(s);
  s.cx = pop(s);
  s.cx = sub16(s, s.cx, s.bx);
  s.ax = s.bx;
  push(s, s.cx);
  set_lo(s.cx, 6);
  s.ax = shl16(s, s.ax, lo(s.cx));
  mem_write_word(s.ds, LOAD_SEGMENT, add16(s, mem_read_word(s.ds, LOAD_SEGMENT), s.ax));
  s.cx = pop(s);
  mem_write_word(s.ds, EMS_NEXT_KB, add16(s, mem_read_word(s.ds, EMS_NEXT_KB), s.bx));
  s.ip = EMS_PAGE_LOOP;
  return 1;
}

int block_0ada(CpuState& s) {
  push_all(s);
  location_index(s);
  s.cycles += 2;
  s.dx = mem_read_word(s.ds, XMS_NEXT_KB);
  mem_write_word(s.ds, uint16_t(s.bx + RESOURCE_LOCATION), s.dx);
  set_kind(s, FLAG_KIND_XMS);
  kb_to_bytes(s);
  s.cycles += 9;
  mem_write_word(s.ds, XMS_MOVE_LENGTH, s.ax);
  mem_write_word(s.ds, XMS_MOVE_LENGTH + 2, s.dx);
  mem_write_word(s.ds, XMS_MOVE_SOURCE_HANDLE, 0);
  mem_write_word(s.ds, XMS_MOVE_SOURCE_OFFSET, 0);
  s.ax = mem_read_word(s.ds, LOAD_SEGMENT);
  mem_write_word(s.ds, XMS_MOVE_SOURCE_OFFSET + 2, s.ax);
  s.ax = mem_read_word(s.ds, XMS_HANDLE);
  mem_write_word(s.ds, XMS_MOVE_DEST_HANDLE, s.ax);
  s.ax = mem_read_word(s.ds, XMS_NEXT_KB);
  kb_to_bytes(s);
  s.cycles += 2;
  mem_write_word(s.ds, XMS_MOVE_DEST_OFFSET, s.ax);
  mem_write_word(s.ds, XMS_MOVE_DEST_OFFSET + 2, s.dx);
  call_name_of_si(s, XMS_AFTER_NAME);
  return 1;
}

int block_0b4c(CpuState& s) {
  call_raw_load_borrowed(s, XMS_AFTER_LOAD);
  return 1;
}

// The raw copy at the heap top moved into the XMS block.
int block_0b54(CpuState& s) {
  s.cycles += 1;
  mem_write_word(s.ds, LOAD_SEGMENT, pop(s));
  xms_move(s, XMS_AFTER_MOVE);
  return 1;
}

int block_0b64(CpuState& s) {
  s.cycles += 2;
  cmp16(s, s.ax, XMS_SUCCESS);
  if (cond(s, CC_NE)) return loader_jump(s, FATAL_XMS_ERROR);
  s.cycles += 1;
  mem_write_byte(s.ds, DOS_BUSY, dec8(s, mem_read_byte(s.ds, DOS_BUSY)));
  pop_all(s);
  s.cycles += 1;
  ret_near(s);
  return 1;
}

int block_0b74(CpuState& s) {
  s.cycles += 4;
  push(s, s.cx);
  push(s, s.si);
  s.cx = s.si;
  call_near(s, GET_RESOURCE_FILE_NAME, DOS_AFTER_NAME);
  return 1;
}

// The raw copy stays on the heap.
int block_0b7b(CpuState& s) {
  s.cycles += 1;
  call_near(s, LOAD_RAW_FILE, DOS_AFTER_LOAD);
  return 1;
}

int block_0b7e(CpuState& s) {
  s.cycles += 3;
  s.si = pop(s);
  s.cx = pop(s);
  ret_near(s);
  return 1;
}

// ---- get_resource_file_name ----

// 0B8F: mov dx, si / ret
int name_found(CpuState& s) {
  s.cycles += 2;
  s.dx = s.si;
  ret_near(s);
  return 1;
}

int block_0b81(CpuState& s) {
  s.cycles += 2;
  s.si = RESOURCE_NAMES;
  if (s.cx == 0) return name_found(s);
  s.cycles += 1;
  s.si = inc16(s, s.si);
  s.ip = NAME_SCAN;
  return 1;
}

// One byte of the names a call, up to the CX-th NUL.
int block_0b87(CpuState& s) {
  s.cycles += 2;
  cmp8(s, mem_read_byte(s.ds, s.si), 0);
  if (cond(s, CC_NE)) {
    s.cycles += 2;
    s.si = inc16(s, s.si);
    s.ip = NAME_SCAN;
    return 1;
  }
  s.cycles += 1;
  if (loop(s)) {
    s.cycles += 1;
    s.si = inc16(s, s.si);
    s.ip = NAME_SCAN;
    return 1;
  }
  s.cycles += 1;
  s.si = inc16(s, s.si);
  return name_found(s);
}

const BlockListEntry resource_cache_blocks[] = {
    {LOAD_RESOURCE, 60, block_0492},
    {LOAD_AFTER_NAME, 7, block_04a8},
    {LOAD_AFTER_HEAP_LOAD, 2, block_04b3},
    {LOAD_AFTER_MUSIC_LOAD, 2, block_04bd},
    {LOAD_MUSIC_COPY, 15, block_04c2},
    {LOAD_AFTER_EMS_MAP0, 4, block_0510},
    {LOAD_AFTER_EMS_MAP1, 10, block_051a},
    {LOAD_AFTER_HEADER_MOVE, 38, block_0560},
    {LOAD_AFTER_CHUNK_MOVE, 13, block_05e4},
    {LOAD_AFTER_DECODE, 3, block_0688},
    {CACHE_RESOURCES, 25, block_08dc},
    {CACHE_AFTER_EMS_STATUS, 4, block_0913},
    {CACHE_AFTER_EMS_FRAME, 5, block_091a},
    {CACHE_AFTER_EMS_FREE, 10, block_0925},
    {CACHE_AFTER_EMS_ALLOCATE, 3, block_093e},
    {CACHE_AFTER_DRIVE, 4, block_095b},
    {CACHE_AFTER_XMS_PRESENT, 4, block_0964},
    {CACHE_AFTER_XMS_ENTRY, 4, block_096d},
    {CACHE_AFTER_XMS_FREE, 4, block_097a},
    {CACHE_AFTER_XMS_ALLOCATE, 3, block_0983},
    {CACHE_NEXT_RESOURCE, 40, block_098a},
    {CACHE_AFTER_EMS_COPY, 2, block_09c8},
    {CACHE_AFTER_XMS_COPY, 2, block_09ee},
    {CACHE_AFTER_DOS_COPY, 9, block_0a09},
    {CACHE_RESOURCE_IN_EMS, 12, block_0a2c},
    {EMS_AFTER_NAME, 3, block_0a3b},
    {EMS_AFTER_LOAD, 15, block_0a43},
    {EMS_PAGE_LOOP, 20, block_0a66},
    {EMS_AFTER_MAP, 35, block_0a7a},
    {CACHE_RESOURCE_IN_XMS, 42, block_0ada},
    {XMS_AFTER_NAME, 3, block_0b4c},
    {XMS_AFTER_LOAD, 5, block_0b54},
    {XMS_AFTER_MOVE, 15, block_0b64},
    {CACHE_RESOURCE_IN_DOS, 4, block_0b74},
    {DOS_AFTER_NAME, 1, block_0b7b},
    {DOS_AFTER_LOAD, 3, block_0b7e},
    {GET_RESOURCE_FILE_NAME, 5, block_0b81},
    {NAME_SCAN, 8, block_0b87},
};

}  // namespace

extern const BlockList resource_cache_block_list =
    make_block_list("system/resource_cache", resource_cache_blocks);
