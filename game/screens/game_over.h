// The game-over screen: a strip of 200 black rows and the picture in the tile ring's area of
// video memory, panned down into the play area; the hopping letters, the figure and the
// three actors circling it in `sprite_objects`; how long it stays.
#pragma once

#include <cstdint>

constexpr uint16_t GAME_OVER_PICTURE_RESOURCE = 11;  // a GameOverPicture: four planes
constexpr uint16_t GAME_OVER_STRIP = 0x3F40;       // 200 black rows, then the picture
constexpr uint16_t GAME_OVER_PICTURE_AT = 0x5E80;
constexpr uint16_t GAME_OVER_PLANE_WORDS = 0x0FA0; // 200 rows of 40 bytes
constexpr uint16_t GAME_OVER_VIEW_BYTES = 0x1B80;  // the 176 rows of the play area
constexpr uint8_t GAME_OVER_LAST_PAN_ROW = 185;
constexpr uint16_t GAME_OVER_TICKS = 0x276;        // tick_count's low word ends it
constexpr uint16_t GAME_OVER_COLOURS = 16;

// The letters, slots 1-8: sprite 176 + character, hopping by their speed (word +14).
constexpr uint16_t LETTER_SPRITE_BASE = 176;
constexpr uint16_t LETTER_SPEED = 14;
constexpr uint16_t LETTER_FIRST_X = 44;
constexpr uint16_t LETTER_SPACING = 24;
constexpr uint16_t WORD_GAP = 48;                  // more between the words
constexpr uint16_t LETTER_Y = 224;
constexpr uint16_t LETTERS_A_WORD = 4;
constexpr uint8_t LETTER_SPEED_BITS = 7;
constexpr uint8_t LETTER_TOP_SPEED = 8;            // the speed at which a letter turns back

// The figure, slots 19-22, and its animated part (slot 21: sprites 104-109).
constexpr uint16_t FIGURE_SLOT = 19;
constexpr uint16_t FIGURE_X = 150;
constexpr uint16_t FIGURE_FOOT_Y = 0x135;          // slot 19's y, the circle's centre line
constexpr uint16_t FIGURE_FOOT_SPRITE = 100;
constexpr uint16_t FIGURE_HEAD_Y = 0x108;
constexpr uint16_t FIGURE_HEAD_SPRITE = 0x1C4;
constexpr uint16_t FIGURE_ANIMATED_Y = 0x121;
constexpr uint16_t FIGURE_FIRST_FRAME = 104;
constexpr uint16_t FIGURE_FRAME_END = 110;
constexpr uint16_t FIGURE_BODY_Y = 0x119;
constexpr uint16_t FIGURE_BODY_SPRITE = 98;
constexpr uint8_t FIGURE_FRAME_PACE = 3;           // frame_counter bits: a step every 4th

// The carousel, slots 31-33, with front copies in slots 11-13 (20 slots lower).
constexpr uint16_t CAROUSEL_SLOT = 31;
constexpr uint16_t CAROUSEL_ACTORS = 3;
constexpr uint16_t CAROUSEL_DY = 6;                // word: the last y offset
constexpr uint16_t CAROUSEL_ANGLE = 8;             // byte: index of the circle tables
constexpr uint16_t CAROUSEL_SCRIPT = 12;           // word: AnimScript pointer
constexpr uint8_t CAROUSEL_ANGLE_1 = 85;
constexpr uint8_t CAROUSEL_ANGLE_2 = 170;
constexpr uint8_t CAROUSEL_ANGLE_STEP = 2;
constexpr uint16_t CAROUSEL_X_RADIUS = 65;         // the table's factor x 65 / 64
constexpr uint16_t CAROUSEL_Y_RADIUS = 10;         // x 10 / 64
constexpr uint16_t CAROUSEL_FRONT_COPY_SLOTS = 20; // slots below the actor
constexpr uint16_t CAROUSEL_SPRITE_BASE = 0x138;
