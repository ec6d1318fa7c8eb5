/*
 * Implements a grid that shows the rows of a data controller under a header of columns, either on
 * its own or, in popup mode, as a drop-down list whose focus stays with its editor. The data
 * controller owns the rows, the focus, the selection and the sort order; the grid turns keys,
 * clicks and pointer moves into calls on it, and it hears back through OnUpdateControl, which
 * DataControllerChanged turns into row repaints or a full relayout. Layout requests collect in
 * FChangedFlags through MarkChanged and run only while FLockCount is zero, so every LockChanges
 * needs a matching UnlockChanges or UnlockChangesQuiet. FTopRowIndex is the first row shown; in
 * grid mode the controller holds only a window of records, and scrolling past either end of it
 * moves that window instead. The grid reports to its owner through OnDataChanged, OnGridClick,
 * OnItemChosen and OnGridHook.
 */
#include "suite/data/cxLookupGrid.h"

#include <algorithm>

#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/TypInfo.h"
#include "platform/win/Input.h"
#include "platform/win/WinUser.h"

VXN_IMPLEMENT_CLASS(TcxCustomLookupGrid, TcxControl)

TcxCustomLookupGrid::TcxCustomLookupGrid(TComponent* AOwner) : TcxControl(AOwner) {
  FColumns = CreateColumns();
  FOptions = std::make_unique<TcxLookupGridOptions>(this);
  CreateViewInfoAndPainter();
  CreateDataController();
  SetColor(clWindow);
  SetParentColor(false);
  SetWidth(250);
  SetHeight(200);
  SetWantedKeys({wkArrows});
}

// The auto-scroll timer is stopped here as well as in the destructor, so no tick can reach a grid
// that is being torn down.
void TcxCustomLookupGrid::BeforeDestruction() {
  ChangeAutoScroll(0);
  TcxControl::BeforeDestruction();
}

TcxCustomLookupGrid::~TcxCustomLookupGrid() {
  ChangeAutoScroll(0);
  // Mended: the columns go first and leave the data controller while it
  // still exists (freed after it, each would tell a freed controller); the
  // grid lays nothing out any more meanwhile.
  ++FLockCount;
  // Unhooked first, so notices the controller sends while the columns and the controller go away
  // never reach DataControllerChanged.
  FDataController->OnUpdateControl = nullptr;
  FColumns.reset();
  DestroyDataController();
  DestroyViewInfoAndPainter();
  FOptions.reset();
}

// Once streaming has finished, the layout is rebuilt from the loaded settings.
void TcxCustomLookupGrid::Loaded() {
  TcxControl::Loaded();
  MarkChanged(cxLookupGridLayoutChanged);
}

// --- changes ----------------------------------------------------------------------------------------------

void TcxCustomLookupGrid::LockChanges() {
  // Locks nest: the grid lock and the controller's update lock rise together, and UnlockChanges
  // undoes both.
  ++FLockCount;
  FDataController->BeginUpdating();
}

void TcxCustomLookupGrid::UnlockChanges() {
  {
    // The count drops even if EndUpdating throws. In that case the exception skips
    // ApplyPendingChanges and the flags stay pending.
    ScopeExit unlocked([this] { --FLockCount; });
    FDataController->EndUpdating();
  }
  ApplyPendingChanges();
}

void TcxCustomLookupGrid::UnlockChangesQuiet() {
  // Ends the lock without applying the pending flags; they run on the next MarkChanged or
  // UnlockChanges that finds the grid unlocked.
  FDataController->DataControllerInfo()->CancelUpdate();
  --FLockCount;
}

void TcxCustomLookupGrid::MarkChanged(Byte AFlags) {
  FChangedFlags |= AFlags;
  ApplyPendingChanges();
}

void TcxCustomLookupGrid::ApplyPendingChanges() {
  // Under a lock, flags only accumulate, so many changes made inside LockChanges/UnlockChanges
  // give a single relayout.
  if (FChangedFlags == 0 || FLockCount != 0) return;
  // The flags are cleared on the way out even if the relayout throws, so a failed relayout is not
  // repeated by the next call.
  ScopeExit clear([this] { FChangedFlags = 0; });
  // Only the lowest three flag bits lead to a relayout; any other bit is cleared with no effect.
  if (FChangedFlags & (1 | 2 | 4)) RelayoutGrid();
}

void TcxCustomLookupGrid::CreateViewInfoAndPainter() {
  FPainter = std::make_unique<TcxLookupGridPainter>(this);
  FPainter->SetLookAndFeelPainter(LookAndFeelPainterClass());
  FViewInfo = std::make_unique<TcxLookupGridViewInfo>(this);
}

void TcxCustomLookupGrid::DestroyViewInfoAndPainter() {
  FViewInfo.reset();
  FPainter.reset();
}

void TcxCustomLookupGrid::CreateDataController() {
  TClass controllerClass = DataControllerClass();
  // The class must exist, descend from TcxCustomDataController and have an owner factory; anything
  // else raises EInvalidCast before any controller is made.
  if (!controllerClass || !controllerClass->InheritsFrom(TcxCustomDataController::StaticClass()) ||
      !controllerClass->OwnerFactory)
    throw EInvalidCast("Invalid class typecast");
  FDataController.reset(static_cast<TcxCustomDataController*>(controllerClass->OwnerFactory(this)));
  // The update handler is hooked only after Construct, so notices sent while the controller builds
  // itself do not reach the grid.
  FDataController->Construct();
  FDataController->OnUpdateControl = TcxUpdateControlEvent(this, &TcxCustomLookupGrid::DataControllerChanged);
}

void TcxCustomLookupGrid::DestroyDataController() { FDataController.reset(); }

std::unique_ptr<TcxLookupGridColumns> TcxCustomLookupGrid::CreateColumns() {
  return std::make_unique<TcxLookupGridColumns>(this, ColumnClass());
}

void TcxCustomLookupGrid::RecreateColumnsAndDataController() {
  // The columns are freed while the old controller still exists, because ItemRemoved hands each
  // one to it; the handler is unhooked so that the teardown causes no relayout.
  FDataController->OnUpdateControl = nullptr;
  FColumns.reset();
  DestroyDataController();
  FColumns = CreateColumns();
  CreateDataController();
}

TClass TcxCustomLookupGrid::ColumnClass() { return TcxLookupGridColumn::StaticClass(); }
TClass TcxCustomLookupGrid::ColumnsClass() { return TcxLookupGridColumns::StaticClass(); }
TClass TcxCustomLookupGrid::DataControllerClass() { return TcxLookupGridDataController::StaticClass(); }
TcxCustomLookAndFeelPainterClass TcxCustomLookupGrid::LookAndFeelPainterClass() { return GetPainter(); }
TClass TcxCustomLookupGrid::PainterClass() { return TcxLookupGridPainter::StaticClass(); }
TClass TcxCustomLookupGrid::ViewInfoClass() { return TcxLookupGridViewInfo::StaticClass(); }

Integer TcxCustomLookupGrid::ExtraTopPosition() {
  // In grid mode the scroll bar gets one extra position above the loaded rows while more records
  // lie before them, and ExtraBottomPosition adds one below while more lie after them.
  return FDataController->IsGridMode() && !FDataController->IsBOF() ? 1 : 0;
}

Integer TcxCustomLookupGrid::ExtraBottomPosition() {
  return FDataController->IsGridMode() && !FDataController->IsEOF() ? 1 : 0;
}

void TcxCustomLookupGrid::ItemAdded(TcxLookupGridColumn* AColumn) { FDataController->AddItem(AColumn); }

void TcxCustomLookupGrid::ItemRemoved(TcxLookupGridColumn* AColumn) {
  if (FDataController) FDataController->RemoveItem(AColumn);
  // A removed column cannot stay focused; the focus falls back to no column.
  if (FFocusedColumn == AColumn) FFocusedColumn = nullptr;
}

void TcxCustomLookupGrid::SetPopupMode(bool Value) {
  if (Value == FPopupMode) return;
  FPopupMode = Value;
  // A drop-down's list leaves the focus with its editor: a click that took
  // it would close the drop-down before the click chose its row.
  FocusOnClick = !Value;
  // The frame width depends on popup mode, so the layout is rebuilt.
  MarkChanged(cxLookupGridLayoutChanged);
}

Integer TcxCustomLookupGrid::FrameWidth() {
  return IsPopupMode() ? 0 : FPainter->LookAndFeelPainter()->ControlBorderWidth();
}

// --- layout and display -----------------------------------------------------------------------------------

void TcxCustomLookupGrid::RelayoutGrid() {
  // Passing the current top row refits it to the current row count and recalculates the layout
  // without a repaint, and RefreshDisplay then repaints once.
  SetTopRowIndex(FTopRowIndex, true);
  RefreshDisplay();
}

void TcxCustomLookupGrid::RefreshDisplay() {
  // Without a window handle nothing is laid out or painted; the next relayout does that work.
  if (!HandleAllocated()) return;
  FViewInfo->CalculateLayout();
  Invalidate();
  RecalcScrollBars();
}

void TcxCustomLookupGrid::SetTopRowIndex(Integer AIndex, bool ANoRepaint) {
  // FitTopRowIndex may move the requested row, so the comparison with FTopRowIndex uses the fitted
  // value.
  AIndex = FViewInfo->FitTopRowIndex(AIndex);
  if (AIndex == FTopRowIndex) {
    // With an unchanged top row, only the layout is recalculated and nothing is repainted.
    FViewInfo->CalculateLayout();
    return;
  }
  FTopRowIndex = AIndex;
  // While the rows move under the pointer, a mouse move handled during the refresh is skipped
  // instead of refocusing a row; the release never takes the count below zero.
  SuppressMouseMoves(true);
  ScopeExit release([this] { SuppressMouseMoves(false); });
  if (!ANoRepaint) RefreshDisplay();
}

void TcxCustomLookupGrid::ScrollTo(Integer ATopRowIndex) {
  NormalizeTopRow(ATopRowIndex);
  if (ATopRowIndex != FTopRowIndex) SetTopRowIndex(ATopRowIndex, false);
}

void TcxCustomLookupGrid::NormalizeTopRow(Integer& AIndex) {
  const Integer visible = FViewInfo->VisibleRowCount();
  // In grid mode, a target outside the loaded rows scrolls the controller's window by the missing
  // amount. Example: with 20 rows, 8 visible and target 15, the window moves 3 records and the top
  // row becomes 12.
  if (FDataController->IsGridMode()) {
    const Integer rowCount = FDataController->GetRowCount();
    if (AIndex < 0) {
      if (!FDataController->IsBOF()) FDataController->Scroll(AIndex);
      AIndex = 0;
    } else if (AIndex < rowCount && AIndex > rowCount - visible) {
      if (!FDataController->IsEOF()) FDataController->Scroll(AIndex - (rowCount - visible));
      AIndex = rowCount - visible;
    } else if (AIndex >= rowCount) {
      if (!FDataController->IsEOF()) FDataController->Scroll(AIndex - rowCount + 1);
      AIndex = rowCount - 1;
    }
  }
  // Final clamp to 0 through row count minus 1; with no rows, min gives -1 and max turns it into
  // 0.
  AIndex = std::max(std::min(AIndex, FDataController->GetRowCount() - 1), 0);
}

// Can go past the last existing row when the final page is not full.
Integer TcxCustomLookupGrid::LastFullyVisibleRowIndex() const {
  return FTopRowIndex + FViewInfo->VisibleRowCount() - 1;
}

void TcxCustomLookupGrid::PageUpTop() {
  const Integer visible = FViewInfo->VisibleRowCount();
  // A page moves by the visible count minus one, so one row stays in view: with the top at 10 and
  // 8 rows visible, paging down aims at 17. With fewer than 2 visible rows it moves by one.
  ScrollTo(visible < 2 ? FTopRowIndex - 1 : FTopRowIndex - visible + 1);
}

void TcxCustomLookupGrid::PageDownTop() {
  const Integer visible = FViewInfo->VisibleRowCount();
  ScrollTo(visible < 2 ? FTopRowIndex + 1 : FTopRowIndex + visible - 1);
}

Integer TcxCustomLookupGrid::RowPitch() const {
  const TcxGridLines lines = FOptions->GridLines();
  // Horizontal grid lines add their width to every row's step.
  return FViewInfo->RowHeight() + (lines == glBoth || lines == glHorizontal ? FViewInfo->LineWidth() : 0);
}

Integer TcxCustomLookupGrid::RowsHeight(Integer ARowCount) {
  // Example: a pitch of 18, a header 20 high and 5 rows give 110.
  return ARowCount * RowPitch() + (FViewInfo->HeaderBand().Bottom - FViewInfo->HeaderBand().Top);
}

Integer TcxCustomLookupGrid::HeightForRows(Integer AHeight) {
  const Integer header = FViewInfo->HeaderBand().Bottom - FViewInfo->HeaderBand().Top;
  const Integer pitch = RowPitch();
  // The height is rounded down to whole rows, with at least one row and no more than the
  // controller has. Example: a height of 130, a header of 20 and a pitch of 18 give 6 rows and
  // 128; with only 4 rows it gives 92. A pitch of zero gives one row.
  Integer rows = pitch > 0 ? (AHeight - header) / pitch : 0;
  if (rows <= 0) rows = 1;
  rows = std::min(rows, FDataController->GetRowCount());
  if (rows <= 0) rows = 1;
  return header + rows * pitch;
}

bool TcxCustomLookupGrid::IsRowVisible(Integer ARowIndex) {
  return FViewInfo->VisibleRowCount() > 0 && ARowIndex >= FTopRowIndex && ARowIndex <= LastFullyVisibleRowIndex();
}

void TcxCustomLookupGrid::MakeRowVisible(Integer ARowIndex) {
  if (FViewInfo->VisibleRowCount() == 0) return;
  // A row above the view becomes the top row; a row below it becomes the last fully visible one.
  // With 8 visible rows, row 20 scrolls the top to 13.
  if (ARowIndex < FTopRowIndex)
    ScrollTo(ARowIndex);
  else if (ARowIndex > LastFullyVisibleRowIndex())
    ScrollTo(ARowIndex - FViewInfo->VisibleRowCount() + 1);
}

void TcxCustomLookupGrid::MakeFocusedRowVisible() {
  // -1 means no row is focused, and then nothing scrolls.
  if (FocusedRowIndex() != -1) MakeRowVisible(FocusedRowIndex());
}

void TcxCustomLookupGrid::InvalidateFocusedRow() { InvalidateRow(FocusedRowIndex(), false); }

void TcxCustomLookupGrid::InvalidateRow(Integer ARowIndex, bool ARefresh) {
  // Only rows that are currently laid out can be repainted; for any other index, including -1,
  // nothing happens.
  TcxLookupGridRowViewInfo* row = FViewInfo->Rows()->FindByRowIndex(ARowIndex);
  if (!row) return;
  // With ARefresh, the row's view info is recalculated first so that the repaint uses current
  // content and state.
  if (ARefresh) FViewInfo->RecalculateRow(row);
  if (HandleAllocated()) InvalidateArea(row->Bounds, false);
}

void TcxCustomLookupGrid::Paint() {
  TcxControl::Paint();
  FPainter->PaintAll();
}

void TcxCustomLookupGrid::InitScrollBarsParameters() {
  const Integer top = ExtraTopPosition();
  // Range and position include the extra grid-mode positions. Example: in grid mode with 10 loaded
  // rows, neither at BOF nor at EOF, the range is 0 to 11 and a top row of 0 sits at position 1.
  SetScrollBarInfo(sbVertical, 0, top + FDataController->GetRowCount() + ExtraBottomPosition() - 1, 1,
                   FViewInfo->VisibleRowCount(), top + FTopRowIndex, true, true);
}

void TcxCustomLookupGrid::ScrollContent(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) {
  if (AKind != sbVertical) return;
  switch (ACode) {
    case scLineUp: ScrollTo(FTopRowIndex - 1); break;
    case scLineDown: ScrollTo(FTopRowIndex + 1); break;
    case scPageUp: PageUpTop(); break;
    case scPageDown: PageDownTop(); break;
    case scPosition:
      // In grid mode the thumb acts only when it is released. Position 0, the extra top position,
      // becomes ScrollTo(-1), which moves the controller's window back by one record. Without grid
      // mode the thumb scrolls as it is dragged.
      if (FDataController->IsGridMode()) ScrollTo(APosition - ExtraTopPosition());
      break;
    case scTrack:
      if (!FDataController->IsGridMode()) ScrollTo(APosition);
      break;
    default: break;
  }
  // The position is written back so that the bar shows the top row the grid actually reached, not
  // the one requested.
  APosition = ExtraTopPosition() + FTopRowIndex;
}

void TcxCustomLookupGrid::ReparentScrollBars() {
  TcxControl::ReparentScrollBars();
  RelayoutGrid();
}

void TcxCustomLookupGrid::LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) {
  TcxControl::LookAndFeelChanged(Sender, AChangedValues);
  // The new look-and-feel painter is set before the relayout, because row metrics may come from
  // it.
  FPainter->SetLookAndFeelPainter(LookAndFeelPainterClass());
  MarkChanged(cxLookupGridLayoutChanged);
}

void TcxCustomLookupGrid::HandleColorChange() {
  RelayoutGrid();
  TcxControl::HandleColorChange();
}

void TcxCustomLookupGrid::SizeChanged() {
  RelayoutGrid();
  TcxControl::SizeChanged();
}

void TcxCustomLookupGrid::DragAndDropStateReset() {
  // A reset drag stops the auto-scroll and clears the pressed row, so the next MouseUp chooses
  // nothing.
  ChangeAutoScroll(0);
  FRowPressed = false;
  TcxControl::DragAndDropStateReset();
}

void TcxCustomLookupGrid::FocusChanged() {
  // The focused row is repainted whenever the grid gains or loses focus.
  InvalidateFocusedRow();
  TcxControl::FocusChanged();
}

void TcxCustomLookupGrid::NotifyFontListeners() {
  TcxControl::NotifyFontListeners();
  RelayoutGrid();
}

// --- data controller notices ------------------------------------------------------------------------------

void TcxCustomLookupGrid::DataControllerChanged(TcxUpdateControlInfo* AInfo) {
  // The notice is dispatched by its runtime type; a kind not listed here is ignored.
  if (dynamic_cast<TcxDataChangedInfo*>(AInfo))
    DataChanged();
  else if (dynamic_cast<TcxLayoutChangedInfo*>(AInfo))
    ControllerLayoutChanged();
  else if (auto* focused = dynamic_cast<TcxFocusedRowChangedInfo*>(AInfo))
    FocusedRowChanged(focused->PrevFocusedRowIndex, focused->FocusedRowIndex);
  else if (auto* selection = dynamic_cast<TcxSelectionChangedInfo*>(AInfo))
    SelectionChanged(selection);
}

void TcxCustomLookupGrid::DataChanged() {
  RelayoutGrid();
  // The relayout comes first, so OnDataChanged handlers see the grid already showing the new data.
  if (OnDataChanged) OnDataChanged(this);
}

void TcxCustomLookupGrid::ControllerLayoutChanged() { RelayoutGrid(); }

void TcxCustomLookupGrid::FocusedRowChanged(Integer APrevRowIndex, Integer ARowIndex) {
  // When the new row is already in view, only the old and the new row are repainted; the old one
  // may be -1 or scrolled away, and InvalidateRow then skips it.
  if (IsRowVisible(ARowIndex)) {
    InvalidateRow(APrevRowIndex, true);
    InvalidateRow(ARowIndex, true);
  } else {
    RelayoutGrid();
    MakeFocusedRowVisible();
  }
}

void TcxCustomLookupGrid::SelectionChanged(TcxSelectionChangedInfo* AInfo) {
  // An empty change list gives no rows to repaint one by one, so the whole grid is laid out again.
  if (AInfo->Count() == 0) {
    RelayoutGrid();
    return;
  }
  for (Integer i = 0; i < AInfo->Count(); ++i) InvalidateRow(AInfo->RowIndexes(i), true);
}

void TcxCustomLookupGrid::SetFocusedRowSelected(bool AValue) { FDataController->ChangeFocusedRowSelected(AValue); }

void TcxCustomLookupGrid::FireGridClick() {
  if (OnGridClick) OnGridClick(this);
}

void TcxCustomLookupGrid::FireItemChosen(bool AAccepted) {
  if (OnItemChosen) OnItemChosen(this, AAccepted);
}

void TcxCustomLookupGrid::FireGridHook() {
  if (OnGridHook) OnGridHook(this);
}

// --- focus --------------------------------------------------------------------------------------------------

void TcxCustomLookupGrid::FocusRow(Integer ARowIndex) { FDataController->ChangeFocusedRowIndex(ARowIndex); }

void TcxCustomLookupGrid::FocusColumnIndex(Integer AIndex) {
  // With no columns nothing changes; otherwise the index is clamped, so Right on the last of 3
  // columns asks for index 3, gets 2 and changes nothing.
  if (FColumns->Count() == 0) return;
  AIndex = std::clamp(AIndex, 0, FColumns->Count() - 1);
  if (AIndex != FocusedColumnIndex()) FocusColumn(FColumns->Items(AIndex));
}

void TcxCustomLookupGrid::FocusColumn(TcxLookupGridColumn* AColumn) {
  // In row-select mode no single column is ever focused.
  if (FOptions->RowSelect()) AColumn = nullptr;
  if (AColumn == FFocusedColumn) return;
  FFocusedColumn = AColumn;
  MarkChanged(cxLookupGridLayoutChanged);
}

void TcxCustomLookupGrid::SuppressMouseMoves(bool ASuppress) {
  if (ASuppress)
    ++FMouseMoveSuppressCount;
  else if (FMouseMoveSuppressCount > 0)
    --FMouseMoveSuppressCount;
}

// --- keys -------------------------------------------------------------------------------------------------

void TcxCustomLookupGrid::PageFocus(bool ADown) {
  // The focused row is first brought into view, so that the comparisons below are made against the
  // page that is actually shown.
  MakeFocusedRowVisible();
  if (ADown) {
    // When the focus is already on the page's last row, the grid pages first. Example: with the
    // top at 0, 8 visible rows and focus on 3, Page Down focuses 7; pressed again, it moves the
    // top to 7 and focuses 14.
    if (FocusedRowIndex() == LastFullyVisibleRowIndex()) PageDownTop();
    FocusRow(LastFullyVisibleRowIndex());
  } else {
    if (FocusedRowIndex() == FTopRowIndex) PageUpTop();
    FocusRow(FTopRowIndex);
  }
}

void TcxCustomLookupGrid::MoveFocus(bool ADown) {
  const Integer focused = FocusedRowIndex();
  Integer target = focused + (ADown ? 1 : -1);
  if (FDataController->IsGridMode()) {
    // At the last loaded row in grid mode, the controller's window moves by one record; if it is
    // still not at EOF, the rows have shifted up by one, so the focus stays on the same index,
    // which now holds the next record.
    if (ADown && focused == FDataController->GetRowCount() - 1 && !FDataController->IsEOF()) {
      FDataController->Scroll(1);
      if (!FDataController->IsEOF()) --target;
    } else if (!ADown && focused == 0 && !FDataController->IsBOF()) {
      FDataController->Scroll(-1);
      if (!FDataController->IsBOF()) ++target;
    }
  }
  // The target is clamped to the loaded rows, and to 0 when there are none; the focused row is
  // then selected.
  FocusRow(std::clamp(target, 0, std::max(FDataController->GetRowCount() - 1, 0)));
  SetFocusedRowSelected(true);
}

void TcxCustomLookupGrid::KeyDown(Word& Key, TShiftState Shift) {
  // The base handler runs first and may change Key before the switch reads it.
  TcxControl::KeyDown(Key, Shift);
  switch (Key) {
    // Enter reports the choice as accepted only when some row is focused.
    case win::VK_RETURN: FireItemChosen(FocusedRowIndex() != -1); break;
    case win::VK_PRIOR:
    case win::VK_NEXT: PageFocus(Key == win::VK_NEXT); break;
    case win::VK_HOME:
    case win::VK_END:
      // Ctrl or row-select mode makes Home and End go to the first or last record; otherwise they
      // move the focus to the first or last column.
      if (Shift.Contains(ssCtrl) || FOptions->RowSelect()) {
        if (Key == win::VK_HOME)
          FDataController->GotoFirst();
        else
          FDataController->GotoLast();
      } else {
        FocusColumnIndex(Key == win::VK_HOME ? 0 : FColumns->Count() - 1);
        MakeFocusedRowVisible();
      }
      break;
    case win::VK_LEFT:
    case win::VK_RIGHT:
      FocusColumnIndex(FocusedColumnIndex() + (Key == win::VK_LEFT ? -1 : 1));
      MakeFocusedRowVisible();
      break;
    case win::VK_UP:
    case win::VK_DOWN: MoveFocus(Key == win::VK_DOWN); break;
    default: break;
  }
}

// --- mouse ------------------------------------------------------------------------------------------------

void TcxCustomLookupGrid::LocateHit(const TPoint& P, TcxLookupGridHitKind& AKind, Integer& ARowIndex,
                                    Integer& AColumnIndex) {
  // Each output starts at no hit, so a caller can test the row or column against -1.
  AKind = lghNone;
  ARowIndex = -1;
  AColumnIndex = -1;
  if (!cxRectPtIn(GetClientBounds(), P)) return;
  if (cxRectPtIn(FViewInfo->HeaderBand(), P)) {
    // Inside the header band, only a point within one column header counts as a hit; the gaps
    // between headers give no hit.
    for (Integer i = 0; i < FViewInfo->Columns()->Count(); ++i)
      if (cxRectPtIn(FViewInfo->Columns()->Items(i)->Bounds, P)) {
        AKind = lghHeader;
        AColumnIndex = i;
        return;
      }
    return;
  }
  if (!cxRectPtIn(FViewInfo->RowsArea(), P)) return;
  for (Integer i = 0; i < FViewInfo->Rows()->Count(); ++i) {
    TcxLookupGridRowViewInfo* row = FViewInfo->Rows()->Items(i);
    if (!cxRectPtIn(row->Bounds, P)) continue;
    // A point in a row but between its cells sets the row but leaves the kind lghNone. The cell
    // loop does not stop, so when cells overlap the last match wins.
    ARowIndex = row->RowIndex;
    for (Integer c = 0; c < row->Count(); ++c)
      if (P.X >= row->Items(c)->Bounds.Left && P.X < row->Items(c)->Bounds.Right) {
        AColumnIndex = c;
        AKind = lghRow;
      }
    return;
  }
}

bool TcxCustomLookupGrid::IsPointOnRow(const TPoint& P) {
  TcxLookupGridHitKind kind;
  Integer row, column;
  LocateHit(P, kind, row, column);
  // Tests the row, not the kind, so the gaps between cells count as on the row.
  return row != -1;
}

void TcxCustomLookupGrid::RowClick(Integer ARowIndex, Integer AColumnIndex, TShiftState) {
  if (ARowIndex != -1) FocusRow(ARowIndex);
  if (AColumnIndex != -1) FocusColumnIndex(AColumnIndex);
}

void TcxCustomLookupGrid::HeaderClick(Integer AColumnIndex, TShiftState AShift) {
  // Sorts only when the grid option allows sorting and the hit column itself allows it.
  if (!FOptions->ColumnSorting() || AColumnIndex == -1 || !FColumns->Items(AColumnIndex)->Sorting()) return;
  {
    // Mended: the lock ends after the sorting, so that an error of the
    // handlers that the new order reaches gets to the caller.
    auto lock = LockChangesForScope();
    TcxLookupGridColumn* column = FColumns->Items(AColumnIndex);
    if (AShift.Contains(ssCtrl)) {
      // Ctrl removes this column's sort order and leaves the others.
      column->SetSortOrder(soNone);
    } else {
      // The order is read before any sorting is cleared, so the toggle goes by the column's
      // earlier state: ascending becomes descending, and none or descending becomes ascending.
      // Without Shift the column becomes the only sort; with Shift it is added to the others.
      const TcxDataSortOrder order = column->SortOrder();
      if (!AShift.Contains(ssShift)) FDataController->ClearSorting(true);
      column->SetSortOrder(order == soAscending ? soDescending : soAscending);
    }
    lock.Close();
  }
  // Re-sorting can move the focused row, so it is scrolled back into view.
  MakeFocusedRowVisible();
}

void TcxCustomLookupGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  TcxLookupGridHitKind kind;
  Integer row, column;
  LocateHit({X, Y}, kind, row, column);
  if (kind == lghHeader) {
    HeaderClick(column, Shift);
  } else if (kind == lghRow) {
    RowClick(row, column, Shift);
    // Set only when the press lands on a row, so a MouseUp fires OnItemChosen only after a press
    // on a row.
    FRowPressed = true;
  }
}

void TcxCustomLookupGrid::RememberPointer() {
  win::POINT p{};
  win::GetCursorPos(&p);
  // Stored in screen coordinates, so a later report at the same spot counts as no movement.
  FPointer = {p.x, p.y};
}

void TcxCustomLookupGrid::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseMove(Shift, X, Y);
  // Holding the capture means a drag with the button down; such a drag is followed even in a grid
  // that is not in popup mode.
  const bool captured = HandleAllocated() && win::GetCapture() == Handle();
  // Mended: the display reports the pointer where it rests when the list
  // appears under it and when a window takes the capture, more than once;
  // the one move skipped after the drop-down let the next such report, read
  // after the keys, focus the row under the pointer, and Enter took that
  // row. Only a pointer that moves leads the focused row.
  const TPoint screen = HandleAllocated() ? ClientToScreen({X, Y}) : TPoint{X, Y};
  const bool moved = screen.X != FPointer.X || screen.Y != FPointer.Y;
  // The pointer is recorded even when the move is skipped below, so the next report compares
  // against where it really is.
  FPointer = screen;
  if (!captured && FMouseMoveSuppressCount > 0) {
    --FMouseMoveSuppressCount;
    return;
  }
  if (!captured && !moved) return;
  // Outside popup mode, a pointer that merely hovers moves no focus.
  if (!captured && !IsPopupMode()) return;
  TcxLookupGridHitKind kind;
  Integer row, column;
  LocateHit({X, Y}, kind, row, column);
  const TRect& visible = FViewInfo->VisibleRowsArea();
  // A drag that leaves the visible rows starts the auto-scroll: 1 scrolls up, 2 scrolls down.
  if (FRowPressed && captured && (Y < visible.Top || Y >= visible.Bottom)) {
    ChangeAutoScroll(Y < visible.Top ? 1 : 2);
    return;
  }
  ChangeAutoScroll(0);
  if (kind == lghRow) {
    FocusRow(row);
    SetFocusedRowSelected(true);
  }
}

void TcxCustomLookupGrid::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  ChangeAutoScroll(0);
  TcxLookupGridHitKind kind;
  Integer row, column;
  LocateHit({X, Y}, kind, row, column);
  // The flag is cleared whatever happens; the choice is accepted when the release also lands on a
  // row, including the gaps between its cells.
  const bool pressed = std::exchange(FRowPressed, false);
  if (pressed) FireItemChosen(row != -1);
}

void TcxCustomLookupGrid::ChangeAutoScroll(Byte ADirection) {
  // Asking again for the current direction keeps the running timer, so its ticks continue at their
  // usual pace.
  if (ADirection == FAutoScrollDirection) return;
  FAutoScrollTimer.reset();
  FAutoScrollDirection = ADirection;
  if (ADirection == 0) return;
  FAutoScrollTimer.reset(new TcxTimer(nullptr));
  // The grid moves every 50 milliseconds for as long as the direction stays set.
  FAutoScrollTimer->SetInterval(50);
  FAutoScrollTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomLookupGrid::AutoScrollTick));
}

void TcxCustomLookupGrid::AutoScrollTick(TObject*) {
  win::POINT cursor{};
  // The pointer is read anew on every tick, so the scrolling goes on while the mouse stands still
  // outside the rows.
  win::GetCursorPos(&cursor);
  const TPoint p = ScreenToClient({cursor.x, cursor.y});
  const TRect& visible = FViewInfo->VisibleRowsArea();
  Integer target;
  if (p.Y < visible.Top)
    target = FTopRowIndex - 1;
  else if (p.Y >= visible.Bottom)
    // Two rows past the last fully visible one: downwards the grid moves
    // two rows per tick, upwards one.
    target = FTopRowIndex + FViewInfo->VisibleRowCount() + 1;
  else
    return;
  // Example: with the top at 10 and 8 visible rows, the target is 19, and MakeRowVisible moves the
  // top to 12. Clamping keeps the target among the existing rows.
  target = std::clamp(target, 0, std::max(FDataController->GetRowCount() - 1, 0));
  FocusRow(target);
  MakeRowVisible(target);
  // The focus follows the auto-scroll, but the row is not marked as selected.
  SetFocusedRowSelected(false);
}

void RegisterLookupGridClasses() { RegisterLookupGridColumnClasses(); }
