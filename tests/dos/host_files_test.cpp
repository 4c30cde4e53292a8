// Plain-name checks and the case-blind folder lookup shared by the DOS open and boot.
#include "pc/dos/host_files.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

// These tests pin down how a DOS file name becomes a host file. The first two work on the text
// alone: cutting off the drive and folders, then accepting or refusing the name. The others create
// real temporary folders, look names up in them and read through the opened stream.
TEST(HostFiles, BaseNameIsTheTextAfterTheLastSeparator) {
  struct Case {
    const char* name;
    const char* base;
  } cases[] = {
      {"LEVEL1.DAT", "LEVEL1.DAT"},
      {"C:\\GAME\\LEVEL1.DAT", "LEVEL1.DAT"},
      {"C:LEVEL1.DAT", "LEVEL1.DAT"},
      {"a/b\\c:d", "d"},
      {"..\\X", "X"},
      {"GAME\\", ""},
  };
  // STREQ compares the characters, not the pointers; a name ending in a separator must give an
  // empty string.
  for (const Case& c : cases) EXPECT_STREQ(dos_base_name(c.name), c.base) << c.name;
}

TEST(HostFiles, PlainNamesExcludeFoldersAndDevices) {
  struct Case {
    const char* name;
    int plain;
  } cases[] = {
      {"LEVEL1.DAT", 1}, {"grkl.sqz", 1}, {"CONFIG.DAT", 1}, {"COM10", 1},   {"NULL", 1},
      {"LPT.DAT", 1},    {"", 0},         {".", 0},          {"..", 0},      {"a/b", 0},
      {"a\\b", 0},       {"C:x", 0},      {"CON", 0},        {"con", 0},     {"CON.TXT", 0},
      {"con .txt", 0},   {"AUX", 0},      {"NUL", 0},        {"PRN.DAT", 0}, {"COM1", 0},
      {"com9.x", 0},     {"LPT1", 0},     {"LPT3.DAT", 0},   {"CLOCK$", 0},
  };
  // A device name counts only as the whole part before the dot, with case and trailing spaces
  // ignored: "con .txt" is refused, while "COM10" and "NULL" pass.
  for (const Case& c : cases) EXPECT_EQ(host_plain_file_name(c.name), c.plain) << c.name;
}

TEST(HostFiles, LookupIgnoresCaseAndPrefersTheExactSpelling) {
  TempFolder folder;
  folder.write("Level1.Dat", {1});
  folder.write("TWICE.DAT", {2});
  // This can sit beside TWICE.DAT only where the folder tells case apart.
  folder.write("twice.dat", {3});
  std::filesystem::create_directories(folder.path / "SUBDIR");
  std::filesystem::path found;

  ASSERT_EQ(host_find_file(folder.str().c_str(), "LEVEL1.DAT", &found), 1);
  EXPECT_EQ(found.filename(), "Level1.Dat");
  ASSERT_EQ(host_find_file(folder.str().c_str(), "twice.dat", &found), 1);
  EXPECT_EQ(found.filename(), "twice.dat");
  ASSERT_EQ(host_find_file(folder.str().c_str(), "TWICE.DAT", &found), 1);
  EXPECT_EQ(found.filename(), "TWICE.DAT");
  // Neither spelling matches exactly, so order decides: 'W' (0x57) sorts before 'w' (0x77).
  ASSERT_EQ(host_find_file(folder.str().c_str(), "Twice.Dat", &found), 1);
  EXPECT_EQ(found.filename(), "TWICE.DAT");  // the first in byte order

  EXPECT_EQ(host_find_file(folder.str().c_str(), "SUBDIR", &found), 0);  // not a file
  EXPECT_EQ(host_find_file(folder.str().c_str(), "MISSING.DAT", &found), 0);
  EXPECT_EQ(host_find_file((folder.str() + "/none").c_str(), "LEVEL1.DAT", &found), 0);
}

TEST(HostFiles, FolderNamesAreUtf8) {
  TempFolder folder;
  const char* sub = "Spiele \xC3\x84rger \xE2\x82\xAC";  // "Spiele Ärger €"
  folder.write(std::string(sub) + "/GRKL.SQZ", {7, 8, 9});
  std::string folder_utf8 = folder.str() + "/" + sub;
  std::ifstream file;
  ASSERT_EQ(host_open_file(folder_utf8.c_str(), "grkl.sqz", &file), 1);
  EXPECT_EQ(host_file_size(&file), 3);
  uint8_t bytes[8] = {};
  // Three bytes from offset 1 leave two, so a request for 8 comes back short with 8 and 9.
  EXPECT_EQ(host_file_read_at(&file, 1, bytes, 8), 2u);
  EXPECT_EQ(bytes[0], 8);
  EXPECT_EQ(bytes[1], 9);
  // Offset 3 is exactly the end of the file.
  EXPECT_EQ(host_file_read_at(&file, 3, bytes, 8), 0u);
  EXPECT_EQ(host_file_read_at(&file, 1000, bytes, 8), 0u);

  // A folder text that is not UTF-8 (on Windows it cannot be converted) finds nothing.
  std::filesystem::path found;
  // 0xC4 opens a two-byte UTF-8 sequence, but 'r' cannot continue it.
  EXPECT_EQ(host_find_file("Spiele \xC4rger", "GRKL.SQZ", &found), 0);
}
