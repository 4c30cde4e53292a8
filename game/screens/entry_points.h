// Entry IPs of the game's front-end screens (code segment 0130h): the start-up notices and
// logos, the title sequence, pictures and fades, the level map and the game-over screen.
// Callers in every subsystem reach them by these names.
#pragma once

#include <cstdint>

constexpr uint16_t READ_RTC_YEAR = 0x23D4;
constexpr uint16_t CHECK_SECRET_TEXT_KEYS = 0x247B;
constexpr uint16_t SHOW_YEAR_NOTICE = 0x240A;
constexpr uint16_t SHOW_SECRET_TEXT_TIMED = 0x24C9;
constexpr uint16_t DRAW_SECRET_TEXT_SCREEN = 0x2505;
constexpr uint16_t CHECK_SECRET_PICTURE_KEYS = 0x25C7;
constexpr uint16_t SHOW_PICTURE_IF_YEAR = 0x25F6;
constexpr uint16_t SHOW_SECRET_PICTURE = 0x25FE;
constexpr uint16_t RUN_TITLE_SEQUENCE = 0x8E45;
constexpr uint16_t PLAY_INTRO_CUTSCENE = 0x8F2D;
constexpr uint16_t STEP_OBJECT_ANIMATION = 0x9047;
constexpr uint16_t RESTORE_SCREEN_FROM_BACKUP = 0x9071;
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
constexpr uint16_t RUN_GAME_OVER_SCREEN = 0x9B23;
constexpr uint16_t COPY_GAME_OVER_BACKGROUND = 0x9C87;
constexpr uint16_t ANIMATE_GAME_OVER_OBJECTS = 0x9CC0;
constexpr uint16_t SWAP_OBJECT_RECORDS = 0x9DDA;
// The record copy at the data segment's start (DS:0000), called near as CS:9DF0: the
// interpreter runs the game's own bytes there.
constexpr uint16_t COPY_OBJECT_RECORD = 0x9DF0;
