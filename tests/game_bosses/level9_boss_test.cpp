// The level-9 boss: its list and scripts, its missiles and sound, the hits it takes and its
// end (the face drawing is a stand-in here that records the frames asked for; the face
// itself is tested through the VGA in level9_face_test.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/actors/entry_points.h"
#include "game/actors/item_records.h"
#include "game/memory_picture.h"
#include "tests/game_bosses/boss_fixture.h"

namespace {

constexpr uint16_t SCRIPT_A = 0xB400;  // the synthetic scripts the list names
constexpr uint16_t SCRIPT_B = 0xB420;
constexpr uint16_t HURT_FACE = 0x21;
constexpr uint16_t FOURTH_HIT_FACE = 0x31;

class Level9BossTest : public BossTest {
 protected:
  std::vector<int> faces;  // AL of every draw_level9_boss_face call

  void SetUp() override {
    BossTest::SetUp();
    faces.clear();
    stub(DRAW_LEVEL9_BOSS_FACE, [this](StubContext& c) { faces.push_back(c.s.ax & 0xFF); });
    set_ds_word(BOSS9_SCRIPT_POS, 0xFFFF);
    list({{SCRIPT_A, 0}, {SCRIPT_B, 0}, {0xFFFF, 0xFFF8}});
    script(SCRIPT_A, {0x01, 0x02, 0x03, 0x04});
    script(SCRIPT_B, {0x11, 0x12, 0x13, 0x14});
    script(BOSS9_HURT_SCRIPT, {HURT_FACE, HURT_FACE + 1, HURT_FACE + 2});
    script(BOSS9_FOURTH_HIT_SCRIPT, {FOURTH_HIT_FACE, FOURTH_HIT_FACE + 1, FOURTH_HIT_FACE + 2});
  }
  void list(const std::vector<std::pair<uint16_t, uint16_t>>& entries) {
    for (size_t i = 0; i < entries.size(); ++i) {
      set_ds_word(uint16_t(BOSS9_SCRIPT_LIST + 4 * i), entries[i].first);
      set_ds_word(uint16_t(BOSS9_SCRIPT_LIST + 4 * i + 2), entries[i].second);
    }
  }
  void script(uint16_t at, const std::vector<uint8_t>& bytes) { set_ds_bytes(at, bytes); }
  void frame() { ASSERT_TRUE(call(UPDATE_LEVEL9_BOSS)); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  int bar_segments() const {
    int n = 0;
    for (int i = 0; i < 8; ++i) n += placed(108 + i).sprite == BOSS_BAR_SPRITE;
    return n;
  }
  void projectile(int k, uint16_t x, uint16_t y) { place(2 + k, x, y, 0x20); }
  int missiles(uint16_t sprite) const {
    int n = 0;
    for (const Thrown& item : thrown()) n += item.sprite == sprite;
    return n;
  }
};

TEST_F(Level9BossTest, TheFirstFrameStartsTheBossAndTheListRunsScriptAfterScript) {
  frame();
  EXPECT_EQ(ds_word(BOSS9_HP), 0x18);
  EXPECT_EQ(ds_byte(BOSS9_HIT_COUNT), 3);
  EXPECT_EQ(ds_word(BOSS9_LIST_POS), BOSS9_SCRIPT_LIST + 4);
  EXPECT_EQ(bar_segments(), 6);
  EXPECT_EQ(music, std::vector<uint16_t>{0x0D});
  frames(3);
  // with no loops left, each frame takes the list's next entry; the jump entry sends the
  // list back two entries
  EXPECT_EQ(faces, (std::vector<int>{0x01, 0x11, 0x01, 0x11}));
  EXPECT_EQ(ds_word(BOSS9_LIST_POS), BOSS9_SCRIPT_LIST + 8);
}

TEST_F(Level9BossTest, AScriptRunsItsLoopsBeforeTheListMovesOn) {
  // 01 02 03 F8-jump back three bytes (as a signed byte FDh would be the sound): F8 is
  // eight back, so the script is eight bytes long before it
  script(SCRIPT_A, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xF8});
  list({{SCRIPT_A, 2}, {SCRIPT_B, 0}, {0xFFFF, 0xFFF8}});
  frames(20);
  const std::vector<int> once = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<int> want = once;
  want.push_back(1);  // the first jump: 2 loops to 1
  for (int i = 1; i < 8; ++i) want.push_back(once[size_t(i)]);
  want.push_back(1);  // the second: 1 to 0, then the list's next entry
  want.push_back(0x11);
  want.push_back(0x01);
  want.push_back(0x02);
  EXPECT_EQ(faces, want);
}

TEST_F(Level9BossTest, AJumpStoresItsTargetAndTheLoopCountStaysAtZero) {
  // at T: drop, sound, FCh (back four bytes from its own place: T - 2, a face frame)
  constexpr uint16_t T = 0xB441;
  script(uint16_t(T - 2), {0x0C, 0x00, 0xFE, 0xFD, 0xFC});
  list({{T, 0}});
  random_bytes = {0x40};
  frame();
  EXPECT_EQ(faces, std::vector<int>{0x0C});
  EXPECT_EQ(ds_byte(BOSS9_LOOP_COUNT), 0);
  EXPECT_EQ(ds_word(BOSS9_SCRIPT_POS), T - 1);
  EXPECT_EQ(missiles(0x1CB), 1);
  EXPECT_EQ(effects, std::vector<uint16_t>{2});
}

TEST_F(Level9BossTest, MissilesAndTheSoundRunAgainUntilTheStoredPositionPassesThem) {
  // FF FE FD 05: the first frame throws, drops and sounds; the stored position moves one
  // byte a frame, so the next frames run the later commands again before face 5
  script(SCRIPT_A, {0xFF, 0xFE, 0xFD, 0x05, 0x06});
  list({{SCRIPT_A, 1}});
  random_bytes = {0x1F, 0x95, 0x27, 0x00};
  frame();
  frame();
  frame();
  frame();
  EXPECT_EQ(faces, (std::vector<int>{5, 5, 5, 5}));
  EXPECT_EQ(effects, (std::vector<uint16_t>{2, 2, 2}));
  EXPECT_EQ(missiles(0x1CA), 1);
  EXPECT_EQ(missiles(0x1CB), 2);
  const std::vector<Thrown> items = thrown();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].sprite, 0x1CA);
  EXPECT_EQ(items[0].x, 0xC8);
  EXPECT_EQ(items[0].y, 0x58);
  EXPECT_EQ(items[0].vx, -(0x1F & 0x0F) * 8);
  EXPECT_EQ(items[0].vy, 0);
  EXPECT_EQ(items[0].timer, 0x84);
  EXPECT_EQ(items[1].sprite, 0x1CB);
  EXPECT_EQ(items[1].x, (0x95 & 0x7F) - 0x10);
  EXPECT_EQ(items[1].y, 0);
  EXPECT_EQ(items[1].vx, 0);
  EXPECT_EQ(items[1].timer, 0x42);
  EXPECT_EQ(items[2].x, uint16_t((0x27 & 0x7F) - 0x10));
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(ds_word(uint16_t(bouncing_record(n) + BOUNCING_ITEM_PLACEMENT)), 0xFFFF);
    EXPECT_EQ(ds_byte(uint16_t(bouncing_record(n) + SPRITE_OBJECT_BLINK)), 0);
  }
  EXPECT_EQ(random_bytes, std::vector<uint8_t>{0x00});
}

TEST_F(Level9BossTest, WithEveryItemRecordBusyMissilesAreNotThrown) {
  for (int n = 0; n < 32; ++n) place(23 + n, 1, 1, 0x77);
  script(SCRIPT_A, {0xFF, 0xFE, 0x05});
  frame();
  EXPECT_EQ(faces, std::vector<int>{5});
  EXPECT_EQ(missiles(0x1CA) + missiles(0x1CB), 0);
}

TEST_F(Level9BossTest, ProjectilesHitInsideTheBoxAndFlyOn) {
  struct Case {
    uint16_t x, y;
    bool hits;
  };
  const Case cases[] = {{0xB9, 0x1E, true}, {0xEA, 0x4F, true}, {0xEB, 0x1E, false},
                        {0xB9, 0x50, false}, {0xB8, 0x30, false}, {0xC0, 0x1D, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
    restart();
    frame();
    projectile(1, c.x, c.y);
    frame();
    EXPECT_EQ(ds_word(BOSS9_HP), c.hits ? 0x17 : 0x18);
    EXPECT_EQ(faces.back(), c.hits ? FOURTH_HIT_FACE : 0x11);
    EXPECT_EQ(placed(3).sprite, 0x20);
  }
}

TEST_F(Level9BossTest, OneHitAFrameTheFirstIsAFourthHitAndSoIsEveryFourth) {
  frame();
  projectile(0, 0xC0, 0x30);
  projectile(3, 0xC0, 0x30);
  std::vector<int> hurt_faces;
  for (int i = 0; i < 6; ++i) {
    frame();
    hurt_faces.push_back(faces.back());
  }
  EXPECT_EQ(ds_word(BOSS9_HP), 0x18 - 6);
  EXPECT_EQ(hurt_faces, (std::vector<int>{FOURTH_HIT_FACE, HURT_FACE, HURT_FACE, HURT_FACE, FOURTH_HIT_FACE,
                                          HURT_FACE}));
  EXPECT_EQ(bar_segments(), (0x18 - 6) >> 2);
}

TEST_F(Level9BossTest, The18hthHitThrowsFourExitItemsAndLeavesOnlyTheBeatenFace) {
  frame();
  set_ds_word(BOSS9_HP, 1);
  set_ds_byte(BOSS9_HIT_COUNT, 0);  // a plain hit
  projectile(2, 0xD0, 0x40);
  frame();
  EXPECT_EQ(ds_word(BOSS9_HP), 0);
  EXPECT_EQ(faces.back(), HURT_FACE);  // that frame still runs its script
  const std::vector<Thrown> items = thrown();
  ASSERT_EQ(items.size(), 4u);
  const int16_t velocities[4][2] = {{0x20, -0xA0}, {-0x20, -0xA0}, {0x10, -0xB0}, {-0x10, -0xB0}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(items[i].sprite, 0x2137);
    EXPECT_EQ(items[i].x, 0xB9);
    EXPECT_EQ(items[i].y, 0x1E);
    EXPECT_EQ(items[i].vx, velocities[i][0]) << i;
    EXPECT_EQ(items[i].vy, velocities[i][1]) << i;
  }
  script(SCRIPT_A, {0xFF, 0xFD, 0x01});
  script(SCRIPT_B, {0xFF, 0xFD, 0x01});
  faces.clear();
  frames(3);
  EXPECT_EQ(faces, (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(thrown().size(), 4u);
  EXPECT_EQ(bar_segments(), 0);
}

}  // namespace
