/*
 * Tests a window-manager layer that mirrors the Win32 windowing API, built on the WinTest fixture:
 * windows are made with Make, and each message their logging procedure sees is recorded as "name
 * MESSAGE". Each test reads that record through Taken(), which returns what was logged since the
 * previous call. A bare Taken() before an action therefore drops earlier messages, and the next
 * call shows only what that action sent. Return values placed in wintest::Answers() before Make
 * decide how a named window answers a given message. The tests cover creation and destruction
 * order, frame metrics, coordinate mapping, z-order, ownership, window longs, text, regions,
 * classes and placement messages.
 */
#include "platform/win/Windows.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/platform/win/WinFixture.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiRegions.h"
#include "platform/win/SysColors.h"

using namespace win;
using wintest::WinTest;
using Lines = std::vector<std::string>;

namespace {

// An empty subclass, so the tests below share WinTest's setup under their own suite name.
class Windows : public WinTest {};

TEST_F(Windows, CreationAndDestructionMessagesComeInWindowsOrder) {
  HWND top = Make("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200);
  HWND kid = Make("kid", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top, 0, 7);
  HWND gk = Make("gk", WS_CHILD, 0, 0, 10, 10, kid);
  HWND own = Make("own", WS_POPUP, 0, 0, 10, 10, kid);  // owned by kid's top-level window
  ASSERT_TRUE(top && kid && gk && own);
  EXPECT_EQ(GetWindow(own, GW_OWNER), top);
  // Each window finishes its own creation sequence before its parent hears of it through
  // WM_PARENTNOTIFY, and gk's creation notifies kid and then top, walking up the chain. Only top
  // gets WM_GETMINMAXINFO. gk and own lack WS_VISIBLE, so they send no WM_SHOWWINDOW or position
  // messages, and the popup own notifies no parent.
  EXPECT_EQ(Taken(), (Lines{"top WM_GETMINMAXINFO", "top WM_NCCREATE", "top WM_NCCALCSIZE", "top WM_CREATE",
                            "top WM_SIZE", "top WM_MOVE", "top WM_SHOWWINDOW", "top WM_WINDOWPOSCHANGING",
                            "top WM_WINDOWPOSCHANGED",
                            "kid WM_NCCREATE", "kid WM_NCCALCSIZE", "kid WM_CREATE", "kid WM_SIZE", "kid WM_MOVE",
                            "kid WM_SHOWWINDOW", "kid WM_WINDOWPOSCHANGING", "kid WM_WINDOWPOSCHANGED",
                            "top WM_PARENTNOTIFY",
                            "gk WM_NCCREATE", "gk WM_NCCALCSIZE", "gk WM_CREATE", "gk WM_SIZE", "gk WM_MOVE",
                            "kid WM_PARENTNOTIFY", "top WM_PARENTNOTIFY",
                            "own WM_NCCREATE", "own WM_NCCALCSIZE", "own WM_CREATE", "own WM_SIZE", "own WM_MOVE"}));

  ASSERT_TRUE(DestroyWindow(top));
  // Destroying top first hides it, then destroys the owned window completely before top's own
  // WM_DESTROY. WM_DESTROY then runs parent before child, and WM_NCDESTROY runs child before
  // parent. No WM_PARENTNOTIFY is sent for children going down with their parent.
  EXPECT_EQ(Taken(), (Lines{"top WM_WINDOWPOSCHANGING", "top WM_WINDOWPOSCHANGED", "own WM_DESTROY",
                            "own WM_NCDESTROY", "top WM_DESTROY", "kid WM_DESTROY", "gk WM_DESTROY",
                            "gk WM_NCDESTROY", "kid WM_NCDESTROY", "top WM_NCDESTROY"}));
  // Every handle in the tree is invalid afterwards, the owned popup included.
  for (HWND h : {top, kid, gk, own}) EXPECT_FALSE(IsWindow(h));
}

TEST_F(Windows, DestroyingAChildTellsTheParentFirst) {
  HWND top = Make("top", WS_POPUP, 0, 0, 100, 100);
  HWND kid = Make("kid", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top);
  // Drops the creation messages, so the log holds only what DestroyWindow sends.
  Taken();
  DestroyWindow(kid);
  // The parent hears of the destruction before anything else happens; kid then hides, because it
  // was visible, and is torn down.
  EXPECT_EQ(Taken(), (Lines{"top WM_PARENTNOTIFY", "kid WM_WINDOWPOSCHANGING", "kid WM_WINDOWPOSCHANGED",
                            "kid WM_DESTROY", "kid WM_NCDESTROY"}));
  EXPECT_EQ(GetWindow(top, GW_CHILD), nullptr);
}

TEST_F(Windows, RefusedCreationLeavesNoWindow) {
  // A FALSE answer to WM_NCCREATE and a -1 answer to WM_CREATE each make creation fail.
  wintest::Answers()[{"no", WM_NCCREATE}] = FALSE;
  wintest::Answers()[{"bad", WM_CREATE}] = -1;
  EXPECT_EQ(Make("no", WS_POPUP, 0, 0, 10, 10), nullptr);
  // Refused at WM_NCCREATE, the window gets only WM_NCDESTROY; refused at WM_CREATE, it also gets
  // WM_DESTROY.
  EXPECT_EQ(Taken(), (Lines{"no WM_NCCREATE", "no WM_NCDESTROY"}));
  EXPECT_EQ(Make("bad", WS_POPUP, 0, 0, 10, 10), nullptr);
  EXPECT_EQ(Taken(), (Lines{"bad WM_NCCREATE", "bad WM_NCCALCSIZE", "bad WM_CREATE", "bad WM_DESTROY",
                            "bad WM_NCDESTROY"}));
  // No window of the test class survives either failure.
  EXPECT_EQ(FindWindow(wintest::kClass, nullptr), nullptr);
  // A child needs a parent; an unknown class makes nothing.
  EXPECT_EQ(Make("orphan", WS_CHILD, 0, 0, 10, 10), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
  EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(Windows, ClientAreaFollowsTheFrameStyles) {
  // Each case gives a style pair and the client size a 100 by 100 window should get. The
  // expectations imply a border of 1, a dialog frame of 3, a sizing frame of 4, a client edge of
  // 2, scroll bars of 16, and captions of 19 or 15 for a tool window. For WS_CAPTION that gives
  // 100 - 2*3 = 94 wide and 100 - 2*3 - 19 = 75 high. For the sizing frame it gives 112 - 2*4 =
  // 104 wide and 100 - 8 = 92 high.
  struct Case {
    DWORD style, exStyle;
    LONG width, height;
  } cases[] = {
      {WS_POPUP, 0, 100, 100},
      {WS_POPUP | WS_BORDER, 0, 98, 98},
      {WS_POPUP | WS_CAPTION, 0, 94, 75},
      {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, 94, 79},
      {WS_POPUP | WS_THICKFRAME, 0, 104, 92},  // widened to the minimum tracking width, 112
      {WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, 84, 84},
      {WS_POPUP, WS_EX_CLIENTEDGE, 96, 96},
      {WS_POPUP, WS_EX_DLGMODALFRAME, 94, 94},
      {WS_POPUP | WS_BORDER, WS_EX_CLIENTEDGE, 94, 94},
  };
  for (const Case& c : cases) {
    HWND h = Make("w", c.style, 0, 0, 100, 100, nullptr, c.exStyle);
    RECT r;
    GetClientRect(h, &r);
    // The style values print in hex, so a failing case can be told apart.
    EXPECT_EQ(r, (RECT{0, 0, c.width, c.height})) << std::hex << c.style << " " << c.exStyle;
    DestroyWindow(h);
  }
}

TEST_F(Windows, CoordinatesMapBetweenWindowsAndScreen) {
  HWND top = Make("top", WS_OVERLAPPEDWINDOW, 100, 50, 300, 200);
  HWND kid = Make("kid", WS_CHILD | WS_BORDER, 10, 20, 50, 40, top, WS_EX_CLIENTEDGE);
  HWND sib = Make("sib", WS_CHILD, 100, 100, 20, 20, top);
  RECT r;
  GetWindowRect(top, &r);
  EXPECT_EQ(r, (RECT{100, 50, 400, 250}));
  GetClientRect(top, &r);
  // A frame of 4 per side and a caption of 19: 300 - 8 = 292 wide, 200 - 8 - 19 = 173 high.
  EXPECT_EQ(r, (RECT{0, 0, 292, 173}));
  GetWindowRect(kid, &r);
  EXPECT_EQ(r, (RECT{114, 93, 164, 133}));  // client origin of top is (104, 73)
  POINT p{0, 0};
  ClientToScreen(kid, &p);
  // kid's client area starts inside its 1-pixel border and 2-pixel client edge: 114 + 3 = 117, 93
  // + 3 = 96.
  EXPECT_EQ(p, (POINT{117, 96}));
  ScreenToClient(kid, &p);
  EXPECT_EQ(p, (POINT{0, 0}));
  POINT pts[2] = {{0, 0}, {5, 5}};
  // sib's client origin on screen is (104 + 100, 73 + 100) = (204, 173), so each point shifts by
  // (117 - 204, 96 - 173) = (-87, -77).
  int packed = MapWindowPoints(kid, sib, pts, 2);
  EXPECT_EQ(pts[0], (POINT{-87, -77}));
  EXPECT_EQ(pts[1], (POINT{-82, -72}));
  // The return value packs that shift, x in the low word and y in the high word, each a signed
  // 16-bit value.
  EXPECT_EQ(static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(packed))), -87);
  EXPECT_EQ(static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(packed))), -77);
  POINT q{1, 2};
  // A null source means screen coordinates: (1 - 104, 2 - 73) = (-103, -71).
  MapWindowPoints(nullptr, top, &q, 1);
  EXPECT_EQ(q, (POINT{-103, -71}));

  // Moving the parent moves the children on the screen, not in the parent.
  Taken();
  MoveWindow(top, 0, 0, 300, 200, TRUE);
  // Only the position changes, so there is no WM_NCCALCSIZE or WM_SIZE, and kid gets no message at
  // all.
  EXPECT_EQ(Taken(), (Lines{"top WM_WINDOWPOSCHANGING", "top WM_WINDOWPOSCHANGED", "top WM_MOVE"}));
  GetWindowRect(kid, &r);
  // top's client origin is now (4, 23), so kid sits at (14, 43) with its size unchanged.
  EXPECT_EQ(r, (RECT{14, 43, 64, 83}));
  SetWindowPos(kid, nullptr, 0, 0, 60, 60, SWP_NOMOVE | SWP_NOZORDER);
  // A size-only change sends WM_NCCALCSIZE and WM_SIZE but no WM_MOVE.
  EXPECT_EQ(Taken(), (Lines{"kid WM_WINDOWPOSCHANGING", "kid WM_NCCALCSIZE", "kid WM_WINDOWPOSCHANGED",
                            "kid WM_SIZE"}));
  GetClientRect(kid, &r);
  // 60 minus 3 on each side for the border and client edge.
  EXPECT_EQ(r, (RECT{0, 0, 54, 54}));
}

TEST_F(Windows, SizingRespectsTheTrackingLimits) {
  HWND top = Make("top", WS_OVERLAPPEDWINDOW, 0, 0, 20, 10);
  RECT r;
  GetWindowRect(top, &r);
  // Both sides grow to the minimum tracking size: 112 wide and 27 high, which is two 4-pixel
  // frames plus the 19-pixel caption.
  EXPECT_EQ(r, (RECT{0, 0, 112, 27}));
  MoveWindow(top, 0, 0, 50, 50, FALSE);
  GetWindowRect(top, &r);
  // This time only the width is below the minimum, so the height of 50 stands.
  EXPECT_EQ(r, (RECT{0, 0, 112, 50}));
  // Popups without a sizing frame take any size.
  HWND pop = Make("pop", WS_POPUP, 0, 0, 5, 5);
  GetWindowRect(pop, &r);
  EXPECT_EQ(r, (RECT{0, 0, 5, 5}));
}

TEST_F(Windows, ZOrderKeepsTopmostWindowsAbove) {
  HWND a = Make("a", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  HWND b = Make("b", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  HWND c = Make("c", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  // Lists the top-level windows by their one-letter names, from the top of the z-order down.
  auto order = [] {
    std::string s;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) s += wintest::Names()[h];
    return s;
  };
  // Each new window starts above the ones made before it.
  EXPECT_EQ(order(), "cba");
  SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // HWND_TOPMOST lifts a above every window and sets WS_EX_TOPMOST on it.
  EXPECT_EQ(order(), "acb");
  EXPECT_TRUE(GetWindowLongPtr(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
  HWND d = Make("d", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  // A new ordinary window goes to the top of the non-topmost band, under a.
  EXPECT_EQ(order(), "adcb");
  BringWindowToTop(b);
  // BringWindowToTop raises b only within its own band, so b stays under a.
  EXPECT_EQ(order(), "abdc");
  HWND e = Make("e", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, WS_EX_TOPMOST);
  // Created with WS_EX_TOPMOST, e joins the topmost band above a.
  EXPECT_EQ(order(), "eabdc");
  SetWindowPos(e, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // cannot leave its band
  // Asked to go below the ordinary b, e goes only as far as the bottom of the topmost band.
  EXPECT_EQ(order(), "aebdc");
  SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // HWND_NOTOPMOST puts a at the top of the ordinary band, below e.
  EXPECT_EQ(order(), "eabdc");
  SetWindowPos(e, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // HWND_BOTTOM puts e under everything and clears its topmost bit.
  EXPECT_EQ(order(), "abdce");
  EXPECT_FALSE(GetWindowLongPtr(e, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // Owned windows come up with their owner.
  HWND o = Make("o", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, e);
  // o, owned by e, still starts at the top as a new window.
  EXPECT_EQ(order(), "oabdce");
  BringWindowToTop(e);
  // Raising e brings it up but leaves its owned window o above it.
  EXPECT_EQ(order(), "oeabdc");
  (void)c;
  (void)d;
  (void)o;
}

TEST_F(Windows, ChildrenStackInCreationOrder) {
  HWND top = Make("top", WS_POPUP, 0, 0, 100, 100);
  HWND c1 = Make("1", WS_CHILD, 0, 0, 10, 10, top);
  HWND c2 = Make("2", WS_CHILD, 0, 0, 10, 10, top);
  HWND c3 = Make("3", WS_CHILD, 0, 0, 10, 10, top);
  // GW_CHILD gives the first-created child, and GW_HWNDLAST gives the last.
  EXPECT_EQ(GetWindow(top, GW_CHILD), c1);
  EXPECT_EQ(GetWindow(c1, GW_HWNDNEXT), c2);
  EXPECT_EQ(GetWindow(c1, GW_HWNDLAST), c3);
  SetWindowPos(c3, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(top, GW_CHILD), c3);
  // Passing a sibling as the insert-after window places c3 directly below c1.
  SetWindowPos(c3, c1, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(c1, GW_HWNDNEXT), c3);
  EXPECT_EQ(GetWindow(c3, GW_HWNDPREV), c1);
  // A window that is not a sibling cannot be the anchor.
  EXPECT_FALSE(SetWindowPos(c3, top, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  (void)c2;
}

TEST_F(Windows, TreeQueriesAndReparenting) {
  HWND top = Make("top", WS_POPUP, 0, 0, 100, 100);
  HWND other = Make("other", WS_OVERLAPPED, 0, 0, 200, 100);
  HWND kid = Make("kid", WS_CHILD, 0, 0, 10, 10, top);
  HWND gk = Make("gk", WS_CHILD, 0, 0, 5, 5, kid);
  HWND pop = Make("pop", WS_POPUP, 0, 0, 10, 10, gk);
  HWND ovl = Make("ovl", WS_OVERLAPPED, 0, 0, 200, 100, top);
  EXPECT_EQ(GetParent(kid), top);
  EXPECT_EQ(GetParent(pop), top);  // a popup's owner, the root of the window given
  // Unlike pop, ovl was given top without WS_POPUP, and GetParent returns nullptr for it.
  EXPECT_EQ(GetParent(ovl), nullptr);
  EXPECT_EQ(GetParent(top), nullptr);
  EXPECT_EQ(GetAncestor(gk, GA_ROOT), top);
  // In the GetAncestor sense a top-level window's parent is the desktop, although GetParent gave
  // nullptr above.
  EXPECT_EQ(GetAncestor(top, GA_PARENT), GetDesktopWindow());
  // GA_ROOTOWNER follows pop's owner chain up to top.
  EXPECT_EQ(GetAncestor(pop, GA_ROOTOWNER), top);
  EXPECT_TRUE(IsChild(top, gk));
  // Owned windows are not children, so pop does not count.
  EXPECT_FALSE(IsChild(top, pop));

  std::vector<HWND> seen;
  // The callback collects each descendant through the LPARAM at any depth; pop and ovl, which are
  // owned rather than children, are left out.
  EnumChildWindows(
      top, [](HWND h, LPARAM l) { reinterpret_cast<std::vector<HWND>*>(l)->push_back(h); return TRUE; },
      reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen, (std::vector<HWND>{kid, gk}));

  // SetParent returns the old parent, and kid takes gk with it to the new parent.
  EXPECT_EQ(SetParent(kid, other), top);
  EXPECT_EQ(GetParent(kid), other);
  EXPECT_TRUE(IsChild(other, gk));
  // gk now lies under other, so making other a child of gk would close a loop; the call fails.
  EXPECT_EQ(SetParent(other, gk), nullptr);  // no cycles
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(Windows, VisibilityAndEnabling) {
  HWND top = Make("top", WS_POPUP, 0, 0, 100, 100);
  HWND kid = Make("kid", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top);
  EXPECT_FALSE(IsWindowVisible(kid));  // its parent is hidden
  Taken();
  // ShowWindow returns the previous visibility, FALSE here. Showing top also makes kid, already
  // flagged visible, visible.
  EXPECT_FALSE(ShowWindow(top, SW_SHOWNOACTIVATE));
  EXPECT_EQ(Taken(), (Lines{"top WM_SHOWWINDOW", "top WM_WINDOWPOSCHANGING", "top WM_WINDOWPOSCHANGED"}));
  EXPECT_TRUE(IsWindowVisible(kid));
  // top is already visible, so TRUE comes back and no WM_SHOWWINDOW is sent, only the position
  // pair.
  EXPECT_TRUE(ShowWindow(top, SW_SHOW));
  EXPECT_EQ(Taken(), (Lines{"top WM_WINDOWPOSCHANGING", "top WM_WINDOWPOSCHANGED"}));
  EXPECT_TRUE(ShowWindow(kid, SW_HIDE));
  // The second hide finds kid hidden, returns FALSE and sends nothing, so the log holds one set of
  // messages.
  EXPECT_FALSE(ShowWindow(kid, SW_HIDE));
  EXPECT_EQ(Taken(), (Lines{"kid WM_SHOWWINDOW", "kid WM_WINDOWPOSCHANGING", "kid WM_WINDOWPOSCHANGED"}));

  // EnableWindow returns whether the window was disabled before. Disabling sends WM_CANCELMODE
  // ahead of WM_ENABLE.
  EXPECT_FALSE(EnableWindow(kid, FALSE));
  EXPECT_EQ(Taken(), (Lines{"kid WM_CANCELMODE", "kid WM_ENABLE"}));
  EXPECT_FALSE(IsWindowEnabled(kid));
  // Disabling again changes nothing and sends nothing; the re-enable below sends only WM_ENABLE.
  EXPECT_TRUE(EnableWindow(kid, FALSE));
  EXPECT_TRUE(EnableWindow(kid, TRUE));
  EXPECT_EQ(Taken(), (Lines{"kid WM_ENABLE"}));

  // WM_SETREDRAW takes the visible bit away and gives it back, as Windows does.
  SendMessage(top, WM_SETREDRAW, FALSE, 0);
  EXPECT_FALSE(GetWindowLongPtr(top, GWL_STYLE) & WS_VISIBLE);
  SendMessage(top, WM_SETREDRAW, TRUE, 0);
  EXPECT_TRUE(IsWindowVisible(top));
}

TEST_F(Windows, MaximizeAndRestoreKeepTheNormalPlacement) {
  HWND top = Make("top", WS_OVERLAPPEDWINDOW, 30, 40, 200, 100);
  Taken();
  ShowWindow(top, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(top));
  RECT r;
  GetWindowRect(top, &r);
  EXPECT_EQ(r, (RECT{-4, -4, 804, 604}));  // the sizing frame lies off the screen
  Lines log = Taken();
  // Maximizing ends with WM_SIZE for the new client size.
  EXPECT_EQ(log.back(), "top WM_SIZE");
  ShowWindow(top, SW_RESTORE);
  GetWindowRect(top, &r);
  // Restore brings back the placement from creation.
  EXPECT_EQ(r, (RECT{30, 40, 230, 140}));
  EXPECT_FALSE(IsZoomed(top));
  ShowWindow(top, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(top));
  GetClientRect(top, &r);
  // A minimized window has an empty client area.
  EXPECT_EQ(r, (RECT{0, 0, 0, 0}));
  ShowWindow(top, SW_RESTORE);
  GetWindowRect(top, &r);
  EXPECT_EQ(r, (RECT{30, 40, 230, 140}));
  // Minimized from the maximized state, a restore maximizes it again (the
  // desktop iconified the window and brought it back); the next restore
  // gives the normal placement.
  ShowWindow(top, SW_SHOWMAXIMIZED);
  ShowWindow(top, SW_MINIMIZE);
  ShowWindow(top, SW_RESTORE);
  EXPECT_TRUE(IsZoomed(top));
  GetWindowRect(top, &r);
  EXPECT_EQ(r, (RECT{-4, -4, 804, 604}));
  ShowWindow(top, SW_RESTORE);
  GetWindowRect(top, &r);
  EXPECT_EQ(r, (RECT{30, 40, 230, 140}));
}

// These hold the procedures that each subclass replaced, so each can pass messages down the chain.
WNDPROC previousInner = nullptr;
WNDPROC previousOuter = nullptr;

// Adds 10 to whatever the procedure below returns for WM_USER, so the result shows which layers
// ran.
LRESULT Inner(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER) {
    wintest::Log().push_back("inner");
    return 10 + CallWindowProc(previousInner, hwnd, msg, wParam, lParam);
  }
  return CallWindowProc(previousInner, hwnd, msg, wParam, lParam);
}

// The outermost layer: after logging, it adds 100 for WM_USER.
LRESULT Outer(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER) {
    wintest::Log().push_back("outer");
    return 100 + CallWindowProc(previousOuter, hwnd, msg, wParam, lParam);
  }
  return CallWindowProc(previousOuter, hwnd, msg, wParam, lParam);
}

TEST_F(Windows, SubclassingChainsWindowProcedures) {
  wintest::Answers()[{"w", WM_USER}] = 1;
  HWND w = Make("w", WS_POPUP, 0, 0, 10, 10);
  // SetWindowLongPtr returns the procedure it replaces: first the fixture's LoggingProc, then
  // Inner.
  previousInner = reinterpret_cast<WNDPROC>(SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Inner)));
  EXPECT_EQ(previousInner, wintest::LoggingProc);
  previousOuter = reinterpret_cast<WNDPROC>(SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Outer)));
  EXPECT_EQ(previousOuter, Inner);
  Taken();
  // Outer adds 100, Inner adds 10, and LoggingProc answers 1 from the table: 111.
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 111);
  // Calls run outermost first, so the log reads outer, inner, then the fixture's own entry.
  EXPECT_EQ(Taken(), (Lines{"outer", "inner", "w WM_USER+0"}));
  // Taking the outer one out restores the chain below it.
  SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousOuter));
  // Only Inner and LoggingProc remain: 10 + 1 = 11.
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 11);
  // The class keeps its own procedure.
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetClassLongPtr(w, GCLP_WNDPROC)), wintest::LoggingProc);
}

TEST_F(Windows, WindowLongsAndExtraBytes) {
  HWND w = Make("w", WS_POPUP, 0, 0, 10, 10, nullptr, 0);
  // Each setter returns the old value, which is zero for a new window.
  EXPECT_EQ(SetWindowLongPtr(w, GWLP_USERDATA, 1234), 0);
  EXPECT_EQ(GetWindowLongPtr(w, GWLP_USERDATA), 1234);
  // Index 8 with a pointer-sized value uses bytes 8 to 15, and index 0 with SetWindowLong uses
  // bytes 0 to 3, so the two values do not overlap.
  EXPECT_EQ(SetWindowLongPtr(w, 8, 0x5555), 0);
  EXPECT_EQ(GetWindowLongPtr(w, 8), 0x5555);
  EXPECT_EQ(SetWindowLong(w, 0, 7), 0);
  EXPECT_EQ(GetWindowLong(w, 0), 7);
  EXPECT_EQ(GetWindowLongPtr(w, 9), 0);  // 9 + 8 bytes passes the 16 extra bytes
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  Taken();
  SetWindowLongPtr(w, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_BORDER));
  // Changing GWL_STYLE is bracketed by WM_STYLECHANGING and WM_STYLECHANGED.
  EXPECT_EQ(Taken(), (Lines{"w WM_STYLECHANGING", "w WM_STYLECHANGED"}));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtr(w, GWL_STYLE)), WS_POPUP | WS_BORDER);
  // Only SetWindowPos moves a window into the topmost band.
  SetWindowLongPtr(w, GWL_EXSTYLE, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtr(w, GWL_EXSTYLE)), WS_EX_TOOLWINDOW);
}

TEST_F(Windows, TextAndFindWindow) {
  HWND w = Make("w", WS_POPUP, 0, 0, 10, 10);
  HWND kid = Make("kid", WS_CHILD, 0, 0, 10, 10, w);
  SetWindowText(w, "Frequenz \xC3\xBC"
                   "ber");  // "Frequenz über"
  EXPECT_EQ(GetWindowText(w), "Frequenz \xC3\xBC"
                              "ber");
  // The length counts bytes: 13 characters make 14 bytes because ü takes two.
  EXPECT_EQ(GetWindowTextLength(w), 14);
  char small[11];
  // Ten bytes would split the two-byte character: it is left out whole.
  EXPECT_EQ(GetWindowText(w, small, 11), 9);
  EXPECT_STREQ(small, "Frequenz ");
  // Title lookup ignores the case of the letters; the class lookup below does the same.
  EXPECT_EQ(FindWindow(wintest::kClass, "FREQUENZ \xC3\xBC"
                                        "ber"),
            w);
  EXPECT_EQ(FindWindow("vxntestwindow", nullptr), w);
  EXPECT_EQ(FindWindow(nullptr, "nothing"), nullptr);
  SetWindowText(kid, "child");
  EXPECT_EQ(FindWindow(nullptr, "child"), nullptr);  // top-level windows only
  // FindWindowEx searches under the given parent, which reaches kid.
  EXPECT_EQ(FindWindowEx(w, nullptr, nullptr, "child"), kid);
  EXPECT_EQ(GetClassName(kid), wintest::kClass);
}

TEST_F(Windows, CloseDestroysByDefault) {
  HWND w = Make("w", WS_POPUP, 0, 0, 10, 10);
  // With no answer set, WM_CLOSE reaches the default handling, which destroys the window.
  SendMessage(w, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(w));
  // An answer of 0 for keep replaces that handling, so keep survives.
  wintest::Answers()[{"keep", WM_CLOSE}] = 0;
  HWND keep = Make("keep", WS_POPUP, 0, 0, 10, 10);
  SendMessage(keep, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(keep));
}

TEST_F(Windows, RegionsClipHitTesting) {
  HWND back = Make("back", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  HWND front = Make("front", WS_POPUP | WS_VISIBLE, 50, 50, 100, 100);
  HWND kid = Make("kid", WS_CHILD | WS_VISIBLE, 10, 10, 40, 40, front);
  HWND off = Make("off", WS_CHILD | WS_VISIBLE | WS_DISABLED, 60, 60, 20, 20, front);
  // front lies over back from (50, 50) to (150, 150). On screen, kid covers (60, 60) to (100, 100)
  // and the disabled off covers (110, 110) to (130, 130).
  EXPECT_EQ(WindowFromPoint({59, 59}), front);
  EXPECT_EQ(WindowFromPoint({60, 60}), kid);  // (10, 10) in front: kid's corner
  EXPECT_EQ(WindowFromPoint({115, 115}), front);  // the disabled child gives its parent
  // ChildWindowFromPoint takes front's client coordinates and, unlike WindowFromPoint, returns
  // disabled children.
  EXPECT_EQ(ChildWindowFromPoint(front, {65, 65}), off);
  // CWP_SKIPDISABLED passes over off and returns front itself.
  EXPECT_EQ(ChildWindowFromPointEx(front, {65, 65}, CWP_SKIPDISABLED), front);
  // A point outside the parent gives nullptr rather than the parent.
  EXPECT_EQ(ChildWindowFromPoint(front, {500, 5}), nullptr);
  EXPECT_EQ(WindowFromPoint({10, 10}), back);
  EXPECT_EQ(WindowFromPoint({700, 500}), nullptr);

  // An elliptic front window: its corners belong to the window behind.
  EXPECT_TRUE(SetWindowRgn(front, CreateEllipticRgn(0, 0, 100, 100), TRUE));
  // The region uses window coordinates: (52, 52) is (2, 2) in front, which lies outside the
  // ellipse.
  EXPECT_EQ(WindowFromPoint({52, 52}), back);
  // (100, 100) is front's centre and lies just past kid's exclusive right and bottom edges.
  EXPECT_EQ(WindowFromPoint({100, 100}), front);
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn copies the region into the one given and reports its kind.
  EXPECT_EQ(GetWindowRgn(front, copy), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(copy, 50, 50));
  EXPECT_FALSE(PtInRegion(copy, 1, 1));
  // A child's region works in the child's own coordinates.
  SetWindowRgn(kid, CreateRectRgn(20, 20, 40, 40), FALSE);
  // kid's region covers (80, 80) to (100, 100) on screen, so (70, 70), inside kid's rectangle,
  // falls through to front.
  EXPECT_EQ(WindowFromPoint({70, 70}), front);
  EXPECT_EQ(WindowFromPoint({85, 85}), kid);
  SetWindowRgn(front, nullptr, TRUE);
  // With the region removed, GetWindowRgn has nothing to copy and returns ERROR.
  EXPECT_EQ(GetWindowRgn(front, copy), ERROR);
  EXPECT_EQ(WindowFromPoint({52, 52}), front);
  DeleteObject(copy);
}

TEST_F(Windows, ClassesRegisterOnce) {
  WNDCLASSEX wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "VxnTestWindow";
  // The name is already registered, so registering it a second time fails.
  EXPECT_EQ(RegisterClassEx(&wc), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  wc.lpszClassName = "VxnTestScratch";
  wc.style = CS_DBLCLKS | CS_HREDRAW;
  wc.cbClsExtra = 8;
  ATOM atom = RegisterClassEx(&wc);
  ASSERT_NE(atom, 0);
  // The class is found under its lowercase name.
  HWND w = CreateWindowEx(0, "vxntestscratch", "x", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  // GCW_ATOM gives back the atom that RegisterClassEx returned.
  EXPECT_EQ(GetClassLongPtr(w, GCW_ATOM), atom);
  EXPECT_EQ(GetClassLongPtr(w, GCL_STYLE), static_cast<LONG_PTR>(CS_DBLCLKS | CS_HREDRAW));
  // Index 0 lies within the 8 class extra bytes requested through cbClsExtra.
  SetClassLongPtr(w, 0, 99);
  EXPECT_EQ(GetClassLongPtr(w, 0), 99);
  // A class cannot be unregistered while a window of it exists; destroying w removes that
  // obstacle.
  EXPECT_FALSE(UnregisterClass("VxnTestScratch", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClass("VxnTestScratch", nullptr));
}

TEST_F(Windows, SetWindowPosFlagsDecideTheMessages) {
  HWND w = Make("w", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  // The cases run in order on one window, and each starts from the placement the one before left.
  struct Case {
    int x, y, cx, cy;
    UINT flags;
    Lines expected;
  } cases[] = {
      {5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOSENDCHANGING, {"w WM_WINDOWPOSCHANGED", "w WM_MOVE"}},
      {0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED,
       {"w WM_WINDOWPOSCHANGING", "w WM_NCCALCSIZE", "w WM_WINDOWPOSCHANGED"}},
      {0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER, {"w WM_WINDOWPOSCHANGING", "w WM_WINDOWPOSCHANGED"}},
      {5, 5, 60, 50, SWP_NOZORDER,  // same place: only the size changes
       {"w WM_WINDOWPOSCHANGING", "w WM_NCCALCSIZE", "w WM_WINDOWPOSCHANGED", "w WM_SIZE"}},
      {0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW, {"w WM_WINDOWPOSCHANGING", "w WM_WINDOWPOSCHANGED"}},
  };
  // SWP_NOSENDCHANGING drops WM_WINDOWPOSCHANGING, and SWP_FRAMECHANGED adds WM_NCCALCSIZE with no
  // size change. A call that changes nothing still sends the changing/changed pair. The fourth
  // case repeats the first case's (5, 5), so it sends no WM_MOVE. SWP_HIDEWINDOW hides without
  // WM_SHOWWINDOW.
  for (const Case& c : cases) {
    Taken();
    EXPECT_TRUE(SetWindowPos(w, HWND_TOP, c.x, c.y, c.cx, c.cy, c.flags));
    EXPECT_EQ(Taken(), c.expected) << std::hex << c.flags;
  }
  EXPECT_FALSE(IsWindowVisible(w));
  RECT r;
  GetWindowRect(w, &r);
  // The first case left the window at (5, 5), and the fourth sized it 60 by 50.
  EXPECT_EQ(r, (RECT{5, 5, 65, 55}));
}

WNDPROC beforeLimit = nullptr;
// Edits the WINDOWPOS before returning: it caps any requested width at 40 and forbids moving.
// Other messages pass down the chain.
LRESULT LimitWidth(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_WINDOWPOSCHANGING) {
    auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
    if (!(wp->flags & SWP_NOSIZE)) wp->cx = std::min(wp->cx, 40);
    wp->flags |= SWP_NOMOVE;
    return 0;
  }
  return CallWindowProc(beforeLimit, hwnd, msg, wParam, lParam);
}

TEST_F(Windows, WindowPosChangingMayRewriteThePlacement) {
  HWND w = Make("w", WS_POPUP, 0, 0, 20, 20);
  beforeLimit = reinterpret_cast<WNDPROC>(SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LimitWidth)));
  MoveWindow(w, 30, 30, 100, 100, TRUE);
  RECT r;
  GetWindowRect(w, &r);
  // The move to (30, 30) is dropped and the width cut from 100 to 40, while the height of 100 goes
  // through.
  EXPECT_EQ(r, (RECT{0, 0, 40, 100}));
}

TEST_F(Windows, SystemColourChangesReachTopLevelWindows) {
  HWND w = Make("w", WS_POPUP, 0, 0, 20, 20);
  Make("kid", WS_CHILD, 0, 0, 5, 5, w);
  Taken();
  INT index = COLOR_BTNFACE;
  COLORREF color = RGB(1, 2, 3);
  // SetSysColors and ResetSysColors each broadcast WM_SYSCOLORCHANGE.
  SetSysColors(1, &index, &color);
  ResetSysColors();
  // Only the top-level w hears it, once per call; kid gets nothing.
  EXPECT_EQ(Taken(), (Lines{"w WM_SYSCOLORCHANGE", "w WM_SYSCOLORCHANGE"}));
}

}  // namespace
