// The synthetic game end to end when a start-up file is missing or damaged: the game's
// loader asks for a missing file and goes on once it is there and Enter is pressed; a file
// with a wrong signature or one too large for memory stops the game with its text on the
// DOS output, in the one-instruction loop of the fatal end. Either way the frame scheduler
// keeps finishing whole frames (the host stays responsive), and ESC in the hang ends the
// program through the keyboard handler's exit, so the run ends normally.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cpu/cpu.h"
#include "cpu/memory.h"
#include "game/memory_picture.h"
#include "pc/dos/dos.h"
#include "pc/keyboard.h"
#include "tests/game_image/synthetic_run.h"
#include "tests/support/captured_stderr.h"
#include "tests/support/temp_folder.h"
#include "tools/game_image/game_image.h"
#include "tools/packers/lz77_pack.h"

namespace {

constexpr int START_UP_FRAMES = 3000;
constexpr int IDLE_FRAMES = 200;  // frames run while the game waits or hangs
constexpr int EXIT_FRAMES = 100;
// The folder listing of the emulated DOS may be up to an emulated second old.
constexpr int LISTING_FRAMES = 80;
// The loop the fatal ends stop in (one jump), and the wait of the prompt for Enter (a compare
// and a branch back, from its first byte to one past its last: a frame may end between the
// two instructions).
constexpr uint16_t FATAL_HANG_LOOP_IP = 0x105D;
constexpr uint16_t FATAL_HANG_LOOP_END = 0x105F;
constexpr uint16_t PROMPT_WAIT_LOOP_IP = 0x1071;
constexpr uint16_t PROMPT_WAIT_LOOP_END = 0x1078;
constexpr uint8_t SCAN_ENTER = 0x1C;
constexpr uint8_t SCAN_ESC = 0x01;
// Start-up file #2: loaded when the heap holds nothing but file #1's dropped copy.
const char STATUS_FILE[] = "STATUS.DAT";
constexpr size_t LZ77_SIGNATURE_LAST_BYTE = 7;
constexpr size_t LZ77_SIZE_HIGH_BYTE = 14;

int in_code_segment_within(uint16_t from, uint16_t to) {
  return cpu.cs == CODE_SEGMENT && cpu.ip >= from && cpu.ip < to;
}
int in_fatal_hang() { return in_code_segment_within(FATAL_HANG_LOOP_IP, FATAL_HANG_LOOP_END); }
int waiting_for_enter() { return in_code_segment_within(PROMPT_WAIT_LOOP_IP, PROMPT_WAIT_LOOP_END); }
int start_up_done() { return mem_read_word(DATA_SEGMENT, HEAP_MARK) != 0; }

std::vector<uint8_t> image_file(const char* name) {
  std::vector<GameImageFile> files;
  EXPECT_EQ(game_image_files(&files), 1);
  for (const GameImageFile& f : files) {
    if (f.name == name) return f.data;
  }
  ADD_FAILURE() << name << " is not in the image";
  return {};
}

// The DOS output's lines, in order, that stand in `wanted`, with the "DOS: " of each.
testing::AssertionResult printed_in_order(const std::string& output,
                                          const std::vector<std::string>& wanted) {
  size_t at = 0;
  for (const std::string& text : wanted) {
    const size_t found = output.find("DOS: " + text + "\n", at);
    if (found == std::string::npos) {
      return testing::AssertionFailure() << "\"" << text << "\" not printed after the texts "
                                         << "before it; the output:\n"
                                         << output;
    }
    at = found;
  }
  return testing::AssertionSuccess();
}

class FailureRun : public testing::Test {
 protected:
  TempFolder folder;

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(synthetic_run_boot(folder.str(), &error)) << error;
  }

  // Frames until `done`; a failure names a trap or the budget.
  testing::AssertionResult run_until(int (*done)(), const char* what) {
    synthetic_run_frames_until(done, START_UP_FRAMES);
    if (synthetic_run.trapped) return testing::AssertionFailure() << synthetic_run_trap_text();
    if (!done())
      return testing::AssertionFailure()
             << "not " << what << " after " << START_UP_FRAMES << " frames";
    return testing::AssertionSuccess();
  }

  // Whole frames keep coming while the game stays at `ip` with interrupts enabled.
  testing::AssertionResult frames_go_on_within(uint16_t ip, uint16_t end) {
    const int frames = synthetic_run_frames_until(nullptr, IDLE_FRAMES);
    if (frames != IDLE_FRAMES) {
      return testing::AssertionFailure()
             << "only " << frames << " of " << IDLE_FRAMES << " frames ran";
    }
    if (!in_code_segment_within(ip, end)) {
      return testing::AssertionFailure()
             << "the game left " << std::hex << ip << " for " << cpu.cs << ":" << cpu.ip;
    }
    if (!(cpu.flags & FLAG_IF)) return testing::AssertionFailure() << "interrupts are off";
    return testing::AssertionSuccess();
  }
};

TEST_F(FailureRun, AMissingStartUpFileIsAskedForUntilItIsThere) {
  const std::vector<uint8_t> status = image_file(STATUS_FILE);
  std::filesystem::remove(folder.path / STATUS_FILE);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(run_until(waiting_for_enter, "waiting for Enter"));
  EXPECT_TRUE(frames_go_on_within(PROMPT_WAIT_LOOP_IP, PROMPT_WAIT_LOOP_END));

  folder.write(STATUS_FILE, status);
  synthetic_run_frames_until(nullptr, LISTING_FRAMES);
  kbd_enqueue_scancode(SCAN_ENTER, 1, 0);
  kbd_enqueue_scancode(SCAN_ENTER, 0, 0);
  EXPECT_TRUE(run_until(start_up_done, "started up"));
  const std::string output = captured_stderr();
  // The name is printed with its NUL byte, which ends the logged line's text.
  EXPECT_TRUE(printed_in_order(output, {"Cannot open ", "STATUS.DAT", " - press Enter."}));
  EXPECT_EQ(output.find("Stopped."), std::string::npos);
  EXPECT_EQ(mem_read_word(DATA_SEGMENT, STATUS_GRAPHICS_SEGMENT), HEAP_START_SEGMENT);
  EXPECT_FALSE(dos_terminated());
}

TEST_F(FailureRun, ADamagedOrTooLargeStartUpFileStopsTheGameUntilEsc) {
  struct Case {
    const char* what;
    size_t byte;
    uint8_t value;
    const char* text;
  };
  const Case cases[] = {
      {"a wrong signature", LZ77_SIGNATURE_LAST_BYTE, 0x6D, "Damaged file."},
      // Unpacked size 90000h bytes: 9001h paragraphs from 162Bh reach past A000h.
      {"too large for memory", LZ77_SIZE_HIGH_BYTE, 0x24, "Out of memory."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    std::vector<uint8_t> file;
    const std::vector<uint8_t> data(100, 0x5A);
    ASSERT_EQ(lz77_pack(data.data(), data.size(), &file), 1);
    file[c.byte] = c.value;
    folder.write(STATUS_FILE, file);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(run_until(in_fatal_hang, "in the fatal hang"));
    EXPECT_TRUE(frames_go_on_within(FATAL_HANG_LOOP_IP, FATAL_HANG_LOOP_END));
    EXPECT_EQ(mem_read_byte(DATA_SEGMENT, DOS_BUSY), 0);
    EXPECT_FALSE(dos_terminated());

    kbd_enqueue_scancode(SCAN_ESC, 1, 0);
    const int frames = synthetic_run_frames_until(nullptr, EXIT_FRAMES);
    EXPECT_LT(frames, EXIT_FRAMES) << "ESC did not end the program";
    EXPECT_TRUE(dos_terminated());
    EXPECT_EQ(synthetic_run_trap_text(), "");
    EXPECT_TRUE(printed_in_order(captured_stderr(), {c.text, "Stopped."}));
  }
}

}  // namespace
