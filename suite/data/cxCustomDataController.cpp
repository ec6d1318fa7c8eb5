#include "suite/data/cxCustomDataController.h"

#include <exception>

#include "platform/rtl/ScopeExit.h"
#include "suite/data/cxDataConsts.h"
#include "suite/data/cxDataControllerNotifier.h"
#include "suite/data/cxDataFilterCriteria.h"
#include "suite/data/cxDataFocusing.h"
#include "suite/data/cxDataProvider.h"
#include "suite/data/cxDataRecordReader.h"
#include "suite/data/cxDataRelations.h"
#include "suite/data/cxDataSearch.h"
#include "suite/data/cxDataSorting.h"
#include "suite/data/cxDataSummary.h"
#include "suite/data/cxDataUtils.h"

VXN_IMPLEMENT_CLASS(EcxInvalidDataControllerOperation, Exception)
VXN_IMPLEMENT_CLASS(TcxCustomDataController, TPersistent)
VXN_IMPLEMENT_CLASS(TcxDataController, TcxCustomDataController)

namespace {

[[noreturn]] void RaiseOperationError(Integer AResourceId) {
  throw EcxInvalidDataControllerOperation(DataResourceText(AResourceId));
}

[[noreturn]] void RaiseInvalidCast() { throw EInvalidCast("Invalid class typecast"); }

// An update bracket whose end runs the pending pass, which may raise; when
// the bracket is left by an error, the lock is released without a pass so
// that the first error is the one reported.
class ControllerUpdate {
 public:
  explicit ControllerUpdate(TcxCustomDataController* controller)
      : controller_(controller), unwinding_(std::uncaught_exceptions()) {
    controller_->BeginUpdating();
  }
  ~ControllerUpdate() noexcept(false) {
    if (std::uncaught_exceptions() > unwinding_)
      controller_->DataControllerInfo()->CancelUpdate();
    else
      controller_->EndUpdating();
  }
  ControllerUpdate(const ControllerUpdate&) = delete;
  ControllerUpdate& operator=(const ControllerUpdate&) = delete;

 private:
  TcxCustomDataController* controller_;
  int unwinding_;
};

}  // namespace

// An object of a factory's class, constructed with this controller (or the
// given owner); a class that does not fit is refused.
template <typename T>
std::unique_ptr<T> TcxCustomDataController::CreateOwnedObject(TClass AClass) {
  if (!AClass || !AClass->InheritsFrom(T::StaticClass()) || !AClass->OwnerFactory) RaiseInvalidCast();
  TObject* object = AClass->OwnerFactory(this);
  auto* typed = dynamic_cast<T*>(object);
  if (!typed) {
    delete object;
    RaiseInvalidCast();
  }
  return std::unique_ptr<T>(typed);
}

TcxCustomDataController::TcxCustomDataController(TComponent* AOwner) : FOwner(AOwner) {}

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
  FInfo = std::make_unique<TcxCustomDataControllerInfo>(this);
  FMasterRecordIndex = -1;
  FBookmark = -1;
  FRecordToFocusAfterDelete = -1;
  ResetDataChange();
  FNotifier = std::make_unique<TcxDataControllerNotifier>(this);
  FDataStorage->OnInternalRecordsCleared = TNotifyEvent(this, &TcxCustomDataController::StorageClearedHandler);
  FDataStorage->AssignKeepRecordIDs(UsesOwnStorage() && NeedsRecordIDs());
  FGridModeAnswer = IsGridMode();
}

TcxCustomDataController::~TcxCustomDataController() {
  FDestroying = true;
  if (FNotifier) FNotifier.release()->Free();
  FRelations.reset();
  FInfo.reset();
  FSummary.reset();
  FFilter.reset();
  FFilterList.reset();
  FGroups.reset();
  FFields.reset();
  if (FDataStorage) FDataStorage->ClearStorage();
  FDataStorage.reset();
  FProvider.reset();
  FSearch.reset();
}

void TcxCustomDataController::BeforeDestruction() { FDestroying = true; }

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

TPersistent* TcxCustomDataController::GetOwner() { return FOwner; }

// --- factories ----------------------------------------------------------------

TClass TcxCustomDataController::GetDataProviderClass() { return TcxCustomDataProvider::StaticClass(); }
TClass TcxCustomDataController::GetDataSelectionClass() { return TcxDataSelection::StaticClass(); }
TClass TcxCustomDataController::GetFieldClass() { return TcxCustomDataField::StaticClass(); }
TClass TcxCustomDataController::GetFilterCriteriaClass() { return TcxDataFilterCriteria::StaticClass(); }
TClass TcxCustomDataController::GetRelationClass() { return TcxCustomDataRelation::StaticClass(); }
TClass TcxCustomDataController::GetSearchClass() { return TcxDataControllerSearch::StaticClass(); }
TClass TcxCustomDataController::GetSummaryClass() { return TcxDataSummary::StaticClass(); }
TClass TcxCustomDataController::GetSummaryItemClass() { return TcxDataSummaryItem::StaticClass(); }
TClass TcxCustomDataController::GetSummaryGroupItemLinkClass() { return TcxDataSummaryGroupItemLink::StaticClass(); }

TcxDataFilterCriteria* TcxCustomDataController::CreateFilterCriteria() {
  std::unique_ptr<TcxDataFilterCriteria> criteria = CreateOwnedObject<TcxDataFilterCriteria>(GetFilterCriteriaClass());
  FFilterList->Add(criteria.get());
  return criteria.release();
}

// --- options and owned objects -------------------------------------------------

void TcxCustomDataController::SetOptions(TcxDataControllerOptions Value) {
  if (FOptions == Value) return;
  FOptions = Value;
  Refresh();
}

void TcxCustomDataController::SetFilter(TcxDataFilterCriteria* Value) { FFilter->Assign(Value); }

void TcxCustomDataController::SetSummary(TcxDataSummary* Value) { FSummary->Assign(Value); }

TcxCustomDataRelationList* TcxCustomDataController::Relations() {
  if (!FRelations) FRelations = std::make_unique<TcxCustomDataRelationList>(this);
  return FRelations.get();
}

// --- items and fields -----------------------------------------------------------

TObject* TcxCustomDataController::GetItem(Integer) { throw EAbstractError("Abstract error"); }

Integer TcxCustomDataController::GetItemCount() { return FFields->Count() - FFields->InternalCount(); }

TcxCustomDataField* TcxCustomDataController::AddItem(TObject* AItem) {
  if (AItem && FFields->FieldByItem(AItem)) RaiseOperationError(cxSDataItemExistError);
  TcxCustomDataField* field = CreateField();
  field->SetItem(AItem);
  return field;
}

void TcxCustomDataController::RemoveItem(TObject* AItem) {
  TcxCustomDataField* field = FFields->FieldByItem(AItem);
  if (!field) return;
  ControllerUpdate update(this);
  FInfo->RemoveField(field);
  FFields->RemoveField(field);
}

void TcxCustomDataController::UpdateItemIndexes() {
  const Integer count = GetItemCount();
  for (Integer i = 0; i < count; ++i) {
    TcxCustomDataField* field = FFields->FieldByItem(GetItem(i));
    if (field && field->Index() != i) field->SetIndex(i);
  }
  AddPendingNotices({dcnLayout});
}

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
  CheckItemRange(AItemIndex);
  return FFields->Items(AItemIndex);
}

TcxValueTypeClass TcxCustomDataController::GetItemValueTypeClass(Integer AItemIndex) {
  return GetItemField(AItemIndex)->ValueTypeClass();
}

void TcxCustomDataController::ChangeValueTypeClass(Integer AItemIndex, TcxValueTypeClass AValueTypeClass) {
  TcxCustomDataField* field = GetItemField(AItemIndex);
  if (field->ValueTypeClass() == AValueTypeClass) return;
  field->SetValueTypeClass(AValueTypeClass);
  if (IsProviderMode()) DataSourceChanged();
  InfoChanged(true);
  ItemValueTypeChangedHook(AItemIndex);
}

bool TcxCustomDataController::GetItemTextStored(Integer AItemIndex) { return GetItemField(AItemIndex)->TextStored(); }

void TcxCustomDataController::ChangeItemTextStored(Integer AItemIndex, bool AValue) {
  TcxCustomDataField* field = GetItemField(AItemIndex);
  if (field->TextStored() == AValue) return;
  field->SetTextStored(AValue);
  if (IsProviderMode()) DataSourceChanged();
  InfoChanged(true);
}

bool TcxCustomDataController::GetItemSortByDisplayText(Integer) { return false; }

void TcxCustomDataController::ChangeItemSortByDisplayText(Integer AItemIndex, bool AValue) {
  if (GetItemSortByDisplayText(AItemIndex) == AValue) return;
  GetItemField(AItemIndex)->CompareByDisplayText = AValue;
  InfoChanged(true);
}

bool TcxCustomDataController::GetItemSortByDisplayTextDefault(Integer, bool) { return false; }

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

TObject* TcxCustomDataController::FindItemLike(TObject* AItem) { return FindItemByID(GetItemID(AItem)); }

bool TcxCustomDataController::IsProviderField(TcxCustomDataField* AField) {
  if (!AField->IsInternal()) return true;
  TcxCustomDataField* reference = AField->ReferenceField();
  return reference && !reference->IsInternal();
}

void TcxCustomDataController::ForwardComponentRemoval(TComponent* AComponent) {
  if (FFields) FFields->NotifyComponentRemoval(AComponent);
}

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

void TcxCustomDataController::FieldRemoved(TcxCustomDataField* AField) {
  if (FDestroying) return;
  if (FRelations) FRelations->RemoveDataField(AField);
  if (FFilterList) FFilterList->RemoveFieldConditions(AField);
  if (FFilter) FFilter->RemoveFieldConditions(AField);
  if (FSummary) FSummary->FieldRemoved(AField);
  if (FIncrementalFilterField == AField) {
    FIncrementalFilterField = nullptr;
    FIncrementalFilterText.clear();
  }
  if (FSearchField == AField) FSearchField = nullptr;
  if (FRecordHandleField == AField) FRecordHandleField = nullptr;
  if (FInfo) FInfo->RemoveField(AField);
}

bool TcxCustomDataController::FieldComparesAsText(TcxCustomDataField* AField) {
  if (AField->ConversionFlag != 0) return AField->ConversionFlag > 0;
  return AField->CompareByDisplayText || NeedsStringConversion(AField) || SortsFieldByDisplayText(AField);
}

bool TcxCustomDataController::ItemComparesAsText(Integer AItemIndex) {
  return FieldComparesAsText(GetItemField(AItemIndex));
}

bool TcxCustomDataController::NeedsStringConversion(TcxCustomDataField* AField) {
  TcxValueTypeClass type = AField->ValueTypeClass();
  return type && type->IsTextType() && (FOptions.Contains(dcoAnsiSort) || FOptions.Contains(dcoCaseInsensitive));
}

bool TcxCustomDataController::SortsFieldByDisplayText(TcxCustomDataField* AField) {
  if (AField->IsInternal() || FDisplayTextSortingSuppressed || !AField->Item()) return false;
  return GetItemSortByDisplayTextDefault(GetItemID(AField->Item()), FOptions.Contains(dcoSortByDisplayText));
}

// --- answers ----------------------------------------------------------------------

bool TcxCustomDataController::IsProviderMode() { return FProvider && FProvider->CustomDataSource() != nullptr; }

bool TcxCustomDataController::IsGridMode() { return FProvider && FProvider->IsGridMode(); }

bool TcxCustomDataController::SupportsKeys() { return IsProviderMode() && FProvider->IsRecordIdSupported(); }

bool TcxCustomDataController::UsesOwnStorage() {
  return FProvider->IsCustomDataSourceSupported() && FProvider->CustomDataSource() == nullptr;
}

bool TcxCustomDataController::IsSummaryDeferred() { return IsGridMode() && FStructureRefreshPending; }

bool TcxCustomDataController::NeedsStructureRefresh() { return IsProviderMode() || FDataSourceChanged; }

Integer TcxCustomDataController::ActiveRecordIndex() { return FInfo->FocusingInfo()->RecordIndex; }

Integer TcxCustomDataController::SourceFocusedRecordIndex() { return FInfo->FocusingInfo()->RecordIndex; }

bool TcxCustomDataController::IsOwnerLoading() {
  return FOwner && FOwner->ComponentState().Contains(csLoading);
}

bool TcxCustomDataController::IsOwnerDestroying() {
  return FOwner && FOwner->ComponentState().Contains(csDestroying);
}

// --- record source, loading and refreshing -----------------------------------------

void TcxCustomDataController::ActiveChanged(bool AActive) {
  FActive = AActive;
  Refresh();
}

void TcxCustomDataController::DataSourceChanged() {
  ControllerUpdate update(this);
  FBookmark = -1;
  FInfo->TruncateSelection();
  FDataStorage->AssignKeepStoredOnly(IsProviderMode() || IsGridMode());
  FDataStorage->AssignKeepRecordIDs(UsesOwnStorage() && NeedsRecordIDs());
  FDataSourceChanged = true;
  FProvider->StructureChanged(FProvider->IsActiveDataSource());
}

void TcxCustomDataController::StructureChanged() { Refresh(); }

void TcxCustomDataController::SourceRecordChanged() { ResetFocus(); }

void TcxCustomDataController::StorageCleared() {
  FProvider->SetSavedRecordIndex(0);
  FNewItemRowRecordIndex = 0;
}

void TcxCustomDataController::StorageClearedHandler(TObject*) { StorageCleared(); }

void TcxCustomDataController::FilterChanged() {
  FRefocusAfterFilter = true;
  Refresh();
  CheckBookmark(-1);
}

void TcxCustomDataController::InfoChanged(bool AView) { FInfo->MarkChanged(AView); }

void TcxCustomDataController::ResetFocus() { FInfo->ResetFocusedRow(); }

bool TcxCustomDataController::IsBookmarkLost(Integer ARecordIndex) {
  return ARecordIndex == FBookmark || GetRecordListIndex(FBookmark) < 0;
}

void TcxCustomDataController::CheckBookmark(Integer ARecordIndex) {
  if (FBookmark == -1 || !IsBookmarkLost(ARecordIndex)) return;
  FBookmark = -1;
  AddPendingNotices({dcnBookmark});
}

void TcxCustomDataController::Post() {}

void TcxCustomDataController::Refresh() {
  ControllerUpdate update(this);
  FInfo->Refresh();
}

void TcxCustomDataController::DataChanged(TcxDataChangeKind AKind, Integer AItemIndex, Integer ARecordIndex) {
  const bool recordPending = FDataChangeRecordIndex != -1 ||
                             (FNewItemRowRecordIndex != 0 && FDataChangeRecordIndex == FNewItemRowRecordIndex);
  if (recordPending && ARecordIndex != FDataChangeRecordIndex) {
    FDataChangeKind = dckRefresh;
  } else if (AKind != dckValue || FDataChangeItemIndex == -1 || AItemIndex == FDataChangeItemIndex) {
    FDataChangeKind = AKind;
  } else {
    FDataChangeKind = dckRecord;
    AItemIndex = -1;
  }
  FDataChangeItemIndex = AItemIndex;
  FDataChangeRecordIndex = ARecordIndex;
  if (FDataChangeKind == dckInsert || FDataChangeKind == dckDelete) FInfo->FocusedRecordChanged(false);
  Refresh();
}

void TcxCustomDataController::ResetDataChange() {
  FDataChangeKind = dckRefresh;
  FDataChangeItemIndex = -1;
  FDataChangeRecordIndex = -1;
}

void TcxCustomDataController::BeginUpdating() { FInfo->BeginUpdate(); }

void TcxCustomDataController::EndUpdating() { FInfo->EndUpdate(); }

bool TcxCustomDataController::IsUpdateLocked() const { return FInfo->LockCount() != 0; }

TcxDataControllerNotifications TcxCustomDataController::TakePendingNotices() {
  const TcxDataControllerNotifications notices = FPendingNotices;
  FPendingNotices = {};
  return notices;
}

void TcxCustomDataController::ClearPassFlags() {
  FGroupingChanged = false;
  FSortingChanged = false;
  FSourceActivated = false;
  FFocusLost = false;
}

void TcxCustomDataController::CheckGridModeBuffer() {
  FProvider->SetLoadAllNeeded(FInfo->GroupingFieldList()->Count() > 0);
  const bool gridMode = IsGridMode();
  if (gridMode == FGridModeAnswer) return;
  FGridModeAnswer = gridMode;
  DataSourceChanged();
}

// --- filtering ------------------------------------------------------------------------

bool TcxCustomDataController::DoFilterRecord(Integer ARecordIndex) {
  bool accept = true;
  if (OnFilterRecord) OnFilterRecord(this, ARecordIndex, accept);
  return accept;
}

Integer TcxCustomDataController::ChangeIncrementalFilter(Integer AItemIndex, const std::string& AText) {
  TcxCustomDataField* field = GetItemField(AItemIndex);
  FIncrementalFilterField = field;
  FIncrementalFilterText = AText;
  Refresh();
  return GetRecordListCount() > 0 ? GetRecordListRecordIndex(0) : -1;
}

bool TcxCustomDataController::UpdateIncrementalFilterText(const std::string& AText) {
  if (!FIncrementalFilterField || FIncrementalFilterText == AText) return false;
  ChangeIncrementalFilter(FIncrementalFilterField->Index(), AText);
  return true;
}

void TcxCustomDataController::ResetIncrementalFilter() {
  if (!HasIncrementalFilter()) return;
  FIncrementalFilterField = nullptr;
  FIncrementalFilterText.clear();
  if (!IsOwnerDestroying() && !FDestroying) Refresh();
}

bool TcxCustomDataController::MatchesIncrementalFilter(Integer ARecordIndex) {
  if (!FIncrementalFilterField) return true;
  return TextMatches(GetFieldDisplayText(ARecordIndex, FIncrementalFilterField), FIncrementalFilterText, true);
}

// Mended: a backward search that wraps goes on from the end of the list also
// when it started at the first position (only a forward search from the
// first position has seen every record already).
Integer TcxCustomDataController::FindRecordIndexByText(Integer AStartListIndex, Integer AItemIndex, bool AForward,
                                                       bool AWrapped, bool APartialCompare, const std::string& AText) {
  CheckItemRange(AItemIndex);
  const Integer count = GetRecordListCount();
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
  if (IsGridMode()) return;
  if (Value < 0) Value = 0;
  const Integer old = GetRecordCount();
  if (Value == old) return;
  if (IsProviderMode()) {
    FProvider->SetRecordCount(Value);
    return;
  }
  FDataStorage->SetRecordCount(Value);
  if (GetRecordCount() == old) return;
  CheckRemovedRecords(-1);
  const Integer edited = FProvider->EditingRecordIndex();
  if (edited != cxNullEditingRecordIndex && edited >= 0 && edited >= Value)
    FProvider->SetEditingRecordIndex(cxNullEditingRecordIndex);
  DataChanged(Value > old ? dckInsert : dckDelete, -1, -1);
}

void TcxCustomDataController::CheckRemovedRecords(Integer ARecordIndex) {
  FInfo->TruncateSelection();
  CheckBookmark(ARecordIndex);
}

Integer TcxCustomDataController::AppendRecord() {
  if (IsRecordBufferMode()) return AppendBufferRecord();
  if (IsProviderMode()) return FProvider->AppendRecord();
  const Integer record = FDataStorage->AddRecord();
  DataChanged(dckInsert, -1, record);
  return record;
}

Integer TcxCustomDataController::InsertRecord(Integer ARecordIndex) {
  if (ARecordIndex < 0 || ARecordIndex > GetRecordCount()) RaiseOperationError(cxSDataRecordIndexError);
  if (IsRecordBufferMode()) return AppendBufferRecord();
  if (IsProviderMode()) return FProvider->InsertRecord(ARecordIndex);
  FDataStorage->InsertRecordAt(ARecordIndex);
  ShiftDetailsAfterInsert(ARecordIndex);
  DataChanged(dckInsert, -1, ARecordIndex);
  return ARecordIndex;
}

void TcxCustomDataController::DeleteRecord(Integer ARecordIndex) {
  CheckRecordRange(ARecordIndex);
  if (IsRecordBufferMode() && FRecordBufferOperation) {
    DeleteRecordQuietly(ARecordIndex);
    return;
  }
  if (FProvider->EditingRecordIndex() == ARecordIndex) FProvider->SetEditingRecordIndex(cxNullEditingRecordIndex);
  if (IsProviderMode() && ARecordIndex >= 0) {
    FProvider->DeleteRecord(ARecordIndex);
    return;
  }
  FDataStorage->RemoveRecord(ARecordIndex);
  ShiftDetailsAfterDelete(ARecordIndex);
  CheckRemovedRecords(ARecordIndex);
  if (FNewItemRowRecordIndex == ARecordIndex) FNewItemRowRecordIndex = 0;
  DataChanged(dckDelete, -1, ARecordIndex);
}

void TcxCustomDataController::CopyRecord(Integer AFromRecordIndex, Integer AToRecordIndex) {
  TcxValueDefRecordReader reader(this, AFromRecordIndex);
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
  if (AToRecordIndex >= 0) DataChanged(dckRecord, -1, AToRecordIndex);
}

Integer TcxCustomDataController::AppendRecordFromReader(TcxValueDefReader* AReader) {
  if (IsProviderMode()) {
    TcxValueDef* handleDef = FRecordHandleField ? FRecordHandleField->ValueDef() : nullptr;
    return handleDef ? FProvider->AddRecordHandle(AReader->SupplyValue(handleDef).AsInteger()) : -1;
  }
  const Integer record = FDataStorage->AddRecord();
  FDataStorage->LoadRecord(record, AReader);
  RecordAppended(record);
  return record;
}

Integer TcxCustomDataController::AppendBufferRecord() {
  FRecordBufferOperation = true;
  ScopeExit reset([this] { FRecordBufferOperation = false; });
  if (IsProviderMode()) return FProvider->AppendRecord();
  TClass readerClass = FProvider->GetValueDefReaderClass();
  if (!readerClass || !readerClass->InheritsFrom(TcxValueDefReader::StaticClass()) || !readerClass->Factory)
    RaiseInvalidCast();
  std::unique_ptr<TObject> object(readerClass->Factory());
  auto* reader = dynamic_cast<TcxValueDefReader*>(object.get());
  if (!reader) RaiseInvalidCast();
  const Integer record = AppendRecordFromReader(reader);
  DataChanged(dckInsert, -1, record);
  return record;
}

void TcxCustomDataController::DeleteRecordQuietly(Integer ARecordIndex) {
  if (IsProviderMode()) FProvider->DeleteRecord(ARecordIndex);
  FDataStorage->RemoveRecord(ARecordIndex);
}

Variant TcxCustomDataController::GetRecordId(Integer ARecordIndex) {
  if (ARecordIndex < 0 || ARecordIndex >= GetRecordCount()) RaiseOperationError(cxSDataRecordIndexError);
  if (FDataStorage->KeepRecordIDs()) return Variant(FDataStorage->RecordID(ARecordIndex));
  if (IsProviderMode() && FProvider->IsRecordIdSupported()) return FProvider->GetRecordId(ARecordIndex);
  return Null();
}

Variant TcxCustomDataController::GetKeyValue(Integer ARecordIndex, const std::vector<TcxCustomDataField*>& AKeyFields) {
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
  ++FLocateCount;
  FProvider->BeginLocate();
}

void TcxCustomDataController::EndLocate() {
  FProvider->EndLocate();
  --FLocateCount;
}

// --- the concrete controller ---------------------------------------------------------

void TcxDataController::Construct() {
  TcxCustomDataController::Construct();
  ActiveChanged(true);
}
