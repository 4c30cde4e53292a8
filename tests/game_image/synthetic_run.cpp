// The synthetic game's run in this process (synthetic_run.h).
#include "tests/game_image/synthetic_run.h"

#include <cstdio>
#include <cstdlib>

#include "cpu/block.h"
#include "cpu/memory.h"
#include "game/actors/entry_points.h"
#include "game/graphics/entry_points.h"
#include "game/level/entry_points.h"
#include "game/memory_picture.h"
#include "game/screens/entry_points.h"
#include "game/sound/entry_points.h"
#include "game/system/entry_points.h"
#include "pc/boot.h"
#include "pc/clock.h"
#include "tests/support/block_coverage.h"
#include "tools/game_image/game_image.h"
#include "tools/packers/file_io.h"
#include "tools/packers/sqz_pack.h"
#include "tools/headless_host/headless_host.h"

SyntheticRun synthetic_run;

namespace {

// The trap's and the parking's IPs: in the data segment's part of segment 0130h, where no
// game code is.
constexpr uint16_t PARK_IP = 0xFFF0;
constexpr uint16_t TRAP_IP = 0xFFF4;
constexpr uint16_t GAME_OVER_SECRET_PICTURE_IP = 0xFFFA;  // the game-over stand-in's steps
constexpr uint16_t GAME_OVER_MUSIC_IP = 0xFFF6;
constexpr uint16_t GAME_OVER_DONE_IP = 0xFFF8;
constexpr uint16_t GAME_OVER_MUSIC = 17;
constexpr uint16_t GAME_OVER_PLAYER_FRAME = 13;
constexpr int INVALID_OPCODE_VECTOR = 6;
constexpr uint16_t PROGRAM_LOAD_SEGMENT = 0x0110;  // where the boot loader places the program
constexpr uint16_t PLAYER_STEP_PIXELS = 4;
constexpr uint16_t PLAYER_LEFTMOST_X = 16;
// The speed the player stand-in gives the player while it walks (1/16 pixel a frame), so
// that the game's camera sees him move.
constexpr int16_t PLAYER_WALK_VX = PLAYER_STEP_PIXELS * 16;

uint8_t ds_byte(uint16_t offset) { return mem_read_byte(DATA_SEGMENT, offset); }
uint16_t ds_word(uint16_t offset) { return mem_read_word(DATA_SEGMENT, offset); }
void set_ds_byte(uint16_t offset, uint8_t v) { mem_write_byte(DATA_SEGMENT, offset, v); }
void set_ds_word(uint16_t offset, uint16_t v) { mem_write_word(DATA_SEGMENT, offset, v); }

// ---- the stand-ins: each returns 1 when it handed control on itself (a tail call) ----

int stub_return(CpuState&) { return 0; }

int stub_load_ds(CpuState& s) {
  s.ds = DATA_SEGMENT;
  return 0;
}

// A chosen game of level 0 in mode 1: the demo state cleared, the recording buffer filled
// with the end marker and the game's level and mode in its last two bytes.
int stub_run_title_sequence(CpuState& s) {
  s.ds = DATA_SEGMENT;
  set_ds_byte(DEMO_PLAYBACK, 0);
  set_ds_word(DEMO_POSITION, 0);
  set_ds_byte(DEMO_INPUT_BYTE, 0);
  set_ds_byte(DEMO_REPEAT_LEFT, 0);
  for (uint16_t i = 0; i < DEMO_BUFFER_SIZE; i += 2) set_ds_word(uint16_t(DEMO_BUFFER + i), DEMO_STREAM_END);
  set_ds_byte(LEVEL_NUMBER, uint8_t(GAME_IMAGE_LEVEL));
  set_ds_byte(ACTIVE_GAME_MODE, 1);
  set_ds_byte(uint16_t(DEMO_BUFFER + DEMO_STREAM_LEVEL), uint8_t(GAME_IMAGE_LEVEL));
  set_ds_byte(uint16_t(DEMO_BUFFER + DEMO_STREAM_MODE), 1);
  return 0;
}

// The player walks by the flags read in the frame before, with the speed that goes with
// it, and shows his sprite; then the game's read_input runs with this routine's return
// address (a tail call).
int stub_update_player(CpuState& s) {
  s.ds = DATA_SEGMENT;
  uint16_t x = ds_word(PLAYER_X);
  int16_t vx = 0;
  if (ds_byte(INPUT_RIGHT)) {
    x = uint16_t(x + PLAYER_STEP_PIXELS);
    vx = PLAYER_WALK_VX;
  }
  if (ds_byte(INPUT_LEFT) && x >= PLAYER_LEFTMOST_X + PLAYER_STEP_PIXELS) {
    x = uint16_t(x - PLAYER_STEP_PIXELS);
    vx = int16_t(-PLAYER_WALK_VX);
  }
  set_ds_word(PLAYER_X, x);
  set_ds_word(PLAYER_VX, uint16_t(vx));
  set_ds_word(PLAYER_FRAME, GAME_IMAGE_PLAYER_SPRITE);
  s.ip = READ_INPUT;
  return 1;
}

// While fire is held an effect starts (the game's play_sound_effect, DX = effect).
int stub_check_player_vs_items(CpuState& s) {
  if (!ds_byte(INPUT_FIRE)) return 0;
  synthetic_run.effects_started += 1;
  s.dx = SYNTHETIC_RUN_EFFECT;
  s.ip = PLAY_SOUND_EFFECT;
  return 1;
}

void push_word(CpuState& s, uint16_t word) {
  s.sp = uint16_t(s.sp - 2);
  mem_write_word(s.ss, s.sp, word);
}

// The level goes on, unless the game is to end (exit_request 1: the attract demo's end
// marker or a key in it, or the quit): then as the game's own check does, the level's loads
// are dropped, the view closes with the bands that end the death sequence, the secret
// picture shows when its keys are held, the game-over music starts and the game-over screen
// runs (it skips itself in the attract demo), and the game is over (game_over_done). The
// calls are chained through return addresses: wipe_close_bands returns into
// game_over_secret_picture, check_secret_picture_keys into game_over_music, play_music into
// run_game_over_screen, that into game_over_done, which returns to the frame loop.
int stub_check_level_state(CpuState& s) {
  s.ds = DATA_SEGMENT;
  if (ds_byte(EXIT_REQUEST) != 1) {
    s.ax = 0;
    clc(s);
    return 0;
  }
  synthetic_run.games_ended += 1;
  set_ds_word(LOAD_SEGMENT, ds_word(MAP_SEGMENT));
  push_word(s, GAME_OVER_SECRET_PICTURE_IP);
  s.ip = WIPE_CLOSE_BANDS;
  return 1;
}

int game_over_secret_picture_block(CpuState& s) {
  s.cycles += 1;
  s.ds = DATA_SEGMENT;
  push_word(s, GAME_OVER_MUSIC_IP);
  s.ip = CHECK_SECRET_PICTURE_KEYS;
  return 1;
}

int game_over_music_block(CpuState& s) {
  s.cycles += 1;
  s.ds = DATA_SEGMENT;
  push_word(s, GAME_OVER_DONE_IP);
  push_word(s, RUN_GAME_OVER_SCREEN);
  s.ax = GAME_OVER_MUSIC;
  s.ip = PLAY_MUSIC;
  return 1;
}

// The game is over: the next game starts from level 0 with no score; CF set and AX 1 take
// the frame loop back to the title.
int game_over_done_block(CpuState& s) {
  s.cycles += 1;
  s.ds = DATA_SEGMENT;
  set_ds_word(PLAYER_FRAME, GAME_OVER_PLAYER_FRAME);
  set_ds_byte(LEVEL_NUMBER, 0);
  set_ds_word(SCORE, 0);
  set_ds_word(uint16_t(SCORE + 2), 0);
  set_ds_word(LIVES_AWARDED, 0);
  s.ax = 1;
  stc(s);
  ret_near(s);
  return 1;
}

int stub_frame_loop_pass(CpuState&) {
  synthetic_run.frame_loop_passes += 1;
  return 0;
}

struct StandIn {
  uint16_t ip;
  int (*effect)(CpuState& s);
};

// The front-end screens, for the runs that go straight into level 0.
const StandIn FRONT_END_STAND_INS[] = {
    {READ_RTC_YEAR, stub_load_ds},
    {SHOW_YEAR_NOTICE, stub_load_ds},
    {SHOW_FIRST_LOGO, stub_load_ds},
    {SHOW_LOGO_WITH_PALETTE_MORPH, stub_load_ds},
    {RUN_TITLE_SEQUENCE, stub_run_title_sequence},
    {SHOW_LEVEL_MAP, stub_load_ds},
};

// Subsystems 6 and 7: no blocks of the game yet, or not yet played end to end.
const StandIn STAND_INS[] = {
    // level and player
    {UPDATE_PLATFORMS, stub_return},
    {UPDATE_PLAYER, stub_update_player},
    {CHECK_DOOR_TELEPORT, stub_load_ds},
    {UPDATE_MOVING_BLOCKS, stub_return},
    {CHECK_LEVEL_STATE, stub_check_level_state},
    {ADD_LIFE, stub_return},
    // enemies, items and bosses (the first is the frame loop's second call, after the dust
    // puffs: it counts the passes)
    {CHECK_WEAPONS_VS_ENEMIES_AND_BLOCKS, stub_frame_loop_pass},
    {UPDATE_PLAYER_PROJECTILES, stub_return},
    {UPDATE_BOUNCING_ITEMS, stub_return},
    {UPDATE_RISING_POPUPS, stub_return},
    {CHECK_PLAYER_VS_ENEMIES_AND_ITEMS, stub_check_player_vs_items},
    {ACTIVATE_BONUS_PLACEMENTS, stub_return},
    {CHECK_COLLECTABLE_SETS, stub_return},
    {SPAWN_SCORE_POPUP, stub_return},
};

int (*stand_in_by_ip[65536])(CpuState& s) = {};

int stand_in_block(CpuState& s) {
  const uint16_t ip = s.ip;
  s.cycles += 1;
  synthetic_run.stub_calls[ip] += 1;
  if (!stand_in_by_ip[ip](s)) ret_near(s);
  return 1;
}

int park_block(CpuState& s) {
  s.cycles += 1;
  s.halted = 1;
  s.ip = PARK_IP;
  return 1;
}

// The invalid-opcode interrupt: the frame on the stack holds the address of the F1h byte.
int trap_block(CpuState& s) {
  s.cycles += 1;
  if (!synthetic_run.trapped) {
    synthetic_run.trapped = 1;
    synthetic_run.trap_ip = mem_read_word(s.ss, s.sp);
    synthetic_run.trap_cs = mem_read_word(s.ss, uint16_t(s.sp + 2));
  }
  cli(s);
  s.stop = 1;
  s.halted = 1;
  s.ip = PARK_IP;
  return 1;
}

void install(uint16_t ip, int (*effect)(CpuState& s)) {
  stand_in_by_ip[ip] = effect;
  install_stand_in_block(ip, stand_in_block);
}

// GRKL.SQZ again, from the image's program with the patch in its code segment.
int write_patched_program(const std::string& dir, const CodePatch& patch, std::string* error) {
  std::vector<uint8_t> program = game_image_program();
  const size_t header_bytes = size_t(program[8] | (program[9] << 8)) * 16;
  const size_t code_at = header_bytes + size_t(CODE_SEGMENT - PROGRAM_LOAD_SEGMENT) * 16;
  for (size_t i = 0; i < patch.bytes.size(); ++i) program[code_at + patch.ip + i] = patch.bytes[i];
  std::vector<uint8_t> packed;
  if (!sqz_pack_huffman(program.data(), program.size(), &packed) ||
      !write_whole_file(dir + "/GRKL.SQZ", packed)) {
    *error = "cannot write the patched GRKL.SQZ";
    return 0;
  }
  return 1;
}

int inside_patch(const BlockListEntry& entry, const CodePatch* patch) {
  if (patch == nullptr) return 0;
  const uint32_t from = patch->ip, to = uint32_t(patch->ip) + uint32_t(patch->bytes.size());
  return entry.ip < to && uint32_t(entry.ip) + entry.length > from;
}

// Block coverage (GK_BLOCK_COVERAGE): before a booted game's first frame every installed
// block of the game runs through recording_block, which notes its IP. A block only runs
// straight on into the next while the table holds the block itself at that IP, so with the
// recorder in the table every block returns to the dispatcher's loop, which calls the next
// through the recorder: the same blocks run in the same order at the same cycles.
TranslatedBlock recorded_blocks[65536] = {};
uint8_t block_ran[65536] = {};
int recorder_installed = 0;

int recording_block(CpuState& s) {
  const uint16_t ip = s.ip;
  if (!recorded_blocks[ip](s)) return 0;
  block_ran[ip] = 1;
  return 1;
}

void write_block_coverage() {
  std::vector<uint16_t> ips;
  for (int ip = 0; ip < 65536; ++ip) {
    if (block_ran[ip]) ips.push_back(uint16_t(ip));
  }
  block_coverage_append(ips.begin(), ips.end());
}

void install_block_recorder() {
  static const int written_at_exit = std::atexit(write_block_coverage);
  (void)written_at_exit;
  for (const BlockListEntry& entry : game_blocks()) {
    if (block_table[entry.ip] != entry.block) continue;  // a stand-in, or the interpreter
    recorded_blocks[entry.ip] = entry.block;
    block_table[entry.ip] = recording_block;
  }
  recorder_installed = 1;
}

}  // namespace

int synthetic_run_boot(const std::string& dir, std::string* error, SyntheticCode code,
                       const CodePatch* patch, SyntheticFrontEnd front_end) {
  synthetic_run = SyntheticRun();
  recorder_installed = 0;
  if (!game_image_write_folder(dir, error)) return 0;
  if (patch != nullptr && !write_patched_program(dir, *patch, error)) return 0;
  headless_host_reset();
  headless.game_dir = dir;
  char text[512] = "";
  if (!boot_game(text, sizeof text)) {
    *error = std::string("boot_game: ") + text;
    return 0;
  }
  for (const BlockListEntry& entry : game_blocks()) {
    if (inside_patch(entry, patch)) continue;
    if (block_table[entry.ip] != entry.block) {
      char line[96];
      std::snprintf(line, sizeof line, "the block at %04X did not find its own bytes", entry.ip);
      *error = line;
      return 0;
    }
    // Blocks written by hand have no bytes in the image to interpret; they stay.
    if (code == SYNTHETIC_INTERPRETED && entry.length > 0) block_table[entry.ip] = nullptr;
  }
  block_dispatcher = run_translated_blocks;
  for (int ip = 0; ip < 65536; ++ip) stand_in_by_ip[ip] = nullptr;
  if (front_end != SYNTHETIC_WHOLE_GAME) {
    for (const StandIn& s : STAND_INS) install(s.ip, s.effect);
  }
  if (front_end == SYNTHETIC_FRONT_END_STANDS_IN) {
    for (const StandIn& s : FRONT_END_STAND_INS) install(s.ip, s.effect);
  }
  block_table[PARK_IP] = park_block;
  block_table[TRAP_IP] = trap_block;
  block_table[GAME_OVER_SECRET_PICTURE_IP] = game_over_secret_picture_block;
  block_table[GAME_OVER_MUSIC_IP] = game_over_music_block;
  block_table[GAME_OVER_DONE_IP] = game_over_done_block;
  mem_write_word(0, uint16_t(INVALID_OPCODE_VECTOR * 4), TRAP_IP);
  mem_write_word(0, uint16_t(INVALID_OPCODE_VECTOR * 4 + 2), CODE_SEGMENT);
  return 1;
}

int synthetic_run_frames_until(int (*done)(), int max_frames) {
  if (!recorder_installed && block_coverage_folder() != nullptr) install_block_recorder();
  int frames = 0;
  while (frames < max_frames && !synthetic_run.trapped && !(done && done())) {
    if (!run_frame()) break;
    frames += 1;
  }
  return frames;
}

std::string synthetic_run_trap_text() {
  if (!synthetic_run.trapped) return "";
  char text[96];
  std::snprintf(text, sizeof text, "execution reached %04X:%04X, where no block exists",
                synthetic_run.trap_cs, synthetic_run.trap_ip);
  return text;
}
