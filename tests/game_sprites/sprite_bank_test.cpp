// load_sprite_bank over the real file loader and DOS services: the synthetic bank, packed
// by our own encoder into the game folder, comes out of the heap converted (a mask plane,
// then the four planes, for every sprite), with its far pointers, the y hotspots rewritten
// once, the heap raised by the room the masks took, and the sprites drawable by
// draw_objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu/memory.h"
#include "game/graphics/entry_points.h"
#include "game/memory_picture.h"
#include "tests/game_sprites/sprite_fixture.h"
#include "tools/packers/sqz_pack.h"

namespace {

constexpr uint16_t BANK_HEAP_START = 0x4000;
constexpr uint16_t BANK_MEMORY_TOP = 0x9000;
constexpr int HUFFMAN_TREE_LIMIT = 0x414;  // the game's work area holds trees this long
const char* const BANK_NAME = "SPRITES.DAT";

class SpriteBankTest : public SpriteHarness {
 protected:
  void SetUp() override {
    SpriteHarness::SetUp();
    set_cs_word(MEMORY_TOP, BANK_MEMORY_TOP);
    set_ds_word(LOAD_SEGMENT, BANK_HEAP_START);
    set_ds_string(SPRITE_BANK_FILE_NAME, BANK_NAME);
  }

  // The bank's file in the game folder and its tables as the game image holds them (y
  // hotspots counted from the top row); the pointer tables cleared.
  void put_bank(const std::vector<SyntheticSprite>& bank, const std::vector<uint16_t>& sizes,
                const std::vector<uint16_t>& hotspots) {
    const std::vector<uint8_t> unpacked = sprite_bank_file(bank);
    std::vector<uint8_t> file;
    ASSERT_EQ(sqz_pack_huffman(unpacked.data(), unpacked.size(), &file), 1);
    ASSERT_LE(file[4] | (file[5] << 8), HUFFMAN_TREE_LIMIT);
    folder.write(BANK_NAME, file);
    unpacked_size = uint32_t(unpacked.size());
    for (int n = 0; n < SPRITE_TABLE_ENTRIES; ++n) {
      const uint16_t entry = uint16_t(2 * n);
      const size_t i = size_t(n);
      set_ds_word(uint16_t(SPRITE_SIZE_TABLE + entry), i < sizes.size() ? sizes[i] : 0);
      set_ds_word(uint16_t(SPRITE_HOTSPOT_TABLE + entry), i < hotspots.size() ? hotspots[i] : 0);
      set_ds_word(uint16_t(SPRITE_DATA_OFFSET_TABLE + entry), 0xEEEE);
      set_ds_word(uint16_t(SPRITE_DATA_SEGMENT_TABLE + entry), 0xEEEE);
    }
  }
  void put_bank(const std::vector<SyntheticSprite>& bank) {
    put_bank(bank, sprite_size_words(bank), sprite_hotspot_words(bank));
  }

  void load() {
    mark_registers();
    cpu.ds = DATA_SEGMENT;
    call_routine(LOAD_SPRITE_BANK, 100);
    EXPECT_TRUE(kept("ax bx cx dx si di bp es"));
    EXPECT_EQ(returned.ds, DATA_SEGMENT);
    EXPECT_EQ(returned.flags & FLAG_DF, 0) << "the direction flag is clear on return";
  }

  uint32_t pointer(int n) const {
    const uint16_t entry = uint16_t(2 * n);
    return (uint32_t(ds_word(uint16_t(SPRITE_DATA_SEGMENT_TABLE + entry))) << 4) +
           ds_word(uint16_t(SPRITE_DATA_OFFSET_TABLE + entry));
  }
  uint8_t y_hotspot(int n) const { return ds_byte(uint16_t(SPRITE_HOTSPOT_TABLE + 2 * n + 1)); }

  uint32_t unpacked_size = 0;
};

TEST_F(SpriteBankTest, EverySpriteConvertedWithItsPointerAndHotspot) {
  put_bank(sprites);
  load();
  EXPECT_EQ(ds_word(SPRITE_BANK_SEGMENT), BANK_HEAP_START);

  // The loader reserved S paragraphs; the masks took D = S / 4 + 1 more.
  const uint16_t reserved = uint16_t((unpacked_size >> 4) + 1);
  EXPECT_EQ(ds_word(LOAD_SEGMENT), BANK_HEAP_START + reserved + (reserved >> 2) + 1);

  uint32_t at = uint32_t(BANK_HEAP_START) << 4;
  uint32_t previous_size = 0;
  for (size_t n = 0; n < sprites.size(); ++n) {
    const SyntheticSprite& sprite = sprites[n];
    const std::vector<uint8_t> expected = converted_sprite(sprite);
    EXPECT_EQ(pointer(int(n)), at) << "sprite " << n;
    EXPECT_LT(ds_word(uint16_t(SPRITE_DATA_OFFSET_TABLE + 2 * n)), 0x1000 + previous_size);
    const std::vector<uint8_t> seen(guest_memory + at, guest_memory + at + expected.size());
    EXPECT_EQ(seen, expected) << "sprite " << n << ": the mask plane, then the four planes";
    EXPECT_EQ(y_hotspot(int(n)), uint8_t(sprite.height - sprite.y_hotspot)) << "sprite " << n;
    EXPECT_EQ(ds_byte(uint16_t(SPRITE_HOTSPOT_TABLE + 2 * n)), sprite.x_hotspot) << "sprite " << n;
    at += uint32_t(expected.size());
    previous_size = uint32_t(expected.size());
  }
  // The cases the game's tables rely on: 16x10 with y hotspot 10 gives 0, with 4 gives 6;
  // widths 7, 12 and 16 take 1, 2 and 2 bytes a row.
  EXPECT_EQ(y_hotspot(0), 0);
  EXPECT_EQ(y_hotspot(1), 6);
  EXPECT_EQ(sprite_plane_size(sprites[6]), 1 * 5);
  EXPECT_EQ(sprite_plane_size(sprites[5]), 2 * 6);
  // The entry after the list's end keeps its pointer.
  EXPECT_EQ(ds_word(uint16_t(SPRITE_DATA_OFFSET_TABLE + 2 * sprites.size())), 0xEEEE);
}

TEST_F(SpriteBankTest, PointersStayBelow1000hByMovingTheSegment) {
  // Four sprites of 32x128: 5 * P = 0A00h bytes each.
  std::vector<SyntheticSprite> bank;
  for (int n = 0; n < 4; ++n) bank.push_back(synthetic_sprite(32, 128, 0, 0, n));
  put_bank(bank);
  load();
  const uint16_t expected[][2] = {
      {BANK_HEAP_START, 0x0000}, {BANK_HEAP_START, 0x0A00}, {BANK_HEAP_START, 0x1400},
      {uint16_t(BANK_HEAP_START + 0x100), 0x0E00}};
  for (int n = 0; n < 4; ++n) {
    EXPECT_EQ(ds_word(uint16_t(SPRITE_DATA_SEGMENT_TABLE + 2 * n)), expected[n][0]) << n;
    EXPECT_EQ(ds_word(uint16_t(SPRITE_DATA_OFFSET_TABLE + 2 * n)), expected[n][1]) << n;
    const std::vector<uint8_t> converted = converted_sprite(bank[size_t(n)]);
    const uint32_t at = pointer(n);
    EXPECT_EQ(std::vector<uint8_t>(guest_memory + at, guest_memory + at + converted.size()), converted)
        << n;
  }
}

TEST_F(SpriteBankTest, AZeroWidthEndsTheSpritesAndAZeroHeightTheHotspots) {
  const SyntheticSprite first = synthetic_sprite(16, 10, 3, 10, 0);

  // Width 0, height 5: no sprite after it, but its y hotspot and the next one's turn.
  put_bank({first}, {0x0A10, 0x0500, 0x0A10, 0}, {0x0A03, 0x0200, 0x0400, 0});
  load();
  EXPECT_EQ(pointer(0), uint32_t(BANK_HEAP_START) << 4);
  EXPECT_EQ(ds_word(uint16_t(SPRITE_DATA_OFFSET_TABLE + 2)), 0xEEEE);
  EXPECT_EQ(y_hotspot(0), 0);
  EXPECT_EQ(y_hotspot(1), 3);
  EXPECT_EQ(y_hotspot(2), 6);
}

TEST_F(SpriteBankTest, AZeroHeightSpriteTakesNoRoomAndEndsTheHotspots) {
  const SyntheticSprite first = synthetic_sprite(16, 10, 3, 10, 0);
  const SyntheticSprite last = synthetic_sprite(8, 8, 0, 3, 1);
  put_bank({first, last}, {0x0A10, 0x0010, 0x0808, 0}, {0x0A03, 0x0300, 0x0300, 0});
  load();
  const uint32_t bank = uint32_t(BANK_HEAP_START) << 4;
  EXPECT_EQ(pointer(1), bank + 5 * 20);
  EXPECT_EQ(pointer(2), bank + 5 * 20) << "the empty sprite took nothing";
  const std::vector<uint8_t> converted = converted_sprite(last);
  EXPECT_EQ(std::vector<uint8_t>(guest_memory + pointer(2), guest_memory + pointer(2) + converted.size()),
            converted);
  EXPECT_EQ(y_hotspot(0), 0);
  EXPECT_EQ(y_hotspot(1), 3) << "the loop ended at the zero height";
  EXPECT_EQ(y_hotspot(2), 3);
}

TEST_F(SpriteBankTest, TheLoadedBankDraws) {
  put_bank(sprites);
  load();
  const std::vector<PlacedSprite> drawn = {
      {2, 30, 40}, {0, 101, 60, 1}, {4, 200, 100}, {3, 5, 150, 1}, {1, 310, 20}};
  for (size_t i = 0; i < drawn.size(); ++i) place(int(10 - i), drawn[i]);
  draw();
  EXPECT_TRUE(back_page_shows(expected_picture(drawn)));
}

}  // namespace
