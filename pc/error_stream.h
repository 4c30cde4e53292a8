// What the emulated PC writes to the host's standard error stream: the program's output to
// handles 1 and 2 and its DOS print-string lines, the lines about interrupts and DOS
// functions nobody serves, and the traces that GK_DOSLOG and GK_PORTLOG switch on.
//
// The guest decides how often these are written, so the host work they cost is bounded per
// emulated frame: everything is collected in one buffer that goes out in one write at the
// end of the frame; the program's output beyond a frame's share and the repeats of a
// diagnostic beyond a few are counted instead of written, and a note says how many were
// left out. Traces are never left out (they are asked for), but they too go out in whole
// buffers.
//
//   error_stream.cpp
#pragma once

#include <cstddef>
#include <cstdint>

// Program output a frame may write (bytes). A DOS program writes at most FFFFh bytes in one
// call; one such call per frame goes out whole.
constexpr size_t ERROR_STREAM_OUTPUT_BYTES_PER_FRAME = 0x10000;
// Lines of one diagnostic (one interrupt vector, one DOS function) written per boot; the
// repeats after them are counted.
constexpr uint32_t ERROR_STREAM_REPEATS_SHOWN = 3;
// Diagnostic lines of any kind written per frame.
constexpr uint32_t ERROR_STREAM_LINES_PER_FRAME = 16;
// The note about what was left out comes at most once per this many frames (one emulated
// second), and when the program ends.
constexpr uint64_t ERROR_STREAM_NOTE_FRAMES = 70;

// The host work the error stream has done and saved since the process started.
struct ErrorStreamCounters {
  uint64_t write_calls = 0;       // writes handed to the standard error stream
  uint64_t diagnostic_lines = 0;  // not-handled lines written
  uint64_t lines_left_out = 0;    // not-handled lines counted instead of written
  uint64_t bytes_left_out = 0;    // program output counted instead of written
};

extern ErrorStreamCounters error_stream_counters;

// Forgets how often each diagnostic was written and drops what a previous run left in the
// buffer after writing it (the boot loader calls this).
void error_stream_reset();
// The program's own bytes: handles 1 and 2, and the DOS print-string lines. Those beyond
// the frame's share are counted instead of written.
void error_stream_output(const char* bytes, size_t count);
// Room left in the frame's share, so that a caller need not fetch bytes that cannot go out;
// it hands their number to error_stream_output_left_out.
size_t error_stream_output_room();
void error_stream_output_left_out(size_t count);
// A line about an unserved interrupt (kind 0) or DOS function (kind 1), number 0-255:
// written the first ERROR_STREAM_REPEATS_SHOWN times per boot, counted after that.
constexpr int DIAGNOSTIC_INTERRUPT = 0;
constexpr int DIAGNOSTIC_DOS_FUNCTION = 1;
void error_stream_diagnostic(int kind, int number, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// A trace line: always written, in order with everything else.
void error_stream_trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line that is always written, and at once (the boot's word on the game file's version).
void error_stream_notice(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes what the buffer holds in one call, with the note about what was left out when one
// is due. The frame scheduler calls it at the end of every frame.
void error_stream_flush();
// The same with the note written now whatever its time: the program has ended or the
// process is about to.
void error_stream_finish();
