// The level loader's work on the object lists of the level block, after they are copied
// from the level file: the sprite numbers of bonus placements, platforms and spawn entries
// moved from the file's two ranges to the game's numbering, the breakable blocks put into
// the tile map (each keeping the tile it covers), the level-code items given the digits of
// the level's code, and, after the pristine copy is taken, the map rectangles of the moving
// blocks saved into the map patch list after the tile map. Every list walk is a record a
// block call: the spawn list's walk ends only at a length byte above 32h, and a length
// byte of 0 never moves it on (the game would hang there, the host does not).
//
// place_item_tiles (3EAD): DS = data segment; `blocks_placed` += the live entries.
//   3EAD  push es / mov es, [map_segment] / mov si, block_list / mov cx, 80 / xor dx, dx
//   3EBA  mov di, [si + 3] / cmp di, 0FFFFh / je 3ECB                  ; an entry a pass
//         inc dx / mov al, [si] / xchg al, [es:di] / mov [si + 1], al
//   3ECB  add si, 5 / loop 3EBA
//         add [blocks_placed], dx / pop es / ret
//
// place_code_items (40BD): the placements showing a code digit (sprite 11Bh-12Ah, flag
// bits aside) in groups of four, left to right by x, get the hexadecimal digits of the
// level's code, most significant first; nothing when their number is not a multiple of 4.
// compute_level_code keeps BX, CX, DX, SI, DI, BP and the segment registers.
//   40BD  mov si, bonus_placement_list / mov di, iris_edge_x_list / mov cx, 70 / xor dx, dx
//   40C8  mov ax, [si + 4] / and ax, 1FFFh / cmp ax, 11Bh / jb 40DD   ; a placement a pass
//         cmp ax, 12Ah / ja 40DD / mov [di], si / inc di / inc di / inc dx
//   40DD  add si, 7 / loop 40C8
//         or dx, dx / jz 4141 / test dl, 3 / jnz 4141
//   40EB  xor bp, bp / mov si, iris_edge_x_list / mov cx, dx / dec cx  ; a sorting pass
//   40F3  mov di, [si] / mov bx, [si + 2] / mov ax, [bx] / cmp ax, [di] / jae 4104
//         mov [si], bx / mov [si + 2], di / inc bp                      ; a pair a pass
//   4104  inc si / inc si / loop 40F3 / or bp, bp / jnz 40EB
//         mov al, [level_number] / cmp byte [active_game_mode], 0 / je 4118 / add al, 10
//   4118  cbw / call compute_level_code
//   411C  mov bx, ax / mov si, iris_edge_x_list
//   4121  mov ax, bx / mov ch, 4
//   4125  mov cl, 4 / rol ax, cl / mov di, [si] / push ax / and ax, 0Fh   ; a digit a pass
//         add ax, 11Bh / mov [di + 4], ax / pop ax / inc si / inc si / dec ch / jnz 4125
//         sub dx, 4 / jnz 4121
//   4141  ret
//
// rebase_record_sprites (414D): sprite - first base + 35h for every bonus placement and
// platform that has one, without a range check.
//   414D  mov bx, 35h / sub bx, [level_sprite_bases] / mov si, bonus_placement_list + 4
//         mov cx, 70
//   415A  mov ax, [si] / cmp ax, 0FFFFh / je 4165 / add ax, bx / mov [si], ax   ; a pass
//   4165  add si, 7 / loop 415A / mov si, platform_list + 4 / mov cx, 16
//   4170  mov ax, [si] / cmp ax, 0FFFFh / je 417B / add ax, bx / mov [si], ax   ; a pass
//   417B  add si, 15 / loop 4170 / ret
//
// rebase_script_sprites (4182): the spawn entries' start sprites into the game's two
// ranges (nothing when the first base is FFFFh); the bases become 35h and 138h.
//   4182  mov bx, [level_sprite_bases] / inc bx / je 41BD / dec bx
//         mov dx, [level_sprite_bases + 2] / mov si, spawn_list
//   4191  mov al, [si] / cmp al, 32h / ja 41BD                          ; an entry a pass
//         mov ax, [si + 2] / cmp ax, 0FFFFh / je 41B6
//         cmp ax, dx / jb 41AA / sub ax, dx / add ax, 138h / jmp 41B3
//   41AA  cmp ax, bx / jb 41B6 / sub ax, bx / add ax, 35h
//   41B3  mov [si + 2], ax
//   41B6  mov al, [si] / cbw / add si, ax / jmp 4191
//   41BD  mov word [level_sprite_bases], 35h / mov word [level_sprite_bases + 2], 138h / ret
//
// build_block_patch_list (41CA): at `load_segment`:0, for every moving block, the map
// rectangle of the block and the rows above it into which it will rise; the record's
// word 6 gets the offset of the last saved row; FFFFh ends the list.
//   41CA  push es / mov es, [load_segment] / xor di, di / mov word [es:di], 0FFFFh
//         mov bx, moving_block_list / mov bp, 15
//   41DC  mov ax, [bx] / cmp ax, 0FFFFh / je 4222                       ; a record a pass
//         mov cl, [bx + 8] / sub ah, cl / stosw                         ; the top row
//         mov al, [bx + 3] / add al, cl / mov ah, [bx + 2] / stosw      ; rows, columns
//         push ds / mov si, [es:di - 4] / mov dl, al / test al, al / jz 4211
//         mov ds, [map_segment]
//   4201  push si / mov cl, ah / xor ch, ch / rep movsb / pop si          ; a row a pass
//         add si, 100h / dec dl / jnz 4201
//   4211  pop ds / mov al, ah / xor ah, ah / mov cx, di / sub cx, ax / mov [bx + 6], cx
//         mov word [es:di], 0FFFFh
//   4222  add bx, 10 / dec bp / jnz 41DC / pop es / ret
#include "cpu/block.h"
#include "game/graphics/entry_points.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"
#include "game/screens/entry_points.h"

namespace {

constexpr uint16_t CODE_INDEX_MODE_1 = 10;  // mode 1's codes follow the ten of mode 0
constexpr uint8_t DIGITS_IN_CODE = 4;
constexpr uint8_t DIGIT_BITS = 4;
constexpr uint16_t DIGIT_MASK = 0x000F;
constexpr uint8_t GROUP_SIZE_BITS = 3;  // a multiple of 4 has these bits clear
constexpr uint16_t MAP_ROW = 0x0100;

// Block IPs inside the routines.
constexpr uint16_t ITEM_TILES_ENTRY = 0x3EBA;
constexpr uint16_t CODE_ITEMS_COLLECT = 0x40C8;
constexpr uint16_t CODE_ITEMS_PAIR = 0x40F3;
constexpr uint16_t CODE_ITEMS_AFTER_CODE = 0x411C;
constexpr uint16_t CODE_ITEMS_DIGIT = 0x4125;
constexpr uint16_t REBASE_BONUS = 0x415A;
constexpr uint16_t REBASE_PLATFORM = 0x4170;
constexpr uint16_t SCRIPT_ENTRY = 0x4191;
constexpr uint16_t PATCH_RECORD = 0x41DC;
constexpr uint16_t PATCH_ROW = 0x4201;

// ---- place_item_tiles ----

int block_3ead(CpuState& s) {
  s.cycles += 5;
  push(s, s.es);
  s.es = mem_read_word(s.ds, MAP_SEGMENT);
  s.si = BLOCK_LIST;
  s.cx = BLOCK_COUNT;
  s.dx = xor16(s, s.dx, s.dx);
  s.ip = ITEM_TILES_ENTRY;
  return 1;
}

// 3EBA: a live entry's block tile goes into the map, the tile it covers into byte 1.
int block_3eba(CpuState& s) {
  s.cycles += 3;
  s.di = mem_read_word(s.ds, uint16_t(s.si + BLOCK_MAP_OFFSET));
  cmp16(s, s.di, NO_RECORD);
  if (!cond(s, CC_E)) {
    s.cycles += 4;
    s.dx = inc16(s, s.dx);
    set_lo(s.ax, mem_read_byte(s.ds, uint16_t(s.si + BLOCK_TILE)));
    const uint8_t covered = mem_read_byte(s.es, s.di);
    mem_write_byte(s.es, s.di, lo(s.ax));
    set_lo(s.ax, covered);
    mem_write_byte(s.ds, uint16_t(s.si + BLOCK_TILE_UNDER), lo(s.ax));
  }
  s.cycles += 2;
  s.si = add16(s, s.si, BLOCK_ENTRY_SIZE);
  if (loop(s)) {
    s.ip = ITEM_TILES_ENTRY;
    return 1;
  }
  s.cycles += 3;
  mem_write_word(s.ds, BLOCKS_PLACED, add16(s, mem_read_word(s.ds, BLOCKS_PLACED), s.dx));
  s.es = pop(s);
  ret_near(s);
  return 1;
}

// ---- place_code_items ----

int block_40bd(CpuState& s) {
  s.cycles += 4;
  s.si = BONUS_PLACEMENT_LIST;
  s.di = IRIS_EDGE_X_LIST;
  s.cx = BONUS_PLACEMENT_COUNT;
  s.dx = xor16(s, s.dx, s.dx);
  s.ip = CODE_ITEMS_COLLECT;
  return 1;
}

// 40EB: a sorting pass over the n - 1 neighbouring pairs (4 instructions).
void start_sorting_pass(CpuState& s) {
  s.bp = xor16(s, s.bp, s.bp);
  s.si = IRIS_EDGE_X_LIST;
  s.cx = s.dx;
  s.cx = dec16(s, s.cx);
  s.ip = CODE_ITEMS_PAIR;
}

// 40C8: a placement showing a code digit has its address collected.
int block_40c8(CpuState& s) {
  s.cycles += 4;
  s.ax = mem_read_word(s.ds, uint16_t(s.si + BONUS_SPRITE));
  s.ax = and16(s, s.ax, SPRITE_NUMBER_BITS);
  cmp16(s, s.ax, CODE_DIGIT_SPRITE);
  if (!cond(s, CC_B)) {
    s.cycles += 2;
    cmp16(s, s.ax, LAST_CODE_DIGIT_SPRITE);
    if (!cond(s, CC_A)) {
      s.cycles += 4;
      mem_write_word(s.ds, s.di, s.si);
      s.di = inc16(s, s.di);
      s.di = inc16(s, s.di);
      s.dx = inc16(s, s.dx);
    }
  }
  s.cycles += 2;
  s.si = add16(s, s.si, BONUS_PLACEMENT_SIZE);
  if (loop(s)) {
    s.ip = CODE_ITEMS_COLLECT;
    return 1;
  }
  s.cycles += 2;
  s.dx = or16(s, s.dx, s.dx);
  if (!cond(s, CC_Z)) {
    s.cycles += 2;
    test8(s, lo(s.dx), GROUP_SIZE_BITS);
    if (!cond(s, CC_NZ)) {
      s.cycles += 4;
      start_sorting_pass(s);
      return 1;
    }
  }
  s.cycles += 1;
  ret_near(s);
  return 1;
}

// 40F3: one neighbouring pair, swapped when the second x is below the first; after the
// last pair of a pass without a swap, the level's code.
int block_40f3(CpuState& s) {
  s.cycles += 5;
  s.di = mem_read_word(s.ds, s.si);
  s.bx = mem_read_word(s.ds, uint16_t(s.si + 2));
  s.ax = mem_read_word(s.ds, s.bx);
  cmp16(s, s.ax, mem_read_word(s.ds, s.di));
  if (!cond(s, CC_AE)) {
    s.cycles += 3;
    mem_write_word(s.ds, s.si, s.bx);
    mem_write_word(s.ds, uint16_t(s.si + 2), s.di);
    s.bp = inc16(s, s.bp);
  }
  s.cycles += 3;
  s.si = inc16(s, s.si);
  s.si = inc16(s, s.si);
  if (loop(s)) {
    s.ip = CODE_ITEMS_PAIR;
    return 1;
  }
  s.cycles += 2;
  s.bp = or16(s, s.bp, s.bp);
  if (cond(s, CC_NZ)) {
    s.cycles += 4;
    start_sorting_pass(s);
    return 1;
  }
  s.cycles += 3;
  set_lo(s.ax, mem_read_byte(s.ds, LEVEL_NUMBER));
  cmp8(s, mem_read_byte(s.ds, ACTIVE_GAME_MODE), 0);
  if (!cond(s, CC_E)) {
    s.cycles += 1;
    set_lo(s.ax, add8(s, lo(s.ax), CODE_INDEX_MODE_1));
  }
  s.cycles += 2;
  cbw(s);
  call_near(s, COMPUTE_LEVEL_CODE, CODE_ITEMS_AFTER_CODE);
  return 1;
}

// 4121: mov ax, bx / mov ch, 4: the next group starts with the code's first digit.
void start_group(CpuState& s) {
  s.ax = s.bx;
  set_hi(s.cx, DIGITS_IN_CODE);
  s.ip = CODE_ITEMS_DIGIT;
}

int block_411c(CpuState& s) {
  s.cycles += 4;
  s.bx = s.ax;
  s.si = IRIS_EDGE_X_LIST;
  start_group(s);
  return 1;
}

// 4125: the next digit to the next record of the group.
int block_4125(CpuState& s) {
  s.cycles += 12;
  set_lo(s.cx, DIGIT_BITS);
  s.ax = rol16(s, s.ax, lo(s.cx));
  s.di = mem_read_word(s.ds, s.si);
  push(s, s.ax);
  s.ax = and16(s, s.ax, DIGIT_MASK);
  s.ax = add16(s, s.ax, CODE_DIGIT_SPRITE);
  mem_write_word(s.ds, uint16_t(s.di + BONUS_SPRITE), s.ax);
  s.ax = pop(s);
  s.si = inc16(s, s.si);
  s.si = inc16(s, s.si);
  set_hi(s.cx, dec8(s, hi(s.cx)));
  if (cond(s, CC_NZ)) {
    s.ip = CODE_ITEMS_DIGIT;
    return 1;
  }
  s.cycles += 2;
  s.dx = sub16(s, s.dx, DIGITS_IN_CODE);
  if (cond(s, CC_NZ)) {
    s.cycles += 2;
    start_group(s);
    return 1;
  }
  s.cycles += 1;
  ret_near(s);
  return 1;
}

// ---- rebase_record_sprites ----

int block_414d(CpuState& s) {
  s.cycles += 4;
  s.bx = FIRST_RANGE_SPRITE;
  s.bx = sub16(s, s.bx, mem_read_word(s.ds, LEVEL_SPRITE_BASES));
  s.si = BONUS_PLACEMENT_LIST + BONUS_SPRITE;
  s.cx = BONUS_PLACEMENT_COUNT;
  s.ip = REBASE_BONUS;
  return 1;
}

// mov ax, [si] / cmp ax, 0FFFFh / je / add ax, bx / mov [si], ax / add si, size / loop:
// one record's sprite word moved by BX (5 to 7 instructions); 1 while records are left.
int rebase_one_sprite(CpuState& s, uint16_t record_size) {
  s.cycles += 3;
  s.ax = mem_read_word(s.ds, s.si);
  cmp16(s, s.ax, NO_RECORD);
  if (!cond(s, CC_E)) {
    s.cycles += 2;
    s.ax = add16(s, s.ax, s.bx);
    mem_write_word(s.ds, s.si, s.ax);
  }
  s.cycles += 2;
  s.si = add16(s, s.si, record_size);
  return loop(s);
}

int block_415a(CpuState& s) {
  if (rebase_one_sprite(s, BONUS_PLACEMENT_SIZE)) {
    s.ip = REBASE_BONUS;
    return 1;
  }
  s.cycles += 2;
  s.si = PLATFORM_LIST + PLATFORM_SPRITE;
  s.cx = PLATFORM_COUNT;
  s.ip = REBASE_PLATFORM;
  return 1;
}

int block_4170(CpuState& s) {
  if (rebase_one_sprite(s, PLATFORM_RECORD_SIZE)) {
    s.ip = REBASE_PLATFORM;
    return 1;
  }
  s.cycles += 1;
  ret_near(s);
  return 1;
}

// ---- rebase_script_sprites ----

// 41BD: the bases now name the game's ranges (3 instructions).
void set_game_sprite_bases(CpuState& s) {
  mem_write_word(s.ds, LEVEL_SPRITE_BASES, FIRST_RANGE_SPRITE);
  mem_write_word(s.ds, LEVEL_SPRITE_BASES + 2, SECOND_RANGE_SPRITE);
  ret_near(s);
}

int block_4182(CpuState& s) {
  s.cycles += 3;
  s.bx = mem_read_word(s.ds, LEVEL_SPRITE_BASES);
  s.bx = inc16(s, s.bx);
  if (cond(s, CC_E)) {
    s.cycles += 3;
    set_game_sprite_bases(s);
    return 1;
  }
  s.cycles += 3;
  s.bx = dec16(s, s.bx);
  s.dx = mem_read_word(s.ds, LEVEL_SPRITE_BASES + 2);
  s.si = SPAWN_LIST;
  s.ip = SCRIPT_ENTRY;
  return 1;
}

// 4191: one spawn entry; the walk moves on by its length byte, sign-extended.
int block_4191(CpuState& s) {
  s.cycles += 3;
  set_lo(s.ax, mem_read_byte(s.ds, uint16_t(s.si + SPAWN_LENGTH)));
  cmp8(s, lo(s.ax), SPAWN_LONGEST);
  if (cond(s, CC_A)) {
    s.cycles += 3;
    set_game_sprite_bases(s);
    return 1;
  }
  s.cycles += 3;
  s.ax = mem_read_word(s.ds, uint16_t(s.si + SPAWN_SPRITE));
  cmp16(s, s.ax, NO_RECORD);
  if (!cond(s, CC_E)) {
    s.cycles += 2;
    cmp16(s, s.ax, s.dx);
    int store = 1;
    if (!cond(s, CC_B)) {
      s.cycles += 3;
      s.ax = sub16(s, s.ax, s.dx);
      s.ax = add16(s, s.ax, SECOND_RANGE_SPRITE);
    } else {
      s.cycles += 2;
      cmp16(s, s.ax, s.bx);
      if (cond(s, CC_B)) {
        store = 0;
      } else {
        s.cycles += 2;
        s.ax = sub16(s, s.ax, s.bx);
        s.ax = add16(s, s.ax, FIRST_RANGE_SPRITE);
      }
    }
    if (store) {
      s.cycles += 1;
      mem_write_word(s.ds, uint16_t(s.si + SPAWN_SPRITE), s.ax);
    }
  }
  s.cycles += 4;
  set_lo(s.ax, mem_read_byte(s.ds, uint16_t(s.si + SPAWN_LENGTH)));
  cbw(s);
  s.si = add16(s, s.si, s.ax);
  s.ip = SCRIPT_ENTRY;
  return 1;
}

// ---- build_block_patch_list ----

int block_41ca(CpuState& s) {
  s.cycles += 6;
  push(s, s.es);
  s.es = mem_read_word(s.ds, LOAD_SEGMENT);
  s.di = xor16(s, s.di, s.di);
  mem_write_word(s.es, s.di, NO_RECORD);
  s.bx = MOVING_BLOCK_LIST;
  s.bp = MOVING_BLOCK_COUNT;
  s.ip = PATCH_RECORD;
  return 1;
}

// 4222: add bx, 10 / dec bp / jnz / pop es / ret: the next record, or the end.
void next_patch_record(CpuState& s) {
  s.cycles += 3;
  s.bx = add16(s, s.bx, MOVING_BLOCK_RECORD_SIZE);
  s.bp = dec16(s, s.bp);
  if (cond(s, CC_NZ)) {
    s.ip = PATCH_RECORD;
    return;
  }
  s.cycles += 2;
  s.es = pop(s);
  ret_near(s);
}

// 4211: the record points at its last saved row; the list's end follows the entry.
void end_patch_entry(CpuState& s) {
  s.cycles += 7;
  s.ds = pop(s);
  set_lo(s.ax, hi(s.ax));
  set_hi(s.ax, xor8(s, hi(s.ax), hi(s.ax)));
  s.cx = s.di;
  s.cx = sub16(s, s.cx, s.ax);
  mem_write_word(s.ds, uint16_t(s.bx + MOVING_BLOCK_PATCH_ROW), s.cx);
  mem_write_word(s.es, s.di, NO_RECORD);
  next_patch_record(s);
}

// 41DC: a moving block's entry header: the top row it rises into, rows and columns.
int block_41dc(CpuState& s) {
  s.cycles += 3;
  s.ax = mem_read_word(s.ds, uint16_t(s.bx + MOVING_BLOCK_MAP_OFFSET));
  cmp16(s, s.ax, NO_RECORD);
  if (cond(s, CC_E)) {
    next_patch_record(s);
    return 1;
  }
  s.cycles += 12;
  set_lo(s.cx, mem_read_byte(s.ds, uint16_t(s.bx + MOVING_BLOCK_RISE)));
  set_hi(s.ax, sub8(s, hi(s.ax), lo(s.cx)));
  stosw(s);
  set_lo(s.ax, mem_read_byte(s.ds, uint16_t(s.bx + MOVING_BLOCK_HEIGHT)));
  set_lo(s.ax, add8(s, lo(s.ax), lo(s.cx)));
  set_hi(s.ax, mem_read_byte(s.ds, uint16_t(s.bx + MOVING_BLOCK_WIDTH)));
  stosw(s);
  push(s, s.ds);
  s.si = mem_read_word(s.es, uint16_t(s.di - 4));
  set_lo(s.dx, lo(s.ax));
  test8(s, lo(s.ax), lo(s.ax));
  if (cond(s, CC_Z)) {
    end_patch_entry(s);
    return 1;
  }
  s.cycles += 1;
  s.ds = mem_read_word(s.ds, MAP_SEGMENT);
  s.ip = PATCH_ROW;
  return 1;
}

// 4201: one map row of the rectangle into the list.
int block_4201(CpuState& s) {
  s.cycles += 8;
  push(s, s.si);
  set_lo(s.cx, hi(s.ax));
  set_hi(s.cx, xor8(s, hi(s.cx), hi(s.cx)));
  rep_movsb(s);
  s.si = pop(s);
  s.si = add16(s, s.si, MAP_ROW);
  set_lo(s.dx, dec8(s, lo(s.dx)));
  if (cond(s, CC_NZ)) {
    s.ip = PATCH_ROW;
    return 1;
  }
  end_patch_entry(s);
  return 1;
}

const BlockListEntry level_objects_blocks[] = {
    {PLACE_ITEM_TILES, 5, block_3ead},
    {ITEM_TILES_ENTRY, 12, block_3eba},
    {PLACE_CODE_ITEMS, 4, block_40bd},
    {CODE_ITEMS_COLLECT, 20, block_40c8},
    {CODE_ITEMS_PAIR, 19, block_40f3},
    {CODE_ITEMS_AFTER_CODE, 4, block_411c},
    {CODE_ITEMS_DIGIT, 15, block_4125},
    {REBASE_RECORD_SPRITES, 4, block_414d},
    {REBASE_BONUS, 9, block_415a},
    {REBASE_PLATFORM, 8, block_4170},
    {REBASE_SCRIPT_SPRITES, 6, block_4182},
    {SCRIPT_ENTRY, 23, block_4191},
    {BUILD_BLOCK_PATCH_LIST, 6, block_41ca},
    {PATCH_RECORD, 16, block_41dc},
    {PATCH_ROW, 20, block_4201},
};

}  // namespace

extern const BlockList level_objects_block_list =
    make_block_list("level/level_objects", level_objects_blocks);
