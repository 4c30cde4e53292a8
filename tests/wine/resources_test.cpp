// The resources of a Windows executable, read back from its PE file: the icon in ten sizes,
// the manifest and the version block. GK_RESOURCE_EXE names the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Holds the whole file in memory. The accessors return 0 for a read past the end, so a truncated
// file shows up as failed checks and not as a bad access.
struct PeFile {
  std::vector<uint8_t> bytes;
  struct Section {
    uint32_t rva = 0, size = 0, file_offset = 0;
  };
  std::vector<Section> sections;
  uint32_t resource_rva = 0;

  uint32_t u16(size_t at) const {
    return at + 2 <= bytes.size() ? bytes[at] | bytes[at + 1] << 8 : 0;
  }
  // Little-endian, from two separately checked halves: bytes 78 56 34 12 give 5678h | 1234h << 16
  // = 12345678h.
  uint32_t u32(size_t at) const { return u16(at) | u16(at + 2) << 16; }
  // Turns a load address into a file position: with a section at RVA 3000h stored at 1200h, RVA
  // 3010h gives 1210h. An address in no section gives the file size, where u16 and u32 read 0.
  size_t offset_of(uint32_t rva) const {
    for (const Section& s : sections) {
      if (rva >= s.rva && rva < s.rva + s.size) return s.file_offset + (rva - s.rva);
    }
    return bytes.size();
  }
};

// Returns 1 on success and 0 for an unreadable file, a wrong signature, another format or no
// resources. Sections are appended, so the caller passes a fresh PeFile.
int load_pe(const std::string& path, PeFile* pe) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;
  pe->bytes.assign(std::istreambuf_iterator<char>(in), {});
  uint32_t nt = pe->u32(0x3C);
  if (pe->u32(nt) != 0x00004550) return 0;  // "PE\0\0"
  // Counted from the 4-byte signature: the 20-byte file header follows it, so the optional header
  // starts at 4 + 20 = 24.
  uint32_t sections = pe->u16(nt + 6), optional_size = pe->u16(nt + 20);
  uint32_t optional = nt + 24;
  if (pe->u16(optional) != 0x20B) return 0;            // PE32+
  pe->resource_rva = pe->u32(optional + 112 + 2 * 8);  // data directory 2: resources
  for (uint32_t i = 0; i < sections; ++i) {
    // The section table starts after the optional header, whose length comes from the file header;
    // each entry takes 40 bytes.
    size_t at = optional + optional_size + size_t(i) * 40;
    pe->sections.push_back(
        {pe->u32(at + 12), std::max(pe->u32(at + 8), pe->u32(at + 16)), pe->u32(at + 20)});
  }
  return pe->resource_rva != 0;
}

// type -> id -> data of the first language.
using Resources = std::map<uint32_t, std::map<uint32_t, std::vector<uint8_t>>>;

// Walks the type, id and language levels. Directory offsets count from the resource root; only the
// final data entry holds an RVA, which needs offset_of.
Resources read_resources(const PeFile& pe) {
  Resources out;
  const size_t root = pe.offset_of(pe.resource_rva);
  auto entries = [&](size_t dir, auto&& visit) {
    // Named entries plus numbered ones; both kinds follow the 16-byte directory header, 8 bytes
    // each.
    uint32_t count = pe.u16(dir + 12) + pe.u16(dir + 14);
    for (uint32_t i = 0; i < count; ++i) {
      size_t e = dir + 16 + size_t(i) * 8;
      visit(pe.u32(e), pe.u32(e + 4));
    }
  };
  entries(root, [&](uint32_t type, uint32_t type_target) {
    // The top bit marks a subdirectory, and the other 31 bits are its offset from the root.
    if (!(type_target & 0x80000000u)) return;
    entries(root + (type_target & 0x7FFFFFFF), [&](uint32_t id, uint32_t id_target) {
      if (!(id_target & 0x80000000u)) return;
      size_t language_dir = root + (id_target & 0x7FFFFFFF);
      uint32_t leaf = pe.u32(language_dir + 16 + 4);
      size_t data_entry = root + leaf;
      size_t data = pe.offset_of(pe.u32(data_entry));
      uint32_t size = pe.u32(data_entry + 4);
      // Data that runs past the file leaves no map entry, so the test's count() checks report it
      // as absent.
      if (data + size > pe.bytes.size()) return;
      out[type][id].assign(pe.bytes.begin() + data, pe.bytes.begin() + data + size);
    });
  });
  return out;
}

std::string as_text(const std::vector<uint8_t>& data) {
  return std::string(data.begin(), data.end());
}

// Little-endian without a terminator, so a needle also matches inside a longer string.
std::string utf16(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

TEST(WindowsResources, IconManifestAndVersionBlock) {
  const char* path = std::getenv("GK_RESOURCE_EXE");
  ASSERT_NE(path, nullptr) << "GK_RESOURCE_EXE names the executable";
  PeFile pe;
  ASSERT_EQ(load_pe(path, &pe), 1) << path;
  Resources res = read_resources(pe);

  // Icon group 1 (type 14) with ten 32-bit images, each an icon resource (type 3).
  ASSERT_EQ(res[14].count(1), 1u) << "icon group 1";
  const std::vector<uint8_t>& group = res[14][1];
  ASSERT_GE(group.size(), 6u);
  const uint32_t count = group[4] | group[5] << 8;
  EXPECT_EQ(count, 10u);
  std::set<int> sizes;
  // The group has a 6-byte header and 14-byte entries: ten need 146 bytes. The size test stops a
  // short group from being overrun.
  for (uint32_t i = 0; i < count && 6 + (i + 1) * 14 <= group.size(); ++i) {
    const uint8_t* e = &group[6 + i * 14];
    // One byte cannot hold 256, so 0 stands for it.
    int width = e[0] ? e[0] : 256, height = e[1] ? e[1] : 256;
    EXPECT_EQ(width, height);
    EXPECT_EQ(e[6] | e[7] << 8, 32) << "bits per pixel";
    uint32_t bytes = e[8] | e[9] << 8 | e[10] << 16 | uint32_t(e[11]) << 24;
    uint32_t id = e[12] | e[13] << 8;
    ASSERT_EQ(res[3].count(id), 1u) << "icon image " << id;
    EXPECT_EQ(res[3][id].size(), bytes);
    // The image's own header agrees: width, and height doubled for the mask.
    const std::vector<uint8_t>& image = res[3][id];
    ASSERT_GE(image.size(), 40u);
    EXPECT_EQ(image[4] | image[5] << 8, width);
    EXPECT_EQ(image[8] | image[9] << 8, 2 * height);
    sizes.insert(width);
  }
  // Ten entries giving ten different widths means that no size is repeated.
  EXPECT_EQ(sizes, (std::set<int>{16, 20, 24, 32, 40, 48, 64, 96, 128, 256}));
  EXPECT_EQ(res[3].size(), 10u);

  // The manifest (type 24, id 1).
  ASSERT_EQ(res[24].count(1), 1u) << "manifest";
  std::string manifest = as_text(res[24][1]);
  for (const char* needle : {"Microsoft.Windows.Common-Controls", "version=\"6.0.0.0\"",
                             "level=\"asInvoker\"", ">PerMonitorV2<"}) {
    EXPECT_NE(manifest.find(needle), std::string::npos) << needle;
  }

  // The version block (type 16, id 1): fixed file info 1.0.0.0 and the product's strings.
  ASSERT_EQ(res[16].count(1), 1u) << "version block";
  std::string version = as_text(res[16][1]);
  size_t fixed = version.find("\xBD\x04\xEF\xFE");  // VS_FIXEDFILEINFO signature
  ASSERT_NE(fixed, std::string::npos);
  // The uint8_t casts keep bytes from 80h up from being sign-extended where char is signed.
  auto word32 = [&](size_t at) {
    return uint32_t(uint8_t(version[at])) | uint32_t(uint8_t(version[at + 1])) << 8 |
           uint32_t(uint8_t(version[at + 2])) << 16 | uint32_t(uint8_t(version[at + 3])) << 24;
  };
  // Major version in the high word, minor in the low: 1 << 16 | 0.
  EXPECT_EQ(word32(fixed + 8), 0x00010000u) << "file version 1.0";
  EXPECT_EQ(word32(fixed + 12), 0u) << "file version .0.0";
  for (const char* needle : {"VS_VERSION_INFO", "ProductName", "Gronkel 2", "FileVersion",
                             "1.0.0.0", "OriginalFilename", "Gronk2.exe"}) {
    EXPECT_NE(version.find(utf16(needle)), std::string::npos) << needle;
  }
}

}  // namespace
