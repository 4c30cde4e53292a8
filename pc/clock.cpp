// The virtual clock and the frame scheduler.
//
// The emulated PC has no clock of its own: time is the processor's cycle counter at
// 24 MHz, and every device derives its state from it when asked. run_frame advances that
// counter by one VGA frame (70.086 Hz) in slices that each end at the next device event,
// so no device is polled between events.
#include "pc/clock.h"

#include "pc/audio/audio.h"
#include "pc/audio/sound_blaster.h"
#include "pc/dos/dos.h"
#include "pc/error_stream.h"
#include "pc/host_services.h"
#include "pc/keyboard.h"
#include "pc/ports.h"
#include "pc/vga/vga.h"

FrameClock frame_clock;
uint64_t idle_skipped_cycles = 0;
// 1 while cpu_run_until runs a slice for run_frame.
static int slice_running = 0;

uint64_t cycles_to_ticks(uint64_t c) { return rescale(c, CPU_CLOCK_HZ, PIT_CLOCK_HZ); }

uint64_t ticks_to_cycles_ceil(uint64_t t) { return rescale_ceil(t, PIT_CLOCK_HZ, CPU_CLOCK_HZ); }

uint64_t pit_now_ticks() { return cycles_to_ticks(cpu.cycles); }

// start(f) = f x 1193182000 / 70086: frames at 70086 per 1000 s as ticks at 1193182000 per
// 1000 s.
uint64_t frame_start(uint64_t f) { return rescale(f, FRAME_RATE_MILLIHZ, PIT_CLOCK_HZ * 1000); }

void frame_clock_reset() {
  frame_clock = FrameClock{};
  slice_running = 0;  // a run left in the middle of a slice (a processor fault) is over
  frame_clock.pacing_base_us = clock_microseconds();
  frame_clock.pacing_base_tick = 0;
  idle_skipped_cycles = 0;
}

void frame_clock_begin(uint64_t f) {
  uint64_t s = frame_start(f);
  uint64_t e = frame_start(f + 1);
  frame_clock.frame_start_tick = s;
  frame_clock.retrace_start_tick = s + (e - s) * RETRACE_START_LINE / LINES_PER_FRAME;
  frame_clock.retrace_end_tick = s + (e - s) * RETRACE_END_LINE / LINES_PER_FRAME;
  frame_clock.retrace_latched = 0;
}

// Timer channel 0 fires at most once per pass: an interrupt overdue by several periods
// (the host stalled, or a slice overran) is raised once and the missed periods dropped.
static void frame_timer_step(uint64_t now) {
  if (next_irq0_tick > now) return;
  pic_raise_request(0);
  if (pit[0].mode == 0) {
    next_irq0_tick = NO_EVENT;  // mode 0 interrupts once per load
    return;
  }
  uint64_t reload = pit[0].reload ? pit[0].reload : 65536;
  next_irq0_tick += reload;
  if (next_irq0_tick <= now) next_irq0_tick = now + reload;
}

uint64_t frame_slice_end_tick(uint64_t now, uint64_t frame_end) {
  uint64_t target = frame_end;
  if (next_irq0_tick < target) target = next_irq0_tick;
  if (keyboard.next_kbd_tick < target) target = keyboard.next_kbd_tick;
  uint64_t sb_end = sb_next_block_end();
  if (sb_end < target) target = sb_end;
  // The retrace edges end a slice too, so a status poll sees the bit change in time.
  if (now < frame_clock.retrace_start_tick && frame_clock.retrace_start_tick < target) {
    target = frame_clock.retrace_start_tick;
  } else if (now < frame_clock.retrace_end_tick && frame_clock.retrace_end_tick < target) {
    target = frame_clock.retrace_end_tick;
  }
  if (target <= now) target = now + 1;
  return target;
}

// Sleeps so that emulated time keeps step with the host clock. More than 100 ms behind
// (a pause, a slow host) re-bases instead of racing to catch up.
static void frame_pace(uint64_t frame_end) {
  uint64_t d = frame_end - frame_clock.pacing_base_tick;
  uint64_t emulated_us = rescale(d, PIT_CLOCK_HZ, 1000000);
  uint64_t host_us = clock_microseconds();
  uint64_t real_us =
      host_us > frame_clock.pacing_base_us ? host_us - frame_clock.pacing_base_us : 0;
  if (real_us < emulated_us) {
    sleep_microseconds(emulated_us - real_us);
  } else if (real_us > emulated_us + 100000) {
    frame_clock.pacing_base_us = clock_microseconds();
    frame_clock.pacing_base_tick = frame_end;
  }
}

int run_frame() { return run_frame_until(nullptr); }

int run_frame_until(const uint32_t* leave) {
  if (dos_terminated()) return 0;
  uint64_t f = frame_clock.emulated_frame_count;
  if (!frame_clock.frame_in_progress) {
    frame_clock_begin(f);
    frame_clock.frame_in_progress = 1;
  }
  uint64_t frame_end = frame_start(f + 1);

  for (;;) {
    uint64_t now = pit_now_ticks();
    frame_timer_step(now);
    if (!frame_clock.retrace_latched && now >= frame_clock.retrace_start_tick) {
      vga_latch_start_address();
      frame_clock.retrace_latched = 1;
    }
    if (keyboard.next_kbd_tick <= now) kbd_deliver_next();
    audio_generate(now);
    if (now >= frame_end) break;

    frame_clock.slice_target = ticks_to_cycles_ceil(frame_slice_end_tick(now, frame_end));
    slice_running = 1;
    cpu_run_until(cpu, frame_clock.slice_target);
    slice_running = 0;
    // `stop` ends a slice early: either the program ended (the frame is not completed) or
    // a device scheduled an event inside the slice (the next pass goes on from here).
    if (cpu.stop) {
      cpu.stop = 0;
      if (dos_terminated()) return 0;
    }
    if (leave != nullptr && *leave) return 2;
  }

  frame_clock.frame_in_progress = 0;
  frame_clock.emulated_frame_count += 1;
  error_stream_flush();  // the frame's diagnostics and program output, in one write
  FrameImage image;
  vga_render_frame(&image);
  present_frame(&image);
  frame_pace(frame_end);
  pump_window_messages();
  return host_quit_requested() ? 0 : 1;
}

// The slice's end was chosen from the events known when it began. An event the program
// schedules inside the slice (loading timer channel 0, acknowledging a keyboard byte)
// can lie before that end; the slice then ends after the current instruction, so that
// a HLT or an idle skip does not sleep past it and the next pass sees it on time.
void frame_event_scheduled(uint64_t tick) {
  if (!slice_running) return;
  uint64_t c = ticks_to_cycles_ceil(tick);
  if (c >= frame_clock.slice_target) return;
  frame_clock.slice_target = c > cpu.cycles ? c : cpu.cycles;
  cpu.stop = 1;
}

void cpu_skip_to_target() {
  if (frame_clock.slice_target > cpu.cycles) {
    idle_skipped_cycles += frame_clock.slice_target - cpu.cycles;
    cpu.cycles = frame_clock.slice_target;
  }
}
