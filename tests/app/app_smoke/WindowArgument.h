// The window a desktop helper of the smoke runs acts on, from its command
// line, the display it reaches it through, and a window manager's ping.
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

// Asks the window whether its program still answers, as a window manager
// does (_NET_WM_PING); stamp, a number of the caller's own in the time
// field, tells the answer from others. A program that reads the display's
// events sends the ping back to the root window: the caller listens there
// (SubstructureNotifyMask on the root) before it asks.
inline void SendPing(Display* display, Window window, long stamp) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "_NET_WM_PING", False));
  event.xclient.data.l[1] = stamp;
  event.xclient.data.l[2] = static_cast<long>(window);
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

// Whether the event is the answer to the ping of that stamp.
inline bool IsPingAnswer(Display* display, const XEvent& event, long stamp) {
  return event.type == ClientMessage &&
         event.xclient.message_type == XInternAtom(display, "WM_PROTOCOLS", True) &&
         event.xclient.data.l[0] == static_cast<long>(XInternAtom(display, "_NET_WM_PING", True)) &&
         event.xclient.data.l[1] == stamp;
}
