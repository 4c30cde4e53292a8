// Boot: the memory picture and registers after loading a synthetic MZ program, the
// refusal of damaged files, and boot_game over a game folder.
#include "pc/boot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "cpu/cpu.h"
#include "cpu/memory.h"
#include "game/code_listing.h"
#include "game/memory_picture.h"
#include "game/sound/entry_points.h"
#include "game/system/entry_points.h"
#include "pc/clock.h"
#include "pc/dos/dos.h"
#include "pc/keyboard.h"
#include "pc/pack.h"
#include "pc/ports.h"
#include "pc/vga/vga.h"
#include "tests/support/captured_stderr.h"
#include "tests/support/temp_folder.h"
#include "tools/headless_host/headless_host.h"
#include "tools/packers/mz_build.h"
#include "tools/packers/pack_write.h"
#include "tools/packers/sqz_pack.h"

namespace {

constexpr const char* DAMAGED = "GRKL.SQZ is damaged or not the expected version.";
// The program inside GRKL.SQZ is no file of the user's: the message names the file they have.
constexpr const char* TRUNCATED = "GRKL.SQZ is damaged: the program inside it is truncated.";

struct TestProgram {
  std::vector<uint8_t> module;
  MzBuildOptions options;
};

void put_le16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
  bytes[offset] = uint8_t(value);
  bytes[offset + 1] = uint8_t(value >> 8);
}

std::vector<uint8_t> build_mz(const TestProgram& p) {
  std::vector<uint8_t> image;
  EXPECT_EQ(mz_build(p.module.data(), p.module.size(), p.options, &image), 1);
  return image;
}

std::vector<uint8_t> wrap_sqz(const std::vector<uint8_t>& image) {
  std::vector<uint8_t> packed;
  EXPECT_EQ(sqz_pack_huffman(image.data(), image.size(), &packed), 1);
  return packed;
}

TestProgram small_program() {
  TestProgram p;
  p.module.assign(0x300, 0);
  for (size_t i = 0; i < p.module.size(); ++i) p.module[i] = uint8_t(0x40 + i % 64);
  put_le16(p.module, 0x05, 0x1234);   // patched by the relocation 0000:0005
  put_le16(p.module, 0x212, 0x0002);  // patched by the relocation 0020:0012
  p.options.relocations = {{0x0000, 0x0005}, {0x0020, 0x0012}};
  p.options.cs = 0x0001;
  p.options.ip = 0x0008;
  p.options.ss = 0x0030;
  p.options.sp = 0x0200;
  return p;
}

int load(const std::vector<uint8_t>& image, std::string* message) {
  std::vector<uint8_t> packed = wrap_sqz(image);
  char error[512] = "untouched";
  int ok = boot_load_sqz(packed.data(), packed.size(), error, sizeof error);
  *message = error;
  return ok;
}

bool all_memory_zero() {
  for (uint32_t i = 0; i < GUEST_MEMORY_SIZE; ++i) {
    if (guest_memory[i] != 0) return false;
  }
  return true;
}

TEST(Boot, MemoryPictureAndRegisters) {
  cpu.ax = 0x5555;  // left over from a previous run
  cpu.cycles = 99;
  guest_memory[0x50000] = 0xEE;
  std::string message;
  ASSERT_EQ(load(build_mz(small_program()), &message), 1) << message;

  EXPECT_EQ(cpu.cs, 0x0111);
  EXPECT_EQ(cpu.ip, 0x0008);
  EXPECT_EQ(cpu.ss, 0x0140);
  EXPECT_EQ(cpu.sp, 0x0200);
  EXPECT_EQ(cpu.ds, 0x0100);
  EXPECT_EQ(cpu.es, 0x0100);
  EXPECT_EQ(cpu.flags, 0x0202);
  for (uint16_t reg : {cpu.ax, cpu.bx, cpu.cx, cpu.dx, cpu.bp, cpu.si, cpu.di}) EXPECT_EQ(reg, 0);
  EXPECT_EQ(cpu.cycles, 0u);
  EXPECT_EQ(cpu.halted | cpu.stop | cpu.irq_check, 0u);

  // Vector table and stubs: vector n is F000:4n, and F1h n CFh 90h lies there.
  for (uint32_t n = 0; n < 256; ++n) {
    ASSERT_EQ(array_word(4 * n), 4 * n);
    ASSERT_EQ(array_word(4 * n + 2), 0xF000);
    ASSERT_EQ(guest_memory[0xF0000 + 4 * n], 0xF1);
    ASSERT_EQ(guest_memory[0xF0000 + 4 * n + 1], n);
    ASSERT_EQ(guest_memory[0xF0000 + 4 * n + 2], 0xCF);
    ASSERT_EQ(guest_memory[0xF0000 + 4 * n + 3], 0x90);
  }
  EXPECT_EQ(mem_read_word(0xF000, 0x0084), 0x21F1);
  EXPECT_EQ(mem_read_word(0xF000, 0x0086), 0x90CF);

  // BIOS data area, model byte.
  EXPECT_EQ(mem_read_word(0x0040, 0x0010), 0x0026);
  EXPECT_EQ(mem_read_word(0x0040, 0x0013), 640);
  EXPECT_EQ(guest_memory[0x449], 0x03);
  EXPECT_EQ(array_word(0x44A), 0x0050);
  EXPECT_EQ(array_word(0x463), 0x03D4);
  EXPECT_EQ(array_word(0x46C) | array_word(0x46E), 0);
  EXPECT_EQ(guest_memory[0x484], 0x18);
  EXPECT_EQ(guest_memory[0xFFFFE], 0xFC);

  // Program segment prefix.
  EXPECT_EQ(guest_memory[0x1000], 0xCD);
  EXPECT_EQ(guest_memory[0x1001], 0x20);
  EXPECT_EQ(array_word(0x1002), 0xA000);
  EXPECT_EQ(guest_memory[0x1080], 0x00);
  EXPECT_EQ(guest_memory[0x1081], 0x0D);

  // The module with both relocations applied (+0110h), the rest unchanged.
  EXPECT_EQ(array_word(0x1105), 0x1344);
  EXPECT_EQ(array_word(0x1100 + 0x212), 0x0112);
  EXPECT_EQ(guest_memory[0x1100], 0x40);
  EXPECT_EQ(guest_memory[0x1100 + 0x2FF], uint8_t(0x40 + 0x2FF % 64));

  // Everything not listed above is zero: the rest of the first page, from the module's
  // end to the top of conventional memory, and the ROM area below the stubs.
  std::vector<std::pair<uint32_t, uint32_t>> zero_ranges = {
      {0x400, 0x410},     {0x486, 0x1000},    {0x1082, 0x1100},   {0x1400, 0xA0000},
      {0xC0000, 0xF0000}, {0xF0400, 0xFFFFE}, {0xFFFFF, 0x110000}};
  for (auto [from, to] : zero_ranges) {
    for (uint32_t i = from; i < to; ++i) ASSERT_EQ(guest_memory[i], 0) << std::hex << i;
  }
}

TEST(Boot, LastPageOfZeroBytesCountsAsAFullPage) {
  TestProgram p;
  p.module.assign(1024 - 0x20, 0x11);
  p.module.back() = 0x77;
  std::vector<uint8_t> image = build_mz(p);
  ASSERT_EQ(image.size(), 1024u);
  EXPECT_EQ(image[2] | image[3], 0);  // last page: 0 bytes, i.e. 512
  std::string message;
  ASSERT_EQ(load(image, &message), 1) << message;
  EXPECT_EQ(guest_memory[0x1100 + 1024 - 0x20 - 1], 0x77);

  image.pop_back();  // one byte short of the size the header gives
  EXPECT_EQ(load(image, &message), 0);
  EXPECT_EQ(message, TRUNCATED);
}

// Each damaged file is refused with its message and leaves memory clear and the
// processor reset; none reads or writes outside its buffers (the sanitizer build runs
// this too).
TEST(Boot, DamagedFilesAreRefused) {
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    const char* message;
  };
  std::vector<uint8_t> good = build_mz(small_program());
  auto with_word = [&](size_t offset, uint16_t value) {
    std::vector<uint8_t> image = good;
    put_le16(image, offset, value);
    return image;
  };
  TestProgram at_stubs;
  at_stubs.module.assign(0xF0000 - 0x1100 + 1, 0x90);  // one byte into F000:0000
  TestProgram below_stubs;
  below_stubs.module.assign(0xF0000 - 0x1100, 0x90);
  TestProgram high_relocation = small_program();
  high_relocation.options.relocations = {{0xFFFF, 0xF000}};  // (FFFFh + 0110h) x 16 + F000h
  TestProgram straddling_relocation = small_program();
  straddling_relocation.options.relocations = {{0xFEF0, 0xFFFF}};  // word at 10FFFFh-110000h
  TestProgram stub_relocation = small_program();
  stub_relocation.options.relocations = {{0xEEF0, 0x0084}};  // the INT 21h stub at F000:0084
  TestProgram beyond_module = small_program();
  beyond_module.options.relocations = {{0x0000, 0x0300}};  // the first word after the module
  TestProgram across_module_end = small_program();
  across_module_end.options.relocations = {{0x0000, 0x02FF}};  // its high byte is outside

  std::vector<Case> cases = {
      {"shorter than 64 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 63), DAMAGED},
      {"no MZ", with_word(0, 0x4D5A), DAMAGED},
      {"no pages", with_word(0x04, 0), DAMAGED},
      {"more pages than data", with_word(0x04, 3), TRUNCATED},
      {"last page beyond the data", with_word(0x02, 0x1FF), TRUNCATED},
      {"header beyond the image", with_word(0x08, 0x40), DAMAGED},
      {"relocation table beyond the image", with_word(0x18, uint16_t(good.size() - 4)), DAMAGED},
      {"relocation count beyond the image", with_word(0x06, 0xFFFF), DAMAGED},
      {"relocation above guest memory", build_mz(high_relocation), DAMAGED},
      {"relocated word across the top of memory", build_mz(straddling_relocation), DAMAGED},
      {"relocation into the service stubs", build_mz(stub_relocation), DAMAGED},
      {"relocation beyond the load module", build_mz(beyond_module), DAMAGED},
      {"relocated word across the module's end", build_mz(across_module_end), DAMAGED},
      {"module into the service stubs", build_mz(at_stubs), DAMAGED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string message;
    EXPECT_EQ(load(c.image, &message), 0);
    EXPECT_EQ(message, c.message);
    EXPECT_TRUE(all_memory_zero());
    EXPECT_EQ(cpu.cs | cpu.ip | cpu.ss | cpu.sp, 0);
  }

  // The largest module that stops short of the stubs still loads.
  std::string message;
  EXPECT_EQ(load(build_mz(below_stubs), &message), 1) << message;
  EXPECT_EQ(guest_memory[0xEFFFF], 0x90);
  EXPECT_EQ(guest_memory[0xF0000], 0xF1);

  // So does a relocation of the module's last word.
  TestProgram last_word = small_program();
  last_word.options.relocations = {{0x0000, 0x02FE}};
  EXPECT_EQ(load(build_mz(last_word), &message), 1) << message;
  EXPECT_EQ(array_word(0x1100 + 0x2FE), uint16_t(0x7F7E + 0x0110));
}

TEST(Boot, PackedDataThatDoesNotUnpackIsDamaged) {
  std::vector<uint8_t> packed = wrap_sqz(build_mz(small_program()));
  std::vector<std::vector<uint8_t>> inputs = {
      {},                                                      // an empty file
      {0x00, 0x00},                                            // shorter than a header
      std::vector<uint8_t>(packed.begin(), packed.end() - 1),  // stream ends early
      {0x00, 0x20, 0x40, 0x00, 0x00, 0x00},                    // unknown method
  };
  for (const std::vector<uint8_t>& input : inputs) {
    char error[512] = "";
    EXPECT_EQ(boot_load_sqz(input.data(), input.size(), error, sizeof error), 0);
    EXPECT_STREQ(error, DAMAGED);
  }
  // Larger than any real game file: refused before it is unpacked.
  std::vector<uint8_t> huge(16 * 1024 * 1024 + 1, 0);
  std::copy(packed.begin(), packed.end(), huge.begin());
  char error[512] = "";
  EXPECT_EQ(boot_load_sqz(huge.data(), huge.size(), error, sizeof error), 0);
  EXPECT_STREQ(error, DAMAGED);
}

TEST(Boot, MessageIsTruncatedToTheBuffer) {
  char error[8];
  std::memset(error, 'x', sizeof error);
  EXPECT_EQ(boot_load_sqz(nullptr, 0, error, sizeof error), 0);
  EXPECT_STREQ(error, "GRKL.SQ");
}

class BootGame : public ::testing::Test {
 protected:
  TempFolder folder;
  void SetUp() override {
    headless_host_reset();
    headless.game_dir = folder.str();
    unsetenv("GK_INTERP");
    unsetenv("GK_PORTLOG");
  }
  void TearDown() override {
    unsetenv("GK_INTERP");
    unsetenv("GK_PORTLOG");
    pack_open(nullptr, 0);
  }
  // The pack bytes must outlive the index.
  std::vector<uint8_t> pack;
  void open_pack(const std::vector<PackWriteEntry>& entries) {
    ASSERT_EQ(pack_write(entries, &pack), 1);
    ASSERT_EQ(pack_open(pack.data(), pack.size()), 1);
  }
  int boot(std::string* message) {
    char error[512] = "";
    int ok = boot_game(error, sizeof error);
    *message = error;
    return ok;
  }
};

TEST_F(BootGame, MissingFileNamesTheFolder) {
  folder.write("GRKL.EXE", {1, 2, 3});
  guest_memory[0x2000] = 1;
  std::string message;
  EXPECT_EQ(boot(&message), 0);
  EXPECT_EQ(message, "GRKL.SQZ was not found in\n" + folder.str());
  EXPECT_TRUE(all_memory_zero());
}

// A GRKL.SQZ that is there but no file, or that cannot be opened, is not reported missing:
// the user would look for a file that is in plain sight. A link to nothing, or through a
// file (a file taken for a folder), leaves nothing there.
TEST_F(BootGame, AFolderOrDeviceOfTheNameIsNoFile) {
  const std::string not_a_file =
      "GRKL.SQZ in\n" + folder.str() + "\nis a folder or a device, not the game file.";
  const std::string not_found = "GRKL.SQZ was not found in\n" + folder.str();
  const std::string unreadable = "GRKL.SQZ in\n" + folder.str() + "\ncannot be opened.";
  struct Case {
    const char* what;
    void (*make)(const std::filesystem::path& at);
    const std::string& message;
  };
  const Case cases[] = {
      {"a folder",
       [](const std::filesystem::path& at) { std::filesystem::create_directories(at / "inside"); },
       not_a_file},
      {"a device",
       [](const std::filesystem::path& at) { std::filesystem::create_symlink("/dev/zero", at); },
       not_a_file},
      {"a named pipe", [](const std::filesystem::path& at) { mkfifo(at.c_str(), 0600); },
       not_a_file},
      {"a link to nothing",
       [](const std::filesystem::path& at) { std::filesystem::create_symlink("missing", at); },
       not_found},
      {"a link through a file",
       [](const std::filesystem::path& at) {
         std::ofstream(at.parent_path() / "readme.txt") << "text";
         std::filesystem::create_symlink("readme.txt/grkl.sqz", at);
       },
       not_found},
      {"a link to itself",
       [](const std::filesystem::path& at) { std::filesystem::create_symlink("grkl.sqz", at); },
       unreadable},
      {"a loop of two links",
       [](const std::filesystem::path& at) {
         std::filesystem::create_symlink("other", at);
         std::filesystem::create_symlink("grkl.sqz", at.parent_path() / "other");
       },
       unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path at = folder.path / "grkl.sqz";
    std::filesystem::remove_all(at);
    c.make(at);
    guest_memory[0x2000] = 1;
    std::string message;
    EXPECT_EQ(boot(&message), 0);
    EXPECT_EQ(message, c.message);
    EXPECT_TRUE(all_memory_zero());
    char error[512] = "unchanged";
    EXPECT_EQ(boot_check_game_file(error, sizeof error), 0);
    EXPECT_EQ(std::string(error), c.message);
  }
}

TEST_F(BootGame, EmptyAndOversizedFilesAreDamaged) {
  std::string message;
  folder.write("GRKL.SQZ", {});
  EXPECT_EQ(boot(&message), 0);
  EXPECT_EQ(message, DAMAGED);
  std::filesystem::resize_file(folder.path / "GRKL.SQZ", 16 * 1024 * 1024 + 1);
  EXPECT_EQ(boot(&message), 0);
  EXPECT_EQ(message, DAMAGED);
}

TEST_F(BootGame, FileIsFoundInAnyCase) {
  folder.write("grkl.sqz", wrap_sqz(build_mz(small_program())));
  std::string message;
  ASSERT_EQ(boot(&message), 1) << message;
  EXPECT_EQ(cpu.cs, 0x0111);
  EXPECT_EQ(array_word(0x1105), 0x1344);
}

TEST_F(BootGame, ThePackComesBeforeTheFolder) {
  folder.write("GRKL.SQZ", {1, 2, 3});  // damaged: never read
  open_pack({{"DATA.BIN", {9}}, {"GRKL.SQZ", wrap_sqz(build_mz(small_program()))}});
  std::string message;
  ASSERT_EQ(boot(&message), 1) << message;
  EXPECT_EQ(cpu.cs, 0x0111);

  // An entry far larger than the game file is refused unread.
  open_pack({{"GRKL.SQZ", std::vector<uint8_t>(16 * 1024 * 1024 + 1, 0)}});
  EXPECT_EQ(boot(&message), 0);
  EXPECT_EQ(message, DAMAGED);
}

// The check of a folder chosen while a game runs gives the messages of a boot, and leaves
// the running machine as it was, whatever the file.
TEST_F(BootGame, TheCheckBootsNothing) {
  folder.write("GRKL.SQZ", wrap_sqz(build_mz(small_program())));
  std::string message;
  ASSERT_EQ(boot(&message), 1) << message;
  const uint16_t running_cs = cpu.cs;
  const uint8_t running_byte = guest_memory[0x1105];

  struct Case {
    const char* what;
    std::vector<uint8_t> file;  // empty: no GRKL.SQZ
    int usable;
    std::string message;
  };
  std::vector<uint8_t> short_mz = build_mz(small_program());
  put_le16(short_mz, 0x04, 3);  // more pages than data
  const Case cases[] = {
      {"missing", {}, 0, "GRKL.SQZ was not found in\n" + folder.str()},
      {"not packed", std::vector<uint8_t>(3000, 'x'), 0, DAMAGED},
      {"truncated program", wrap_sqz(short_mz), 0, TRUNCATED},
      {"good", wrap_sqz(build_mz(small_program())), 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(folder.path / "GRKL.SQZ");
    if (!c.file.empty()) folder.write("GRKL.SQZ", c.file);
    char error[512] = "unchanged";
    EXPECT_EQ(boot_check_game_file(error, sizeof error), c.usable);
    EXPECT_EQ(std::string(error), c.message);
    EXPECT_EQ(cpu.cs, running_cs);
    EXPECT_EQ(guest_memory[0x1105], running_byte);
  }
}

// A restart boots afresh: processor, memory, DOS files, timer channel 0, the keyboard
// queue, the controller's request and in-service bits, the frame clock and the VGA's
// latches, DAC index and status timing.
TEST_F(BootGame, ARestartStartsAfresh) {
  folder.write("GRKL.SQZ", wrap_sqz(build_mz(small_program())));
  folder.write("LEVEL.DAT", {1, 2, 3});
  std::string message;
  ASSERT_EQ(boot(&message), 1) << message;
  uint16_t handle = 0;
  ASSERT_EQ(dos_file_open("LEVEL.DAT", &handle), 1);
  ASSERT_EQ(handle, 5);
  kbd_enqueue_scancode(0x1E, 1, 0);
  pic.isr = 0x01;
  pit[0].mode = 2;
  frame_clock.emulated_frame_count = 500;
  guest_memory[0x50000] = 0xEE;
  cpu.cycles = 123456;
  vga.idle_poll_count = IDLE_POLL_LIMIT - 1;
  vga.in_vertical_retrace = 1;
  vga.latches[2] = 0x5A;
  vga.dac_write_index = 7;

  setenv("GK_PORTLOG", "", 1);
  ASSERT_EQ(boot(&message), 1) << message;
  EXPECT_EQ(guest_memory[0x50000], 0);
  EXPECT_EQ(cpu.cycles, 0u);
  ASSERT_EQ(dos_file_open("LEVEL.DAT", &handle), 1);
  EXPECT_EQ(handle, 5);
  EXPECT_EQ(keyboard.read_index, keyboard.write_index);
  EXPECT_EQ(pic.isr, 0);
  EXPECT_EQ(pit[0].reload, 65536u);
  EXPECT_EQ(pit[0].mode, 3);
  EXPECT_EQ(pit[0].access_mode, 3);
  EXPECT_EQ(frame_clock.emulated_frame_count, 0u);
  EXPECT_EQ(portlog_enabled, 1u);
  EXPECT_EQ(vga.idle_poll_count, 0);
  EXPECT_EQ(vga.in_vertical_retrace, 0u);
  EXPECT_EQ(vga.latches[2], 0);
  EXPECT_EQ(vga.dac_write_index, 0);
}

// ---- which translated blocks the loaded game gets ----------------------------------------

// Where the game's code segment 0130h starts in the load module (segment 0110h), and the
// code segment as the header and relocations give it (relative to the load segment).
constexpr size_t CODE_IN_MODULE = 0x200;
constexpr uint16_t CODE_IN_HEADER = CODE_SEGMENT - 0x0110;

// A synthetic program built to the game's memory picture: code segment 0130h of 9DF0h bytes
// holding the assembled listings, with the data segment of B1BCh bytes behind it, entry
// 0130:0008.
TestProgram game_image() {
  TestProgram p;
  p.module.assign(CODE_IN_MODULE + CODE_SEGMENT_SIZE + DATA_SEGMENT_SIZE, 0);
  std::copy(game_code_listing, game_code_listing + game_code_listing_size,
            p.module.begin() + CODE_IN_MODULE);
  p.options.cs = CODE_IN_HEADER;
  p.options.ip = GAME_MAIN;
  p.options.ss = HEAP_START_SEGMENT - 0x0110;
  p.options.sp = 0x0400;
  return p;
}

// Boots the program from the test's folder: 1 when it booted, with what the boot wrote
// to the standard error stream.
int boot_program(const TempFolder& folder, const TestProgram& p, std::string* err) {
  folder.write("GRKL.SQZ", wrap_sqz(build_mz(p)));
  char error[512] = "";
  error_stream_flush();  // what earlier boots left goes out before the capture
  testing::internal::CaptureStderr();
  int ok = boot_game(error, sizeof error);
  *err = captured_stderr();
  EXPECT_EQ(ok, 1) << error;
  return ok;
}

std::string blocks_line(size_t matching) {
  return "translated blocks: " + std::to_string(matching) + " of " +
         std::to_string(game_blocks().size()) + " match the game's code\n";
}

// The program that holds exactly the listings' code gets every block.
TEST_F(BootGame, TheListingsCodeGetsEveryBlock) {
  std::string err;
  ASSERT_EQ(boot_program(folder, game_image(), &err), 1);
  EXPECT_EQ(err, blocks_line(game_blocks().size()));
  EXPECT_NE(block_dispatcher, nullptr);
  for (const BlockListEntry& entry : game_blocks()) {
    EXPECT_EQ(block_table[entry.ip], entry.block) << std::hex << entry.ip;
  }
}

// A program whose code differs from the listings in one byte: the block translated from that
// byte is left out (the interpreter runs the game's own bytes there), every other block
// stays.
TEST_F(BootGame, ABlockIsInstalledOnlyOverItsOwnBytes) {
  const BlockListEntry* changed = nullptr;
  for (size_t i = 0; i < game_listing_block_list.count; ++i) {
    if (game_listing_block_list.entries[i].length > 1) changed = &game_listing_block_list.entries[i];
  }
  ASSERT_NE(changed, nullptr);
  for (uint16_t at : {changed->ip, uint16_t(changed->ip + changed->length - 1)}) {
    SCOPED_TRACE(at);
    TestProgram p = game_image();
    p.module[CODE_IN_MODULE + at] ^= 0x01;
    std::string err;
    ASSERT_EQ(boot_program(folder, p, &err), 1);
    EXPECT_EQ(err, blocks_line(game_blocks().size() - 1));
    EXPECT_EQ(block_table[changed->ip], nullptr);
    for (const BlockListEntry& entry : game_blocks()) {
      if (entry.ip != changed->ip) {
        EXPECT_NE(block_table[entry.ip], nullptr) << std::hex << entry.ip;
      }
    }
  }
}

// GK_INTERP switches the blocks off, even with an empty value, and the boot says nothing of
// them.
TEST_F(BootGame, EmptyInterpValueStillSwitchesBlocksOff) {
  setenv("GK_INTERP", "", 1);
  std::string err;
  ASSERT_EQ(boot_program(folder, game_image(), &err), 1);
  EXPECT_EQ(err, "");
  EXPECT_EQ(block_dispatcher, nullptr);
}

}  // namespace
