// libcups loaded on first use: the table of calls matches the library the
// program was built against, and a missing library or call is reported with
// the loader's reason.
#include "platform/win/CupsLibrary.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using win::CupsCalls;

TEST(CupsLibrary, EveryCallIsTheLibrarysFunctionOfThatName) {
  CupsCalls calls;
  std::string error;
  ASSERT_TRUE(win::LoadCupsCalls(win::kCupsLibrary, calls, error)) << error;
  // Each entry is the function of libcups its name says, as the loader's
  // own table of the library names it.
  auto named = [](void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_sname || !info.dli_fname) return std::string("?");
    return std::filesystem::path(info.dli_fname).filename().string() + ":" + info.dli_sname;
  };
#define VXN_EXPECT_NAMED_CALL(name) \
  EXPECT_EQ(named(reinterpret_cast<void*>(calls.name)), std::string(win::kCupsLibrary) + ":" #name);
  VXN_CUPS_CALLS(VXN_EXPECT_NAMED_CALL)
#undef VXN_EXPECT_NAMED_CALL
  const CupsCalls* kept = win::Cups(error);
  ASSERT_NE(kept, nullptr) << error;
  EXPECT_EQ(kept, win::Cups(error));  // loaded once
  EXPECT_EQ(kept->cupsGetDests2, calls.cupsGetDests2);
}

TEST(CupsLibrary, AMissingLibraryOrCallSaysWhichAndWhy) {
  struct Case {
    const char* library;
    const char* start;  // of the error
  } cases[] = {
      {"libvxn-no-print-system.so.2", "dlopen libvxn-no-print-system.so.2 failed: libvxn-no-print-system.so.2: "},
      // A library without the calls: the first of the list is missing.
      {"libm.so.6", "dlsym cupsAddOption failed: "},
  };
  for (const Case& c : cases) {
    CupsCalls calls;
    std::string error;
    EXPECT_FALSE(win::LoadCupsCalls(c.library, calls, error));
    EXPECT_EQ(error.rfind(c.start, 0), 0u) << error;
    EXPECT_EQ(calls.cupsAddOption, nullptr);  // nothing half-filled
  }
}

}  // namespace
