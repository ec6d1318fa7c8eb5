/*
 * Windows-level helpers shared by the suite's controls. A table pairs the suite's cursor ids with
 * resource names, so cursors can be looked up by id and loaded into the screen's cursor list.
 * DragDetectLoop runs its own message loop under mouse capture until the mouse leaves a threshold
 * box, a button is released or the capture ends. IsWithinDragThreshold applies the same threshold
 * to a known press point. The rest are stateless queries and conversions: work area, cursor and
 * key state, character classes for numeric input, point and rectangle mapping between windows,
 * popup-menu shortcut and display dispatch for both kinds of popup menu, a menu height estimate
 * and arrow glyph geometry.
 */
#include "suite/foundation/cxControlRoutines.h"

#include "platform/forms/Forms.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/SysParams.h"
#include "platform/win/Windows.h"
#include "suite/foundation/cxGraphics.h"

using namespace win;

namespace {

struct CursorEntry {
  TCursor id;
  const char* name;
};
constexpr CursorEntry kCursors[] = {
    {crcxDragCopy, "CX_DRAGCOPYCURSOR"},       {crcxFullScroll, "CX_FULLSCROLLCURSOR"},
    {crcxHorScroll, "CX_HORSCROLLCURSOR"},     {crcxVerScroll, "CX_VERSCROLLCURSOR"},
    {crcxUpScroll, "CX_UPSCROLLCURSOR"},       {crcxRightScroll, "CX_RIGHTSCROLLCURSOR"},
    {crcxDownScroll, "CX_DOWNSCROLLCURSOR"},   {crcxLeftScroll, "CX_LEFTSCROLLCURSOR"},
    {crcxRemove, "CX_REMOVECURSOR"},           {crcxVertSize, "CX_VERTSIZECURSOR"},
    {crcxHorzSize, "CX_HORZSIZECURSOR"},       {crcxMultiDrag, "CX_MULTIDRAGCURSOR"},
    {crcxNoDrop, "CX_NODROPCURSOR"},           {crcxDrag, "CX_DRAGCURSOR"},
    {crcxHandPoint, "CX_HANDPOINTCURSOR"},
};

// The program's own module: cursors loaded through it are the program's.
HINSTANCE ProgramInstance() { return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(1)); }

}  // namespace

const char* SuiteCursorResourceName(TCursor Id) {
  // Linear search of the table; an id not in it gets an empty name, not null.
  for (const CursorEntry& c : kCursors)
    if (c.id == Id) return c.name;
  return "";
}

void RegisterSuiteCursors() {
  // Without a Screen object nothing is loaded.
  if (!Screen) return;
  // Every table entry is loaded from the program's module and stored in the screen under its id.
  for (const CursorEntry& c : kCursors) Screen->SetCursors(c.id, LoadCursor(ProgramInstance(), c.name));
}

// Returns 1 when the mouse left the threshold box over Wnd and 0 when a button was released. It
// returns 2 on Escape, a lost capture, a failed GetMessage or a quit message.
Integer DragDetectLoop(HWND Wnd) {
  // Without a Mouse object the threshold is 5 pixels.
  const Integer threshold = Mouse ? Mouse->DragThreshold() : 5;
  POINT start{};
  GetCursorPos(&start);
  auto inside = [&](POINT p) {
    // The box is half-open: with threshold 5 and a start x of 100, x from 95 to 104 is inside and
    // 105 is outside.
    return p.x >= start.x - threshold && p.x < start.x + threshold && p.y >= start.y - threshold &&
           p.y < start.y + threshold;
  };
  SetCapture(Wnd);
  Integer result = 2;
  MSG msg;
  while (GetCapture() == Wnd) {
    const BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got < 0) break;
    if (got == 0) {
      // The quit message is posted again so the application's own loop still sees it and ends.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    bool done = false;
    switch (msg.message) {
      case WM_KEYDOWN:
      case WM_KEYUP: done = msg.wParam == VK_ESCAPE; break;
      case WM_MOUSEMOVE:
        // Only moves over Wnd count; their client coordinates become screen ones to compare with
        // the start from GetCursorPos.
        if (msg.hwnd == Wnd) {
          POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
          ClientToScreen(Wnd, &p);
          if (!inside(p)) {
            result = 1;
            done = true;
          }
        }
        break;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_MBUTTONUP:
        result = 0;
        done = true;
        break;
      default: break;
    }
    // Every message is still dispatched, the deciding one included, so Wnd sees the key or button
    // release as usual.
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    if (done) break;
  }
  // The capture is released only if this window still holds it, so a capture taken by another
  // window is left alone.
  if (GetCapture() == Wnd) ReleaseCapture();
  return result;
}

bool IsWithinDragThreshold(const TPoint& MouseDownPos, Integer X, Integer Y) {
  const Integer threshold = Mouse ? Mouse->DragThreshold() : 5;
  // Strict comparison: with threshold 5, a move of 4 pixels stays within and a move of 5 does not.
  return std::abs(X - MouseDownPos.X) < threshold && std::abs(Y - MouseDownPos.Y) < threshold;
}

bool HasParentWithHandle(TControl* AControl) {
  // The walk starts at the parent, so the control's own handle does not count; a null control
  // gives false.
  for (TWinControl* p = AControl ? AControl->Parent() : nullptr; p; p = p->Parent())
    if (p->HandleAllocated()) return true;
  return false;
}

Integer GetDoubleClickInterval() { return static_cast<Integer>(GetDoubleClickTime()); }

TRect GetMonitorWorkArea(const TPoint& P) {
  MONITORINFO info;
  // Uses the nearest monitor's work area and, if that fails, the work area from the system
  // parameters.
  if (HMONITOR monitor = MonitorFromPoint({P.X, P.Y}, MONITOR_DEFAULTTONEAREST);
      monitor && GetMonitorInfo(monitor, &info))
    return cxRect(info.rcWork);
  RECT r{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
  return cxRect(r);
}

TPoint QueryCursorPos() {
  POINT p{};
  GetCursorPos(&p);
  return {p.x, p.y};
}

// GetKeyState sets the high bit, making the value negative, while the key is down.
bool IsCtrlPressed() { return GetKeyState(VK_CONTROL) < 0; }

bool IsNumericInputChar(char32_t C, Integer Mode) {
  if ((C >= U'0' && C <= U'9') || C == U'+' || C == U'-') return true;
  // The separator goes through unsigned char so a byte above 127 does not sign-extend into a wrong
  // code point.
  const char32_t decimal = static_cast<unsigned char>(DefaultFormatSettings().DecimalSeparator);
  // Mode 1 adds the decimal separator, and mode 2 adds it and the exponent letters; any other mode
  // allows only digits and signs.
  if ((Mode == 1 || Mode == 2) && C == decimal) return true;
  return Mode == 2 && (C == U'e' || C == U'E');
}

// Control characters below 32 are rejected.
bool IsTextInputChar(char32_t C) { return C >= 32; }

char16_t KeyCodeToCharCode(Word Key) { return static_cast<char16_t>(Key); }

TPoint TranslateWindowPoint(HWND From, HWND To, const TPoint& P) {
  POINT p{P.X, P.Y};
  MapWindowPoints(From, To, &p, 1);
  return {p.x, p.y};
}

TRect TranslateWindowRect(HWND From, HWND To, const TRect& R) {
  // Each corner is mapped on its own through TranslateWindowPoint.
  const TPoint a = TranslateWindowPoint(From, To, R.TopLeft()), b = TranslateWindowPoint(From, To, R.BottomRight());
  return {a.X, a.Y, b.X, b.Y};
}

bool IsComponentLoading(TComponent* AComponent) {
  return AComponent && AComponent->ComponentState().Contains(csLoading);
}

bool PopupMenuHandlesShortCut(TComponent* AMenu, TMessage& Message) {
  if (!AMenu) return false;
  // The suite's interface is asked first. A TPopupMenu is asked only when it has a window handle,
  // and anything else, null included, handles nothing.
  if (auto* own = dynamic_cast<IcxPopupMenuComponent*>(AMenu)) return own->IsShortCut(Message);
  if (auto* menu = dynamic_cast<TPopupMenu*>(AMenu)) return menu->WindowHandle() && menu->IsShortCut(Message);
  return false;
}

bool ShowPopupMenu(TControl* AControl, TComponent* AMenu, Integer X, Integer Y) {
  // A suite popup always shows. A TPopupMenu shows only when AutoPopup is on, after it is told
  // which control it pops up for. False lets the caller do something else.
  if (auto* own = dynamic_cast<IcxPopupMenuComponent*>(AMenu)) {
    own->Popup(X, Y);
    return true;
  }
  if (auto* menu = dynamic_cast<TPopupMenu*>(AMenu); menu && menu->GetAutoPopup()) {
    menu->SetPopupComponent(AControl);
    menu->Popup(X, Y);
    return true;
  }
  return false;
}

Integer GetPopupMenuHeight(TPopupMenu* AMenu) {
  if (!AMenu) return 0;
  TcxScreenCanvas canvas;
  if (Screen) canvas.AssignFont(Screen->MenuFont());
  // An estimate over the top-level items: 4 pixels plus, per visible item, the menu font's text
  // height plus 4. OnMeasureItem may change that for owner-drawn, imaged or bitmapped items. E.g.
  // a text height of 13 and three plain visible items give 4 + 3 * 17 = 55.
  const Integer itemHeight = canvas.MeasureTextHeight("Qg") + 4;
  Integer height = 4;
  TMenuItem* root = AMenu->Items();
  for (Integer i = 0; i < root->Count(); ++i) {
    TMenuItem* item = root->Items(i);
    if (!item->Visible()) continue;
    Integer h = itemHeight;
    if (AMenu->OwnerDraw() || AMenu->Images() || item->HasBitmap()) {
      Integer w = 0;
      if (item->OnMeasureItem) item->OnMeasureItem(item, canvas.Canvas, w, h);
    }
    height += h;
  }
  return height;
}

// Width of a vertical bar, height of a horizontal one.
TSize GetSystemScrollBarSize() { return TSize{GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)}; }

TPoint ArrowGlyphSize(const TRect& R, ArrowDirection ADirection) {
  if (ADirection == ArrowLeft || ADirection == ArrowRight) {
    // The side across the arrow is forced odd: a rectangle 16 high gives a left or right glyph 9
    // wide and 7 high.
    Integer h = (R.Height() - 1) / 2;
    if (h % 2 == 0) ++h;
    return {R.Height() / 2 + 1, h};
  }
  Integer w = (R.Width() - 1) / 2;
  if (w % 2 == 0) ++w;
  return {w, R.Width() / 2 + 1};
}

ArrowPoints CalcArrowPoints(TRect R, ArrowDirection ADirection, bool ASquared) {
  if (ASquared) {
    // Trims the longer side to a centred square; an odd difference takes its extra pixel from the
    // right or bottom: width 21 and height 16 give d = 5, Left += 2, Right -= 3.
    const Integer d = R.Width() - R.Height();
    if (d > 0) {
      R.Left += d / 2;
      R.Right -= d - d / 2;
    } else if (d < 0) {
      R.Top += -d / 2;
      R.Bottom -= -d - (-d) / 2;
    }
  }
  const TPoint size = ArrowGlyphSize(R, ADirection);
  const Integer w = size.X, h = size.Y;
  const Integer L = R.Left, T = R.Top, Rr = R.Right, B = R.Bottom;
  ArrowPoints a;
  // Each case sets the tip and the two base corners, and MulDiv rounds the centred top. E.g.
  // ArrowUp in (0,0,16,16) gives w = 7, h = 9, a tip at (7,4) and a base from (4,12) to (10,12).
  switch (ADirection) {
    case ArrowUp:
      a.p[0] = {(L + Rr - 1) / 2, MulDiv(T + B - h, 1, 2)};
      a.p[1] = {(L + Rr - w) / 2, a.p[0].Y + h - 1};
      a.p[2] = {a.p[1].X + w - 1, a.p[1].Y};
      break;
    case ArrowDown:
      a.p[0] = {(L + Rr - w) / 2, MulDiv(T + B - h, 1, 2)};
      a.p[1] = {a.p[0].X + w - 1, a.p[0].Y};
      a.p[2] = {(L + Rr - 1) / 2, a.p[0].Y + h - 1};
      break;
    case ArrowLeft:
      a.p[0] = {(L + Rr - w) / 2, (T + B) / 2};
      a.p[1] = {a.p[0].X + w - 1, MulDiv(T + B - h, 1, 2)};
      a.p[2] = {a.p[1].X, a.p[1].Y + h - 1};
      break;
    case ArrowRight:
      a.p[0] = {(L + Rr - w) / 2, MulDiv(T + B - h, 1, 2)};
      a.p[1] = {a.p[0].X + w - 1, (T + B) / 2};
      a.p[2] = {a.p[0].X, a.p[0].Y + h - 1};
      break;
  }
  return a;
}
