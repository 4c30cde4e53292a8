// The emulated PC's standard error stream: one buffer, written out whole at the end of
// every frame, with shares per frame for what the guest can repeat without end.
#include "pc/error_stream.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "pc/clock.h"

// Gathers text for stderr in one shared buffer that normally goes out once per frame. Every
// producer ends in append, which writes early only when the buffer is full; program output and
// diagnostics pass their limits first, and what those refuse is merely counted. end_frame turns
// the counts into a note, writes the buffer and renews the per-frame shares, so without it output
// stays shut off once a share is spent.
ErrorStreamCounters error_stream_counters;

namespace {

struct ErrorStream {
  // Room for a frame's program output and its diagnostic lines; traces beyond it make the
  // buffer go out early.
  char buffer[2 * ERROR_STREAM_OUTPUT_BYTES_PER_FRAME] = {};
  size_t used = 0;
  size_t output_bytes_this_frame = 0;
  uint32_t lines_this_frame = 0;
  uint32_t times_shown[2][256] = {};  // per kind and number, since boot
  uint64_t lines_left_out = 0;        // since the last note
  uint64_t bytes_left_out = 0;
  uint64_t last_note_frame = 0;
};

ErrorStream error_stream;

void write_out() {
  if (error_stream.used == 0) return;
  std::fwrite(error_stream.buffer, 1, error_stream.used, stderr);
  std::fflush(stderr);
  error_stream.used = 0;
  error_stream_counters.write_calls += 1;
}

// Copies in pieces, so text of any length fits: with 131000 of the 131072 bytes used, 100 more go
// in as 72, a write, then 28.
void append(const char* bytes, size_t count) {
  while (count > 0) {
    if (error_stream.used == sizeof error_stream.buffer) write_out();
    size_t room = sizeof error_stream.buffer - error_stream.used;
    size_t n = count < room ? count : room;
    std::memcpy(error_stream.buffer + error_stream.used, bytes, n);
    error_stream.used += n;
    bytes += n;
    count -= n;
  }
}

void append_formatted(const char* format, va_list args) {
  char line[512];
  int n = std::vsnprintf(line, sizeof line, format, args);
  if (n < 0) return;
  // vsnprintf returns the full length even when it cut the text: a line of 600 characters adds 511
  // bytes here.
  append(line, size_t(n) < sizeof line ? size_t(n) : sizeof line - 1);
}

void append_note() {
  char line[160];
  if (error_stream.lines_left_out > 0) {
    int n = std::snprintf(line, sizeof line,
                          "(%" PRIu64
                          " more lines about unserved interrupts and DOS functions "
                          "left out)\n",
                          error_stream.lines_left_out);
    append(line, size_t(n));
  }
  if (error_stream.bytes_left_out > 0) {
    int n = std::snprintf(line, sizeof line, "(%" PRIu64 " bytes of program output left out)\n",
                          error_stream.bytes_left_out);
    append(line, size_t(n));
  }
  // The time is stamped even when nothing was left out: after a silent note at frame 70, a line
  // refused at frame 71 is reported at frame 140.
  error_stream.lines_left_out = 0;
  error_stream.bytes_left_out = 0;
  error_stream.last_note_frame = frame_clock.emulated_frame_count;
}

void end_frame(int note_now) {
  uint64_t frames = frame_clock.emulated_frame_count - error_stream.last_note_frame;
  if (note_now || frames >= ERROR_STREAM_NOTE_FRAMES) append_note();
  write_out();
  error_stream.output_bytes_this_frame = 0;
  error_stream.lines_this_frame = 0;
}

}  // namespace

void error_stream_reset() {
  // Comes before the table is cleared, so the previous run's text and counts still go out.
  end_frame(1);
  std::memset(error_stream.times_shown, 0, sizeof error_stream.times_shown);
  error_stream.last_note_frame = 0;
}

size_t error_stream_output_room() {
  return ERROR_STREAM_OUTPUT_BYTES_PER_FRAME - error_stream.output_bytes_this_frame;
}

void error_stream_output_left_out(size_t count) {
  error_stream.bytes_left_out += count;
  error_stream_counters.bytes_left_out += count;
}

void error_stream_output(const char* bytes, size_t count) {
  // The cap keeps the room from wrapping below zero: with 65000 bytes spent, 1000 more give 536
  // written and 464 counted.
  size_t room = error_stream_output_room();
  size_t n = count < room ? count : room;
  append(bytes, n);
  error_stream.output_bytes_this_frame += n;
  error_stream_output_left_out(count - n);
}

void error_stream_diagnostic(int kind, int number, const char* format, ...) {
  uint32_t& shown = error_stream.times_shown[kind & 1][number & 0xFF];
  // A line refused by the frame limit uses up none of its three showings, so it can still appear
  // in a later frame.
  if (shown >= ERROR_STREAM_REPEATS_SHOWN ||
      error_stream.lines_this_frame >= ERROR_STREAM_LINES_PER_FRAME) {
    error_stream.lines_left_out += 1;
    error_stream_counters.lines_left_out += 1;
    return;
  }
  shown += 1;
  error_stream.lines_this_frame += 1;
  error_stream_counters.diagnostic_lines += 1;
  va_list args;
  va_start(args, format);
  append_formatted(format, args);
  va_end(args);
}

void error_stream_trace(const char* format, ...) {
  va_list args;
  va_start(args, format);
  append_formatted(format, args);
  va_end(args);
}

void error_stream_notice(const char* format, ...) {
  va_list args;
  va_start(args, format);
  append_formatted(format, args);
  va_end(args);
  // Sends the whole buffer, so earlier text stays ahead of the notice; the frame's shares are not
  // renewed.
  write_out();
}

void error_stream_flush() { end_frame(0); }

void error_stream_finish() { end_frame(1); }
