/*
 * Implements the data provider, which stands between a data controller and an optional record
 * source. It forwards values, display texts, comparisons and record operations to the source,
 * answering Null, empty, 0 or -1 when none is set, and it runs the controller's edit, insert,
 * post, cancel and delete cycle. Most forwarding methods go through Source(), which first makes
 * this provider the source's current one. An edit lives in FEditingRecordIndex, with an internal
 * copy in FSavedRecordIndex for Cancel and list neighbours beside it. ResetEditing ends all of
 * that, and StoreRecordInserted and StoreRecordRemoved shift these indexes as the store changes.
 */
#include "suite/data/cxDataProvider.h"

#include <algorithm>

#include "platform/rtl/ScopeExit.h"
#include "suite/data/DataControllerUpdate.h"
#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxCustomRecordSource.h"
#include "suite/data/cxDataListenerLink.h"
#include "suite/data/cxDataSorting.h"
#include "suite/data/cxDataUtils.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomDataProvider, TObject)

using data::ControllerFullUpdate;
using data::ControllerUpdate;

TcxCustomDataProvider::TcxCustomDataProvider(TcxCustomDataController* AController) : FController(AController) {}

TcxCustomDataProvider::~TcxCustomDataProvider() {
  FSavedRecordIndex = 0;
  // Unregisters so the source stops calling back into this provider.
  if (FCustomDataSource) FCustomDataSource->RemoveProvider(this);
}

// --- answers --------------------------------------------------------------------

TcxCustomRecordSource* TcxCustomDataProvider::Source() {
  if (FCustomDataSource) FCustomDataSource->SetCurrentProvider(this);
  return FCustomDataSource;
}

void TcxCustomDataProvider::CustomSort() {
  // Source() is called first so this provider is the source's current one during the sort.
  if (Source()) FCustomDataSource->CustomSort();
}

bool TcxCustomDataProvider::IsCustomSorting() { return Source() && FCustomDataSource->IsCustomSorting(); }

bool TcxCustomDataProvider::IsRecordIdSupported() { return Source() && FCustomDataSource->IsRecordIdSupported(); }

// Checks only the record count; selection and editing state play no part.
bool TcxCustomDataProvider::CanDelete() { return FController->GetRecordCount() > 0; }

// --- editing ----------------------------------------------------------------------

void TcxCustomDataProvider::EditRecord() {
  TcxCustomDataController* dc = FController;
  // With the new-item row focused, an edit becomes an insert, unless an insert already runs.
  if (dc->NewItemRowEnabled() && dc->IsNewItemRowFocused() && !IsInserting()) {
    Insert();
    return;
  }
  const Integer target = dc->EditTargetRecordIndex();
  // Mended: a second Edit of the record being edited keeps the copy taken
  // when the edit began, so that Cancel still puts back the values from
  // before it (a new copy would hold the changes).
  if (IsEditing() && target == FEditingRecordIndex) return;
  FEditingRecordIndex = target;
  // A negative target, such as an internal record, gets no neighbours.
  if (FEditingRecordIndex >= 0) {
    FPrevNeighbour = FNextNeighbour = cxNullEditingRecordIndex;
    // Mended: the neighbours are the record's own in the record list, not
    // those of its row: rows of groups ordered by a summary (or a focused
    // group row) are not in list order, and the record left its place and
    // its group while it was edited.
    const Integer position = dc->GetRecordListIndex(FEditingRecordIndex);
    const Integer count = dc->GetRecordListCount();
    // Example: a record at list position 4 of 10 remembers position 5 as next; at the last
    // position 9 it remembers position 8 as previous; a lone record at 0 names itself as previous.
    // A record missing from the list gets none.
    if (position >= 0) {
      if (position < count - 1)
        FNextNeighbour = dc->GetRecordListRecordIndex(position + 1);
      else
        FPrevNeighbour = dc->GetRecordListRecordIndex(position > 0 ? position - 1 : position);
    }
  }
  if (FEditingRecordIndex == cxNullEditingRecordIndex) return;
  // The copy for Cancel is taken only when unbound or with smart refresh, never during an insert;
  // the internal record is made once and reused across edits.
  if ((!IsActive() || dc->IsSmartRefresh()) && !FInserting) {
    if (FSavedRecordIndex == 0) FSavedRecordIndex = dc->DataStorage()->NewInternalRecord();
    dc->CopyRecord(FEditingRecordIndex, FSavedRecordIndex);
  }
  // The controller hears of the record-values change even when no copy was taken.
  dc->Change({dcnRecordValues});
}

void TcxCustomDataProvider::StartInsert(bool AAppend) {
  TcxCustomDataController* dc = FController;
  // An unbound insert nobody has touched is kept rather than starting another.
  if (!IsActive() && IsInserting() && !IsChanging() && !IsModified()) return;
  // Mended: only an unbound edit is posted here; a source that starts an
  // insert of its own is still filling the new record.
  if (!IsActive() && IsEditing()) {
    if (IsChanging() || IsModified()) {
      // Pending editor values are moved into the record before it is posted.
      if (IsChanging()) DoUpdateData();
      Post();
    } else {
      // An edit that changed nothing simply ends.
      ResetEditing();
    }
  }
  dc->DoBeforeInsert();
  const bool newItemRow = dc->NewItemRowEnabled();
  {
    FInsertStarting = true;
    // The flag is cleared however the block ends, a throw included.
    ScopeExit started([this] { FInsertStarting = false; });
    // The update is held only for this block, so focus moves and DoAfterInsert run after it is
    // released.
    ControllerUpdate update(dc);
    FPrevNeighbour = FNextNeighbour = cxNullEditingRecordIndex;
    std::vector<Variant> groupingValues;
    Integer groupLevel = -1;
    // Takes the grouping values of the given record and the level of the focused row, if that row
    // is in range.
    auto takeValuesOf = [&](Integer ARecordIndex) {
      dc->GetGroupingValues(ARecordIndex, groupingValues);
      const Integer row = dc->GetFocusedRowIndex();
      if (row >= 0 && row < dc->GetRowCount()) groupLevel = dc->GetRowInfo(row).Level;
    };
    Integer record;
    if (newItemRow) {
      Integer focused = dc->GetFocusedRecordIndex();
      // With nothing focused, the first row's record supplies grouping values.
      if (focused < 0 && dc->GetRowCount() > 0) focused = dc->GetRowInfo(0).RecordIndex;
      takeValuesOf(focused);
      dc->SetNewItemRowFocused(true);
      record = dc->GetNewItemRecordIndex();
    } else {
      // A plain insert clears the selection; an append keeps it.
      if (!AAppend) dc->ClearSelection();
      if (IsGridMode()) {
        record = GetSourceRecordIndex();
        takeValuesOf(record);
      } else if (AAppend) {
        // The last row's record, or -1 when there are no rows, supplies the grouping values.
        const Integer last = dc->GetRowCount() > 0 ? dc->GetRowInfo(dc->GetRowCount() - 1).RecordIndex : -1;
        takeValuesOf(last);
        record = dc->AppendRecord();
        // The new record sorts last until it is posted.
        FPrevNeighbour = last >= 0 ? last : record;
      } else {
        const Integer focused = dc->GetFocusedRecordIndex();
        // With nothing focused the record is inserted at 0.
        const Integer before = focused < 0 ? 0 : focused;
        const bool neighbourExists = before < dc->GetRecordCount();
        takeValuesOf(before);
        // When the new record's index is at or below before, the old record shifted up: inserting
        // at 3 that yields record 3 makes the neighbour 4.
        record = dc->InsertRecord(before);
        // The new record stands just before the record it was inserted at.
        // Mended: into an empty store it has no neighbour to stand by.
        if (neighbourExists) FNextNeighbour = before >= record ? before + 1 : before;
      }
    }
    FEditingRecordIndex = record;
    // A level outside the values falls back to the deepest. Example: three values and level -1
    // keep all three; level 1 keeps the first two; no values keep none.
    if (groupLevel < 0 || groupLevel >= static_cast<Integer>(groupingValues.size()))
      groupLevel = static_cast<Integer>(groupingValues.size()) - 1;
    groupingValues.resize(static_cast<size_t>(std::max(groupLevel + 1, 0)));
    InitNewRecord(record, groupingValues);
    dc->DoNewRecord(record);
    // The flags are set only after DoNewRecord, so its handler runs while FInserting is still
    // false.
    FChanging = false;
    FInserting = true;
  }
  // The new-item row already holds the focus; otherwise the new record takes it.
  if (!newItemRow && FEditingRecordIndex >= 0) dc->ChangeFocusedRecordIndex(FEditingRecordIndex);
  dc->DoAfterInsert();
}

void TcxCustomDataProvider::InitNewRecord(Integer ARecordIndex, const std::vector<Variant>& AGroupingValues) {
  TcxCustomDataController* dc = FController;
  // Group values are copied only with dcoAssignGroupValues.
  if (!dc->Options().Contains(dcoAssignGroupValues)) return;
  TcxGroupingFieldList* grouping = dc->DataControllerInfo()->GroupingFieldList();
  // Copies no more levels than the grouping has or the caller supplied.
  const Integer levels = std::min(grouping->Count(), static_cast<Integer>(AGroupingValues.size()));
  for (Integer level = 0; level < levels; ++level)
    AssignItemValue(ARecordIndex, grouping->Fields(level), AGroupingValues[static_cast<size_t>(level)]);
}

void TcxCustomDataProvider::AssignItemValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue) {
  FController->SetValue(ARecordIndex, AField->Index(), AValue);
}

Variant TcxCustomDataProvider::GetEditValue(Integer ARecordIndex, TcxCustomDataField* AField,
                                            TcxDataEditValueSource ASource) {
  if (ASource == evsText) return Variant(FController->GetFieldDisplayText(ARecordIndex, AField));
  return FController->GetFieldValue(ARecordIndex, AField);
}

bool TcxCustomDataProvider::SetEditValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue,
                                         TcxDataEditValueSource ASource) {
  // Text input that is empty or an empty string stores Null; anything else is stored as given.
  // Every call marks the edit modified and answers true.
  const bool emptyText = ASource == evsText && (VarIsEmpty(AValue) || (VarIsStr(AValue) && VarToStr(AValue).empty()));
  FController->SetValue(ARecordIndex, AField->Index(), emptyText ? Null() : AValue);
  FModified = true;
  return true;
}

bool TcxCustomDataProvider::InitEditing(Integer ARecordIndex) {
  // Starts an edit only when none runs, then marks it as changing.
  FController->CheckRecordRange(ARecordIndex);
  if (!IsEditing()) Edit();
  SetChanging();
  return true;
}

void TcxCustomDataProvider::DoUpdateData() {
  // A call made while one is running returns at once, stopping recursion through the editor hook.
  if (FInUpdateData) return;
  FInUpdateData = true;
  ScopeExit done([this] { FInUpdateData = false; });
  if (FChanging) FController->UpdateEditorValuesHook();
}

void TcxCustomDataProvider::UpdateData() {
  DoUpdateData();
  ResetChanging();
}

void TcxCustomDataProvider::Post() {
  TcxCustomDataController* dc = FController;
  // A handler may destroy the controller (and this link with it).
  data::ControllerWatch watch(dc);
  auto gone = [&] { return watch.Gone(); };
  DoUpdateData();
  if (gone()) return;
  Integer posted = -1;
  bool didPost = false;
  // An edit always posts; an insert posts only when modified, and an untouched insert is cancelled
  // instead.
  if (!FInserting || FModified) {
    dc->DoBeforePost();
    if (gone()) return;
    posted = FEditingRecordIndex;
    if (FInserting && dc->IsNewItemRecord(FEditingRecordIndex)) {
      // The new-item row's values become a real record.
      const bool locked = FDataChangedLocked;
      // While locked, a DataChanged from the source during the append resets only the changing
      // flag (see DataChanged), so the edit state survives until the values are copied.
      FDataChangedLocked = FCustomDataSource != nullptr;
      ScopeExit unlock([&] {
        // Restored only if the controller survived, since this object goes with it.
        if (!gone()) FDataChangedLocked = locked;
      });
      posted = dc->AppendRecord();
      if (gone()) return;
      FInsertedRecordIndex = posted;
      // posted is negative when no record could be appended, and then no values are copied.
      if (posted >= 0) dc->CopyRecord(FEditingRecordIndex, posted);
      if (gone()) return;
    }
    // ResetEditing frees the new-item record, so it must come after the copy.
    ResetEditing();
    didPost = true;
  } else {
    // A new record that nothing changed is dropped.
    Cancel();
    if (gone()) return;
  }
  // posted stays -1 on the cancel path.
  dc->DataChanged(dckRecord, -1, posted);
  if (gone()) return;
  if (didPost) dc->DoAfterPost();
}

void TcxCustomDataProvider::Cancel() {
  TcxCustomDataController* dc = FController;
  dc->DoBeforeCancel();
  Integer focusedRecord = -1;
  bool deleted = false;
  {
    ControllerUpdate update(dc);
    const Integer edited = FEditingRecordIndex;
    // The edited record counts only when it is in the store's range or is the new-item record.
    const bool valid =
        edited != cxNullEditingRecordIndex &&
        ((edited >= 0 && edited < dc->GetRecordCount()) || dc->IsNewItemRecord(edited));
    if (valid && FInserting) {
      focusedRecord = dc->GetFocusedRecordIndex();
      // In record-buffer mode the inserted record is removed quietly; otherwise through the full
      // DeleteRecord.
      if (dc->IsRecordBufferMode())
        dc->DeleteRecordQuietly(edited);
      else
        dc->DeleteRecord(edited);
      deleted = true;
    } else if (valid && FSavedRecordIndex != 0) {
      // An edit puts back the values copied when it began.
      dc->CopyRecord(FSavedRecordIndex, edited);
    }
    // Mended: the edit ends before the rows are worked out again, so that the
    // restored record goes back to its place in the sort and its group (it
    // used to keep the place the edit gave it until the next reload).
    ResetEditing();
  }
  // The focus that stood past the end moves to the record before it.
  if (deleted && !dc->IsCancelling() && focusedRecord >= dc->GetRecordCount() && focusedRecord > 0)
    dc->ChangeFocusedRecordIndex(focusedRecord - 1);
  // Runs after the update block ends and after any focus move.
  dc->DoAfterCancel();
}

void TcxCustomDataProvider::ResetEditing() {
  TcxCustomDataController* dc = FController;
  // The new-item record lives in the store, so it is removed and the controller's new-item index
  // reset to 0.
  if (FEditingRecordIndex != cxNullEditingRecordIndex && dc->IsNewItemRecord(FEditingRecordIndex)) {
    dc->DataStorage()->RemoveRecord(FEditingRecordIndex);
    dc->SetNewItemRowRecordIndex(0);
  }
  FEditingRecordIndex = FPrevNeighbour = FNextNeighbour = cxNullEditingRecordIndex;
  FInserting = false;
  FChanging = false;
  FModified = false;
  // The copy for Cancel is freed with the edit.
  if (FSavedRecordIndex != 0) {
    dc->DataStorage()->RemoveRecord(FSavedRecordIndex);
    FSavedRecordIndex = 0;
  }
}

void TcxCustomDataProvider::StoreRecordInserted(Integer ARecordIndex) {
  // Null and negative indexes stay. Example: inserting at 4 with editing 6, next 4 and previous 3
  // gives 7, 5 and 3.
  for (Integer* record : {&FEditingRecordIndex, &FPrevNeighbour, &FNextNeighbour})
    if (*record != cxNullEditingRecordIndex && *record >= 0 && *record >= ARecordIndex) ++*record;
}

void TcxCustomDataProvider::StoreRecordRemoved(Integer ARecordIndex) {
  // The whole edit state goes with its record: a later edit of another
  // record must not be taken for an insert.
  if (FEditingRecordIndex == ARecordIndex) ResetEditing();
  // Neighbours that were the removed record become null before the shift.
  for (Integer* record : {&FPrevNeighbour, &FNextNeighbour})
    if (*record == ARecordIndex) *record = cxNullEditingRecordIndex;
  // Example: removing 4 with editing 6 and previous 4 gives editing 5 and a null previous.
  for (Integer* record : {&FEditingRecordIndex, &FPrevNeighbour, &FNextNeighbour})
    if (*record != cxNullEditingRecordIndex && *record > ARecordIndex) --*record;
}

// --- deleting ---------------------------------------------------------------------

void TcxCustomDataProvider::BeginDeleting() {
  TcxCustomDataController* dc = FController;
  // Reset on every call, so grid mode and an unfocused view leave no target.
  FRecordToFocusAfterDelete = -1;
  FLevelToFocusAfterDelete = -1;
  if (IsGridMode()) return;
  const Integer row = dc->GetFocusedRowIndex();
  if (row < 0 || row >= dc->GetRowCount()) return;
  Integer target = row;
  // The focused row counts as deleted with single selection, when it is selected, or when nothing
  // is selected.
  const bool focusedGoes = dc->IsSingleSelection() || dc->IsRowSelected(row) || dc->GetSelectedCount() == 0;
  if (focusedGoes) target = dc->GetNearestRowIndex(row);
  // Mended: a focused row that is not deleted keeps the focus; it is
  // remembered like any other target.
  if (target < 0 || target >= dc->GetRowCount() || (focusedGoes && target == row)) return;
  // The target is kept as record and level, since row numbers change once records go.
  const TcxRowInfo info = dc->GetRowInfo(target);
  FRecordToFocusAfterDelete = info.RecordIndex;
  FLevelToFocusAfterDelete = info.Level;
}

void TcxCustomDataProvider::DeleteOneRecord(Integer ARecordIndex) {
  TcxCustomDataController* dc = FController;
  dc->DoBeforeDelete(ARecordIndex);
  // The full update is requested only in provider mode.
  ControllerFullUpdate update(dc, dc->IsProviderMode());
  dc->DeleteRecord(ARecordIndex);
}

void TcxCustomDataProvider::DeleteFocusedRecord(Integer ARecordIndex) {
  TcxCustomDataController* dc = FController;
  // Example: deleting record 3 turns a target of 5 into 4; a target of 3 itself becomes 2.
  if (FRecordToFocusAfterDelete >= ARecordIndex) --FRecordToFocusAfterDelete;
  bool done = false;
  ScopeExit onError([&] {
    // On a throw the target becomes the currently focused record.
    if (!done) FRecordToFocusAfterDelete = dc->GetFocusedRecordIndex();
  });
  DeleteOneRecord(ARecordIndex);
  done = true;
  RestoreFocusAfterDelete();
  dc->DoAfterDelete();
}

void TcxCustomDataProvider::DeleteRecords(std::vector<Integer> ARecordIndexes) {
  TcxCustomDataController* dc = FController;
  // Sorted and without duplicates, so overlapping groups delete each record once.
  std::sort(ARecordIndexes.begin(), ARecordIndexes.end());
  ARecordIndexes.erase(std::unique(ARecordIndexes.begin(), ARecordIndexes.end()), ARecordIndexes.end());
  if (FRecordToFocusAfterDelete >= 0) {
    // Example: deleting 2, 5 and 9 with target 6 removes two records below it, so the target
    // becomes 4.
    const auto below = std::upper_bound(ARecordIndexes.begin(), ARecordIndexes.end(), FRecordToFocusAfterDelete);
    FRecordToFocusAfterDelete -= static_cast<Integer>(below - ARecordIndexes.begin());
  }
  {
    ControllerUpdate update(dc);
    ControllerFullUpdate fullUpdate(dc, dc->IsProviderMode());
    // Deleting from the highest index down keeps the lower indexes valid.
    for (auto record = ARecordIndexes.rbegin(); record != ARecordIndexes.rend(); ++record) {
      dc->DoBeforeDelete(*record);
      dc->DeleteRecord(*record);
      dc->DoAfterDelete();
    }
    if (dc->IsDeleting()) dc->ClearSelection();
  }
  RestoreFocusAfterDelete();
}

void TcxCustomDataProvider::DeleteSelection() {
  TcxCustomDataController* dc = FController;
  std::vector<Integer> records;
  for (Integer i = 0; i < dc->GetSelectedCount(); ++i) {
    const Integer row = dc->GetSelectedRowIndex(i);
    // Each selected row adds its records through the groups object; duplicates go in
    // DeleteRecords.
    if (row >= 0) dc->Groups()->CollectRecordIndexesOfRow(records, row);
  }
  DeleteRecords(std::move(records));
}

void TcxCustomDataProvider::RestoreFocusAfterDelete() {
  TcxCustomDataController* dc = FController;
  const Integer record = FRecordToFocusAfterDelete;
  if (record == -1) {
    // Without a target, an unlocked view that lost its focus focuses the last row.
    if (!dc->IsUpdateLocked() && dc->GetFocusedRecordIndex() == -1 && dc->GetRowCount() > 0)
      dc->ChangeFocusedRowIndex(dc->GetRowCount() - 1);
    return;
  }
  // A target outside the store is ignored, and the focus stays where the deletions left it.
  if (record < 0 || record >= dc->GetRecordCount()) return;
  // A group row takes the focus on its own level.
  if (FLevelToFocusAfterDelete >= 0 && FLevelToFocusAfterDelete < dc->DataControllerInfo()->DataLevel()) {
    // A linear scan for the row with both the remembered level and record.
    for (Integer row = 0; row < dc->GetRowCount(); ++row) {
      const TcxRowInfo info = dc->GetRowInfo(row);
      if (info.Level == FLevelToFocusAfterDelete && info.RecordIndex == record) {
        dc->ChangeFocusedRowIndex(row);
        return;
      }
    }
  }
  // A data row, or a group row not found, falls back to focusing the record.
  dc->ChangeFocusedRecordIndex(record);
}

// --- record source operations --------------------------------------------------------

TcxDataRecordHandle TcxCustomDataProvider::RecordHandle(Integer ARecordIndex) {
  return Source() ? FCustomDataSource->GetRecordHandleByIndex(ARecordIndex) : nullptr;
}

TcxDataItemHandle TcxCustomDataProvider::ItemHandle(TcxCustomDataField* AField) {
  return Source() ? FCustomDataSource->GetItemHandle(AField->Index()) : nullptr;
}

Integer TcxCustomDataProvider::RegisterAppendedHandle(TcxDataRecordHandle AHandle) {
  // Mended: a source that answers a new handle without registering it gets
  // it registered, and the controller hears of the new record either way,
  // so that the record can be focused and edited at once.
  Integer record = FCustomDataSource->GetRecordIndexByHandle(AHandle);
  // Appends the handle when the source has no index for it yet; a negative result means it could
  // not be registered.
  if (record < 0) record = FCustomDataSource->AppendRecordHandle(AHandle);
  // The controller hears of a new record only when it has a valid index.
  if (record >= 0) FController->DataChanged(dckInsert, -1, record);
  return record;
}

Integer TcxCustomDataProvider::AppendRecord() {
  if (!Source()) return -1;
  return RegisterAppendedHandle(FCustomDataSource->AppendRecord());
}

Integer TcxCustomDataProvider::InsertRecord(Integer ARecordIndex) {
  if (!Source()) return -1;
  // Without insert support, inserting appends instead.
  if (!FCustomDataSource->IsInsertSupported()) return RegisterAppendedHandle(FCustomDataSource->AppendRecord());
  const TcxDataRecordHandle before = RecordHandle(ARecordIndex);
  return RegisterAppendedHandle(Source()->InsertRecord(before));
}

void TcxCustomDataProvider::DeleteRecord(Integer ARecordIndex) {
  if (!Source()) return;
  // The handle is taken before the deletion so it can be compared afterwards.
  const TcxDataRecordHandle handle = RecordHandle(ARecordIndex);
  FCustomDataSource->DeleteRecord(handle);
  // Mended: the store drops the record's handle too (unless the source
  // reloaded meanwhile), so no record of the controller names a record the
  // source no longer has.
  if (RecordHandle(ARecordIndex) != handle || ARecordIndex >= FController->GetRecordCount()) return;
  // Store removal, selection truncation, the bookmark check and the change notice come in this
  // order, so the notice sees the store already shortened.
  FController->DataStorage()->RemoveRecord(ARecordIndex);
  FController->DataControllerInfo()->TruncateSelection();
  FController->CheckBookmark(ARecordIndex);
  FController->DataChanged(dckDelete, -1, ARecordIndex);
}

bool TcxCustomDataProvider::HasDetailRecords(Integer ARecordIndex, Integer ARelationIndex) {
  return Source() && FCustomDataSource->GetDetailHasChildren(ARecordIndex, ARelationIndex);
}

std::string TcxCustomDataProvider::GetDisplayText(Integer ARecordIndex, TcxCustomDataField* AField) {
  if (!Source()) return {};
  return FCustomDataSource->GetDisplayText(RecordHandle(ARecordIndex), ItemHandle(AField));
}

std::string TcxCustomDataProvider::GetGridModeDisplayText(Integer, TcxCustomDataField*) { return {}; }

Variant TcxCustomDataProvider::GetGridModeValue(Integer, TcxCustomDataField*) { return Null(); }

Variant TcxCustomDataProvider::GetRecordId(Integer ARecordIndex) {
  if (!Source()) return Null();
  return FCustomDataSource->GetRecordId(RecordHandle(ARecordIndex));
}

Variant TcxCustomDataProvider::GetValue(Integer ARecordIndex, TcxCustomDataField* AField) {
  if (!Source()) return Null();
  return FCustomDataSource->GetValue(RecordHandle(ARecordIndex), ItemHandle(AField));
}

Integer TcxCustomDataProvider::CompareRecords(Integer ARecordIndex1, Integer ARecordIndex2,
                                              TcxCustomDataField* AField) {
  TcxValueDef* def = AField->ValueDef();
  if (!def) return 0;
  TcxDataStorage* storage = FController->DataStorage();
  // Two internal records, both with negative indexes, compare inside the store.
  if (ARecordIndex1 < 0 && ARecordIndex2 < 0) return storage->CompareRecordValues(ARecordIndex1, ARecordIndex2, def);
  // Answers whether the value counts as null: from the store for internal records, always null
  // without a source, else null when the source gives no compare data.
  auto prepare = [&](Integer ARecordIndex, const void*& AData) -> bool {
    if (ARecordIndex < 0) return storage->PrepareCompare(ARecordIndex, def, AData);
    AData = nullptr;
    if (!Source()) return true;
    return !FCustomDataSource->GetInfoForCompare(RecordHandle(ARecordIndex), ItemHandle(AField), AData);
  };
  const void* data1 = nullptr;
  const void* data2 = nullptr;
  const bool null1 = prepare(ARecordIndex1, data1);
  const bool null2 = prepare(ARecordIndex2, data2);
  // The null flags order values together with the prepared data, so a record may mix store and
  // source values.
  return def->CompareWithNullFlags(null1, null2, data1, data2);
}

Integer TcxCustomDataProvider::NativeCompare(Integer ARecordIndex1, Integer ARecordIndex2,
                                             TcxCustomDataField* AField) {
  if (!Source()) return 0;
  return FCustomDataSource->NativeCompare(RecordHandle(ARecordIndex1), RecordHandle(ARecordIndex2),
                                          ItemHandle(AField));
}

void TcxCustomDataProvider::SetDisplayText(Integer, TcxCustomDataField*, const std::string&) {}

void TcxCustomDataProvider::SetRecordCount(Integer ACount) {
  if (Source()) FCustomDataSource->SetRecordCount(ACount);
}

void TcxCustomDataProvider::SetValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue) {
  if (Source()) FCustomDataSource->SetValue(RecordHandle(ARecordIndex), ItemHandle(AField), AValue);
}

Integer TcxCustomDataProvider::CompareValues(Integer ARecordIndex1, Integer ARecordIndex2, TcxCustomDataField* AField) {
  if (Source()) {
    // A native compare wins, then comparable values, and without either the variants of both
    // records are ordered.
    if (FCustomDataSource->IsNativeCompare()) return NativeCompare(ARecordIndex1, ARecordIndex2, AField);
    if (FCustomDataSource->ProvidesComparableValues()) return CompareRecords(ARecordIndex1, ARecordIndex2, AField);
  }
  return OrderVariants(GetValue(ARecordIndex1, AField), GetValue(ARecordIndex2, AField));
}

// --- what the source tells --------------------------------------------------------------

void TcxCustomDataProvider::ActiveChanged(bool AActive) {
  FController->ActiveChanged(AActive);
  // The edit state ends after the controller hears of the change.
  ResetEditing();
}

void TcxCustomDataProvider::DataChanged(Byte AKind, Integer AItemIndex, Integer ARecordIndex) {
  // A positive lock count holds back the notice, but the edit state below is still reset.
  if (FLockCount <= 0)
    FController->DataChanged(static_cast<TcxDataChangeKind>(AKind), AItemIndex, ARecordIndex);
  // While locked, only the changing flag resets, keeping the edit alive during a post.
  if (FDataChangedLocked)
    ResetChanging();
  else
    ResetEditing();
}

void TcxCustomDataProvider::SourceRecordChanged() {
  FController->SourceRecordChanged();
  // Only the changing flag resets; the edit itself goes on.
  ResetChanging();
}

void TcxCustomDataProvider::StructureChanged(bool) { FController->StructureChanged(); }

void TcxCustomDataProvider::SetCustomDataSource(TcxCustomRecordSource* Value) {
  // An unsupported source or the same source again changes nothing.
  if (!IsCustomDataSourceSupported() || Value == FCustomDataSource) return;
  if (FCustomDataSource) FCustomDataSource->RemoveProvider(this);
  FCustomDataSource = Value;
  if (FCustomDataSource) FCustomDataSource->AddProvider(this);
  // While the controller is being destroyed, no DataSourceChanged is sent.
  if (FController->IsDestroying()) return;
  FController->DataSourceChanged();
}

Integer TcxCustomDataProvider::AddRecordHandle(TcxDataRecordHandle AHandle) {
  return Source() ? FCustomDataSource->AppendRecordHandle(AHandle) : -1;
}

void TcxCustomDataProvider::LoadRecordHandles() {
  if (Source()) FCustomDataSource->LoadRecordHandles();
}
