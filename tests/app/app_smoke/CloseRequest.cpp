// Asks a window to close as a desktop does, for the program run as a person
// runs it.
//
// Usage: close_request WINDOW [net]
//   WINDOW  the X window's id (decimal or 0x...), as xdotool prints it
//   net     send _NET_CLOSE_WINDOW to the root window, for the window manager
//           to act on (a task bar's close); without it, the WM_DELETE_WINDOW
//           message of WM_PROTOCOLS goes straight to the window (what a
//           window manager delivers, and what a close comes as without one)
// Exit status 0 once the message is sent, 2 on a wrong call, 1 without a
// display.
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "tests/app/app_smoke/WindowArgument.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "net") != 0)) {
    std::cerr << "usage: " << argv[0] << " WINDOW [net]\n";
    return 2;
  }
  const unsigned long window = WindowArgument(argv[1]);
  if (!window) return 2;
  Display* display = OpenDisplay();
  if (!display) return 1;
  const bool net = argc == 3;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.format = 32;
  Window target = window;
  long mask = NoEventMask;
  if (net) {
    // Source 2: a pager or task bar, on the user's behalf.
    event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2;
    target = DefaultRootWindow(display);
    mask = SubstructureRedirectMask | SubstructureNotifyMask;
  } else {
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
  }
  XSendEvent(display, target, False, mask, &event);
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
