// Entry point of every test executable: pins the process locale so that a
// developer's LANG never changes a result, and points the leak checker at the
// suppressions for system libraries, then starts the folder libraries that
// the test executable links.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#include "platform/rtl/UnitsStartup.h"

extern "C" const char* __lsan_default_options() {
  return "suppressions=" VXN_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

// Without the check of stack use after return: it moves every frame's locals
// to a heap of fake frames and more than doubles the tests' time. An
// ASAN_OPTIONS that names it wins (scripts/stress-tests.sh turns it on).
// The symbolizer is addr2line where the build found it: it starts in a few
// milliseconds where llvm-symbolizer takes about 0.3 s of processor time, at
// the end of every test process that matches a system library's leak.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=0"
#ifdef VXN_TEST_SYMBOLIZER
         ":external_symbolizer_path=" VXN_TEST_SYMBOLIZER
#endif
      ;
}

int main(int argc, char** argv) {
  setenv("LC_ALL", "C.UTF-8", 1);
  setenv("LANG", "C.UTF-8", 1);
  std::setlocale(LC_ALL, "C.UTF-8");
  InitializeUnits();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
