/*
 * Tracks what each window still needs painted and hands out DCs that draw onto the top-level
 * window's backing surface. A per-window PaintState holds an update region in window coordinates
 * plus erase, frame and internal-paint flags, and the Dirty set mirrors which of those states need
 * painting. Invalidate/validate calls go through Redraw into Change, which clips to the client
 * area or window box and recurses into visible children. NextPaintMessage synthesizes WM_PAINT for
 * the first dirty window, parents before children, and BeginPaint consumes the state, sending
 * WM_NCPAINT and WM_ERASEBKGND before returning a DC clipped to the update region. Each DC's
 * touched box is reported to the display when ReleaseDC deletes it.
 */
#include "platform/win/Painting.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/rtl/Clock.h"
#include "platform/win/Display.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiBlit.h"
#include "platform/win/GdiRegions.h"
#include "platform/win/GdiShapes.h"
#include "platform/win/GdiSurface.h"
#include "platform/win/Messages.h"
#include "platform/win/Rects.h"
#include "platform/win/SysColors.h"
#include "platform/win/UserPrivate.h"
#include "platform/win/Windows.h"
#include "platform/win/GdiScopes.h"

namespace win {

using namespace wnd;

namespace {


// A region that is deleted with its owner.
class Rgn : public OwnedGdiObject {
 public:
  // An empty region, used as the destination of CombineRgn.
  Rgn() : OwnedGdiObject(CreateRectRgn(0, 0, 0, 0)) {}
  explicit Rgn(const RECT& r) : OwnedGdiObject(CreateRectRgnIndirect(&r)) {}
  // Takes ownership of an existing handle, so the region is deleted when this Rgn goes out of
  // scope.
  explicit Rgn(HRGN adopted) : OwnedGdiObject(adopted) {}
  HRGN get() const { return static_cast<HRGN>(Get()); }
  HRGN release() { return static_cast<HRGN>(Release()); }
};

bool IsEmpty(HRGN rgn) {
  RECT box;
  // GetRgnBox reports NULLREGION when the region covers no area.
  return GetRgnBox(rgn, &box) == NULLREGION;
}

RECT Offset(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// What still needs painting in a window. The region is in window
// coordinates (origin at the window rectangle's top left), so that the frame
// and the client area share it.
struct PaintState {
  // Owned by this state and deleted by the destructor, so erasing the map entry frees the region.
  HRGN update = nullptr;  // null when nothing
  bool erase = false;
  bool frame = false;     // the frame needs WM_NCPAINT
  // Forces a WM_PAINT even when the update region is empty.
  bool internal = false;  // RDW_INTERNALPAINT
  ~PaintState() {
    if (update) DeleteObject(update);
  }
};

std::unordered_map<HWND, PaintState>& States() {
  // States()[h] creates a default entry, so a lookup that must not create one uses find.
  static std::unordered_map<HWND, PaintState> states;
  return states;
}
// Windows with something to paint, so that an idle queue costs nothing.
std::unordered_set<HWND>& Dirty() {
  static std::unordered_set<HWND> dirty;
  return dirty;
}

// A pending erase on its own does not count; it only goes along with an update region.
bool NeedsPaint(const PaintState& s) { return (s.update && !IsEmpty(s.update)) || s.frame || s.internal; }

// Must follow every change to a PaintState, or NextPaintMessage and PaintPendingIn see a stale
// Dirty set.
void Refresh(HWND hwnd) {
  auto it = States().find(hwnd);
  if (it != States().end() && NeedsPaint(it->second))
    Dirty().insert(hwnd);
  else
    Dirty().erase(hwnd);
}

// For example, a window rect of {100,50,400,250} gives {0,0,300,200}.
RECT WindowBox(const Window* w) { return RECT{0, 0, Width(w->rect), Height(w->rect)}; }
// The client rectangle in window coordinates.
RECT ClientInWindow(const Window* w) {
  // For example, client {104,80,396,246} inside window {100,50,400,250} gives {4,30,296,196}.
  return Offset(w->client, -w->rect.left, -w->rect.top);
}

struct DcRecord {
  HWND hwnd = nullptr;
  HWND top = nullptr;
  // ReleaseDC reports this box to the display once drawing is done.
  RECT touched;  // surface coordinates that drawing may have changed
};
std::unordered_map<HDC, DcRecord>& Dcs() {
  static std::unordered_map<HDC, DcRecord> dcs;
  return dcs;
}

// The screen DC's pixels, the size of the screen. Most screen DCs only
// measure text or match colours and never draw, so the memory comes from
// calloc: a block that large is fresh zeroed pages from the system, which
// cost neither time nor resident memory until something draws on them.
class ScreenPixels {
 public:
  // Reallocates only when the pixel count changes; negative sizes count as 0, so 1920x1080 asks
  // for 2073600 pixels. Earlier contents are discarded on reallocation.
  uint32_t* Sized(SIZE size) {
    const size_t count =
        static_cast<size_t>(std::max<LONG>(0, size.cx)) * static_cast<size_t>(std::max<LONG>(0, size.cy));
    if (count != count_) {
      // At least one element is allocated, so a zero-sized screen still yields a non-null pointer.
      pixels_.reset(static_cast<uint32_t*>(std::calloc(std::max<size_t>(count, 1), sizeof(uint32_t))));
      if (!pixels_) throw std::bad_alloc();
      count_ = count;
    }
    return pixels_.get();
  }

 private:
  struct Free {
    void operator()(uint32_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint32_t, Free> pixels_;
  // Starts at the largest size_t so that the first call always allocates.
  size_t count_ = static_cast<size_t>(-1);
};

ScreenPixels& ScreenOverlay() {
  static ScreenPixels pixels;
  return pixels;
}

// Invalidation -----------------------------------------------------------------------

// rgn is in w's window coordinates; flags are RDW_*.
void Change(Window* w, HRGN rgn, UINT flags) {
  // A hidden window gains or loses nothing, and its children are not visited.
  if (!(w->style & WS_VISIBLE)) return;
  // Only the frame flag lets the change reach outside the client area.
  RECT area = (flags & RDW_FRAME) ? WindowBox(w) : ClientInWindow(w);
  Rgn part(area);
  CombineRgn(part.get(), part.get(), rgn, RGN_AND);
  // Creates the entry if it is missing; Refresh below keeps an empty state out of Dirty.
  PaintState& s = States()[w->handle];
  if (flags & RDW_INVALIDATE) {
    if (!IsEmpty(part.get())) {
      if (!s.update) s.update = CreateRectRgn(0, 0, 0, 0);
      CombineRgn(s.update, s.update, part.get(), RGN_OR);
      if (flags & RDW_ERASE) s.erase = true;
      // The frame is marked only when the invalidated part extends outside the client rectangle.
      if (flags & RDW_FRAME) {
        Rgn client(ClientInWindow(w));
        Rgn frame;
        CombineRgn(frame.get(), part.get(), client.get(), RGN_DIFF);
        if (!IsEmpty(frame.get())) s.frame = true;
      }
    }
    // Internal paint is set even when the region part turned out empty.
    if (flags & RDW_INTERNALPAINT) s.internal = true;
  } else if (flags & RDW_VALIDATE) {
    if (s.update) {
      CombineRgn(s.update, s.update, part.get(), RGN_DIFF);
      // Validation clears the frame request only when the caller named the frame.
      if (flags & RDW_FRAME) s.frame = false;
    }
    if (flags & RDW_NOERASE) s.erase = false;
    if (flags & RDW_NOINTERNALPAINT) s.internal = false;
  }
  Refresh(w->handle);
  // Children follow by default unless the window clips them; RDW_ALLCHILDREN forces the walk and
  // RDW_NOCHILDREN stops it.
  bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
  if (!children) return;
  POINT clientOffset{w->client.left - w->rect.left, w->client.top - w->rect.top};
  for (Window* c : w->children) {
    if (!(c->style & WS_VISIBLE)) continue;
    // The child's rectangle in w's window coordinates.
    RECT cr = Offset(c->rect, clientOffset.x, clientOffset.y);
    Rgn mine(cr);
    CombineRgn(mine.get(), mine.get(), part.get(), RGN_AND);
    if (IsEmpty(mine.get())) continue;
    // Moves the child's share from w's window coordinates into the child's own window coordinates.
    OffsetRgn(mine.get(), -cr.left, -cr.top);
    // Children always take the change over their whole window box, frame included.
    UINT childFlags = (flags & ~RDW_NOCHILDREN) | RDW_FRAME;
    if (!(flags & RDW_ALLCHILDREN)) childFlags &= ~RDW_ALLCHILDREN;
    Change(c, mine.get(), childFlags);
  }
}

// A region in client coordinates (or the whole client area / window) turned
// into window coordinates.
HRGN AreaInWindow(Window* w, const RECT* rect, HRGN rgn, UINT flags) {
  POINT off{w->client.left - w->rect.left, w->client.top - w->rect.top};
  if (rgn) {
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(r, rgn, nullptr, RGN_COPY);
    OffsetRgn(r, off.x, off.y);
    return r;
  }
  if (rect) {
    RECT r = Offset(*rect, off.x, off.y);
    return CreateRectRgnIndirect(&r);
  }
  RECT all = (flags & RDW_FRAME) ? WindowBox(w) : ClientInWindow(w);
  return CreateRectRgnIndirect(&all);
}

void PaintNow(HWND hwnd, UINT flags);

// A null hwnd applies the flags to every top-level window of the calling thread and always
// succeeds.
bool Redraw(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags) {
  if (!hwnd) {
    for (Window* top : TopLevelWindows())
      if (top->threadId == GetCurrentThreadId()) Redraw(top->handle, nullptr, nullptr, flags);
    return true;
  }
  Window* w = Lookup(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  // The state changes first, so the synchronous painting below already sees them.
  if (flags & (RDW_INVALIDATE | RDW_VALIDATE | RDW_INTERNALPAINT | RDW_NOINTERNALPAINT)) {
    Rgn area(AreaInWindow(w, rect, rgn, flags));
    Change(w, area.get(), flags);
  }
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) PaintNow(hwnd, flags);
  return true;
}

// With eraseOnly it sends only WM_NCPAINT and WM_ERASEBKGND and leaves the update region for a
// later WM_PAINT; otherwise it sends WM_PAINT, whose handler is expected to clear the state
// through BeginPaint.
void PaintTree(Window* w, bool children, bool eraseOnly) {
  HWND h = w->handle;
  auto it = States().find(h);
  if (it != States().end() && NeedsPaint(it->second) && (w->style & WS_VISIBLE)) {
    if (eraseOnly) {
      if (it->second.frame) {
        it->second.frame = false;
        SendMessage(h, WM_NCPAINT, 1, 0);
      }
      // The handler may have changed the map or destroyed the window, which invalidates the
      // iterator, so it is looked up again.
      it = States().find(h);
      if (it != States().end() && it->second.erase) {
        it->second.erase = false;
        // The erase DC sees only the part of the window still in its update region.
        HDC dc = GetDCEx(h, nullptr, DCX_USESTYLE | DCX_INTERSECTUPDATE);
        SendMessage(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ReleaseDC(h, dc);
      }
      Refresh(h);
    } else {
      SendMessage(h, WM_PAINT, 0, 0);
    }
  }
  // The children are walked even when this window had nothing to paint, but not after its handler
  // destroyed it.
  if (!children || !Lookup(h)) return;
  std::vector<HWND> kids;
  // Handles are copied because handlers may destroy or reorder children; each one is looked up
  // again before use.
  for (Window* c : w->children) kids.push_back(c->handle);
  for (HWND k : kids)
    if (Window* c = Lookup(k)) PaintTree(c, true, eraseOnly);
}

void PaintNow(HWND hwnd, UINT flags) {
  Window* w = Lookup(hwnd);
  if (!w || !IsWindowVisible(hwnd)) return;
  bool children = !(flags & RDW_NOCHILDREN);
  // Without RDW_UPDATENOW, only RDW_ERASENOW was asked for, so nothing but frames and backgrounds
  // is painted.
  PaintTree(w, children, !(flags & RDW_UPDATENOW));
}

// Visible regions and DCs -------------------------------------------------------------

// A window's own region placed at its window rectangle, in the coordinates of
// the top-level surface.
void IntersectWindowRegion(HRGN target, const Window* w, POINT topOrigin) {
  // w->region is relative to the window's top left, so it is moved to the window's place on the
  // surface before intersecting.
  if (!w->region) return;
  RECT r = ScreenWindowRect(w);
  Rgn copy;
  CombineRgn(copy.get(), w->region, nullptr, RGN_COPY);
  OffsetRgn(copy.get(), r.left - topOrigin.x, r.top - topOrigin.y);
  CombineRgn(target, target, copy.get(), RGN_AND);
}

void SubtractWindow(HRGN target, const Window* w, POINT topOrigin) {
  // Removes the window's rectangle, narrowed to its own region when it has one, from target.
  RECT r = Offset(ScreenWindowRect(w), -topOrigin.x, -topOrigin.y);
  Rgn cut(r);
  if (w->region) IntersectWindowRegion(cut.get(), w, topOrigin);
  CombineRgn(target, target, cut.get(), RGN_DIFF);
}

// Surface coordinates are screen coordinates minus the top-level window's screen top left.
POINT SurfaceOrigin(const Window* top) {
  RECT r = ScreenWindowRect(top);
  return POINT{r.left, r.top};
}

void NotifySurface(HWND top, const RECT& r) {
  // Empty rectangles are not reported.
  if (r.right > r.left && r.bottom > r.top) CurrentDisplay().SurfaceChanged(top, r);
}

// Frames, erasing, WM_PRINT ---------------------------------------------------------

HBRUSH ClassBrush(HWND hwnd) {
  auto value = static_cast<uintptr_t>(GetClassLongPtr(hwnd, GCLP_HBRBACKGROUND));
  if (!value) return nullptr;
  // COLOR_* + 1 stands for the system colour's brush.
  if (value <= static_cast<uintptr_t>(COLOR_MENUBAR + 1)) return GetSysColorBrush(static_cast<int>(value) - 1);
  // Any larger value is taken as a brush handle.
  return reinterpret_cast<HBRUSH>(value);
}

}  // namespace

// The layer's entries ------------------------------------------------------------------

namespace user {

// Returns a new region that the caller owns, in surface coordinates. It is empty when the window
// or one of its ancestors is hidden, or when there is no top-level window.
HRGN VisibleRegion(Window* w, bool client, bool clipChildren, bool clipSiblings) {
  Window* top = TopLevelOf(w);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  if (!top || !IsWindowVisible(w->handle)) return rgn;
  POINT origin = SurfaceOrigin(top);
  RECT own = Offset(client ? ScreenClientRect(w) : ScreenWindowRect(w), -origin.x, -origin.y);
  SetRectRgn(rgn, own.left, own.top, own.right, own.bottom);
  IntersectWindowRegion(rgn, w, origin);
  // Climbs to the top-level window, clipping to each parent's client area and region along the
  // way.
  for (Window* c = w; c != top && c->parent; c = c->parent) {
    Window* p = c->parent;
    RECT pc = Offset(ScreenClientRect(p), -origin.x, -origin.y);
    Rgn parentClient(pc);
    CombineRgn(rgn, rgn, parentClient.get(), RGN_AND);
    IntersectWindowRegion(rgn, p, origin);
    // The caller's choice applies to w itself; each ancestor uses its own WS_CLIPSIBLINGS style.
    bool siblings = c == w ? clipSiblings : (c->style & WS_CLIPSIBLINGS) != 0;
    if (siblings)
      for (Window* s : p->children) {
        // Siblings earlier in the list lie above c in z-order, so only they cover it.
        if (s == c) break;  // only those above
        if (s->style & WS_VISIBLE) SubtractWindow(rgn, s, origin);
      }
  }
  if (clipChildren)
    for (Window* c : w->children)
      if (c->style & WS_VISIBLE) SubtractWindow(rgn, c, origin);
  return rgn;
}

bool PaintPending() {
  MSG ignored;
  // The message found is thrown away; nothing is removed, because paint messages come from state
  // and not from a queue.
  return NextPaintMessage(nullptr, 0, 0, &ignored);
}

bool PaintPendingIn(HWND top) {
  // Considers dirty windows under top from any thread, unlike NextPaintMessage.
  for (HWND h : Dirty()) {
    Window* w = Lookup(h);
    if (w && TopLevelOf(w) && TopLevelOf(w)->handle == top && IsWindowVisible(h)) return true;
  }
  return false;
}

// The message range is ignored. The message stays available until painting clears the window's
// state.
bool NextPaintMessage(HWND filter, UINT, UINT, MSG* out) {
  if (Dirty().empty()) return false;
  DWORD me = GetCurrentThreadId();
  // Parents before their children, top-level windows in z-order.
  std::vector<Window*> stack;
  std::vector<Window*> tops = TopLevelWindows();
  // The list is pushed in reverse so that its first window pops first; children are pushed the
  // same way further down, which gives a depth-first walk with parents first.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it)
    if ((*it)->threadId == me) stack.push_back(*it);
  while (!stack.empty()) {
    Window* w = stack.back();
    stack.pop_back();
    // A hidden window is skipped together with its whole subtree.
    if (!(w->style & WS_VISIBLE)) continue;
    if (Dirty().count(w->handle) && MatchesFilter(filter, w->handle)) {
      *out = MSG{};
      out->hwnd = w->handle;
      out->message = WM_PAINT;
      // The 64-bit tick count is truncated to the 32-bit message time.
      out->time = static_cast<DWORD>(GetTickCount64());
      out->pt = CursorPosition();
      return true;
    }
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) stack.push_back(*it);
  }
  return false;
}

bool DefPaintMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The default handler validates everything, which clears the state so the same WM_PAINT is
      // not produced again.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      *result = 0;
      return true;
    }
    case WM_ERASEBKGND: {
      HBRUSH brush = ClassBrush(hwnd);
      auto dc = reinterpret_cast<HDC>(wParam);
      if (!brush || !dc) {
        *result = 0;
        return true;
      }
      RECT r;
      GetClipBox(dc, &r);
      FillRect(dc, &r, brush);
      *result = 1;
      return true;
    }
    case WM_PRINTCLIENT: *result = 0; return true;
    case WM_PRINT: {
      auto dc = reinterpret_cast<HDC>(wParam);
      Window* w = Lookup(hwnd);
      if (!w || !dc || ((lParam & PRF_CHECKVISIBLE) && !IsWindowVisible(hwnd))) {
        *result = 0;
        return true;
      }
      // Where the client area starts inside the window; the client drawing is shifted by this and
      // clipped to the client size.
      POINT off{w->client.left - w->rect.left, w->client.top - w->rect.top};
      // The frame is drawn with the DC as lParam and 1 as wParam.
      if (lParam & PRF_NONCLIENT) SendMessage(hwnd, WM_NCPAINT, 1, reinterpret_cast<LPARAM>(dc));
      int saved = SaveDC(dc);
      OffsetViewportOrgEx(dc, off.x, off.y, nullptr);
      RECT client{0, 0, Width(w->client), Height(w->client)};
      IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
      if (lParam & PRF_ERASEBKGND) SendMessage(hwnd, WM_ERASEBKGND, wParam, 0);
      if (lParam & PRF_CLIENT) SendMessage(hwnd, WM_PRINTCLIENT, wParam, lParam);
      // Lookup checks that the handlers above did not destroy the window.
      if ((lParam & PRF_CHILDREN) && Lookup(hwnd)) {
        std::vector<std::pair<HWND, RECT>> kids;
        // Children go bottom of the z-order first, so those above draw last. Handles and
        // rectangles are copied because the handlers may change the list.
        for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
          if ((*it)->style & WS_VISIBLE) kids.push_back({(*it)->handle, (*it)->rect});
        for (auto& [k, r] : kids) {
          int inner = SaveDC(dc);
          // Child rectangles are in this window's client coordinates, which the viewport already
          // starts from.
          OffsetViewportOrgEx(dc, r.left, r.top, nullptr);
          SendMessage(k, WM_PRINT, wParam, lParam | PRF_NONCLIENT);
          RestoreDC(dc, inner);
        }
      }
      RestoreDC(dc, saved);
      *result = 0;
      return true;
    }
    default: return false;
  }
}

void PaintWindowDestroying(HWND hwnd) {
  // Collects the window and all its descendants so that none of them leaves a stale state or Dirty
  // entry.
  std::vector<HWND> gone{hwnd};
  EnumChildWindows(
      hwnd,
      [](HWND h, LPARAM p) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&gone));
  for (HWND h : gone) {
    States().erase(h);
    Dirty().erase(h);
  }
  // Whatever it covered of its parent shows again.
  Window* w = Lookup(hwnd);
  if (w && w->IsChild() && (w->style & WS_VISIBLE) && w->parent) {
    RECT r = w->rect;
    // w->rect is in the parent's client coordinates, which is what RedrawWindow expects for a
    // rect.
    RedrawWindow(w->parent->handle, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
}

void PaintWindowPosChanged(HWND hwnd, const RECT& oldScreenRect, UINT swpFlags) {
  Window* w = Lookup(hwnd);
  // SWP_NOREDRAW skips all invalidation, including what the window uncovers in its parent.
  if (!w || (swpFlags & SWP_NOREDRAW)) return;
  RECT now = ScreenWindowRect(w);
  bool moved = now.left != oldScreenRect.left || now.top != oldScreenRect.top;
  bool sized = Width(now) != Width(oldScreenRect) || Height(now) != Height(oldScreenRect);
  bool shown = swpFlags & SWP_SHOWWINDOW, hidden = swpFlags & SWP_HIDEWINDOW;
  bool framed = swpFlags & SWP_FRAMECHANGED;
  bool reordered = !(swpFlags & SWP_NOZORDER);
  if (!(moved || sized || shown || hidden || framed || reordered)) return;
  // A top-level window that only changed z-order is not repainted; a child that did is.
  if ((w->style & WS_VISIBLE) && (moved || sized || shown || framed || (reordered && w->IsChild())))
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  // What the window left uncovered of its parent.
  if (w->IsChild() && w->parent && (moved || sized || hidden)) {
    // Converts the old screen rectangle into the parent's client coordinates. For example, a child
    // moved from (10,10)-(110,60) to (50,10)-(150,60) uncovers the strip (10,10)-(50,60).
    POINT origin = ClientOrigin(w->parent);
    RECT old = Offset(oldScreenRect, -origin.x, -origin.y);
    Rgn uncovered(old);
    if (w->style & WS_VISIBLE) {
      Rgn current(w->rect);
      CombineRgn(uncovered.get(), uncovered.get(), current.get(), RGN_DIFF);
    }
    if (!IsEmpty(uncovered.get()))
      RedrawWindow(w->parent->handle, nullptr, uncovered.get(), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
}

void RepaintEverything() {
  // Covers only the calling thread's top-level windows, each with frame and all children.
  for (Window* top : TopLevelWindows())
    if (top->threadId == GetCurrentThreadId())
      RedrawWindow(top->handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

}  // namespace user

// Update regions ------------------------------------------------------------------------

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  return Redraw(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0)) ? TRUE : FALSE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  return Redraw(hwnd, nullptr, rgn, RDW_INVALIDATE | (erase ? RDW_ERASE : 0)) ? TRUE : FALSE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  // Validation stays in this window and does not reach its children.
  return Redraw(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN) ? TRUE : FALSE;
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn) {
  return Redraw(hwnd, nullptr, rgn, RDW_VALIDATE | RDW_NOCHILDREN) ? TRUE : FALSE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags) {
  return Redraw(hwnd, rect, rgn, flags) ? TRUE : FALSE;
}

// No invalidation flag is set, so only what is already pending gets painted, for the window and
// every child.
BOOL UpdateWindow(HWND hwnd) { return Redraw(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN) ? TRUE : FALSE; }

// Returns the update region clipped to the client area in client coordinates, without clearing it.
// A pending erase is sent first when erase is set.
int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  Window* w = Lookup(hwnd);
  if (!w || !rgn) return ERROR;
  auto it = States().find(hwnd);
  if (it == States().end() || !it->second.update) {
    SetRectRgn(rgn, 0, 0, 0, 0);
    return NULLREGION;
  }
  if (erase && it->second.erase) {
    it->second.erase = false;
    HDC dc = GetDCEx(hwnd, nullptr, DCX_USESTYLE | DCX_INTERSECTUPDATE);
    SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(hwnd, dc);
    // The erase handler may have changed or removed the state, so it is looked up again.
    it = States().find(hwnd);
    if (it == States().end() || !it->second.update) {
      SetRectRgn(rgn, 0, 0, 0, 0);
      return NULLREGION;
    }
  }
  Rgn client(ClientInWindow(w));
  // The result kind is taken before the offset, which does not change it.
  int kind = CombineRgn(rgn, it->second.update, client.get(), RGN_AND);
  OffsetRgn(rgn, -(w->client.left - w->rect.left), -(w->client.top - w->rect.top));
  return kind;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
  Rgn r;
  int kind = GetUpdateRgn(hwnd, r.get(), erase);
  RECT box{};
  if (kind != ERROR) GetRgnBox(r.get(), &box);
  if (rect) *rect = box;
  // TRUE only when some of the client area needs painting; the rectangle is {0,0,0,0} otherwise.
  return kind != ERROR && kind != NULLREGION ? TRUE : FALSE;
}

// Painting -------------------------------------------------------------------------------

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  // The caret stays hidden until EndPaint, so each call needs its matching EndPaint.
  Window* w = Lookup(hwnd);
  if (!w || !ps) return nullptr;
  *ps = PAINTSTRUCT{};
  user::HideCaretForPaint(hwnd);
  PaintState* s = &States()[hwnd];
  if (s->frame) {
    s->frame = false;
    // The whole update region goes along, in screen coordinates, as Windows
    // hands it over.
    HRGN nc = CreateRectRgn(0, 0, 0, 0);
    if (s->update) CombineRgn(nc, s->update, nullptr, RGN_COPY);
    RECT wr = ScreenWindowRect(w);
    OffsetRgn(nc, wr.left, wr.top);
    SendMessage(hwnd, WM_NCPAINT, reinterpret_cast<WPARAM>(nc), 0);
    DeleteObject(nc);
    // The WM_NCPAINT handler may have destroyed the window or disturbed the map, so both are
    // looked up again.
    if (!(w = Lookup(hwnd))) return nullptr;
    s = &States()[hwnd];
    if (s->update) {
      Rgn client(ClientInWindow(w));
      // The frame is painted now, so only the client part of the update region is kept.
      CombineRgn(s->update, s->update, client.get(), RGN_AND);
    }
  }
  Rgn paint;
  if (s->update) {
    Rgn client(ClientInWindow(w));
    // The paint region is the update region clipped to the client area, in client coordinates. The
    // state is cleared next, so NextPaintMessage stops producing WM_PAINT.
    CombineRgn(paint.get(), s->update, client.get(), RGN_AND);
    OffsetRgn(paint.get(), -(w->client.left - w->rect.left), -(w->client.top - w->rect.top));
    DeleteObject(s->update);
    s->update = nullptr;
  }
  bool erase = s->erase;
  s->erase = false;
  s->internal = false;
  Refresh(hwnd);
  // The DC sees the update region only.
  HRGN clip = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(clip, paint.get(), nullptr, RGN_COPY);
  POINT origin = ClientOrigin(w);
  // GetDCEx takes screen coordinates for the clip region and owns it from here on.
  OffsetRgn(clip, origin.x, origin.y);
  HDC dc = GetDCEx(hwnd, clip, DCX_USESTYLE | DCX_INTERSECTRGN);
  ps->hdc = dc;
  // rcPaint is {0,0,0,0} when there was no update region, because paint is then empty.
  GetRgnBox(paint.get(), &ps->rcPaint);
  // fErase ends up TRUE when an erase was pending and the handler returned 0.
  if (erase && dc) ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  // Releases the BeginPaint DC, which also reports the drawn area to the display.
  if (ps && ps->hdc) ReleaseDC(hwnd, ps->hdc);
  user::ShowCaretAfterPaint(hwnd);
  return TRUE;
}

// Scrolling ------------------------------------------------------------------------------

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN updateRgn,
                   RECT* updateRect, UINT flags) {
  Window* w = Lookup(hwnd);
  if (!w) return ERROR;
  RECT client{0, 0, Width(w->client), Height(w->client)};
  // The scrolled area is the scroll rectangle, or the whole client area, cut to the clip rectangle
  // and the client area, in client coordinates.
  RECT area = scroll ? *scroll : client;
  Rgn bounds(area);
  if (clip) {
    Rgn c(*clip);
    CombineRgn(bounds.get(), bounds.get(), c.get(), RGN_AND);
  }
  Rgn clientRgn(client);
  CombineRgn(bounds.get(), bounds.get(), clientRgn.get(), RGN_AND);
  // What can be seen of the client area, in client coordinates.
  Window* top = TopLevelOf(w);
  Rgn visible(user::VisibleRegion(w, true, (w->style & WS_CLIPCHILDREN) != 0, (w->style & WS_CLIPSIBLINGS) != 0));
  POINT origin = ClientOrigin(w);
  POINT topOrigin = top ? SurfaceOrigin(top) : POINT{0, 0};
  // Moves the visible region from surface coordinates into client coordinates.
  OffsetRgn(visible.get(), topOrigin.x - origin.x, topOrigin.y - origin.y);
  // Pixels whose source and destination are both visible move; the rest of
  // the area must be painted anew.
  Rgn source;
  CombineRgn(source.get(), bounds.get(), visible.get(), RGN_AND);
  Rgn moved;
  CombineRgn(moved.get(), source.get(), nullptr, RGN_COPY);
  OffsetRgn(moved.get(), dx, dy);
  // The moved region holds the destinations whose source pixels were visible too. For example,
  // with the whole 100x100 client area visible and dy=-10, moved is (0,0,100,90) and exposed is
  // (0,90,100,100).
  CombineRgn(moved.get(), moved.get(), source.get(), RGN_AND);
  Rgn exposed;
  CombineRgn(exposed.get(), bounds.get(), moved.get(), RGN_DIFF);
  CombineRgn(exposed.get(), exposed.get(), visible.get(), RGN_AND);
  if ((dx || dy) && !IsEmpty(moved.get())) {
    HDC dc = GetDCEx(hwnd, nullptr, DCX_CACHE);
    RECT box;
    GetRgnBox(bounds.get(), &box);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP copy = CreateCompatibleBitmap(dc, Width(box), Height(box));
    HGDIOBJ old = SelectObject(mem, copy);
    // The whole area is copied out first, so overlapping source and destination do not corrupt
    // each other.
    BitBlt(mem, 0, 0, Width(box), Height(box), dc, box.left, box.top, SRCCOPY);
    // Only destinations in the moved region receive pixels.
    SelectClipRgn(dc, moved.get());
    BitBlt(dc, box.left + dx, box.top + dy, Width(box), Height(box), mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(copy);
    DeleteDC(mem);
    ReleaseDC(hwnd, dc);
  }
  // The pending update region moves with the content.
  auto it = States().find(hwnd);
  if (it != States().end() && it->second.update && (dx || dy)) {
    // The update region is in window coordinates, so the scrolled area is moved there first.
    POINT off{w->client.left - w->rect.left, w->client.top - w->rect.top};
    Rgn inArea;
    Rgn areaInWindow;
    CombineRgn(areaInWindow.get(), bounds.get(), nullptr, RGN_COPY);
    OffsetRgn(areaInWindow.get(), off.x, off.y);
    CombineRgn(inArea.get(), it->second.update, areaInWindow.get(), RGN_AND);
    // The pending part inside the area is shifted and clipped back to the area; the part outside
    // stays where it was.
    CombineRgn(it->second.update, it->second.update, inArea.get(), RGN_DIFF);
    OffsetRgn(inArea.get(), dx, dy);
    CombineRgn(inArea.get(), inArea.get(), areaInWindow.get(), RGN_AND);
    CombineRgn(it->second.update, it->second.update, inArea.get(), RGN_OR);
  }
  if (flags & SW_SCROLLCHILDREN) {
    // Children in client coordinates (the rectangles are kept in the
    // parent's client coordinates already).
    bool clipped = w->style & WS_CLIPCHILDREN;
    std::vector<std::pair<HWND, RECT>> kids;
    // Handles and rectangles are copied because SetWindowPos may change the list.
    for (Window* c : w->children) kids.push_back({c->handle, c->rect});
    for (auto& [k, r] : kids) {
      RECT meet;
      // With a scroll rectangle, only children that overlap it move.
      if (scroll && !(IntersectRect(&meet, &r, scroll))) continue;
      SetWindowPos(k, nullptr, r.left + dx, r.top + dy, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
      // Pixels clipped out of the copy: the child paints anew where it is,
      // the parent where the child was.
      if (clipped && IsWindow(k)) {
        RedrawWindow(k, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        RedrawWindow(hwnd, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN);
      }
    }
  }
  // The exposed region is in client coordinates, as are updateRgn and updateRect.
  if (updateRgn) CombineRgn(updateRgn, exposed.get(), nullptr, RGN_COPY);
  RECT box{};
  int kind = GetRgnBox(exposed.get(), &box);
  if (updateRect) *updateRect = box;
  if ((flags & SW_INVALIDATE) && kind != NULLREGION)
    RedrawWindow(hwnd, nullptr, exposed.get(),
                 RDW_INVALIDATE | ((flags & SW_ERASE) ? RDW_ERASE : 0) |
                     ((flags & SW_SCROLLCHILDREN) ? RDW_ALLCHILDREN : 0));
  // NULLREGION, SIMPLEREGION or COMPLEXREGION as GetRgnBox reports it for the exposed area.
  return kind;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
  // Succeeds for any known window.
  return ScrollWindowEx(hwnd, dx, dy, scroll, clip, nullptr, nullptr, SW_INVALIDATE | SW_ERASE) != ERROR;
}

// DCs ---------------------------------------------------------------------------------------

HDC GetDCEx(HWND hwnd, HRGN clipRgn, DWORD flags) {
  // The clip region is owned from here on and deleted on every return path.
  Rgn owned(clipRgn);
  if (!hwnd) {
    SIZE size = GetScreenSize();
    // A null window gives a DC over the screen-sized overlay, 4 bytes per pixel. Its record has no
    // top-level window, so ReleaseDC reports nothing.
    HDC dc = CreatePixelDC(ScreenOverlay().Sized(size), size.cx, size.cy, size.cx * 4);
    if (dc) Dcs()[dc] = DcRecord{nullptr, nullptr, RECT{}};
    return dc;
  }
  Window* w = Lookup(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  Window* top = TopLevelOf(w);
  BackingSurface* surface = SurfaceOf(top);
  // A top-level window without a backing surface, or with a zero-sized one, gets no DC.
  if (!surface || surface->width <= 0 || surface->height <= 0) return nullptr;
  bool window = flags & DCX_WINDOW;
  bool useStyle = flags & DCX_USESTYLE;
  bool clipChildren = (flags & DCX_CLIPCHILDREN) || (useStyle && (w->style & WS_CLIPCHILDREN));
  bool clipSiblings = (flags & DCX_CLIPSIBLINGS) || (useStyle && (w->style & WS_CLIPSIBLINGS));
  Rgn visible(user::VisibleRegion(w, !window, clipChildren, clipSiblings));
  POINT topOrigin = SurfaceOrigin(top);
  if (clipRgn && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
    // The caller's region is in screen coordinates and is moved to surface coordinates before
    // combining.
    OffsetRgn(clipRgn, -topOrigin.x, -topOrigin.y);
    CombineRgn(visible.get(), visible.get(), clipRgn, (flags & DCX_INTERSECTRGN) ? RGN_AND : RGN_DIFF);
  }
  if (flags & (DCX_INTERSECTUPDATE | DCX_EXCLUDEUPDATE)) {
    Rgn update;
    auto it = States().find(hwnd);
    if (it != States().end() && it->second.update) {
      CombineRgn(update.get(), it->second.update, nullptr, RGN_COPY);
      RECT wr = ScreenWindowRect(w);
      OffsetRgn(update.get(), wr.left - topOrigin.x, wr.top - topOrigin.y);
    }
    // With no update region, INTERSECTUPDATE leaves nothing drawable and EXCLUDEUPDATE changes
    // nothing.
    CombineRgn(visible.get(), visible.get(), update.get(), (flags & DCX_INTERSECTUPDATE) ? RGN_AND : RGN_DIFF);
  }
  RECT placed = Offset(window ? ScreenWindowRect(w) : ScreenClientRect(w), -topOrigin.x, -topOrigin.y);
  HDC dc = CreatePixelDC(surface->pixels.data(), surface->width, surface->height, surface->width * 4);
  if (!dc) return nullptr;
  RECT touched;
  // The touched box is taken in surface coordinates before the region is moved to DC coordinates.
  GetRgnBox(visible.get(), &touched);
  OffsetRgn(visible.get(), -placed.left, -placed.top);
  // DC coordinate (0,0) maps to the client top left, or to the window top left with DCX_WINDOW.
  SetDCSurfaceOrigin(dc, placed.left, placed.top);
  SetDCVisibleRegion(dc, visible.get());
  Dcs()[dc] = DcRecord{hwnd, top->handle, touched};
  return dc;
}

HDC GetDC(HWND hwnd) { return GetDCEx(hwnd, nullptr, DCX_USESTYLE); }
HDC GetWindowDC(HWND hwnd) { return GetDCEx(hwnd, nullptr, DCX_WINDOW | DCX_USESTYLE); }

int ReleaseDC(HWND, HDC dc) {
  auto it = Dcs().find(dc);
  // Returns 0 for DCs this file did not hand out.
  if (it == Dcs().end()) return 0;
  // The record is copied before it is erased, and the display is told only when the top-level
  // window still exists.
  DcRecord record = it->second;
  Dcs().erase(it);
  DeleteDC(dc);
  if (record.top && IsWindow(record.top)) NotifySurface(record.top, record.touched);
  return 1;
}

HWND WindowFromDC(HDC dc) {
  auto it = Dcs().find(dc);
  return it == Dcs().end() ? nullptr : it->second.hwnd;
}

// Resizes the overlay to the current screen first, which discards its pixels if the size changed.
const uint32_t* ScreenOverlayPixels() { return ScreenOverlay().Sized(GetScreenSize()); }

}  // namespace win
