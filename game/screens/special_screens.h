// The special screens: the year notice, the secret text screen (held keys or the timed
// variant), the grey picture in 640 x 480; the years they depend on, the keys they look
// for, where their texts stand and how the picture's files are laid out.
#pragma once

#include <cstdint>

// The clock's year: stored when below this; the notice from the first, the grey picture at
// the final exit from the second.
constexpr uint16_t RTC_YEAR_LIMIT = 2067;
constexpr uint16_t YEAR_NOTICE_FROM_YEAR = 1996;
constexpr uint16_t GREY_PICTURE_FROM_YEAR = 1994;
constexpr uint16_t BCD_DIGITS = 4;          // century and year, two digits each
constexpr uint16_t DECIMAL_BASE = 10;
constexpr uint8_t RTC_READ_DATE = 0x04;     // INT 1Ah AH: CH century, CL year, DH month, DL day
constexpr int CLOCK_INTERRUPT = 0x1A;

// The held keys: Ctrl, Alt and one letter, and no other key of scan codes 1-126.
constexpr uint8_t SCAN_CTRL = 0x1D;
constexpr uint8_t SCAN_ALT = 0x38;
constexpr uint8_t SCAN_W = 0x11;            // the secret text screen
constexpr uint8_t SCAN_E = 0x12;            // the grey picture
constexpr uint8_t SCAN_CODES_CHECKED_END = 0x7F;  // one past the last scan code looked at

// The timed variant: up to 360 clock ticks, then the tick count set to 2160.
constexpr uint16_t SECRET_TEXT_TICKS = 360;
constexpr uint16_t SECRET_TEXT_TICKS_AFTER = 2160;

// The grey picture: 640 x 415 in mode 12h, two packed files of two planes each (a third,
// loaded first, is not shown); a plane is 415 rows of 80 bytes, the next one 81Bh paragraphs
// further. Colour c shows as grey 4c.
constexpr uint16_t VIDEO_SET_MODE_12 = 0x0012;
constexpr uint16_t GREY_PLANE_WORDS = 16600;
constexpr uint16_t GREY_PLANE_PARAGRAPHS = 0x081B;
constexpr uint8_t GREY_LEVEL_STEP = 4;
constexpr uint16_t GREY_COLOURS = 16;
