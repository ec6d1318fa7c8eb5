// A window manager caught in its start, for the program run as a person runs
// it: it takes the requests to show windows (the root window's substructure
// redirection) and answers none of them until it is ended. A window shown
// meanwhile stays unshown, and its request is lost with the manager, as
// with a window manager that starts at the same moment as the program and
// fails or is replaced.
//
// Usage: stalled_window_manager
// Prints "managing" once it holds the redirection, then reads and drops the
// display's events until a signal ends it. Exit status 1 without a display
// or when another window manager holds the redirection.
#include <X11/Xlib.h>

#include <iostream>

namespace {

bool refused = false;

int NoteRefusal(Display*, XErrorEvent* error) {
  if (error->error_code == BadAccess) refused = true;
  return 0;
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::cerr << "cannot open the display\n";
    return 1;
  }
  XSetErrorHandler(&NoteRefusal);
  XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask | SubstructureNotifyMask);
  XSync(display, False);
  if (refused) {
    std::cerr << "another window manager holds the display\n";
    return 1;
  }
  std::cout << "managing" << std::endl;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
  }
}
