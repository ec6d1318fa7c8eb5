// Requests the display server refuses, made on the program's own connection
// to it: the focus for a window that is not shown (BadMatch, as for a window
// the window manager has iconified the moment before) and a window that does
// not exist (BadWindow, as for one another client destroyed). The program
// goes on after both: exit status 0 and "the program goes on" on standard
// output; the second refusal is told on standard error. Run on a virtual X
// server (xvfb-run).
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>

#include "platform/win/Display.h"
#include "platform/win/SdlDisplay.h"
#include "tests/support/galleries/GalleryPrograms.h"

namespace sdl_refused_requests {

int Main(int, char**) {
  win::InstallDisplayForEnvironment();
  // A window of the program's connection, never shown.
  SDL_Window* window = SDL_CreateWindow("refused", 0, 0, 100, 100, SDL_WINDOW_HIDDEN);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    std::fprintf(stderr, "sdl_refused_requests: no X window (%s)\n", SDL_GetError());
    return 2;
  }
  Display* display = info.info.x11.display;
  XSetInputFocus(display, info.info.x11.window, RevertToNone, CurrentTime);
  XSync(display, False);
  XMapWindow(display, 0x1fffff);  // no client's window has that number
  XSync(display, False);
  std::puts("the program goes on");
  SDL_DestroyWindow(window);
  win::InstallDisplay(nullptr);
  return 0;
}

}  // namespace sdl_refused_requests

VXN_GALLERY(sdl_refused_requests)
