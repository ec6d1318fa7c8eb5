// The replay of fuzz inputs in the tests (tests/support/FuzzReplay.h): an
// input that takes more than its time fails the replay, named.
#include "tests/support/FuzzReplay.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <ctime>
#include <string_view>

namespace {

// Spends a second of processor time on the input "slow", none on others.
int SpinOnSlowInput(const uint8_t* Data, size_t Size) {
  if (std::string_view(reinterpret_cast<const char*>(Data), Size) != "slow") return 0;
  const std::clock_t start = std::clock();
  while (std::clock() - start < CLOCKS_PER_SEC) {
  }
  return 0;
}

TEST(FuzzReplayLimit, AnInputOverItsTimeFailsTheReplayWithItsName) {
  EXPECT_NONFATAL_FAILURE(ReplayFuzzInputs("tests/platform/rtl/data/fuzz_replay", "spin", SpinOnSlowInput, 0.2),
                          "spin/slow.bin ran longer than 0.2 s of processor time");
  ReplayFuzzInputs("tests/platform/rtl/data/fuzz_replay", "spin", SpinOnSlowInput, 5);
}

}  // namespace
