// The title sequence and the attract demo: the pictures it loads, the keys and the time-out
// of the title, the new game's demo buffer, and the intro cut-scene's actors (the player in
// slot 1, the companion in slot 2 and its copies in slots 3-9, at line 169 of the picture
// saved in the tile ring's area).
#pragma once

#include <cstdint>

constexpr uint16_t TITLE_PICTURE_RESOURCE = 8;   // a VgaPicture
constexpr uint8_t TITLE_COLOURS = 0xA0;          // DAC entries faded in
constexpr uint16_t INTRO_PICTURE_RESOURCE = 12;  // a PlanarPicture
constexpr uint16_t TITLE_TIME_OUT_TICKS = 0x10E; // tick_count's low word
constexpr uint8_t SCAN_DIGIT_1 = 0x02;           // the option menu (with Space and Enter)
constexpr uint8_t SCAN_DIGIT_2 = 0x03;           // the level-code screen
constexpr uint8_t NO_LEVEL_CODE = 0xFF;          // level_number while the code screen runs
constexpr uint16_t DEMO_BUFFER_WORDS = 0x0400;
constexpr uint8_t FAST_SCROLL_CPU_CLASS = 3;     // from here a new game sets the step table

// The cut-scene: the intro picture (page 0) saved at the tile ring's place and copied back
// into the draw page before every frame.
constexpr uint16_t PICTURE_BACKUP = 0x3F40;
constexpr uint16_t PICTURE_BYTES = 0x1F40;
constexpr uint16_t CUTSCENE_GROUND_Y = 169;
constexpr uint16_t COMPANION_START_X = 48;
constexpr uint16_t COMPANION_SPRITE_BASE = 0x138;  // the companion's script counts from here
constexpr uint16_t COMPANION_FACING = 9;           // word of its record: FFFFh mirrored
constexpr uint8_t FACING_MIRRORED = 0x80;          // the facing byte's bit that mirrors
constexpr uint16_t WALK_STEP = 5;                  // pixels a frame, both walking right
constexpr uint8_t COMPANION_LAG_FRAMES = 3;        // every fourth frame it steps one less
constexpr uint16_t CHASE_STEP = 7;                 // the player running left
constexpr uint16_t CLONE_STEP = 5;                 // the companion's copies following
constexpr uint16_t CLONE_GRAVITY = 8;              // 1/16 px a frame
constexpr uint16_t CLONE_SPACING_X = 30;           // each copy further right
constexpr uint16_t CLONE_SPACING_Y = 3;            // and higher
constexpr uint16_t CLONES = 3;                     // slots 2-4 bounce
constexpr uint16_t COPIED_SLOT_WORDS = 63;         // slot 2 into slots 3-9
constexpr uint16_t SPEED_SHIFT = 4;                // 1/16 px
