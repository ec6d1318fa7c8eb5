// A window that moves between two parents without a pause, as a window
// manager moves a window into its frame when it takes it and back to the
// root when it lets it go: the window tree changes under a look that reads
// it level by level.
//
// Usage: moving_window NAME
//   makes a window whose class name and title are NAME, and a frame of its
//   own on the root, then moves the window from the frame to the root and
//   back, each move sent and done (XSync) before the next, until it is ended.
// Exit status 2 on a wrong call, 1 without a display.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " NAME\n";
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::cerr << argv[0] << ": cannot open the display\n";
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  const Window frame = XCreateSimpleWindow(display, root, 0, 0, 40, 40, 0, 0, 0);
  const Window window = XCreateSimpleWindow(display, frame, 0, 0, 20, 20, 0, 0, 0);
  std::string name = argv[1];
  XClassHint hint{name.data(), name.data()};
  XSetClassHint(display, window, &hint);
  XStoreName(display, window, name.c_str());
  XSync(display, False);
  for (bool onRoot = false;; onRoot = !onRoot) {
    XReparentWindow(display, window, onRoot ? frame : root, 0, 0);
    XSync(display, False);
  }
}
