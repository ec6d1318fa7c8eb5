/*
 * Checks the control helper routines: input character classes, the drag detection loop, window
 * coordinate mapping, the monitor work area, the suite's cursors, the system scroll bar size and
 * the points of a drawn arrow. The fixture makes an 800 by 600 screen, clears the input state and
 * shows a parentless popup at screen position 100,100, so that client and screen coordinates
 * differ by exactly that offset. Input is injected into the platform queue before the routine that
 * reads it runs.
 */
#include "suite/foundation/cxControlRoutines.h"

#include <gtest/gtest.h>

#include "platform/forms/Forms.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/win/GdiSurface.h"
#include "platform/win/Input.h"
#include "platform/win/SysParams.h"
#include "platform/win/Windows.h"

namespace {

TEST(cxControlRoutines, NumericAndTextInputChars) {
  TFormatSettingsPin pin;
  struct Case {
    char32_t c;
    bool m0, m1, m2;
  } cases[] = {{U'7', true, true, true},  {U'-', true, true, true},   {U'.', false, true, true},
               {U'e', false, false, true}, {U'E', false, false, true}, {U'x', false, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsNumericInputChar(c.c, 0), c.m0) << static_cast<char>(c.c);
    EXPECT_EQ(IsNumericInputChar(c.c, 1), c.m1) << static_cast<char>(c.c);
    EXPECT_EQ(IsNumericInputChar(c.c, 2), c.m2) << static_cast<char>(c.c);
    EXPECT_FALSE(IsNumericInputChar(U'.', 3));
  }
  // A space counts as text input, a tab does not.
  EXPECT_TRUE(IsTextInputChar(U' '));
  EXPECT_FALSE(IsTextInputChar(U'\t'));
  EXPECT_EQ(KeyCodeToCharCode(0x41), u'A');
}

class PopupHost : public TCustomControl {
 public:
  PopupHost() : TCustomControl(nullptr) {}

 protected:
  // A popup style with no parent window makes the control top level, so its position is in screen
  // coordinates.
  void CreateParams(TCreateParams& Params) override {
    TCustomControl::CreateParams(Params);
    Params.Style = win::WS_POPUP | win::WS_VISIBLE;
    Params.WndParent = nullptr;
  }
};

class Routines : public ::testing::Test {
 protected:
  // The window is created, shown and its messages processed before any test injects input at it.
  void SetUp() override {
    win::SetScreenSize(800, 600);
    win::ResetInputState();
    host = std::make_unique<PopupHost>();
    host->SetBounds(100, 100, 200, 100);
    host->HandleNeeded();
    win::ShowWindow(host->Handle(), win::SW_SHOW);
    Application->ProcessMessages();
  }
  void TearDown() override {
    // The host is destroyed before the input state is reset, so no queued input reaches a freed
    // window.
    host.reset();
    win::ResetInputState();
  }
  std::unique_ptr<PopupHost> host;
};

TEST_F(Routines, DragDetectLoopResults) {
  const Integer t = Mouse->DragThreshold();
  win::InjectMouseMove({150, 150});
  win::InjectMouseButton(win::VK_RBUTTON, true, {150, 150});
  win::InjectMouseButton(win::VK_RBUTTON, false, {150, 150});
  // A right click released without moving past the threshold yields 0; a pressed Escape yields 2,
  // and capture is released in both cases.
  EXPECT_EQ(DragDetectLoop(host->Handle()), 0);
  win::InjectKey(win::VK_ESCAPE, true);
  EXPECT_EQ(DragDetectLoop(host->Handle()), 2);
  win::InjectKey(win::VK_ESCAPE, false);
  EXPECT_EQ(win::GetCapture(), nullptr);
  // An offset of t - 1 on either axis is still within the threshold; an offset of exactly t is
  // not.
  EXPECT_TRUE(IsWithinDragThreshold({10, 10}, 10 + t - 1, 10 - t + 1));
  EXPECT_FALSE(IsWithinDragThreshold({10, 10}, 10 + t, 10));
}

TEST_F(Routines, WindowMappingWorkAreaAndCursors) {
  // Mapping from the host's client area to the screen adds the host's 100,100 offset; the reverse
  // mapping subtracts it.
  const TRect r = TranslateWindowRect(host->Handle(), nullptr, {0, 0, 10, 10});
  EXPECT_EQ(r, (TRect{100, 100, 110, 110}));
  EXPECT_EQ(TranslateWindowPoint(nullptr, host->Handle(), {105, 107}), (TPoint{5, 7}));
  // The work area's right edge is the 800-pixel screen width set in SetUp.
  EXPECT_EQ(GetMonitorWorkArea({10, 10}).Right, 800);
  EXPECT_TRUE(HasParentWithHandle(nullptr) == false);
  // Every suite cursor from crcxDragCopy to crcxHandPoint must resolve to a loaded image; the
  // resource name is printed only if a check fails.
  for (TCursor id = crcxDragCopy; id <= crcxHandPoint; ++id) {
    win::CursorImage image;
    EXPECT_TRUE(win::GetCursorImage(Screen->Cursors(id), &image)) << id << " " << SuiteCursorResourceName(id);
  }
  EXPECT_STREQ(SuiteCursorResourceName(2114), "CX_HANDPOINTCURSOR");
}

// The two sizes come from their own metrics: a settings change that makes
// the bars unequal shows which is which.
TEST(cxControlRoutines, SystemScrollBarSizeFollowsTheMetrics) {
  win::NONCLIENTMETRICS m{};
  // SPI_GETNONCLIENTMETRICS requires cbSize to be set before the call.
  m.cbSize = sizeof m;
  ASSERT_TRUE(win::SystemParametersInfo(win::SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0));
  m.iScrollWidth = 21;
  m.iScrollHeight = 13;
  ASSERT_TRUE(win::SystemParametersInfo(win::SPI_SETNONCLIENTMETRICS, sizeof m, &m, 0));
  const TSize size = GetSystemScrollBarSize();
  // The metrics are restored before the expectations, so a failing check cannot leave changed
  // metrics for later tests.
  win::ResetSystemParameters();
  EXPECT_EQ(size.cx, 21);
  EXPECT_EQ(size.cy, 13);
}

}  // namespace

TEST(cxControlRoutines, ArrowPointsInFourDirectionsSquaredAndNot) {
  struct Case {
    TRect r;
    ArrowDirection direction;
    bool squared;
    TPoint p0, p1, p2;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, ArrowLeft, false, {2, 5}, {7, 3}, {7, 7}},
      {{0, 0, 10, 10}, ArrowRight, false, {2, 3}, {7, 5}, {2, 7}},
      {{0, 0, 10, 10}, ArrowUp, false, {4, 2}, {2, 7}, {6, 7}},
      {{0, 0, 10, 10}, ArrowDown, true, {2, 2}, {6, 2}, {4, 7}},
      // A tall rectangle: its height sets a left arrow's size unless it is
      // cut to a square first.
      {{0, 0, 10, 20}, ArrowLeft, false, {0, 10}, {10, 6}, {10, 14}},
      {{0, 0, 10, 20}, ArrowLeft, true, {2, 10}, {7, 8}, {7, 12}},
      // A wide one for an up arrow; half of -1 rounds away from zero.
      {{0, 0, 20, 10}, ArrowUp, false, {9, -1}, {5, 9}, {13, 9}},
      {{0, 0, 20, 10}, ArrowUp, true, {9, 2}, {7, 7}, {11, 7}},
  };
  for (const Case& c : cases) {
    // Which point is the tip depends on the direction: p[0] for left and up, p[1] for right and
    // p[2] for down, as the 10 by 10 cases show.
    const ArrowPoints a = CalcArrowPoints(c.r, c.direction, c.squared);
    SCOPED_TRACE(testing::Message() << "direction " << c.direction << " squared " << c.squared << " width "
                                    << c.r.Width());
    EXPECT_EQ(a.p[0], c.p0);
    EXPECT_EQ(a.p[1], c.p1);
    EXPECT_EQ(a.p[2], c.p2);
  }
}
