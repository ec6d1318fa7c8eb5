// The most memory a piece of code made the process hold: the peak of its
// resident size while the code ran (the kernel's high-water mark, reset
// first) less its resident size before. Every allocation counts, the C
// libraries' too. Large blocks are always fresh mappings (the C library's
// and the address sanitizer's allocators map blocks of megabytes on their
// own), so a large buffer is counted even where freed memory is reused.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace peak_memory {

// VmRSS or VmHWM of /proc/self/status, in bytes.
inline int64_t StatusBytes(const std::string& Name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, Name.size() + 1, Name + ":") == 0) return std::stoll(line.substr(Name.size() + 1)) * 1024;
  ADD_FAILURE() << Name << " not found in /proc/self/status";
  return 0;
}

}  // namespace peak_memory

template <class TRun>
int64_t PeakMemoryOf(TRun Run) {
  {
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
  }
  const int64_t before = peak_memory::StatusBytes("VmRSS");
  EXPECT_LE(peak_memory::StatusBytes("VmHWM"), before + (int64_t{1} << 20)) << "the high-water mark was not reset";
  Run();
  return peak_memory::StatusBytes("VmHWM") - before;
}
