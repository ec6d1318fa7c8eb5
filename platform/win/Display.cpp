/*
 * Holds the display backend in use and turns the backing surfaces of top-level windows into pixels
 * for the screen or for PNG files. The backend lives in a function-local static that is headless
 * until InstallDisplay replaces it. ComposeScreen paints each visible surface over the desktop
 * colour, clipped to the screen and to the window region. The two PNG savers pass a block of
 * pixels with its row stride to WritePng, which copies it into a cairo RGB24 image and writes that
 * out.
 */
#include "platform/win/Display.h"

#include <cairo.h>

#include <algorithm>

#include "platform/win/GdiRegions.h"
#include "platform/win/GdiSurface.h"
#include "platform/win/SysColors.h"
#include "platform/win/WindowsPrivate.h"

namespace win {

using namespace wnd;

namespace {

// Created on first use, so CurrentDisplay always has a backend to return, even before anything is
// installed.
std::unique_ptr<DisplayBackend>& Backend() {
  static std::unique_ptr<DisplayBackend> backend = std::make_unique<HeadlessDisplay>();
  return backend;
}

// COLORREF keeps red in its low byte; the surfaces want 0x00RRGGBB, so the channels are repacked.
uint32_t ToPixel(COLORREF c) {
  return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

// stridePixels is the row length of the source, which lets SaveWindowToPng pass a sub-rectangle of
// a wider surface. A zero or negative size writes nothing and gives FALSE.
BOOL WritePng(const uint32_t* pixels, int width, int height, int stridePixels, const std::string& path) {
  if (width <= 0 || height <= 0) return FALSE;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return FALSE;
  }
  cairo_surface_flush(s);
  auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  // cairo may pad its rows, so its own stride, converted to pixels, addresses the destination
  // rows.
  int stride = cairo_image_surface_get_stride(s) / 4;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      data[y * stride + x] = pixels[static_cast<size_t>(y) * static_cast<size_t>(stridePixels) + x] & 0x00FFFFFF;
  cairo_surface_mark_dirty(s);
  cairo_status_t status = cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
  return status == CAIRO_STATUS_SUCCESS ? TRUE : FALSE;
}

}  // namespace

DisplayBackend& CurrentDisplay() { return *Backend(); }

void InstallDisplay(std::unique_ptr<DisplayBackend> backend) {
  // A null backend puts a fresh headless display back, so the static never holds null.
  Backend() = backend ? std::move(backend) : std::make_unique<HeadlessDisplay>();
}

BOOL GetWindowSurface(HWND topLevel, SurfacePixels* out) {
  Window* w = Lookup(topLevel);
  BackingSurface* surface = w && out ? SurfaceOf(w) : nullptr;
  if (!surface) return FALSE;
  BackingSurface& s = *surface;
  out->pixels = s.pixels.data();
  out->width = s.width;
  out->height = s.height;
  // Surface rows are packed, so the stride is exactly four bytes per pixel.
  out->strideBytes = s.width * 4;
  return TRUE;
}

std::vector<uint32_t> ComposeScreen(int* width, int* height) {
  SIZE size = GetScreenSize();
  int sw = std::max(0, static_cast<int>(size.cx)), sh = std::max(0, static_cast<int>(size.cy));
  std::vector<uint32_t> screen(static_cast<size_t>(sw) * static_cast<size_t>(sh), ToPixel(GetSysColor(COLOR_DESKTOP)));
  std::vector<Window*> windows = TopLevelWindows();
  // Walking from the end of the list paints the windows at its front last, so they end up on top.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    Window* w = *it;
    const BackingSurface* surface = (w->style & WS_VISIBLE) ? SurfaceOf(w) : nullptr;
    if (!surface) continue;
    const BackingSurface& s = *surface;
    RECT r = ScreenWindowRect(w);
    // Clipping in screen space: a window at left -10 that is 100 wide gives x0 0 and x1 min(sw,
    // 90), so the copy reads window columns from 10 onward.
    int x0 = std::max(0, static_cast<int>(r.left)), y0 = std::max(0, static_cast<int>(r.top));
    int x1 = std::min(sw, static_cast<int>(r.left) + s.width), y1 = std::min(sh, static_cast<int>(r.top) + s.height);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        int wx = x - r.left, wy = y - r.top;
        // The window region is tested in window coordinates, the same ones the surface is indexed
        // by.
        if (w->region && !PtInRegion(w->region, wx, wy)) continue;
        screen[static_cast<size_t>(y) * static_cast<size_t>(sw) + x] =
            s.pixels[static_cast<size_t>(wy) * static_cast<size_t>(s.width) + wx];
      }
  }
  if (width) *width = sw;
  if (height) *height = sh;
  return screen;
}

BOOL SaveScreenToPng(const std::string& path) {
  int width = 0, height = 0;
  std::vector<uint32_t> screen = ComposeScreen(&width, &height);
  return WritePng(screen.data(), width, height, width, path);
}

BOOL SaveWindowToPng(HWND hwnd, const std::string& path) {
  Window* w = Lookup(hwnd);
  Window* top = w ? TopLevelOf(w) : nullptr;
  const BackingSurface* surface = SurfaceOf(top);
  if (!surface) return FALSE;
  const BackingSurface& s = *surface;
  RECT topRect = ScreenWindowRect(top);
  RECT r = ScreenWindowRect(w);
  // The window's rectangle is made relative to its top-level window and clipped to the surface.
  // For example, a child at screen left 30 inside a top level at left 10 starts at surface column
  // 20.
  int left = std::max(0, static_cast<int>(r.left - topRect.left)), top_ = std::max(0, static_cast<int>(r.top - topRect.top));
  int right = std::min(s.width, static_cast<int>(r.right - topRect.left));
  int bottom = std::min(s.height, static_cast<int>(r.bottom - topRect.top));
  if (right <= left || bottom <= top_) return FALSE;
  return WritePng(s.pixels.data() + static_cast<size_t>(top_) * static_cast<size_t>(s.width) + left, right - left,
                  bottom - top_, s.width, path);
}

}  // namespace win
