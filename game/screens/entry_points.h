// Entry IPs of the game's front-end screens (code segment 0130h): the start-up notices and
// logos, the title sequence, pictures and fades, the level map and the game-over screen.
// Callers in every subsystem reach them by these names.
#pragma once

#include <cstdint>

constexpr uint16_t READ_RTC_YEAR = 0x23D4;
constexpr uint16_t CHECK_SECRET_TEXT_KEYS = 0x247B;
constexpr uint16_t SHOW_YEAR_NOTICE = 0x240A;
constexpr uint16_t RUN_TITLE_SEQUENCE = 0x8E45;
constexpr uint16_t SHOW_LOGO_WITH_PALETTE_MORPH = 0x9090;
constexpr uint16_t SHOW_FIRST_LOGO = 0x912B;
constexpr uint16_t SHOW_PLANAR_PICTURE = 0x9155;
constexpr uint16_t SHOW_VGA_PICTURE = 0x919F;
constexpr uint16_t POINT_AT_PICTURE_PIXELS = 0x926E;
constexpr uint16_t FADE_PALETTE_OUT = 0x9286;
constexpr uint16_t COMPUTE_LEVEL_CODE = 0x932F;
constexpr uint16_t RUN_MENU_SCREEN = 0x96D5;
constexpr uint16_t DRAW_MENU_TEXT = 0x9886;
constexpr uint16_t WAIT_FOR_RETRACE = 0x9900;
constexpr uint16_t WAIT_FOR_RETRACE_START = 0x990D;
constexpr uint16_t MENU_OPTIONS_FRAME = 0x991F;
constexpr uint16_t PASSWORD_ENTRY_FRAME = 0x9985;
constexpr uint16_t SCROLL_MENU_BACKGROUND = 0x9AE0;
constexpr uint16_t SHOW_LEVEL_MAP = 0x9520;
