// The game pad as keys: an 11-bit mask built from the XInput buttons and the left stick
// (dead zone 12000), and the scan-code events between two masks. Window-independent.
//
//   pad_rules.cpp
#pragma once

#include <cstdint>

#include "host/logic/key_rules.h"

inline constexpr int PAD_STICK_DEAD_ZONE = 12000;

// XInput button bits.
inline constexpr uint16_t PAD_DPAD_UP = 0x0001;
inline constexpr uint16_t PAD_DPAD_DOWN = 0x0002;
inline constexpr uint16_t PAD_DPAD_LEFT = 0x0004;
inline constexpr uint16_t PAD_DPAD_RIGHT = 0x0008;
inline constexpr uint16_t PAD_START = 0x0010;
inline constexpr uint16_t PAD_BACK = 0x0020;
inline constexpr uint16_t PAD_LEFT_SHOULDER = 0x0100;
inline constexpr uint16_t PAD_RIGHT_SHOULDER = 0x0200;
inline constexpr uint16_t PAD_A = 0x1000;
inline constexpr uint16_t PAD_B = 0x2000;
inline constexpr uint16_t PAD_X = 0x4000;
inline constexpr uint16_t PAD_Y = 0x8000;

struct PadMapping {
  uint32_t mask_bit = 0;
  uint8_t scan_code = 0;
  uint8_t extended = 0;
};

inline constexpr int PAD_MAPPING_COUNT = 11;
extern const PadMapping pad_mapping_table[PAD_MAPPING_COUNT];

// Mask bits 0-10 (rows of pad_mapping_table) for one pad state.
uint32_t pad_mask_from_state(uint16_t buttons, int16_t thumb_lx, int16_t thumb_ly);

// The key events that turn the previous mask into mask: the Up arrow first, held while the
// d-pad/stick up (bit 0) or A (bit 8) is held, then every other changed row in order.
// out must hold 11 events; returns how many were stored.
int pad_mask_events(uint32_t previous, uint32_t mask, ScanEvent* out);
