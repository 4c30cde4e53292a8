// The LZ77 form through load_packed_file: files from our packer come back byte for byte
// (with the full F000h buffer, a small one and refills, the output re-based past C000h);
// hand-built streams show each length and offset form, overlapping copies and the end code
// in the middle of a flag word; a wrong signature, a refused seek or a failed read stops the
// game as a bad file; the method test sends B4h 4Ch to this decoder and a method byte 20h to
// Huffman, and a file cut after its first byte takes its method from the heap's old bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu/block.h"
#include "cpu/memory.h"
#include "game/memory_picture.h"
#include "game/system/entry_points.h"
#include "pc/dos/dos.h"
#include "tests/game_loader/loader_fixture.h"
#include "tools/packers/lz77_pack.h"
#include "tools/packers/sqz_pack.h"

namespace {

constexpr size_t LZ77_FULL_CHUNK = 0xF000;  // the input buffer with room enough
constexpr uint8_t DOS_OPEN = 0x3D, DOS_READ = 0x3F, DOS_SEEK = 0x42;

std::vector<uint8_t> random_bytes(size_t size, uint32_t seed) {
  std::vector<uint8_t> data(size);
  for (uint8_t& byte : data) byte = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
  return data;
}

std::vector<uint8_t> text_bytes(size_t size) {
  const std::string words = "gronkel jumps over the lazy level, gronkel jumps again; ";
  std::vector<uint8_t> data(size);
  for (size_t i = 0; i < size; ++i) data[i] = uint8_t(words[(i * 7 / 5) % words.size()] + (i / 4096));
  return data;
}

std::vector<uint8_t> lz77_file(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> file;
  EXPECT_EQ(lz77_pack(data.data(), data.size(), &file), 1);
  return file;
}

uint16_t paragraphs_for(size_t size) { return uint16_t(((size & 0x3FFFFF) >> 4) + 1); }

class Lz77Test : public LoaderTest {
 protected:
  void load_and_check(const char* what, const std::vector<uint8_t>& file,
                      const std::vector<uint8_t>& data, uint32_t declared_size) {
    const uint16_t heap = ds_word(LOAD_SEGMENT);
    put_file("DATA.LZ", file);
    ASSERT_TRUE(call(LOAD_PACKED_FILE, 200)) << what;
    EXPECT_EQ(returned.ax, heap) << what;
    EXPECT_EQ(returned.ds, DATA_SEGMENT) << what;
    EXPECT_EQ(ds_word(LOAD_SEGMENT), uint16_t(heap + paragraphs_for(declared_size))) << what;
    EXPECT_TRUE(guest_bytes(heap, data.size()) == data) << what;
    EXPECT_EQ(ds_byte(DOS_BUSY), 0) << what;
  }
  void load_and_check(const char* what, const std::vector<uint8_t>& data) {
    load_and_check(what, lz77_file(data), data, uint32_t(data.size()));
  }
};

TEST_F(Lz77Test, PackedFilesComeBackByteForByte) {
  load_and_check("empty", {});
  load_and_check("one byte", {0x42});
  load_and_check("text with long and short copies", text_bytes(0x9000));
  // The stream after the 17-byte header exactly fills the first F000h-byte read, or one
  // byte is left for the refill.
  const FilePacker pack = [](const std::vector<uint8_t>& data, std::vector<uint8_t>* file) {
    return lz77_pack(data.data(), data.size(), file);
  };
  for (size_t extra : {size_t(0), size_t(1)}) {
    const std::vector<uint8_t> data =
        data_packing_to(LZ77_HEADER_SIZE + LZ77_FULL_CHUNK + extra, pack);
    ASSERT_FALSE(data.empty()) << extra;
    load_and_check(extra ? "a stream of one chunk and one byte" : "a stream of exactly one chunk",
                   data);
  }
  // Packs to more than the F000h-byte buffer: refills, and output past C000h re-based.
  load_and_check("incompressible bytes", random_bytes(0x11000, 5));
  EXPECT_EQ(cs_word(LZ77_CHUNK_SIZE), 0xF000);
  EXPECT_EQ(cs_word(LZ77_REFILL_LIMIT), 0xEF80);
}

TEST_F(Lz77Test, ASmallBufferBelowMemoryTopIsRefilledOften) {
  const std::vector<uint8_t> data = random_bytes(0x3000, 6);
  const uint16_t work = uint16_t(TEST_HEAP_START + paragraphs_for(data.size()));
  set_cs_word(MEMORY_TOP, uint16_t(work + 0x20));
  load_and_check("a 200h-byte buffer", data);
  EXPECT_EQ(cs_word(LZ77_CHUNK_SIZE), 0x200);
  EXPECT_EQ(cs_word(LZ77_REFILL_LIMIT), 0x180);
}

// Streams written code by code: every length form, every offset range, a copy that
// overlaps its own output and a short copy of each kind.
TEST_F(Lz77Test, EachCodeFormDecodes) {
  std::vector<uint8_t> expected = random_bytes(8200, 9);
  std::vector<uint8_t> file;
  lz77_write_header(&file, 0);
  Lz77Writer w;
  lz77_writer_start(&w, &file);
  for (uint8_t b : expected) lz77_write_literal(&w, b);
  struct Copy {
    int distance, length;
  };
  const Copy copies[] = {
      {1, 272}, {8192, 3}, {4097, 4}, {4096, 5}, {2049, 6}, {2048, 7}, {1025, 8},
      {1024, 9}, {513, 16}, {512, 17}, {2, 2}, {256, 2}, {257, 2}, {2304, 2}, {3, 100},
  };
  for (const Copy& c : copies) {
    ASSERT_TRUE(lz77_write_copy(&w, c.distance, c.length)) << c.distance << " " << c.length;
    for (int i = 0; i < c.length; ++i) expected.push_back(expected[expected.size() - size_t(c.distance)]);
  }
  lz77_write_end(&w);
  file[15] = uint8_t(expected.size());
  file[16] = uint8_t(expected.size() >> 8);
  load_and_check("every form", file, expected, uint32_t(expected.size()));
}

TEST_F(Lz77Test, TheEndCodeStopsInTheMiddleOfAFlagWord) {
  // Three literals and the end: 3 + 4 bits of the first flag word. What follows the end
  // byte is never taken, even a second flag word that would make more output.
  std::vector<uint8_t> file;
  lz77_write_header(&file, 3);
  Lz77Writer w;
  lz77_writer_start(&w, &file);
  lz77_write_literal(&w, 'a');
  lz77_write_literal(&w, 'b');
  lz77_write_literal(&w, 'c');
  lz77_write_end(&w);
  file[17] |= 0xC0;  // the first word's unused bits 6-15: literals, were they taken
  file[18] = 0xFF;
  file.insert(file.end(), {'x', 'y', 'z', 0xFF, 0xFF, 'x', 'y', 'z'});
  // The 17 header bytes were read into the output area first: what follows 'abc' there
  // is the header's, not 'xyz'.
  load_and_check("the end code", file, {'a', 'b', 'c', file[3], file[4]}, 3);
}

TEST_F(Lz77Test, ByteFourteenGivesBitsSixteenAndUpOfTheSize) {
  for (uint8_t byte14 : {uint8_t(0x07), uint8_t(0x04)}) {
    set_ds_word(LOAD_SEGMENT, TEST_HEAP_START);
    std::vector<uint8_t> file = lz77_file({1, 2, 3});
    file[14] = byte14;  // U = 10000h + 3: bits 0-1 ignored
    load_and_check("byte 14", file, {1, 2, 3}, 0x10003);
  }
}

TEST_F(Lz77Test, AWrongSignatureStopsTheGameBeforeAnythingIsReserved) {
  record_video_calls();
  filter_dos();
  // Either word of the signature: 9Dh 89h at offset 4, 64h 6Ch at offset 6.
  for (size_t wrong : {size_t(5), size_t(7)}) {
    SCOPED_TRACE(wrong);
    cpu.sp = HARNESS_STACK_TOP;
    printed.clear();
    forget_calls();  // each pass's own mode change
    std::vector<uint8_t> file = lz77_file(text_bytes(100));
    file[wrong] = uint8_t(file[wrong] + 1);
    put_file("BAD.LZ", file);
    ASSERT_TRUE(run_into_hang(LOAD_PACKED_FILE));
    EXPECT_EQ(printed, (std::vector<std::string>{"BAD FILE", "STOPPED"}));
    EXPECT_EQ(ds_word(LOAD_SEGMENT), TEST_HEAP_START);
    EXPECT_EQ(video_modes(), std::vector<uint16_t>{0x0003});
  }
}

TEST_F(Lz77Test, AFileCutAfterItsFirstByteTakesItsMethodFromTheOldBytesAtTheHeapTop) {
  // The reads of the header are not checked for their length: with a file of one byte the
  // method byte is whatever the heap top held at 041Bh. Here 10h sends the packed loader to
  // the LZW decoder, whose own test of the first two bytes (read again over offset 0Eh)
  // finds an old 00h there and hands the file on to the LZ77 loader, which finds no
  // signature in the old bytes at offset 4: a bad file.
  record_video_calls();
  filter_dos();
  constexpr uint8_t ONLY_BYTE = 0x5C;
  std::vector<uint8_t> old_bytes(0x420, 0);
  old_bytes[0x041B] = 0x10;
  set_guest_bytes(TEST_HEAP_START, old_bytes);
  put_file("CUT.SQZ", {ONLY_BYTE});
  dos_calls.clear();
  ASSERT_TRUE(run_into_hang(LOAD_PACKED_FILE));
  EXPECT_EQ(printed, (std::vector<std::string>{"BAD FILE", "STOPPED"}));
  std::vector<uint8_t> functions;
  for (const DosCall& call : dos_calls) functions.push_back(call.function);
  const std::vector<uint8_t> loaders = {DOS_OPEN, DOS_READ,   // the packed loader
                                        DOS_SEEK, DOS_READ,   // the LZW method test
                                        DOS_SEEK, DOS_READ};  // the LZ77 header
  ASSERT_GE(functions.size(), loaders.size());
  EXPECT_EQ(std::vector<uint8_t>(functions.begin(), functions.begin() + loaders.size()), loaders);
  EXPECT_EQ(ds_word(LOAD_SEGMENT), TEST_HEAP_START) << "nothing reserved";
  EXPECT_EQ(guest_bytes(TEST_HEAP_START, 1)[0], ONLY_BYTE) << "the file's one byte read over offset 0";
}

TEST_F(Lz77Test, AFailedSeekOrChunkReadIsABadFile) {
  record_video_calls();
  put_file("DATA.LZ", lz77_file(random_bytes(0x11000, 5)));
  struct Case {
    const char* what;
    int failing_read;
    int seek_refused;
  };
  // Read 1 is the loader's 6-byte header, 2 the 17 bytes again after the seek back to the
  // start, 3 the first chunk, 4 the refill.
  const Case cases[] = {{"the seek back to the start", 0, 1}, {"first chunk", 3, 0}, {"refill", 4, 0}};
  for (const Case& c : cases) {
    cpu.sp = HARNESS_STACK_TOP;
    set_ds_word(LOAD_SEGMENT, TEST_HEAP_START);
    filter_dos(c.failing_read);
    dos_hook = [seek_refused = c.seek_refused](CpuState& s) {
      if (!seek_refused || hi(s.ax) != DOS_SEEK) return 0;
      const uint16_t flags_at = uint16_t(s.sp + 4);  // IRET takes the carry from there
      mem_write_word(s.ss, flags_at, uint16_t(mem_read_word(s.ss, flags_at) | FLAG_CF));
      s.ax = 0x0006;  // invalid handle
      return 1;
    };
    printed.clear();
    put_name("DATA.LZ");
    ASSERT_TRUE(run_into_hang(LOAD_PACKED_FILE)) << c.what;
    EXPECT_EQ(printed, (std::vector<std::string>{"BAD FILE", "STOPPED"})) << c.what;
  }
}

TEST_F(Lz77Test, TheLargestFileBelowMemoryTopHasABufferThatIsNeverRefilled) {
  // Declared large enough that the work segment is the paragraph right below the memory
  // top: the buffer is 16 bytes, its refill threshold wraps to FF90h, so the stream must
  // fit those 16 bytes (here a byte and its repeats, and the end).
  const std::vector<uint8_t> data(200, 'A');
  std::vector<uint8_t> file = lz77_file(data);
  ASSERT_LE(file.size(), LZ77_HEADER_SIZE + 16);
  const uint32_t declared = (uint32_t(TEST_MEMORY_TOP - 2 - TEST_HEAP_START) << 4) + 0x0F;
  file[14] = uint8_t((declared >> 16) << 2);
  file[15] = uint8_t(declared);
  file[16] = uint8_t(declared >> 8);
  load_and_check("the largest", file, data, declared);
  EXPECT_EQ(ds_word(LOAD_SEGMENT), TEST_MEMORY_TOP - 1);
  EXPECT_EQ(cs_word(LZ77_CHUNK_SIZE), 0x10);
  EXPECT_EQ(cs_word(LZ77_REFILL_LIMIT), 0xFF90);
}

TEST_F(Lz77Test, NoRoomForTheOutputIsOutOfMemory) {
  record_video_calls();
  filter_dos();
  const std::vector<uint8_t> data = text_bytes(0x1000);
  set_cs_word(MEMORY_TOP, uint16_t(TEST_HEAP_START + paragraphs_for(data.size())));
  put_file("DATA.LZ", lz77_file(data));
  ASSERT_TRUE(run_into_hang(LOAD_PACKED_FILE));
  EXPECT_EQ(printed, (std::vector<std::string>{"NO MEMORY", "STOPPED"}));
}

TEST_F(Lz77Test, TheSpareBitTakerTakesOneBitAndRefillsAfterTheLast) {
  set_cs_byte(LZ77_SOURCE_KIND, 1);  // DOS memory: the refill only loads the next word
  set_guest_bytes(TEST_HEAP_START, {0xEF, 0xBE});
  cpu.ds = TEST_HEAP_START;
  cpu.si = 0;
  cpu.bp = 0x0003;
  cpu.dx = 0x5502;
  ASSERT_TRUE(call(LZ77_TAKE_BIT));
  EXPECT_TRUE(returned.flags & FLAG_CF);
  EXPECT_EQ(returned.bp, 0x0001);
  EXPECT_EQ(returned.dx, 0x5501);
  cpu = returned;
  ASSERT_TRUE(call(LZ77_TAKE_BIT));
  EXPECT_TRUE(returned.flags & FLAG_CF) << "the bit taken, kept through the refill";
  EXPECT_EQ(returned.bp, 0xBEEF);
  EXPECT_EQ(returned.dx, 0x5510);
  EXPECT_EQ(returned.ax, 0x0000) << "the used-up word";
  EXPECT_EQ(returned.si, 2);
}

TEST_F(Lz77Test, TheMethodByteIsTestedRightAfterTheLz77SignatureWord) {
  // Where the first word is not B4h 4Ch the packed loader goes on at the test of the method
  // byte (AH): 10h is LZW, anything else the Huffman path, with the registers it was given.
  constexpr uint16_t METHOD_BYTE_TEST = 0x10CD;
  constexpr uint16_t HUFFMAN_PATH = 0x10D7;
  constexpr uint16_t HEADER_AFTER_FIRST_WORD = 0x041C;
  struct Case {
    uint16_t first_word;
    uint16_t decoder;
  };
  const Case cases[] = {{0x1000, LZW_UNPACK}, {0x1F00, HUFFMAN_PATH}, {0x0000, HUFFMAN_PATH},
                        {0x2000, HUFFMAN_PATH}};
  stub(LZW_UNPACK);
  stub(HUFFMAN_PATH);
  for (const Case& c : cases) {
    const size_t calls_before = all_calls().size();
    cpu.ax = c.first_word;
    cpu.si = HEADER_AFTER_FIRST_WORD;
    cpu.ds = TEST_HEAP_START;
    cpu.es = DATA_SEGMENT;
    cpu.sp = HARNESS_STACK_TOP;
    push(cpu, HARNESS_RETURN_IP);
    ASSERT_TRUE(run_from(METHOD_BYTE_TEST)) << std::hex << c.first_word;
    ASSERT_EQ(all_calls().size(), calls_before + 1) << std::hex << c.first_word;
    const StubCall& reached = all_calls().back();
    EXPECT_EQ(reached.ip, c.decoder) << std::hex << c.first_word;
    EXPECT_EQ(reached.regs.ax, c.first_word);
    EXPECT_EQ(reached.regs.si, HEADER_AFTER_FIRST_WORD);
    EXPECT_EQ(reached.regs.ds, TEST_HEAP_START);
    EXPECT_EQ(reached.regs.es, DATA_SEGMENT);
  }
}

TEST_F(Lz77Test, TheMethodTestLooksAtTheFirstTwoBytes) {
  // A method byte 20h is not LZW: the Huffman path takes it.
  const std::vector<uint8_t> data = text_bytes(300);
  std::vector<uint8_t> huffman;
  ASSERT_TRUE(sqz_pack_huffman(data.data(), data.size(), &huffman));
  huffman[1] = 0x20;
  load_and_check("method 20h", huffman, data, uint32_t(data.size()));
}

}  // namespace
