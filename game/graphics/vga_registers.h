// The VGA ports, register numbers and BIOS video functions the game's graphics routines
// program, by name. A word OUT to an index port writes the index (low byte) and then the
// register's value (high byte) to the data port after it: index_and_value builds that word.
#pragma once

#include <cstdint>

// ---- ports ---------------------------------------------------------------------------
constexpr uint16_t VGA_ATTRIBUTE = 0x3C0;        // attribute controller: index, then data
constexpr uint16_t VGA_SEQUENCER_INDEX = 0x3C4;
constexpr uint16_t VGA_SEQUENCER_DATA = 0x3C5;
constexpr uint16_t VGA_DAC_READ_INDEX = 0x3C7;
constexpr uint16_t VGA_DAC_WRITE_INDEX = 0x3C8;
constexpr uint16_t VGA_DAC_DATA = 0x3C9;         // red, green, blue; the index advances
constexpr uint16_t VGA_GRAPHICS_INDEX = 0x3CE;
constexpr uint16_t VGA_CRTC_INDEX = 0x3D4;
constexpr uint16_t VGA_INPUT_STATUS = 0x3DA;     // input status 1 (colour); resets the
                                                 // attribute flip-flop
constexpr uint16_t MONO_INPUT_STATUS = 0x3BA;    // input status 1 at the monochrome address

// ---- register numbers ----------------------------------------------------------------
constexpr uint8_t SEQ_MAP_MASK = 0x02;
constexpr uint8_t GC_DATA_ROTATE = 0x03;         // bits 0-2 rotate count, bits 3-4 operation
constexpr uint8_t GC_READ_MAP_SELECT = 0x04;
constexpr uint8_t GC_MODE = 0x05;                // bits 0-1 write mode, bit 3 read mode
constexpr uint8_t CRTC_START_ADDRESS_HIGH = 0x0C;
constexpr uint8_t CRTC_VERTICAL_RETRACE_END = 0x11;

// ---- register values -----------------------------------------------------------------
constexpr uint8_t ALL_PLANES = 0x0F;             // map mask
constexpr uint8_t PLANE_0 = 0x01;                // map mask of plane 0; plane p is 1 << p
constexpr uint8_t PAST_LAST_PLANE = 0x10;        // the map mask after plane 3, shifted once more
constexpr uint8_t WRITE_MODE_0 = 0x00;           // write mode 0, read mode 0
constexpr uint8_t WRITE_MODE_1 = 0x01;           // write mode 1: the latches are written
constexpr uint8_t ROTATE_NONE_REPLACE = 0x00;
constexpr uint8_t GC_FUNCTION_AND = 0x08;        // data rotate bits 3-4: AND with the latches
constexpr uint8_t GC_FUNCTION_OR = 0x10;         // OR with the latches
constexpr uint8_t ROTATE_RIGHT_1_OR = 0x11;      // rotate right by 1, operation OR
constexpr uint8_t READ_PLANE_0 = 0x00;
// Vertical retrace end 4, vertical interrupt disabled, CRTC 00h-07h writable.
constexpr uint8_t RETRACE_END_UNPROTECTED = 0x24;
// Attribute index with the palette-address-source bit: the picture shows; 00h blanks it.
constexpr uint8_t ATTRIBUTE_PALETTE_SOURCE = 0x20;
constexpr uint8_t ATTRIBUTE_BLANK = 0x00;

// Input status 1: bit 3 vertical retrace; bit 0 at the monochrome port, the one the game
// waits on there.
constexpr uint8_t STATUS_VERTICAL_RETRACE = 0x08;
constexpr uint8_t MONO_STATUS_RETRACE = 0x01;

constexpr uint16_t index_and_value(uint8_t index, uint8_t value) {
  return uint16_t(index | (value << 8));
}

// ---- BIOS video service (INT 10h) ----------------------------------------------------
constexpr int VIDEO_INTERRUPT = 0x10;
constexpr uint16_t VIDEO_SET_MODE_0D = 0x000D;            // AH 00h: 320x200, 16 colours
constexpr uint16_t VIDEO_SET_PALETTE_REGISTERS = 0x1002;  // 17 bytes at ES:DX
constexpr uint16_t VIDEO_SET_DAC_BLOCK = 0x1012;          // BX first, CX count, ES:DX

// ---- video memory --------------------------------------------------------------------
constexpr uint16_t BYTES_PER_LINE = 40;          // mode 0Dh: 320 pixels, 8 to a byte
constexpr uint16_t PAGE_0 = 0x0000;              // the two pages of `shown_page`/`draw_page`
constexpr uint16_t PAGE_1 = 0x2000;
