// End to end: our own DOS programs (programs/*.asm) booted by boot_game and run by the
// frame scheduler, once from a game folder and once from a resource pack.
//
// A DOS program that has ended stays ended for the whole process (the host quits), so
// every test here runs one program; ctest starts each test in a process of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cpu/memory.h"
#include "pc/boot.h"
#include "pc/clock.h"
#include "pc/dos/dos.h"
#include "pc/pack.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_folder.h"
#include "tools/headless_host/headless_host.h"
#include "tools/packers/file_io.h"

namespace {

// Offsets in the program's segment 0110h (linear 1100h), as laid out in dos_files.asm.
constexpr uint32_t RESULTS = 0x1100;
constexpr uint32_t AFTER_EXIT = 0x1100 + 0x50;
constexpr uint32_t BUFFER = 0x1100 + 0x52;

// Every file of a folder with its contents.
std::map<std::string, std::vector<uint8_t>> folder_contents(const std::string& dir) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    EXPECT_EQ(read_whole_file(entry.path().string(), &files[entry.path().filename().string()]), 1);
  }
  return files;
}

// Runs frames until the program ends; 1 when it did within `max_frames`.
int run_until_exit(int max_frames) {
  for (int frame = 0; frame < max_frames; ++frame) {
    if (!run_frame()) break;
  }
  return dos_terminated();
}

class DosProgram : public testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(FolderAndPack, DosProgram, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param ? "Pack" : "Folder";
                         });

TEST_P(DosProgram, ServesFilesPrintsAndExits) {
  ASSERT_EQ(dos_terminated(), 0) << "run each test in a process of its own";
  std::string game_dir = GK_TEST_GAME_DOS_FILES_DIR;
  TempFolder empty;
  std::vector<uint8_t> pack;
  if (GetParam() == 1) {
    // Everything from the pack: the folder holds nothing.
    ASSERT_EQ(read_whole_file(GK_TEST_GAME_DOS_FILES_PACK, &pack), 1);
    ASSERT_EQ(pack_open(pack.data(), pack.size()), 1);
    game_dir = empty.str();
  }
  auto before = folder_contents(game_dir);
  std::vector<uint8_t> level;
  ASSERT_EQ(read_whole_file(std::string(GK_TEST_GAME_DOS_FILES_DIR) + "/LEVEL01.DAT", &level), 1);
  ASSERT_EQ(level.size(), 512u);

  ASSERT_TRUE(boot_test_game(game_dir));
  testing::internal::CaptureStderr();
  int ended = run_until_exit(100);
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(ended, 1);

  EXPECT_STREQ(last_dos_message, "DOS file services test");
  EXPECT_NE(err.find("DOS: DOS file services test\n"), std::string::npos) << err;
  struct Result {
    const char* call;
    uint16_t ax;
    uint16_t cf;
  } expected[] = {
      {"open C:\\GRONK2\\LEVELS\\level01.dat", 0x0005, 0},
      {"read 8", 0x0008, 0},
      {"seek to 108h", 0x0108, 0},
      {"read 8", 0x0008, 0},
      {"seek to -1", 0x0019, 1},
      {"seek to end - 2", 0x01FE, 0},
      {"close (AX kept)", 0x3EFE, 0},
      {"open ..\\x", 0x0002, 1},
      {"open CON", 0x0002, 1},
      {"open COM1", 0x0002, 1},
      {"16th open", 0x0014, 0},
      {"17th open", 0x0004, 1},
      {"allocate", 0x0008, 1},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].call);
    EXPECT_EQ(array_word(RESULTS + 4 * uint32_t(i)), expected[i].ax);
    EXPECT_EQ(array_word(RESULTS + 4 * uint32_t(i) + 2), expected[i].cf);
  }
  EXPECT_EQ(array_word(AFTER_EXIT), 0xFFFF) << "ran past the exit";
  EXPECT_EQ(std::memcmp(guest_memory + BUFFER, level.data(), 8), 0);
  EXPECT_EQ(std::memcmp(guest_memory + BUFFER + 8, level.data() + 0x108, 8), 0);

  EXPECT_EQ(folder_contents(game_dir), before);
  pack_open(nullptr, 0);
}

TEST(DosProgram, DivideByZeroEndsTheProcessNamingTheInstruction) {
  EXPECT_EXIT(
      {
        headless_host_reset();
        headless.game_dir = GK_TEST_GAME_DOS_DIVIDE_DIR;
        char error[512] = "";
        if (!boot_game(error, sizeof error)) {
          std::fprintf(stderr, "%s\n", error);
          std::exit(1);
        }
        run_until_exit(10);
        std::exit(0);
      },
      testing::ExitedWithCode(3), "Divide error at 0110:0005");
}

}  // namespace
