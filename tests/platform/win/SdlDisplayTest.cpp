// The desktop backend on SDL's dummy video driver: real SDL windows and
// events without a display server. The Xvfb run (sdl_smoke) covers the X
// server's side.
#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/win/UserFixture.h"
#include "platform/win/Clipboard.h"
#include "platform/rtl/SystemCalls.h"
#include "platform/win/SdlDisplay.h"

namespace usertest {
namespace {

using Lines = std::vector<std::string>;

TEST(SdlDisplayChoice, EnvironmentForcesAndDisplayDecides) {
  struct Case {
    const char* forced;
    bool present;
    DisplayKind want;
  } cases[] = {
      {nullptr, true, DisplayKind::Sdl},        {nullptr, false, DisplayKind::Headless},
      {"", true, DisplayKind::Sdl},             {"headless", true, DisplayKind::Headless},
      {"sdl", false, DisplayKind::Sdl},         {"headless", false, DisplayKind::Headless},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseDisplayKind(c.forced, c.present), c.want) << (c.forced ? c.forced : "(unset)") << " " << c.present;
  EXPECT_THROW(ChooseDisplayKind("x11", true), Exception);
}

TEST(SdlDisplayChoice, ScaleFromVariableOrDpi) {
  EXPECT_EQ(PresentScale(nullptr, 96), 1);
  EXPECT_EQ(PresentScale(nullptr, 0), 1);  // the display does not say
  EXPECT_EQ(PresentScale(nullptr, 120), 1);
  EXPECT_EQ(PresentScale(nullptr, 192), 2);
  EXPECT_EQ(PresentScale(nullptr, 1000), 4);
  EXPECT_EQ(PresentScale("2", 96), 2);
  EXPECT_EQ(PresentScale("9", 192), 2);  // out of range: the dpi decides
}

TEST(SdlDisplayKeys, SdlKeysToVirtualKeys) {
  struct Case {
    int sdl;
    UINT vk;
  } cases[] = {
      {SDLK_a, 'A'},          {SDLK_z, 'Z'},          {SDLK_0, '0'},         {SDLK_F1, VK_F1},
      {SDLK_F12, VK_F12},     {SDLK_KP_0, VK_NUMPAD0}, {SDLK_KP_9, VK_NUMPAD9}, {SDLK_RETURN, VK_RETURN},
      {SDLK_LSHIFT, VK_LSHIFT}, {SDLK_RCTRL, VK_RCONTROL}, {SDLK_PERIOD, VK_OEM_PERIOD}, {SDLK_DELETE, VK_DELETE},
      {SDLK_AUDIOMUTE, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromSdl(c.sdl), c.vk) << c.sdl;
}

class SdlDisplayTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    std::unique_ptr<DisplayBackend> sdl = OpenSdlDisplay(&error);
    ASSERT_TRUE(sdl) << error;
    InstallDisplay(std::move(sdl));
  }
  void TearDown() override {
    for (auto [window, bar] : menuBars_) {
      if (IsWindow(window)) SetMenu(window, nullptr);
      DestroyMenu(bar);
    }
    UserTest::TearDown();
    ResetClipboard();
    InstallDisplay(nullptr);
    unsetenv("SDL_VIDEODRIVER");
  }

  // A shown main window with a menu bar ("&File"), active and with the
  // focus, whose menu command the test takes (WM_SYSCOMMAND answered 0); the
  // menu bar goes with the test.
  struct MenuBarWindow {
    HWND main = nullptr;
    SDL_Window* window = nullptr;
  };
  std::vector<std::pair<HWND, HMENU>> menuBars_;
  MenuBarWindow MakeMenuBarWindow() {
    MenuBarWindow made;
    made.main = Make("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 200, 150);
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_STRING, 1, "&File");
    if (!SetMenu(made.main, bar)) {
      DestroyMenu(bar);
      return made;
    }
    menuBars_.push_back({made.main, bar});
    SetActiveWindow(made.main);
    SetFocus(made.main);
    Pump();
    made.window = SdlWindowAt(40, 30);
    Reg().handlers[{"main", WM_SYSCOMMAND}] = [](HWND, WPARAM, LPARAM) -> LRESULT { return 0; };
    return made;
  }

  // The SDL window placed at a screen position (layer pixels, scale 1).
  static SDL_Window* SdlWindowAt(int x, int y) {
    for (Uint32 id = 1; id < 256; ++id)
      if (SDL_Window* w = SDL_GetWindowFromID(id)) {
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(w, &wx, &wy);
        if (wx == x && wy == y && (SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN)) return w;
      }
    return nullptr;
  }

  static COLORREF Presented(SDL_Window* w, int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(w);
    auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
    uint32_t p = *reinterpret_cast<uint32_t*>(row + x * 4);
    Uint8 r, g, b;
    SDL_GetRGB(p, s->format, &r, &g, &b);
    return RGB(r, g, b);
  }

  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
  static Uint32 IdOf(SDL_Window* w) { return SDL_GetWindowID(w); }
  // The left button going down or up at (x, y) of the desktop window.
  static SDL_Event LeftButton(SDL_Window* w, Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = IdOf(w);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  // A key of the desktop window going down or up.
  static void PushKey(SDL_Window* w, Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = IdOf(w);
    e.key.keysym.sym = sym;
    Push(e);
  }
  // A main window whose edit has the focus and another window of the
  // program, shown on the desktop.
  struct TwoWindows {
    HWND main, edit, other;
    SDL_Window* mainWindow;
    SDL_Window* otherWindow;
  };
  static TwoWindows MainWithFocusedEditAndAnother() {
    HWND main = Make("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 200, 150);
    HWND edit = Make("edit", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, main);
    HWND other = Make("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 300, 100, 100);
    SetActiveWindow(main);
    SetFocus(edit);
    Pump();
    return {main, edit, other, SdlWindowAt(40, 30), SdlWindowAt(400, 300)};
  }
  static SDL_Event WindowEvent(SDL_Window* w, SDL_WindowEventID event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = IdOf(w);
    e.window.event = static_cast<Uint8>(event);
    return e;
  }
};

TEST_F(SdlDisplayTest, WindowsShowPaintedPixelsInsideTheirRegion) {
  HWND main = Make("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 200, 150);
  HWND popup = Make("popup", WS_POPUP | WS_VISIBLE, 300, 200, 80, 60, main, WS_EX_NOACTIVATE);
  Reg().paintColours["popup"] = RGB(255, 0, 0);
  SetWindowRgn(popup, CreateEllipticRgn(0, 0, 80, 60), TRUE);
  Pump();
  Pump();  // the next look at the queue presents what the last one painted
  SDL_Window* mainWindow = SdlWindowAt(40, 30);
  SDL_Window* popupWindow = SdlWindowAt(300, 200);
  ASSERT_TRUE(mainWindow && popupWindow);
  EXPECT_FALSE(SDL_GetWindowFlags(mainWindow) & SDL_WINDOW_POPUP_MENU);
  EXPECT_TRUE(SDL_GetWindowFlags(popupWindow) & SDL_WINDOW_POPUP_MENU);
  EXPECT_TRUE(SDL_GetWindowFlags(mainWindow) & SDL_WINDOW_BORDERLESS);  // the layer draws the frame
  EXPECT_EQ(Presented(popupWindow, 40, 30), RGB(255, 0, 0));
  EXPECT_EQ(Presented(popupWindow, 1, 1), GetSysColor(COLOR_DESKTOP));

  // A later change reaches the desktop window too; hiding hides it.
  Reg().paintColours["popup"] = RGB(0, 0, 255);
  InvalidateRect(popup, nullptr, TRUE);
  Pump();
  Pump();
  EXPECT_EQ(Presented(popupWindow, 40, 30), RGB(0, 0, 255));
  ShowWindow(popup, SW_HIDE);
  EXPECT_FALSE(SDL_GetWindowFlags(popupWindow) & SDL_WINDOW_SHOWN);
}

// A window whose children still wait for their paints (a form in the middle
// of its layout pumps the display) is not presented half drawn: what was
// drawn goes out together with the paints.
TEST_F(SdlDisplayTest, AWindowWaitingForPaintsIsPresentedOncePainted) {
  HWND main = Make("main", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 30, 200, 150);
  HWND child = Make("child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 40, main);
  Reg().paintColours["main"] = RGB(0, 128, 0);
  Reg().paintColours["child"] = RGB(0, 0, 255);
  Pump();
  Pump();
  SDL_Window* w = SdlWindowAt(40, 30);
  ASSERT_TRUE(w);
  ASSERT_EQ(Presented(w, 110, 110), RGB(0, 128, 0));

  Reg().paintColours["child"] = RGB(255, 255, 0);
  InvalidateRect(child, nullptr, TRUE);
  HDC dc = GetDC(main);
  RECT drawn{100, 100, 120, 120};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &drawn, red);
  DeleteObject(red);
  ReleaseDC(main, dc);
  CurrentDisplay().PumpEvents();
  EXPECT_EQ(Presented(w, 110, 110), RGB(0, 128, 0));
  EXPECT_EQ(Presented(w, 20, 20), RGB(0, 0, 255));

  Pump();
  Pump();
  EXPECT_EQ(Presented(w, 110, 110), RGB(255, 0, 0));
  EXPECT_EQ(Presented(w, 20, 20), RGB(255, 255, 0));
}

TEST_F(SdlDisplayTest, DesktopEventsBecomeLayerMessages) {
  HWND main = Make("main", WS_POPUP | WS_VISIBLE, 50, 40, 200, 150);
  HWND edit = Make("edit", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, main);
  SetActiveWindow(main);
  SetFocus(edit);
  Pump();
  SDL_Window* w = SdlWindowAt(50, 40);
  ASSERT_TRUE(w);
  Reg().only = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_CHAR, WM_KEYDOWN, WM_CLOSE};
  Taken();

  Push(LeftButton(w, SDL_MOUSEBUTTONDOWN, 20, 15));
  Push(LeftButton(w, SDL_MOUSEBUTTONUP, 20, 15));
  Pump();
  EXPECT_EQ(Taken(), (std::vector<std::string>{"edit WM_LBUTTONDOWN", "edit WM_LBUTTONUP"}));

  // A key that makes its own character is not typed twice by the text input
  // that follows it; text without a key gives one WM_CHAR per code point.
  SetFocus(edit);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.windowID = IdOf(w);
  key.key.keysym.sym = SDLK_a;
  Push(key);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.windowID = IdOf(w);
  SDL_strlcpy(text.text.text, "a", sizeof text.text.text);
  Push(text);
  key.type = SDL_KEYUP;
  Push(key);
  SDL_strlcpy(text.text.text, "\xC3\xA9\xE2\x82\xAC", sizeof text.text.text);  // e-acute, euro sign
  Push(text);
  Pump();
  EXPECT_EQ(Taken(), (std::vector<std::string>{"edit WM_KEYDOWN", "edit WM_CHAR 97", "edit WM_KEYDOWN",
                                               "edit WM_CHAR 233", "edit WM_KEYDOWN", "edit WM_CHAR 8364"}));

  SDL_Event moved = WindowEvent(w, SDL_WINDOWEVENT_MOVED);
  moved.window.data1 = 120;
  moved.window.data2 = 90;
  Push(moved);
  Pump();
  RECT r;
  GetWindowRect(main, &r);
  SetWindowText(main, "renamed");
  Pump();
  EXPECT_STREQ(SDL_GetWindowTitle(w), "renamed");
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 90);
  EXPECT_EQ(r.right - r.left, 200);

  // The desktop's focus activates; minimising and restoring follow it.
  HWND other = Make("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 300, 100, 100);
  SetActiveWindow(main);
  Pump();
  SDL_Window* otherWindow = SdlWindowAt(400, 300);
  ASSERT_TRUE(otherWindow);
  Push(WindowEvent(otherWindow, SDL_WINDOWEVENT_FOCUS_GAINED));
  Push(WindowEvent(otherWindow, SDL_WINDOWEVENT_MINIMIZED));
  Pump();
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_TRUE(IsIconic(other));
  Push(WindowEvent(otherWindow, SDL_WINDOWEVENT_RESTORED));
  Pump();
  EXPECT_FALSE(IsIconic(other));
  // Focus gone to another program: nothing of ours stays active.
  Push(WindowEvent(otherWindow, SDL_WINDOWEVENT_FOCUS_LOST));
  Pump();
  EXPECT_EQ(GetActiveWindow(), nullptr);
  Taken();

  Push(WindowEvent(w, SDL_WINDOWEVENT_CLOSE));
  Pump();
  EXPECT_EQ(Taken(), std::vector<std::string>{"main WM_CLOSE"});
}

// The desktop's close request (a task bar's close, WM_DELETE_WINDOW) for a
// window that its modal dialog disabled reaches nobody; the dialog takes
// its own.
TEST_F(SdlDisplayTest, ACloseRequestForAWindowUnderItsModalDialogIsNotDelivered) {
  HWND main = Make("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 200, 150);
  HWND dialog = Make("dialog", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 90, 70, main);
  EnableWindow(main, FALSE);
  SetActiveWindow(dialog);
  Pump();
  SDL_Window* mainWindow = SdlWindowAt(40, 30);
  SDL_Window* dialogWindow = SdlWindowAt(300, 200);
  ASSERT_TRUE(mainWindow && dialogWindow);
  Reg().only = {WM_CLOSE};
  Taken();
  Push(WindowEvent(mainWindow, SDL_WINDOWEVENT_CLOSE));
  Pump();
  EXPECT_EQ(Taken(), Lines{});
  EXPECT_EQ(GetActiveWindow(), dialog);
  Push(WindowEvent(dialogWindow, SDL_WINDOWEVENT_CLOSE));
  Pump();
  EXPECT_EQ(Taken(), Lines{"dialog WM_CLOSE"});
  // Enabled again, the window takes the request.
  EnableWindow(main, TRUE);
  Push(WindowEvent(mainWindow, SDL_WINDOWEVENT_CLOSE));
  Pump();
  EXPECT_EQ(Taken(), Lines{"main WM_CLOSE"});
}

// The desktop's close request read in one batch behind typed keys comes
// after them: the keys reach the focus first, and a modal dialog one of them
// opened takes the request's place (the window waits for it then).
TEST_F(SdlDisplayTest, ACloseRequestReadBehindKeysComesAfterThem) {
  for (bool keyOpensDialog : {false, true}) {
    SCOPED_TRACE(keyOpensDialog ? "a key opens a modal dialog" : "plain keys");
    const auto [main, edit, other, mainWindow, otherWindow] = MainWithFocusedEditAndAnother();
    ASSERT_TRUE(mainWindow && otherWindow);
    HWND dialog = nullptr;
    Reg().handlers[{"edit", WM_KEYDOWN}] = [&](HWND, WPARAM key, LPARAM) -> LRESULT {
      if (key != VK_RETURN || !keyOpensDialog) return 0;
      EnableWindow(main, FALSE);
      dialog = Make("dialog", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 90, 70, main);
      SetActiveWindow(dialog);
      return 0;
    };
    Reg().only = {WM_CHAR, WM_CLOSE};
    Taken();
    PushKey(mainWindow, SDL_KEYDOWN, SDLK_a);
    PushKey(mainWindow, SDL_KEYUP, SDLK_a);
    PushKey(mainWindow, SDL_KEYDOWN, SDLK_RETURN);
    PushKey(mainWindow, SDL_KEYUP, SDLK_RETURN);
    Push(WindowEvent(mainWindow, SDL_WINDOWEVENT_CLOSE));
    Pump();
    Pump();  // the request, applied behind the keys, is posted then
    if (keyOpensDialog) {
      EXPECT_EQ(Taken(), (Lines{"edit WM_CHAR 97", "edit WM_CHAR 13"}));
      EXPECT_EQ(GetActiveWindow(), dialog);
      EXPECT_TRUE(IsWindow(main));
    } else {
      EXPECT_EQ(Taken(), (Lines{"edit WM_CHAR 97", "edit WM_CHAR 13", "main WM_CLOSE"}));
    }
    Reg().handlers.clear();
    for (HWND w : {dialog, main, other})
      if (w && IsWindow(w)) DestroyWindow(w);
    Pump();
  }
}

// A modal dialog closed, its owner active again: the desktop's late word
// that the dialog lost the focus leaves the owner active (the focus is
// handed to it), while the active window losing it still deactivates.
TEST_F(SdlDisplayTest, AClosedDialogLosingTheFocusLeavesItsOwnerActive) {
  HWND main = Make("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 200, 150);
  HWND dialog = Make("dialog", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 90, 70, main);
  SetActiveWindow(dialog);
  Pump();
  SDL_Window* mainWindow = SdlWindowAt(40, 30);
  SDL_Window* dialogWindow = SdlWindowAt(300, 200);
  ASSERT_TRUE(mainWindow && dialogWindow);
  ShowWindow(dialog, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), main);
  Push(WindowEvent(dialogWindow, SDL_WINDOWEVENT_FOCUS_LOST));
  Pump();
  EXPECT_EQ(GetActiveWindow(), main);
  Push(WindowEvent(mainWindow, SDL_WINDOWEVENT_FOCUS_LOST));
  Pump();
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

// A control that would rather keep the focus opens a modal box when it loses
// it; the loss comes from the desktop, so the box's loop runs inside the
// pump. Its loop reads the desktop's events (the key that answers it) with
// nothing read twice or lost: the focus going to another program (the
// deactivation after the events), and another window of the program taking
// it (an activation among them, a move of the main window queued behind).
TEST_F(SdlDisplayTest, AModalBoxOpenedByAFocusLossInThePumpTakesItsKeys) {
  for (bool toOtherProgram : {true, false}) {
    SCOPED_TRACE(toOtherProgram ? "focus to another program" : "focus to another window");
    const auto [main, edit, other, mainWindow, otherWindow] = MainWithFocusedEditAndAnother();
    ASSERT_TRUE(mainWindow && otherWindow);
    bool opened = false, answered = false;
    Reg().handlers[{"box", WM_KEYDOWN}] = [&](HWND box, WPARAM key, LPARAM) -> LRESULT {
      if (key != VK_RETURN) return 0;
      answered = true;
      EnableWindow(main, TRUE);
      DestroyWindow(box);
      return 0;
    };
    Reg().handlers[{"edit", WM_KILLFOCUS}] = [&](HWND, WPARAM, LPARAM) -> LRESULT {
      if (opened) return 0;
      opened = true;
      EnableWindow(main, FALSE);
      HWND box = Make("box", WS_POPUP | WS_CAPTION | WS_VISIBLE, 300, 100, 90, 70, main);
      SetFocus(box);
      // The person answers the box once it is shown.
      SDL_Window* boxWindow = SdlWindowAt(300, 100);
      if (!boxWindow) return 0;
      PushKey(boxWindow, SDL_KEYDOWN, SDLK_RETURN);
      PushKey(boxWindow, SDL_KEYUP, SDLK_RETURN);
      MSG m;
      for (int round = 0; !answered && round < 100; ++round)
        if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
          TranslateMessage(&m);
          DispatchMessage(&m);
        }
      return 0;
    };
    Reg().only = {WM_ACTIVATE};
    Taken();
    if (toOtherProgram) {
      Push(WindowEvent(mainWindow, SDL_WINDOWEVENT_FOCUS_LOST));
    } else {
      Push(WindowEvent(otherWindow, SDL_WINDOWEVENT_FOCUS_GAINED));
      SDL_Event moved = WindowEvent(mainWindow, SDL_WINDOWEVENT_MOVED);
      moved.window.data1 = 60;
      moved.window.data2 = 50;
      Push(moved);
    }
    Pump();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(answered) << "the box's loop read no event";
    EXPECT_FALSE(FindWindow(kPlainClass, "box"));
    if (!toOtherProgram) {
      const Lines taken = Taken();
      EXPECT_EQ(std::count(taken.begin(), taken.end(), "other WM_ACTIVATE 1"), 1);
      RECT r;
      GetWindowRect(main, &r);
      EXPECT_EQ(r.left, 60);
      EXPECT_EQ(r.top, 50);
    }
    // The pump goes on: the next key reaches the focus.
    SetActiveWindow(main);
    SetFocus(edit);
    Pump();
    Reg().only = {WM_KEYDOWN};
    Taken();
    PushKey(mainWindow, SDL_KEYDOWN, SDLK_x);
    Pump();
    EXPECT_EQ(Taken(), Lines{"edit WM_KEYDOWN"});
    PushKey(mainWindow, SDL_KEYUP, SDLK_x);
    Pump();
    Reg().handlers.clear();
    for (HWND w : {main, other}) DestroyWindow(w);
    Pump();
  }
}

// Keys read in one batch with a change of the desktop's focus go to the
// window that had the focus when they were typed, in order, none lost, and
// before that window hears that it lost the focus (its handlers of the loss
// see all that was typed): typed just before the focus goes to another
// program, typed before and after another window of the program takes it.
// Keys behind a click still waiting go where the click puts the focus.
TEST_F(SdlDisplayTest, KeysReadWithAFocusChangeGoWhereTheFocusWasWhenTyped) {
  enum class Batch { KeysThenFocusToAnotherProgram, KeysThenAnotherWindowTakesIt, ClickKeysThenTheClickedTakesIt };
  for (Batch batch : {Batch::KeysThenFocusToAnotherProgram, Batch::KeysThenAnotherWindowTakesIt,
                      Batch::ClickKeysThenTheClickedTakesIt}) {
    SCOPED_TRACE(static_cast<int>(batch));
    const auto [main, edit, other, mainWindow, otherWindow] = MainWithFocusedEditAndAnother();
    ASSERT_TRUE(mainWindow && otherWindow);
    Reg().only = {WM_CHAR, WM_KILLFOCUS};
    Taken();
    auto type = [](SDL_Window* w, SDL_Keycode sym) {
      PushKey(w, SDL_KEYDOWN, sym);
      PushKey(w, SDL_KEYUP, sym);
    };
    Lines want;
    HWND activeAfter = other;
    switch (batch) {
      case Batch::KeysThenFocusToAnotherProgram:
        type(mainWindow, SDLK_a);
        type(mainWindow, SDLK_b);
        Push(WindowEvent(mainWindow, SDL_WINDOWEVENT_FOCUS_LOST));
        want = {"edit WM_CHAR 97", "edit WM_CHAR 98", "edit WM_KILLFOCUS"};
        activeAfter = nullptr;
        break;
      case Batch::KeysThenAnotherWindowTakesIt:
        type(mainWindow, SDLK_a);
        type(mainWindow, SDLK_b);
        Push(WindowEvent(otherWindow, SDL_WINDOWEVENT_FOCUS_GAINED));
        type(otherWindow, SDLK_c);
        type(otherWindow, SDLK_d);
        want = {"edit WM_CHAR 97", "edit WM_CHAR 98", "edit WM_KILLFOCUS", "other WM_CHAR 99", "other WM_CHAR 100"};
        break;
      case Batch::ClickKeysThenTheClickedTakesIt:
        Push(LeftButton(otherWindow, SDL_MOUSEBUTTONDOWN, 50, 60));
        Push(LeftButton(otherWindow, SDL_MOUSEBUTTONUP, 50, 60));
        type(otherWindow, SDLK_a);
        Push(WindowEvent(otherWindow, SDL_WINDOWEVENT_FOCUS_GAINED));
        want = {"edit WM_KILLFOCUS", "other WM_CHAR 97"};
        break;
    }
    Pump();
    EXPECT_EQ(Taken(), want);
    EXPECT_EQ(GetActiveWindow(), activeAfter);
    for (HWND w : {main, other}) DestroyWindow(w);
    Pump();
  }
}

// The desktop's focus gone to another program and back, read in one batch:
// the window hears that it lost the activation (what a change of it ends,
// such as a menu bar's selection, ends) and takes it again, and keys typed
// after reach the focus it gets back; read the other way round (back, then
// gone) the program is left inactive.
TEST_F(SdlDisplayTest, TheFocusGoneAndBackInOneBatchIsHeardAsBothChanges) {
  for (bool backLast : {true, false}) {
    SCOPED_TRACE(backLast ? "gone, then back" : "back, then gone");
    const auto [main, edit, other, mainWindow, otherWindow] = MainWithFocusedEditAndAnother();
    ASSERT_TRUE(mainWindow && otherWindow);
    // As a form does, the main window hands the focus it gets on to the
    // control that had it.
    Reg().handlers[{"main", WM_SETFOCUS}] = [&](HWND, WPARAM, LPARAM) -> LRESULT {
      SetFocus(edit);
      return 0;
    };
    Reg().only = {WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS, WM_CHAR};
    Taken();
    if (backLast) {
      Push(WindowEvent(mainWindow, SDL_WINDOWEVENT_FOCUS_LOST));
      Push(WindowEvent(mainWindow, SDL_WINDOWEVENT_FOCUS_GAINED));
      PushKey(mainWindow, SDL_KEYDOWN, SDLK_x);
      PushKey(mainWindow, SDL_KEYUP, SDLK_x);
    } else {
      Push(WindowEvent(mainWindow, SDL_WINDOWEVENT_FOCUS_GAINED));
      Push(WindowEvent(mainWindow, SDL_WINDOWEVENT_FOCUS_LOST));
    }
    Pump();
    const Lines taken = Taken();
    EXPECT_EQ(std::count(taken.begin(), taken.end(), "main WM_ACTIVATE 0"), 1) << ::testing::PrintToString(taken);
    if (backLast) {
      EXPECT_EQ(std::count(taken.begin(), taken.end(), "main WM_ACTIVATE 1"), 1) << ::testing::PrintToString(taken);
      ASSERT_FALSE(taken.empty());
      EXPECT_EQ(taken.back(), "edit WM_CHAR 120");
      EXPECT_EQ(GetActiveWindow(), main);
      EXPECT_EQ(GetFocus(), edit);
    } else {
      EXPECT_EQ(GetActiveWindow(), nullptr);
    }
    Reg().handlers.clear();
    for (HWND w : {main, other}) DestroyWindow(w);
    Pump();
  }
}

// The desktop iconifies a modal box with the window it waits over, and a
// task bar's click brings them back: the owner is restored (and activates
// the box, still minimised then) before the box. Restored, the box has the
// keys again, and the owner is as maximised as before.
TEST_F(SdlDisplayTest, AModalBoxBroughtBackFromAnIconifyTakesItsKeys) {
  HWND main = Make("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MAXIMIZE, 40, 30, 200, 150);
  HWND box = Make("box", WS_POPUP | WS_CAPTION | WS_VISIBLE, 300, 200, 90, 70, main);
  HWND ok = Make("ok", WS_CHILD | WS_VISIBLE, 10, 30, 40, 20, box);
  EnableWindow(main, FALSE);
  SetActiveWindow(box);
  SetFocus(ok);
  Pump();
  ASSERT_TRUE(IsZoomed(main));
  RECT maximised;
  GetWindowRect(main, &maximised);
  SDL_Window* mainWindow = SdlWindowAt(maximised.left, maximised.top);
  SDL_Window* boxWindow = SdlWindowAt(300, 200);
  ASSERT_TRUE(mainWindow && boxWindow);
  for (SDL_Window* w : {mainWindow, boxWindow}) Push(WindowEvent(w, SDL_WINDOWEVENT_MINIMIZED));
  Push(WindowEvent(boxWindow, SDL_WINDOWEVENT_FOCUS_LOST));
  Pump();
  ASSERT_TRUE(IsIconic(box));
  ASSERT_EQ(GetActiveWindow(), nullptr);
  for (SDL_Window* w : {mainWindow, boxWindow}) Push(WindowEvent(w, SDL_WINDOWEVENT_RESTORED));
  Push(WindowEvent(mainWindow, SDL_WINDOWEVENT_FOCUS_GAINED));
  Push(WindowEvent(boxWindow, SDL_WINDOWEVENT_FOCUS_GAINED));
  Pump();
  EXPECT_FALSE(IsIconic(box));
  EXPECT_EQ(GetActiveWindow(), box);
  EXPECT_TRUE(GetFocus() == box || GetFocus() == ok) << "no focus in the box";
  EXPECT_TRUE(IsZoomed(main));
  Reg().only = {WM_KEYDOWN, WM_SYSKEYDOWN};
  Taken();
  PushKey(boxWindow, SDL_KEYDOWN, SDLK_RETURN);
  Pump();
  const Lines taken = Taken();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_TRUE(taken[0] == "box WM_KEYDOWN" || taken[0] == "ok WM_KEYDOWN") << taken[0];
  PushKey(boxWindow, SDL_KEYUP, SDLK_RETURN);
  Pump();
}

// X reports an unmapped window as minimised; the windows that we hid
// ourselves are not, so they show again when asked.
TEST_F(SdlDisplayTest, AWindowWeHidIsNotTakenForMinimised) {
  HWND main = Make("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 200, 150);
  HWND popup = Make("popup", WS_POPUP | WS_VISIBLE, 300, 200, 80, 60, main);
  HWND dialog = Make("dialog", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 100, 90, 70, main);
  Pump();
  SDL_Window* popupWindow = SdlWindowAt(300, 200);
  SDL_Window* dialogWindow = SdlWindowAt(500, 100);
  ASSERT_TRUE(popupWindow && dialogWindow);
  for (HWND w : {popup, dialog}) ShowWindow(w, SW_HIDE);
  Push(WindowEvent(popupWindow, SDL_WINDOWEVENT_MINIMIZED));
  Push(WindowEvent(dialogWindow, SDL_WINDOWEVENT_MINIMIZED));
  Pump();
  EXPECT_FALSE(IsIconic(popup));
  EXPECT_FALSE(IsIconic(dialog));
  for (HWND w : {popup, dialog}) ShowWindow(w, SW_SHOWNOACTIVATE);
  Pump();
  EXPECT_TRUE(SDL_GetWindowFlags(popupWindow) & SDL_WINDOW_SHOWN);
  EXPECT_TRUE(SDL_GetWindowFlags(dialogWindow) & SDL_WINDOW_SHOWN);
  // A shown popup is never minimised by the desktop either.
  Push(WindowEvent(popupWindow, SDL_WINDOWEVENT_MINIMIZED));
  Pump();
  EXPECT_FALSE(IsIconic(popup));
}

// SDL's dummy driver makes no cursors at all, so the picture handed to
// SDL_CreateColorCursor is what can be checked here.
TEST_F(SdlDisplayTest, OwnCursorsBecomeColourPicturesAtTheScale) {
  const BYTE andPlane[] = {0x3F, 0x00, 0xFF, 0x00};
  const BYTE xorPlane[] = {0x40, 0x00, 0x00, 0x00};
  HCURSOR made = CreateCursor(nullptr, 1, 1, 8, 2, andPlane, xorPlane);
  for (int scale : {1, 2}) {
    int xHot = -1, yHot = -1;
    SDL_Surface* s = CursorSurface(made, scale, &xHot, &yHot);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 8 * scale);
    EXPECT_EQ(s->h, 2 * scale);
    EXPECT_EQ(xHot, scale);
    EXPECT_EQ(yHot, scale);
    auto pixel = [s](int x, int y) {
      Uint8 r, g, b, a;
      SDL_GetRGBA(*reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4), s->format, &r,
                  &g, &b, &a);
      return std::vector<int>{r, g, b, a};
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{0, 0, 0, 255}));                    // black
    EXPECT_EQ(pixel(scale, scale - 1), (std::vector<int>{255, 255, 255, 255}));  // white
    EXPECT_EQ(pixel(2 * scale, 0)[3], 0);                                        // see-through
    EXPECT_EQ(pixel(8 * scale - 1, 2 * scale - 1)[3], 0);
    SDL_FreeSurface(s);
  }
  // The program's drawn shapes have pictures; the desktop's own shapes do not.
  SDL_Surface* drag = CursorSurface(LoadCursor(reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCE(65524)), 1, nullptr,
                                    nullptr);
  EXPECT_TRUE(drag);
  SDL_FreeSurface(drag);
  EXPECT_FALSE(CursorSurface(LoadCursor(nullptr, IDC_IBEAM), 1, nullptr, nullptr));

  // Showing one goes through the backend without harm even where the driver
  // can make no cursor.
  Make("main", WS_POPUP | WS_VISIBLE, 50, 40, 200, 150);
  SetCursor(made);
  Pump();
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  Pump();
  DestroyCursor(made);
}

TEST_F(SdlDisplayTest, ClipboardTextGoesBothWays) {
  HWND main = Make("main", WS_POPUP | WS_VISIBLE, 50, 40, 200, 150);
  ASSERT_TRUE(SetClipboardText(main, "from the program"));
  char* desktop = SDL_GetClipboardText();
  EXPECT_STREQ(desktop, "from the program");
  SDL_free(desktop);
  SDL_SetClipboardText("from the desktop");
  std::string text;
  ASSERT_TRUE(GetClipboardText(main, &text));
  EXPECT_EQ(text, "from the desktop");
}

// Alt+letter and Ctrl+letter make their character once: the text input SDL
// reports for the chord is not typed a second time.
TEST_F(SdlDisplayTest, ChordKeysMakeTheirCharacterOnce) {
  HWND main = Make("main", WS_POPUP | WS_VISIBLE, 50, 40, 200, 150);
  HWND edit = Make("edit", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, main);
  SetActiveWindow(main);
  SetFocus(edit);
  Pump();
  SDL_Window* w = SdlWindowAt(50, 40);
  ASSERT_TRUE(w);
  Reg().only = {WM_CHAR, WM_SYSCHAR};
  auto key = [&](Uint32 type, SDL_Keycode sym) { PushKey(w, type, sym); };
  for (SDL_Keycode modifier : {SDLK_LALT, SDLK_LCTRL}) {
    Taken();
    key(SDL_KEYDOWN, modifier);
    key(SDL_KEYDOWN, SDLK_a);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = IdOf(w);
    SDL_strlcpy(text.text.text, "a", sizeof text.text.text);
    Push(text);
    key(SDL_KEYUP, SDLK_a);
    key(SDL_KEYUP, modifier);
    Pump();
    EXPECT_EQ(Taken(), modifier == SDLK_LALT ? Lines{"edit WM_SYSCHAR 97"} : Lines{"edit WM_CHAR 1"});
  }
}

// A modifier held when a window takes the desktop's focus (a dialog closed
// by Alt+C, its owner coming back with Alt still down) is held there, not
// pressed: the window gets no press, SDL's report of the held key is none
// either, and Alt's release then selects no menu bar. Ctrl held so still
// makes Ctrl+S.
TEST_F(SdlDisplayTest, AModifierHeldWhenAWindowTakesTheFocusIsNoPressThere) {
  SDL_Window* w = MakeMenuBarWindow().window;
  ASSERT_TRUE(w);
  Reg().only = {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCOMMAND};
  auto key = [&](Uint32 type, SDL_Keycode sym) { PushKey(w, type, sym); };
  ScopeExit modifiersUp([] { SDL_SetModState(KMOD_NONE); });
  for (SDL_Keycode held : {SDLK_LALT, SDLK_LCTRL}) {
    Taken();
    // SDL's state has the key down when it tells of the focus, and it
    // reports the key going down after it.
    SDL_SetModState(held == SDLK_LALT ? KMOD_LALT : KMOD_LCTRL);
    Push(WindowEvent(w, SDL_WINDOWEVENT_FOCUS_GAINED));
    key(SDL_KEYDOWN, held);
    Pump();
    EXPECT_LT(GetKeyState(held == SDLK_LALT ? VK_MENU : VK_CONTROL), 0);
    if (held == SDLK_LCTRL) {
      key(SDL_KEYDOWN, SDLK_s);
      key(SDL_KEYUP, SDLK_s);
    }
    SDL_SetModState(KMOD_NONE);
    key(SDL_KEYUP, held);
    Pump();
    const Lines want = held == SDLK_LALT ? Lines{"main WM_SYSKEYUP"}
                                         : Lines{"main WM_KEYDOWN", "main WM_KEYUP", "main WM_KEYUP"};
    EXPECT_EQ(Taken(), want);
  }
}

#if defined(SDL_VIDEO_DRIVER_X11)
// A modifier pressed right after the focus came, read in one batch with the
// focus change: SDL finds it down when it looks at the keys for the focus
// and reports it held, then passes the display system's own press of it as
// a repeat. That press is the key's press: a lone Alt selects the menu bar.
// A report of the key held that no press of the display system follows
// stays no press.
TEST_F(SdlDisplayTest, AModifierPressedAsTheFocusComesIsAPress) {
  SDL_Window* w = MakeMenuBarWindow().window;
  ASSERT_TRUE(w);
  Reg().only = {WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCOMMAND};
  ScopeExit modifiersUp([] { SDL_SetModState(KMOD_NONE); });
  SDL_SysWMmsg native{};
  native.subsystem = SDL_SYSWM_X11;
  auto nativeEvent = [&](int type) {
    native.msg.x11.event.type = type;
    SDL_Event e{};
    e.type = SDL_SYSWMEVENT;
    e.syswm.msg = &native;
    Push(e);
    Pump();
  };
  for (bool ownPress : {true, false}) {
    SCOPED_TRACE(ownPress ? "its own press follows" : "no press follows");
    Taken();
    SDL_SetModState(KMOD_LALT);
    nativeEvent(FocusIn);
    Push(WindowEvent(w, SDL_WINDOWEVENT_FOCUS_GAINED));
    PushKey(w, SDL_KEYDOWN, SDLK_LALT);
    Pump();
    if (ownPress) {
      nativeEvent(KeyPress);
      SDL_Event press{};
      press.type = SDL_KEYDOWN;
      press.key.windowID = IdOf(w);
      press.key.keysym.sym = SDLK_LALT;
      press.key.repeat = 1;
      Push(press);
    }
    SDL_SetModState(KMOD_NONE);
    nativeEvent(KeyRelease);
    PushKey(w, SDL_KEYUP, SDLK_LALT);
    Pump();
    const Lines want = ownPress
                           ? Lines{"main WM_SYSKEYDOWN", "main WM_SYSKEYUP", "main WM_SYSCOMMAND 61696"}
                           : Lines{"main WM_SYSKEYUP"};
    EXPECT_EQ(Taken(), want);
    EXPECT_GE(GetKeyState(VK_MENU), 0);
  }
}
#endif

// The program's SIGINT and SIGTERM stay its own: opening the display
// installs no handlers of SDL's.
TEST(SdlDisplaySignals, OpeningTheDisplayLeavesTheSignalsAlone) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  sys::SignalHandler before[2] = {}, after[2] = {};
  for (int i : {0, 1}) ASSERT_TRUE(sys::CurrentSignalHandler(i ? SIGTERM : SIGINT, before[i]));
  std::string error;
  std::unique_ptr<DisplayBackend> sdl = OpenSdlDisplay(&error);
  ASSERT_TRUE(sdl) << error;
  for (int i : {0, 1}) ASSERT_TRUE(sys::CurrentSignalHandler(i ? SIGTERM : SIGINT, after[i]));
  sdl.reset();
  unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1], before[1]);
}

// With no display server to answer, opening the display fails and says so,
// instead of SDL's drawing nowhere (a program nobody could see); a driver
// that draws nowhere is still taken when asked for by name.
TEST(SdlDisplayOpening, NoDisplayServerAnsweringIsAFailureThatSaysSo) {
  const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  std::string saved[3];
  bool had[3] = {};
  for (int i = 0; i < 3; ++i)
    if (const char* v = std::getenv(names[i])) {
      had[i] = true;
      saved[i] = v;
    }
  ScopeExit restore([&] {
    for (int i = 0; i < 3; ++i) {
      if (had[i])
        setenv(names[i], saved[i].c_str(), 1);
      else
        unsetenv(names[i]);
    }
  });
  // A display number no server here listens on, and no Wayland socket.
  setenv("DISPLAY", ":65001", 1);
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  std::string error;
  EXPECT_FALSE(OpenSdlDisplay(&error));
  EXPECT_NE(error.find("no display server answered (DISPLAY \":65001\""), std::string::npos) << error;
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::unique_ptr<DisplayBackend> asked = OpenSdlDisplay(&error);
  EXPECT_TRUE(asked) << error;
}

// A display of twice the density: the layer keeps its pixels, the desktop
// windows and their contents are twice the size, and input comes back in
// the layer's pixels.
class SdlScaledDisplayTest : public SdlDisplayTest {
 protected:
  void SetUp() override {
    setenv("VXN_SCALE", "2", 1);
    SdlDisplayTest::SetUp();
  }
  void TearDown() override {
    SdlDisplayTest::TearDown();
    unsetenv("VXN_SCALE");
  }
};

TEST_F(SdlScaledDisplayTest, PresentsAndTakesInputAtTheScale) {
  SIZE screen = GetScreenSize();
  HWND main = Make("main", WS_POPUP | WS_VISIBLE, 40, 30, 100, 80);
  Reg().paintColours["main"] = RGB(0, 255, 0);
  Pump();
  Pump();
  SDL_Window* w = SdlWindowAt(80, 60);
  ASSERT_TRUE(w);
  int width = 0, height = 0;
  SDL_GetWindowSize(w, &width, &height);
  EXPECT_EQ(width, 200);
  EXPECT_EQ(height, 160);
  EXPECT_EQ(Presented(w, 199, 159), RGB(0, 255, 0));
  SDL_Rect bounds;
  ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
  EXPECT_EQ(screen.cx, bounds.w / 2);
  SDL_Rect usable;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
  RECT work{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(work.right - work.left, usable.w / 2);
  EXPECT_EQ(work.bottom - work.top, usable.h / 2);

  Reg().only = {WM_LBUTTONDOWN};
  Reg().handlers[{"main", WM_LBUTTONDOWN}] = [](HWND, WPARAM, LPARAM l) {
    Reg().log.push_back(std::to_string(GET_X_LPARAM(l)) + "," + std::to_string(GET_Y_LPARAM(l)));
    return 0;
  };
  Taken();
  Push(LeftButton(w, SDL_MOUSEBUTTONDOWN, 41, 30));
  Pump();
  EXPECT_EQ(Taken(), (std::vector<std::string>{"main WM_LBUTTONDOWN", "20,15"}));
  (void)main;
}

}  // namespace
}  // namespace usertest
