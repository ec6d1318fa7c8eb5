// Entry point of the radio programming program. It reads no argument.
#include <cstdio>

#include "app/AppStartup.h"
#include "app/ProgramStart.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/UnitsStartup.h"
#include "platform/win/Display.h"

void InitializeUnits() { InitializeApp(); }

int main() {
  try {
    StartProgram();
  } catch (const Exception& e) {
    std::fprintf(stderr, "vxn: %s\n", e.Message.c_str());
    return 1;
  }
  std::puts("vxn: the data module is made; the program has no main window yet.");
  win::InstallDisplay(nullptr);  // closes the desktop connection before the statics go
  return 0;
}
