// Host work a program can cause: three programs that repeat one DOS or BIOS call without
// end (programs/busy_loop.asm) run frame by frame, and the work the host did for them in
// each frame is counted: writes to the standard error stream, diagnostic lines and scans
// of the game folder. Each stays under a fixed bound per frame, however often the program
// calls. Each test runs one program (an ended program stays ended for the process).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "pc/clock.h"
#include "pc/dos/dos.h"
#include "pc/dos/host_files.h"
#include "pc/error_stream.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_folder.h"
#include "tools/packers/file_io.h"

namespace {

constexpr int FRAMES = 150;  // a little over two emulated seconds

struct HostWork {
  uint64_t write_calls = 0;
  uint64_t diagnostic_lines = 0;
  uint64_t lines_left_out = 0;
  uint64_t bytes_left_out = 0;
  uint64_t folder_scans = 0;
};

HostWork host_work_now() {
  return {error_stream_counters.write_calls, error_stream_counters.diagnostic_lines,
          error_stream_counters.lines_left_out, error_stream_counters.bytes_left_out,
          host_folder_scans};
}

// The most of each kind of work that one frame caused, and the totals over all frames.
struct HostWorkRun {
  HostWork most_in_a_frame;
  HostWork total;
  std::string output;  // what reached the standard error stream
};

HostWorkRun run_counting(int frames) {
  HostWorkRun run;
  HostWork start = host_work_now();
  testing::internal::CaptureStderr();
  for (int i = 0; i < frames; ++i) {
    HostWork before = host_work_now();
    EXPECT_EQ(run_frame(), 1) << "frame " << i;
    HostWork after = host_work_now();
    HostWork& most = run.most_in_a_frame;
    most.write_calls = std::max(most.write_calls, after.write_calls - before.write_calls);
    most.diagnostic_lines =
        std::max(most.diagnostic_lines, after.diagnostic_lines - before.diagnostic_lines);
    most.folder_scans = std::max(most.folder_scans, after.folder_scans - before.folder_scans);
  }
  run.output = testing::internal::GetCapturedStderr();
  HostWork end = host_work_now();
  run.total = {end.write_calls - start.write_calls, end.diagnostic_lines - start.diagnostic_lines,
               end.lines_left_out - start.lines_left_out, end.bytes_left_out - start.bytes_left_out,
               end.folder_scans - start.folder_scans};
  return run;
}

// Writing 64 KB to standard error again and again: at most one write call and one frame's
// share of output per frame, the rest counted and noted once per emulated second.
TEST(HostWork, WritingWithoutEndIsOneWritePerFrame) {
  ASSERT_TRUE(boot_test_game(GK_TEST_GAME_DOS_WRITE_LOOP_DIR));
  HostWorkRun run = run_counting(FRAMES);
  EXPECT_LE(run.most_in_a_frame.write_calls, 1u);
  EXPECT_LE(run.output.size(), FRAMES * (ERROR_STREAM_OUTPUT_BYTES_PER_FRAME + 100));
  EXPECT_GE(run.total.bytes_left_out, FRAMES * 100 * 0xFFFFull) << "the loop ran";
  EXPECT_NE(run.output.find("bytes of program output left out)\n"), std::string::npos);
  EXPECT_EQ(run.output.compare(0, 64, std::string(64, 'x')), 0);
}

// An unserved DOS function and an unserved interrupt in a loop: three lines of each for the
// whole run, the repeats counted.
TEST(HostWork, UnservedCallsWithoutEndAreShownThreeTimes) {
  ASSERT_TRUE(boot_test_game(GK_TEST_GAME_DOS_UNSERVED_LOOP_DIR));
  HostWorkRun run = run_counting(FRAMES);
  EXPECT_LE(run.most_in_a_frame.write_calls, 1u);
  EXPECT_EQ(run.total.diagnostic_lines, 2 * ERROR_STREAM_REPEATS_SHOWN);
  EXPECT_GE(run.total.lines_left_out, FRAMES * 1000ull) << "the loop ran";
  EXPECT_LE(std::count(run.output.begin(), run.output.end(), '\n'),
            2 * ERROR_STREAM_REPEATS_SHOWN + FRAMES / ERROR_STREAM_NOTE_FRAMES + 1);
  EXPECT_NE(run.output.find("int 21h ah=62 not handled (at 0110:0009)\n"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("int 13h ax=0001 not handled\n"), std::string::npos);
  EXPECT_NE(run.output.find("more lines about unserved interrupts and DOS functions left out)"),
            std::string::npos);
}

// Opening a missing file without end in a folder of 3000 files. A folder at rest is
// scanned once; one that changed just before (within the file system's clock tick) once
// per emulated second until it has settled. The file is found within two frames of
// appearing, as when the player inserts the next disk at the game's prompt.
TEST(HostWork, OpeningAMissingFileScansTheFolderOnlyWhenItChanged) {
  std::vector<uint8_t> game;
  ASSERT_EQ(read_whole_file(std::string(GK_TEST_GAME_DOS_OPEN_LOOP_DIR) + "/GRKL.SQZ", &game), 1);
  for (int at_rest : {1, 0}) {
    SCOPED_TRACE(at_rest ? "folder at rest" : "folder just changed");
    TempFolder folder;
    folder.write("GRKL.SQZ", game);
    for (int i = 0; i < 3000; ++i) folder.write("FILE" + std::to_string(i) + ".DAT", {});
    if (at_rest) {
      std::filesystem::last_write_time(
          folder.path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }
    ASSERT_TRUE(boot_test_game(folder.str()));
    HostWorkRun run = run_counting(FRAMES);
    EXPECT_LE(run.most_in_a_frame.folder_scans, 1u);
    if (at_rest) {
      EXPECT_EQ(run.total.folder_scans, 1u);  // the first open
    } else {
      EXPECT_LE(run.total.folder_scans, 1 + FRAMES / 70 + 1);
    }
    EXPECT_EQ(run.total.write_calls, 0u);

    folder.write("late.dat", {1});
    int frames = 0;
    while (frames < 80 && run_frame()) ++frames;
    EXPECT_TRUE(dos_terminated()) << "LATE.DAT was not found";
    EXPECT_LE(frames, 2);
  }
}

}  // namespace
