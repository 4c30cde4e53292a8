// INT 21h called through the service stub path on a guest stack, over a temporary game
// folder served by the headless host.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "pc/dos/dos.h"
#include "pc/pack.h"
#include "tests/dos/service_frame.h"
#include "tests/support/captured_stderr.h"
#include "tests/support/temp_folder.h"
#include "tools/headless_host/headless_host.h"
#include "tools/packers/pack_write.h"

namespace {

constexpr uint16_t DATA_SEGMENT = 0x2000;
constexpr uint16_t NAME_OFFSET = 0x0100;
constexpr uint16_t BUFFER_OFFSET = 0x1000;

// Bytes 0, 1, 2, ... (mod 251, so that no 256-byte period hides an offset error).
std::vector<uint8_t> counting_bytes(size_t n) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i % 251);
  return bytes;
}

class DosServices : public ::testing::Test {
 protected:
  TempFolder folder;
  std::vector<uint8_t> data = counting_bytes(0x300);

  void SetUp() override {
    headless_host_reset();
    headless.game_dir = folder.str();
    clear_machine_for_services();
    unsetenv("GK_DOSLOG");
    dos_reset_handles();
    folder.write("Data.Bin", data);
  }
  void TearDown() override { dos_reset_handles(); }

  // INT 21h with AX and the other registers given; returns CF.
  int int21(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    cpu.ds = DATA_SEGMENT;
    return call_service_with(0x21, ax, bx, cx, dx) & FLAG_CF;
  }
  int open(const char* name) {
    put_guest_text(DATA_SEGMENT, NAME_OFFSET, name);
    return int21(0x3D00, 0, 0, NAME_OFFSET);
  }
};

// The file functions over both sources: the game folder (0) and the resource pack (1),
// with the folder then holding none of the files.
class DosFiles : public DosServices, public testing::WithParamInterface<int> {
 protected:
  std::vector<uint8_t> big = counting_bytes(0x10000);
  std::vector<uint8_t> pack;

  void SetUp() override {
    DosServices::SetUp();
    if (GetParam() == 1) {
      std::filesystem::remove(folder.path / "Data.Bin");
      ASSERT_EQ(pack_write({{"GRKL.SQZ", {0}}, {"DATA.BIN", data}, {"BIG.DAT", big}}, &pack), 1);
      ASSERT_EQ(pack_open(pack.data(), pack.size()), 1);
    } else {
      folder.write("BIG.DAT", big);
    }
  }
  void TearDown() override {
    DosServices::TearDown();
    pack_open(nullptr, 0);
  }
};

INSTANTIATE_TEST_SUITE_P(FolderAndPack, DosFiles, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param ? "Pack" : "Folder";
                         });

TEST_F(DosServices, PrintStringKeepsAtMost255Characters) {
  std::string text(300, 'x');
  text[0] = 'A';
  put_guest_text(DATA_SEGMENT, 0x10, (text + "$").c_str());
  testing::internal::CaptureStderr();
  int21(0x0900, 0, 0, 0x10);
  std::string err = captured_stderr();
  EXPECT_EQ(std::string(last_dos_message), text.substr(0, 255));
  EXPECT_EQ(err, "DOS: " + text.substr(0, 255) + "\n");

  put_guest_text(DATA_SEGMENT, 0x10, "FATAL: no memory$ignored");
  testing::internal::CaptureStderr();
  int21(0x0900, 0, 0, 0x10);
  EXPECT_EQ(captured_stderr(), "DOS: FATAL: no memory\n");
  EXPECT_STREQ(last_dos_message, "FATAL: no memory");
}

TEST_F(DosServices, RegisterOnlyFunctions) {
  headless.use_fixed_time = true;
  headless.fixed_time = {2026, 12, 15, 2, 23, 59, 7};  // Tuesday
  struct Case {
    uint16_t ax_in;
    uint16_t ax, bx, cx, dx;
    int cf;
  } cases[] = {
      {0x0BFF, 0x0B00, 0x1111, 0x2222, 0x3333, 0},  // input status: nothing waiting
      {0x19FF, 0x1902, 0x1111, 0x2222, 0x3333, 0},  // current drive C:
      {0x2A00, 0x2A02, 0x1111, 2026, 0x0C0F, 0},    // date, Tuesday
      {0x2C00, 0x2C00, 0x1111, 0x173B, 0x0700, 0},  // time
      {0x3000, 0x0005, 0x0000, 0x0000, 0x3333, 0},  // DOS 5.0
      {0x4400, 0x4400, 0x1111, 0x2222, 0x0080, 0},  // device control
      {0x4800, 0x0008, 0x0000, 0x2222, 0x3333, 1},  // no memory to allocate
      {0x4900, 0x4900, 0x1111, 0x2222, 0x3333, 0},  // free
      {0x4A00, 0x4A00, 0x1111, 0x2222, 0x3333, 0},  // resize
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "AX=" << std::hex << c.ax_in);
    // The caller's CF is set beforehand for 44h, 49h, 4Ah so that clearing shows.
    uint16_t flags = call_service_with(0x21, c.ax_in, 0x1111, 0x2222, 0x3333, 0x0203);
    EXPECT_EQ(cpu.ax, c.ax);
    EXPECT_EQ(cpu.bx, c.bx);
    EXPECT_EQ(cpu.cx, c.cx);
    EXPECT_EQ(cpu.dx, c.dx);
    if (c.ax_in >= 0x4400) {
      EXPECT_EQ(flags & FLAG_CF, c.cf);
    }
  }
}

TEST_F(DosServices, SetAndGetInterruptVector) {
  cpu.ds = 0x0130;
  cpu.ax = 0x2508;
  cpu.dx = 0x1234;
  call_service(0x21);
  EXPECT_EQ(mem_read_word_linear(0x20), 0x1234);
  EXPECT_EQ(mem_read_word_linear(0x22), 0x0130);
  cpu.ax = 0x3508;
  cpu.bx = 0;
  cpu.es = 0;
  call_service(0x21);
  EXPECT_EQ(cpu.bx, 0x1234);
  EXPECT_EQ(cpu.es, 0x0130);
}

// The line names the caller's INT 21h instruction, and the caller learns that DOS has no
// such function. A caller that repeats the call gets its line three times; the repeats
// after that are counted and the count is told when the program ends.
TEST_F(DosServices, UnknownFunctionIsLoggedAndFails) {
  error_stream_reset();
  mem_write_byte(TEST_CALLER_CS, TEST_CALLER_IP - 2, 0xCD);  // INT 21h before the return address
  mem_write_byte(TEST_CALLER_CS, TEST_CALLER_IP - 1, 0x21);
  testing::internal::CaptureStderr();
  cpu.ax = 0x6201;
  uint16_t flags = call_service(0x21);
  EXPECT_EQ(captured_stderr(), "int 21h ah=62 not handled (at 0110:0040)\n");
  EXPECT_EQ(cpu.ax, DOS_ERROR_INVALID_FUNCTION);
  EXPECT_TRUE(flags & FLAG_CF);

  testing::internal::CaptureStderr();
  for (int i = 0; i < 10; ++i) call_service_with(0x21, 0x6200, 0, 0, 0);
  call_service_with(0x21, 0xEE00, 0, 0, 0);  // another function has lines of its own
  error_stream_finish();
  EXPECT_EQ(captured_stderr(),
            "int 21h ah=62 not handled (at 0110:0040)\n"
            "int 21h ah=62 not handled (at 0110:0040)\n"
            "int 21h ah=ee not handled (at 0110:0040)\n"
            "(8 more lines about unserved interrupts and DOS functions left out)\n");
}

TEST_F(DosServices, TerminationStopsTheSliceAndStaysSet) {
  for (uint16_t ax : {uint16_t(0x4C00), uint16_t(0x0000)}) {
    EXPECT_EXIT(
        {
          cpu.ax = ax;
          call_service(0x21);
          std::exit(cpu.stop == 1 && dos_terminated() == 1 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
  }
  EXPECT_EXIT(
      {
        call_service(0x20);
        std::exit(cpu.stop == 1 && dos_terminated() == 1 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(dos_terminated(), 0);
}

TEST_P(DosFiles, OpenFindsTheFileByItsBaseNameInAnyCase) {
  for (const char* name :
       {"DATA.BIN", "data.bin", "C:\\GRONK2\\DATA.BIN", "C:DATA.BIN", "d:/x/y/Data.Bin"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(open(name), 0);
    EXPECT_EQ(cpu.ax, 5);
    EXPECT_EQ(int21(0x3E00, 5), 0);
  }
}

TEST_F(DosServices, NamesOutsideTheFolderOrOfDevicesAreNotFound) {
  folder.write("x", {1});  // beside the game folder
  headless.game_dir = (folder.path / "game").string();
  std::filesystem::create_directories(folder.path / "game" / "SUB");
  // A regular file that Windows would take for the console: never served.
  folder.write("game/CON", {1});
  folder.write("game/COM1.DAT", {1});
  for (const char* name : {"..\\x", "../x", "..", ".", "", "C:", "GAME\\", "CON", "con.txt", "COM1",
                           "COM1.DAT", "AUX", "NUL", "PRN", "LPT1", "SUB", "MISSING"}) {
    SCOPED_TRACE(name);
    cpu.ax = 0;
    EXPECT_EQ(open(name), 1);
    EXPECT_EQ(cpu.ax, 0x02);
  }
}

// Symbolic links are followed only as far as the game folder reaches: a link to a file
// outside it is not found, a link to a file inside it is; the folder itself may be a link.
TEST_F(DosServices, LinksLeadNowhereOutsideTheFolder) {
  folder.write("SECRET.TXT", {7});
  folder.write("real/game/DATA.DAT", {1, 2});
  folder.write("real/game/sub/DEEP.DAT", {3});
  const std::filesystem::path game = folder.path / "real" / "game";
  std::filesystem::create_symlink("../../SECRET.TXT", game / "LINK.TXT");
  std::filesystem::create_symlink(folder.path / "SECRET.TXT", game / "ABS.TXT");
  std::filesystem::create_symlink("..", game / "UP");
  std::filesystem::create_symlink("DATA.DAT", game / "ALIAS.DAT");
  std::filesystem::create_symlink("sub/DEEP.DAT", game / "DEEP.DAT");
  std::filesystem::create_directory_symlink(game, folder.path / "linked_game");
  struct Case {
    const char* name;
    int found;
  } cases[] = {{"LINK.TXT", 0}, {"ABS.TXT", 0},   {"UP", 0},      {"..\\SECRET.TXT", 0},
               {"DATA.DAT", 1}, {"ALIAS.DAT", 1}, {"DEEP.DAT", 1}};
  for (const std::filesystem::path& dir : {game, folder.path / "linked_game"}) {
    headless.game_dir = dir.string();
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << dir << " " << c.name);
      EXPECT_EQ(open(c.name), c.found ? 0 : 1);
      if (c.found) {
        EXPECT_EQ(int21(0x3F00, cpu.ax, 1, BUFFER_OFFSET), 0);
        EXPECT_NE(mem_read_byte(DATA_SEGMENT, BUFFER_OFFSET), 7);
        dos_reset_handles();
      } else {
        EXPECT_EQ(cpu.ax, DOS_ERROR_FILE_NOT_FOUND);
      }
    }
  }
}

TEST_P(DosFiles, SixteenHandlesAtMost) {
  for (uint16_t i = 0; i < 16; ++i) {
    ASSERT_EQ(open("DATA.BIN"), 0);
    EXPECT_EQ(cpu.ax, 5 + i);
  }
  EXPECT_EQ(open("DATA.BIN"), 1);
  EXPECT_EQ(cpu.ax, 0x04);
  EXPECT_EQ(int21(0x3E00, 5), 0);
  EXPECT_EQ(open("DATA.BIN"), 0);
  EXPECT_EQ(cpu.ax, 5);
  // A new boot closes them all.
  dos_reset_handles();
  EXPECT_EQ(open("DATA.BIN"), 0);
  EXPECT_EQ(cpu.ax, 5);
}

TEST_F(DosServices, InvalidHandles) {
  for (uint16_t function : {uint16_t(0x3E00), uint16_t(0x3F00), uint16_t(0x4200)}) {
    for (uint16_t handle : {0, 4, 5, 20, 21, 0xFFFF}) {
      SCOPED_TRACE(testing::Message() << std::hex << function << " handle " << handle);
      EXPECT_EQ(int21(function, handle, 0x10, BUFFER_OFFSET), 1);
      EXPECT_EQ(cpu.ax, 0x06);
    }
  }
}

TEST_P(DosFiles, ReadsAndSeeks) {
  ASSERT_EQ(open("DATA.BIN"), 0);
  uint16_t handle = cpu.ax;
  // Seek to size - 10h, read 100h: 10h bytes, then 0 bytes with CF clear.
  EXPECT_EQ(int21(0x4200, handle, 0, 0x02F0), 0);
  EXPECT_EQ(cpu.ax, 0x02F0);
  EXPECT_EQ(cpu.dx, 0);
  EXPECT_EQ(int21(0x3F00, handle, 0x100, BUFFER_OFFSET), 0);
  EXPECT_EQ(cpu.ax, 0x10);
  for (int i = 0; i < 0x10; ++i) {
    EXPECT_EQ(mem_read_byte(DATA_SEGMENT, uint16_t(BUFFER_OFFSET + i)), data[0x2F0 + i]);
  }
  EXPECT_EQ(int21(0x3F00, handle, 0x100, BUFFER_OFFSET), 0);
  EXPECT_EQ(cpu.ax, 0);
  // Back from the current position, then a read in the middle.
  EXPECT_EQ(int21(0x4201, handle, 0xFFFF, 0xFE00), 0);
  EXPECT_EQ(cpu.ax, 0x0100);
  EXPECT_EQ(int21(0x3F00, handle, 3, BUFFER_OFFSET), 0);
  EXPECT_EQ(cpu.ax, 3);
  EXPECT_EQ(mem_read_byte(DATA_SEGMENT, BUFFER_OFFSET), data[0x100]);
  EXPECT_EQ(mem_read_byte(DATA_SEGMENT, BUFFER_OFFSET + 2), data[0x102]);
}

// A table of (origin, CX:DX) steps with the expected DX:AX or error.
TEST_P(DosFiles, SeekTable) {
  struct Step {
    uint8_t origin;
    uint32_t distance;
    int cf;
    uint32_t result;  // new position, or the error code
  } steps[] = {
      {0, 0x00000010, 0, 0x10},
      {0, 0xFFFFFFFF, 1, 0x19},   // before the start
      {1, 0x00000000, 0, 0x10},   // the failed seek left the position alone
      {2, 0xFFFFFFFF, 0, 0x2FF},  // end - 1
      {2, 0x00000100, 0, 0x400},  // beyond the end is allowed
      {1, 0xFFFFFB00, 1, 0x19},   // current - 500h
      {5, 0x00000000, 0, 0x300},  // any other origin is the end
      {0, 0x7FFFFFFF, 0, 0x7FFFFFFF},
      {1, 0x7FFFFFFF, 0, 0xFFFFFFFE},  // computed in 64 bits: no sign wrap
      {1, 0x00000002, 1, 0x19},        // 4 GB is past what DX:AX can tell
  };
  ASSERT_EQ(open("DATA.BIN"), 0);
  uint16_t handle = cpu.ax;
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message()
                 << "origin " << int(s.origin) << " distance " << std::hex << s.distance);
    int cf = int21(uint16_t(0x4200 | s.origin), handle, uint16_t(s.distance >> 16),
                   uint16_t(s.distance));
    EXPECT_EQ(cf, s.cf);
    if (s.cf) {
      EXPECT_EQ(cpu.ax, s.result);
    } else {
      EXPECT_EQ((uint32_t(cpu.dx) << 16) | cpu.ax, s.result);
    }
  }
  // A read far beyond the end returns nothing.
  EXPECT_EQ(int21(0x3F00, handle, 0x10, BUFFER_OFFSET), 0);
  EXPECT_EQ(cpu.ax, 0);
}

TEST_P(DosFiles, ReadRunsAcrossTheSegmentEndIntoTheVgaWindow) {
  ASSERT_EQ(open("BIG.DAT"), 0);
  uint16_t handle = cpu.ax;
  cpu.ds = 0x9000;
  EXPECT_EQ(call_service_with(0x21, 0x3F00, handle, 0xFFFF, 0x8000) & FLAG_CF, 0);
  EXPECT_EQ(cpu.ax, 0xFFFF);
  // 98000h-9FFFFh hold the first 8000h bytes; the rest went to the VGA window, not to
  // offsets 0000h-7FFEh of segment 9000h.
  EXPECT_EQ(guest_memory[0x98000], 0);
  EXPECT_EQ(guest_memory[0x9FFFF], uint8_t(0x7FFF % 251));
  EXPECT_EQ(guest_memory[0x90000], 0);
  EXPECT_EQ(guest_memory[0xA0000], 0);  // the array behind the window stays untouched
}

// Handles 1 and 2 reach the error stream; the other standard devices take the bytes and
// drop them; an open file is read-only and refuses them; any other handle is invalid.
TEST_F(DosServices, WritesGoOnlyToTheStandardDevices) {
  put_guest_text(DATA_SEGMENT, 0x10, "abc", false);
  ASSERT_EQ(open("DATA.BIN"), 0);
  ASSERT_EQ(cpu.ax, 5);
  struct Case {
    uint16_t handle, count;
    int cf;
    uint16_t ax;
  } cases[] = {
      {2, 3, 0, 3},    {1, 2, 0, 2},     {0, 3, 0, 3},     {3, 3, 0, 3},
      {4, 3, 0, 3},    {1, 0, 0, 0},     {5, 3, 1, 0x05},  {5, 0, 1, 0x05},
      {6, 3, 1, 0x06}, {20, 3, 1, 0x06}, {99, 3, 1, 0x06}, {0xFFFF, 3, 1, 0x06},
  };
  testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "handle " << c.handle << " count " << c.count);
    EXPECT_EQ(int21(0x4000, c.handle, c.count, 0x10), c.cf);
    EXPECT_EQ(cpu.ax, c.ax);
  }
  EXPECT_EQ(captured_stderr(), "abcab");
  // The file itself is unchanged.
  EXPECT_EQ(std::filesystem::file_size(folder.path / "Data.Bin"), data.size());
}

TEST_F(DosServices, DosLogTracesCallsAndOpens) {
  setenv("GK_DOSLOG", "", 1);
  dos_reset_handles();
  unsetenv("GK_DOSLOG");
  testing::internal::CaptureStderr();
  open("C:\\DATA.BIN");
  open("NOPE.BIN");
  std::vector<uint8_t> pack;
  ASSERT_EQ(pack_write({{"PACKED.BIN", {1}}}, &pack), 1);
  ASSERT_EQ(pack_open(pack.data(), pack.size()), 1);
  open("packed.bin");
  pack_open(nullptr, 0);
  std::string err = captured_stderr();
  EXPECT_EQ(err,
            "int21 ax=3d00 bx=0000 cx=0000 dx=0100\nopen C:\\DATA.BIN -> ok\n"
            "int21 ax=3d00 bx=0000 cx=0000 dx=0100\nopen NOPE.BIN -> missing\n"
            "int21 ax=3d00 bx=0000 cx=0000 dx=0100\nopen packed.bin -> pack\n");
  dos_reset_handles();  // the variable is gone: no more tracing
  testing::internal::CaptureStderr();
  open("DATA.BIN");
  EXPECT_EQ(captured_stderr(), "");
}

}  // namespace
