// Block coverage of the tests: with GK_BLOCK_COVERAGE naming a folder, the IPs of the game's
// blocks a test process ran are appended there, one "IP" line each in hexadecimal, to a file
// named after the process (tools/block_coverage.sh joins them).
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

// The folder, or nullptr when coverage is not recorded.
inline const char* block_coverage_folder() { return std::getenv("GK_BLOCK_COVERAGE"); }

// Appends the IPs in [first, last) to this process's file.
template <typename Iterator>
void block_coverage_append(Iterator first, Iterator last) {
  const char* dir = block_coverage_folder();
  if (dir == nullptr) return;
  std::ofstream out(std::string(dir) + "/" + std::to_string(getpid()) + ".txt", std::ios::app);
  for (; first != last; ++first) {
    char line[8];
    std::snprintf(line, sizeof line, "%04X\n", unsigned(*first));
    out << line;
  }
}
