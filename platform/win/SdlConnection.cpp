#include "platform/win/SdlConnection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

namespace win {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
bool X11Of(SDL_Window* window, Display** display, ::Window* xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
    return false;
  *display = info.info.x11.display;
  *xwindow = info.info.x11.window;
  return true;
}
#endif

}  // namespace

int SdlConnectionDescriptor(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display;
  ::Window xwindow;
  if (X11Of(window, &display, &xwindow)) return ConnectionNumber(display);
#else
  (void)window;
#endif
  return -1;
}

bool ShowWithoutFocus(SDL_Window* window, bool show) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display;
  ::Window xwindow;
  if (!X11Of(window, &display, &xwindow)) return false;
  if (show)
    XMapRaised(display, xwindow);
  else
    XUnmapWindow(display, xwindow);
  XFlush(display);
  return true;
#else
  (void)window;
  (void)show;
  return false;
#endif
}

void SetWindowOwner(SDL_Window* window, SDL_Window* owner, bool dialog) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display;
  ::Window xwindow, xowner = 0;
  if (!X11Of(window, &display, &xwindow)) return;
  Display* ownerDisplay;
  if (owner && (!X11Of(owner, &ownerDisplay, &xowner) || ownerDisplay != display)) xowner = 0;
  if (xowner)
    XSetTransientForHint(display, xwindow, xowner);
  else
    XDeleteProperty(display, xwindow, XInternAtom(display, "WM_TRANSIENT_FOR", False));
  if (dialog) {
    Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    Atom value = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, xwindow, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&value), 1);
  }
  XFlush(display);
#else
  (void)window;
  (void)owner;
  (void)dialog;
#endif
}

}  // namespace win
