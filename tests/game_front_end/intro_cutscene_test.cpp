// The intro cut-scene frame by frame over the synthetic intro picture, with the real
// animation steps, sprite drawing and page flips (the frame pacing's wait returns at once
// and lets the test look at each frame): the walk-in of the player 5 pixels a frame with the
// companion a quarter pixel a frame behind, until the player is first left undrawn; the
// turn, where three copies of the companion chase him, bouncing at line 169 under their
// gravity, while he runs left 7 pixels a frame until he is past the left edge. Every frame
// is the intro picture with the slots painted over it; a few go to PNG files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cpu/memory.h"
#include "game/actors/projectile_records.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"
#include "game/screens/entry_points.h"
#include "game/screens/title_sequence.h"
#include "pc/vga/vga.h"
#include "tests/game_front_end/front_end_fixture.h"

namespace {

constexpr int CUTSCENE_FRAMES = 400;
constexpr int COMPANION_SLOT = 2;
constexpr int LAST_COPY_SLOT = 9;
constexpr uint16_t PICTURE_PLANE_BYTES = 8000;

// One frame as drawn: the slots 1-9 and the companion copies' speeds.
struct DrawnFrame {
  SlotView slots[LAST_COPY_SLOT + 1];
  int16_t speeds[LAST_COPY_SLOT + 1] = {};
  int player_drawn = 0;
};

// The clones' fall as the scene computes it: x - 5; below line 169 the speed turns round;
// speed + 8; y + speed / 16 (arithmetic).
struct Clone {
  int x, y, speed;
  void step() {
    x -= CLONE_STEP;
    if (uint16_t(y) > CUTSCENE_GROUND_Y) speed = -speed;
    speed = int16_t(speed + CLONE_GRAVITY);
    y = int16_t(y + (int16_t(speed) >> SPEED_SHIFT));
  }
};

class IntroCutsceneTest : public FrontEndHarness {
 protected:
  void SetUp() override {
    FrontEndHarness::SetUp();
    install_screen_sprites();
    ASSERT_TRUE(set_mode());
    const std::vector<uint8_t> intro = planar_bytes(planar_picture_bitmap());
    for (int p = 0; p < 4; ++p) {
      for (int i = 0; i < PICTURE_PLANE_BYTES; ++i) vga.planes[p][i] = intro[size_t(p * PICTURE_PLANE_BYTES + i)];
    }
    const std::vector<uint8_t> palette = level_palette(3);
    for (size_t i = 0; i < palette.size(); ++i) vga.dac[i] = palette[i];
    set_ds_bytes(PLAYER_WALK_SCRIPT, anim_script(WALK_FRAMES, WALK_LOOP_TO, PLAYER_WALK_SCRIPT));
    set_ds_bytes(COMPANION_SCRIPT, anim_script(COMPANION_FRAMES, COMPANION_LOOP_TO, COMPANION_SCRIPT));
    // What a level left behind.
    set_ds_byte(FADE_OUT_ACTIVE, 1);
    set_ds_byte(FADE_IN_ACTIVE, 0);
    set_ds_byte(FADE_STEP, 9);
    set_ds_byte(FINE_SCROLL_Y, 7);
    set_ds_word(CAMERA_X, 40);
    set_ds_word(CAMERA_Y, 3);
    set_ds_byte(POWER_UP_MODE, 1);
    set_ds_word(PLAYER_VX, 0x0123);
    set_ds_word(SHAKE_OFFSET, 0);
  }
  // The whole scene, every frame recorded; pictures of the frames `looked_at` checked
  // against the model and written as PNG files.
  void run_scene(const std::vector<int>& looked_at = {}) {
    observe_frames([this, looked_at] {
      DrawnFrame f;
      for (int n = 1; n <= LAST_COPY_SLOT; ++n) {
        f.slots[n] = slot(n);
        f.speeds[n] = int16_t(ds_word(uint16_t(slot_address(n) + PROJECTILE_VY)));
      }
      f.player_drawn = (ds_word(PLAYER_FRAME) & SPRITE_WORD_DRAWN) != 0;
      drawn.push_back(f);
      const int number = int(drawn.size());
      for (int k : looked_at) {
        if (k != number) continue;
        const FrameImage image = drawn_picture();
        EXPECT_TRUE(play_area_shows(image, with_sprites(colours_of(planar_picture_bitmap()), 0))) << "frame " << k;
        write_picture(image, "intro_cutscene_" + std::to_string(k));
      }
    });
    ASSERT_TRUE(call(PLAY_INTRO_CUTSCENE, CUTSCENE_FRAMES));
  }
  // The frame the script shows at step k, looping back to `loop_to` after its end.
  static uint16_t script_frame(const std::vector<uint16_t>& frames, int loop_to, int k) {
    const int n = int(frames.size());
    if (k < n) return frames[size_t(k)];
    return frames[size_t(loop_to + (k - n) % (n - loop_to))];
  }
  // Walk-in frames: the player not yet past the right edge, by the model of the sprite's
  // left column (x less the hotspot).
  int expected_walk_frames() const {
    for (int k = 0;; ++k) {
      const SyntheticSprite& sprite = screen_sprites.at(script_frame(WALK_FRAMES, WALK_LOOP_TO, k));
      if (WALK_STEP * k - sprite.x_hotspot >= 320) return k + 1;
    }
  }
  std::vector<DrawnFrame> drawn;
};

// Frame k of the walk-in (from 0) shows the player at x 5k with the script's k-th frame,
// the companion at 48 + 5k less one for every fourth frame before, with its own script;
// the walk ends with the first frame in which the player is not drawn.
TEST_F(IntroCutsceneTest, TheWalkInLastsUntilThePlayerIsFirstLeftUndrawn) {
  run_scene();
  const int walk = expected_walk_frames();
  ASSERT_GT(int(drawn.size()), walk);
  int companion_x = COMPANION_START_X;
  for (int k = 0; k < walk; ++k) {
    const DrawnFrame& f = drawn[size_t(k)];
    ASSERT_EQ(f.slots[1].x, WALK_STEP * k) << "frame " << k;
    ASSERT_EQ(f.slots[1].y, CUTSCENE_GROUND_Y);
    ASSERT_EQ(f.slots[1].sprite_word & ~SPRITE_WORD_DRAWN, script_frame(WALK_FRAMES, WALK_LOOP_TO, k)) << "frame " << k;
    ASSERT_EQ(f.slots[COMPANION_SLOT].x, companion_x) << "frame " << k;
    ASSERT_EQ(f.slots[COMPANION_SLOT].y, CUTSCENE_GROUND_Y);
    ASSERT_EQ(f.slots[COMPANION_SLOT].sprite_word & ~SPRITE_WORD_DRAWN,
              COMPANION_SPRITE_BASE + script_frame(COMPANION_FRAMES, COMPANION_LOOP_TO, k))
        << "frame " << k;
    ASSERT_EQ(f.player_drawn, k < walk - 1) << "frame " << k;
    for (int n = COMPANION_SLOT + 1; n <= LAST_COPY_SLOT; ++n) ASSERT_EQ(f.slots[n].sprite_word, SPRITE_WORD_FREE);
    companion_x += (k + 1) % 4 == 0 ? WALK_STEP - 1 : WALK_STEP;
  }
  // What the scene set up besides its actors.
  EXPECT_EQ(ds_byte(FADE_OUT_ACTIVE), 0);
  EXPECT_EQ(ds_byte(FADE_IN_ACTIVE), 1);
  EXPECT_EQ(ds_byte(FADE_STEP), 0);
  EXPECT_EQ(ds_byte(FINE_SCROLL_Y), 0);
  EXPECT_EQ(ds_word(CAMERA_X), 0);
  EXPECT_EQ(ds_word(CAMERA_Y), 0);
  EXPECT_EQ(ds_byte(POWER_UP_MODE), 0);
  EXPECT_EQ(ds_word(PLAYER_VX), 0);
}

// At the turn the companion's record is copied into slots 3-9; slots 2-4 stand 30 pixels
// apart and 3 lines higher each from the player, mirrored, and chase him 5 pixels a frame
// while he runs left 7; below line 169 a copy's speed turns round before gravity adds 8.
// The scene ends after the frame that takes the player below x 0.
TEST_F(IntroCutsceneTest, TheChaseBouncesThreeCopiesAtLine169UntilThePlayerIsPastTheLeftEdge) {
  run_scene();
  const int walk = expected_walk_frames();
  const int turn_x = WALK_STEP * walk;
  int companion_x = COMPANION_START_X;
  for (int k = 1; k <= walk; ++k) companion_x += k % 4 == 0 ? WALK_STEP - 1 : WALK_STEP;
  Clone clones[CLONES];
  for (int c = 0; c < CLONES; ++c) {
    clones[c] = Clone{turn_x + int(CLONE_SPACING_X) * (c + 1), CUTSCENE_GROUND_Y - int(CLONE_SPACING_Y) * (c + 1), 0};
  }
  const int chase = int(drawn.size()) - walk;
  EXPECT_EQ(chase, turn_x / CHASE_STEP + 1) << "until x is below 0";
  for (int m = 0; m < chase; ++m) {
    const DrawnFrame& f = drawn[size_t(walk + m)];
    ASSERT_EQ(f.slots[1].x, turn_x - CHASE_STEP * m) << "chase frame " << m;
    ASSERT_EQ(f.slots[1].sprite_word & ~SPRITE_WORD_DRAWN,
              SPRITE_WORD_MIRRORED | script_frame(WALK_FRAMES, WALK_LOOP_TO, walk + m));
    for (int c = 0; c < CLONES; ++c) {
      clones[c].step();
      const int n = COMPANION_SLOT + c;
      ASSERT_EQ(f.slots[n].x, uint16_t(clones[c].x)) << "chase frame " << m << ", copy " << c;
      ASSERT_EQ(f.slots[n].y, uint16_t(clones[c].y)) << "chase frame " << m << ", copy " << c;
      ASSERT_EQ(f.speeds[n], clones[c].speed) << "chase frame " << m << ", copy " << c;
      ASSERT_EQ(f.slots[n].sprite_word & ~SPRITE_WORD_DRAWN,
                SPRITE_WORD_MIRRORED | (COMPANION_SPRITE_BASE + script_frame(COMPANION_FRAMES, COMPANION_LOOP_TO, walk + m)));
    }
    for (int n = COMPANION_SLOT + CLONES; n <= LAST_COPY_SLOT; ++n) {
      ASSERT_EQ(f.slots[n].x, companion_x) << "slots 5-9 keep the copied place";
      ASSERT_EQ(f.slots[n].y, CUTSCENE_GROUND_Y);
    }
  }
  EXPECT_EQ(int16_t(ds_word(PLAYER_X)), turn_x - CHASE_STEP * chase);
  EXPECT_LT(int16_t(ds_word(PLAYER_X)), 0);
  EXPECT_EQ(ds_word(PLAYER_DIRECTION), 0xFFFF);
}

// The picture saved at 3F40h and restored into the draw page before every frame: each
// frame is the intro picture with the slots painted over it.
TEST_F(IntroCutsceneTest, EveryFrameIsTheIntroPictureWithTheSlotsOverIt) {
  run_scene({1, 40, 67, 68, 80, 110});
  const std::vector<uint8_t> intro = planar_bytes(planar_picture_bitmap());
  for (int p = 0; p < 4; ++p) {
    for (int i = 0; i < PICTURE_PLANE_BYTES; ++i) {
      ASSERT_EQ(vga.planes[p][PICTURE_BACKUP + i], intro[size_t(p * PICTURE_PLANE_BYTES + i)]) << "plane " << p;
    }
  }
}

// The companion's step: a negative word leads back once (the word found there is a frame
// whatever its sign); 312 is added to its low 13 bits; bit 7 of byte +9 alone mirrors it;
// the script moves past the word shown. AX, BX and DX kept.
TEST_F(IntroCutsceneTest, AnObjectsAnimationStep) {
  constexpr uint16_t RECORD = 0x5000;  // a record of our own in the slots' area
  constexpr uint16_t SCRIPT = 0xA800;
  struct Case {
    const char* what;
    std::vector<uint16_t> words;  // at SCRIPT
    uint16_t pointer;
    uint8_t facing;
    uint16_t sprite_word;
    uint16_t next;
  };
  const Case cases[] = {
      {"a frame", {0x0005, 0x0006}, SCRIPT, 0x00, 0x0138 + 5, SCRIPT + 2},
      {"high bits dropped", {0x6007}, SCRIPT, 0x7F, 0x0138 + 7, SCRIPT + 2},
      {"mirrored by bit 7", {0x0003}, SCRIPT, 0x80, 0x8000 | (0x0138 + 3), SCRIPT + 2},
      {"a jump back", {0x0009, 0x000A, 0xFFFC}, SCRIPT + 4, 0x00, 0x0138 + 9, SCRIPT + 2},
      {"a jump to a jump: used as a frame", {0xFFFE, 0xFFFE}, SCRIPT + 2, 0xFF,
       0x8000 | ((0xFFFE & SPRITE_WORD_NUMBER) + 0x0138), SCRIPT + 2},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    for (uint16_t w : c.words) {
      bytes.push_back(uint8_t(w));
      bytes.push_back(uint8_t(w >> 8));
    }
    set_ds_bytes(SCRIPT, bytes);
    set_ds_word(uint16_t(RECORD + PROJECTILE_ANIM_PTR), c.pointer);
    set_ds_byte(uint16_t(RECORD + COMPANION_FACING), c.facing);
    cpu.si = RECORD;
    ASSERT_TRUE(call(STEP_OBJECT_ANIMATION)) << c.what;
    EXPECT_EQ(ds_word(uint16_t(RECORD + SPRITE_OBJECT_SPRITE_WORD)), c.sprite_word) << c.what;
    EXPECT_EQ(ds_word(uint16_t(RECORD + PROJECTILE_ANIM_PTR)), c.next) << c.what;
    EXPECT_EQ(returned.si, RECORD);
  }
}

// The saved picture into the draw page, all four planes through the latches; DS = ES =
// A000h, write mode 1 and map mask 0Fh left; AX, CX, SI and DI kept.
TEST_F(IntroCutsceneTest, TheSavedPictureIntoTheDrawPage) {
  for (int p = 0; p < 4; ++p) {
    for (int i = 0; i < PICTURE_PLANE_BYTES; ++i) vga.planes[p][PICTURE_BACKUP + i] = uint8_t(i * (p + 3) + p);
  }
  for (uint16_t page : {PAGE_1, PAGE_0}) {
    set_ds_word(DRAW_PAGE, page);
    cpu.ds = DATA_SEGMENT;  // as the scene calls it: the last call left A000h
    ASSERT_TRUE(call(RESTORE_SCREEN_FROM_BACKUP));
    for (int p = 0; p < 4; ++p) {
      for (int i = 0; i < PICTURE_PLANE_BYTES; ++i) {
        ASSERT_EQ(vga.planes[p][page + i], uint8_t(i * (p + 3) + p)) << "page " << page << " plane " << p;
      }
    }
    EXPECT_EQ(returned.ds, VIDEO_SEGMENT);
    EXPECT_EQ(returned.es, VIDEO_SEGMENT);
    EXPECT_EQ(vga.gc[GC_MODE] & 3, WRITE_MODE_1);
    EXPECT_EQ(vga.seq[SEQ_MAP_MASK], ALL_PLANES);
  }
}

}  // namespace
