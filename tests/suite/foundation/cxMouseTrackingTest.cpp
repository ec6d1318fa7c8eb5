/*
 * Drives the mouse-tracking registry with a fake clock and injected pointer moves:
 * BeginMouseTracking registers a caller with a rectangle, timer ticks compare the pointer with it,
 * and once the pointer leaves, the caller's MouseLeave runs and the caller is no longer tracked.
 * Each test first sets an 800 x 600 screen and ends with win::ResetInputState so pointer state
 * does not carry into later tests.
 */
#include "suite/foundation/cxMouseTracking.h"

#include <gtest/gtest.h>

#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Clock.h"
#include "platform/win/GdiSurface.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"

namespace {

// Counts MouseLeave calls.
struct Caller : IcxMouseTrackingCaller {
  int left = 0;
  void MouseLeave() override { ++left; }
};

TEST(cxMouseTracking, TheCallerIsToldOnceWhenTheMouseLeaves) {
  win::SetScreenSize(800, 600);
  TFakeClockScope clock;
  Caller caller;
  // The pointer is placed inside the rectangle before tracking starts.
  win::InjectMouseMove({50, 50});
  Application->ProcessMessages();
  BeginMouseTracking(nullptr, {0, 0, 100, 100}, &caller);
  // A second Begin for the same caller adds no entry.
  BeginMouseTracking(nullptr, {0, 0, 100, 100}, &caller);
  EXPECT_EQ(MouseTrackingCount(), 1);
  // Ticks with the pointer still inside report nothing.
  clock.Advance(20);
  Application->ProcessMessages();
  EXPECT_EQ(caller.left, 0);
  // x = 150 is outside the 0..100 rectangle; the leave is expected within the next two 10 ms
  // steps.
  win::InjectMouseMove({150, 50});
  Application->ProcessMessages();
  clock.Advance(10);
  Application->ProcessMessages();
  clock.Advance(10);
  Application->ProcessMessages();
  EXPECT_EQ(caller.left, 1);
  EXPECT_FALSE(IsMouseTracked(&caller));
  EndMouseTracking(&caller);  // nothing: not tracked
  // Leftovers are freed quietly at program end.
  Caller forgotten;
  // Tracking left running; FinalizeMouseTracking empties the registry.
  BeginMouseTracking(nullptr, {0, 0, 10, 10}, &forgotten);
  FinalizeMouseTracking();
  EXPECT_EQ(MouseTrackingCount(), 0);
  win::ResetInputState();
}

// With the pointer resting the tracking sets no timer (an idle program does
// not wake up); the next move wakes it, and the leave is still heard.
TEST(cxMouseTracking, RestsWhileThePointerRestsAndStillHearsItLeave) {
  win::SetScreenSize(800, 600);
  TFakeClockScope clock;
  Caller caller;
  win::InjectMouseMove({50, 50});
  Application->ProcessMessages();
  BeginMouseTracking(nullptr, {0, 0, 100, 100}, &caller);
  // Three ticks with the pointer resting inside the rectangle.
  for (int tick = 0; tick < 3; ++tick) {
    clock.Advance(10);
    Application->ProcessMessages();
  }
  clock.Advance(1000);
  win::MSG m;
  // PM_NOREMOVE only peeks, so the queue is left as it was.
  EXPECT_FALSE(win::PeekMessage(&m, nullptr, win::WM_TIMER, win::WM_TIMER, win::PM_NOREMOVE))
      << "a timer is still due while the pointer rests";
  // A move that stays inside the rectangle must not count as a leave.
  win::InjectMouseMove({60, 50});
  Application->ProcessMessages();
  clock.Advance(10);
  Application->ProcessMessages();
  EXPECT_EQ(caller.left, 0);
  win::InjectMouseMove({150, 50});
  Application->ProcessMessages();
  clock.Advance(10);
  Application->ProcessMessages();
  EXPECT_EQ(caller.left, 1);
  EXPECT_FALSE(IsMouseTracked(&caller));
  win::ResetInputState();
}

// A control that ends the tracking when it hears the mouse leave, as the
// suite's push button does.
struct EndingControl : TWinControl, IcxMouseTrackingCaller {
  using TWinControl::TWinControl;
  int left = 0;
  void MouseLeave() override { ++left; }
  void WndProc(TMessage& Message) override {
    // Ends its own tracking on CM_MOUSELEAVE, before the base class handles the message.
    if (Message.Msg == CM_MOUSELEAVE) EndMouseTracking(this);
    TWinControl::WndProc(Message);
  }
};

TEST(cxMouseTracking, TheControlMayEndTheTrackingWhenTheMouseLeaves) {
  win::SetScreenSize(800, 600);
  TFakeClockScope clock;
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  // The form owns the control and frees it.
  auto* control = new EndingControl(&form);
  control->SetParent(&form);
  control->SetBounds(10, 10, 50, 50);
  form.Show();
  const TPoint inside = control->ClientToScreen({5, 5});
  win::InjectMouseMove({inside.X, inside.Y});
  Application->ProcessMessages();
  // The rectangle matches the control's 50 x 50 client area; the control is both the tracked
  // window and the caller.
  BeginMouseTracking(control, {0, 0, 50, 50}, control);
  // Moves far outside both control and form, then advances one tick before pumping.
  win::InjectMouseMove({700, 500});
  clock.Advance(10);
  Application->ProcessMessages();
  // MouseLeave ran exactly once even though the control ended the tracking itself.
  EXPECT_EQ(control->left, 1);
  EXPECT_FALSE(IsMouseTracked(control));
  win::ResetInputState();
}

}  // namespace
