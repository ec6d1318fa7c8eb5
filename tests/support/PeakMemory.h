// The peak memory of a piece of code (ResidentMemory.h) in a test, which
// fails when the kernel's high-water mark could not be reset first.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/ResidentMemory.h"

template <class TRun>
int64_t PeakMemoryOf(TRun Run) {
  const resident_memory::TPeak peak = resident_memory::PeakOf(Run);
  EXPECT_TRUE(peak.Reset) << "the high-water mark was not reset";
  return peak.Bytes;
}
