// The grid's construction, geometry, current cell, selection and scrolling,
// count changes, published properties and its window messages. Painting,
// input, the in-place editor and the cell operations have modules of their
// own (CellGridPaint, CellGridInput, CellGridEdit, CellGridCells).
#include "controls/CellGrid.h"

#include <algorithm>

#include "controls/GridDrawing.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ModalCloseQuery.h"
#include "platform/rtl/ComponentStreams.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiScopes.h"
#include "platform/win/GdiText.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/SysParams.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

// Largest count a width or height list may take; ResizeExtents and the count setters refuse a
// larger count with SGridTooLarge instead of growing the list.
constexpr Integer kMaxExtentEntries = 134217725;
// Scroll bar range for an axis scrolled by whole cells: the bar runs 0..127 and a position maps
// linearly onto the top-left cells, from the first scrolling one to the largest top-left. With the
// first scrolling row 1 and the largest top-left 41, thumb 63 gives MulDiv(63, 40, 127) + 1 = 21.
constexpr Integer kScrollRange = 127;

// Moves every side out by the given amount: {10, 10, 20, 20} grown by 3 is {7, 7, 23, 23}. The
// invalidation code uses it so the repainted area reaches a few pixels past the cell boxes.
TRect Grown(const TRect& r, Integer by) {
  return {r.Left - by, r.Top - by, r.Right + by, r.Bottom + by};
}

// Strict comparisons: rectangles that only share an edge, such as {0, 0, 10, 10} and {10, 0, 20,
// 10}, do not intersect.
bool Intersects(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

}  // namespace

VXN_IMPLEMENT_CLASS(TCustomCellGrid, TCustomControl)

TCustomCellGrid::TCustomCellGrid(TComponent* AOwner) : TCustomControl(AOwner) {
  ControlStyle = {csCaptureMouse, csOpaque, csDoubleClicks};
  DoubleBuffered = true;
  // The cell store is built from the defaults record and the two counts before anything below can
  // reach a cell; MergeRectOf and the other store calls all go through it.
  Cells_ = std::make_unique<TCells>(Defaults_, ColCount_, RowCount_);
  // Index 0 on each axis is the title and 1..Fixed are the fixed cells, so the current cell, the
  // anchor and the top-left all start at the first scrolling cell.
  Current_ = Anchor_ = TopLeft_ = {FixedCols_ + 1, FixedRows_ + 1};
  // A one-cell selection at (1, 1), the same cell as Current_ while both fixed counts are 0.
  Selection_ = {1, 1, 1, 1};
  // The first size is the counts times the default extents; 5 columns of 80 pixels and 5 rows of
  // 30 give 400 by 150.
  SetBounds(Left(), Top(), ColCount_ * DefaultColWidth_, RowCount_ * DefaultRowHeight_);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  // The cursors are registered only when a screen object exists; without one the grid is built all
  // the same.
  if (Screen) {
    // The spreadsheet cursor and two zoom cursors, from the program's
    // resources; the grid itself uses only the first.
    const auto program = reinterpret_cast<HINSTANCE>(1);
    Screen->SetCursors(1001, LoadCursor(program, "EXCEL"));
    Screen->SetCursors(1002, LoadCursor(program, "ZOOMIN"));
    Screen->SetCursors(1003, LoadCursor(program, "ZOOMOUT"));
  }
}

TCustomCellGrid::~TCustomCellGrid() {
  // The editor is the grid's own: it goes before the control tree would
  // free it as a child.
  InplaceEdit_.reset();
  DestroyHandle();
}

// --- Cell store ------------------------------------------------------------------------------

TCellInfo* TCustomCellGrid::CellAt(Integer ACol, Integer ARow) {
  // Returns the address of the store's own record, so writing through it changes the cell in
  // place; the caller does not own it.
  return &Cells_->At(ACol, ARow);
}

void TCustomCellGrid::ResetRange(const TGridRect& Rect) {
  // The store clears the range and hands back the grid rectangle to repaint, which is then marked
  // for paint, and painted at once under AutoUpdate_.
  InvalidateCells(Cells_->ResetRange(Rect));
}

void TCustomCellGrid::CopyRangeToBuffer(const TGridRect& Rect) {
  // Each copy replaces the whole buffer; PasteBuffer reads it without emptying it, so one copy can
  // be pasted many times.
  CellBuffer_ = Cells_->CopyRange(Rect);
}

void TCustomCellGrid::PasteBuffer(const TGridRect& Dest) {
  Cells_->Paste(CellBuffer_, Dest);
}

// --- Extents ---------------------------------------------------------------------------------

Integer TCustomCellGrid::TAxisDrawInfo::Extent(Integer Index) const {
  // Lets the geometry routines below walk either axis with one body: the axis flag picks column
  // widths or row heights.
  return Columns ? Grid->GetColWidth(Index) : Grid->GetRowHeight(Index);
}

Integer TCustomCellGrid::GetColWidth(Integer Index) const {
  // Without a width list every column, the title included, takes DefaultColWidth_. The list
  // appears at the first SetColWidth and then holds an entry per column, so later default changes
  // reach only columns added after that.
  if (!ColWidths_ || Index < 0 || Index >= static_cast<Integer>(ColWidths_->size()))
    return DefaultColWidth_;
  return (*ColWidths_)[static_cast<size_t>(Index)];
}

Integer TCustomCellGrid::GetRowHeight(Integer Index) const {
  if (!RowHeights_ || Index < 0 || Index >= static_cast<Integer>(RowHeights_->size()))
    return DefaultRowHeight_;
  return (*RowHeights_)[static_cast<size_t>(Index)];
}

// The list is created on first use, filled with the current default, so the other columns keep the
// width they already showed.
void TCustomCellGrid::SetColWidth(Integer Index, Integer Width) {
  if (!ColWidths_)
    ColWidths_ =
        std::make_unique<std::vector<Integer>>(static_cast<size_t>(ColCount_), DefaultColWidth_);
  // Out-of-range indexes throw; the size test also covers a list shorter than ColCount_.
  if (Index < 0 || Index >= ColCount_ || Index >= static_cast<Integer>(ColWidths_->size()))
    throw EInvalidGridOperation(SGridIndexOutOfRange);
  // An unchanged width returns before any repaint and before ColWidthsChanged.
  if ((*ColWidths_)[static_cast<size_t>(Index)] == Width) return;
  (*ColWidths_)[static_cast<size_t>(Index)] = Width;
  if (HandleAllocated()) {
    // The repaint starts at the leftmost column of any merged range that crosses column Index:
    // with a range over columns 2..4, a new width for column 3 repaints from column 2's left edge,
    // since the range is drawn as one box.
    Integer first = Index;
    for (Integer r = 0; r < RowCount_; ++r)
      first = std::min(first, Cells_->MergeRectOf(Index, r).Left);
    TDrawInfo info = CalcDrawInfo();
    TRect client = ClientRect();
    // Everything right of that edge moves, so the band runs to the client's right edge over the
    // full height.
    InvalidatePixels({AxisPos(info.Horz, first), 0, client.Right, client.Bottom});
  }
  // The scroll range and the editor follow the new width; this runs with or without a window
  // handle.
  ColWidthsChanged();
}

void TCustomCellGrid::SetRowHeight(Integer Index, Integer Height) {
  if (!RowHeights_)
    RowHeights_ =
        std::make_unique<std::vector<Integer>>(static_cast<size_t>(RowCount_), DefaultRowHeight_);
  if (Index < 0 || Index >= RowCount_ || Index >= static_cast<Integer>(RowHeights_->size()))
    throw EInvalidGridOperation(SGridIndexOutOfRange);
  if ((*RowHeights_)[static_cast<size_t>(Index)] == Height) return;
  (*RowHeights_)[static_cast<size_t>(Index)] = Height;
  if (HandleAllocated()) {
    // Same steps as SetColWidth on the vertical axis: the repaint starts at the top of the highest
    // merged range crossing row Index and runs to the bottom edge.
    Integer first = Index;
    for (Integer c = 0; c < ColCount_; ++c)
      first = std::min(first, Cells_->MergeRectOf(c, Index).Top);
    TDrawInfo info = CalcDrawInfo();
    TRect client = ClientRect();
    InvalidatePixels({0, AxisPos(info.Vert, first), client.Right, client.Bottom});
  }
  RowHeightsChanged();
}

// A width change can change how many columns fit, so the scroll range is worked out again, and
// UpdateEdit is called so the editor follows its cell.
void TCustomCellGrid::ColWidthsChanged() {
  UpdateScrollRange();
  UpdateEdit();
}

void TCustomCellGrid::RowHeightsChanged() {
  UpdateScrollRange();
  UpdateEdit();
}

// No equality check: the scroll range and a full repaint follow every call, and only columns
// without a list entry take the new width.
void TCustomCellGrid::SetDefaultColWidth(Integer Value) {
  DefaultColWidth_ = Value;
  ColWidthsChanged();
  RepaintIfAutoUpdate();
}

void TCustomCellGrid::SetDefaultRowHeight(Integer Value) {
  DefaultRowHeight_ = Value;
  RowHeightsChanged();
  RepaintIfAutoUpdate();
}

// Lists that were never created stay absent, since an absent list already answers with the
// default; an existing list is cut, or padded with the current default. The too-large test comes
// before the negative one.
void TCustomCellGrid::ResizeExtents(Integer NewColCount, Integer NewRowCount) {
  auto resize = [](std::unique_ptr<std::vector<Integer>>& list, Integer count, Integer fill) {
    if (!list) return;
    if (count > kMaxExtentEntries) throw EInvalidGridOperation(SGridTooLarge);
    if (count < 0) throw EInvalidGridOperation(STooManyDeleted);
    list->resize(static_cast<size_t>(count), fill);
  };
  resize(ColWidths_, NewColCount, DefaultColWidth_);
  resize(RowHeights_, NewRowCount, DefaultRowHeight_);
}

// --- Geometry --------------------------------------------------------------------------------

TCustomCellGrid::TDrawInfo TCustomCellGrid::CalcDrawInfo() {
  // Works on the client area's current size; CalcDrawInfoFor lets UpdateScrollRange try sizes the
  // window does not have yet.
  TRect client = ClientRect();
  return CalcDrawInfoFor(client.Right, client.Bottom);
}

// For each axis the title, fixed and scrolling cells are laid end to end, each followed by the
// line width. Columns of 80 with 1-pixel lines, a shown row title, no fixed columns, top-left
// column 1 and a client width of 250 give TitleBoundary 81, FixedBoundary 81, cells 1 and 2 ending
// at 162 and 243, LastFullVisibleCell 2, and GridBoundary cut to 250 at cell 3.
TCustomCellGrid::TDrawInfo TCustomCellGrid::CalcDrawInfoFor(Integer ClientWidth,
                                                            Integer ClientHeight) {
  TDrawInfo info;
  auto calc = [this](TAxisDrawInfo& a, bool columns, Integer extent) {
    a.Columns = columns;
    a.Grid = this;
    // Either the fixed or the client line option on an axis makes every line on it GridLineWidth_
    // wide; with neither, cells touch and the line width is 0.
    bool lines = columns ? (Options_.Contains(goFixedVertLine) || Options_.Contains(goVertLine))
                         : (Options_.Contains(goFixedHorzLine) || Options_.Contains(goHorzLine));
    const Integer lw = a.EffectiveLineWidth = lines ? GridLineWidth_ : 0;
    // The horizontal axis uses ShowRowTitle_: the row titles form column 0, so they decide whether
    // column 0 takes room; the column titles likewise form row 0.
    bool title = columns ? ShowRowTitle_ : ShowColTitle_;
    a.TitleBoundary = title ? a.Extent(0) + lw : 0;
    a.FixedCellCount = columns ? FixedCols_ : FixedRows_;
    a.FixedBoundary = a.TitleBoundary;
    // Fixed cells are indexes 1..FixedCellCount, laid after the title whether or not it is shown.
    for (Integer i = 1; i <= a.FixedCellCount; ++i) a.FixedBoundary += a.Extent(i) + lw;
    a.GridExtent = extent;
    a.FirstGridCell = columns ? TopLeft_.X : TopLeft_.Y;
    a.GridCellCount = columns ? ColCount_ : RowCount_;
    a.GridBoundary = a.FullVisBoundary = a.FixedBoundary;
    // LastFullVisibleCell starts at the first scrolling cell and only grows, so it is never before
    // it, even when that cell does not fit.
    a.LastFullVisibleCell = a.FirstGridCell;
    for (Integer i = a.FirstGridCell; i < a.GridCellCount; ++i) {
      a.GridBoundary += a.Extent(i) + lw;
      // A cell counts as fully visible while its trailing line falls no more than one line width
      // past the edge; the first cell beyond that ends the scan, and the grid boundary is cut to
      // the client edge.
      if (a.GridBoundary > extent + lw) {
        a.GridBoundary = extent;
        break;
      }
      a.LastFullVisibleCell = i;
      a.FullVisBoundary = a.GridBoundary;
    }
  };
  calc(info.Horz, true, ClientWidth);
  calc(info.Vert, false, ClientHeight);
  return info;
}

// Pixel position of a cell's near edge. Index 0 is at 0, fixed cells count from the title
// boundary, and scrolling cells count forward or backward from the first one in view, so cells
// scrolled out of view land under the fixed area or past the client edge. With FixedBoundary 81,
// widths 80, 1-pixel lines and column 3 first in view, column 5 is at 243 and column 2 at 0.
Integer TCustomCellGrid::AxisPos(const TAxisDrawInfo& Axis, Integer Index) const {
  const Integer lw = Axis.EffectiveLineWidth;
  if (Index <= 0) return 0;
  if (Index <= Axis.FixedCellCount) {
    Integer pos = Axis.TitleBoundary;
    for (Integer i = 1; i < Index; ++i) pos += Axis.Extent(i) + lw;
    return pos;
  }
  // ColOffset_ is the pixel scroll used when there is a single scrolling column; rows never use
  // it.
  Integer pos = Axis.FixedBoundary - (Axis.Columns ? ColOffset_ : 0);
  for (Integer i = Axis.FirstGridCell; i < Index; ++i) pos += Axis.Extent(i) + lw;
  for (Integer i = Index; i < Axis.FirstGridCell; ++i) pos -= Axis.Extent(i) + lw;
  return pos;
}

// Each call builds a new draw info; the rectangle leaves out the line after the cell.
TRect TCustomCellGrid::CellRect(Integer ACol, Integer ARow) {
  TDrawInfo info = CalcDrawInfo();
  Integer left = AxisPos(info.Horz, ACol), top = AxisPos(info.Vert, ARow);
  return {left, top, left + GetColWidth(ACol), top + GetRowHeight(ARow)};
}

// Spans from the near edge of the top-left cell to the far edge of the bottom-right one; WithLines
// adds the line after the last cell on each axis.
TRect TCustomCellGrid::BoxRect(const TGridRect& Rect, bool WithLines) {
  TDrawInfo info = CalcDrawInfo();
  Integer left = AxisPos(info.Horz, Rect.Left), top = AxisPos(info.Vert, Rect.Top);
  Integer right = AxisPos(info.Horz, Rect.Right) + GetColWidth(Rect.Right);
  Integer bottom = AxisPos(info.Vert, Rect.Bottom) + GetRowHeight(Rect.Bottom);
  if (WithLines) {
    right += info.Horz.EffectiveLineWidth;
    bottom += info.Vert.EffectiveLineWidth;
  }
  return {left, top, right, bottom};
}

// Maps a pixel to a cell index: before the title boundary it is the title (0), inside the fixed
// area a fixed cell, else a scrolling cell counted from the first in view. A line's pixels belong
// to the cell before it, and a pixel past the last cell maps to the last cell, GridCellCount - 1.
Integer TCustomCellGrid::AxisCellAt(const TAxisDrawInfo& Axis, Integer Pos) const {
  const Integer lw = Axis.EffectiveLineWidth;
  if (Pos < Axis.TitleBoundary) return 0;
  auto search = [&](Integer start, Integer from, Integer to) {
    Integer end = start;
    for (Integer i = from; i <= to; ++i) {
      end += Axis.Extent(i) + lw;
      if (end > Pos) return i;
    }
    return to;
  };
  if (Pos < Axis.FixedBoundary) return search(Axis.TitleBoundary, 1, Axis.FixedCellCount);
  return search(Axis.FixedBoundary, Axis.FirstGridCell, Axis.GridCellCount - 1);
}

// Client coordinates in, cell indexes out; a point right of or below the grid still gives the last
// column or row.
TGridCoord TCustomCellGrid::MouseCoord(Integer X, Integer Y) {
  TDrawInfo info = CalcDrawInfo();
  return {AxisCellAt(info.Horz, X), AxisCellAt(info.Vert, Y)};
}

// For a target cell, the smallest top-left that still shows the target fully: the scan walks back
// from it, taking each cell and its line from the area, and stops when the rest would cut into the
// fixed area. With GridExtent 250, 1-pixel lines, FixedBoundary 81 and columns of 80, target
// column 4 leaves 170, then 89, then 8: columns 3 and 4 fit and the result is 3.
TGridCoord TCustomCellGrid::CalcMaxTopLeft(TGridCoord Cell, const TDrawInfo& Info) const {
  auto calc = [](const TAxisDrawInfo& a, Integer cell) {
    const Integer lw = a.EffectiveLineWidth;
    // Targets among the fixed cells or at the first scrolling cell come back unchanged.
    if (cell <= a.FixedCellCount + 1) return cell;
    Integer remainder = a.GridExtent + lw, result = cell;
    for (Integer i = cell; i >= a.FixedCellCount + 1; --i) {
      remainder -= a.Extent(i) + lw;
      if (remainder < a.FixedBoundary) break;
      // Zero-width cells are passed over and never become the top-left.
      if (a.Extent(i) > 0) result = i;
    }
    return result;
  };
  return {calc(Info.Horz, Cell.X), calc(Info.Vert, Cell.Y)};
}

// At least 1: the last fully visible cell starts at TopLeft_.X, so a partly shown first column
// still counts.
Integer TCustomCellGrid::VisibleColCount() {
  TDrawInfo info = CalcDrawInfo();
  return info.Horz.LastFullVisibleCell - TopLeft_.X + 1;
}

Integer TCustomCellGrid::VisibleRowCount() {
  TDrawInfo info = CalcDrawInfo();
  return info.Vert.LastFullVisibleCell - TopLeft_.Y + 1;
}

// --- Invalidation ----------------------------------------------------------------------------

void TCustomCellGrid::InvalidatePixels(const TRect& R) {
  // Invalidated without erasing the background; under AutoUpdate_ the area is painted at once,
  // else at the message loop's next paint.
  if (!HandleAllocated()) return;
  RECT r{R.Left, R.Top, R.Right, R.Bottom};
  InvalidateRect(Handle(), &r, FALSE);
  if (AutoUpdate_) UpdateWindow(Handle());
}

void TCustomCellGrid::InvalidateCells(const TGridRect& Rect) {
  if (!HandleAllocated()) return;
  MarkCellsForPaint(Rect);
  if (AutoUpdate_) UpdateWindow(Handle());
}

// Marks the box with its lines and three more pixels on each side, and never paints at once,
// whatever AutoUpdate_ is.
void TCustomCellGrid::MarkCellsForPaint(const TGridRect& Rect) {
  if (!HandleAllocated()) return;
  const TRect r = Grown(BoxRect(Rect, true), 3);
  RECT pixels{r.Left, r.Top, r.Right, r.Bottom};
  InvalidateRect(Handle(), &pixels, FALSE);
}

void TCustomCellGrid::InvalidateCell(Integer ACol, Integer ARow) {
  InvalidateCells({ACol, ARow, ACol, ARow});
}

void TCustomCellGrid::InvalidateRow(Integer ARow) {
  if (!HandleAllocated()) return;
  // The row's cells from the title column to the last one in view, whatever
  // the view's first column is.
  Integer last = std::min(ColCount_ - 1, TopLeft_.X + VisibleColCount());
  // With TopLeft_.X 3 and two fully visible columns, last is 5, one past the last full column, so
  // a partly shown column at the edge is repainted too; the bound keeps it inside ColCount_.
  InvalidateCells({0, ARow, last, ARow});
}

// A full-client repaint; while AutoUpdate_ is off nothing is invalidated here, so
// SetAutoUpdate(true) repaints everything once.
void TCustomCellGrid::RepaintIfAutoUpdate() {
  if (!AutoUpdate_ || !HandleAllocated()) return;
  InvalidateRect(Handle(), nullptr, FALSE);
  UpdateWindow(Handle());
}

void TCustomCellGrid::SetAutoUpdate(bool Value) {
  AutoUpdate_ = Value;
  RepaintIfAutoUpdate();
}

// --- Current cell and selection -------------------------------------------------------------

bool TCustomCellGrid::SelectCell(Integer ACol, Integer ARow) {
  // The cell may be taken unless the OnSelectCell handler clears the flag, which starts true.
  bool can = true;
  OnSelectCell(this, ACol, ARow, can);
  return can;
}

TGridCoord TCustomCellGrid::ScrollingCell(TGridCoord Cell) const {
  // Clamps into the scrolling cells: with FixedCols_ 2 and ColCount_ 10, column 0 becomes 3 and
  // column 12 becomes 9. The setters keep each fixed count at most Count - 2, so the lower bound
  // never passes the upper.
  return {std::clamp(Cell.X, FixedCols_ + 1, ColCount_ - 1),
          std::clamp(Cell.Y, FixedRows_ + 1, RowCount_ - 1)};
}

void TCustomCellGrid::FocusCell(Integer ACol, Integer ARow, bool MoveAnchor, bool Show) {
  // Indexes outside the grid throw before the clamp; only indexes inside it are moved onto
  // scrolling cells.
  if (ACol < 0 || ARow < 0 || ACol >= ColCount_ || ARow >= RowCount_)
    throw EInvalidGridOperation(SGridIndexOutOfRange);
  // Mended: a title or fixed cell never becomes current; the cell asked for
  // moves into the scrolling cells.
  const TGridCoord cell = ScrollingCell({ACol, ARow});
  ACol = cell.X;
  ARow = cell.Y;
  // A refusal leaves the current cell, anchor, selection and view as they were.
  if (!SelectCell(ACol, ARow)) return;
  Current_ = {ACol, ARow};
  if (!Options_.Contains(goAlwaysShowEditor)) HideEditor();
  if (MoveAnchor || !Options_.Contains(goRangeSelect)) {
    // The anchor goes to the bottom-right of the merged range holding the cell, so a merged cell
    // is selected whole; row select stretches it to the last column.
    Anchor_ = Cells_->MergeRectOf(ACol, ARow).BottomRight();
    if (Options_.Contains(goRowSelect)) Anchor_.X = ColCount_ - 1;
  }
  // Scrolling comes before the repaint, so the cell boxes below are measured in the new view.
  if (Show) ClampInView(Current_);
  {
    // AutoUpdate_ is off only while the cells are marked, so nothing paints between the mark and
    // SetSelection; the guard puts the old value back even if marking throws.
    bool saved = AutoUpdate_;
    AutoUpdate_ = false;
    ScopeExit restore([&] { AutoUpdate_ = saved; });
    InvalidateCells(GridRectOf(Current_, Anchor_));
  }
  TGridRect sel = GridRectOf(Current_, Anchor_);
  // Row select starts the selection at the first scrolling column, so the whole row is
  // highlighted.
  if (Options_.Contains(goRowSelect)) sel.Left = FixedCols_ + 1;
  SetSelection(sel);
}

void TCustomCellGrid::MoveCurrent(Integer ACol, Integer ARow, bool MoveAnchor) {
  // Asking for the current cell does nothing: no editor change and no Click.
  if (Current_ == TGridCoord{ACol, ARow}) return;
  // A value that the old cell refuses keeps the editor, and the current
  // cell, where they are (mended).
  if (EditingCell_.X >= 0 && !HideEdit(true)) return;
  FocusCell(ACol, ARow, MoveAnchor, true);
  // The editor follows the new cell, then Click reports the move.
  UpdateEdit();
  Click();
}

void TCustomCellGrid::MoveAnchor(TGridCoord Cell, bool Update) {
  // Without range select there is no separate anchor: the call moves the current cell, the anchor
  // with it, and scrolls it into view.
  if (!Options_.Contains(goRangeSelect)) {
    FocusCell(Cell.X, Cell.Y, true, true);
    return;
  }
  Anchor_ = Cell;
  if (Options_.Contains(goRowSelect)) Anchor_.X = ColCount_ - 1;
  // With Update false only the anchor moves; the selection catches up at the next call that sets
  // it.
  if (Update) {
    TGridRect sel = GridRectOf(Current_, Anchor_);
    if (Options_.Contains(goRowSelect)) sel.Left = FixedCols_ + 1;
    SetSelection(sel);
  }
}

void TCustomCellGrid::SetSelection(const TGridRect& Rect) {
  if (Rect == Selection_) return;
  // Corners are clamped to the scrolling cells; the min keeps the lower bound from passing the
  // upper one on a grid of two cells.
  auto clampCol = [&](Integer c) {
    return std::clamp(c, std::min(FixedCols_ + 1, ColCount_ - 1), ColCount_ - 1);
  };
  auto clampRow = [&](Integer r) {
    return std::clamp(r, std::min(FixedRows_ + 1, RowCount_ - 1), RowCount_ - 1);
  };
  TGridRect old = Selection_;
  // Mended: the corners are put in order, so a selection is never a
  // rectangle with its right before its left or its bottom above its top.
  const TGridRect r = GridRectOf(Rect.TopLeft(), Rect.BottomRight());
  Selection_ = {clampCol(r.Left), clampRow(r.Top), clampCol(r.Right), clampRow(r.Bottom)};
  if (!HandleAllocated()) return;
  // The title cells in row 0 over the old and new columns, and in column 0 beside the old and new
  // rows, are repainted so the titles follow the selection.
  InvalidateCells({old.Left, 0, old.Right, 0});
  InvalidateCells({Selection_.Left, 0, Selection_.Right, 0});
  InvalidateCells({0, old.Top, 0, old.Bottom});
  InvalidateCells({0, Selection_.Top, 0, Selection_.Bottom});
  auto box = [&](TGridRect r) {
    // A box that cuts through a merged range grows to hold it whole before it is measured.
    if (!Cells_->RangeIsWhole(r)) r = Cells_->ExpandToMergedRanges(r.TopLeft(), r.BottomRight());
    return BoxRect(r, true);
  };
  TRect a = box(old), b = box(Selection_);
  // Disjoint boxes are repainted whole, each with four extra pixels.
  if (!Intersects(a, b)) {
    InvalidatePixels(Grown(a, 4));
    InvalidatePixels(Grown(b, 4));
    return;
  }
  // What changed lies in four bands around the common part.
  TRect u{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
  TRect i{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
  // With a {0, 0, 100, 100} and b {50, 50, 150, 150}, u is {0, 0, 150, 150} and i is {50, 50, 100,
  // 100}; the bands are top {0, 0, 150, 50}, bottom {0, 100, 150, 150}, left {0, 50, 50, 100} and
  // right {100, 50, 150, 100}. The common part is not repainted, and empty bands are skipped.
  const TRect bands[] = {{u.Left, u.Top, u.Right, i.Top},
                         {u.Left, i.Bottom, u.Right, u.Bottom},
                         {u.Left, i.Top, i.Left, i.Bottom},
                         {i.Right, i.Top, u.Right, i.Bottom}};
  for (const TRect& band : bands)
    if (band.Right > band.Left && band.Bottom > band.Top) InvalidatePixels(Grown(band, 4));
}

void TCustomCellGrid::ClampInView(TGridCoord Cell) {
  // Does nothing without a window, since it measures the visible cells.
  if (!HandleAllocated()) return;
  TDrawInfo info = CalcDrawInfo();
  TGridCoord tl = TopLeft_;
  // Scrolls back only when the cell is before the view and the view is not already at the first
  // scrolling cell; a fixed or title cell asks for the first scrolling one. A cell past the last
  // fully visible one becomes the last fully visible one, through CalcMaxTopLeft.
  if (Cell.X < TopLeft_.X && TopLeft_.X > FixedCols_ + 1)
    tl.X = std::max(Cell.X, FixedCols_ + 1);
  else if (Cell.X > info.Horz.LastFullVisibleCell)
    tl.X = CalcMaxTopLeft(Cell, info).X;
  if (Cell.Y < TopLeft_.Y && TopLeft_.Y > FixedRows_ + 1)
    tl.Y = std::max(Cell.Y, FixedRows_ + 1);
  else if (Cell.Y > info.Vert.LastFullVisibleCell)
    tl.Y = CalcMaxTopLeft(Cell, info).Y;
  MoveTopLeft(tl.X, tl.Y);
}

// --- Scrolling -------------------------------------------------------------------------------

void TCustomCellGrid::MoveTopLeft(Integer ALeft, Integer ATop) {
  // No clamping here: callers pass a top-left they have already bounded. The scroll bar position
  // is updated before TopLeftMoved moves the pixels and fires OnTopLeftChanged.
  if (TopLeft_ == TGridCoord{ALeft, ATop}) return;
  TGridCoord old = TopLeft_;
  TopLeft_ = {ALeft, ATop};
  UpdateScrollPos();
  TopLeftMoved(old);
}

void TCustomCellGrid::TopLeftMoved(TGridCoord OldTopLeft) {
  if (HandleAllocated()) {
    TDrawInfo info = CalcDrawInfo();
    // Pixel distance between the old and new top-left, counting each cell passed and its line;
    // negative when the view moves back. Moving from column 2 to 4 with widths of 80 and 1-pixel
    // lines gives 162.
    auto distance = [](const TAxisDrawInfo& a, Integer from, Integer to) {
      Integer d = 0;
      for (Integer i = std::min(from, to); i < std::max(from, to); ++i)
        d += a.Extent(i) + a.EffectiveLineWidth;
      return to > from ? d : -d;
    };
    Integer dx = distance(info.Horz, OldTopLeft.X, TopLeft_.X);
    Integer dy = distance(info.Vert, OldTopLeft.Y, TopLeft_.Y);
    TRect client = ClientRect();
    const Integer fx = info.Horz.FixedBoundary, fy = info.Vert.FixedBoundary;
    // A move larger than the scrolling area leaves no pixels to keep, so the whole client is
    // repainted instead.
    if (std::abs(dx) > client.Right - fx || std::abs(dy) > client.Bottom - fy) {
      RepaintIfAutoUpdate();
    } else {
      // Erasing is asked for only when the owner draws the cells; ScrollWindowEx invalidates the
      // uncovered strip either way.
      UINT flags = SW_INVALIDATE | (DefaultDrawing_ ? 0 : SW_ERASE);
      HWND wnd = Handle();
      auto scroll = [&](TRect band, Integer x, Integer y) {
        if (band.Right <= band.Left || band.Bottom <= band.Top) return;
        RECT r{band.Left, band.Top, band.Right, band.Bottom};
        ScrollWindowEx(wnd, x, y, &r, &r, nullptr, nullptr, flags);
      };
      // Fixed areas scroll only along their own axis: the column title band moves sideways, the
      // row title band up and down, and the body both ways; a move on one axis needs one band.
      if (dy == 0) {
        scroll({fx, 0, client.Right, client.Bottom}, -dx, 0);
      } else if (dx == 0) {
        scroll({0, fy, client.Right, client.Bottom}, 0, -dy);
      } else {
        scroll({fx, 0, client.Right, fy}, -dx, 0);
        scroll({0, fy, fx, client.Bottom}, 0, -dy);
        scroll({fx, fy, client.Right, client.Bottom}, -dx, -dy);
      }
    }
    // Under row select the highlighted rows reach across the view, so the selection is repainted.
    if (Options_.Contains(goRowSelect)) InvalidateCells(Selection_);
  }
  // Runs with or without a window, after the pixels have moved.
  TopLeftChanged();
  if (AutoUpdate_ && HandleAllocated()) UpdateWindow(Handle());
}

void TCustomCellGrid::TopLeftChanged() {
  // The editor is moved over the current cell's merged range, inset two pixels on each side, only
  // while it is shown for a cell.
  if (EditorMode_ && InplaceEdit_ && EditingCell_.X >= 0) {
    TGridRect range = Cells_->MergeRectOf(Current_.X, Current_.Y);
    TRect a = CellRect(range.Left, range.Top), b = CellRect(range.Right, range.Bottom);
    InplaceEdit_->UpdateLoc({a.Left + 2, a.Top + 2, b.Right - 2, b.Bottom - 2});
  }
  OnTopLeftChanged(this);
}

bool TCustomCellGrid::ShowsWindow() {
  return HandleAllocated() && Showing();
}

// Sets the range only when it differs, since each SetScrollRange redraws the bar; a maximum of 0
// hides the bar.
void TCustomCellGrid::SetScrollRangeOf(int Bar, Integer Max) {
  Integer lo = 0, hi = 0;
  GetScrollRange(Handle(), Bar, &lo, &hi);
  if (lo != 0 || hi != Max) SetScrollRange(Handle(), Bar, 0, Max, TRUE);
}

// Both bar ranges are worked out from the area the window would have without bars. The horizontal
// range comes first; the vertical one uses the height left under a horizontal bar; if a vertical
// bar shows, the horizontal range is worked out again on the narrower width, since fewer columns
// may then fit.
void TCustomCellGrid::UpdateScrollRange() {
  // UpdatingScrollRange_ and the ssNone style below make calls that come back through WM_SIZE
  // during the work return at once.
  if (!ShowsWindow() || ScrollBars_ == ssNone || UpdatingScrollRange_) return;
  HWND wnd = Handle();
  TGridCoord oldTopLeft = TopLeft_;
  TRect client = ClientRect();
  Integer width = client.Right, height = client.Bottom;
  Integer lo = 0, hi = 0;
  const bool horz = ScrollBars_ == ssHorizontal || ScrollBars_ == ssBoth;
  const bool vert = ScrollBars_ == ssVertical || ScrollBars_ == ssBoth;
  // A bar already shown has taken its width from the client area, so it is added back.
  if (GetScrollRange(wnd, SB_VERT, &lo, &hi) && hi > lo &&
      (GetWindowLong(wnd, GWL_STYLE) & WS_VSCROLL))
    width += GetSystemMetrics(SM_CXVSCROLL);
  if (GetScrollRange(wnd, SB_HORZ, &lo, &hi) && hi > lo &&
      (GetWindowLong(wnd, GWL_STYLE) & WS_HSCROLL))
    height += GetSystemMetrics(SM_CYHSCROLL);
  // The bars' own size changes come back as WM_SIZE while the ranges are set.
  TScrollStyle saved = ScrollBars_;
  UpdatingScrollRange_ = true;
  ScrollBars_ = ssNone;
  ScopeExit restore([&] {
    ScrollBars_ = saved;
    UpdatingScrollRange_ = false;
  });
  bool horzShown = false, vertShown = false;
  auto doHorz = [&]() {
    if (!horz) return;
    Integer max = 0;
    // Two columns mean the row title and one scrolling column, scrolled by pixels: the range is
    // how far column 1 overruns the width, so a 500-pixel column in 300 pixels gives 200.
    if (ColCount_ == 2) {
      max = std::max(0, GetColWidth(1) - width);
    } else {
      TDrawInfo info =
          CalcDrawInfoFor(width, height - (horzShown ? GetSystemMetrics(SM_CYHSCROLL) : 0));
      TGridCoord maxTL = CalcMaxTopLeft({ColCount_ - 1, RowCount_ - 1}, info);
      // More columns scroll by whole cells: the bar gets kScrollRange, or 0, which hides it when
      // everything fits.
      max = maxTL.X > FixedCols_ + 1 ? kScrollRange : 0;
      // When the area grew, a top-left past the new largest one is pulled back and the whole grid
      // repainted.
      if (TopLeft_.X > maxTL.X) {
        TopLeft_.X = maxTL.X;
        Invalidate();
      }
    }
    SetScrollRangeOf(SB_HORZ, max);
    horzShown = max > 0;
  };
  doHorz();
  if (vert) {
    // The vertical range is measured on the height left under the horizontal bar, if that bar
    // shows.
    Integer h = height - (horzShown ? GetSystemMetrics(SM_CYHSCROLL) : 0);
    Integer max = 0;
    if (RowCount_ == 2) {
      max = std::max(0, GetRowHeight(1) - h);
    } else {
      TDrawInfo info = CalcDrawInfoFor(width, h);
      TGridCoord maxTL = CalcMaxTopLeft({ColCount_ - 1, RowCount_ - 1}, info);
      max = maxTL.Y > FixedRows_ + 1 ? kScrollRange : 0;
      if (TopLeft_.Y > maxTL.Y) {
        TopLeft_.Y = maxTL.Y;
        Invalidate();
      }
    }
    SetScrollRangeOf(SB_VERT, max);
    vertShown = max > 0;
    if (vertShown) {
      width -= GetSystemMetrics(SM_CXVSCROLL);
      doHorz();
    }
  }
  // The guard is dismissed and the style put back by hand, so UpdateScrollPos, which returns on
  // ssNone, sees the real style.
  restore.Dismiss();
  ScrollBars_ = saved;
  UpdatingScrollRange_ = false;
  UpdateScrollPos();
  // A top-left pulled back above is reported like any other move.
  if (!(TopLeft_ == oldTopLeft)) TopLeftMoved(oldTopLeft);
}

void TCustomCellGrid::UpdateScrollPos() {
  if (!HandleAllocated() || ScrollBars_ == ssNone) return;
  HWND wnd = Handle();
  TDrawInfo info = CalcDrawInfo();
  TGridCoord maxTL = CalcMaxTopLeft({ColCount_ - 1, RowCount_ - 1}, info);
  // Mended: when everything fits there is nothing to divide by; the
  // position is 0.
  auto scaled = [](Integer value, Integer first, Integer max) {
    // Top row 11, first scrolling row 1 and largest top row 41 give MulDiv(10, 127, 40) = 32,
    // 31.75 rounded.
    return max > first ? MulDiv(value - first, kScrollRange, max - first) : 0;
  };
  if (ScrollBars_ == ssHorizontal || ScrollBars_ == ssBoth) {
    // With a single scrolling column the position is the pixel offset itself, matching the pixel
    // range UpdateScrollRange set.
    Integer pos = ColCount_ == 2 ? ColOffset_ : scaled(TopLeft_.X, FixedCols_ + 1, maxTL.X);
    // Positions are set only when they differ, so unchanged bars are not redrawn.
    if (GetScrollPos(wnd, SB_HORZ) != pos) SetScrollPos(wnd, SB_HORZ, pos, TRUE);
  }
  if (ScrollBars_ == ssVertical || ScrollBars_ == ssBoth) {
    Integer pos = scaled(TopLeft_.Y, FixedRows_ + 1, maxTL.Y);
    if (GetScrollPos(wnd, SB_VERT) != pos) SetScrollPos(wnd, SB_VERT, pos, TRUE);
  }
}

// Pixel scrolling for a grid with one scrolling column: ColOffset_ runs from 0 to the amount
// column 1 overruns the area right of the fixed boundary. With column 1 500 wide and 219 pixels
// visible, the largest offset is 281, and a page down from 200 gives 419, clamped to 281.
void TCustomCellGrid::ScrollColOffset(WORD Code, Integer Thumb) {
  TDrawInfo info = CalcDrawInfo();
  TRect client = ClientRect();
  const Integer visible = client.Right - info.Horz.FixedBoundary;
  const Integer largest = std::max(0, GetColWidth(1) - visible);
  Integer offset = ColOffset_;
  // A line is the width of the character "0" of the grid's font.
  Integer line = 0;
  {
    WindowDc dc(Handle());
    ObjectSelection font(dc, Font()->Handle());
    SIZE size{};
    GetTextExtentPoint32(dc, "0", 1, &size);
    line = size.cx;
  }
  switch (Code) {
    case SB_LINEUP:
      offset -= line;
      break;
    case SB_LINEDOWN:
      offset += line;
      break;
    case SB_PAGEUP:
      offset -= visible;
      break;
    case SB_PAGEDOWN:
      offset += visible;
      break;
    case SB_THUMBPOSITION:
      offset = Thumb;
      break;
    case SB_THUMBTRACK:
      if (Options_.Contains(goThumbTracking)) offset = Thumb;
      break;
    case SB_TOP:
      offset = 0;
      break;
    case SB_BOTTOM:
      offset = largest;
      break;
  }
  offset = std::clamp(offset, 0, largest);
  if (offset == ColOffset_) return;
  Integer delta = ColOffset_ - offset;
  ColOffset_ = offset;
  // The body right of the fixed boundary is scrolled by the change, then the column title row is
  // repainted across the client width and painted before the bar moves.
  RECT band{info.Horz.FixedBoundary, 0, client.Right, client.Bottom};
  ScrollWindowEx(Handle(), delta, 0, &band, &band, nullptr, nullptr, SW_INVALIDATE);
  RECT title{0, 0, client.Right, info.Vert.TitleBoundary};
  InvalidateRect(Handle(), &title, FALSE);
  UpdateWindow(Handle());
  UpdateScrollPos();
}

void TCustomCellGrid::ScrollByMessage(int Bar, WORD Code, Integer Thumb) {
  // The editor is hidden and the grid takes the focus before any scroll, unless it is hidden, not
  // a tab stop, in design mode or already holds the focus.
  HideEditor();
  if (Visible() && CanFocus() && TabStop() && !Designing() && HandleAllocated() && !GridFocused())
    SetFocus();
  // A single scrolling column is scrolled by pixels instead.
  if (Bar == SB_HORZ && ColCount_ == 2) {
    ScrollColOffset(Code, Thumb);
    return;
  }
  const bool horz = Bar == SB_HORZ;
  TDrawInfo info = CalcDrawInfo();
  const TAxisDrawInfo& axis = horz ? info.Horz : info.Vert;
  const Integer first = (horz ? FixedCols_ : FixedRows_) + 1;
  TGridCoord maxTL = CalcMaxTopLeft({ColCount_ - 1, RowCount_ - 1}, info);
  const Integer max = horz ? maxTL.X : maxTL.Y;
  const Integer current = horz ? TopLeft_.X : TopLeft_.Y;
  Integer pos = current;
  switch (Code) {
    case SB_LINEUP:
    case SB_LINEDOWN: {
      const Integer step = Code == SB_LINEUP ? -1 : 1;
      pos += step;
      while (pos > first && pos < max && axis.Extent(pos) <= 0) pos += step;
      break;
    }
    case SB_PAGEUP: {
      // A page back moves to the top-left that would show the current top-left as the last full
      // cell, and always at least one cell.
      TGridCoord back = CalcMaxTopLeft(
          horz ? TGridCoord{current, TopLeft_.Y} : TGridCoord{TopLeft_.X, current}, info);
      pos -= std::max(1, current - (horz ? back.X : back.Y));
      break;
    }
    case SB_PAGEDOWN:
      // A page forward makes the last fully visible cell the new top-left, moving at least one
      // cell.
      pos += std::max(1, axis.LastFullVisibleCell - current);
      break;
    case SB_THUMBPOSITION:
      // Thumb positions map back from 0..kScrollRange onto the first through the largest top-left.
      pos = MulDiv(Thumb, max - first, kScrollRange) + first;
      break;
    case SB_THUMBTRACK:
      // While the thumb is dragged the view follows only with goThumbTracking; otherwise it moves
      // at SB_THUMBPOSITION when the drag ends.
      if (Options_.Contains(goThumbTracking))
        pos = MulDiv(Thumb, max - first, kScrollRange) + first;
      break;
    case SB_TOP:
      pos = first;
      break;
    case SB_BOTTOM:
      pos = max;
      break;
    default:
      break;
  }
  // The upper bound is at least first, so a grid whose cells all fit still clamps to the first
  // scrolling cell.
  pos = std::clamp(pos, first, std::max(first, max));
  if (pos == current) return;
  if (horz)
    MoveTopLeft(pos, TopLeft_.Y);
  else
    MoveTopLeft(TopLeft_.X, pos);
}

// --- Counts ----------------------------------------------------------------------------------

void TCustomCellGrid::ChangeSize(Integer NewColCount, Integer NewRowCount) {
  // The old counts, fixed counts, top-left and draw info are kept for the rollback and for the
  // repaint below.
  const Integer oldCols = ColCount_, oldRows = RowCount_;
  const Integer oldFixedCols = FixedCols_, oldFixedRows = FixedRows_;
  const TGridCoord oldTopLeft = TopLeft_;
  TDrawInfo oldInfo = CalcDrawInfo();
  ColCount_ = NewColCount;
  RowCount_ = NewRowCount;
  // At least one scrolling cell stays on each axis: ColCount_ 3 with FixedCols_ 2 gives FixedCols_
  // 1.
  if (FixedCols_ + 1 >= ColCount_) FixedCols_ = ColCount_ - 2;
  if (FixedRows_ + 1 >= RowCount_) FixedRows_ = RowCount_ - 2;
  // A count change that fails puts the old counts back before the error
  // goes on.
  ScopeExit rollback([&] {
    ColCount_ = oldCols;
    RowCount_ = oldRows;
    FixedCols_ = oldFixedCols;
    FixedRows_ = oldFixedRows;
    TopLeft_ = oldTopLeft;
    try {
      ResizeExtents(oldCols, oldRows);
      UpdateScrollRange();
    } catch (const std::exception&) {
      // The first error is the one reported.
    }
  });
  // When a count shrinks, the top-left is bounded by the largest one for the new last cell, so the
  // view does not start past the grid.
  if (NewColCount < oldCols || NewRowCount < oldRows) {
    TGridCoord maxTL = CalcMaxTopLeft({ColCount_ - 1, RowCount_ - 1}, CalcDrawInfo());
    TopLeft_.X = std::min(TopLeft_.X, maxTL.X);
    TopLeft_.Y = std::min(TopLeft_.Y, maxTL.Y);
  }
  // The width and height lists follow the new counts before any cell is focused or measured.
  ResizeExtents(ColCount_, RowCount_);
  TGridCoord clamped{std::min(Current_.X, ColCount_ - 1), std::min(Current_.Y, RowCount_ - 1)};
  // A current cell past the new edge is focused on the last column or row, moving the anchor with
  // it and scrolling it into view.
  if (!(clamped == Current_)) FocusCell(clamped.X, clamped.Y, true, true);
  TGridCoord anchor{std::min(Anchor_.X, ColCount_ - 1), std::min(Anchor_.Y, RowCount_ - 1)};
  if (!(anchor == Anchor_)) MoveAnchor(anchor, true);
  // Row select widens the selection to the new last column first.
  if (Options_.Contains(goRowSelect))
    SetSelection({FixedCols_ + 1, Selection_.Top, ColCount_ - 1, Selection_.Bottom});
  // Mended: the selection is clipped to the new counts too; left reaching
  // past them, the next selection change would repaint cells that are gone.
  SetSelection({std::min(Selection_.Left, ColCount_ - 1), std::min(Selection_.Top, RowCount_ - 1),
                std::min(Selection_.Right, ColCount_ - 1),
                std::min(Selection_.Bottom, RowCount_ - 1)});
  // A moved top-left shifts every cell, so all of it is repainted; otherwise only from the smaller
  // of the old and new last full cells onward, where cells came or went.
  if (!(TopLeft_ == oldTopLeft)) {
    RepaintIfAutoUpdate();
  } else if (HandleAllocated() && AutoUpdate_) {
    TDrawInfo info = CalcDrawInfo();
    TRect client = ClientRect();
    Integer col = std::min(oldInfo.Horz.LastFullVisibleCell, info.Horz.LastFullVisibleCell);
    Integer row = std::min(oldInfo.Vert.LastFullVisibleCell, info.Vert.LastFullVisibleCell);
    InvalidatePixels({AxisPos(info.Horz, col), 0, client.Right, client.Bottom});
    InvalidatePixels({0, AxisPos(info.Vert, row), client.Right, client.Bottom});
  }
  UpdateScrollRange();
  // SizeChanged runs before the rollback is dismissed, so an error thrown from it still restores
  // the old counts.
  SizeChanged(oldCols, oldRows);
  rollback.Dismiss();
  RepaintIfAutoUpdate();
}

// Does nothing here; it gets the old counts once the new ones, the selection and the scroll range
// are in place.
void TCustomCellGrid::SizeChanged(Integer OldColCount, Integer OldRowCount) {
  (void)OldColCount;
  (void)OldRowCount;
}

void TCustomCellGrid::SetColCount(Integer Value) {
  // More than 256 columns are cut to 256; an error box is shown only at design time.
  if (Value > 256) {
    if (Designing()) ShowErrorBox(SGridTooManyColumns);
    Value = 256;
  }
  // Two columns at least: the row title and one scrolling column.
  Value = std::max(Value, 2);
  if (Value == ColCount_) return;
  // Shrinking is refused without an error when a merged cell lies in any column that would go;
  // rows from 1 on are checked.
  if (Value < ColCount_)
    for (Integer c = Value; c < ColCount_; ++c)
      for (Integer r = 1; r < RowCount_; ++r)
        if (Cells_->IsMergedCell(c, r)) return;
  // Refused before the store grows for nothing.
  if (Value > ColCount_ && ColWidths_ && Value > kMaxExtentEntries)
    throw EInvalidGridOperation(SGridTooLarge);
  // Fixed columns shrink first so one scrolling column stays.
  if (FixedCols_ >= Value - 1) FixedCols_ = Value - 2;
  const Integer old = ColCount_;
  if (Value > old) {
    // New records exist before anything may paint them; a failing size
    // change takes them away again, and the old cells stay as they were.
    Cells_->ResizeColumns(Value);
    ScopeExit undo([&] { Cells_->ResizeColumns(old); });
    ChangeSize(Value, RowCount_);
    undo.Dismiss();
  } else {
    ShrinkTo(Value, RowCount_);
  }
}

void TCustomCellGrid::SetRowCount(Integer Value) {
  // Rows have no fixed cap like columns; kMaxExtentEntries bounds them once a height list exists.
  Value = std::max(Value, 2);
  if (Value == RowCount_) return;
  // The same merge test as for columns, over columns from 1 on.
  if (Value < RowCount_)
    for (Integer r = Value; r < RowCount_; ++r)
      for (Integer c = 1; c < ColCount_; ++c)
        if (Cells_->IsMergedCell(c, r)) return;
  if (Value > RowCount_ && RowHeights_ && Value > kMaxExtentEntries)
    throw EInvalidGridOperation(SGridTooLarge);
  if (FixedRows_ >= Value - 1) FixedRows_ = Value - 2;
  const Integer old = RowCount_;
  if (Value > old) {
    Cells_->ResizeRows(Value);
    ScopeExit undo([&] { Cells_->ResizeRows(old); });
    ChangeSize(ColCount_, Value);
    undo.Dismiss();
  } else {
    ShrinkTo(ColCount_, Value);
  }
}

void TCustomCellGrid::ShrinkTo(Integer NewColCount, Integer NewRowCount) {
  // Mended: merged ranges that reach into the cells that go (a title row's
  // range, or one whose last cells were written over) end at the new edge
  // before the size change takes the anchor from a range's corner; a
  // failing change puts them back.
  const auto clipped = Cells_->ClipRanges(NewColCount, NewRowCount);
  ScopeExit restore([&] { Cells_->RestoreRanges(clipped); });
  ChangeSize(NewColCount, NewRowCount);
  restore.Dismiss();
  // Mended: records go only once the size change has succeeded.
  if (NewColCount < Cells_->ColCount()) Cells_->ResizeColumns(NewColCount);
  if (NewRowCount < Cells_->RowCount()) Cells_->ResizeRows(NewRowCount);
}

// Sets the fields directly, without OnSelectCell or the selection repaint, then takes a new scroll
// range and a full repaint; the fixed count setters call it.
void TCustomCellGrid::ResetToFirstScrollingCell() {
  // The view, the current cell and the anchor all restart at the first scrolling cell.
  TopLeft_ = Current_ = {FixedCols_ + 1, FixedRows_ + 1};
  Anchor_ = Cells_->MergeRectOf(Current_.X, Current_.Y).BottomRight();
  Selection_ = GridRectOf(Current_, Anchor_);
  if (Options_.Contains(goRowSelect)) {
    Anchor_.X = ColCount_ - 1;
    Selection_ = {FixedCols_ + 1, Current_.Y, ColCount_ - 1, Anchor_.Y};
  }
  UpdateScrollRange();
  RepaintIfAutoUpdate();
}

void TCustomCellGrid::SetFixedCols(Integer Value) {
  // A count that leaves no scrolling column is ignored without error, and that test comes before
  // the negative one: with ColCount_ 5, 4 is ignored and 3 is taken.
  if (Value == FixedCols_ || Value >= ColCount_ - 1) return;
  if (Value < 0) throw EInvalidGridOperation(SGridIndexOutOfRange);
  FixedCols_ = Value;
  ResetToFirstScrollingCell();
}

void TCustomCellGrid::SetFixedRows(Integer Value) {
  if (Value == FixedRows_ || Value >= RowCount_ - 1) return;
  if (Value < 0) throw EInvalidGridOperation(SGridIndexOutOfRange);
  FixedRows_ = Value;
  ResetToFirstScrollingCell();
}

// --- Look and options ------------------------------------------------------------------------

void TCustomCellGrid::SetGridLineWidth(Integer Value) {
  if (Value == GridLineWidth_) return;
  GridLineWidth_ = Value;
  RepaintIfAutoUpdate();
}

void TCustomCellGrid::SetShowColTitle(bool Value) {
  if (Value == ShowColTitle_) return;
  ShowColTitle_ = Value;
  Invalidate();
}

void TCustomCellGrid::SetShowRowTitle(bool Value) {
  if (Value == ShowRowTitle_) return;
  ShowRowTitle_ = Value;
  Invalidate();
}

void TCustomCellGrid::SetOptions(TCellGridOptions Value) {
  // Row select and always-show-editor never hold together: row select wins.
  if (Value.Contains(goRowSelect)) Value -= goAlwaysShowEditor;
  Options_ = Value;
  // While the editor is open the option change leaves it alone.
  if (!EditorMode_) {
    if (Options_.Contains(goAlwaysShowEditor))
      ShowEditor();
    else
      HideEditor();
  }
  // With row select the current cell is focused again without scrolling, so the selection is
  // worked out anew over whole rows.
  if (Options_.Contains(goRowSelect)) FocusCell(Current_.X, Current_.Y, false, false);
  RepaintIfAutoUpdate();
}

void TCustomCellGrid::SetScrollBars(TScrollStyle Value) {
  if (Value == ScrollBars_) return;
  ScrollBars_ = Value;
  // Bars are window styles read in CreateParams, so the window is built again to take them.
  RecreateWnd();
}

void TCustomCellGrid::SetBorderStyle(TBorderStyle Value) {
  if (Value == BorderStyle_) return;
  BorderStyle_ = Value;
  // The border is a window style too, so the window is built again.
  RecreateWnd();
}

void TCustomCellGrid::SetCtl3D(bool Value) {
  if (Value == Ctl3D_) return;
  Ctl3D_ = Value;
  // An explicit value stops the grid from following its parent's setting.
  ParentCtl3D_ = false;
  RecreateWnd();
}

void TCustomCellGrid::SetDefaultDrawing(bool Value) {
  if (Value == DefaultDrawing_) return;
  DefaultDrawing_ = Value;
  RepaintIfAutoUpdate();
}

void TCustomCellGrid::SetAlwaysDrawFocus(bool Value) {
  if (Value == AlwaysDrawFocus_) return;
  AlwaysDrawFocus_ = Value;
  RepaintIfAutoUpdate();
}

// Each color setter returns on an unchanged value and otherwise repaints under AutoUpdate_;
// TitleColor is stored in Defaults_, the record handed to the cell store at construction.
#define VXN_GRID_COLOR_SETTER(Name, Field)        \
  void TCustomCellGrid::Set##Name(TColor Value) { \
    if (Value == Field) return;                   \
    Field = Value;                                \
    RepaintIfAutoUpdate();                        \
  }
VXN_GRID_COLOR_SETTER(FixedLineColor, FixedLineColor_)
VXN_GRID_COLOR_SETTER(ClientLineColor, ClientLineColor_)
VXN_GRID_COLOR_SETTER(TitleColor, Defaults_.TitleColor)
VXN_GRID_COLOR_SETTER(HighLightColor, HighLightColor_)
VXN_GRID_COLOR_SETTER(HighLightTextColor, HighLightTextColor_)
VXN_GRID_COLOR_SETTER(FocusedTitleColor, FocusedTitleColor_)
#undef VXN_GRID_COLOR_SETTER

bool TCustomCellGrid::GridFocused() {
  if (!HandleAllocated()) return false;
  HWND focus = GetFocus();
  // Focus on any child window, the in-place editor included, counts as the grid's.
  return focus && (focus == Handle() || IsChild(Handle(), focus));
}

// --- Window ----------------------------------------------------------------------------------

void TCustomCellGrid::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Scroll bar styles come from ScrollBars_, and a single border is a sunken client edge under
  // Ctl3D_, else a plain line.
  Params.Style |= WS_TABSTOP;
  if (ScrollBars_ == ssVertical || ScrollBars_ == ssBoth) Params.Style |= WS_VSCROLL;
  if (ScrollBars_ == ssHorizontal || ScrollBars_ == ssBoth) Params.Style |= WS_HSCROLL;
  Params.WindowClassStyle |= CS_DBLCLKS;
  if (BorderStyle_ == bsSingle) {
    if (Ctl3D_)
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
}

void TCustomCellGrid::CreateWnd() {
  TCustomControl::CreateWnd();
  // The first scroll range is set once a window exists, since UpdateScrollRange returns without a
  // shown window.
  UpdateScrollRange();
}

// ColWidths and RowHeights are streamed as integer lists, and only when the grid has such a list.
void TCustomCellGrid::DefineProperties(TFiler* Filer) {
  TCustomControl::DefineProperties(Filer);
  auto define = [&](const char* name, bool columns) {
    Filer->DefineProperty(
        name,
        [this, columns](TReader& Reader) {
          Reader.ReadListBegin();
          for (Integer i = 0; !Reader.EndOfList(); ++i) {
            Integer value = Reader.ReadInteger();
            // Entries past the current count are read and dropped, so a longer list still loads;
            // the rest go through SetColWidth or SetRowHeight, which create the list on the first
            // entry.
            if (i >= (columns ? ColCount_ : RowCount_)) continue;
            if (columns)
              SetColWidth(i, value);
            else
              SetRowHeight(i, value);
          }
          Reader.ReadListEnd();
        },
        [this, columns](TWriter& Writer) {
          Writer.WriteListBegin();
          // Every column or row is written, whether its value is a list entry or the default.
          for (Integer i = 0; i < (columns ? ColCount_ : RowCount_); ++i)
            Writer.WriteInteger(columns ? GetColWidth(i) : GetRowHeight(i));
          Writer.WriteListEnd();
        },
        columns ? ColWidths_ != nullptr : RowHeights_ != nullptr);
  };
  define("ColWidths", true);
  define("RowHeights", false);
}

std::unique_ptr<TGridDrawing> TCustomCellGrid::CreateDrawing(TCanvas* ACanvas) {
  return NewGdiGridDrawing(ACanvas);
}

void TCustomCellGrid::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      // The paint covers every pixel.
      Message.Result = 1;
      return;
    case WM_HSCROLL:
    case WM_VSCROLL:
      // LParam 0 marks the window's own scroll bars; messages from bar controls go to the base
      // class.
      if (Message.LParam == 0) {
        ScrollByMessage(Message.Msg == WM_HSCROLL ? SB_HORZ : SB_VERT,
                        LOWORD(static_cast<uintptr_t>(Message.WParam)),
                        static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(Message.WParam))));
        Message.Result = 0;
        return;
      }
      break;
    case WM_SIZE:
      TCustomControl::WndProc(Message);
      // The new client size changes how many cells fit, so the bar ranges are worked out after the
      // base class has handled the size.
      UpdateScrollRange();
      return;
    case CM_SHOWINGCHANGED:
      TCustomControl::WndProc(Message);
      UpdateScrollRange();
      return;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTARROWS;
      // Row select asks for arrows only; otherwise Tab and typed characters come to the grid when
      // goTabs and goEditing are set.
      if (!Options_.Contains(goRowSelect)) {
        if (Options_.Contains(goTabs)) code |= DLGC_WANTTAB;
        if (Options_.Contains(goEditing)) code |= DLGC_WANTCHARS;
      }
      Message.Result = code;
      return;
    }
    case CM_WANTSPECIALKEY:
      // Return is taken as the grid's own key while editing is on.
      if (Message.WParam == VK_RETURN && Options_.Contains(goEditing)) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_CHAR: {
      auto ch = static_cast<char32_t>(Message.WParam);
      // Backspace (8) and printable characters open the editor with that character when editing is
      // on; other control characters go to the base class.
      if (Options_.Contains(goEditing) && (ch == 8 || ch >= 0x20)) {
        ShowEditorChar(ch);
        Message.Result = 0;
        return;
      }
      break;
    }
    case WM_TIMER:
      // Timer 1 is the grid's own; other timers go to the base class.
      if (Message.WParam == 1) {
        TimerTick();
        return;
      }
      break;
    case WM_SETCURSOR:
      // Only the client area of the grid's own window gets the grid cursor; borders and children
      // keep theirs.
      if (reinterpret_cast<HWND>(Message.WParam) == Handle() &&
          LOWORD(static_cast<uintptr_t>(Message.LParam)) == HTCLIENT) {
        SetGridCursor();
        Message.Result = 1;
        return;
      }
      break;
    case CM_DESIGNHITTEST: {
      TSizingHit hit;
      // At design time the grid takes the mouse over a column or row sizing border, so sizes can
      // be dragged there.
      Message.Result =
          FindSizingBorder(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam), hit) ? 1 : 0;
      return;
    }
    case WM_CANCELMODE:
      // Both cancel modes end the grid's mouse mode and still reach the base class; CM_CANCELMODE
      // goes to the editor first.
      CancelMode();
      break;
    case CM_CANCELMODE:
      if (InplaceEdit_) InplaceEdit_->WindowProc(Message);
      CancelMode();
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      // Focus moving between the grid and its own editor neither enters nor
      // leaves the grid.
      const bool editor = InplaceEdit_ && InplaceEdit_->HandleAllocated() &&
                          reinterpret_cast<HWND>(Message.WParam) == InplaceEdit_->Handle();
      if (editor) {
        DefaultHandler(Message);
        return;
      }
      TCustomControl::WndProc(Message);
      // The selection's look follows the focus. Its cells wait for the loop's
      // next paint: the focus moves more than once while a window comes up,
      // and painting at each move drew the whole grid again each time.
      MarkCellsForPaint(Selection_);
      // Gaining the focus brings the editor back; losing it hides the editor through
      // HideEdit(false).
      if (Message.Msg == WM_SETFOCUS)
        UpdateEdit();
      else
        HideEdit(false);
      return;
    }
    case CM_FONTCHANGED:
      TCustomControl::WndProc(Message);
      // The editor takes the grid's new font.
      if (InplaceEdit_) InplaceEdit_->SetFont(Font());
      return;
    case CM_QUERYFORMCLOSE:
      // A nonzero result when the editor's value cannot be taken before the form closes.
      Message.Result = TakeEditBeforeClose() ? 0 : 1;
      return;
    default:
      break;
  }
  TCustomControl::WndProc(Message);
}

// --- TCellGrid -------------------------------------------------------------------------------

// The events live in the base class; the table wants members of TCellGrid.
#define VXN_GRID_EVENT(Name) \
  P.Event(#Name, static_cast<decltype(TCellGrid::Name) TCellGrid::*>(&TCellGrid::Name))

VXN_IMPLEMENT_CREATABLE_CLASS(TCellGrid, TCustomCellGrid)
VXN_PUBLISH(TCellGrid) {
  using G = TCellGrid;
  P.Property("AlwaysDrawFocus", &G::AlwaysDrawFocus, &G::SetAlwaysDrawFocus).Default(false);
  P.Property("AutoUpdate", &G::AutoUpdate, &G::SetAutoUpdate).Default(true);
  P.Property("BorderStyle", &G::BorderStyle, &G::SetBorderStyle).Default(bsSingle);
  P.Property("ClientSizeable", &G::ClientSizeable, &G::SetClientSizeable).Default(false);
  P.Property("CellDataStyle", &G::CellDataStyle, &G::SetCellDataStyle).Default(dsText);
  P.Property("CellAlignMode", &G::CellAlignMode, &G::SetCellAlignMode)
      .Default(static_cast<int64_t>(TAlignMode::taTopLeft));
  P.Property("CellShowForeText", &G::CellShowForeText, &G::SetCellShowForeText).Default(true);
  P.Property("CellReadOnly", &G::CellReadOnly, &G::SetCellReadOnly).Default(false);
  P.Property("CellAutoWordBreak", &G::CellAutoWordBreak, &G::SetCellAutoWordBreak).Default(true);
  P.Property("CellLineWidth", &G::CellLineWidth, &G::SetCellLineWidth).Default(1);
  P.Property("CellPenStyle", &G::CellPenStyle, &G::SetCellPenStyle).Default(psSolid);
  P.Property("CellAllowNegative", &G::CellAllowNegative, &G::SetCellAllowNegative).Default(true);
  P.Property("CellTrailingZero", &G::CellTrailingZero, &G::SetCellTrailingZero).Default(false);
  P.Property("CellZeroNull", &G::CellZeroNull, &G::SetCellZeroNull).Default(true);
  P.Property("CellThousandSep", &G::CellThousandSep, &G::SetCellThousandSep).Default(true);
  P.Property("CellMaxLength", &G::CellMaxLength, &G::SetCellMaxLength).Default(255);
  P.Property("CellIntLength", &G::CellIntLength, &G::SetCellIntLength).Default(3);
  P.Property("CellDecLength", &G::CellDecLength, &G::SetCellDecLength).Default(2);
  P.Property("CellColor", &G::CellColor, &G::SetCellColor).Type(TypeInfoColor()).Default(clWhite);
  // Mended: one default, the size a new grid has.
  P.Property("CellFontSize", &G::CellFontSize, &G::SetCellFontSize).Default(8);
  P.Property("CellFontColor", &G::CellFontColor, &G::SetCellFontColor)
      .Type(TypeInfoColor())
      .Default(clBlack);
  P.Property("CellFontStyle", &G::CellFontStyle, &G::SetCellFontStyle).Default(0);
  // Color, ParentColor and TabStop are redeclared with the values the constructor sets: clWindow,
  // false and true.
  P.Redeclare("Color").Default(clWindow);
  // SetColCount keeps the count within 2..256; SetRowCount only keeps it at least 2.
  P.Property("ColCount", &G::ColCount, &G::SetColCount).Default(5);
  P.Property("Ctl3D", &G::Ctl3D, &G::SetCtl3D).Default(true);
  P.Property("DefaultColWidth", &G::DefaultColWidth, &G::SetDefaultColWidth).Default(80);
  P.Property("DefaultRowHeight", &G::DefaultRowHeight, &G::SetDefaultRowHeight).Default(30);
  P.Property("DefaultDrawing", &G::DefaultDrawing, &G::SetDefaultDrawing).Default(true);
  P.Property("FixedLineColor", &G::FixedLineColor, &G::SetFixedLineColor)
      .Type(TypeInfoColor())
      .Default(clBlack);
  P.Property("ClientLineColor", &G::ClientLineColor, &G::SetClientLineColor)
      .Type(TypeInfoColor())
      .Default(kGridClientLineColor);
  P.Property("FixedCols", &G::FixedCols, &G::SetFixedCols).Default(0);
  P.Property("RowCount", &G::RowCount, &G::SetRowCount).Default(5);
  P.Property("FixedRows", &G::FixedRows, &G::SetFixedRows).Default(0);
  P.Property("GridLineWidth", &G::GridLineWidth, &G::SetGridLineWidth).Default(1);
  // The default option set is the four line options and range select, stored as its bits.
  P.Property("Options", &G::Options, &G::SetOptions)
      .Default(static_cast<int64_t>(
          TCellGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect}
              .Bits()));
  P.Property("GridCanCopyMove", &G::GridCanCopyMove, &G::SetGridCanCopyMove).Default(true);
  P.Property("GridCanFill", &G::GridCanFill, &G::SetGridCanFill).Default(true);
  P.Property("ParentCtl3D", &G::ParentCtl3D, &G::SetParentCtl3D).Default(true);
  P.Property("ParentBiDiMode", static_cast<bool G::*>(&G::ParentBiDiMode)).Default(true);
  P.Redeclare("ParentColor").Default(false);
  P.Property("ScrollBars", &G::ScrollBars, &G::SetScrollBars).Default(ssBoth);
  P.Property("ShowPopup", &G::ShowPopup, &G::SetShowPopup).Default(true);
  // Read-only, worked out from the current view on each read.
  P.Property("VisibleColCount", &G::VisibleColCount, nullptr);
  P.Property("VisibleRowCount", &G::VisibleRowCount, nullptr);
  P.Property("HighLightColor", &G::HighLightColor, &G::SetHighLightColor)
      .Type(TypeInfoColor())
      .Default(clBlack);
  P.Property("TitleColor", &G::TitleColor, &G::SetTitleColor)
      .Type(TypeInfoColor())
      .Default(clBtnFace);
  P.Property("ShowColTitle", &G::ShowColTitle, &G::SetShowColTitle).Default(true);
  P.Property("ShowRowTitle", &G::ShowRowTitle, &G::SetShowRowTitle).Default(true);
  P.Property("FocusedTitleColor", &G::FocusedTitleColor, &G::SetFocusedTitleColor)
      .Type(TypeInfoColor())
      .Default(clBlack);
  P.Property("HighLightTextColor", &G::HighLightTextColor, &G::SetHighLightTextColor)
      .Type(TypeInfoColor())
      .Default(clWhite);
  P.Redeclare("TabStop").Default(true);
  VXN_GRID_EVENT(OnDrawCell);
  VXN_GRID_EVENT(OnGetEditMask);
  VXN_GRID_EVENT(OnGetEditText);
  VXN_GRID_EVENT(OnSelectCell);
  VXN_GRID_EVENT(OnSetEditText);
  VXN_GRID_EVENT(OnHideEdit);
  VXN_GRID_EVENT(OnSetForeText);
  VXN_GRID_EVENT(OnSetBackText);
  VXN_GRID_EVENT(OnTopLeftChanged);
  VXN_GRID_EVENT(OnCopyMoveCells);
  VXN_GRID_EVENT(OnFillCells);
  VXN_GRID_EVENT(BeforeSetCellProp);
  VXN_GRID_EVENT(AfterSetCellProp);
  VXN_GRID_EVENT(OnInsertCol);
  VXN_GRID_EVENT(OnInsertRow);
  VXN_GRID_EVENT(OnInsertCellRight);
  VXN_GRID_EVENT(OnInsertCellDown);
  VXN_GRID_EVENT(OnDeleteCol);
  VXN_GRID_EVENT(OnDeleteRow);
  VXN_GRID_EVENT(OnDeleteCellRight);
  VXN_GRID_EVENT(OnDeleteCellDown);
  VXN_GRID_EVENT(OnPasteCells);
  VXN_GRID_EVENT(OnCutCells);
  VXN_GRID_EVENT(OnStartDock);
  VXN_GRID_EVENT(OnEndDock);
}

#undef VXN_GRID_EVENT

TCellGrid::TCellGrid(TComponent* AOwner) : TCustomCellGrid(AOwner) {}

void RegisterCellGridClasses() {
  // Registering the class lets streamed forms create TCellGrid by its name.
  RegisterClasses({TCellGrid::StaticClass()});
}
