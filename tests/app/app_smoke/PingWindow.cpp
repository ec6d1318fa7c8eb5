// Asks a window whether its program still answers, as a window manager does
// (_NET_WM_PING), for the program run as a person runs it: a program that
// reads the display's events sends the ping back to the root window.
//
// Usage: ping_window WINDOW [SECONDS]
//   WINDOW   the X window's id (decimal or 0x...), as xdotool prints it
//   SECONDS  how long to wait for the answer (60 by default)
// Exit status 0 once the answer came, 3 when none came in time, 2 on a wrong
// call, 1 without a display.
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <iostream>

#include "tests/app/app_smoke/WindowArgument.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: " << argv[0] << " WINDOW [SECONDS]\n";
    return 2;
  }
  const unsigned long window = WindowArgument(argv[1]);
  if (!window) return 2;
  const long seconds = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 60;
  Display* display = OpenDisplay();
  if (!display) return 1;
  const Window root = DefaultRootWindow(display);
  // The answer goes to the root window for its substructure's listeners.
  XSelectInput(display, root, SubstructureNotifyMask);
  // A number of our own in the time field tells our answer from others.
  const long stamp = 0x5A5A0000L | (static_cast<long>(window) & 0xFFFF);
  SendPing(display, window, stamp);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    while (XPending(display)) {
      XEvent got;
      XNextEvent(display, &got);
      if (IsPingAnswer(display, got, stamp)) {
        XCloseDisplay(display);
        return 0;
      }
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left.count()));
  }
  XCloseDisplay(display);
  std::cerr << "window " << argv[1] << " did not answer the ping within " << seconds << " s\n";
  return 3;
}
