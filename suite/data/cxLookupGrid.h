// The small read-only grid that a lookup editor drops down: a header row,
// one row per row of its own data controller, a focused row and (without
// RowSelect) a focused column, vertical scrolling by whole rows, sorting by
// header clicks and a popup mode in which the focused row follows the mouse
// and a click or Enter asks the owner to close the drop-down.
#pragma once

#include <memory>

#include "platform/rtl/OwnedObject.h"
#include "platform/rtl/LockScope.h"
#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxLookupGridColumn.h"
#include "suite/data/cxLookupGridViewInfo.h"
#include "suite/data/cxUpdateControlInfo.h"
#include "suite/foundation/cxControl.h"
#include "suite/foundation/cxTimer.h"

using TcxLookupGridItemChosenEvent = TDelegate<void(TObject* Sender, bool AAccepted)>;

// What lies under a point of the grid.
enum TcxLookupGridHitKind { lghNone = 0, lghHeader = 1, lghRow = 2 };

// The only pending-change bit in use: the grid needs a new layout.
inline constexpr Byte cxLookupGridLayoutChanged = 1;

class TcxCustomLookupGrid : public TcxControl {
  VXN_DECLARE_CLASS(TcxCustomLookupGrid)

 public:
  explicit TcxCustomLookupGrid(TComponent* AOwner);
  ~TcxCustomLookupGrid() override;
  void BeforeDestruction() override;
  void Loaded() override;

  void LockChanges();
  // Ends a lock: the outermost end runs the data controller's pass and the
  // pending layout, which may reach handlers that raise; the lock ends all
  // the same.
  void UnlockChanges();
  // Ends a lock without the pass or the layout (they wait for the next end
  // of a lock): for a scope left by an error, and for a column that goes.
  void UnlockChangesQuiet();
  // A lock for a scope: Close() ends it by UnlockChanges, where an error of
  // the handlers reaches the caller; a scope left by an error ends it quietly.
  auto LockChangesForScope() {
    LockChanges();
    return LockScope([this] { UnlockChanges(); }, [this] { UnlockChangesQuiet(); });
  }
  Integer LockCount() const { return FLockCount; }
  bool IsGridDestroying() const { return ComponentState().Contains(csDestroying); }

  void LocateHit(const TPoint& P, TcxLookupGridHitKind& AKind, Integer& ARowIndex, Integer& AColumnIndex);
  bool IsPointOnRow(const TPoint& P);
  // The height of the header and of the whole rows that fit in AHeight (at
  // least one, at most the data controller's rows).
  Integer HeightForRows(Integer AHeight);
  Integer RowsHeight(Integer ARowCount);
  bool IsRowVisible(Integer ARowIndex);
  void MakeRowVisible(Integer ARowIndex);
  void MakeFocusedRowVisible();
  void FocusRow(Integer ARowIndex);
  void FocusColumnIndex(Integer AIndex);
  void FocusColumn(TcxLookupGridColumn* AColumn);
  void SuppressMouseMoves(bool ASuppress);
  // The list drops down: from here on only a pointer that leaves where it
  // rests now leads the focused row.
  void RememberPointer();
  void ScrollTo(Integer ATopRowIndex);
  void SetTopRowIndex(Integer AIndex, bool ANoRepaint);

  TcxLookupGridColumns* Columns() const { return FColumns.get(); }
  TcxLookupGridOptions* Options() const { return FOptions.get(); }
  void SetOptions(TcxLookupGridOptions* Value) { FOptions->Assign(Value); }
  TcxCustomDataController* DataController() const { return FDataController.get(); }
  TcxLookupGridViewInfo* ViewInfo() const { return FViewInfo.get(); }
  TcxLookupGridPainter* Painter() const { return FPainter.get(); }
  TcxLookupGridColumn* FocusedColumn() const { return FFocusedColumn; }
  Integer FocusedColumnIndex() const { return FFocusedColumn ? FFocusedColumn->Index() : -1; }
  Integer FocusedRowIndex() const { return FDataController->GetFocusedRowIndex(); }
  Integer TopRowIndex() const { return FTopRowIndex; }
  bool PopupMode() const { return FPopupMode; }
  void SetPopupMode(bool Value);
  Byte AutoScrollDirection() const { return FAutoScrollDirection; }
  TcxTimer* AutoScrollTimer() const { return FAutoScrollTimer.get(); }

  TNotifyEvent OnGridClick;
  TcxLookupGridItemChosenEvent OnItemChosen;
  TNotifyEvent OnDataChanged;
  TNotifyEvent OnGridHook;

  // The grid's own operations a descendant replaces.
  virtual void ItemAdded(TcxLookupGridColumn* AColumn);
  virtual void MarkChanged(Byte AFlags);
  virtual void CreateViewInfoAndPainter();
  virtual void CreateDataController();
  virtual void DestroyViewInfoAndPainter();
  virtual void DestroyDataController();
  virtual void RowClick(Integer ARowIndex, Integer AColumnIndex, TShiftState AShift);
  virtual void HeaderClick(Integer AColumnIndex, TShiftState AShift);
  virtual TClass ColumnClass();
  virtual TClass ColumnsClass();
  // The columns object, of ColumnsClass, holding columns of ColumnClass.
  virtual std::unique_ptr<TcxLookupGridColumns> CreateColumns();
  virtual TClass DataControllerClass();
  virtual TcxCustomLookAndFeelPainterClass LookAndFeelPainterClass();
  virtual TClass PainterClass();
  virtual Integer ExtraTopPosition();
  virtual Integer ExtraBottomPosition();
  virtual TClass ViewInfoClass();
  virtual bool IsPopupMode() { return FPopupMode; }
  virtual void ItemRemoved(TcxLookupGridColumn* AColumn);
  virtual void ChangeAutoScroll(Byte ADirection);
  virtual void InvalidateFocusedRow();
  virtual void InvalidateRow(Integer ARowIndex, bool ARefresh);
  virtual void RefreshDisplay();
  virtual void DataChanged();
  virtual void ControllerLayoutChanged();
  virtual void FireGridClick();
  virtual void FireItemChosen(bool AAccepted);
  virtual void FireGridHook();
  virtual void FocusedRowChanged(Integer APrevRowIndex, Integer ARowIndex);
  virtual void RelayoutGrid();
  virtual void SelectionChanged(TcxSelectionChangedInfo* AInfo);
  virtual void DataControllerChanged(TcxUpdateControlInfo* AInfo);
  virtual void SetFocusedRowSelected(bool AValue);

  // The control's operations, open to the grid's own parts.
  Integer FrameWidth() override;

 protected:
  // A descendant's constructor calls this to make its columns and its data
  // controller of its own classes (the base constructor cannot ask for
  // them); the grid has no columns yet.
  void RecreateColumnsAndDataController();
  // What the arrow and page keys do to the focused row.
  void MoveFocus(bool ADown);
  void PageFocus(bool ADown);

  void Paint() override;
  void ReparentScrollBars() override;
  void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) override;
  void InitScrollBarsParameters() override;
  void ScrollContent(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) override;
  void HandleColorChange() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  bool AllowMouseDownWithoutFocus() override { return true; }
  void SizeChanged() override;
  void DragAndDropStateReset() override;
  void FocusChanged() override;
  void NotifyFontListeners() override;

 private:
  void ApplyPendingChanges();
  void NormalizeTopRow(Integer& AIndex);
  void PageUpTop();
  void PageDownTop();
  void AutoScrollTick(TObject* Sender);
  Integer LastFullyVisibleRowIndex() const;
  // A row's height with its horizontal grid line.
  Integer RowPitch() const;

  Byte FChangedFlags = 0;
  std::unique_ptr<TcxLookupGridColumns> FColumns;
  TcxLookupGridColumn* FFocusedColumn = nullptr;
  bool FPopupMode = false;
  Integer FLockCount = 0;
  std::unique_ptr<TcxLookupGridOptions> FOptions;
  std::unique_ptr<TcxLookupGridPainter> FPainter;
  Integer FMouseMoveSuppressCount = 0;
  TPoint FPointer{};  // where the list last saw the pointer, on the screen
  bool FRowPressed = false;
  Byte FAutoScrollDirection = 0;
  OwnedObject<TcxTimer> FAutoScrollTimer;
  Integer FTopRowIndex = 0;
  std::unique_ptr<TcxLookupGridViewInfo> FViewInfo;
  std::unique_ptr<TcxCustomDataController> FDataController;
};

void RegisterLookupGridClasses();
