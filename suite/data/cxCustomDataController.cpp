/*
 * Keeps a grid's records, either in the controller's own storage or through a provider bound to a
 * record source, and derives rows, focus, selection, sorting, grouping and master-detail links
 * through the info object (FInfo). Changes are made inside update brackets (ControllerUpdate, full
 * updates) that count a lock in FInfo. When the outermost lock ends, the info pass runs, and
 * CheckChanges then turns the pending notices into UpdateControl calls and data-changed events.
 * Each delivery to outside handlers is watched by a ControllerWatch, so a handler that destroys
 * the controller stops all further work on it. Construct must run after the constructor, before
 * any other member is used; TcxDataController's Construct also activates the controller.
 */
#include "suite/data/cxCustomDataController.h"

#include <algorithm>
#include <exception>

#include "platform/rtl/LockScope.h"
#include "platform/rtl/ObjectHandles.h"
#include "platform/rtl/ScopeExit.h"
#include "suite/data/DataControllerUpdate.h"
#include "suite/data/cxDataConsts.h"
#include "suite/data/cxCustomRecordSource.h"
#include "suite/data/cxDataControllerNotifier.h"
#include "suite/data/cxDataListenerLink.h"
#include "suite/data/cxDataFilterCriteria.h"
#include "suite/data/cxDataFocusing.h"
#include "suite/data/cxDataLocateObjects.h"
#include "suite/data/cxDataProvider.h"
#include "suite/data/cxDataRecordReader.h"
#include "suite/data/cxDataRelations.h"
#include "suite/data/cxDataSearch.h"
#include "suite/data/cxDataSorting.h"
#include "suite/data/cxDataSummary.h"
#include "suite/data/cxDataUtils.h"
#include "suite/data/cxSaveObject.h"
#include "suite/data/cxUpdateControlInfo.h"

VXN_IMPLEMENT_CLASS(EcxInvalidDataControllerOperation, Exception)
VXN_IMPLEMENT_CLASS(TcxCustomDataController, TPersistent)
VXN_IMPLEMENT_CLASS(TcxDataController, TcxCustomDataController)

using data::ControllerUpdate;
using data::ControllerFullUpdate;
using data::ControllerWatch;

namespace {

// Raises the controller's operation exception with the text of the data resource; used for bad
// record and item indexes and for an item added twice.
[[noreturn]] void RaiseOperationError(Integer AResourceId) {
  throw EcxInvalidDataControllerOperation(DataResourceText(AResourceId));
}

// Raised when a factory class is not of the expected type or makes an object of another type.
[[noreturn]] void RaiseInvalidCast() { throw EInvalidCast("Invalid class typecast"); }

}  // namespace

// An object of a factory's class, constructed with this controller (or the
// given owner); a class that does not fit is refused.
template <typename T>
std::unique_ptr<T> TcxCustomDataController::CreateOwnedObject(TClass AClass) {
  // Refused before any object exists: no class, a class outside T's hierarchy, or a class without
  // an owner factory.
  if (!AClass || !AClass->InheritsFrom(T::StaticClass()) || !AClass->OwnerFactory) RaiseInvalidCast();
  // The factory gets this controller as the new object's owner.
  TObject* object = AClass->OwnerFactory(this);
  auto* typed = dynamic_cast<T*>(object);
  // The class claims to inherit T, but the object it made is not a T; it is deleted before
  // raising, so the refusal leaks nothing.
  if (!typed) {
    delete object;
    RaiseInvalidCast();
  }
  return std::unique_ptr<T>(typed);
}

// Only records the owner. The owned objects are made by Construct, which must run before any other
// member is used.
TcxCustomDataController::TcxCustomDataController(TComponent* AOwner) : FOwner(AOwner) {}

// Build order: options, storage, groups, fields and filter list come first, then the filter,
// search, summary and provider from the virtual Get...Class factories (a derived controller may
// supply its own classes, which must pass CreateOwnedObject's checks), then the info object, which
// holds focus, selection and the update lock.
void TcxCustomDataController::Construct() {
  FOptions = cxDataControllerDefaultOptions;
  FDataStorage = std::make_unique<TcxDataStorage>();
  FGroups = std::make_unique<TcxDataControllerGroups>(this);
  FFields = std::make_unique<TcxCustomDataFieldList>(this);
  FFilterList = std::make_unique<TcxDataFilterList>();
  FFilter = CreateOwnedObject<TcxDataFilterCriteria>(GetFilterCriteriaClass());
  FSearch = CreateOwnedObject<TcxDataControllerSearch>(GetSearchClass());
  FSummary = CreateOwnedObject<TcxDataSummary>(GetSummaryClass());
  FProvider = CreateOwnedObject<TcxCustomDataProvider>(GetDataProviderClass());
  // IsUpdateLocked and every update bracket read this object's lock count, so no bracket may open
  // before this line.
  FInfo = std::make_unique<TcxCustomDataControllerInfo>(this);
  // -1 is "no master record" (a top-level controller or a pattern, see GetDetailMode) and "no
  // bookmark".
  FMasterRecordIndex = -1;
  FBookmark = -1;
  // Starts with kind refresh, no item and no record pending.
  ResetDataChange();
  FNotifier = std::make_unique<TcxDataControllerNotifier>(this);
  // When the storage clears its internal records, StorageCleared sets the saved record and the
  // new-item-row record back to 0, which marks both as absent.
  FDataStorage->OnInternalRecordsCleared = TNotifyEvent(this, &TcxCustomDataController::StorageClearedHandler);
  // Record IDs are kept only with own storage (the provider supports a custom source but has none)
  // and when NeedsRecordIDs asks; DataSourceChanged works this out again.
  FDataStorage->AssignKeepRecordIDs(UsesOwnStorage() && NeedsRecordIDs());
  // The remembered answer lets CheckGridModeBuffer rebuild the source only when grid mode really
  // changes.
  FGridModeAnswer = IsGridMode();
}

TcxCustomDataController::~TcxCustomDataController() {
  // Set first, so that FieldRemoved and CheckChanges do nothing while the owned objects are torn
  // down below.
  FDestroying = true;
  // The relation and the master forget this controller.
  if (FMasterRelation) {
    // The relation forgets this controller only when it names this one as its detail, so a clone
    // leaves its pattern's entry alone.
    if (FMasterRelation->DetailDataController() == this) FMasterRelation->SetDetailDataController(nullptr);
    // A master still pointing at this controller as the detail it builds would otherwise keep a
    // dangling pointer for ForEachDetailController.
    if (TcxCustomDataController* master = FMasterRelation->DataController())
      if (master->FDetailUnderConstruction == this) master->FDetailUnderConstruction = nullptr;
  }
  // The notifier leaves the unique_ptr and is ended through its Free rather than by delete.
  if (FNotifier) FNotifier.release()->Free();
  FRelations.reset();
  FInfo.reset();
  FSummary.reset();
  FFilter.reset();
  FFilterList.reset();
  FGroups.reset();
  FFields.reset();
  // The storage is cleared before it is freed, with the provider still alive for the steps after
  // it.
  if (FDataStorage) FDataStorage->ClearStorage();
  FDataStorage.reset();
  FProvider.reset();
  FSearch.reset();
  FDataChangedListeners.clear();
  // Whoever holds a link learns that the controller is gone.
  for (TcxDataListenerLink* link : FListenerLinks) link->Detach();
  FListenerLinks.clear();
}

// Marks the controller as destroying before the destructor runs, so notices and field clean-up
// stop as early as possible.
void TcxCustomDataController::BeforeDestruction() { FDestroying = true; }

// Copies options (a change refreshes), filter and summary contents and the event handlers;
// records, fields and relations stay as they are. A source of another class goes to
// TPersistent::Assign.
void TcxCustomDataController::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomDataController*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  SetOptions(source->Options());
  FFilter->Assign(source->Filter());
  FSummary->Assign(source->Summary());
  OnCompare = source->OnCompare;
  OnDataChanged = source->OnDataChanged;
  OnDetailCollapsing = source->OnDetailCollapsing;
  OnDetailCollapsed = source->OnDetailCollapsed;
  OnDetailExpanding = source->OnDetailExpanding;
  OnDetailExpanded = source->OnDetailExpanded;
  OnGroupingChanged = source->OnGroupingChanged;
  OnRecordChanged = source->OnRecordChanged;
  OnSortingChanged = source->OnSortingChanged;
}

// The owner component serves as the persistence owner.
TPersistent* TcxCustomDataController::GetOwner() { return FOwner; }

// --- factories ----------------------------------------------------------------

TClass TcxCustomDataController::GetDataProviderClass() { return TcxCustomDataProvider::StaticClass(); }
// Each factory returns the base class of its kind; a derived controller overrides them, and
// CreateOwnedObject or CreateField checks what they give.
TClass TcxCustomDataController::GetDataSelectionClass() { return TcxDataSelection::StaticClass(); }
TClass TcxCustomDataController::GetFieldClass() { return TcxCustomDataField::StaticClass(); }
TClass TcxCustomDataController::GetFilterCriteriaClass() { return TcxDataFilterCriteria::StaticClass(); }
TClass TcxCustomDataController::GetRelationClass() { return TcxCustomDataRelation::StaticClass(); }
TClass TcxCustomDataController::GetSearchClass() { return TcxDataControllerSearch::StaticClass(); }
TClass TcxCustomDataController::GetSummaryClass() { return TcxDataSummary::StaticClass(); }
TClass TcxCustomDataController::GetSummaryItemClass() { return TcxDataSummaryItem::StaticClass(); }
TClass TcxCustomDataController::GetSummaryGroupItemLinkClass() { return TcxDataSummaryGroupItemLink::StaticClass(); }

// The new criteria is added to the filter list, so FieldRemoved strips its conditions too; the
// unique_ptr still owns it while Add runs and is released only afterwards.
TcxDataFilterCriteria* TcxCustomDataController::CreateFilterCriteria() {
  std::unique_ptr<TcxDataFilterCriteria> criteria = CreateOwnedObject<TcxDataFilterCriteria>(GetFilterCriteriaClass());
  FFilterList->Add(criteria.get());
  return criteria.release();
}

// --- options and owned objects -------------------------------------------------

void TcxCustomDataController::SetOptions(TcxDataControllerOptions Value) {
  // Equal options do nothing; any other value refreshes the rows through an update bracket.
  if (FOptions == Value) return;
  FOptions = Value;
  Refresh();
}

// Only the contents are copied, so FFilter itself is never replaced and pointers to it stay valid.
void TcxCustomDataController::SetFilter(TcxDataFilterCriteria* Value) { FFilter->Assign(Value); }

void TcxCustomDataController::SetSummary(TcxDataSummary* Value) { FSummary->Assign(Value); }

TcxCustomDataRelationList* TcxCustomDataController::Relations() {
  // Made on first use; FieldRemoved, ClearDetailsForItem and the detail shifts test FRelations for
  // null, so they never create it.
  if (!FRelations) FRelations = std::make_unique<TcxCustomDataRelationList>(this);
  return FRelations.get();
}

// --- items and fields -----------------------------------------------------------

TObject* TcxCustomDataController::GetItem(Integer) { throw EAbstractError("Abstract error"); }

// The count leaves out internal fields (such as the record handle field), which stand after every
// public one.
Integer TcxCustomDataController::GetItemCount() { return FFields->Count() - FFields->InternalCount(); }

TcxCustomDataField* TcxCustomDataController::AddItem(TObject* AItem) {
  // A null item may be added any number of times; a non-null item that already has a field raises.
  if (AItem && FFields->FieldByItem(AItem)) RaiseOperationError(cxSDataItemExistError);
  TcxCustomDataField* field = CreateField();
  field->SetItem(AItem);
  return field;
}

void TcxCustomDataController::RemoveItem(TObject* AItem) {
  TcxCustomDataField* field = FFields->FieldByItem(AItem);
  if (!field) return;
  // The bracket holds the info pass back until the info and the field list both dropped the field.
  ControllerUpdate update(this);
  FInfo->RemoveField(field);
  FFields->RemoveField(field);
}

// Brings field indexes in line with GetItem's order: when item 2's field stands at index 3, it is
// moved to index 2. A layout notice follows in every case.
void TcxCustomDataController::UpdateItemIndexes() {
  const Integer count = GetItemCount();
  for (Integer i = 0; i < count; ++i) {
    TcxCustomDataField* field = FFields->FieldByItem(GetItem(i));
    if (field && field->Index() != i) field->SetIndex(i);
  }
  Change({dcnLayout});
}

// The same checks as CreateOwnedObject, but the field's owner is the field list, and the new field
// is added to that list before it is returned.
TcxCustomDataField* TcxCustomDataController::CreateField() {
  TClass fieldClass = GetFieldClass();
  if (!fieldClass || !fieldClass->InheritsFrom(TcxCustomDataField::StaticClass()) || !fieldClass->OwnerFactory)
    RaiseInvalidCast();
  TObject* object = fieldClass->OwnerFactory(FFields.get());
  auto* field = dynamic_cast<TcxCustomDataField*>(object);
  if (!field) {
    delete object;
    RaiseInvalidCast();
  }
  FFields->Add(field);
  return field;
}

TcxCustomDataField* TcxCustomDataController::CreateInternalField() {
  TcxCustomDataField* field = CreateField();
  field->SetIsInternal(true);
  // Internal fields stand after every public one.
  field->SetIndex(FFields->Count() - 1);
  return field;
}

TcxCustomDataField* TcxCustomDataController::GetItemField(Integer AItemIndex) {
  // Raises the item index error for anything outside 0 to GetItemCount() - 1.
  CheckItemRange(AItemIndex);
  return FFields->Items(AItemIndex);
}

TcxValueTypeClass TcxCustomDataController::GetItemValueTypeClass(Integer AItemIndex) {
  return GetItemField(AItemIndex)->ValueTypeClass();
}

// In provider mode a type change counts as a data source change, which resets editing, may clear
// the storage and rebuilds the handle field; then the info learns of the field and the derived
// hook runs.
void TcxCustomDataController::ChangeValueTypeClass(Integer AItemIndex, TcxValueTypeClass AValueTypeClass) {
  TcxCustomDataField* field = GetItemField(AItemIndex);
  if (field->ValueTypeClass() == AValueTypeClass) return;
  field->SetValueTypeClass(AValueTypeClass);
  if (IsProviderMode()) DataSourceChanged();
  FInfo->FieldChanged(field);
  ItemValueTypeChangedHook(AItemIndex);
}

bool TcxCustomDataController::GetItemTextStored(Integer AItemIndex) { return GetItemField(AItemIndex)->TextStored(); }

void TcxCustomDataController::ChangeItemTextStored(Integer AItemIndex, bool AValue) {
  TcxCustomDataField* field = GetItemField(AItemIndex);
  if (field->TextStored() == AValue) return;
  field->SetTextStored(AValue);
  if (IsProviderMode()) DataSourceChanged();
  FInfo->FieldChanged(field);
}

// The base controller never sorts by display text; derived controllers answer per item.
bool TcxCustomDataController::GetItemSortByDisplayText(Integer) { return false; }

// Compared with GetItemSortByDisplayText, not with the field's own flag, so the flag is written
// only when the item's answer differs.
void TcxCustomDataController::ChangeItemSortByDisplayText(Integer AItemIndex, bool AValue) {
  if (GetItemSortByDisplayText(AItemIndex) == AValue) return;
  TcxCustomDataField* field = GetItemField(AItemIndex);
  field->CompareByDisplayText = AValue;
  FInfo->FieldChanged(field);
}

bool TcxCustomDataController::GetItemSortByDisplayTextDefault(Integer, bool) { return false; }

// The item's ID is its position among the items; -1 for null or for an object that is no item of
// this controller.
Integer TcxCustomDataController::GetItemID(TObject* AItem) {
  if (!AItem) return -1;
  const Integer count = GetItemCount();
  for (Integer i = 0; i < count; ++i)
    if (GetItem(i) == AItem) return i;
  return -1;
}

TObject* TcxCustomDataController::FindItemByID(Integer AID) {
  return AID >= 0 && AID < GetItemCount() ? GetItem(AID) : nullptr;
}

// Gives back AItem when it is one of this controller's items, and null otherwise.
TObject* TcxCustomDataController::FindItemLike(TObject* AItem) { return FindItemByID(GetItemID(AItem)); }

// A public field always comes from the provider; an internal field only when it refers to a public
// one.
bool TcxCustomDataController::IsProviderField(TcxCustomDataField* AField) {
  if (!AField->IsInternal()) return true;
  TcxCustomDataField* reference = AField->ReferenceField();
  return reference && !reference->IsInternal();
}

void TcxCustomDataController::ForwardComponentRemoval(TComponent* AComponent) {
  if (FFields) FFields->NotifyComponentRemoval(AComponent);
}

// -1 means an unknown item and refreshes everything; otherwise only a field used for sorting or
// grouping leads to a refresh.
void TcxCustomDataController::ItemSortValueChanged(Integer AItemIndex) {
  if (AItemIndex == -1) {
    Refresh();
    return;
  }
  TcxCustomDataField* field = GetItemField(AItemIndex);
  if (FInfo->SortingFieldList()->IndexOf(field) >= 0 || FInfo->GroupingFieldList()->IndexOf(field) >= 0) Refresh();
}

std::string TcxCustomDataController::GetItemDisplayName(TObject*) { return {}; }

std::string TcxCustomDataController::GetItemFieldName(TObject* AItem) { return GetItemDisplayName(AItem); }

// Every holder of the field drops it: relations, both filters, the summary, the incremental
// filter, the search and the handle field. During destruction these holders are being freed, so
// nothing is done.
void TcxCustomDataController::FieldRemoved(TcxCustomDataField* AField) {
  if (FDestroying) return;
  if (FRelations) FRelations->RemoveDataField(AField);
  if (FFilterList) FFilterList->RemoveFieldConditions(AField);
  if (FFilter) FFilter->RemoveFieldConditions(AField);
  if (FSummary) FSummary->FieldRemoved(AField);
  // The incremental filter is dropped without a refresh here; the info's removal below handles the
  // rows.
  if (FIncrementalFilterField == AField) {
    FIncrementalFilterField = nullptr;
    FIncrementalFilterText.clear();
  }
  if (FSearchField == AField) FSearchField = nullptr;
  if (FRecordHandleField == AField) FRecordHandleField = nullptr;
  if (FInfo) FInfo->RemoveField(AField);
}

// A non-zero ConversionFlag is the answer cached by BeginSortFields or FindRecordByFields: 1 or 2
// mean text, -1 means not. Only with flag 0 is the answer worked out.
bool TcxCustomDataController::FieldComparesAsText(TcxCustomDataField* AField) {
  if (AField->ConversionFlag != 0) return AField->ConversionFlag > 0;
  return AField->CompareByDisplayText || NeedsStringConversion(AField) || SortsFieldByDisplayText(AField) ||
         (IsProviderMode() && !FProvider->CustomDataSource()->ProvidesComparableValues());
}

bool TcxCustomDataController::ItemComparesAsText(Integer AItemIndex) {
  return FieldComparesAsText(GetItemField(AItemIndex));
}

// Text types are converted only when ANSI sorting or case-insensitive sorting is chosen.
bool TcxCustomDataController::NeedsStringConversion(TcxCustomDataField* AField) {
  TcxValueTypeClass type = AField->ValueTypeClass();
  return type && type->IsTextType() && (FOptions.Contains(dcoAnsiSort) || FOptions.Contains(dcoCaseInsensitive));
}

// Internal fields, fields without an item and controllers with display-text sorting suppressed
// never sort by display text; otherwise the item's default decides, given the option as its
// fallback.
bool TcxCustomDataController::SortsFieldByDisplayText(TcxCustomDataField* AField) {
  if (AField->IsInternal() || FDisplayTextSortingSuppressed || !AField->Item()) return false;
  return GetItemSortByDisplayTextDefault(GetItemID(AField->Item()), FOptions.Contains(dcoSortByDisplayText));
}

// --- answers ----------------------------------------------------------------------

bool TcxCustomDataController::IsProviderMode() { return FProvider && FProvider->CustomDataSource() != nullptr; }

// Grid mode belongs to the provider; without one there is none.
bool TcxCustomDataController::IsGridMode() { return FProvider && FProvider->IsGridMode(); }

bool TcxCustomDataController::SupportsKeys() { return IsProviderMode() && FProvider->IsRecordIdSupported(); }

// Own storage means the provider supports a custom source but none is set.
bool TcxCustomDataController::UsesOwnStorage() {
  return FProvider->IsCustomDataSourceSupported() && FProvider->CustomDataSource() == nullptr;
}

// In grid mode, summaries wait while a structure refresh is pending.
bool TcxCustomDataController::IsSummaryDeferred() { return IsGridMode() && FStructureRefreshPending; }

bool TcxCustomDataController::NeedsStructureRefresh() { return IsProviderMode() || FDataSourceChanged; }

Integer TcxCustomDataController::ActiveRecordIndex() { return FInfo->FocusingInfo()->RecordIndex; }

// In sync mode the provider knows the source's record; otherwise the focused row's record, or -1
// when that row is out of range.
Integer TcxCustomDataController::SourceFocusedRecordIndex() {
  if (FProvider->IsActive() && FProvider->IsSyncMode()) return FProvider->GetSourceRecordIndex();
  const Integer row = FInfo->FocusingInfo()->RowIndex;
  if (row < 0 || row >= GetRowCount()) return -1;
  return GetRowInfo(row).RecordIndex;
}

bool TcxCustomDataController::IsOwnerLoading() {
  return FOwner && FOwner->ComponentState().Contains(csLoading);
}

bool TcxCustomDataController::IsOwnerDestroying() {
  return FOwner && FOwner->ComponentState().Contains(csDestroying);
}

// --- record source, loading and refreshing -----------------------------------------

TcxCustomRecordSource* TcxCustomDataController::GetCustomDataSource() const { return FProvider->CustomDataSource(); }

void TcxCustomDataController::SetCustomDataSource(TcxCustomRecordSource* Value) {
  FProvider->SetCustomDataSource(Value);
}

// Builds the set from the provider's abilities; dcsoUnboundOrSync is included when the provider is
// inactive or in sync mode.
TcxDataControllerSupportedOperations TcxCustomDataController::GetSupportedOperations() {
  TcxDataControllerSupportedOperations operations;
  if (FProvider->CanAppend()) operations.Include(dcsoAppend);
  if (FProvider->CanDelete()) operations.Include(dcsoDelete);
  if (FProvider->CanModify()) operations.Include(dcsoModify);
  if (FProvider->CanInsert()) operations.Include(dcsoInsert);
  if (!FProvider->IsActive() || FProvider->IsSyncMode()) operations.Include(dcsoUnboundOrSync);
  return operations;
}

void TcxCustomDataController::SaveSourcePosition() { FProvider->SavePosition(); }

void TcxCustomDataController::RestoreSourcePosition() { FProvider->RestorePosition(); }

void TcxCustomDataController::LoadData() {
  // The storage is kept during a record buffer operation (AppendBufferRecord sets the flag);
  // otherwise it is cleared, told whether data-changed notices are locked.
  if (!FRecordBufferOperation) FDataStorage->ClearStorage(FProvider->DataChangedLocked());
  // Records are read only from an active source outside record buffer mode; in every case the data
  // notice below is still queued.
  if (FProvider->IsActiveDataSource() && !IsRecordBufferMode()) {
    if (IsPattern()) {
      // A pattern holds no records of its own.
    } else if (IsGridMode()) {
      // FinishLoading runs also when the grid-mode buffer load raises.
      FDataStorage->StartLoading();
      ScopeExit finish([this] { FDataStorage->FinishLoading(); });
      FProvider->LoadGridModeBuffer();
    } else {
      FProvider->LockDataChanged();
      // Mended: the lock ends after the load, so that an error of the source's
      // notices reaches the caller; an error of the load ends it quietly.
      LockScope unlock([this] { FProvider->UnlockDataChanged(); },
                             [this] { FProvider->UnlockDataChangedQuiet(); });
      // The walk below starts at First and ends at EOF; this saved position is where the source
      // returns to.
      FProvider->SavePosition();
      // The source goes back to its position after the load. An error while
      // going back reaches the caller; one while a load error passes on is
      // dropped, so that the first error is the one reported.
      ScopeExit restoreAfterError([this] {
        try {
          FProvider->RestorePosition();
        } catch (...) {
        }
      });
      // FieldsRecreated is asked after the move to the first record, and the fields are bound
      // again before any value is read.
      FProvider->First();
      if (FProvider->FieldsRecreated()) UpdateFields();
      {
        FDataStorage->StartLoading();
        ScopeExit finish([this] { FDataStorage->FinishLoading(); });
        if (IsProviderMode()) {
          // In provider mode only the record handles are stored; otherwise each record is
          // appended, read through the value reader, announced by RecordAppended, and then the
          // source moves on.
          FProvider->LoadRecordHandles();
        } else {
          std::unique_ptr<TcxValueDefReader> reader = CreateValueDefReader();
          while (!FProvider->IsEOF()) {
            const Integer record = FDataStorage->AddRecord();
            FDataStorage->LoadRecord(record, reader.get());
            RecordAppended(record);
            FProvider->Next();
          }
        }
      }
      // On the normal path the restore below runs unguarded, so an error while going back reaches
      // the caller.
      restoreAfterError.Dismiss();
      FProvider->RestorePosition();
      // Kept for this pass; ClearPassFlags sets it back to false.
      FSourceActivated = FProvider->SourceActivating();
      // The normal end of the data-changed lock, which lets the source's notices through.
      unlock.Close();
    }
    {
      // FReloading marks the selection truncation and the bookmark check as parts of a reload; it
      // is reset even when they raise.
      FReloading = true;
      ScopeExit reloaded([this] { FReloading = false; });
      FInfo->TruncateSelection();
      // With -1 the bookmark is dropped only when its record is no longer in the record list.
      CheckBookmark(-1);
    }
    ResetFocus();
  }
  // Queued on every path; it is delivered when the update lock ends (CheckChanges).
  AddPendingNotices({dcnData});
  AfterLoadData();
}

void TcxCustomDataController::AfterLoadData() {
  // A clone's notice later makes its pattern reset focus (see DispatchNotices).
  if (IsClone()) AddPendingNotices({dcnClone});
  LoadDataHook();
}

// Must be paired with EndLoadRecords, which finishes the loading, restores the source's position,
// ends the lock, resets focus and refreshes the rows.
void TcxCustomDataController::BeginLoadRecords() {
  BeginUpdating();
  FProvider->SavePosition();
  FDataStorage->StartLoading();
}

void TcxCustomDataController::EndLoadRecords() {
  FDataStorage->FinishLoading();
  FProvider->RestorePosition();
  EndUpdating();
  ResetFocus();
  Refresh();
}

void TcxCustomDataController::RefreshFromSource(bool AStructure) {
  // A call made while a refresh is already running does nothing; the flag is reset on any exit,
  // also by an error.
  if (FRefreshingFromSource) return;
  FRefreshingFromSource = true;
  ScopeExit done([this] { FRefreshingFromSource = false; });
  // Inside an update lock the load waits for the end of the lock.
  if (IsUpdateLocked()) FStructureRefreshPending = true;
  // Without provider mode or a changed data source there is nothing to rebind, so only the rows
  // are worked out again.
  if (!NeedsStructureRefresh()) {
    Refresh();
    return;
  }
  // Mended: only a field destroyed during this refresh holds the fields'
  // update back; one removed earlier (a key or summary field given up) must
  // not keep the fields from ever being bound again.
  FFields->SetFieldDestroyed(false);
  ControllerUpdate update(this);
  // Declared after the bracket, so it runs before the bracket ends and the bracket's pass sees the
  // refreshed info; it also runs when UpdateFields or LoadData raises.
  ScopeExit refreshed([this] {
    FInfo->Refresh();
    FDataSourceChanged = false;
  });
  // Fields are rebound when the structure was asked for or the provider has fields, but not while
  // a grid-mode insert is under way, nor when a field was destroyed during this refresh.
  if ((AStructure || FProvider->HasFields()) &&
      !(FProvider->IsGridModeUpdating() && FProvider->IsInserting()) && !FFields->FieldDestroyed())
    UpdateFields();
  if (!FStructureRefreshPending) LoadData();
}

void TcxCustomDataController::UpdateFields() {
  // Visited marks the fields whose hook already ran, so that each surviving field's hook runs once
  // even across restarts.
  for (Integer i = 0; i < FFields->Count(); ++i) FFields->Items(i)->Visited = false;
  bool restart = true;
  while (restart) {
    restart = false;
    FFields->SetFieldDestroyed(false);
    for (Integer i = 0; i < FFields->Count(); ++i) {
      TcxCustomDataField* field = FFields->Items(i);
      if (field->Visited) continue;
      field->Visited = true;
      UpdateFieldHook(field);
      // A destroyed field shifts the list's indexes, so the scan starts again from 0 and skips the
      // visited fields. With fields A, B, C, where B's hook destroys A, the restart skips B (now
      // at 0) and runs C's hook.
      if (FFields->FieldDestroyed()) {
        restart = true;
        break;
      }
    }
  }
}

void TcxCustomDataController::ActiveChanged(bool AActive) {
  // The source's activity decides whether the refresh rebinds the structure.
  FActive = AActive;
  RefreshFromSource(FProvider->IsActiveDataSource());
}

void TcxCustomDataController::DataSourceChanged() {
  ControllerUpdate update(this);
  // Worked out before anything changes: a handle field without provider mode means the controller
  // is leaving provider mode.
  const bool switchingToUnbound = FRecordHandleField != nullptr && !IsProviderMode();
  FProvider->ResetEditing();
  // The stored records are kept only with own storage when provider mode is not being left.
  if (!UsesOwnStorage() || switchingToUnbound) FDataStorage->ClearStorage();
  FBookmark = -1;
  FInfo->TruncateSelection();
  // The storage keeps only stored values in provider or grid mode, and record IDs as in Construct.
  FDataStorage->AssignKeepStoredOnly(IsProviderMode() || IsGridMode());
  FDataStorage->AssignKeepRecordIDs(UsesOwnStorage() && NeedsRecordIDs());
  // The record handle field exists exactly while the controller is in provider mode.
  if (!IsProviderMode()) {
    if (FRecordHandleField) FFields->RemoveField(FRecordHandleField);
    FRecordHandleField = nullptr;
  } else if (!FRecordHandleField) {
    // Mended: the handles are kept as 64-bit values, never cut to 32 bits.
    FRecordHandleField = CreateInternalField();
    FRecordHandleField->SetValueTypeClass(TcxLargeIntValueType::Class());
  }
  FDataSourceChanged = true;
  // The provider hears of the change only after the controller's own state has been set up for the
  // new source.
  FProvider->StructureChanged(FProvider->IsActiveDataSource());
}

void TcxCustomDataController::StructureChanged() { RefreshFromSource(FProvider->IsActiveDataSource()); }

void TcxCustomDataController::SourceRecordChanged() { ResetFocus(); }

void TcxCustomDataController::StorageCleared() {
  // 0 marks both the saved record and the new-item-row record as absent (see IsValidRecordIndex
  // and GetNewItemRecordIndex).
  FProvider->SetSavedRecordIndex(0);
  FNewItemRowRecordIndex = 0;
}

void TcxCustomDataController::StorageClearedHandler(TObject*) { StorageCleared(); }

void TcxCustomDataController::FilterChanged() {
  // An open edit is cancelled before the refresh, so the new filter works on the records' stored
  // values; afterwards the bookmark is checked and the selection snapshot taken, so the next
  // selection notice compares with the filtered state.
  FRefocusAfterFilter = true;
  if (FProvider->IsEditing()) Cancel();
  Refresh();
  CheckBookmark(-1);
  FPrevSelectionCount = GetSelectedCount();
  FPrevSelectedRowIndex = FPrevSelectionCount == 1 ? GetSelectedRowIndex(0) : -1;
}

void TcxCustomDataController::InfoChanged(bool AView) { FInfo->MarkChanged(AView); }

void TcxCustomDataController::ResetFocus() {
  // A locate inside a focus change moves the source on purpose.
  if (IsLocating() && FInfo->IsFocusing()) return;
  FInfo->ResetFocusedRow();
}

// Lost when the bookmark's record is the one just removed, or when it has left the record list
// (filtered out or deleted).
bool TcxCustomDataController::IsBookmarkLost(Integer ARecordIndex) {
  return ARecordIndex == FBookmark || GetRecordListIndex(FBookmark) < 0;
}

void TcxCustomDataController::CheckBookmark(Integer ARecordIndex) {
  // Without a bookmark, or while it is still found, nothing changes; dropping it queues a bookmark
  // notice.
  if (FBookmark == -1 || !IsBookmarkLost(ARecordIndex)) return;
  FBookmark = -1;
  Change({dcnBookmark});
}


void TcxCustomDataController::Refresh() {
  // When not nested, the bracket's end runs the pass and delivers any notices the refresh queued.
  ControllerUpdate update(this);
  FInfo->Refresh();
}

void TcxCustomDataController::DataChanged(TcxDataChangeKind AKind, Integer AItemIndex, Integer ARecordIndex) {
  // The new-item row's internal record may be -1, which also stands for "no
  // record" in the reset state: only a change made since names it.
  const bool recordPending =
      FDataChangePending && (FDataChangeRecordIndex != -1 || IsNewItemRowRecord(FDataChangeRecordIndex));
  // Changes merge until the data notice resets them.
  FDataChangePending = true;
  // Changes of two records merge into a refresh: record 5 pending, then a change of record 7,
  // gives dckRefresh.
  if (recordPending && ARecordIndex != FDataChangeRecordIndex) {
    FDataChangeKind = dckRefresh;
  } else if (AKind != dckValue || FDataChangeItemIndex == -1 || AItemIndex == FDataChangeItemIndex) {
    FDataChangeKind = AKind;
  } else {
    // Value changes of two items of one record merge into a record change: item 2 then item 3 of
    // record 5 gives dckRecord with item -1.
    FDataChangeKind = dckRecord;
    AItemIndex = -1;
  }
  FDataChangeItemIndex = AItemIndex;
  FDataChangeRecordIndex = ARecordIndex;
  {
    // The refresh may deliver notices to a handler that destroys the controller; then nothing more
    // is touched.
    ControllerWatch watch(this);
    if (FDataChangeKind == dckRefresh) {
      // Anything may have changed: the source is read again where there is one.
      RefreshFromSource(false);
    } else {
      // An insert or a delete may move the focused record, so the info is told before the refresh.
      if (FDataChangeKind == dckInsert || FDataChangeKind == dckDelete) FInfo->FocusedRecordChanged(false);
      Refresh();
    }
    if (watch.Gone()) return;
  }
  // The master looks for changed details only when no insert or edit is open.
  const TcxDataControllerEditState state = GetEditState();
  if (TcxCustomDataController* master = GetMasterDataController())
    if (!state.Contains(dcesInserting) && !state.Contains(dcesEditing)) master->CheckDetailsChanged();
}

void TcxCustomDataController::ResetDataChange() {
  FDataChangePending = false;
  FDataChangeKind = dckRefresh;
  FDataChangeItemIndex = -1;
  FDataChangeRecordIndex = -1;
}

void TcxCustomDataController::DoBeginUpdating() { FInfo->BeginUpdate(); }

// FInfo's EndUpdate runs the pass; CheckChanges then delivers what the pass queued, unless the
// controller is gone.
void TcxCustomDataController::DoEndUpdating() {
  // The pass's notices may reach a handler that destroys the controller.
  {
    ControllerWatch watch(this);
    FInfo->EndUpdate();
    if (watch.Gone()) return;
  }
  CheckChanges();
}

bool TcxCustomDataController::IsUpdateLocked() const { return FInfo->LockCount() != 0; }

void TcxCustomDataController::BeginFullUpdate() {
  // Nested full updates are counted; only the outermost opens a bracket and saves the keys.
  if (FFullUpdateCount++ > 0) return;
  BeginUpdating();
  FSaveObject = std::make_unique<TcxSaveObject>();
  FSaveObject->SaveKeys(this);
}

void TcxCustomDataController::EndFullUpdate() {
  // An end without a begin does nothing; a nested end only counts down.
  if (FFullUpdateCount == 0 || --FFullUpdateCount > 0) return;
  // Moved out, so FSaveObject is already empty when the keys are restored, and the saved keys are
  // freed when this returns.
  std::unique_ptr<TcxSaveObject> saved = std::move(FSaveObject);
  // The lock ends also when restoring raises (then without a pass).
  bool restored = false;
  // When the load or the key restoring raises, the lock ends without a pass, so the first error is
  // the one reported.
  ScopeExit unlock([&] {
    if (!restored) FInfo->CancelUpdate();
  });
  // A reload asked for during the full update runs now, so that the keys
  // find the records it brings.
  if (FStructureRefreshPending && NeedsStructureRefresh()) {
    FStructureRefreshPending = false;
    LoadData();
  }
  // The saved keys give back focus and selection on the records now present.
  if (saved) saved->RestoreKeys(this);
  restored = true;
  EndUpdating();
}

void TcxCustomDataController::CancelFullUpdate() {
  // Balanced like EndFullUpdate; the outermost cancel drops the saved keys and ends the lock
  // without a pass.
  if (FFullUpdateCount == 0 || --FFullUpdateCount > 0) return;
  FSaveObject.reset();
  FInfo->CancelUpdate();
}

// --- notices and events -----------------------------------------------------------------

void TcxCustomDataController::Change(TcxDataControllerNotifications ANotices) {
  // New notices merge with the pending ones and are delivered at once unless the controller is
  // locked.
  FPendingNotices += ANotices;
  CheckChanges();
}

void TcxCustomDataController::CheckChanges() {
  // While locked, calculating or destroying nothing is delivered; the notices stay pending for the
  // next CheckChanges.
  if (IsUpdateLocked() || FInfo->InCalculation() || FDestroying) return;
  // A pending structure refresh runs first, so its data notice goes out together with the ones
  // already waiting.
  if (FStructureRefreshPending) {
    FStructureRefreshPending = false;
    StructureChanged();
  }
  if (FPendingNotices.Empty()) return;
  // Copied and cleared before delivery: notices raised by the handlers queue anew for a later
  // CheckChanges instead of being lost or sent twice.
  const TcxDataControllerNotifications notices = FPendingNotices;
  FPendingNotices = {};
  DispatchNotices(notices);
}

// Delivery order: one of data, layout (with details or summary) or record values, by that
// priority; then focus, selection, search, bookmark, grouping, sorting and clone.
void TcxCustomDataController::DispatchNotices(TcxDataControllerNotifications ANotices) {
  // A handler may destroy the controller: after each delivery the link tells
  // whether anything of it may still be touched.
  ControllerWatch watch(this);
  auto gone = [&] { return watch.Gone(); };

  // The data notice stands for the layout too: {dcnData, dcnLayout} sends only the data-changed
  // notice.
  if (ANotices.Contains(dcnData)) {
    SendDataChangedNotice();
  } else if (ANotices.Contains(dcnLayout) || ANotices.Contains(dcnDetails) || ANotices.Contains(dcnSummary)) {
    TcxLayoutChangedInfo info;
    SendNotice(&info);
  } else if (ANotices.Contains(dcnRecordValues)) {
    TcxUpdateRecordInfo info(GetFocusedRecordIndex());
    SendNotice(&info);
    if (gone()) return;
    // After the values of the focused record changed, a search in progress is cancelled.
    FSearch->Cancel();
  }
  if (gone()) return;

  if (ANotices.Contains(dcnFocus)) {
    TcxDataFocusingInfo* previous = FInfo->PrevFocusingInfo();
    TcxDataFocusingInfo* current = FInfo->FocusingInfo();
    // A row notice goes out only when the row moved; a record notice whenever either record is
    // valid or the previous focus was marked changed.
    if (previous->RowIndex != current->RowIndex) {
      TcxFocusedRowChangedInfo info(previous->RowIndex, current->RowIndex);
      SendNotice(&info);
      if (gone()) return;
    }
    if (previous->RecordIndex >= 0 || current->RecordIndex >= 0 || previous->Changed) {
      TcxFocusedRecordChangedInfo info(previous->RecordIndex, current->RecordIndex, previous->RowIndex,
                                       current->RowIndex, previous->Changed);
      SendNotice(&info);
      if (gone()) return;
      FSearch->Cancel();
      if (gone()) return;
    }
    // Afterwards the previous focus equals the current one, so the next focus notice compares from
    // here.
    FInfo->PrevFocusingInfo()->Assign(*FInfo->FocusingInfo());
  }

  if (ANotices.Contains(dcnSelection)) {
    const Integer count = GetSelectedCount();
    // The notice names the previous and current selected row only when exactly one row was and is
    // selected, otherwise -1.
    const Integer selectedRow = count == 1 ? GetSelectedRowIndex(0) : -1;
    TcxSelectionChangedInfo info(FPrevSelectionCount == 1 ? FPrevSelectedRowIndex : -1, selectedRow);
    FPrevSelectionCount = count;
    FPrevSelectedRowIndex = selectedRow;
    SendNotice(&info);
    if (gone()) return;
  }
  if (ANotices.Contains(dcnSearch)) {
    TcxSearchChangedInfo info;
    SendNotice(&info);
    if (gone()) return;
  }
  if (ANotices.Contains(dcnBookmark)) {
    TcxBookmarkChangedInfo info;
    SendNotice(&info);
    if (gone()) return;
  }
  // No grouping or sorting events while the owner is being read from a form.
  if (ANotices.Contains(dcnGrouping) && !IsOwnerReading()) {
    OnGroupingChanged(this);
    if (gone()) return;
  }
  if (ANotices.Contains(dcnSorting) && !IsOwnerReading() && !FInSortingEvent) {
    // A sorting change made by the handler does not fire the event again; the flag is reset only
    // when the controller still exists.
    FInSortingEvent = true;
    ScopeExit inEvent([&] {
      if (!gone()) FInSortingEvent = false;
    });
    OnSortingChanged(this);
    if (gone()) return;
  }
  if (ANotices.Contains(dcnClone) && IsClone()) {
    TcxCustomDataController* pattern = GetPatternDataController();
    // A clone's pattern resets its own focus; a controller that is its own pattern skips this.
    if (pattern != this) pattern->ResetFocus();
  }
}

void TcxCustomDataController::SendNotice(TcxUpdateControlInfo* AInfo) {
  ControllerWatch watch(this);
  // FNotifying is set while the handlers run and is reset only when the controller survived them.
  FNotifying = true;
  ScopeExit done([&] {
    if (!watch.Gone()) FNotifying = false;
  });
  UpdateControl(AInfo);
}

void TcxCustomDataController::UpdateControl(TcxUpdateControlInfo* AInfo) {
  if (OnUpdateControl) OnUpdateControl(AInfo);
}

void TcxCustomDataController::SendDataChangedNotice() {
  // Normalised before delivery: a value change without an item becomes a record change, and a
  // value or record change without a record (-1 that is not the new-item row's) becomes a refresh.
  if (FDataChangeKind == dckValue && FDataChangeItemIndex == -1) FDataChangeKind = dckRecord;
  if ((FDataChangeKind == dckValue || FDataChangeKind == dckRecord) && FDataChangeRecordIndex == -1 &&
      !IsNewItemRowRecord(FDataChangeRecordIndex))
    FDataChangeKind = dckRefresh;
  ControllerWatch watch(this);
  // The pending change is reset after delivery, also by an error, but only while the controller
  // exists.
  ScopeExit reset([&] {
    if (!watch.Gone()) ResetDataChange();
  });
  TcxDataChangedInfo info(FDataChangeKind, FDataChangeItemIndex, FDataChangeRecordIndex);
  SendNotice(&info);
  if (!watch.Gone()) DoDataChanged();
}

void TcxCustomDataController::DoDataChanged() {
  // Without handlers, or while the owner is being destroyed, nothing fires; while the owner loads,
  // the event waits for OwnerLoaded.
  if (IsOwnerDestroying() || !HasDataChangedHandlers()) return;
  if (IsOwnerLoading()) {
    FDataChangedDeferred = true;
    return;
  }
  FireDataChanged();
}

void TcxCustomDataController::FireDataChanged() {
  // A pattern never fires data-changed events.
  if (IsPattern()) return;
  ControllerWatch watch(this);
  const Integer record = FDataChangeRecordIndex;
  // Order: the record-changed event for a named record, then the data-changed event, then the
  // listeners; in grid mode during a provider locate the listeners are skipped.
  if ((FDataChangeKind == dckValue || FDataChangeKind == dckRecord) &&
      (record != -1 || IsNewItemRowRecord(record))) {
    OnRecordChanged(this, record, FDataChangeItemIndex);
    if (watch.Gone()) return;
  }
  OnDataChanged(this);
  if (watch.Gone() || (IsGridMode() && FProvider->LocateCount() > 0)) return;
  // A listener may add or remove listeners: the handlers of this moment
  // are called.
  std::vector<TNotifyEvent> handlers;
  // Copied so that a listener that adds or removes listeners does not disturb this loop.
  for (const auto& item : FDataChangedListeners) handlers.push_back(item->Event);
  for (const TNotifyEvent& handler : handlers) {
    handler(this);
    if (watch.Gone()) return;
  }
}

bool TcxCustomDataController::HasDataChangedHandlers() const {
  return OnDataChanged || OnRecordChanged || !FDataChangedListeners.empty();
}

void TcxCustomDataController::OwnerLoaded() {
  ControllerWatch watch(this);
  // A data-changed event held back during loading fires now, then a deferred after-summary event.
  if (FDataChangedDeferred) {
    FDataChangedDeferred = false;
    FireDataChanged();
    if (watch.Gone()) return;
  }
  if (FAfterSummaryDeferred) FSummary->DoAfterSummary();
}

void TcxCustomDataController::AddDataChangedListener(const TNotifyEvent& AHandler) {
  // The same handler may be added more than once.
  FDataChangedListeners.push_back(std::make_unique<TNotifyEventItem>(AHandler));
}

void TcxCustomDataController::RemoveDataChangedListener(const TNotifyEvent& AHandler) {
  // Removes only the first entry with an equal handler.
  auto found = std::find_if(FDataChangedListeners.begin(), FDataChangedListeners.end(),
                            [&](const auto& item) { return item->Event == AHandler; });
  if (found != FDataChangedListeners.end()) FDataChangedListeners.erase(found);
}

std::unique_ptr<TcxDataListenerLink> TcxCustomDataController::AddListenerLink() {
  // The caller owns the link; the controller keeps only its address and detaches it on
  // destruction, so the caller must call RemoveListenerLink before freeing a link that is still
  // attached (ControllerWatch does so).
  auto link = std::make_unique<TcxDataListenerLink>(this);
  FListenerLinks.push_back(link.get());
  return link;
}

void TcxCustomDataController::RemoveListenerLink(TcxDataListenerLink* ALink) {
  std::erase(FListenerLinks, ALink);
}

bool TcxCustomDataController::IsOwnerReading() {
  return FOwner && FOwner->ComponentState().Contains(csReading);
}

void TcxCustomDataController::DoAfterCancel() { OnAfterCancel(this); }
void TcxCustomDataController::DoAfterDelete() { OnAfterDelete(this); }
void TcxCustomDataController::DoAfterInsert() { OnAfterInsert(this); }
void TcxCustomDataController::DoAfterPost() { OnAfterPost(this); }
void TcxCustomDataController::DoBeforeCancel() { OnBeforeCancel(this); }
void TcxCustomDataController::DoBeforeDelete(Integer ARecordIndex) { OnBeforeDelete(this, ARecordIndex); }
void TcxCustomDataController::DoBeforeInsert() { OnBeforeInsert(this); }
void TcxCustomDataController::DoBeforePost() { OnBeforePost(this); }
void TcxCustomDataController::DoNewRecord(Integer ARecordIndex) { OnNewRecord(this, ARecordIndex); }

void TcxCustomDataController::SetSearchState(TcxCustomDataField* AField, bool ASearching, const std::string& AText) {
  // The search state is only recorded here; FieldRemoved clears the field when it goes.
  FSearchField = AField;
  FSearching = ASearching;
  FSearchText = AText;
}

void TcxCustomDataController::ClearPassFlags() {
  // Flags of one pass; cleared between passes.
  FGroupingChanged = false;
  FSortingChanged = false;
  FSourceActivated = false;
  FFocusLost = false;
}

void TcxCustomDataController::CheckGridModeBuffer() {
  // Grouping makes the provider load every record in grid mode; a changed grid-mode answer is
  // handled as a data source change.
  FProvider->SetLoadAllNeeded(FInfo->GroupingFieldList()->Count() > 0);
  const bool gridMode = IsGridMode();
  if (gridMode == FGridModeAnswer) return;
  FGridModeAnswer = gridMode;
  DataSourceChanged();
}

// --- filtering ------------------------------------------------------------------------

bool TcxCustomDataController::DoFilterRecord(Integer ARecordIndex) {
  // A record is accepted unless the handler says otherwise.
  bool accept = true;
  if (OnFilterRecord) OnFilterRecord(this, ARecordIndex, accept);
  return accept;
}

Integer TcxCustomDataController::ChangeIncrementalFilter(Integer AItemIndex, const std::string& AText) {
  TcxCustomDataField* field = GetItemField(AItemIndex);
  // The field and text are set before the refresh, which filters by them; the result is the first
  // record of the filtered list, or -1 when none is left.
  FIncrementalFilterField = field;
  FIncrementalFilterText = AText;
  Refresh();
  return GetRecordListCount() > 0 ? GetRecordListRecordIndex(0) : -1;
}

bool TcxCustomDataController::UpdateIncrementalFilterText(const std::string& AText) {
  // false, with no refresh, when no incremental filter is set or the text is unchanged.
  if (!FIncrementalFilterField || FIncrementalFilterText == AText) return false;
  ChangeIncrementalFilter(FIncrementalFilterField->Index(), AText);
  return true;
}

void TcxCustomDataController::ResetIncrementalFilter() {
  if (!HasIncrementalFilter()) return;
  FIncrementalFilterField = nullptr;
  FIncrementalFilterText.clear();
  // No refresh while the owner or the controller is being destroyed.
  if (!IsOwnerDestroying() && !FDestroying) Refresh();
}

bool TcxCustomDataController::MatchesIncrementalFilter(Integer ARecordIndex) {
  if (!FIncrementalFilterField) return true;
  // Matched against the display text, with the same partial-compare switch that FindRecordByText
  // passes on.
  return TextMatches(GetFieldDisplayText(ARecordIndex, FIncrementalFilterField), FIncrementalFilterText, true);
}

// Mended: a backward search that wraps goes on from the end of the list also
// when it started at the first position (only a forward search from the
// first position has seen every record already).
Integer TcxCustomDataController::FindRecordIndexByText(Integer AStartListIndex, Integer AItemIndex, bool AForward,
                                                       bool AWrapped, bool APartialCompare, const std::string& AText) {
  // Forward from 2 in a list of 5, wrapped: scans 2 to 4, then 0 to 1. Backward from 0, wrapped:
  // scans 0, then 4 down to 1. Each list position is checked at most once.
  CheckItemRange(AItemIndex);
  const Integer count = GetRecordListCount();
  // A start outside the list, which covers an empty list, gives -1 without a scan.
  if (AStartListIndex < 0 || AStartListIndex >= count) return -1;
  auto scan = [&](Integer from, Integer to) -> Integer {
    const Integer step = AForward ? 1 : -1;
    for (Integer position = from; AForward ? position <= to : position >= to; position += step) {
      const Integer record = GetRecordListRecordIndex(position);
      if (TextMatches(GetDisplayText(record, AItemIndex), AText, APartialCompare)) return record;
    }
    return -1;
  };
  Integer found = AForward ? scan(AStartListIndex, count - 1) : scan(AStartListIndex, 0);
  if (found != -1 || !AWrapped) return found;
  if (AForward && AStartListIndex != 0) found = scan(0, AStartListIndex - 1);
  if (!AForward && AStartListIndex != count - 1) found = scan(count - 1, AStartListIndex + 1);
  return found;
}

// --- records and values -----------------------------------------------------------------

bool TcxCustomDataController::IsValidRecordIndex(Integer ARecordIndex) {
  // Stored records run from 0 to count - 1; an index outside them is valid only as the new-item
  // row's record or the provider's saved record. 0 is refused here because 0 marks both of those
  // as absent.
  if (ARecordIndex >= 0 && ARecordIndex < GetRecordCount()) return true;
  if (ARecordIndex == 0) return false;
  return ARecordIndex == FNewItemRowRecordIndex || ARecordIndex == FProvider->SavedRecordIndex();
}

void TcxCustomDataController::CheckRecordRange(Integer ARecordIndex) {
  if (!IsValidRecordIndex(ARecordIndex)) RaiseOperationError(cxSDataRecordIndexError);
}

void TcxCustomDataController::CheckItemRange(Integer AItemIndex) {
  if (AItemIndex < 0 || AItemIndex >= GetItemCount()) RaiseOperationError(cxSDataItemIndexError);
}

Integer TcxCustomDataController::GetRecordCount() { return FDataStorage->RecordCount(); }

void TcxCustomDataController::SetRecordCount(Integer Value) {
  // Ignored in grid mode; a negative count is taken as 0, and in provider mode the provider
  // handles it.
  if (IsGridMode()) return;
  if (Value < 0) Value = 0;
  const Integer old = GetRecordCount();
  if (Value == old) return;
  if (IsProviderMode()) {
    FProvider->SetRecordCount(Value);
    return;
  }
  FDataStorage->SetRecordCount(Value);
  // The storage may keep its count; then there is nothing to announce.
  if (GetRecordCount() == old) return;
  CheckRemovedRecords(-1);
  const Integer edited = FProvider->EditingRecordIndex();
  // An edited record beyond the new end is dropped: going from 10 to 6 records while record 7 is
  // edited ends the edit.
  if (edited != cxNullEditingRecordIndex && edited >= 0 && edited >= Value)
    FProvider->SetEditingRecordIndex(cxNullEditingRecordIndex);
  DataChanged(Value > old ? dckInsert : dckDelete, -1, -1);
}

void TcxCustomDataController::CheckRemovedRecords(Integer ARecordIndex) {
  // Selection and bookmark drop what no longer exists.
  FInfo->TruncateSelection();
  CheckBookmark(ARecordIndex);
}

Integer TcxCustomDataController::AppendRecord() {
  // Buffer mode appends through a reader; provider mode through the provider, which announces it;
  // own storage announces the insert here.
  if (IsRecordBufferMode()) return AppendBufferRecord();
  if (IsProviderMode()) return FProvider->AppendRecord();
  const Integer record = FDataStorage->AddRecord();
  DataChanged(dckInsert, -1, record);
  return record;
}

Integer TcxCustomDataController::InsertRecord(Integer ARecordIndex) {
  // The index may equal the count, which inserts at the end.
  if (ARecordIndex < 0 || ARecordIndex > GetRecordCount()) RaiseOperationError(cxSDataRecordIndexError);
  if (IsRecordBufferMode()) return AppendBufferRecord();
  if (IsProviderMode()) return FProvider->InsertRecord(ARecordIndex);
  FDataStorage->InsertRecordAt(ARecordIndex);
  FProvider->StoreRecordInserted(ARecordIndex);
  // After the storage insert, the clones of the records that moved learn their new master indexes.
  ShiftDetailsAfterInsert(ARecordIndex);
  DataChanged(dckInsert, -1, ARecordIndex);
  return ARecordIndex;
}

void TcxCustomDataController::DeleteRecord(Integer ARecordIndex) {
  CheckRecordRange(ARecordIndex);
  // Inside a record buffer operation the record is removed without notices.
  if (IsRecordBufferMode() && FRecordBufferOperation) {
    DeleteRecordQuietly(ARecordIndex);
    return;
  }
  // Mended: an edited record after the deleted one keeps being the one
  // edited (its index moves up with it), not the record that moves into its
  // place.
  FProvider->StoreRecordRemoved(ARecordIndex);
  // A stored record in provider mode is deleted by the provider; a negative index (an internal
  // record) is removed from the storage.
  if (IsProviderMode() && ARecordIndex >= 0) {
    FProvider->DeleteRecord(ARecordIndex);
    return;
  }
  FDataStorage->RemoveRecord(ARecordIndex);
  ShiftDetailsAfterDelete(ARecordIndex);
  CheckRemovedRecords(ARecordIndex);
  // The new-item row's record gone, 0 lets GetNewItemRecordIndex make a fresh one.
  if (FNewItemRowRecordIndex == ARecordIndex) FNewItemRowRecordIndex = 0;
  DataChanged(dckDelete, -1, ARecordIndex);
}

void TcxCustomDataController::CopyRecord(Integer AFromRecordIndex, Integer AToRecordIndex) {
  TcxValueDefRecordReader reader(this, AFromRecordIndex);
  // In provider mode each field with a value, and its text when text is stored, is written through
  // the source; otherwise the storage loads the whole record from the reader.
  if (IsProviderMode() && AToRecordIndex >= 0) {
    for (Integer i = 0; i < FFields->Count(); ++i) {
      TcxCustomDataField* field = FFields->Items(i);
      TcxValueDef* def = field->ValueDef();
      if (!def || reader.SkipsValueDef(def)) continue;
      WriteValueToSource(AToRecordIndex, field, reader.SupplyValue(def));
      if (def->HasStoredText()) FProvider->SetDisplayText(AToRecordIndex, field, reader.SupplyText(def));
    }
  } else {
    FDataStorage->LoadRecord(AToRecordIndex, &reader);
  }
  // A negative target is an internal record and gets no notice.
  if (AToRecordIndex >= 0) DataChanged(dckRecord, -1, AToRecordIndex);
}

Integer TcxCustomDataController::AppendRecordFromReader(TcxValueDefReader* AReader) {
  if (IsProviderMode()) {
    // In provider mode only the handle is taken from the reader; without a handle field nothing is
    // added and -1 is returned.
    TcxValueDef* handleDef = FRecordHandleField ? FRecordHandleField->ValueDef() : nullptr;
    return handleDef ? FProvider->AddRecordHandle(ValueToRecordHandle(AReader->SupplyValue(handleDef))) : -1;
  }
  const Integer record = FDataStorage->AddRecord();
  FDataStorage->LoadRecord(record, AReader);
  RecordAppended(record);
  return record;
}

std::unique_ptr<TcxValueDefReader> TcxCustomDataController::CreateValueDefReader() {
  TClass readerClass = FProvider->GetValueDefReaderClass();
  if (!readerClass || !readerClass->InheritsFrom(TcxValueDefReader::StaticClass()) || !readerClass->Factory)
    RaiseInvalidCast();
  // Held by the unique_ptr until the type check passes, so a wrong class is freed when the check
  // raises.
  std::unique_ptr<TObject> object(readerClass->Factory());
  auto* reader = dynamic_cast<TcxValueDefReader*>(object.get());
  if (!reader) RaiseInvalidCast();
  object.release();
  return std::unique_ptr<TcxValueDefReader>(reader);
}

Integer TcxCustomDataController::AppendBufferRecord() {
  // The flag keeps LoadData from clearing the storage and makes DeleteRecord remove quietly; it is
  // reset on every exit.
  FRecordBufferOperation = true;
  ScopeExit reset([this] { FRecordBufferOperation = false; });
  if (IsProviderMode()) return FProvider->AppendRecord();
  std::unique_ptr<TcxValueDefReader> reader = CreateValueDefReader();
  const Integer record = AppendRecordFromReader(reader.get());
  DataChanged(dckInsert, -1, record);
  return record;
}

void TcxCustomDataController::DeleteRecordQuietly(Integer ARecordIndex) {
  // No notice, detail shifting or bookmark check: the caller handles those.
  if (IsProviderMode()) FProvider->DeleteRecord(ARecordIndex);
  FDataStorage->RemoveRecord(ARecordIndex);
}

void TcxCustomDataController::RemoveStoreRecord(Integer ARecordIndex) {
  // Only stored records; negative indexes are refused. The bracket lets focus and rows be worked
  // out once.
  if (ARecordIndex < 0 || ARecordIndex >= GetRecordCount()) RaiseOperationError(cxSDataRecordIndexError);
  ControllerUpdate update(this);
  FProvider->StoreRecordRemoved(ARecordIndex);
  FDataStorage->RemoveRecord(ARecordIndex);
  ShiftDetailsAfterDelete(ARecordIndex);
  CheckRemovedRecords(ARecordIndex);
  FInfo->FocusedRecordChanged(false);
  FInfo->Refresh();
}

Variant TcxCustomDataController::GetRecordId(Integer ARecordIndex) {
  if (ARecordIndex < 0 || ARecordIndex >= GetRecordCount()) RaiseOperationError(cxSDataRecordIndexError);
  // IDs come from the storage when it keeps them, else from the provider when it supports them,
  // else Null.
  if (FDataStorage->KeepRecordIDs()) return Variant(FDataStorage->RecordID(ARecordIndex));
  if (IsProviderMode() && FProvider->IsRecordIdSupported()) return FProvider->GetRecordId(ARecordIndex);
  return Null();
}

Variant TcxCustomDataController::GetKeyValue(Integer ARecordIndex, const std::vector<TcxCustomDataField*>& AKeyFields) {
  // No key fields gives the record ID in provider mode; one field gives its value; several give a
  // variant array indexed 0 to n - 1.
  if (AKeyFields.empty()) return IsProviderMode() ? FProvider->GetRecordId(ARecordIndex) : Null();
  if (AKeyFields.size() == 1) return GetFieldValue(ARecordIndex, AKeyFields.front());
  const Integer high = static_cast<Integer>(AKeyFields.size()) - 1;
  Variant values = VarArrayCreate({0, high}, varVariant);
  for (Integer i = 0; i <= high; ++i)
    VarArrayPut(values, GetFieldValue(ARecordIndex, AKeyFields[static_cast<size_t>(i)]), {i});
  return values;
}

void TcxCustomDataController::GetGroupingValues(Integer ARecordIndex, std::vector<Variant>& AValues) {
  TcxGroupingFieldList* grouping = FInfo->GroupingFieldList();
  // One entry per grouping level, all Null when the record is out of range.
  AValues.assign(static_cast<size_t>(grouping->Count()), Null());
  if (ARecordIndex < 0 || ARecordIndex >= GetRecordCount()) return;
  for (Integer level = 0; level < grouping->Count(); ++level)
    AValues[static_cast<size_t>(level)] = GetGroupingValue(ARecordIndex, grouping->Fields(level));
}

Variant TcxCustomDataController::GetValue(Integer ARecordIndex, Integer AItemIndex) {
  CheckRecordRange(ARecordIndex);
  return GetFieldValue(ARecordIndex, GetItemField(AItemIndex));
}

void TcxCustomDataController::SetValue(Integer ARecordIndex, Integer AItemIndex, const Variant& AValue) {
  // Ignored in grid mode. A stored record in provider mode goes to the provider; otherwise a field
  // with a value definition is stored; a field without one changes nothing and sends no notice.
  if (IsGridMode()) return;
  CheckRecordRange(ARecordIndex);
  TcxCustomDataField* field = GetItemField(AItemIndex);
  if (ARecordIndex >= 0 && IsProviderMode()) {
    FProvider->SetValue(ARecordIndex, field, AValue);
  } else if (field->ValueDef()) {
    StoreValue(ARecordIndex, field, AValue);
  } else {
    return;
  }
  DataChanged(dckValue, AItemIndex, ARecordIndex);
}

std::string TcxCustomDataController::GetDisplayText(Integer ARecordIndex, Integer AItemIndex) {
  CheckRecordRange(ARecordIndex);
  return GetFieldDisplayText(ARecordIndex, GetItemField(AItemIndex));
}

void TcxCustomDataController::SetDisplayText(Integer ARecordIndex, Integer AItemIndex, const std::string& AText) {
  if (IsGridMode()) return;
  CheckRecordRange(ARecordIndex);
  TcxCustomDataField* field = GetItemField(AItemIndex);
  if (ARecordIndex >= 0 && IsProviderMode()) {
    FProvider->SetDisplayText(ARecordIndex, field, AText);
  } else if (TcxValueDef* def = field->ValueDef()) {
    FDataStorage->AssignRecordText(ARecordIndex, def, AText);
  } else {
    return;
  }
  DataChanged(dckValue, AItemIndex, ARecordIndex);
}

Variant TcxCustomDataController::GetFieldValue(Integer ARecordIndex, TcxCustomDataField* AField) {
  const bool providerField = IsProviderField(AField);
  // Three sources: the provider for a stored record in provider mode, the grid-mode buffer, and
  // otherwise the storage (Null without a value definition).
  if (ARecordIndex >= 0 && providerField && IsProviderMode()) return FProvider->GetValue(ARecordIndex, AField);
  if (providerField && IsGridMode()) return FProvider->GetGridModeValue(ARecordIndex, AField);
  TcxValueDef* def = AField->ValueDef();
  return def ? FDataStorage->RecordValue(ARecordIndex, def) : Null();
}

std::string TcxCustomDataController::GetFieldDisplayText(Integer ARecordIndex, TcxCustomDataField* AField) {
  const bool providerField = IsProviderField(AField);
  if (ARecordIndex >= 0 && providerField && IsProviderMode()) return FProvider->GetDisplayText(ARecordIndex, AField);
  if (providerField && IsGridMode()) return FProvider->GetGridModeDisplayText(ARecordIndex, AField);
  TcxValueDef* def = AField->ValueDef();
  return def ? FDataStorage->RecordText(ARecordIndex, def) : std::string();
}

Variant TcxCustomDataController::GetComparedValue(Integer ARecordIndex, TcxCustomDataField* AField) {
  // ConversionFlag 2 (set by the sort preparation) compares the display text instead of the value.
  if (AField->ConversionFlag == 2) return Variant(GetFieldDisplayText(ARecordIndex, AField));
  return GetFieldValue(ARecordIndex, AField);
}

void TcxCustomDataController::WriteValueToSource(Integer ARecordIndex, TcxCustomDataField* AField,
                                                 const Variant& AValue) {
  FProvider->SetValue(ARecordIndex, AField, AValue);
}

void TcxCustomDataController::StoreValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue) {
  FDataStorage->AssignRecordValue(ARecordIndex, AField->ValueDef(), AValue);
}

Integer TcxCustomDataController::GetRowIndexByRecordIndex(Integer ARecordIndex, bool AMakeVisible) {
  CheckRecordRange(ARecordIndex);
  return FInfo->GetRowIndexByRecordIndex(ARecordIndex, AMakeVisible);
}

void TcxCustomDataController::BeginLocate() {
  // Both counters are read by IsLocating; each BeginLocate needs its EndLocate.
  ++FLocateCount;
  FProvider->BeginLocate();
}

void TcxCustomDataController::EndLocate() {
  FProvider->EndLocate();
  --FLocateCount;
}

// --- sorting and grouping ----------------------------------------------------------------

Integer TcxCustomDataController::CompareRecords(Integer ARecordIndex1, Integer ARecordIndex2) {
  if (ARecordIndex1 == ARecordIndex2) return 0;
  const Integer edited = FProvider->EditingRecordIndex();
  const Integer next = FProvider->NextNeighbourRecordIndex();
  const bool prevSet = FProvider->PrevNeighbourRecordIndex() != cxNullEditingRecordIndex;
  // The edited record keeps its place: with record 4 edited and 9 its next neighbour, comparing 4
  // with 9 gives -1 and comparing 4 with any other record compares 9 instead. With a previous
  // neighbour set, the edited record sorts after every other one.
  if (edited != cxNullEditingRecordIndex && (next != cxNullEditingRecordIndex || prevSet)) {
    // The edited record stays just before its next neighbour, or last.
    if (ARecordIndex1 == edited) {
      if (prevSet) return 1;
      if (ARecordIndex2 == next) return -1;
      ARecordIndex1 = next;
    } else if (ARecordIndex2 == edited) {
      if (prevSet) return -1;
      if (ARecordIndex1 == next) return 1;
      ARecordIndex2 = next;
    }
  }
  TcxSortingFieldList* total = FInfo->TotalSortingFieldList();
  // Each sorting level in turn; records equal on all levels are ordered by CompareEqualRecords.
  for (Integer i = 0; i < total->Count(); ++i) {
    const Integer result = CompareWithSortOrder(ARecordIndex1, ARecordIndex2, i);
    if (result != 0) return result;
  }
  return CompareEqualRecords(ARecordIndex1, ARecordIndex2);
}

Integer TcxCustomDataController::CompareGroupRecords(Integer ARecordIndex1, Integer ARecordIndex2, Integer ALevel) {
  if (ARecordIndex1 == ARecordIndex2) return 0;
  const Integer edited = FProvider->EditingRecordIndex();
  if (edited != cxNullEditingRecordIndex) {
    const Integer saved = FProvider->SavedRecordIndex();
    const Integer next = FProvider->NextNeighbourRecordIndex();
    const bool prevSet = FProvider->PrevNeighbourRecordIndex() != cxNullEditingRecordIndex;
    // While a saved record exists, the edited record is compared through the saved copy of its
    // values before the edit.
    if (saved != 0) {
      // The edited record stands in its group by its values before editing.
      if (ARecordIndex1 == edited) ARecordIndex1 = saved;
      if (ARecordIndex2 == edited) ARecordIndex2 = saved;
    } else if (next != cxNullEditingRecordIndex || prevSet) {
      if (ARecordIndex1 == edited) {
        // With a neighbour, the edited record belongs to its next neighbour's group, or to any
        // group while a previous neighbour is set.
        if (ARecordIndex2 == next || prevSet) return 0;
        ARecordIndex1 = next;
      } else if (ARecordIndex2 == edited) {
        if (ARecordIndex1 == next || prevSet) return 0;
        ARecordIndex2 = next;
      }
    }
  }
  return CompareWithSortOrder(ARecordIndex1, ARecordIndex2, ALevel);
}

Integer TcxCustomDataController::CompareWithSortOrder(Integer ARecordIndex1, Integer ARecordIndex2,
                                                      Integer AEntryIndex) {
  const TcxDataSortingFieldInfo& entry = FInfo->TotalSortingFieldList()->Items(AEntryIndex);
  const Integer result = CompareByField(ARecordIndex1, ARecordIndex2, entry.Field);
  // The field's result is cut to -1, 0 or 1 and then turned for descending order: 37 with
  // descending order gives -1.
  const Integer sign = result < 0 ? -1 : (result > 0 ? 1 : 0);
  return entry.SortOrder == soDescending ? -sign : sign;
}

Integer TcxCustomDataController::CompareByField(Integer ARecordIndex1, Integer ARecordIndex2,
                                                TcxCustomDataField* AField) {
  // OnCompare decides for public fields; internal fields are never given to it.
  const bool byEvent = OnCompare && !AField->IsInternal();
  if (byEvent || FieldComparesAsText(AField)) {
    // The upper-case cache is used only without the event, for stored records both cached as text.
    if (!byEvent && ARecordIndex1 >= 0 && ARecordIndex2 >= 0) {
      if (const TUpperCaseTexts* texts = UpperCaseTextsOf(AField)) {
        const auto r1 = static_cast<size_t>(ARecordIndex1), r2 = static_cast<size_t>(ARecordIndex2);
        if (r1 < texts->IsText.size() && r2 < texts->IsText.size() && texts->IsText[r1] && texts->IsText[r2])
          return CompareStr(texts->Texts[r1], texts->Texts[r2]);
      }
    }
    const Variant v1 = GetComparedValue(ARecordIndex1, AField);
    const Variant v2 = GetComparedValue(ARecordIndex2, AField);
    if (byEvent) {
      Integer compare = 0;
      OnCompare(this, ARecordIndex1, ARecordIndex2, AField->Index(), v1, v2, compare);
      return compare;
    }
    // Two strings compare by ANSI rules, or case-insensitively through upper case; every other
    // pair goes to OrderVariants.
    if (VarIsStr(v1) && VarIsStr(v2)) {
      const bool caseInsensitive = FOptions.Contains(dcoCaseInsensitive);
      if (FOptions.Contains(dcoAnsiSort))
        return caseInsensitive ? AnsiCompareText(VarToStr(v1), VarToStr(v2)) : AnsiCompareStr(VarToStr(v1), VarToStr(v2));
      if (caseInsensitive) return CompareStr(AnsiUpperCase(VarToStr(v1)), AnsiUpperCase(VarToStr(v2)));
    }
    return OrderVariants(v1, v2);
  }
  // Not compared as text: no value definition counts as equal, provider mode asks the provider,
  // and otherwise the storage compares.
  TcxValueDef* def = AField->ValueDef();
  if (!def) return 0;
  if (IsProviderMode()) return FProvider->CompareValues(ARecordIndex1, ARecordIndex2, AField);
  const Integer result = FDataStorage->CompareRecordValues(ARecordIndex1, ARecordIndex2, def);
  // Variant values of kinds the variant comparison cannot order fall back
  // to the total order.
  if (result < 0 && dynamic_cast<const TcxVariantValueType*>(def->ValueTypeClass()) &&
      FDataStorage->CompareRecordValues(ARecordIndex2, ARecordIndex1, def) <= 0)
    return OrderUnorderedVariants(GetFieldValue(ARecordIndex1, AField), GetFieldValue(ARecordIndex2, AField));
  return result;
}

void TcxCustomDataController::BeginSortFields() {
  // Nested calls only count; the outermost caches each sorting field's answer: -1 not text, 2
  // display text, 1 value as text. The flag is cleared first so FieldComparesAsText works the
  // answer out instead of reading an old one.
  if (FSortFieldsLock++ > 0) return;
  TcxSortingFieldList* total = FInfo->TotalSortingFieldList();
  for (Integer i = 0; i < total->Count(); ++i) {
    TcxCustomDataField* field = total->Fields(i);
    field->ConversionFlag = 0;
    if (!FieldComparesAsText(field))
      field->ConversionFlag = -1;
    else
      field->ConversionFlag = field->CompareByDisplayText || SortsFieldByDisplayText(field) ? 2 : 1;
  }
  PrepareUpperCaseTexts();
}

void TcxCustomDataController::EndSortFields() {
  // The innermost end clears the cache and the flag of every field, not only of the sorting
  // fields.
  if (--FSortFieldsLock > 0) return;
  FUpperCaseTexts.clear();
  for (Integer i = 0; i < FFields->Count(); ++i) FFields->Items(i)->ConversionFlag = 0;
}

void TcxCustomDataController::PrepareUpperCaseTexts() {
  FUpperCaseTexts.clear();
  // The cache is built only for a case-insensitive, non-ANSI sort without OnCompare on the
  // controller's own storage.
  if (OnCompare || !FOptions.Contains(dcoCaseInsensitive) || FOptions.Contains(dcoAnsiSort) || IsProviderMode() ||
      IsGridMode())
    return;
  TcxSortingFieldList* total = FInfo->TotalSortingFieldList();
  const Integer count = GetRecordCount();
  for (Integer i = 0; i < total->Count(); ++i) {
    TcxCustomDataField* field = total->Fields(i);
    // Only fields compared by value as text that need conversion are cached; a record whose value
    // is not a string stays marked as not text.
    if (field->ConversionFlag != 1 || !NeedsStringConversion(field)) continue;
    TUpperCaseTexts texts{field, std::vector<std::string>(static_cast<size_t>(count)),
                          std::vector<bool>(static_cast<size_t>(count), false)};
    for (Integer r = 0; r < count; ++r) {
      const Variant value = GetFieldValue(r, field);
      if (!VarIsStr(value)) continue;
      texts.Texts[static_cast<size_t>(r)] = AnsiUpperCase(VarToStr(value));
      texts.IsText[static_cast<size_t>(r)] = true;
    }
    FUpperCaseTexts.push_back(std::move(texts));
  }
}

const TcxCustomDataController::TUpperCaseTexts* TcxCustomDataController::UpperCaseTextsOf(
    const TcxCustomDataField* AField) const {
  for (const TUpperCaseTexts& texts : FUpperCaseTexts)
    if (texts.Field == AField) return &texts;
  return nullptr;
}

void TcxCustomDataController::ChangeItemSortOrder(Integer AItemIndex, TcxDataSortOrder AOrder) {
  TcxCustomDataField* field = GetItemField(AItemIndex);
  // The same order does nothing; an open edit is posted before the sorting changes.
  if (FInfo->SortingFieldList()->SortOrderOf(field) == AOrder) return;
  if (FProvider->IsEditing()) Post();
  FSortingChanged = true;
  FInfo->ChangeSorting(field, AOrder);
}

void TcxCustomDataController::ClearSorting(bool AKeepGroupedItems) { FInfo->ClearSorting(AKeepGroupedItems); }

void TcxCustomDataController::SortingCleared() {
  if (FProvider->IsEditing()) Post();
  FSortingChanged = true;
}

TcxDataSortOrder TcxCustomDataController::GetItemSortOrder(Integer AItemIndex) {
  TcxCustomDataField* field = GetItemField(AItemIndex);
  const TcxDataSortOrder order = FInfo->SortingFieldList()->SortOrderOf(field);
  // An item not sorted may still be ordered by its grouping.
  return order != soNone ? order : FInfo->GroupingFieldList()->SortOrderOf(field);
}

void TcxCustomDataController::SortGroupsBySummary() {
  if (!HasGroupSummarySorting()) return;
  // soNone sorts the groups ascending.
  FInfo->Groups()->SortBySummary(FGroupSummarySortingItem->Index(),
                                 FGroupSummarySortOrder == soNone ? soAscending : FGroupSummarySortOrder);
}

Integer TcxCustomDataController::FindRecordByValues(Integer AInternalRecordIndex, Integer AFieldCount) {
  // Binary search over the record list on the first AFieldCount sorting levels, which must be how
  // the list is sorted; it returns a matching record, not necessarily the first one.
  AFieldCount = std::min(AFieldCount, FInfo->TotalSortingFieldList()->Count());
  BeginSortFields();
  ScopeExit reset([this] { EndSortFields(); });
  Integer low = 0, high = GetRecordListCount() - 1;
  while (low <= high) {
    const Integer middle = low + (high - low) / 2;
    const Integer record = GetRecordListRecordIndex(middle);
    Integer result = 0;
    for (Integer level = 0; level < AFieldCount && result == 0; ++level)
      result = CompareGroupRecords(record, AInternalRecordIndex, level);
    if (result == 0) return record;
    if (result < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return -1;
}

Integer TcxCustomDataController::FindRecordByFields(Integer AInternalRecordIndex,
                                                    const std::vector<TcxCustomDataField*>& AFields) {
  // Linear scan of every stored record; the first record equal on all fields is returned, which
  // may be AInternalRecordIndex itself when that is stored.
  if (AFields.empty()) return -1;
  BeginSortFields();
  ScopeExit reset([this] { EndSortFields(); });
  for (TcxCustomDataField* field : AFields)
    if (field->ConversionFlag == 0)
      field->ConversionFlag = !FieldComparesAsText(field) ? -1 : (field->CompareByDisplayText || SortsFieldByDisplayText(field) ? 2 : 1);
  const Integer count = GetRecordCount();
  for (Integer record = 0; record < count; ++record) {
    bool equal = true;
    for (TcxCustomDataField* field : AFields)
      if (CompareByField(record, AInternalRecordIndex, field) != 0) {
        equal = false;
        break;
      }
    if (equal) return record;
  }
  return -1;
}

// --- focus -------------------------------------------------------------------------------

Integer TcxCustomDataController::GetFocusedRowIndex() const { return FInfo->FocusingInfo()->RowIndex; }

Integer TcxCustomDataController::GetFocusedRecordIndex() const {
  const Integer row = GetFocusedRowIndex();
  // -1 when no row is focused or the row is out of range.
  return row < 0 || row >= GetRowCount() ? -1 : GetRowInfo(row).RecordIndex;
}

bool TcxCustomDataController::ChangeFocusedRowIndex(Integer ARowIndex) {
  const bool sync = FProvider->IsSyncMode();
  const bool moves = ARowIndex != GetFocusedRowIndex();
  // Leaving the row may post the edit, which may free this controller.
  if (sync && moves && !FProvider->IsInserting() && !CanLeaveEditedRow()) return false;
  // Details leave edit mode before the master's focus moves.
  if (moves) EnsureDetailsBrowseMode();
  // Outside sync mode, or when details do not follow the master, the focus moves in a plain
  // bracket.
  if (!sync || !FocusesDetailsWithMaster()) {
    ControllerUpdate update(this);
    FInfo->ChangeFocusedRow(ARowIndex, false);
    return true;
  }
  // A handler of the focus change may free this controller.
  ControllerWatch watch(this);
  {
    ControllerUpdate update(this);
    FInfo->ChangeFocusedRow(ARowIndex, false);
  }
  if (watch.Gone()) return true;
  if (const Integer record = GetFocusedRecordIndex(); record >= 0) {
    // While the detail's focus is brought in line, FFocusingDetails is set; it goes back when the
    // scope ends.
    auto focusing = SetForScope(FFocusingDetails, true);
    SyncDetailFocus(record);
  }
  return true;
}

bool TcxCustomDataController::ChangeFocusedRecordIndex(Integer ARecordIndex) {
  // No record means no row; the record's row is made visible on the way (AMakeVisible).
  const Integer row = ARecordIndex < 0 ? -1 : FInfo->GetRowIndexByRecordIndex(ARecordIndex, true);
  return ChangeFocusedRowIndex(row);
}

void TcxCustomDataController::CheckFocusedRow() {
  // With no focused row and the new-item row not focused, focus goes to row 0.
  if (GetFocusedRowIndex() == -1 && !IsNewItemRowFocused()) ChangeFocusedRowIndex(0);
}

// In grid mode the source's cursor moves; otherwise the focused row.
void TcxCustomDataController::GotoFirst() {
  if (IsGridMode())
    FProvider->First();
  else
    ChangeFocusedRowIndex(0);
}

void TcxCustomDataController::GotoLast() {
  if (IsGridMode())
    FProvider->Last();
  else
    ChangeFocusedRowIndex(GetRowCount() - 1);
}

void TcxCustomDataController::GotoNext() {
  if (IsGridMode())
    FProvider->Next();
  else
    ChangeFocusedRowIndex(GetFocusedRowIndex() + 1);
}

void TcxCustomDataController::GotoPrev() {
  if (IsGridMode())
    FProvider->Prior();
  else
    ChangeFocusedRowIndex(std::max(GetFocusedRowIndex() - 1, 0));
}

void TcxCustomDataController::MoveBy(Integer ADistance) {
  if (IsGridMode())
    FProvider->MoveBy(ADistance);
  else
    ChangeFocusedRowIndex(std::max(GetFocusedRowIndex() + ADistance, 0));
}

void TcxCustomDataController::Scroll(Integer ADistance) {
  if (IsGridMode()) FProvider->Scroll(ADistance);
}

bool TcxCustomDataController::IsBOF() {
  if (IsGridMode()) return FProvider->IsBOF();
  // An empty list counts as both the beginning and the end.
  return GetRowCount() == 0 || GetFocusedRowIndex() == 0;
}

bool TcxCustomDataController::IsEOF() {
  if (IsGridMode()) return FProvider->IsEOF();
  return GetRowCount() == 0 || GetFocusedRowIndex() == GetRowCount() - 1;
}

bool TcxCustomDataController::FocusSelectedRow(Integer ASelectedIndex) {
  const Integer row = GetSelectedRowIndex(ASelectedIndex);
  ChangeFocusedRowIndex(row);
  // Whether the focus really landed on that row; a refused change gives false.
  return GetFocusedRowIndex() == row;
}

void TcxCustomDataController::ForEachRow(bool ASelectedOnly, const TcxDataControllerEachRowProc& AProc,
                                         void* AData) {
  // Rows are counted again on each step, so the procedure sees the current row count.
  if (!ASelectedOnly) {
    for (Integer row = 0; row < GetRowCount(); ++row) AProc(AData, row, GetRowInfo(row));
    return;
  }
  for (Integer i = 0; i < GetSelectedCount(); ++i) {
    // A row inside a collapsed group has no row of its own.
    const Integer row = GetSelectedRowIndex(i);
    if (row >= 0) AProc(AData, row, GetRowInfo(row));
  }
}

void TcxCustomDataController::FocusedRowChanged(Integer APrevRowIndex, Integer ARowIndex) {
  // Leaving the new-item row marks the previous focus as changed, so a record notice goes out even
  // when both records are -1.
  if (FNewItemRowFocused) {
    FInfo->PrevFocusingInfo()->Changed = true;
    FNewItemRowFocused = false;
  }
  FocusedRowChangedHook(APrevRowIndex, ARowIndex);
  // With single selection the focused row becomes the selected one.
  if (IsSingleSelection()) ChangeFocusedRowSelected(true);
}

void TcxCustomDataController::SetNewItemRowFocused(bool AValue) {
  if (FNewItemRowFocused == AValue) return;
  {
    ControllerUpdate update(this);
    // Focusing the new-item row unfocuses the data row; leaving it posts an open edit, unless the
    // owner is being destroyed.
    if (AValue)
      FInfo->ChangeFocusedRow(-1, false);
    else if (!IsOwnerDestroying() && FProvider->IsEditing())
      Post();
    FInfo->FocusedRecordChanged(true);
    FNewItemRowFocused = AValue;
  }
  // With the insert-on-new-item-row option, focusing the row starts an insert once the bracket has
  // ended.
  if (FOptions.Contains(dcoInsertOnNewItemRow) && IsNewItemRowFocused() && !FProvider->IsInserting() &&
      !FProvider->IsInsertStarting())
    Insert();
}

bool TcxCustomDataController::IsNewItemRowFocused() const {
  // The flag counts only while the new-item row is enabled and no data record is focused.
  return FNewItemRowFocused && FNewItemRowEnabled && GetFocusedRecordIndex() == -1;
}

bool TcxCustomDataController::IsLocating() const { return FLocateCount > 0 || FProvider->LocateCount() > 0; }

// --- master-detail -------------------------------------------------------------------------

std::unique_ptr<TObject> TcxCustomDataController::CreateDetailController(TcxCustomDataRelation*, Integer) {
  // The base controller makes no detail controllers.
  return nullptr;
}

TcxCustomDataController* TcxCustomDataController::GetDetailDataController(TObject*) { return nullptr; }

TObject* TcxCustomDataController::GetDetailLinkObject(Integer ARecordIndex, Integer ARelationIndex) {
  TcxDetailObject* detail = Relations()->GetDetailObject(ARecordIndex);
  if (!detail) return nullptr;
  TObject* link = detail->LinkObjects(ARelationIndex);
  TcxCustomDataController* pattern = GetPatternDataController();
  // The existing link is returned; null is returned while a detail is being made (no nested
  // creation) or for an index outside the pattern's relations.
  if (link || FCreatingDetail || ARelationIndex < 0 || ARelationIndex >= pattern->Relations()->Count()) return link;
  // A clone's own relations stand for its pattern's, when the owner made them.
  TcxCustomDataRelation* relation = ARelationIndex < Relations()->Count() ? Relations()->Items(ARelationIndex)
                                                                          : pattern->Relations()->Items(ARelationIndex);
  // The registry's handle names the detail object even if it is replaced.
  const Integer detailHandle = ObjectToHandle(detail);
  // At most two creations: a second one only when the link still reads empty after the first was
  // set.
  for (int attempt = 0; attempt < 2 && !link; ++attempt) {
    std::unique_ptr<TObject> made;
    {
      // The pattern's flag is restored afterwards, so a creation that started at the pattern keeps
      // its own mark.
      const bool patternCreating = pattern->FCreatingDetail;
      FCreatingDetail = pattern->FCreatingDetail = true;
      ControllerWatch watch(this);
      ScopeExit created([&] {
        if (watch.Gone()) return;
        FCreatingDetail = false;
        pattern->FCreatingDetail = patternCreating;
        // SetMasterRelation of the new detail marked it at the master; the mark ends once it is
        // made.
        FDetailUnderConstruction = nullptr;
      });
      made = CreateDetailController(relation, ARecordIndex);
      if (watch.Gone()) return nullptr;
    }
    // A derived controller that makes no detail ends the attempts.
    if (!made) break;
    // Mended: a detail made while the record's detail object was replaced is
    // freed, never linked to the new one.
    if (ObjectToHandle(Relations()->ExistingDetailObject(ARecordIndex)) != detailHandle) return nullptr;
    detail->SetLinkObject(ARelationIndex, std::move(made));
    link = detail->LinkObjects(ARelationIndex);
  }
  return link;
}

TcxCustomDataController* TcxCustomDataController::GetDetailDataController(Integer ARecordIndex,
                                                                         Integer ARelationIndex) {
  TObject* link = GetDetailLinkObject(ARecordIndex, ARelationIndex);
  return link ? GetDetailDataController(link) : nullptr;
}

bool TcxCustomDataController::HasDetailLinkObject(Integer ARecordIndex, Integer ARelationIndex) {
  // Raises for an invalid record; -1 asks whether any link exists.
  CheckRecordRange(ARecordIndex);
  TcxDetailObject* detail = Relations()->ExistingDetailObject(ARecordIndex);
  if (!detail) return false;
  if (ARelationIndex >= 0) return detail->LinkObjects(ARelationIndex) != nullptr;
  return !detail->IsEmpty();
}

Integer TcxCustomDataController::GetDetailActiveRelationIndex(Integer ARecordIndex) {
  TcxDetailObject* detail = Relations()->GetDetailObject(ARecordIndex);
  return detail ? detail->ActiveRelationIndex : -1;
}

void TcxCustomDataController::ChangeDetailActiveRelationIndex(Integer ARecordIndex, Integer ARelationIndex) {
  TcxDetailObject* detail = Relations()->GetDetailObject(ARecordIndex);
  // Leaving edit mode happens only when the active relation really changes.
  if (!detail || detail->ActiveRelationIndex == ARelationIndex) return;
  EnsureBrowseMode();
  // Leaving edit mode may have reloaded the records and their details.
  detail = IsValidRecordIndex(ARecordIndex) ? Relations()->GetDetailObject(ARecordIndex) : nullptr;
  if (!detail) return;
  detail->ActiveRelationIndex = ARelationIndex;
  Change({dcnDetails});
}

bool TcxCustomDataController::GetDetailExpanding(Integer ARecordIndex) {
  TcxDetailObject* detail = Relations()->GetDetailObject(ARecordIndex);
  return detail && detail->Expanded;
}

bool TcxCustomDataController::ChangeDetailExpanding(Integer ARecordIndex, bool AExpanded) {
  // true only when the state changed: records, permission and detail object are checked again
  // after edit mode ends, since each step may change them.
  if (!IsValidRecordIndex(ARecordIndex)) return false;
  TcxDetailObject* detail = Relations()->GetDetailObject(ARecordIndex);
  if (!detail || detail->Expanded == AExpanded) return false;
  EnsureBrowseMode();
  if (!IsValidRecordIndex(ARecordIndex) || !CanChangeDetailExpanding(ARecordIndex, AExpanded)) return false;
  // Mended: the record's detail object is looked up again: leaving edit mode
  // (a post that reloads every record) or the permission asked may have
  // freed the one found before.
  detail = IsValidRecordIndex(ARecordIndex) ? Relations()->GetDetailObject(ARecordIndex) : nullptr;
  if (!detail || detail->Expanded == AExpanded) return false;
  detail->Expanded = AExpanded;
  TcxCustomDataController* master = GetMasterDataController();
  // While the master is locked, the master's pass covers the layout; the expanded or collapsed
  // event fires in every case.
  if (!(master && master->IsUpdateLocked())) Change({dcnDetails});
  if (AExpanded)
    DoDetailExpanded(ARecordIndex);
  else
    DoDetailCollapsed(ARecordIndex);
  return true;
}

bool TcxCustomDataController::CanChangeDetailExpanding(Integer ARecordIndex, bool AExpanded) {
  bool allow = true;
  // The expanding or collapsing event may refuse through the flag.
  if (AExpanded)
    DoDetailExpanding(ARecordIndex, allow);
  else
    DoDetailCollapsing(ARecordIndex, allow);
  return allow;
}

void TcxCustomDataController::DoDetailExpanding(Integer ARecordIndex, bool& AAllow) {
  OnDetailExpanding(this, ARecordIndex, AAllow);
}
void TcxCustomDataController::DoDetailExpanded(Integer ARecordIndex) { OnDetailExpanded(this, ARecordIndex); }
void TcxCustomDataController::DoDetailCollapsing(Integer ARecordIndex, bool& AAllow) {
  OnDetailCollapsing(this, ARecordIndex, AAllow);
}
void TcxCustomDataController::DoDetailCollapsed(Integer ARecordIndex) { OnDetailCollapsed(this, ARecordIndex); }

void TcxCustomDataController::ClearDetailLinkObject(Integer ARecordIndex, Integer ARelationIndex) {
  // Raises for an invalid record; -1 clears every link, otherwise only a relation with an info
  // object frees its link. A detail object that is already empty gets no notice.
  CheckRecordRange(ARecordIndex);
  TcxDetailObject* detail = Relations()->ExistingDetailObject(ARecordIndex);
  if (!detail || detail->IsEmpty()) return;
  if (ARelationIndex < 0) {
    detail->Clear();
  } else {
    if (!detail->InfoObjects(ARelationIndex)) return;
    detail->FreeLink(ARelationIndex);
  }
  Change({dcnDetails});
}

void TcxCustomDataController::ClearDetailLinkObjects() {
  // The bracket turns each record's detail notice into one pass.
  ControllerUpdate update(this);
  for (Integer record = 0; record < GetRecordCount(); ++record) ClearDetailLinkObject(record, -1);
}

void TcxCustomDataController::CollapseDetails() {
  ControllerUpdate update(this);
  // Every existing detail object is emptied and collapsed; one details notice follows.
  for (Integer record = 0; record < GetRecordCount(); ++record)
    if (TcxDetailObject* detail = Relations()->ExistingDetailObject(record)) {
      detail->Clear();
      detail->Expanded = false;
    }
  Change({dcnDetails});
}

void TcxCustomDataController::CheckDetailsChanged() {
  // The children-changed marks are cleared as they are read, and one layout notice covers them
  // all.
  bool changed = false;
  for (Integer record = 0; record < GetRecordCount(); ++record) {
    TcxDetailObject* detail = Relations()->ExistingDetailObject(record);
    if (!detail) continue;
    for (Integer i = 0; i < detail->InfoCount(); ++i)
      if (TcxDetailInfoObject* info = detail->InfoObjects(i); info && info->HasChildrenChanged) {
        info->HasChildrenChanged = false;
        changed = true;
      }
  }
  if (changed) Change({dcnLayout});
}

void TcxCustomDataController::SyncDetailFocus(Integer ARecordIndex) {
  const Integer relation = GetDetailActiveRelationIndex(ARecordIndex);
  // Only an existing link for the active relation is followed; no detail is made for this.
  if (relation < 0 || !HasDetailLinkObject(ARecordIndex, relation)) return;
  if (TcxCustomDataController* detail = GetDetailDataController(ARecordIndex, relation)) detail->CheckFocusedRow();
}

void TcxCustomDataController::ForEachDetailController(TcxCustomDataRelation* ARelation,
                                                      const TcxDataControllerEachDetailProc& AProc, void* AData) {
  // The relation indexes from the root master down to the relation.
  std::vector<Integer> chain;
  // A relation of index 1 under a master relation of index 0 gives the chain [1, 0]; walked in
  // reverse, the root's details for relation 0 are found first, then their details for relation 1.
  TcxCustomDataController* root = ARelation->DataController();
  chain.push_back(ARelation->Index());
  while (TcxCustomDataRelation* up = root->GetMasterRelation()) {
    chain.push_back(up->Index());
    root = up->DataController();
  }
  std::vector<TcxCustomDataController*> level{root};
  for (auto index = chain.rbegin(); index != chain.rend(); ++index) {
    std::vector<TcxCustomDataController*> next;
    for (TcxCustomDataController* controller : level) {
      for (Integer record = 0; record < controller->GetRecordCount(); ++record) {
        TcxDetailObject* detail = controller->Relations()->ExistingDetailObject(record);
        TObject* link = detail ? detail->LinkObjects(*index) : nullptr;
        TcxCustomDataController* detailController = link ? controller->GetDetailDataController(link) : nullptr;
        // The detail under construction stands in for a record without one.
        if (!detailController && controller->FDetailUnderConstruction &&
            controller->FDetailUnderConstruction->GetMasterRecordIndex() == record)
          detailController = controller->FDetailUnderConstruction;
        if (detailController) next.push_back(detailController);
      }
    }
    level.swap(next);
  }
  for (TcxCustomDataController* controller : level) AProc(AData, controller);
}

TcxCustomDataController* TcxCustomDataController::GetRootDataController() {
  TcxCustomDataController* root = this;
  while (TcxCustomDataController* master = root->GetMasterDataController()) root = master;
  return root;
}

TcxCustomDataController* TcxCustomDataController::GetPatternDataController() {
  // A top-level controller or a pattern (master record -1) is its own pattern; a clone asks its
  // master's pattern for the relation of the same item, falling back to itself.
  if (!FMasterRelation) return this;
  if (FMasterRecordIndex == -1) return this;
  // The pattern registered in the master's pattern level for this relation's
  // item.
  TcxCustomDataController* masterPattern = FMasterRelation->DataController()->GetPatternDataController();
  TcxCustomDataRelation* relation = masterPattern->Relations()->FindByItem(FMasterRelation->Item());
  TcxCustomDataController* pattern = relation ? relation->DetailDataController() : nullptr;
  return pattern ? pattern : this;
}

TcxCustomDataController* TcxCustomDataController::GetMasterDataController() const {
  return FMasterRelation ? FMasterRelation->DataController() : nullptr;
}

Integer TcxCustomDataController::GetDetailMode() const {
  // 0 for a plain controller, 1 for a pattern, 2 for a clone of a master record.
  if (FMasterRelation) return FMasterRecordIndex == -1 ? 1 : 2;
  return FIsPattern ? 1 : 0;
}

void TcxCustomDataController::SetMasterRelation(TcxCustomDataRelation* ARelation, Integer AMasterRecordIndex) {
  // Nothing to do when there is neither an old nor a new relation.
  if (!FMasterRelation && !ARelation) return;
  ControllerUpdate update(this);
  if (TcxCustomDataRelation* old = FMasterRelation) {
    // An old pattern unregisters as its relation's detail; an old clone gives up the source it
    // shared with its pattern.
    if (FMasterRecordIndex == -1) {
      if (old->DetailDataController() == this) {
        old->SetDetailDataController(nullptr);
        old->RelationList()->Changed(old);
      }
    } else {
      SetCustomDataSource(nullptr);
    }
    TcxCustomDataController* master = old->DataController();
    if (master && master->FDetailUnderConstruction == this) master->FDetailUnderConstruction = nullptr;
  }
  FMasterRelation = ARelation;
  if (ARelation) {
    if (AMasterRecordIndex == -1) {
      // Registering as a pattern tells the relation list of the change.
      ARelation->SetDetailDataController(this);
      ARelation->RelationList()->Changed(ARelation);
    } else {
      // Set before GetPatternDataController, which reads it, so a clone finds its pattern and
      // shares its source.
      FMasterRecordIndex = AMasterRecordIndex;
      TcxCustomDataController* pattern = GetPatternDataController();
      if (pattern != this) SetCustomDataSource(pattern->GetCustomDataSource());
      ARelation->DataController()->FDetailUnderConstruction = this;
    }
  }
  // Without a relation the master record is -1; the structure refresh follows in every case.
  FMasterRecordIndex = ARelation ? AMasterRecordIndex : -1;
  StructureChanged();
}

void TcxCustomDataController::ResetMasterRelation(bool AKeepPattern) {
  // After the relation is dropped, the controller is a pattern or not as asked.
  SetMasterRelation(nullptr, -1);
  FIsPattern = AKeepPattern;
}

void TcxCustomDataController::SetIsPattern(bool Value) {
  // A pattern cannot be asked for on a detail that forbids patterns.
  if (Value && FNoPattern && FMasterRelation) throw Exception("!");
  FPatternRequested = Value;
  const bool wasPattern = IsPattern();
  FIsPattern = Value && !FNoPattern;
  // Only a real change rebuilds the source, and not while the owner is being destroyed.
  if (IsPattern() != wasPattern && !IsOwnerDestroying()) DataSourceChanged();
}

void TcxCustomDataController::RelationsChanged(TcxCustomDataRelation* ARelation) {
  if (FDestroying) return;
  // A relation change of a pattern clears the clones' details for that item from the root down;
  // otherwise a data notice follows.
  if (IsPattern() && ARelation) {
    GetRootDataController()->ClearDetailsForItem(ARelation->Item());
    return;
  }
  Change({dcnData});
}

void TcxCustomDataController::ClearDetailsForItem(TObject* AItem) {
  if (!FRelations) return;
  // A controller with a relation for the item clears that relation's links; otherwise the search
  // goes down into every detail controller.
  if (TcxCustomDataRelation* relation = FRelations->FindByItem(AItem)) {
    const Integer index = relation->Index();
    ControllerUpdate update(this);
    for (Integer record = 0; record < GetRecordCount(); ++record) ClearDetailLinkObject(record, index);
    return;
  }
  for (Integer record = 0; record < GetRecordCount(); ++record) {
    TcxDetailObject* detail = FRelations->ExistingDetailObject(record);
    for (Integer i = 0; detail && i < detail->InfoCount(); ++i)
      if (TObject* link = detail->LinkObjects(i))
        if (TcxCustomDataController* controller = GetDetailDataController(link)) controller->ClearDetailsForItem(AItem);
  }
}

void TcxCustomDataController::ShiftDetailsAfterInsert(Integer ARecordIndex) {
  if (!FRelations || !FRelations->DetailField()) return;
  // After an insert at 2, the clone of the record now at 3 gets master index 3, and so on to the
  // end.
  for (Integer record = ARecordIndex + 1; record < GetRecordCount(); ++record) {
    TcxDetailObject* detail = FRelations->ExistingDetailObject(record);
    for (Integer i = 0; detail && i < detail->InfoCount(); ++i)
      if (TObject* link = detail->LinkObjects(i))
        if (TcxCustomDataController* clone = GetDetailDataController(link)) clone->FMasterRecordIndex = record;
  }
}

void TcxCustomDataController::ShiftDetailsAfterDelete(Integer ARecordIndex) {
  if (!FRelations || !FRelations->DetailField()) return;
  // An edit whose record is now past the end is reset before the indexes are renumbered.
  if (FProvider->IsEditing() && FProvider->EditingRecordIndex() >= GetRecordCount())
    FProvider->ResetEditing();
  for (Integer record = ARecordIndex; record < GetRecordCount(); ++record) {
    TcxDetailObject* detail = FRelations->ExistingDetailObject(record);
    for (Integer i = 0; detail && i < detail->InfoCount(); ++i)
      if (TObject* link = detail->LinkObjects(i))
        if (TcxCustomDataController* clone = GetDetailDataController(link)) clone->FMasterRecordIndex = record;
  }
}

// --- bookmark ----------------------------------------------------------------------------

bool TcxCustomDataController::SaveBookmark() {
  // false when the focused record is already the bookmark; -1 (nothing focused) may also be saved.
  const Integer record = GetFocusedRecordIndex();
  if (record == FBookmark) return false;
  FBookmark = record;
  return true;
}

void TcxCustomDataController::GotoBookmark() {
  // No bookmark, no move.
  if (FBookmark != -1) ChangeFocusedRecordIndex(FBookmark);
}

void TcxCustomDataController::ClearBookmark() { FBookmark = -1; }

bool TcxCustomDataController::IsBookmarkRow(Integer ARowIndex) {
  // Only data-level rows are bookmark rows, never group rows.
  if (FBookmark == -1 || ARowIndex < 0 || ARowIndex >= GetRowCount()) return false;
  const TcxRowInfo info = GetRowInfo(ARowIndex);
  return info.Level == FInfo->DataLevel() && info.RecordIndex == FBookmark;
}

// --- selection ---------------------------------------------------------------------------

void TcxCustomDataController::ChangeRowSelection(Integer ARowIndex, bool ASelection) {
  FInfo->CheckRowIndex(ARowIndex);
  // With single selection the focused row is the selection, so nothing is stored.
  if (IsSingleSelection()) return;
  // The selection's change reaches the notices when the bracket ends.
  ControllerUpdate update(this);
  TcxDataSelection* selection = FInfo->Selection();
  Integer position;
  const bool selected = selection->FindRow(ARowIndex, position);
  if (selected && !ASelection) {
    selection->Delete(position);
  } else if (!selected && ASelection && CanSelectRow(ARowIndex)) {
    const TcxRowInfo info = GetRowInfo(ARowIndex);
    // A group row is kept with level -1 and its group index; a data row with its level and record.
    if (info.Level < FInfo->DataLevel())
      selection->AddEntry(position, ARowIndex, -1, FInfo->Groups()->GroupIndexOfRow(ARowIndex));
    else
      selection->AddEntry(position, ARowIndex, info.Level, info.RecordIndex);
  }
}

void TcxCustomDataController::SelectRows(Integer AStartRowIndex, Integer AEndRowIndex) {
  // The order of the bounds does not matter; the bracket makes one pass for all rows.
  if (AStartRowIndex > AEndRowIndex) std::swap(AStartRowIndex, AEndRowIndex);
  ControllerUpdate update(this);
  for (Integer row = AStartRowIndex; row <= AEndRowIndex; ++row) ChangeRowSelection(row, true);
}

void TcxCustomDataController::SelectAll() {
  if (GetRowCount() > 0) SelectRows(0, GetRowCount() - 1);
}

void TcxCustomDataController::SelectFromAnchor(Integer ARowIndex, bool AKeepSelection) {
  // Without an anchor nothing is selected.
  if (!IsSelectionAnchorSet()) return;
  ControllerUpdate update(this);
  const Integer anchor = GetSelectionAnchorRowIndex();
  if (!AKeepSelection) FInfo->Selection()->Clear();
  SelectRows(anchor, ARowIndex);
}

void TcxCustomDataController::SetSelectionAnchor(Integer ARowIndex) {
  FInfo->CheckRowIndex(ARowIndex);
  FInfo->Selection()->SetAnchorRowIndex(ARowIndex);
}

Integer TcxCustomDataController::GetSelectionAnchorRowIndex() { return FInfo->Selection()->AnchorRowIndex(); }

bool TcxCustomDataController::IsSelectionAnchorSet() { return GetSelectionAnchorRowIndex() != -1; }

void TcxCustomDataController::ClearSelectionAnchor() { FInfo->Selection()->ClearAnchor(); }

void TcxCustomDataController::SelectFocusedRowOnly() {
  // Cleared and refilled in one bracket, so one notice goes out.
  ControllerUpdate update(this);
  ClearSelection();
  if (GetFocusedRowIndex() >= 0) ChangeRowSelection(GetFocusedRowIndex(), true);
}

void TcxCustomDataController::SyncSelectionWithFocus() {
  if (!IsSingleSelection()) SelectFocusedRowOnly();
}

void TcxCustomDataController::ClearSelection() {
  ControllerUpdate update(this);
  FInfo->Selection()->Clear();
}

Integer TcxCustomDataController::GetSelectedCount() {
  // With single selection the focused row is the only possible selection, counted when the
  // focused-row-selected flag is set.
  if (IsSingleSelection()) return FFocusedRowSelected && GetFocusedRowIndex() != -1 ? 1 : 0;
  return FInfo->Selection()->Count();
}

Integer TcxCustomDataController::GetSelectedRowIndex(Integer AIndex) {
  if (IsSingleSelection()) return AIndex == 0 ? GetFocusedRowIndex() : -1;
  return FInfo->Selection()->Entries(AIndex).RowIndex;
}

bool TcxCustomDataController::IsRowSelected(Integer ARowIndex) {
  if (IsSingleSelection()) return FFocusedRowSelected && ARowIndex != -1 && ARowIndex == GetFocusedRowIndex();
  return FInfo->Selection()->IsRowSelected(ARowIndex);
}

void TcxCustomDataController::ChangeFocusedRowSelected(bool AValue) {
  // Only for single selection; a notice goes out when a row is focused, with the previous
  // selection set to that row.
  if (!IsSingleSelection()) return;
  FFocusedRowSelected = AValue;
  const Integer row = GetFocusedRowIndex();
  if (row == -1) return;
  FPrevSelectionCount = 1;
  FPrevSelectedRowIndex = row;
  Change({dcnSelection});
}

void TcxCustomDataController::RefreshPrevSelection() {
  // Follows the single selected row when it moved.
  if (FPrevSelectionCount == 1 && GetSelectedCount() > 0) FPrevSelectedRowIndex = GetSelectedRowIndex(0);
}

// --- editing -------------------------------------------------------------------------

bool TcxCustomDataController::Edit() {
  // false when the provider refuses modifying.
  if (!FProvider->CanModify()) return false;
  FProvider->Edit();
  return true;
}

void TcxCustomDataController::Insert() {
  if (FProvider->CanInsert()) FProvider->Insert();
}

void TcxCustomDataController::Append() {
  if (FProvider->CanAppend()) FProvider->Append();
}

void TcxCustomDataController::Post() {
  // A handler may destroy this controller during the post.
  ControllerWatch watch(this);
  // The inserted record mark is reset after the post, also when it raises, while the controller
  // exists.
  ScopeExit inserted([&] {
    if (!watch.Gone()) FProvider->SetInsertedRecordIndex(-1);
  });
  FRefocusAfterFilter = true;
  if (FProvider->IsEditing()) FProvider->Post();
}

void TcxCustomDataController::Cancel() {
  // A cancel started by a handler of this cancel does nothing.
  if (FCancelling) return;
  FCancelling = true;
  ControllerWatch watch(this);
  ScopeExit done([&] {
    if (!watch.Gone()) FCancelling = false;
  });
  Integer row = GetFocusedRowIndex();
  // Worked out before the provider's cancel ends the edit state.
  const bool storedRecord = FProvider->IsEditing() && !GetEditState().Contains(dcesInserting);
  if (FProvider->IsEditing()) FProvider->Cancel();
  if (watch.Gone()) return;
  // Mended: a cancelled edit of a stored record leaves the focus on that
  // record; values read back from the source may have moved it to another
  // row, and the old row index named (and moved the source to) another record.
  if (storedRecord && GetFocusedRowIndex() >= 0) return;
  // The old row, cut to the last row: a cancelled insert on row 5 that leaves 5 rows focuses row
  // 4.
  row = std::min(row, GetRowCount() - 1);
  if (!FInfo->InCanFocus()) ChangeFocusedRowIndex(row);
}

void TcxCustomDataController::UpdateData() { FProvider->UpdateData(); }

void TcxCustomDataController::DeleteFocused() {
  const Integer row = GetFocusedRowIndex();
  // Nothing happens without a focused row or when deleting is refused.
  if (row < 0 || row >= GetRowCount() || !FProvider->CanDelete()) return;
  FProvider->BeginDeleting();
  ScopeExit endDeleting([this] { FProvider->EndDeleting(); });
  const TcxRowInfo info = GetRowInfo(row);
  // A group row deletes every record under it.
  if (info.Level < FInfo->DataLevel()) {
    // A group row goes with every record under it.
    std::vector<Integer> records;
    FGroups->CollectRecordIndexesOfRow(records, row);
    FProvider->DeleteRecords(std::move(records));
  } else {
    FProvider->DeleteFocusedRecord(info.RecordIndex);
  }
  ClearSelection();
}

void TcxCustomDataController::DeleteSelection() {
  if (GetSelectedCount() == 0 || !FProvider->CanDelete()) return;
  // With single selection, deleting the selection is deleting the focused row.
  if (IsSingleSelection()) {
    DeleteFocused();
    return;
  }
  FProvider->BeginDeleting();
  FDeleting = true;
  ScopeExit endDeleting([this] {
    FDeleting = false;
    FProvider->EndDeleting();
  });
  FProvider->DeleteSelection();
}

void TcxCustomDataController::DeleteRecords(const std::vector<Integer>& ARecordIndexes) {
  FProvider->DeleteRecords(ARecordIndexes);
}

TcxDataControllerEditState TcxCustomDataController::GetEditState() {
  TcxDataControllerEditState state;
  // Inserting excludes editing; changing and modified are reported only with one of them.
  if (FProvider->IsInserting())
    state.Include(dcesInserting);
  else if (FProvider->IsEditing())
    state.Include(dcesEditing);
  if (state.Empty()) return state;
  if (FProvider->IsChanging()) state.Include(dcesChanging);
  if (FProvider->IsModified()) state.Include(dcesModified);
  return state;
}

Integer TcxCustomDataController::GetEditingRecordIndex() {
  // Outside an edit, the record an edit would start on.
  return FProvider->IsEditing() ? FProvider->EditingRecordIndex() : EditTargetRecordIndex();
}

Integer TcxCustomDataController::EditTargetRecordIndex() {
  // The new-item row's record, made when first needed, or the focused record, or the null index
  // when nothing is focused.
  if (IsNewItemRowFocused()) return GetNewItemRecordIndex();
  const Integer record = GetFocusedRecordIndex();
  return record < 0 ? cxNullEditingRecordIndex : record;
}

Variant TcxCustomDataController::GetEditValue(Integer AItemIndex, TcxDataEditValueSource ASource) {
  TcxCustomDataField* field = GetItemField(AItemIndex);
  // The new-item row shows Null until an edit starts on it.
  if (IsNewItemRowFocused() && !FProvider->IsEditing()) return Null();
  const Integer record = GetEditingRecordIndex();
  if (record == cxNullEditingRecordIndex) RaiseOperationError(cxSDataRecordIndexError);
  CheckRecordRange(record);
  return FProvider->GetEditValue(record, field, ASource);
}

bool TcxCustomDataController::SetEditValue(Integer AItemIndex, const Variant& AValue,
                                           TcxDataEditValueSource ASource) {
  if (!CanInitEditing(AItemIndex)) return false;
  const bool done = FProvider->SetEditValue(GetEditingRecordIndex(), GetItemField(AItemIndex), AValue, ASource);
  // With immediate posting, a done change is posted at once.
  if (done && IsImmediatePost()) Post();
  return done;
}

bool TcxCustomDataController::CanInitEditing(Integer AItemIndex) {
  TcxCustomDataField* field = GetItemField(AItemIndex);
  // Refused when neither the provider nor the unbound field may be modified, or the field refuses
  // the value source; otherwise the provider starts the edit.
  if (!FProvider->CanModify() && !field->CanModifyUnbound()) return false;
  if (!field->CanModify(GetItemEditValueSource(AItemIndex))) return false;
  return FProvider->InitEditing(GetEditingRecordIndex());
}

void TcxCustomDataController::PostIfEditing() {
  const TcxDataControllerEditState state = GetEditState();
  // Posts only an open insert or edit with a record.
  if ((state.Contains(dcesInserting) || state.Contains(dcesEditing)) &&
      FProvider->EditingRecordIndex() != cxNullEditingRecordIndex)
    Post();
}

bool TcxCustomDataController::IsImmediatePost() {
  return FOptions.Contains(dcoImmediatePost) || FProvider->IsImmediatePostRequired();
}

bool TcxCustomDataController::CanFocusRecord(Integer ARecordIndex) {
  // With an inactive provider, moving away from an edited record posts it; focusing is always
  // allowed.
  if (!FProvider->IsActive() && FProvider->IsEditing() && ARecordIndex != FProvider->EditingRecordIndex()) Post();
  return true;
}

Integer TcxCustomDataController::GetNewItemRecordIndex() {
  // The internal record is made when first asked for; 0 means none yet.
  if (FNewItemRowRecordIndex == 0) FNewItemRowRecordIndex = FDataStorage->NewInternalRecord();
  return FNewItemRowRecordIndex;
}

bool TcxCustomDataController::IsNewItemRecord(Integer ARecordIndex) const {
  // Only while the new-item row is enabled.
  return FNewItemRowEnabled && IsNewItemRowRecord(ARecordIndex);
}

// --- the concrete controller ---------------------------------------------------------

void TcxDataController::Construct() {
  // Activated right after construction, which refreshes the structure from the source.
  TcxCustomDataController::Construct();
  ActiveChanged(true);
}
