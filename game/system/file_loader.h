// What the game's file loader shares with its three decoders (huffman_lzw.cpp, lz77.cpp)
// and the resource cache: the DOS functions they call, the `dos_busy` byte as the code
// segment addresses it, the reservation of the output and the common end of a load.
#pragma once

#include <cstdint>

#include "cpu/cpu.h"

constexpr int DOS_INTERRUPT = 0x21;
constexpr int VIDEO_INTERRUPT = 0x10;
constexpr uint16_t DOS_OPEN_FOR_READING = 0x3D00;  // AH 3Dh open, AL 00h read only
constexpr uint16_t DOS_SEEK_FROM_START = 0x4200;   // AH 42h seek, AL 00h from the start
constexpr uint8_t DOS_CLOSE = 0x3E;
constexpr uint8_t DOS_READ = 0x3F;
constexpr uint8_t DOS_PRINT_STRING = 0x09;
constexpr uint8_t DOS_CURRENT_DRIVE = 0x19;
constexpr uint16_t VIDEO_TEXT_MODE = 0x0003;  // AH 00h set mode, AL 03h: 80 x 25 text

// The first word of an LZ77 file (bytes B4h 4Ch) and the method byte of LZW.
constexpr uint16_t DIET_MAGIC = 0x4CB4;
constexpr uint8_t SQZ_METHOD_BYTE_LZW = 0x10;

// `loader_kind`: which loader file_open_failed restarts.
constexpr uint8_t LOADER_KIND_PACKED = 0;
constexpr uint8_t LOADER_KIND_RAW = 1;

// mov byte [cs:dos_busy], value
void loader_dos_busy_set(CpuState& s, uint8_t value);
// dec byte [cs:dos_busy]
void loader_dos_busy_dec(CpuState& s);
// The common end's first half: mov byte [cs:dos_busy], 1 / mov ah, 3Eh /
// mov bx, [cs:loader_handle] / int 21h, returning to `return_ip`.
void loader_close_file(CpuState& s, uint16_t return_ip);
// Its second half: dec byte [cs:dos_busy] / mov ax, 0B0Fh / mov ds, ax /
// mov ax, [cs:loader_output_segment] / ret.
int loader_return(CpuState& s);
// mov cx, 4 / shr bx, 1 / rcr ax, 1 / loop / inc ax: AX := (S >> 4) + 1 from the header
// words BX (bytes 0-1) and AX (bytes 2-3).
void loader_size_to_paragraphs(CpuState& s);
// mov byte [cs:dos_busy], 1 / mov ax, 4200h / xor cx, cx / xor dx, dx / int 21h: the file
// back to its start (LZW and LZ77 read the header again).
void loader_seek_to_start(CpuState& s, uint16_t return_ip);
// mov byte [cs:dos_busy], 1 / mov bx, [cs:loader_handle] / mov cx, count / mov dx, buffer /
// mov ah, 3Fh / int 21h: the decoders' chunk reads into DS:buffer.
void loader_read_chunk(CpuState& s, uint16_t count, uint16_t buffer, uint16_t return_ip);
// jmp target
int loader_jump(CpuState& s, uint16_t target);
// add [es:load_segment], ax / mov ax, [es:load_segment] / cmp [cs:memory_top], ax / ja:
// 1 when there is room (ES = data segment); 0 with IP at fatal_out_of_memory after the
// jump's cycle.
int loader_reserve(CpuState& s);

// ---- the LZ77 input from XMS, shared by lz77_refill and load_resource (lz77.cpp) ----

// AX := lz77_chunk_size, or lz77_bytes_left when that is smaller; lz77_bytes_left -= AX.
void lz77_take_chunk(CpuState& s);
// add [xms_source_offset], ax / adc word [xms_source_offset + 2], 0 (DS = data segment).
void xms_source_advance(CpuState& s);
