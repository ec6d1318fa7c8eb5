// Keyboard and mouse of the cell grid: navigation over cells and merged
// ranges, range selection with the scroll timer, column and row sizing, the
// drag move, copy and fill of the selection with their outlines, cursors,
// the wheel and cancel mode.
#include <algorithm>

#include "controls/CellGrid.h"
#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/GdiRegions.h"
#include "platform/win/GdiScopes.h"
#include "platform/win/GdiShapes.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

// Timer id that MouseDown starts and StopSelectTimer kills; both calls must use the same id or the
// timer keeps running after the selection ends.
constexpr UINT_PTR kSelectTimer = 1;
// Milliseconds between timer ticks while a selection is being dragged, which sets how fast the
// view scrolls past the grid's edges.
constexpr UINT kSelectTimerInterval = 60;
// Cursor id used whenever the pointer is over no sizing border or drag handle, looked up through
// Screen->Cursors.
constexpr TCursor crSpreadsheet = 1001;

}  // namespace

// --- Navigation helpers ----------------------------------------------------------------------

Integer TCustomCellGrid::PrevVisible(bool Columns, Integer From) const {
  // Walks back from From to the first scrolling index and returns the first one with a
  // non-negative extent; a negative width or height counts as hidden. If none is found it returns
  // From + 1, so a caller passing range.Left - 1 gets range.Left back and the cell stays put. A
  // negative From skips the loop and returns a value that the callers' later clamp brings back
  // into the grid.
  const Integer first = (Columns ? FixedCols_ : FixedRows_) + 1;
  for (Integer i = From; i >= first; --i)
    if ((Columns ? GetColWidth(i) : GetRowHeight(i)) >= 0) return i;
  return From + 1;
}

// Forward counterpart of PrevVisible, starting no lower than 0. If nothing visible is found it
// returns From - 1; for a caller passing range.Right + 1 that is range.Right, so a move past the
// last visible column leaves the cell where it was.
Integer TCustomCellGrid::NextVisible(bool Columns, Integer From) const {
  const Integer count = Columns ? ColCount_ : RowCount_;
  for (Integer i = std::max(From, 0); i < count; ++i)
    if ((Columns ? GetColWidth(i) : GetRowHeight(i)) >= 0) return i;
  return From - 1;
}

// --- Keyboard --------------------------------------------------------------------------------

void TCustomCellGrid::KeyDown(Word& Key, TShiftState Shift) {
  // A base handler that zeroes Key ends the grid's handling here.
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0 || !CanGridAcceptKey(Key, Shift)) return;
  // Keys that only modify others do nothing by themselves.
  switch (Key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_PAUSE:
    case VK_CAPITAL:
      return;
  }
  // Layout is measured once, before any scrolling this key causes.
  const TDrawInfo info = CalcDrawInfo();
  const bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
  const bool rowSelect = Options_.Contains(goRowSelect);
  TGridCoord newTopLeft = TopLeft_;
  // With Shift the move starts from the anchor, the far end of the selection, so the selection
  // grows from the current cell. Without Shift the move starts from the current cell.
  TGridCoord newCurrent = shift ? Anchor_ : Current_;
  // Moves leave from the edges of the start cell's merged range. For a range over columns 3 to 5,
  // Right looks for the next visible column from 6 and Left from 2.
  const TGridRect range = Cells_->MergeRectOf(newCurrent.X, newCurrent.Y);
  // One page is the number of rows from the top-left row to the last fully visible row, and never
  // less than 1.
  const Integer pageHeight = std::max(1, info.Vert.LastFullVisibleCell - TopLeft_.Y);
  // Only set by navigation keys pressed with Shift; it sends the move through SelectMove instead
  // of moving the current cell.
  bool extends = false;
  if (ctrl) {
    switch (Key) {
      case VK_PRIOR:
        newCurrent.Y = NextVisible(false, TopLeft_.Y);
        break;
      case VK_NEXT:
        newCurrent.Y = PrevVisible(false, info.Vert.LastFullVisibleCell);
        break;
      case VK_HOME:
        newCurrent = {NextVisible(true, FixedCols_ + 1), NextVisible(false, FixedRows_ + 1)};
        break;
      case VK_END:
        newCurrent = {PrevVisible(true, ColCount_ - 1), PrevVisible(false, RowCount_ - 1)};
        break;
      case VK_LEFT:
        // The Ctrl arrows scroll the view by one visible column or row and leave the current cell
        // alone.
        newTopLeft.X = PrevVisible(true, TopLeft_.X - 1);
        break;
      case VK_UP:
        newTopLeft.Y = PrevVisible(false, TopLeft_.Y - 1);
        break;
      case VK_RIGHT:
        newTopLeft.X = NextVisible(true, TopLeft_.X + 1);
        break;
      case VK_DOWN:
        newTopLeft.Y = NextVisible(false, TopLeft_.Y + 1);
        break;
      default:
        break;
    }
  } else {
    switch (Key) {
      case VK_TAB:
        // Alt+Tab is left alone.
        if (Shift.Contains(ssAlt)) break;
        // Tab walks the row from the current cell, never wrapping.
        if (shift) {
          // Shift+Tab goes to the visible column before the current range, and no further left
          // than the first scrolling column.
          const TGridRect own = Cells_->MergeRectOf(Current_.X, Current_.Y);
          newCurrent = {std::max(PrevVisible(true, own.Left - 1), FixedCols_ + 1), Current_.Y};
        } else {
          const TGridRect own = Cells_->MergeRectOf(Current_.X, Current_.Y);
          // If no visible column follows the range, NextVisible returns own.Right and the cell
          // stays on its own column.
          Integer next = NextVisible(true, own.Right + 1);
          newCurrent = {next > own.Right ? next : Current_.X, Current_.Y};
        }
        break;
      case VK_ESCAPE:
        // The editor has already put its start text back before it passes Escape on, so the
        // write-back done by HideEditor stores the unchanged value.
        HideEditor();
        break;
      case VK_PRIOR:
        // Page Up moves the current row and the top row by the same page, so the current cell
        // keeps its place on screen. For example, current row 4 with a page of 10 gives
        // PrevVisible(-6), which returns -5 and is then clamped to the first scrolling row.
        newCurrent.Y = PrevVisible(false, newCurrent.Y - pageHeight);
        newTopLeft.Y = PrevVisible(false, TopLeft_.Y - pageHeight);
        extends = shift;
        break;
      case VK_NEXT:
        newCurrent.Y = NextVisible(false, newCurrent.Y + pageHeight);
        newTopLeft.Y = NextVisible(false, TopLeft_.Y + pageHeight);
        extends = shift;
        break;
      case VK_HOME:
        // With row select, Home and End move between rows, because the whole row is always
        // selected.
        if (rowSelect)
          newCurrent.Y = NextVisible(false, FixedRows_ + 1);
        else
          newCurrent.X = NextVisible(true, FixedCols_ + 1);
        extends = shift;
        break;
      case VK_END:
        if (rowSelect)
          newCurrent.Y = PrevVisible(false, RowCount_ - 1);
        else
          newCurrent.X = PrevVisible(true, ColCount_ - 1);
        extends = shift;
        break;
      case VK_LEFT:
        // With row select, Left and Right scroll the view sideways instead of moving the current
        // cell.
        if (rowSelect)
          newTopLeft.X = PrevVisible(true, TopLeft_.X - 1);
        else
          newCurrent.X = PrevVisible(true, range.Left - 1);
        extends = shift;
        break;
      case VK_RIGHT:
        if (rowSelect)
          newTopLeft.X = info.Horz.LastFullVisibleCell + 1;
        else
          newCurrent.X = NextVisible(true, range.Right + 1);
        extends = shift;
        break;
      case VK_UP:
        newCurrent.Y = PrevVisible(false, range.Top - 1);
        extends = shift;
        break;
      case VK_DOWN:
        newCurrent.Y = NextVisible(false, range.Bottom + 1);
        extends = shift;
        break;
      case VK_DELETE:
        // Only Delete that reaches the grid itself clears the selection. The editor does not pass
        // Delete on to this method.
        if (Options_.Contains(goEditing)) {
          ClearRange(Selection_);
          InvalidateCells(Selection_);
        }
        break;
      case VK_F2:
        // Opens the editor with the caret at the end of its text.
        SetEditorMode(true);
        break;
      default:
        break;
    }
  }
  // std::clamp needs its lower bound not above its upper bound. The std::max keeps that true when
  // the whole grid fits and the largest top-left is before the first scrolling cell. The clamps on
  // the current cell assume at least one scrolling column and one scrolling row.
  const TGridCoord maxTL = CalcMaxTopLeft({ColCount_ - 1, RowCount_ - 1}, info);
  newTopLeft.X = std::clamp(newTopLeft.X, FixedCols_ + 1, std::max(FixedCols_ + 1, maxTL.X));
  newTopLeft.Y = std::clamp(newTopLeft.Y, FixedRows_ + 1, std::max(FixedRows_ + 1, maxTL.Y));
  newCurrent.X = std::clamp(newCurrent.X, FixedCols_ + 1, ColCount_ - 1);
  newCurrent.Y = std::clamp(newCurrent.Y, FixedRows_ + 1, RowCount_ - 1);
  // Shift moves are played as a mouse drag to the centre of the new cell. The state is gsSelecting
  // only for this call and ScopeExit restores gsNormal. SelectMove then scrolls the cell into
  // view, moves the anchor and widens the selection. The current cell does not move.
  if (extends) {
    const TRect r = CellRect(newCurrent.X, newCurrent.Y);
    GridState_ = TCellGridState::gsSelecting;
    ScopeExit done([this] { GridState_ = TCellGridState::gsNormal; });
    SelectMove((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    return;
  }
  // Mended: a range that reaches into the fixed part (merged before the
  // fixed counts grew) gives its first scrolling cell, never a fixed one.
  const TGridCoord target =
      ScrollingCell(Cells_->MergeRectOf(newCurrent.X, newCurrent.Y).TopLeft());
  // The view moves only when its top-left changed, and the current cell only when the target
  // differs, so a key that changes neither calls neither method.
  if (!(newTopLeft == TopLeft_)) MoveTopLeft(newTopLeft.X, newTopLeft.Y);
  if (!(target == Current_)) MoveCurrent(target.X, target.Y, true);
}

void TCustomCellGrid::KeyPress(char32_t& Key) {
  // Enter reaches here also from the editor, through its KeyPress. Setting Key to 0 at the end
  // stops the editor from handling the Enter itself.
  TCustomControl::KeyPress(Key);
  // With goAlwaysShowEditor the editor is never toggled by Enter.
  if (Key != U'\r' || Options_.Contains(goAlwaysShowEditor)) return;
  if (EditorMode_) {
    // A value the cell refuses keeps the editor open with it (mended).
    EditorMode_ = false;
    if (!HideEdit(true)) EditorMode_ = true;
  } else {
    ShowEditor();
  }
  Key = 0;
}

// --- Mouse -----------------------------------------------------------------------------------

TGridCoord TCustomCellGrid::DragCell(Integer X, Integer Y) {
  // When the view is scrolled, a pointer left of or above the scrolling area maps to the column or
  // row just before the top-left. The drag can then reach cells out of sight, and MouseMove
  // scrolls them into view. The result is then clamped to the scrolling area.
  TGridCoord cell = MouseCoord(X, Y);
  if (cell.X < TopLeft_.X && TopLeft_.X > FixedCols_ + 1) cell.X = TopLeft_.X - 1;
  if (cell.Y < TopLeft_.Y && TopLeft_.Y > FixedRows_ + 1) cell.Y = TopLeft_.Y - 1;
  cell.X = std::clamp(cell.X, FixedCols_ + 1, ColCount_ - 1);
  cell.Y = std::clamp(cell.Y, FixedRows_ + 1, RowCount_ - 1);
  return cell;
}

// An offset is accepted only if the whole shifted source stays inside the scrolling cells. For a
// source over columns 3 to 5 in a grid of 10 columns with 1 fixed, X offsets from -1 to 4 pass.
bool TCustomCellGrid::TakeNewOffset(TGridCoord Offset) const {
  return DragSource_.Left + Offset.X > FixedCols_ && DragSource_.Right + Offset.X < ColCount_ &&
         DragSource_.Top + Offset.Y > FixedRows_ && DragSource_.Bottom + Offset.Y < RowCount_;
}

// A fill grows the source toward the offset, while a move or copy shifts it. Source columns 3 to 5
// with an X offset of 2 outline columns 3 to 7 when filling, and columns 5 to 7 when moving.
TGridRect TCustomCellGrid::DragOutlineRect() const {
  TGridRect r = DragSource_;
  if (GridState_ == TCellGridState::gsFilling) {
    if (DragOffset_.X > 0) r.Right += DragOffset_.X;
    if (DragOffset_.X < 0) r.Left += DragOffset_.X;
    if (DragOffset_.Y > 0) r.Bottom += DragOffset_.Y;
    if (DragOffset_.Y < 0) r.Top += DragOffset_.Y;
    return r;
  }
  return {r.Left + DragOffset_.X, r.Top + DragOffset_.Y, r.Right + DragOffset_.X,
          r.Bottom + DragOffset_.Y};
}

// DrawFocusRect inverts pixels, so a second call at the same place erases the outline.
// OutlineShown_ is toggled to track this, and callers erase before they change the offset or the
// view. Clipping to the scrolling area keeps the fixed part untouched.
void TCustomCellGrid::DrawDragOutline() {
  if (!HandleAllocated()) return;
  const TDrawInfo info = CalcDrawInfo();
  const TRect box = BoxRect(DragOutlineRect(), true);
  WindowDc dc(Handle());
  TRect client = ClientRect();
  IntersectClipRect(dc, info.Horz.FixedBoundary, info.Vert.FixedBoundary, client.Right,
                    client.Bottom);
  SetTextColor(dc, 0x000000);
  SetBkColor(dc, 0xFFFFFF);
  RECT r{box.Left, box.Top, box.Right - 1, box.Bottom - 1};
  DrawFocusRect(dc, &r);
  OutlineShown_ = !OutlineShown_;
}

// The size line is XOR-drawn and toggled like the drag outline. A position before the sized cell's
// start, less one grid line, draws nothing and leaves SizeLineShown_ as it was, so a later erase
// is not attempted there.
void TCustomCellGrid::DrawSizeLine() {
  if (!HandleAllocated()) return;
  const TDrawInfo info = CalcDrawInfo();
  const bool rows = GridState_ == TCellGridState::gsRowSizing;
  const TAxisDrawInfo& axis = rows ? info.Vert : info.Horz;
  if (SizingPos_ < AxisPos(axis, SizingIndex_) - axis.EffectiveLineWidth) return;
  WindowDc dc(Handle());
  // An inverting dotted line: drawing it twice puts the pixels back.
  OwnedGdiObject pen(CreatePen(PS_DOT, 1, 0xFFFFFF));
  ObjectSelection selected(dc, pen.Get());
  // The raster operation and background mode are saved so they can be restored on the window's DC
  // after the line is drawn.
  int rop = SetROP2(dc, R2_XORPEN);
  int bk = SetBkMode(dc, TRANSPARENT);
  TRect client = ClientRect();
  if (rows) {
    MoveToEx(dc, 0, SizingPos_, nullptr);
    LineTo(dc, client.Right, SizingPos_);
  } else {
    MoveToEx(dc, SizingPos_, 0, nullptr);
    LineTo(dc, SizingPos_, client.Bottom);
  }
  SetBkMode(dc, bk);
  SetROP2(dc, rop);
  SizeLineShown_ = !SizeLineShown_;
}

// Hit-tests the borders that can be dragged to size a column or row. A column border is found only
// in the fixed rows, unless ClientSizeable_, and a row border only in the fixed columns. A row hit
// replaces a column hit. No border counts inside the selection.
bool TCustomCellGrid::FindSizingBorder(Integer X, Integer Y, TSizingHit& Hit) {
  Hit = {};
  if (X < 0 || Y < 0) return false;
  const bool colSizing = Options_.Contains(goColSizing) || Designing();
  const bool rowSizing = Options_.Contains(goRowSizing) || Designing();
  if (!colSizing && !rowSizing) return false;
  const TDrawInfo info = CalcDrawInfo();
  TGridCoord cell = MouseCoord(X, Y);
  cell.X = std::clamp(cell.X, 0, ColCount_ - 1);
  cell.Y = std::clamp(cell.Y, 0, RowCount_ - 1);
  if (Selection_.Contains(cell.X, cell.Y)) return false;
  auto search = [&](const TAxisDrawInfo& a, Integer p, Integer cellIndex, bool columns,
                    TSizingHit& out) {
    const Integer lw = a.EffectiveLineWidth;
    // m is the slack before a border and grab is the width of the zone that begins m before it.
    // With a line width of 1, m is 3 and grab is 7, so positions from border - 3 to border + 4
    // hit. With a width of 8 or more there is no slack.
    const Integer m = lw <= 6 ? (7 - lw) / 2 : 0;
    const Integer grab = std::max<Integer>(lw, 7);
    // The scan starts after the title cell at index 0, walks the fixed cells, and then jumps to
    // the first scrolled-in cell at the fixed boundary. For columns the pixel scroll ColOffset_ is
    // taken off that boundary.
    Integer pos = a.TitleBoundary;
    for (Integer i = 1; i < a.GridCellCount; ++i) {
      if (i == a.FixedCellCount + 1) {
        i = std::max(i, a.FirstGridCell);
        pos = a.FixedBoundary - (columns ? ColOffset_ : 0);
      }
      if (i >= a.GridCellCount) break;
      const Integer ext = a.Extent(i);
      const Integer border = pos + ext;
      if (p >= border - m && p <= border + grab - m) {
        Integer index = i;
        // Just past a border, the hidden cells that follow it are skipped to the last of them.
        // Dragging there then sizes the hidden cell and brings it back. For example, with column 4
        // hidden, a grab just right of column 3's border sizes column 4.
        if (p > border)
          while (index + 1 < a.GridCellCount && a.Extent(index + 1) < 0) ++index;
        // Inside a merged range only its outer borders count.
        const TGridRect mr = columns ? Cells_->MergeRectOf(cellIndex, cell.Y)
                                     : Cells_->MergeRectOf(cell.X, cellIndex);
        const Integer lo = columns ? mr.Left : mr.Top, hi = columns ? mr.Right : mr.Bottom;
        if (hi > lo) {
          const Integer loEdge = AxisPos(a, lo), hiEdge = AxisPos(a, hi) + a.Extent(hi);
          const bool atLo = cellIndex == lo && std::abs(p - loEdge) <= m;
          const bool atHi = cellIndex == hi && std::abs(p - hiEdge) <= m;
          if (!atLo && !atHi) return false;
        }
        out.State = columns ? TCellGridState::gsColSizing : TCellGridState::gsRowSizing;
        out.Index = index;
        out.Pos = border;
        // The offset is added to later pointer positions so the line starts exactly on the border,
        // not where the pointer was pressed.
        out.Offset = border - p;
        return true;
      }
      pos += ext + lw;
      if (pos > a.GridBoundary) break;
    }
    return false;
  };
  TSizingHit found;
  if (colSizing && X >= info.Horz.TitleBoundary && (ClientSizeable_ || Y < info.Vert.FixedBoundary))
    search(info.Horz, X, cell.X, true, found);
  TSizingHit rowHit;
  if (rowSizing && Y >= info.Vert.TitleBoundary &&
      (ClientSizeable_ || X < info.Horz.FixedBoundary) &&
      search(info.Vert, Y, cell.Y, false, rowHit))
    found = rowHit;
  Hit = found;
  return Hit.State != TCellGridState::gsNormal;
}

// Returns the drag a press at X,Y would start. It requires a selection made only of whole merged
// ranges and a pointer within 3 pixels of its box. Near any edge the drag is a move. With Ctrl it
// is a copy, even at the corner. Near the bottom-right corner without Ctrl it is a fill. A kind
// the grid's options do not allow gives gsNormal.
TCellGridState TCustomCellGrid::FindDragHandle(Integer X, Integer Y, bool Ctrl) {
  if (!(GridCanCopyMove_ || GridCanFill_) || X < 0 || Y < 0 || !Cells_->RangeIsWhole(Selection_))
    return TCellGridState::gsNormal;
  const TRect box = BoxRect(Selection_, true);
  const TRect grown{box.Left - 3, box.Top - 3, box.Right + 3, box.Bottom + 3};
  if (!(X > grown.Left && X < grown.Right && Y > grown.Top && Y < grown.Bottom))
    return TCellGridState::gsNormal;
  TCellGridState state = TCellGridState::gsNormal;
  if (std::abs(X - box.Left) <= 3 || std::abs(Y - box.Top) <= 3 || std::abs(X - box.Right) <= 4 ||
      std::abs(Y - box.Bottom) <= 4) {
    state = TCellGridState::gsMoving;
    if (Ctrl)
      state = TCellGridState::gsCopying;
    else if (std::abs(X - box.Right) <= 4 && std::abs(Y - box.Bottom) <= 5)
      state = TCellGridState::gsFilling;
  }
  if ((state == TCellGridState::gsMoving || state == TCellGridState::gsCopying) &&
      !GridCanCopyMove_)
    return TCellGridState::gsNormal;
  if (state == TCellGridState::gsFilling && !GridCanFill_) return TCellGridState::gsNormal;
  return state;
}

// During a drag the state chooses the cursor. Otherwise it probes what a press would start,
// checking sizing borders before drag handles in the same order as MouseDown. Ctrl is read from
// the key state's high bit, which makes the value negative.
void TCustomCellGrid::SetGridCursor() {
  POINT p;
  GetCursorPos(&p);
  win::ScreenToClient(Handle(), &p);
  HitTest_ = {p.x, p.y};
  TCursor cursor = crSpreadsheet;
  TCellGridState state = GridState_;
  if (state == TCellGridState::gsNormal) {
    TSizingHit hit;
    if (FindSizingBorder(p.x, p.y, hit))
      state = hit.State;
    else
      state = FindDragHandle(p.x, p.y, GetKeyState(VK_CONTROL) < 0);
  }
  switch (state) {
    case TCellGridState::gsRowSizing:
      cursor = crVSplit;
      break;
    case TCellGridState::gsColSizing:
      cursor = crHSplit;
      break;
    case TCellGridState::gsMoving:
      cursor = crHandPoint;
      break;
    case TCellGridState::gsCopying:
      cursor = crDrag;
      break;
    case TCellGridState::gsFilling:
      cursor = crMultiDrag;
      break;
    case TCellGridState::gsSelecting:
      cursor = crArrow;
      break;
    default:
      break;
  }
  if (Screen) win::SetCursor(Screen->Cursors(cursor));
}

// The timer is killed only if it runs and the window exists, but the flag is cleared in every
// case.
void TCustomCellGrid::StopSelectTimer() {
  if (SelectTimerRunning_ && HandleAllocated()) KillTimer(Handle(), kSelectTimer);
  SelectTimerRunning_ = false;
}

// The click time is kept for the editor, which turns its next button-down within the double-click
// time into a double-click.
void TCustomCellGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  HitTest_ = {X, Y};
  if (Button == mbLeft && InplaceEdit_)
    InplaceEdit_->ClickTime_ = static_cast<DWORD>(GetMessageTime());
  // Any open edit is written back before the click changes the current cell.
  HideEditor();
  if (!Designing() && (CanFocus() || !GetParentForm(this))) {
    if (!GridFocused() && CanFocus()) SetFocus();
    // If the focus could not be taken, the press is dropped and the mouse released.
    if (!GridFocused()) {
      SetMouseCapture(false);
      return;
    }
  }
  const TGridCoord cell = MouseCoord(X, Y);
  if (Button != mbLeft) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    return;
  }
  // A double-click opens the editor only on a scrolling cell inside the current cell's merged
  // range.
  if (Shift.Contains(ssDouble)) {
    DblClick();
    if (cell.X > FixedCols_ && cell.Y > FixedRows_ && cell.X < ColCount_ && cell.Y < RowCount_ &&
        Cells_->MergeRectOf(cell.X, cell.Y) == Cells_->MergeRectOf(Current_.X, Current_.Y))
      ShowEditor();
    TCustomControl::MouseDown(Button, Shift, X, Y);
    return;
  }
  TSizingHit hit;
  // Sizing borders take precedence over drag handles, as in SetGridCursor.
  if (FindSizingBorder(X, Y, hit)) {
    GridState_ = hit.State;
    SizingIndex_ = hit.Index;
    SizingPos_ = hit.Pos;
    SizingOffset_ = hit.Offset;
    SizeLineShown_ = false;
    DrawSizeLine();
    return;
  }
  if (TCellGridState drag = FindDragHandle(X, Y, Shift.Contains(ssCtrl));
      drag != TCellGridState::gsNormal) {
    GridState_ = drag;
    // The selection at the press is kept as the drag source. Move and copy offsets are measured
    // from the pressed cell.
    DragSource_ = Selection_;
    DragStart_ = cell;
    DragOffset_ = {0, 0};
    FillDirection_ = 0;
    OutlineShown_ = false;
    DrawDragOutline();
    return;
  }
  const bool rangeSelect = Options_.Contains(goRangeSelect);
  const bool shift = Shift.Contains(ssShift) && rangeSelect;
  TGridRect newSelection = Selection_;
  TGridCoord newCurrent = Current_;
  const Integer firstCol = FixedCols_ + 1, firstRow = FixedRows_ + 1;
  // Row 0 and column 0 are titles. Fixed cells lie before TopLeft_, so presses on them, title
  // cells over the fixed part included, end at the check below.
  const bool titleRow = cell.Y == 0, titleCol = cell.X == 0;
  const bool titleOverFixed = (titleRow && cell.X > 0 && cell.X <= FixedCols_) ||
                              (titleCol && cell.Y > 0 && cell.Y <= FixedRows_);
  if ((!titleRow && !titleCol) || titleOverFixed) {
    if (cell.X < TopLeft_.X || cell.Y < TopLeft_.Y) return;
    GridState_ = TCellGridState::gsSelecting;
    if (HandleAllocated()) {
      // The timer scrolls the view while the pointer is held beyond the visible cells.
      SetTimer(Handle(), kSelectTimer, kSelectTimerInterval, nullptr);
      SelectTimerRunning_ = true;
    }
    if (shift) {
      // Shift extends the selection from the current cell to the pressed one, grown to whole
      // merged ranges.
      newSelection = Cells_->ExpandToMergedRanges(Current_, cell);
    } else {
      newSelection = Cells_->MergeRectOf(cell.X, cell.Y);
      newCurrent = newSelection.TopLeft();
    }
  } else {
    // A column title selects that column's scrolling rows, or with Shift the columns from the
    // current one to it. Without range select only the column's first cell is selected.
    if (titleRow && cell.X > 0) {
      if (rangeSelect) {
        newSelection =
            shift ? Cells_->ExpandToMergedRanges({Current_.X, firstRow}, {cell.X, RowCount_ - 1})
                  : Cells_->ExpandToMergedRanges({cell.X, firstRow}, {cell.X, RowCount_ - 1});
        if (!shift) newCurrent = Cells_->MergeRectOf(cell.X, firstRow).TopLeft();
      } else {
        newSelection = Cells_->MergeRectOf(cell.X, firstRow);
        newCurrent = newSelection.TopLeft();
      }
    } else if (titleCol && cell.Y > 0) {
      if (rangeSelect) {
        newSelection =
            shift ? Cells_->ExpandToMergedRanges({firstCol, Current_.Y}, {ColCount_ - 1, cell.Y})
                  : Cells_->ExpandToMergedRanges({firstCol, cell.Y}, {ColCount_ - 1, cell.Y});
        if (!shift) newCurrent = Cells_->MergeRectOf(firstCol, cell.Y).TopLeft();
      } else {
        newSelection = Cells_->MergeRectOf(firstCol, cell.Y);
        newCurrent = newSelection.TopLeft();
      }
    } else {
      // The corner title selects every scrolling cell, or only the first cell without range
      // select.
      newSelection = rangeSelect ? TGridRect{firstCol, firstRow, ColCount_ - 1, RowCount_ - 1}
                                 : Cells_->MergeRectOf(firstCol, firstRow);
      newCurrent = Cells_->MergeRectOf(firstCol, firstRow).TopLeft();
    }
    // A title press that changes nothing moves nothing.
    if (newSelection == Selection_) return;
  }
  // Mended: a range that reaches into the fixed part gives its first
  // scrolling cell as the current cell, never a fixed one.
  newCurrent = ScrollingCell(newCurrent);
  MoveCurrent(newCurrent.X, newCurrent.Y, true);
  // A refused move leaves the selection as it was and ends the drag before it starts.
  if (!(Current_ == newCurrent)) {
    // The move was refused (by OnSelectCell, or a value the editor kept).
    StopSelectTimer();
    GridState_ = TCellGridState::gsNormal;
    return;
  }
  if (Options_.Contains(goRowSelect)) {
    newSelection.Left = firstCol;
    newSelection.Right = ColCount_ - 1;
  }
  SetSelection(newSelection);
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

// Maps the pointer like DragCell, but steps over hidden cells when it points before the view.
void TCustomCellGrid::SelectMove(Integer X, Integer Y) {
  TGridCoord cell = MouseCoord(X, Y);
  if (cell.X < TopLeft_.X && TopLeft_.X > FixedCols_ + 1)
    cell.X = PrevVisible(true, TopLeft_.X - 1);
  if (cell.Y < TopLeft_.Y && TopLeft_.Y > FixedRows_ + 1)
    cell.Y = PrevVisible(false, TopLeft_.Y - 1);
  cell.X = std::clamp(cell.X, FixedCols_ + 1, ColCount_ - 1);
  cell.Y = std::clamp(cell.Y, FixedRows_ + 1, RowCount_ - 1);
  // Back inside the current cell's range the selection is that range again.
  const TGridRect own = Cells_->MergeRectOf(Current_.X, Current_.Y);
  // Back over the current range with that range already selected, nothing changes.
  if (own.Contains(cell.X, cell.Y) && Selection_ == own) return;
  if (!Options_.Contains(goRangeSelect)) return;
  TGridRect selection = Cells_->ExpandToMergedRanges(Current_, cell);
  ClampInView(cell);
  MoveAnchor(cell, false);
  if (Options_.Contains(goRowSelect)) {
    selection.Left = FixedCols_ + 1;
    selection.Right = ColCount_ - 1;
  }
  SetSelection(selection);
}

// Returns the fill offset for the cell under the pointer and sets Direction to 1 for sideways or 2
// for up and down. A cell within the source's columns fills vertically; any other cell, diagonal
// ones included, fills sideways. For a source over columns 3 to 5 and rows 2 to 4, cell (8,3)
// gives {3,0} and cell (4,7) gives {0,3}.
TGridCoord TCustomCellGrid::FillOffsetFor(TGridCoord Cell, Integer& Direction) const {
  const TGridRect& s = DragSource_;
  if (s.Contains(Cell.X, Cell.Y)) {
    Direction = 0;
    return {0, 0};
  }
  Direction = (Cell.X >= s.Left && Cell.X <= s.Right) ? 2 : 1;
  Integer ox = Cell.X - s.Right > 0 ? Cell.X - s.Right : Cell.X - s.Left;
  Integer oy = Cell.Y - s.Bottom > 0 ? Cell.Y - s.Bottom : Cell.Y - s.Top;
  // With merged cells the offset is rounded away from zero to whole copies of the source. For a
  // source 3 wide, 4 becomes 6 and -4 becomes -6.
  if (Cells_->RangeHasMergedCells(s)) {
    auto roundAway = [](Integer v, Integer unit) {
      if (unit <= 0 || v % unit == 0) return v;
      return v > 0 ? (v / unit + 1) * unit : (v / unit - 1) * unit;
    };
    ox = roundAway(ox, s.Right - s.Left + 1);
    oy = roundAway(oy, s.Bottom - s.Top + 1);
  }
  return Direction == 1 ? TGridCoord{ox, 0} : TGridCoord{0, oy};
}

void TCustomCellGrid::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  HitTest_ = {X, Y};
  switch (GridState_) {
    case TCellGridState::gsSelecting:
      SelectMove(X, Y);
      break;
    case TCellGridState::gsRowSizing:
    case TCellGridState::gsColSizing: {
      const bool rows = GridState_ == TCellGridState::gsRowSizing;
      // The old line is erased before SizingPos_ changes, while its pixels are still where they
      // were drawn.
      if (SizeLineShown_) DrawSizeLine();
      SizingPos_ = std::clamp((rows ? Y : X) + SizingOffset_, 0, rows ? Height() : Width());
      DrawSizeLine();
      break;
    }
    case TCellGridState::gsMoving:
    case TCellGridState::gsCopying:
    case TCellGridState::gsFilling: {
      const TGridCoord cell = DragCell(X, Y);
      Integer direction = 0;
      TGridCoord offset = GridState_ == TCellGridState::gsFilling
                              ? FillOffsetFor(cell, direction)
                              : TGridCoord{cell.X - DragStart_.X, cell.Y - DragStart_.Y};
      // An offset that would push the source out of the grid, or that is unchanged, leaves the
      // outline as it is.
      if (!TakeNewOffset(offset) || (offset == DragOffset_ && direction == FillDirection_)) break;
      // Erased before any scroll, while the outline's pixels are still in place.
      if (OutlineShown_) DrawDragOutline();
      const TDrawInfo info = CalcDrawInfo();
      if (cell.X > info.Horz.LastFullVisibleCell || cell.Y > info.Vert.LastFullVisibleCell ||
          cell.X < TopLeft_.X || cell.Y < TopLeft_.Y)
        ClampInView(cell);
      DragOffset_ = offset;
      FillDirection_ = direction;
      DrawDragOutline();
      break;
    }
    default:
      break;
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomCellGrid::FinishCopyMove(bool IsMove) {
  // A drop where the drag began copies nothing.
  if (DragOffset_ == TGridCoord{0, 0}) return;
  const TGridRect source = DragSource_;
  const TGridRect dest{source.Left + DragOffset_.X, source.Top + DragOffset_.Y,
                       source.Right + DragOffset_.X, source.Bottom + DragOffset_.Y};
  // The source goes through a buffer and is cleared before the paste, so overlapping blocks come
  // out right. Moving columns 3 to 5 right by 1 clears 3 to 5 and then pastes 4 to 6; the other
  // order would wipe 4 and 5.
  CopyRangeToBuffer(source);
  if (IsMove) ResetRange(source);
  PasteBuffer(dest);
  FreeCellBuffer();
  InvalidateCells(dest);
  // Mended: a current cell outside the moved block (the selection was set
  // apart from it) goes to the block's first cell; shifted along, it could
  // leave the grid and the drag would end in an error.
  const TGridCoord current =
      source.Contains(Current_.X, Current_.Y)
          ? TGridCoord{Current_.X + DragOffset_.X, Current_.Y + DragOffset_.Y}
          : dest.TopLeft();
  MoveCurrent(current.X, current.Y, true);
  SetSelection(dest);
  OnCopyMoveCells(this, TRect{source.Left, source.Top, source.Right, source.Bottom},
                  TRect{dest.Left, dest.Top, dest.Right, dest.Bottom});
}

void TCustomCellGrid::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The right button's release is ignored entirely, and the state is left as it was.
  if (Button == mbRight) return;
  const TCellGridState state = GridState_;
  // Every path resets the state, including the return after a refused drop.
  ScopeExit done([this] { GridState_ = TCellGridState::gsNormal; });
  switch (state) {
    case TCellGridState::gsSelecting:
      SelectMove(X, Y);
      StopSelectTimer();
      // The editor is shown at the new current cell if it should be.
      UpdateEdit();
      Click();
      break;
    case TCellGridState::gsRowSizing:
    case TCellGridState::gsColSizing: {
      if (SizeLineShown_) DrawSizeLine();
      const TDrawInfo info = CalcDrawInfo();
      const bool rows = state == TCellGridState::gsRowSizing;
      // The new extent is the line's position less the cell's start. Zero or less gives -1, which
      // hides the column or row.
      const Integer extent = SizingPos_ - AxisPos(rows ? info.Vert : info.Horz, SizingIndex_);
      // The state is normal before the extent is set, so whatever that call sets off sees no
      // sizing in progress.
      GridState_ = TCellGridState::gsNormal;
      if (rows)
        SetRowHeight(SizingIndex_, extent > 0 ? extent : -1);
      else
        SetColWidth(SizingIndex_, extent > 0 ? extent : -1);
      break;
    }
    case TCellGridState::gsMoving:
    case TCellGridState::gsCopying: {
      if (OutlineShown_) DrawDragOutline();
      GridState_ = TCellGridState::gsNormal;
      const bool isMove = state == TCellGridState::gsMoving;
      // Letting go where the drag began changes nothing and asks nothing.
      if (!(DragOffset_ == TGridCoord{0, 0}) &&
          !ConfirmMoveTarget(DragSource_, DragOffset_.X, DragOffset_.Y, isMove))
        return;
      FinishCopyMove(isMove);
      break;
    }
    case TCellGridState::gsFilling:
      if (OutlineShown_) DrawDragOutline();
      GridState_ = TCellGridState::gsNormal;
      // The fill amount is the offset along the fill direction. With direction 0 it is
      // DragOffset_.Y, which is then 0.
      FillRange(DragSource_, FillDirection_ == 1 ? DragOffset_.X : DragOffset_.Y, FillDirection_);
      break;
    default:
      // Presses that started no drag show the editor on release.
      UpdateEdit();
      break;
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

bool TCustomCellGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // The editor is hidden and its text written back on every wheel-down. The grid scrolls one line
  // only if the base did not handle the wheel. True is returned in either case.
  const bool handled = TCustomControl::DoMouseWheelDown(Shift, MousePos);
  HideEditor();
  if (!handled) ScrollByMessage(SB_VERT, SB_LINEDOWN, 0);
  return true;
}

bool TCustomCellGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  const bool handled = TCustomControl::DoMouseWheelUp(Shift, MousePos);
  if (!handled) {
    HideEditor();
    ScrollByMessage(SB_VERT, SB_LINEUP, 0);
  }
  return true;
}

// Cancels a drag without applying it. Any XOR outline or size line still shown is erased, and the
// select timer is stopped.
void TCustomCellGrid::CancelMode() {
  switch (GridState_) {
    case TCellGridState::gsSelecting:
      StopSelectTimer();
      break;
    case TCellGridState::gsRowSizing:
    case TCellGridState::gsColSizing:
      if (SizeLineShown_) DrawSizeLine();
      break;
    case TCellGridState::gsMoving:
    case TCellGridState::gsCopying:
    case TCellGridState::gsFilling:
      if (OutlineShown_) DrawDragOutline();
      break;
    default:
      break;
  }
  GridState_ = TCellGridState::gsNormal;
}

// Steps the anchor one visible cell in each asked direction, staying in the scrolling area. When
// it moves, the view follows it and the selection is widened to whole merged ranges from the
// current cell.
void TCustomCellGrid::TimedScroll(bool Left, bool Right, bool Up, bool Down) {
  TGridCoord anchor = Anchor_;
  if (Left && anchor.X > FixedCols_ + 1)
    anchor.X = std::max(PrevVisible(true, anchor.X - 1), FixedCols_ + 1);
  if (Right && anchor.X < ColCount_ - 1)
    anchor.X = std::min(NextVisible(true, anchor.X + 1), ColCount_ - 1);
  if (Up && anchor.Y > FixedRows_ + 1)
    anchor.Y = std::max(PrevVisible(false, anchor.Y - 1), FixedRows_ + 1);
  if (Down && anchor.Y < RowCount_ - 1)
    anchor.Y = std::min(NextVisible(false, anchor.Y + 1), RowCount_ - 1);
  if (anchor == Anchor_) return;
  ClampInView(anchor);
  MoveAnchor(anchor, false);
  SetSelection(Cells_->ExpandToMergedRanges(Current_, anchor));
}

// Each tick scrolls toward the pointer while it is held beyond the fixed boundary or the fully
// visible area. Both axes can scroll in the same tick.
void TCustomCellGrid::TimerTick() {
  if (GridState_ != TCellGridState::gsSelecting || !HandleAllocated()) return;
  POINT p;
  GetCursorPos(&p);
  win::ScreenToClient(Handle(), &p);
  const TDrawInfo info = CalcDrawInfo();
  const bool left = p.x<info.Horz.FixedBoundary, right = p.x> info.Horz.FullVisBoundary;
  const bool up = p.y<info.Vert.FixedBoundary, down = p.y> info.Vert.FullVisBoundary;
  if (left || right || up || down) TimedScroll(left, right, up, down);
}

void TCustomCellGrid::DoExit() {
  TCustomControl::DoExit();
  // With goAlwaysShowEditor the editor stays shown when the grid loses the focus.
  if (!Options_.Contains(goAlwaysShowEditor)) HideEditor();
}
