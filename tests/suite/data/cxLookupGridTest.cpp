// The lookup grid as a person uses it: keys, clicks on rows and headers,
// dragging past the rows, popup mode; all through the message loop.
#include "suite/data/cxLookupGrid.h"

#include <gtest/gtest.h>

#include "platform/rtl/Clock.h"
#include "tests/suite/data/LookupGridFixture.h"
#include "tests/suite/foundation/CanvasFixture.h"

namespace {

// A window of rows over a larger data set: the grid scrolls the data set
// when it moves past the loaded rows.
class TWindowProvider : public TcxCustomDataProvider {
 public:
  using TcxCustomDataProvider::TcxCustomDataProvider;
  // Grid mode is always on. IsBOF and IsEOF report the two flags a test sets. Scroll moves nothing
  // and only records each distance asked of it, so a test can read how far the grid tried to move
  // the data set.
  bool IsGridMode() override { return true; }
  bool IsBOF() override { return AtBeginning; }
  bool IsEOF() override { return AtEnd; }
  void Scroll(Integer ADistance) override { Scrolled.push_back(ADistance); }
  bool AtBeginning = false;
  bool AtEnd = false;
  std::vector<Integer> Scrolled;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};
// Registers TWindowProvider as a creatable class under TcxCustomDataProvider; this is the class
// value that StaticClass and ClassType return.
VXN_IMPLEMENT_CREATABLE_CLASS(TWindowProvider, TcxCustomDataProvider)

class TWindowController : public TcxLookupGridDataController {
 public:
  using TcxLookupGridDataController::TcxLookupGridDataController;
  // The controller makes its provider from this class, which is what makes the cast in Window
  // hold.
  TClass GetDataProviderClass() override { return TWindowProvider::StaticClass(); }
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};
VXN_IMPLEMENT_CREATABLE_CLASS(TWindowController, TcxLookupGridDataController)

// A grid over the window: its data controller is made again of its class.
class TWindowGrid : public TcxCustomLookupGrid {
 public:
  // Virtual calls made inside the base constructor cannot reach this override, so any controller
  // made there came from the base class. Remaking it here yields a TWindowController.
  explicit TWindowGrid(TComponent* AOwner) : TcxCustomLookupGrid(AOwner) {
    DestroyDataController();
    CreateDataController();
  }
  TClass DataControllerClass() override { return TWindowController::StaticClass(); }
  // Valid only for the controller made in the constructor, whose provider class is
  // TWindowProvider.
  TWindowProvider* Window() { return static_cast<TWindowProvider*>(DataController()->Provider()); }
};

}  // namespace

class LookupGridControlTest : public LookupGridTest {
 protected:
  // Rows of the grid after Fill, sized to show AVisible whole rows.
  void FillShowing(Integer ARows, Integer AVisible) {
    Fill(ARows);
    grid->SetHeight(HeightFor(AVisible));
    Pump();
  }
  void Press(const TPoint& P) {
    // P is in grid client coordinates, and Screen turns it into screen coordinates for the
    // injected press. Pump delivers the press before the test asserts.
    win::InjectMouseButton(win::VK_LBUTTON, true, Screen(P.X, P.Y));
    Pump();
  }
  void Release(const TPoint& P) {
    win::InjectMouseButton(win::VK_LBUTTON, false, Screen(P.X, P.Y));
    Pump();
  }
  // A click on a column's header, with Shift or Ctrl held.
  void ClickHeader(Integer AColumn, win::UINT AModifier = 0) {
    // The click lands on the centre of the header rectangle: bounds 0,0,100,20 give the point
    // 50,10. The modifier goes down before the click and up after it, so the grid sees it held
    // while handling the click.
    const TRect r = grid->ViewInfo()->Columns()->Items(AColumn)->Bounds;
    if (AModifier) win::InjectKey(AModifier, true);
    win::InjectClick(Screen((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    if (AModifier) win::InjectKey(AModifier, false);
    Pump();
  }
  TcxDataSortOrder Order(Integer AColumn) { return grid->Columns()->Items(AColumn)->SortOrder(); }
};

TEST_F(LookupGridControlTest, ANewGridAndItsPopupMode) {
  auto* fresh = new TcxCustomLookupGrid(form.get());
  // These are the defaults. The border width must be positive for the popup-mode check at the end
  // to mean anything.
  EXPECT_EQ(fresh->Width(), 250);
  EXPECT_EQ(fresh->Height(), 200);
  EXPECT_EQ(fresh->Color(), clWindow);
  EXPECT_EQ(fresh->WantedKeys(), TcxWantedKeys{wkArrows});
  EXPECT_EQ(fresh->FrameWidth(), fresh->GetPainter()->ControlBorderWidth());
  EXPECT_GT(fresh->FrameWidth(), 0);
  // The new grid takes the focus, which leaves the fixture's grid unfocused, as asserted below.
  fresh->SetParent(form.get());
  fresh->SetTop(250);
  fresh->SetFocus();

  // The focused row shows its focus frame only while the grid has the
  // focus, except in popup mode.
  FillShowing(3, 3);
  grid->FocusRow(1);
  Pump();
  ASSERT_FALSE(grid->Focused());
  // Counts pixels on the top edge of row 1's content that are neither highlight nor grid-line
  // colour; any such pixel belongs to the focus frame.
  auto framed = [&] {
    const TRect r = grid->ViewInfo()->Rows()->Items(1)->ContentBounds;
    TestSurface surface;
    surface.Reset(grid->Width(), grid->Height());
    grid->PaintTo(surface.bitmap->Canvas()->Handle(), 0, 0);
    Integer n = 0;
    // The focused row is highlighted; its grid lines keep their colour.
    for (Integer x = r.Left; x < r.Right; ++x)
      n += !surface.Is(x, r.Top, clHighlight) && !surface.Is(x, r.Top, clBtnFace);
    return n;
  };
  EXPECT_EQ(framed(), 0);
  // Popup mode drops the frame, so the client area starts at 0. It also draws the focus frame
  // without the focus.
  grid->SetPopupMode(true);
  Pump();
  EXPECT_EQ(grid->FrameWidth(), 0);
  EXPECT_EQ(grid->GetClientBounds().Left, 0);
  EXPECT_GT(framed(), 0);
}

TEST_F(LookupGridControlTest, PageAndArrowKeysMoveTheFocusedRow) {
  Fill(5);
  grid->SetFocus();
  grid->FocusRow(0);
  // All five rows fit, so the top stays 0 and the focus jumps to the last row.
  Key(win::VK_NEXT);
  EXPECT_EQ(grid->TopRowIndex(), 0);
  EXPECT_EQ(grid->FocusedRowIndex(), 4) << "room for more rows than there are";
  Key(win::VK_DOWN);
  EXPECT_EQ(grid->FocusedRowIndex(), 4) << "Down on the last row keeps it";
  EXPECT_TRUE(grid->DataController()->IsRowSelected(4));
  Key(win::VK_PRIOR);
  EXPECT_EQ(grid->FocusedRowIndex(), 0);

  // With three rows showing, Page Down pages by the visible rows less one.
  Fill(5);
  grid->SetHeight(HeightFor(3));
  Pump();
  grid->FocusRow(0);
  // Three visible rows page by two: 0 to 2, then 2 to 4, with the top moving to 2. The bar's
  // position follows the top row, and its page size is the three visible rows.
  Key(win::VK_NEXT);
  EXPECT_EQ(grid->FocusedRowIndex(), 2);
  Key(win::VK_NEXT);
  EXPECT_EQ(grid->TopRowIndex(), 2);
  EXPECT_EQ(grid->FocusedRowIndex(), 4);
  EXPECT_EQ(grid->VScrollBar()->Max(), 9);
  EXPECT_EQ(grid->VScrollBar()->PageSize(), 3);
  EXPECT_EQ(grid->VScrollBar()->Position(), 2);
  Key(win::VK_UP);
  EXPECT_EQ(grid->FocusedRowIndex(), 3);
}

TEST_F(LookupGridControlTest, HomeAndEndMoveBetweenColumnsOnlyWithoutRowSelectAndCtrl) {
  Fill(4);
  grid->SetFocus();
  grid->FocusRow(1);
  struct Case {
    bool rowSelect, ctrl;
    win::UINT key;
    Integer row, column;
  };
  // The cases run in order, each starting from the focus the last one left. With row select, End
  // and Home go to the last and first row and focus no column (-1). Without it, they go to columns
  // 1 and 0 on row 0. With Ctrl they move rows again and keep column 0.
  const Case cases[] = {
      {true, false, win::VK_END, 3, -1},  {true, false, win::VK_HOME, 0, -1},
      {false, false, win::VK_END, 0, 1},  {false, false, win::VK_HOME, 0, 0},
      {false, true, win::VK_END, 3, 0},   {false, true, win::VK_HOME, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rowSelect) + std::to_string(c.ctrl) + std::to_string(c.key));
    grid->Options()->SetRowSelect(c.rowSelect);
    Key(c.key, false, c.ctrl);
    EXPECT_EQ(grid->FocusedRowIndex(), c.row);
    EXPECT_EQ(grid->FocusedColumnIndex(), c.column);
  }
  Key(win::VK_RIGHT);
  EXPECT_EQ(grid->FocusedColumnIndex(), 1);
  Key(win::VK_RIGHT);
  EXPECT_EQ(grid->FocusedColumnIndex(), 1) << "clamped";
}

TEST_F(LookupGridControlTest, EnterChoosesTheFocusedRowAndAcceptsNothingWithoutOne) {
  // Each Enter adds one entry to chosen: false with no row to choose, true for the focused row.
  Fill(0);
  grid->SetFocus();
  Key(win::VK_RETURN);
  EXPECT_EQ(chosen, std::vector<bool>{false});
  Fill(2);
  grid->FocusRow(1);
  Key(win::VK_RETURN);
  EXPECT_EQ(chosen, (std::vector<bool>{false, true}));
}

TEST_F(LookupGridControlTest, HeaderClicksSortAscendingThenDescendingCtrlClearsShiftAdds) {
  Fill(3);
  // The second click sorts descending, so with three rows the first row shows "Item 2".
  ClickHeader(0);
  EXPECT_EQ(Order(0), soAscending);
  ClickHeader(0);
  EXPECT_EQ(Order(0), soDescending);
  EXPECT_EQ(grid->DataController()->GetDisplayText(grid->DataController()->GetRowInfo(0).RecordIndex, 0), "Item 2");
  // Shift adds this column and keeps column 0's order. A plain click keeps only the clicked
  // column. Ctrl clears the clicked column's order.
  ClickHeader(1, win::VK_SHIFT);
  EXPECT_EQ(Order(1), soAscending);
  EXPECT_EQ(Order(0), soDescending) << "Shift adds to the sort";
  ClickHeader(1);
  EXPECT_EQ(Order(1), soDescending);
  EXPECT_EQ(Order(0), soNone) << "a plain click sorts by one column";
  ClickHeader(1, win::VK_CONTROL);
  EXPECT_EQ(Order(1), soNone);

  grid->Columns()->Items(0)->SetSorting(false);
  ClickHeader(0);
  EXPECT_EQ(Order(0), soNone);
  grid->Options()->SetColumnSorting(false);
  ClickHeader(1);
  EXPECT_EQ(Order(1), soNone);
}

TEST_F(LookupGridControlTest, ClickingARowChoosesItAndReleasingOutsideDoesNot) {
  FillShowing(20, 5);
  grid->Options()->SetRowSelect(false);
  // With row select off, the press focuses the cell too. A release on the same cell chooses it.
  Press(CellCentre(2, 1));
  EXPECT_EQ(grid->FocusedRowIndex(), 2);
  EXPECT_EQ(grid->FocusedColumnIndex(), 1);
  Release(CellCentre(2, 1));
  EXPECT_EQ(chosen, std::vector<bool>{true});

  // The fake clock fires the 50 ms auto-scroll timer when time is advanced, without waiting.
  TFakeClockScope clock;
  Press(CellCentre(1));
  const TPoint below{CellCentre(1).X, grid->Height() + 20};
  win::InjectMouseMove(Screen(below.X, below.Y));
  Pump();
  EXPECT_EQ(grid->AutoScrollDirection(), 2);
  ASSERT_NE(grid->AutoScrollTimer(), nullptr);
  EXPECT_EQ(grid->AutoScrollTimer()->Interval(), 50u);
  clock.Advance(50);
  Pump();
  // The focus stays on the last visible of five rows: top 2 shows rows 2 to 6, and top 4 shows
  // rows 4 to 8.
  EXPECT_EQ(grid->FocusedRowIndex(), 6);
  EXPECT_EQ(grid->TopRowIndex(), 2);
  clock.Advance(50);
  Pump();
  EXPECT_EQ(grid->FocusedRowIndex(), 8) << "two rows per tick downwards";
  EXPECT_EQ(grid->TopRowIndex(), 4);

  // Above the grid, the direction becomes 1 and each tick moves one row, so the focus lands on the
  // new top row, 3.
  const TPoint above{CellCentre(4).X, -20};
  win::InjectMouseMove(Screen(above.X, above.Y));
  Pump();
  EXPECT_EQ(grid->AutoScrollDirection(), 1);
  clock.Advance(50);
  Pump();
  EXPECT_EQ(grid->FocusedRowIndex(), 3) << "one row per tick upwards";
  EXPECT_EQ(grid->TopRowIndex(), 3);

  // Releasing outside the rows stops the timer and adds false to chosen.
  Release(above);
  EXPECT_EQ(grid->AutoScrollTimer(), nullptr);
  EXPECT_EQ(chosen, (std::vector<bool>{true, false}));
}

TEST_F(LookupGridControlTest, InPopupModeTheFocusFollowsTheMouse) {
  FillShowing(10, 5);
  grid->SetPopupMode(true);
  Pump();
  win::InjectMouseMove(Screen(CellCentre(3).X, CellCentre(3).Y));
  Pump();
  EXPECT_EQ(grid->FocusedRowIndex(), 3);
  EXPECT_TRUE(grid->DataController()->IsRowSelected(3));
  // Outside popup mode a move without a button does nothing.
  grid->SetPopupMode(false);
  Pump();
  win::InjectMouseMove(Screen(CellCentre(1).X, CellCentre(1).Y));
  Pump();
  EXPECT_EQ(grid->FocusedRowIndex(), 3);
}

TEST_F(LookupGridControlTest, TheScrollBarScrollsByWholeRows) {
  FillShowing(20, 5);
  TcxControlScrollBar* bar = grid->VScrollBar();
  ASSERT_TRUE(bar->Visible());
  auto clickBar = [&](Integer y) {
    const TPoint p = bar->ClientToScreen({bar->Width() / 2, y});
    win::InjectClick({p.X, p.Y});
    Pump();
  };
  // Near the bottom, the click hits the down arrow. One bar width higher, it hits the track below
  // the thumb. The click at y = 2 hits the up arrow.
  clickBar(bar->Height() - 3);
  EXPECT_EQ(grid->TopRowIndex(), 1) << "line down";
  EXPECT_EQ(bar->Position(), 1);
  clickBar(bar->Height() - bar->Width() - 3);
  EXPECT_EQ(grid->TopRowIndex(), 5) << "page down: the visible rows less one";
  clickBar(2);
  EXPECT_EQ(grid->TopRowIndex(), 4) << "line up";
  // ScrollTo clamps to 15, which is 20 rows less the 5 visible.
  grid->ScrollTo(100);
  EXPECT_EQ(grid->TopRowIndex(), 15) << "the last rows fill the grid";
  EXPECT_EQ(bar->Position(), 15);
}

TEST_F(LookupGridControlTest, InGridModeMovingPastTheLoadedRowsScrollsTheDataSet) {
  // The fixture's grid is replaced by one over the window provider. The variable keeps the base
  // type, hence the casts.
  grid->Free();
  grid = new TWindowGrid(form.get());
  grid->SetParent(form.get());
  TWindowProvider* window = static_cast<TWindowGrid*>(grid)->Window();
  ASSERT_TRUE(grid->DataController()->IsGridMode());
  FillShowing(5, 5);
  grid->SetFocus();
  // One position before and after the loaded rows on the bar.
  EXPECT_EQ(grid->VScrollBar()->Max(), 1 + 5 + 1 - 1);
  EXPECT_EQ(grid->VScrollBar()->Position(), 1);

  grid->FocusRow(4);
  // Down on the last loaded row asks the provider to scroll by one and leaves the focus on row 4.
  // Up on row 0 asks for -1 in the same way.
  Key(win::VK_DOWN);
  EXPECT_EQ(window->Scrolled, std::vector<Integer>{1});
  EXPECT_EQ(grid->FocusedRowIndex(), 4) << "the data set moved instead";
  grid->FocusRow(0);
  Key(win::VK_UP);
  EXPECT_EQ(window->Scrolled, (std::vector<Integer>{1, -1}));
  EXPECT_EQ(grid->FocusedRowIndex(), 0);
  // At the beginning Up stays on the loaded rows.
  window->AtBeginning = true;
  // With IsBOF true nothing scrolls, and the extra position before the rows goes while the one
  // after stays.
  Key(win::VK_UP);
  EXPECT_EQ(window->Scrolled.size(), 2u);
  EXPECT_EQ(grid->ExtraTopPosition(), 0);
  EXPECT_EQ(grid->ExtraBottomPosition(), 1);
  window->AtBeginning = false;
  grid->ScrollTo(-2);
  EXPECT_EQ(window->Scrolled.back(), -2);
  EXPECT_EQ(grid->TopRowIndex(), 0);
  // Past the rows that fill the grid, and past the loaded rows: the data set
  // moves by the excess; at its end it stays.
  grid->ScrollTo(3);
  EXPECT_EQ(window->Scrolled.back(), 3);
  // ScrollTo(7) also asks for 3, making five requests in all: 1, -1, -2, 3, 3. Once IsEOF is true,
  // a further ScrollTo(7) asks for nothing.
  grid->ScrollTo(7);
  EXPECT_EQ(window->Scrolled.back(), 3);
  EXPECT_EQ(window->Scrolled.size(), 5u);
  window->AtEnd = true;
  grid->ScrollTo(7);
  EXPECT_EQ(window->Scrolled.size(), 5u);
  EXPECT_EQ(grid->TopRowIndex(), 0);
}
