/*
 * Keeps an in-process model of windows: a global handle table of Window records, a class table and
 * an atom table, each behind its own mutex. Windows form a tree under two roots, a desktop whose
 * children are the top-level windows and a hidden root for message-only windows; the order of each
 * children vector is the z-order, top first. Creation, placement, showing and destruction drive
 * the window procedure through SendMessage in a fixed sequence, and after every send the handle is
 * looked up again because a handler may have destroyed the window. Top-level windows under the
 * desktop get a pixel surface kept the size of their rectangle, and the layer extensions and the
 * current display are told of placement, activation and destruction. Failures set a per-thread
 * last error.
 */
#include "platform/win/Windows.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/win/Display.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiRegions.h"
#include "platform/win/GdiSurface.h"
#include "platform/win/Messages.h"
#include "platform/win/NonClient.h"
#include "platform/win/SysColors.h"
#include "platform/win/SysParams.h"
#include "platform/win/WindowsPrivate.h"

namespace win {

using namespace wnd;

namespace {

// Per thread, so a failure on one thread never shows up in another thread's GetLastError.
thread_local DWORD lastError = ERROR_SUCCESS;

// Where Windows parks minimized top-level windows.
constexpr int kIconicPosition = -32000;

// ASCII-only case folding: only A to Z are lowered, so other bytes, UTF-8 included, must match
// exactly. "Edit" and "EDIT" match; texts of different length fail before the loop.
bool SameText(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// A pointer value below 0x10000 carries an atom in its low word instead of pointing at text, so
// such a name must never be dereferenced.
bool IsAtomName(const char* name) { return reinterpret_cast<uintptr_t>(name) < 0x10000; }

// Handles are the map keys. nextHandle only grows (by 4 per window), so a freed handle's value is
// not handed out again until the counter wraps.
struct WindowTable {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::unique_ptr<Window>> windows;  // the records, by handle
  uintptr_t nextHandle = 0x10020;
};

// Never deleted, so no static destructor tears the table down while other threads still look
// windows up at exit.
WindowTable& WindowsTable() {
  static WindowTable* table = new WindowTable;  // outlives every thread's queue
  return *table;
}

// Its lock also guards each class's windows count, which CreateWindowEx raises, FreeWindow lowers
// and UnregisterClass checks.
struct ClassTable {
  std::mutex lock;
  std::vector<std::unique_ptr<WindowClass>> classes;
};

ClassTable& Classes() {
  static ClassTable* table = new ClassTable;
  return *table;
}

// Names are only appended, never removed, so an atom keeps its name for the life of the process.
struct AtomTable {
  std::mutex lock;
  std::vector<std::string> names;  // index + 0xC000
};

AtomTable& Atoms() {
  static AtomTable* table = new AtomTable;
  return *table;
}

// Zero until the first CreateWindowEx; the first thread to create a window claims it by
// compare-exchange and keeps it.
std::atomic<DWORD> uiThread{0};

// The cursor position is read and written from several threads, so every access goes through this
// lock.
std::mutex cursorLock;
POINT cursor;

// Linear search under the class lock; the pointer returned stays valid until UnregisterClass
// erases the class.
WindowClass* FindClass(const char* name) {
  ClassTable& t = Classes();
  std::lock_guard<std::mutex> g(t.lock);
  for (auto& c : t.classes) {
    if (IsAtomName(name) ? c->atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(name)) : SameText(c->name, name))
      return c.get();
  }
  return nullptr;
}

// The table takes the record; it lives until Unregister hands it back.
Window* Register(std::unique_ptr<Window> record) {
  // The handle is taken and advanced under the lock, so two threads never get the same one: the
  // first window registered gets 0x10020, the next 0x10024.
  WindowTable& t = WindowsTable();
  std::lock_guard<std::mutex> g(t.lock);
  uintptr_t h = t.nextHandle;
  t.nextHandle += 4;
  record->handle = reinterpret_cast<HWND>(h);
  Window* w = record.get();
  t.windows[h] = std::move(record);
  return w;
}

// Gives ownership back so the caller chooses when the record dies; a window already removed gives
// null.
std::unique_ptr<Window> Unregister(Window* w) {
  WindowTable& t = WindowsTable();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.windows.find(reinterpret_cast<uintptr_t>(w->handle));
  if (it == t.windows.end()) return nullptr;
  std::unique_ptr<Window> record = std::move(it->second);
  t.windows.erase(it);
  return record;
}

// Installed as the system colour hook when the desktop is first made; each top-level window is
// notified without waiting, then the layer's hook runs.
void SendSysColorChange() {
  for (Window* w : TopLevelWindows()) SendNotifyMessage(w->handle, WM_SYSCOLORCHANGE, 0, 0);
  if (LayerExtensions().sysColorsChanged) LayerExtensions().sysColorsChanged();
}

// Roots have no class and no parent; GetClassName and IsRoot rely on that.
Window* MakeRoot() {
  auto w = std::make_unique<Window>();
  w->style = WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_POPUP;
  return Register(std::move(w));
}

int WidthOf(const RECT& r) { return r.right - r.left; }
int HeightOf(const RECT& r) { return r.bottom - r.top; }

void OffsetRectBy(RECT& r, int dx, int dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
}

// Half-open: the right and bottom edges are outside, so {0,0,10,10} holds (9,9) but not (10,0).
bool InRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool IsRoot(const Window* w) { return w == Desktop() || w == MessageRoot(); }

// Lookup that also records ERROR_INVALID_WINDOW_HANDLE, for the public calls that must report a
// bad handle.
Window* Valid(HWND hwnd) {
  Window* w = Lookup(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// Message-only windows are top-level too but never reach the screen, so only the desktop's
// children get a surface.
bool HasSurface(const Window* w) { return IsTopLevel(w) && w->parent != MessageRoot(); }

// Makes a top-level window's surface the size of its window rectangle; what
// was drawn stays where it was.
void ResizeSurface(Window* w) {
  // Negative sizes count as 0. The new buffer is filled with 0x00FFFFFF and the overlapping
  // top-left block is copied row by row: going from 100x50 to 80x60, rows 0 to 49 keep their first
  // 80 pixels and rows 50 to 59 are fill. The generation count lets users of the surface see that
  // its buffer changed.
  int width = std::max(0, WidthOf(w->rect)), height = std::max(0, HeightOf(w->rect));
  if (!w->surface) w->surface = std::make_unique<BackingSurface>();
  BackingSurface& s = *w->surface;
  if (s.width == width && s.height == height) return;
  decltype(s.pixels) pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0x00FFFFFF);
  for (int y = 0; y < std::min(height, s.height); ++y)
    std::copy_n(&s.pixels[static_cast<size_t>(y) * static_cast<size_t>(s.width)], std::min(width, s.width),
                &pixels[static_cast<size_t>(y) * static_cast<size_t>(width)]);
  s.pixels = std::move(pixels);
  s.width = width;
  s.height = height;
  ++s.generation;
}

// Keeps a top-level window's surface in step with its rectangle. A window
// that is hidden and has drawn nothing gets its surface only when something
// draws on it or shows it: a form is sized several times while it loads, and
// each full-size surface made and filled on the way would be thrown away.
void SyncSurface(Window* w) {
  // A window that stopped being a desktop child, for example through SetParent, loses its surface
  // here.
  if (!HasSurface(w)) {
    w->surface.reset();
    return;
  }
  if (!w->surface && !(w->style & WS_VISIBLE)) return;
  ResizeSurface(w);
}

// Topmost windows always form a prefix of the desktop's list, so the first non-topmost index is
// the size of the topmost band.
size_t FirstNonTopmost(const std::vector<Window*>& v) {
  size_t i = 0;
  while (i < v.size() && (v[i]->exStyle & WS_EX_TOPMOST)) ++i;
  return i;
}

// Puts w among its siblings below `after` (HWND_TOP, HWND_BOTTOM or a
// sibling). Top-level windows keep the topmost ones above the rest.
void Link(Window* w, HWND after) {
  // Message-only windows may belong to other threads than the user
  // interface's, so the roots' lists change under the table's lock.
  std::unique_lock<std::mutex> guard(WindowsTable().lock, std::defer_lock);
  // A parent without a parent is one of the two roots, whose lists other threads may touch; deeper
  // lists are left unlocked.
  if (!w->parent->parent) guard.lock();
  auto& v = w->parent->children;
  bool banded = w->parent == Desktop();
  bool topmost = banded && (w->exStyle & WS_EX_TOPMOST);
  size_t pos = 0;
  // HWND_TOP keeps pos 0, HWND_BOTTOM appends, a sibling puts w right after it, and a sibling not
  // in the list falls back to the top.
  if (after == HWND_BOTTOM) {
    pos = v.size();
  } else if (after != HWND_TOP) {
    auto it = std::find_if(v.begin(), v.end(), [&](Window* s) { return s->handle == after; });
    pos = it == v.end() ? 0 : static_cast<size_t>(it - v.begin()) + 1;
  }
  // Keeps the bands apart: with [T1, T2, A, B] (band 2), a non-topmost window sent to HWND_TOP
  // lands at 2, below T2, and a topmost one sent to HWND_BOTTOM is pulled up to 2 as well.
  if (banded) {
    size_t band = FirstNonTopmost(v);
    pos = topmost ? std::min(pos, band) : std::max(pos, band);
  }
  v.insert(v.begin() + static_cast<std::ptrdiff_t>(pos), w);
}

// Same locking rule as Link; a window missing from the list leaves it unchanged.
void Unlink(Window* w) {
  std::unique_lock<std::mutex> guard(WindowsTable().lock, std::defer_lock);
  if (!w->parent->parent) guard.lock();
  auto& v = w->parent->children;
  v.erase(std::remove(v.begin(), v.end(), w), v.end());
}

// On the desktop HWND_TOPMOST and HWND_NOTOPMOST set or clear the flag and then act as HWND_TOP,
// and HWND_BOTTOM clears it so the window may sit in the lower band; for other parents both
// special values simply mean the top.
void Restack(Window* w, HWND after, UINT flags) {
  if (w->parent == Desktop()) {
    if (after == HWND_TOPMOST) {
      w->exStyle |= WS_EX_TOPMOST;
      after = HWND_TOP;
    } else if (after == HWND_NOTOPMOST) {
      w->exStyle &= ~WS_EX_TOPMOST;
      after = HWND_TOP;
    } else if (after == HWND_BOTTOM) {
      w->exStyle &= ~WS_EX_TOPMOST;
    }
  } else if (after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    after = HWND_TOP;
  }
  Unlink(w);
  Link(w, after);
  // Owned windows stay above their owner, and a topmost owner makes them
  // topmost too.
  if (w->parent == Desktop() && after == HWND_TOP && !(flags & SWP_NOOWNERZORDER)) {
    // The owned windows are gathered in z-order and each is put directly in front of w, working
    // from the last; with owned [O1, O2] the list ends as [O2, O1, w]. These inserts bypass Link's
    // band check, which holds because a topmost owner makes its owned windows topmost first.
    std::vector<Window*> owned;
    for (Window* s : w->parent->children)
      if (s->owner == w) owned.push_back(s);
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
      Window* o = *it;
      if (w->exStyle & WS_EX_TOPMOST) o->exStyle |= WS_EX_TOPMOST;
      Unlink(o);
      auto& v = w->parent->children;
      auto at = std::find(v.begin(), v.end(), w);
      v.insert(at, o);
    }
  }
}

// The area is the screen for top-level windows and the parent's client for children. The frame
// width comes from laying out a 1000x1000 probe with WS_MINIMIZE removed (a minimized layout is
// empty), and the maximized size overhangs by one frame on each side: with a frame of 8 on a
// 1920x1080 screen it is 1936x1096 at (-8,-8).
MINMAXINFO DefaultMinMax(Window* w) {
  RECT area = w->parent == Desktop() || w->parent == MessageRoot() ? RECT{0, 0, GetScreenSize().cx, GetScreenSize().cy}
                                                                     : RECT{0, 0, WidthOf(w->parent->client),
                                                                            HeightOf(w->parent->client)};
  RECT probe{0, 0, 1000, 1000};
  RECT c = DefaultClientRect(w->style & ~WS_MINIMIZE, w->exStyle, probe);
  int frame = c.left;
  MINMAXINFO mm;
  mm.ptMaxSize = {WidthOf(area) + 2 * frame, HeightOf(area) + 2 * frame};
  mm.ptMaxPosition = {area.left - frame, area.top - frame};
  mm.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mm.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  return mm;
}

// Size limits apply to windows with a sizing frame and to overlapped ones, which have neither
// WS_POPUP nor WS_CHILD.
bool HasMinMax(DWORD style) { return (style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD)); }

// The window may edit the defaults in WM_GETMINMAXINFO; since the handler may destroy it, callers
// look the handle up again afterwards.
MINMAXINFO QueryMinMax(HWND hwnd, Window* w) {
  MINMAXINFO mm = DefaultMinMax(w);
  SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
  return mm;
}

WPARAM SizeType(const Window* w) {
  if (w->style & WS_MINIMIZE) return SIZE_MINIMIZED;
  if (w->style & WS_MAXIMIZE) return SIZE_MAXIMIZED;
  return SIZE_RESTORED;
}

// Each coordinate keeps only its low 16 bits: -8 travels as 0xFFF8, which a receiver reading a
// signed short gets back as -8.
LPARAM PackPoint(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// Walks up the chain of child windows, each one telling its own parent; it stops at a window that
// is not a child, that has WS_EX_NOPARENTNOTIFY, or whose parent is a root. wParam carries the
// event and the id of the window one level below the receiver, lParam that window's handle.
void SendParentNotify(HWND hwnd, UINT event) {
  for (;;) {
    Window* w = Lookup(hwnd);
    if (!w || !w->IsChild() || (w->exStyle & WS_EX_NOPARENTNOTIFY) || !w->parent || IsRoot(w->parent)) return;
    HWND parent = w->parent->handle;
    SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(static_cast<WORD>(event), static_cast<WORD>(w->id)),
                reinterpret_cast<LPARAM>(hwnd));
    hwnd = parent;
  }
}

// Depth first, each window before its children; callers work from this handle snapshot so
// callbacks may change the tree.
void CollectDescendants(Window* w, std::vector<HWND>& out) {
  for (Window* c : w->children) {
    out.push_back(c->handle);
    CollectDescendants(c, out);
  }
}

// The parent gets WM_DESTROY before its children, and the children are listed after its handler
// returns, so children it made there are destroyed too. The destroying flag makes DestroyWindow
// calls from the handlers return at once.
void SendDestroy(HWND hwnd) {
  Window* w = Lookup(hwnd);
  if (!w) return;
  w->destroying = true;
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  w = Lookup(hwnd);
  if (!w) return;
  std::vector<HWND> children;
  for (Window* c : w->children) children.push_back(c->handle);
  for (HWND c : children) SendDestroy(c);
}

void FreeWindow(Window* w);

// Children first, so a parent's WM_NCDESTROY comes after all of theirs; its queued messages are
// dropped before the message, and the record is freed only if the handler left it alive.
void SendNcDestroyAndFree(HWND hwnd) {
  Window* w = Lookup(hwnd);
  if (!w) return;
  std::vector<HWND> children;
  for (Window* c : w->children) children.push_back(c->handle);
  for (HWND c : children) SendNcDestroyAndFree(c);
  ForgetWindowMessages(hwnd);
  SendMessage(hwnd, WM_NCDESTROY, 0, 0);
  w = Lookup(hwnd);
  if (w) FreeWindow(w);
}

// The handle is saved because freeing the record ends w, and the display is told of the handle
// afterwards.
void FreeWindow(Window* w) {
  bool topLevel = IsTopLevel(w);
  HWND hwnd = w->handle;
  // Children that a WM_NCDESTROY handler made late go with their parent.
  while (!w->children.empty()) FreeWindow(w->children.front());
  Unlink(w);
  // Owner links in the other top-level windows are cleared so that none points at the freed
  // record.
  for (Window* t : TopLevelWindows())
    if (t->owner == w) t->owner = nullptr;
  std::unique_ptr<Window> record = Unregister(w);
  if (w->cls) {
    std::lock_guard<std::mutex> g(Classes().lock);
    // Lowering the count under the class lock is what lets UnregisterClass succeed once the last
    // window is gone.
    --w->cls->windows;
  }
  if (w->region) DeleteObject(w->region);
  // The record, and with it w, is destroyed here; nothing below may touch w.
  record.reset();
  if (topLevel) CurrentDisplay().TopLevelDestroyed(hwnd);
}

// The layer hears of every placement; the display only of windows whose parent is the desktop.
void NotifyPlacement(Window* w, const RECT& oldScreen, UINT flags) {
  if (LayerExtensions().windowPosChanged) LayerExtensions().windowPosChanged(w->handle, oldScreen, flags);
  if (IsTopLevel(w) && w->parent == Desktop()) CurrentDisplay().TopLevelChanged(w->handle);
}

}  // namespace

// Internals -----------------------------------------------------------------------

namespace wnd {

// The pointer is returned after the lock is released and is valid only until the window is freed,
// which any SendMessage may cause.
Window* Lookup(HWND hwnd) {
  if (!hwnd) return nullptr;
  WindowTable& t = WindowsTable();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.windows.find(reinterpret_cast<uintptr_t>(hwnd));
  return it == t.windows.end() ? nullptr : it->second.get();
}

// The queue is shared, so a caller's copy stays alive even if the window is freed right after.
std::shared_ptr<ThreadQueue> QueueOfWindow(HWND hwnd, DWORD* threadId) {
  WindowTable& t = WindowsTable();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.windows.find(reinterpret_cast<uintptr_t>(hwnd));
  if (it == t.windows.end()) return nullptr;
  if (threadId) *threadId = it->second->threadId;
  return it->second->queue;
}

// The system colour hook is installed once, with the desktop; its rectangles are refreshed from
// the screen size on every call, so a size change is picked up by the next caller.
Window* Desktop() {
  static Window* desktop = [] {
    Window* d = MakeRoot();
    SetSysColorChangeHook(SendSysColorChange);
    return d;
  }();
  SIZE s = GetScreenSize();
  desktop->rect = desktop->client = RECT{0, 0, s.cx, s.cy};
  return desktop;
}

// Hidden, so IsWindowVisible never reports a message-only window as visible.
Window* MessageRoot() {
  static Window* root = [] {
    Window* r = MakeRoot();
    r->style &= ~WS_VISIBLE;
    return r;
  }();
  return root;
}

bool IsTopLevel(const Window* w) { return w->parent == Desktop() || w->parent == MessageRoot(); }

// Climbs until a top-level window; a root has no parent and comes back as itself.
Window* TopLevelOf(Window* w) {
  while (w && !IsTopLevel(w) && w->parent) w = w->parent;
  return w;
}

// A window's client rectangle is kept in its parent's client coordinates, so the origins add up
// the chain: a top-level client at (8,31) with a child client at (10,20) puts the child's origin
// at (18,51).
POINT ClientOrigin(const Window* w) {
  if (!w->parent) return {0, 0};
  POINT p = ClientOrigin(w->parent);
  return {p.x + w->client.left, p.y + w->client.top};
}

RECT ScreenWindowRect(const Window* w) {
  if (!w->parent) return w->rect;
  POINT p = ClientOrigin(w->parent);
  RECT r = w->rect;
  OffsetRectBy(r, p.x, p.y);
  return r;
}

RECT ScreenClientRect(const Window* w) {
  if (!w->parent) return w->client;
  POINT p = ClientOrigin(w->parent);
  RECT r = w->client;
  OffsetRectBy(r, p.x, p.y);
  return r;
}

// A minimized window's client area collapses to an empty rectangle at its top-left corner.
RECT DefaultClientRect(DWORD style, DWORD exStyle, const RECT& r) {
  RECT c = r;
  if (style & WS_MINIMIZE) {
    c.right = c.left;
    c.bottom = c.top;
    return c;
  }
  // The frame's own layout, so that hit testing and painting agree with it
  // and it follows the system's metrics.
  NonClientLayout l = LayoutNonClient(style, exStyle, c.right - c.left, c.bottom - c.top);
  return RECT{c.left + l.client.left, c.top + l.client.top, c.left + l.client.right, c.top + l.client.bottom};
}

// A copy of the desktop's list, so callers can walk it while windows are made or destroyed;
// message-only windows are not in it.
std::vector<Window*> TopLevelWindows() { return Desktop()->children; }

// Names match case-insensitively, so a name seen before gets its old atom. At most 0x3FFF names
// are kept, so atoms stay between 0xC000 and 0xFFFE; past that the answer is 0.
ATOM GlobalAtom(const std::string& name) {
  AtomTable& t = Atoms();
  std::lock_guard<std::mutex> g(t.lock);
  for (size_t i = 0; i < t.names.size(); ++i)
    if (SameText(t.names[i], name.c_str())) return static_cast<ATOM>(0xC000 + i);
  if (t.names.size() >= 0x3FFF) return 0;
  t.names.push_back(name);
  return static_cast<ATOM>(0xC000 + t.names.size() - 1);
}

// Every hook is optional and every caller checks it for null before calling.
Extensions& LayerExtensions() {
  static Extensions extensions;
  return extensions;
}

POINT CursorPosition() {
  std::lock_guard<std::mutex> g(cursorLock);
  return cursor;
}

void SetCursorPosition(POINT pt) {
  std::lock_guard<std::mutex> g(cursorLock);
  cursor = pt;
}

DWORD UserInterfaceThreadId() { return uiThread.load(); }

// The drawing path: it makes or resizes the surface on demand, which is where a window that
// SyncSurface left without one finally gets it.
BackingSurface* SurfaceOf(Window* topLevel) {
  if (!topLevel || !HasSurface(topLevel)) return nullptr;
  ResizeSurface(topLevel);
  return topLevel->surface.get();
}

}  // namespace wnd

// Errors and threads -----------------------------------------------------------------

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD error) { lastError = error; }

// The kernel's thread id, fetched once per thread and cached.
DWORD GetCurrentThreadId() {
  thread_local DWORD id = static_cast<DWORD>(::syscall(SYS_gettid));
  return id;
}

// Classes ---------------------------------------------------------------------------

ATOM RegisterClassEx(const WNDCLASSEX* wc) {
  // Names given as atoms, empty names and negative extra sizes are refused.
  if (!wc || !wc->lpszClassName || IsAtomName(wc->lpszClassName) || !*wc->lpszClassName || wc->cbClsExtra < 0 ||
      wc->cbWndExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Class names are unique without regard to case, so "Edit" and "EDIT" cannot both be registered.
  if (FindClass(wc->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_unique<WindowClass>();
  c->name = wc->lpszClassName;
  c->atom = GlobalAtom(c->name);
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->clsExtra = wc->cbClsExtra;
  c->wndExtra = wc->cbWndExtra;
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->iconSm = wc->hIconSm;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  // A menu name given as an atom is not kept.
  if (wc->lpszMenuName && !IsAtomName(wc->lpszMenuName)) c->menuName = wc->lpszMenuName;
  c->extra.assign(static_cast<size_t>(wc->cbClsExtra), 0);
  ATOM atom = c->atom;
  std::lock_guard<std::mutex> g(Classes().lock);
  Classes().classes.push_back(std::move(c));
  return atom;
}

// The instance is not looked at; a class that still has windows stays registered.
BOOL UnregisterClass(const char* className, HINSTANCE) {
  if (!className) return FALSE;
  WindowClass* c = FindClass(className);
  ClassTable& t = Classes();
  std::lock_guard<std::mutex> g(t.lock);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (c->windows > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  t.classes.erase(std::remove_if(t.classes.begin(), t.classes.end(), [&](auto& p) { return p.get() == c; }),
                  t.classes.end());
  return TRUE;
}

// The text pointers handed out point into the class record and last only while the class stays
// registered.
BOOL GetClassInfoEx(HINSTANCE, const char* className, WNDCLASSEX* wc) {
  WindowClass* c = className ? FindClass(className) : nullptr;
  if (!c || !wc) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  wc->style = c->style;
  wc->lpfnWndProc = c->proc;
  wc->cbClsExtra = c->clsExtra;
  wc->cbWndExtra = c->wndExtra;
  wc->hInstance = c->instance;
  wc->hIcon = c->icon;
  wc->hCursor = c->cursor;
  wc->hbrBackground = c->background;
  wc->lpszMenuName = c->menuName.empty() ? nullptr : c->menuName.c_str();
  wc->lpszClassName = c->name.c_str();
  wc->hIconSm = c->iconSm;
  return TRUE;
}

std::string GetClassName(HWND hwnd) {
  Window* w = Valid(hwnd);
  if (!w) return {};
  // The roots have no class: the desktop answers with its fixed name and the message root with
  // "Message".
  if (!w->cls) return w == Desktop() ? "#32769" : "Message";
  return w->cls->name;
}

int GetClassName(HWND hwnd, char* buffer, int maxCount) {
  // Copies at most maxCount - 1 bytes plus a terminator and returns the number copied; bad
  // arguments give 0.
  if (!buffer || maxCount <= 0 || !Lookup(hwnd)) return 0;
  std::string name = GetClassName(hwnd);
  size_t n = std::min(name.size(), static_cast<size_t>(maxCount - 1));
  std::memcpy(buffer, name.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

namespace {

template <typename T>
bool ExtraSlot(std::vector<uint8_t>& extra, int index, T** slot) {
  // The whole value must fit: with 16 extra bytes an 8-byte value at index 8 is accepted and at
  // index 9 refused. A negative index is refused too.
  if (index < 0 || static_cast<size_t>(index) + sizeof(T) > extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return false;
  }
  *slot = reinterpret_cast<T*>(extra.data() + index);
  return true;
}

template <typename T>
T ReadExtra(std::vector<uint8_t>& extra, int index) {
  T* slot;
  if (!ExtraSlot(extra, index, &slot)) return 0;
  // Read through memcpy because index need not be aligned for T. A failed read gives 0, which only
  // the last error tells apart from a stored 0.
  T value;
  std::memcpy(&value, slot, sizeof value);
  return value;
}

template <typename T>
T WriteExtra(std::vector<uint8_t>& extra, int index, T value) {
  T* slot;
  if (!ExtraSlot(extra, index, &slot)) return 0;
  T old;
  std::memcpy(&old, slot, sizeof old);
  std::memcpy(slot, &value, sizeof value);
  return old;
}

}  // namespace

// The listed indices read fixed fields of the class; any other index is a byte offset into the
// class's extra bytes.
LONG_PTR GetClassLongPtr(HWND hwnd, int index) {
  Window* w = Valid(hwnd);
  if (!w || !w->cls) return 0;
  WindowClass* c = w->cls;
  switch (index) {
    case GCL_STYLE: return c->style;
    case GCLP_WNDPROC: return reinterpret_cast<LONG_PTR>(c->proc);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<LONG_PTR>(c->background);
    case GCLP_HCURSOR: return reinterpret_cast<LONG_PTR>(c->cursor);
    case GCLP_HICON: return reinterpret_cast<LONG_PTR>(c->icon);
    case GCLP_HICONSM: return reinterpret_cast<LONG_PTR>(c->iconSm);
    case GCLP_HMODULE: return reinterpret_cast<LONG_PTR>(c->instance);
    case GCL_CBWNDEXTRA: return c->wndExtra;
    case GCL_CBCLSEXTRA: return c->clsExtra;
    case GCW_ATOM: return c->atom;
    case GCLP_MENUNAME: return c->menuName.empty() ? 0 : reinterpret_cast<LONG_PTR>(c->menuName.c_str());
    default: return ReadExtra<LONG_PTR>(c->extra, index);
  }
}

// Only six fields can be changed; any other index is written into the extra bytes, where a
// negative index fails with ERROR_INVALID_INDEX and nothing changes.
LONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
  Window* w = Valid(hwnd);
  if (!w || !w->cls) return 0;
  WindowClass* c = w->cls;
  LONG_PTR old = 0;
  switch (index) {
    case GCL_STYLE:
      old = c->style;
      c->style = static_cast<UINT>(value);
      return old;
    case GCLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(c->proc);
      c->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GCLP_HBRBACKGROUND:
      old = reinterpret_cast<LONG_PTR>(c->background);
      c->background = reinterpret_cast<HBRUSH>(value);
      return old;
    case GCLP_HCURSOR:
      old = reinterpret_cast<LONG_PTR>(c->cursor);
      c->cursor = reinterpret_cast<HCURSOR>(value);
      return old;
    case GCLP_HICON:
      old = reinterpret_cast<LONG_PTR>(c->icon);
      c->icon = reinterpret_cast<HICON>(value);
      return old;
    case GCLP_HICONSM:
      old = reinterpret_cast<LONG_PTR>(c->iconSm);
      c->iconSm = reinterpret_cast<HICON>(value);
      return old;
    default: return WriteExtra<LONG_PTR>(c->extra, index, value);
  }
}

// Creation and destruction -------------------------------------------------------

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND hwndParent, HMENU menu, HINSTANCE instance, void* param) {
  WindowClass* cls = className ? FindClass(className) : nullptr;
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  Window* parent = nullptr;
  Window* owner = nullptr;
  // Message-only windows hang under the hidden root and cannot be children.
  if (hwndParent == HWND_MESSAGE) {
    parent = MessageRoot();
    style &= ~WS_CHILD;
  } else if (style & WS_CHILD) {
    // A child needs a live parent; without one the error says whether the handle was bad or
    // missing.
    parent = hwndParent ? Lookup(hwndParent) : nullptr;
    if (!parent) {
      SetLastError(hwndParent ? ERROR_INVALID_WINDOW_HANDLE : ERROR_TLW_WITH_WSCHILD);
      return nullptr;
    }
  } else {
    parent = Desktop();
    // For a top-level window hwndParent names its owner, which is raised to that window's
    // top-level ancestor; a root never owns.
    if (hwndParent && hwndParent != GetDesktopWindow()) {
      Window* o = Lookup(hwndParent);
      if (!o) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
      owner = TopLevelOf(o);
      if (IsRoot(owner)) owner = nullptr;
    }
  }

  bool overlapped = !(style & (WS_CHILD | WS_POPUP));
  if (overlapped && parent == Desktop()) {
    // Overlapped windows always have a caption and clip their siblings.
    style |= WS_CLIPSIBLINGS | WS_CAPTION;
    exStyle |= WS_EX_WINDOWEDGE;
  }
  // CW_USEDEFAULT in x sets both x and y, to 26 for overlapped windows and 0 otherwise; a default
  // size is three quarters of the screen, 1440x810 on a 1920x1080 screen, and 0x0 for others.
  if (x == CW_USEDEFAULT) x = y = overlapped ? 26 : 0;
  if (width == CW_USEDEFAULT) {
    width = overlapped ? GetScreenSize().cx * 3 / 4 : 0;
    height = overlapped ? GetScreenSize().cy * 3 / 4 : 0;
  }
  width = std::max(width, 0);
  height = std::max(height, 0);

  // The showing bits are kept aside and stripped from the style, so the window exists hidden and
  // restored until ShowWindow applies them after WM_CREATE.
  DWORD showStyle = style & (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  auto record = std::make_unique<Window>();
  Window* w = record.get();
  w->cls = cls;
  w->queue = CurrentQueue();
  w->threadId = GetCurrentThreadId();
  w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  w->exStyle = exStyle;
  w->parent = parent;
  w->owner = owner;
  // A window owned by a topmost window starts in the topmost band.
  if (owner && (owner->exStyle & WS_EX_TOPMOST)) w->exStyle |= WS_EX_TOPMOST;
  w->proc = cls->proc;
  w->instance = instance;
  // For children the menu argument is the control id.
  w->id = (style & WS_CHILD) ? reinterpret_cast<LONG_PTR>(menu) : 0;
  w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
  // Window and client rectangles start equal; WM_NCCALCSIZE below gives the client its real place.
  w->rect = w->client = w->normalRect = RECT{x, y, x + width, y + height};
  {
    std::lock_guard<std::mutex> g(Classes().lock);
    ++cls->windows;
  }
  HWND hwnd = Register(std::move(record))->handle;
  DWORD expected = 0;
  uiThread.compare_exchange_strong(expected, w->threadId);
  // New children go to the bottom, so the order of creation is the order from
  // the top (the tab order); new top-level windows go on top.
  Link(w, w->IsChild() ? HWND_BOTTOM : HWND_TOP);
  // A hidden window without a surface gets none yet.
  SyncSurface(w);

  CREATESTRUCT cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = hwndParent;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;

  // A top-level window made maximised starts at its maximised place, its
  // normal place kept for restoring: its first WM_SIZE is its final size, so
  // what it lays out there is laid out once, before its children have windows.
  const bool startMaximized = (showStyle & WS_MAXIMIZE) && !(showStyle & WS_MINIMIZE) && parent == Desktop();
  // The limits are asked for before WM_NCCREATE so the first sizes the window sees respect them.
  // The std::min keeps the clamp's lower bound at or below its upper one; with limits of 136 and
  // 1936, a requested 100 becomes 136.
  if (HasMinMax(w->style) || startMaximized) {
    MINMAXINFO mm = QueryMinMax(hwnd, w);
    if (!(w = Lookup(hwnd))) return nullptr;
    if (HasMinMax(w->style)) {
      cs.cx = std::clamp<int>(cs.cx, std::min(mm.ptMinTrackSize.x, mm.ptMaxTrackSize.x), mm.ptMaxTrackSize.x);
      cs.cy = std::clamp<int>(cs.cy, std::min(mm.ptMinTrackSize.y, mm.ptMaxTrackSize.y), mm.ptMaxTrackSize.y);
    }
    // normalRect keeps the requested, clamped place for a later restore.
    w->rect = w->client = w->normalRect = RECT{x, y, x + cs.cx, y + cs.cy};
    if (startMaximized) {
      w->style |= WS_MAXIMIZE;
      w->rect = w->client = RECT{mm.ptMaxPosition.x, mm.ptMaxPosition.y, mm.ptMaxPosition.x + mm.ptMaxSize.x,
                                 mm.ptMaxPosition.y + mm.ptMaxSize.y};
      cs.x = mm.ptMaxPosition.x;
      cs.y = mm.ptMaxPosition.y;
      cs.cx = mm.ptMaxSize.x;
      cs.cy = mm.ptMaxSize.y;
    }
    SyncSurface(w);
  }

  // Refused in WM_NCCREATE: the window is torn down with WM_NCDESTROY alone, without WM_DESTROY.
  if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (Lookup(hwnd)) SendNcDestroyAndFree(hwnd);
    return nullptr;
  }
  if (!(w = Lookup(hwnd))) return nullptr;
  RECT client = w->rect;
  // wParam FALSE: the RECT goes in as the window rectangle and comes back as the client rectangle.
  SendMessage(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
  if (!(w = Lookup(hwnd))) return nullptr;
  w->client = client;

  // -1 from WM_CREATE destroys the window through the full path, WM_DESTROY included.
  if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!(w = Lookup(hwnd))) return nullptr;
  // The first WM_SIZE and WM_MOVE report the client area as WM_NCCALCSIZE set it.
  SendMessage(hwnd, WM_SIZE, SizeType(w), PackPoint(WidthOf(w->client), HeightOf(w->client)));
  if (!(w = Lookup(hwnd))) return nullptr;
  SendMessage(hwnd, WM_MOVE, 0, PackPoint(w->client.left, w->client.top));
  if (!(w = Lookup(hwnd))) return nullptr;

  if (showStyle & WS_VISIBLE) {
    int cmd = (showStyle & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
              : (showStyle & WS_MINIMIZE) ? SW_SHOWMINIMIZED
              : (exStyle & WS_EX_NOACTIVATE) ? SW_SHOWNOACTIVATE
                                            : SW_SHOW;
    ShowWindow(hwnd, cmd);
  } else if ((showStyle & (WS_MAXIMIZE | WS_MINIMIZE)) && !startMaximized) {
    ShowWindow(hwnd, (showStyle & WS_MAXIMIZE) ? SW_MAXIMIZE : SW_MINIMIZE);
    if ((w = Lookup(hwnd)) && (w->style & WS_VISIBLE)) ShowWindow(hwnd, SW_HIDE);
  }
  // Any of the handlers above may have destroyed the window, so the handle is returned only if it
  // still exists.
  SendParentNotify(hwnd, WM_CREATE);
  return Lookup(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
  Window* w = Valid(hwnd);
  // The roots cannot be destroyed, and only the thread that made a window may destroy it.
  if (!w || IsRoot(w)) return FALSE;
  if (w->threadId != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // A second call during destruction, from one of its own handlers, does nothing but succeed.
  if (w->destroying) return TRUE;
  w->destroying = true;
  if (w->IsChild()) SendParentNotify(hwnd, WM_DESTROY);
  // Hidden first, so the layer and the display see it leave the screen before any destroy message.
  if ((w = Lookup(hwnd)) && (w->style & WS_VISIBLE))
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (!(w = Lookup(hwnd))) return TRUE;
  if (IsTopLevel(w)) {
    // Owned windows are destroyed before their owner, from a handle snapshot because each
    // destruction changes the list.
    std::vector<HWND> owned;
    for (Window* t : TopLevelWindows())
      if (t->owner == w) owned.push_back(t->handle);
    for (HWND o : owned) DestroyWindow(o);
  }
  if (LayerExtensions().windowDestroying) LayerExtensions().windowDestroying(hwnd);
  if (LayerExtensions().menuWindowGoing) LayerExtensions().menuWindowGoing(hwnd);
  // WM_DESTROY goes from the window down, then WM_NCDESTROY from the leaves up, each record freed
  // after its WM_NCDESTROY.
  SendDestroy(hwnd);
  SendNcDestroyAndFree(hwnd);
  return TRUE;
}

// State ------------------------------------------------------------------------------

BOOL IsWindow(HWND hwnd) { return QueueOfWindow(hwnd) || hwnd == GetDesktopWindow() ? TRUE : FALSE; }

// Only the chain of child windows is climbed, so an owned popup never counts as a child of its
// owner.
BOOL IsChild(HWND parent, HWND hwnd) {
  Window* p = Lookup(parent);
  Window* w = Lookup(hwnd);
  if (!p || !w) return FALSE;
  while (w->IsChild() && w->parent) {
    w = w->parent;
    if (w == p) return TRUE;
  }
  return FALSE;
}

// Every window up to the root must be visible, and the root must be the desktop, so message-only
// windows are never visible.
BOOL IsWindowVisible(HWND hwnd) {
  Window* w = Lookup(hwnd);
  if (!w) return FALSE;
  for (; w && !IsRoot(w); w = w->parent)
    if (!(w->style & WS_VISIBLE)) return FALSE;
  return w == Desktop() ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = Lookup(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  Window* w = Lookup(hwnd);
  return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  Window* w = Lookup(hwnd);
  return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

// Returns whether the window was disabled before. WM_CANCELMODE goes out before the style changes,
// so the window can end any mode it is in while still enabled.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = Valid(hwnd);
  if (!w) return FALSE;
  bool wasDisabled = (w->style & WS_DISABLED) != 0;
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    SendMessage(hwnd, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    SendMessage(hwnd, WM_CANCELMODE, 0, 0);
    if ((w = Lookup(hwnd))) {
      w->style |= WS_DISABLED;
      if (LayerExtensions().windowDisabled) LayerExtensions().windowDisabled(hwnd);
      if (IsWindow(hwnd)) SendMessage(hwnd, WM_ENABLE, FALSE, 0);
    }
  }
  return wasDisabled ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  DWORD thread = 0;
  // Every window lives in this one process, so the process id is always the current one.
  if (!QueueOfWindow(hwnd, &thread)) return 0;
  if (processId) *processId = static_cast<DWORD>(::getpid());
  return thread;
}

// The tree ----------------------------------------------------------------------------

HWND GetDesktopWindow() { return Desktop()->handle; }

// A child answers with its parent (null when that is a root), a popup with its owner, and an
// overlapped window with null.
HWND GetParent(HWND hwnd) {
  Window* w = Valid(hwnd);
  if (!w) return nullptr;
  if (w->IsChild()) return w->parent && !IsRoot(w->parent) ? w->parent->handle : nullptr;
  if ((w->style & WS_POPUP) && w->owner) return w->owner->handle;
  return nullptr;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Window* w = Valid(hwnd);
  if (!w || IsRoot(w)) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent ? w->parent->handle : nullptr;
    case GA_ROOT: return TopLevelOf(w)->handle;
    case GA_ROOTOWNER: {
      Window* r = TopLevelOf(w);
      while (r->owner) r = r->owner;
      return r->handle;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

// Refuses to put a window under itself or one of its descendants; a null parent means the desktop.
HWND SetParent(HWND child, HWND newParent) {
  Window* w = Valid(child);
  if (!w || IsRoot(w)) return nullptr;
  Window* p = newParent ? Valid(newParent) : Desktop();
  if (!p) return nullptr;
  for (Window* a = p; a; a = a->parent)
    if (a == w) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  Window* old = w->parent;
  if (old == p) return old->handle;
  RECT oldScreen = ScreenWindowRect(w);
  bool wasTopLevel = old == Desktop();
  Unlink(w);
  w->parent = p;
  // A window moved off the desktop loses its owner, and the display treats it as closed.
  if (p != Desktop()) w->owner = nullptr;
  Link(w, HWND_TOP);
  SyncSurface(w);
  if (wasTopLevel && p != Desktop()) CurrentDisplay().TopLevelDestroyed(child);
  NotifyPlacement(w, oldScreen, SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // The rectangle keeps its numbers, which from now on count in the new parent's client
  // coordinates; this call sends the usual placement messages.
  SetWindowPos(child, HWND_TOP, w->rect.left, w->rect.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  return old->handle;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  Window* w = Valid(hwnd);
  if (!w) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->handle;
  if (cmd == GW_OWNER) return w->owner ? w->owner->handle : nullptr;
  // The first visible, enabled top-level window in z-order that w owns.
  if (cmd == GW_ENABLEDPOPUP) {
    for (Window* t : TopLevelWindows())
      if (t->owner == w && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED)) return t->handle;
    return nullptr;
  }
  if (!w->parent) return nullptr;
  auto& v = w->parent->children;
  auto it = std::find(v.begin(), v.end(), w);
  if (it == v.end()) return nullptr;
  switch (cmd) {
    case GW_HWNDFIRST: return v.front()->handle;
    case GW_HWNDLAST: return v.back()->handle;
    case GW_HWNDNEXT: return it + 1 == v.end() ? nullptr : (*(it + 1))->handle;
    case GW_HWNDPREV: return it == v.begin() ? nullptr : (*(it - 1))->handle;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd ? hwnd : GetDesktopWindow(), GW_CHILD); }

namespace {

// Handles destroyed by earlier callbacks are skipped; the first callback answering FALSE stops the
// walk.
bool EnumList(const std::vector<HWND>& list, WNDENUMPROC proc, LPARAM lParam) {
  for (HWND h : list)
    if (Lookup(h) && !proc(h, lParam)) return false;
  return true;
}

}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  // With no parent every descendant of the desktop is listed, not just the top-level windows.
  Window* p = parent ? Valid(parent) : Desktop();
  if (!p || !proc) return FALSE;
  std::vector<HWND> list;
  CollectDescendants(p, list);
  return EnumList(list, proc, lParam) ? TRUE : FALSE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> list;
  for (Window* t : TopLevelWindows()) list.push_back(t->handle);
  return EnumList(list, proc, lParam) ? TRUE : FALSE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> list;
  for (Window* t : TopLevelWindows())
    if (t->threadId == threadId) list.push_back(t->handle);
  return EnumList(list, proc, lParam) ? TRUE : FALSE;
}

HWND FindWindowEx(HWND parent, HWND childAfter, const char* className, const char* windowName) {
  // Only direct children of the parent are searched, after childAfter when given; a childAfter
  // that is not among them finds nothing.
  Window* p = parent == HWND_MESSAGE ? MessageRoot() : parent ? Valid(parent) : Desktop();
  if (!p) return nullptr;
  auto& v = p->children;
  auto it = v.begin();
  if (childAfter) {
    it = std::find_if(v.begin(), v.end(), [&](Window* c) { return c->handle == childAfter; });
    if (it == v.end()) return nullptr;
    ++it;
  }
  for (; it != v.end(); ++it) {
    Window* c = *it;
    if (className) {
      // Windows without a class, the roots, never match a class name.
      if (!c->cls) continue;
      if (IsAtomName(className) ? c->cls->atom != static_cast<ATOM>(reinterpret_cast<uintptr_t>(className))
                                : !SameText(c->cls->name, className))
        continue;
    }
    if (windowName && !SameText(c->text, windowName)) continue;
    return c->handle;
  }
  return nullptr;
}

HWND FindWindow(const char* className, const char* windowName) {
  return FindWindowEx(nullptr, nullptr, className, windowName);
}

// Placement ------------------------------------------------------------------------------

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Valid(hwnd);
  if (!w || IsRoot(w)) return FALSE;
  // The two client flags are results this call works out below, so a caller's values are dropped.
  flags &= ~(SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE);
  // Showing a visible window or hiding a hidden one would change nothing, so that flag is dropped.
  if (w->style & WS_VISIBLE)
    flags &= ~SWP_SHOWWINDOW;
  else
    flags &= ~SWP_HIDEWINDOW;
  cx = std::max(cx, 0);
  cy = std::max(cy, 0);
  // A move to the current place or a size equal to the current one is treated as none, so no
  // WM_NCCALCSIZE or WM_MOVE follows for it.
  if (x == w->rect.left && y == w->rect.top) flags |= SWP_NOMOVE;
  if (cx == WidthOf(w->rect) && cy == HeightOf(w->rect)) flags |= SWP_NOSIZE;
  if (!(flags & SWP_NOZORDER)) {
    bool special = insertAfter == HWND_TOP || insertAfter == HWND_BOTTOM || insertAfter == HWND_TOPMOST ||
                   insertAfter == HWND_NOTOPMOST;
    // Placing a window after itself leaves the order alone; any other non-special insertAfter must
    // be a sibling.
    if (insertAfter == hwnd) {
      flags |= SWP_NOZORDER;
    } else if (!special) {
      Window* a = Lookup(insertAfter);
      if (!a || a->parent != w->parent) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
    }
  }

  WINDOWPOS wp;
  wp.hwnd = hwnd;
  wp.hwndInsertAfter = insertAfter;
  wp.x = (flags & SWP_NOMOVE) ? w->rect.left : x;
  wp.y = (flags & SWP_NOMOVE) ? w->rect.top : y;
  wp.cx = (flags & SWP_NOSIZE) ? WidthOf(w->rect) : cx;
  wp.cy = (flags & SWP_NOSIZE) ? HeightOf(w->rect) : cy;
  wp.flags = flags;
  // The handler may change the place, size and flags in wp, so everything below uses wp rather
  // than the arguments.
  if (!(flags & SWP_NOSENDCHANGING)) {
    SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(w = Lookup(hwnd))) return FALSE;
  }
  flags = wp.flags & ~(SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE);

  RECT oldScreen = ScreenWindowRect(w);
  RECT oldRect = w->rect;
  RECT oldClient = w->client;
  RECT newRect = oldRect;
  if (!(flags & SWP_NOMOVE)) OffsetRectBy(newRect, wp.x - oldRect.left, wp.y - oldRect.top);
  if (!(flags & SWP_NOSIZE)) {
    newRect.right = newRect.left + std::max(wp.cx, 0);
    newRect.bottom = newRect.top + std::max(wp.cy, 0);
  }
  RECT newClient = oldClient;
  // The frame is recalculated only when the size or the frame changes; otherwise the client moves
  // with the window, so a move of (+10,+5) moves the client by (+10,+5).
  if (!(flags & SWP_NOSIZE) || (flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS p;
    p.rgrc[0] = newRect;
    p.rgrc[1] = oldRect;
    p.rgrc[2] = oldClient;
    p.lppos = &wp;
    SendMessage(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
    if (!(w = Lookup(hwnd))) return FALSE;
    newClient = p.rgrc[0];
  } else {
    OffsetRectBy(newClient, newRect.left - oldRect.left, newRect.top - oldRect.top);
  }

  w->rect = newRect;
  w->client = newClient;
  // The order changes after the rectangles are set, and the surface follows the final rectangle
  // and visibility.
  if (!(flags & SWP_NOZORDER)) Restack(w, wp.hwndInsertAfter, flags);
  if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  SyncSurface(w);
  // These flags tell DefWindowProc's WM_WINDOWPOSCHANGED whether WM_SIZE and WM_MOVE are due.
  if (WidthOf(newClient) == WidthOf(oldClient) && HeightOf(newClient) == HeightOf(oldClient)) flags |= SWP_NOCLIENTSIZE;
  if (newClient.left == oldClient.left && newClient.top == oldClient.top) flags |= SWP_NOCLIENTMOVE;
  wp.flags = flags;
  wp.x = newRect.left;
  wp.y = newRect.top;
  wp.cx = WidthOf(newRect);
  wp.cy = HeightOf(newRect);

  NotifyPlacement(w, oldScreen, flags);
  // Only a visible window on the desktop that was raised or shown, without SWP_NOACTIVATE or
  // WS_EX_NOACTIVATE, is handed to the layer's activate hook.
  if (!(flags & SWP_NOACTIVATE) && !(w->exStyle & WS_EX_NOACTIVATE) && w->parent == Desktop() &&
      (w->style & WS_VISIBLE) &&
      (!(flags & SWP_NOZORDER) || (flags & SWP_SHOWWINDOW)) && LayerExtensions().activate)
    LayerExtensions().activate(hwnd);
  SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Returns whether the window was visible before the call.
BOOL ShowWindow(HWND hwnd, int cmdShow) {
  Window* w = Valid(hwnd);
  if (!w || IsRoot(w)) return FALSE;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  UINT swp = 0;
  bool show = true;
  bool place = false;  // state change: new rectangle from newRect
  RECT newRect = w->rect;
  switch (cmdShow) {
    case SW_HIDE:
      // Hiding a hidden window sends nothing.
      if (!wasVisible) return FALSE;
      show = false;
      swp = SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER;
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      swp = SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER;
      if (cmdShow == SW_MINIMIZE || cmdShow == SW_FORCEMINIMIZE) swp &= ~SWP_SHOWWINDOW;
      if (!(w->style & WS_MINIMIZE)) {
        // The normal rectangle is saved only from the restored state; a maximized window keeps the
        // one saved before it was maximized, and restoreMaximized remembers to return to
        // maximized.
        if (!(w->style & WS_MAXIMIZE)) w->normalRect = w->rect;
        w->restoreMaximized = (w->style & WS_MAXIMIZE) != 0;
        w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
        // Top-level windows are parked far off screen; children sit at the bottom-left of the
        // parent's client area, so a parent client 400 high and a minimized height of 30 give {0,
        // 370, width, 400}.
        if (IsTopLevel(w))
          newRect = {kIconicPosition, kIconicPosition, kIconicPosition + GetSystemMetrics(SM_CXMINIMIZED),
                     kIconicPosition + GetSystemMetrics(SM_CYMINIMIZED)};
        else
          newRect = {0, HeightOf(w->parent->client) - GetSystemMetrics(SM_CYMINIMIZED),
                     GetSystemMetrics(SM_CXMINIMIZED), HeightOf(w->parent->client)};
        place = true;
      }
      break;
    case SW_SHOWMAXIMIZED:
      swp = SWP_SHOWWINDOW;
      if (!(w->style & WS_MAXIMIZE)) {
        MINMAXINFO mm = QueryMinMax(hwnd, w);
        if (!(w = Lookup(hwnd))) return FALSE;
        // Maximizing a minimized window keeps the normal rectangle saved before it was minimized.
        if (!(w->style & WS_MINIMIZE)) w->normalRect = w->rect;
        w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        newRect = {mm.ptMaxPosition.x, mm.ptMaxPosition.y, mm.ptMaxPosition.x + mm.ptMaxSize.x,
                   mm.ptMaxPosition.y + mm.ptMaxSize.y};
        place = true;
      }
      break;
    case SW_SHOWNA:
      swp = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;
      break;
    case SW_SHOW:
      swp = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
      break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
    case SW_RESTORE:
      // Mended: a window minimized from the maximized state came back at its
      // normal size (the main window after the desktop iconified and restored
      // it); restoring it maximizes it again.
      if (cmdShow == SW_RESTORE && (w->style & WS_MINIMIZE) && w->restoreMaximized)
        return ShowWindow(hwnd, SW_SHOWMAXIMIZED);
      swp = SWP_SHOWWINDOW;
      if (cmdShow == SW_SHOWNOACTIVATE) swp |= SWP_NOACTIVATE | SWP_NOZORDER;
      // Leaving the minimized or maximized state returns to normalRect; a restored window is only
      // shown, without moving.
      if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        newRect = w->normalRect;
        place = true;
      } else {
        swp |= SWP_NOSIZE | SWP_NOMOVE;
      }
      break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
  }
  // SWP_STATECHANGED makes WM_SIZE go out even when the client size stays the same, so the new
  // size type is reported.
  if (place) swp |= SWP_STATECHANGED | SWP_FRAMECHANGED;
  // Children are never activated, and their order changes only with a state change.
  if (w->IsChild()) swp |= SWP_NOACTIVATE | (place ? 0 : SWP_NOZORDER);
  // WM_SHOWWINDOW goes out only when visibility really flips.
  if (show != wasVisible && (swp & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))) {
    SendMessage(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!(w = Lookup(hwnd))) return wasVisible ? TRUE : FALSE;
  }
  SetWindowPos(hwnd, HWND_TOP, newRect.left, newRect.top, WidthOf(newRect), HeightOf(newRect), swp);
  return wasVisible ? TRUE : FALSE;
}

// Coordinates ---------------------------------------------------------------------------

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  Window* w = Valid(hwnd);
  if (!w || !rect) return FALSE;
  *rect = ScreenWindowRect(w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  Window* w = Valid(hwnd);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, WidthOf(w->client), HeightOf(w->client)};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  Window* w = Valid(hwnd);
  if (!w || !point) return FALSE;
  POINT o = ClientOrigin(w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  Window* w = Valid(hwnd);
  if (!w || !point) return FALSE;
  POINT o = ClientOrigin(w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  // A null window means the desktop. All points move by the difference of the two client origins.
  Window* f = from ? Valid(from) : Desktop();
  Window* t = to ? Valid(to) : Desktop();
  if (!f || !t) return 0;
  POINT a = ClientOrigin(f), b = ClientOrigin(t);
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // The last error is cleared so a caller can tell an offset of 0 from a failure. The result packs
  // dx in the low word and dy in the high one: from a child whose origin is (18,51) to the
  // desktop, dx 18 and dy 51.
  SetLastError(ERROR_SUCCESS);
  return static_cast<int>(MAKELPARAM(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

namespace {

// Inside the window's rectangle and its region; pt on the screen.
bool HitsWindow(const Window* w, POINT pt) {
  RECT r = ScreenWindowRect(w);
  if (!InRect(r, pt)) return false;
  // The region is in window coordinates, so the point is made relative to the window's top-left
  // corner.
  return !w->region || PtInRegion(w->region, pt.x - r.left, pt.y - r.top);
}

HWND DeepestAt(Window* w, POINT pt) {
  // A point on the frame belongs to the window itself.
  if (!InRect(ScreenClientRect(w), pt)) return w->handle;
  // The first visible child hit in z-order wins; a disabled child stops the search and the point
  // goes to its parent.
  for (Window* c : w->children) {
    if (!(c->style & WS_VISIBLE) || !HitsWindow(c, pt)) continue;
    if (c->style & WS_DISABLED) return w->handle;
    return DeepestAt(c, pt);
  }
  return w->handle;
}

}  // namespace

HWND WindowFromPoint(POINT point) {
  // A layered window marked transparent (a drag image) lets the point through.
  constexpr DWORD kClickThrough = WS_EX_LAYERED | WS_EX_TRANSPARENT;
  // Top-level windows are tried from the top; message-only windows are never found.
  for (Window* t : TopLevelWindows())
    if ((t->style & WS_VISIBLE) && (t->exStyle & kClickThrough) != kClickThrough && HitsWindow(t, point))
      // A disabled top-level window keeps the point from its children.
      return (t->style & WS_DISABLED) ? t->handle : DeepestAt(t, point);
  return nullptr;
}

HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
  Window* p = Valid(parent);
  if (!p) return nullptr;
  // point is in the parent's client coordinates and is made screen-relative for the tests.
  POINT origin = ClientOrigin(p);
  POINT screen{point.x + origin.x, point.y + origin.y};
  // A point outside the parent gives null, except for the roots, which are not tested.
  if (!IsRoot(p) && !HitsWindow(p, screen)) return nullptr;
  for (Window* c : p->children) {
    if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)) continue;
    if (HitsWindow(c, screen)) return c->handle;
  }
  // Only direct children are tried; if none is hit, the answer is the parent itself.
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) { return ChildWindowFromPointEx(parent, point, CWP_ALL); }

// Window longs --------------------------------------------------------------------------

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  Window* w = Valid(hwnd);
  if (!w) return 0;
  switch (index) {
    // Returned as LONG, so a style with the top bit set comes back negative.
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_USERDATA: return w->userData;
    case GWLP_ID: return w->id;
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      // A child answers with its parent, any other window with its owner.
      if (w->IsChild()) return reinterpret_cast<LONG_PTR>(w->parent->handle);
      return w->owner ? reinterpret_cast<LONG_PTR>(w->owner->handle) : 0;
    default: return ReadExtra<LONG_PTR>(w->extra, index);
  }
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  Window* w = Valid(hwnd);
  if (!w || IsRoot(w)) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      // WM_STYLECHANGING may edit styleNew, and the edited value is what gets stored; the old
      // value goes back to the caller.
      DWORD& field = index == GWL_STYLE ? w->style : w->exStyle;
      STYLESTRUCT ss{field, static_cast<DWORD>(value)};
      old = static_cast<LONG>(field);
      SendMessage(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
      // The handler may have destroyed the window, and the field is found again through the new
      // lookup.
      if (!(w = Lookup(hwnd))) return 0;
      DWORD& f = index == GWL_STYLE ? w->style : w->exStyle;
      // The topmost band is kept by SetWindowPos alone.
      if (index == GWL_EXSTYLE) ss.styleNew = (ss.styleNew & ~WS_EX_TOPMOST) | (f & WS_EX_TOPMOST);
      f = ss.styleNew;
      SendMessage(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
      return old;
    }
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    case GWLP_ID:
      old = w->id;
      w->id = value;
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT: {
      // Only windows that are not children have owners; the new owner is raised to its top-level
      // ancestor, and the window itself or a root means no owner.
      if (w->IsChild()) return 0;
      old = w->owner ? reinterpret_cast<LONG_PTR>(w->owner->handle) : 0;
      Window* o = value ? Lookup(reinterpret_cast<HWND>(value)) : nullptr;
      o = o ? TopLevelOf(o) : nullptr;
      w->owner = o && o != w && !IsRoot(o) ? o : nullptr;
      return old;
    }
    default: return WriteExtra<LONG_PTR>(w->extra, index, value);
  }
}

LONG GetWindowLong(HWND hwnd, int index) {
  // Non-negative indices read sizeof(LONG) bytes of the extra bytes rather than a LONG_PTR;
  // negative ones take the fixed fields.
  if (index >= 0) {
    Window* w = Valid(hwnd);
    return w ? ReadExtra<LONG>(w->extra, index) : 0;
  }
  return static_cast<LONG>(GetWindowLongPtr(hwnd, index));
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  if (index >= 0) {
    Window* w = Valid(hwnd);
    return w ? WriteExtra<LONG>(w->extra, index, value) : 0;
  }
  return static_cast<LONG>(SetWindowLongPtr(hwnd, index, value));
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A null procedure answers 0.
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// The default window procedure ------------------------------------------------------------

namespace {

// Cuts UTF-8 text to at most max bytes without splitting a character.
size_t Utf8Cut(const std::string& s, size_t max) {
  // Backs up from the byte just past the cut over continuation bytes, so the cut ends before a
  // lead byte: "aé" is 61 C3 A9, and a limit of 2 finds A9 at index 2 and cuts to 1, keeping "a".
  if (s.size() <= max) return s.size();
  size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return n;
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Lookup(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
      // The window's text comes from the creation name unless that name is an atom.
      if (cs && cs->lpszName && !IsAtomName(cs->lpszName)) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE:
      // wParam TRUE brings NCCALCSIZE_PARAMS whose first rectangle becomes the client; FALSE
      // brings a plain RECT.
      if (wParam) {
        auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
        RECT whole = p->rgrc[0];
        p->rgrc[0] = DefaultClientRect(w->style, w->exStyle, p->rgrc[0]);
        // Non-child, non-minimized windows lose the menu bar's height from the top of the client,
        // never past its bottom: a client from 31 to 100 with a 20-pixel bar starts at 51.
        if (auto bar = LayerExtensions().menuBarHeight; bar && !(w->style & (WS_CHILD | WS_MINIMIZE)))
          p->rgrc[0].top = std::min(p->rgrc[0].bottom, p->rgrc[0].top + bar(hwnd, whole.right - whole.left));
      } else if (lParam) {
        auto* r = reinterpret_cast<RECT*>(lParam);
        RECT whole = *r;
        *r = DefaultClientRect(w->style, w->exStyle, *r);
        if (auto bar = LayerExtensions().menuBarHeight; bar && !(w->style & (WS_CHILD | WS_MINIMIZE)))
          r->top = std::min(r->bottom, r->top + bar(hwnd, whole.right - whole.left));
      }
      return 0;
    case WM_WINDOWPOSCHANGING: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      // Minimized and maximized sizes are set by ShowWindow and are not clamped; other sizes are
      // held to the tracking limits.
      if (!(wp->flags & SWP_NOSIZE) && HasMinMax(w->style) && !(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) {
        MINMAXINFO mm = QueryMinMax(hwnd, w);
        wp->cx = std::clamp<int>(wp->cx, std::min(mm.ptMinTrackSize.x, mm.ptMaxTrackSize.x), mm.ptMaxTrackSize.x);
        wp->cy = std::clamp<int>(wp->cy, std::min(mm.ptMinTrackSize.y, mm.ptMaxTrackSize.y), mm.ptMaxTrackSize.y);
      }
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      // WM_MOVE and WM_SIZE come from the client flags SetWindowPos worked out; SWP_STATECHANGED
      // forces WM_SIZE so a change to or from maximized is reported.
      if (!(wp->flags & SWP_NOCLIENTMOVE))
        SendMessage(hwnd, WM_MOVE, 0, PackPoint(w->client.left, w->client.top));
      if (!(w = Lookup(hwnd))) return 0;
      if (!(wp->flags & SWP_NOCLIENTSIZE) || (wp->flags & SWP_STATECHANGED))
        SendMessage(hwnd, WM_SIZE, SizeType(w), PackPoint(WidthOf(w->client), HeightOf(w->client)));
      return 0;
    }
    // The default answer to a close request is to destroy the window.
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SETTEXT: {
      w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      // The layer's part follows: a caption shows the new text at once.
      LRESULT ignored = 0;
      if (LayerExtensions().defWindowProc) LayerExtensions().defWindowProc(hwnd, msg, wParam, lParam, &ignored);
      return TRUE;
    }
    case WM_GETTEXT: {
      // wParam is the buffer size including the terminator; the text is cut on a character
      // boundary and the count of bytes copied returned.
      if (wParam == 0 || !lParam) return 0;
      auto* buffer = reinterpret_cast<char*>(lParam);
      size_t n = Utf8Cut(w->text, wParam - 1);
      std::memcpy(buffer, w->text.data(), n);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    // The length in bytes, not characters.
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_SETREDRAW:
      // As in Windows: the visible bit goes, and nothing is drawn until it
      // comes back.
      if (wParam)
        w->style |= WS_VISIBLE;
      else
        w->style &= ~WS_VISIBLE;
      return 0;
    default: {
      LRESULT result = 0;
      // Anything else goes to the layer's procedure; unhandled messages answer 0.
      if (LayerExtensions().defWindowProc && LayerExtensions().defWindowProc(hwnd, msg, wParam, lParam, &result))
        return result;
      return 0;
    }
  }
}

// Text ---------------------------------------------------------------------------------------

BOOL SetWindowText(HWND hwnd, const char* text) {
  // A handle that no longer exists is refused before any message; a null text sets an empty one.
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, char* buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  // The buffer starts empty, so a send to a dead window still leaves a terminated text.
  buffer[0] = 0;
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

std::string GetWindowText(HWND hwnd) {
  int length = GetWindowTextLength(hwnd);
  // The text may change between the two sends, so the string is cut to what was really copied.
  if (length <= 0) return {};
  std::string s(static_cast<size_t>(length) + 1, '\0');
  int n = GetWindowText(hwnd, s.data(), length + 1);
  s.resize(static_cast<size_t>(std::max(n, 0)));
  return s;
}

int GetWindowTextLength(HWND hwnd) { return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

// Regions -------------------------------------------------------------------------------------

int SetWindowRgn(HWND hwnd, HRGN rgn, BOOL redraw) {
  Window* w = Valid(hwnd);
  if (!w || IsRoot(w)) return 0;
  RECT box;
  // A region the region code cannot measure is refused; a null region removes the shape.
  if (rgn && GetRgnBox(rgn, &box) == ERROR) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The window owns its region: the old one is deleted unless the same one is set again, and
  // FreeWindow deletes the last.
  if (w->region && w->region != rgn) DeleteObject(w->region);
  w->region = rgn;
  // A placement with nothing changed still runs NotifyPlacement, so the layer learns of the new
  // shape.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER |
                   (redraw ? 0 : SWP_NOREDRAW));
  return 1;
}

int GetWindowRgn(HWND hwnd, HRGN rgn) {
  Window* w = Valid(hwnd);
  // Copies the shape into the caller's region and returns its type; a window without a region
  // gives ERROR.
  if (!w || !rgn || !w->region) return ERROR;
  return CombineRgn(rgn, w->region, nullptr, RGN_COPY);
}

}  // namespace win
