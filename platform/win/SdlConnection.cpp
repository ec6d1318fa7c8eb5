#include "platform/win/SdlConnection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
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

// The graphics context each window's pictures are put with, made on the
// first present: one request less on every present, which so goes out in one
// write.
std::unordered_map<::Window, GC>& Contexts() {
  static std::unordered_map<::Window, GC> contexts;
  return contexts;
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

bool ShowManaged(SDL_Window* window, unsigned long* mapRequest) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display;
  ::Window xwindow;
  if (!X11Of(window, &display, &xwindow)) return false;
  if (mapRequest) *mapRequest = XNextRequest(display);
  // Mapping asks a window manager to show the window, and to bring it back
  // from the minimised state (the window's state turns to normal).
  XMapRaised(display, xwindow);
  XFlush(display);
  return true;
#else
  (void)window;
  (void)mapRequest;
  return false;
#endif
}

bool ShownByTheDisplay(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display;
  ::Window xwindow;
  if (!X11Of(window, &display, &xwindow)) return true;
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, xwindow, &attributes) && attributes.map_state != IsUnmapped;
#else
  (void)window;
  return true;
#endif
}

bool WithdrawManaged(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display;
  ::Window xwindow;
  if (!X11Of(window, &display, &xwindow)) return false;
  XWithdrawWindow(display, xwindow, DefaultScreen(display));
  XFlush(display);
  return true;
#else
  (void)window;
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

bool PutPixels(SDL_Window* window, const uint32_t* pixels, int width, int height, int strideBytes,
               const SDL_Rect* rects, int count, unsigned long* firstRequest) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display;
  ::Window xwindow;
  // A window of 24-bit true colour at 32 bits a pixel takes the picture as
  // it is; any other visual (a depth of 32 with alpha, say) goes through SDL.
  if (SDL_GetWindowPixelFormat(window) != SDL_PIXELFORMAT_RGB888 || !X11Of(window, &display, &xwindow)) return false;
  XImage image{};
  image.width = width;
  image.height = height;
  image.format = ZPixmap;
  image.data = reinterpret_cast<char*>(const_cast<uint32_t*>(pixels));
  // The pixels in this machine's byte order; Xlib swaps them for a server
  // that wants the other.
  image.byte_order = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = image.byte_order;
  image.bitmap_pad = 32;
  image.depth = 24;
  image.bytes_per_line = strideBytes;
  image.bits_per_pixel = 32;
  image.red_mask = 0xFF0000;
  image.green_mask = 0x00FF00;
  image.blue_mask = 0x0000FF;
  if (!XInitImage(&image)) return false;
  if (firstRequest) *firstRequest = XNextRequest(display);
  GC& gc = Contexts()[xwindow];
  if (!gc) gc = XCreateGC(display, xwindow, 0, nullptr);
  for (int i = 0; i < count; ++i)
    XPutImage(display, xwindow, gc, &image, rects[i].x, rects[i].y, rects[i].x, rects[i].y,
              static_cast<unsigned>(rects[i].w), static_cast<unsigned>(rects[i].h));
  XFlush(display);
  return true;
#else
  (void)window;
  (void)pixels;
  (void)width;
  (void)height;
  (void)strideBytes;
  (void)rects;
  (void)count;
  (void)firstRequest;
  return false;
#endif
}

void ForgetWindow(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display;
  ::Window xwindow;
  if (!X11Of(window, &display, &xwindow)) return;
  auto it = Contexts().find(xwindow);
  if (it == Contexts().end()) return;
  XFreeGC(display, it->second);
  Contexts().erase(it);
#else
  (void)window;
#endif
}

bool PlaceWindow(SDL_Window* window, int x, int y, int width, int height) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display;
  ::Window xwindow;
  if (!X11Of(window, &display, &xwindow)) return false;
  XMoveResizeWindow(display, xwindow, x, y, static_cast<unsigned>(std::max(1, width)),
                    static_cast<unsigned>(std::max(1, height)));
  XFlush(display);
  return true;
#else
  (void)window;
  (void)x;
  (void)y;
  (void)width;
  (void)height;
  return false;
#endif
}

unsigned long NativeWindowId(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display;
  ::Window xwindow;
  if (X11Of(window, &display, &xwindow)) return xwindow;
#else
  (void)window;
#endif
  return 0;
}

void ReceiveNativeEvents() { SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); }

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {
// Mended: the display library's own handler calls exit(), and the program's
// exit clean-up then waited on the lost server without end. Nothing can be
// shown or asked any more; the message says why the program ended.
int DisplayLost(Display*) {
  std::fputs("The connection to the display was lost; the program ends.\n", stderr);
  std::fflush(stderr);
  std::_Exit(EXIT_FAILURE);
}
}  // namespace
#endif

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {
// Mended: the display library's own handler of a refused request ended the
// program (and its exit clean-up then waited on the display library without
// end), losing what the user had not saved. A request can be refused with no
// fault of the program's: the focus for a window that the window manager has
// iconified the moment before (BadMatch), a window another client destroyed
// (BadWindow). A refused request does nothing and the program goes on; the
// refusals that races explain pass quietly, any other is told on standard
// error.
int RequestRefused(Display* display, XErrorEvent* error) {
  const bool race = error->request_code == X_SetInputFocus &&
                    (error->error_code == BadMatch || error->error_code == BadWindow);
  if (race) return 0;
  char text[128] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "The display refused a request (%s; request %d.%d); the program goes on.\n", text,
               error->request_code, error->minor_code);
  return 0;
}
}  // namespace
#endif

void EndProgramWhenDisplayIsLost() {
#if defined(SDL_VIDEO_DRIVER_X11)
  XSetIOErrorHandler(&DisplayLost);
  XSetErrorHandler(&RequestRefused);
#endif
}

bool ExposedArea(const void* sdlEvent, unsigned long* window, SDL_Rect* area, unsigned long* lastRequest) {
#if defined(SDL_VIDEO_DRIVER_X11)
  const auto* e = static_cast<const SDL_Event*>(sdlEvent);
  if (e->type != SDL_SYSWMEVENT || !e->syswm.msg || e->syswm.msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& x = e->syswm.msg->msg.x11.event;
  if (x.type != Expose) return false;
  *window = x.xexpose.window;
  *area = SDL_Rect{x.xexpose.x, x.xexpose.y, x.xexpose.width, x.xexpose.height};
  *lastRequest = x.xexpose.serial;
  return true;
#else
  (void)sdlEvent;
  (void)window;
  (void)area;
  (void)lastRequest;
  return false;
#endif
}

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {
const XEvent* NativeEvent(const void* sdlEvent) {
  const auto* e = static_cast<const SDL_Event*>(sdlEvent);
  if (e->type != SDL_SYSWMEVENT || !e->syswm.msg || e->syswm.msg->subsystem != SDL_SYSWM_X11) return nullptr;
  return &e->syswm.msg->msg.x11.event;
}
}  // namespace
#endif

bool Unmapping(const void* sdlEvent, unsigned long* window, unsigned long* lastRequest) {
#if defined(SDL_VIDEO_DRIVER_X11)
  const XEvent* x = NativeEvent(sdlEvent);
  // The window's own notice, not the one its parent (the root, a window
  // manager's frame) gets of it.
  if (!x || x->type != UnmapNotify || x->xunmap.window != x->xunmap.event) return false;
  *window = x->xunmap.window;
  *lastRequest = x->xunmap.serial;
  return true;
#else
  (void)sdlEvent;
  (void)window;
  (void)lastRequest;
  return false;
#endif
}

NativeEventKind NativeEventKindOf(const void* sdlEvent) {
#if defined(SDL_VIDEO_DRIVER_X11)
  const auto* e = static_cast<const SDL_Event*>(sdlEvent);
  if (e->type != SDL_SYSWMEVENT || !e->syswm.msg || e->syswm.msg->subsystem != SDL_SYSWM_X11)
    return NativeEventKind::Unknown;
  const int type = e->syswm.msg->msg.x11.event.type;
  return type == KeyPress || type == KeyRelease ? NativeEventKind::Key : NativeEventKind::Other;
#else
  (void)sdlEvent;
  return NativeEventKind::Unknown;
#endif
}

}  // namespace win
