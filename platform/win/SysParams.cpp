/*
 * Holds the adjustable system settings in one mutex-guarded record: non-client metrics, work area,
 * double-click time and size, and wheel lines. GetSystemMetrics and SystemParametersInfo answer
 * from this record and from fixed values. Readers take a copy through Snapshot, so the lock is not
 * held while they compute. Writers lock, change the record, then leave the lock and reframe
 * windows or broadcast WM_SETTINGCHANGE as the action asks. The monitor functions report one
 * monitor covering the screen, whose work area is either the one set or the whole screen;
 * MessageBeep only counts calls.
 */
#include "platform/win/SysParams.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/win/GdiSurface.h"
#include "platform/win/Messages.h"
#include "platform/win/UxTheme.h"
#include "platform/win/Windows.h"
#include "platform/win/WindowsPrivate.h"

namespace win {

namespace {

// A negative lfHeight asks GDI for a character height, not a cell height, of 11 units.
LOGFONT UiFont(int weight) {
  LOGFONT lf;
  lf.lfHeight = -11;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(lf.lfFaceName, "Tahoma");
  return lf;
}

// The defaults ResetSystemParameters returns to; GetSystemMetrics derives frame, caption and menu
// sizes from them.
NONCLIENTMETRICS DefaultNonClientMetrics() {
  NONCLIENTMETRICS m;
  m.iBorderWidth = 1;
  m.iScrollWidth = 16;
  m.iScrollHeight = 16;
  m.iCaptionWidth = 18;
  m.iCaptionHeight = 18;
  m.lfCaptionFont = UiFont(FW_BOLD);
  m.iSmCaptionWidth = 12;
  m.iSmCaptionHeight = 14;
  m.lfSmCaptionFont = UiFont(FW_BOLD);
  m.iMenuWidth = 18;
  m.iMenuHeight = 18;
  m.lfMenuFont = UiFont(FW_NORMAL);
  m.lfStatusFont = UiFont(FW_NORMAL);
  m.lfMessageFont = UiFont(FW_NORMAL);
  return m;
}

constexpr UINT kDefaultDoubleClickTime = 500;

struct Settings {
  NONCLIENTMETRICS metrics = DefaultNonClientMetrics();
  // While false, the work area is the whole screen and workArea is not read.
  bool workAreaSet = false;
  RECT workArea;
  UINT doubleClickTime = kDefaultDoubleClickTime;
  int doubleClickWidth = 4;
  int doubleClickHeight = 4;
  UINT wheelLines = 3;
};

// Guards every read and write of the Settings record; Snapshot and the setters lock it.
std::mutex settingsLock;
Settings& CurrentSettings() {
  static Settings s;
  return s;
}

// Copies the whole record under the lock, so callers can read several fields that belong together
// without holding it.
Settings Snapshot() {
  std::lock_guard<std::mutex> g(settingsLock);
  return CurrentSettings();
}

// The size comes from the surface layer; the origin is 0,0.
RECT ScreenRect() {
  SIZE s = GetScreenSize();
  return RECT{0, 0, s.cx, s.cy};
}

RECT WorkArea() {
  Settings s = Snapshot();
  return s.workAreaSet ? s.workArea : ScreenRect();
}

std::atomic<int> beeps{0};
std::atomic<UINT> lastBeep{0};

// The one monitor's handle; any other value is not a monitor.
HMONITOR const kPrimaryMonitor = reinterpret_cast<HMONITOR>(0x10001);

// Half-open: a point on the right or bottom edge lies outside.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Copies exactly sizeof(T) bytes, so T sets how much is written; for SPI_GETMOUSE, an int[3], that
// is 12 bytes.
template <typename T>
BOOL Put(void* out, const T& value) {
  if (!out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::memcpy(out, &value, sizeof(T));
  return TRUE;
}

// New frame sizes: every window of the thread lays out its frame again.
void ReframeWindows() {
  // Handles are collected first and repositioned afterwards, since SetWindowPos sends messages
  // whose handlers may create or destroy windows during the enumeration.
  std::vector<HWND> all;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM p) -> BOOL {
        auto* v = reinterpret_cast<std::vector<HWND>*>(p);
        v->push_back(h);
        // Children go into the same vector right after their top-level window.
        EnumChildWindows(
            h,
            [](HWND c, LPARAM q) -> BOOL {
              reinterpret_cast<std::vector<HWND>*>(q)->push_back(c);
              return TRUE;
            },
            p);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&all));
  // IsWindow skips windows destroyed by an earlier SetWindowPos. The flags leave position, size,
  // z-order and activation alone and only force the frame to be recalculated.
  for (HWND h : all)
    if (IsWindow(h))
      SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace

int GetSystemMetrics(int index) {
  Settings s = Snapshot();
  const NONCLIENTMETRICS& m = s.metrics;
  RECT screen = ScreenRect();
  RECT work = s.workAreaSet ? s.workArea : screen;
  // Sizing frame width: with the default border of 1 it is 4.
  int frame = m.iBorderWidth + 3;
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN: return screen.right;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return screen.bottom;
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN: return 0;
    case SM_CXVSCROLL:
    case SM_CXHSCROLL:
    case SM_CXHTHUMB: return m.iScrollWidth;
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CYVTHUMB: return m.iScrollHeight;
    // Caption height plus one line: 18 + 1 = 19 by default.
    case SM_CYCAPTION: return m.iCaptionHeight + 1;
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return frame;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return m.iMenuHeight + 1;
    case SM_CXMENUSIZE: return m.iMenuWidth;
    case SM_CYMENUSIZE: return m.iMenuHeight;
    case SM_CXFULLSCREEN: return work.right - work.left;
    // Work-area height less one caption: a 768-high work area gives 768 - 19 = 749.
    case SM_CYFULLSCREEN: return work.bottom - work.top - (m.iCaptionHeight + 1);
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS:
    case SM_SAMEDISPLAYFORMAT: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_CXMIN:
    case SM_CXMINTRACK: return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK: return 27;
    case SM_CXSIZE: return m.iCaptionWidth;
    case SM_CYSIZE: return m.iCaptionHeight;
    case SM_CXSMSIZE: return m.iSmCaptionWidth;
    case SM_CYSMSIZE: return m.iSmCaptionHeight;
    case SM_CYSMCAPTION: return m.iSmCaptionHeight + 1;
    case SM_CXDOUBLECLK: return s.doubleClickWidth;
    case SM_CYDOUBLECLK: return s.doubleClickHeight;
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return 75;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXMINSPACING: return 160;
    case SM_CYMINSPACING: return 24;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_ARRANGE: return 8;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 24;
    // Larger than the screen by the frame plus 2 on each side: screen width + 12 with the
    // defaults.
    case SM_CXMAXTRACK: return screen.right + 2 * (frame + 2);
    case SM_CYMAXTRACK: return screen.bottom + 2 * (frame + 2);
    // A maximised window's frame hangs off the work area on both sides: a 1024-wide area gives
    // 1024 + 2*4 = 1032.
    case SM_CXMAXIMIZED: return (work.right - work.left) + 2 * frame;
    case SM_CYMAXIMIZED: return (work.bottom - work.top) + 2 * frame;
    case SM_NETWORK: return 3;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 13;
    default: return 0;  // SM_DEBUG, SM_SWAPBUTTON, SM_DBCSENABLED, SM_REMOTESESSION, ...
  }
}

BOOL SystemParametersInfo(UINT action, UINT uiParam, void* pvParam, UINT winIni) {
  // Get actions return directly; set actions break out to the tail below, which reframes and
  // notifies.
  bool changed = false;
  BOOL ok = TRUE;
  switch (action) {
    case SPI_GETNONCLIENTMETRICS: {
      auto* out = static_cast<NONCLIENTMETRICS*>(pvParam);
      // cbSize must equal this struct's size exactly; any other size fails.
      if (!out || out->cbSize != sizeof(NONCLIENTMETRICS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      *out = Snapshot().metrics;
      return TRUE;
    }
    case SPI_SETNONCLIENTMETRICS: {
      auto* in = static_cast<const NONCLIENTMETRICS*>(pvParam);
      // Only the caption height, the scroll sizes and the border width are range-checked; the
      // other fields are stored as given.
      if (!in || in->cbSize != sizeof(NONCLIENTMETRICS) || in->iCaptionHeight < 0 || in->iScrollWidth < 0 ||
          in->iScrollHeight < 0 || in->iBorderWidth < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      std::lock_guard<std::mutex> g(settingsLock);
      CurrentSettings().metrics = *in;
      changed = true;
      break;
    }
    case SPI_GETICONTITLELOGFONT: return Put(pvParam, Snapshot().metrics.lfMessageFont);
    case SPI_GETWORKAREA: return Put(pvParam, WorkArea());
    case SPI_SETWORKAREA: {
      // A null rectangle resets the work area to the whole screen and clears workAreaSet, so the
      // work area then follows later screen size changes.
      RECT r = pvParam ? *static_cast<const RECT*>(pvParam) : ScreenRect();
      // Empty or inverted rectangles fail before anything changes.
      if (r.right <= r.left || r.bottom <= r.top) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      std::lock_guard<std::mutex> g(settingsLock);
      CurrentSettings().workAreaSet = pvParam != nullptr;
      CurrentSettings().workArea = r;
      changed = true;
      break;
    }
    // Called with no lock held, since SetDoubleClickTime locks settingsLock itself and a
    // std::mutex cannot be locked twice by one thread.
    case SPI_SETDOUBLECLICKTIME: SetDoubleClickTime(uiParam); changed = true; break;
    case SPI_SETDOUBLECLKWIDTH:
    // Both actions share one path; the conditional picks which field receives uiParam.
    case SPI_SETDOUBLECLKHEIGHT: {
      std::lock_guard<std::mutex> g(settingsLock);
      (action == SPI_SETDOUBLECLKWIDTH ? CurrentSettings().doubleClickWidth : CurrentSettings().doubleClickHeight) =
          static_cast<int>(uiParam);
      changed = true;
      break;
    }
    case SPI_GETWHEELSCROLLLINES: return Put(pvParam, Snapshot().wheelLines);
    case SPI_SETWHEELSCROLLLINES: {
      std::lock_guard<std::mutex> g(settingsLock);
      CurrentSettings().wheelLines = uiParam;
      changed = true;
      break;
    }
    case SPI_GETKEYBOARDSPEED: return Put(pvParam, DWORD{31});
    case SPI_GETKEYBOARDDELAY: return Put(pvParam, int{1});
    case SPI_GETMOUSEHOVERWIDTH:
    case SPI_GETMOUSEHOVERHEIGHT: return Put(pvParam, UINT{4});
    case SPI_GETMOUSEHOVERTIME: return Put(pvParam, UINT{400});
    case SPI_GETMENUSHOWDELAY: return Put(pvParam, DWORD{400});
    case SPI_GETCARETWIDTH:
    case SPI_GETFOCUSBORDERWIDTH:
    case SPI_GETFOCUSBORDERHEIGHT: return Put(pvParam, UINT{1});
    case SPI_GETBORDER: return Put(pvParam, Snapshot().metrics.iBorderWidth);
    case SPI_ICONHORIZONTALSPACING:
    // With a null pvParam these succeed without writing, unlike the other gets, which fail through
    // Put.
    case SPI_ICONVERTICALSPACING: return pvParam ? Put(pvParam, int{75}) : TRUE;
    case SPI_GETMOUSESPEED: return Put(pvParam, int{10});
    case SPI_GETMOUSE: {
      int values[3] = {6, 10, 1};
      return Put(pvParam, values);
    }
    case SPI_GETSCREENSAVETIMEOUT:
    case SPI_GETFOREGROUNDLOCKTIMEOUT: return Put(pvParam, UINT{0});
    case SPI_GETDEFAULTINPUTLANG: return Put(pvParam, reinterpret_cast<void*>(uintptr_t{0x04090409}));
    case SPI_GETBEEP:
    case SPI_GETICONTITLEWRAP:
    case SPI_GETDRAGFULLWINDOWS:
    case SPI_GETGRADIENTCAPTIONS:
    case SPI_GETKEYBOARDCUES: return Put(pvParam, BOOL{TRUE});
    case SPI_GETMENUDROPALIGNMENT:
    case SPI_GETKEYBOARDPREF:
    case SPI_GETSCREENREADER:
    case SPI_GETFONTSMOOTHING:
    case SPI_GETSNAPTODEFBUTTON:
    case SPI_GETSHOWIMEUI:
    case SPI_GETACTIVEWINDOWTRACKING:
    case SPI_GETMENUANIMATION:
    case SPI_GETCOMBOBOXANIMATION:
    case SPI_GETLISTBOXSMOOTHSCROLLING:
    case SPI_GETHOTTRACKING:
    case SPI_GETMENUFADE:
    case SPI_GETSELECTIONFADE:
    case SPI_GETTOOLTIPANIMATION:
    case SPI_GETTOOLTIPFADE:
    case SPI_GETCURSORSHADOW:
    case SPI_GETFLATMENU:
    case SPI_GETDROPSHADOW:
    case SPI_GETUIEFFECTS: return Put(pvParam, BOOL{FALSE});
    case SPI_GETHIGHCONTRAST: {
      if (!pvParam) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      // HIGHCONTRAST: cbSize, dwFlags (0: off), lpszDefaultScheme.
      auto* words = static_cast<UINT*>(pvParam);
      // Only dwFlags is written; cbSize and the scheme pointer keep what the caller put there.
      words[1] = 0;
      return TRUE;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
  }
  // Only SPI_SETNONCLIENTMETRICS changes frame sizes, so only it makes windows recompute their
  // frames, whether or not a broadcast was asked for.
  if (changed && action == SPI_SETNONCLIENTMETRICS) ReframeWindows();
  // The broadcast happens only with SPIF_SENDCHANGE and carries no section name.
  if (changed && (winIni & SPIF_SENDCHANGE)) NotifySettingChange(action, nullptr);
  return ok;
}

UINT GetDoubleClickTime() { return Snapshot().doubleClickTime; }

BOOL SetDoubleClickTime(UINT milliseconds) {
  std::lock_guard<std::mutex> g(settingsLock);
  // 0 restores the 500 ms default; other values are capped at 5000, so 8000 becomes 5000.
  CurrentSettings().doubleClickTime = milliseconds ? std::min<UINT>(milliseconds, 5000) : kDefaultDoubleClickTime;
  return TRUE;
}

HMONITOR MonitorFromPoint(POINT pt, DWORD flags) {
  // Any flag other than MONITOR_DEFAULTTONULL maps every point, even one off the screen, to the
  // one monitor.
  if (flags == MONITOR_DEFAULTTONULL && !Inside(ScreenRect(), pt)) return nullptr;
  return kPrimaryMonitor;
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
  // A null rectangle gives null whatever the flags.
  if (!rect) return nullptr;
  RECT s = ScreenRect();
  // A strict overlap test: a rectangle that only touches the screen's edge does not meet it.
  bool meets = rect->left < s.right && rect->right > s.left && rect->top < s.bottom && rect->bottom > s.top;
  if (flags == MONITOR_DEFAULTTONULL && !meets) return nullptr;
  return kPrimaryMonitor;
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  RECT r;
  // A window whose rectangle cannot be read counts as lying on no monitor.
  if (!GetWindowRect(hwnd, &r)) return flags == MONITOR_DEFAULTTONULL ? nullptr : kPrimaryMonitor;
  return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info) {
  // A larger cbSize is accepted, but only the base MONITORINFO fields are written.
  if (monitor != kPrimaryMonitor || !info || info->cbSize < sizeof(MONITORINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->rcMonitor = ScreenRect();
  info->rcWork = WorkArea();
  info->dwFlags = MONITORINFOF_PRIMARY;
  return TRUE;
}

// Collects all targets before sending anything, because receivers may create or destroy windows
// while handling the notice.
void BroadcastSystemNotice(UINT msg, WPARAM wParam, LPARAM lParam, bool children) {
  std::vector<HWND> targets;
  EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&targets));
  if (children) {
    std::vector<HWND> all;
    for (HWND top : targets) {
      all.push_back(top);
      // Children are gathered only under top-level windows of the calling thread; windows of other
      // threads get the notice at top level only.
      if (GetWindowThreadProcessId(top, nullptr) != GetCurrentThreadId()) continue;
      EnumChildWindows(
          top,
          [](HWND h, LPARAM p) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&all));
    }
    // all holds each top-level window followed by its children, and it replaces the top-level
    // list.
    targets.swap(all);
  }
  for (HWND h : targets) {
    if (!IsWindow(h)) continue;  // an earlier receiver destroyed it
    DWORD_PTR ignored = 0;
    // SMTO_ABORTIFHUNG and the 5-second timeout keep a hung receiver from stalling the broadcast;
    // the result is not used.
    SendMessageTimeout(h, msg, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &ignored);
  }
}

void NotifySettingChange(UINT action, const char* section) {
  // The section pointer travels as lParam; the sends are synchronous, so it only has to stay valid
  // until this call returns.
  BroadcastSystemNotice(WM_SETTINGCHANGE, action, reinterpret_cast<LPARAM>(section));
}
// The only notice here that also reaches child windows.
void NotifyThemeChanged() { BroadcastSystemNotice(WM_THEMECHANGED, 0, 0, true); }
void NotifyTimeChange() { BroadcastSystemNotice(WM_TIMECHANGE, 0, 0); }
void NotifyFontChange() { BroadcastSystemNotice(WM_FONTCHANGE, 0, 0); }

void ResetSystemParameters() {
  std::lock_guard<std::mutex> g(settingsLock);
  // Restores every default, but it neither reframes windows nor broadcasts a change.
  CurrentSettings() = Settings{};
}

// Plays nothing: it counts the call and keeps the type for BeepCount and LastBeepType.
BOOL MessageBeep(UINT type) {
  ++beeps;
  lastBeep = type;
  return TRUE;
}
int BeepCount() { return beeps; }
UINT LastBeepType() { return lastBeep; }

}  // namespace win
