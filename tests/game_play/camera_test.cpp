// The camera and the screen shake on the playfield fixture of tests/game_tiles (a 40-row
// synthetic map, its tiles and backdrop in video memory): scroll_camera_forced and
// scroll_camera through the real scroll routines, frame by frame, the pictures they leave
// held to the reference of the map, the tiles and the backdrop; the shake of a hard landing
// through compose_playfield.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/graphics/entry_points.h"
#include "game/level/effect_records.h"
#include "game/level/entry_points.h"
#include "game/memory_picture.h"
#include "tests/game_tiles/tile_test_support.h"
#include "tools/tile_fixture/tile_fixture.h"

namespace {

constexpr uint16_t SLOW_SCROLL_TABLE = 0xA300;  // where the slow step table lies in the tests
constexpr int TABLE_BYTES = 256;
constexpr uint16_t RIGHT_LIMIT = 100;
constexpr int16_t WALK_VX = 0x20;  // 2 pixels a frame

// The step tables: distinct values, so the byte a scroll took shows in its step.
uint8_t fast_step(int d) { return uint8_t(1 + d % 13); }
uint8_t slow_step(int d) { return uint8_t(1 + d % 5); }

class CameraTest : public TileHarness {
 protected:
  void SetUp() override {
    TileHarness::SetUp();
    for (int d = 0; d < TABLE_BYTES; ++d) {
      set_ds_byte(uint16_t(SCROLL_STEP_TABLE + d), fast_step(d));
      set_ds_byte(uint16_t(SLOW_SCROLL_TABLE + d), slow_step(d));
    }
    set_ds_word(SLOW_SCROLL_TABLE_PTR, SLOW_SCROLL_TABLE);
    set_ds_word(RIGHT_SCROLL_LIMIT, RIGHT_LIMIT);
    set_ds_byte(LEVEL_FLAGS, 0);
    set_ds_word(CAMERA_TOP_ROW, 0);
    set_ds_byte(TRANSPARENT_TILES_PRESENT, 0);
  }

  // The player at a view column and row of the camera now (x in the tile's middle, the
  // feet `fine_feet` lines into the row).
  void place_player(int view_column, int view_row, int fine_feet = 8) {
    set_ds_word(PLAYER_X, uint16_t((ds_word(CAMERA_X) + view_column) * TILE_SIZE + 8));
    set_ds_word(PLAYER_Y, uint16_t((ds_word(CAMERA_Y) + view_row) * TILE_SIZE + fine_feet));
  }
  int view_column() const { return int(int16_t(ds_word(PLAYER_X)) >> 4) - int(ds_word(CAMERA_X)); }
  // The view's top line in world pixels.
  int view_line() const { return ds_word(CAMERA_Y) * TILE_SIZE + ds_byte(FINE_SCROLL_Y); }

  void camera_frame(uint16_t routine = SCROLL_CAMERA) {
    cpu.ds = 0x2468;
    call_routine(routine);
    EXPECT_EQ(returned.ds, DATA_SEGMENT);
    EXPECT_EQ(cs_byte(CAMERA_JUMP_MODE), 0);
  }
  // The level start's camera called until both scrolls have settled (or `most_calls`), in
  // whole tiles all the while; the number of calls.
  int settle_forced_camera(int most_calls) {
    int calls = 0;
    do {
      camera_frame(SCROLL_CAMERA_FORCED);
      EXPECT_EQ(ds_byte(FINE_SCROLL_Y), 0);
      ++calls;
    } while ((ds_byte(CAMERA_V_SCROLLING) || ds_byte(CAMERA_H_SCROLL_STATE)) && calls < most_calls);
    return calls;
  }
  // The frame's playfield steps after the camera: see-through refresh, composition, flip.
  void compose_frame() {
    call_routine(REFRESH_TRANSPARENT_TILES);
    call_routine(COMPOSE_PLAYFIELD);
    call_routine(FLIP_PAGES);
  }
  ViewPlace view() const {
    return {ds_word(CAMERA_X), ds_word(CAMERA_Y), ds_byte(FINE_SCROLL_Y), ds_word(SHAKE_OFFSET)};
  }
  // The ring agrees with the camera and the picture with the reference.
  void expect_picture(const char* png = nullptr) {
    const ViewPlace v = view();
    EXPECT_EQ(ds_word(RING_COL), v.camera_x % RING_COLUMNS);
    EXPECT_EQ(ds_word(RING_ROW), v.camera_y % RING_ROWS);
    FrameImage image;
    EXPECT_TRUE(same_play_area(shown_play_area(&image), reference_play_area(v)))
        << "camera " << v.camera_x << ", " << v.camera_y << " fine " << v.fine << " shake " << v.shake;
    if (png) write_tile_picture(image, png);
  }
  // A view drawn from nothing at a camera place: the level start's ring fill and picture.
  void start_view(int camera_x, int camera_y) {
    stub(WIPE_CLOSE_BANDS, [this](StubContext&) { set_ds_byte(FINE_SCROLL_Y, 0); });
    stub(WIPE_OPEN_FROM_CENTRE, [](StubContext& c) { c.s.ds = DATA_SEGMENT; });
    stub(SCROLL_CAMERA_FORCED);
    set_ds_word(PLAYER_X, 0);
    set_ds_byte(CAMERA_H_SCROLL_STATE, 0);  // as init_level leaves them
    set_ds_byte(CAMERA_V_SCROLLING, 0);
    call_routine(SHOW_LEVEL_START);
    unstub(SCROLL_CAMERA_FORCED);
    unstub(WIPE_CLOSE_BANDS);
    unstub(WIPE_OPEN_FROM_CENTRE);
    for (int c = 0; c < camera_x; ++c) call_routine(SCROLL_RIGHT_TILE);
    for (int r = 0; r < camera_y; ++r) {
      cpu.dx = 16;
      call_routine(SCROLL_DOWN_PIXELS);
    }
    compose_frame();
  }
};

// The level start's camera: called until both scrolls have settled, it brings the player at
// world column 30 to view column 19 (the stand-still stop ends the sideways scroll once he
// is in view) and his feet at row 20 to view row 9, in whole tiles, the vertical in jump
// steps of 16 lines; a level that scrolls down by itself does not while it runs. The
// level start adds its ten scrolls to the right: camera_x 21.
TEST_F(CameraTest, TheForcedCameraPlacesTheViewInWholeTiles) {
  for (uint8_t flags : {uint8_t(0), LEVEL_FLAG_AUTO_SCROLL}) {
    start_view(0, 0);
    set_ds_byte(LEVEL_FLAGS, flags);
    set_ds_word(PLAYER_X, 30 * TILE_SIZE + 8);
    set_ds_word(PLAYER_Y, 20 * TILE_SIZE + 8);
    const int calls = settle_forced_camera(40);
    EXPECT_EQ(view_column(), 19);
    EXPECT_EQ(ds_word(CAMERA_X), 11);
    EXPECT_EQ(ds_word(CAMERA_Y), 11);
    EXPECT_EQ(calls, 13) << "a call that starts the sideways scroll, eleven columns, a call that ends it";
    compose_frame();
    expect_picture();
  }
  // The whole level start (its wipes stand in): the camera settled, then ten columns on.
  set_ds_byte(LEVEL_FLAGS, 0);
  stub(WIPE_CLOSE_BANDS, [this](StubContext&) { set_ds_byte(FINE_SCROLL_Y, 0); });
  stub(WIPE_OPEN_FROM_CENTRE, [](StubContext& c) { c.s.ds = DATA_SEGMENT; });
  call_routine(SHOW_LEVEL_START, 40);
  EXPECT_EQ(ds_word(CAMERA_X), 21);
  EXPECT_EQ(ds_word(CAMERA_Y), 11);
  call_routine(FLIP_PAGES);
  expect_picture();
}

// Walking right at 2 pixels a frame from view column 10: the frame the player's column
// reaches 16 (x 256, frame 48) the scroll is started, and from the next frame on the view
// moves a column a frame, 12 columns, until his view column is 5 (frame 61); then it rests
// until he reaches view column 16 again.
TEST_F(CameraTest, WalkingRightScrollsByHalfScreens) {
  start_view(0, 5);
  place_player(10, 7);
  set_ds_word(PLAYER_X, 10 * TILE_SIZE);
  set_ds_word(PLAYER_VX, uint16_t(WALK_VX));
  int started = -1, stopped = -1;
  std::vector<int> camera_by_frame;
  for (int frame = 1; frame <= 100; ++frame) {
    set_ds_word(PLAYER_X, uint16_t(ds_word(PLAYER_X) + (WALK_VX >> 4)));
    const uint16_t before = ds_word(CAMERA_X);
    const uint8_t state_before = ds_byte(CAMERA_H_SCROLL_STATE);
    camera_frame();
    camera_by_frame.push_back(ds_word(CAMERA_X));
    const int moved = ds_word(CAMERA_X) - before;
    ASSERT_TRUE(moved == 0 || moved == 1) << frame;
    if (state_before == CAMERA_IDLE && ds_byte(CAMERA_H_SCROLL_STATE) == CAMERA_SCROLLING_RIGHT) {
      if (started < 0) {
        started = frame;
        EXPECT_EQ(view_column(), 16);
        EXPECT_EQ(moved, 0) << "the scroll begins in the next frame";
      }
    }
    if (state_before == CAMERA_SCROLLING_RIGHT && ds_byte(CAMERA_H_SCROLL_STATE) == CAMERA_IDLE &&
        stopped < 0) {
      stopped = frame;
      EXPECT_EQ(view_column(), 5);
      EXPECT_EQ(moved, 0);
    }
    EXPECT_EQ(ds_word(CAMERA_Y), 5) << "the feet rest in the view";
  }
  EXPECT_EQ(started, 48);
  EXPECT_EQ(stopped, 61);
  for (int frame = 49; frame <= 60; ++frame) {
    EXPECT_EQ(camera_by_frame[size_t(frame - 1)], frame - 48) << frame;
  }
  EXPECT_EQ(camera_by_frame[99], 12) << "x 360: view column 10, at rest";
  compose_frame();
  expect_picture();
}

// One frame of the sideways follow from a state, a view column, a speed and a platform.
TEST_F(CameraTest, SidewaysFollowByState) {
  struct Case {
    const char* what;
    uint8_t state;
    int column;
    int16_t vx;
    uint8_t on_platform;
    uint16_t camera_x;
    uint8_t state_after;
    int moved;
  };
  const Case cases[] = {
      {"keys released on the ground stop a scroll at once", 1, 12, 0, 0, 10, 0, 0},
      {"standing on a platform the scroll goes on", 1, 12, 0, 1, 10, 1, 1},
      {"walking right it goes on", 1, 6, WALK_VX, 0, 10, 1, 1},
      {"until the view column is 5", 1, 5, WALK_VX, 0, 10, 0, 0},
      {"at the right limit it ends", 1, 12, WALK_VX, 0, RIGHT_LIMIT, 0, 0},
      {"walking right at view column 15: no scroll yet", 0, 15, WALK_VX, 0, 10, 0, 0},
      {"walking right at 16: it starts, the view moves next frame", 0, 16, WALK_VX, 0, 10, 1, 0},
      {"standing still at 17 in the view: nothing", 0, 17, 0, 0, 10, 0, 0},
      {"standing on a platform at 17: to the right", 0, 17, 0, 1, 10, 1, 0},
      {"standing outside the view (column 20): to the right", 0, 20, 0, 0, 10, 1, 0},
      {"standing left of the view (column -1): to the left", 0, -1, 0, 0, 10, 2, 0},
      {"walking right left of the view (column -1): nothing", 0, -1, WALK_VX, 0, 10, 0, 0},
      {"standing on a platform at 10: right, but not yet", 0, 10, 0, 1, 10, 0, 0},
      {"standing on a platform at 16: to the right", 0, 16, 0, 1, 10, 1, 0},
      {"standing on a platform at 9: left, but not yet", 0, 9, 0, 1, 10, 0, 0},
      {"standing on a platform at 3: to the left", 0, 3, 0, 1, 10, 2, 0},
      {"walking left at 5: no scroll yet", 0, 5, -WALK_VX, 0, 10, 0, 0},
      {"walking left at 4: it starts", 0, 4, -WALK_VX, 0, 10, 2, 0},
      {"scrolling left at 14", 2, 14, -WALK_VX, 0, 10, 2, -1},
      {"until the view column is 15", 2, 15, -WALK_VX, 0, 10, 0, 0},
      {"or the map's left edge", 2, 3, -WALK_VX, 0, 0, 0, 0},
      {"scrolling right, the player left of the view: it ends", 1, -1, -WALK_VX, 0, 10, 0, 0},
      {"scrolling left, the player left of the view: it goes on", 2, -1, -WALK_VX, 0, 10, 2, -1},
      {"walking right at vx 180h (the high byte's sign): to the right", 0, 16, 0x180, 0, 10, 1, 0},
  };
  start_view(10, 5);
  for (const Case& c : cases) {
    place_view({c.camera_x, 5, 0, 0});
    set_ds_byte(CAMERA_H_SCROLL_STATE, c.state);
    place_player(c.column, 7);
    set_ds_word(PLAYER_VX, uint16_t(c.vx));
    set_ds_byte(uint16_t(PLAYER_VX + 2), 0x80);  // the byte after the speed: not its sign
    set_ds_byte(ON_PLATFORM, c.on_platform);
    camera_frame();
    EXPECT_EQ(ds_byte(CAMERA_H_SCROLL_STATE), c.state_after) << c.what;
    EXPECT_EQ(int(ds_word(CAMERA_X)) - int(c.camera_x), c.moved) << c.what;
  }
}

// level_flags bit 1 turns the sideways follow off; camera_freeze holds the camera in both
// directions whatever its state and the player's place.
TEST_F(CameraTest, NoFollowAndFrozen) {
  start_view(10, 5);
  struct Case {
    const char* what;
    uint8_t flags, freeze;
    int vertical_moves;
  };
  const Case cases[] = {
      {"no sideways follow (the vertical one goes on)", LEVEL_FLAG_NO_HORIZONTAL_FOLLOW, 0, 1},
      {"frozen", 0, 1, 0},
      {"frozen on a level that scrolls down by itself", LEVEL_FLAG_AUTO_SCROLL, 1, 0},
  };
  for (const Case& c : cases) {
    place_view({10, 5, 0, 0});
    set_ds_byte(LEVEL_FLAGS, c.flags);
    set_ds_byte(CAMERA_FREEZE, c.freeze);
    set_ds_byte(CAMERA_H_SCROLL_STATE, CAMERA_SCROLLING_RIGHT);
    set_ds_byte(CAMERA_V_SCROLLING, 0);
    place_player(19, 10);  // far right, feet low: both follows would move
    set_ds_word(PLAYER_VX, uint16_t(WALK_VX));
    for (int frame = 0; frame < 5; ++frame) camera_frame();
    EXPECT_EQ(ds_word(CAMERA_X), 10) << c.what;
    EXPECT_EQ(ds_byte(CAMERA_H_SCROLL_STATE), CAMERA_SCROLLING_RIGHT) << c.what;
    EXPECT_EQ(view_line() != 5 * TILE_SIZE, c.vertical_moves != 0) << c.what;
  }
}

// A level that scrolls down by itself moves the view exactly one line a frame, whatever the
// player does, and chooses no resting row.
TEST_F(CameraTest, AutoScrollingLevelMovesOneLineAFrame) {
  start_view(3, 2);
  set_ds_byte(LEVEL_FLAGS, LEVEL_FLAG_AUTO_SCROLL);
  place_player(5, 10);
  set_ds_word(PLAYER_VY, 0x40);
  set_ds_byte(CAMERA_V_SCROLLING, 0);
  const int first = view_line();
  for (int frame = 1; frame <= 40; ++frame) {
    set_ds_word(PLAYER_Y, uint16_t(ds_word(PLAYER_Y) + (frame % 3 == 0 ? 9 : -4)));
    camera_frame();
    ASSERT_EQ(view_line(), first + frame) << frame;
    ASSERT_EQ(ds_byte(CAMERA_V_SCROLLING), 0);
  }
  compose_frame();
  expect_picture();
}

// The vertical follow: where the feet leave the resting band a resting row is chosen and
// the view moves toward it by the step table's byte for the distance between the feet and
// the resting line (the slow table while see-through tiles are in view); no vertical speed
// ends a scroll under way before a row may be chosen.
TEST_F(CameraTest, RestingRowsAndSteps) {
  struct Case {
    const char* what;
    int16_t vy;
    uint8_t flags;
    int feet_row;       // the view row of the feet
    int target;         // the resting row chosen, -1: none
    uint8_t scrolling;  // camera_v_scrolling before
    uint8_t transparent;
  };
  const Case cases[] = {
      {"in the air, feet at row 9: up to row 3", 0x30, 0, 9, 3, 0, 0},
      {"in the air, a scroll under way is counted up", 0x30, 0, 9, 3, 2, 0},
      {"in the air, feet at row 2: the view moves up, row 8", -0x30, 0, 2, 8, 0, 0},
      {"in the air, feet above the view (row -1): row 8", 0x30, 0, -1, 8, 0, 0},
      {"in the air, rows 3-8 rest", 0x30, 0, 8, -1, 0, 0},
      {"in the air, row 3 rests", 0x30, 0, 3, -1, 0, 0},
      {"standing, feet at row 10: row 9", 0, 0, 10, 9, 0, 0},
      {"standing, feet at row 3: row 8", 0, 0, 3, 8, 0, 0},
      {"standing, feet above the view (row -1): row 8", 0, 0, -1, 8, 0, 0},
      {"standing, rows 4-9 rest", 0, 0, 9, -1, 0, 0},
      {"standing, row 4 rests, a scroll under way ends", 0, 0, 4, -1, 1, 0},
      {"second ground rows, feet at row 8: row 7", 0, LEVEL_FLAG_SECOND_GROUND_ROWS, 8, 7, 0, 0},
      {"second ground rows, feet at row 5: row 6", 0, LEVEL_FLAG_SECOND_GROUND_ROWS, 5, 6, 0, 0},
      {"second ground rows, rows 6 and 7 rest", 0, LEVEL_FLAG_SECOND_GROUND_ROWS, 7, -1, 0, 0},
      {"second ground rows, row 6", 0, LEVEL_FLAG_SECOND_GROUND_ROWS, 6, -1, 0, 0},
      {"second ground rows, feet above the view (row -1): row 6", 0, LEVEL_FLAG_SECOND_GROUND_ROWS, -1, 6, 0, 0},
      {"see-through tiles in view: the slow table", 0, 0, 10, 9, 0, 1},
      {"see-through tiles in view, up", 0, 0, 3, 8, 0, 1},
  };
  start_view(4, 8);
  // A reference row below the view: neither the pull-up nor the reference row's stop.
  set_ds_word(CAMERA_TOP_ROW, 100);
  for (const Case& c : cases) {
    place_view({4, 8, 0, 0});
    set_ds_byte(LEVEL_FLAGS, c.flags);
    set_ds_word(PLAYER_VY, uint16_t(c.vy));
    set_ds_byte(CAMERA_V_SCROLLING, c.scrolling);
    set_ds_word(CAMERA_TARGET_ROW, 0x4444);
    set_ds_byte(TRANSPARENT_TILES_PRESENT, c.transparent);
    place_player(5, c.feet_row, 5);
    const int feet = ds_word(PLAYER_Y);
    const int before = view_line();
    camera_frame();
    if (c.target < 0) {
      EXPECT_EQ(ds_word(CAMERA_TARGET_ROW), 0x4444) << c.what;
      EXPECT_EQ(ds_byte(CAMERA_V_SCROLLING), c.vy ? c.scrolling : 0) << c.what;
      EXPECT_EQ(view_line(), before) << c.what;
      continue;
    }
    EXPECT_EQ(ds_word(CAMERA_TARGET_ROW), c.target) << c.what;
    EXPECT_EQ(ds_byte(CAMERA_V_SCROLLING), (c.vy ? c.scrolling : 0) + 1) << c.what;
    const int resting_line = (8 + c.target) * TILE_SIZE;
    const bool up = c.target > c.feet_row;
    const int d = up ? resting_line - feet : feet - resting_line;
    const int step = c.transparent ? slow_step(d) : fast_step(d);
    EXPECT_EQ(view_line(), before + (up ? -step : step)) << c.what;
  }
}

// The step's distance counts from the view's fine line, the feet's line less the fine
// offset as a 16-bit subtraction (here with a borrow from the low byte).
TEST_F(CameraTest, TheStepCountsFromTheFineLine) {
  struct Case {
    const char* what;
    int camera_y;
    int target;  // the resting row chosen: the feet at view row 10 or 3
    int moved;
  };
  constexpr int FEET = 0x0203;  // world line 515: row 32, low byte 3
  constexpr int FINE = 12;
  const Case cases[] = {
      {"down toward row 9", 22, 9, fast_step(FEET - FINE - (22 + 9) * TILE_SIZE)},
      {"up toward row 8", 29, 8, -fast_step((29 + 8) * TILE_SIZE - (FEET - FINE))},
  };
  start_view(4, 8);
  set_ds_word(CAMERA_TOP_ROW, 100);
  for (const Case& c : cases) {
    place_view({4, c.camera_y, FINE, 0});
    set_ds_byte(CAMERA_V_SCROLLING, 0);
    set_ds_byte(TRANSPARENT_TILES_PRESENT, 0);
    place_player(5, 0);
    set_ds_word(PLAYER_Y, FEET);
    const int before = view_line();
    camera_frame();
    EXPECT_EQ(ds_word(CAMERA_TARGET_ROW), c.target) << c.what;
    EXPECT_EQ(view_line() - before, c.moved) << c.what;
  }
}

// In the level start's jump mode the view moves up in whole tiles too: feet at view row 2
// bring it up two rows, to rest at row 4.
TEST_F(CameraTest, TheForcedCameraScrollsUpInWholeTiles) {
  start_view(4, 10);
  place_player(10, 2);
  settle_forced_camera(10);
  EXPECT_EQ(ds_word(CAMERA_Y), 8);
  EXPECT_EQ(ds_word(CAMERA_X), 4);
  compose_frame();
  expect_picture();
}

// A scroll under way ends when the feet reach the resting row, at the map's bottom or top, and
// when the view would go below the reference row while the feet are within its 11 rows
// (down to line (reference row + 11) * 16, the view's top row below the reference row);
// otherwise it goes on by the step table's byte.
TEST_F(CameraTest, VerticalScrollEnds) {
  struct Case {
    const char* what;
    int camera_y;
    int feet_y;  // world line
    int target;  // the resting row before; the feet in the air may choose another
    uint16_t top_row;
    int moved;  // lines the view moves
  };
  const Case cases[] = {
      {"the feet on the resting row", 8, (8 + 6) * TILE_SIZE, 6, 100, 0},
      {"the map's bottom", MAP_TEST_ROWS - 11, (MAP_TEST_ROWS - 1) * TILE_SIZE, 9, 100, 0},
      {"the map's top (feet at view row 1, up toward row 8)", 0, TILE_SIZE + 8, 8, 100, 0},
      {"feet on the reference row's last line, view below it", 6, (5 + 11) * TILE_SIZE, 3, 5, 0},
      {"a line lower: on", 6, (5 + 11) * TILE_SIZE + 1, 3, 5,
       fast_step((5 + 11) * TILE_SIZE + 1 - (6 + 3) * TILE_SIZE)},
      {"the view's top row on the reference row: on", 5, (5 + 11) * TILE_SIZE, 3, 5,
       fast_step((5 + 11) * TILE_SIZE - (5 + 3) * TILE_SIZE)},
  };
  start_view(4, 8);
  for (const Case& c : cases) {
    place_view({4, c.camera_y, 0, 0});
    set_ds_word(CAMERA_TOP_ROW, c.top_row);
    set_ds_word(PLAYER_VY, 0x30);
    set_ds_byte(CAMERA_V_SCROLLING, 1);
    set_ds_word(CAMERA_TARGET_ROW, uint16_t(c.target));
    place_player(5, 0);
    set_ds_word(PLAYER_Y, uint16_t(c.feet_y));
    set_ds_byte(TRANSPARENT_TILES_PRESENT, 0);
    const int before = view_line();
    camera_frame();
    EXPECT_EQ(ds_byte(CAMERA_V_SCROLLING) != 0, c.moved != 0) << c.what;
    EXPECT_EQ(view_line() - before, c.moved) << c.what;
  }
}

// The pull-up: with the feet within the 11 rows below the reference row (down to its line
// (row + 11) * 16) and the view's top more than a row below it, the view moves up whatever
// the resting row. The step's index is the distance as it comes: here negative, so the byte
// is read from before the table, or so large that its address wraps in the data segment.
TEST_F(CameraTest, PullUpReadsTheStepFromOutsideTheTable) {
  struct Case {
    const char* what;
    uint16_t top_row;
    int feet_y;  // world line; the view at row 10
    uint16_t target;  // the resting row from before
    int moved;
  };
  constexpr int FEET = 15 * TILE_SIZE + 8;
  constexpr int D = (10 + 0) * TILE_SIZE - FEET;
  constexpr int LAST_LINE = (7 + 11) * TILE_SIZE;  // of reference row 7's rows
  // A resting row so far down that the table's address wraps to the segment's start.
  constexpr uint16_t FAR_TARGET = 0x0880;
  constexpr uint16_t WRAPPED = uint16_t(SCROLL_STEP_TABLE + (10 + FAR_TARGET) * TILE_SIZE - FEET);
  static_assert(WRAPPED < SCROLL_STEP_TABLE, "the address wraps");
  const Case cases[] = {
      {"pulled up by the byte 88 before the table", 8, FEET, 0, -7},
      {"the feet on the reference rows' last line: the byte 128 before it", 7, LAST_LINE, 0, -9},
      {"a line lower: no pull, down toward the resting row", 7, LAST_LINE + 1, 0,
       fast_step(LAST_LINE + 1 - 10 * TILE_SIZE)},
      {"the view's top only a row below the reference row: no pull (and no scroll down)", 9, FEET, 0, 0},
      {"a resting row far below: the byte's address wraps in the segment", 8, FEET, FAR_TARGET, -5},
  };
  set_ds_byte(uint16_t(SCROLL_STEP_TABLE + D), 7);
  set_ds_byte(uint16_t(SCROLL_STEP_TABLE + 10 * TILE_SIZE - LAST_LINE), 9);
  set_ds_byte(WRAPPED, 5);
  start_view(4, 10);
  for (const Case& c : cases) {
    place_view({4, 10, 0, 0});
    set_ds_word(CAMERA_TOP_ROW, c.top_row);
    set_ds_word(CAMERA_TARGET_ROW, c.target);
    set_ds_byte(CAMERA_V_SCROLLING, 1);
    set_ds_word(PLAYER_VY, 0x30);  // in the air in rows 3-8 of the view: no new resting row
    set_ds_byte(TRANSPARENT_TILES_PRESENT, 0);
    place_player(5, 5);
    set_ds_word(PLAYER_Y, uint16_t(c.feet_y));
    const int before = view_line();
    camera_frame();
    EXPECT_EQ(view_line() - before, c.moved) << c.what;
    EXPECT_EQ(ds_byte(CAMERA_V_SCROLLING) != 0, c.moved != 0) << c.what;
  }
  // The pull-up's picture, from a view drawn there.
  start_view(4, 10);
  set_ds_word(CAMERA_TOP_ROW, 8);
  set_ds_word(CAMERA_TARGET_ROW, 0);
  set_ds_byte(CAMERA_V_SCROLLING, 1);
  set_ds_byte(TRANSPARENT_TILES_PRESENT, 0);
  set_ds_word(PLAYER_Y, FEET);
  camera_frame();
  compose_frame();
  expect_picture();
}

// A hard landing asks for a shake of 8 during the player update of an odd frame; the player
// update lowers the counter every frame after the request. The picture moves down 8, 7, 6,
// 5, 4, 3 lines on the odd frames and not on the others or after, and the player is lifted
// 3 pixels on each shaken frame, except in states 5 and 20h.
TEST_F(CameraTest, AHardLandingShakesThePicture) {
  start_view(2, 3);
  for (uint8_t state : {uint8_t(0x07), PLAYER_STATE_SHAKE_EXEMPT, PLAYER_STATE_SHAKE_EXEMPT_OTHER}) {
    set_ds_byte(PLAYER_STATE, state);
    set_ds_word(FRAME_COUNTER, 0x1230);
    set_ds_word(SHAKE_OFFSET, 0);
    set_ds_byte(SCREEN_SHAKE_COUNTER, 0);
    place_player(6, 7);
    std::vector<int> offsets, lifts;
    for (int frame = 1; frame <= 16; ++frame) {
      if (frame == 1) set_ds_byte(SCREEN_SHAKE_COUNTER, 8);  // the landing
      const uint8_t counter = ds_byte(SCREEN_SHAKE_COUNTER);
      set_ds_byte(SCREEN_SHAKE_COUNTER, uint8_t(counter ? counter - 1 : 0));  // the player update
      compose_frame();
      if (state == 0x07) expect_picture(ds_word(SHAKE_OFFSET) == 8 ? "shaking" : nullptr);
      set_ds_word(FRAME_COUNTER, uint16_t(ds_word(FRAME_COUNTER) + 1));  // draw_objects
      const uint16_t y = ds_word(PLAYER_Y);
      mark_registers();
      cpu.ds = DATA_SEGMENT;
      call_routine(UPDATE_SCREEN_SHAKE);
      EXPECT_TRUE(kept("bx cx dx si di bp es"));
      offsets.push_back(ds_word(SHAKE_OFFSET));
      lifts.push_back(y - ds_word(PLAYER_Y));
    }
    const std::vector<int> expected_offsets = {8, 0, 7, 0, 6, 0, 5, 0, 4, 0, 3, 0, 0, 0, 0, 0};
    EXPECT_EQ(offsets, expected_offsets) << "state " << int(state);
    const int lift = state == 0x07 ? SHAKE_LIFT_PIXELS : 0;
    const std::vector<int> expected_lifts = {lift, 0, lift, 0, lift, 0, lift, 0, lift, 0, lift, 0, 0, 0, 0, 0};
    EXPECT_EQ(lifts, expected_lifts) << "state " << int(state);
    EXPECT_EQ(ds_byte(SCREEN_SHAKE_COUNTER), 0);
  }
}

// The shake step alone: the counter raised by one and shown on odd frames; an even frame
// writes offset 0 and leaves the counter; a counter of 1 writes 0; 0 writes nothing.
TEST_F(CameraTest, ShakeStep) {
  struct Case {
    uint8_t counter;
    uint16_t frame_counter;
    uint8_t counter_after;
    uint16_t offset_after;  // 0x5555: not written
    int lift;
  };
  const Case cases[] = {
      {2, 1, 3, 3, 3},     {2, 2, 2, 0, 0},        {1, 1, 1, 0, 0},     {1, 2, 1, 0, 0},
      {0, 1, 0, 0x5555, 0}, {9, 0x7FFF, 10, 10, 3}, {0xFF, 3, 0, 0, 3},
  };
  start_view(0, 0);
  for (const Case& c : cases) {
    set_ds_byte(PLAYER_STATE, 0);
    set_ds_word(PLAYER_Y, 100);
    set_ds_byte(SCREEN_SHAKE_COUNTER, c.counter);
    set_ds_word(FRAME_COUNTER, c.frame_counter);
    set_ds_word(SHAKE_OFFSET, 0x5555);
    cpu.ds = DATA_SEGMENT;
    call_routine(UPDATE_SCREEN_SHAKE);
    EXPECT_EQ(ds_byte(SCREEN_SHAKE_COUNTER), c.counter_after) << int(c.counter);
    EXPECT_EQ(ds_word(SHAKE_OFFSET), c.offset_after) << int(c.counter);
    EXPECT_EQ(100 - ds_word(PLAYER_Y), c.lift) << int(c.counter);
  }
}

}  // namespace
