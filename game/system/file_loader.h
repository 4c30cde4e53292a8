// What the game's file loader (file_loader.asm) shares with its three decoders
// (huffman_lzw.asm, lz77.asm) and the resource cache (resource_cache.asm): the DOS, video,
// EMS and XMS services they call, the bytes that name a packed file's method, and the
// values of `loader_kind`.
#pragma once

#include <cstdint>

constexpr int DOS_INTERRUPT = 0x21;
constexpr int VIDEO_INTERRUPT = 0x10;
constexpr uint16_t DOS_OPEN_FOR_READING = 0x3D00;  // AH 3Dh open, AL 00h read only
constexpr uint16_t DOS_SEEK_FROM_START = 0x4200;   // AH 42h seek, AL 00h from the start
constexpr uint8_t DOS_CLOSE = 0x3E;
constexpr uint8_t DOS_READ = 0x3F;
constexpr uint8_t DOS_PRINT_STRING = 0x09;
constexpr uint8_t DOS_CURRENT_DRIVE = 0x19;
constexpr uint16_t VIDEO_TEXT_MODE = 0x0003;  // AH 00h set mode, AL 03h: 80 x 25 text

// Expanded memory (INT 67h) and the XMS driver's move (AH 0Bh through `xms_entry`).
constexpr int EMS_INTERRUPT = 0x67;
constexpr uint16_t EMS_MAP_PAGE0 = 0x4400;  // AH 44h map, AL the physical page
constexpr uint16_t EMS_MAP_PAGE1 = 0x4401;
constexpr uint8_t XMS_MOVE = 0x0B;

// The first word of an LZ77 file (bytes B4h 4Ch) and the method byte of LZW.
constexpr uint16_t DIET_MAGIC = 0x4CB4;
constexpr uint8_t SQZ_METHOD_BYTE_LZW = 0x10;

// `loader_kind`: which loader file_open_failed restarts.
constexpr uint8_t LOADER_KIND_PACKED = 0;
constexpr uint8_t LOADER_KIND_RAW = 1;
