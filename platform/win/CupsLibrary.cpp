/*
 * Opens the CUPS client library at run time and resolves each function named in VXN_CUPS_CALLS
 * into a CupsCalls table. Cups makes that attempt once and keeps its result, success or failure,
 * for the whole process, so every caller shares one table.
 */
#include "platform/win/CupsLibrary.h"

#include "platform/rtl/SystemCalls.h"

namespace win {

const char* const kCupsLibrary = VXN_CUPS_LIBRARY;

bool LoadCupsCalls(const std::string& library, CupsCalls& calls, std::string& error) {
  void* handle = nullptr;
  if (sys::CallResult opened = sys::OpenLibrary(library, handle); opened.Failed()) {
    error = opened.Message();
    return false;
  }
  // Symbols go into a local copy, so calls is overwritten only after every lookup has succeeded.
  CupsCalls loaded;
  void* address = nullptr;
#define VXN_CUPS_CALL_LOAD(name)                                            \
  if (sys::CallResult found = sys::FindSymbol(handle, #name, address); !found) { \
    error = found.Message();                                                \
    return false;                                                           \
  }                                                                         \
  loaded.name = reinterpret_cast<decltype(loaded.name)>(address);
  VXN_CUPS_CALLS(VXN_CUPS_CALL_LOAD)
#undef VXN_CUPS_CALL_LOAD
  calls = loaded;
  return true;
}

const CupsCalls* Cups(std::string& error) {
  struct Loaded {
    CupsCalls calls;
    bool ok = false;
    std::string error;
  };
  // Loaded once, by whichever thread asks first.
  static const Loaded loaded = [] {
    Loaded l;
    l.ok = LoadCupsCalls(kCupsLibrary, l.calls, l.error);
    if (!l.ok) l.error = "The print system's library cannot be loaded: " + l.error;
    return l;
  }();
  // A failed load is kept too: each later request gets the same message without trying to load
  // again.
  if (!loaded.ok) error = loaded.error;
  return loaded.ok ? &loaded.calls : nullptr;
}

}  // namespace win
