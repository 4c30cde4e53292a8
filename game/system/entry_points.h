// Entry IPs of the game's start-up and system routines (code segment 0130h): the loops,
// input, file loading and unpacking, the resource cache, the interrupt handlers, pacing
// and random numbers. Callers in every subsystem reach them by these names.
#pragma once

#include <cstdint>

constexpr uint16_t GAME_MAIN = 0x0008;
constexpr uint16_t GAME_TOP_LOOP = 0x012F;
constexpr uint16_t LEVEL_FRAME_LOOP = 0x0214;
constexpr uint16_t LOAD_RESOURCE = 0x0492;
constexpr uint16_t FATAL_OUT_OF_MEMORY = 0x06D5;
constexpr uint16_t CACHE_RESOURCES = 0x08DC;
constexpr uint16_t CACHE_RESOURCE_IN_EMS = 0x0A2C;
constexpr uint16_t CACHE_RESOURCE_IN_XMS = 0x0ADA;
constexpr uint16_t CACHE_RESOURCE_IN_DOS = 0x0B74;
constexpr uint16_t GET_RESOURCE_FILE_NAME = 0x0B81;
constexpr uint16_t WAIT_KEY_PRESS_RELEASE = 0x0BBE;
constexpr uint16_t DETECT_JOYSTICK = 0x0CBC;
constexpr uint16_t READ_JOYSTICK = 0x0D6B;
constexpr uint16_t READ_INPUT = 0x0DC1;
constexpr uint16_t LOAD_RAW_FILE = 0x0F7F;
constexpr uint16_t CRITICAL_ERROR_HANDLER = 0x0FC0;
constexpr uint16_t FATAL_BAD_PACKED_FILE = 0x0FD9;
constexpr uint16_t FATAL_XMS_ERROR = 0x0FEC;
constexpr uint16_t FATAL_READ_ERROR = 0x0FFF;
constexpr uint16_t FILE_OPEN_FAILED = 0x1012;
constexpr uint16_t FATAL_EXIT_HANG = 0x104F;
constexpr uint16_t PROMPT_WAIT_ENTER = 0x105F;
constexpr uint16_t LOAD_PACKED_FILE = 0x107B;
constexpr uint16_t HUFF_GET_SYMBOL = 0x11D0;
constexpr uint16_t LZW_UNPACK = 0x1208;
constexpr uint16_t LZW_RESET_DICTIONARY = 0x133C;
constexpr uint16_t LZW_READ_CODE = 0x134E;
constexpr uint16_t LZ77_LOAD_FILE = 0x1414;
constexpr uint16_t LZ77_DECODE = 0x14D8;
constexpr uint16_t LZ77_TAKE_BIT = 0x16F9;  // no routine calls it
constexpr uint16_t LZ77_REFILL = 0x1700;
constexpr uint16_t SWAP_GAME_INTERRUPT_VECTORS = 0x177F;
constexpr uint16_t TICK_BIOS_CLOCK = 0x17C0;
constexpr uint16_t KEYBOARD_INTERRUPT_HANDLER = 0x1823;
constexpr uint16_t EMERGENCY_EXIT = 0x1850;  // inside the keyboard handler: ESC
constexpr uint16_t DETECT_CPU_TYPE = 0x1C0C;
constexpr uint16_t CPU_PROBE_INVALID_OPCODE_HANDLER = 0x1C4B;
constexpr uint16_t WAIT_NEXT_FRAME_TICK = 0x1C65;
constexpr uint16_t GET_RANDOM_WORD = 0x26CF;
constexpr uint16_t GET_RANDOM_BYTE = 0x39DF;
