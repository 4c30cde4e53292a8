/*
 * Moves whole files between disk and memory in binary mode, so no byte is translated, and reports
 * success as 1 and failure as 0.
 */
#include "tools/packers/file_io.h"

#include <fstream>
#include <iterator>

int read_whole_file(const std::string& path, std::vector<uint8_t>* data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;
  data->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return in.bad() ? 0 : 1;
}

int write_whole_file(const std::string& path, const std::vector<uint8_t>& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return 0;
  out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  // Closing flushes the buffer, so the test below also sees errors that appear only then.
  out.close();
  return out ? 1 : 0;
}
