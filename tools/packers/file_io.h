// Test tooling: whole-file reads and writes for the packers' command-line programs and tests.
//
//   file_io.cpp
#pragma once

#include <cstdint>
#include <string>
#include <vector>

int read_whole_file(const std::string& path, std::vector<uint8_t>* data);
int write_whole_file(const std::string& path, const std::vector<uint8_t>& data);
