/*
 * Draws and handles the non-client part of a window: the frame, the caption with its icon, title
 * and buttons, the client edge, the places of the scroll bars, and an optional menu bar supplied
 * through LayerExtensions hooks. LayoutNonClient computes every part's rectangle in window
 * coordinates from the style and size, and HitTest, PaintFrame, OpenSystemMenu and
 * AdjustWindowRectEx all build on it. DefNonClientMessage is the entry point: it answers hit
 * tests, painting, icon messages, activation, clicks, keys and system commands, and returns false
 * when the caller should continue with its own handling. Per-window state lives in file-level maps
 * for activation and icons, plus one pressed-button record, and ForgetFrame clears all three. A
 * caption-button press is only recorded on WM_NCLBUTTONDOWN; it is acted on at WM_NCLBUTTONUP when
 * released over the same part.
 */
#include "platform/win/NonClient.h"

#include <algorithm>
#include <unordered_map>

#include "platform/win/Gdi.h"
#include "platform/win/GdiFonts.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/GdiRegions.h"
#include "platform/win/GdiShapes.h"
#include "platform/win/GdiText.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/Rects.h"
#include "platform/win/SysColors.h"
#include "platform/win/SysParams.h"
#include "platform/win/UserPrivate.h"
#include "platform/win/UxTheme.h"
#include "platform/win/Windows.h"

namespace win {

using namespace wnd;

namespace {


// Both bits of WS_CAPTION must be present; a window with only one of them gets no caption bar.
bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// Takes the frame thickness from the heaviest frame style present: a thick sizing frame first,
// then a dialog frame, then a thin border. A window with none of these has a zero frame.
int FrameWidth(DWORD style, DWORD exStyle) {
  if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
  if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) return GetSystemMetrics(SM_CXDLGFRAME);
  if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
  return 0;
}

// Keyed by window. WM_NCACTIVATE sets an entry and ForgetFrame removes it; a window missing from
// the map counts as inactive in FrameActive.
std::unordered_map<HWND, bool>& ActiveFrames() {
  static std::unordered_map<HWND, bool> frames;
  return frames;
}

// A press on a caption button, answered when the button is released over it.
struct PressedButton {
  // The window whose caption button is held down, or null when no button is held.
  HWND hwnd = nullptr;
  // The held button as a hit-test code. DrawCaption draws the matching button pushed.
  LRESULT hit = HTNOWHERE;
};
// One record is shared by all windows, so only one press is tracked at a time, and a new press
// replaces any earlier one.
PressedButton& Pressed() {
  static PressedButton p;
  return p;
}

// The icons given by WM_SETICON: small and big.
struct WindowIcons {
  // WM_SETICON stores here for any wParam other than ICON_BIG, and WM_GETICON reads it back the
  // same way.
  HICON small = nullptr;
  HICON big = nullptr;
};
// WM_SETICON creates entries through operator[], and ForgetFrame erases them.
std::unordered_map<HWND, WindowIcons>& Icons() {
  static std::unordered_map<HWND, WindowIcons> icons;
  return icons;
}

}  // namespace

namespace user {

// The caption's icon: the window's small icon, else its big one, else its
// class's, shrunk to the small icon size; a window without any shows a plain
// window picture.
void DrawCaptionIcon(HDC dc, HWND hwnd, const RECT& box) {
  // The icon is drawn at the small-icon size, centred in box. For example, a 16-px icon in a
  // 20-by-18 box starts 2 px right of and 1 px below the box's top-left corner.
  int size = GetSystemMetrics(SM_CXSMICON);
  int x = box.left + (box.right - box.left - size) / 2, y = box.top + (box.bottom - box.top - size) / 2;
  // count is checked before operator[], so windows that never got WM_SETICON get no empty entry
  // added to the map.
  WindowIcons given = Icons().count(hwnd) ? Icons()[hwnd] : WindowIcons{};
  HICON icon = given.small ? given.small : given.big;
  if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtr(hwnd, GCLP_HICONSM));
  if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtr(hwnd, GCLP_HICON));
  CursorImage image;
  // Falls through to the drawn placeholder when there is no icon, when its pixels can't be read,
  // or when the image is empty.
  if (icon && GetCursorImage(icon, &image) && image.width > 0 && image.height > 0) {
    for (int j = 0; j < size; ++j)
      for (int i = 0; i < size; ++i) {
        // Nearest-neighbour scaling: target row j reads source row j*height/size, and column i
        // reads i*width/size. A 32-px image drawn at 16 therefore takes every second row and
        // column (0, 2, 4 ...).
        uint32_t p = image.argb[static_cast<size_t>(j * image.height / size) * image.width + i * image.width / size];
        // The top byte of the ARGB pixel is alpha, and fully transparent pixels leave whatever is
        // already drawn.
        unsigned a = p >> 24;
        if (a == 0) continue;
        // Only partly transparent pixels read back the pixel under them. Opaque pixels blend
        // against 0 with zero weight, so the result is their own colour.
        COLORREF under = a < 255 ? GetPixel(dc, x + i, y + j) : 0;
        // Blends each channel as (c*a + u*(255-a)) / 255. For example, a=128, c=255 and u=0 give
        // 128.
        auto mix = [&](unsigned c, unsigned u) { return static_cast<BYTE>((c * a + u * (255 - a)) / 255); };
        SetPixel(dc, x + i, y + j,
                 RGB(mix((p >> 16) & 0xFF, GetRValue(under)), mix((p >> 8) & 0xFF, GetGValue(under)),
                     mix(p & 0xFF, GetBValue(under))));
      }
    return;
  }
  // Placeholder window picture: a box in the window-frame colour, inset 1 px at the sides and 2 px
  // at top and bottom.
  RECT outer{x + 1, y + 2, x + size - 1, y + size - 2};
  FillRect(dc, &outer, GetSysColorBrush(COLOR_WINDOWFRAME));
  // A 3-px strip in the caption colour stands for the little window's title bar; the rest below it
  // is filled with the window colour.
  RECT title{outer.left + 1, outer.top + 1, outer.right - 1, outer.top + 4};
  FillRect(dc, &title, GetSysColorBrush(COLOR_ACTIVECAPTION));
  RECT body{outer.left + 1, outer.top + 4, outer.right - 1, outer.bottom - 1};
  FillRect(dc, &body, GetSysColorBrush(COLOR_WINDOW));
}

}  // namespace user

namespace {

// These four parts act when the button is released rather than when it is pressed. The system menu
// box is not among them; it acts on the press.
bool IsCaptionButton(LRESULT hit) {
  return hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON || hit == HTHELP;
}

// p and every rectangle in l use window coordinates with the top-left corner at 0,0, so
// window.right and window.bottom are the width and height.
LRESULT HitTest(const NonClientLayout& l, DWORD style, POINT p) {
  if (!PtInRect(&l.window, p)) return HTNOWHERE;
  // The client area is tested before the frame, so a client rectangle set through WM_NCCALCSIZE
  // that overlaps the frame band wins.
  if (PtInRect(&l.client, p)) return HTCLIENT;
  int w = l.window.right, h = l.window.bottom, f = l.frame;
  // The frame band is the outer f pixels on each of the four sides.
  if (f > 0 && (p.x < f || p.y < f || p.x >= w - f || p.y >= h - f)) {
    // Only a thick frame on a window that is neither maximised nor minimised is used for sizing;
    // any other frame counts as plain border.
    if (!(style & WS_THICKFRAME) || (style & (WS_MAXIMIZE | WS_MINIMIZE))) return HTBORDER;
    // Corners reach along the edges as far as a caption button is wide.
    int cx = GetSystemMetrics(SM_CXSIZE) + f, cy = GetSystemMetrics(SM_CYSIZE) + f;
    // For example, with f=4 and SM_CXSIZE=18, a point on the top band with x<22 is the top-left
    // corner, and one with x>=w-22 is the top-right corner.
    if (p.y < f) return p.x < cx ? HTTOPLEFT : p.x >= w - cx ? HTTOPRIGHT : HTTOP;
    if (p.y >= h - f) return p.x < cx ? HTBOTTOMLEFT : p.x >= w - cx ? HTBOTTOMRIGHT : HTBOTTOM;
    if (p.x < f) return p.y < cy ? HTTOPLEFT : p.y >= h - cy ? HTBOTTOMLEFT : HTLEFT;
    return p.y < cy ? HTTOPRIGHT : p.y >= h - cy ? HTBOTTOMRIGHT : HTRIGHT;
  }
  RECT band = l.caption;
  if (!IsRectEmpty(&band)) {
    band.bottom += 1;  // the line under the caption belongs to it
    if (PtInRect(&band, p)) {
      // The buttons are tested before the icon box and the plain caption, since all of them lie
      // inside the caption band.
      if (PtInRect(&l.closeButton, p)) return HTCLOSE;
      if (PtInRect(&l.maxButton, p)) return HTMAXBUTTON;
      if (PtInRect(&l.minButton, p)) return HTMINBUTTON;
      if (PtInRect(&l.helpButton, p)) return HTHELP;
      if (PtInRect(&l.sysMenu, p)) return HTSYSMENU;
      return HTCAPTION;
    }
  }
  // The parts left after the caption. Anything else between the frame and the client is the client
  // edge or the menu bar band, and DefNonClientMessage turns the band into HTMENU.
  if (PtInRect(&l.sizeBox, p)) return HTGROWBOX;
  if (PtInRect(&l.vscroll, p)) return HTVSCROLL;
  if (PtInRect(&l.hscroll, p)) return HTHSCROLL;
  return HTBORDER;  // a client edge
}

// The menu bar lies under the caption, above the client edge.
int MenuBarHeight(HWND hwnd, const Window* w) {
  // The bar height comes from an optional hook. There is no bar when that hook or the paint hook
  // is missing, for child windows, and for minimised windows.
  auto height = LayerExtensions().menuBarHeight;
  if (!height || !LayerExtensions().paintMenuBar || w->IsChild() || (w->style & WS_MINIMIZE)) return 0;
  // The hook is given the window's full outer width.
  return height(hwnd, w->rect.right - w->rect.left);
}

// Paints a ring of the given width just inside outer, as four strips. The top and bottom strips
// span the whole width, and the side strips fit between them, so no pixel is filled twice. A width
// of zero or less paints nothing.
void FillBand(HDC dc, const RECT& outer, int width, HBRUSH brush) {
  if (width <= 0) return;
  RECT strips[4] = {{outer.left, outer.top, outer.right, outer.top + width},
                    {outer.left, outer.bottom - width, outer.right, outer.bottom},
                    {outer.left, outer.top + width, outer.left + width, outer.bottom - width},
                    {outer.right - width, outer.top + width, outer.right, outer.bottom - width}};
  for (RECT& r : strips) FillRect(dc, &r, brush);
}

// Draws the caption gradient, the 1-px line under it, the icon, the title and the buttons. active
// picks the active or inactive colours.
void DrawCaption(HDC dc, HWND hwnd, const Window* w, const NonClientLayout& l, bool active) {
  bool tool = w->exStyle & WS_EX_TOOLWINDOW;
  COLORREF from = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  COLORREF to = GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
  // Left to right from the caption colour to its gradient partner.
  FillColumnGradient(dc, l.caption, from, to);
  // The row just below the caption rectangle. LayoutNonClient leaves this row for it, and HitTest
  // counts it as caption.
  RECT under{l.caption.left, l.caption.bottom, l.caption.right, l.caption.bottom + 1};
  FillRect(dc, &under, GetSysColorBrush(COLOR_3DFACE));

  if (!IsRectEmpty(&l.sysMenu)) user::DrawCaptionIcon(dc, hwnd, l.sysMenu);
  RECT text = l.caption;
  // The title starts after the icon box, or 2 px in when there is no icon, and ends 2 px before
  // the leftmost button present.
  text.left = IsRectEmpty(&l.sysMenu) ? l.caption.left + 2 : l.sysMenu.right;
  for (const RECT* b : {&l.helpButton, &l.minButton, &l.maxButton, &l.closeButton})
    if (!IsRectEmpty(b)) text.right = std::min(text.right, b->left - 2);
  std::string title = w->text;
  if (!title.empty() && text.right > text.left) {
    NONCLIENTMETRICS m;
    SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0);
    // Tool windows use the small caption font, which matches the smaller caption height
    // LayoutNonClient gives them.
    HFONT font = CreateFontIndirect(tool ? &m.lfSmCaptionFont : &m.lfCaptionFont);
    // The font is selected only for this text. The old font is put back before DeleteObject, so
    // the new font is no longer selected in the DC when it is deleted.
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawText(dc, title.c_str(), static_cast<int>(title.size()), &text,
             DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | DT_LEFT);
    SelectObject(dc, oldFont);
    DeleteObject(font);
  }

  // CS_NOCLOSE greys the close button here, and WM_NCLBUTTONUP also ignores clicks on it.
  bool noClose = GetClassLongPtr(hwnd, GCL_STYLE) & CS_NOCLOSE;
  struct Button {
    const RECT* rect;
    UINT state;
  };
  // Each glyph follows the window state. Max and min show a restore glyph when the window is
  // already maximised or minimised, and are greyed when the window lacks that box style.
  Button buttons[] = {
      {&l.closeButton, DFCS_CAPTIONCLOSE | (noClose ? DFCS_INACTIVE : 0)},
      {&l.maxButton, ((w->style & WS_MAXIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX) |
                         ((w->style & WS_MAXIMIZEBOX) ? 0 : DFCS_INACTIVE)},
      {&l.minButton, ((w->style & WS_MINIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN) |
                         ((w->style & WS_MINIMIZEBOX) ? 0 : DFCS_INACTIVE)},
      {&l.helpButton, DFCS_CAPTIONHELP},
  };
  for (Button& b : buttons) {
    if (IsRectEmpty(b.rect)) continue;
    RECT r = *b.rect;
    // A button is drawn pushed only while the recorded press is on this window and matches this
    // button's hit code. The buttons are told apart by the address of their layout rectangle.
    bool pressed = Pressed().hwnd == hwnd && ((b.rect == &l.closeButton && Pressed().hit == HTCLOSE) ||
                                              (b.rect == &l.maxButton && Pressed().hit == HTMAXBUTTON) ||
                                              (b.rect == &l.minButton && Pressed().hit == HTMINBUTTON) ||
                                              (b.rect == &l.helpButton && Pressed().hit == HTHELP));
    DrawFrameControl(dc, &r, DFC_CAPTION, b.state | (pressed ? DFCS_PUSHED : 0));
  }
}

// Uses given when one is passed. Otherwise it gets a window DC, clipped to screenClip when that is
// non-null, and releases it at the end.
void PaintFrame(HWND hwnd, HRGN screenClip, HDC given) {
  Window* w = Lookup(hwnd);
  if (!w) return;
  HDC dc = given;
  if (!dc) {
    HRGN clip = nullptr;
    if (screenClip) {
      // GetDCEx receives a fresh copy of the region, so screenClip itself is never handed over.
      clip = CreateRectRgn(0, 0, 0, 0);
      CombineRgn(clip, screenClip, nullptr, RGN_COPY);
    }
    dc = GetDCEx(hwnd, clip, DCX_WINDOW | DCX_USESTYLE | (clip ? DCX_INTERSECTRGN : 0));
    if (!dc) return;
  }
  NonClientLayout l = LayoutNonClient(w->style, w->exStyle, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top);
  int bar = MenuBarHeight(hwnd, w);
  // With a menu bar, the client edge moves down by the bar height. The client rectangle is then
  // taken from the window's stored client area, because the layout reserves no room for the bar.
  if (bar > 0) {
    l.edgeOuter.top += bar;
    l.client = RECT{w->client.left - w->rect.left, w->client.top - w->rect.top, w->client.right - w->rect.left,
                    w->client.bottom - w->rect.top};
  }
  int saved = SaveDC(dc);
  // Excluding the client area keeps every frame stroke below from touching client pixels.
  ExcludeClipRect(dc, l.client.left, l.client.top, l.client.right, l.client.bottom);
  bool active = user::FrameActive(hwnd);
  RECT r = l.window;
  // Thick and dialog frames get a 2-px raised edge, and BF_ADJUST shrinks r past it; the remaining
  // frame width is filled as a band. A 4-px frame gives a 2-px edge plus a 2-px band.
  if (w->style & WS_THICKFRAME) {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    FillBand(dc, r, l.frame - 2, GetSysColorBrush(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER));
  } else if ((w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME)) {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    FillBand(dc, r, l.frame - 2, GetSysColorBrush(COLOR_3DFACE));
  } else if (w->style & WS_BORDER) {
    FillBand(dc, r, l.frame, GetSysColorBrush(COLOR_WINDOWFRAME));
  }
  if (!IsRectEmpty(&l.caption)) DrawCaption(dc, hwnd, w, l, active);
  // The hook paints the bar after the caption, into the band between the caption and the client
  // edge.
  if (bar > 0) LayerExtensions().paintMenuBar(hwnd, dc);
  RECT edge = l.edgeOuter;
  // Opens the edit-field theme. When it is available, client-edge windows get the themed field
  // border instead of the plain sunken edge.
  ScopedTheme field(u"Edit");
  if ((w->exStyle & WS_EX_CLIENTEDGE) && field) {
    // The style's field frame: its 1-px border, then the field's own colour
    // for the rest of the client edge.
    int state = !IsWindowEnabled(hwnd) ? ETS_DISABLED : ETS_NORMAL;
    DrawThemeBackground(field.get(), dc, EP_EDITTEXT, state, &edge, nullptr);
  } else if (w->exStyle & WS_EX_CLIENTEDGE)
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  else if (w->exStyle & WS_EX_STATICEDGE)
    DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  // The standard scroll bars are drawn by their own code; the frame only
  // keeps their place clean.
  for (const RECT* part : {&l.vscroll, &l.hscroll, &l.sizeBox})
    if (!IsRectEmpty(part)) FillRect(dc, part, GetSysColorBrush(COLOR_3DFACE));
  // Brings back the clipping and selections saved before drawing, so a DC passed in by the caller
  // is left as it was.
  RestoreDC(dc, saved);
  // Only a DC obtained here is released; a given DC stays with its caller.
  if (!given) ReleaseDC(hwnd, dc);
}

// The side a sizing drag moves, as the low bits of SC_SIZE give it.
constexpr WPARAM kSizeLeft = 1, kSizeRight = 2, kSizeTop = 3, kSizeTopLeft = 4, kSizeTopRight = 5,
                 kSizeBottom = 6, kSizeBottomLeft = 7, kSizeBottomRight = 8;

// Moving or sizing with the mouse: the window follows the pointer until the
// button comes up. Chosen from the system menu (no side or part in the low
// bits), the arrow keys move it, or move its bottom right corner, eight
// pixels a press until Enter or a click. Esc puts it back. Other messages are
// handled meanwhile.
void TrackMoveOrSize(HWND hwnd, WPARAM command, LPARAM start) {
  Window* w = Lookup(hwnd);
  if (!w) return;
  // The low four bits of the command hold the side to size, or HTCAPTION for a caption move. Zero
  // means the command came from the system menu or the keyboard.
  bool sizing = (command & 0xFFF0) == SC_SIZE;
  bool keyboard = (command & 0x000F) == 0;
  // Sizing from the keyboard moves the bottom-right corner.
  WPARAM side = keyboard ? kSizeBottomRight : command & 0x000F;
  // Each step applies the total offset to this starting rectangle rather than to the last
  // position, so steps don't add up drift.
  RECT original = w->rect;  // parent coordinates
  // start is the pointer's screen position at the press. Offsets are measured against m.pt, which
  // is also in screen coordinates.
  POINT from{GET_X_LPARAM(start), GET_Y_LPARAM(start)};
  POINT keyed{0, 0};
  // For example, sizing from the left with dx = -10 moves the left edge 10 px out, widening the
  // window by 10 while the right edge stays put.
  auto follow = [&](int dx, int dy) {
    RECT r = original;
    if (!sizing) {
      OffsetRect(&r, dx, dy);
    } else {
      if (side == kSizeLeft || side == kSizeTopLeft || side == kSizeBottomLeft) r.left += dx;
      if (side == kSizeRight || side == kSizeTopRight || side == kSizeBottomRight) r.right += dx;
      if (side == kSizeTop || side == kSizeTopLeft || side == kSizeTopRight) r.top += dy;
      if (side == kSizeBottom || side == kSizeBottomLeft || side == kSizeBottomRight) r.bottom += dy;
    }
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | (sizing ? 0 : SWP_NOSIZE));
  };
  // Capture keeps mouse messages coming to this window while the pointer is outside it. The loop
  // ends as soon as this window loses capture, whoever takes it.
  SetCapture(hwnd);
  SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  MSG m;
  bool cancelled = false;
  while (GetCapture() == hwnd) {
    BOOL got = GetMessage(&m, nullptr, 0, 0);
    // A result of 0 is WM_QUIT, which is posted again so the outer message loop still sees it. -1
    // is an error and just ends tracking.
    if (got <= 0) {
      if (got == 0) PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    // Esc cancels in both modes, and the original rectangle is put back after the loop.
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
      cancelled = true;
      break;
    }
    if (keyboard) {
      if (m.message == WM_KEYDOWN) {
        constexpr int kStep = 8;
        switch (m.wParam) {
          case VK_LEFT: keyed.x -= kStep; break;
          case VK_RIGHT: keyed.x += kStep; break;
          case VK_UP: keyed.y -= kStep; break;
          case VK_DOWN: keyed.y += kStep; break;
          // Enter ends tracking by releasing capture, which the loop condition then sees.
          case VK_RETURN: ReleaseCapture(); continue;
          default: continue;
        }
        follow(keyed.x, keyed.y);
        // The window's handling of SetWindowPos may destroy it, so tracking stops at once if that
        // happens.
        if (!IsWindow(hwnd)) break;
        continue;
      }
      // In keyboard mode a click ends tracking and is consumed. Key-ups and characters are dropped
      // rather than dispatched.
      if (m.message == WM_LBUTTONDOWN || m.message == WM_NCLBUTTONDOWN) break;
      if (m.message == WM_KEYUP || m.message == WM_CHAR) continue;
    } else {
      bool move = m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE;
      bool release = m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP;
      if (move || release) {
        // The final move and the release both apply the offset, so the window ends exactly where
        // the button came up.
        follow(m.pt.x - from.x, m.pt.y - from.y);
        if (release || !IsWindow(hwnd)) break;
        continue;
      }
    }
    // All other messages are dispatched, so other windows keep painting and responding during the
    // drag.
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  // A window destroyed during tracking is sent nothing more.
  if (!IsWindow(hwnd)) return;
  if (cancelled)
    SetWindowPos(hwnd, nullptr, original.left, original.top, original.right - original.left,
                 original.bottom - original.top, SWP_NOZORDER | SWP_NOACTIVATE);
  if (GetCapture() == hwnd) ReleaseCapture();
  // Pairs with the WM_ENTERSIZEMOVE sent before the loop.
  SendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

// The system menu drops from the caption's icon.
void OpenSystemMenu(HWND hwnd, const Window* w) {
  // The menu needs both the WS_SYSMENU style and the systemMenu hook.
  if (!(w->style & WS_SYSMENU) || !LayerExtensions().systemMenu) return;
  RECT wr = ScreenWindowRect(w);
  NonClientLayout l = LayoutNonClient(w->style, w->exStyle, wr.right - wr.left, wr.bottom - wr.top);
  // The menu opens at a screen point just inside the frame, or, when there is a caption, just
  // below the caption's 1-px under line at its left end.
  POINT at{wr.left + l.frame, wr.top + l.frame};
  if (!IsRectEmpty(&l.caption)) at = POINT{wr.left + l.caption.left, wr.top + l.caption.bottom + 1};
  LayerExtensions().systemMenu(hwnd, at);
}

// Keys read in one batch with a change of the activation reach the window
// they were typed into after the change has run. A menu key among them opens
// no menu of a top-level window that is no longer the active one, or that
// waits for its modal box: menu mode there would take the keys and clicks
// meant for the window that has the activation now.
bool MenuKeysReachTheirWindow(HWND hwnd) {
  // The check applies to the top-level window, because keyboard menu commands are sent to that
  // window.
  HWND top = GetAncestor(hwnd, GA_ROOT);
  return top == GetActiveWindow() && IsWindowEnabled(top);
}

}  // namespace

// Lays out a 1000-by-1000 window and grows rect by the non-client sizes found. For example, a
// WS_CAPTION style with a 3-px dialog frame and a 19-px caption puts the client at {3,22,997,997},
// so {0,0,100,100} becomes {-3,-22,103,103}.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  // WS_MINIMIZE is dropped so the result reflects the normal frame. At 1000 px the client-size
  // clamp in LayoutNonClient doesn't apply for ordinary frame sizes.
  NonClientLayout l = LayoutNonClient(style & ~WS_MINIMIZE, exStyle, 1000, 1000);
  rect->left -= l.client.left;
  // The menu row is added on top only when menu is set and the style is not WS_CHILD.
  rect->top -= l.client.top + (menu && !(style & WS_CHILD) ? GetSystemMetrics(SM_CYMENU) : 0);
  rect->right += 1000 - l.client.right;
  rect->bottom += 1000 - l.client.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

NonClientLayout LayoutNonClient(DWORD style, DWORD exStyle, int width, int height) {
  NonClientLayout l;
  // Negative sizes are clamped to zero.
  l.window = RECT{0, 0, std::max(0, width), std::max(0, height)};
  l.frame = FrameWidth(style, exStyle);
  RECT r = l.window;
  InflateRect(&r, -l.frame, -l.frame);
  if (HasCaption(style)) {
    bool tool = exStyle & WS_EX_TOOLWINDOW;
    int height = GetSystemMetrics(tool ? SM_CYSMCAPTION : SM_CYCAPTION);
    // The caption rectangle is one pixel shorter than the caption metric. The leftover row is the
    // under line that DrawCaption paints and HitTest counts as caption.
    l.caption = RECT{r.left, r.top, r.right, r.top + height - 1};
    r.top += height;
    // Buttons are 2 px narrower and 4 px shorter than the size metric. They sit 2 px below the
    // caption top and are placed right to left, starting 2 px from the caption's right end.
    int bw = GetSystemMetrics(tool ? SM_CXSMSIZE : SM_CXSIZE) - 2;
    int bh = GetSystemMetrics(tool ? SM_CYSMSIZE : SM_CYSIZE) - 4;
    int y = l.caption.top + 2;
    int x = l.caption.right - 2;
    // Without WS_SYSMENU there are no caption buttons and no icon box.
    if (style & WS_SYSMENU) {
      l.closeButton = RECT{x - bw, y, x, y + bh};
      x = l.closeButton.left - 2;
      // Min and max are placed together when either box style is set, and DrawCaption greys the
      // one that is missing. A help button is placed only when neither is.
      if (!tool && (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) {
        l.maxButton = RECT{x - bw, y, x, y + bh};
        // The min button touches the max button with no gap, while the close button stands 2 px
        // apart from the others.
        l.minButton = RECT{l.maxButton.left - bw, y, l.maxButton.left, y + bh};
      } else if (!tool && (exStyle & WS_EX_CONTEXTHELP)) {
        l.helpButton = RECT{x - bw, y, x, y + bh};
      }
      // Tool windows and dialog-modal frames get no icon box, so clicks there hit the plain
      // caption.
      if (!tool && !(exStyle & WS_EX_DLGMODALFRAME))
        l.sysMenu = RECT{l.caption.left, l.caption.top, l.caption.left + GetSystemMetrics(SM_CXSIZE), l.caption.bottom};
    }
  }
  l.edgeOuter = r;
  // A client edge takes 2 px and a static edge 1 px; a window with both takes 3 px.
  int edge = (exStyle & WS_EX_CLIENTEDGE) ? 2 : 0;
  if (exStyle & WS_EX_STATICEDGE) edge += 1;
  InflateRect(&r, -edge, -edge);
  int sw = GetSystemMetrics(SM_CXVSCROLL), sh = GetSystemMetrics(SM_CYHSCROLL);
  bool v = style & WS_VSCROLL, h = style & WS_HSCROLL;
  // The vertical bar is placed first and shortened by the horizontal bar's height, which leaves
  // the corner square free.
  if (v) {
    if (exStyle & WS_EX_LEFTSCROLLBAR) {
      l.vscroll = RECT{r.left, r.top, r.left + sw, r.bottom - (h ? sh : 0)};
      r.left += sw;
    } else {
      l.vscroll = RECT{r.right - sw, r.top, r.right, r.bottom - (h ? sh : 0)};
      r.right -= sw;
    }
  }
  if (h) {
    l.hscroll = RECT{r.left, r.bottom - sh, r.right, r.bottom};
    r.bottom -= sh;
  }
  // The size box is the corner square left between the two bars.
  if (v && h) l.sizeBox = RECT{l.vscroll.left, l.hscroll.top, l.vscroll.right, l.hscroll.bottom};
  // Too small a window gets an empty client rectangle instead of an inverted one.
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  l.client = r;
  return l;
}

namespace user {

// A window unknown to the map counts as inactive.
bool FrameActive(HWND hwnd) {
  auto it = ActiveFrames().find(hwnd);
  return it != ActiveFrames().end() && it->second;
}

// Drops a window's activation flag and icons, and clears the pressed-button record if it belongs
// to that window, so no stale entry outlives it.
void ForgetFrame(HWND hwnd) {
  ActiveFrames().erase(hwnd);
  Icons().erase(hwnd);
  if (Pressed().hwnd == hwnd) Pressed() = PressedButton{};
}

// Returns true when the message is fully handled and *result has been set. Returns false to let
// the caller go on with its own handling; WM_SETTEXT and the mouse-move messages do some work here
// first and still return false.
bool DefNonClientMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  Window* w = Lookup(hwnd);
  if (!w) return false;
  switch (msg) {
    case WM_NCHITTEST: {
      RECT wr = ScreenWindowRect(w);
      // Moves the hit point from screen coordinates into window coordinates.
      POINT p{GET_X_LPARAM(lParam) - wr.left, GET_Y_LPARAM(lParam) - wr.top};
      NonClientLayout l = LayoutNonClient(w->style, w->exStyle, wr.right - wr.left, wr.bottom - wr.top);
      // The core may have been told another client rectangle (WM_NCCALCSIZE).
      l.client = RECT{w->client.left - w->rect.left, w->client.top - w->rect.top, w->client.right - w->rect.left,
                      w->client.bottom - w->rect.top};
      *result = HitTest(l, w->style, p);
      // The layout has no rectangle for the menu bar, so a border hit within the bar's height
      // below the caption is turned into HTMENU.
      if (int bar = MenuBarHeight(hwnd, w); bar > 0 && *result == HTBORDER) {
        RECT band{l.edgeOuter.left, l.edgeOuter.top, l.edgeOuter.right, l.edgeOuter.top + bar};
        if (PtInRect(&band, p)) *result = HTMENU;
      }
      return true;
    }
    case WM_NCPAINT:
      // A wParam of 1 stands for the whole frame, and a larger value is used as the clip region.
      PaintFrame(hwnd, wParam > 1 ? reinterpret_cast<HRGN>(wParam) : nullptr, reinterpret_cast<HDC>(lParam));
      *result = 0;
      return true;
    case WM_GETICON: {
      auto it = Icons().find(hwnd);
      WindowIcons icons = it != Icons().end() ? it->second : WindowIcons{};
      *result = reinterpret_cast<LRESULT>(wParam == ICON_BIG ? icons.big : icons.small);
      return true;
    }
    case WM_SETICON: {
      // operator[] creates the entry if needed. The icon being replaced becomes the message's
      // result.
      HICON& slot = wParam == ICON_BIG ? Icons()[hwnd].big : Icons()[hwnd].small;
      *result = reinterpret_cast<LRESULT>(slot);
      slot = reinterpret_cast<HICON>(lParam);
      // The frame is repainted only when a visible caption shows the icon.
      if (IsWindowVisible(hwnd) && HasCaption(w->style)) PaintFrame(hwnd, nullptr, nullptr);
      return true;
    }
    case WM_SETTEXT:
      // Mended: the caption is drawn again with the new text now, not
      // only at the next change of activation. The text itself is the core's.
      if (IsWindowVisible(hwnd) && HasCaption(w->style)) PaintFrame(hwnd, nullptr, nullptr);
      return false;
    case WM_NCACTIVATE:
      // The flag is stored before painting, because PaintFrame reads it through FrameActive.
      ActiveFrames()[hwnd] = wParam != 0;
      if (IsWindowVisible(hwnd) && HasCaption(w->style)) PaintFrame(hwnd, nullptr, nullptr);
      *result = TRUE;
      return true;
    case WM_NCLBUTTONDOWN: {
      auto hit = static_cast<LRESULT>(wParam);
      if (hit == HTMENU && LayerExtensions().menuBarPress) {
        LayerExtensions().menuBarPress(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      } else if (hit == HTSYSMENU) {
        OpenSystemMenu(hwnd, w);
      } else if (IsCaptionButton(hit)) {
        // The press is only recorded and drawn pushed here; its command waits for the matching
        // release.
        Pressed() = PressedButton{hwnd, hit};
        PaintFrame(hwnd, nullptr, nullptr);
      } else if (hit == HTCAPTION && !(w->style & WS_MAXIMIZE)) {
        // A caption drag becomes a move, and a maximised window doesn't move. HTCAPTION in the low
        // bits lets TrackMoveOrSize follow the mouse.
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
      } else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT && (w->style & WS_THICKFRAME) &&
                 !(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) {
        // Turns the hit code into a side number, relying on HTLEFT through HTBOTTOMRIGHT running
        // in the same order as kSizeLeft..kSizeBottomRight. HTLEFT gives 1 and HTBOTTOMRIGHT gives
        // 8.
        SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE | static_cast<WPARAM>(hit - HTLEFT + 1), lParam);
      }
      *result = 0;
      return true;
    }
    case WM_NCLBUTTONUP: {
      // The record is cleared first, so a release on any window ends the press.
      PressedButton p = Pressed();
      Pressed() = PressedButton{};
      *result = 0;
      if (p.hwnd != hwnd) return true;
      // Repainting drops the pushed look before any command runs.
      PaintFrame(hwnd, nullptr, nullptr);
      // A release over a different part sends nothing. For example, pressing on close and
      // releasing on the caption only redraws the button.
      if (p.hit != static_cast<LRESULT>(wParam)) return true;
      // Any other recorded hit is HTMAXBUTTON, which maximises or, when the window is already
      // maximised, restores.
      WPARAM command = p.hit == HTCLOSE       ? SC_CLOSE
                       : p.hit == HTMINBUTTON ? SC_MINIMIZE
                       : p.hit == HTHELP      ? SC_CONTEXTHELP
                       : (w->style & WS_MAXIMIZE) ? SC_RESTORE
                                                  : SC_MAXIMIZE;
      // A greyed button sends nothing even when it was pressed and released over. Help is always
      // treated as enabled.
      bool enabled = (p.hit == HTCLOSE && !(GetClassLongPtr(hwnd, GCL_STYLE) & CS_NOCLOSE)) ||
                     (p.hit == HTMINBUTTON && (w->style & WS_MINIMIZEBOX)) ||
                     (p.hit == HTMAXBUTTON && (w->style & WS_MAXIMIZEBOX)) || p.hit == HTHELP;
      if (enabled) SendMessage(hwnd, WM_SYSCOMMAND, command, lParam);
      return true;
    }
    case WM_NCMOUSEMOVE:
    case WM_NCMOUSELEAVE:
      // Mended: a bar that shows the item under the mouse is drawn again as the
      // mouse moves along it and leaves it, so no item stays lit behind it.
      if (LayerExtensions().menuBarHover && !w->IsChild()) {
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // A null point tells the hook that the pointer has left the non-client area.
        LayerExtensions().menuBarHover(hwnd, msg == WM_NCMOUSEMOVE ? &at : nullptr);
      }
      return false;
    case WM_SYSKEYUP: {
      // F10, or Alt pressed and released on its own (not in a chord such as
      // Alt+F, Alt+Tab or Alt+click), selects the menu bar for the keyboard.
      bool f10 = wParam == VK_F10 && GetKeyState(VK_SHIFT) >= 0;
      bool alt = wParam == VK_MENU && LayerExtensions().menuAltReleasedAlone &&
                 LayerExtensions().menuAltReleasedAlone();
      // Neither key was seen, or there is no bar hook, so the caller handles the message.
      if ((!f10 && !alt) || !LayerExtensions().menuBarKey) return false;
      if (MenuKeysReachTheirWindow(hwnd)) SendMessage(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, 0);
      *result = 0;
      return true;
    }
    case WM_SYSCHAR:
      // Alt+letter opens the top-level window's menu of that letter, Alt+Space
      // its system menu.
      if ((lParam & (1 << 29)) && MenuKeysReachTheirWindow(hwnd))
        SendMessage(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
      *result = 0;
      return true;
    case WM_NCLBUTTONDBLCLK:
      // A second quick press on the menu bar is a press like the first (its
      // items, a maximised document's buttons).
      if (wParam == static_cast<WPARAM>(HTMENU) && LayerExtensions().menuBarPress)
        LayerExtensions().menuBarPress(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      else if (wParam == static_cast<WPARAM>(HTCAPTION) && (w->style & WS_MAXIMIZEBOX))
        SendMessage(hwnd, WM_SYSCOMMAND, (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      else if (wParam == static_cast<WPARAM>(HTSYSMENU) && !(GetClassLongPtr(hwnd, GCL_STYLE) & CS_NOCLOSE))
        SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
      *result = 0;
      return true;
    case WM_SYSCOMMAND:
      // The low four bits, which hold a side or hit code, are masked off before the command is
      // compared.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        case SC_MOVE:
        case SC_SIZE: TrackMoveOrSize(hwnd, wParam, lParam); break;
        case SC_KEYMENU:
          // A space comes from Alt+Space in WM_SYSCHAR and opens the system menu. Any other value,
          // including 0 from F10 or a lone Alt, goes to the bar hook.
          if (lParam == ' ')
            OpenSystemMenu(hwnd, w);
          else if (LayerExtensions().menuBarKey && !w->IsChild())
            LayerExtensions().menuBarKey(hwnd, static_cast<WPARAM>(lParam));
          break;
        default: break;
      }
      *result = 0;
      return true;
    default: return false;
  }
}

}  // namespace user

}  // namespace win
