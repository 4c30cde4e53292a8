// The two loops that drive the game after start-up: game_top_loop, which starts a new game
// through the title (AX non-zero) or the level in `level_number` (AX = 0), and
// level_frame_loop, one game frame a pass, which goes back to the top loop when the
// level-state check asks. Neither returns; both are plain jumps, nothing stays on the stack.
//
// game_top_loop (012F):
//   012F  mov dx, [heap_mark] / mov [load_segment], dx / or ax, ax / jz 0163
//         call fade_palette_out
//   013E  call set_video_mode
//   0141  mov byte [lives], 2 / mov byte [item_bits], 0 / mov byte [weapon_strength], 14h
//         mov byte [weapon_index], 0 / mov byte [power_set_bits], 0 / mov ax, 3
//         call play_music                                            ; the title music
//   0160  call run_title_sequence
//   0163  cmp byte [level_number], 8 / jb 019E / cmp byte [level_number], 10 / jae 019E
//         cmp byte [active_game_mode], 0 / jne 019E
//         push ds / push es / mov dx, mode0_end_picture_name / call load_packed_file
//   0180  pop es / pop ds / mov [load_segment], ax / mov [map_segment], ax / xor si, si
//         mov ds, ax / mov cl, 0FFh / call show_vga_picture
//   0191  mov ax, 0B0Fh / mov ds, ax / call wait_key_press_release
//   0199  mov ax, 1 / jmp 012F                                       ; the title again
//   019E  cmp byte [level_number], 10 / jae 01AB / call set_video_mode
//   01A8  call show_level_map
//   01AB  mov bl, [level_number] / xor bh, bh / mov al, [bx + level_tune_table] / xor ah, ah
//         call play_music
//   01BA  cmp byte [level_number], 10 / jae 01C4 / call set_video_mode
//   01C4  mov di, sprite_objects / mov cx, 040Bh / mov ax, 0FFFFh / rep stosw
//         mov al, [level_number] / call load_level
//   01D5  call set_level_palette
//   01D8  call init_level
//   01DB  mov ax, 0B0Fh / mov ds, ax / call reset_sprite_objects
//   01E3  call show_level_start
//   01E6  call draw_status_bar
//   01E9  call compose_playfield
//   01EC  call flip_pages_and_wait_tick
//   01EF  mov word [ambush_offset_index], 0 / mov byte [spawn_side_toggle], 0
//         mov byte [random_s0], 05h / mov byte [random_s1], 22h / mov byte [random_s2], 86h
//         mov word [random_w], 0E58Dh / mov byte [last_scan_code], 0
//
// level_frame_loop (0214):
//   0214  mov ax, 0B0Fh / mov ds, ax / sti
//   021A  call update_dust_puffs ... 0259 call check_level_state    ; a call a block
//   025C  jnc 0261 / jmp 012F                                        ; the level ends
//   0261  call update_status_bar
//   0264  call flip_pages_and_wait_tick ... 026D call update_screen_shake
//   0270  jmp 0214
#include "cpu/block.h"
#include "game/actors/entry_points.h"
#include "game/graphics/entry_points.h"
#include "game/level/entry_points.h"
#include "game/memory_picture.h"
#include "game/screens/entry_points.h"
#include "game/sound/entry_points.h"
#include "game/system/call_block.h"
#include "game/system/entry_points.h"

namespace {

constexpr uint8_t NEW_GAME_LIVES = 2;
constexpr uint8_t NEW_GAME_WEAPON_STRENGTH = 0x14;
constexpr uint16_t TITLE_MUSIC = 3;
constexpr uint8_t FIRST_END_PICTURE_LEVEL = 8;  // levels 8 and 9 end a game in mode 0
constexpr uint8_t FIRST_SECRET_LEVEL = 10;      // no level map and no mode set from here
constexpr uint8_t ALL_COLOURS = 0xFF;           // the end picture's fade-in colour count
// The fill before a level load: 115 of the 116 records of `sprite_objects`.
constexpr uint16_t SPRITE_FILL_WORDS = 0x040B;
constexpr uint16_t FREE_SLOT = 0xFFFF;
// The random generator's state at every level start.
constexpr uint8_t LEVEL_RANDOM_S0 = 0x05;
constexpr uint8_t LEVEL_RANDOM_S1 = 0x22;
constexpr uint8_t LEVEL_RANDOM_S2 = 0x86;
constexpr uint16_t LEVEL_RANDOM_W = 0xE58D;

// Block IPs: the return IPs of the calls and the call sites of the frame loop.
constexpr uint16_t TOP_AFTER_FADE = 0x013E;
constexpr uint16_t TOP_NEW_GAME = 0x0141;
constexpr uint16_t TOP_AFTER_TITLE_MUSIC = 0x0160;
constexpr uint16_t TOP_LEVEL_START = 0x0163;
constexpr uint16_t TOP_AFTER_END_PICTURE_LOAD = 0x0180;
constexpr uint16_t TOP_AFTER_END_PICTURE = 0x0191;
constexpr uint16_t TOP_AFTER_KEY_WAIT = 0x0199;
constexpr uint16_t TOP_AFTER_MAP_MODE = 0x01A8;
constexpr uint16_t TOP_LEVEL_MUSIC = 0x01AB;
constexpr uint16_t TOP_AFTER_LEVEL_MUSIC = 0x01BA;
constexpr uint16_t TOP_LEVEL_LOAD = 0x01C4;
constexpr uint16_t TOP_AFTER_LOAD_LEVEL = 0x01D5;
constexpr uint16_t TOP_AFTER_LEVEL_PALETTE = 0x01D8;
constexpr uint16_t TOP_AFTER_INIT_LEVEL = 0x01DB;
constexpr uint16_t TOP_AFTER_RESET_SPRITES = 0x01E3;
constexpr uint16_t TOP_AFTER_LEVEL_START = 0x01E6;
constexpr uint16_t TOP_AFTER_STATUS_BAR = 0x01E9;
constexpr uint16_t TOP_AFTER_COMPOSE = 0x01EC;
constexpr uint16_t TOP_AFTER_FIRST_FLIP = 0x01EF;
constexpr uint16_t FRAME_FIRST_CALL = 0x021A;
constexpr uint16_t FRAME_AFTER_LEVEL_STATE = 0x025C;
constexpr uint16_t FRAME_AFTER_STATUS_BAR = 0x0264;
constexpr uint16_t FRAME_AFTER_FLIP = 0x0267;
constexpr uint16_t FRAME_AFTER_FADE = 0x026A;
constexpr uint16_t FRAME_AFTER_COLLECTABLES = 0x026D;
constexpr uint16_t FRAME_NEXT = 0x0270;

// ---- game_top_loop ----

// 012F game_top_loop: the heap back to its mark; a new game fades out first.
int block_012f(CpuState& s) {
  s.cycles += 4;
  s.dx = mem_read_word(s.ds, HEAP_MARK);
  mem_write_word(s.ds, LOAD_SEGMENT, s.dx);
  s.ax = or16(s, s.ax, s.ax);
  if (cond(s, CC_Z)) {
    s.ip = TOP_LEVEL_START;  // the level in `level_number` now
    return 1;
  }
  s.cycles += 1;
  call_near(s, FADE_PALETTE_OUT, TOP_AFTER_FADE);
  return 1;
}

// 0141: the new game's values, then the title music.
int block_0141(CpuState& s) {
  s.cycles += 7;
  mem_write_byte(s.ds, LIVES, NEW_GAME_LIVES);
  mem_write_byte(s.ds, ITEM_BITS, 0);
  mem_write_byte(s.ds, WEAPON_STRENGTH, NEW_GAME_WEAPON_STRENGTH);
  mem_write_byte(s.ds, WEAPON_INDEX, 0);
  mem_write_byte(s.ds, POWER_SET_BITS, 0);
  s.ax = TITLE_MUSIC;
  call_near(s, PLAY_MUSIC, TOP_AFTER_TITLE_MUSIC);
  return 1;
}

// 0163: the level start. Levels 8 and 9 of a game in mode 0 are not played: the end
// picture (start-up file #4) is loaded instead; levels below 10 get their map screen.
int block_0163(CpuState& s) {
  s.cycles += 2;
  int end_picture = 0;
  cmp8(s, mem_read_byte(s.ds, LEVEL_NUMBER), FIRST_END_PICTURE_LEVEL);
  if (cond(s, CC_AE)) {
    s.cycles += 2;
    cmp8(s, mem_read_byte(s.ds, LEVEL_NUMBER), FIRST_SECRET_LEVEL);
    if (cond(s, CC_B)) {
      s.cycles += 2;
      cmp8(s, mem_read_byte(s.ds, ACTIVE_GAME_MODE), 0);
      end_picture = cond(s, CC_E);
    }
  }
  if (end_picture) {
    s.cycles += 4;
    call_packed_file_loader(s, MODE0_END_PICTURE_NAME, TOP_AFTER_END_PICTURE_LOAD);
    return 1;
  }
  s.cycles += 2;
  cmp8(s, mem_read_byte(s.ds, LEVEL_NUMBER), FIRST_SECRET_LEVEL);
  if (cond(s, CC_AE)) {
    s.ip = TOP_LEVEL_MUSIC;
    return 1;
  }
  s.cycles += 1;
  call_near(s, SET_VIDEO_MODE, TOP_AFTER_MAP_MODE);
  return 1;
}

// 0180: the picture is not kept on the heap; shown from its own segment.
int block_0180(CpuState& s) {
  s.cycles += 8;
  restore_after_loader(s);
  mem_write_word(s.ds, LOAD_SEGMENT, s.ax);
  mem_write_word(s.ds, MAP_SEGMENT, s.ax);
  s.si = xor16(s, s.si, s.si);
  s.ds = s.ax;
  set_lo(s.cx, ALL_COLOURS);
  call_near(s, SHOW_VGA_PICTURE, TOP_AFTER_END_PICTURE);
  return 1;
}

// 0199: back to the top as a new game.
int block_0199(CpuState& s) {
  s.cycles += 2;
  s.ax = 1;
  s.ip = GAME_TOP_LOOP;
  return 1;
}

// 01AB: the level's music from the tune table.
int block_01ab(CpuState& s) {
  s.cycles += 5;
  set_lo(s.bx, mem_read_byte(s.ds, LEVEL_NUMBER));
  set_hi(s.bx, xor8(s, hi(s.bx), hi(s.bx)));
  set_lo(s.ax, mem_read_byte(s.ds, uint16_t(s.bx + LEVEL_TUNE_TABLE)));
  set_hi(s.ax, xor8(s, hi(s.ax), hi(s.ax)));
  call_near(s, PLAY_MUSIC, TOP_AFTER_LEVEL_MUSIC);
  return 1;
}

// 01BA: the mode set again after the map screen (levels below 10).
int block_01ba(CpuState& s) {
  s.cycles += 2;
  cmp8(s, mem_read_byte(s.ds, LEVEL_NUMBER), FIRST_SECRET_LEVEL);
  if (cond(s, CC_AE)) {
    s.ip = TOP_LEVEL_LOAD;
    return 1;
  }
  s.cycles += 1;
  call_near(s, SET_VIDEO_MODE, TOP_LEVEL_LOAD);
  return 1;
}

// 01C4: the sprite records freed through ES (the last one is left to
// reset_sprite_objects), then the level loaded.
int block_01c4(CpuState& s) {
  s.cycles += 6;
  s.di = SPRITE_OBJECTS;
  s.cx = SPRITE_FILL_WORDS;
  s.ax = FREE_SLOT;
  rep_stosw(s);
  set_lo(s.ax, mem_read_byte(s.ds, LEVEL_NUMBER));
  call_near(s, LOAD_LEVEL, TOP_AFTER_LOAD_LEVEL);
  return 1;
}

// 01EF: after the first flip, the level starts from the same random state, ambush offset
// and spawn side every time, and with no key byte pending.
int block_01ef(CpuState& s) {
  s.cycles += 7;
  mem_write_word(s.ds, AMBUSH_OFFSET_INDEX, 0);
  mem_write_byte(s.ds, SPAWN_SIDE_TOGGLE, 0);
  mem_write_byte(s.ds, RANDOM_S0, LEVEL_RANDOM_S0);
  mem_write_byte(s.ds, RANDOM_S1, LEVEL_RANDOM_S1);
  mem_write_byte(s.ds, RANDOM_S2, LEVEL_RANDOM_S2);
  mem_write_word(s.ds, RANDOM_W, LEVEL_RANDOM_W);
  mem_write_byte(s.ds, LAST_SCAN_CODE, 0);
  s.ip = LEVEL_FRAME_LOOP;
  return 1;
}

// ---- level_frame_loop ----

// 0214 level_frame_loop: DS once per frame, interrupts on.
int block_0214(CpuState& s) {
  s.cycles += 3;
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  sti(s);
  s.ip = FRAME_FIRST_CALL;
  return 1;
}

// 025C: CF set by the level-state check leaves for the top loop with its AX (0: the next
// level, 1: the title).
int block_025c(CpuState& s) {
  s.cycles += 1;
  if (cond(s, CC_C)) {
    s.cycles += 1;
    s.ip = GAME_TOP_LOOP;
    return 1;
  }
  s.cycles += 1;
  call_near(s, UPDATE_STATUS_BAR, FRAME_AFTER_STATUS_BAR);
  return 1;
}

// 0270: the next frame.
int block_0270(CpuState& s) {
  s.cycles += 1;
  s.ip = LEVEL_FRAME_LOOP;
  return 1;
}

const BlockListEntry top_loop_blocks[] = {
    {GAME_TOP_LOOP, 5, block_012f},
    {TOP_AFTER_FADE, 1, call_block<TOP_AFTER_FADE, SET_VIDEO_MODE>},
    {TOP_NEW_GAME, 7, block_0141},
    {TOP_AFTER_TITLE_MUSIC, 1, call_block<TOP_AFTER_TITLE_MUSIC, RUN_TITLE_SEQUENCE>},
    {TOP_LEVEL_START, 13, block_0163},
    {TOP_AFTER_END_PICTURE_LOAD, 8, block_0180},
    {TOP_AFTER_END_PICTURE, 3,
     data_segment_call_block<TOP_AFTER_END_PICTURE, WAIT_KEY_PRESS_RELEASE>},
    {TOP_AFTER_KEY_WAIT, 2, block_0199},
    {TOP_AFTER_MAP_MODE, 1, call_block<TOP_AFTER_MAP_MODE, SHOW_LEVEL_MAP>},
    {TOP_LEVEL_MUSIC, 5, block_01ab},
    {TOP_AFTER_LEVEL_MUSIC, 3, block_01ba},
    {TOP_LEVEL_LOAD, 6, block_01c4},
    {TOP_AFTER_LOAD_LEVEL, 1, call_block<TOP_AFTER_LOAD_LEVEL, SET_LEVEL_PALETTE>},
    {TOP_AFTER_LEVEL_PALETTE, 1, call_block<TOP_AFTER_LEVEL_PALETTE, INIT_LEVEL>},
    {TOP_AFTER_INIT_LEVEL, 3, data_segment_call_block<TOP_AFTER_INIT_LEVEL, RESET_SPRITE_OBJECTS>},
    {TOP_AFTER_RESET_SPRITES, 1, call_block<TOP_AFTER_RESET_SPRITES, SHOW_LEVEL_START>},
    {TOP_AFTER_LEVEL_START, 1, call_block<TOP_AFTER_LEVEL_START, DRAW_STATUS_BAR>},
    {TOP_AFTER_STATUS_BAR, 1, call_block<TOP_AFTER_STATUS_BAR, COMPOSE_PLAYFIELD>},
    {TOP_AFTER_COMPOSE, 1, call_block<TOP_AFTER_COMPOSE, FLIP_PAGES_AND_WAIT_TICK>},
    {TOP_AFTER_FIRST_FLIP, 7, block_01ef},
    {LEVEL_FRAME_LOOP, 3, block_0214},
    {0x021A, 1, call_block<0x021A, UPDATE_DUST_PUFFS>},
    {0x021D, 1, call_block<0x021D, CHECK_WEAPONS_VS_ENEMIES_AND_BLOCKS>},
    {0x0220, 1, call_block<0x0220, UPDATE_ENEMIES_AND_BOSSES>},
    {0x0223, 1, call_block<0x0223, UPDATE_PLAYER_PROJECTILES>},
    {0x0226, 1, call_block<0x0226, UPDATE_BOUNCING_ITEMS>},
    {0x0229, 1, call_block<0x0229, UPDATE_RISING_POPUPS>},
    {0x022C, 1, call_block<0x022C, UPDATE_PLATFORMS>},
    {0x022F, 1, call_block<0x022F, UPDATE_PLAYER>},
    {0x0232, 1, call_block<0x0232, CHECK_PLAYER_VS_ENEMIES_AND_ITEMS>},
    {0x0235, 1, call_block<0x0235, ACTIVATE_BONUS_PLACEMENTS>},
    {0x0238, 1, call_block<0x0238, CHECK_DOOR_TELEPORT>},
    {0x023B, 1, call_block<0x023B, UPDATE_MOVING_BLOCKS>},
    {0x023E, 1, call_block<0x023E, SCROLL_CAMERA>},
    {0x0241, 1, call_block<0x0241, ANIMATE_TILES>},
    {0x0244, 1, call_block<0x0244, REFRESH_TRANSPARENT_TILES>},
    {0x0247, 1, call_block<0x0247, COMPOSE_PLAYFIELD>},
    {0x024A, 1, call_block<0x024A, UPDATE_DRAW_SPARKS>},
    {0x024D, 1, call_block<0x024D, DRAW_OBJECTS>},
    {0x0250, 1, call_block<0x0250, OVERLAY_FOREGROUND_TILES>},
    {0x0253, 1, call_block<0x0253, UPDATE_DRAW_SWARM>},
    {0x0256, 1, call_block<0x0256, UPDATE_RAIN>},
    {0x0259, 1, call_block<0x0259, CHECK_LEVEL_STATE>},
    {FRAME_AFTER_LEVEL_STATE, 3, block_025c},
    {FRAME_AFTER_STATUS_BAR, 1, call_block<FRAME_AFTER_STATUS_BAR, FLIP_PAGES_AND_WAIT_TICK>},
    {FRAME_AFTER_FLIP, 1, call_block<FRAME_AFTER_FLIP, UPDATE_PALETTE_FADE>},
    {FRAME_AFTER_FADE, 1, call_block<FRAME_AFTER_FADE, CHECK_COLLECTABLE_SETS>},
    {FRAME_AFTER_COLLECTABLES, 1, call_block<FRAME_AFTER_COLLECTABLES, UPDATE_SCREEN_SHAKE>},
    {FRAME_NEXT, 1, block_0270},
};

}  // namespace

extern const BlockList top_loop_block_list = make_block_list("system/top_loop", top_loop_blocks);
