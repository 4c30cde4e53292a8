// The synthetic game (tools/game_image) played whole in this process: no stand-in at all,
// every routine the game's own (blocks, or all of the listings in the interpreter), keys
// from a key script (the gk-headless --keys form), the clock fixed. A run keeps every
// presented frame's checksum, chosen frames' pictures, the sound, the final memory, the
// places where execution entered the interpreter inside the game's code segment, and a
// trap's place (an F1h byte executed: an IP with no code of ours).
//
//   whole_game_run.cpp
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game_image/synthetic_run.h"
#include "tools/headless/headless_driver.h"

struct WholeGamePicture {
  int frame = 0;
  std::string name;
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

struct WholeGameRun {
  int frames = 0;                   // frames presented
  std::vector<uint64_t> pictures;   // every presented frame's checksum
  std::vector<WholeGamePicture> kept;  // the frames `keep_picture` asked for
  std::vector<int16_t> audio;       // 44100 Hz stereo, as gk-headless writes it
  std::vector<uint8_t> memory;      // the guest's memory after the last frame
  std::set<uint16_t> interpreted_ips;  // IPs of segment 0130h where the interpreter took over
  std::string trap;                 // "" or where an F1h byte ran
  int done = 0;                     // the run's end condition held
};

struct WholeGameOptions {
  SyntheticCode code = SYNTHETIC_BLOCKS;
  std::string keys;           // key script text
  int frames = 6000;          // at most
  // After each presented frame (its number from 0): 1 ends the run (a few frames later:
  // frames_after_done).
  int (*done)(int frame) = nullptr;
  int frames_after_done = 20;
  // After each presented frame: a name keeps this frame's picture under it (nullptr or "" not).
  const char* (*keep_picture)(int frame) = nullptr;
  void (*after_frame)(int frame) = nullptr;
  int clock_year = 2026;
};

// Writes the image into `dir`, boots it and plays. A boot failure gives a run with `trap`
// telling it.
WholeGameRun whole_game_play(const std::string& dir, const WholeGameOptions& options);
// The key script's text from a file (the run's .keys file); "" when it cannot be read.
std::string whole_game_keys(const std::string& path);
// The same frames (count and each checksum; the first difference named), the same sound and
// the same final memory.
testing::AssertionResult whole_game_runs_equal(const WholeGameRun& blocks, const WholeGameRun& interpreted);
// IPs where the interpreter took over that lie outside the islands the game's own bytes run
// in (the manifest's islands, the listings' interpreted stretches, the image's own code):
// empty when every IP reached has a block.
std::vector<uint16_t> whole_game_ips_without_block(const WholeGameRun& run);
// Pictures side by side, top-aligned (black below the shorter ones), in one PNG
// pictures/NAME.png; the run's kept pictures so; the sound as a WAV beside them.
int whole_game_write_pictures(const std::vector<WholeGamePicture>& pictures, const std::string& name);
int whole_game_write_strip(const WholeGameRun& run, const std::string& name);
int whole_game_write_wav(const WholeGameRun& run, const std::string& name);
