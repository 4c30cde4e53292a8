// The pieces of the headless driver gk-headless that tests use too.
//
//   png_file.cpp    write_png: a 32-bit frame as an 8-bit RGB PNG (stored deflate blocks)
//   wav_file.cpp    write_wav: 44100 Hz 16-bit stereo samples as a RIFF WAVE file
//   key_script.cpp  parse_key_script: the --keys file
//   file_utf8.cpp   open_file_utf8, write_file_utf8 (and on Windows wide_to_utf8): files
//                   named in UTF-8
//   gk_headless.cpp the program: command line, boot, frame loop, summary
// The block check of --check-blocks is a library of its own: block_check.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// ---- file_utf8.cpp -------------------------------------------------------------
// fopen for a path in UTF-8, on Windows too (through the UTF-16 file functions); null when
// the file cannot be opened or the path is not valid UTF-8 there.
std::FILE* open_file_utf8(const char* path, const char* mode);
// Writes `bytes` as the whole file (created or truncated); 1 on success, 0 when the file
// cannot be opened, written or closed.
int write_file_utf8(const char* path, const std::vector<uint8_t>& bytes);
#ifdef _WIN32
// The UTF-8 form of a UTF-16 text (a command-line argument); 0 when it has unpaired
// surrogates.
int wide_to_utf8(const wchar_t* text, std::string* out);
#endif

// ---- png_file.cpp --------------------------------------------------------------
// Writes pixels (00RRGGBBh, rows top first) as a PNG; 1 on success, 0 when the file
// cannot be written or the image is empty.
int write_png(const char* path, const uint32_t* pixels, uint32_t width, uint32_t height);
// The file's bytes, for write_png and the tests.
std::vector<uint8_t> encode_png(const uint32_t* pixels, uint32_t width, uint32_t height);
uint32_t crc32_of(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t adler32_of(const uint8_t* data, size_t size);

// ---- wav_file.cpp --------------------------------------------------------------
// Writes `frame_count` interleaved stereo frames; 1 on success, 0 on a write failure.
int write_wav(const char* path, const int16_t* frames, size_t frame_count);

// ---- key_script.cpp ------------------------------------------------------------
// One line of the key script:  FRAME press|release CODE [ext]
struct KeyEvent {
  uint64_t frame = 0;  // queued after this many frames have run (0: before the first)
  uint8_t code = 0;    // set-1 make code
  int pressed = 0;
  int extended = 0;  // queue the E0h prefix in front
};

// Parses the whole script; the events come back sorted by frame (stable). On a syntax
// error returns 0 with "line N: ..." in `error`.
int parse_key_script(const std::string& text, std::vector<KeyEvent>* events, std::string* error);
