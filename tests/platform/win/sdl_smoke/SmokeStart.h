// The start every desktop smoke program shares: the output directory from
// the command line, the forms library, and the SDL display (a smoke program
// on any other display would test nothing).
#pragma once

#include <cstdio>
#include <string>

#include "platform/forms/FormsStartup.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/SdlDisplay.h"

// 0 when the program may go on (dir set), else the status to end with.
inline int StartSmokeProgram(int argc, char** argv, const char* usage, std::string* dir) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s\n", usage);
    return 2;
  }
  *dir = argv[1];
  InitializeForms();
  try {
    const char* backend = win::InstallDisplayForEnvironment();
    if (std::string(backend) != "sdl") {
      std::fprintf(stderr, "display backend is %s, not sdl\n", backend);
      return 1;
    }
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.Message.c_str());
    return 1;
  }
  return 0;
}
