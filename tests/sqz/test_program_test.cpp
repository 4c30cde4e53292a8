// The build's test-game tooling (nasm, mz-build, sqz-pack, gk-pack driven by
// cmake/GkTestPrograms.cmake) yields a game folder whose GRKL.SQZ unpacks to the MZ
// executable the conventions promise, and a pack that holds the same files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/pack.h"
#include "pc/sqz.h"
#include "tools/packers/file_io.h"

static int word_at(const std::vector<uint8_t>& data, size_t offset) {
  return data[offset] | (data[offset + 1] << 8);
}

static std::vector<uint8_t> unpacked_program(const std::string& dir, int flag) {
  std::vector<uint8_t> file;
  EXPECT_EQ(read_whole_file(dir + "/GRKL.SQZ", &file), 1);
  uint8_t* out = nullptr;
  size_t out_len = 0;
  int ok = unpack_sqz(file.data(), file.size(), &out, &out_len, flag);
  EXPECT_EQ(ok, 1);
  std::vector<uint8_t> image(out, out + (ok ? out_len : 0));
  delete[] out;
  return image;
}

TEST(TestPrograms, GameFolderHoldsThePackedMzExecutable) {
  struct Case {
    const char* dir;
    uint8_t method;
  };
  const Case cases[] = {{GK_TEST_GAME_SQZ_HELLO_DIR, 0x00}, {GK_TEST_GAME_SQZ_HELLO_LZW_DIR, 0x10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    std::vector<uint8_t> file;
    ASSERT_EQ(read_whole_file(std::string(c.dir) + "/GRKL.SQZ", &file), 1);
    EXPECT_EQ(file[1], c.method);
    std::vector<uint8_t> exe = unpacked_program(c.dir, 1);
    std::vector<uint8_t> on_disk;
    ASSERT_EQ(read_whole_file(GK_TEST_GAME_SQZ_HELLO_EXE, &on_disk), 1);
    ASSERT_EQ(exe, on_disk);

    ASSERT_GE(exe.size(), 64u);
    EXPECT_EQ(exe[0], 'M');
    EXPECT_EQ(exe[1], 'Z');
    int header_bytes = word_at(exe, 0x08) * 16;
    int last_page = word_at(exe, 0x02);
    int image_size = (word_at(exe, 0x04) - 1) * 512 + (last_page ? last_page : 512);
    EXPECT_EQ(size_t(image_size), exe.size());
    EXPECT_EQ(word_at(exe, 0x14), 0x20);    // IP: the label start
    EXPECT_EQ(word_at(exe, 0x16), 0);       // CS relative to the load segment
    EXPECT_EQ(word_at(exe, 0x0E), 0);       // SS
    EXPECT_EQ(word_at(exe, 0x10), 0xFFFE);  // SP
    ASSERT_EQ(word_at(exe, 0x06), 1);       // one relocation, at load_segment
    int table = word_at(exe, 0x18);
    int reloc_offset = word_at(exe, table);
    EXPECT_EQ(word_at(exe, table + 2), 0);
    EXPECT_EQ(word_at(exe, header_bytes + reloc_offset), 0);
    // Just before it: mov ax, 4C07h; int 21h (dos_exit 7).
    const std::vector<uint8_t> exit_code = {0xB8, 0x07, 0x4C, 0xCD, 0x21};
    EXPECT_EQ(std::vector<uint8_t>(exe.begin() + header_bytes + reloc_offset - 5,
                                   exe.begin() + header_bytes + reloc_offset),
              exit_code);
    // The module starts with the message of the source.
    EXPECT_EQ(std::string(exe.begin() + header_bytes, exe.begin() + header_bytes + 5), "hello");

    std::vector<uint8_t> data;
    EXPECT_EQ(read_whole_file(std::string(c.dir) + "/DATA1.TXT", &data), 1);
    EXPECT_EQ(std::string(data.begin(), data.end()), "synthetic level data\n");
  }
}

TEST(TestPrograms, PackHoldsGrklSqzAndTheDataFiles) {
  std::vector<uint8_t> pack, sqz;
  ASSERT_EQ(read_whole_file(GK_TEST_GAME_SQZ_HELLO_PACK, &pack), 1);
  ASSERT_EQ(read_whole_file(std::string(GK_TEST_GAME_SQZ_HELLO_DIR) + "/GRKL.SQZ", &sqz), 1);
  ASSERT_EQ(pack_open(pack.data(), pack.size()), 1);
  size_t size = 0;
  const uint8_t* found = pack_find("GRKL.SQZ", &size);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(found, found + size), sqz);
  found = pack_find("data1.txt", &size);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(std::string(found, found + size), "synthetic level data\n");
  pack_open(nullptr, 0);
}
