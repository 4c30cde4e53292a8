/*
 * Checks the path from polled pad states to keyboard events. pad_mask_from_state turns buttons and
 * stick position into a bit mask, and pad_mask_events compares the previous mask with the new one
 * to produce presses and releases. The first two tests look at the mask alone. The last feeds
 * whole sequences through both steps and compares the events as text.
 */
#include "host/logic/pad_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Step {
  uint16_t buttons;
  int16_t lx, ly;
};

// Feeds pad states in order as successive polls; returns every event queued.
std::vector<ScanEvent> poll_sequence(const std::vector<Step>& steps) {
  std::vector<ScanEvent> all;
  // Starting from an empty mask makes whatever is held at the first poll come out as a press.
  uint32_t previous = 0;
  for (const Step& step : steps) {
    uint32_t mask = pad_mask_from_state(step.buttons, step.lx, step.ly);
    ScanEvent events[PAD_MAPPING_COUNT];
    int count = pad_mask_events(previous, mask, events);
    all.insert(all.end(), events, events + count);
    // Events come from the difference between two polls, so without this step a held button would
    // be pressed again at the next poll.
    previous = mask;
  }
  return all;
}

std::string describe(const std::vector<ScanEvent>& events) {
  std::string text;
  char item[16];
  for (const ScanEvent& e : events) {
    // An E0 prefix marks an extended code and a trailing apostrophe a release. The space after
    // each event is why the expected strings end in one.
    std::snprintf(item, sizeof(item), "%s%02X%s ", e.extended ? "E0 " : "", e.code,
                  e.pressed ? "" : "'");
    text += item;
  }
  return text;
}

}  // namespace

TEST(PadRules, StickCountsOnlyBeyondTheDeadZone) {
  struct Case {
    int16_t lx, ly;
    uint32_t mask;
  };
  // The limit is exclusive on both sides: 12000 still rests, 12001 counts. Positive ly is up. The
  // corner case sets left and up together, 0x004 | 0x001 = 0x005.
  const Case cases[] = {
      {-12000, 0, 0}, {-12001, 0, 0x004}, {12000, 0, 0},      {12001, 0, 0x008},
      {0, 12000, 0},  {0, 12001, 0x001},  {0, -12001, 0x002}, {-32768, 32767, 0x005},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pad_mask_from_state(0, c.lx, c.ly), c.mask) << c.lx << "," << c.ly;
  }
}

TEST(PadRules, ButtonsMapToTheirRows) {
  struct Case {
    uint16_t buttons;
    uint32_t mask;
  };
  const Case cases[] = {
      {PAD_DPAD_UP, 0x001},
      {PAD_DPAD_DOWN, 0x002},
      {PAD_DPAD_LEFT, 0x004},
      {PAD_DPAD_RIGHT, 0x008},
      {PAD_START, 0x010},
      {PAD_BACK, 0x020},
      {PAD_LEFT_SHOULDER, 0x040},
      {PAD_RIGHT_SHOULDER, 0x080},
      {PAD_A, 0x100},
      {PAD_B, 0x200},
      {PAD_X, 0x200},
      {PAD_Y, 0x400},
  };
  for (const Case& c : cases) EXPECT_EQ(pad_mask_from_state(c.buttons, 0, 0), c.mask);
}

TEST(PadRules, EventSequences) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    const char* events;
  };
  // A (0x100) and stick up (0x001) are separate bits for one key. The masks run 0x100, 0x101,
  // 0x001, 0, yet the key goes down once and comes up only with the last bit. B and X share bit
  // 0x200, so letting go of B alone changes nothing.
  const Case cases[] = {
      {"A and stick up share the Up arrow",
       {{PAD_A, 0, 0}, {PAD_A, 0, 20000}, {0, 0, 20000}, {0, 0, 0}},
       "E0 48 E0 48' "},
      {"B and X share Space", {{PAD_B | PAD_X, 0, 0}, {PAD_X, 0, 0}, {0, 0, 0}}, "39 39' "},
      {"rows in order, Up first",
       {{PAD_Y | PAD_START | PAD_DPAD_UP | PAD_BACK, 0, 0}},
       "E0 48 1C 01 4C "},
      {"shoulders and left",
       {{PAD_LEFT_SHOULDER | PAD_RIGHT_SHOULDER, -20000, 0}, {0, 0, 0}},
       "E0 4B 3B 19 E0 4B' 3B' 19' "},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(poll_sequence(c.steps)), c.events) << c.what;
}
