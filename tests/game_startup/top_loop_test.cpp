// The top-level loop and the level frame loop through the game-routine harness: every
// routine they call is a stub that records the registers it got, so the tests see the
// call order, the values the loops write between the calls, and where each exit leads.
// The loops never return: a test ends a run at a chosen callee.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "cpu/memory.h"
#include "game/actors/entry_points.h"
#include "game/graphics/entry_points.h"
#include "game/level/entry_points.h"
#include "game/memory_picture.h"
#include "game/screens/entry_points.h"
#include "game/sound/entry_points.h"
#include "game/system/entry_points.h"
#include "tests/support/game_harness.h"
#include "tools/packers/sqz_pack.h"

namespace {

// Pairs a routine's entry offset with the name used in the expected call lists, so a mismatch
// prints readable names instead of offsets.
struct Callee {
  uint16_t ip;
  const char* name;
};
// SetUp puts a handler on each routine listed here; one that is left out runs its real code, as
// the picture loader does in the short-game test. COMPOSE_PLAYFIELD appears twice: the second
// entry installs the same handler again, and callee_name stops at the first.
const Callee CALLEES[] = {
    {FADE_PALETTE_OUT, "fade_palette_out"},
    {SET_VIDEO_MODE, "set_video_mode"},
    {PLAY_MUSIC, "play_music"},
    {RUN_TITLE_SEQUENCE, "run_title_sequence"},
    {SHOW_VGA_PICTURE, "show_vga_picture"},
    {WAIT_KEY_PRESS_RELEASE, "wait_key_press_release"},
    {SHOW_LEVEL_MAP, "show_level_map"},
    {LOAD_LEVEL, "load_level"},
    {SET_LEVEL_PALETTE, "set_level_palette"},
    {INIT_LEVEL, "init_level"},
    {RESET_SPRITE_OBJECTS, "reset_sprite_objects"},
    {SHOW_LEVEL_START, "show_level_start"},
    {DRAW_STATUS_BAR, "draw_status_bar"},
    {COMPOSE_PLAYFIELD, "compose_playfield"},
    {FLIP_PAGES_AND_WAIT_TICK, "flip_pages_and_wait_tick"},
    {UPDATE_DUST_PUFFS, "update_dust_puffs"},
    {CHECK_WEAPONS_VS_ENEMIES_AND_BLOCKS, "check_weapons_vs_enemies_and_blocks"},
    {UPDATE_ENEMIES_AND_BOSSES, "update_enemies_and_bosses"},
    {UPDATE_PLAYER_PROJECTILES, "update_player_projectiles"},
    {UPDATE_BOUNCING_ITEMS, "update_bouncing_items"},
    {UPDATE_RISING_POPUPS, "update_rising_popups"},
    {UPDATE_PLATFORMS, "update_platforms"},
    {UPDATE_PLAYER, "update_player"},
    {CHECK_PLAYER_VS_ENEMIES_AND_ITEMS, "check_player_vs_enemies_and_items"},
    {ACTIVATE_BONUS_PLACEMENTS, "activate_bonus_placements"},
    {CHECK_DOOR_TELEPORT, "check_door_teleport"},
    {UPDATE_MOVING_BLOCKS, "update_moving_blocks"},
    {SCROLL_CAMERA, "scroll_camera"},
    {ANIMATE_TILES, "animate_tiles"},
    {REFRESH_TRANSPARENT_TILES, "refresh_transparent_tiles"},
    {COMPOSE_PLAYFIELD, "compose_playfield"},
    {UPDATE_DRAW_SPARKS, "update_draw_sparks"},
    {DRAW_OBJECTS, "draw_objects"},
    {OVERLAY_FOREGROUND_TILES, "overlay_foreground_tiles"},
    {UPDATE_DRAW_SWARM, "update_draw_swarm"},
    {UPDATE_RAIN, "update_rain"},
    {CHECK_LEVEL_STATE, "check_level_state"},
    {UPDATE_STATUS_BAR, "update_status_bar"},
    {UPDATE_PALETTE_FADE, "update_palette_fade"},
    {CHECK_COLLECTABLE_SETS, "check_collectable_sets"},
    {UPDATE_SCREEN_SHAKE, "update_screen_shake"},
};

// A linear search, where an offset missing from the table becomes "?" and so shows up in a failed
// comparison of call lists.
const char* callee_name(uint16_t ip) {
  for (const Callee& c : CALLEES) {
    if (c.ip == ip) return c.name;
  }
  return "?";
}

// The part of a pass that runs whatever the level state is. It ends with check_level_state because
// its carry flag decides whether the pass goes on to FRAME_TAIL_CALLS or leaves for the top loop.
const std::vector<std::string> FRAME_CALLS = {
    "update_dust_puffs",
    "check_weapons_vs_enemies_and_blocks",
    "update_enemies_and_bosses",
    "update_player_projectiles",
    "update_bouncing_items",
    "update_rising_popups",
    "update_platforms",
    "update_player",
    "check_player_vs_enemies_and_items",
    "activate_bonus_placements",
    "check_door_teleport",
    "update_moving_blocks",
    "scroll_camera",
    "animate_tiles",
    "refresh_transparent_tiles",
    "compose_playfield",
    "update_draw_sparks",
    "draw_objects",
    "overlay_foreground_tiles",
    "update_draw_swarm",
    "update_rain",
    "check_level_state",
};
// Called when check_level_state returns with carry clear; an exit from the level skips all five.
const std::vector<std::string> FRAME_TAIL_CALLS = {
    "update_status_bar",      "flip_pages_and_wait_tick", "update_palette_fade",
    "check_collectable_sets", "update_screen_shake",
};

// Differs from the 0x7777 that SetUp puts in LOAD_SEGMENT, so finding this value there proves that
// the loop copied it.
constexpr uint16_t HEAP_MARK_VALUE = 0x2345;
// Start-up file #4, the short game's end picture: a small synthetic one (the picture
// routine is a stub), loaded by the game's own loader from the test's game folder.
const std::vector<uint8_t> END_PICTURE = [] {
  std::vector<uint8_t> bytes(0x500);
  // The cast keeps the low byte, giving 5, 18, 31 and so on. As 13 is odd, the pattern goes
  // through all 256 byte values before it repeats, so shifted or lost bytes show up in the
  // comparison.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 13 + 5);
  return bytes;
}();
// One distinct value per level, 0x20 plus the level number, so the music request alone tells which
// table entry was read. None of them equals 3, the number expected for the title music.
constexpr uint8_t TUNES[16] = {0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27,
                               0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F};

class TopLoopTest : public GameHarness {
 protected:
  uint16_t stop_ip = 0;
  // Counted per run from 1: with 2, the first call of the stop callee passes through to its normal
  // stub behaviour and the second ends the run.
  int stop_after = 1;  // the stop callee's call that ends the run
  int stop_seen = 0;
  // What run_title_sequence chooses, and what check_level_state answers (CF, AX) pass by pass.
  uint8_t title_level = 3;
  uint8_t title_mode = 0;
  // One entry is used per check_level_state call; after the last one the stub answers carry clear
  // and AX 0, which keeps the frame loop going.
  std::vector<std::pair<int, uint16_t>> level_state_answers;
  size_t level_state_calls = 0;
  // Values seen by the flip stub before the per-level reset.
  uint16_t ambush_at_flip = 0;
  // What the picture stub found.
  uint16_t load_segment_at_picture = 0;
  // Copied while the picture routine is being called, because the memory above the heap mark is
  // free for reuse once the loop goes on.
  std::vector<uint8_t> picture_bytes;

  // Tests with several cases call TearDown and SetUp themselves between cases on the same fixture
  // object, so the counters and answers have to be cleared here and not just by their
  // initializers. A test must therefore fill level_state_answers after this call.
  void SetUp() override {
    GameHarness::SetUp();
    stop_ip = 0, stop_after = 1, stop_seen = 0;
    level_state_answers.clear();
    level_state_calls = 0;
    for (const Callee& c : CALLEES)
      stub(c.ip, [this, ip = c.ip](StubContext& context) { on_call(ip, context); });
    set_ds_word(HEAP_MARK, HEAP_MARK_VALUE);
    set_ds_word(LOAD_SEGMENT, 0x7777);
    for (int level = 0; level < 16; ++level)
      set_ds_byte(uint16_t(LEVEL_TUNE_TABLE + level), TUNES[level]);
  }

  // Shared handler of the stubbed routines. The harness records a call before the handler runs, so
  // the call that ends a run still appears as the last name in call_names.
  void on_call(uint16_t ip, StubContext& context) {
    CpuState& s = context.s;
    // The order of the two tests matters: stop_seen advances only when the stop callee itself is
    // called. Ending the run also skips that callee's effects below, so a run stopped at
    // load_level leaves memory as the loop prepared it.
    if (ip == stop_ip && ++stop_seen == stop_after) {
      context.handled = 1;
      s.ip = HARNESS_RETURN_IP;
      return;
    }
    switch (ip) {
      case RUN_TITLE_SEQUENCE:
        set_ds_byte(LEVEL_NUMBER, title_level);
        set_ds_byte(ACTIVE_GAME_MODE, title_mode);
        break;
      case SHOW_VGA_PICTURE:
        load_segment_at_picture = ds_word(LOAD_SEGMENT);
        // A real-mode segment is turned into a linear address by multiplying it by 16: with DS at
        // 0x2345 the copy starts at 0x23450.
        picture_bytes.assign(guest_memory + (uint32_t(s.ds) << 4),
                             guest_memory + (uint32_t(s.ds) << 4) + END_PICTURE.size());
        break;                                // returns with the picture's segment in DS
      case INIT_LEVEL: s.ds = 0x4444; break;  // loads DS itself; the caller reloads
      case FLIP_PAGES_AND_WAIT_TICK: ambush_at_flip = ds_word(AMBUSH_OFFSET_INDEX); break;
      case CHECK_LEVEL_STATE: {
        auto answer = level_state_calls < level_state_answers.size()
                          ? level_state_answers[level_state_calls]
                          : std::pair<int, uint16_t>{0, 0};
        level_state_calls += 1;
        s.ax = answer.second;
        // Just the carry flag changes; the other flags go back as the caller had them.
        s.flags = uint16_t(answer.first ? (s.flags | FLAG_CF) : (s.flags & ~FLAG_CF));
        break;
      }
      case UPDATE_SCREEN_SHAKE: s.ds = 0x5555; break;  // the frame loop reloads DS
      default: break;
    }
  }

  std::vector<std::string> call_names() const {
    std::vector<std::string> names;
    for (const StubCall& c : all_calls()) names.push_back(callee_name(c.ip));
    return names;
  }
  // Returns a reference, so the not-found path needs an object that outlives the call. The failure
  // is not fatal: the test continues with the registers of an empty record, and further mismatches
  // after this message follow from it.
  const StubCall& first_call(uint16_t ip) const {
    static StubCall none;
    for (const StubCall& c : all_calls()) {
      if (c.ip == ip) return c;
    }
    ADD_FAILURE() << callee_name(ip) << " was not called";
    return none;
  }
  // AX selects the entry: 1 starts a new game through the title, 0 goes straight to the level in
  // LEVEL_NUMBER. The count in stop_seen is not cleared here, so a second run in one test needs
  // SetUp first.
  testing::AssertionResult run_top_loop(uint16_t ax, uint16_t stop, int nth = 1) {
    stop_ip = stop;
    stop_after = nth;
    cpu.ax = ax;
    return run_from(GAME_TOP_LOOP, 50);
  }
};

// Takes the first list by value, so the shared constant lists stay unchanged when they are joined.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The variables are first filled with values that differ from the expected ones, so each check
// below proves a write by the loop and not a leftover.
TEST_F(TopLoopTest, NewGameRunsTheTitleAndStartsTheChosenLevel) {
  set_ds_byte(LIVES, 7);
  set_ds_byte(ITEM_BITS, 0x1F);
  set_ds_byte(WEAPON_STRENGTH, 3);
  set_ds_byte(WEAPON_INDEX, 2);
  set_ds_byte(POWER_SET_BITS, 5);
  set_ds_word(AMBUSH_OFFSET_INDEX, 0x1234);
  set_ds_byte(SPAWN_SIDE_TOGGLE, 1);
  set_ds_dword(RANDOM_STATE, 0xDEADBEEF);
  set_ds_byte(LAST_SCAN_CODE, 0x9C);
  // Slot 115 is the 116th record, the first one past the fill; its marker word catches a fill that
  // runs one record too far.
  const uint16_t last_slot = uint16_t(SPRITE_OBJECTS + 115 * SPRITE_OBJECT_SIZE);
  set_ds_word(last_slot, 0x0042);
  // Stopping at the first routine of the frame lets the whole level start finish, including the
  // resets that follow the first page flip.
  ASSERT_TRUE(run_top_loop(1, UPDATE_DUST_PUFFS));

  EXPECT_EQ(call_names(),
            (std::vector<std::string>{"fade_palette_out", "set_video_mode", "play_music",
                                      "run_title_sequence", "set_video_mode", "show_level_map",
                                      "play_music", "set_video_mode", "load_level",
                                      "set_level_palette", "init_level", "reset_sprite_objects",
                                      "show_level_start", "draw_status_bar", "compose_playfield",
                                      "flip_pages_and_wait_tick", "update_dust_puffs"}));
  EXPECT_EQ(ds_word(LOAD_SEGMENT), HEAP_MARK_VALUE);
  EXPECT_EQ(ds_byte(LIVES), 2);
  EXPECT_EQ(ds_byte(ITEM_BITS), 0);
  EXPECT_EQ(ds_byte(WEAPON_STRENGTH), 0x14);
  EXPECT_EQ(ds_byte(WEAPON_INDEX), 0);
  EXPECT_EQ(ds_byte(POWER_SET_BITS), 0);
  const std::vector<StubCall> music = calls(PLAY_MUSIC);
  // Fatal on purpose, since the next lines index both entries.
  ASSERT_EQ(music.size(), 2u);
  EXPECT_EQ(music[0].regs.ax, 3) << "the title music";
  EXPECT_EQ(music[1].regs.ax, TUNES[3]) << "the level's music, AH cleared";
  // Masked to AL, which carries the level number; AH is left unchecked.
  EXPECT_EQ(first_call(LOAD_LEVEL).regs.ax & 0xFF, 3);
  EXPECT_EQ(first_call(RESET_SPRITE_OBJECTS).regs.ds, DATA_SEGMENT) << "DS loaded after init_level";
  for (int slot = 0; slot < 115; ++slot) {
    for (uint16_t at = 0; at < SPRITE_OBJECT_SIZE; at += 2) {
      ASSERT_EQ(ds_word(uint16_t(SPRITE_OBJECTS + slot * SPRITE_OBJECT_SIZE + at)), 0xFFFF) << slot;
    }
  }
  EXPECT_EQ(ds_word(last_slot), 0x0042) << "the fill covers 115 records";
  EXPECT_EQ(ambush_at_flip, 0x1234) << "the per-level reset comes after the first flip";
  EXPECT_EQ(ds_word(AMBUSH_OFFSET_INDEX), 0);
  EXPECT_EQ(ds_byte(SPAWN_SIDE_TOGGLE), 0);
  EXPECT_EQ(ds_byte(RANDOM_S0), 0x05);
  EXPECT_EQ(ds_byte(RANDOM_S1), 0x22);
  EXPECT_EQ(ds_byte(RANDOM_S2), 0x86);
  EXPECT_EQ(ds_word(RANDOM_W), 0xE58D);
  EXPECT_EQ(ds_byte(LAST_SCAN_CODE), 0);
  const CpuState& frame = first_call(UPDATE_DUST_PUFFS).regs;
  EXPECT_EQ(frame.ds, DATA_SEGMENT);
  EXPECT_NE(frame.flags & FLAG_IF, 0) << "interrupts on at the top of the frame";
  // The two bytes are the return address pushed by the near call to this routine; any larger gap
  // would mean the loop left something pushed.
  EXPECT_EQ(frame.sp, uint16_t(HARNESS_STACK_TOP - 2)) << "nothing left on the stack";
}

// One level start entered with AX 0, given by level and game mode, with the calls it should make.
struct LevelStartCase {
  const char* what;
  uint8_t level;
  uint8_t mode;
  std::vector<std::string> calls;  // up to load_level
};

// Covers the choices around the level number: levels 3 and 8 get the map and mode sets, 10 and 12
// do not. Level 8 is played here because the mode is 1; in mode 0 it leads to the end picture, as
// the next test shows.
TEST_F(TopLoopTest, LevelStartWithoutTheTitle) {
  const LevelStartCase cases[] = {
      {"a main level: map screen and two mode sets",
       3,
       0,
       {"set_video_mode", "show_level_map", "play_music", "set_video_mode", "load_level"}},
      {"level 8 in game mode 1 is played",
       8,
       1,
       {"set_video_mode", "show_level_map", "play_music", "set_video_mode", "load_level"}},
      {"a secret level: neither map nor mode set", 12, 0, {"play_music", "load_level"}},
      {"level 10 in game mode 0 is played: the first secret level", 10, 0, {"play_music", "load_level"}},
  };
  for (const LevelStartCase& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    set_ds_byte(LIVES, 7);
    set_ds_byte(LEVEL_NUMBER, c.level);
    set_ds_byte(ACTIVE_GAME_MODE, c.mode);
    ASSERT_TRUE(run_top_loop(0, LOAD_LEVEL));
    EXPECT_EQ(call_names(), c.calls);
    EXPECT_EQ(ds_word(LOAD_SEGMENT), HEAP_MARK_VALUE);
    EXPECT_EQ(ds_byte(LIVES), 7) << "no new-game values";
    EXPECT_EQ(first_call(PLAY_MUSIC).regs.ax, TUNES[c.level]);
    EXPECT_EQ(first_call(LOAD_LEVEL).regs.ax & 0xFF, c.level);
  }
}

TEST_F(TopLoopTest, ShortGameEndsWithThePictureAndTheTitle) {
  for (uint8_t level : {uint8_t(8), uint8_t(9)}) {
    SCOPED_TRACE(int(level));
    TearDown();
    SetUp();
    set_ds_byte(LEVEL_NUMBER, level);
    set_ds_byte(ACTIVE_GAME_MODE, 0);
    set_cs_word(MEMORY_TOP, 0xA000);
    // The loader is not stubbed, so it looks up this name and unpacks the file written to the test
    // folder below.
    set_ds_string(MODE0_END_PICTURE_NAME, "END.PIC");
    std::vector<uint8_t> packed;
    ASSERT_TRUE(sqz_pack_huffman(END_PICTURE.data(), END_PICTURE.size(), &packed));
    folder.write("END.PIC", packed);
    // The fade is the first call of a new game, so stopping there shows the return to the top
    // before the title can change the level.
    ASSERT_TRUE(run_top_loop(0, FADE_PALETTE_OUT));
    EXPECT_EQ(call_names(), (std::vector<std::string>{"show_vga_picture", "wait_key_press_release",
                                                      "fade_palette_out"}));
    // Unpacked at the heap mark and not kept: the loader raised the heap past it, the loop
    // put it back.
    const CpuState& picture = first_call(SHOW_VGA_PICTURE).regs;
    EXPECT_EQ(picture.ds, HEAP_MARK_VALUE);
    EXPECT_EQ(picture.ax, HEAP_MARK_VALUE);
    EXPECT_EQ(picture.si, 0);
    EXPECT_EQ(picture.cx & 0xFF, 0xFF);
    EXPECT_EQ(picture_bytes, END_PICTURE);
    EXPECT_EQ(load_segment_at_picture, HEAP_MARK_VALUE);
    EXPECT_EQ(ds_word(MAP_SEGMENT), HEAP_MARK_VALUE);
    EXPECT_EQ(first_call(WAIT_KEY_PRESS_RELEASE).regs.ds, DATA_SEGMENT);
    // Back at the top as a new game: the heap reset again drops the picture.
    EXPECT_EQ(first_call(FADE_PALETTE_OUT).regs.ax, 1);
    EXPECT_EQ(ds_word(LOAD_SEGMENT), HEAP_MARK_VALUE);
    EXPECT_EQ(first_call(FADE_PALETTE_OUT).regs.es, DATA_SEGMENT) << "ES popped after the load";
  }
}

TEST_F(TopLoopTest, FramePassCallsEveryRoutineInOrder) {
  level_state_answers = {{0, 0}};
  ASSERT_TRUE(run_top_loop(0, UPDATE_DUST_PUFFS, 2));
  std::vector<std::string> names = call_names();
  // Skips the level start, whose calls come before the first frame.
  const auto first = std::find(names.begin(), names.end(), "update_dust_puffs");
  ASSERT_NE(first, names.end());
  const std::vector<std::string> pass(first, names.end());
  // The closing name is the second pass's first call, where the run stops, so the list holds 22 +
  // 5 + 1 = 28 names and proves that nothing comes between two passes.
  EXPECT_EQ(pass, concat(concat(FRAME_CALLS, FRAME_TAIL_CALLS), {"update_dust_puffs"}));
  for (const StubCall& c : all_calls()) {
    if (c.ip == UPDATE_DUST_PUFFS) {
      EXPECT_EQ(c.regs.ds, DATA_SEGMENT) << "DS loaded at every pass";
      // The same depth at both passes shows that a full frame leaves the stack balanced; a leak of
      // one word per frame would show at the second.
      EXPECT_EQ(c.regs.sp, uint16_t(HARNESS_STACK_TOP - 2));
    }
  }
}

// An exit reported with carry set, where AX tells the top loop how to go on.
struct ExitCase {
  const char* what;
  uint16_t ax;
  uint16_t next;  // the first callee after check_level_state
  uint8_t lives_after;
};

TEST_F(TopLoopTest, LevelStateExitsLeaveForTheTopLoop) {
  const ExitCase cases[] = {
      {"the next level: no title, no new-game values", 0, SET_VIDEO_MODE, 7},
      {"the game ends: a new game through the title", 1, FADE_PALETTE_OUT, 2},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // Has to follow SetUp, which empties the list.
    level_state_answers = {{1, c.ax}};
    set_ds_byte(LEVEL_NUMBER, 4);
    set_ds_byte(LIVES, 7);
    // The first level start up to the frame loop, then one frame whose check ends the level;
    // the run stops at the second level start's load.
    ASSERT_TRUE(run_top_loop(0, LOAD_LEVEL, 2));
    std::vector<std::string> names = call_names();
    const auto check = std::find(names.begin(), names.end(), "check_level_state");
    ASSERT_NE(check, names.end());
    EXPECT_EQ(*(check + 1), callee_name(c.next));
    EXPECT_EQ(std::count(names.begin(), names.end(), "update_status_bar"), 0)
        << "the rest of the frame is skipped";
    EXPECT_EQ(ds_byte(LIVES), c.lives_after);
    EXPECT_EQ(ds_word(LOAD_SEGMENT), HEAP_MARK_VALUE);
  }
}

TEST_F(TopLoopTest, HeapIsResetAtEveryTopLoopEntry) {
  // load_level raises load_segment, as every level load does; the next entry drops it.
  level_state_answers = {{1, 0}};
  set_ds_byte(LEVEL_NUMBER, 2);
  // Replaces the shared handler for this routine, so this stub has to end the run itself.
  stub(LOAD_LEVEL, [this](StubContext& context) {
    set_ds_word(LOAD_SEGMENT, uint16_t(ds_word(LOAD_SEGMENT) + 0x1000));
    // The current call is already counted, so 2 means the second load. The first raised 0x2345 to
    // 0x3345; after the reset the second gives 0x3345 again, where a heap that was not reset would
    // give 0x4345.
    if (calls(LOAD_LEVEL).size() == 2) {
      EXPECT_EQ(ds_word(LOAD_SEGMENT), HEAP_MARK_VALUE + 0x1000);
      context.handled = 1;
      context.s.ip = HARNESS_RETURN_IP;
    }
  });
  // No stop callee is named, as the load_level stub above ends the run.
  ASSERT_TRUE(run_top_loop(0, 0));
  EXPECT_EQ(calls(LOAD_LEVEL).size(), 2u);
}

TEST_F(TopLoopTest, DeathRestartStaysInTheFrameLoop) {
  // CF clear after a death: the frame goes on; only the top loop would reload a level.
  level_state_answers = {{0, 0}, {0, 0}, {0, 0}};
  set_ds_byte(LEVEL_NUMBER, 1);
  // The fourth start of a frame comes after three complete passes, hence three screen shake calls
  // against a single level load.
  ASSERT_TRUE(run_top_loop(0, UPDATE_DUST_PUFFS, 4));
  EXPECT_EQ(calls(LOAD_LEVEL).size(), 1u);
  EXPECT_EQ(calls(UPDATE_SCREEN_SHAKE).size(), 3u);
}

}  // namespace
