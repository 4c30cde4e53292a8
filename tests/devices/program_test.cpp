// End to end: small programs of our own (programs/*.asm) booted from synthetic game
// folders, run by the frame scheduler in this process or by the gk-headless driver.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cpu/memory.h"
#include "pc/clock.h"
#include "pc/dos/dos.h"
#include "pc/keyboard.h"
#include "pc/ports.h"
#include "tests/support/audio_samples.h"
#include "tests/support/driver_run.h"
#include "tests/support/game_run.h"
#include "tests/support/png_read.h"
#include "tools/headless_host/headless_host.h"

namespace {

// Counters the test programs keep in low memory.
constexpr uint32_t TICK_COUNT = 0x600;
constexpr uint32_t RETRACE_COUNT = 0x600;

uint32_t guest_dword(uint32_t linear) {
  return array_word(linear) | uint32_t(array_word(linear + 2)) << 16;
}

TEST(ProgramTest, TimerInterruptsReachTheProgramsOwnHandler) {
  struct Case {
    const char* dir;
    uint32_t count;  // timer interrupts in 70 frames, just under one emulated second
  } cases[] = {
      {GK_TEST_GAME_DEVICES_IRQ_DIR, 18},        // reload 65536: 18.2 Hz
      {GK_TEST_GAME_DEVICES_IRQ_1193_DIR, 998},  // reload 1193: about 1000 Hz
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(boot_test_game(c.dir));
    ASSERT_TRUE(run_frames(70));
    EXPECT_EQ(guest_dword(TICK_COUNT), c.count) << c.dir;
  }
}

// A program stuck inside its timer handler (IRQ 0 in service, never acknowledged) with a
// key byte waiting that it never took: after a restart the next program must get its
// timer and keyboard interrupts at once.
TEST(ProgramTest, ARestartStartsWithWorkingInterruptsAndKeyboard) {
  ASSERT_TRUE(boot_test_game(GK_TEST_GAME_DEVICES_IRQ_STUCK_DIR));
  ASSERT_TRUE(run_frames(10));
  kbd_enqueue_scancode(0x1E, 1, 0);
  ASSERT_TRUE(run_frames(60));
  EXPECT_EQ(guest_dword(TICK_COUNT), 1u);
  EXPECT_EQ(pic.isr & 1, 1);

  ASSERT_TRUE(boot_test_game(GK_TEST_GAME_DEVICES_IRQ_DIR));
  ASSERT_TRUE(run_frames(2));
  kbd_enqueue_scancode(0x30, 1, 0);
  ASSERT_TRUE(run_frames(68));
  EXPECT_EQ(guest_dword(TICK_COUNT), 18u);
  EXPECT_EQ(guest_memory[0x604], 1);     // one keyboard interrupt
  EXPECT_EQ(guest_memory[0x610], 0x30);  // with the new key
}

TEST(ProgramTest, BusyWaitOnTheStatusPortCostsNoHostTime) {
  ASSERT_TRUE(boot_test_game(GK_TEST_GAME_DEVICES_RETRACE_DIR));
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(run_frames(100));
  double host_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  uint64_t executed = cpu.cycles - idle_skipped_cycles;
  std::printf("status-port wait: 100 frames, %llu instructions executed, %.1f ms host time\n",
              static_cast<unsigned long long>(executed), host_ms);
  EXPECT_EQ(guest_dword(RETRACE_COUNT) & 0xFFFF, 100u);  // every retrace seen once
  // Polling through every frame would execute about 34 million instructions.
  EXPECT_LT(executed, 100'000u);
}

// Last of the in-process tests: the program-terminated flag stays set after this one.
TEST(ProgramTest, DosExitDuringASliceEndsTheFrameWithoutPresenting) {
  ASSERT_TRUE(boot_test_game(GK_TEST_GAME_DEVICES_EXIT_DIR));
  EXPECT_EQ(run_frame(), 0);
  EXPECT_TRUE(dos_terminated());
  EXPECT_EQ(headless.frames_presented, 0u);
  EXPECT_EQ(frame_clock.emulated_frame_count, 0u);
  uint64_t cycles = cpu.cycles;
  EXPECT_EQ(run_frame(), 0);  // at once: nothing more runs
  EXPECT_EQ(cpu.cycles, cycles);
  EXPECT_EQ(headless.frames_presented, 0u);
}

// ---- through the driver ------------------------------------------------------------

// Unique per process: the same test may run in several builds on one machine at once.
std::string temp_path(const char* name) {
  return ::testing::TempDir() + "devices_" + std::to_string(getpid()) + "_" + name;
}

void write_text(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(DriverTest, KeysArriveOnePerInterruptWithTheGap) {
  std::string keys = temp_path("keys.txt");
  write_text(keys,
             "# after the program has installed its handlers\n"
             "2 press 48 ext\n"
             "2 release 48 ext\n"
             "2 press 1E\n"
             "2 release 1E\n");
  DriverRun run =
      run_driver(std::string(GK_TEST_GAME_DEVICES_KEYS_DIR) + " --frames 50 --keys " + keys);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  std::regex record("([0-9A-F]{2}) ([0-9A-F]{4}) ([0-9A-F]{4})\r?");
  std::istringstream lines(run.output);
  std::vector<unsigned> bytes, entry, ack;
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, record)) continue;
    bytes.push_back(std::stoul(m[1], nullptr, 16));
    entry.push_back(std::stoul(m[2], nullptr, 16));
    ack.push_back(std::stoul(m[3], nullptr, 16));
  }
  EXPECT_EQ(bytes, (std::vector<unsigned>{0xE0, 0x48, 0xE0, 0xC8, 0x1E, 0x9E})) << run.output;
  for (size_t i = 1; i < bytes.size(); i++) {
    // The stopwatch counts down: ticks from the previous acknowledge to this entry.
    unsigned gap = (ack[i - 1] - entry[i]) & 0xFFFF;
    EXPECT_GE(gap, 600u) << "byte " << i;
    EXPECT_LT(gap, 700u) << "byte " << i;
  }
  std::remove(keys.c_str());
}

TEST(DriverTest, ExitCodesAndMessages) {
  std::string missing = temp_path("no_such_folder");
  std::string bad_keys = temp_path("bad_keys.txt");
  write_text(bad_keys, "1 press 1C\n2 press\n");
  // 600 MB that take no room on the disk: refused before a byte is read.
  std::string sparse = temp_path("sparse.pack");
  write_text(sparse, "GKPK");
  std::filesystem::resize_file(sparse, 600ull << 20);
  struct Case {
    std::string args;
    int exit_code;
    std::string output;  // a part of it
  } cases[] = {
      {std::string(GK_TEST_GAME_DEVICES_EXIT_DIR), 0, "0 frames, "},
      {GK_TEST_GAME_DEVICES_EXIT_DIR " --frames 5", 0, ", program ended\n"},
      {GK_TEST_GAME_DEVICES_IRQ_DIR " --frames 3", 0, "gk-headless: 3 frames, "},
      {missing, 1, "GRKL.SQZ was not found in\n" + missing},
      {missing + " --pack " GK_TEST_GAME_DEVICES_EXIT_PACK, 0, ", program ended\n"},
      {missing + " --pack " + missing, 1, "cannot read"},
      {missing + " --pack " + bad_keys, 1, "is not a valid resource pack"},
      {missing + " --pack " + sparse, 1, "sparse.pack is larger than 64 MB"},
      {missing + " --pack /dev/zero", 1, "/dev/zero is larger than 64 MB"},
      {GK_TEST_GAME_DEVICES_IRQ_DIR " --keys /dev/zero", 1, "/dev/zero is larger than 16 MB"},
      {GK_TEST_GAME_DEVICES_DIVIDE_DIR, 3, "Divide error at 0110:0005"},
      // Nothing divides: the program starts at the stub of vector 0 in the ROM area.
      {GK_TEST_GAME_DEVICES_ROM_ENTRY_DIR, 3, "Invalid opcode at F000:0000"},
      {GK_TEST_GAME_DEVICES_IRQ_DIR " --frames x", 1, "--frames needs a number"},
      // Counts beyond 64 bits, or not plain digits, are refused rather than wrapped into a
      // run that never ends.
      {GK_TEST_GAME_DEVICES_IRQ_DIR " --frames 99999999999999999999", 1, "--frames needs a number"},
      {GK_TEST_GAME_DEVICES_IRQ_DIR " --frames 18446744073709551616", 1, "--frames needs a number"},
      {GK_TEST_GAME_DEVICES_IRQ_DIR " --frames ' -1'", 1, "--frames needs a number"},
      {GK_TEST_GAME_DEVICES_IRQ_DIR " --frames +3", 1, "--frames needs a number"},
      {GK_TEST_GAME_DEVICES_IRQ_DIR " --png x.png --every 99999999999999999999", 1,
       "--every needs a number of at least 1"},
      {GK_TEST_GAME_DEVICES_IRQ_DIR " --check-blocks --checks-per-block 99999999999999999999", 1,
       "--checks-per-block needs a number of at least 1"},
      {GK_TEST_GAME_DEVICES_IRQ_DIR " --every 5", 1, "--every needs --png"},
      {GK_TEST_GAME_DEVICES_IRQ_DIR " --keys " + bad_keys, 1,
       "line 2: expected FRAME press|release CODE [ext]"},
      {"", 1, "GAME_DIR is missing"},
      {"--help", 0, "FRAME press|release CODE [ext]"},
  };
  for (const Case& c : cases) {
    DriverRun run = run_driver(c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.args << "\n" << run.output;
    EXPECT_NE(run.output.find(c.output), std::string::npos) << c.args << "\n" << run.output;
  }
  std::remove(bad_keys.c_str());
  std::remove(sparse.c_str());
}

TEST(DriverTest, WritesPicturesAndSound) {
  std::string png = temp_path("shot.png");
  std::string wav = temp_path("sound.wav");
  DriverRun run = run_driver(std::string(GK_TEST_GAME_DEVICES_PICTURE_DIR) +
                             " --frames 20 --every 10 --png " + png + " --wav " + wav);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  for (const std::string& path :
       {png, temp_path("shot_000010.png"), temp_path("shot_000020.png")}) {
    uint32_t w = 0, h = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(read_png(path, &w, &h, &pixels)) << path;
    EXPECT_EQ(w, 320u);
    EXPECT_EQ(h, 200u);
    EXPECT_NE(pixels[0], pixels[size_t(199) * 320]) << path;  // the top line is lit
    EXPECT_EQ(pixels[0], pixels[319]) << path;
    std::remove(path.c_str());
  }
  std::vector<int16_t> sound;
  ASSERT_EQ(read_wav_samples(wav, &sound), 1);
  size_t frames = sound.size() / 2;
  // 20 frames are 0.285 s of emulated time: about 12580 frames at 44100 Hz.
  EXPECT_GT(frames, 11000u);
  EXPECT_LT(frames, 13000u);
  int peak = 0;
  for (int16_t v : sound) peak = std::max(peak, std::abs(int(v)));
  EXPECT_GT(peak, 1000);  // the speaker's square wave
  // Timer channel 2 divides the 1193182 Hz clock by 1193: 1000.15 Hz. The program sets it
  // up in its first frame; the rest holds about 280 periods of 44.1 samples.
  constexpr size_t SAMPLES_PER_FRAME = 629;
  EXPECT_NEAR(measure_frequency_hz(sound, SAMPLES_PER_FRAME), 1000.15, 5.0);
  std::remove(wav.c_str());
}

}  // namespace
