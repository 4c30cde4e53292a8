// What a test captured of the standard error stream (testing::internal::CaptureStderr),
// with the emulated PC's buffered output flushed into it first.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "pc/error_stream.h"

inline std::string captured_stderr() {
  error_stream_flush();
  return testing::internal::GetCapturedStderr();
}
