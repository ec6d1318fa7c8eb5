// Entry point of the radio programming program. It reads no argument.
#include <cstdio>

#include "app/AppStartup.h"
#include "app/ProgramStart.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/PageAllocator.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/UnitsStartup.h"
#include "platform/win/Display.h"
#include "report/ReportStartup.h"

void InitializeUnits() { InitializeApp(); }

// The start fills some 4 MB of heap before its first frame: in huge pages
// that is a few page faults instead of some six hundred. Run before the
// program's other constructors, which already fill the heap.
[[gnu::constructor(101)]] static void HeapOfTheStart() { StartHeapInHugePages(size_t{4} << 20); }

int main() {
  try {
    StartProgram();
  } catch (const Exception& e) {
    std::fprintf(stderr, "vxn: %s\n", e.Message.c_str());
    return 1;
  }
  // The loop ends when the main window closes (File > Exit, Alt+F4, the
  // caption's button, or a termination signal).
  Application->Run();
  // At the end of the run the application frees what it owns: the main
  // window and the data module.
  Application->DestroyComponents();
  // The report library lets go of the windows it keeps for dialog controls.
  FinalizeReport();
  win::InstallDisplay(nullptr);  // closes the desktop connection before the statics go
  // Ended by a signal nobody agreed to: the status a shell gives such an
  // end, so that a script or service manager can tell it from an exit.
  if (const int signal = Application->EndingSignal()) return 128 + signal;
  return 0;
}
