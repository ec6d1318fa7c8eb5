// The window a desktop helper of the smoke runs acts on, from its command
// line, and the display it reaches it through.
#pragma once

#include <X11/Xlib.h>

#include <cstdlib>
#include <iostream>

// The X window's id (decimal or 0x...), as xdotool prints it; 0 after saying
// why when the text is none.
inline unsigned long WindowArgument(const char* text) {
  char* end = nullptr;
  const unsigned long window = std::strtoul(text, &end, 0);
  if (*end != '\0' || window == 0) {
    std::cerr << "not a window id: " << text << "\n";
    return 0;
  }
  return window;
}

// The display, or null after saying that it cannot be opened.
inline Display* OpenDisplay() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) std::cerr << "cannot open the display\n";
  return display;
}
