// The game's entry through the game-routine harness: the switch scan of the command tail,
// and the whole start-up over a temporary game folder whose three start-up files are made
// by our own packer and loaded by the game's real loader through the real DOS services.
// The routines of other subsystems are stubs that record the registers they get; the run
// ends where the entry falls into game_top_loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "cpu/memory.h"
#include "game/graphics/entry_points.h"
#include "game/memory_picture.h"
#include "game/screens/entry_points.h"
#include "game/sound/entry_points.h"
#include "game/system/entry_points.h"
#include "pc/ports.h"
#include "tests/support/game_harness.h"
#include "tools/packers/sqz_pack.h"

namespace {

// Where the boot loader puts the program segment prefix (the program loads 10h paragraphs
// above it), and the image values of the switch bytes in the harness's program.
constexpr uint16_t PSP = 0x0100;
constexpr uint16_t IMAGE_SWITCH_FLAGS = SWITCH_PALETTE_FADES | SWITCH_FOREGROUND_TILES |
                                        SWITCH_EMS_CACHE | SWITCH_XMS_CACHE | SWITCH_CACHE |
                                        SWITCH_DOS_CACHE;
constexpr uint8_t IMAGE_DISPLAY_ADAPTER = DISPLAY_ADAPTER_UNKNOWN;
constexpr uint16_t SPRITE_BANK_PARAGRAPHS = 0x0123;
// DOS calls pass through a harness stub (where no game code lies) that notes each open.
constexpr int DOS_VECTOR = 0x21;
constexpr uint16_t DOS_FILTER_STUB = 0xFFE2;
constexpr uint8_t DOS_OPEN_FUNCTION = 0x3D;

struct Callee {
  uint16_t ip;
  const char* name;
  uint16_t return_ip;
};
const Callee CALLEES[] = {
    {SWAP_GAME_INTERRUPT_VECTORS, "swap_game_interrupt_vectors", 0x00A3},
    {READ_RTC_YEAR, "read_rtc_year", 0x00B1},
    {DETECT_CPU_TYPE, "detect_cpu_type", 0x00B9},
    {DETECT_JOYSTICK, "detect_joystick", 0x00BC},
    {DETECT_OR_SET_VIDEO, "detect_or_set_video", 0x00BF},
    {SET_VIDEO_MODE, "set_video_mode", 0x00C2},
    {SHOW_YEAR_NOTICE, "show_year_notice", 0x00FE},
    {INIT_SOUND, "init_sound", 0x0101},
    {SHOW_FIRST_LOGO, "show_first_logo", 0x0104},
    {PLAY_MUSIC, "play_music", 0x010A},
    {SHOW_LOGO_WITH_PALETTE_MORPH, "show_logo_with_palette_morph", 0x010D},
    {CACHE_RESOURCES, "cache_resources", 0x0110},
    {LOAD_SPRITE_BANK, "load_sprite_bank", 0x0129},
    {GAME_TOP_LOOP, "game_top_loop", 0},
};

std::vector<uint8_t> pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(seed + i * 7 + (i >> 8));
  return bytes;
}

std::vector<uint8_t> packed(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> file;
  EXPECT_EQ(sqz_pack_huffman(data.data(), data.size(), &file), 1);
  return file;
}

uint16_t paragraphs(size_t bytes) { return uint16_t((bytes + 15) / 16); }

class GameMainTest : public GameHarness {
 protected:
  const std::vector<uint8_t> demo_file = pattern(0x0A00, 0x11);
  const std::vector<uint8_t> status_file = pattern(0x0300, 0x52);
  const std::vector<uint8_t> foreground_file = pattern(0x0180, 0x93);
  uint16_t heap_before_file3 = 0;
  std::vector<uint16_t> return_ips;  // the word on the stack at each stub's entry
  uint16_t heap_before_bank = 0;

  void SetUp() override {
    GameHarness::SetUp();
    for (const Callee& c : CALLEES)
      stub(c.ip, [this, ip = c.ip](StubContext& context) { on_call(ip, context); });
    // The loader itself is the game's (its blocks); only its calls are counted.
    set_ds_string(DEMO_FILE_NAME, "DEMO.DAT");
    set_ds_string(STATUS_GRAPHICS_FILE_NAME, "STATUS.DAT");
    set_ds_string(FOREGROUND_TILES_FILE_NAME, "FORE.DAT");
    folder.write("DEMO.DAT", packed(demo_file));
    folder.write("STATUS.DAT", packed(status_file));
    folder.write("FORE.DAT", packed(foreground_file));
    const uint32_t dos = vector(DOS_VECTOR);
    set_vector(DOS_VECTOR, CODE_SEGMENT, DOS_FILTER_STUB);
    stub_interrupt(DOS_FILTER_STUB, [this, dos](StubContext& context) {
      return_ips.push_back(mem_read_word(context.s.ss, context.s.sp));
      context.s.cs = uint16_t(dos >> 16);
      context.s.ip = uint16_t(dos);
      context.handled = 1;
    });
    set_ds_word(FOREGROUND_GRAPHICS_SEGMENT, 0xABCD);
    set_ds_word(LOAD_SEGMENT, 0x9999);
  }

  void on_call(uint16_t ip, StubContext& context) {
    CpuState& s = context.s;
    return_ips.push_back(mem_read_word(s.ss, s.sp));
    if (ip == GAME_TOP_LOOP) {
      context.handled = 1;
      s.ip = HARNESS_RETURN_IP;
      return;
    }
    if (ip == LOAD_SPRITE_BANK) {
      heap_before_bank = ds_word(LOAD_SEGMENT);
      set_ds_word(LOAD_SEGMENT, uint16_t(ds_word(LOAD_SEGMENT) + SPRITE_BANK_PARAGRAPHS));
    }
    if (ip == READ_RTC_YEAR) s.ds = 0x1234;           // game_main loads DS again after it
    if (ip == SHOW_YEAR_NOTICE) s.ds = DATA_SEGMENT;  // loads DS itself and leaves it
    if (ip == CACHE_RESOURCES) heap_before_file3 = ds_word(LOAD_SEGMENT);
  }

  // The command tail in the PSP: its length byte, the text, a carriage return.
  void set_tail(const std::string& text) {
    const uint32_t at = uint32_t(PSP) << 4;
    guest_memory[at + 0x80] = uint8_t(text.size());
    for (size_t i = 0; i < text.size(); ++i) guest_memory[at + 0x81 + i] = uint8_t(text[i]);
    guest_memory[at + 0x81 + text.size()] = 0x0D;
  }

  testing::AssertionResult run_game_main(int max_frames = 200) {
    cpu.ds = PSP;
    cpu.es = PSP;
    return run_from(GAME_MAIN, max_frames);
  }

  // The callees in call order, with the files opened between them ("open NAME").
  std::vector<std::string> call_names() const {
    std::vector<std::string> names;
    for (const StubCall& c : all_calls()) {
      if (c.ip == DOS_FILTER_STUB && (c.regs.ax >> 8) == DOS_OPEN_FUNCTION) {
        std::string name = "open ";
        for (uint16_t at = c.regs.dx; mem_read_byte(c.regs.ds, at) != 0; ++at)
          name.push_back(char(mem_read_byte(c.regs.ds, at)));
        names.push_back(name);
      }
      for (const Callee& callee : CALLEES) {
        if (callee.ip == c.ip) names.push_back(callee.name);
      }
    }
    return names;
  }

  std::vector<uint8_t> guest_bytes(uint16_t segment, size_t count) const {
    const uint32_t start = uint32_t(segment) << 4;
    return std::vector<uint8_t>(guest_memory + start, guest_memory + start + count);
  }
};

struct TailCase {
  const char* tail;
  uint8_t display_adapter;
  uint8_t sound_enabled;
  uint16_t switch_flags;
};

TEST_F(GameMainTest, SwitchScanOfTheCommandTail) {
  const TailCase cases[] = {
      {"", IMAGE_DISPLAY_ADAPTER, 1, IMAGE_SWITCH_FLAGS},
      {"/v", DISPLAY_ADAPTER_FORCED, 1, IMAGE_SWITCH_FLAGS},
      {"/V", DISPLAY_ADAPTER_FORCED, 1, IMAGE_SWITCH_FLAGS},
      {"/f", IMAGE_DISPLAY_ADAPTER, 1, IMAGE_SWITCH_FLAGS & ~SWITCH_PALETTE_FADES},
      {"/F/M", IMAGE_DISPLAY_ADAPTER, 1, IMAGE_SWITCH_FLAGS & ~SWITCH_PALETTE_FADES},
      {"/M", IMAGE_DISPLAY_ADAPTER, 0, IMAGE_SWITCH_FLAGS},
      {"/V/F", DISPLAY_ADAPTER_FORCED, 1, IMAGE_SWITCH_FLAGS & ~SWITCH_PALETTE_FADES},
      {"/V/F/M", DISPLAY_ADAPTER_FORCED, 1, IMAGE_SWITCH_FLAGS & ~SWITCH_PALETTE_FADES},
      {"  x /a", IMAGE_DISPLAY_ADAPTER, 1, IMAGE_SWITCH_FLAGS & ~SWITCH_FOREGROUND_TILES},
      {"/e", IMAGE_DISPLAY_ADAPTER, 1, IMAGE_SWITCH_FLAGS & ~SWITCH_EMS_CACHE},
      {"/x", IMAGE_DISPLAY_ADAPTER, 1, IMAGE_SWITCH_FLAGS & ~SWITCH_XMS_CACHE},
      {"/l", IMAGE_DISPLAY_ADAPTER, 1, IMAGE_SWITCH_FLAGS & ~SWITCH_CACHE},
      {"/d", IMAGE_DISPLAY_ADAPTER, 1, IMAGE_SWITCH_FLAGS & ~SWITCH_DOS_CACHE},
      {"/b", IMAGE_DISPLAY_ADAPTER, 1, IMAGE_SWITCH_FLAGS | SWITCH_NO_MUSIC},
      {"/Q/F", IMAGE_DISPLAY_ADAPTER, 1, IMAGE_SWITCH_FLAGS},  // an unknown letter ends it
      {"/V", DISPLAY_ADAPTER_FORCED, 1, IMAGE_SWITCH_FLAGS},
      {"F", IMAGE_DISPLAY_ADAPTER, 1, IMAGE_SWITCH_FLAGS},  // no '/': no switch
  };
  stub(SWAP_GAME_INTERRUPT_VECTORS, [](StubContext& context) {
    context.handled = 1;
    context.s.ip = HARNESS_RETURN_IP;
  });
  for (const TailCase& c : cases) {
    set_cs_byte(DISPLAY_ADAPTER, IMAGE_DISPLAY_ADAPTER);
    set_cs_byte(SOUND_ENABLED, 1);
    set_cs_word(SWITCH_FLAGS, IMAGE_SWITCH_FLAGS);
    set_tail(c.tail);
    ASSERT_TRUE(run_game_main()) << c.tail;
    EXPECT_EQ(cs_byte(DISPLAY_ADAPTER), c.display_adapter) << c.tail;
    EXPECT_EQ(cs_byte(SOUND_ENABLED), c.sound_enabled) << c.tail;
    EXPECT_EQ(cs_word(SWITCH_FLAGS), c.switch_flags) << c.tail;
    EXPECT_EQ(ds_word(LOAD_SEGMENT), HEAP_START_SEGMENT) << c.tail;
    EXPECT_EQ(returned.flags & FLAG_IF, 0) << "interrupts off until the memory size is read";
    EXPECT_EQ(returned.flags & FLAG_DF, 0);
  }
}

TEST_F(GameMainTest, SwitchScanOfALongTailIsAPassABlockCall) {
  // A length byte of 80h or more counts near 65536 bytes (CBW): the scan runs through the
  // segment and ends by itself; every byte is a block call, so the run loop keeps serving
  // interrupts and frames. Past a real PSP the scan would read the program's own bytes and
  // stop at the first '/' among them: here DS is a segment of free memory, all blanks.
  constexpr uint16_t BLANK_SEGMENT = 0x8000;
  stub(SWAP_GAME_INTERRUPT_VECTORS, [](StubContext& context) {
    context.handled = 1;
    context.s.ip = HARNESS_RETURN_IP;
  });
  const uint32_t at = uint32_t(BLANK_SEGMENT) << 4;
  for (uint32_t i = 0; i < 0x10000; ++i) guest_memory[at + i] = ' ';
  guest_memory[at + 0x80] = 0xFF;  // CX = FFFFh
  cpu.ds = BLANK_SEGMENT;
  cpu.es = BLANK_SEGMENT;
  ASSERT_TRUE(run_from(GAME_MAIN, 200));
  EXPECT_EQ(cs_word(SWITCH_FLAGS), IMAGE_SWITCH_FLAGS);
  EXPECT_EQ(returned.si, 0x0080) << "SI went once round the segment: 1 + FFFFh bytes";
}

TEST_F(GameMainTest, StartUpLoadsTheFilesAndCallsInOrder) {
  set_tail("");
  ASSERT_TRUE(run_game_main());
  EXPECT_EQ(call_names(),
            (std::vector<std::string>{
                "swap_game_interrupt_vectors", "read_rtc_year", "detect_cpu_type",
                "detect_joystick", "detect_or_set_video", "set_video_mode", "open DEMO.DAT",
                "open STATUS.DAT", "show_year_notice", "init_sound", "show_first_logo",
                "play_music", "show_logo_with_palette_morph", "cache_resources", "open FORE.DAT",
                "load_sprite_bank", "game_top_loop"}));
  // Every callee is entered by a near call returning to its own IP, with DS = 0B0Fh after
  // the first two (whose DS is the PSP's and then the data segment).
  ASSERT_EQ(return_ips.size(), all_calls().size());
  for (size_t i = 0; i < all_calls().size(); ++i) {
    const StubCall& call = all_calls()[i];
    for (const Callee& c : CALLEES) {
      if (c.ip != call.ip || c.return_ip == 0) continue;
      EXPECT_EQ(return_ips[i], c.return_ip) << c.name;
      EXPECT_EQ(call.regs.sp, uint16_t(HARNESS_STACK_TOP - 2)) << c.name;
      if (c.ip != SWAP_GAME_INTERRUPT_VECTORS && c.ip != SHOW_YEAR_NOTICE) {
        EXPECT_EQ(call.regs.ds, DATA_SEGMENT) << c.name;
      }
    }
  }
  EXPECT_EQ(calls(PLAY_MUSIC)[0].regs.ax, 3);
  EXPECT_EQ(calls(SHOW_YEAR_NOTICE)[0].regs.ds, HEAP_START_SEGMENT) << "DS still file #1's segment";
  EXPECT_EQ(calls(SWAP_GAME_INTERRUPT_VECTORS)[0].regs.flags & FLAG_IF, 0);
  EXPECT_NE(calls(READ_RTC_YEAR)[0].regs.flags & FLAG_IF, 0) << "interrupts on after INT 12h";

  // The heap: file #1 at the heap start and dropped, file #2 over it and kept, file #3
  // above it, the sprite bank above that; the mark is where the heap then stood.
  EXPECT_EQ(ds_word(STATUS_GRAPHICS_SEGMENT), HEAP_START_SEGMENT);
  EXPECT_GE(heap_before_file3, HEAP_START_SEGMENT + paragraphs(status_file.size()));
  const uint16_t foreground_segment = heap_before_file3;
  EXPECT_EQ(ds_word(FOREGROUND_GRAPHICS_SEGMENT), foreground_segment);
  EXPECT_GE(heap_before_bank, foreground_segment + paragraphs(foreground_file.size()));
  const uint16_t mark = uint16_t(heap_before_bank + SPRITE_BANK_PARAGRAPHS);
  EXPECT_EQ(ds_word(HEAP_MARK), mark);
  EXPECT_EQ(ds_word(LOAD_SEGMENT), mark);
  EXPECT_EQ(returned.ax, mark) << "game_top_loop gets AX = the mark: a new game";
  EXPECT_EQ(returned.ds, DATA_SEGMENT);

  // demo_buffer holds file #1's first 2048 bytes; file #2 carries its own segment at 3Dh.
  std::vector<uint8_t> demo(demo_file.begin(), demo_file.begin() + DEMO_BUFFER_SIZE);
  std::vector<uint8_t> buffer;
  for (uint16_t i = 0; i < DEMO_BUFFER_SIZE; ++i)
    buffer.push_back(ds_byte(uint16_t(DEMO_BUFFER + i)));
  EXPECT_EQ(buffer, demo);
  std::vector<uint8_t> status = guest_bytes(HEAP_START_SEGMENT, status_file.size());
  std::vector<uint8_t> expected_status = status_file;
  expected_status[0x3D] = uint8_t(HEAP_START_SEGMENT);
  expected_status[0x3E] = uint8_t(HEAP_START_SEGMENT >> 8);
  EXPECT_EQ(status, expected_status);
  EXPECT_EQ(guest_bytes(foreground_segment, foreground_file.size()), foreground_file);

  // The vectors, the memory top and the timer.
  EXPECT_EQ(vector(0x24), (uint32_t(CODE_SEGMENT) << 16) | CRITICAL_ERROR_HANDLER);
  EXPECT_EQ(cs_word(MEMORY_TOP), 0xA000) << "640 KB in paragraphs";
  std::vector<std::string> timer_writes;
  for (const std::string& line : port_log()) {
    if (line.rfind("out 40 ", 0) == 0 || line.rfind("out 43 ", 0) == 0)
      timer_writes.push_back(line);
  }
  EXPECT_EQ(timer_writes, (std::vector<std::string>{"out 40 00", "out 40 40"}));
  EXPECT_EQ(pit[0].reload, 0x4000u);
}

TEST_F(GameMainTest, SwitchAKeepsFileThreeUnloaded) {
  set_tail("/a");
  std::filesystem::remove(folder.path / "FORE.DAT");  // a missing file would hold the loader
  ASSERT_TRUE(run_game_main());
  EXPECT_EQ(ds_word(FOREGROUND_GRAPHICS_SEGMENT), 0xABCD);
  const std::vector<std::string> names = call_names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "open FORE.DAT"), 0);
  EXPECT_EQ(heap_before_bank, heap_before_file3) << "nothing loaded between";
  EXPECT_EQ(ds_word(HEAP_MARK), uint16_t(heap_before_bank + SPRITE_BANK_PARAGRAPHS));
  EXPECT_EQ(calls(LOAD_SPRITE_BANK).size(), 1u);
}

}  // namespace
