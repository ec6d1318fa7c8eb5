// The calculated view of a data controller: the record list (the records
// that pass every filter, in sort order), the groups over it, the rows a
// control shows, and the focus, selection and saved expansion states. Every
// change is first marked as a bit of the change set; one recalculation pass
// then brings everything up to date and hands the controller its notices.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Sets.h"
#include "suite/data/cxDataFocusing.h"

class TcxCustomDataController;
class TcxCustomDataField;
class TcxDataExpandingInfos;
class TcxDataFocusingInfo;
class TcxDataGroups;
class TcxDataSelection;
class TcxGroupingFieldList;
class TcxSortingFieldList;
enum TcxDataSortOrder : int;

enum TcxDataControllerInfoChange {
  iccLoad,             // 0x001
  iccGrouping,         // 0x002
  iccSorting,          // 0x004
  iccFocusedRow,       // 0x008
  iccView,             // 0x010
  iccExpanding,        // 0x020
  iccResetFocusedRow,  // 0x040
  iccSelection,        // 0x080
  iccSummary,          // 0x100
  iccFocusedRecord,    // 0x200
};
using TcxDataControllerInfoChanges = TSet<TcxDataControllerInfoChange>;

struct TcxRowInfo {
  bool Expanded = false;
  Integer Level = 0;
  // A data row's record; for a group row the first record of its first leaf.
  Integer RecordIndex = -1;
};

class TcxCustomDataControllerInfo : public TObject {
  VXN_DECLARE_CLASS(TcxCustomDataControllerInfo)

 public:
  using TOwnerClass = TcxCustomDataController;

  explicit TcxCustomDataControllerInfo(TcxCustomDataController* AController);
  ~TcxCustomDataControllerInfo() override;

  // Drops selected entries whose record left the store.
  virtual void TruncateSelection();
  // The recalculation pass; the closing steps run also when a step raises.
  virtual void Recalculate();

  // Change markers.
  void Refresh();
  void ResetFocusedRow();
  void MarkChanged(bool AView);
  void ExpandingChanged();
  void FocusedRecordChanged(bool AChangedFlag);

  void BeginUpdate() { ++FLockCount; }
  void EndUpdate();
  // Ends an update without a pass: the changes wait for the next check.
  void CancelUpdate() { --FLockCount; }
  // Runs a pass when changes are pending and nothing locks the info.
  void CheckChanges();
  Integer LockCount() const { return FLockCount; }
  TcxDataControllerInfoChanges Changes() const { return FChanges; }
  bool InCalculation() const { return FInCalculation; }

  // The next pass saves these states of the groups too (a full update asks
  // for the expanded and selected groups).
  void ForceSaveStates(TcxDataExpandingInfoStates AStates) { FForcedSaveStates = AStates; }
  // The field goes: sorting, grouping, selection and saved states forget it.
  void RemoveField(TcxCustomDataField* AField);
  // A field's value type, stored text or compare mode changed.
  void FieldChanged(TcxCustomDataField* AField);
  void ChangeSorting(TcxCustomDataField* AField, TcxDataSortOrder AOrder);
  // Answers whether the number of sorting entries changed.
  bool ClearSorting(bool AKeepGroupedItems);
  // Expands or collapses a group; the rows follow.
  void ChangeExpanding(Integer AGroupIndex, bool AExpanded);

  // Focus.
  // Moves the focus to the row (clamped to -1 .. RowCount-1); nothing when
  // it is the focused row. Without force the controller may refuse.
  void ChangeFocusedRow(Integer ARowIndex, bool AForce);
  // The row that shows the focused record (its group row when the focus is
  // on one), expanding what hides it; -1 when the record is not listed.
  // Without make-visible a hidden record or group answers the row of its
  // visible ancestor.
  Integer FindFocusedRow(bool AMakeVisible = true);
  bool IsFocusing() const { return FFocusing; }
  bool InCanFocus() const { return FInCanFocus; }

  // Record list.
  Integer GetRecordListCount() const { return static_cast<Integer>(FRecordList.size()); }
  // EListError for a position outside the list.
  Integer GetRecordListRecordIndex(Integer APosition) const;
  // -1 when the record is not in the list.
  Integer GetRecordListIndex(Integer ARecordIndex) const;

  // Rows.
  bool IsGrouped() const;
  Integer GetRowCount() const;
  void CheckRowIndex(Integer ARowIndex) const;
  TcxRowInfo GetRowInfo(Integer ARowIndex) const;
  Integer GetRowIndexByRecordIndex(Integer ARecordIndex, bool AMakeVisible);
  Integer GetNearestRowIndex(Integer ARowIndex) const;
  // The level of a data row: the number of grouping fields.
  Integer DataLevel() const;

  TcxCustomDataController* DataController() const { return FController; }
  TcxDataGroups* Groups() const { return FGroups.get(); }
  TcxDataExpandingInfos* ExpandingInfos() const { return FExpandingInfos.get(); }
  TcxDataFocusingInfo* FocusingInfo() const { return FFocusingInfo.get(); }
  TcxDataFocusingInfo* PrevFocusingInfo() const { return FPrevFocusingInfo.get(); }
  TcxGroupingFieldList* GroupingFieldList() const { return FGroupingFieldList.get(); }
  TcxSortingFieldList* SortingFieldList() const { return FSortingFieldList.get(); }
  TcxSortingFieldList* TotalSortingFieldList() const { return FTotalSortingFieldList.get(); }
  TcxDataSelection* Selection() const { return FSelection.get(); }

 private:
  void GroupingChanged(TObject* Sender);
  void SortingChanged(TObject* Sender);
  void SelectionChanged(TObject* Sender);
  void LoadRecordList();
  void SortRecordList();
  void BuildGroups();
  void FocusFirstAfterSort();
  void SaveStates();
  void RestoreStates();
  void RestoreGroupStates();
  void UpdateSelectionRowIndexes();
  // Gives every selected entry its row (-1 for a hidden data row); with the
  // flag hidden data rows are dropped.
  void RepairSelectionRows(bool ADropHidden);
  // Orders the groups by the sorting summary item; focus and selection
  // follow their groups.
  void SortGroupsBySummary();
  // The record-list position of every store record (-1 when not listed).
  std::vector<Integer> ListIndexesOfRecords() const;
  void SyncFocusedRow(bool ASortingPending, bool AMakeVisible);
  void HandOverChanges();
  void RunPass();

  TcxDataControllerInfoChanges FChanges;
  TcxDataExpandingInfoStates FForcedSaveStates;
  TcxCustomDataController* FController;
  std::unique_ptr<TcxDataGroups> FGroups;
  std::unique_ptr<TcxDataExpandingInfos> FExpandingInfos;
  bool FExpanding = false;
  bool FFocusing = false;
  std::unique_ptr<TcxDataFocusingInfo> FFocusingInfo;
  std::unique_ptr<TcxGroupingFieldList> FGroupingFieldList;
  bool FInCanFocus = false;
  bool FInCalculation = false;
  Integer FLockCount = 0;
  std::unique_ptr<TcxDataFocusingInfo> FPrevFocusingInfo;
  std::vector<Integer> FRecordList;
  std::unique_ptr<TcxDataSelection> FSelection;
  std::unique_ptr<TcxSortingFieldList> FSortingFieldList;
  std::unique_ptr<TcxSortingFieldList> FTotalSortingFieldList;
};
