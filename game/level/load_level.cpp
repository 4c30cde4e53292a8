// Level loading: one level of the game's files turned into what the frame loop plays on.
// The tile map stays on the heap at `map_segment`; the 256 tile graphics go into the tile
// cache of video memory (the level's own ones from the level file, the others from the
// common tile file, loaded into the level file's own memory while the level file's first
// 64 KB wait in the video memory's loading scratch area); the backdrop picture goes into
// video memory and off the heap again; the level block is copied from the file and, after
// the object lists are prepared, its object part into the pristine copy that every level
// start and restart copies back. Then the tile animation groups, the colour-0 masks and
// classes of the tiles, the completion counters and the start of the rain schedule.
// Every walk over 256 tiles or 70 placements is a tile or placement a block call.
//
// load_level (3ED6): AL = level, AH = FFh (the high byte of the words that free the
// sprite slots); DS kept; AX, BX, CX, DX, SI, DI, BP, ES changed.
//   3ED6  push ds / mov bx, 0B0Fh / mov ds, bx / mov es, bx / mov [level_number], al
//         cmp al, 10 / ja 3EF9
//         xor bx, bx / mov [blocks_placed], bx / mov [blocks_destroyed], bx
//         mov [bonuses_placed], bx / mov [bonuses_collected], bx / jmp 3F01
//   3EF9  shr word [bonuses_placed], 1 / shr word [blocks_placed], 1
//   3F01  mov bl, al / xor bh, bh / mov cl, [bx + backdrop_letter_table]
//         mov [backdrop_file_letter], cl
//         mov cl, al / add cl, '1' / cmp cl, '9' / jbe 3F1A / add cl, 7
//   3F1A  mov [level_file_level_char], cl
//         mov al, 0FFh / mov di, 4F1Ch / mov cx, 40Bh / rep stosw       ; slots 1-115 free
//         call set_write_mode0
//   3F2B  push es / mov dx, level_file_name / call load_packed_file
//   3F32  pop es / mov [map_segment], ax / call load_level_tiles
//   3F39  mov di, level_block / mov cx, 13A5h / rep movsb / push es / pop ds
//         call set_write_mode0
//   3F46  mov ax, 0A000h / mov es, ax
//         mov dx, 3C4h / mov al, 02h / out dx, al / inc dx / mov al, 01h
//         push ds / mov ds, [map_segment] / xor si, si
//   3F5B  out dx, al / mov di, 9DC0h / mov cx, 6240h / rep movsb       ; the level file
//         shl al, 1 / cmp al, 10h / jb 3F5B                             ; saved, a plane each
//         pop ds / push word [load_segment] / mov ax, [map_segment] / mov [load_segment], ax
//         mov cx, 7 / call load_resource                                ; the common tiles
//   3F7B  mov [common_tiles_segment], ax / call load_common_tiles
//   3F81  pop word [load_segment] / mov es, [map_segment] / xor di, di
//         mov ax, 0A000h / mov ds, ax / mov dx, 3CEh / mov ax, 0004h
//   3F96  out dx, ax / mov si, 9DC0h / mov cx, 6240h / rep movsb       ; and back, read map
//         inc ah / cmp ah, 4 / jb 3F96                                   ; select 0-3
//         mov ax, 0B0Fh / mov ds, ax / mov es, ax / call set_write_mode0
//   3FB0  push word [load_segment] / push es / mov dx, backdrop_file_name
//         call load_packed_file
//   3FBB  pop es / push ds / mov ds, ax / xor si, si / mov ax, 0A000h / mov es, ax
//         mov dx, 3C4h / mov al, 02h / out dx, al / inc dx / mov al, 01h
//   3FCF  out dx, al / mov di, 7E80h / mov cx, 8000 / rep movsb         ; the backdrop
//         shl al, 1 / cmp al, 10h / jb 3FCF
//         pop ds / pop word [load_segment] / push ds / pop es           ; off the heap again
//         call build_tile_animation_tables
//   3FE8  call build_tile_masks
//   3FEB  mov bl, [level_number] / xor bh, bh / shl bx, 1
//         mov ax, [bx + rain_schedule_table] / mov [rain_schedule_ptr], ax
//         mov word [rain_timer], 0
//         mov ax, [level_start_x] / mov [checkpoint_x], ax
//         mov ax, [level_start_y] / mov [checkpoint_y], ax
//         call rebase_record_sprites
//   400F  call rebase_script_sprites
//   4012  call place_item_tiles
//   4015  call place_code_items
//   4018  mov si, 815Eh / mov di, level_block_pristine / mov cx, 10A5h / rep movsb
//         call build_block_patch_list
//   4026  mov si, bonus_placement_list + 4 / mov cx, 70 / xor dx, dx
//   402E  mov ax, [si] / cmp ax, 6Eh / jb 4045 / cmp ax, 75h / jbe 4044  ; a placement a
//         cmp ax, 80h / jb 4045 / cmp ax, 0DBh / ja 4045                  ; pass
//   4044  inc dx
//   4045  add si, 7 / loop 402E
//         add [bonuses_placed], dx
//         mov bl, [level_number] / cmp bl, 10 / jae 4068 / xor bh, bh
//         cmp byte [bx + secret_level_table], 0FFh / je 4068
//         shl word [bonuses_placed], 1 / shl word [blocks_placed], 1
//   4068  pop ds / ret
//
// build_tile_masks (4232): read mode 1 with colour compare 0 and don't care 0Fh, so one
// read gives a 1 bit for each pixel of colour 0; the graphics controller is left so.
//   4232  push ds / push es / mov dx, 3CEh / mov ax, 0F07h / out dx, ax
//         mov ax, 0002h / out dx, ax / mov ax, 0805h / out dx, ax
//         mov byte [mask_class_counter], 1 / push ds / pop es / mov di, tile_mask_table
//         mov si, 5E80h / xor bx, bx / mov ax, 0A000h / mov ds, ax
//   4257  mov cx, 32 / mov dx, 0FF00h                                    ; a tile a pass
//   425D  lodsb / stosb / and dh, al / or dl, al / loop 425D
//         or dl, dl / jz 4284 / cmp dh, 0FFh / je 428F
//         inc byte [es:mask_class_counter] / mov al, [es:mask_class_counter]
//         mov [es:bx + tile_class_table], al / mov byte [es:transparent_tiles_present], 1
//         jmp 429E
//   4284  mov byte [es:bx + tile_class_table], 0 / sub di, 32 / jmp 429E
//   428F  mov byte [es:bx + tile_class_table], 1
//         mov byte [es:transparent_tiles_present], 1 / sub di, 32
//   429E  inc bx / cmp bx, 256 / jb 4257
//         pop es / pop ds / mov word [camera_memo], 0AA55h / ret
//
// build_tile_animation_tables (42AF): a tile with bit 7 of its attribute starts a group
// of three that cycles through the three phases; the next two tiles' bits are not read.
//   42AF  xor bx, bx / xor dl, dl
//   42B3  lea si, [bx + tile_frame_tables] / mov al, bl                  ; a tile a pass
//         test byte [bx + tile_attribute_table], 80h / jz 42FD
//         mov ah, al / inc ah / mov cl, ah / inc cl
//         mov [si], al / mov [si + 1], ah / mov [si + 2], cl
//         mov [si + 100h], ah / mov [si + 101h], cl / mov [si + 102h], al
//         mov [si + 200h], cl / mov [si + 201h], al / mov [si + 202h], ah
//         mov al, 1 / mov [si + 300h], al / mov [si + 301h], al / mov [si + 302h], al
//         mov dl, al / add bx, 3 / jmp 430D
//   42FD  mov [si], al / mov [si + 100h], al / mov [si + 200h], al
//         mov byte [si + 300h], 0 / inc bx
//   430D  test bh, bh / jz 42B3 / mov [animated_tiles_present], dl / ret
//
// load_level_tiles (4316): returns DS:SI at the level block image in the level file; ES kept.
//   4316  push es / mov bl, [level_number] / xor bh, bh / mov al, [bx + level_rows_table]
//         mov [map_rows], al / xor ah, ah / mov cl, 4 / shl ax, cl / add ax, [map_segment]
//         mov [load_segment], ax / mov ds, ax / xor si, si / mov di, tile_index_table
//         mov cx, 256 / rep movsw
//         mov ax, 0A000h / mov es, ax / mov dx, 3C4h / mov al, 02h / out dx, al / inc dx
//         xor bx, bx / mov di, 5E80h / xor bp, bp
//   4350  mov ax, [bx] / cmp ax, 100h / jae 4372                         ; a tile a pass
//         inc bp / mov cl, 7 / shl ax, cl / add ax, 200h / mov si, ax / mov al, 01h
//   4363  out dx, al / mov cx, 32 / rep movsb / sub di, 32 / shl al, 1 / cmp al, 10h
//         jb 4363
//   4372  add di, 32 / inc bx / inc bx / cmp bx, 512 / jb 4350
//         mov si, bp / mov cl, 7 / shl si, cl / add si, 200h / pop es / ret
//
// load_common_tiles (4389): the tiles whose index is 100h or more, from the common tile
// file (16-bit segment arithmetic).
//   4389  mov ax, 0A000h / mov es, ax / mov dx, 3C4h / mov al, 02h / out dx, al / inc dx
//         xor bx, bx / mov di, 5E80h
//   439A  mov ax, [bx + tile_index_table] / cmp ax, 100h / jb 43C5      ; a tile a pass
//         sub ax, 100h / mov cl, 3 / shl ax, cl / add ax, [common_tiles_segment]
//         push ds / mov ds, ax / xor si, si / mov al, 01h
//   43B5  out dx, al / mov cx, 32 / rep movsb / sub di, 32 / shl al, 1 / cmp al, 10h
//         jb 43B5 / pop ds
//   43C5  add di, 32 / inc bx / inc bx / cmp bx, 512 / jb 439A / ret
#include "cpu/block.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/plane_loops.h"
#include "game/graphics/vga_registers.h"
#include "game/level/level_file.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"
#include "game/system/entry_points.h"

namespace {

constexpr uint8_t FIRST_LEVEL_CHAR = '1';
constexpr uint8_t LAST_DIGIT_CHAR = '9';
constexpr uint8_t DIGIT_TO_LETTER = 7;  // '9' + 1 + 7 = 'A'
constexpr uint8_t FREE_SLOT_LOW_BYTE = 0xFF;
constexpr uint16_t FREED_SLOT_WORDS = 0x040B;  // sprite_objects slots 1-115
constexpr uint16_t SCRATCH_PIECE = 0x6240;     // a plane's share of the saved level file
constexpr uint8_t READ_PLANES = 4;
constexpr uint8_t DONT_CARE_ALL = 0x0F;
constexpr uint8_t COMPARE_COLOUR_0 = 0x00;
constexpr uint8_t READ_MODE_1 = 0x08;
constexpr uint8_t GC_COLOUR_COMPARE = 0x02;
constexpr uint8_t GC_COLOUR_DONT_CARE = 0x07;
constexpr uint16_t MASK_TESTS_START = 0xFF00;  // DH: AND of the bytes, DL: their OR
constexpr uint8_t ALL_COLOUR_0 = 0xFF;
constexpr uint8_t ANIMATION_GROUP_START = 0x80;
constexpr uint16_t GROUP_TILES = 3;
constexpr uint8_t PARAGRAPH_SHIFT = 4;
constexpr uint8_t GRAPHIC_SHIFT = 7;             // 128 bytes a graphic
constexpr uint8_t GRAPHIC_PARAGRAPHS_SHIFT = 3;  // 8 paragraphs a graphic
constexpr uint16_t SPRITE_WORD_SLOT_1 = PLAYER_X;
// The bonus placements that count for completion: collectables by sprite number.
constexpr uint16_t COUNTED_FIRST = 0x6E;
constexpr uint16_t COUNTED_FIRST_END = 0x75;
constexpr uint16_t COUNTED_SECOND = 0x80;
constexpr uint16_t COUNTED_SECOND_END = 0xDB;

// Block IPs inside the routines.
constexpr uint16_t LOAD_AFTER_MODE0 = 0x3F2B;
constexpr uint16_t LOAD_AFTER_LEVEL_FILE = 0x3F32;
constexpr uint16_t LOAD_AFTER_TILES = 0x3F39;
constexpr uint16_t LOAD_AFTER_MODE0_SAVE = 0x3F46;
constexpr uint16_t LOAD_AFTER_RESOURCE = 0x3F7B;
constexpr uint16_t LOAD_AFTER_COMMON = 0x3F81;
constexpr uint16_t LOAD_AFTER_MODE0_BACKDROP = 0x3FB0;
constexpr uint16_t LOAD_AFTER_BACKDROP_FILE = 0x3FBB;
constexpr uint16_t LOAD_AFTER_ANIMATION = 0x3FE8;
constexpr uint16_t LOAD_AFTER_MASKS = 0x3FEB;
constexpr uint16_t LOAD_AFTER_REBASE_RECORDS = 0x400F;
constexpr uint16_t LOAD_AFTER_REBASE_SCRIPT = 0x4012;
constexpr uint16_t LOAD_AFTER_ITEM_TILES = 0x4015;
constexpr uint16_t LOAD_AFTER_CODE_ITEMS = 0x4018;
constexpr uint16_t LOAD_AFTER_PATCH_LIST = 0x4026;
constexpr uint16_t LOAD_COUNT_PLACEMENT = 0x402E;
constexpr uint16_t MASKS_TILE = 0x4257;
constexpr uint16_t ANIMATION_TILE = 0x42B3;
constexpr uint16_t LEVEL_TILES_TILE = 0x4350;
constexpr uint16_t COMMON_TILES_TILE = 0x439A;

// ---- load_level ----

int block_3ed6(CpuState& s) {
  s.cycles += 7;
  push(s, s.ds);
  s.bx = DATA_SEGMENT;
  s.ds = s.bx;
  s.es = s.bx;
  mem_write_byte(s.ds, LEVEL_NUMBER, lo(s.ax));
  cmp8(s, lo(s.ax), LAST_LEVEL_RESETTING_COUNTERS);
  if (!cond(s, CC_A)) {
    s.cycles += 6;
    s.bx = xor16(s, s.bx, s.bx);
    mem_write_word(s.ds, BLOCKS_PLACED, s.bx);
    mem_write_word(s.ds, BLOCKS_DESTROYED, s.bx);
    mem_write_word(s.ds, BONUSES_PLACED, s.bx);
    mem_write_word(s.ds, BONUSES_COLLECTED, s.bx);
  } else {
    s.cycles += 2;
    mem_write_word(s.ds, BONUSES_PLACED, shr16(s, mem_read_word(s.ds, BONUSES_PLACED), 1));
    mem_write_word(s.ds, BLOCKS_PLACED, shr16(s, mem_read_word(s.ds, BLOCKS_PLACED), 1));
  }
  // 3F01: the file names' level letters.
  s.cycles += 8;
  set_lo(s.bx, lo(s.ax));
  set_hi(s.bx, xor8(s, hi(s.bx), hi(s.bx)));
  set_lo(s.cx, mem_read_byte(s.ds, uint16_t(s.bx + BACKDROP_LETTER_TABLE)));
  mem_write_byte(s.ds, BACKDROP_FILE_LETTER, lo(s.cx));
  set_lo(s.cx, lo(s.ax));
  set_lo(s.cx, add8(s, lo(s.cx), FIRST_LEVEL_CHAR));
  cmp8(s, lo(s.cx), LAST_DIGIT_CHAR);
  if (!cond(s, CC_BE)) {
    s.cycles += 1;
    set_lo(s.cx, add8(s, lo(s.cx), DIGIT_TO_LETTER));
  }
  // 3F1A: every sprite slot after the held weapon free.
  s.cycles += 6;
  mem_write_byte(s.ds, LEVEL_FILE_LEVEL_CHAR, lo(s.cx));
  set_lo(s.ax, FREE_SLOT_LOW_BYTE);
  s.di = SPRITE_WORD_SLOT_1;
  s.cx = FREED_SLOT_WORDS;
  rep_stosw(s);
  call_near(s, SET_WRITE_MODE0, LOAD_AFTER_MODE0);
  return 1;
}

int block_3f2b(CpuState& s) {
  s.cycles += 3;
  push(s, s.es);
  s.dx = LEVEL_FILE_NAME;
  call_near(s, LOAD_PACKED_FILE, LOAD_AFTER_LEVEL_FILE);
  return 1;
}

int block_3f32(CpuState& s) {
  s.cycles += 3;
  s.es = pop(s);
  mem_write_word(s.ds, MAP_SEGMENT, s.ax);
  call_near(s, LOAD_LEVEL_TILES, LOAD_AFTER_TILES);
  return 1;
}

// 3F39: the level block from the file.
int block_3f39(CpuState& s) {
  s.cycles += 6;
  s.di = LEVEL_BLOCK;
  s.cx = LEVEL_BLOCK_SIZE;
  rep_movsb(s);
  push(s, s.es);
  s.ds = pop(s);
  call_near(s, SET_WRITE_MODE0, LOAD_AFTER_MODE0_SAVE);
  return 1;
}

// One plane's piece of a copy into video memory: out dx, al / mov di, to / mov cx, count /
// rep movsb / shl al, 1 / cmp al, 10h / jb, for the four planes in turn (7 instructions
// a plane); the source runs on from plane to plane.
void copy_into_planes(CpuState& s, uint16_t to, uint16_t count) {
  do {
    s.cycles += 7;
    out8(s.dx, lo(s.ax));
    s.di = to;
    s.cx = count;
    rep_movsb(s);
  } while (next_plane(s));
}

// 3F46: the level file's first 64 KB into the loading scratch area, then the common
// tiles loaded over it.
int block_3f46(CpuState& s) {
  s.cycles += 10;
  s.ax = VIDEO_SEGMENT;
  s.es = s.ax;
  select_map_mask(s);
  push(s, s.ds);
  s.ds = mem_read_word(s.ds, MAP_SEGMENT);
  s.si = xor16(s, s.si, s.si);
  copy_into_planes(s, LOADING_SCRATCH, SCRATCH_PIECE);
  s.cycles += 6;
  s.ds = pop(s);
  push(s, mem_read_word(s.ds, LOAD_SEGMENT));
  s.ax = mem_read_word(s.ds, MAP_SEGMENT);
  mem_write_word(s.ds, LOAD_SEGMENT, s.ax);
  s.cx = COMMON_TILES_RESOURCE;
  call_near(s, LOAD_RESOURCE, LOAD_AFTER_RESOURCE);
  return 1;
}

int block_3f7b(CpuState& s) {
  s.cycles += 2;
  mem_write_word(s.ds, COMMON_TILES_SEGMENT, s.ax);
  call_near(s, LOAD_COMMON_TILES, LOAD_AFTER_COMMON);
  return 1;
}

// 3F81: the level file back from the scratch area, a plane through each read map select.
int block_3f81(CpuState& s) {
  s.cycles += 7;
  mem_write_word(s.ds, LOAD_SEGMENT, pop(s));
  s.es = mem_read_word(s.ds, MAP_SEGMENT);
  s.di = xor16(s, s.di, s.di);
  s.ax = VIDEO_SEGMENT;
  s.ds = s.ax;
  s.dx = VGA_GRAPHICS_INDEX;
  s.ax = index_and_value(GC_READ_MAP_SELECT, READ_PLANE_0);
  do {
    s.cycles += 7;
    out16(s.dx, s.ax);
    s.si = LOADING_SCRATCH;
    s.cx = SCRATCH_PIECE;
    rep_movsb(s);
    set_hi(s.ax, inc8(s, hi(s.ax)));
    cmp8(s, hi(s.ax), READ_PLANES);
  } while (cond(s, CC_B));
  s.cycles += 4;
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  s.es = s.ax;
  call_near(s, SET_WRITE_MODE0, LOAD_AFTER_MODE0_BACKDROP);
  return 1;
}

int block_3fb0(CpuState& s) {
  s.cycles += 4;
  push(s, mem_read_word(s.ds, LOAD_SEGMENT));
  push(s, s.es);
  s.dx = BACKDROP_FILE_NAME;
  call_near(s, LOAD_PACKED_FILE, LOAD_AFTER_BACKDROP_FILE);
  return 1;
}

// 3FBB: the backdrop into video memory and off the heap again.
int block_3fbb(CpuState& s) {
  s.cycles += 11;
  s.es = pop(s);
  push(s, s.ds);
  s.ds = s.ax;
  s.si = xor16(s, s.si, s.si);
  s.ax = VIDEO_SEGMENT;
  s.es = s.ax;
  select_map_mask(s);
  copy_into_planes(s, BACKDROP_PICTURE, BACKDROP_PLANE_SIZE);
  s.cycles += 5;
  s.ds = pop(s);
  mem_write_word(s.ds, LOAD_SEGMENT, pop(s));
  push(s, s.ds);
  s.es = pop(s);
  call_near(s, BUILD_TILE_ANIMATION_TABLES, LOAD_AFTER_ANIMATION);
  return 1;
}

int block_3fe8(CpuState& s) {
  s.cycles += 1;
  call_near(s, BUILD_TILE_MASKS, LOAD_AFTER_MASKS);
  return 1;
}

// 3FEB: the rain schedule from its start, the checkpoint at the level's start.
int block_3feb(CpuState& s) {
  s.cycles += 11;
  set_lo(s.bx, mem_read_byte(s.ds, LEVEL_NUMBER));
  set_hi(s.bx, xor8(s, hi(s.bx), hi(s.bx)));
  s.bx = shl16(s, s.bx, 1);
  s.ax = mem_read_word(s.ds, uint16_t(s.bx + RAIN_SCHEDULE_TABLE));
  mem_write_word(s.ds, RAIN_SCHEDULE_PTR, s.ax);
  mem_write_word(s.ds, RAIN_TIMER, 0);
  s.ax = mem_read_word(s.ds, LEVEL_START_X);
  mem_write_word(s.ds, CHECKPOINT_X, s.ax);
  s.ax = mem_read_word(s.ds, LEVEL_START_Y);
  mem_write_word(s.ds, CHECKPOINT_Y, s.ax);
  call_near(s, REBASE_RECORD_SPRITES, LOAD_AFTER_REBASE_RECORDS);
  return 1;
}

int block_400f(CpuState& s) {
  s.cycles += 1;
  call_near(s, REBASE_SCRIPT_SPRITES, LOAD_AFTER_REBASE_SCRIPT);
  return 1;
}

int block_4012(CpuState& s) {
  s.cycles += 1;
  call_near(s, PLACE_ITEM_TILES, LOAD_AFTER_ITEM_TILES);
  return 1;
}

int block_4015(CpuState& s) {
  s.cycles += 1;
  call_near(s, PLACE_CODE_ITEMS, LOAD_AFTER_CODE_ITEMS);
  return 1;
}

// 4018: the pristine copy of the object part.
int block_4018(CpuState& s) {
  s.cycles += 5;
  s.si = LEVEL_OBJECT_PART;
  s.di = LEVEL_BLOCK_PRISTINE;
  s.cx = LEVEL_OBJECT_PART_SIZE;
  rep_movsb(s);
  call_near(s, BUILD_BLOCK_PATCH_LIST, LOAD_AFTER_PATCH_LIST);
  return 1;
}

int block_4026(CpuState& s) {
  s.cycles += 3;
  s.si = BONUS_PLACEMENT_LIST + BONUS_SPRITE;
  s.cx = BONUS_PLACEMENT_COUNT;
  s.dx = xor16(s, s.dx, s.dx);
  s.ip = LOAD_COUNT_PLACEMENT;
  return 1;
}

// 402E: a placement of a counted collectable; after the last, the counts, doubled for a
// main level that has a secret level.
int block_402e(CpuState& s) {
  s.cycles += 3;
  s.ax = mem_read_word(s.ds, s.si);
  cmp16(s, s.ax, COUNTED_FIRST);
  if (!cond(s, CC_B)) {
    s.cycles += 2;
    cmp16(s, s.ax, COUNTED_FIRST_END);
    int counted = cond(s, CC_BE);
    if (!counted) {
      s.cycles += 2;
      cmp16(s, s.ax, COUNTED_SECOND);
      if (!cond(s, CC_B)) {
        s.cycles += 2;
        cmp16(s, s.ax, COUNTED_SECOND_END);
        counted = !cond(s, CC_A);
      }
    }
    if (counted) {
      s.cycles += 1;
      s.dx = inc16(s, s.dx);
    }
  }
  s.cycles += 2;
  s.si = add16(s, s.si, BONUS_PLACEMENT_SIZE);
  if (loop(s)) {
    s.ip = LOAD_COUNT_PLACEMENT;
    return 1;
  }
  s.cycles += 4;
  mem_write_word(s.ds, BONUSES_PLACED, add16(s, mem_read_word(s.ds, BONUSES_PLACED), s.dx));
  set_lo(s.bx, mem_read_byte(s.ds, LEVEL_NUMBER));
  cmp8(s, lo(s.bx), MAIN_LEVELS);
  if (cond(s, CC_B)) {
    s.cycles += 3;
    set_hi(s.bx, xor8(s, hi(s.bx), hi(s.bx)));
    cmp8(s, mem_read_byte(s.ds, uint16_t(s.bx + SECRET_LEVEL_TABLE)), NO_SECRET_LEVEL);
    if (!cond(s, CC_E)) {
      s.cycles += 2;
      mem_write_word(s.ds, BONUSES_PLACED, shl16(s, mem_read_word(s.ds, BONUSES_PLACED), 1));
      mem_write_word(s.ds, BLOCKS_PLACED, shl16(s, mem_read_word(s.ds, BLOCKS_PLACED), 1));
    }
  }
  s.cycles += 2;
  s.ds = pop(s);
  ret_near(s);
  return 1;
}

// ---- build_tile_masks ----

int block_4232(CpuState& s) {
  s.cycles += 17;
  push(s, s.ds);
  push(s, s.es);
  s.dx = VGA_GRAPHICS_INDEX;
  s.ax = index_and_value(GC_COLOUR_DONT_CARE, DONT_CARE_ALL);
  out16(s.dx, s.ax);
  s.ax = index_and_value(GC_COLOUR_COMPARE, COMPARE_COLOUR_0);
  out16(s.dx, s.ax);
  s.ax = index_and_value(GC_MODE, READ_MODE_1);
  out16(s.dx, s.ax);
  mem_write_byte(s.ds, MASK_CLASS_COUNTER, 1);
  push(s, s.ds);
  s.es = pop(s);
  s.di = TILE_MASK_TABLE;
  s.si = TILE_CACHE;
  s.bx = xor16(s, s.bx, s.bx);
  s.ax = VIDEO_SEGMENT;
  s.ds = s.ax;
  s.ip = MASKS_TILE;
  return 1;
}

// 4257: a tile's 32 bytes read in read mode 1 into the next mask place; the mask stays
// only for a tile with some, but not all, pixels of colour 0.
int block_4257(CpuState& s) {
  s.cycles += 2;
  s.cx = TILE_CACHE_SLOT_SIZE;
  s.dx = MASK_TESTS_START;
  do {
    s.cycles += 5;
    lodsb(s);
    stosb(s);
    set_hi(s.dx, and8(s, hi(s.dx), lo(s.ax)));
    set_lo(s.dx, or8(s, lo(s.dx), lo(s.ax)));
  } while (loop(s));
  s.cycles += 2;
  set_lo(s.dx, or8(s, lo(s.dx), lo(s.dx)));
  if (cond(s, CC_Z)) {
    s.cycles += 3;
    mem_write_byte(s.es, uint16_t(s.bx + TILE_CLASS_TABLE), TILE_CLASS_OPAQUE);
    s.di = sub16(s, s.di, TILE_CACHE_SLOT_SIZE);
  } else {
    s.cycles += 2;
    cmp8(s, hi(s.dx), ALL_COLOUR_0);
    if (cond(s, CC_E)) {
      s.cycles += 3;
      mem_write_byte(s.es, uint16_t(s.bx + TILE_CLASS_TABLE), TILE_CLASS_SEE_THROUGH);
      mem_write_byte(s.es, TRANSPARENT_TILES_PRESENT, 1);
      s.di = sub16(s, s.di, TILE_CACHE_SLOT_SIZE);
    } else {
      s.cycles += 5;
      mem_write_byte(s.es, MASK_CLASS_COUNTER, inc8(s, mem_read_byte(s.es, MASK_CLASS_COUNTER)));
      set_lo(s.ax, mem_read_byte(s.es, MASK_CLASS_COUNTER));
      mem_write_byte(s.es, uint16_t(s.bx + TILE_CLASS_TABLE), lo(s.ax));
      mem_write_byte(s.es, TRANSPARENT_TILES_PRESENT, 1);
    }
  }
  s.cycles += 3;
  s.bx = inc16(s, s.bx);
  cmp16(s, s.bx, TILE_INDEX_ENTRIES);
  if (cond(s, CC_B)) {
    s.ip = MASKS_TILE;
    return 1;
  }
  s.cycles += 4;
  s.es = pop(s);
  s.ds = pop(s);
  mem_write_word(s.ds, CAMERA_MEMO, CAMERA_MEMO_FORCE_OTHER);
  ret_near(s);
  return 1;
}

// ---- build_tile_animation_tables ----

int block_42af(CpuState& s) {
  s.cycles += 2;
  s.bx = xor16(s, s.bx, s.bx);
  set_lo(s.dx, xor8(s, lo(s.dx), lo(s.dx)));
  s.ip = ANIMATION_TILE;
  return 1;
}

// mov [si + phase * 100h + i], value.
void set_frame(CpuState& s, uint16_t phase, uint16_t i, uint8_t tile) {
  mem_write_byte(s.ds, uint16_t(s.si + phase * TILE_FRAME_TABLE_SIZE + i), tile);
}

// 42B3: a tile, or a group of three.
int block_42b3(CpuState& s) {
  s.cycles += 4;
  s.si = uint16_t(s.bx + TILE_FRAME_TABLES);
  set_lo(s.ax, lo(s.bx));
  test8(s, mem_read_byte(s.ds, uint16_t(s.bx + TILE_ATTRIBUTE_TABLE)), ANIMATION_GROUP_START);
  constexpr uint16_t FLAGS = (ANIMATED_TILE_FLAGS - TILE_FRAME_TABLES) / TILE_FRAME_TABLE_SIZE;
  if (!cond(s, CC_Z)) {
    s.cycles += 20;
    set_hi(s.ax, lo(s.ax));
    set_hi(s.ax, inc8(s, hi(s.ax)));
    set_lo(s.cx, hi(s.ax));
    set_lo(s.cx, inc8(s, lo(s.cx)));
    set_frame(s, 0, 0, lo(s.ax));
    set_frame(s, 0, 1, hi(s.ax));
    set_frame(s, 0, 2, lo(s.cx));
    set_frame(s, 1, 0, hi(s.ax));
    set_frame(s, 1, 1, lo(s.cx));
    set_frame(s, 1, 2, lo(s.ax));
    set_frame(s, 2, 0, lo(s.cx));
    set_frame(s, 2, 1, lo(s.ax));
    set_frame(s, 2, 2, hi(s.ax));
    set_lo(s.ax, 1);
    set_frame(s, FLAGS, 0, lo(s.ax));
    set_frame(s, FLAGS, 1, lo(s.ax));
    set_frame(s, FLAGS, 2, lo(s.ax));
    set_lo(s.dx, lo(s.ax));
    s.bx = add16(s, s.bx, GROUP_TILES);
  } else {
    s.cycles += 5;
    set_frame(s, 0, 0, lo(s.ax));
    set_frame(s, 1, 0, lo(s.ax));
    set_frame(s, 2, 0, lo(s.ax));
    set_frame(s, FLAGS, 0, 0);
    s.bx = inc16(s, s.bx);
  }
  s.cycles += 2;
  test8(s, hi(s.bx), hi(s.bx));
  if (cond(s, CC_Z)) {
    s.ip = ANIMATION_TILE;
    return 1;
  }
  s.cycles += 2;
  mem_write_byte(s.ds, ANIMATED_TILES_PRESENT, lo(s.dx));
  ret_near(s);
  return 1;
}

// ---- load_level_tiles and load_common_tiles ----

// out dx, al / mov cx, 32 / rep movsb / sub di, 32 / shl al, 1 / cmp al, 10h / jb: a tile
// graphic's four planes into its cache slot (7 instructions a plane).
void tile_into_cache(CpuState& s) {
  do {
    s.cycles += 7;
    out8(s.dx, lo(s.ax));
    s.cx = TILE_GRAPHIC_PLANE_SIZE;
    rep_movsb(s);
    s.di = sub16(s, s.di, TILE_CACHE_SLOT_SIZE);
  } while (next_plane(s));
}

// add di, 32 / inc bx / inc bx / cmp bx, 512: 1 while tiles are left (4 instructions).
int next_cache_slot(CpuState& s) {
  s.di = add16(s, s.di, TILE_CACHE_SLOT_SIZE);
  s.bx = inc16(s, s.bx);
  s.bx = inc16(s, s.bx);
  cmp16(s, s.bx, TILE_INDEX_SIZE);
  return cond(s, CC_B);
}

// mov ax, 0A000h / mov es, ax / mov dx, 3C4h / mov al, 02h / out dx, al / inc dx / xor bx,
// bx / mov di, 5E80h: the map mask register selected, slot 0 first (8 instructions).
void start_cache_slots(CpuState& s) {
  s.ax = VIDEO_SEGMENT;
  s.es = s.ax;
  s.dx = VGA_SEQUENCER_INDEX;
  set_lo(s.ax, SEQ_MAP_MASK);
  out8(s.dx, lo(s.ax));
  s.dx = inc16(s, s.dx);
  s.bx = xor16(s, s.bx, s.bx);
  s.di = TILE_CACHE;
}

int block_4316(CpuState& s) {
  s.cycles += 24;
  push(s, s.es);
  set_lo(s.bx, mem_read_byte(s.ds, LEVEL_NUMBER));
  set_hi(s.bx, xor8(s, hi(s.bx), hi(s.bx)));
  set_lo(s.ax, mem_read_byte(s.ds, uint16_t(s.bx + LEVEL_ROWS_TABLE)));
  mem_write_byte(s.ds, MAP_ROWS, lo(s.ax));
  set_hi(s.ax, xor8(s, hi(s.ax), hi(s.ax)));
  set_lo(s.cx, PARAGRAPH_SHIFT);
  s.ax = shl16(s, s.ax, lo(s.cx));
  s.ax = add16(s, s.ax, mem_read_word(s.ds, MAP_SEGMENT));
  mem_write_word(s.ds, LOAD_SEGMENT, s.ax);
  s.ds = s.ax;
  s.si = xor16(s, s.si, s.si);
  s.di = TILE_INDEX_TABLE;
  s.cx = TILE_INDEX_ENTRIES;
  rep_movsw(s);
  start_cache_slots(s);
  s.bp = xor16(s, s.bp, s.bp);
  s.ip = LEVEL_TILES_TILE;
  return 1;
}

// 4350: a tile whose graphic is the level file's own.
int block_4350(CpuState& s) {
  s.cycles += 3;
  s.ax = mem_read_word(s.ds, s.bx);
  cmp16(s, s.ax, FIRST_COMMON_GRAPHIC);
  if (cond(s, CC_B)) {
    s.cycles += 6;
    s.bp = inc16(s, s.bp);
    set_lo(s.cx, GRAPHIC_SHIFT);
    s.ax = shl16(s, s.ax, lo(s.cx));
    s.ax = add16(s, s.ax, TILE_INDEX_SIZE);
    s.si = s.ax;
    set_lo(s.ax, PLANE_0);
    tile_into_cache(s);
  }
  s.cycles += 5;
  if (next_cache_slot(s)) {
    s.ip = LEVEL_TILES_TILE;
    return 1;
  }
  // The level block image follows the graphics of the entries below 100h.
  s.cycles += 6;
  s.si = s.bp;
  set_lo(s.cx, GRAPHIC_SHIFT);
  s.si = shl16(s, s.si, lo(s.cx));
  s.si = add16(s, s.si, TILE_INDEX_SIZE);
  s.es = pop(s);
  ret_near(s);
  return 1;
}

int block_4389(CpuState& s) {
  s.cycles += 8;
  start_cache_slots(s);
  s.ip = COMMON_TILES_TILE;
  return 1;
}

// 439A: a tile whose graphic comes from the common tile file.
int block_439a(CpuState& s) {
  s.cycles += 3;
  s.ax = mem_read_word(s.ds, uint16_t(s.bx + TILE_INDEX_TABLE));
  cmp16(s, s.ax, FIRST_COMMON_GRAPHIC);
  if (!cond(s, CC_B)) {
    s.cycles += 9;
    s.ax = sub16(s, s.ax, FIRST_COMMON_GRAPHIC);
    set_lo(s.cx, GRAPHIC_PARAGRAPHS_SHIFT);
    s.ax = shl16(s, s.ax, lo(s.cx));
    s.ax = add16(s, s.ax, mem_read_word(s.ds, COMMON_TILES_SEGMENT));
    push(s, s.ds);
    s.ds = s.ax;
    s.si = xor16(s, s.si, s.si);
    set_lo(s.ax, PLANE_0);
    tile_into_cache(s);
    s.ds = pop(s);
  }
  s.cycles += 5;
  if (next_cache_slot(s)) {
    s.ip = COMMON_TILES_TILE;
    return 1;
  }
  s.cycles += 1;
  ret_near(s);
  return 1;
}

const BlockListEntry load_level_blocks[] = {
    {LOAD_LEVEL, 30, block_3ed6},
    {LOAD_AFTER_MODE0, 3, block_3f2b},
    {LOAD_AFTER_LEVEL_FILE, 3, block_3f32},
    {LOAD_AFTER_TILES, 6, block_3f39},
    {LOAD_AFTER_MODE0_SAVE, 23, block_3f46},
    {LOAD_AFTER_RESOURCE, 2, block_3f7b},
    {LOAD_AFTER_COMMON, 18, block_3f81},
    {LOAD_AFTER_MODE0_BACKDROP, 4, block_3fb0},
    {LOAD_AFTER_BACKDROP_FILE, 23, block_3fbb},
    {LOAD_AFTER_ANIMATION, 1, block_3fe8},
    {LOAD_AFTER_MASKS, 11, block_3feb},
    {LOAD_AFTER_REBASE_RECORDS, 1, block_400f},
    {LOAD_AFTER_REBASE_SCRIPT, 1, block_4012},
    {LOAD_AFTER_ITEM_TILES, 1, block_4015},
    {LOAD_AFTER_CODE_ITEMS, 5, block_4018},
    {LOAD_AFTER_PATCH_LIST, 3, block_4026},
    {LOAD_COUNT_PLACEMENT, 23, block_402e},
    {BUILD_TILE_MASKS, 17, block_4232},
    {MASKS_TILE, 29, block_4257},
    {BUILD_TILE_ANIMATION_TABLES, 2, block_42af},
    {ANIMATION_TILE, 33, block_42b3},
    {LOAD_LEVEL_TILES, 24, block_4316},
    {LEVEL_TILES_TILE, 27, block_4350},
    {LOAD_COMMON_TILES, 8, block_4389},
    {COMMON_TILES_TILE, 25, block_439a},
};

}  // namespace

extern const BlockList load_level_block_list =
    make_block_list("level/load_level", load_level_blocks);
