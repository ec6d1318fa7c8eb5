#include "platform/win/SdlDisplay.h"

#include <SDL.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/win/Clipboard.h"
#include "platform/win/GdiRegions.h"
#include "platform/win/GdiSurface.h"
#include "platform/win/Input.h"
#include "platform/win/NonClient.h"
#include "platform/win/Rects.h"
#include "platform/win/SysColors.h"
#include "platform/win/SysParams.h"
#include "platform/win/UserPrivate.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Windows.h"
#include "platform/win/WindowsPrivate.h"
#include "platform/rtl/SystemCalls.h"
#include "platform/win/SdlConnection.h"

namespace win {

namespace {

// How often the message wait looks at SDL when there is no display
// connection to wait on (a video driver we cannot see into). With one, the
// wait sleeps on its descriptor, and pumps SDL before every sleep so that
// events SDL already read and keeps on its side are not left waiting.
constexpr long kPumpIntervalNs = 10'000'000;
// More changed rectangles than this in one present go out as their union.
constexpr size_t kMaxDirtyRects = 16;
// Desktop windows of destroyed popups kept hidden for the next popup: a
// hint or a menu comes and goes often, and making a desktop window costs
// the program several waits for the server.
constexpr size_t kMaxSparePopups = 2;
// How long a window may wait to be shown before it is asked for again.
constexpr UINT kMapAgainMs = 1000;

struct KeyMap {
  SDL_Keycode sdl;
  UINT vk;
};
constexpr KeyMap kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},   {SDLK_TAB, VK_TAB},          {SDLK_RETURN, VK_RETURN},
    {SDLK_ESCAPE, VK_ESCAPE},    {SDLK_SPACE, VK_SPACE},      {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},    {SDLK_END, VK_END},          {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},        {SDLK_UP, VK_UP},            {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},        {SDLK_INSERT, VK_INSERT},    {SDLK_DELETE, VK_DELETE},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT}, {SDLK_PAUSE, VK_PAUSE},  {SDLK_HELP, VK_HELP},
    {SDLK_CAPSLOCK, VK_CAPITAL}, {SDLK_NUMLOCKCLEAR, VK_NUMLOCK}, {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_LSHIFT, VK_LSHIFT},    {SDLK_RSHIFT, VK_RSHIFT},    {SDLK_LCTRL, VK_LCONTROL},
    {SDLK_RCTRL, VK_RCONTROL},   {SDLK_LALT, VK_LMENU},       {SDLK_RALT, VK_RMENU},
    {SDLK_LGUI, VK_LWIN},        {SDLK_RGUI, VK_RWIN},        {SDLK_APPLICATION, VK_APPS},
    {SDLK_SEMICOLON, VK_OEM_1},  {SDLK_EQUALS, VK_OEM_PLUS},  {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},  {SDLK_PERIOD, VK_OEM_PERIOD}, {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},  {SDLK_LEFTBRACKET, VK_OEM_4}, {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6}, {SDLK_QUOTE, VK_OEM_7},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY}, {SDLK_KP_PLUS, VK_ADD},  {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL}, {SDLK_KP_DIVIDE, VK_DIVIDE}, {SDLK_KP_ENTER, VK_RETURN},
};

// Keys whose WM_KEYDOWN TranslateMessage turns into a printable WM_CHAR; SDL
// reports the same character again as text input, which must then not make
// a second one.
bool KeyMakesText(UINT vk) {
  if (GetAsyncKeyState(VK_CONTROL) < 0 || GetAsyncKeyState(VK_MENU) < 0) return false;
  return (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') || vk == VK_SPACE ||
         (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE && vk != VK_SEPARATOR) || (vk >= VK_OEM_1 && vk <= VK_OEM_3) ||
         (vk >= VK_OEM_4 && vk <= VK_OEM_7);
}

struct CursorMap {
  const char* name;
  SDL_SystemCursor sdl;
};
constexpr CursorMap kCursors[] = {
    {"IDC_ARROW", SDL_SYSTEM_CURSOR_ARROW},      {"IDC_IBEAM", SDL_SYSTEM_CURSOR_IBEAM},
    {"IDC_WAIT", SDL_SYSTEM_CURSOR_WAIT},        {"IDC_CROSS", SDL_SYSTEM_CURSOR_CROSSHAIR},
    {"IDC_SIZENWSE", SDL_SYSTEM_CURSOR_SIZENWSE},
    {"IDC_SIZENESW", SDL_SYSTEM_CURSOR_SIZENESW}, {"IDC_SIZEWE", SDL_SYSTEM_CURSOR_SIZEWE},
    {"IDC_SIZENS", SDL_SYSTEM_CURSOR_SIZENS},    {"IDC_SIZEALL", SDL_SYSTEM_CURSOR_SIZEALL},
    {"IDC_NO", SDL_SYSTEM_CURSOR_NO},            {"IDC_HAND", SDL_SYSTEM_CURSOR_HAND},
    {"IDC_APPSTARTING", SDL_SYSTEM_CURSOR_WAITARROW},
};

// A colour cursor from the layer's picture of it; null when it has none.
SDL_Cursor* ColourCursor(HCURSOR cursor, int scale) {
  int xHot = 0, yHot = 0;
  SDL_Surface* surface = CursorSurface(cursor, scale, &xHot, &yHot);
  if (!surface) return nullptr;
  SDL_Cursor* made = SDL_CreateColorCursor(surface, xHot, yHot);
  SDL_FreeSurface(surface);
  return made;
}

}  // namespace

SDL_Surface* CursorSurface(HCURSOR cursor, int scale, int* xHotspot, int* yHotspot) {
  CursorImage image;
  if (scale < 1 || !GetCursorImage(cursor, &image) || image.width <= 0 || image.height <= 0) return nullptr;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, image.width * scale, image.height * scale, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  for (int y = 0; y < surface->h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x)
      row[x] = image.argb[static_cast<size_t>((y / scale) * image.width + x / scale)];
  }
  if (xHotspot) *xHotspot = image.xHotspot * scale;
  if (yHotspot) *yHotspot = image.yHotspot * scale;
  return surface;
}

namespace {

class SdlClipboard : public ClipboardBackend {
 public:
  void Publish(const std::string& utf8Text) override {
    last_ = utf8Text;
    SDL_SetClipboardText(utf8Text.c_str());
  }
  bool Fetch(std::string* utf8Text) override {
    if (!SDL_HasClipboardText()) return false;
    char* text = SDL_GetClipboardText();
    if (!text) return false;
    std::string now = text;
    SDL_free(text);
    if (now == last_) return false;
    last_ = now;
    if (utf8Text) *utf8Text = std::move(now);
    return true;
  }

 private:
  std::string last_;
};

struct Shown {
  SDL_Window* window = nullptr;
  bool popup = false;
  bool visible = false;
  bool iconic = false;
  HICON icon = nullptr;  // the one the desktop was given
  SDL_Window* owner = nullptr;  // the owner's desktop window it is tied to
  RECT rect{};  // where the desktop window was last put (layer pixels)
  std::vector<SDL_Rect> dirty;  // layer pixels
  // The display system's number of the window when it reports what it lost
  // as areas (then SDL's bare "exposed" is not needed), and the first
  // request of the last present that covered the whole window.
  unsigned long native = 0;
  unsigned long coveredFrom = 0;
  Uint32 flags = 0;  // SDL's, as made
  // The number of the last request to show the window and when it went out
  // (program's clock); whether the display is still to show it.
  unsigned long mapRequest = 0;
  UInt64 mapAskedAt = 0;
  bool awaitingMap = false;
};

SDL_Rect ToSdl(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

class SdlDisplay : public DisplayBackend {
 public:
  SdlDisplay(int scale, sys::FileDescriptor timerFd) : scale_(scale), timerFd_(std::move(timerFd)) {
    oldScreen_ = GetScreenSize();
    SystemParametersInfo(SPI_GETWORKAREA, 0, &oldWorkArea_, 0);
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(0, &bounds) == 0) SetScreenSize(bounds.w / scale_, bounds.h / scale_);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
      RECT work{usable.x / scale_, usable.y / scale_, (usable.x + usable.w) / scale_, (usable.y + usable.h) / scale_};
      SystemParametersInfo(SPI_SETWORKAREA, 0, &work, 0);
    }
    InstallClipboardBackend(std::make_unique<SdlClipboard>());
  }

  ~SdlDisplay() override {
    if (mapTimer_) KillTimer(nullptr, mapTimer_);
    InstallClipboardBackend(nullptr);
    for (auto& [hwnd, s] : shown_)
      if (s.window) Destroy(s.window);
    for (const Spare& spare : spares_) Destroy(spare.window);
    for (auto& [id, c] : cursors_) SDL_FreeCursor(c);
    for (auto& [handle, c] : colourCursors_) SDL_FreeCursor(c);
    timerFd_.Close();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SetScreenSize(oldScreen_.cx, oldScreen_.cy);
    SystemParametersInfo(SPI_SETWORKAREA, 0, &oldWorkArea_, 0);
  }

  const char* Name() const override { return "sdl"; }
  bool SeenByAPerson() const override { return true; }

  void TopLevelChanged(HWND hwnd) override {
    if (applyingDesktopChange_ == hwnd) return;
    bool visible = IsWindowVisible(hwnd);
    auto it = shown_.find(hwnd);
    if (!visible && it == shown_.end()) return;  // made on first show
    Shown& s = it != shown_.end() ? it->second : Create(hwnd);
    if (!s.window) return;
    if (!visible) {
      if (s.visible && !(s.popup ? ShowWithoutFocus(s.window, false) : WithdrawManaged(s.window)))
        SDL_HideWindow(s.window);
      s.visible = false;
      return;
    }
    bool iconic = IsIconic(hwnd);
    if (iconic) {
      if (!s.iconic) SDL_MinimizeWindow(s.window);
      s.iconic = true;
      return;
    }
    RECT r;
    GetWindowRect(hwnd, &r);
    const bool moved = r.left != s.rect.left || r.top != s.rect.top;
    const bool sized = r.right - r.left != s.rect.right - s.rect.left || r.bottom - r.top != s.rect.bottom - s.rect.top;
    // A popup (no window manager looks after it) goes straight to its place.
    if ((moved || sized) && !(s.popup && Place(s.window, r))) {
      if (moved) SDL_SetWindowPosition(s.window, r.left * scale_, r.top * scale_);
      if (sized)
        SDL_SetWindowSize(s.window, std::max(1, static_cast<int>(r.right - r.left)) * scale_,
                          std::max(1, static_cast<int>(r.bottom - r.top)) * scale_);
    }
    if (sized) MarkAll(hwnd, s);
    s.rect = r;
    if (!s.visible || s.iconic) {
      TieToOwner(hwnd, s);
      if (s.popup) {
        // A popup (menu, list, hint) never takes the input focus, or the
        // keyboard is dead once it goes.
        SDL_Window* focused = SDL_GetKeyboardFocus();
        if (!ShowWithoutFocus(s.window, true)) {
          SDL_ShowWindow(s.window);
          KeepFocusOff(s.window, focused);
        }
      } else {
        ShowManagedWindow(s);
      }
      MarkAll(hwnd, s);
    }
    s.visible = true;
    s.iconic = false;
  }

  void TopLevelDestroyed(HWND hwnd) override {
    auto it = shown_.find(hwnd);
    if (it == shown_.end()) return;
    if (it->second.window) {
      for (auto& [other, o] : shown_)
        if (o.owner == it->second.window) o.owner = nullptr;
      for (Spare& k : spares_)
        if (k.owner == it->second.window) k.owner = nullptr;
      byId_.erase(SDL_GetWindowID(it->second.window));
      if (!KeepSpare(it->second)) Destroy(it->second.window);
    }
    shown_.erase(it);
  }

  void SurfaceChanged(HWND hwnd, const RECT& rect) override {
    auto it = shown_.find(hwnd);
    if (it == shown_.end()) return;
    AddDirty(it->second, ToSdl(rect));
  }

  int EventDescriptor() override { return connectionFd_ >= 0 ? connectionFd_ : timerFd_.Get(); }

  // Mended: the handlers run from here (activation and focus changes, moves,
  // sizes) may open a modal loop that waits for messages and pumps again; a
  // pump that then returned at once left that loop spinning without ever
  // reading the key that would end it. Each level reads events of its own:
  // an event is taken from SDL and booked before its handlers run, and what
  // a level keeps across its events is its own.
  void PumpEvents() override {
    uint64_t ticks;
    if (connectionFd_ < 0 && timerFd_.Valid()) sys::Read(timerFd_.Get(), &ticks, sizeof ticks);
    PresentAll();
    std::vector<HWND> outerFocusLost = std::exchange(focusLost_, {});
    ScopeExit restoreFocusLost([&] { focusLost_ = std::move(outerFocusLost); });
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
    // The desktop's focus gone from the windows that lost it, and given to
    // none of the program's, once the whole batch is read: the program is
    // no longer active, once the input read before is taken.
    if (!focusLost_.empty() && !SDL_GetKeyboardFocus())
      ApplyAfterQueuedInput([lost = std::exchange(focusLost_, {})] {
        HWND active = GetActiveWindow();
        if (active && !SDL_GetKeyboardFocus() && std::find(lost.begin(), lost.end(), active) != lost.end())
          SetActiveWindow(nullptr);
      });
    FollowLayerState();
    PresentAll();
  }

 private:
  static void AddDirty(Shown& s, SDL_Rect r) {
    std::vector<SDL_Rect>& dirty = s.dirty;
    for (SDL_Rect& d : dirty)
      if (SDL_HasIntersection(&d, &r) || (d.x == r.x && d.w == r.w && (d.y + d.h == r.y || r.y + r.h == d.y))) {
        SDL_UnionRect(&d, &r, &d);
        return;
      }
    dirty.push_back(r);
    if (dirty.size() > kMaxDirtyRects) {
      for (size_t i = 1; i < dirty.size(); ++i) SDL_UnionRect(&dirty[0], &dirty[i], &dirty[0]);
      dirty.resize(1);
    }
  }

  // What the display server lost of a window goes out again; not what a
  // present of the whole window already on its way repairs (the window's
  // first mapping, above all: its first frame goes out once).
  void NativeExposure(const SDL_Event& e) {
    unsigned long native = 0, lastRequest = 0;
    SDL_Rect area;
    if (!ExposedArea(&e, &native, &area, &lastRequest)) return;
    for (auto& [hwnd, s] : shown_) {
      if (s.native != native) continue;
      if (lastRequest < s.coveredFrom) return;
      const int left = area.x / scale_, top = area.y / scale_;
      AddDirty(s, SDL_Rect{left, top, (area.x + area.w + scale_ - 1) / scale_ - left,
                           (area.y + area.h + scale_ - 1) / scale_ - top});
      return;
    }
  }

  static void Destroy(SDL_Window* window) {
    ForgetWindow(window);
    SDL_DestroyWindow(window);
  }

  bool Place(SDL_Window* window, const RECT& r) {
    return PlaceWindow(window, r.left * scale_, r.top * scale_, static_cast<int>(r.right - r.left) * scale_,
                       static_cast<int>(r.bottom - r.top) * scale_);
  }

  // A destroyed popup's desktop window, hidden, waits for the next popup.
  bool KeepSpare(const Shown& s) {
    if (!s.popup || !s.native || spares_.size() >= kMaxSparePopups) return false;
    if (s.visible && !ShowWithoutFocus(s.window, false)) return false;
    spares_.push_back(Spare{s.window, s.flags, s.owner});
    return true;
  }

  Shown& Create(HWND hwnd) {
    Shown& s = shown_[hwnd];
    DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    DWORD exStyle = static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE));
    s.popup = ((style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION) || (exStyle & WS_EX_NOACTIVATE);
    RECT r;
    GetWindowRect(hwnd, &r);
    Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
    // Override-redirect: the window manager neither decorates nor focuses it.
    if (s.popup) flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
    if (exStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    s.flags = flags;
    auto spare = std::find_if(spares_.begin(), spares_.end(), [&](const Spare& k) { return k.flags == flags; });
    if (spare != spares_.end() && Place(spare->window, r)) {
      s.window = spare->window;
      s.owner = spare->owner;
      spares_.erase(spare);
      s.rect = r;
      s.native = NativeWindowId(s.window);
      byId_[SDL_GetWindowID(s.window)] = hwnd;
      return s;
    }
    s.window = SDL_CreateWindow(GetWindowText(hwnd).c_str(), r.left * scale_, r.top * scale_,
                                std::max(1, static_cast<int>(r.right - r.left)) * scale_,
                                std::max(1, static_cast<int>(r.bottom - r.top)) * scale_, flags);
    if (!s.window) {
      shown_.erase(hwnd);
      static Shown none;
      return none;
    }
    s.rect = r;
    s.native = NativeWindowId(s.window);
    byId_[SDL_GetWindowID(s.window)] = hwnd;
    if (connectionFd_ < 0) connectionFd_ = SdlConnectionDescriptor(s.window);
    return s;
  }

  // Mended: showing a window waited until the display reported it shown,
  // for ever when a window manager starting at the same moment took the
  // request and never answered it; the program hung before its first
  // window. The request goes out and the program goes on; a window still
  // not shown is asked for again now and then (a window manager in its
  // start may drop the request, or end before it answers).
  void ShowManagedWindow(Shown& s) {
    s.mapAskedAt = GetTickCount64();
    if (!ShowManaged(s.window, &s.mapRequest)) {
      if (s.iconic) SDL_RestoreWindow(s.window);
      SDL_ShowWindow(s.window);
      return;
    }
    s.awaitingMap = true;
    if (!mapTimer_) mapTimer_ = SetTimer(nullptr, 0, kMapAgainMs, &AskAgainForUnshownWindows);
  }

  static void AskAgainForUnshownWindows(HWND, UINT, UINT_PTR, DWORD) {
    if (auto* display = dynamic_cast<SdlDisplay*>(&CurrentDisplay())) display->AskAgainForUnshown();
  }

  void AskAgainForUnshown() {
    const UInt64 now = GetTickCount64();
    bool waiting = false;
    for (auto& [hwnd, s] : shown_) {
      if (!s.awaitingMap) continue;
      if (!s.visible || s.iconic || ShownByTheDisplay(s.window)) {
        s.awaitingMap = false;
        continue;
      }
      waiting = true;
      if (now - s.mapAskedAt >= kMapAgainMs) ShowManagedWindow(s);
    }
    if (!waiting && mapTimer_) {
      KillTimer(nullptr, mapTimer_);
      mapTimer_ = 0;
    }
  }

  // An unmapping that the window's last map request came after is over (a
  // hide and show in quick succession): SDL's report of it as minimised is
  // not taken.
  void NoteUnmapping(unsigned long native, unsigned long lastRequest) {
    for (auto& [hwnd, s] : shown_)
      if (s.native == native) {
        if (s.mapRequest && lastRequest < s.mapRequest) staleUnmap_ = hwnd;
        return;
      }
  }

  void MarkAll(HWND hwnd, Shown& s) {
    SurfacePixels px;
    if (!GetWindowSurface(hwnd, &px)) return;
    s.dirty.assign(1, SDL_Rect{0, 0, px.width, px.height});
  }

  // A window that still waits for paints stays as the desktop shows it: a
  // form being laid out pumps the display from inside its sizing, and its
  // half-drawn picture would go out (a whole window's copy) only to be
  // replaced. The wait before the next sleep presents it, once painted.
  void PresentAll() {
    for (auto& [hwnd, s] : shown_)
      if (!s.dirty.empty() && !user::PaintPendingIn(hwnd)) Present(hwnd, s);
  }

  // Copies the changed rectangles of the backing surface to the desktop
  // window: straight over the display connection where it takes the
  // surface's pixels as they are, else through SDL's window surface (a copy
  // of the window's size kept by SDL, and a wait for the server on every
  // present). Outside a window region the desktop colour shows, since the
  // desktop window itself stays rectangular.
  void Present(HWND hwnd, Shown& s) {
    std::vector<SDL_Rect> dirty;
    dirty.swap(s.dirty);
    if (!s.visible || s.iconic) return;
    SurfacePixels px;
    if (!GetWindowSurface(hwnd, &px) || px.width <= 0 || px.height <= 0) return;
    wnd::Window* w = wnd::Lookup(hwnd);
    HRGN region = w ? w->region : nullptr;
    std::vector<uint32_t> clipped;
    uint32_t* pixels = px.pixels;
    if (region) {
      clipped.assign(px.pixels, px.pixels + static_cast<size_t>(px.width) * static_cast<size_t>(px.height));
      COLORREF c = GetSysColor(COLOR_DESKTOP);
      uint32_t desk = (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) |
                      GetBValue(c);
      for (const SDL_Rect& d : dirty)
        for (int y = std::max(0, d.y); y < std::min(px.height, d.y + d.h); ++y)
          for (int x = std::max(0, d.x); x < std::min(px.width, d.x + d.w); ++x)
            if (!PtInRegion(region, x, y)) clipped[static_cast<size_t>(y) * static_cast<size_t>(px.width) + x] = desk;
      pixels = clipped.data();
    }
    SDL_Rect whole{0, 0, px.width, px.height};
    if (scale_ == 1) {
      std::vector<SDL_Rect> parts;
      for (SDL_Rect d : dirty)
        if (SDL_IntersectRect(&d, &whole, &d)) parts.push_back(d);
      unsigned long first = 0;
      if (parts.empty()) return;
      if (PutPixels(s.window, pixels, px.width, px.height, px.strideBytes, parts.data(), static_cast<int>(parts.size()),
                    &first)) {
        if (parts.size() == 1 && SDL_RectEquals(&parts[0], &whole)) s.coveredFrom = first;
        return;
      }
    }
    SDL_Surface* target = SDL_GetWindowSurface(s.window);
    if (!target) return;
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, px.width, px.height, 32, px.strideBytes, SDL_PIXELFORMAT_RGB888);
    if (!source) return;
    std::vector<SDL_Rect> updated;
    for (SDL_Rect d : dirty) {
      if (!SDL_IntersectRect(&d, &whole, &d)) continue;
      SDL_Rect to{d.x * scale_, d.y * scale_, d.w * scale_, d.h * scale_};
      SDL_Rect out = to;
      if (scale_ == 1)
        SDL_BlitSurface(source, &d, target, &out);
      else
        SDL_BlitScaled(source, &d, target, &out);
      SDL_Rect screen{0, 0, target->w, target->h};
      if (SDL_IntersectRect(&to, &screen, &to)) updated.push_back(to);
    }
    SDL_FreeSurface(source);
    if (!updated.empty()) SDL_UpdateWindowSurfaceRects(s.window, updated.data(), static_cast<int>(updated.size()));
  }

  HWND WindowOf(Uint32 id) const {
    auto it = byId_.find(id);
    return it == byId_.end() || !IsWindow(it->second) ? nullptr : it->second;
  }

  // A point of a desktop window, in the layer's screen pixels.
  POINT ScreenPoint(HWND hwnd, int x, int y) const {
    RECT r;
    GetWindowRect(hwnd, &r);
    return {r.left + static_cast<LONG>(std::floor(static_cast<double>(x) / scale_)),
            r.top + static_cast<LONG>(std::floor(static_cast<double>(y) / scale_))};
  }

  POINT GlobalPoint() const {
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return {x / scale_, y / scale_};
  }

  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_MOUSEMOTION:
        if (HWND h = WindowOf(e.motion.windowID)) InjectMouseMove(ScreenPoint(h, e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        HWND h = WindowOf(e.button.windowID);
        UINT button = e.button.button == SDL_BUTTON_LEFT     ? VK_LBUTTON
                      : e.button.button == SDL_BUTTON_RIGHT  ? VK_RBUTTON
                      : e.button.button == SDL_BUTTON_MIDDLE ? VK_MBUTTON
                                                             : 0;
        if (h && button) InjectMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN, ScreenPoint(h, e.button.x, e.button.y));
        break;
      }
      case SDL_MOUSEWHEEL: {
        int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (y) InjectMouseWheel(y * WHEEL_DELTA, GlobalPoint());
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        UINT vk = VirtualKeyFromSdl(e.key.keysym.sym);
        const bool reportedHeld = vk && std::erase(heldAtFocus_, vk) > 0;
        if (e.type == SDL_KEYDOWN && reportedHeld && lastNative_ == NativeEventKind::Key) {
          // Mended: a key pressed right after the focus came, read in one
          // batch with the focus change, was found down when SDL looked at
          // the keys for the focus, and reported held; its own press came
          // next as a repeat, so a lone Alt pressed then selected no menu
          // bar. The display system's press of it is its press here.
          InjectUnheardKeyUp(vk);
        } else if (e.type == SDL_KEYDOWN && HeldNotPressed(vk, e.key.repeat != 0)) {
          InjectHeldKey(vk);
          heldAtFocus_.push_back(vk);
          break;
        }
        if (e.type == SDL_KEYDOWN) {
          textFromKey_ = vk && KeyMakesText(vk);
          // With Ctrl or Alt held the key makes its own (system) character
          // or none; the text SDL reports for it is not another one.
          chordKey_ = vk && !textFromKey_ && (GetAsyncKeyState(VK_CONTROL) < 0 || GetAsyncKeyState(VK_MENU) < 0);
        } else {
          chordKey_ = false;  // its text, if any, came before the release
        }
        if (!vk) break;
        InjectKey(vk, e.type == SDL_KEYDOWN);
        break;
      }
      case SDL_TEXTINPUT:
        TypeText(e.text.text);
        break;
      case SDL_WINDOWEVENT:
        HandleWindowEvent(e.window);
        break;
      case SDL_SYSWMEVENT: {
        lastNative_ = NativeEventKindOf(&e);
        staleUnmap_ = nullptr;  // it named the SDL events of the native one before
        NativeExposure(e);
        unsigned long native = 0, lastRequest = 0;
        if (Unmapping(&e, &native, &lastRequest)) NoteUnmapping(native, lastRequest);
        break;
      }
      case SDL_CLIPBOARDUPDATE:  // fetched when the program asks
      default:
        break;
    }
  }

  // One WM_CHAR per code point, unless the key just pressed makes it.
  void TypeText(const char* utf8) {
    if (textFromKey_ || chordKey_) {
      textFromKey_ = chordKey_ = false;
      std::u32string chars = DecodeUtf8(utf8);
      if (chars.size() <= 1) return;
      for (size_t i = 1; i < chars.size(); ++i) InjectCharacter(chars[i]);
      return;
    }
    for (char32_t c : DecodeUtf8(utf8)) InjectCharacter(c);
  }

  static std::u32string DecodeUtf8(const char* s) {
    std::u32string out;
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
      char32_t c = *p;
      int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
      if (extra < 0) {
        ++p;
        continue;
      }
      c = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
      ++p;
      bool ok = true;
      for (int i = 0; i < extra; ++i, ++p) {
        if ((*p & 0xC0) != 0x80) {
          ok = false;
          break;
        }
        c = (c << 6) | (*p & 0x3F);
      }
      if (ok) out.push_back(c);
    }
    return out;
  }

  // The window's entry, null once the window went (a handler run since may
  // have destroyed it).
  Shown* Find(HWND h) {
    auto it = shown_.find(h);
    return it != shown_.end() && IsWindow(h) ? &it->second : nullptr;
  }

  // Applies a change the desktop made to the layer's window without telling
  // the desktop back; the handlers it runs may pump again.
  template <typename Change>
  void ApplyDesktopChange(HWND h, Change change) {
    const HWND outer = std::exchange(applyingDesktopChange_, h);
    ScopeExit restore([&] { applyingDesktopChange_ = outer; });
    change();
  }

  // Each case books the event in the window's entry before it runs the
  // layer's handlers, and looks the entry up again after them.
  void HandleWindowEvent(const SDL_WindowEvent& e) {
    HWND h = WindowOf(e.windowID);
    if (!h) return;
    Shown& s = shown_[h];
    switch (e.event) {
      case SDL_WINDOWEVENT_EXPOSED:
        if (!s.native) MarkAll(h, s);  // else the lost areas came as native events
        break;
      case SDL_WINDOWEVENT_MOVED: {
        POINT p{e.data1 / scale_, e.data2 / scale_};
        if (p.x == s.rect.left && p.y == s.rect.top) break;
        OffsetRect(&s.rect, p.x - s.rect.left, p.y - s.rect.top);
        ApplyDesktopChange(h, [&] {
          SetWindowPos(h, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        });
        if (Shown* now = Find(h)) GetWindowRect(h, &now->rect);
        break;
      }
      case SDL_WINDOWEVENT_SIZE_CHANGED: {
        int width = e.data1 / scale_, height = e.data2 / scale_;
        if (width == s.rect.right - s.rect.left && height == s.rect.bottom - s.rect.top) break;
        s.rect.right = s.rect.left + width;
        s.rect.bottom = s.rect.top + height;
        ApplyDesktopChange(h, [&] {
          SetWindowPos(h, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        });
        if (Shown* now = Find(h)) {
          GetWindowRect(h, &now->rect);
          MarkAll(h, *now);
        }
        break;
      }
      case SDL_WINDOWEVENT_MINIMIZED:
        // The X driver reports a window unmapped as minimised. A window we
        // hid ourselves, or a popup (which the desktop never minimises),
        // is not: taking it for minimised would keep it off the screen
        // when it is shown again.
        if (s.popup || !s.visible || staleUnmap_ == h) break;
        s.iconic = true;
        if (!IsIconic(h)) ShowWindow(h, SW_MINIMIZE);
        break;
      case SDL_WINDOWEVENT_RESTORED:
        s.iconic = false;
        MarkAll(h, s);
        if (IsIconic(h)) ShowWindow(h, SW_RESTORE);
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        // The keys held when the focus came are held before any handler
        // pumps again and reads their reports.
        SyncModifiers();
        if (!s.popup && !IsWindowEnabled(h)) {
          // The desktop gave the focus to a window that waits for its modal
          // dialog: the dialog comes up and keeps the focus.
          FocusModalWindowOf(h);
        } else if (!s.popup) {
          // Mended: keys read in one batch with a change of the desktop's
          // focus reached their window after the change had run: the window
          // heard that it lost the focus (and checked what it held) before
          // the last characters typed into it came. The change waits behind
          // the input read before it.
          // Mended: the focus gone to another program and come back within
          // one batch left the window active throughout, so it never heard
          // of the change: a lone Alt's menu bar stayed selected and took
          // the keys typed next. The window read losing the focus first
          // loses the activation and takes it again, as when the two come
          // in batches of their own.
          const bool lostFirst = std::erase(focusLost_, h) > 0;
          ApplyAfterQueuedInput([h, lostFirst] {
            if (!IsWindow(h)) return;
            if (lostFirst && GetActiveWindow() == h) SetActiveWindow(nullptr);
            if (IsWindow(h) && GetActiveWindow() != h) SetActiveWindow(h);
          });
        }
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        // Mended: a window that is no longer the active one (a closed modal
        // dialog, whose owner the program has activated since) losing the
        // desktop's focus leaves the activation alone; the focus follows
        // the active window below. Deactivating there left the program
        // without an active window and without keys. Whether it is the
        // active one is asked when the change is applied, after the changes
        // read before it.
        if (!s.popup) focusLost_.push_back(h);
        break;
      case SDL_WINDOWEVENT_LEAVE:
        if (!GetCapture()) InjectMouseMove(GlobalPoint());
        break;
      case SDL_WINDOWEVENT_CLOSE:
        // Mended: the close request read in one batch with keys typed
        // before it was posted at once, and posted messages go before
        // input: its question came up first and the keys typed before it
        // answered it (a Return typed to end a cell's edit said Yes to the
        // exit question). The request waits behind the input read before
        // it.
        // Mended: a window that waits for its modal dialog takes no close
        // request (it would ask its questions over the running dialog and
        // act underneath it); the dialog comes forward instead. Whether it
        // waits is asked when the request is applied.
        ApplyAfterQueuedInput([h, popup = s.popup] {
          if (!IsWindow(h)) return;
          if (!popup && !IsWindowEnabled(h)) {
            if (auto* display = dynamic_cast<SdlDisplay*>(&CurrentDisplay()))
              display->FocusModalWindowOf(h);
            return;
          }
          PostMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
        });
        break;
      default: break;
    }
  }

  // Whether SDL's word that a modifier went down is its report of a key
  // already held (pressed while another window had the focus), not a press:
  // SDL makes such reports when one of our windows takes the focus, after
  // the display system's notice of the focus instead of a key event of its
  // own; and a modifier the key state already holds cannot go down again
  // without going up first (a held key's repeats say so).
  // Mended: a dialog that closes (or opens) while its Alt or Ctrl is still
  // held gave the window taking the focus a press of it that nobody made;
  // Alt's release then selected its menu bar, and the next keys went there.
  bool HeldNotPressed(UINT vk, bool repeat) const {
    if (repeat || !IsSideModifier(vk)) return false;
    return lastNative_ == NativeEventKind::Other || GetAsyncKeyState(static_cast<int>(vk)) < 0;
  }

  static bool IsSideModifier(UINT vk) {
    return vk == VK_LSHIFT || vk == VK_RSHIFT || vk == VK_LCONTROL || vk == VK_RCONTROL || vk == VK_LMENU ||
           vk == VK_RMENU;
  }

  // Keys let go of while another program had the focus would stay down;
  // those held when the focus comes are held, not pressed here.
  void SyncModifiers() {
    SDL_Keymod mod = SDL_GetModState();
    const struct {
      UINT vk;
      SDL_Keymod mask;
    } sides[] = {{VK_LSHIFT, KMOD_LSHIFT}, {VK_RSHIFT, KMOD_RSHIFT}, {VK_LCONTROL, KMOD_LCTRL},
                 {VK_RCONTROL, KMOD_RCTRL}, {VK_LMENU, KMOD_LALT},   {VK_RMENU, KMOD_RALT}};
    for (const auto& side : sides) {
      bool layerDown = GetAsyncKeyState(static_cast<int>(side.vk)) < 0;
      bool down = (mod & side.mask) != 0;
      if (layerDown == down) continue;
      if (down) {
        InjectHeldKey(side.vk);
        heldAtFocus_.push_back(side.vk);
      } else {
        InjectKey(side.vk, false);
      }
    }
  }

  // What the program changed on its side: the cursor, the capture, window
  // titles, the active window.
  void FollowLayerState() {
    HCURSOR cursor = GetCursor();
    int shown = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    bool visible = cursor && shown >= 0;
    if (visible != cursorVisible_) {
      SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
      cursorVisible_ = visible;
    }
    if (visible && cursor != cursor_) {
      cursor_ = cursor;
      SDL_Cursor* sdl = ColourCursorFor(cursor);
      if (!sdl) {
        SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
        std::string name = CursorName(cursor);
        for (const CursorMap& c : kCursors)
          if (name == c.name) id = c.sdl;
        SDL_Cursor*& system = cursors_[id];
        if (!system) system = SDL_CreateSystemCursor(id);
        sdl = system;
      }
      if (sdl) SDL_SetCursor(sdl);
    }
    bool captured = GetCapture() != nullptr;
    if (captured != captured_) {
      SDL_CaptureMouse(captured ? SDL_TRUE : SDL_FALSE);
      captured_ = captured;
    }
    // Taken before anything is sent: a handler may make or destroy windows.
    std::vector<HWND> shownNow;
    for (auto& [hwnd, s] : shown_)
      if (s.window && s.visible) shownNow.push_back(hwnd);
    for (HWND hwnd : shownNow) {
      Shown* s = Find(hwnd);
      if (!s || !s->visible) continue;
      std::string title = GetWindowText(hwnd);
      if (title != SDL_GetWindowTitle(s->window)) SDL_SetWindowTitle(s->window, title.c_str());
      // The window's icon goes to the desktop (task bars, window lists).
      auto icon = reinterpret_cast<HICON>(SendMessage(hwnd, WM_GETICON, ICON_BIG, 0));
      s = Find(hwnd);
      if (s && icon != s->icon) {
        s->icon = icon;
        CursorImage image;
        if (icon && GetCursorImage(icon, &image) && image.width > 0 && image.height > 0) {
          SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(image.argb.data(), image.width, image.height, 32,
                                                                     image.width * 4, SDL_PIXELFORMAT_ARGB8888);
          if (picture) {
            SDL_SetWindowIcon(s->window, picture);
            SDL_FreeSurface(picture);
          }
        }
      }
    }
    HWND active = GetActiveWindow();
    if (active != active_) {
      active_ = active;
      auto it = shown_.find(active);
      if (it != shown_.end() && it->second.window && it->second.visible && !it->second.popup &&
          SDL_GetKeyboardFocus() != it->second.window) {
        SDL_RaiseWindow(it->second.window);
        // Without a window manager raising hands out no focus (and a
        // window that had it, hidden now, left it nowhere).
        SDL_SetWindowInputFocus(it->second.window);
      }
    }
  }

  // An owned window's desktop window belongs to its owner's: the window
  // manager keeps it above the owner. A window with a caption is a dialog.
  void TieToOwner(HWND hwnd, Shown& s) {
    HWND owner = GetWindow(hwnd, GW_OWNER);
    auto it = owner ? shown_.find(owner) : shown_.end();
    SDL_Window* ownerWindow = it != shown_.end() ? it->second.window : nullptr;
    if (ownerWindow == s.owner) return;
    s.owner = ownerWindow;
    SetWindowOwner(s.window, ownerWindow, ownerWindow && !s.popup);
  }

  void FocusModalWindowOf(HWND disabled) {
    HWND modal = GetWindow(disabled, GW_ENABLEDPOPUP);
    if (!modal) modal = GetActiveWindow();
    auto it = modal && modal != disabled ? shown_.find(modal) : shown_.end();
    if (it == shown_.end() || !it->second.window || !it->second.visible || it->second.popup) return;
    SDL_RaiseWindow(it->second.window);
    SDL_SetWindowInputFocus(it->second.window);
  }

  // Gives the input focus back from a popup just shown to the window that
  // had it, or to the active window.
  void KeepFocusOff(SDL_Window* popup, SDL_Window* focused) {
    SDL_Window* back = focused && focused != popup ? focused : nullptr;
    if (!back) {
      auto it = shown_.find(GetActiveWindow());
      if (it != shown_.end() && it->second.visible && !it->second.popup) back = it->second.window;
    }
    if (back) SDL_SetWindowInputFocus(back);
  }

  // Kept per handle; a destroyed cursor's SDL cursor goes with the backend
  // (handles are never reused, so it cannot stand for another).
  SDL_Cursor* ColourCursorFor(HCURSOR cursor) {
    auto it = colourCursors_.find(cursor);
    if (it != colourCursors_.end()) return it->second;
    SDL_Cursor* made = ColourCursor(cursor, scale_);
    if (made) colourCursors_[cursor] = made;
    return made;
  }

  struct Spare {
    SDL_Window* window;
    Uint32 flags;
    SDL_Window* owner;  // the one it is still tied to
  };

  int scale_;
  sys::FileDescriptor timerFd_;
  std::vector<Spare> spares_;
  SIZE oldScreen_{};
  RECT oldWorkArea_{};
  std::unordered_map<HWND, Shown> shown_;
  std::unordered_map<Uint32, HWND> byId_;
  std::unordered_map<int, SDL_Cursor*> cursors_;
  std::unordered_map<HCURSOR, SDL_Cursor*> colourCursors_;
  HWND applyingDesktopChange_ = nullptr;
  HWND active_ = nullptr;
  HCURSOR cursor_ = nullptr;
  bool cursorVisible_ = true;
  bool captured_ = false;
  std::vector<HWND> focusLost_;  // windows that lost the desktop's focus in this level's batch
  UINT_PTR mapTimer_ = 0;  // asks again for windows not shown yet
  HWND staleUnmap_ = nullptr;  // the window of the native event read last, when it is an unmapping that is over
  // Keys reported held when the focus came, not pressed or let go since.
  std::vector<UINT> heldAtFocus_;
  bool textFromKey_ = false;
  bool chordKey_ = false;
  NativeEventKind lastNative_ = NativeEventKind::Unknown;  // the display system's event taken last
  int connectionFd_ = -1;  // the display connection, once a window shows which
};

}  // namespace

DisplayKind ChooseDisplayKind(const char* forced, bool displayPresent) {
  if (forced && *forced) {
    std::string f = forced;
    if (f == "sdl") return DisplayKind::Sdl;
    if (f == "headless") return DisplayKind::Headless;
    throw Exception("VXN_DISPLAY must be \"sdl\" or \"headless\", not \"" + f + "\"");
  }
  return displayPresent ? DisplayKind::Sdl : DisplayKind::Headless;
}

int PresentScale(const char* forced, float displayDpi) {
  if (forced && *forced) {
    int n = std::atoi(forced);
    if (n >= 1 && n <= 4) return n;
  }
  if (!(displayDpi > 0)) return 1;
  return std::clamp(static_cast<int>(std::lround(displayDpi / 96.0f)), 1, 4);
}

UINT VirtualKeyFromSdl(int sdlKeycode) {
  if (sdlKeycode >= 'a' && sdlKeycode <= 'z') return static_cast<UINT>(sdlKeycode - 'a' + 'A');
  if (sdlKeycode >= '0' && sdlKeycode <= '9') return static_cast<UINT>(sdlKeycode);
  if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12) return VK_F1 + static_cast<UINT>(sdlKeycode - SDLK_F1);
  if (sdlKeycode >= SDLK_KP_1 && sdlKeycode <= SDLK_KP_9) return VK_NUMPAD0 + 1 + static_cast<UINT>(sdlKeycode - SDLK_KP_1);
  if (sdlKeycode == SDLK_KP_0) return VK_NUMPAD0;
  for (const KeyMap& k : kKeys)
    if (k.sdl == sdlKeycode) return k.vk;
  return 0;
}

std::unique_ptr<DisplayBackend> OpenSdlDisplay(std::string* error) {
  // The layer makes its own double clicks and keeps its own activation; the
  // first click into a window must reach it.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Surfaces go to the window through the plain framebuffer: a renderer
  // behind it would re-create each desktop window on first present.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // SIGINT and SIGTERM are the program's own to handle (they close it
  // cleanly); SDL would turn them into a quit event nobody reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const bool hasX = x && *x, hasWayland = wayland && *wayland;
  // Only the kind of display the environment names is tried: trying the
  // others when it does not answer says only why those failed.
  const char* only = asked && *asked ? nullptr : hasX && !hasWayland ? "x11" : hasWayland && !hasX ? "wayland" : nullptr;
  if (only)
    SDL_SetHint(SDL_HINT_VIDEODRIVER, only);
  else
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  const std::string unanswered = std::string("no display server answered (DISPLAY \"") + (x ? x : "") +
                                 "\", WAYLAND_DISPLAY \"" + (wayland ? wayland : "") + "\")";
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = asked && *asked ? std::string(SDL_GetError()) : unanswered;
    return nullptr;
  }
  // Mended: when no display server answers, SDL goes on to drivers that draw
  // nowhere, and the program ran with no window anyone could see. Those
  // drivers are taken only when asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
      !(asked && *asked)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (error) *error = unanswered;
    return nullptr;
  }
  float dpi = 0;
  if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) != 0) dpi = 0;
  int scale = PresentScale(std::getenv("VXN_SCALE"), dpi);
  // Without the timer the display is still pumped whenever a message comes.
  sys::CallResult timer = sys::PeriodicTimer(kPumpIntervalNs, TFD_NONBLOCK | TFD_CLOEXEC);
  SDL_StartTextInput();
  ReceiveNativeEvents();
  EndProgramWhenDisplayIsLost();
  return std::make_unique<SdlDisplay>(scale, sys::FileDescriptor(timer ? static_cast<int>(timer.Value) : -1));
}

const char* InstallDisplayForEnvironment() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  bool present = (x && *x) || (wayland && *wayland);
  const char* forced = std::getenv("VXN_DISPLAY");
  // Mended: without a display it could open, and without headless asked
  // for, the program ran with windows nobody could see (or answer), and
  // said nothing; now it says so and does not start.
  const bool headlessAsked = forced && *forced;
  if (ChooseDisplayKind(forced, present) == DisplayKind::Headless) {
    if (!headlessAsked)
      throw Exception("cannot open display: no display is named (DISPLAY and WAYLAND_DISPLAY are not set); "
                      "VXN_DISPLAY=headless runs without one");
    InstallDisplay(nullptr);
    return CurrentDisplay().Name();
  }
  std::string error;
  std::unique_ptr<DisplayBackend> sdl = OpenSdlDisplay(&error);
  if (!sdl) throw Exception("cannot open display: " + error);
  InstallDisplay(std::move(sdl));
  return CurrentDisplay().Name();
}

}  // namespace win
