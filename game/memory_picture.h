// The game's memory picture: where its code and data segments lie and the offsets of the
// variables its routines share. Every block and every game test names a variable through
// these constants, never by a bare offset.
//
// The code segment 0130h holds variables of its own (the code writes them: the "islands");
// the data segment 0B0Fh follows the code directly (CS:9DF0 is DS:0000); above it lies
// the game's heap, from 162Bh up to `memory_top`. Offsets are within their segment, so a
// code-segment variable is read as mem_read_byte(GAME_CODE_SEGMENT, SWITCH_FLAGS) and a
// data-segment one as mem_read_word(DATA_SEGMENT, LOAD_SEGMENT) (or through DS when the
// routine has loaded it).
//
// Names of one routine family that nobody else reads may stand beside the routines
// instead; everything shared is here.
#pragma once

#include <cstdint>

#include "cpu/cpu.h"

// ---- segments --------------------------------------------------------------------------

constexpr uint16_t CODE_SEGMENT = GAME_CODE_SEGMENT;  // 0130h
constexpr uint16_t DATA_SEGMENT = 0x0B0F;
constexpr uint16_t CODE_SEGMENT_SIZE = 0x9DF0;  // the data segment starts at CS:9DF0
constexpr uint16_t DATA_SEGMENT_SIZE = 0xB1BC;
// The first paragraph above the data segment: the heap's start.
constexpr uint16_t HEAP_START_SEGMENT = 0x0B10 + (DATA_SEGMENT_SIZE >> 4);  // 162Bh
constexpr uint16_t BIOS_DATA_SEGMENT = 0x0040;
constexpr uint16_t VIDEO_SEGMENT = 0xA000;

// ---- code-segment islands (offsets in segment 0130h) -----------------------------------

constexpr uint16_t PIXEL_SHIFT = 0x0000;      // byte: 3, pixels to bytes in the sprite renderer
constexpr uint16_t DISPLAY_ADAPTER = 0x0001;  // byte: FFh unknown, 1 forced (V), 5 VGA
constexpr uint16_t SOUND_ENABLED = 0x0002;    // byte: 0 after switch M
constexpr uint16_t SWITCH_FLAGS = 0x0003;     // word: option bits (SWITCH_* below)
constexpr uint16_t CPU_CLASS = 0x0005;        // byte: result of detect_cpu_type
constexpr uint16_t MEMORY_TOP = 0x0006;       // word: top of conventional memory, paragraphs
constexpr uint16_t SB_PORTS = 0x0272;         // 4 words: Sound Blaster base, +0Ah, +0Ch, +0Eh
constexpr uint16_t SB_WRITE_PORT = 0x0276;    // the DSP write and write-status port
constexpr uint16_t GAME_VECTOR_TABLE = 0x027A;  // 4 words: INT 8 and INT 9 far vectors
constexpr uint16_t LOADER_HANDLE = 0x1204;
constexpr uint16_t LOADER_OUTPUT_SEGMENT = 0x1206;
constexpr uint16_t LZ77_BYTES_LEFT = 0x1409;    // dword
constexpr uint16_t LZ77_EMS_PAGE = 0x140D;      // word
constexpr uint16_t LZ77_SOURCE_KIND = 0x140F;   // byte
constexpr uint16_t LZ77_CHUNK_SIZE = 0x1410;    // word
constexpr uint16_t LZ77_REFILL_LIMIT = 0x1412;  // word
constexpr uint16_t PACING_TICK_COUNT = 0x1D67;  // word: +1 per game timer interrupt
constexpr uint16_t SAMPLE_TICK_COUNT = 0x1D69;  // word
constexpr uint16_t BIOS_TICK_DIVIDER = 0x1D6B;  // byte: every 4th timer tick is a BIOS tick
constexpr uint16_t ADLIB_MODE = 0x1D6C;         // byte: 1 = effects through the AdLib
constexpr uint16_t BLASTER_MODE = 0x1D6D;       // byte: 1 = Sound Blaster in use
constexpr uint16_t SOUND_ENABLE_BITS = 0x1D6E;  // byte: SOUND_BIT_* below
constexpr uint16_t SPRITE_RENDERER_SCRATCH = 0x26E0;  // CS:26E0-26F7
constexpr uint16_t DRAW_OBJECTS_GUARD = 0x26FA;  // the code byte draw_objects' block checks
constexpr uint16_t BIT_REVERSE_TABLE = 0x2F34;  // 256 bytes: entry v is v bit-reversed
constexpr uint16_t SHAKE_BYTES = 0x3A25;  // word: 40 * shake_offset, set by compose_playfield
constexpr uint16_t CAMERA_JUMP_MODE = 0x6771;  // byte: 1 while the level start places the camera
// The enemy behaviours' and spawn handlers' dispatch tables: 13 words each, the entry IPs by
// enemy type; the game reads them at every call.
constexpr uint16_t ENEMY_BEHAVIOUR_TABLE = 0x6AA9;
constexpr uint16_t SPAWN_HANDLER_TABLE = 0x6AC3;
constexpr uint16_t ENEMY_TYPES = 13;
constexpr uint16_t FADE_COLOUR_COUNT = 0x9153;   // byte
constexpr uint16_t FADE_COLOUR_INDEX = 0x9154;   // byte
constexpr uint16_t DOS_BUSY_CS = 0xC667;  // `dos_busy` as the code segment addresses it

// `switch_flags` bits (set: the feature is on).
constexpr uint16_t SWITCH_PALETTE_FADES = 0x0001;     // F clears
constexpr uint16_t SWITCH_FOREGROUND_TILES = 0x0002;  // A clears: start-up file #3 loaded
constexpr uint16_t SWITCH_EMS_CACHE = 0x0004;         // E clears
constexpr uint16_t SWITCH_XMS_CACHE = 0x0008;         // X clears
constexpr uint16_t SWITCH_CACHE = 0x0010;             // L clears: resources cached at all
constexpr uint16_t SWITCH_DOS_CACHE = 0x0020;         // D clears
constexpr uint16_t SWITCH_NO_MUSIC = 0x0040;          // B sets

// `display_adapter`.
constexpr uint8_t DISPLAY_ADAPTER_MONO = 0x00;     // the retrace is read at the monochrome port
constexpr uint8_t DISPLAY_ADAPTER_FORCED = 0x01;   // switch V: no adapter test
constexpr uint8_t DISPLAY_ADAPTER_VGA = 0x05;      // the adapter test passed
constexpr uint8_t DISPLAY_ADAPTER_UNKNOWN = 0xFF;  // the adapter test is still to run

// `sound_enable_bits`.
constexpr uint8_t SOUND_BIT_OUTPUT = 0x01;  // sample output on (F3 toggles it)
constexpr uint8_t SOUND_BIT_MUSIC = 0x02;   // music playing

// ---- data segment (offsets in segment 0B0Fh) -------------------------------------------

constexpr uint16_t RECORD_COPY_ROUTINE = 0x0000;  // CS:9DF0, always interpreted
constexpr uint16_t DEMO_FILE_NAME = 0x000C;                 // start-up file #1
constexpr uint16_t STATUS_GRAPHICS_FILE_NAME = 0x0015;      // start-up file #2
constexpr uint16_t FOREGROUND_TILES_FILE_NAME = 0x0022;     // start-up file #3
constexpr uint16_t MODE0_END_PICTURE_NAME = 0x002C;         // start-up file #4
constexpr uint16_t RTC_YEAR = 0x0037;                       // word
constexpr uint16_t HEAP_MARK = 0x0039;                      // word
constexpr uint16_t FOREGROUND_GRAPHICS_SEGMENT = 0x003B;    // word
constexpr uint16_t STATUS_GRAPHICS_SEGMENT = 0x003D;        // word
constexpr uint16_t DEMO_BUFFER = 0x003F;                    // 2048 bytes, a DemoStream
constexpr uint16_t DEMO_BUFFER_SIZE = 0x0800;
// Offsets inside the DemoStream: the recorded game's mode and level, and the first pair
// position that recording never writes (the fill's end marker stays there).
constexpr uint16_t DEMO_STREAM_MODE = 0x07FE;
constexpr uint16_t DEMO_STREAM_LEVEL = 0x07FF;
constexpr uint16_t DEMO_RECORD_LIMIT = 0x07FC;
constexpr uint16_t OUT_OF_MEMORY_MESSAGE = 0x0840;          // '$'-terminated
constexpr uint16_t CRITICAL_ERROR_MESSAGE = 0x0864;         // '$'-terminated
constexpr uint16_t BAD_PACKED_FILE_MESSAGE = 0x087A;        // '$'-terminated
constexpr uint16_t XMS_ERROR_MESSAGE = 0x0896;              // '$'-terminated
constexpr uint16_t READ_ERROR_MESSAGE = 0x08C7;             // '$'-terminated
constexpr uint16_t OPEN_FAILED_MESSAGE = 0x08DB;            // '$'-terminated, the name follows
constexpr uint16_t FATAL_EXIT_MESSAGE = 0x08FF;             // '$'-terminated, every fatal end
constexpr uint16_t EFFECTS_FILE_NAME = 0x0859;
constexpr uint16_t PROMPT_ENTER_MESSAGE = 0x091D;           // '$'-terminated
constexpr uint16_t EMERGENCY_EXIT_MESSAGE = 0x094A;         // NUL-terminated
constexpr uint16_t RESOURCE_CACHE_LIST = 0x09E0;            // 09E0-0B15
constexpr uint16_t RESOURCE_NAMES = 0x09E0;                 // NUL-terminated, resource 0 first
constexpr uint16_t RESOURCE_CACHE_ORDER = 0x0A98;           // 18 bytes: resource numbers
constexpr uint16_t RESOURCE_SIZE_KB = 0x0AAA;               // 18 bytes
constexpr uint16_t RESOURCE_FLAGS = 0x0ABC;                 // 18 bytes
constexpr uint16_t RESOURCE_LOCATION = 0x0ACE;              // 18 x 4 bytes: segment or KB
constexpr uint16_t RESOURCE_COUNT = 18;
constexpr uint16_t RESOURCE_TO_HEAP = 0x0B16;
constexpr uint16_t XMS_ENTRY = 0x0B17;                      // far pointer
constexpr uint16_t XMS_NEXT_KB = 0x0B1B;                    // word
constexpr uint16_t XMS_FREE_KB = 0x0B1D;                    // word
constexpr uint16_t XMS_HANDLE = 0x0B1F;                     // word, NO_HANDLE = none
constexpr uint16_t XMS_MOVE_RECORD = 0x0B21;                // XmsMoveRecord, 16 bytes:
constexpr uint16_t XMS_MOVE_LENGTH = 0x0B21;                //   dword
constexpr uint16_t XMS_MOVE_SOURCE_HANDLE = 0x0B25;         //   word, 0 = conventional
constexpr uint16_t XMS_MOVE_SOURCE_OFFSET = 0x0B27;         //   dword (offset, segment)
constexpr uint16_t XMS_MOVE_DEST_HANDLE = 0x0B2B;           //   word
constexpr uint16_t XMS_MOVE_DEST_OFFSET = 0x0B2D;           //   dword
constexpr uint16_t RESOURCE_HEADER_BUFFER = 0x0B31;         // 24 bytes
constexpr uint16_t EMS_DEVICE_NAME = 0x0B49;                // 8 bytes
constexpr uint16_t EMS_FRAME_SEGMENT = 0x0B51;              // word
constexpr uint16_t EMS_FREE_KB = 0x0B53;                    // word
constexpr uint16_t EMS_HANDLE = 0x0B55;                     // word, NO_HANDLE = none
constexpr uint16_t EMS_NEXT_KB = 0x0B57;                    // word
constexpr uint16_t EFFECTS_SEGMENT = 0x0B59;                // word
constexpr uint16_t EFFECTS_SIZE_PARAGRAPHS = 0x0B5B;        // word
constexpr uint16_t SB_IRQ_COUNT = 0x0B5D;                   // byte: +1 per Sound Blaster IRQ
constexpr uint16_t MUSIC_SEGMENT = 0x0B5E;                  // word
constexpr uint16_t SB_IRQ = 0x0E70;                         // byte: the card's IRQ line
constexpr uint16_t SB_OLD_VECTOR = 0x0E71;                  // offset, then segment
constexpr uint16_t SPEAKER_EFFECT_PTR = 0x1035;             // word
constexpr uint16_t SB_BUFFER_DESCRIPTOR_PTR = 0x10C3;       // word
constexpr uint16_t VOLUME_TABLE = 0x12C1;                   // 12C1-2300
constexpr uint16_t TEXT_COLUMN = 0x2383;                    // word
constexpr uint16_t TEXT_ROW_OFFSET = 0x2385;                // word
constexpr uint16_t TILE_INDEX_TABLE = 0x25CE;
constexpr uint16_t ENERGY_HEARTS = 0x27D6;                  // byte
constexpr uint16_t LIVES = 0x27D8;                          // byte
constexpr uint16_t JOYSTICK_STATE = 0x27D9;                 // 27D9-27E7
constexpr uint16_t JOYSTICK_DISABLED = 0x27D9;              // byte: non-zero, no stick reported
constexpr uint16_t JOYSTICK_TIMEOUT = 0x27DA;               // word: most polls per measurement
constexpr uint16_t JOYSTICK_X_LOW = 0x27DC;                 // word: x at or below: left
constexpr uint16_t JOYSTICK_Y_LOW = 0x27DE;                 // word: y at or below: up
constexpr uint16_t JOYSTICK_Y_HIGH = 0x27E0;                // word: y at or above: down
constexpr uint16_t JOYSTICK_X_HIGH = 0x27E2;                // word: x at or above: right
constexpr uint16_t JOYSTICK_SHIFT = 0x27E4;                 // byte: port 201h shift, FFh none
constexpr uint16_t JOYSTICK_TRIES = 0x27E5;                 // byte: detection tries left
constexpr uint16_t JOYSTICK_SHIFT_A = 0x27E6;               // byte: shift for the first stick
constexpr uint16_t JOYSTICK_SHIFT_B = 0x27E7;               // byte: shift for the second stick
constexpr uint16_t INPUT_FIRE = 0x27E8;                     // the six input flags, a byte each
constexpr uint16_t INPUT_FIRE2 = 0x27E9;
constexpr uint16_t INPUT_UP = 0x27EA;
constexpr uint16_t INPUT_DOWN = 0x27EB;
constexpr uint16_t INPUT_RIGHT = 0x27EC;
constexpr uint16_t INPUT_LEFT = 0x27ED;
constexpr uint16_t LAST_FRAME_TICK = 0x27EE;                // word
constexpr uint16_t TICK_COUNT = 0x27F0;                     // dword, +1 at 18.2 Hz
constexpr uint16_t KEY_TABLE = 0x27F4;                      // 128 bytes, FFh while down
constexpr uint16_t KEY_TABLE_SIZE = 0x80;
constexpr uint16_t KEY_ENTER_SLOT = KEY_TABLE + 0x1C;
constexpr uint16_t KEY_SPACE_SLOT = KEY_TABLE + 0x39;
constexpr uint16_t LAST_SCAN_CODE = 0x2874;                 // byte
constexpr uint8_t SCAN_CODE_RELEASE = 0x80;                 // the bit of a key's release
constexpr uint16_t LOAD_SEGMENT = 0x2875;                   // word: where the next load goes
constexpr uint16_t DOS_BUSY = 0x2877;                       // byte: inside a DOS or XMS call
constexpr uint16_t LOADER_KIND = 0x2878;                    // byte
constexpr uint16_t DEMO_PLAYBACK = 0x2879;                  // byte
constexpr uint16_t DEMO_POSITION = 0x287A;                  // word
constexpr uint16_t DEMO_INPUT_BYTE = 0x287C;                // byte
constexpr uint16_t DEMO_REPEAT_LEFT = 0x287D;               // byte
constexpr uint16_t FIXED_PALETTE = 0x287E;                  // DacPalette16
constexpr uint16_t RANDOM_SEED = 0x28C1;                    // word: get_random_word's state
constexpr uint16_t SPRITE_BANK_FILE_NAME = 0x2A2E;          // NUL-terminated
constexpr uint16_t LEVEL_STATISTICS = 0x2A74;               // 2A74-2A7A
constexpr uint16_t BLOCKS_PLACED = 0x2A74;                  // word: breakable blocks in the level
constexpr uint16_t BLOCKS_DESTROYED = 0x2A76;               // word
constexpr uint16_t BONUSES_PLACED = 0x2A78;                 // word: collectables from bonuses
constexpr uint16_t BONUSES_COLLECTED = 0x2A7A;              // word
constexpr uint16_t RANDOM_STATE = 0x2CEC;                   // get_random_byte's state:
constexpr uint16_t RANDOM_S0 = 0x2CEC;                      //   byte s0
constexpr uint16_t RANDOM_S1 = 0x2CED;                      //   byte s1
constexpr uint16_t RANDOM_S2 = 0x2CEE;                      //   byte s2
constexpr uint16_t RANDOM_W = 0x2CEF;                       //   word w
constexpr uint16_t SPRITE_CONVERT_DEST_SEGMENT = 0x2CF1;    // word: the bank conversion's output
constexpr uint16_t SPRITE_CONVERT_SRC_SEGMENT = 0x2CF3;     // word: and its input
constexpr uint16_t MAP_ROWS = 0x2CF5;                       // byte: rows of the level's tile map
constexpr uint16_t LEVEL_PALETTE_TABLE = 0x2D00;            // 16 words: each level's DacPalette16
constexpr uint16_t LEVEL_TUNE_TABLE = 0x2D20;
constexpr uint16_t LEVEL_NUMBER = 0x2D8A;                   // byte
constexpr uint16_t ROW_STRIDE = 0x2DB0;                     // word: 40, bytes per screen row
constexpr uint16_t SPRITE_BANK_SEGMENT = 0x2DB4;            // word: the converted sprite bank
constexpr uint16_t SHOWN_PAGE = 0x2DD6;                     // word
constexpr uint16_t DRAW_PAGE = 0x2DD8;                      // word
// In a page, lines 0-175 are the play area; the status bar is drawn from line 176.
constexpr uint16_t PLAY_AREA_LINES = 176;
constexpr uint16_t MAP_SEGMENT = 0x2DDA;                    // word
constexpr uint16_t CAMERA_X = 0x2DE4;                       // word: map column at the view's left
constexpr uint16_t CAMERA_Y = 0x2DE6;                       // word: map row at the view's top
constexpr uint16_t SPRITE_BOTTOM = 0x2DEC;                  // word: draw_objects' last sprite
constexpr uint16_t CURRENT_SPRITE_RECORD = 0x2DEE;          // word: the slot draw_objects is at
constexpr uint16_t TILE_MASK_TABLE = 0x2DF8;
constexpr uint16_t TILE_CLASS_TABLE = 0x4DF8;
constexpr uint16_t SPRITE_OBJECTS = 0x4F0A;                 // 116 SpriteObject records
constexpr uint16_t SPRITE_OBJECT_SIZE = 18;
constexpr uint16_t SPRITE_OBJECT_COUNT = 116;
constexpr uint16_t PLAYER_X = 0x4F1C;                       // word: slot 1, the player's record
constexpr uint16_t PLAYER_Y = 0x4F1E;                       // word
constexpr uint16_t ENEMY_OBJECTS = 0x4FD0;                  // slots 11-22: EnemyRecord
constexpr uint16_t ENEMY_COUNT = 12;
// The rest of the player's record (PlayerRecord, slot 1).
constexpr uint16_t PLAYER_FRAME = 0x4F20;         // word: sprite word; bit 15 faces left
constexpr uint16_t PLAYER_VX = 0x4F22;            // signed word: 1/16 px a frame
constexpr uint16_t PLAYER_SLIPPERINESS = 0x4F24;  // byte 0-3: shifts acceleration, friction
constexpr uint16_t PLAYER_DIRECTION = 0x4F25;     // word: 1 right, FFFFh left (bit 7: left)
constexpr uint16_t PLAYER_STATE = 0x4F27;         // byte: the state code stored
constexpr uint16_t PLAYER_ANIM_PTR = 0x4F28;      // word: next word of the AnimScript
constexpr uint16_t PLAYER_VY = 0x4F2A;            // signed word: 1/16 px a frame, + down
constexpr uint16_t PLAYER_ANIM_ID = 0x4F2C;       // byte: animation id, 0 = by state
constexpr uint16_t PLAYER_HURT_TIMER = 0x4F2D;    // byte: blink frames of a hurt, 16h+ forces state 8
// Slot 0, the held weapon (or power-up part) beside the player.
constexpr uint16_t HELD_WEAPON_X = 0x4F0A;         // word
constexpr uint16_t HELD_WEAPON_Y = 0x4F0C;         // word
constexpr uint16_t HELD_WEAPON_SPRITE = 0x4F0E;    // word: FFFFh hidden
constexpr uint16_t HELD_WEAPON_BLINK = 0x4F1B;     // byte: the slot's blink timer
constexpr uint16_t PROJECTILE_OBJECTS = 0x4F2E;    // slots 2-5: ProjectileRecord
constexpr uint16_t PROJECTILE_COUNT = 4;
constexpr uint16_t DUST_PUFF_OBJECTS = 0x4F76;     // slots 6-10: the dust-puff ring
constexpr uint16_t DUST_PUFF_LAST = 0x4FBE;        // slot 10, where the ring wraps to
constexpr uint16_t DUST_PUFF_COUNT = 5;
constexpr uint16_t BOUNCING_ITEM_OBJECTS = 0x50A8;  // slots 23-54: thrown items, rubble
constexpr uint16_t BOUNCING_ITEM_COUNT = 32;
constexpr uint16_t BONUS_ITEM_OBJECTS = 0x52E8;     // slots 55-74: the placements shown
constexpr uint16_t BONUS_ITEM_COUNT = 20;
constexpr uint16_t POPUP_OBJECTS = 0x5450;          // slots 75-90: rising score pop-ups
constexpr uint16_t POPUP_COUNT = 16;
constexpr uint16_t PLATFORM_OBJECTS = 0x5570;        // slots 91-97: the platforms shown
constexpr uint16_t PLATFORM_OBJECT_COUNT = 7;
constexpr uint16_t MINION_OBJECTS = 0x55EE;         // slots 98-102: the level-5 boss's minions
constexpr uint16_t BOSS_PART_OBJECTS = 0x5648;      // slots 103-107: a boss's body
constexpr uint16_t HEALTH_BAR_OBJECTS = 0x56A2;     // slots 108-115: a boss's health bar
constexpr uint16_t HEALTH_BAR_SEGMENTS = 8;
constexpr uint16_t SPRITE_DATA_OFFSET_TABLE = 0x5F48;     // word per sprite, 464 entries
constexpr uint16_t SPRITE_DATA_SEGMENT_TABLE = 0x62E8;    // word per sprite, 464 entries
constexpr uint16_t IRIS_EDGE_X_LIST = 0x6A88;  // 65 words: the iris; place_code_items' scratch
constexpr uint16_t STEP_ON_TILE_POS = 0x6BAB;               // word: the pressed step-on tile, 55AAh none
constexpr uint16_t CHECKPOINT_X = 0x6BAD;                   // word: the restart position
constexpr uint16_t CHECKPOINT_Y = 0x6BAF;                   // word
constexpr uint16_t UNSTICK_OBJECT_PTR = 0x6BB1;             // word: the record the unstick pushes
constexpr uint16_t DUST_PUFF_RING_PTR = 0x6BBE;             // word: the next dust-puff record
constexpr uint16_t AIM_DX = 0x6BC0;                         // signed byte: a swarm re-aim's scratch
constexpr uint16_t AIM_DY = 0x6BC1;                         // signed byte
// The per-level block DS:6BC4-6C0B: init_level zeroes it at every level start and restart.
constexpr uint16_t LEVEL_STATE_BLOCK = 0x6BC4;
constexpr uint16_t LEVEL_STATE_BLOCK_SIZE = 0x48;
constexpr uint16_t FINE_SCROLL_Y = 0x6BC4;                  // byte: lines 0-15 below camera_y * 16
// The player's variables of the per-level block (init_level zeroes them).
constexpr uint16_t POWER_UP_MODE = 0x6BC5;      // byte: 1 = power-up movement
constexpr uint16_t GLIDE_RESERVE = 0x6BC6;      // byte: lift left in a glide
constexpr uint16_t GLIDE_FLAGS = 0x6BC7;        // byte: bit 0 gliding, bit 1 thrust changed
constexpr uint16_t RUN_COUNTER = 0x6BC8;        // byte: frames of fast running (power-up)
constexpr uint16_t LAST_GROUND_Y = 0x6BCA;      // word: player_y at the last ground contact
constexpr uint16_t ATTACK_COOLDOWN = 0x6BCD;    // byte: input ignored while non-zero
constexpr uint16_t CHARGE_METER = 0x6BCE;       // byte: 0-32h
constexpr uint16_t PLAYER_ANIM_FLAGS = 0x6BCF;  // byte: high byte of the last script word
constexpr uint16_t ATTACK_IN_PROGRESS = 0x6BD0;  // byte: 40h before the release frame
constexpr uint16_t JUMP_FRAME = 0x6BD1;         // byte: frames into the jump
constexpr uint16_t AIR_TIME = 0x6BD2;           // byte: frames airborne and falling
constexpr uint16_t EXERTION_COUNTER = 0x6BD3;   // byte: fast-running and attack frames
constexpr uint16_t CAMERA_FREEZE = 0x6BD9;      // byte: non-zero holds the camera
constexpr uint16_t HORIZONTAL_INPUT = 0x6BDB;   // byte: left or right held this frame
constexpr uint16_t VERTICAL_INPUT = 0x6BDC;     // byte: up or down held this frame (never read)
constexpr uint16_t LANDING_LOCKOUT = 0x6BE0;    // byte: no new jump while non-zero
constexpr uint16_t DOOR_REQUEST = 0x6BE1;       // byte: frames a door may be entered
constexpr uint16_t SCREEN_SHAKE_COUNTER = 0x6BEA;           // byte: 0 idle, 1 ending, 2+ shaking
constexpr uint16_t CAMERA_TARGET_ROW = 0x6BF1;              // word: view row for the player's feet
constexpr uint16_t ON_PLATFORM = 0x6BFE;        // byte: standing on a moving platform
constexpr uint16_t PLATFORM_DX = 0x6BFA;        // word: x step in px of the platform moved last
constexpr uint16_t PLATFORM_DY = 0x6BFC;        // word: y step in px of the platform moved last (+ down)
constexpr uint16_t UNUSED_COUNTER = 0x6BE8;     // byte: counted down every frame, set by nothing
constexpr uint16_t STATE_FRAMES = 0x6BEB;       // word: frames since the state or facing changed
constexpr uint16_t PLAYER_CONTACT = 0x6BF3;     // byte: the ground check's contact flags
constexpr uint16_t SPAWN_SIDE_TOGGLE = 0x6BCC;              // byte
constexpr uint16_t FRAME_COUNTER = 0x6BD5;                  // word: +1 per draw_objects
constexpr uint16_t POWER_UP_TIMER = 0x6BE2;                 // word: frames of a power-up left
constexpr uint16_t DEATH_COUNTDOWN = 0x6BE4;                // byte: non-zero while a life is lost
constexpr uint16_t EXIT_REQUEST = 0x6BE5;                   // byte: 1 ends the game (demo end, key)
constexpr uint16_t FRAME_WAIT_EXACT = 0x6BE7;               // byte: the last frame wait took 3
constexpr uint16_t SHAKE_OFFSET = 0x6BF8;                   // word: lines the play area moves down
constexpr uint16_t FIVE_PIECE_SET_DONE = 0x6BFF;            // byte: 1 after a five-piece reward
constexpr uint16_t ITEM_BLINK = 0x6C00;                     // byte: frames the item box blinks
constexpr uint16_t FADE_OUT_ACTIVE = 0x6C01;                // byte: fading to the dark palette
constexpr uint16_t FADE_IN_ACTIVE = 0x6C02;                 // byte: fading back to the level's
constexpr uint16_t FADE_STEP = 0x6C03;                      // byte: DAC steps covered so far
constexpr uint16_t LIVES_AWARDED = 0x6C0C;                  // word: extra lives given for score
constexpr uint16_t SCORE = 0x6C0E;                          // dword, low word first
constexpr uint16_t ITEM_BITS = 0x6CA7;                      // byte: bits 0-4, the five items
constexpr uint16_t POWER_SET_BITS = 0x6CA8;                 // byte
constexpr uint16_t SWARM_LIST = 0x6EA9;                     // 20 SwarmRecord, to 6F48
constexpr uint16_t SWARM_LIST_END = 0x6F49;
constexpr uint16_t CIRCLE_X_TABLE = 0x6F90;                 // 256 bytes: x factor by angle
constexpr uint16_t CIRCLE_Y_TABLE = 0x7090;                 // 256 bytes: y factor by angle
constexpr uint16_t SPRITE_SIZE_TABLE = 0x7190;     // 461 words: low byte width, high byte height
constexpr uint16_t SPRITE_HOTSPOT_TABLE = 0x752A;  // 461 byte pairs: x hotspot, y hotspot
constexpr uint16_t SPRITE_TABLE_ENTRIES = 461;
// The camera's step table: pixels to scroll by the distance in pixels to the target line.
constexpr uint16_t SLOW_SCROLL_TABLE_PTR = 0x78C4;          // word: the table while see-through tiles show
constexpr uint16_t SCROLL_STEP_TABLE = 0x78C6;              // bytes
// The player's tables of the game's data (layouts: game/level/player_records.h).
constexpr uint16_t JUMP_IMPULSE_TABLE = 0x79CE;             // 9 signed words
constexpr uint16_t IDLE_ANIM_WINDOWS = 0x79E0;              // word pairs {start, end}
constexpr uint16_t WEAPON_TABLE = 0x7B04;                   // 4 WeaponEntry records
constexpr uint16_t INPUT_STATE_TABLE = 0x7B7F;              // 32 bytes: state by input
constexpr uint16_t PLAYER_ANIM_TABLE = 0x7CDF;              // words: AnimScript addresses
constexpr uint16_t PLAYER_STATE_TABLE = 0x7D2F;             // 32 + 8 words: handler IPs
constexpr uint16_t PROJECTILE_BEHAVIOUR_TABLE = 0x79EC;     // 4 words: handler IPs
constexpr uint16_t WEAPON_INDEX = 0x7B18;                   // byte
constexpr uint16_t WEAPON_STRENGTH = 0x7B19;                // byte
constexpr uint16_t POWER_UP_THRUST = 0x7B1A;                // byte 0-6, kept from level to level
constexpr uint16_t THRUST_SPRITE_TABLE = 0x7B1B;            // 7 words: part sprite by thrust
constexpr uint16_t POWER_UP_PART_TABLE = 0x7B29;            // PowerUpPartEntry records, 0 ends
// The tile handlers' addresses: one run of words read from three bases, each at base + 2 *
// index (a side class, a ground class, an attribute's edge nibble).
constexpr uint16_t SIDE_TILE_HANDLER_TABLE = 0x7D95;
constexpr uint16_t GROUND_TILE_HANDLER_TABLE = 0x7D9B;
constexpr uint16_t EDGE_TILE_HANDLER_TABLE = 0x7DA9;
constexpr uint16_t MINION_LIST = 0x7DAF;                    // 5 MinionRecord, 55 bytes
constexpr uint16_t MINION_LIST_SIZE = 0x37;
constexpr uint16_t SPARK_LIST = 0x7DE6;                     // 20 SparkRecord, to 7E5D
constexpr uint16_t LEVEL_BLOCK = 0x7E5E;                    // LevelBlock, 7E5E-9202
constexpr uint16_t TILE_SIDE_CLASS_TABLE = 0x7E5E;          // LevelBlock: 256 bytes, non-zero = wall
constexpr uint16_t TILE_GROUND_CLASS_TABLE = 0x7F5E;        // LevelBlock: 256 bytes, non-zero = floor
constexpr uint16_t LEVEL_BLOCK_PRISTINE = 0x9203;           // 9203-A2A7
// The breakable blocks and the thrown items (after the pristine copy).
constexpr uint16_t BLOCK_SCRATCH_FLAGS = 0xA2A8;            // 80 bytes: a byte per BlockEntry
constexpr uint16_t ITEM_SPAWN_X = 0xA336;                   // word: where thrown items start
constexpr uint16_t ITEM_SPAWN_Y = 0xA338;                   // word
constexpr uint16_t ITEM_SPAWN_SPRITE = 0xA33A;              // word: their sprite word
constexpr uint16_t LAST_BLOCK_HIT_FRAME = 0xA33C;           // word: frame_counter at a counted hit
// The contact tests of the player and the weapons against enemies and items.
constexpr uint16_t EXACT_OVERLAP = 0xA312;                  // byte: 1 = full-width boxes, no stomps
constexpr uint16_t STOMP_COUNT = 0xA330;                    // byte: 1 = the last overlap test found a stomp
constexpr uint16_t STOMP_DEPTH = 0xA331;                    // word: rows the upper object's feet sank in
constexpr uint16_t LAST_POPUP_SLOT = 0xA33E;                // word: the pop-up record filled last
constexpr uint16_t POPUP_POINTS = 0xA353;                   // 17 words: points of pop-up sprites 4Ah-5Ah
constexpr uint16_t ITEM_POPUP_TABLE = 0xA375;               // bytes by kind - 57: pop-up sprite - 4Ah
constexpr uint16_t BOUNCE_POPUP_TABLE = 0xA3E5;             // 6 words: pop-up sprite of bounce 2n
constexpr uint16_t KILL_POPUP_COUNT_TABLE = 0xA3F1;         // 6 bytes: pop-ups of a kill by bounces
constexpr uint16_t ITEM_COUNTERS = 0x6C12;                  // 113 bytes: per counted kind 57-169
constexpr uint16_t ITEMS_COLLECTED = 0x6C9E;                // word: counted items taken this level
constexpr uint16_t LEVEL_DONE = 0x6BE6;                     // byte: 1 exit taken, FFh secret exit
constexpr uint16_t LIGHTS_OUT = 0x6C04;                     // byte: 1 while the level is dark
constexpr uint16_t ENERGY_UNITS = 0x6BC9;                   // byte: units toward the next heart (6 make one)
// The LevelBlock's object part (its record layouts: game/level/level_records.h), copied to
// the pristine copy at load and back at every level start and restart.
constexpr uint16_t LEVEL_OBJECT_PART = 0x815E;              // 815E-9202
constexpr uint16_t LEVEL_OBJECT_PART_SIZE = 0x10A5;
constexpr uint16_t CAMERA_TOP_ROW = 0x815E;                 // word
constexpr uint16_t LEVEL_START_X = 0x8160;                  // word, pixels
constexpr uint16_t LEVEL_START_Y = 0x8162;                  // word, pixels (feet line)
constexpr uint16_t DOOR_LIST = 0x8367;                      // 20 DoorRecord
constexpr uint16_t MOVING_BLOCK_LIST = 0x83F3;              // 15 MovingBlockRecord
constexpr uint16_t SPAWN_LIST = 0x8489;                     // SpawnEntry records, 2048 bytes
constexpr uint16_t LEVEL_SPRITE_BASES = 0x8C89;             // 2 words: the file's ranges
constexpr uint16_t BLOCK_LIST = 0x8C8D;                     // 80 BlockEntry
constexpr uint16_t TILE_SLOPE_TABLE = 0x8E1D;               // 256 bytes
constexpr uint16_t BONUS_PLACEMENT_LIST = 0x8F1D;           // 70 BonusPlacement
constexpr uint16_t PLATFORM_LIST = 0x9107;                  // 16 PlatformRecord
constexpr uint16_t ROAMING_BOSS = 0x91F7;                   // RoamingBossRecord
constexpr uint16_t FLYER_DISTANCE_SQ = 0xA30E;              // dword: a flyer's squared distance
constexpr uint16_t AMBUSH_OFFSET_INDEX = 0xA341;            // word
constexpr uint16_t BOSS9_SCRIPT_POS = 0xA517;               // word: FFFFh, the script starts over
// The bosses (the roaming boss's record is the LevelBlock's last field, ROAMING_BOSS).
constexpr uint16_t BOSS_COUNTER = 0x6C05;                   // byte: the roaming boss's provocation, saturating
constexpr uint16_t ROAMING_BOSS_VX = 0x6C06;                // signed word: 1/16 px a frame
constexpr uint16_t ROAMING_BOSS_VY = 0x6C08;                // signed word: 1/16 px a frame, + down
constexpr uint16_t ROAMING_BOSS_SCRIPT_MEMO = 0x6C0A;       // word: the script last begun
constexpr uint16_t ROAMING_BOSS_TIMER = 0xA3F7;             // word: frames in the state
constexpr uint16_t ROAMING_BOSS_SCRIPT_BYTE = 0xA3F9;       // byte: the frame byte last read; bit 6 bobs
constexpr uint16_t ROAMING_BOSS_FACING = 0xA3FA;            // byte: non-zero = mirrored (player to the right)
constexpr uint16_t ROAMING_BOSS_DISTANCE = 0xA3FB;          // word: |player_x - boss x|
constexpr uint16_t ROAMING_BOSS_LAST_HIT = 0xA3FD;          // word: frame_counter at the last hit
constexpr uint16_t ROAMING_BOSS_SCRIPT_POS = 0xA3FF;        // word: the next script byte
constexpr uint16_t ROAMING_BOSS_SCRIPT = 0xA401;            // word: the script the state asks for
constexpr uint16_t BOSS_PART_TRIPLES = 0xA403;              // 5 x {x, y, sprite word}: the placed parts
constexpr uint16_t BOSS_PART_TRIPLE_SIZE = 6;
constexpr uint16_t BOSS_CONTACT_SLOT = 0xA421;              // word: the slot of part 4
constexpr uint16_t BOSS_GUARD_SLOT = 0xA423;                // word: the slot of part 3
constexpr uint16_t BOSS_TARGET_SLOT = 0xA425;               // word: the slot of part 2
constexpr uint16_t ROAMING_BOSS_SCRIPTS = 0xA427;           // byte scripts, A427-A484
constexpr uint16_t BOSS5_GROUP2_FRAMES = 0xA485;            // 4 x 2 {x, y, sprite}: slots 107, 106
constexpr uint16_t BOSS5_GROUP1_FRAMES = 0xA4B5;            // 4 x 2 {x, y, sprite}: slots 105, 104
constexpr uint16_t BOSS5_GROUP0_FRAMES = 0xA4E5;            // 3 x {x, y, sprite}: slot 103
constexpr uint16_t BOSS9_LIST_POS = 0xA4F7;                 // word: the next Boss9ScriptEntry
constexpr uint16_t BOSS9_SCRIPT_LIST = 0xA4F9;              // Boss9ScriptEntry records
constexpr uint16_t BOSS9_LOOP_COUNT = 0xA515;               // byte: backward jumps left
constexpr uint16_t BOSS9_HIT_COUNT = 0xA516;                // byte: hits modulo 4
constexpr uint16_t BOSS9_HP = 0xA519;                       // word: 18h at the start, 0 beaten
constexpr uint16_t BOSS9_HURT_SCRIPT = 0xA534;
constexpr uint16_t BOSS9_FOURTH_HIT_SCRIPT = 0xA540;
constexpr uint16_t BOSS_FRAME_TABLE = 0xA571;               // BossFrame records of 20 bytes
constexpr uint16_t PART_OFFSET_TABLE = 0xA6ED;              // PartOffset records of 6 bytes, to A800
constexpr uint16_t BOSS5_FLASH_TIMER = 0xA324;              // byte: hurt flash frames left
constexpr uint16_t BOSS5_HITS_LEFT = 0xA325;                // byte: hits left in the phase
constexpr uint16_t BOSS5_PART_FRAMES = 0xA328;              // 3 bytes: key frame of groups 0, 1, 2
constexpr uint16_t BOSS5_DROP_TIMER = 0xA32B;               // byte: frames to the next beat
constexpr uint16_t BOSS5_DROP_COUNTDOWN = 0xA32C;           // byte: beats to the next pause
constexpr uint16_t BOSS5_PHASE = 0xA326;                    // byte (3: beaten), compared as a word
constexpr uint16_t NEW_ENEMY_RECORD = 0xA32E;               // word: the record a spawn filled
constexpr uint16_t ENEMY_FRAME_FLAGS = 0xA340;              // byte: script flags | power-up timer
constexpr uint16_t AMBUSH_OFFSETS = 0xA343;                 // 8 words: x offsets of ground ambushes
constexpr uint16_t AMBUSH_OFFSET_COUNT = 8;
constexpr uint16_t SUBSTITUTE_FRAME_TABLE = 0xA801;         // {from, to, replacement} words
constexpr uint16_t ENEMY_ANIM_SCRIPTS = 0xA86F;             // words: per type a header, sequences
constexpr uint16_t GAME_MODE = 0xB197;                      // byte
constexpr uint16_t ACTIVE_GAME_MODE = 0xB198;               // byte

// ---- the front-end screens: pictures, menus, level codes (data segment) ------------------

constexpr uint16_t SECOND_LOGO_FILE_NAME = 0xA2F8;          // NUL-terminated, a packed file
constexpr uint16_t FIRST_LOGO_FILE_NAME = 0xA304;           // NUL-terminated, a packed file
constexpr uint16_t LEVEL_CODE_KEY = 0xA333;                 // word: the machine key of the codes
constexpr uint16_t LEVEL_CODE_KEY_READY = 0xA335;           // byte: 1 once the key is made
constexpr uint16_t MORPH_TARGET_PALETTE = 0xACE7;           // 256 x {r, g, b}: the second logo's
constexpr uint16_t PLAYER_WALK_SCRIPT = 0x7BA7;             // AnimScript: the intro's player
constexpr uint16_t COMPANION_SCRIPT = 0xAB4B;               // AnimScript: the intro's companion
constexpr uint16_t SCAN_CODE_CHAR_TABLE = 0xB068;           // bytes by scan code: the character
constexpr uint16_t GAME_OVER_PALETTE = 0xAFE8;              // DacPalette16 of the game-over screen
constexpr uint16_t GAME_OVER_LETTERS = 0xB018;              // 8 characters: the two words
constexpr uint16_t CAROUSEL_SCRIPT_0 = 0xB020;              // AnimScripts of the circling actors
constexpr uint16_t CAROUSEL_SCRIPT_1 = 0xB032;
constexpr uint16_t CAROUSEL_SCRIPT_2 = 0xB054;
constexpr uint16_t LEVEL_MAP_PALETTE = 0xB0E8;              // DacPalette16 of the level map
constexpr uint16_t LEVEL_MAP_MARKS = 0xB148;                // by level: x word, row + 32 word
constexpr uint16_t MENU_PALETTE = 0xB118;                   // DacPalette16 of the menus
constexpr uint16_t PASSWORD_FIELD = 0xB170;                 // 4 characters and a NUL
constexpr uint16_t PASSWORD_PROMPT_TEXT = 0xB175;           // menu texts: NUL-terminated
constexpr uint16_t OPTION_HEADING_TEXT = 0xB180;
constexpr uint16_t MODE0_NAME_TEXT = 0xB185;
constexpr uint16_t MODE1_NAME_TEXT = 0xB18E;
constexpr uint16_t MENU_OLD_X = 0xB199;                     // word: menu_scroll_x on screen
constexpr uint16_t MENU_OLD_Y = 0xB19B;                     // word: menu_scroll_y on screen
constexpr uint16_t MENU_SCROLL_X = 0xB19D;                  // word: pixels, 4 less a frame
constexpr uint16_t MENU_SCROLL_Y = 0xB19F;                  // word: rows of 40 bytes
constexpr uint16_t MENU_START = 0xB1A1;                     // word: the CRTC start address
constexpr uint16_t MENU_OLD_START = 0xB1A3;                 // word: last frame's start address
constexpr uint16_t MENU_BOB_PHASE = 0xB1A5;                 // byte: index of circle_x_table
constexpr uint16_t MENU_TEXT_POS = 0xB1A6;                  // word: byte offset of the last cell
constexpr uint16_t PASSWORD_LENGTH = 0xB1A8;                // word: digits typed, 0-4
constexpr uint16_t PASSWORD_STATE = 0xB1AA;                 // byte: PASSWORD_* below
constexpr uint16_t MENU_TEXT_ADVANCE = 0xB1AB;              // byte: bytes a character
constexpr uint16_t MENU_GLYPH_PHASE = 0xB1AC;               // word: the font copy in use
constexpr uint16_t MENU_CALLBACK = 0xB1AE;                  // word: called once a frame
constexpr uint16_t PASSWORD_TIMER = 0xB1B0;                 // word: frames a wrong code shows
constexpr uint16_t MENU_DONE = 0xB1B2;                      // byte: non-zero ends the screen
constexpr uint16_t WRONG_CODE_HISTORY = 0xB1B3;             // 3 words: the last wrong codes
constexpr uint16_t PASSWORD_VALUE = 0xB1B9;                 // word: the digits typed
constexpr uint16_t MENU_FIRST_FRAME = 0xB1BB;               // byte: 1 until the first frame

// The special screens' data: the clock year's notice, the secret text screen, the grey
// picture's three packed files and its palette registers (texts NUL-terminated).
constexpr uint16_t GREY_PICTURE_SEGMENT = 0x28AE;           // word: the grey file just loaded
constexpr uint16_t GREY_PICTURE_PALETTE_REGISTERS = 0x28B0;  // EgaPaletteRegisters, 17 bytes
constexpr uint16_t YEAR_NOTICE_TEXT_0 = 0x28CA;
constexpr uint16_t YEAR_NOTICE_TEXT_1 = 0x28D6;             // the year follows it
constexpr uint16_t YEAR_NOTICE_TEXT_2 = 0x28F2;             // after the year
constexpr uint16_t YEAR_NOTICE_TEXT_3 = 0x28F6;
constexpr uint16_t YEAR_NOTICE_TEXT_4 = 0x291B;
constexpr uint16_t SECRET_TEXT_LINE_0 = 0x2930;
constexpr uint16_t SECRET_TEXT_LINE_1 = 0x2955;
constexpr uint16_t SECRET_TEXT_LINE_2 = 0x2960;
constexpr uint16_t SECRET_TEXT_LINE_3 = 0x297F;
constexpr uint16_t SECRET_TEXT_LINE_4 = 0x2990;
constexpr uint16_t SECRET_TEXT_LINE_5 = 0x29A5;
constexpr uint16_t SECRET_TEXT_LINE_6 = 0x29B6;
constexpr uint16_t SECRET_TEXT_LINE_7 = 0x29C0;
constexpr uint16_t SECRET_TEXT_LINE_8 = 0x29E4;
constexpr uint16_t GREY_PICTURE_FIRST_FILE_NAME = 0x2A0C;   // loaded, not shown
constexpr uint16_t GREY_PICTURE_PLANES_01_FILE_NAME = 0x2A17;
constexpr uint16_t GREY_PICTURE_PLANES_23_FILE_NAME = 0x2A22;

// `password_state`.
constexpr uint8_t PASSWORD_TYPING = 0;
constexpr uint8_t PASSWORD_REJECTED = 1;
constexpr uint8_t PASSWORD_ACCEPTED = 2;

// SpriteObject: the 18-byte record of `sprite_objects`; the fields every list keeps.
constexpr uint16_t SPRITE_OBJECT_X = 0;             // word: world x of the hotspot column
constexpr uint16_t SPRITE_OBJECT_Y = 2;             // word: world y of the anchor line
constexpr uint16_t SPRITE_OBJECT_SPRITE_WORD = 4;   // word: SPRITE_WORD_* below
constexpr uint16_t SPRITE_OBJECT_BLINK = 17;        // byte: blink counter
constexpr uint16_t SPRITE_WORD_NUMBER = 0x1FFF;     // bits 0-12: the sprite number
constexpr uint16_t SPRITE_WORD_DRAWN = 0x2000;      // drawn by the last draw_objects
constexpr uint16_t SPRITE_WORD_FLASH = 0x4000;      // flash request: drawn white once
constexpr uint16_t SPRITE_WORD_MIRRORED = 0x8000;   // flipped left to right
constexpr uint16_t SPRITE_WORD_FREE = 0xFFFF;       // a free slot
constexpr uint16_t BOSS_BAR_SPRITE = 0x135;         // placed at screen x, y (no camera)
// ---- the playfield: camera, tile ring, view flags, tile tables (data segment) -----------
// The view is 20 x 12 tiles of the map; each map tile (R, C) in view is held in ring cell
// (R mod 12, C mod 20) of `tile_ring` in video memory (below).

constexpr uint16_t RING_ORIGIN = 0x2DBA;          // word: video offset of view cell (0, 0)
constexpr uint16_t RAIN_SCHEDULE_PTR = 0x2DBC;    // word: the current RainScheduleEntry
constexpr uint16_t RAIN_TIMER = 0x2DBE;           // word: frames since the level (re)started
constexpr uint16_t RAIN_SCHEDULE_TABLE = 0x2D40;  // words: a schedule list per level_number
constexpr uint16_t CAMERA_MEMO = 0x2DE0;          // 2 words: camera_x, camera_y last compared
constexpr uint16_t RING_COL = 0x2DE8;             // word: ring column of view column 0
constexpr uint16_t RING_ROW = 0x2DEA;             // word: ring row of view row 0
constexpr uint16_t VIEW_ATTRIBUTE_BITS = 0x2DF2;  // byte: attributes of the tiles in view
constexpr uint16_t TRANSPARENT_TILES_PRESENT = 0x2DF4;  // byte: a see-through tile in view
constexpr uint16_t VERTICAL_SCROLL_FLAG = 0x2DF5;  // byte: pixel scrolls since the refresh
constexpr uint16_t BACKDROP_CURSOR = 0x2DF6;      // word: backdrop cell behind the drawn tile
constexpr uint16_t TILE_FRAME_TABLES = 0x6688;    // 3 tables of 256 bytes: tile per phase
constexpr uint16_t TILE_FRAME_TABLE_SIZE = 0x0100;
constexpr uint16_t TILE_FRAME_TABLES_END = 0x6988;
constexpr uint16_t ANIMATED_TILE_FLAGS = 0x6988;  // 256 bytes: 1 for an animated tile
constexpr uint16_t ANIMATED_TILES_PRESENT = 0x6BBD;  // byte
constexpr uint16_t TILE_FRAME_TABLE_PTR = 0x6BC2;  // word: the current phase's table
constexpr uint16_t TILE_ANIM_COUNTER = 0x6BD4;    // byte: animate_tiles calls
constexpr uint16_t CAMERA_H_SCROLL_STATE = 0x6BED;  // byte (the camera code's)
constexpr uint16_t CAMERA_V_SCROLLING = 0x6BEE;   // byte (the camera code's)
constexpr uint16_t RAIN_INTENSITY = 0x6BF6;       // signed word: particles a frame
constexpr uint16_t RAIN_PARTICLES = 0x6CA9;       // 256 words: play-area byte offsets
constexpr uint16_t RAIN_PARTICLE_COUNT = 256;
constexpr uint16_t TILE_ATTRIBUTE_TABLE = 0x805E;  // LevelBlock: 256 bytes
constexpr uint16_t RIGHT_SCROLL_LIMIT = 0x8164;   // LevelBlock: word
constexpr uint16_t LEVEL_FLAGS = 0x8166;          // LevelBlock: byte
constexpr uint16_t FOREGROUND_GRAPHIC_TABLE = 0x8167;  // LevelBlock: 256 words

// `camera_memo`'s first word forced to one of these: the next refresh makes a full pass.
constexpr uint16_t CAMERA_MEMO_FORCE = 0x55AA;
constexpr uint16_t CAMERA_MEMO_FORCE_OTHER = 0xAA55;
// `tile_attribute_table` bit: the tile is drawn again over the sprites.
constexpr uint8_t TILE_ATTRIBUTE_FOREGROUND = 0x40;
// `level_flags` bits. Bit 1 also keeps the camera from following the player sideways.
constexpr uint8_t LEVEL_FLAG_SECOND_GROUND_ROWS = 0x01;  // the camera's other resting rows
constexpr uint8_t LEVEL_FLAG_NO_START_LOOKAHEAD = 0x02;  // no look-ahead to the right at the start
constexpr uint8_t LEVEL_FLAG_NO_HORIZONTAL_FOLLOW = 0x02;
constexpr uint8_t LEVEL_FLAG_AUTO_SCROLL = 0x04;  // the view moves down a line a frame
// `tile_class_table` values: 0 opaque, 1 see-through, 2 and more masked by mask class - 2.
constexpr uint8_t TILE_CLASS_OPAQUE = 0;
constexpr uint8_t TILE_CLASS_SEE_THROUGH = 1;
constexpr uint8_t TILE_CLASS_FIRST_MASKED = 2;

// RainScheduleEntry (6 bytes): start frame (FFFFh first: no schedule), change every fourth
// frame, maximum.
constexpr uint16_t RAIN_ENTRY_START = 0;
constexpr uint16_t RAIN_ENTRY_CHANGE = 2;
constexpr uint16_t RAIN_ENTRY_MAXIMUM = 4;
constexpr uint16_t RAIN_ENTRY_SIZE = 6;
constexpr uint16_t RAIN_SCHEDULE_END = 0xFFFF;

// ---- video memory in mode 0Dh (offsets in segment A000h, the same in all four planes) ---

constexpr uint16_t TILE_RING = 0x3F40;      // 12 ring rows of 16 lines of 40 bytes
constexpr uint16_t TILE_RING_END = 0x5D40;  // an address here or above wraps down
constexpr uint16_t TILE_RING_SIZE = 0x1E00;
constexpr uint16_t RING_ROWS = 12;
constexpr uint16_t RING_COLUMNS = 20;
constexpr uint16_t RING_LINES = 192;
constexpr uint16_t RING_ROW_BYTES = 0x0280;  // 16 lines of 40 bytes
constexpr uint16_t TILE_LINES = 16;
constexpr uint16_t TILE_CACHE = 0x5E80;      // 256 tiles of 16 lines of 2 bytes (stride 2)
constexpr uint16_t TILE_CACHE_SLOT_SIZE = 32;
constexpr uint16_t BACKDROP_PICTURE = 0x7E80;  // 200 lines of 40 bytes, fixed to the screen
constexpr uint16_t LOADING_SCRATCH = 0x9DC0;   // 9DC0-FFFF: level loading only

// ---- the sound driver's variables --------------------------------------------------------

// Code segment (0130h).
constexpr uint16_t SB_BASE_PORT = 0x0272;          // word: the DSP's base port
constexpr uint16_t SB_READ_DATA_PORT = 0x0274;     // word: base OR 0Ah
constexpr uint16_t SB_STATUS_PORT = 0x0278;        // word: base OR 0Eh, read-buffer status
constexpr uint16_t PROBE_VECTORS_SWAPPED = 0x1F90;  // byte: NOT at every probe-vector swap

// Data segment (0B0Fh).
constexpr uint16_t MIX_SAVED_SP = 0x0B60;           // word
constexpr uint16_t MIX_CHANNEL = 0x0B62;            // word: channel x 2 being mixed
constexpr uint16_t MUSIC_EFFECT_HANDLERS = 0x0B64;  // 16 words: handler IP by command
constexpr uint16_t MUSIC_SPEED = 0x0B84;            // byte: ticks per row
constexpr uint16_t MUSIC_TICK_COUNTER = 0x0B85;     // byte
constexpr uint16_t MUSIC_POSITION = 0x0B86;         // word: index into order_table
constexpr uint16_t MUSIC_ROW = 0x0B88;              // word: 0-63
constexpr uint16_t CHANNEL_POSITION = 0x0B8A;       // MusicChannel: 4 words, channel c at +2c:
constexpr uint16_t CHANNEL_END = 0x0B92;
constexpr uint16_t CHANNEL_INSTRUMENT = 0x0B9A;
constexpr uint16_t CHANNEL_EFFECT = 0x0BA2;
constexpr uint16_t CHANNEL_STEP = 0x0BAA;
constexpr uint16_t CHANNEL_NOTE = 0x0BB2;
constexpr uint16_t CHANNEL_VOLUME = 0x0BBA;
constexpr uint16_t CHANNEL_VOLUME_SLIDE = 0x0BC2;
constexpr uint16_t CHANNEL_FRACTION = 0x0BCA;
constexpr uint16_t INSTRUMENT_RECORDS = 0x0BD2;     // 31 InstrumentRecords of 16 bytes
constexpr uint16_t INSTRUMENT_RECORD_SIZE = 16;
constexpr uint16_t INSTRUMENT_LENGTH = 0;           // InstrumentRecord fields: bytes
constexpr uint16_t INSTRUMENT_VOLUME = 2;           //   finetune x 256 + default volume
constexpr uint16_t INSTRUMENT_REPEAT_START = 4;     //   bytes
constexpr uint16_t INSTRUMENT_REPEAT_LENGTH = 6;    //   bytes
constexpr uint16_t INSTRUMENT_DATA_OFFSET = 8;      //   0-15
constexpr uint16_t INSTRUMENT_DATA_SEGMENT = 10;
constexpr uint16_t MUSIC_SONG_LENGTH = 0x0DC2;      // byte
constexpr uint16_t MUSIC_PATTERN_COUNT = 0x0DC3;    // byte
constexpr uint16_t MUSIC_SAMPLE_COUNT = 0x0DC4;     // byte: 15 or 31
constexpr uint16_t MUSIC_PATTERN_OFFSET = 0x0DC5;   // word: 600 or 1084
constexpr uint16_t ORDER_TABLE = 0x0DC7;            // 128 bytes
constexpr uint16_t IRQ_PROBE_TABLE = 0x0E47;        // 8 far pointers, IRQ 0-7
constexpr uint16_t IRQ_PROBE_FLAGS = 0x0E67;        // 8 bytes, IRQ 0-7
constexpr uint16_t SAVED_IMR = 0x0E6F;              // byte
constexpr uint16_t PERIOD_TABLE = 0x0E75;           // 36 words
constexpr uint16_t STEP_TABLE = 0x0EBB;             // words: entry n (1-36) at +2n
constexpr uint16_t ADLIB_LEVEL_TABLE = 0x0F05;      // 128 bytes
constexpr uint16_t EFFECT_POSITION = 0x1004;        // word
constexpr uint16_t EFFECT_BYTES_LEFT = 0x1006;      // word
constexpr uint16_t SOUND_EFFECT_TABLE = 0x1009;     // 11 x {offset word, length word}
constexpr uint16_t SOUND_EFFECT_COUNT = 11;
constexpr uint16_t SPEAKER_EFFECT_RECORDS = 0x1037;  // 11 SpeakerEffectRecords of 10 bytes
constexpr uint16_t SPEAKER_EFFECT_RECORD_SIZE = 10;
constexpr uint16_t SPEAKER_DIVISOR = 0;             // SpeakerEffectRecord fields
constexpr uint16_t SPEAKER_START_DIVISOR = 2;
constexpr uint16_t SPEAKER_TICKS_LEFT = 4;
constexpr uint16_t SPEAKER_DIVISOR_STEP = 6;
constexpr uint16_t SPEAKER_DURATION = 8;
constexpr uint16_t MIX_VOLUME_ROW = 0x10B9;         // word
constexpr uint16_t DMA_DESCRIPTOR_A = 0x10BB;       // DmaDescriptor: page byte, offset word
constexpr uint16_t DMA_DESCRIPTOR_B = 0x10BE;
constexpr uint16_t PLAY_BUFFER_PTR = 0x10C1;        // word
constexpr uint16_t PLAY_DESCRIPTOR_PTR = 0x10C3;    // word
constexpr uint16_t FILL_BUFFER_PTR = 0x10C5;        // word
constexpr uint16_t FILL_DESCRIPTOR_PTR = 0x10C7;    // word
constexpr uint16_t MIX_BUFFER_A = 0x10C9;           // mix_buffers: 168 bytes each
constexpr uint16_t MIX_BUFFER_B = 0x1171;           // 168 bytes
constexpr uint16_t MIX_BUFFER_SPARE = 0x1219;       // 168 bytes
constexpr uint16_t MIX_BLOCK_BYTES = 168;
constexpr uint16_t VOLUME_TABLE_END = 0x2301;       // one past its last byte
constexpr uint16_t DSP_TIMEOUT_MESSAGE = 0x0973;    // '$'-terminated
constexpr uint16_t MUSIC_MEMORY_MESSAGE = 0x09A6;   // '$'-terminated
constexpr uint16_t MUSIC_BUFFER_PARAGRAPHS = 0x105C;  // 67,008 bytes

// 55AAh marks "none" or "end": no EMS or XMS handle, the end of a demo stream.
constexpr uint16_t NO_HANDLE = 0x55AA;
constexpr uint16_t DEMO_STREAM_END = NO_HANDLE;

// ---- interrupt vectors and BIOS data (segment 0 and 0040h) -----------------------------

constexpr uint16_t IVT_SEGMENT = 0x0000;
// The offset of interrupt n's vector in segment 0: offset word, then segment word.
constexpr uint16_t ivt_offset(int vector) { return uint16_t(vector * 4); }

constexpr uint16_t BIOS_DISKETTE_MOTOR_STATUS = 0x003F;   // byte
constexpr uint16_t BIOS_DISKETTE_MOTOR_TIMEOUT = 0x0040;  // byte
constexpr uint16_t BIOS_TICK_COUNT = 0x006C;              // dword, 18.2 Hz since midnight
constexpr uint16_t BIOS_DAY_ROLLOVER = 0x0070;            // byte
constexpr uint16_t BIOS_CRTC_BASE = 0x0063;               // word: 3D4h colour, 3B4h mono
