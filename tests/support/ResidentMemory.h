// The most memory a piece of code made the process hold: the peak of its
// resident size while the code ran (the kernel's high-water mark, reset
// first) less its resident size before. Every allocation counts, the C
// libraries' too. Large blocks are always fresh mappings (the C library's
// and the address sanitizer's allocators map blocks of megabytes on their
// own), so a large buffer is counted even where freed memory is reused.
// Memory freed before the run is given back to the system first, so that
// the run's use of it counts too. Without a test framework, for benchmarks
// too (tests use PeakMemory.h).
#pragma once

#include <malloc.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace resident_memory {

// VmRSS or VmHWM of /proc/self/status, in bytes; -1 when it is not there.
inline int64_t StatusBytes(const std::string& Name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, Name.size() + 1, Name + ":") == 0) return std::stoll(line.substr(Name.size() + 1)) * 1024;
  return -1;
}

struct TPeak {
  int64_t Bytes = 0;   // the peak less the resident size before
  bool Reset = false;  // the high-water mark was reset before the run
};

template <class TRun>
TPeak PeakOf(TRun Run) {
  malloc_trim(0);
  {
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
  }
  const int64_t before = StatusBytes("VmRSS");
  TPeak peak;
  peak.Reset = before >= 0 && StatusBytes("VmHWM") <= before + (int64_t{1} << 20);
  Run();
  peak.Bytes = StatusBytes("VmHWM") - before;
  return peak;
}

}  // namespace resident_memory
