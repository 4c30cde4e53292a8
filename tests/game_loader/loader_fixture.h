// The fixture of the loader tests: the harness with a heap (`load_segment`, `memory_top`)
// and the loader's texts in the data segment, helpers that write a file to the game
// folder and load it through the game's routines, and an INT 21h filter that makes a
// chosen DOS read fail; data whose packed file has an exact size.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/game_harness.h"

// Where the tests keep a file name in the data segment (a stretch no routine here uses).
constexpr uint16_t TEST_NAME_OFFSET = 0xA800;
constexpr uint16_t TEST_HEAP_START = 0x2000;
constexpr uint16_t TEST_MEMORY_TOP = 0x9000;
// The IP of the loop that fatal_exit_hang ends in.
constexpr uint16_t HANG_LOOP_IP = 0x105D;
// prompt_wait_enter's wait for the Enter key: a compare and a branch back, from its first
// byte to one past its last (a slice may end between the two instructions).
constexpr uint16_t PROMPT_WAIT_IP = 0x1071;
constexpr uint16_t PROMPT_WAIT_END = 0x1078;
inline int in_prompt_wait(uint16_t ip) { return ip >= PROMPT_WAIT_IP && ip < PROMPT_WAIT_END; }

// A packer of whole files (1 on success).
using FilePacker = std::function<int(const std::vector<uint8_t>& data, std::vector<uint8_t>* file)>;
// Random bytes whose file from `pack` is exactly `file_size` bytes long (a prefix of
// a generator's bytes; several generators are tried). Empty when none is found.
std::vector<uint8_t> data_packing_to(size_t file_size, const FilePacker& pack);

class LoaderTest : public GameHarness {
 protected:
  void SetUp() override;

  // Guest bytes from segment:0000 on (linear, no wrap).
  std::vector<uint8_t> guest_bytes(uint16_t segment, size_t count) const;
  void set_guest_bytes(uint16_t segment, const std::vector<uint8_t>& bytes);
  // Writes `file` as `name` into the game folder and the name into the data segment; DX
  // points at it.
  void put_file(const std::string& name, const std::vector<uint8_t>& file);
  void put_name(const std::string& name);
  // Enters `ip` as a near call and runs until `done`: for routines that do not return.
  testing::AssertionResult start_until(uint16_t ip, const std::function<bool()>& done,
                                       int max_frames = 20);
  // Runs until the game is stuck in fatal_exit_hang, then a few frames more there.
  testing::AssertionResult run_into_hang(uint16_t ip);

  // INT 21h through a filter that records every text printed (function 09h, the bytes
  // before the '$') in `printed`; with n > 0 the n-th read (AH = 3Fh, counted from 1 from
  // now on) reports failure (CF set, AX = 5) without reading. Every other call goes to DOS.
  void filter_dos(int failing_read = 0);
  int reads_seen = 0;
  std::vector<std::string> printed;
  // Every DOS call through the filter: its function (AH) and `dos_busy` at the call.
  struct DosCall {
    uint8_t function = 0;
    uint8_t busy = 0;
  };
  std::vector<DosCall> dos_calls;
  // Answers a DOS call itself when it returns 1 (the call then returns with IRET).
  std::function<int(CpuState&)> dos_hook;
  uint32_t dos_vector = 0;  // the DOS service's own vector, segment << 16 | offset
  // INT 10h recorded (AX of each call) and answered with nothing.
  void record_video_calls();
  std::vector<uint16_t> video_modes() const;
};
