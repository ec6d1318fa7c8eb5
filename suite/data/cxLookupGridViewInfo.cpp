/*
 * Lays out the lookup grid and paints it. CalculateLayout rebuilds everything in a fixed order.
 * First comes the header band, with one column view info per grid column and widths spread over
 * the client width. Then come the rows, starting at the grid's top row or at a search row. Last
 * come the right and bottom fillers over unused client space. Cell content is measured and laid
 * out by the column's editor properties, through view data that BeginColumnViewData creates and
 * EndColumnViewData releases. The painter only reads the finished view info, and draws on the
 * grid's canvas during PaintAll and on its own screen canvas otherwise.
 */
#include "suite/data/cxLookupGridViewInfo.h"

#include <algorithm>

#include "platform/rtl/ScopeExit.h"
#include "suite/data/cxLookupGrid.h"

VXN_IMPLEMENT_CLASS(TcxLookupGridPartViewInfo, TObject)
VXN_IMPLEMENT_CLASS(TcxLookupGridColumnViewInfo, TcxLookupGridPartViewInfo)
VXN_IMPLEMENT_CLASS(TcxLookupGridColumnsViewInfo, TcxObjectList)
VXN_IMPLEMENT_CLASS(TcxLookupGridCellViewInfo, TcxLookupGridPartViewInfo)
VXN_IMPLEMENT_CLASS(TcxLookupGridRowViewInfo, TcxObjectList)
VXN_IMPLEMENT_CLASS(TcxLookupGridRowsViewInfo, TcxObjectList)
VXN_IMPLEMENT_CLASS(TcxLookupGridViewInfo, TObject)
VXN_IMPLEMENT_CLASS(TcxLookupGridPainter, TObject)

namespace {

// Styles, view data and cell view infos for a column all come from these properties of its active
// repository item.
TcxCustomEditProperties* ColumnProperties(TcxLookupGridColumn* AColumn) {
  return AColumn->ActiveRepositoryItem()->Properties();
}

}  // namespace

// Linear scan over the laid-out rows only, so its cost follows the number of rows that fit, not
// the data size.
TcxLookupGridRowViewInfo* TcxLookupGridRowsViewInfo::FindByRowIndex(Integer ARowIndex) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->RowIndex == ARowIndex) return Items(i);
  return nullptr;
}

// --- the view info ----------------------------------------------------------------------------------------

TcxLookupGridViewInfo::TcxLookupGridViewInfo(TcxCustomLookupGrid* AGrid)
    : FColumns(std::make_unique<TcxLookupGridColumnsViewInfo>()),
      FGrid(AGrid),
      FRows(std::make_unique<TcxLookupGridRowsViewInfo>()) {}

TcxLookupGridViewInfo::~TcxLookupGridViewInfo() = default;

TcxCustomLookAndFeelPainterClass TcxLookupGridViewInfo::Painter() const {
  return FGrid->Painter()->LookAndFeelPainter();
}

TcxCanvas* TcxLookupGridViewInfo::Canvas() const { return FGrid->Painter()->DrawingCanvas(); }

Integer TcxLookupGridViewInfo::HeaderBandHeight() {
  return Painter()->HeaderHeightForFont(Canvas()->FontHeight(HeaderFont()));
}

TColor TcxLookupGridViewInfo::ContentColor() { return FGrid->Color(); }
TFont* TcxLookupGridViewInfo::ContentFont() { return FGrid->Font(); }
TColor TcxLookupGridViewInfo::ContentTextColor() { return ContentFont()->GetColor(); }
TColor TcxLookupGridViewInfo::HeaderColor() { return Painter()->PaletteColor34(); }
TFont* TcxLookupGridViewInfo::HeaderFont() { return FGrid->Font(); }
TColor TcxLookupGridViewInfo::HeaderTextColor() { return Painter()->PaletteColor35(); }
TColor TcxLookupGridViewInfo::HighlightColor() { return Painter()->PaletteColor51(); }
TColor TcxLookupGridViewInfo::HighlightTextColor() { return Painter()->PaletteColor52(); }

// The order is required: CalculateRows reads the header band and the column infos that
// CalculateHeaderBand builds, and CalculateFillers reads both the band and FRowsArea. FFrameWidth
// is kept for PaintFrame.
void TcxLookupGridViewInfo::CalculateLayout() {
  FFrameWidth = FGrid->FrameWidth();
  CalculateHeaderBand();
  CalculateRows();
  CalculateFillers();
}

void TcxLookupGridViewInfo::CalculateHeaderBand() {
  // Cleared before the early return, so no stale column infos outlive a grid whose columns were
  // all removed.
  FColumns->Clear();
  const TRect client = FGrid->GetClientBounds();
  if (FGrid->Columns()->Count() == 0) {
    // Empty, at the client's corner: the right filler then covers the
    // whole client area.
    FHeaderBand = {client.Left, client.Top, client.Left, client.Top};
    return;
  }
  FHeaderBand = client;
  // With the header hidden the band is zero-high but keeps the client width, so columns and rows
  // still get their horizontal bounds.
  FHeaderBand.Bottom = FHeaderBand.Top + (FGrid->Options()->ShowHeader() ? HeaderBandHeight() : 0);
  CalculateColumns();
}

void TcxLookupGridViewInfo::CalculateColumns() {
  TcxLookupGridColumns* columns = FGrid->Columns();
  for (Integer i = 0; i < columns->Count(); ++i) {
    TcxLookupGridColumn* column = columns->Items(i);
    auto* info = new TcxLookupGridColumnViewInfo;
    // Added before it is filled in, so FColumns item i always belongs to grid column i;
    // CalculateRows, AddRow and CalculateCell rely on that index match.
    FColumns->Add(static_cast<TObject*>(info));
    info->HeaderAlignment = column->HeaderAlignment();
    // The first column has no left neighbour and the last no right one; the look-and-feel painter
    // turns these neighbours into the sides of the header frame to draw.
    if (!column->IsFirst()) info->Neighbors += bLeft;
    if (!column->IsLast()) info->Neighbors += bRight;
    info->Borders = Painter()->HeaderFrameSides(info->Neighbors);
    info->SortOrder = column->SortOrder();
    info->Text = column->Caption();
    PrepareColumnStyle(info, column);
  }
  TcxAutoWidthObject widths(columns->Count());
  for (Integer i = 0; i < columns->Count(); ++i) {
    // Items are appended in column order, so ItemAt(i) in the placement loop below pairs with
    // FColumns item i.
    TcxAutoWidthItem* item = widths.AppendItem();
    item->MinWidth = columns->Items(i)->MinWidth();
    item->Width = columns->Items(i)->Width();
    item->Fixed = columns->Items(i)->Fixed();
  }
  widths.AvailableWidth = FHeaderBand.Right - FHeaderBand.Left;
  widths.DistributeWidths();
  // Columns sit edge to edge from the band's left: with Left 0 and AutoWidths 50 and 70 they span
  // 0..50 and 50..120.
  Integer x = FHeaderBand.Left;
  for (Integer i = 0; i < FColumns->Count(); ++i) {
    TcxLookupGridColumnViewInfo* info = FColumns->Items(i);
    info->Bounds = {x, FHeaderBand.Top, x + widths.ItemAt(i)->AutoWidth, FHeaderBand.Bottom};
    info->ContentBounds = Painter()->HeaderInnerRect(info->Bounds, info->Borders);
    x = info->Bounds.Right;
  }
  // The band shrinks to the columns' real width but never grows. With a 200-wide client and
  // columns ending at 120, the band ends at 120 and the right filler covers 120..200.
  if (x < FHeaderBand.Right) FHeaderBand.Right = x;
}

void TcxLookupGridViewInfo::PrepareColumnStyle(TcxLookupGridColumnViewInfo* AViewInfo, TcxLookupGridColumn* AColumn) {
  // A fresh style in the normal state, made by the properties' style class on each layout; the
  // released pointer is downcast into the column's Style.
  std::unique_ptr<TcxContainerStyle> style = ColumnProperties(AColumn)->StyleClass()(nullptr, false, nullptr,
                                                                                     cxStateNormal);
  AViewInfo->Style.reset(static_cast<TcxCustomEditStyle*>(style.release()));
  AViewInfo->Style->SetButtonTransparency(ebtHideInactive);
  AViewInfo->Style->SetFont(FGrid->Font());
}

void TcxLookupGridViewInfo::BeginColumnViewData(TcxLookupGridColumnViewInfo* AViewInfo, TcxLookupGridColumn* AColumn) {
  TcxCustomEditProperties* properties = ColumnProperties(AColumn);
  // Gives the properties this column's default values provider, then builds view data bound to the
  // column's style. Each call must be paired with EndColumnViewData; both callers use a ScopeExit
  // for that.
  properties->LockChanges();
  properties->SetDefaultValuesProvider(AColumn->DefaultValuesProvider());
  properties->UnlockChanges(false);
  AViewInfo->EditViewData = properties->CreateViewData(AViewInfo->Style.get(), true);
}

void TcxLookupGridViewInfo::EndColumnViewData(TcxLookupGridColumnViewInfo* AViewInfo, TcxLookupGridColumn* AColumn) {
  // Undoes BeginColumnViewData in reverse order: the view data goes first, then the provider is
  // taken off the properties.
  AViewInfo->EditViewData.reset();
  TcxCustomEditProperties* properties = ColumnProperties(AColumn);
  properties->LockChanges();
  properties->SetDefaultValuesProvider(nullptr);
  properties->UnlockChanges(false);
}

void TcxLookupGridViewInfo::CalculateRows() {
  // Everything is reset up front, so the early return below leaves an empty rows area and zero
  // counts.
  FRows->Clear();
  FRowsArea = {};
  FVisibleRowsArea = {};
  FRowCount = 0;
  FVisibleRowCount = 0;
  if (FHeaderBand.Right - FHeaderBand.Left < 1) return;
  TcxLookupGridColumns* columns = FGrid->Columns();
  // The row height is the tallest editor size for a Null value plus 2. This leaves room for the
  // one-pixel margin that CalculateCell takes off each side; for example, sizes 16 and 18 give 20.
  FRowHeight = 0;
  for (Integer i = 0; i < columns->Count(); ++i) {
    TcxLookupGridColumn* column = columns->Items(i);
    TcxLookupGridColumnViewInfo* info = FColumns->Items(i);
    BeginColumnViewData(info, column);
    ScopeExit end([&] { EndColumnViewData(info, column); });
    TSize size;
    info->EditViewData->TotalEditSize(Canvas(), Null(), TcxEditSizeLimits{}, nullptr, size);
    FRowHeight = std::max(FRowHeight, size.cy + 2);
  }
  // The rows area starts as a zero-high strip under the header; each AddRow moves its bottom down.
  FRowsArea = {FHeaderBand.Left, FHeaderBand.Bottom, FHeaderBand.Right, FHeaderBand.Bottom};
  FVisibleRowsArea = FRowsArea;
  const Integer clientBottom = FGrid->GetClientBounds().Bottom;
  const Integer rowCount = FGrid->DataController()->GetRowCount();
  // FitTopRowIndex starts from its search row, normal layouts start from the grid's top row, and
  // both are clamped to 0.
  const Integer start = std::max(FSearch == tsNone ? FGrid->TopRowIndex() : FSearchRowIndex, 0);
  const bool backward = FSearch == tsBackward;
  Integer y = FRowsArea.Bottom;
  // A backward search walks toward row 0 but still stacks rows downward from y, so only the counts
  // matter in that pass.
  for (Integer r = start; backward ? r >= 0 : r < rowCount; backward ? --r : ++r) {
    // Only a backward start can be past the last row. With no data, the start clamps to 0, this
    // skips it, and the loop ends at -1.
    if (r >= rowCount) continue;
    AddRow(r, y);
    ++FRowCount;
    // The row that crosses the client bottom is kept in FRows and FRowCount but not counted as
    // visible. With the header ending at 20, rows 20 high and the client bottom at 100, four rows
    // are visible and a fifth is laid out.
    if (y > clientBottom) break;
    ++FVisibleRowCount;
    FVisibleRowsArea.Bottom = y;
  }
  // A single row taller than the space below the header still counts as one visible row.
  if (FRowCount > 0 && FVisibleRowCount == 0) FVisibleRowCount = 1;
}

void TcxLookupGridViewInfo::AddRow(Integer ARowIndex, Integer& Y) {
  TcxCustomDataController* controller = FGrid->DataController();
  auto* row = new TcxLookupGridRowViewInfo;
  FRows->Add(static_cast<TObject*>(row));
  row->RowIndex = ARowIndex;
  row->RecordIndex = controller->GetRowInfo(ARowIndex).RecordIndex;
  row->Focused = ARowIndex == controller->GetFocusedRowIndex();
  // Y comes in as the row's top and goes out as its bottom, including any bottom grid line.
  row->Bounds = {FHeaderBand.Left, Y, FHeaderBand.Right, Y + FRowHeight};
  row->ContentBounds = row->Bounds;
  const TcxGridLines lines = FGrid->Options()->GridLines();
  const Integer count = FColumns->Count();
  for (Integer i = 0; i < count; ++i) {
    auto* cell = new TcxLookupGridCellViewInfo;
    row->Add(static_cast<TObject*>(cell));
    cell->Bounds = {FColumns->Items(i)->Bounds.Left, Y, FColumns->Items(i)->Bounds.Right, Y + FRowHeight};
    cell->ContentBounds = cell->Bounds;
    cell->Index = i;
    cell->IsFocused = i == FGrid->FocusedColumnIndex();
    const bool last = i == count - 1;
    // glBoth and glVertical put a right line on every cell; glHorizontal puts one only on the last
    // cell, so the grid's right edge is closed.
    const bool lined = lines == glBoth || lines == glVertical || (lines == glHorizontal && last);
    if (!lined) continue;
    // The last cell's line belongs to the row, so the row's content shrinks. For other cells the
    // line is taken out of the cell's own content width.
    if (last) {
      row->ContentBounds.Right -= LineWidth();
      row->Borders += bRight;
    } else {
      cell->ContentBounds.Right -= LineWidth();
      cell->Borders += bRight;
    }
  }
  bool bottomLine = lines == glBoth || lines == glHorizontal;
  // For glVertical, a closing line is drawn only under the last data row, in a normal layout, and
  // only when that row does not end exactly at the client bottom.
  if (lines == glVertical)
    bottomLine = ARowIndex == controller->GetRowCount() - 1 && FSearch == tsNone &&
                 row->Bounds.Bottom != FGrid->GetClientBounds().Bottom;
  if (bottomLine) {
    // The line adds to the row's height but not to its cells, so with height 20 and width 1 the
    // rows advance by 21.
    row->Bounds.Bottom += LineWidth();
    row->Borders += bBottom;
  }
  FRowsArea.Bottom = row->Bounds.Bottom;
  Y = row->Bounds.Bottom;
  // Cells are laid out only after the row's geometry is final, because CalculateCell uses their
  // ContentBounds.
  for (Integer i = 0; i < count; ++i) CalculateCell(row, row->Items(i));
}

void TcxLookupGridViewInfo::RecalculateRow(TcxLookupGridRowViewInfo* ARow) {
  // Geometry is kept; only focus, highlight colours and cell content are redone.
  ARow->Focused = ARow->RowIndex == FGrid->DataController()->GetFocusedRowIndex();
  for (Integer i = 0; i < ARow->Count(); ++i) CalculateCell(ARow, ARow->Items(i));
}

void TcxLookupGridViewInfo::CalculateCell(TcxLookupGridRowViewInfo* ARow, TcxLookupGridCellViewInfo* ACell) {
  TcxCustomDataController* controller = FGrid->DataController();
  TcxLookupGridColumn* column = FGrid->Columns()->Items(ACell->Index);
  TcxLookupGridColumnViewInfo* info = FColumns->Items(ACell->Index);
  // Only the focused row is highlighted when it is also selected, and its focused cell keeps the
  // content colours. The style is the column's, so its colours are set again before each cell.
  const bool highlighted = controller->IsRowSelected(ARow->RowIndex) && ARow->Focused && !ACell->IsFocused;
  info->Style->SetColor(highlighted ? HighlightColor() : ContentColor());
  info->Style->SetTextColor(highlighted ? HighlightTextColor() : ContentTextColor());
  TcxCustomEditProperties* properties = ColumnProperties(column);
  // Each pass builds a new editor view info for the cell and drops the previous one.
  std::unique_ptr<TcxContainerViewInfo> viewInfo = properties->ViewInfoClass()();
  ACell->EditViewInfo.reset(static_cast<TcxCustomEditViewInfo*>(viewInfo.release()));
  BeginColumnViewData(info, column);
  ScopeExit end([&] { EndColumnViewData(info, column); });
  // When the properties' edit value source is nonzero, the controller's display text is shown;
  // otherwise the raw value is.
  const Variant value = properties->EditValueSource(false) != 0
                            ? Variant(controller->GetDisplayText(ARow->RecordIndex, ACell->Index))
                            : controller->GetValue(ARow->RecordIndex, ACell->Index);
  TcxCanvas* canvas = Canvas();
  // The editor lays out inside the content inset by one pixel per side, which the +2 in
  // CalculateRows accounts for, and then computes the display text into the same view info.
  info->EditViewData->ComputeLayout(canvas, cxRectInflate(ACell->ContentBounds, -1, -1), {-1, -1}, cxmbNone,
                                    TShiftState{}, ACell->EditViewInfo.get(), false);
  info->EditViewData->CalculateDisplayText(canvas, value, ACell->EditViewInfo.get());
}

void TcxLookupGridViewInfo::CalculateFillers() {
  const TRect client = FGrid->GetClientBounds();
  // The right filler spans the full client height beside a band narrower than the client.
  FRightFiller = FHeaderBand.Right < client.Right ? TRect{FHeaderBand.Right, client.Top, client.Right, client.Bottom}
                                                  : TRect{};
  // With no column width the bottom filler starts at the client top; otherwise it starts below the
  // last row, or below the header when there are no rows.
  const Integer rowsBottom = FHeaderBand.Right > FHeaderBand.Left ? std::max(FRowsArea.Bottom, FHeaderBand.Bottom)
                                                                  : client.Top;
  FBottomFiller = rowsBottom < client.Bottom ? TRect{client.Left, rowsBottom, client.Right, client.Bottom} : TRect{};
}

// The wanted row is kept when a forward layout from it reaches the bottom. Otherwise the last row
// it showed becomes the end of a backward pass. With rows 0..9, four fitting and a wanted row of
// 8, rows 8 and 9 show, the backward pass from 9 fits 9..6, and 6 is returned. The view info is
// left holding the search pass's rows.
Integer TcxLookupGridViewInfo::FitTopRowIndex(Integer ATopRowIndex) {
  ScopeExit reset([this] { FSearch = tsNone; });
  FSearch = tsForward;
  FSearchRowIndex = ATopRowIndex;
  CalculateLayout();
  if (cxRectIsEmpty(FBottomFiller)) return ATopRowIndex;
  FSearch = tsBackward;
  FSearchRowIndex =
      std::min(ATopRowIndex + FVisibleRowCount - 1, FGrid->DataController()->GetRowCount() - 1);
  CalculateLayout();
  // The clamp to 0 covers data with fewer rows than fit.
  return std::max(FSearchRowIndex - FVisibleRowCount + 1, 0);
}

// --- the painter ------------------------------------------------------------------------------------------

TcxLookupGridPainter::TcxLookupGridPainter(TcxCustomLookupGrid* AGrid) : FGrid(AGrid) {}

TcxLookupGridPainter::~TcxLookupGridPainter() = default;

TcxCanvas* TcxLookupGridPainter::DrawingCanvas() {
  // The control's canvas draws only while the control paints; layout
  // measures on the screen.
  if (FPainting) return FGrid->cxCanvas();
  // Created once on first use and kept for later measurements.
  if (!FScreenCanvas) FScreenCanvas = std::make_unique<TcxScreenCanvas>();
  return FScreenCanvas.get();
}

void TcxLookupGridPainter::InvalidateGrid() { FGrid->Invalidate(); }

void TcxLookupGridPainter::PaintAll() {
  // The ScopeExit clears the flag even if painting throws. The frame goes first because PaintFrame
  // clips the canvas to the client bounds for all the content.
  FPainting = true;
  ScopeExit painted([this] { FPainting = false; });
  PaintFrame();
  PaintContent();
}

void TcxLookupGridPainter::PaintFrame() {
  TcxCanvas* canvas = DrawingCanvas();
  // The border is drawn only when the last layout recorded a nonzero frame width; the clip applies
  // either way.
  if (FGrid->ViewInfo()->FrameWidth() != 0) FLookAndFeelPainter->DrawControlBorder(canvas, FGrid->GetBounds());
  canvas->IntersectClip(FGrid->GetClientBounds());
}

void TcxLookupGridPainter::PaintContent() {
  PaintHeaders();
  PaintFillers();
  PaintRows();
}

void TcxLookupGridPainter::PaintHeaders() {
  TcxLookupGridViewInfo* viewInfo = FGrid->ViewInfo();
  if (cxRectIsEmpty(viewInfo->HeaderBand())) return;
  TcxCanvas* canvas = DrawingCanvas();
  for (Integer i = 0; i < viewInfo->Columns()->Count(); ++i) {
    TcxLookupGridColumnViewInfo* column = viewInfo->Columns()->Items(i);
    // The header text area is the inner rect less 2 pixels per side. A sort arrow takes its width
    // from the right, clamped so text never inverts. For text 10..40 and an arrow width of 16, the
    // arrow gets 24..40 and the text 10..24.
    TRect text = cxRectInflate(FLookAndFeelPainter->HeaderInnerRect(column->Bounds, column->Borders), -2, -2);
    TRect arrow;
    if (column->SortOrder != soNone) {
      arrow = {text.Right - FLookAndFeelPainter->SortArrowAreaSize().X, text.Top, text.Right, text.Bottom};
      text.Right = std::max(arrow.Left, text.Left);
    }
    FLookAndFeelPainter->DrawHeader(canvas, column->Bounds, text, column->Neighbors, column->Borders, cxbsNormal,
                                    column->HeaderAlignment, VAlignCenter, false, true, column->Text,
                                    viewInfo->HeaderFont(), viewInfo->HeaderTextColor(), viewInfo->HeaderColor(),
                                    nullptr);
    if (column->SortOrder != soNone)
      FLookAndFeelPainter->DrawSortArrow(canvas, arrow, column->SortOrder == soAscending);
  }
}

void TcxLookupGridPainter::PaintFillers() {
  TcxCanvas* canvas = DrawingCanvas();
  // Both fillers take the grid's colour; empty ones are skipped.
  canvas->SetBrushColor(FGrid->Color());
  TcxLookupGridViewInfo* viewInfo = FGrid->ViewInfo();
  for (const TRect& filler : {viewInfo->RightFiller(), viewInfo->BottomFiller()})
    if (!cxRectIsEmpty(filler)) canvas->Canvas->FillRect(filler);
}

void TcxLookupGridPainter::PaintRows() {
  TcxLookupGridViewInfo* viewInfo = FGrid->ViewInfo();
  if (cxRectIsEmpty(viewInfo->RowsArea())) return;
  for (Integer i = 0; i < viewInfo->Rows()->Count(); ++i) PaintRow(viewInfo->Rows()->Items(i));
}

void TcxLookupGridPainter::FillBorders(const TRect& R, TcxBorders ABorders) {
  TcxLookupGridViewInfo* viewInfo = FGrid->ViewInfo();
  DrawingCanvas()->FillBorders(R, viewInfo->LineColor(), viewInfo->LineWidth(), ABorders);
}

// Each cell's own lines and content are drawn first, then the row's lines (the last cell's right
// line and the bottom line). The focus frame comes last, and only while the grid has focus or is
// in popup mode.
void TcxLookupGridPainter::PaintRow(TcxLookupGridRowViewInfo* ARow) {
  for (Integer i = 0; i < ARow->Count(); ++i) {
    FillBorders(ARow->Items(i)->Bounds, ARow->Items(i)->Borders);
    PaintCell(ARow->Items(i));
  }
  FillBorders(ARow->Bounds, ARow->Borders);
  if (ARow->Focused && (FGrid->Focused() || FGrid->IsPopupMode())) DrawingCanvas()->DrawFocusFrame(ARow->ContentBounds);
}

void TcxLookupGridPainter::PaintCell(TcxLookupGridCellViewInfo* ACell) {
  TcxCanvas* canvas = DrawingCanvas();
  ACell->EditViewInfo->DrawTo(canvas);
  // The strip that the editor's layout leaves free around its content.
  canvas->FillBorders(ACell->ContentBounds, ACell->EditViewInfo->FillColor, 1, cxBordersAll);
  // Grid lines go on last, over the cell's full bounds.
  FillBorders(ACell->Bounds, ACell->Borders);
}
