// The synthetic game (tools/game_image) booted in this process through boot_game with the
// game's blocks and run by the frame scheduler, for the end-to-end test and the benchmark.
//
// The end-to-end runs that check the game's frames against a simple model of map, tiles, backdrop,
// sprite and status bar put test-only blocks at a few routines' entry IPs (never part of the
// program's block list), so that what they draw and hear stays that simple: the title stub starts
// level 0 as a chosen game, update_player moves the player by the input flags of the frame before
// (with the matching speed, which the game's camera reads, and his sprite) and goes on into the
// game's own read_input, the item check starts a sound effect while fire is held, and
// check_level_state lets the level go on until the exit request ends the game through the game's
// own game-over music and screen. The others return at once. The front end's screens run as the
// game's own blocks, or, for the runs that start in level 0 at once, stand-ins. The level start,
// the camera, the sparks, the swarm, the dust puffs and the screen shake are the game's own. The
// whole-game runs (whole_game_run.h) use none of these stand-ins: every routine there is the game's
// own.
//
// Every other IP of the game's code segment holds F1h in the image: executing one raises
// the invalid-opcode interrupt, whose vector leads to a block here that records the IP
// and parks the processor.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The sound effect the item check's stand-in starts while fire is held.
constexpr uint16_t SYNTHETIC_RUN_EFFECT = 3;

struct SyntheticRun {
  int trapped = 0;
  uint16_t trap_cs = 0, trap_ip = 0;
  std::map<uint16_t, int> stub_calls;     // calls of each stand-in block by entry IP
  int frame_loop_passes = 0;              // level_frame_loop passes (calls of its second callee)
  int effects_started = 0;
  int games_ended = 0;                    // games check_level_state's stand-in ended
};
extern SyntheticRun synthetic_run;

// How the game's code runs: as its translated blocks, or all of its listings in the
// interpreter (the stand-ins stay blocks in both: they stand for code not written yet).
enum SyntheticCode { SYNTHETIC_BLOCKS, SYNTHETIC_INTERPRETED };

// Bytes of the code segment that the game file holds instead of the listings' own.
struct CodePatch {
  uint16_t ip = 0;
  std::vector<uint8_t> bytes;
};

// The front-end screens (the year, the year notice, the logos, the title sequence, the
// level map): stand-ins that go straight into a chosen game of level 0, or the game's own.
// SYNTHETIC_WHOLE_GAME: no stand-in at all, the front end and the levels the game's own.
enum SyntheticFrontEnd { SYNTHETIC_FRONT_END_STANDS_IN, SYNTHETIC_FRONT_END_OWN, SYNTHETIC_WHOLE_GAME };

// Writes the synthetic game into `dir` (with `patch` applied to its code when given), boots
// it and installs the stand-ins and the trap. 0 with the reason in `error`: a build or boot
// failure, or (with the blocks) an image in which a block outside the patch did not find its
// own bytes.
int synthetic_run_boot(const std::string& dir, std::string* error,
                       SyntheticCode code = SYNTHETIC_BLOCKS, const CodePatch* patch = nullptr,
                       SyntheticFrontEnd front_end = SYNTHETIC_FRONT_END_STANDS_IN);
// Runs frames until `done` holds, a trap, the program's end or `max_frames`; returns the
// frames run.
int synthetic_run_frames_until(int (*done)(), int max_frames);
// "execution reached CS:IP, where no block exists" after a trap, else "".
std::string synthetic_run_trap_text();
