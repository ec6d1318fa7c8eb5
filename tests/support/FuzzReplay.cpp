#include "tests/support/FuzzReplay.h"

#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/rtl/SystemCalls.h"

namespace {

// Every file under folder, in name order; none when it does not exist.
std::vector<std::filesystem::path> InputsIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The message of the input being replayed, should it run over its time:
// made before the input starts, written from the signal handler.
std::string overTimeMessage;

[[noreturn]] void InputOverTime(int) {
  sys::SignalSafeWrite(2, overTimeMessage.data(), overTimeMessage.size());
  ::_exit(3);
}

// Sends the over-time signal after Seconds of this process's processor time
// (0 stops the clock): processor time, not wall time, so that a machine
// whose every core is busy does not stretch it.
void SetProcessorTimeLimit(double Seconds) {
  itimerval limit{};
  limit.it_value.tv_sec = static_cast<time_t>(Seconds);
  limit.it_value.tv_usec = static_cast<suseconds_t>((Seconds - static_cast<double>(limit.it_value.tv_sec)) * 1e6);
  ::setitimer(ITIMER_PROF, &limit, nullptr);
}

// Feeds every input to the target, each within its time, then ends the
// process as a fuzzer's run ends, with the leak check.
[[noreturn]] void RunAll(const std::vector<std::filesystem::path>& inputs, TFuzzTarget target, double seconds) {
  if (!sys::SignalAction(SIGPROF, InputOverTime)) std::exit(4);
  for (const std::filesystem::path& file : inputs) {
    // Names the input in the failure's output, should it fail.
    std::fprintf(stderr, "input %s\n", file.c_str());
    std::ifstream in(file, std::ios::binary);
    const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    char limit[32];
    std::snprintf(limit, sizeof limit, "%g", seconds);
    overTimeMessage = "input " + file.string() + " ran longer than " + limit + " s of processor time\n";
    SetProcessorTimeLimit(seconds);
    target(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    SetProcessorTimeLimit(0);
  }
  std::exit(0);
}

}  // namespace

void ReplayFuzzInputs(const char* Folder, const char* Name, TFuzzTarget Target, double SecondsPerInput) {
  const std::filesystem::path root = std::filesystem::path(VXN_SOURCE_DIR) / Folder;
  std::vector<std::filesystem::path> inputs = InputsIn(root / "seeds" / Name);
  ASSERT_FALSE(inputs.empty()) << "no seeds in " << (root / "seeds" / Name);
  const std::vector<std::filesystem::path> crashes = InputsIn(root / "crashes" / Name);
  inputs.insert(inputs.end(), crashes.begin(), crashes.end());
  // A process of its own, started afresh: the target's state and its leak
  // check at exit are its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunAll(inputs, Target, SecondsPerInput),
      ::testing::ExitedWithCode(0), "")
      << Name << " over " << inputs.size() << " inputs";
}
