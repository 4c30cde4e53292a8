// The keyboard controller: the ring, delivery one byte per IRQ 1, the 600-tick gap after
// each acknowledge, ports 60h and 64h, and the state a new boot clears.
#include <gtest/gtest.h>

#include "tests/devices/devices_fixture.h"

namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { devices_power_on(); }
};

// What the frame scheduler does in a pass at tick `now`.
void scheduler_pass(uint64_t now) {
  set_now_ticks(now);
  if (keyboard.next_kbd_tick <= now) kbd_deliver_next();
}

TEST_F(KeyboardTest, ExtendedKeyArrivesInTwoInterruptsWithTheGap) {
  set_now_ticks(100);
  kbd_enqueue_scancode(0x48, 1, 1);  // cursor up
  EXPECT_EQ(keyboard.next_kbd_tick, 100u);
  scheduler_pass(100);
  EXPECT_EQ(io_port_in(0x60), 0xE0);
  EXPECT_EQ(io_port_in(0x64), 0x15);
  EXPECT_EQ(pic_acknowledge_irq(), 9);
  EXPECT_EQ(io_port_in(0x60), 0xE0);  // reading does not consume
  EXPECT_EQ(io_port_in(0x64), 0x15);  // full until the acknowledge
  scheduler_pass(5000);               // nothing more before the end of interrupt
  EXPECT_EQ(pic.irr & 0x02, 0);
  set_now_ticks(5000);
  io_port_out(0x20, 0x20);
  EXPECT_EQ(io_port_in(0x64), 0x14);
  EXPECT_EQ(keyboard.next_kbd_tick, 5600u);
  scheduler_pass(5599);
  EXPECT_EQ(pic.irr & 0x02, 0);
  scheduler_pass(5600);
  EXPECT_EQ(pic_acknowledge_irq(), 9);
  EXPECT_EQ(io_port_in(0x60), 0x48);
  // Last byte acknowledged with an empty ring: nothing scheduled.
  io_port_out(0x20, 0x20);
  EXPECT_EQ(keyboard.next_kbd_tick, NO_EVENT);
  EXPECT_EQ(io_port_in(0x64), 0x14);
}

TEST_F(KeyboardTest, ReleaseSetsTheBreakBit) {
  struct Case {
    uint8_t code;
    int pressed, extended;
    uint8_t first, second;
  } cases[] = {{0x1E, 0, 0, 0x9E, 0},
               {0x1E, 1, 0, 0x1E, 0},
               {0x48, 0, 1, 0xE0, 0xC8},
               {0x1D, 1, 1, 0xE0, 0x1D}};
  for (const Case& c : cases) {
    devices_power_on();
    kbd_enqueue_scancode(c.code, c.pressed, c.extended);
    int queued = (keyboard.write_index - keyboard.read_index + 64) % 64;
    EXPECT_EQ(queued, c.extended ? 2 : 1);
    EXPECT_EQ(keyboard.queue[0], c.first);
    if (c.extended) {
      EXPECT_EQ(keyboard.queue[1], c.second);
    }
  }
}

TEST_F(KeyboardTest, AFullRingDropsAWholeEvent) {
  struct Case {
    int queued;
    int extended;
    int accepted;
  } cases[] = {{62, 0, 1}, {62, 1, 0}, {61, 1, 1}, {63, 0, 0}, {63, 1, 0}};
  for (const Case& c : cases) {
    for (int start : {0, 40}) {  // also with the ring wrapped around
      devices_power_on();
      keyboard.read_index = keyboard.write_index = start;
      for (int i = 0; i < c.queued; i++) kbd_enqueue_scancode(0x10, 1, 0);
      ASSERT_EQ((keyboard.write_index - keyboard.read_index + 64) % 64, c.queued);
      kbd_enqueue_scancode(0x4B, 1, c.extended);
      int expect = c.queued + (c.accepted ? (c.extended ? 2 : 1) : 0);
      EXPECT_EQ((keyboard.write_index - keyboard.read_index + 64) % 64, expect)
          << "queued " << c.queued << " extended " << c.extended << " start " << start;
    }
  }
}

TEST_F(KeyboardTest, AKeyQueuedWhileAByteWaitsDoesNotShortenTheGap) {
  kbd_enqueue_scancode(0x1E, 1, 0);
  scheduler_pass(0);
  ASSERT_EQ(pic_acknowledge_irq(), 9);
  set_now_ticks(300);
  kbd_enqueue_scancode(0x30, 1, 0);
  EXPECT_EQ(keyboard.next_kbd_tick, NO_EVENT);  // waits for the acknowledge
  set_now_ticks(400);
  io_port_out(0x20, 0x61);
  EXPECT_EQ(keyboard.next_kbd_tick, 1000u);
  // A further key during the gap keeps the time too.
  set_now_ticks(500);
  kbd_enqueue_scancode(0x2E, 1, 0);
  EXPECT_EQ(keyboard.next_kbd_tick, 1000u);
}

TEST_F(KeyboardTest, ADeliveryThatFindsTheBufferFullWaits) {
  kbd_enqueue_scancode(0x1E, 1, 0);
  kbd_enqueue_scancode(0x1E, 0, 0);
  scheduler_pass(0);
  keyboard.next_kbd_tick = 10;  // as if something had scheduled it early
  scheduler_pass(10);
  EXPECT_EQ(io_port_in(0x60), 0x1E);
  EXPECT_EQ(keyboard.read_index, 1);
}

// A restart boots the emulated PC again with the clock back at 0. Whatever the previous
// run left (a byte never acknowledged, an interrupt in service, a delivery time of the old
// clock), the new program's keyboard and timer interrupts must work at once.
TEST_F(KeyboardTest, BootResetLetsKeysAndInterruptsThroughAtOnce) {
  set_now_ticks(50'000'000);
  kbd_enqueue_scancode(0x1E, 1, 0);
  kbd_enqueue_scancode(0x1E, 0, 0);
  kbd_enqueue_scancode(0x30, 1, 0);
  scheduler_pass(50'000'000);
  ASSERT_EQ(pic_acknowledge_irq(), 9);  // IRQ 1 in service, never acknowledged
  pic.irr = 0x81;
  pic.imr = 0xBC;
  io_port_out(0x20, 0x11);  // initialisation left half done
  io_port_out(0x21, 0x08);
  io_port_out(0x61, 0x03);
  io_port_out(0x43, 0xB6);  // channel 2, square wave, reload 100, loaded on the old clock
  io_port_out(0x42, 100);
  io_port_out(0x42, 0);
  keyboard.next_kbd_tick = 50'000'600;

  // The new boot: clock at 0, then the resets boot performs.
  cpu_reset(cpu);
  frame_clock_reset();
  ports_boot_reset();
  kbd_boot_reset();

  EXPECT_EQ(pic.imr, 0x00);  // the mask as the previous program left it (ICW1 cleared it)
  EXPECT_EQ(speaker_gate, 0u);
  EXPECT_EQ(io_port_in(0x61) & 0x03, 0);
  EXPECT_EQ(io_port_in(0x64), 0x14);
  io_port_out(0x21, 0xB8);  // the new program's first mask write is taken
  EXPECT_EQ(pic.imr, 0xB8);
  EXPECT_EQ(pic_acknowledge_irq(), -1);  // nothing left over from the old run
  set_now_ticks(10);
  EXPECT_EQ(io_port_in(0x42), 90);  // channel 2 counts on the new clock
  EXPECT_EQ(io_port_in(0x42), 0);

  kbd_enqueue_scancode(0x39, 1, 0);
  scheduler_pass(10);
  EXPECT_EQ(pic_acknowledge_irq(), 9);
  EXPECT_EQ(io_port_in(0x60), 0x39);  // the new key, not the old run's leftovers
  pic_raise_request(0);
  io_port_out(0x20, 0x20);
  EXPECT_EQ(pic_acknowledge_irq(), 8);
}

}  // namespace
