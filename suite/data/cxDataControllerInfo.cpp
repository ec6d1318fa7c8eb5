/*
 * Keeps a data controller's derived view: the positions of the records that pass the filters, in
 * sorted order, the groups built over them, and the focus and selection expressed in rows. Edits
 * to fields, sorting, grouping, expansion, focus or selection only raise markers in FChanges.
 * CheckChanges starts a pass once no update lock is held and no pass is already running. RunPass
 * saves the expansion and selection states, then reloads, sorts and groups the list, restores
 * those states, finds the focused row again and computes the summaries. When a pass ends, normally
 * or by an error, HandOverChanges turns the markers into controller notices and clears them.
 */
#include "suite/data/cxDataControllerInfo.h"

#include <algorithm>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeExit.h"
#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDataConsts.h"
#include "suite/data/cxDataFilterCriteria.h"
#include "suite/data/cxDataFocusing.h"
#include "suite/data/cxDataLocateObjects.h"
#include "suite/data/cxDataProvider.h"
#include "suite/data/cxDataRecordReader.h"
#include "suite/data/cxDataSorting.h"
#include "suite/data/cxDataSummary.h"

VXN_IMPLEMENT_CLASS(TcxCustomDataControllerInfo, TObject)

namespace {

using InfoChanges = TcxDataControllerInfoChanges;

// Which notices each group of view changes gives the controller.
struct NoticeRule {
  InfoChanges When;
  TcxDataControllerNotification Notice;
};

// HandOverChanges raises a rule's notice when any marker of its group is set. For example,
// iccGrouping alone gives dcnData, and iccSorting together with iccSelection gives dcnLayout and
// dcnSelection.
const NoticeRule kNoticeRules[] = {
    {InfoChanges{iccSorting, iccView}, dcnLayout},
    {InfoChanges{iccLoad, iccGrouping, iccExpanding}, dcnData},
    {InfoChanges{iccFocusedRow, iccResetFocusedRow, iccFocusedRecord}, dcnFocus},
    {InfoChanges{iccSelection}, dcnSelection},
    {InfoChanges{iccSummary}, dcnSummary},
};

}  // namespace

// Creates the lists and wires their change events, so edits to grouping, sorting or selection only
// set markers and never run a pass directly; the total sorting list has no handler.
TcxCustomDataControllerInfo::TcxCustomDataControllerInfo(TcxCustomDataController* AController)
    : FController(AController) {
  FGroupingFieldList = std::make_unique<TcxGroupingFieldList>();
  FGroupingFieldList->OnChanged = TNotifyEvent(this, &TcxCustomDataControllerInfo::GroupingChanged);
  FSortingFieldList = std::make_unique<TcxSortingFieldList>();
  FSortingFieldList->OnChanged = TNotifyEvent(this, &TcxCustomDataControllerInfo::SortingChanged);
  FTotalSortingFieldList = std::make_unique<TcxSortingFieldList>();
  FGroups = std::make_unique<TcxDataGroups>(this);
  FExpandingInfos = std::make_unique<TcxDataExpandingInfos>();
  FFocusingInfo = std::make_unique<TcxDataFocusingInfo>(this);
  FPrevFocusingInfo = std::make_unique<TcxDataFocusingInfo>(this);
  // The selection object comes from the factory of the controller's selection class. A missing
  // factory, or an object that is not a TcxDataSelection, makes the constructor delete that object
  // and throw EInvalidCast.
  TClass selectionClass = FController->GetDataSelectionClass();
  TObject* selection = selectionClass && selectionClass->OwnerFactory ? selectionClass->OwnerFactory(FController)
                                                                      : nullptr;
  FSelection.reset(dynamic_cast<TcxDataSelection*>(selection));
  if (!FSelection) {
    delete selection;
    throw EInvalidCast("Invalid class typecast");
  }
  FSelection->OnChanged = TNotifyEvent(this, &TcxCustomDataControllerInfo::SelectionChanged);
}

TcxCustomDataControllerInfo::~TcxCustomDataControllerInfo() = default;

// --- change markers -----------------------------------------------------------

void TcxCustomDataControllerInfo::Refresh() {
  // A refresh always reloads the list. Summaries are marked unless deferred, and sorting and
  // grouping only when their lists hold fields, so an unsorted, ungrouped refresh skips
  // SortRecordList and BuildGroups.
  FChanges.Include(iccLoad);
  if (!FController->IsSummaryDeferred()) FChanges.Include(iccSummary);
  if (FSortingFieldList->Count() > 0) FChanges.Include(iccSorting);
  if (FGroupingFieldList->Count() > 0) FChanges.Include(iccGrouping);
  CheckChanges();
}

void TcxCustomDataControllerInfo::ResetFocusedRow() {
  // The focus record is reset from the source first, and the pass then finds the row for it.
  FChanges.Include(iccResetFocusedRow);
  FFocusingInfo->ResetFromSource();
  CheckChanges();
}

void TcxCustomDataControllerInfo::MarkChanged(bool AView) {
  // AView true marks a view change, which leads to the layout notice; false marks only the
  // summaries.
  FChanges.Include(AView ? iccView : iccSummary);
  CheckChanges();
}

// Does not check changes itself; ChangeExpanding calls CheckChanges afterwards. FExpanding lets
// GetRowIndexByRecordIndex and RunPass see that groups were opened during their own work.
void TcxCustomDataControllerInfo::ExpandingChanged() {
  FChanges.Include(iccExpanding);
  FExpanding = true;
}

// AChangedFlag flags the previous focus as changed; no pass starts from here.
void TcxCustomDataControllerInfo::FocusedRecordChanged(bool AChangedFlag) {
  FChanges.Include(iccFocusedRecord);
  if (AChangedFlag) FPrevFocusingInfo->Changed = true;
}

void TcxCustomDataControllerInfo::GroupingChanged(TObject*) {
  // Regrouping reorders the records and invalidates the summaries, so three markers are set; the
  // pass waits for the next CheckChanges.
  FChanges.Include(iccGrouping).Include(iccSorting).Include(iccSummary);
}

void TcxCustomDataControllerInfo::SortingChanged(TObject*) { FChanges.Include(iccSorting); }

void TcxCustomDataControllerInfo::SelectionChanged(TObject*) {
  FChanges.Include(iccSelection);
  // Selection changes affect the summaries only when the summary counts selected records only.
  if (FController->Summary() && FController->Summary()->SelectedRecordsOnly()) FChanges.Include(iccSummary);
}

// Markers gathered while FLockCount was above zero run here once it is back at zero.
void TcxCustomDataControllerInfo::EndUpdate() {
  --FLockCount;
  CheckChanges();
}

// A pass needs pending markers, no lock and no pass already running.
void TcxCustomDataControllerInfo::CheckChanges() {
  // Markers raised by the pass's own steps wait for its hand-over.
  if (!FChanges.Empty() && FLockCount == 0 && !FInCalculation) Recalculate();
}

void TcxCustomDataControllerInfo::RemoveField(TcxCustomDataField* AField) {
  FSortingFieldList->Remove(AField);
  // Removing a grouped field clears the selection, because group entries hold group indexes that
  // become invalid when the groups are rebuilt.
  if (FGroupingFieldList->IndexOf(AField) >= 0) FSelection->ClearAll();
  FGroupingFieldList->Remove(AField);
  // After the field is gone from both lists, the grouping fields take their sort orders from the
  // sorting list again.
  FGroupingFieldList->SyncSortOrders(FSortingFieldList.get());
  FTotalSortingFieldList->Remove(AField);
  FExpandingInfos->RemoveField(AField);
  CheckChanges();
}

// Any field change marks the view. Only a grouped field clears the selection, and the field's
// saved expansion items are dropped in both cases.
void TcxCustomDataControllerInfo::FieldChanged(TcxCustomDataField* AField) {
  FChanges.Include(iccView);
  FSortingFieldList->CheckField(AField);
  if (FGroupingFieldList->IndexOf(AField) >= 0) {
    FSelection->ClearAll();
    FGroupingFieldList->CheckField(AField);
  }
  FExpandingInfos->RemoveField(AField);
  CheckChanges();
}

void TcxCustomDataControllerInfo::ChangeSorting(TcxCustomDataField* AField, TcxDataSortOrder AOrder) {
  // The grouping list is synced right after, so a grouped field sorted here keeps the same order
  // in both lists.
  FSortingFieldList->ApplySortOrder(AField, AOrder);
  FGroupingFieldList->SyncSortOrders(FSortingFieldList.get());
  CheckChanges();
}

bool TcxCustomDataControllerInfo::ClearSorting(bool AKeepGroupedItems) {
  const Integer before = FSortingFieldList->Count();
  // Only sorting fields that are not also grouping fields are deleted. The loop runs backwards so
  // a deletion does not shift the indexes still to be visited. For example, sorting on A,B,C with
  // A grouped keeps only A and returns true.
  if (AKeepGroupedItems) {
    for (Integer i = FSortingFieldList->Count() - 1; i >= 0; --i)
      if (FGroupingFieldList->IndexOf(FSortingFieldList->Fields(i)) < 0) FSortingFieldList->Delete(i);
  } else {
    FSortingFieldList->Clear();
    FGroupingFieldList->SyncSortOrders(FSortingFieldList.get());
  }
  // The result is whether the count changed; clearing an empty list returns false and skips
  // SortingCleared.
  const bool changed = FSortingFieldList->Count() != before;
  if (changed) FController->SortingCleared();
  CheckChanges();
  return changed;
}

void TcxCustomDataControllerInfo::ChangeExpanding(Integer AGroupIndex, bool AExpanded) {
  // Out-of-range indexes, and a SetExpanded that reports no change, return without marking
  // anything.
  if (AGroupIndex < 0 || AGroupIndex >= FGroups->Count()) return;
  if (!FGroups->SetExpanded(AGroupIndex, AExpanded)) return;
  // Rows are renumbered at once, so row indexes are right even before the pass runs.
  FGroups->RenumberRows();
  ExpandingChanged();
  CheckChanges();
}

// --- record list and rows -----------------------------------------------------

Integer TcxCustomDataControllerInfo::GetRecordListRecordIndex(Integer APosition) const {
  // Throws EListError for positions outside the filtered list.
  if (APosition < 0 || APosition >= GetRecordListCount()) throw EListError(Format(SListIndexError, {APosition}));
  return FRecordList[static_cast<size_t>(APosition)];
}

// Linear search; returns -1 for a record filtered out of the list.
Integer TcxCustomDataControllerInfo::GetRecordListIndex(Integer ARecordIndex) const {
  for (size_t i = 0; i < FRecordList.size(); ++i)
    if (FRecordList[i] == ARecordIndex) return static_cast<Integer>(i);
  return -1;
}

bool TcxCustomDataControllerInfo::IsGrouped() const { return FGroups->Count() > 0; }

Integer TcxCustomDataControllerInfo::GetRowCount() const {
  // Grouped, the row count comes from the groups; ungrouped, each list position is one row.
  return IsGrouped() ? FGroups->RowCount() : GetRecordListCount();
}

void TcxCustomDataControllerInfo::CheckRowIndex(Integer ARowIndex) const {
  if (ARowIndex < 0 || ARowIndex >= GetRowCount())
    throw EcxInvalidDataControllerOperation(DataResourceText(cxSDataRowIndexError));
}

// Grouped, the groups give the row's level, expansion and list position. Ungrouped, the row equals
// the list position, and Level and Expanded keep TcxRowInfo's defaults.
TcxRowInfo TcxCustomDataControllerInfo::GetRowInfo(Integer ARowIndex) const {
  CheckRowIndex(ARowIndex);
  TcxRowInfo info;
  Integer listIndex = ARowIndex;
  if (IsGrouped()) FGroups->RowInfo(ARowIndex, info.Level, info.Expanded, listIndex);
  info.RecordIndex = GetRecordListRecordIndex(listIndex);
  return info;
}

// Returns -1 for records that are filtered out or in no group.
Integer TcxCustomDataControllerInfo::GetRowIndexByRecordIndex(Integer ARecordIndex, bool AMakeVisible) {
  const Integer listIndex = GetRecordListIndex(ARecordIndex);
  if (listIndex < 0 || !IsGrouped()) return listIndex;
  const Integer group = FGroups->GroupIndexOfListIndex(listIndex);
  if (group < 0) return -1;
  // FExpanding is cleared around DataRowOfGroup, so only groups opened by this call start a check.
  // The earlier value is then ORed back, so a running pass still sees earlier expansions.
  const bool expandingBefore = FExpanding;
  FExpanding = false;
  const Integer row = FGroups->DataRowOfGroup(group, listIndex, AMakeVisible);
  const bool expanded = FExpanding;
  FExpanding = FExpanding || expandingBefore;
  if (expanded) CheckChanges();
  return row;
}

// Picks a row to move to when ARowIndex goes away. Ungrouped, it takes the next row, else the
// previous. Grouped, it prefers a neighbour on the same level (next, then previous), then the
// previous row, then the next. Example: rows with levels 0,1,1 and row 2 going: no row 3, row 1
// has level 1, so 1.
Integer TcxCustomDataControllerInfo::GetNearestRowIndex(Integer ARowIndex) const {
  const Integer count = GetRowCount();
  const bool nextExists = ARowIndex + 1 < count;
  if (!IsGrouped()) return nextExists ? ARowIndex + 1 : ARowIndex - 1;
  const Integer level = GetRowInfo(ARowIndex).Level;
  if (nextExists && GetRowInfo(ARowIndex + 1).Level == level) return ARowIndex + 1;
  if (ARowIndex - 1 >= 0 && GetRowInfo(ARowIndex - 1).Level == level) return ARowIndex - 1;
  if (!nextExists) return ARowIndex - 1 >= 0 ? ARowIndex - 1 : ARowIndex;
  return ARowIndex + 1;
}

// Group levels run from 0 to DataLevel()-1, and data rows sit on DataLevel(). For example, two
// grouping fields give groups on levels 0 and 1 and data on level 2.
Integer TcxCustomDataControllerInfo::DataLevel() const { return FGroupingFieldList->Count(); }

// --- the pass -----------------------------------------------------------------

void TcxCustomDataControllerInfo::TruncateSelection() {
  // Drops data-row entries that name records at or past the current record count. Group entries,
  // Level -1, are left for later repair.
  if (FSelection->Count() == 0) return;
  const Integer recordCount = FController->GetRecordCount();
  if (recordCount == 0) {
    FSelection->Clear();
    return;
  }
  // Mended: a grid-mode selection is the data set's bookmarks, with as many
  // entries as bookmarks that name no record of the window; none is dropped.
  if (FController->IsGridMode()) return;
  // Nothing is dropped during a delete that is not a reload, or when keys are supported without
  // smart refresh.
  if (FController->IsDeleting() && !FController->IsReloading()) return;
  if (FController->SupportsKeys() && !FController->IsSmartRefresh()) return;
  FSelection->RemoveEntriesIf(
      [recordCount](const TcxDataSelectionEntry& e) { return e.Level != -1 && e.RecordIndex >= recordCount; });
}

// Rebuilds the list as the identity 0..count-1 and then filters it in place. A record stays only
// if it passes every active filter: the filter-record handler (never in grid mode), the
// incremental text filter and the filter criteria.
void TcxCustomDataControllerInfo::LoadRecordList() {
  const Integer count = FController->GetRecordCount();
  FRecordList.resize(static_cast<size_t>(count));
  for (Integer i = 0; i < count; ++i) FRecordList[static_cast<size_t>(i)] = i;

  const bool byEvent = !FController->IsGridMode() && FController->HasFilterRecordHandler();
  const bool byText = FController->HasIncrementalFilter();
  TcxDataFilterCriteria* filter = FController->Filter();
  const bool byCriteria = filter && filter->IsFiltering();
  if (!byEvent && !byText && !byCriteria) return;

  // The tests run from the last record to the first; the record being edited
  // always stays.
  const Integer edited = FController->Provider()->EditingRecordIndex();
  // The keep flags are separate from the list, so the compaction after the loop is one stable pass
  // that preserves record order. For example, records 0..4 with 1 and 3 rejected leave 0,2,4.
  std::vector<bool> keep(FRecordList.size(), true);
  for (Integer i = count - 1; i >= 0; --i) {
    const Integer record = FRecordList[static_cast<size_t>(i)];
    if (record == edited) continue;
    if ((byEvent && !FController->DoFilterRecord(record)) || (byText && !FController->MatchesIncrementalFilter(record)) ||
        (byCriteria && !filter->RecordPassesFilter(record)))
      keep[static_cast<size_t>(i)] = false;
  }
  size_t kept = 0;
  for (size_t i = 0; i < FRecordList.size(); ++i)
    if (keep[i]) FRecordList[kept++] = FRecordList[i];
  FRecordList.resize(kept);

  // When nothing was filtered out, selection and focus stay as they are. Otherwise entries of
  // filtered records go, and a pending refocus request becomes a lost focus that SyncFocusedRow
  // resolves later.
  if (static_cast<Integer>(kept) == count) return;
  FSelection->DropFilteredOut();
  if (FController->RefocusAfterFilter()) {
    FController->SetRefocusAfterFilter(false);
    FController->SetFocusLost(true);
  }
}

void TcxCustomDataControllerInfo::Recalculate() {
  RunPass();
  // The notices of a pass that went through are delivered at once; those of
  // a pass left by an error wait for the next check.
  FController->CheckChanges();
}

// Works from a copy of the markers taken at the start, so markers raised by its own steps are
// handed over without rerunning any step. Expansion is still read live from FChanges.
void TcxCustomDataControllerInfo::RunPass() {
  // FInCalculation keeps CheckChanges from nesting a pass while the steps raise markers.
  FInCalculation = true;
  // Cleared so that close sees only groups opened during this pass.
  FExpanding = false;
  // The closing steps run whatever happens in the steps before them; the
  // summaries are computed only over a pass that went through.
  bool closed = false;
  // The closed guard makes it run once: just before the summaries on success, or from the scope
  // exit after an error.
  auto close = [&] {
    if (closed) return;
    closed = true;
    FExpandingInfos->Clear();
    // Expanding in this pass or before it moved the rows of the selection.
    if (FExpanding || FChanges.Contains(iccExpanding)) UpdateSelectionRowIndexes();
    if (FChanges.Contains(iccSorting) || FChanges.Contains(iccExpanding)) FController->RefreshPrevSelection();
  };
  // Runs on success and on exceptions. It clears FInCalculation and converts the markers into
  // notices, so even a failed pass leaves no markers behind.
  ScopeExit handOver([&] {
    close();
    FInCalculation = false;
    HandOverChanges();
  });

  FController->CheckGridModeBuffer();
  TComponent* owner = FController->Owner();
  // Summaries are skipped while the owner component is being read or the owner is being destroyed.
  const bool ownerReading = owner && owner->ComponentState().Contains(csReading);
  const bool summaries = FChanges.Contains(iccSummary) && !ownerReading && !FController->IsOwnerDestroying();
  TcxDataSummary* summary = FController->Summary();
  const bool selectedOnly = summary && summary->SelectedRecordsOnly();
  // States are saved before the list is rebuilt, because SaveStates reads the old groups and list
  // positions.
  SaveStates();

  const InfoChanges changes = FChanges;
  const bool reordered = changes.Contains(iccGrouping) || changes.Contains(iccSorting);
  if (changes.Contains(iccLoad)) LoadRecordList();
  // Footer summaries are computed from the freshly loaded list before sorting. With selected-only
  // summaries, all of the work waits until the selection is settled.
  if (summaries && summary && !selectedOnly) summary->CalculateFooterPhase();
  if (reordered) SortRecordList();
  // Groups are built over the sorted list, which is ordered by the grouping fields first, so equal
  // group values lie next to each other.
  if (changes.Contains(iccGrouping)) BuildGroups();
  if (reordered) {
    // The focus moves to the first row before the saved expansion and selection are restored.
    FocusFirstAfterSort();
    RestoreStates();
  } else if (changes.Contains(iccLoad) && !FController->IsGridMode()) {
    // A reload without re-sorting moves the records left in the list to new
    // positions: the selected rows follow their records.
    RepairSelectionRows(false);
  }
  // After any change to the list, the focus is searched again and its groups are opened. After
  // expansion alone, the search runs without opening groups.
  if (reordered || changes.Contains(iccLoad) || changes.Contains(iccResetFocusedRow))
    SyncFocusedRow(changes.Contains(iccSorting), true);
  else if (FChanges.Contains(iccExpanding))
    SyncFocusedRow(false, false);
  if (reordered) FController->CheckBookmark(-1);
  close();
  // Selected-only summaries run in full here, now that the selection rows are settled; otherwise
  // only the group phase is left.
  if (summaries && summary) {
    if (selectedOnly)
      summary->RunCalculation();
    else
      summary->CalculateGroupPhase();
    if (FController->HasGroupSummarySorting()) SortGroupsBySummary();
  }
}

void TcxCustomDataControllerInfo::SortGroupsBySummary() {
  // Only the groups of one grouping level are ordered; each is known by the
  // first position of its range, which their order does not change.
  if (FGroups->LevelCount() != 1) {
    FController->SortGroupsBySummary();
    return;
  }
  // Each group's Begin is recorded before the controller reorders them, and newIndexOf then maps
  // old group indexes to new ones. For example, begins 0,5,9 reordered to 9,0,5 give newIndexOf =
  // {1,2,0}.
  std::vector<Integer> beginOf;
  for (Integer i = 0; i < FGroups->Count(); ++i) beginOf.push_back(FGroups->Items(i).Begin);
  FController->SortGroupsBySummary();
  // Mended: the selected groups and the focused row follow their groups to
  // their new rows; a focus that moves is announced.
  if (static_cast<Integer>(beginOf.size()) != FGroups->Count()) return;
  bool moved = false;
  std::vector<Integer> newIndexOf(beginOf.size(), -1);
  for (Integer i = 0; i < FGroups->Count(); ++i) {
    const auto old = std::find(beginOf.begin(), beginOf.end(), FGroups->Items(i).Begin);
    if (old == beginOf.end()) continue;
    newIndexOf[static_cast<size_t>(old - beginOf.begin())] = i;
    if (old - beginOf.begin() != i) moved = true;
  }
  if (!moved) return;
  // Group entries, Level -1, keep a group index in RecordIndex, which is remapped here; their rows
  // are recomputed next.
  for (Integer i = 0; i < FSelection->Count(); ++i) {
    TcxDataSelectionEntry& entry = FSelection->MutableEntry(i);
    if (entry.Level == -1 && entry.RecordIndex >= 0 && entry.RecordIndex < static_cast<Integer>(newIndexOf.size()))
      entry.RecordIndex = newIndexOf[static_cast<size_t>(entry.RecordIndex)];
  }
  RepairSelectionRows(false);
  if (FFocusingInfo->RowIndex == -1) return;
  // A focused group row stays on its group, a data row on its record.
  Integer row = -1;
  const Integer listIndex = GetRecordListIndex(FFocusingInfo->RecordIndex);
  // A focus on a group level takes the row of the group on that level that holds the focused
  // record. A data-level focus uses FindFocusedRow without opening groups.
  if (listIndex >= 0 && FFocusingInfo->Level >= 0 && FFocusingInfo->Level < DataLevel()) {
    const Integer group = FGroups->GroupIndexOfListIndex(listIndex, FFocusingInfo->Level);
    row = group >= 0 ? FGroups->Items(group).RowIndex : -1;
  } else if (listIndex >= 0) {
    row = FindFocusedRow(false);
  }
  if (row == FFocusingInfo->RowIndex) return;
  // The previous focus holds what was last announced.
  FFocusingInfo->RowIndex = row;
  if (row != -1) FFocusingInfo->Level = GetRowInfo(row).Level;
  // Only the marker is raised; the running pass hands it over as a focus notice.
  FChanges.Include(iccFocusedRow);
}

// --- sorting and grouping -----------------------------------------------------

void TcxCustomDataControllerInfo::SortRecordList() {
  // The total order is the grouping fields followed by the sorting fields not already present. It
  // is built even in grid mode or for an empty list, where no records are reordered.
  FTotalSortingFieldList->Clear();
  FTotalSortingFieldList->AppendMissing(FGroupingFieldList.get());
  FTotalSortingFieldList->AppendMissing(FSortingFieldList.get());
  if (FController->IsGridMode() || FRecordList.empty()) return;
  FController->BeginSortFields();
  // The scope exit closes the BeginSortFields bracket also when a comparison or the custom sort
  // throws.
  ScopeExit reset([this] { FController->EndSortFields(); });
  // A custom data source that orders its records itself replaces the sort.
  TcxCustomDataProvider* provider = FController->Provider();
  if (FController->IsProviderMode() && provider->IsCustomSorting()) {
    provider->CustomSort();
    return;
  }
  TcxCustomDataController* controller = FController;
  SortIndexes(FRecordList, [controller](Integer a, Integer b) { return controller->CompareRecords(a, b); });
}

void TcxCustomDataControllerInfo::BuildGroups() {
  std::vector<TcxCustomDataField*> fields;
  for (Integer i = 0; i < FGroupingFieldList->Count(); ++i) fields.push_back(FGroupingFieldList->Fields(i));
  // With nothing to compare, Build gets no comparer.
  if (fields.empty() || FRecordList.empty()) {
    FGroups->Build(fields, FRecordList, nullptr);
    return;
  }
  FController->BeginSortFields();
  ScopeExit reset([this] { FController->EndSortFields(); });
  TcxCustomDataController* controller = FController;
  // CompareGroupRecords decides, level by level, whether two neighbouring records fall into the
  // same group.
  FGroups->Build(fields, FRecordList, [controller](Integer a, Integer b, Integer level) {
    return controller->CompareGroupRecords(a, b, level);
  });
}

// --- focus ----------------------------------------------------------------------

void TcxCustomDataControllerInfo::ChangeFocusedRow(Integer ARowIndex, bool AForce) {
  const Integer rowCount = GetRowCount();
  // Requests are clamped to the rows. For example, with 10 rows a request for 12 focuses row 9,
  // and anything below -1 becomes -1, meaning no focus.
  ARowIndex = std::clamp(ARowIndex, -1, rowCount - 1);
  if (ARowIndex == FFocusingInfo->RowIndex) return;
  FFocusing = true;
  ScopeExit focusing([this] { FFocusing = false; });
  // The previous focus is captured only on the first change since the last handover, so several
  // moves within one pass report the row they started from.
  if (!FChanges.Contains(iccFocusedRow)) FPrevFocusingInfo->Assign(*FFocusingInfo);

  // AForce skips CanFocusRecord; SyncFocusedRow forces, while FocusFirstAfterSort and a lost focus
  // ask.
  bool allowed = AForce;
  {
    // Also when the controller refuses by raising, the focus is left
    // consistent with the rows.
    ScopeExit settle([&] {
      const Integer count = GetRowCount();
      for (TcxDataFocusingInfo* focus : {FFocusingInfo.get(), FPrevFocusingInfo.get()})
        if (focus->RowIndex >= count) focus->RowIndex = -1;
      if (allowed || FPrevFocusingInfo->RowIndex != -1) {
        FFocusingInfo->DeriveFromRow();
        // Mended: the row is found again before it is clamped to the row
        // count (finding it may open its group and add rows), and it gives
        // the focus its level (a data row found for a group row's focus kept
        // the group's level).
        if (FFocusingInfo->RowIndex != -1 &&
            GetRowInfo(FFocusingInfo->RowIndex).RecordIndex != FFocusingInfo->RecordIndex) {
          const Integer found = FindFocusedRow();
          FFocusingInfo->RowIndex = std::clamp(found, -1, GetRowCount() - 1);
          if (FFocusingInfo->RowIndex != -1) FFocusingInfo->Level = GetRowInfo(FFocusingInfo->RowIndex).Level;
        }
      }
    });
    if (!allowed) {
      // The controller is asked about the target row's record, or -1 for no focus; FInCanFocus
      // stays set only for that call.
      const Integer record = ARowIndex == -1 ? -1 : GetRowInfo(ARowIndex).RecordIndex;
      FInCanFocus = true;
      ScopeExit inCanFocus([this] { FInCanFocus = false; });
      allowed = FController->CanFocusRecord(record);
    }
    if (allowed) {
      FController->FocusedRowChangingHook(ARowIndex);
      FFocusingInfo->RowIndex = ARowIndex;
    }
  }
  // A settled focus equal to the previous one announces nothing. Otherwise the focus markers are
  // raised, plus the summary marker under single selection with selected-only summaries.
  if (FFocusingInfo->IsEqual(*FPrevFocusingInfo)) return;
  FChanges.Include(iccFocusedRow).Include(iccFocusedRecord);
  if (FController->IsSingleSelection() && FController->Summary() && FController->Summary()->SelectedRecordsOnly())
    FChanges.Include(iccSummary);
  FController->FocusedRowChanged(FPrevFocusingInfo->RowIndex, FFocusingInfo->RowIndex);
}

// Maps the focused record to a row. Ungrouped, that is its list position. Grouped, a focus on a
// group level or with level -1, whose record opens its leaf group, gives a group row; otherwise it
// gives the record's data row.
Integer TcxCustomDataControllerInfo::FindFocusedRow(bool AMakeVisible) {
  const Integer record = FFocusingInfo->RecordIndex;
  if (record < 0) return -1;
  const Integer listIndex = GetRecordListIndex(record);
  if (listIndex < 0 || !IsGrouped()) return listIndex;
  const Integer leaf = FGroups->GroupIndexOfListIndex(listIndex);
  if (leaf < 0) return -1;
  const Integer level = FFocusingInfo->Level;
  const bool groupLevel = level >= 0 && level < DataLevel();
  if ((groupLevel || level == -1) && listIndex == FGroups->Items(leaf).Begin) {
    // Up from the leaf while each group is its parent's first child.
    Integer group = leaf;
    // Level -1 climbs as far as the first-child chain goes. A group level stops at that level, or
    // earlier when the parent's Begin differs from the group's index.
    while (!groupLevel || FGroups->Items(group).Level > level) {
      const Integer parent = FGroups->ParentOf(group);
      if (parent < 0 || FGroups->Items(parent).Begin != group) break;
      group = parent;
    }
    // A hidden group shares the row of its visible ancestor.
    if (AMakeVisible) FGroups->ExpandPath(group, false);
    return FGroups->Items(group).RowIndex;
  }
  const Integer row = FGroups->DataRowOfGroup(leaf, listIndex, AMakeVisible);
  // When DataRowOfGroup finds no row, the leaf group's row is returned instead.
  return row >= 0 ? row : FGroups->Items(leaf).RowIndex;
}

// Compares the row the focused record has now with the row the focus holds. That row is stale when
// it lies past the end or shows another record or level.
void TcxCustomDataControllerInfo::SyncFocusedRow(bool ASortingPending, bool AMakeVisible) {
  const Integer row = FindFocusedRow(AMakeVisible);
  const Integer focused = FFocusingInfo->RowIndex;
  bool stale = focused >= GetRowCount();
  if (focused >= 0 && !stale) {
    const TcxRowInfo info = GetRowInfo(focused);
    stale = info.RecordIndex != FFocusingInfo->RecordIndex || info.Level != FFocusingInfo->Level;
  }
  if (row != focused) {
    // A differing row moves the focus only if there was none or it is stale, and the move is
    // forced so CanFocusRecord is not asked.
    if (focused < 0 || stale) ChangeFocusedRow(row, true);
  } else if (stale) {
    // The same row now shows the record on another level (the grouping
    // depth changed): the focus takes the row's level.
    FFocusingInfo->DeriveFromRow();
  }
  // After sorting, a previous row beyond the new row count would name no row, so it is reset.
  if (ASortingPending && FPrevFocusingInfo->RowIndex >= GetRowCount()) FPrevFocusingInfo->RowIndex = -1;
  // A focus lost while filtering, set by LoadRecordList, is resolved here. The flag is cleared
  // whenever this branch is taken, even when the move to row 0 is skipped.
  if (FController->FocusLost() && FFocusingInfo->RowIndex == -1 && !FController->IsNewItemRowFocused()) {
    FController->SetFocusLost(false);
    // Mended: a record being inserted takes the focus itself; moving the
    // focus elsewhere from inside the pass would post (and so drop) it while
    // the rows are being worked out.
    if (!FController->IsLocating() && !FController->Provider()->IsInserting()) {
      FFocusingInfo->Clear();
      ChangeFocusedRow(0, false);
    }
  }
}

void TcxCustomDataControllerInfo::FocusFirstAfterSort() {
  // Acts only with dcoFocusFirstAfterSort, outside notifications, and after a sorting or grouping
  // change or a source activation.
  if (!FController->Options().Contains(dcoFocusFirstAfterSort) || FController->IsNotifying()) return;
  if (!FController->SortingChangedFlag() && !FController->GroupingChangedFlag() && !FController->SourceActivated())
    return;
  FController->SetSourceActivated(false);
  // The focus is cleared and moved to row 0, with CanFocusRecord asked; any selection is then
  // cleared.
  FFocusingInfo->Clear();
  ChangeFocusedRow(0, false);
  if (FSelection->Count() > 0) FSelection->ClearAll();
}

// --- saved states -------------------------------------------------------------

void TcxCustomDataControllerInfo::SaveStates() {
  // Forced states are used once and then reset. Expansion is saved when dcoKeepStates is set and
  // the list reloads or regroups. Selection is saved when something is selected and the rows move.
  TcxDataExpandingInfoStates states = FForcedSaveStates;
  FForcedSaveStates = {};
  const bool reloads = FChanges.Contains(iccLoad) || FChanges.Contains(iccGrouping);
  if (FController->Options().Contains(dcoKeepStates) && reloads) states.Include(ssExpanded);
  if (FSelection->Count() > 0 && (reloads || FChanges.Contains(iccSorting) || FChanges.Contains(iccExpanding)))
    states.Include(ssSelected);
  if (FSelection->Count() == 0) states.Exclude(ssSelected);
  // A set equal to the one already saved keeps the earlier snapshot, which has not been cleared.
  if (states == FExpandingInfos->SaveStates()) return;
  FExpandingInfos->Clear();
  FExpandingInfos->SetSaveStates(states);
  std::vector<TcxCustomDataField*> fields;
  for (Integer i = 0; i < FGroupingFieldList->Count(); ++i) fields.push_back(FGroupingFieldList->Fields(i));
  // Nothing further is saved without states, with no records, or when the grouping fields differ
  // from the ones the current groups were built with. The set itself is still stored, and
  // RestoreStates compares it against the field list.
  if (states.Empty() || fields != FGroups->FieldList() || FController->GetRecordCount() == 0) return;
  for (TcxCustomDataField* field : fields) FExpandingInfos->AddField(field);

  const bool alwaysExpanded = FController->Options().Contains(dcoGroupsAlwaysExpanded);
  const Integer recordCount = FController->GetRecordCount();
  // Selected groups are found through their entries, which hold a group index in RecordIndex.
  std::vector<bool> groupSelected(static_cast<size_t>(FGroups->Count()), false);
  for (Integer i = 0; i < FSelection->Count(); ++i) {
    const TcxDataSelectionEntry& entry = FSelection->Entries(i);
    if (entry.Level == -1 && entry.RecordIndex >= 0 && entry.RecordIndex < FGroups->Count())
      groupSelected[static_cast<size_t>(entry.RecordIndex)] = true;
  }
  // hiddenLevel skips the subgroups of a collapsed group. For example, with A (level 0,
  // collapsed), A1 (level 1) and B (level 0), A1 is skipped because its level is above A's, and B
  // resets the level.
  Integer hiddenLevel = -1;
  for (Integer i = 0; i < FGroups->Count(); ++i) {
    const TcxDataGroupInfo& group = FGroups->Items(i);
    if (hiddenLevel >= 0 && group.Level > hiddenLevel) continue;
    hiddenLevel = group.Expanded ? -1 : group.Level;
    TcxDataExpandingInfoStates state;
    if (group.Expanded && !alwaysExpanded) state.Include(ssExpanded);
    if (states.Contains(ssSelected) && groupSelected[static_cast<size_t>(i)]) state.Include(ssSelected);
    // A collapsed, unselected group has nothing to restore. An expanded group is saved even with
    // an empty state.
    if (state.Empty() && !group.Expanded) continue;
    const Integer listIndex = FGroups->FirstListIndex(i);
    if (listIndex >= GetRecordListCount()) continue;
    const Integer record = FRecordList[static_cast<size_t>(listIndex)];
    // The old list may name records the store no longer has.
    if (record < 0 || record >= recordCount) continue;
    // The group is saved by its record's value, which the locate record can
    // hold whatever the field's type; a locate of a group sorted by display
    // text compares the texts of that value.
    FExpandingInfos->AddItem(group.Level, FController->GetFieldValue(record, FGroups->Fields(group.Level)), state);
  }
}

void TcxCustomDataControllerInfo::RestoreStates() {
  // With dcoGroupsAlwaysExpanded, every group is opened before anything saved is applied.
  if (FController->Options().Contains(dcoGroupsAlwaysExpanded)) FGroups->ExpandAll();
  const TcxDataExpandingInfoStates states = FExpandingInfos->SaveStates();
  if (states.Empty()) return;
  std::vector<TcxCustomDataField*> fields;
  for (Integer i = 0; i < FGroupingFieldList->Count(); ++i) fields.push_back(FGroupingFieldList->Fields(i));
  // Saved states apply only to the grouping they were taken under; otherwise a saved selection is
  // cleared outright.
  if (FExpandingInfos->FieldList() != fields) {
    if (states.Contains(ssSelected)) FSelection->Clear();
    return;
  }
  const Integer dataLevel = DataLevel();
  // Entries on any level other than the data level are removed, group entries included;
  // RestoreGroupStates adds back the saved groups.
  FSelection->RemoveEntriesIf(
      [dataLevel](const TcxDataSelectionEntry& e) { return e.Level != dataLevel; });
  if (IsGrouped()) {
    RestoreGroupStates();
  } else if (states.Contains(ssSelected) && !FController->IsGridMode()) {
    RepairSelectionRows(false);
  }
  // An anchor on a row that is no longer selected is dropped.
  const Integer anchor = FSelection->AnchorRowIndex();
  if (anchor != -1 && !FSelection->IsRowSelected(anchor)) FSelection->ClearAnchor();
}

// Each saved item is found again by locating a record with the item's value at its level, then
// climbing from that record's leaf group to the group on the saved level.
void TcxCustomDataControllerInfo::RestoreGroupStates() {
  const TcxDataExpandingInfoStates states = FExpandingInfos->SaveStates();
  const bool alwaysExpanded = FController->Options().Contains(dcoGroupsAlwaysExpanded);
  // Runs also if a locate throws; with dcoGroupsAlwaysExpanded the rows are not renumbered here.
  ScopeExit repair([&] {
    if (!alwaysExpanded) FGroups->RenumberRows();
    // Data rows inside collapsed or missing groups go.
    RepairSelectionRows(true);
  });
  TcxDataControllerGroupLocateObject locate(FController);
  TcxValueDefUnboundReader reader;
  std::vector<bool> groupSelected(static_cast<size_t>(FGroups->Count()), false);
  const std::vector<Integer> parents = FGroups->ParentIndexes();
  const std::vector<Integer> leafOf = FGroups->LeafIndexesOfListIndexes(GetRecordListCount());
  const std::vector<Integer> listIndexOf = ListIndexesOfRecords();
  for (Integer i = 0; i < FExpandingInfos->Count(); ++i) {
    const TcxDataExpandingInfo& item = FExpandingInfos->Items(i);
    if (item.Level >= FGroups->LevelCount()) continue;
    // Values beyond the item's level are dropped before this level's value is set. Items were
    // saved in group order, so a parent's value is read before its children's.
    reader.TruncateValues(item.Level);
    reader.SetValue(FExpandingInfos->Fields(item.Level)->ValueDef(), item.Value);
    locate.AssignLevel(item.Level);
    locate.ReadData(&reader);
    const Integer record = locate.FindRecordIndex();
    if (record < 0) continue;
    // The group of the saved level that holds the record found.
    const Integer listIndex =
        record < static_cast<Integer>(listIndexOf.size()) ? listIndexOf[static_cast<size_t>(record)] : -1;
    Integer group = listIndex < 0 ? -1 : leafOf[static_cast<size_t>(listIndex)];
    while (group >= 0 && FGroups->Items(group).Level > item.Level) group = parents[static_cast<size_t>(group)];
    if (group < 0) continue;
    if (item.State.Contains(ssExpanded) && states.Contains(ssExpanded)) FGroups->SetExpanded(group, true);
    // groupSelected keeps two saved items that resolve to the same group from adding it twice.
    if (item.State.Contains(ssSelected) && !groupSelected[static_cast<size_t>(group)]) {
      groupSelected[static_cast<size_t>(group)] = true;
      FSelection->InsertEntry(-1, 0, -1, group);
    }
  }
}

void TcxCustomDataControllerInfo::UpdateSelectionRowIndexes() { RepairSelectionRows(false); }

// Inverse of FRecordList: record index to list position, -1 for filtered records. For example,
// list {4,1} with 5 records gives {-1,1,-1,-1,0}.
std::vector<Integer> TcxCustomDataControllerInfo::ListIndexesOfRecords() const {
  const Integer recordCount = FController->GetRecordCount();
  std::vector<Integer> listIndexOf(static_cast<size_t>(std::max(recordCount, 0)), -1);
  for (Integer p = 0; p < GetRecordListCount(); ++p) {
    const Integer record = FRecordList[static_cast<size_t>(p)];
    if (record >= 0 && record < recordCount) listIndexOf[static_cast<size_t>(record)] = p;
  }
  return listIndexOf;
}

void TcxCustomDataControllerInfo::RepairSelectionRows(bool ADropHidden) {
  if (FSelection->Count() == 0) return;
  // One look-up table per call keeps this linear in the records and the
  // entries, however many rows are selected.
  const Integer recordCount = FController->GetRecordCount();
  const std::vector<Integer> listIndexOf = ListIndexesOfRecords();
  const std::vector<Integer> leafOf =
      IsGrouped() ? FGroups->LeafIndexesOfListIndexes(GetRecordListCount()) : std::vector<Integer>();
  // Gives a record's data row, or -1 when the record is out of range, filtered out or has no row
  // in DataRowOfGroup.
  auto rowOf = [&](Integer record) -> Integer {
    if (record < 0 || record >= recordCount) return -1;
    const Integer p = listIndexOf[static_cast<size_t>(record)];
    if (p < 0 || !IsGrouped()) return p;
    const Integer leaf = leafOf[static_cast<size_t>(p)];
    return leaf < 0 ? -1 : FGroups->DataRowOfGroup(leaf, p, false);
  };
  for (Integer i = 0; i < FSelection->Count(); ++i) {
    TcxDataSelectionEntry& entry = FSelection->MutableEntry(i);
    if (entry.Level != -1)
      entry.RowIndex = rowOf(entry.RecordIndex);
    else if (entry.RecordIndex >= 0 && entry.RecordIndex < FGroups->Count())
      entry.RowIndex = FGroups->Items(entry.RecordIndex).RowIndex;
  }
  // Only data entries left without a row are removed; group entries stay even with row -1.
  if (ADropHidden)
    FSelection->RemoveEntriesIf([](const TcxDataSelectionEntry& e) { return e.Level != -1 && e.RowIndex < 0; });
  // The rows have changed, so the entries are sorted again.
  FSelection->Sort();
}

// Turns the markers into notices through kNoticeRules and adds the sorting and grouping notices
// from the controller's flags. It clears the markers before giving the notices to the controller,
// then clears the controller's pass flags.
void TcxCustomDataControllerInfo::HandOverChanges() {
  TcxDataControllerNotifications notices;
  for (const NoticeRule& rule : kNoticeRules)
    if (!(FChanges * rule.When).Empty()) notices.Include(rule.Notice);
  if (FController->SortingChangedFlag()) notices.Include(dcnSorting);
  if (FController->GroupingChangedFlag()) notices.Include(dcnGrouping);
  FChanges = InfoChanges();
  FController->AddPendingNotices(notices);
  FController->ClearPassFlags();
}
