// The lookup grid's layout (header band, rows, grid lines, fillers, top-row
// fitting) and its painting: headers through the look-and-feel painter,
// cells through their columns' editors, the highlight and the focus frame.
#include "suite/data/cxLookupGridViewInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "suite/editors/cxCheckBox.h"
#include "tests/suite/data/LookupGridFixture.h"
#include "tests/suite/foundation/CanvasFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/VisualStylesScope.h"

namespace {

// Records what the grid asks of its look-and-feel painter and draws it the
// standard way.
class TRecordingPainter : public TcxCustomLookAndFeelPainter {
 public:
  // Logs the caption, tagged when an end ellipsis is asked for, and its text area. It then draws
  // through the base painter, so the picture is unchanged.
  void DrawHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextArea, TcxBorders ANeighbors,
                  TcxBorders ABorders, TcxButtonState AState, TAlignment AAlignmentHorz,
                  TextVerticalAlignment AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis,
                  const std::string& AText, TFont* AFont, TColor ATextColor, TColor ABkColor,
                  TcxDrawBackgroundEvent AOnDrawBackground, bool AIsLast) const override {
    Calls.push_back("header " + AText + (AShowEndEllipsis ? " ellipsis" : ""));
    Areas.push_back(ATextArea);
    TcxCustomLookAndFeelPainter::DrawHeader(ACanvas, ABounds, ATextArea, ANeighbors, ABorders, AState,
                                            AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis, AText,
                                            AFont, ATextColor, ABkColor, AOnDrawBackground, AIsLast);
  }
  // The arrow's rectangle is logged so it can be compared with the caption's text area.
  void DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscending) const override {
    Calls.push_back(AAscending ? "arrow up" : "arrow down");
    Areas.push_back(R);
    TcxCustomLookAndFeelPainter::DrawSortArrow(ACanvas, R, AAscending);
  }
  // The frame is the grid's own painter's.
  Integer ControlBorderWidth() const override { return Real->ControlBorderWidth(); }
  // Logs the frame and forwards the drawing to Real.
  void DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) const override {
    Calls.push_back("border");
    Real->DrawControlBorder(ACanvas, R);
  }
  // Null until a test sets it. Both frame methods call through it, so it must be set before the
  // recorder is installed.
  TcxCustomLookAndFeelPainterClass Real = nullptr;
  // Mutable because the painter's draw methods are const.
  mutable std::vector<std::string> Calls;
  mutable std::vector<TRect> Areas;
};

}  // namespace

class LookupGridLayoutTest : public LookupGridTest {
 protected:
  TcxLookupGridViewInfo* VI() { return grid->ViewInfo(); }
  TcxLookupGridRowViewInfo* Row(Integer AIndex) { return VI()->Rows()->Items(AIndex); }
  TRect Client() { return grid->GetClientBounds(); }
  // The grid drawn into a white bitmap of its size.
  void PaintInto(TestSurface& ASurface) {
    // Every paint starts on a new surface of the grid's current size.
    ASurface.Reset(grid->Width(), grid->Height());
    grid->PaintTo(ASurface.bitmap->Canvas()->Handle(), 0, 0);
  }
};

// With no columns, the right filler takes the whole client area in the grid's colour, so the count
// equals the client width times its height.
TEST_F(LookupGridLayoutTest, WithoutColumnsTheRightFillerPaintsTheWholeClientArea) {
  grid->SetColor(clYellow);
  Pump();
  EXPECT_TRUE(cxRectIsEmpty(VI()->HeaderBand()));
  EXPECT_TRUE(cxRectIsEmpty(VI()->RowsArea()));
  EXPECT_EQ(VI()->RightFiller(), Client());
  TestSurface surface;
  PaintInto(surface);
  const TRect c = Client();
  EXPECT_EQ(surface.Count(clYellow), (c.Right - c.Left) * (c.Bottom - c.Top));
}

TEST_F(LookupGridLayoutTest, HeaderBandAndRowsStartAtTheClientTop) {
  Fill(3);
  const TRect c = Client();
  EXPECT_EQ(VI()->HeaderBand().Top, c.Top);
  EXPECT_GT(VI()->HeaderBand().Bottom, c.Top);
  EXPECT_EQ(Row(0)->Bounds.Top, VI()->HeaderBand().Bottom);
  EXPECT_EQ(VI()->HeaderBand().Right, c.Right) << "the columns share the client width";
  // Hiding the header leaves the band no height, so row 0 moves up to the client top.
  grid->Options()->SetShowHeader(false);
  EXPECT_EQ(VI()->HeaderBand().Bottom, c.Top);
  EXPECT_EQ(Row(0)->Bounds.Top, c.Top);
  // Rows of a text column: the editor's height for an empty value plus 2.
  EXPECT_GT(VI()->RowHeight(), 2);
}

TEST_F(LookupGridLayoutTest, EachGridLineModeGivesItsBordersAndRowPitch) {
  Fill(3);
  struct Case {
    TcxGridLines lines;
    Integer extraPitch;
    TcxBorders cellBorders, rowBorders, lastRowBorders;
  };
  // Both and horizontal lines add one pixel to the row pitch. Vertical lines add none and give
  // only the last row a bottom border. Rows carry a right border in every mode except none, and
  // cells carry one only with vertical lines.
  const Case cases[] = {
      {glBoth, 1, {bRight}, {bRight, bBottom}, {bRight, bBottom}},
      {glNone, 0, {}, {}, {}},
      {glHorizontal, 1, {}, {bRight, bBottom}, {bRight, bBottom}},
      // Only under the last data row, which does not reach the client bottom.
      {glVertical, 0, {bRight}, {bRight}, {bRight, bBottom}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(GetEnumName(VxnTypeInfoOf(static_cast<TcxGridLines*>(nullptr)), c.lines));
    grid->Options()->SetGridLines(c.lines);
    ASSERT_EQ(VI()->RowCount(), 3);
    EXPECT_EQ(Row(1)->Bounds.Top - Row(0)->Bounds.Top, VI()->RowHeight() + c.extraPitch);
    EXPECT_EQ(Row(0)->Items(0)->Borders, c.cellBorders);
    EXPECT_EQ(Row(0)->Borders, c.rowBorders);
    EXPECT_EQ(Row(2)->Borders, c.lastRowBorders);
    // RowsHeight grows by one pitch per row, matching the laid-out rows.
    EXPECT_EQ(grid->RowsHeight(2) - grid->RowsHeight(1), VI()->RowHeight() + c.extraPitch);
  }
}

TEST_F(LookupGridLayoutTest, FewRowsFillFromTheTopAndLeaveABottomFiller) {
  Fill(3);
  EXPECT_EQ(VI()->VisibleRowCount(), 3);
  EXPECT_FALSE(cxRectIsEmpty(VI()->BottomFiller()));
  EXPECT_EQ(VI()->BottomFiller().Top, VI()->RowsArea().Bottom);
  // All three rows fit, so scrolling to row 2 fits back to top row 0.
  grid->ScrollTo(2);
  EXPECT_EQ(grid->TopRowIndex(), 0);
  EXPECT_EQ(VI()->FitTopRowIndex(2), 0);

  // Deleting rows near the end pulls the top row up.
  Fill(7);
  grid->SetHeight(HeightFor(4));
  Pump();
  grid->ScrollTo(6);
  EXPECT_EQ(grid->TopRowIndex(), 6);
  // With four rows showing, top 6 shows the last rows. After two deletions, the top is pulled back
  // to 4 so the last rows still fill the grid.
  grid->DataController()->DeleteRecord(9);
  grid->DataController()->DeleteRecord(8);
  Pump();
  EXPECT_EQ(grid->TopRowIndex(), 4);
}

TEST_F(LookupGridLayoutTest, APartlyVisibleRowIsLaidOutAndPaintedButNotFullyVisible) {
  Fill(10);
  // With two and a half rows, the third row is laid out but not counted visible, and it takes the
  // space a bottom filler would have.
  grid->SetHeight(HeightFor(2) + VI()->RowHeight() / 2);
  Pump();
  EXPECT_EQ(VI()->RowCount(), 3);
  EXPECT_EQ(VI()->VisibleRowCount(), 2);
  EXPECT_EQ(VI()->VisibleRowsArea().Bottom, Row(1)->Bounds.Bottom);
  EXPECT_TRUE(cxRectIsEmpty(VI()->BottomFiller()));
  TestSurface surface;
  PaintInto(surface);
  // The line between the two cells runs on into the partly visible row.
  const Integer lineX = Row(2)->Items(0)->Bounds.Right - 1;
  // Cell 0's right edge carries the vertical grid line in button-face colour, one pixel into the
  // partial row.
  EXPECT_TRUE(surface.Is(lineX, Row(2)->Bounds.Top + 1, clBtnFace));
  // HeightForRows rounds down to whole rows, so the grid's own height gives the height of two
  // rows.
  EXPECT_EQ(grid->HeightForRows(grid->Height()), grid->RowsHeight(2));

  // Half a row below the header and frame: one row is laid out and counted visible.
  grid->SetHeight(VI()->RowHeight() / 2 + grid->RowsHeight(0) + 2 * grid->FrameWidth());
  Pump();
  EXPECT_EQ(VI()->RowCount(), 1);
  EXPECT_EQ(VI()->VisibleRowCount(), 1) << "one row counts as visible when none fits";
  EXPECT_EQ(grid->HeightForRows(0), grid->RowsHeight(1)) << "at least one row";
}

TEST_F(LookupGridLayoutTest, WithoutRowSelectTheFocusedCellKeepsTheNormalColours) {
  Fill(3);
  // A third column puts the focused cell between two highlighted ones.
  AddColumn("Extra", TcxStringValueType::Class());
  grid->Options()->SetRowSelect(false);
  grid->FocusRow(1);
  grid->FocusColumnIndex(1);
  grid->SetFocusedRowSelected(true);
  Pump();
  TestSurface surface;
  PaintInto(surface);
  TcxLookupGridRowViewInfo* row = Row(1);
  auto background = [&](Integer ACell) {
    const TRect r = row->Items(ACell)->ContentBounds;
    // The sample is taken near the bottom left, away from the focus frame along the top edge.
    return surface.Px(r.Left + 2, r.Bottom - 3);
  };
  EXPECT_EQ(background(0), surface.RGBOf(clHighlight));
  EXPECT_EQ(background(1), surface.RGBOf(clWindow));
  EXPECT_EQ(background(2), surface.RGBOf(clHighlight));
  EXPECT_EQ(Row(0)->Items(0)->EditViewInfo->FillColor, clWindow) << "an unfocused row is not highlighted";

  // The focus frame runs along the whole row, across the focused cell too.
  grid->SetFocus();
  Pump();
  PaintInto(surface);
  const TRect r = row->ContentBounds;
  Integer framed = 0;
  for (Integer x = row->Items(1)->ContentBounds.Left; x < row->Items(1)->ContentBounds.Right; ++x)
    framed += !surface.Is(x, r.Top, clWindow);
  EXPECT_GT(framed, 0);
  Integer leftEdge = 0;
  for (Integer y = r.Top; y < r.Bottom; ++y) leftEdge += !surface.Is(r.Left, y, clHighlight);
  EXPECT_GT(leftEdge, 0) << "the frame's left edge lies on the highlighted first cell";
}

TEST_F(LookupGridLayoutTest, HeadersDrawTheirCaptionsAndSortArrowsThroughThePainter) {
  Fill(2);
  TRecordingPainter recorder;
  recorder.Real = grid->LookAndFeelPainterClass();
  grid->Painter()->SetLookAndFeelPainter(&recorder);
  // Column 1 is sorted so its header draws an arrow. The log is cleared after pumping so that only
  // PaintInto's calls are checked.
  grid->Columns()->Items(1)->SetSortOrder(soDescending);
  Pump();
  recorder.Calls.clear();
  recorder.Areas.clear();
  TestSurface surface;
  PaintInto(surface);
  EXPECT_EQ(recorder.Calls,
            (std::vector<std::string>{"border", "header Name ellipsis", "header Qty ellipsis", "arrow down"}));
  // The caption ends where the arrow begins.
  EXPECT_EQ(recorder.Areas[1].Right, recorder.Areas[2].Left);
  recorder.Calls.clear();
  grid->SetPopupMode(true);
  EXPECT_EQ(grid->FrameWidth(), 0);
  PaintInto(surface);
  EXPECT_EQ(recorder.Calls.front(), "header Name ellipsis") << "no frame in popup mode";
  // Restores the grid's own painter before the stack-local recorder goes out of scope.
  grid->Painter()->SetLookAndFeelPainter(grid->LookAndFeelPainterClass());
}

TEST_F(LookupGridLayoutTest, CheckBoxAndNumberCellsAreDrawnByTheirEditorsInBothStyleModes) {
  for (bool styled : {false, true}) {
    SCOPED_TRACE(styled ? "styles" : "no styles");
    // Each mode rebuilds the fixture under its visual-styles setting, so the grid is made and
    // painted in that mode.
    VisualStylesScope styles(styled);
    form.reset();
    SetUp();
    TcxLookupGridColumn* check = AddColumn("On", TcxBooleanValueType::Class());
    auto* checkItem = new TcxEditRepositoryCheckBoxItem(form.get());
    check->SetRepositoryItem(checkItem);
    AddColumn("Qty", TcxIntegerValueType::Class());
    grid->LockChanges();
    for (Integer i = 0; i < 3; ++i) {
      const Integer record = grid->DataController()->AppendRecord();
      grid->DataController()->SetValue(record, 0, Variant(i % 2 == 0));
      grid->DataController()->SetValue(record, 1, Variant(1000 + i));
    }
    grid->UnlockChanges();
    grid->SetBounds(10, 10, 160, HeightFor(3) + 10);
    Pump();
    TestSurface surface;
    PaintInto(surface);
    // The picture is saved to be looked at; the checks below do not read it.
    surface.bitmap->SaveToFile(PicturePath(styled ? "lookup-grid-styles.png" : "lookup-grid-no-styles.png"));
    // Counts non-window pixels inside R, skipping its outer one-pixel ring where lines and borders
    // fall.
    auto inked = [&](const TRect& R) {
      Integer n = 0;
      for (Integer y = R.Top + 1; y < R.Bottom - 1; ++y)
        for (Integer x = R.Left + 1; x < R.Right - 1; ++x) n += !surface.Is(x, y, clWindow);
      return n;
    };
    for (Integer r = 0; r < 3; ++r) {
      SCOPED_TRACE(r);
      EXPECT_GT(inked(Row(r)->Items(0)->ContentBounds), 20) << "a check box is drawn";
      EXPECT_GT(inked(Row(r)->Items(1)->ContentBounds), 20) << "the number's text is drawn";
    }
    // The header band is not the window colour.
    const TRect header = VI()->Columns()->Items(0)->Bounds;
    EXPECT_FALSE(surface.Is((header.Left + header.Right) / 2, header.Top + 2, clWindow));
    // Checked and unchecked boxes differ.
    const TRect on = Row(0)->Items(0)->ContentBounds, off = Row(1)->Items(0)->ContentBounds;
    // Rows 0 and 1 hold true and false. Their boxes are compared pixel by pixel at the same
    // offsets.
    Integer differ = 0;
    for (Integer y = 0; y < on.Bottom - on.Top; ++y)
      for (Integer x = 0; x < on.Right - on.Left; ++x)
        differ += surface.Px(on.Left + x, on.Top + y) != surface.Px(off.Left + x, off.Top + y);
    EXPECT_GT(differ, 3);
  }
}
