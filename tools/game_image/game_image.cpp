// The synthetic game image and its data files (game_image.h).
#include "tools/game_image/game_image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "game/code_listing.h"
#include "game/graphics/graphics_data.h"
#include "game/level/entry_points.h"
#include "game/level/level_file.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"
#include "game/sound/entry_points.h"
#include "game/system/entry_points.h"
#include "tests/game_sound/module_builder.h"
#include "tests/game_video/status_graphics.h"
#include "tools/game_image/front_end_files.h"
#include "tools/game_image/game_data.h"
#include "tools/level_maker/level_maker.h"
#include "tools/packers/file_io.h"
#include "tools/packers/mz_build.h"
#include "tools/packers/sqz_pack.h"
#include "tools/sprite_bank/sprite_bank.h"

namespace {

// The program loads at segment 0110h: the code segment 0130h starts 200h bytes into the
// load module, the data segment right behind the code.
constexpr uint16_t PROGRAM_LOAD_PARAGRAPH = 0x0110;
constexpr uint16_t CODE_IN_HEADER = CODE_SEGMENT - PROGRAM_LOAD_PARAGRAPH;
constexpr size_t CODE_IN_MODULE = size_t(CODE_IN_HEADER) * 16;
constexpr size_t DATA_IN_MODULE = CODE_IN_MODULE + CODE_SEGMENT_SIZE;
// F1h outside the BIOS segment raises the invalid-opcode interrupt.
constexpr uint8_t NO_CODE_FILL = 0xF1;

// A place where the game's own bytes run in the interpreter and no listing places our
// substitute yet, and where it leads.
constexpr uint16_t VIDEO_TEST_FAILED = 0x441F;   // detect_or_set_video's failure
constexpr uint16_t VIDEO_ERROR_PRINT = 0x4434;   //   continues here
constexpr uint16_t ADAPTER_ERROR_TEXT_AT = ADAPTER_ERROR_TEXT;

// The start-up files, the effects file, the sprite bank and the level's files.
const char* const DEMO_FILE = "DEMO.DAT";
const char* const STATUS_FILE = "STATUS.DAT";
const char* const FOREGROUND_FILE = "FORE.DAT";
const char* const END_PICTURE_FILE = "END.DAT";
const char* const EFFECTS_FILE = "SFX.DAT";
const char* const SPRITE_BANK_FILE = "SPRITES.DAT";
const char* const LEVEL_FILE = "LEVEL1.DAT";    // the loader writes the level's character
const char* const BACKDROP_FILE = "BACKA.DAT";  // and the backdrop's letter into these

constexpr int LEVELS = GAME_IMAGE_LEVELS;
constexpr uint8_t MOST_LIVES = 99;
constexpr int RESOURCES = RESOURCE_COUNT;
// resource_flags bit 3: delivered to the heap (not a music module).
constexpr uint8_t RESOURCE_TO_HEAP_FLAG = 0x08;
// The effect lengths of the eleven effects, in bytes.
const uint16_t EFFECT_LENGTHS[SOUND_EFFECT_COUNT] = {400, 300, 200, 500, 250, 120,
                                                     600, 180, 90, 350, 220};
constexpr int ITEM_ICONS = 5;
// The circle tables: a full turn in 256 angles, radius 127 (signed bytes).
constexpr int CIRCLE_ANGLES = 256;
constexpr double CIRCLE_RADIUS = 127.0;
// Item icon k's place in the status bar's box: three above, two below.
const uint16_t ITEM_PLACES[ITEM_ICONS] = {176 * 40 + 33, 176 * 40 + 35, 176 * 40 + 37,
                                          187 * 40 + 34, 187 * 40 + 36};
// Sixteen distinct colours in the EGA manner: components 0, 21, 42 and 63.
const uint8_t BASE_PALETTE[DAC_PALETTE16_SIZE] = {
    0,  0,  0,  0,  0,  42, 0,  42, 0,  0,  42, 42, 42, 0,  0,  42, 0,  42, 42, 21, 0,  42, 42, 42,
    21, 21, 21, 21, 21, 63, 21, 63, 21, 21, 63, 63, 63, 21, 21, 63, 21, 63, 63, 63, 21, 63, 63, 63};

// The music resources: the menu's and level 0's (1), the level map's (2), the title's (3),
// the boss's (13), the level end's (15) and the game over's (17).
const int MUSIC_RESOURCES[] = {GAME_IMAGE_LEVEL_MUSIC, 2, GAME_IMAGE_TITLE_MUSIC, 13, 15, 17};

int is_music_resource(int n) {
  for (int music : MUSIC_RESOURCES) {
    if (n == music) return 1;
  }
  return 0;
}

uint8_t bit_reversed(uint8_t v) {
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i) r = uint8_t(r | (((v >> i) & 1) << (7 - i)));
  return r;
}

// The load module and writers into its two segments.
struct Module {
  std::vector<uint8_t> bytes;
  uint8_t& code(uint16_t offset) { return bytes[CODE_IN_MODULE + offset]; }
  uint8_t& data(uint16_t offset) { return bytes[DATA_IN_MODULE + offset]; }
  void code_word(uint16_t offset, uint16_t value) {
    code(offset) = uint8_t(value);
    code(uint16_t(offset + 1)) = uint8_t(value >> 8);
  }
  void code_bytes(uint16_t offset, const std::vector<uint8_t>& values) {
    for (size_t i = 0; i < values.size(); ++i) code(uint16_t(offset + i)) = values[i];
  }
  void data_word(uint16_t offset, uint16_t value) {
    data(offset) = uint8_t(value);
    data(uint16_t(offset + 1)) = uint8_t(value >> 8);
  }
  void data_bytes(uint16_t offset, const std::vector<uint8_t>& values) {
    for (size_t i = 0; i < values.size(); ++i) data(uint16_t(offset + i)) = values[i];
  }
  void data_string(uint16_t offset, const std::string& text) {  // with its NUL
    for (size_t i = 0; i < text.size(); ++i) data(uint16_t(offset + i)) = uint8_t(text[i]);
    data(uint16_t(offset + text.size())) = 0;
  }
  void data_text(uint16_t offset, const std::string& text) {  // '$'-terminated, as given
    for (size_t i = 0; i < text.size(); ++i) data(uint16_t(offset + i)) = uint8_t(text[i]);
  }
};

// A near jump at `from` to `to` (E9h and a 16-bit displacement).
std::vector<uint8_t> near_jump(uint16_t from, uint16_t to) {
  const uint16_t displacement = uint16_t(to - (from + 3));
  return {0xE9, uint8_t(displacement), uint8_t(displacement >> 8)};
}

// The code segment: the assembled listings (the game's routines as we know them, F1h
// wherever none is written yet), the islands with their start values, the handlers' vector
// table, and our code where the interpreter runs the game's bytes.
void place_code_segment(Module* m) {
  for (uint16_t at = 0x0008; at < CODE_SEGMENT_SIZE; ++at) {
    m->code(at) = at < game_code_listing_size ? game_code_listing[at] : NO_CODE_FILL;
  }
  const uint16_t zero_ranges[][2] = {
      {SB_PORTS, 0x0282},           {LOADER_HANDLE, 0x1208},
      {LZ77_BYTES_LEFT, 0x1414},    {PACING_TICK_COUNT, 0x1D6F},
      {PROBE_VECTORS_SWAPPED, 0x1F91}, {SPRITE_RENDERER_SCRATCH, 0x26F8},
      {SHAKE_BYTES, 0x3A27},        {0x3050, 0x3054},  // the wipes' two step words
             {FADE_COLOUR_COUNT, 0x9155},
  };
  for (const auto& range : zero_ranges) {
    for (uint16_t at = range[0]; at < range[1]; ++at) m->code(at) = 0;
  }
  m->code(PIXEL_SHIFT) = 3;
  m->code(DISPLAY_ADAPTER) = DISPLAY_ADAPTER_UNKNOWN;
  m->code(SOUND_ENABLED) = 1;
  // Palette fades and the foreground tiles on; no resource cache, so every resource comes
  // from its file.
  m->code_word(SWITCH_FLAGS, SWITCH_PALETTE_FADES | SWITCH_FOREGROUND_TILES);
  m->code(DRAW_OBJECTS_GUARD) = 0x50;  // push ax
  m->code(GLYPHS_DRAWN) = 0;
  for (int v = 0; v < 256; ++v) m->code(uint16_t(BIT_REVERSE_TABLE + v)) = bit_reversed(uint8_t(v));
  m->code_word(GAME_VECTOR_TABLE + 0, TIMER_INTERRUPT_HANDLER);
  m->code_word(GAME_VECTOR_TABLE + 2, CODE_IN_HEADER);
  m->code_word(GAME_VECTOR_TABLE + 4, KEYBOARD_INTERRUPT_HANDLER);
  m->code_word(GAME_VECTOR_TABLE + 6, CODE_IN_HEADER);

  // The failed adapter test: on to the error print.
  m->code_bytes(VIDEO_TEST_FAILED, near_jump(VIDEO_TEST_FAILED, VIDEO_ERROR_PRINT));
  // A life more, up to 99 (add_life: AL and SI kept), run in the interpreter.
  const uint8_t lives_lo = uint8_t(LIVES), lives_hi = uint8_t(LIVES >> 8);
  m->code_bytes(ADD_LIFE, {
                              0x56,                                       // push si
                              0x80, 0x3E, lives_lo, lives_hi, MOST_LIVES,  // cmp byte [lives], 99
                              0x73, 0x04,                                 // jae .done
                              0xFE, 0x06, lives_lo, lives_hi,             // inc byte [lives]
                              0x5E,                                       // .done: pop si
                              0xC3,                                       // ret
                          });
}

// The record copy at DS:0000 (called as CS:9DF0): 18 bytes from DS:SI to ES:DI, SI and DI
// kept.
void place_record_copy(Module* m) {
  m->data_bytes(RECORD_COPY_ROUTINE, {
                                         0x56,              // push si
                                         0x57,              // push di
                                         0x51,              // push cx
                                         0xB9, 0x09, 0x00,  // mov cx, 9
                                         0xF3, 0xA5,        // rep movsw
                                         0x59,              // pop cx
                                         0x5F,              // pop di
                                         0x5E,              // pop si
                                         0xC3,              // ret
                                     });
}

void place_names_and_messages(Module* m) {
  m->data_string(DEMO_FILE_NAME, DEMO_FILE);
  m->data_string(STATUS_GRAPHICS_FILE_NAME, STATUS_FILE);
  m->data_string(FOREGROUND_TILES_FILE_NAME, FOREGROUND_FILE);
  m->data_string(MODE0_END_PICTURE_NAME, END_PICTURE_FILE);
  m->data_text(OUT_OF_MEMORY_MESSAGE, "Out of memory.$");
  m->data_string(EFFECTS_FILE_NAME, EFFECTS_FILE);
  m->data_text(CRITICAL_ERROR_MESSAGE, "Disk error.$");
  m->data_text(BAD_PACKED_FILE_MESSAGE, "Damaged file.$");
  m->data_text(XMS_ERROR_MESSAGE, "Extended memory error.$");
  m->data_text(READ_ERROR_MESSAGE, "Read error.$");
  m->data_text(OPEN_FAILED_MESSAGE, "Cannot open $");
  m->data_text(FATAL_EXIT_MESSAGE, "Stopped.$");
  m->data_text(PROMPT_ENTER_MESSAGE, " - press Enter.$");
  m->data_string(EMERGENCY_EXIT_MESSAGE, "Synthetic game ended.\r\n");
  m->data_text(DSP_TIMEOUT_MESSAGE, "Sound card does not answer.$");
  m->data_text(MUSIC_MEMORY_MESSAGE, "No memory for music.$");
  m->data_text(ADAPTER_ERROR_TEXT_AT, "VGA needed.$");
  m->data_string(SPRITE_BANK_FILE_NAME, SPRITE_BANK_FILE);
  m->data_string(LEVEL_FILE_NAME, LEVEL_FILE);
  m->data_string(BACKDROP_FILE_NAME, BACKDROP_FILE);
  m->data_bytes(TALLY_SCORE_LABEL, {'S', 'C', 'O', 'R', 'E', '$'});
  m->data_bytes(TALLY_PERCENTAGE_LABEL, {'D', 'O', 'N', 'E', '$'});
}

// The resource list: names, cache order, sizes, flags; no handles.
void place_resources(Module* m) {
  uint16_t at = RESOURCE_NAMES;
  for (int n = 0; n < RESOURCES; ++n) {
    m->data_string(at, game_image_resource_name(n));
    at = uint16_t(at + game_image_resource_name(n).size() + 1);
    m->data(uint16_t(RESOURCE_CACHE_ORDER + n)) = uint8_t(n);
    m->data(uint16_t(RESOURCE_SIZE_KB + n)) = 1;
    m->data(uint16_t(RESOURCE_FLAGS + n)) = is_music_resource(n) ? 0 : RESOURCE_TO_HEAP_FLAG;
  }
  m->data_word(XMS_HANDLE, NO_HANDLE);
  m->data_word(EMS_HANDLE, NO_HANDLE);
  m->data_bytes(EMS_DEVICE_NAME, {'E', 'M', 'M', 'X', 'X', 'X', 'X', '0'});
}

// The sound driver's tables: the IRQ probe handlers, the effect lengths, the player's
// periods, steps and effect handlers.
void place_sound_tables(Module* m) {
  const uint16_t handlers[8] = {0, 0, IRQ2_PROBE_HANDLER, IRQ3_PROBE_HANDLER,
                                0, IRQ5_PROBE_HANDLER, 0, IRQ7_PROBE_HANDLER};
  for (uint16_t n = 0; n < 8; ++n) {
    const int ours = handlers[n] != 0;
    m->data_word(uint16_t(IRQ_PROBE_TABLE + 4 * n), ours ? handlers[n] : 0xFFFF);
    m->data_word(uint16_t(IRQ_PROBE_TABLE + 4 * n + 2), ours ? CODE_SEGMENT : 0xFFFF);
  }
  for (uint16_t n = 0; n < SOUND_EFFECT_COUNT; ++n) {
    m->data_word(uint16_t(SOUND_EFFECT_TABLE + 4 * n), 0);
    m->data_word(uint16_t(SOUND_EFFECT_TABLE + 4 * n + 2), EFFECT_LENGTHS[n]);
  }
  for (int i = 0; i < 36; ++i) {
    m->data_word(uint16_t(PERIOD_TABLE + 2 * i), TEST_PERIODS[i]);
    m->data_word(uint16_t(STEP_TABLE + 2 * (i + 1)), test_step(i + 1));
  }
  for (int command = 0; command < 16; ++command) {
    m->data_word(uint16_t(MUSIC_EFFECT_HANDLERS + 2 * command), music_effect_handler(command));
  }
  // No speaker effect plays until one is started.
  m->data_word(SPEAKER_EFFECT_PTR, 0xFFFF);
  // The block chain starts playing buffer A while it fills buffer B; the channels silent.
  m->data_word(PLAY_BUFFER_PTR, MIX_BUFFER_A);
  m->data_word(PLAY_DESCRIPTOR_PTR, DMA_DESCRIPTOR_A);
  m->data_word(FILL_BUFFER_PTR, MIX_BUFFER_B);
  m->data_word(FILL_DESCRIPTOR_PTR, DMA_DESCRIPTOR_B);
  for (int channel = 0; channel < 4; ++channel) {
    m->data_word(uint16_t(CHANNEL_POSITION + 2 * channel), 0xFFFF);
  }
}

// Palettes, the screen's palette registers, the adapter test's values, the status bar's
// tables, the sprite tables, and the level tables.
void place_graphics_and_level_tables(Module* m) {
  m->data_bytes(FIXED_PALETTE, std::vector<uint8_t>(BASE_PALETTE, BASE_PALETTE + DAC_PALETTE16_SIZE));
  for (int i = 0; i < 16; ++i) m->data(uint16_t(SCREEN_PALETTE_REGISTERS + i)) = uint8_t(i);
  for (int i = 0; i < 30; ++i) m->data(uint16_t(DAC_TEST_VALUES + i)) = uint8_t(7 * i + 3);
  for (int level = 0; level < LEVELS; ++level) {
    const uint16_t at = uint16_t(GAME_IMAGE_LEVEL_PALETTES + DAC_PALETTE16_SIZE * level);
    m->data_bytes(at, game_image_level_palette(level));
    m->data_word(uint16_t(LEVEL_PALETTE_TABLE + 2 * level), at);
  }
  uint32_t power = 1;
  for (int k = 0; k < DECIMAL_DIGITS; ++k, power *= 10) {
    m->data_word(uint16_t(POWERS_OF_TEN + 4 * k), uint16_t(power >> 16));
    m->data_word(uint16_t(POWERS_OF_TEN + 4 * k + 2), uint16_t(power));
  }
  m->data(uint16_t(DECIMAL_TEXT + DECIMAL_DIGITS)) = '$';
  for (int k = 0; k < ITEM_ICONS; ++k) m->data_word(uint16_t(ITEM_BOX_POSITIONS + 2 * k), ITEM_PLACES[k]);
  m->data_word(ROW_STRIDE, 40);

  const std::vector<SyntheticSprite> sprites = game_image_sprites();
  const std::vector<uint16_t> sizes = sprite_size_words(sprites);
  const std::vector<uint16_t> hotspots = sprite_hotspot_words(sprites);
  for (size_t n = 0; n < sizes.size(); ++n) {
    m->data_word(uint16_t(SPRITE_SIZE_TABLE + 2 * n), sizes[n]);
    m->data_word(uint16_t(SPRITE_HOTSPOT_TABLE + 2 * n), hotspots[n]);
  }

  // The main levels have no secret level (the table holds them alone: the palette table
  // follows).
  for (int n = 0; n < MAIN_LEVELS; ++n) m->data(uint16_t(SECRET_LEVEL_TABLE + n)) = NO_SECRET_LEVEL;
  // Every level: the image's map height, its backdrop letter, a rain schedule of its own
  // (empty), the level music.
  for (int n = 0; n < LEVELS; ++n) {
    const uint16_t schedule = uint16_t(GAME_IMAGE_RAIN_SCHEDULES + RAIN_ENTRY_SIZE * n);
    m->data_word(uint16_t(schedule + RAIN_ENTRY_START), RAIN_SCHEDULE_END);
    m->data(uint16_t(LEVEL_ROWS_TABLE + n)) = uint8_t(game_image_level_rows(n));
    m->data(uint16_t(BACKDROP_LETTER_TABLE + n)) = uint8_t('A' + n);
    m->data_word(uint16_t(RAIN_SCHEDULE_TABLE + 2 * n), schedule);
    m->data(uint16_t(LEVEL_TUNE_TABLE + n)) = GAME_IMAGE_LEVEL_MUSIC;
  }
}

// The camera's step tables and the circle tables of the sparks.
void place_camera_and_effect_tables(Module* m) {
  for (int d = 0; d < GAME_IMAGE_SCROLL_STEPS; ++d) {
    m->data(uint16_t(SCROLL_STEP_TABLE + d)) = uint8_t(game_image_scroll_step(d));
    m->data(uint16_t(GAME_IMAGE_SLOW_SCROLL_TABLE + d)) = uint8_t(game_image_slow_scroll_step(d));
  }
  m->data_word(SLOW_SCROLL_TABLE_PTR, GAME_IMAGE_SLOW_SCROLL_TABLE);
  for (int angle = 0; angle < CIRCLE_ANGLES; ++angle) {
    m->data(uint16_t(CIRCLE_X_TABLE + angle)) = uint8_t(game_image_circle_x(angle));
    m->data(uint16_t(CIRCLE_Y_TABLE + angle)) = uint8_t(game_image_circle_y(angle));
  }
}

// Packed as the game's loader reads its files: LZW with the data files' control codes.
int pack_data_file(const std::vector<uint8_t>& data, std::vector<uint8_t>* out) {
  return sqz_pack(data.data(), data.size(), SQZ_METHOD_LZW, SQZ_GAME_CLEAR_CODE,
                  SQZ_GAME_END_CODE, out);
}

// Start-up file #1: the built-in demo stream, then some bytes the game drops with the rest
// of the file.
std::vector<uint8_t> demo_file() {
  std::vector<uint8_t> data = game_image_demo_stream();
  for (size_t i = DEMO_BUFFER_SIZE; i < DEMO_BUFFER_SIZE + 0x100; ++i) data.push_back(uint8_t(i));
  return data;
}

// Start-up file #2: the status graphics, then the menu font at its end.
std::vector<uint8_t> status_file() {
  std::vector<uint8_t> data = status_graphics_file();
  const std::vector<uint8_t> font = game_image_menu_font();
  data.insert(data.end(), font.begin(), font.end());
  return data;
}

// The front end's file names, palettes, texts, scripts and tables.
void place_front_end_data(Module* m) {
  for (const DataSegmentBytes& part : game_image_front_end_data()) m->data_bytes(part.offset, part.bytes);
}

// Start-up file #3: the sixteen foreground graphics of a frame in colour 15 - g.
std::vector<uint8_t> foreground_file() {
  std::vector<uint8_t> data;
  for (int g = 0; g < 16; ++g) {
    for (int plane = 0; plane < 4; ++plane) {
      for (int line = 0; line < 16; ++line) {
        uint16_t bits = 0;
        for (int x = 0; x < 16; ++x) {
          const int edge = line == 0 || line == 15 || x == 0 || x == 15;
          const int colour = edge ? 15 - g : 0;
          if ((colour >> plane) & 1) bits = uint16_t(bits | (0x8000 >> x));
        }
        data.push_back(uint8_t(bits >> 8));
        data.push_back(uint8_t(bits));
      }
    }
  }
  return data;
}

// Start-up file #4: a 256-colour picture (palette, then 320 x 200 pixels).
std::vector<uint8_t> end_picture_file() {
  std::vector<uint8_t> data(768 + 320 * 200);
  for (int i = 0; i < 256; ++i) {
    data[3 * i] = uint8_t(i >> 2);
    data[3 * i + 1] = uint8_t((255 - i) >> 2);
    data[3 * i + 2] = uint8_t((i * 5) & 63);
  }
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) data[768 + 320 * y + x] = uint8_t(x + y);
  }
  return data;
}

// The effects file: the eleven effects back to back.
std::vector<uint8_t> effects_file() {
  std::vector<uint8_t> data;
  for (uint16_t n = 0; n < SOUND_EFFECT_COUNT; ++n) {
    const std::vector<uint8_t> effect = game_image_effect(n);
    data.insert(data.end(), effect.begin(), effect.end());
  }
  return data;
}

}  // namespace

std::string game_image_resource_name(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "R%02d.DAT", n);
  return name;
}

int game_image_scroll_step(int d) { return std::min(16, 1 + d / 8); }
int game_image_slow_scroll_step(int d) { return std::min(8, 1 + d / 16); }
int game_image_circle_x(int angle) {
  return int(std::lround(CIRCLE_RADIUS * std::cos(2 * M_PI * angle / CIRCLE_ANGLES)));
}
int game_image_circle_y(int angle) {
  return int(std::lround(CIRCLE_RADIUS * std::sin(2 * M_PI * angle / CIRCLE_ANGLES)));
}

int game_image_effect_half_period(int effect) { return 6 + 2 * effect; }

std::vector<uint8_t> game_image_effect(int effect) {
  std::vector<uint8_t> samples;
  if (effect < 0 || effect >= SOUND_EFFECT_COUNT) return samples;
  const int half_period = game_image_effect_half_period(effect);
  for (int i = 0; i < EFFECT_LENGTHS[effect]; ++i) {
    samples.push_back((i / (half_period + i / 64)) % 2 ? 0xC0 : 0x40);
  }
  return samples;
}

std::vector<uint8_t> game_image_level_palette(int level) {
  std::vector<uint8_t> palette(DAC_PALETTE16_SIZE);
  for (int colour = 0; colour < 16; ++colour) {
    const int from = (colour + level) % 16;
    for (int c = 0; c < 3; ++c) palette[colour * 3 + c] = BASE_PALETTE[from * 3 + c];
  }
  return palette;
}

const int GAME_IMAGE_MUSIC_PERIODS[GAME_IMAGE_MUSIC_NOTES] = {12, 16, 19, 24, 19, 16, 12, 7};

std::vector<uint8_t> game_image_music_module() {
  ModuleDesign design;
  ModuleSample square;
  // A one-shot sample long enough for a whole note at the highest step: the player's loop
  // of a repeating sample restarts it at each block (the game's own arithmetic), which
  // would blur the pitch.
  for (int i = 0; i < GAME_IMAGE_MUSIC_SAMPLE_LENGTH; ++i) {
    const int in_period = i % GAME_IMAGE_MUSIC_SAMPLE_BYTES;
    square.data.push_back(int8_t(in_period < GAME_IMAGE_MUSIC_SAMPLE_BYTES / 2 ? 96 : -96));
  }
  square.volume = 48;
  design.samples.push_back(square);
  ModulePattern pattern{};
  // A phrase of eight notes on channel 0, one every eight rows.
  for (int k = 0; k < GAME_IMAGE_MUSIC_NOTES; ++k) {
    pattern[size_t(8 * k)][0] = ModuleNote{1, TEST_PERIODS[GAME_IMAGE_MUSIC_PERIODS[k]], 0, 0};
  }
  design.song_length = 1;
  design.orders = {0};
  design.patterns.push_back(pattern);
  return build_module(design);
}

std::vector<uint8_t> game_image_program() {
  Module m;
  m.bytes.assign(DATA_IN_MODULE + DATA_SEGMENT_SIZE, 0);
  place_code_segment(&m);
  place_record_copy(&m);
  place_names_and_messages(&m);
  place_resources(&m);
  place_sound_tables(&m);
  place_graphics_and_level_tables(&m);
  place_camera_and_effect_tables(&m);
  place_front_end_data(&m);
  for (const GameImageDataPatch& patch : game_image_game_data()) m.data_bytes(patch.offset, patch.bytes);
  for (const GameImageDataPatch& patch : game_image_level_zero_data()) m.data_bytes(patch.offset, patch.bytes);
  for (const GameImageDataPatch& patch : game_image_levels_data()) m.data_bytes(patch.offset, patch.bytes);
  // The stack's room, filled so that a run shows how deep the stack went.
  for (uint16_t at = GAME_IMAGE_STACK_BOTTOM; at < GAME_IMAGE_STACK_TOP; ++at) m.data(at) = GAME_IMAGE_STACK_FILL;

  MzBuildOptions options;
  options.cs = CODE_IN_HEADER;
  options.ip = GAME_MAIN;
  // The game sets up no stack of its own: the program's header places it in the code
  // segment, whose top lies in the data segment; here in the free room below the sprite
  // pointer tables (the bank fills them up to the level map's marker).
  options.ss = CODE_IN_HEADER;
  options.sp = uint16_t(CODE_SEGMENT_SIZE + GAME_IMAGE_STACK_TOP);
  options.relocations.push_back({CODE_IN_HEADER, uint16_t(GAME_VECTOR_TABLE + 2)});
  options.relocations.push_back({CODE_IN_HEADER, uint16_t(GAME_VECTOR_TABLE + 6)});
  std::vector<uint8_t> exe;
  if (!mz_build(m.bytes.data(), m.bytes.size(), options, &exe)) return {};
  return exe;
}

std::string game_image_level_file_name(int level) {
  // The loader's level character: '1' for level 0, on through '9', then 'A' for level 9.
  std::string name = "LEVEL?.DAT";
  name[5] = char('1' + level <= '9' ? '1' + level : '1' + level + 7);
  return name;
}

std::string game_image_backdrop_file_name(int level) {
  std::string name = "BACK?.DAT";
  name[4] = char('A' + level);
  return name;
}

int game_image_level_rows(int level) {
  LevelDescription description;
  std::string error;
  if (!level_parse(game_image_level_description(level), &description, &error)) return GAME_IMAGE_MAP_ROWS;
  return description.rows;
}

int game_image_sqz(std::vector<uint8_t>* out) {
  const std::vector<uint8_t> exe = game_image_program();
  if (exe.empty()) return 0;
  return sqz_pack_huffman(exe.data(), exe.size(), out);
}

int game_image_files(std::vector<GameImageFile>* files) {
  files->clear();
  std::vector<uint8_t> packed;
  if (!game_image_sqz(&packed)) return 0;
  files->push_back({"GRKL.SQZ", packed});
  auto add = [&](const std::string& name, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> file;
    if (!pack_data_file(data, &file)) return 0;
    files->push_back({name, file});
    return 1;
  };
  std::vector<LevelDescription> levels(LEVELS);
  std::string error;
  for (int n = 0; n < LEVELS; ++n) {
    if (!level_parse(game_image_level_description(n), &levels[size_t(n)], &error)) {
      std::fprintf(stderr, "level %d: %s\n", n, error.c_str());
      return 0;
    }
  }
  const std::vector<uint8_t> module = game_image_music_module();
  int ok = add(DEMO_FILE, demo_file()) && add(STATUS_FILE, status_file()) &&
                 add(FOREGROUND_FILE, foreground_file()) &&
                 add(END_PICTURE_FILE, end_picture_file()) && add(EFFECTS_FILE, effects_file()) &&
                 add(SPRITE_BANK_FILE, sprite_bank_file(game_image_sprites())) &&
                 add(game_image_resource_name(COMMON_TILES_RESOURCE), common_tile_file_bytes(levels[0]));
  // Every level's file and backdrop (the common tile file is level 0's: one for all).
  for (int n = 0; n < LEVELS; ++n) {
    ok = ok && add(game_image_level_file_name(n), level_file_bytes(levels[size_t(n)])) &&
         add(game_image_backdrop_file_name(n), backdrop_picture_bytes());
  }
  for (int music : MUSIC_RESOURCES) ok = ok && add(game_image_resource_name(music), module);
  for (const GameImageFile& file : game_image_front_end_files()) ok = ok && add(file.name, file.data);
  return ok;
}

int game_image_write_folder(const std::string& dir, std::string* error) {
  std::vector<GameImageFile> files;
  if (!game_image_files(&files)) {
    *error = "the synthetic game does not build";
    return 0;
  }
  // The folder and those above it are made when they do not exist yet.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir, ec)) {
    *error = "cannot make the folder " + dir;
    return 0;
  }
  for (const GameImageFile& file : files) {
    const std::string path = (std::filesystem::path(dir) / file.name).string();
    if (!write_whole_file(path, file.data)) {
      *error = "cannot write " + path;
      return 0;
    }
  }
  return 1;
}
