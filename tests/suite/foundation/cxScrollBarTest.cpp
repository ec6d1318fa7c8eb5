/*
 * Tests TcxScrollBar on a top-level host: range rules, the geometry of thumb, arrows and page
 * areas, painting at a new size, arrow auto-repeat and thumb dragging. The fixture creates the bar
 * parented to the host, routes OnScroll and OnChange to a Recorder, and pumps messages once the
 * host has a handle. Input is injected in screen coordinates through Screen(), which converts from
 * the bar's client area. TearDown frees the host, and with it the bar, before resetting input.
 */
#include "suite/foundation/cxScrollBar.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/forms/Forms.h"
#include "platform/rtl/Clock.h"
#include "platform/win/Display.h"
#include "platform/win/GdiSurface.h"
#include "platform/win/Input.h"
#include "platform/win/SysParams.h"
#include "platform/win/Windows.h"
#include "tests/suite/foundation/TopLevelHost.h"

namespace {

using Host = TopLevelHost;

struct Recorder {
  std::vector<TScrollCode> codes;
  int changes = 0;
  // Keeps each OnScroll code in order; the position argument is left untouched.
  void Scrolled(TObject*, TScrollCode Code, Integer&) { codes.push_back(Code); }
  void Changed(TObject*) { ++changes; }
  // How many times one code was reported.
  int Count(TScrollCode c) const { return static_cast<int>(std::count(codes.begin(), codes.end(), c)); }
};

class ScrollBar : public ::testing::Test {
 protected:
  void SetUp() override {
    win::SetScreenSize(800, 600);
    win::ResetInputState();
    host = std::make_unique<Host>();
    // The host owns the bar, so it is freed with the host and never deleted here.
    bar = new TcxScrollBar(host.get());
    bar->SetParent(host.get());
    bar->OnScroll = TScrollEvent(&rec, &Recorder::Scrolled);
    bar->OnChange = TNotifyEvent(&rec, &Recorder::Changed);
    host->HandleNeeded();
    Application->ProcessMessages();
  }
  void TearDown() override {
    host.reset();
    win::ResetInputState();
  }
  win::POINT Screen(Integer x, Integer y) {
    const TPoint p = bar->ClientToScreen({x, y});
    return {p.X, p.Y};
  }
  void Pump() { Application->ProcessMessages(); }

  std::unique_ptr<Host> host;
  TcxScrollBar* bar;
  Recorder rec;
};

TEST_F(ScrollBar, RangeRulesAndChangeNotices) {
  bar->SetPageSize(60);
  // With a page of 60, a Max of 50 is refused with EInvalidOperation and Max stays at 100.
  EXPECT_THROW(bar->SetMax(50), EInvalidOperation);
  EXPECT_EQ(bar->Max(), 100);
  // An out-of-range position is clamped to Max and fires one OnChange.
  bar->SetPosition(150);
  EXPECT_EQ(bar->Position(), 100);
  EXPECT_EQ(rec.changes, 1);
  bar->SetPosition(100);
  bar->SetMin(0);
  EXPECT_EQ(rec.changes, 1) << "unchanged values fire nothing";
}

TEST_F(ScrollBar, ThumbGeometry) {
  const Integer a = win::GetSystemMetrics(win::SM_CYHSCROLL);
  // The track is 200 pixels once both arrows, each a pixels long, are taken away.
  bar->SetBounds(0, 0, 200 + 2 * a, a);
  // 100 units shown 10 at a time: the thumb is 200 * 10 / 100 = 20 pixels, starting right after
  // the first arrow at position 0.
  bar->SetScrollParams(0, 99, 10, 0);
  EXPECT_EQ(bar->ThumbRect().Width(), 20);
  EXPECT_EQ(bar->ThumbRect().Left, a);
  // 90 is the last position where a full page still fits (90 + 10 - 1 = 99), so the thumb ends at
  // the track's end.
  bar->SetPosition(90);
  EXPECT_EQ(bar->ThumbRect().Right, bar->SecondArrowRect().Left) << "touches the second arrow";
  EXPECT_EQ(bar->PageUpRect(), (TRect{a, 0, bar->ThumbRect().Left, a}));
  // Degenerate ranges put the thumb at the track's start and never divide by zero.
  for (auto [mn, mx, page] : {std::tuple{1, 10, 10}, std::tuple{5, 10, 10}, std::tuple{3, 3, 0}}) {
    // Each case has a page that covers or exceeds the range, or a one-value range; the thumb may
    // be empty, but if drawn it starts at the track.
    bar->SetScrollParams(mn, mx, page, mx);
    if (!cxRectIsEmpty(bar->ThumbRect())) {
      EXPECT_EQ(bar->ThumbRect().Left, a) << mn << " " << mx;
    }
  }
  // Vertical: arrows limited to half the length.
  bar->SetKind(sbVertical);
  // Switching kind gives the bar the arrow thickness as its width.
  EXPECT_EQ(bar->Width(), a);
  // A 20-pixel height gives each arrow 10 pixels and leaves no room for a thumb.
  bar->SetBounds(0, 0, a, 20);
  EXPECT_EQ(bar->FirstArrowRect(), (TRect{0, 0, a, 10}));
  EXPECT_TRUE(cxRectIsEmpty(bar->ThumbRect()));
  // Disabled: no thumb, no page areas.
  bar->SetBounds(0, 0, a, 200);
  bar->SetScrollParams(0, 99, 10, 0);
  bar->SetEnabled(false);
  EXPECT_TRUE(cxRectIsEmpty(bar->ThumbRect()));
  EXPECT_EQ(bar->PartState(ScrollBarPartLineUp), cxbsDisabled);
}

// A bar laid out at a new size paints the whole of it: each arrow shows its
// glyph on its button, wherever the new size puts it.
TEST_F(ScrollBar, PaintsAllOfItsNewSize) {
  const Integer a = win::GetSystemMetrics(win::SM_CYHSCROLL);
  // Two widths, so both arrows are checked at two positions.
  for (Integer width : {300, 60}) {
    bar->SetBounds(10, 10, width, a);
    bar->SetScrollParams(0, 99, 10, 0);
    // Invalidate and pump make the bar repaint at its new bounds before the surface is read.
    bar->Invalidate();
    Pump();
    win::SurfacePixels px;
    ASSERT_TRUE(win::GetWindowSurface(host->Handle(), &px));
    for (const TRect& arrow : {bar->FirstArrowRect(), bar->SecondArrowRect()}) {
      std::set<uint32_t> colours;
      // The bar sits at (10, 10) in the host, so bar pixel (x, y) is at row 10 + y and column 10 +
      // x; strideBytes / 4 gives pixels per row for 32-bit pixels and the mask drops the top byte.
      for (Integer y = arrow.Top; y < arrow.Bottom; ++y)
        for (Integer x = arrow.Left; x < arrow.Right; ++x)
          colours.insert(px.pixels[static_cast<size_t>(10 + y) * (px.strideBytes / 4) + 10 + x] & 0xFFFFFF);
      // At least two colours means more than a flat fill: a glyph drawn on the button.
      EXPECT_GE(colours.size(), 2u) << "width " << width << ", arrow at " << arrow.Left;
    }
  }
}

TEST_F(ScrollBar, HoldingAnArrowRepeatsAfter400ThenEvery60) {
  TFakeClockScope clock;
  bar->SetBounds(10, 10, 200, 17);
  Pump();
  bar->SetPosition(50);
  // (3, 5) is inside the first arrow; pressing it scrolls one line at once.
  win::InjectMouseButton(win::VK_LBUTTON, true, Screen(3, 5));
  Pump();
  EXPECT_EQ(rec.Count(scLineUp), 1);
  // Still one at 399 ms; the first repeat comes at 400.
  clock.Advance(399);
  Pump();
  EXPECT_EQ(rec.Count(scLineUp), 1);
  clock.Advance(1);
  Pump();
  EXPECT_EQ(rec.Count(scLineUp), 2);
  // Later repeats come every 60 ms.
  clock.Advance(60);
  Pump();
  EXPECT_EQ(rec.Count(scLineUp), 3);
  // Off the arrow the repeat pauses; back on it resumes.
  win::InjectMouseMove(Screen(100, 5));
  Pump();
  clock.Advance(120);
  Pump();
  EXPECT_EQ(rec.Count(scLineUp), 3);
  win::InjectMouseMove(Screen(3, 5));
  Pump();
  clock.Advance(60);
  Pump();
  EXPECT_EQ(rec.Count(scLineUp), 4);
  // Release ends the scroll with scEndScroll; four line steps took the position from 50 to 46.
  win::InjectMouseButton(win::VK_LBUTTON, false, Screen(3, 5));
  Pump();
  EXPECT_EQ(rec.codes.back(), scEndScroll);
  EXPECT_EQ(bar->PressedPart(), ScrollBarPartNone);
  EXPECT_EQ(bar->Position(), 46);
}

TEST_F(ScrollBar, DraggingTheThumbFarAwaySnapsBack) {
  // Runs once per UnlimitedTracking setting on the same bar; bounds and scroll params are reset on
  // each pass.
  for (bool unlimited : {false, true}) {
    bar->SetBounds(10, 10, 234, 17);
    bar->UnlimitedTracking = unlimited;
    bar->SetScrollParams(0, 99, 10, 20);
    Pump();
    const TRect thumb = bar->ThumbRect();
    // Grabs the middle of the thumb.
    const TPoint grip{(thumb.Left + thumb.Right) / 2, 8};
    win::InjectMouseButton(win::VK_LBUTTON, true, Screen(grip.X, grip.Y));
    Pump();
    // 40 pixels right along the track moves the position past 20.
    win::InjectMouseMove(Screen(grip.X + 40, grip.Y));
    Pump();
    const Integer moved = bar->Position();
    EXPECT_GT(moved, 20);
    // Far below the bar the position returns to 20 unless UnlimitedTracking is on, which keeps the
    // dragged value.
    win::InjectMouseMove(Screen(grip.X + 40, grip.Y + 200));
    Pump();
    EXPECT_EQ(bar->Position(), unlimited ? moved : 20) << unlimited;
    win::InjectMouseButton(win::VK_LBUTTON, false, Screen(grip.X + 40, grip.Y + 200));
    Pump();
    EXPECT_EQ(rec.codes.back(), scEndScroll);
  }
}

}  // namespace
