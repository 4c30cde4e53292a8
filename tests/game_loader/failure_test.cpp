// The loader's answers to failure, through the harness with the real DOS services, the
// game's keyboard handler on the real keyboard controller, and INT 10h recorded: a file
// that does not open is asked for until it is there; a read error, no memory and the
// critical-error handler print their text in text mode and leave the game in its hang,
// which goes on a jump a block call while frames keep coming.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu/memory.h"
#include "game/memory_picture.h"
#include "game/sound/entry_points.h"
#include "game/system/entry_points.h"
#include "pc/dos/dos.h"
#include "pc/keyboard.h"
#include "tests/game_loader/loader_fixture.h"
#include "tools/packers/sqz_pack.h"

namespace {

constexpr uint8_t SCAN_ENTER = 0x1C;
constexpr uint8_t SCAN_ESC = 0x01;
constexpr uint16_t EMERGENCY_EXIT_INTERPRETED_TAIL = 0x1938;
constexpr uint8_t SCAN_A = 0x1E;
constexpr uint16_t VIDEO_MODE_TEXT = 0x0003;
constexpr uint16_t VIDEO_MODE_0D = 0x000D;
// The folder listing of the emulated DOS may be up to an emulated second old.
constexpr int FRAMES_PER_SECOND_AND_MORE = 80;

std::vector<uint8_t> packed(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> file;
  EXPECT_EQ(sqz_pack_huffman(data.data(), data.size(), &file), 1);
  return file;
}

class FailureTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    record_video_calls();
    filter_dos();
  }
  // The game's keyboard handler in place (its timer handler only ends the interrupt).
  void install_keyboard_handler() {
    stub_interrupt(TIMER_INTERRUPT_HANDLER, [](StubContext&) { io_port_out(0x20, 0x20); });
    ASSERT_TRUE(call(SWAP_GAME_INTERRUPT_VECTORS));
  }
  void key(uint8_t code, int pressed) {
    kbd_enqueue_scancode(code, pressed, 0);
    ASSERT_TRUE(run_idle_frames(2));
  }
};

TEST_F(FailureTest, AMissingFileIsAskedForUntilItIsThere) {
  struct Case {
    const char* what;
    uint16_t loader;
    uint8_t kind_after;
  };
  const Case cases[] = {{"packed", LOAD_PACKED_FILE, 0}, {"raw", LOAD_RAW_FILE, 0}};
  install_keyboard_handler();
  for (const Case& c : cases) {
    printed.clear();
    const std::vector<uint8_t> data = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<uint8_t> file = c.loader == LOAD_PACKED_FILE ? packed(data) : data;
    const std::string name = c.loader == LOAD_PACKED_FILE ? "ABC" : "XYZ";
    const uint16_t heap = ds_word(LOAD_SEGMENT);
    set_ds_byte(DOS_BUSY, 1);
    put_name(name);
    ASSERT_TRUE(start_until(c.loader, [] { return in_prompt_wait(cpu.ip); })) << c.what;
    // The text, then the three name bytes with their NUL, then the request for Enter.
    ASSERT_EQ(printed.size(), 3u) << c.what;
    EXPECT_EQ(printed[0], "CANNOT OPEN ") << c.what;
    EXPECT_EQ(printed[1], name + std::string(1, '\0')) << c.what;
    EXPECT_EQ(printed[2], "PRESS ENTER") << c.what;
    EXPECT_EQ(ds_byte(DOS_BUSY), 0) << c.what << ": ESC would end the game while it waits";
    EXPECT_EQ(ds_byte(TEST_NAME_OFFSET + 3), 0) << c.what << ": the name is put back";
    EXPECT_EQ(video_modes().back(), VIDEO_MODE_TEXT) << c.what;

    // Other keys and Enter's release do not end the wait.
    key(SCAN_A, 1);
    key(SCAN_ENTER, 0);
    EXPECT_TRUE(in_prompt_wait(cpu.ip)) << c.what;

    // The file appears; Enter sets the game's video mode again and the same loader retries.
    folder.write(name, file);
    ASSERT_TRUE(run_idle_frames(FRAMES_PER_SECOND_AND_MORE));
    kbd_enqueue_scancode(SCAN_ENTER, 1, 0);
    ASSERT_TRUE(run_from(cpu.ip, 40)) << c.what;
    EXPECT_EQ(video_modes().back(), VIDEO_MODE_0D) << c.what;
    EXPECT_EQ(returned.ax, heap) << c.what;
    EXPECT_TRUE(guest_bytes(heap, data.size()) == data) << c.what;
    EXPECT_EQ(ds_byte(LOADER_KIND), c.kind_after) << c.what;
  }
}

TEST_F(FailureTest, EscWhileWaitingForEnterEndsTheGame) {
  // dos_busy is clear while the prompt waits, so the keyboard handler takes ESC as its
  // emergency exit (with a stand-in for the game's bytes at 1938 that go on to 195A).
  place_code(EMERGENCY_EXIT_INTERPRETED_TAIL, {0xEB, 0x20});  // jmp 195Ah
  set_ds_word(EMS_HANDLE, NO_HANDLE);
  set_ds_word(XMS_HANDLE, NO_HANDLE);
  install_keyboard_handler();
  set_ds_byte(DOS_BUSY, 1);  // load_raw_file leaves it alone: the prompt clears it
  put_name("GONE.DAT");
  ASSERT_TRUE(start_until(LOAD_RAW_FILE, [] { return in_prompt_wait(cpu.ip); }));
  kbd_enqueue_scancode(SCAN_ESC, 1, 0);
  ASSERT_TRUE(run_until([this] { return program_ended() != 0; }, 30));
}

TEST_F(FailureTest, AReadErrorEndsInTheHangWithItsText) {
  struct Case {
    const char* what;
    uint16_t loader;
    std::vector<uint8_t> file;
    int failing_read;
  };
  std::vector<uint8_t> long_data(0x6000);
  uint32_t state = 7;  // bytes that pack poorly: more than two chunks of either method
  for (uint8_t& byte : long_data) byte = uint8_t((state = state * 1103515245u + 12345u) >> 16);
  SqzLzwOptions lzw;
  lzw.clear_code = SQZ_GAME_CLEAR_CODE;
  lzw.end_code = SQZ_GAME_END_CODE;
  std::vector<uint8_t> lzw_file;
  ASSERT_TRUE(sqz_pack_lzw(long_data.data(), long_data.size(), lzw, &lzw_file));
  ASSERT_GT(lzw_file.size(), 4u + 2 * 0x1C00);
  const Case cases[] = {
      {"raw read", LOAD_RAW_FILE, {1, 2, 3}, 1},
      {"packed header", LOAD_PACKED_FILE, packed(long_data), 1},
      {"Huffman tree", LOAD_PACKED_FILE, packed(long_data), 2},
      {"Huffman first chunk", LOAD_PACKED_FILE, packed(long_data), 3},
      {"Huffman second chunk", LOAD_PACKED_FILE, packed(long_data), 4},
      {"LZW header again", LOAD_PACKED_FILE, lzw_file, 2},
      {"LZW first chunk", LOAD_PACKED_FILE, lzw_file, 3},
      {"LZW second chunk", LOAD_PACKED_FILE, lzw_file, 4},
  };
  for (const Case& c : cases) folder.write(std::string("F") + std::to_string(&c - cases), c.file);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cpu.sp = HARNESS_STACK_TOP;
    set_ds_word(LOAD_SEGMENT, TEST_HEAP_START);
    filter_dos(c.failing_read);
    printed.clear();
    put_name(std::string("F") + std::to_string(&c - cases));
    ASSERT_TRUE(run_into_hang(c.loader));
    ASSERT_GE(printed.size(), 2u);
    EXPECT_EQ(printed[printed.size() - 2], "READ ERROR");
    EXPECT_EQ(printed.back(), "STOPPED");
    EXPECT_STREQ(last_dos_message, "STOPPED");
    EXPECT_EQ(video_modes().back(), VIDEO_MODE_TEXT);
    EXPECT_EQ(ds_byte(DOS_BUSY), 0);
  }
}

TEST_F(FailureTest, TheCriticalErrorHandlerPrintsItsTextAndHangs) {
  set_ds_byte(DOS_BUSY, 1);
  cpu.ds = 0x1234;
  enter_interrupt_frame();
  ASSERT_TRUE(run_into_hang(CRITICAL_ERROR_HANDLER));
  EXPECT_EQ(printed, (std::vector<std::string>{"CRITICAL", "STOPPED"}));
  EXPECT_EQ(video_modes(), std::vector<uint16_t>{VIDEO_MODE_TEXT});
  EXPECT_EQ(ds_byte(DOS_BUSY), 0);
  EXPECT_FALSE(program_ended());
}

TEST_F(FailureTest, TheOtherFatalEndsPrintTheirText) {
  struct Case {
    uint16_t ip;
    const char* text;
  };
  const Case cases[] = {
      {FATAL_OUT_OF_MEMORY, "NO MEMORY"},
      {FATAL_BAD_PACKED_FILE, "BAD FILE"},
      {FATAL_XMS_ERROR, "XMS ERROR"},
      {FATAL_READ_ERROR, "READ ERROR"},
  };
  for (const Case& c : cases) {
    printed.clear();
    cpu.ds = 0x4321;
    cpu.sp = HARNESS_STACK_TOP;
    set_ds_byte(DOS_BUSY, 1);
    ASSERT_TRUE(run_into_hang(c.ip)) << c.text;
    EXPECT_EQ(printed, (std::vector<std::string>{c.text, "STOPPED"}));
    EXPECT_EQ(video_modes().back(), VIDEO_MODE_TEXT) << c.text;
    EXPECT_EQ(ds_byte(DOS_BUSY), 0) << c.text;
  }
}

}  // namespace
