// The resource cache through the harness: the kinds cache_resources gives for each
// combination of switches and sound card; resources loaded from their files, from DOS
// memory, from expanded memory and from extended memory equal their unpacked files. The
// PC has no EMS or XMS driver: here a model of each answers INT 67h, INT 2Fh and the XMS
// entry, keeping its memory on the host.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "cpu/block.h"
#include "cpu/memory.h"
#include "game/memory_picture.h"
#include "game/system/entry_points.h"
#include "pc/dos/dos.h"
#include "tests/game_loader/loader_fixture.h"
#include "tools/packers/lz77_pack.h"

namespace {

constexpr int EMS_VECTOR = 0x67;
constexpr int MULTIPLEX_VECTOR = 0x2F;
constexpr uint16_t EMS_STUB = 0xFFE4;
constexpr uint16_t MULTIPLEX_STUB = 0xFFE6;
constexpr uint16_t XMS_STUB = 0xFFE8;
constexpr uint16_t EMS_FRAME = 0x9000;  // above the test's memory top, below the VGA
constexpr uint16_t EMS_PAGE_BYTES = 0x4000;
constexpr uint16_t EMS_TEST_HANDLE = 0x0007;
constexpr uint16_t XMS_TEST_HANDLE = 0x1234;
constexpr uint16_t MUSIC_BUFFER = 0x7000;
constexpr uint16_t MUSIC_BUFFER_PARAGRAPHS = 0x105B;
const char EMS_NAME[] = "EMMXXXX0";

constexpr uint8_t FLAG_DOS_ALLOWED = 0x02;
constexpr uint8_t FLAG_TO_HEAP = 0x08;
constexpr uint8_t FLAG_NEVER_XMS = 0x10;
constexpr uint8_t KIND_BITS = 0x06;

// The game's music resources (flag bit 3 clear); the rest go to the heap.
bool is_music(int n) { return n == 1 || n == 2 || n == 3 || n == 13 || n == 15 || n == 17; }

std::string resource_name(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "R%02d.LZ", n);
  return name;
}

std::vector<uint8_t> resource_data(int n) {
  std::vector<uint8_t> data(size_t(600 + 173 * n));
  uint32_t state = uint32_t(n + 1);
  for (size_t i = 0; i < data.size(); ++i) {
    state = state * 1103515245u + 12345u;
    data[i] = (state >> 28) < 6 ? uint8_t(state >> 16) : uint8_t('a' + n + i % 5);
  }
  return data;
}

class ResourceCacheTest : public LoaderTest {
 protected:
  std::vector<std::vector<uint8_t>> data, files;

  void SetUp() override {
    LoaderTest::SetUp();
    data.clear();
    files.clear();
    uint16_t at = RESOURCE_NAMES;
    for (int n = 0; n < RESOURCE_COUNT; ++n) {
      data.push_back(resource_data(n));
      std::vector<uint8_t> file;
      ASSERT_TRUE(lz77_pack(data.back().data(), data.back().size(), &file));
      files.push_back(file);
      folder.write(resource_name(n), file);
      set_ds_string(at, resource_name(n));
      at = uint16_t(at + resource_name(n).size() + 1);
      set_ds_byte(uint16_t(RESOURCE_CACHE_ORDER + n), uint8_t(RESOURCE_COUNT - 1 - n));
      set_ds_byte(uint16_t(RESOURCE_SIZE_KB + n), uint8_t((file.size() + 1023) / 1024));
      set_ds_byte(uint16_t(RESOURCE_FLAGS + n),
                  uint8_t(FLAG_DOS_ALLOWED | (is_music(n) ? 0 : FLAG_TO_HEAP)));
    }
    set_ds_word(XMS_HANDLE, NO_HANDLE);
    set_ds_word(EMS_HANDLE, NO_HANDLE);
    set_ds_word(MUSIC_SEGMENT, MUSIC_BUFFER);
    for (size_t i = 0; i < 8; ++i) set_ds_byte(uint16_t(EMS_DEVICE_NAME + i), uint8_t(EMS_NAME[i]));
    set_cs_byte(BLASTER_MODE, 1);
  }
  uint8_t flags(int n) const { return ds_byte(uint16_t(RESOURCE_FLAGS + n)); }
  uint8_t kind(int n) const { return uint8_t((flags(n) & KIND_BITS) >> 1); }
  uint16_t location(int n) const { return ds_word(uint16_t(RESOURCE_LOCATION + 4 * n)); }
  void set_switches(uint16_t flags_on) { set_cs_word(SWITCH_FLAGS, flags_on); }

  // ---- EMS: 4 physical pages at EMS_FRAME over host memory ----
  std::vector<uint8_t> ems;
  int mapped[4] = {-1, -1, -1, -1};
  std::vector<uint16_t> ems_maps;  // logical page << 8 | physical page, in order
  void install_ems(uint16_t pages) {
    ems.assign(size_t(pages) * EMS_PAGE_BYTES, 0);
    place_code(0x000A, std::vector<uint8_t>(EMS_NAME, EMS_NAME + 8));
    set_vector(EMS_VECTOR, CODE_SEGMENT, EMS_STUB);
    stub_interrupt(EMS_STUB, [this, pages](StubContext& c) {
      CpuState& s = c.s;
      switch (hi(s.ax)) {
        case 0x40: set_hi(s.ax, 0); break;
        case 0x41: s.bx = EMS_FRAME, set_hi(s.ax, 0); break;
        case 0x42: s.bx = pages, s.dx = pages, set_hi(s.ax, 0); break;
        case 0x43: s.dx = EMS_TEST_HANDLE, set_hi(s.ax, 0); break;
        case 0x44: {
          const int physical = lo(s.ax) & 3;
          ems_maps.push_back(uint16_t((s.bx << 8) | physical));
          ems_flush(physical);
          mapped[physical] = s.bx;
          const uint32_t frame = (uint32_t(EMS_FRAME) << 4) + uint32_t(physical) * EMS_PAGE_BYTES;
          for (uint32_t i = 0; i < EMS_PAGE_BYTES; ++i) {
            const size_t at = size_t(s.bx) * EMS_PAGE_BYTES + i;
            guest_memory[frame + i] = at < ems.size() ? ems[at] : 0;
          }
          set_hi(s.ax, 0);
          break;
        }
        default: set_hi(s.ax, 0x84);
      }
    });
  }
  void ems_flush(int physical) {
    if (mapped[physical] < 0) return;
    const uint32_t frame = (uint32_t(EMS_FRAME) << 4) + uint32_t(physical) * EMS_PAGE_BYTES;
    for (uint32_t i = 0; i < EMS_PAGE_BYTES; ++i) {
      const size_t at = size_t(mapped[physical]) * EMS_PAGE_BYTES + i;
      if (at < ems.size()) ems[at] = guest_memory[frame + i];
    }
  }

  // ---- XMS: one block of host memory, moves by the record at DS:SI ----
  std::vector<uint8_t> xms;
  int xms_fail_move = 0;  // the n-th move (from 1) reports failure
  int xms_moves = 0;
  void install_xms(uint16_t free_kb) {
    xms.assign(size_t(free_kb) * 1024, 0);
    filter_dos();
    dos_hook = [](CpuState& s) {
      if (hi(s.ax) != 0x19) return 0;
      set_lo(s.ax, 0);  // drive A:
      return 1;
    };
    set_vector(MULTIPLEX_VECTOR, CODE_SEGMENT, MULTIPLEX_STUB);
    stub_interrupt(MULTIPLEX_STUB, [](StubContext& c) {
      if (c.s.ax == 0x4300) set_lo(c.s.ax, 0x80);
      if (c.s.ax == 0x4310) c.s.es = CODE_SEGMENT, c.s.bx = XMS_STUB;
    });
    stub_far(XMS_STUB, [this, free_kb](StubContext& c) {
      CpuState& s = c.s;
      if (hi(s.ax) == 0x08) s.ax = free_kb, s.dx = free_kb;
      else if (hi(s.ax) == 0x09) s.ax = 1, s.dx = XMS_TEST_HANDLE;
      else if (hi(s.ax) == 0x0B) s.ax = uint16_t(xms_move(s) ? 1 : 0);
      else s.ax = 0;
    });
  }
  std::vector<uint8_t> busy_in_moves;  // dos_busy at each move
  int xms_move(CpuState& s) {
    busy_in_moves.push_back(ds_byte(DOS_BUSY));
    if (++xms_moves == xms_fail_move) return 0;
    auto word = [&](int at) { return mem_read_word(s.ds, uint16_t(s.si + at)); };
    const uint32_t length = word(0) | (uint32_t(word(2)) << 16);
    auto address = [&](int handle_at) -> std::pair<uint8_t*, uint32_t> {
      const uint16_t handle = word(handle_at);
      const uint32_t offset = word(handle_at + 2) | (uint32_t(word(handle_at + 4)) << 16);
      if (handle == 0) return {guest_memory, (offset >> 16) * 16 + (offset & 0xFFFF)};
      return {xms.data(), offset};
    };
    auto [from, from_at] = address(4);
    auto [to, to_at] = address(10);
    for (uint32_t i = 0; i < length; ++i) to[to_at + i] = from[from_at + i];
    return 1;
  }

  // load_resource n: the unpacked data at AX (heap) or in the music buffer.
  void expect_load(int n, const char* what) {
    const uint16_t heap = ds_word(LOAD_SEGMENT);
    cpu.cx = uint16_t(n);
    cpu.ds = DATA_SEGMENT;
    ASSERT_TRUE(call(LOAD_RESOURCE, 40)) << what << " " << n;
    const uint16_t target = is_music(n) ? MUSIC_BUFFER : heap;
    EXPECT_TRUE(guest_bytes(target, data[n].size()) == data[n]) << what << " " << n;
    EXPECT_EQ(ds_word(LOAD_SEGMENT), heap) << what << " " << n << ": the heap is not raised";
    EXPECT_EQ(cs_byte(LZ77_SOURCE_KIND), 0) << what << " " << n;
    if (!is_music(n)) {
      EXPECT_EQ(returned.ax, heap) << what << " " << n;
    }
  }
};

TEST_F(ResourceCacheTest, GetResourceFileNameFindsTheNthName) {
  for (int n : {0, 1, 2, 17}) {
    cpu.cx = uint16_t(n);
    ASSERT_TRUE(call(GET_RESOURCE_FILE_NAME));
    EXPECT_EQ(returned.dx, RESOURCE_NAMES + 7 * n) << n;
  }
}

TEST_F(ResourceCacheTest, TheKindsForEachSwitchCombination) {
  struct Case {
    const char* what;
    uint16_t switches;
    uint8_t blaster;
    int music_cached;     // 1 cached, 0 left as it is
    int pictures_cached;  // 1 cached, 0 left as it is, -1 made files (bit 1 cleared)
    int music_cleared;
  };
  const uint16_t all = SWITCH_CACHE | SWITCH_DOS_CACHE | SWITCH_EMS_CACHE | SWITCH_XMS_CACHE;
  const Case cases[] = {
      {"switch L: nothing cached", uint16_t(all & ~SWITCH_CACHE), 1, 0, -1, 1},
      {"Sound Blaster: all in DOS memory", all, 1, 1, 1, 0},
      {"Sound Blaster, no music: modules left", uint16_t(all | SWITCH_NO_MUSIC), 1, 0, 1, 0},
      {"no Sound Blaster: modules left", all, 0, 0, 1, 0},
      {"switch D: files", uint16_t(all & ~SWITCH_DOS_CACHE), 1, 0, -1, 1},
  };
  for (const Case& c : cases) {
    SetUp();  // fresh tables and heap
    set_switches(c.switches);
    set_cs_byte(BLASTER_MODE, c.blaster);
    ASSERT_TRUE(call(CACHE_RESOURCES, 40)) << c.what;
    uint16_t heap = TEST_HEAP_START;
    for (int i = 0; i < RESOURCE_COUNT; ++i) {
      const int n = RESOURCE_COUNT - 1 - i;  // the cache order
      const int cached = is_music(n) ? c.music_cached : c.pictures_cached;
      const int cleared = is_music(n) ? c.music_cleared : cached < 0;
      if (cached == 1) {
        EXPECT_EQ(kind(n), 1) << c.what << " " << n;
        EXPECT_EQ(location(n), heap) << c.what << " " << n << ": raw copies in cache order";
        heap = uint16_t(heap + (files[n].size() >> 4) + 1);
      } else {
        EXPECT_EQ(flags(n) & FLAG_DOS_ALLOWED, cleared ? 0 : FLAG_DOS_ALLOWED) << c.what << " " << n;
      }
    }
    EXPECT_EQ(ds_word(LOAD_SEGMENT), heap) << c.what;
  }
}

TEST_F(ResourceCacheTest, ResourcesFromFilesAndDosMemoryEqualTheirFiles) {
  set_switches(SWITCH_CACHE | SWITCH_DOS_CACHE);
  // Resources 0-8 stay files; the others are cached in DOS memory.
  for (int n = 0; n <= 8; ++n) set_ds_byte(uint16_t(RESOURCE_FLAGS + n), uint8_t(flags(n) & ~FLAG_DOS_ALLOWED));
  ASSERT_TRUE(call(CACHE_RESOURCES, 40));
  set_ds_word(HEAP_MARK, ds_word(LOAD_SEGMENT));
  for (int n = 0; n < RESOURCE_COUNT; ++n) {
    ASSERT_EQ(kind(n), n <= 8 ? 0 : 1) << n;
    expect_load(n, n <= 8 ? "file" : "DOS memory");
  }
  // A module from its file: exactly 105Bh paragraphs copied to the music buffer.
  const uint32_t past = (uint32_t(MUSIC_BUFFER) + MUSIC_BUFFER_PARAGRAPHS) << 4;
  guest_memory[past] = 0x77;
  expect_load(1, "module");
  EXPECT_EQ(guest_memory[past], 0x77);
  EXPECT_EQ(guest_memory[past - 1], guest_memory[(uint32_t(ds_word(LOAD_SEGMENT)) << 4) + (past - (uint32_t(MUSIC_BUFFER) << 4)) - 1]);
}

TEST_F(ResourceCacheTest, ExpandedMemoryHoldsTheResourcesInPages) {
  install_ems(64);
  set_switches(SWITCH_CACHE | SWITCH_DOS_CACHE | SWITCH_EMS_CACHE);
  ASSERT_TRUE(call(CACHE_RESOURCES, 40));
  EXPECT_EQ(ds_word(EMS_HANDLE), EMS_TEST_HANDLE);
  EXPECT_EQ(ds_word(EMS_FRAME_SEGMENT), EMS_FRAME);
  uint16_t kb = 0;
  for (int i = 0; i < RESOURCE_COUNT; ++i) {
    const int n = RESOURCE_COUNT - 1 - i;
    ASSERT_EQ(kind(n), 2) << n;
    EXPECT_EQ(location(n), kb) << n;
    kb = uint16_t(kb + ds_byte(uint16_t(RESOURCE_SIZE_KB + n)));
  }
  EXPECT_EQ(ds_word(EMS_NEXT_KB), kb);
  EXPECT_EQ(ds_word(EMS_FREE_KB), 64 * 16 - kb);
  EXPECT_EQ(ds_word(LOAD_SEGMENT), TEST_HEAP_START) << "the raw copies were only borrowed";
  for (int n = 0; n < RESOURCE_COUNT; ++n) expect_load(n, "EMS");
}

TEST_F(ResourceCacheTest, ATwentyKilobyteResourceSpansThreeEmsPages) {
  install_ems(8);
  set_ds_word(EMS_HANDLE, EMS_TEST_HANDLE);
  set_ds_word(EMS_FRAME_SEGMENT, EMS_FRAME);
  set_ds_word(EMS_NEXT_KB, 14);
  std::vector<uint8_t> big(20 * 1024);
  for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i / 1024 + i);
  folder.write(resource_name(4), big);
  set_ds_byte(RESOURCE_SIZE_KB + 4, 20);
  cpu.si = 4;
  ASSERT_TRUE(call(CACHE_RESOURCE_IN_EMS, 40));
  EXPECT_EQ(ems_maps, (std::vector<uint16_t>{0x0000, 0x0100, 0x0200}));
  EXPECT_EQ(ds_word(EMS_NEXT_KB), 34);
  EXPECT_EQ(location(4), 14);
  EXPECT_EQ(kind(4), 2);
  ems_flush(0);
  EXPECT_TRUE(std::vector<uint8_t>(ems.begin() + 14 * 1024, ems.begin() + 34 * 1024) == big);
  EXPECT_EQ(returned.si, 4);
}

TEST_F(ResourceCacheTest, ExtendedMemoryHoldsTheResources) {
  install_xms(200);
  set_ds_byte(RESOURCE_FLAGS + 5, uint8_t(flags(5) | FLAG_NEVER_XMS));
  set_switches(SWITCH_CACHE | SWITCH_DOS_CACHE | SWITCH_XMS_CACHE);
  ASSERT_TRUE(call(CACHE_RESOURCES, 40));
  EXPECT_EQ(ds_word(XMS_HANDLE), XMS_TEST_HANDLE);
  uint16_t kb = 0;
  for (int i = 0; i < RESOURCE_COUNT; ++i) {
    const int n = RESOURCE_COUNT - 1 - i;
    if (n == 5) continue;
    ASSERT_EQ(kind(n), 3) << n;
    EXPECT_EQ(location(n), kb) << n;
    EXPECT_TRUE(std::equal(files[n].begin(), files[n].end(), xms.begin() + kb * 1024)) << n;
    kb = uint16_t(kb + ds_byte(uint16_t(RESOURCE_SIZE_KB + n)));
  }
  EXPECT_EQ(kind(5), 1) << "never in XMS: DOS memory instead";
  EXPECT_EQ(ds_word(XMS_NEXT_KB), kb);
  EXPECT_EQ(ds_word(XMS_FREE_KB), 200 - kb);
  set_ds_word(HEAP_MARK, ds_word(LOAD_SEGMENT));
  for (int n = 0; n < RESOURCE_COUNT; ++n) expect_load(n, "XMS");
  // Caching and loading: dos_busy raised for every move through the driver.
  EXPECT_EQ(busy_in_moves, std::vector<uint8_t>(busy_in_moves.size(), 1));
  EXPECT_EQ(ds_byte(DOS_BUSY), 0);
}

// A resource of 11000h bytes: decoding it from EMS slides the page window and re-bases
// the output past F000h; from XMS with little room below the memory top, the chunk
// buffer is small and is reloaded many times.
class LargeResourceTest : public ResourceCacheTest {
 protected:
  static constexpr int LARGE = 6;
  void SetUp() override {
    ResourceCacheTest::SetUp();
    data[LARGE] = std::vector<uint8_t>(0x11000);
    uint32_t state = 99;
    for (uint8_t& byte : data[LARGE]) {
      byte = uint8_t('a' + (((state = state * 1103515245u + 12345u) >> 16) & 7));
    }
    ASSERT_TRUE(lz77_pack(data[LARGE].data(), data[LARGE].size(), &files[LARGE]));
    // Packed, it fits the FFFEh bytes a raw load takes and passes the two-page window.
    ASSERT_LT(files[LARGE].size(), 0xFFFEu);
    ASSERT_GT(files[LARGE].size(), 0x8000u);
    folder.write(resource_name(LARGE), files[LARGE]);
    set_ds_byte(RESOURCE_SIZE_KB + LARGE, uint8_t((files[LARGE].size() + 1023) / 1024));
    // Only the large one is cached: the others are music without a Sound Blaster.
    set_cs_byte(BLASTER_MODE, 0);
    for (int n = 0; n < RESOURCE_COUNT; ++n) {
      if (n != LARGE) set_ds_byte(uint16_t(RESOURCE_FLAGS + n), FLAG_DOS_ALLOWED);
    }
  }
  // The large resource cached in extended memory.
  void cache_large_in_extended_memory() {
    install_xms(200);
    set_switches(SWITCH_CACHE | SWITCH_XMS_CACHE);
    ASSERT_TRUE(call(CACHE_RESOURCES, 40));
    ASSERT_EQ(kind(LARGE), 3);
  }
  // The first paragraph past the large resource's unpacked bytes on the heap, where the
  // buffer for the chunks moved from extended memory starts.
  uint16_t chunk_buffer_segment() const {
    return uint16_t(TEST_HEAP_START + (data[LARGE].size() >> 4) + 1);
  }
};

TEST_F(LargeResourceTest, FromExpandedMemory) {
  install_ems(16);
  set_switches(SWITCH_CACHE | SWITCH_EMS_CACHE);
  ASSERT_TRUE(call(CACHE_RESOURCES, 40));
  ASSERT_EQ(kind(LARGE), 2);
  ems_maps.clear();
  expect_load(LARGE, "EMS");
  // Pages 0 and 1 at physical pages 0 and 1, then the window one page on.
  ASSERT_GE(ems_maps.size(), 4u);
  EXPECT_EQ(std::vector<uint16_t>(ems_maps.begin(), ems_maps.begin() + 4),
            (std::vector<uint16_t>{0x0000, 0x0101, 0x0100, 0x0201}));
  EXPECT_EQ(cs_word(LZ77_EMS_PAGE), ems_maps.back() >> 8);
}

TEST_F(LargeResourceTest, FromExtendedMemoryThroughASmallBuffer) {
  ASSERT_NO_FATAL_FAILURE(cache_large_in_extended_memory());
  set_cs_word(MEMORY_TOP, uint16_t(chunk_buffer_segment() + 0x40));
  xms_moves = 0;
  expect_load(LARGE, "XMS");
  EXPECT_EQ(cs_word(LZ77_CHUNK_SIZE), 0x400);
  EXPECT_GT(xms_moves, int(files[LARGE].size() / 0x400)) << "the buffer was reloaded";
  EXPECT_EQ(busy_in_moves, std::vector<uint8_t>(busy_in_moves.size(), 1)) << "the reloads too";
}

TEST_F(LargeResourceTest, FromExtendedMemoryTheLastRefillTakesOnlyWhatIsLeft) {
  // A buffer of three quarters of the file: the one refill finds fewer bytes left in the
  // stored copy than the buffer holds and moves just those, up to the copy's end.
  ASSERT_NO_FATAL_FAILURE(cache_large_in_extended_memory());
  const uint16_t chunk_paragraphs = uint16_t((files[LARGE].size() * 3 / 4) >> 4);
  set_cs_word(MEMORY_TOP, uint16_t(chunk_buffer_segment() + chunk_paragraphs));
  xms_moves = 0;
  expect_load(LARGE, "XMS, one refill");
  const uint32_t chunk = uint32_t(chunk_paragraphs) << 4;
  const uint32_t stored = uint32_t(ds_byte(RESOURCE_SIZE_KB + LARGE)) * 1024;
  EXPECT_EQ(cs_word(LZ77_CHUNK_SIZE), chunk);
  EXPECT_EQ(xms_moves, 3) << "the header, the first buffer, the refill";
  EXPECT_LT(ds_dword(XMS_MOVE_LENGTH), chunk) << "the refill's move";
  EXPECT_EQ(ds_dword(XMS_MOVE_SOURCE_OFFSET), uint32_t(location(LARGE)) * 1024 + stored) << "moved up to the end";
  EXPECT_EQ(cs_word(LZ77_BYTES_LEFT) | (uint32_t(cs_word(LZ77_BYTES_LEFT + 2)) << 16), 0u);
}

TEST_F(LargeResourceTest, FromExpandedMemoryTheReBasedOutputStaysBelowTheMemoryTop) {
  // Past F000h bytes the output moves 800h paragraphs up; that segment must lie below
  // memory_top, or the game stops out of memory.
  install_ems(16);
  filter_dos();
  record_video_calls();
  set_switches(SWITCH_CACHE | SWITCH_EMS_CACHE);
  ASSERT_TRUE(call(CACHE_RESOURCES, 40));
  ASSERT_EQ(kind(LARGE), 2);
  const uint16_t rebased = uint16_t(ds_word(LOAD_SEGMENT) + 0x800);
  set_cs_word(MEMORY_TOP, uint16_t(rebased + 1));
  expect_load(LARGE, "EMS, the re-based output one paragraph below the memory top");
  set_cs_word(MEMORY_TOP, rebased);
  printed.clear();
  cpu.cx = LARGE;
  cpu.ds = DATA_SEGMENT;
  cpu.sp = HARNESS_STACK_TOP;
  ASSERT_TRUE(run_into_hang(LOAD_RESOURCE));
  EXPECT_EQ(printed, (std::vector<std::string>{"NO MEMORY", "STOPPED"}));
}

TEST_F(LargeResourceTest, FromExtendedMemoryTheBytesLeftCountIsThirtyTwoBits) {
  // A stored size of 65 KB: the count of bytes still in XMS starts above FFFFh and goes
  // below it at the first reload. Every byte is moved or still counted, 32 bits wide.
  constexpr uint16_t STORED_KB = 65;
  set_ds_byte(RESOURCE_SIZE_KB + LARGE, STORED_KB);
  ASSERT_NO_FATAL_FAILURE(cache_large_in_extended_memory());
  set_cs_word(MEMORY_TOP, uint16_t(chunk_buffer_segment() + 0x40));
  xms_moves = 0;
  expect_load(LARGE, "XMS, 65 KB stored");
  ASSERT_GT(xms_moves, 3) << "reloaded";
  const uint32_t left = cs_word(LZ77_BYTES_LEFT) | (uint32_t(cs_word(LZ77_BYTES_LEFT + 2)) << 16);
  const uint32_t moved = ds_dword(XMS_MOVE_SOURCE_OFFSET) - uint32_t(location(LARGE)) * 1024;
  EXPECT_LT(left, 0x10000u);
  EXPECT_EQ(left + moved, uint32_t(STORED_KB) * 1024);
}

TEST_F(LargeResourceTest, NoRoomForTheXmsChunkBufferIsOutOfMemory) {
  // The buffer would start at the memory top, right past the unpacked data's paragraphs.
  record_video_calls();
  ASSERT_NO_FATAL_FAILURE(cache_large_in_extended_memory());
  set_cs_word(MEMORY_TOP, chunk_buffer_segment());
  printed.clear();
  xms_moves = 0;
  cpu.cx = LARGE;
  ASSERT_TRUE(run_into_hang(LOAD_RESOURCE));
  EXPECT_EQ(printed, (std::vector<std::string>{"NO MEMORY", "STOPPED"}));
  EXPECT_EQ(xms_moves, 1) << "the header only";
}

TEST_F(ResourceCacheTest, EachCachedKindCallsTheDecoderFromItsOwnPlace) {
  // The decoder as a stub that records where it returns to and leaves DS as the real one
  // does: every kind comes back to its own call and then ends like the others.
  struct Case {
    const char* what;
    uint16_t switches;
    uint8_t kind;
  };
  const Case cases[] = {
      {"DOS memory", SWITCH_CACHE | SWITCH_DOS_CACHE, 1},
      {"EMS", SWITCH_CACHE | SWITCH_EMS_CACHE, 2},
      {"XMS", SWITCH_CACHE | SWITCH_XMS_CACHE, 3},
  };
  constexpr int PICTURE = 6;
  std::set<uint16_t> return_ips;
  for (const Case& c : cases) {
    SetUp();
    install_ems(64);
    install_xms(200);
    set_switches(c.switches);
    ASSERT_TRUE(call(CACHE_RESOURCES, 40)) << c.what;
    ASSERT_EQ(kind(PICTURE), c.kind) << c.what;
    uint16_t return_ip = 0;
    stub(LZ77_DECODE, [&return_ip](StubContext& x) {
      return_ip = mem_read_word(x.s.ss, x.s.sp);
      x.s.ax = DATA_SEGMENT;
      x.s.ds = DATA_SEGMENT;
    });
    const uint16_t heap = ds_word(LOAD_SEGMENT);
    cpu.cx = PICTURE;
    cpu.ds = DATA_SEGMENT;
    ASSERT_TRUE(call(LOAD_RESOURCE, 40)) << c.what;
    EXPECT_EQ(calls(LZ77_DECODE).size(), 1u) << c.what;
    EXPECT_EQ(returned.ax, heap) << c.what;
    EXPECT_EQ(cs_byte(LZ77_SOURCE_KIND), 0) << c.what;
    return_ips.insert(return_ip);
  }
  EXPECT_EQ(return_ips.size(), 3u) << "one call a kind, each with its own return IP";
}

TEST_F(LargeResourceTest, AFailedXmsMoveIsFatal) {
  struct Case {
    const char* what;
    uint16_t routine;   // cache_resources, or load_resource after it
    int failing_move;   // counted from 1 in that routine
    int small_buffer;   // a buffer of 400h bytes, refilled again and again
  };
  const Case cases[] = {
      {"caching: the copy into XMS", CACHE_RESOURCES, 1, 0},
      {"loading: the header move", LOAD_RESOURCE, 1, 0},
      {"loading: the first chunk", LOAD_RESOURCE, 2, 0},
      {"loading: the first refill", LOAD_RESOURCE, 3, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    install_xms(200);
    record_video_calls();
    set_switches(SWITCH_CACHE | SWITCH_XMS_CACHE);
    if (c.routine == LOAD_RESOURCE) {
      ASSERT_TRUE(call(CACHE_RESOURCES, 40)) << c.what;
    }
    if (c.small_buffer) set_cs_word(MEMORY_TOP, uint16_t(chunk_buffer_segment() + 0x40));
    cpu.sp = HARNESS_STACK_TOP;
    printed.clear();
    xms_moves = 0;
    xms_fail_move = c.failing_move;
    cpu.cx = LARGE;
    ASSERT_TRUE(run_into_hang(c.routine)) << c.what;
    EXPECT_EQ(printed, (std::vector<std::string>{"XMS ERROR", "STOPPED"})) << c.what;
    EXPECT_EQ(xms_moves, c.failing_move) << c.what << ": nothing moved after the failure";
  }
}

}  // namespace
