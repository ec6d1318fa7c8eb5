#include "tests/support/FuzzReplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// Feeds every input to the target, then ends the process as a fuzzer's run
// ends, with the leak check.
[[noreturn]] void RunAll(const std::vector<std::filesystem::path>& inputs, TFuzzTarget target) {
  for (const std::filesystem::path& file : inputs) {
    // Names the input in the failure's output, should it fail.
    std::fprintf(stderr, "input %s\n", file.c_str());
    std::ifstream in(file, std::ios::binary);
    const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    target(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  }
  std::exit(0);
}

}  // namespace

void ReplayFuzzInputs(const char* Folder, const char* Name, TFuzzTarget Target) {
  const std::filesystem::path root = std::filesystem::path(VXN_SOURCE_DIR) / Folder;
  std::vector<std::filesystem::path> inputs = InputsIn(root / "seeds" / Name);
  ASSERT_FALSE(inputs.empty()) << "no seeds in " << (root / "seeds" / Name);
  const std::vector<std::filesystem::path> crashes = InputsIn(root / "crashes" / Name);
  inputs.insert(inputs.end(), crashes.begin(), crashes.end());
  // A process of its own, started afresh: the target's state and its leak
  // check at exit are its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunAll(inputs, Target),
      ::testing::ExitedWithCode(0), "")
      << Name << " over " << inputs.size() << " inputs";
}
