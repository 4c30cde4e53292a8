#include "host/logic/pad_rules.h"

const PadMapping pad_mapping_table[PAD_MAPPING_COUNT] = {
    {0x001, 0x48, 1},  // d-pad up or stick up: Up arrow
    {0x002, 0x50, 1},  // d-pad down or stick down: Down arrow
    {0x004, 0x4B, 1},  // d-pad left or stick left: Left arrow
    {0x008, 0x4D, 1},  // d-pad right or stick right: Right arrow
    {0x010, 0x1C, 0},  // START: Enter
    {0x020, 0x01, 0},  // BACK: Esc
    {0x040, 0x3B, 0},  // left shoulder: F1
    {0x080, 0x19, 0},  // right shoulder: P
    {0x100, 0x48, 1},  // A: Up arrow (shares the key with row 0)
    {0x200, 0x39, 0},  // B or X: Space
    {0x400, 0x4C, 0},  // Y: keypad 5
};

uint32_t pad_mask_from_state(uint16_t buttons, int16_t thumb_lx, int16_t thumb_ly) {
  uint32_t mask = 0;
  if ((buttons & PAD_DPAD_UP) || thumb_ly > PAD_STICK_DEAD_ZONE) mask |= 0x001;
  if ((buttons & PAD_DPAD_DOWN) || thumb_ly < -PAD_STICK_DEAD_ZONE) mask |= 0x002;
  if ((buttons & PAD_DPAD_LEFT) || thumb_lx < -PAD_STICK_DEAD_ZONE) mask |= 0x004;
  if ((buttons & PAD_DPAD_RIGHT) || thumb_lx > PAD_STICK_DEAD_ZONE) mask |= 0x008;
  if (buttons & PAD_START) mask |= 0x010;
  if (buttons & PAD_BACK) mask |= 0x020;
  if (buttons & PAD_LEFT_SHOULDER) mask |= 0x040;
  if (buttons & PAD_RIGHT_SHOULDER) mask |= 0x080;
  if (buttons & PAD_A) mask |= 0x100;
  if (buttons & (PAD_B | PAD_X)) mask |= 0x200;
  if (buttons & PAD_Y) mask |= 0x400;
  return mask;
}

int pad_mask_events(uint32_t previous, uint32_t mask, ScanEvent* out) {
  int count = 0;
  const uint32_t up_bits = 0x001 | 0x100;
  int up_before = (previous & up_bits) != 0;
  int up_now = (mask & up_bits) != 0;
  if (up_before != up_now) out[count++] = ScanEvent{0x48, uint8_t(up_now), 1};
  for (const PadMapping& row : pad_mapping_table) {
    if (row.mask_bit & up_bits) continue;
    if (((previous ^ mask) & row.mask_bit) == 0) continue;
    out[count++] = ScanEvent{row.scan_code, uint8_t((mask & row.mask_bit) ? 1 : 0), row.extended};
  }
  return count;
}
