/*
 * Connects data controllers to a TDataSet through a data link. TcxDBDataLink receives the data
 * set's events and passes them to TcxDBDataProvider, which moves the cursor, edits through the
 * data set, and keeps the controller's store in step in one of three ways: full loads, a grid-mode
 * window of buffered rows, or smart refresh, which re-reads a single record by its key.
 * TcxDBDataController holds the key, detail-link and data-mode settings, binds TcxDBDataField
 * items to TField objects, and keeps focus in step between masters, detail clones and the data
 * set. A process-wide provider list lets providers on the same data set see each other's locks,
 * inserts, locates and editing setup. DB-specific filter criteria, summary items, relations and a
 * bookmark-based grid-mode selection are built on these parts.
 */
#include "suite/data/cxDBData.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/db/AggregateField.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/forms/ActnList.h"
#include "platform/rtl/LockScope.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/TypInfo.h"
#include "suite/data/DataControllerUpdate.h"
#include "suite/data/cxDataConsts.h"
#include "suite/data/cxDataControllerNotifier.h"
#include "suite/data/cxDataLocateObjects.h"
#include "suite/data/cxDataRecordReader.h"
#include "suite/data/cxDataSearch.h"
#include "suite/data/cxDataUtils.h"
#include "suite/data/cxFilter.h"
#include "suite/foundation/cxVariants.h"

VXN_IMPLEMENT_CLASS(TcxDBDataLink, TDataLink)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxDBDataModeController, TPersistent)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxDBProviderDetailFilterAdapter, TcxDBAdapterItem)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxDBDataProvider, TcxCustomDataProvider)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxDBDataField, TcxCustomDataField)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxValueDefDBReader, TcxValueDefReader)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxDBDataRelation, TcxCustomDataRelation)
VXN_IMPLEMENT_CLASS(TcxDBDataFilterCriteriaItem, TcxDataFilterCriteriaItem)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxDBDataFilterCriteria, TcxDataFilterCriteria)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxDBDataSummaryItem, TcxDataSummaryItem)
VXN_IMPLEMENT_CLASS(TcxDBDataController, TcxCustomDataController)

VXN_PUBLISH(TcxDBDataModeController) {
  // DetailInSQLMode is published through getter and setter methods. DetailSynchronization,
  // InsertSynchronization and the detail events are plain members that are not published here;
  // Assign copies them directly.
  P.Property("DetailInSQLMode", &TcxDBDataModeController::GetDetailInSQLMode,
             &TcxDBDataModeController::SetDetailInSQLMode)
      .Default(false);
  P.Property("GridMode", &TcxDBDataModeController::GridMode, &TcxDBDataModeController::SetGridMode).Default(false);
  P.Property("GridModeBufferCount", &TcxDBDataModeController::GridModeBufferCount,
             &TcxDBDataModeController::SetGridModeBufferCount)
      .Default(0);
  P.Property("SmartRefresh", &TcxDBDataModeController::SmartRefresh, &TcxDBDataModeController::SetSmartRefresh)
      .Default(false);
  // SyncMode is published with true as its default, while the other mode flags default to false
  // and the buffer count to 0, the value GridModeBufferSize replaces with the controller's
  // default.
  P.Property("SyncMode", &TcxDBDataModeController::SyncMode, &TcxDBDataModeController::SetSyncMode).Default(true);
}

VXN_PUBLISH(TcxDBDataFilterCriteria) {
  // AutoDataSetFilter is read by IsDataSetFiltering and IgnoreOrigin by GetItemFieldName. Each has
  // its own setter that raises a criteria change.
  P.Property("AutoDataSetFilter", &TcxDBDataFilterCriteria::AutoDataSetFilter,
             &TcxDBDataFilterCriteria::SetAutoDataSetFilter)
      .Default(false);
  P.Property("IgnoreOrigin", &TcxDBDataFilterCriteria::IgnoreOrigin, &TcxDBDataFilterCriteria::SetIgnoreOrigin)
      .Default(true);
  P.Property("DateTimeFormat", &TcxDBDataFilterCriteria::DateTimeFormat, &TcxDBDataFilterCriteria::SetDateTimeFormat);
  P.Property("TranslateBetween", &TcxDBDataFilterCriteria::TranslateBetween,
             &TcxDBDataFilterCriteria::SetTranslateBetween)
      .Default(false);
  P.Property("TranslateIn", &TcxDBDataFilterCriteria::TranslateIn, &TcxDBDataFilterCriteria::SetTranslateIn)
      .Default(false);
  P.Property("SupportedLike", &TcxDBDataFilterCriteria::SupportedLike, &TcxDBDataFilterCriteria::SetSupportedLike)
      .Default(true);
}

VXN_PUBLISH(TcxDBDataSummaryItem) {
  // Setting the name goes through SetFieldName, which has the controller create, rename or remove
  // the summary's internal field.
  P.Property("FieldName", &TcxDBDataSummaryItem::FieldName, &TcxDBDataSummaryItem::SetFieldName);
}

namespace {

// This function-local static is built on first use. Each provider adds itself in its constructor
// and removes itself in its destructor, so the list holds exactly the live providers in the order
// they were created, and every cross-provider lookup scans it linearly.
std::vector<TcxDBDataProvider*>& Providers() {
  static std::vector<TcxDBDataProvider*> list;
  return list;
}

// The other providers bound to the same data set (this one included when
// asked).
template <typename F>
TcxDBDataProvider* FindProviderOnDataSet(TcxDBDataProvider* AProvider, bool AIncludeSelf, F APredicate) {
  // A provider without a data set shares state with no one, so every cross-provider question
  // answers "none" for it.
  TDataSet* dataSet = AProvider->DataSet();
  if (!dataSet) return nullptr;
  // The first match in creation order wins. AIncludeSelf decides whether the asking provider can
  // itself be that match.
  for (TcxDBDataProvider* provider : Providers())
    if ((AIncludeSelf || provider != AProvider) && provider->DataSet() == dataSet && APredicate(provider))
      return provider;
  return nullptr;
}

// Two details of the same level: clones (or the pattern) of one pattern.
bool IsSameDetailLevel(TcxCustomDataController* A, TcxCustomDataController* B) {
  // Both controllers must be in detail mode. A pattern compared with one of its clones also
  // matches, because the pattern's own pattern is taken to be itself.
  return A->IsDetailMode() && B->IsDetailMode() && A->GetPatternDataController() == B->GetPatternDataController();
}

[[noreturn]] void RaiseInvalidOperation(Integer AResourceId) {
  // It always throws. Callers use it as a guard before dereferencing results such as a found
  // adapter or key field.
  throw EcxInvalidDataControllerOperation(DataResourceText(AResourceId));
}

// The published "Params" of a data set, nil when it has none.
TParams* ParamsOf(TDataSet* ADataSet) {
  // Params is read through published-property type information, so any data-set class that
  // publishes a Params object qualifies. An object that is not a TParams yields null through the
  // dynamic_cast.
  if (!ADataSet || !IsPublishedProp(ADataSet, "Params")) return nullptr;
  return dynamic_cast<TParams*>(GetObjectProp(ADataSet, FindPropInfo(ADataSet, "Params")));
}

// The data set's controls off for a scope: Close() turns them on again with
// the events they held back, where an error of the data links and handlers
// reaches the caller; a scope left by an error turns them on quietly.
auto ControlsOff(TDataSet* ADataSet) {
  // Controls are disabled before the guard is made, so each guard undoes exactly one
  // DisableControls. Callers call Close on the normal path so that errors from the held-back
  // events reach them.
  ADataSet->DisableControls();
  return LockScope([ADataSet] { ADataSet->EnableControls(); },
                         [ADataSet] { ADataSet->EnableControlsQuietly(); });
}

}  // namespace

// A read-only view for code outside this unit. Callers that bind fields while iterating copy it
// first, because binding can create or destroy providers.
const std::vector<TcxDBDataProvider*>& ProviderList() { return Providers(); }

// --- link -----------------------------------------------------------------------------

TcxDBDataLink::TcxDBDataLink(TcxDBDataProvider* AProvider) : FProvider(AProvider) { SetVisualControl(true); }

// Each link belongs to the one provider given at construction and reaches the controller only
// through it.
TcxDBDataController* TcxDBDataLink::Controller() const { return FProvider->DBDataController(); }

void TcxDBDataLink::ActiveChanged() {
  TcxDBDataController* dc = Controller();
  // Events that arrive while the controller is being destroyed are dropped, so nothing reaches a
  // half-destroyed controller.
  if (dc->IsDestroying()) return;
  {
    // ActiveChanging is read by SyncFocusWithDataSet to skip focus synchronization while
    // activation runs. The ScopeExit clears it even if ActiveChanged throws.
    FProvider->SetActiveChanging(true);
    ScopeExit done([this] { FProvider->SetActiveChanging(false); });
    FProvider->ActiveChanged(Active());
    // While the owner is still loading, the structure is marked known, so OwnerLoaded does not run
    // a second StructureChanged for fields this activation has just bound.
    if (dc->IsOwnerLoading()) dc->SetStructureKnown(true);
  }
  TDataSet* dataSet = DataSet();
  // This records whether the data set came up already inserting. EditingChanged reads the flag to
  // start a grid-mode source insert once and clears it on every exit.
  FProvider->SetInsertOnActivation(dataSet && dataSet->State() == dsInsert);
}

void TcxDBDataLink::DataEvent(TDataEvent Event, NativeInt Info) {
  // The base handler runs first so the link's own buffers and state are current before the layout
  // flag is considered.
  TDataLink::DataEvent(Event, Info);
  // A data set closed while its controls were disabled has changed its
  // layout as far as the controller knows.
  if (Event == deDisabledStateChange && Info == 0) FLayoutPending = true;
}

void TcxDBDataLink::DataSetChanged() {
  TcxDBDataController* dc = Controller();
  if (dc->IsDestroying()) return;
  // A pending layout change takes precedence. LayoutChanged refreshes the structure, which reloads
  // the data, and clears the flag. If LayoutChanged itself detours to HandleDataSetChange (insert
  // state), the flag stays set for the next change.
  if (FLayoutPending) {
    LayoutChanged();
    return;
  }
  HandleDataSetChange();
}

void TcxDBDataLink::HandleDataSetChange() {
  TcxDBDataController* dc = Controller();
  // The change is skipped when another provider on the same data set holds a lock
  // (IsLockedByOtherLink then queues this provider for a later notice), or when a SQL-mode
  // detail's data set currently shows another master's rows.
  if (FProvider->IsLockedByOtherLink() || dc->IsDetailQueryStale()) return;
  if (FProvider->IsSourceChangeMuted()) {
    // While some provider on the data set is locating or notifying, only the source-record
    // position is re-read; the store is not reloaded.
    FProvider->SourceRecordChangedBy(0);
    return;
  }
  TDataSet* dataSet = DataSet();
  if (FProvider->IsGridMode()) {
    // The flag makes GetSourceRecordIndex answer the new-item row's record during an insert. The
    // ScopeExit clears it even when the buffer update throws.
    FProvider->SetGridModeUpdating(true);
    ScopeExit updated([this] { FProvider->SetGridModeUpdating(false); });
    // In grid mode the store is the link's window of buffered rows. It is rebuilt inside one
    // controller update, so views redraw once.
    data::ControllerUpdate update(dc);
    FProvider->UpdateGridModeBuffer();
    // A multi-selection keeps bookmarks, and records the data set no longer has are dropped before
    // the bookmark is checked.
    if (!dc->IsSingleSelection()) dc->DBSelection()->DropInvalidBookmarks();
    dc->CheckBookmark(-1);
    // A data set left in insert state gets its new row shown in the controller as well.
    if (dataSet->State() == dsInsert) StartSourceInsert();
    return;
  }
  const TDataSetState state = dataSet->State();
  // In browse state, a full refresh is replaced by re-reading the one updated record when smart
  // refresh is on. The updating-record marks are cleared afterwards in both cases, so the next
  // post starts with none.
  if (!IsEditState(state)) {
    if (FProvider->IsSmartRefresh()) {
      FProvider->RefreshUpdatedRecord();
      FProvider->SourceRecordChangedBy(0);
    } else {
      FProvider->DataChanged(dckRefresh, -1, -1);
    }
    FProvider->ResetUpdatingRecord();
  } else if (state == dsInsert && !FProvider->TcxCustomDataProvider::IsInserting()) {
    // The qualified call tests the base provider's own insert, not the data set's state, so only
    // an insert the controller did not start reaches here. A detail follows only while its clone
    // owns the data set's rows, and InsertingRecord prevents re-entry from StartSourceInsert.
    if ((!dc->IsDetailMode() || FProvider->IsDataSetCurrentForDetail()) && FProvider->IsSyncInsert() &&
        !FProvider->InsertingRecord())
      StartSourceInsert();
  }
}

void TcxDBDataLink::DataSetScrolled(Integer Distance) {
  if (Controller()->IsDestroying()) return;
  // The link reports how far the cursor moved. Outside grid mode SourceRecordChangedBy adds this
  // distance to the source record index; for example, 5 becomes 6 after one Next.
  FProvider->SourceRecordChangedBy(Distance);
}

void TcxDBDataLink::EditingChanged() {
  TcxDBDataController* dc = Controller();
  // Without sync mode the controller does not follow the data set's edit state at all.
  if (dc->IsDestroying() || !FProvider->IsSyncMode()) return;
  // The insert-on-activation flag is used once: it is cleared however this method exits, including
  // the early return below.
  ScopeExit cleared([this] { FProvider->SetInsertOnActivation(false); });
  TDataSet* dataSet = DataSet();
  const TDataSetState state = dataSet ? dataSet->State() : dsInactive;
  if (Active() && IsEditState(state)) {
    if (state == dsEdit) {
      // DataSetRead lets IsInternalField treat editable unbound fields as readable while the edit
      // starts. The ScopeExit turns it off again.
      dc->SetDataSetRead(true);
      ScopeExit read([dc] { dc->SetDataSetRead(false); });
      // Mended: with no row focused the data set's record is focused first,
      // so that the controller edits (and reads back) the record the data
      // set edits; with smart refresh it kept its old values.
      if (dc->GetFocusedRowIndex() < 0) dc->ResetFocus();
      // This starts the controller's edit of its focused record, which ResetFocus above has just
      // put on the data set's record.
      FProvider->EditRecord();
      // Mended: a record the controller cannot focus (filtered out) is still
      // marked as the one the data set updates, so that smart refresh reads
      // it back after the post; the store kept its old values.
      if (FProvider->IsSmartRefresh() && FProvider->EditingRecordIndex() == cxNullEditingRecordIndex) {
        const Integer record = dc->FindRecordOfDataSetKey();
        if (record >= 0) FProvider->SetUpdatingRecord(record, false);
      }
    } else if (state == dsInsert && FProvider->InsertOnActivation() && !dataSet->ControlsDisabled() &&
               FProvider->IsGridMode() && !FProvider->InInsert()) {
      // A grid-mode source insert starts here only on the first editing change after an activation
      // that found the data set inserting, and only with controls on and no insert of this
      // provider running.
      StartSourceInsert();
    }
    return;
  }
  // Mended: with smart refresh a record posted from the new-item row enters
  // the store at once; it is re-read as the updated new record.
  const Integer edited = FProvider->EditingRecordIndex();
  // Only the new-item row's record under smart refresh qualifies. Its values are copied into a
  // freshly appended store record, and that record is remembered so RefreshUpdatedRecord re-reads
  // it.
  if (FProvider->IsSmartRefresh() && dc->IsNewItemRecord(edited) && FProvider->EditsNewRecord()) {
    data::ControllerUpdate update(dc);
    const Integer record = dc->AppendRecord();
    FProvider->SetUpdatingNewRecordIndex(record);
    dc->CopyRecord(edited, record);
  }
  // Editing is reset last, so the edited index was still valid for the copy above.
  FProvider->ResetEditing();
}

void TcxDBDataLink::FocusControl(TField** Field) {
  TcxDBDataController* dc = Controller();
  // Only non-internal fields bound to this TField count.
  TcxDBDataField* field = dc->FindDataFieldOf(*Field);
  // Fields at or beyond the item count are internal fields, such as key, link and summary fields,
  // that have no control to focus.
  if (!field || field->Index() >= dc->GetItemCount()) return;
  bool done = false;
  dc->FocusItemControl(field->Index(), done);
  // Setting the TField pointer to null tells the data set that focusing was handled, so it does
  // not look for another control.
  if (done) *Field = nullptr;
}

void TcxDBDataLink::LayoutChanged() {
  if (Controller()->IsDestroying()) return;
  TDataSet* dataSet = DataSet();
  // A layout notice during an insert, or during a smart-refresh delete that set
  // PreventLayoutChange, is handled as a data change instead. FLayoutPending stays set, so the
  // structure is rebuilt on a later change.
  if ((dataSet && dataSet->State() == dsInsert) || (FProvider->IsSmartRefresh() && PreventLayoutChange)) {
    HandleDataSetChange();
    return;
  }
  // The provider is told whether the data set is both active and not controls-disabled.
  FProvider->StructureChanged(FProvider->IsActiveDataSource());
  FLayoutPending = false;
}

void TcxDBDataLink::RecordChanged(TField* Field) {
  if (Controller()->IsDestroying()) return;
  // The provider ignores which field changed: any change re-reads the edited record.
  FProvider->FieldValueChanged(Field);
}

void TcxDBDataLink::UpdateData() {
  // This writes the editors' pending values into the data set's fields. Under smart refresh the
  // edited record is then re-read, so the store shows what was written before ResetChanging clears
  // the controller's change mark.
  FProvider->DoUpdateData();
  if (FProvider->IsSmartRefresh()) FProvider->FieldValueChanged(nullptr);
  FProvider->ResetChanging();
}

void TcxDBDataLink::StartSourceInsert() {
  // The flag blocks HandleDataSetChange from starting another source insert while this one runs,
  // and the ScopeExit clears it on any exit.
  FProvider->SetInsertingRecord(true);
  ScopeExit done([this] { FProvider->SetInsertingRecord(false); });
  // The argument is true only when the data set stands at its end and no Insert call of this
  // provider is running.
  FProvider->StartInsert(FProvider->IsEOF() && !FProvider->InsertOperation());
}

// --- data modes ------------------------------------------------------------------------------

TPersistent* TcxDBDataModeController::GetOwner() { return FController; }

void TcxDBDataModeController::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxDBDataModeController*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // Plain members are copied directly.
  DetailInSQLMode = source->DetailInSQLMode;
  DetailSynchronization = source->DetailSynchronization;
  // Properties with side effects go through their setters, so a change of grid mode, buffer size,
  // smart refresh or sync mode still reloads or re-syncs the controller.
  SetGridMode(source->GridMode());
  SetGridModeBufferCount(source->GridModeBufferCount());
  InsertSynchronization = source->InsertSynchronization;
  SetSmartRefresh(source->SmartRefresh());
  SetSyncMode(source->SyncMode());
  OnDetailFirst = source->OnDetailFirst;
  OnDetailIsCurrentQuery = source->OnDetailIsCurrentQuery;
}

void TcxDBDataModeController::SetGridMode(bool Value) {
  if (FGridMode == Value) return;
  TcxCustomDataProvider* provider = FController->Provider();
  // IsGridMode depends on more than the flag: a unidirectional data set, a need to load all
  // records, or a pattern controller turns it off. The data source is reloaded only when the
  // effective mode actually changes.
  const bool before = provider->IsGridMode();
  FGridMode = Value;
  if (provider->IsGridMode() != before) FController->DataSourceChanged();
}

void TcxDBDataModeController::SetGridModeBufferCount(Integer Value) {
  // Negative counts are clamped to 0, and 0 makes GridModeBufferSize fall back to the controller's
  // default count.
  if (Value < 0) Value = 0;
  if (FGridModeBufferCount == Value) return;
  FGridModeBufferCount = Value;
  FController->RefreshGridModeBuffer();
}

void TcxDBDataModeController::SetSmartRefresh(bool Value) {
  if (FSmartRefresh == Value) return;
  FSmartRefresh = Value;
  TcxDBDataProvider* provider = FController->DBProvider();
  // Outside grid mode the source position is re-read at once, so smart refresh starts from the
  // data set's current record.
  if (!provider->IsGridMode()) provider->SourceRecordChangedBy(0);
}

void TcxDBDataModeController::SetSyncMode(bool Value) {
  if (FSyncMode == Value) return;
  FSyncMode = Value;
  TcxDBDataProvider* provider = FController->DBProvider();
  // The re-sync happens only while the data set is active with controls on; otherwise the next
  // activation syncs anyway.
  if (provider->IsActiveDataSource()) provider->SourceRecordChangedBy(0);
}

bool TcxDBDataModeController::IsDetailCurrentQuery(const std::string& AKeyFieldNames, const Variant& AKeyValues) {
  // An OnDetailIsCurrentQuery handler replaces the adapter's check completely.
  if (OnDetailIsCurrentQuery) return OnDetailIsCurrentQuery(this, FController->DataSet(), AKeyFieldNames, AKeyValues);
  return FController->GetDetailFilterAdapter()->IsCurrentQuery(FController->DataSet(), AKeyFieldNames, AKeyValues);
}

void TcxDBDataModeController::DoDetailFirst(const std::string& AKeyFieldNames, const Variant& AKeyValues,
                                            bool& AReopened) {
  // The flag is reset before the handler runs, so a handler that never sets it reports that no
  // reopen happened.
  AReopened = false;
  if (OnDetailFirst) {
    OnDetailFirst(this, FController->DataSet(), AKeyFieldNames, AKeyValues, AReopened);
    return;
  }
  // Without a handler, the adapter registered for the data set's class does the work.
  // GetDetailFilterAdapter throws when no adapter matches.
  FController->GetDetailFilterAdapter()->LocateDetail(FController->DataSet(), AKeyFieldNames, AReopened,
                                                      DetailInSQLMode, AKeyValues);
}

bool TcxDBProviderDetailFilterAdapter::IsCurrentQuery(TDataSet* ADataSet, const std::string& AKeyFieldNames,
                                                      const Variant& AKeyValues) {
  TParams* params = ParamsOf(ADataSet);
  // A data set without Params is never current. Otherwise the parameters named by the key fields
  // must equal the master key values.
  return params && VariantsCompareEqual(params->ParamValues(AKeyFieldNames), AKeyValues);
}

void TcxDBProviderDetailFilterAdapter::ReopenQuery(TDataSet* ADataSet, const std::string& AKeyFieldNames,
                                                   bool& AReopened, const Variant& AKeyValues) {
  TParams* params = ParamsOf(ADataSet);
  if (!params) return;
  // The query already has these parameters, so it is only rewound to its first row.
  if (IsCurrentQuery(ADataSet, AKeyFieldNames, AKeyValues)) {
    ADataSet->First();
    return;
  }
  // Mended: the controls come back on after the query is open again, where
  // an error of the handlers they reach gets to the caller.
  auto controls = ControlsOff(ADataSet);
  // Close, new parameters, then Open, with controls off so that linked controls see one change.
  // AReopened is set only after Open returns without an error.
  ADataSet->Close();
  params->SetParamValues(AKeyFieldNames, AKeyValues);
  ADataSet->Open();
  AReopened = true;
  controls.Close();
}

void TcxDBProviderDetailFilterAdapter::LocateDetail(TDataSet* ADataSet, const std::string& AKeyFieldNames,
                                                    bool& AReopened, bool ASQLMode, const Variant& AKeyValues) {
  // SQL mode re-queries with the master key as parameters. Otherwise the already-open data set is
  // moved by Locate to a row whose detail link fields equal the master key.
  if (ASQLMode)
    ReopenQuery(ADataSet, AKeyFieldNames, AReopened, AKeyValues);
  else
    ADataSet->Locate(AKeyFieldNames, AKeyValues, {});
}

// --- provider: state ----------------------------------------------------------------------

TcxDBDataProvider::TcxDBDataProvider(TcxCustomDataController* AController)
    : TcxCustomDataProvider(AController),
      FAssignedFields(std::make_unique<TcxDBDataAssignedFields>()),
      FDataLink(std::make_unique<TcxDBDataLink>(this)) {
  // Registration makes this provider visible to the lock, insert and notice checks of every other
  // provider on the same data set.
  Providers().push_back(this);
}

TcxDBDataProvider::~TcxDBDataProvider() {
  // This provider is first removed from every listener queue so NotifyListeners cannot reach it
  // after destruction. The link is freed before the list entry, so data-set events stop while the
  // provider is still listed.
  for (TcxDBDataProvider* provider : Providers()) std::erase(provider->FListeners, this);
  FDataLink.reset();
  std::erase(Providers(), this);
}

TcxDBDataController* TcxDBDataProvider::DBDataController() const {
  return static_cast<TcxDBDataController*>(DataController());
}

// FDataLink is null after the destructor resets it, and every data-set query then answers as if no
// data set were bound.
TDataSet* TcxDBDataProvider::DataSet() const { return FDataLink ? FDataLink->DataSet() : nullptr; }

void TcxDBDataProvider::AssignDataSource(TDataSource* Value) {
  // Assigning the source the link already has is skipped, so the link is not torn down and
  // rebuilt.
  if (FDataLink->DataSource() != Value) FDataLink->SetDataSource(Value);
}

bool TcxDBDataProvider::IsUniDirectional() {
  TDataSet* dataSet = DataSet();
  return dataSet && dataSet->IsUniDirectional();
}

bool TcxDBDataProvider::IsGridMode() {
  TcxDBDataModeController* modes = DBDataController()->DataModeController();
  // Grid mode needs the flag, a data set that can move back, no need to load every record, and a
  // controller that is not a pattern.
  return modes && modes->GridMode() && !IsUniDirectional() && !LoadAllNeeded() && !DataController()->IsPattern();
}

bool TcxDBDataProvider::IsActive() {
  TDataSet* dataSet = DataSet();
  return dataSet && dataSet->Active();
}

bool TcxDBDataProvider::IsActiveDataSource() {
  TDataSet* dataSet = DataSet();
  // A data set whose controls are disabled counts as inactive here, so notices raised during batch
  // operations wait until controls come back.
  return dataSet && dataSet->Active() && !dataSet->ControlsDisabled();
}

bool TcxDBDataProvider::HasFields() {
  TDataSet* dataSet = DataSet();
  // Fields count when the data set is open or has persistent, non-default fields, so design-time
  // field lists can be bound before opening.
  return dataSet && dataSet->FieldCount() > 0 && (dataSet->Active() || !dataSet->DefaultFields());
}

bool TcxDBDataProvider::IsOtherInsert() {
  // Only other providers on the same data set count, and only while one of them runs
  // RunInsertOperation.
  return FindProviderOnDataSet(this, false, [](TcxDBDataProvider* p) { return p->FInInsert; }) != nullptr;
}

bool TcxDBDataProvider::IsSyncMode() {
  TDataSet* dataSet = DataSet();
  TcxDBDataModeController* modes = DBDataController()->DataModeController();
  // Sync mode needs an open, scrollable data set.
  if (!dataSet || !modes || !dataSet->Active() || dataSet->IsUniDirectional()) return false;
  // Grid mode syncs regardless of the SyncMode flag.
  if (!IsGridMode() && !modes->SyncMode()) return false;
  // A detail syncs only with DetailSynchronization on, with its data set current when in SQL mode,
  // and with key navigation or grid mode. For example, a key-less detail outside grid mode never
  // syncs.
  if (DataController()->IsDetailMode()) {
    if (!modes->DetailSynchronization) return false;
    if (modes->DetailInSQLMode && !IsDataSetCurrentForDetail()) return false;
    if (!IsKeyNavigation() && !IsGridMode()) return false;
  }
  return true;
}

bool TcxDBDataProvider::IsBOF() {
  TDataSet* dataSet = DataSet();
  if (!dataSet) return TcxCustomDataProvider::IsBOF();
  // An inactive link reads as BOF, so backward navigation stops.
  return dataSet->Bof() || !FDataLink->Active();
}

bool TcxDBDataProvider::IsEOF() {
  TDataSet* dataSet = DataSet();
  if (!dataSet) return TcxCustomDataProvider::IsEOF();
  TcxDBDataController* dc = DBDataController();
  // Outside detail mode, or in grid mode, the plain cursor end decides.
  if (!dc->IsDetailMode() || IsGridMode()) return dataSet->Eof() || !FDataLink->Active();
  // A detail's records end where the cursor leaves the master's key.
  const Variant& master = dc->MasterKeyValues();
  // With no master key the detail has no rows, so it is at its end at once.
  if (VarIsEmpty(master) || dataSet->Eof()) return true;
  // A row being edited never ends the detail's rows.
  if (IsEditState(dataSet->State())) return false;
  // For example, with master key 7 and the cursor on a row whose link fields read 8, the detail's
  // rows have ended even though the data set has more.
  return !VariantsCompareEqual(ReadFieldListValues(dataSet, *dc->DetailLinkFields()), master);
}

bool TcxDBDataProvider::IsEditing() {
  // In immediate-post mode the edit lives in the controller, so the data set's state does not
  // decide.
  if (IsImmediatePostRequired()) return TcxCustomDataProvider::IsEditing();
  TDataSet* dataSet = DataSet();
  return dataSet && IsEditState(dataSet->State());
}

bool TcxDBDataProvider::IsInserting() {
  TDataSet* dataSet = DataSet();
  return dataSet && dataSet->State() == dsInsert;
}

// A modification counts if either the controller or the data set holds one.
bool TcxDBDataProvider::IsModified() { return TcxCustomDataProvider::IsModified() || IsDataSetModified(); }

bool TcxDBDataProvider::CanModify() {
  TDataSet* dataSet = DataSet();
  // Modification also needs sync mode, so a controller that does not follow the cursor cannot
  // write to the data set.
  return dataSet && dataSet->Active() && dataSet->CanModify() && IsSyncMode();
}

TClass TcxDBDataProvider::GetValueDefReaderClass() { return TcxValueDefDBReader::StaticClass(); }

Integer TcxDBDataProvider::GetSourceRecordIndex() {
  if (IsInserting()) {
    // During a data-set insert the source record is normally the edited record. During a grid-mode
    // update it is instead the new-item row's record, if that row is enabled.
    if (!IsGridModeUpdating()) return EditingRecordIndex();
    TcxCustomDataController* dc = DataController();
    if (dc->NewItemRowEnabled()) return dc->NewItemRowRecordIndex();
  }
  return FSourceRecordIndex;
}

bool TcxDBDataProvider::IsBookmarkValid(const std::string& ABookmark) {
  TDataSet* dataSet = DataSet();
  return dataSet && dataSet->BookmarkValid(ABookmark);
}

Integer TcxDBDataProvider::CompareBookmarks(const std::string& A, const std::string& B) {
  // An inactive link makes every comparison answer -1, so no two bookmarks compare equal.
  if (!FDataLink->Active()) return -1;
  return DataSet()->CompareBookmarks(A, B);
}

bool TcxDBDataProvider::IsDataSetCurrentForDetail() {
  TcxDBDataController* dc = DBDataController();
  TcxDBDataModeController* modes = dc->DataModeController();
  // Outside synchronized, non-SQL detail mode the stored flag alone decides.
  if (!dc->IsDetailMode() || modes->DetailInSQLMode || !IsSyncMode()) return FDataSetCurrent;
  if (FInInitEditing) return true;
  // Another clone setting up an edit on the same data set owns its rows for that time.
  if (FindProviderOnDataSet(this, false, [](TcxDBDataProvider* p) { return p->FInInitEditing; })) return false;
  if (!FInInsert) {
    // Unless this clone is inserting from its focused new-item row, having no focused row without
    // a prior claim, or another clone's running insert, means the data set's rows are not this
    // clone's.
    const bool newItemInsert = dc->NewItemRowEnabled() && dc->IsNewItemRowFocused() && IsInserting();
    if (!newItemInsert && ((dc->GetFocusedRowIndex() < 0 && !FDataSetCurrent) || IsOtherInsert())) return false;
  }
  return true;
}

bool TcxDBDataProvider::IsSyncInsert() {
  TcxDBDataModeController* modes = DBDataController()->DataModeController();
  return modes && modes->InsertSynchronization && IsSyncMode();
}

// Key navigation follows the controller's SupportsKeys, which needs key field names and no grid
// mode.
bool TcxDBDataProvider::IsKeyNavigation() { return DataController()->SupportsKeys(); }

bool TcxDBDataProvider::IsSmartRefresh() {
  TcxDBDataModeController* modes = DBDataController()->DataModeController();
  // Smart refresh re-reads records by key, so it needs key navigation and is off in grid mode.
  return modes && IsKeyNavigation() && !IsGridMode() && modes->SmartRefresh();
}

bool TcxDBDataProvider::IsLockedByOtherLink() {
  const bool keys = IsKeyNavigation();
  // Another provider on the data set blocks this one when it is locked, or when it is locating and
  // this provider navigates by keys.
  TcxDBDataProvider* other = FindProviderOnDataSet(this, false, [keys](TcxDBDataProvider* p) {
    return p->LockCount() != 0 || (keys && p->LocateCount() != 0);
  });
  if (!other) return false;
  // Unless the other controller is locating, this provider is queued once as its listener. The
  // other's next load then sends it the data-set change it skipped.
  if (other->DataController()->LocateCount() == 0 &&
      std::find(other->FListeners.begin(), other->FListeners.end(), this) == other->FListeners.end())
    other->FListeners.push_back(this);
  return true;
}

bool TcxDBDataProvider::IsSourceChangeMuted() {
  const bool keysOrGrid = IsKeyNavigation() || IsGridMode();
  // Unlike IsLockedByOtherLink, this provider counts itself. A notifying provider counts, and so
  // does a locating one when keys or grid mode are in use.
  TcxDBDataProvider* found = FindProviderOnDataSet(this, true, [keysOrGrid](TcxDBDataProvider* p) {
    return p->LockCount() != 0 || p->FInNotify || (keysOrGrid && p->LocateCount() != 0);
  });
  // FPostLocate, set by MarkPostLocate, lifts the mute so that changes after a locate that began
  // in editing get through.
  if (!found || FPostLocate) return false;
  if (found->FInNotify) return true;
  // A notifying provider always mutes. Otherwise, outside grid mode it mutes, and in grid mode it
  // mutes only while this controller is not locating.
  return !IsGridMode() || DataController()->LocateCount() == 0;
}

void TcxDBDataProvider::NotifyListeners() {
  // Re-entry is ignored, since a listener's data event can lead back here through another load.
  if (FInNotify) return;
  FInNotify = true;
  ScopeExit done([this] { FInNotify = false; });
  while (!FListeners.empty()) {
    // Each listener is popped before dispatch, and the loop runs until the queue is empty, so
    // listeners queued during a dispatch are served in the same call.
    TcxDBDataProvider* listener = FListeners.back();
    FListeners.pop_back();
    // The event reaches the listener's DataSetChanged and then HandleDataSetChange, which was
    // skipped while this provider held the data set.
    listener->FDataLink->DataEvent(deDataSetChange, 0);
  }
}

void TcxDBDataProvider::MarkPostLocate() {
  // Every non-pattern provider on the data set is marked. LoadData and RefreshUpdatedRecord clear
  // the mark again.
  for (TcxDBDataProvider* provider : Providers())
    if (provider->DataSet() == DataSet() && !provider->DataController()->IsPattern()) provider->FPostLocate = true;
}

// --- provider: navigation ----------------------------------------------------------------------

void TcxDBDataProvider::First() {
  // TcxDBDataField::ComponentRemoved reads FInFirst to recognize fields destroyed by a detail
  // query reopened here. The ScopeExit clears it on any exit.
  FInFirst = true;
  ScopeExit done([this] { FInFirst = false; });
  TcxCustomDataProvider::First();
  TDataSet* dataSet = DataSet();
  if (!dataSet) return;
  TcxDBDataController* dc = DBDataController();
  // Only a non-grid detail with a master key takes the detail path; everything else rewinds the
  // data set directly.
  if (!dc->IsDetailMode() || IsGridMode() || VarIsEmpty(dc->MasterKeyValues())) {
    dataSet->First();
    return;
  }
  bool reopened = false;
  // A handler or the registered adapter either locates the first detail row or reopens the query
  // with the master key.
  dc->DataModeController()->DoDetailFirst(dc->EffectiveDetailLinkFieldNames(), dc->MasterKeyValues(), reopened);
  // After a reopen the saved bookmark belongs to the closed query, so the new position is saved in
  // its place.
  if (reopened) SavePosition();
  // Claiming the data set makes the other clones of this level give it up and lose their focused
  // row.
  SetDataSetCurrent(true);
  // A reopened query made new fields: the other clones bind them too (this
  // one as well while its own query is being reopened).
  if (FieldsRecreated()) dc->RebindCloneFields(!dc->IsDetailQueryReopening());
}

void TcxDBDataProvider::Prior() {
  if (TDataSet* dataSet = DataSet()) dataSet->Prior();
}

void TcxDBDataProvider::Next() {
  if (TDataSet* dataSet = DataSet()) dataSet->Next();
}

void TcxDBDataProvider::Last() {
  if (TDataSet* dataSet = DataSet()) dataSet->Last();
}

void TcxDBDataProvider::MoveBy(Integer ADistance) {
  if (TDataSet* dataSet = DataSet()) dataSet->MoveBy(ADistance);
}

void TcxDBDataProvider::Scroll(Integer ADistance) {
  if (!IsGridMode() || ADistance == 0 || !IsActiveDataSource()) return;
  // Past the window's edge, so that the window itself moves.
  const Integer active = FDataLink->ActiveRecord();
  // The cursor moves past the window edge by the requested distance. For example, with a 10-row
  // window and active row 3, Scroll(-1) moves -1-3 = -4, one row above the top, and Scroll(+1)
  // moves 1+10-3-1 = 7, one row below the bottom.
  if (ADistance < 0)
    ADistance -= active;
  else
    ADistance += FDataLink->RecordCount() - active - 1;
  DataSet()->MoveBy(ADistance);
  TcxCustomDataController* dc = DataController();
  // The selection follows the new focused row.
  dc->RefreshPrevSelection();
  dc->ChangeFocusedRowSelected(true);
}

void TcxDBDataProvider::SavePosition() {
  TDataSet* dataSet = DataSet();
  if (!dataSet) return;
  // A data set that cannot give a bookmark stores an empty one, and RestorePosition then leaves
  // the cursor where it is.
  FSavePosInfo.Bookmark = dataSet->BookmarkAvailable() ? dataSet->Bookmark() : std::string();
  // The flag is reset so that RecordAppended looks again for the saved record during the next
  // load.
  FSavedRecordFound = false;
  // The link row of the cursor is saved so RestorePosition can put the record back on the same
  // window line.
  FSavePosInfo.ActiveRecord = FDataLink->ActiveRecord();
  FSavePosInfo.Bof = dataSet->Bof();
  FSavePosInfo.Eof = dataSet->Eof();
}

void TcxDBDataProvider::RestorePosition() {
  TDataSet* dataSet = DataSet();
  // A forward-only data set cannot go back: it stays where the walk ended.
  if (!dataSet || dataSet->IsUniDirectional() || FSavePosInfo.Bookmark.empty() ||
      !dataSet->BookmarkValid(FSavePosInfo.Bookmark))
    return;
  // Returning to the bookmark moves the cursor back to the saved record, though not necessarily to
  // the saved row of the window.
  dataSet->SetBookmark(FSavePosInfo.Bookmark);
  // Back to the same row of the link's window.
  const Integer saved = FSavePosInfo.ActiveRecord;
  // The two moves in each branch cancel out, so the cursor ends on the bookmarked record. For
  // example, with 10 buffers and saved row 6 while current is 2, it moves 3 forward and 3 back.
  // With saved row 4 while current is 7, it moves 4 back and 4 forward.
  const Integer current = FDataLink->ActiveRecord();
  const Integer buffers = FDataLink->BufferCount();
  if (saved < current) {
    dataSet->MoveBy(buffers - saved - 1);
    dataSet->MoveBy(saved - buffers + 1);
  } else if (saved > current) {
    dataSet->MoveBy(-saved);
    dataSet->MoveBy(saved);
  }
  // The BOF and EOF flags are re-applied by one extra step. For example, a position saved at EOF
  // lands on the last record through its bookmark, and Next sets EOF again.
  if (FSavePosInfo.Bof && !dataSet->Bof()) dataSet->Prior();
  if (FSavePosInfo.Eof && !dataSet->Eof()) dataSet->Next();
}

void TcxDBDataProvider::RecordAppended(Integer ARecordIndex) {
  // A bookmark names one record: once it is found the rest need no look.
  if (FSavedRecordFound || IsKeyNavigation() || FSavePosInfo.Bookmark.empty()) return;
  // During a load, records are appended in cursor order, so the record whose bookmark matches the
  // saved one gives the source index and focus returns to it.
  if (DataSet()->Bookmark() != FSavePosInfo.Bookmark) return;
  FSourceRecordIndex = ARecordIndex;
  FSavedRecordFound = true;
}

bool TcxDBDataProvider::CurrentRecordMatches(const std::string& AText) {
  // Without a search field no record can match.
  TcxCustomDataField* field = DataController()->SearchField();
  if (!field) return false;
  // The flag lets GetGridModeDisplayText read the current record for index -1 even though it lies
  // outside the window. The ScopeExit clears it.
  FIncrementalSearching = true;
  ScopeExit done([this] { FIncrementalSearching = false; });
  return TextMatches(GetGridModeDisplayText(-1, field), AText, true);
}

bool TcxDBDataProvider::LocateByDisplayText(const std::string& AText, bool AForward, bool AIsNext) {
  TDataSet* dataSet = DataSet();
  // Nothing is searched while editing, when the data set is closed, or when it is empty, that is,
  // at BOF and EOF together.
  if (!dataSet || IsEditing() || !dataSet->Active() || (dataSet->Bof() && dataSet->Eof())) return false;
  TcxCustomDataController* dc = DataController();
  // A new search first tries the current record, and a match there only refocuses it.
  if (!AIsNext && CurrentRecordMatches(AText)) {
    dc->ResetFocus();
    return true;
  }
  bool found = false;
  {
    // The lock disables controls and cancels any pending data-set edit, so the walk below moves
    // over committed records only.
    LockDataChanged();
    // Mended: the data links and handlers that the end of the lock runs may
    // raise; the lock ends after the search so that their error reaches the caller.
    LockScope unlock([this] { UnlockDataChanged(); }, [this] { UnlockDataChangedQuiet(); });
    SavePosition();
    // Once the walk wraps around an end, circleMark holds the starting bookmark, and reaching that
    // record again means the whole data set was searched.
    std::string circleMark;
    bool stop = false;
    Integer endsReached = 0;
    // Each step moves one record. At an end, a "find next" stops, while a new search wraps to the
    // other end and counts the end it reached.
    auto step = [&] {
      if (AForward)
        dataSet->Next();
      else
        dataSet->Prior();
      if (!(AForward ? dataSet->Eof() : dataSet->Bof())) return;
      ++endsReached;
      if (AIsNext) {
        stop = true;
      } else if (AForward) {
        dataSet->First();
      } else {
        dataSet->Last();
      }
      circleMark = FSavePosInfo.Bookmark;
    };
    // A "find next" starts from the record after the current one.
    if (AIsNext) step();
    const bool startedAtEof = dataSet->Eof();
    // An EOF cursor would skip the loop, so a search that starts there still gets one round, and
    // step wraps it to First.
    for (bool firstRound = true; !dataSet->Eof() || AIsNext || (firstRound && startedAtEof); firstRound = false) {
      if (stop) break;
      // The walk is back where it started, so there is no match.
      if (!circleMark.empty() && CompareBookmarks(dataSet->Bookmark(), circleMark) == 0) break;
      if (CurrentRecordMatches(AText)) {
        found = true;
        break;
      }
      step();
      // Mended: a new search ends when it reaches the end of data a second
      // time, also when the data set gives no bookmark to circle back to.
      if (stop || endsReached >= 2) break;
    }
    // Without a match the cursor returns to where the search began.
    if (!found) RestorePosition();
    // Closing the lock here lets errors from the re-enabled controls reach the caller. On an
    // exception the guard takes the quiet route instead.
    unlock.Close();
  }
  if (found) {
    // Selection and layout are refreshed after the lock ends, so the found row is drawn once.
    dc->RefreshPrevSelection();
    dc->Change({dcnLayout});
  }
  return found;
}

// --- provider: locking and notices ------------------------------------------------------------

void TcxDBDataProvider::BeginLocate() {
  TcxCustomDataProvider::BeginLocate();
  TDataSet* dataSet = DataSet();
  // A locate that starts during an edit marks post-locate, so the source changes it causes are not
  // muted.
  if (dataSet && IsEditState(dataSet->State())) MarkPostLocate();
}

void TcxDBDataProvider::LockDataChanged() {
  TcxCustomDataProvider::LockDataChanged();
  TDataSet* dataSet = DataSet();
  if (!dataSet) return;
  // Every lock disables the data set's controls. A pending edit or insert is cancelled, not
  // posted, so the locked walk sees committed data.
  dataSet->DisableControls();
  if (dataSet->Active() && IsEditState(dataSet->State())) {
    MarkPostLocate();
    dataSet->Cancel();
  }
}

void TcxDBDataProvider::UnlockDataChanged() {
  // The base lock count is decremented even if EnableControls throws from a linked control.
  ScopeExit count([this] { TcxCustomDataProvider::UnlockDataChanged(); });
  if (TDataSet* dataSet = DataSet()) dataSet->EnableControls();
}

void TcxDBDataProvider::UnlockDataChangedQuiet() {
  // This is the error-path counterpart: controls come back without raising the held-back events.
  if (TDataSet* dataSet = DataSet()) dataSet->EnableControlsQuietly();
  TcxCustomDataProvider::UnlockDataChangedQuiet();
}

void TcxDBDataProvider::ActiveChanged(bool AActive) {
  TcxCustomDataProvider::ActiveChanged(AActive);
  TDataSet* dataSet = DataSet();
  // Default fields are destroyed when their data set closes, so the controller's fields let go of
  // them first.
  if (!AActive && dataSet && dataSet->DefaultFields()) DBDataController()->UnbindFields();
}

void TcxDBDataProvider::SourceRecordChangedBy(Integer ADistance) {
  TcxDBDataController* dc = DBDataController();
  if (IsGridMode()) {
    // In grid mode the source record is the window's active row.
    FSourceRecordIndex = FDataLink->ActiveRecord();
    data::ControllerUpdate update(dc);
    // A real move shifts the window's rows to other records, so the layout is announced and any
    // expanded details are collapsed.
    if (ADistance != 0) dc->LayoutChangedNotice();
    TcxCustomDataRelationList* relations = dc->Relations();
    for (Integer i = 0; i < relations->Count(); ++i)
      if (relations->Items(i)->DetailDataController()) {
        dc->CollapseDetails();
        break;
      }
  } else {
    // Outside grid mode the store keeps all records, so the index shifts by the distance moved.
    FSourceRecordIndex += ADistance;
  }
  SourceRecordChanged();
  TDataSet* dataSet = DataSet();
  // The scroll hook runs only for sequenced data sets.
  if (IsGridMode() && dataSet && dataSet->IsSequenced()) dc->GridModeScrollHook();
}

void TcxDBDataProvider::StructureChanged(bool AActive) {
  // While a detail provider on this data set holds a lock, the structure is not rebuilt; only the
  // fields are re-bound, and only if the data set is active.
  if (!IsDetailLockedOnDataSet()) {
    TcxCustomDataProvider::StructureChanged(AActive);
    return;
  }
  if (IsActiveDataSource()) DataController()->UpdateFields();
}

void TcxDBDataProvider::FieldValueChanged(TField*) {
  TcxDBDataController* dc = DBDataController();
  // When another clone of the detail level owns the data set's rows, the current record is not
  // this clone's edited record, so nothing is re-read.
  const bool otherDetailRows = dc->IsDetailMode() && dc->DataModeController()->DetailSynchronization &&
                               !IsDataSetCurrentForDetail();
  if (IsEditing() && !otherDetailRows) dc->RereadEditedRecord();
  ResetChanging();
}

// --- provider: grid mode ------------------------------------------------------------------------

Integer TcxDBDataProvider::GridModeBufferSize() {
  TcxDBDataController* dc = DBDataController();
  const Integer count = dc->DataModeController()->GridModeBufferCount();
  // A count of 0 means the controller's default window size.
  return count != 0 ? count : dc->DefaultGridModeBufferCount();
}

void TcxDBDataProvider::LoadGridModeBuffer() {
  if (!FDataLink->Active() || !IsGridMode()) return;
  // The link buffers as many rows as the window shows, and the store is cleared and sized to the
  // rows the link actually holds.
  FDataLink->SetBufferCount(GridModeBufferSize());
  TcxDataStorage* storage = DataController()->DataStorage();
  storage->ClearStorage();
  storage->SetRecordCount(FDataLink->RecordCount());
  FSourceRecordIndex = FDataLink->ActiveRecord();
}

void TcxDBDataProvider::UpdateGridModeBuffer() {
  if (!FDataLink->Active() || !IsGridMode()) return;
  FDataLink->SetBufferCount(GridModeBufferSize());
  FSourceRecordIndex = FDataLink->ActiveRecord();
  TcxCustomDataController* dc = DataController();
  // A changed row count or an insert needs a full refresh. Otherwise the rows are re-read in place
  // and focus is put back on the active row.
  if (dc->GetRecordCount() != FDataLink->RecordCount() || IsInserting()) {
    DataChanged(dckRefresh, -1, -1);
  } else {
    DataChanged(dckRecord, -1, -1);
    dc->ResetFocus();
  }
}

std::string TcxDBDataProvider::GetGridModeDisplayText(Integer ARecordIndex, TcxCustomDataField* AField) {
  auto* field = dynamic_cast<TcxDBDataField*>(AField);
  TField* tfield = field ? field->Field() : nullptr;
  // A field without a TField, such as an unbound field, uses the base provider's buffer.
  if (!tfield) return TcxCustomDataProvider::GetGridModeDisplayText(ARecordIndex, AField);
  if (ARecordIndex >= 0 && ARecordIndex < FDataLink->RecordCount()) {
    const Integer active = FDataLink->ActiveRecord();
    // The link's active record is moved temporarily so the TField reads that window row, and the
    // ScopeExit restores it even if DisplayText throws.
    FDataLink->SetActiveRecord(ARecordIndex);
    ScopeExit back([this, active] { FDataLink->SetActiveRecord(active); });
    return tfield->DisplayText();
  }
  // An index outside the window, such as -1, reads the current record only during an insert or an
  // incremental search; otherwise it gives empty text.
  return IsInserting() || FIncrementalSearching ? tfield->DisplayText() : std::string();
}

Variant TcxDBDataProvider::GetGridModeValue(Integer ARecordIndex, TcxCustomDataField* AField) {
  auto* field = dynamic_cast<TcxDBDataField*>(AField);
  TField* tfield = field ? field->Field() : nullptr;
  if (!tfield) return TcxCustomDataProvider::GetGridModeValue(ARecordIndex, AField);
  // A null field reads as Null, not as the field's default Value, so empty cells group and compare
  // as Null.
  auto read = [tfield] { return tfield->IsNull() ? Null() : tfield->Value(); };
  if (ARecordIndex >= 0 && ARecordIndex < FDataLink->RecordCount()) {
    const Integer active = FDataLink->ActiveRecord();
    FDataLink->SetActiveRecord(ARecordIndex);
    ScopeExit back([this, active] { FDataLink->SetActiveRecord(active); });
    return read();
  }
  // Outside the window this follows the same rule as the display text: the current record is read
  // only while inserting or searching, and otherwise the result is Null.
  return IsInserting() || FIncrementalSearching ? read() : Null();
}

// --- fields ----------------------------------------------------------------------------------------

TcxDBDataField::~TcxDBDataField() {
  // The field leaves its parent's list before its own sub-fields are cleared, so neither list
  // keeps a pointer to it.
  if (FParentField) FParentField->RemoveSubField(this);
  ClearSubFields();
}

TcxDBDataField* TcxDBDataField::Target() const {
  // A reference field forwards to the end of its reference chain, so the TField and sub-fields
  // always come from the field that binds them.
  return ReferenceField() ? static_cast<TcxDBDataField*>(const_cast<TcxDBDataField*>(this)->ChainEnd())
                          : const_cast<TcxDBDataField*>(this);
}

TField* TcxDBDataField::Field() const { return Target()->FField; }

Integer TcxDBDataField::SubFieldCount() const { return static_cast<Integer>(Target()->FSubFields.size()); }

TcxDBDataField* TcxDBDataField::SubFields(Integer AIndex) const {
  // at() throws std::out_of_range for an index outside the sub-field list.
  return Target()->FSubFields.at(static_cast<size_t>(AIndex));
}

bool TcxDBDataField::IsLookup() const {
  TField* field = Field();
  return field && field->Lookup();
}

void TcxDBDataField::TakeOverValueDef(TcxCustomDataField* ASource) {
  TcxCustomDataField::TakeOverValueDef(ASource);
  auto* source = dynamic_cast<TcxDBDataField*>(ASource);
  if (!source) return;
  // The TField and sub-fields move to this field, and the source is left empty so it cannot clear
  // or free them later. The children are re-parented.
  FField = source->FField;
  source->FField = nullptr;
  FSubFields = std::move(source->FSubFields);
  source->FSubFields.clear();
  for (TcxDBDataField* child : FSubFields) child->FParentField = this;
}

void TcxDBDataField::ComponentRemoved(TComponent* AComponent) {
  // A reference field owns no TField, so a removal concerns only the field it refers to.
  if (ReferenceField()) return;
  TcxCustomDataField::ComponentRemoved(AComponent);
  if (AComponent != FField) return;
  auto* dc = static_cast<TcxDBDataController*>(DataController());
  TcxDBDataProvider* provider = dc->DBProvider();
  TDataSet* dataSet = provider->DataSet();
  // The data set's fields are being made again inside the provider's First.
  if (provider->InFirst() && provider->DataLink()->Active() && dataSet && !dataSet->Active())
    provider->SetFieldsRecreated();
  // The pointer is cleared so nothing reads the destroyed TField.
  FField = nullptr;
}

bool TcxDBDataField::CanModify(TcxDataEditValueSource AEditValueSource) {
  if (CanModifyUnbound()) return TcxCustomDataField::CanModify(AEditValueSource);
  TField* field = Field();
  if (!field) return false;
  // A lookup field can be edited only through its key, and only when every key sub-field accepts a
  // value.
  if (field->Lookup()) {
    if (AEditValueSource != evsKey) return false;
    for (Integer i = 0; i < SubFieldCount(); ++i)
      if (!SubFields(i)->CanModify(evsValue)) return false;
    return true;
  }
  // A plain bound field asks the TField, passing whether the edit writes a value rather than text
  // or a key.
  return FieldAllowsEditing(field, AEditValueSource == evsValue);
}

bool TcxDBDataField::CanModifyUnbound() {
  // An editable unbound field is not internal, has no field name and no TField, but has a value
  // definition to hold its data.
  return !IsInternal() && FFieldName.empty() && !Field() && ValueDef() != nullptr;
}

bool TcxDBDataField::IsInternalField() const {
  auto* dc = static_cast<TcxDBDataController*>(DataController());
  // Bound fields are read from the data set except in grid mode, where GetGridModeValue reads the
  // window instead.
  if (Field() && !dc->IsGridMode()) return false;
  // Editable unbound fields are read only while DataSetRead is on; every other case is skipped by
  // the reader.
  if (const_cast<TcxDBDataField*>(this)->CanModifyUnbound() && dc->DataSetRead()) return false;
  return true;
}

void TcxDBDataField::AddSubField(TcxDBDataField* AChild) {
  // Adding a child twice is ignored, and a child that belongs to another parent makes the call
  // throw.
  if (std::find(FSubFields.begin(), FSubFields.end(), AChild) != FSubFields.end()) return;
  if (AChild->FParentField && AChild->FParentField != this)
    RaiseInvalidOperation(cxSDBParentFieldAssigned);
  FSubFields.push_back(AChild);
  AChild->FParentField = this;
}

void TcxDBDataField::RemoveSubField(TcxDBDataField* AChild) {
  std::erase(FSubFields, AChild);
  AChild->FParentField = nullptr;
}

void TcxDBDataField::ClearSubFields() {
  // Each child is detached and removed from the controller's field list.
  while (!FSubFields.empty()) {
    TcxDBDataField* child = FSubFields.back();
    FSubFields.pop_back();
    child->FParentField = nullptr;
    if (FieldList()) FieldList()->RemoveField(child);
  }
}

void TcxDBDataField::BindTField(TField* AField) {
  // A TField in destruction is treated as no field, so no free notification is registered on it.
  if (AField && AField->ComponentState().Contains(csDestroying)) AField = nullptr;
  if (AField == FField) return;
  FField = AField;
  // The free notification lets ComponentRemoved clear FField when the TField goes.
  if (AField) AField->FreeNotification(DataController()->Notifier());
  // Sub-fields belonged to the old binding and are rebuilt from the new field's key fields when
  // needed.
  ClearSubFields();
}

void TcxDBDataField::UpdateValueType(TField* AField) {
  auto* dc = static_cast<TcxDBDataController*>(DataController());
  // The check is repeated until nothing changes, since ValueTypeChanged can change the item's edit
  // value source and with it whether text is stored. It returns once type, currency and text
  // storage agree with the TField.
  for (;;) {
    const Integer item = Index() < dc->GetItemCount() && !IsInternal() ? Index() : -1;
    // Text storage is considered for binary data only when the item edits through text.
    const bool forBinary = item >= 0 && dc->GetItemEditValueSource(item) == evsText;
    const bool textStored = FieldHasOwnText(AField, forBinary);
    TcxValueTypeClass valueType = ValueTypeClassOfField(AField);
    const bool currency = FieldShowsCurrency(AField);
    const bool typeChanged = valueType != ValueTypeClass() || currency != FIsCurrency;
    if (!typeChanged && textStored == TextStored()) return;
    BeginRecreate();
    {
      // The ScopeExit ends the recreation bracket even if setting the type throws.
      ScopeExit recreated([this] { EndRecreate(); });
      SetValueTypeClass(valueType);
      SetTextStored(textStored);
      FIsCurrency = currency;
    }
    // Items using this field, and reference fields pointing to it, are told only when the type
    // itself changed.
    if (typeChanged) dc->ValueTypeChanged(this);
  }
}

void ExpandFieldList(TcxDBDataField* AField, std::vector<TcxCustomDataField*>& AList) {
  if (!AField) return;
  // A field without sub-fields stands for itself, while one with sub-fields is replaced by them,
  // one level deep.
  if (AField->SubFieldCount() == 0) {
    AList.push_back(AField);
    return;
  }
  for (Integer i = 0; i < AField->SubFieldCount(); ++i) AList.push_back(AField->SubFields(i));
}

std::string TcxValueDefDBReader::SupplyText(TcxValueDef* AValueDef) {
  auto* field = dynamic_cast<TcxDBDataField*>(AValueDef->LinkedObject());
  TField* tfield = field ? field->Field() : nullptr;
  // With no bound TField the base reader supplies the text.
  return tfield ? tfield->DisplayText() : TcxValueDefReader::SupplyText(AValueDef);
}

Variant TcxValueDefDBReader::SupplyValue(TcxValueDef* AValueDef) {
  auto* field = dynamic_cast<TcxDBDataField*>(AValueDef->LinkedObject());
  TField* tfield = field ? field->Field() : nullptr;
  // With no bound TField the base reader supplies the value.
  return tfield ? ReadFieldValue(tfield) : TcxValueDefReader::SupplyValue(AValueDef);
}

bool TcxValueDefDBReader::SkipsValueDef(TcxValueDef* AValueDef) {
  auto* field = dynamic_cast<TcxDBDataField*>(AValueDef->LinkedObject());
  // IsInternalField decides which linked fields the load skips.
  return field ? field->IsInternalField() : TcxValueDefReader::SkipsValueDef(AValueDef);
}

// --- relations ---------------------------------------------------------------------------------------

TcxDBDataRelation::~TcxDBDataRelation() {
  // The member is cleared before removal, so ItemFieldRemoved called back during the removal finds
  // nothing to clear. No removal is done while the controller is being destroyed.
  TcxDBDataField* field = FMasterKeyField;
  FMasterKeyField = nullptr;
  if (field && field->FieldList() && DataController() && !DataController()->IsDestroying())
    field->FieldList()->RemoveField(field);
}

void TcxDBDataRelation::ItemFieldRemoved(TcxCustomDataField* AField) {
  if (AField == FMasterKeyField) FMasterKeyField = nullptr;
}

TcxDBDataController* TcxDBDataRelation::DetailController() const {
  return dynamic_cast<TcxDBDataController*>(DetailDataController());
}

// Link fields need both a master key field and detail link names.
bool TcxDBDataRelation::HasLinkFields() { return FMasterKeyField && !DetailLinkFieldNames().empty(); }

std::string TcxDBDataRelation::DetailLinkFieldNames() const {
  TcxDBDataController* detail = DetailController();
  // The link names live on the detail controller, so a relation without a DB detail has none.
  return detail ? detail->DetailLinkFieldNames() : std::string();
}

std::string TcxDBDataRelation::MasterLinkFieldNames() const {
  TcxDBDataController* detail = DetailController();
  return detail ? detail->MasterLinkFieldNames() : std::string();
}

std::vector<TcxCustomDataField*> TcxDBDataRelation::MasterKeyFieldList() const {
  std::vector<TcxCustomDataField*> list;
  ExpandFieldList(FMasterKeyField, list);
  return list;
}

Variant TcxDBDataRelation::KeyValues(Integer AMasterRecordIndex) {
  TcxCustomDataController* master = DataController();
  master->CheckRecordRange(AMasterRecordIndex);
  // Without link fields the key is an unassigned Variant, which the detail's First and IsEOF treat
  // as having no master key.
  if (!HasLinkFields()) return Variant();
  return master->GetKeyValue(AMasterRecordIndex, MasterKeyFieldList());
}

// --- filter --------------------------------------------------------------------------------------------

TcxDBDataFilterCriteriaItem::TcxDBDataFilterCriteriaItem(TcxFilterCriteriaItemList* AParent,
                                                         const std::string& ADisplayValue, const Variant& AValue,
                                                         TcxFilterOperatorKind AOperatorKind, TObject* AItemLink)
    : TcxDataFilterCriteriaItem(AParent, ADisplayValue, AValue, AOperatorKind, AItemLink) {
  // The item's operator is rebuilt when the data set's adapter chose a different operator class
  // than the one made by the base constructor.
  if (OperatorClass() != Operator()->ClassType()) RecreateOperator();
}

TClass TcxDBDataFilterCriteriaItem::OperatorClass() {
  TClass operatorClass = TcxDataFilterCriteriaItem::OperatorClass();
  auto* criteria = dynamic_cast<TcxDataFilterCriteria*>(OwnerCriteria());
  auto* dc = criteria ? dynamic_cast<TcxDBDataController*>(criteria->DataController()) : nullptr;
  TDataSet* dataSet = dc ? dc->DataSet() : nullptr;
  // An adapter registered for the data set can swap the operator class through the out parameter.
  if (TcxDBFilterOperatorAdapter* adapter = FilterOperatorAdapterFor(dataSet))
    adapter->PrepareOperatorClass(this, dataSet, operatorClass);
  return operatorClass;
}

TcxDBDataController* TcxDBDataFilterCriteria::DBController() const {
  return dynamic_cast<TcxDBDataController*>(DataController());
}

TcxFilterCriteriaItem* TcxDBDataFilterCriteria::CreateCriteriaItem(TcxFilterCriteriaItemList* AParent,
                                                                   const std::string& ADisplayValue,
                                                                   const Variant& AValue,
                                                                   TcxFilterOperatorKind AOperatorKind,
                                                                   TObject* AItemLink) {
  return new TcxDBDataFilterCriteriaItem(AParent, ADisplayValue, AValue, AOperatorKind, AItemLink);
}

void TcxDBDataFilterCriteria::InCriteriaUpdate(const std::function<void()>& AChange) {
  // One change notice for the whole change; a change that fails drops the
  // bracket without a notice.
  BeginCriteriaUpdate();
  {
    ScopeExit cancel([this] { CancelCriteriaUpdate(); });
    AChange();
    // The dismissal runs only after the change succeeds, so CancelCriteriaUpdate runs only when
    // AChange throws and EndCriteriaUpdate does not run.
    cancel.Dismiss();
  }
  EndCriteriaUpdate();
}

void TcxDBDataFilterCriteria::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxDBDataFilterCriteria*>(Source);
  if (!source) {
    TcxDataFilterCriteria::Assign(Source);
    return;
  }
  // The base assignment and both flags change inside one bracket, so listeners get one notice.
  InCriteriaUpdate([&] {
    TcxDataFilterCriteria::Assign(Source);
    SetAutoDataSetFilter(source->AutoDataSetFilter());
    SetIgnoreOrigin(source->IgnoreOrigin());
  });
}

void TcxDBDataFilterCriteria::AssignEvents(TPersistent* Source) {
  TcxDataFilterCriteria::AssignEvents(Source);
  if (auto* source = dynamic_cast<TcxDBDataFilterCriteria*>(Source)) {
    OnBeforeChange = source->OnBeforeChange;
    OnFormatFilterTextValue = source->OnFormatFilterTextValue;
  }
}

void TcxDBDataFilterCriteria::RestoreDefaults() {
  InCriteriaUpdate([&] {
    TcxDataFilterCriteria::RestoreDefaults();
    SetAutoDataSetFilter(false);
    SetIgnoreOrigin(true);
  });
}

void TcxDBDataFilterCriteria::SetAutoDataSetFilter(bool Value) {
  if (FAutoDataSetFilter == Value) return;
  FAutoDataSetFilter = Value;
  // Each real change of the flag raises a criteria change.
  CriteriaChanged();
}

void TcxDBDataFilterCriteria::SetIgnoreOrigin(bool Value) {
  if (FIgnoreOrigin == Value) return;
  FIgnoreOrigin = Value;
  CriteriaChanged();
}

bool TcxDBDataFilterCriteria::IsDataSetFiltering() {
  TcxDBDataController* dc = DBController();
  // Under smart refresh the data set is never filtered automatically, since records re-read by key
  // would then vanish from it.
  return FAutoDataSetFilter && !(dc && dc->DBProvider()->IsSmartRefresh());
}

bool TcxDBDataFilterCriteria::IsFiltering() {
  // With an OnBeforeChange handler, or while the data set filters, the controller does not filter
  // records itself.
  return TcxDataFilterCriteria::IsFiltering() && !OnBeforeChange && !IsDataSetFiltering();
}

void TcxDBDataFilterCriteria::ValueTextHook(TcxFilterCriteriaItem* AItem, const Variant& AValue, std::string& AText) {
  TcxDataFilterCriteria::ValueTextHook(AItem, AValue, AText);
  if (OnFormatFilterTextValue) OnFormatFilterTextValue(this, AValue, AText);
}

void TcxDBDataFilterCriteria::ApplyDataSetFilter(TDataSet* ADataSet) {
  // Mended: the whole expression is built before the data set is touched,
  // so an expression that cannot be written leaves its filter as it was.
  const std::string text = BuildFilterText();
  TFilterOptions options;
  // Only the case-insensitive option carries over to the data set.
  if (Options().Contains(fcoCaseInsensitive)) options.Include(foCaseInsensitive);
  // An inactive criteria or an empty expression leaves the data set unfiltered.
  const bool filtered = Active() && !text.empty();
  // A filter that would not change is not touched, so linked controls see no change.
  if (ADataSet->Filter() == text && ADataSet->FilterOptions() == options && ADataSet->Filtered() == filtered) return;
  // Mended: the controls come back on after the filter is set, where an
  // error of the handlers they reach gets to the caller.
  auto controls = ControlsOff(ADataSet);
  ADataSet->SetFilter(text);
  ADataSet->SetFilterOptions(options);
  ADataSet->SetFiltered(filtered);
  controls.Close();
}

void TcxDBDataFilterCriteria::DoChanged() {
  TcxDBDataController* dc = DBController();
  // Criteria held in the controller's filter list return at once, with no data-set filter and no
  // base notice.
  if (!dc || (dc->FilterList() && dc->FilterList()->Contains(this))) return;
  // While destroying, only the base notice runs.
  const bool going = IsDestroying() || dc->IsOwnerDestroying() || dc->IsDestroying();
  if (!going) {
    TDataSet* dataSet = dc->DataSet();
    if (dataSet && IsEditState(dataSet->State())) {
      // A record that cannot leave editing leaves the filter inactive.
      ScopeExit deactivate([this] { SetActive(false); });
      // A pending edit is posted or cancelled before the filter changes. If that fails, the
      // ScopeExit deactivates the filter and the error propagates.
      dc->EnsureBrowseMode();
      deactivate.Dismiss();
    }
    // The handler is not called while the owner is loading.
    if (!dc->IsOwnerLoading() && OnBeforeChange) OnBeforeChange(this, dataSet, BuildFilterText());
    if (IsDataSetFiltering() && dataSet) ApplyDataSetFilter(dataSet);
  }
  TcxDataFilterCriteria::DoChanged();
  // The filtered record set may no longer hold the focused row, so it is checked when the
  // controller follows the data set.
  if (!going && dc->Provider()->IsSyncMode()) dc->CheckFocusedRow();
}

// --- summary items ---------------------------------------------------------------------------------------

TcxDBDataSummaryItem::~TcxDBDataSummaryItem() {
  TcxDBDataField* field = FDataField;
  FDataField = nullptr;
  TcxCustomDataController* dc = TcxDataSummaryItem::DataController();
  // The summary's internal field is removed from the field list unless the controller is being
  // destroyed.
  if (field && dc && !dc->IsDestroying() && field->FieldList()) field->FieldList()->RemoveField(field);
}

TcxDBDataController* TcxDBDataSummaryItem::DBController() {
  return dynamic_cast<TcxDBDataController*>(TcxDataSummaryItem::DataController());
}

void TcxDBDataSummaryItem::SetFieldName(const std::string& Value) {
  if (FFieldName == Value) return;
  FFieldName = Value;
  // The controller creates the internal field for a name, renames it, or removes it for an empty
  // name, and writes the result back into FDataField.
  if (TcxDBDataController* dc = DBController()) dc->SetLinkFieldNames(Value, FDataField);
}

TcxCustomDataField* TcxDBDataSummaryItem::Field() {
  // Without a field name the base item's field is used.
  return FDataField ? FDataField : TcxDataSummaryItem::Field();
}

bool TcxDBDataSummaryItem::IsCurrencyType(TVarType AVarType) {
  auto* field = dynamic_cast<TcxDBDataField*>(Field());
  // A bound field's currency display decides; an unbound one uses the variant type.
  if (field && field->Field()) return field->IsCurrency();
  return TcxDataSummaryItem::IsCurrencyType(AVarType);
}

void TcxDBDataSummaryItem::Assign(TPersistent* Source) {
  TcxDataSummaryItem::Assign(Source);
  // The name is copied through the setter so the internal field follows.
  if (auto* source = dynamic_cast<TcxDBDataSummaryItem*>(Source)) SetFieldName(source->FieldName());
}

// --- controller ------------------------------------------------------------------------------------------

TcxDBDataController::~TcxDBDataController() {
  // The link must not reach a controller that is half gone.
  BeforeDestruction();
  // The data source is cleared first, so no link event reaches the controller while its members
  // are destroyed.
  if (Provider()) DBProvider()->AssignDataSource(nullptr);
  FDetailLinkFields.reset();
}

void TcxDBDataController::Construct() {
  // The mode controller is created before the base construction runs, so it already exists for any
  // calls made there.
  FDataModeController = std::make_unique<TcxDBDataModeController>(this);
  TcxCustomDataController::Construct();
}

void TcxDBDataController::Assign(TPersistent* Source) {
  TcxCustomDataController::Assign(Source);
  auto* source = dynamic_cast<TcxDBDataController*>(Source);
  if (!source) return;
  // The mode settings are copied before the data source, so the link is attached with the source's
  // modes in place.
  FDataModeController->Assign(source->DataModeController());
  SetDataSource(source->DataSource());
  SetKeyFieldNames(source->KeyFieldNames());
  SetDetailLinkFieldNames(source->DetailLinkFieldNames());
  SetMasterLinkFieldNames(source->MasterLinkFieldNames());
  OnDetailHasRecords = source->OnDetailHasRecords;
}

TDataSource* TcxDBDataController::DataSource() const { return DBProvider()->DataSource(); }

void TcxDBDataController::SetDataSource(TDataSource* Value) {
  // Setting the same source again is skipped, so the hook runs only on real changes.
  if (DataSource() == Value) return;
  DBProvider()->AssignDataSource(Value);
  DataSourceChangedHook();
}

TDataSet* TcxDBDataController::DataSet() const { return DBProvider()->DataSet(); }

void TcxDBDataController::SetKeyFieldNames(const std::string& Value) {
  if (FKeyFieldNames == Value) return;
  FKeyFieldNames = Value;
  // A non-empty key list is kept in an internal key field, and an empty one removes that field.
  SetLinkFieldNames(Value, FKeyField);
}

void TcxDBDataController::SetDetailLinkFieldNames(const std::string& Value) {
  if (FDetailLinkFieldNames == Value) return;
  FDetailLinkFieldNames = Value;
  // The cached TField list is rebuilt on next use from the new names.
  FDetailLinkFields.reset();
  // A clone follows its pattern's relation.
  if (GetMasterRelation() && !IsClone())
    GetMasterRelation()->DataController()->RelationsChanged(GetMasterRelation());
}

// Same as the detail names: the cache is dropped, and the master's relation hears of it unless
// this is a clone.
void TcxDBDataController::SetMasterLinkFieldNames(const std::string& Value) {
  if (FMasterLinkFieldNames == Value) return;
  FMasterLinkFieldNames = Value;
  FDetailLinkFields.reset();
  // A clone follows its pattern's relation.
  if (GetMasterRelation() && !IsClone())
    GetMasterRelation()->DataController()->RelationsChanged(GetMasterRelation());
}

std::string TcxDBDataController::EffectiveDetailLinkFieldNames() const {
  // Detail link names take effect only together with master link names, so a half-set link links
  // nothing.
  return FMasterLinkFieldNames.empty() ? std::string() : FDetailLinkFieldNames;
}

std::vector<TField*>* TcxDBDataController::DetailLinkFields() {
  if (!FDetailLinkFields) {
    FDetailLinkFields = std::make_unique<std::vector<TField*>>();
    // Fields are looked up in the data set by the effective names, and a missing data set gives an
    // empty list.
    if (TDataSet* dataSet = DataSet()) dataSet->GetFieldList(*FDetailLinkFields, EffectiveDetailLinkFieldNames());
    // The list goes when one of its fields goes (a reopened query makes new ones).
    for (TField* field : *FDetailLinkFields) field->FreeNotification(Notifier());
  }
  return FDetailLinkFields.get();
}

TcxDBDataField* TcxDBDataController::FindDataFieldOf(TField* AField) {
  if (!AField) return nullptr;
  for (Integer i = 0; i < Fields()->Count(); ++i) {
    auto* field = dynamic_cast<TcxDBDataField*>(Fields()->Items(i));
    // Internal fields are skipped, so only item fields are reported.
    if (field && !field->IsInternal() && field->Field() == AField) return field;
  }
  return nullptr;
}

std::string TcxDBDataController::DataFieldName(Integer AItemIndex) {
  // The static_cast relies on every item field of this controller being a TcxDBDataField.
  return static_cast<TcxDBDataField*>(GetItemField(AItemIndex))->FieldName();
}

void TcxDBDataController::SetDataFieldName(Integer AItemIndex, const std::string& Value) {
  auto* field = static_cast<TcxDBDataField*>(GetItemField(AItemIndex));
  // Assigning the same name again is skipped.
  if (field->FieldName() != Value) AssignFieldNames(field, Value, false);
}

TField* TcxDBDataController::ItemField(Integer AItemIndex) {
  return static_cast<TcxDBDataField*>(GetItemField(AItemIndex))->Field();
}

void TcxDBDataController::AssignFieldNames(TcxDBDataField* AField, const std::string& ANames, bool AForLookupKeys) {
  // New names may stand for other fields than the one referenced so far.
  if (AField->ReferenceField()) AField->SetReferenceField(nullptr);
  // Old sub-fields go with the old names.
  AField->ClearSubFields();
  // Lookup keys change only sub-fields; the field's own name stays as the lookup's.
  if (!AForLookupKeys && AField->FieldName() != ANames) {
    DataControllerInfo()->FieldChanged(AField);
    AField->SetFieldNameValue(ANames);
  }
  // A lookup's key list, or a name holding several fields, is split into internal sub-fields, one
  // per name, inside one controller update.
  if (AForLookupKeys || HasSeveralFieldNames(ANames)) {
    data::ControllerUpdate update(this);
    // Mended: a field that becomes a list of names lets go of the data-set
    // field it had first; dropping it at the next binding would drop the new
    // sub-fields with it.
    if (!AForLookupKeys) AField->BindTField(nullptr);
    Integer pos = 1;
    // ExtractFieldName advances the 1-based position past each name it returns, and the loop stops
    // once the position passes the string's end.
    while (pos <= static_cast<Integer>(ANames.size())) {
      auto* child = static_cast<TcxDBDataField*>(CreateInternalField());
      AField->AddSubField(child);
      child->SetFieldNameValue(ExtractFieldName(ANames, pos));
    }
    // Mended: the new sub-fields are bound at once, not at some later load.
    if (!AForLookupKeys) StructureChanged();
    return;
  }
  // A single name either becomes a reference to another field with the same name or is bound
  // through a structure change.
  ResolveFieldReference(AField);
}

void TcxDBDataController::ResolveFieldReference(TcxDBDataField* AField) {
  const std::string& name = AField->FieldName();
  if (!name.empty()) {
    for (Integer i = 0; i < Fields()->Count(); ++i) {
      auto* other = dynamic_cast<TcxDBDataField*>(Fields()->Items(i));
      // The first other non-reference field with the same names becomes the target, so one TField
      // is bound once and shared.
      if (!other || other == AField || other->ReferenceField() || !SameFieldNames(other->FieldName(), name)) continue;
      const TcxValueTypeClass before = AField->ValueTypeClass();
      AField->SetReferenceField(other);
      // Items are told about a type change that the reference brings.
      if (AField->ValueTypeClass() != before) ValueTypeChanged(AField);
      Change({dcnData});
      return;
    }
  } else {
    // An empty name leaves the field without a type.
    AField->SetValueTypeClass(nullptr);
  }
  // Without a match the structure is rebuilt, which binds the field.
  StructureChanged();
}

void TcxDBDataController::ValueTypeChanged(TcxDBDataField* AField) {
  auto notify = [this](TcxCustomDataField* field) {
    // Internal fields and fields beyond the item count have no item to tell.
    if (!field->IsInternal() && field->Index() < GetItemCount()) {
      DataControllerInfo()->FieldChanged(field);
      ItemValueTypeChangedHook(field->Index());
    }
  };
  notify(AField);
  // Reference fields pointing to the changed field take on its type, so they are told as well.
  for (Integer i = 0; i < Fields()->Count(); ++i)
    if (Fields()->Items(i)->ReferenceField() == AField) notify(Fields()->Items(i));
}

void TcxDBDataController::BindField(TcxDBDataField* AField, bool ALookupSubFieldsOnly) {
  TDataSet* dataSet = DataSet();
  // Reference fields are bound through their target, and nothing binds without a data set.
  if (AField->ReferenceField() || !dataSet) return;
  // The lookup-only pass touches just the sub-fields of lookup fields.
  if (ALookupSubFieldsOnly && !(AField->ParentField() && AField->ParentField()->IsLookup())) return;
  TField* previous = AField->Field();
  TField* field = nullptr;
  // While unbinding, no TField is looked up, so BindTField(nullptr) lets go of the old one.
  if (!FUnbinding && !AField->FieldName().empty()) {
    field = dataSet->FindField(AField->FieldName());
    // Aggregate fields are searched when no regular field has the name.
    if (!field) field = dataSet->AggFields().FindField(AField->FieldName());
  }
  AField->BindTField(field);
  field = AField->Field();
  if (!field) return;
  // When the same TField is re-bound during a detail query reopen, the type and lookup keys stay
  // as they are.
  if (field != previous || !IsDetailQueryReopeningOn(dataSet)) {
    AField->UpdateValueType(field);
    if (field->Lookup()) AssignFieldNames(AField, field->KeyFields(), true);
  }
}

bool TcxDBDataController::IsDetailQueryReopeningOn(TDataSet* ADataSet) {
  for (TcxDBDataProvider* provider : ProviderList()) {
    if (provider->DataSet() != ADataSet) continue;
    // Mended: a controller whose master (at any depth) is reopening its
    // query counts too; the reopen reaches the details' bindings as well.
    for (TcxCustomDataController* c = provider->DataController(); c; c = c->GetMasterDataController())
      if (auto* controller = dynamic_cast<TcxDBDataController*>(c); controller && controller->FDetailQueryReopening)
        return true;
  }
  return false;
}

void TcxDBDataController::BindLookupSubFields() {
  for (Integer i = 0; i < Fields()->Count(); ++i)
    if (auto* field = dynamic_cast<TcxDBDataField*>(Fields()->Items(i))) BindField(field, true);
}

void TcxDBDataController::SetLinkFieldNames(const std::string& ANames, TcxDBDataField*& AField) {
  if (!ANames.empty()) {
    // An internal field is created on first use and written back through the reference parameter.
    if (!AField) AField = static_cast<TcxDBDataField*>(CreateInternalField());
    AssignFieldNames(AField, ANames, false);
    return;
  }
  TcxDBDataField* field = AField;
  AField = nullptr;
  // An empty list removes the internal field and clears the caller's pointer first.
  if (field) Fields()->RemoveField(field);
  Change({dcnData});
}

void TcxDBDataController::UnbindFields() {
  // FUnbinding makes BindField bind nothing, and the ScopeExit clears it even if a binding throws.
  FUnbinding = true;
  ScopeExit done([this] { FUnbinding = false; });
  for (Integer i = 0; i < Fields()->Count(); ++i)
    if (auto* field = dynamic_cast<TcxDBDataField*>(Fields()->Items(i))) BindField(field, false);
}

void TcxDBDataController::LoadData() {
  {
    // The full-update guard brackets the base load and ends before the post-locate marks are
    // cleared.
    data::ControllerFullUpdate keep(this);
    TcxCustomDataController::LoadData();
  }
  DBProvider()->ClearPostLocate();
}

// After each load, providers that were skipped while this one held the data set get their deferred
// change.
void TcxDBDataController::LoadDataHook() { DBProvider()->NotifyListeners(); }

void TcxDBDataController::UpdateFieldHook(TcxCustomDataField* AField) {
  TcxCustomDataController::UpdateFieldHook(AField);
  // Each field the base updates is also bound to its TField.
  if (auto* field = dynamic_cast<TcxDBDataField*>(AField)) BindField(field, false);
}

void TcxDBDataController::UpdateFields() {
  TcxCustomDataController::UpdateFields();
  // Lookup sub-fields made while binding their parents are bound in a second pass.
  BindLookupSubFields();
}

void TcxDBDataController::OwnerLoaded() {
  // A structure never seen during loading is built now, when the provider has fields to bind.
  if (!FStructureKnown && Provider()->HasFields()) StructureChanged();
  TcxCustomDataController::OwnerLoaded();
  FStructureKnown = true;
}

void TcxDBDataController::DataSourceChanged() {
  // Outside grid mode the link buffers a single record, the cursor's.
  if (!IsGridMode()) DBProvider()->DataLink()->SetBufferCount(1);
  TcxCustomDataController::DataSourceChanged();
}

void TcxDBDataController::ForwardComponentRemoval(TComponent* AComponent) {
  TcxCustomDataController::ForwardComponentRemoval(AComponent);
  // A removed component that is one of the cached link fields drops the whole cache.
  if (FDetailLinkFields && std::find(FDetailLinkFields->begin(), FDetailLinkFields->end(), AComponent) !=
                               FDetailLinkFields->end())
    FDetailLinkFields.reset();
}

void TcxDBDataController::RelationsChanged(TcxCustomDataRelation* ARelation) {
  TcxCustomDataController::RelationsChanged(ARelation);
  TcxCustomDataRelationList* relations = Relations();
  // Each DB relation's master key field follows its link names, and gets created or removed as
  // needed.
  for (Integer i = 0; i < relations->Count(); ++i)
    if (auto* relation = dynamic_cast<TcxDBDataRelation*>(relations->Items(i)))
      SetLinkFieldNames(relation->MasterLinkFieldNames(), relation->MasterKeyField());
}

bool TcxDBDataController::IsProviderField(TcxCustomDataField* AField) {
  if (TcxCustomDataController::IsProviderField(AField)) return true;
  auto* field = dynamic_cast<TcxDBDataField*>(AField);
  // A bound TField also makes a field a provider field.
  return field && field->Field();
}

void TcxDBDataController::ChangeValueTypeClass(Integer AItemIndex, TcxValueTypeClass AValueTypeClass) {
  auto* field = static_cast<TcxDBDataField*>(GetItemField(AItemIndex));
  // A bound field's type follows its data-set field.
  if (!field->Field()) TcxCustomDataController::ChangeValueTypeClass(AItemIndex, AValueTypeClass);
}

bool TcxDBDataController::GetItemStoresText(Integer AItemIndex) {
  const bool stored = TcxCustomDataController::GetItemStoresText(AItemIndex);
  auto* field = static_cast<TcxDBDataField*>(GetItemField(AItemIndex));
  // A field shown as currency is not stored as text, even when the base would store it.
  if (stored && field->Field() && FieldShowsCurrency(field->Field())) return false;
  return stored;
}

Variant TcxDBDataController::GetGroupingValue(Integer ARecordIndex, TcxCustomDataField* AField) {
  auto* field = dynamic_cast<TcxDBDataField*>(AField);
  // Non-lookup fields group by their own value.
  if (!field || !field->IsLookup()) return TcxCustomDataController::GetGroupingValue(ARecordIndex, AField);
  // A lookup with one key groups by that key's value, and one with several keys by their combined
  // key value.
  if (field->SubFieldCount() == 1) return GetFieldValue(ARecordIndex, field->SubFields(0));
  std::vector<TcxCustomDataField*> subFields;
  ExpandFieldList(field, subFields);
  return GetKeyValue(ARecordIndex, subFields);
}

Variant TcxDBDataController::GetFilterValue(Integer ARecordIndex, TcxCustomDataField* AField) {
  auto* field = dynamic_cast<TcxDBDataField*>(AField);
  if (!field || !field->IsLookup()) return TcxCustomDataController::GetFilterValue(ARecordIndex, AField);
  // A lookup without key sub-fields filters as Null.
  if (field->SubFieldCount() == 0) return Null();
  return GetGroupingValue(ARecordIndex, AField);
}

std::string TcxDBDataController::GetItemFieldName(TObject* AItem) {
  auto* field = dynamic_cast<TcxDBDataField*>(Fields()->FieldByItem(AItem));
  if (!field || !field->Field()) return {};
  // IgnoreOrigin makes the filter use the plain field name rather than its origin.
  const bool ignoreOrigin = static_cast<TcxDBDataFilterCriteria*>(Filter())->IgnoreOrigin();
  // A lookup field is filtered through its key fields, whose names are joined with ";".
  if (!field->IsLookup()) return FilterFieldNameOf(field->Field(), ignoreOrigin);
  std::string names;
  for (Integer i = 0; i < field->SubFieldCount(); ++i) {
    if (i > 0) names += ";";
    names += FilterFieldNameOf(field->SubFields(i)->Field(), ignoreOrigin);
  }
  return names;
}

Integer TcxDBDataController::ActiveRecordIndex() {
  // In grid mode the active record is the link's active row.
  return IsGridMode() ? DBProvider()->DataLink()->ActiveRecord() : TcxCustomDataController::ActiveRecordIndex();
}

bool TcxDBDataController::IsSummaryDeferred() {
  // Summaries wait while the grid-mode buffer is refreshed.
  return TcxCustomDataController::IsSummaryDeferred() || FGridModeRefresh;
}

bool TcxDBDataController::IsExternallyLocked() {
  TDataSet* dataSet = DataSet();
  // A grid-mode data set in insert state also counts as locked.
  return TcxCustomDataController::IsExternallyLocked() ||
         (IsGridMode() && dataSet && dataSet->State() == dsInsert);
}

bool TcxDBDataController::IsSmartRefresh() { return DBProvider()->IsSmartRefresh(); }

void TcxDBDataController::RefreshSourceHook() {
  if (TDataSet* dataSet = DataSet()) dataSet->Refresh();
}

bool TcxDBDataController::FindInGridMode(const std::string& AText, bool AForward, bool AIsNext) {
  // The search is locked for the whole locate, and the ScopeExit unlocks it even when the locate
  // throws.
  Search()->Lock();
  ScopeExit unlock([this] { Search()->Unlock(); });
  return DBProvider()->LocateByDisplayText(AText, AForward, AIsNext);
}

bool TcxDBDataController::ExecuteAction(TObject* AAction) {
  // The data link handles the standard data-set actions that the controller itself does not
  // handle.
  if (TcxCustomDataController::ExecuteAction(AAction)) return true;
  auto* action = dynamic_cast<TBasicAction*>(AAction);
  return action && DBProvider()->DataLink()->ExecuteAction(action);
}

bool TcxDBDataController::UpdateAction(TObject* AAction) {
  if (TcxCustomDataController::UpdateAction(AAction)) return true;
  auto* action = dynamic_cast<TBasicAction*>(AAction);
  return action && DBProvider()->DataLink()->UpdateAction(action);
}

void TcxDBDataController::FillKeyFieldList(std::vector<TcxCustomDataField*>& AFields) {
  ExpandFieldList(FKeyField, AFields);
}

// Keys need a key field and no grid mode, since the grid-mode window holds only some records.
bool TcxDBDataController::SupportsKeys() { return FKeyField && !IsGridMode(); }

void TcxDBDataController::RefreshGridModeBuffer() {
  if (!IsGridMode()) return;
  // The flag defers summaries while the buffer is rebuilt, and the ScopeExit clears it.
  FGridModeRefresh = true;
  ScopeExit done([this] { FGridModeRefresh = false; });
  DBProvider()->UpdateGridModeBuffer();
}

void TcxDBDataController::RereadEditedRecord() {
  const Integer record = Provider()->EditingRecordIndex();
  // Mended: the new-item row's internal record is read too, so that a post
  // from it finds the values it is to keep.
  if (record == cxNullEditingRecordIndex || record >= GetRecordCount() || (record < 0 && !IsNewItemRecord(record)))
    return;
  // Whether the data set is inserting is recorded with the updating record, so
  // RefreshUpdatedRecord can recognize a new record with a generated key.
  TDataSet* dataSet = DataSet();
  DBProvider()->SetUpdatingRecord(record, dataSet && dataSet->State() == dsInsert);
  // Re-reading also runs RecordAppended, and it announces the new values unless an edit is being
  // set up.
  RereadRecord(record);
}

TcxDBProviderDetailFilterAdapter* TcxDBDataController::GetDetailFilterAdapter() {
  Integer index = -1;
  TDataSet* dataSet = DataSet();
  // No adapter for the data set's class, or no data set, throws instead of returning null.
  if (!dataSet || !DetailFilterAdapters()->FindAdapter(dataSet->ClassType(), index))
    RaiseInvalidOperation(cxSDBDetailFilterControllerNotFound);
  return static_cast<TcxDBProviderDetailFilterAdapter*>(DetailFilterAdapters()->Adapters(index));
}

void RegisterDBDataClasses() {
  // TDataSet is registered as the base class, so any data set finds the Params-based adapter
  // unless a more specific one is registered.
  DetailFilterAdapters()->RegisterAdapter(TDataSet::StaticClass(), TcxDBProviderDetailFilterAdapter::StaticClass());
  RegisterClasses({TcxDBDataFilterCriteria::StaticClass(), TcxDBDataModeController::StaticClass(),
                   TcxDBDataSummaryItem::StaticClass()});
}

// --- assigned fields ----------------------------------------------------------------------------

VXN_IMPLEMENT_CLASS(TcxDBDataAssignedFields, TObject)

void TcxDBDataAssignedFields::AddField(TField* AField) {
  // AddField skips duplicates, while AddFields below appends without a check; Contains answers the
  // same either way.
  if (!Contains(AField)) FFields.push_back(AField);
}

void TcxDBDataAssignedFields::AddFields(const std::vector<TField*>& AFields) {
  // Null entries from a list with unknown names are skipped.
  for (TField* field : AFields)
    if (field) FFields.push_back(field);
}

void TcxDBDataAssignedFields::AddFieldsByNames(TDataSet* ADataSet, const std::string& ANames) {
  AddFields(ADataSet->GetFieldList(ANames));
}

bool TcxDBDataAssignedFields::Contains(TField* AField) const {
  return std::find(FFields.begin(), FFields.end(), AField) != FFields.end();
}

// --- provider: editing through the data set ---------------------------------------------------------

void TcxDBDataLink::HandleUpdateData() { UpdateData(); }

bool TcxDBDataProvider::CanDelete() {
  TDataSet* dataSet = DataSet();
  // An empty data set has nothing to delete.
  return CanModify() && dataSet && !dataSet->IsEmpty();
}

void TcxDBDataProvider::Edit() {
  if (IsImmediatePostRequired()) {
    TcxCustomDataProvider::Edit();
    return;
  }
  if (TDataSet* dataSet = DataSet()) dataSet->Edit();
}

bool TcxDBDataProvider::InitEditing(Integer ARecordIndex) {
  // Immediate-post mode edits in the controller without touching the data set.
  if (IsImmediatePostRequired()) return TcxCustomDataProvider::InitEditing(ARecordIndex);
  // FInInitEditing marks this clone as owning the data set while the edit starts, and the
  // ScopeExit clears it.
  FInInitEditing = true;
  ScopeExit done([this] { FInInitEditing = false; });
  TcxCustomDataController* dc = DataController();
  const bool newItem = dc->NewItemRowEnabled() && dc->IsNewItemRowFocused() && !IsInserting();
  bool editing = true;
  // A focused new-item row starts a data-set insert. Otherwise the link's Edit reports whether the
  // data set could enter edit mode.
  if (newItem)
    Insert();
  else
    editing = FDataLink->Edit();
  if (editing) {
    SetChanging();
    // A new-item row's fresh values are announced right away.
    if (newItem) dc->Change({dcnRecordValues});
  }
  return editing;
}

void TcxDBDataProvider::RunInsertOperation(const std::function<void()>& AOperation) {
  // FInInsert tells the other providers on the data set that an insert runs, and the ScopeExit
  // clears it.
  FInInsert = true;
  ScopeExit done([this] { FInInsert = false; });
  TDataSet* dataSet = DataSet();
  // In browse state the operation runs at once.
  if (!IsEditState(dataSet->State())) {
    AOperation();
    return;
  }
  const bool smart = IsSmartRefresh();
  // Without smart refresh, a pending insert is first posted or cancelled by EnsureBrowseMode.
  if (!smart && dataSet->State() == dsInsert) DataController()->EnsureBrowseMode();
  // Pending editor values are written into the fields of any edit that is still open.
  if (IsEditState(dataSet->State())) FDataLink->UpdateRecord();
  if (smart) {
    // Mended: the controls come back on after the post, where an error of
    // the handlers they reach gets to the caller.
    auto controls = ControlsOff(dataSet);
    // Under smart refresh, the pending edit is posted and its record re-read into the store before
    // the marks are reset, so the new insert starts with none.
    dataSet->CheckBrowseMode();
    RefreshUpdatedRecord();
    ResetUpdatingRecord();
    ResetEditing();
    controls.Close();
  }
  AOperation();
}

void TcxDBDataProvider::Append() {
  if (IsImmediatePostRequired()) {
    TcxCustomDataProvider::Append();
    return;
  }
  TDataSet* dataSet = DataSet();
  RunInsertOperation([dataSet] { dataSet->Append(); });
}

void TcxDBDataProvider::Insert() {
  if (IsImmediatePostRequired()) {
    TcxCustomDataProvider::Insert();
    return;
  }
  // FInsertOperation tells StartSourceInsert that this is an insert at the cursor, not an append.
  FInsertOperation = true;
  ScopeExit done([this] { FInsertOperation = false; });
  TDataSet* dataSet = DataSet();
  RunInsertOperation([dataSet] { dataSet->Insert(); });
}

void TcxDBDataProvider::Post() {
  if (IsImmediatePostRequired()) {
    TcxCustomDataProvider::Post();
    return;
  }
  // CheckBrowseMode posts a pending edit or insert of the data set.
  if (TDataSet* dataSet = DataSet()) dataSet->CheckBrowseMode();
}

void TcxDBDataProvider::Cancel() {
  if (IsImmediatePostRequired()) {
    TcxCustomDataProvider::Cancel();
    return;
  }
  // Under smart refresh the controller's own edit is cancelled with DataSetRead on, so unbound
  // editable fields are read back as well.
  if (IsSmartRefresh()) {
    TcxDBDataController* dc = DBDataController();
    dc->SetDataSetRead(true);
    ScopeExit read([dc] { dc->SetDataSetRead(false); });
    TcxCustomDataProvider::Cancel();
  }
  CancelDataSet();
}

bool TcxDBDataProvider::CancelDataSet() {
  TDataSet* dataSet = DataSet();
  if (!dataSet) return false;
  TcxDBDataController* dc = DBDataController();
  // Outside detail mode, or while the cursor is still within the detail's rows, a plain cancel is
  // enough.
  if (!dc->IsDetailMode() || !IsEOF()) {
    dataSet->Cancel();
    return true;
  }
  // The data set left the detail's rows: back to the row before the new one.
  // Mended: the controls come back on after the cancel, where an error of
  // the handlers they reach gets to the caller.
  auto controls = ControlsOff(dataSet);
  Variant key;
  const Integer rows = dc->GetRowCount();
  // For example, with 5 rows the key comes from row 3, the row before the last one, which is the
  // new row, and the cursor is put there after the cancel. With fewer than 2 rows or without keys
  // the cursor stays where Cancel leaves it.
  const bool keyTaken = rows >= 2 && dc->SupportsKeys();
  if (keyTaken) key = dc->GetRecordId(dc->GetRowInfo(rows - 2).RecordIndex);
  dataSet->Cancel();
  if (keyTaken) dataSet->Locate(dc->KeyFieldNames(), key, {});
  controls.Close();
  return true;
}

void TcxDBDataProvider::UpdateData() {
  // Immediate-post mode keeps the values in the controller; otherwise the link writes them into
  // the fields.
  if (IsImmediatePostRequired())
    TcxCustomDataProvider::UpdateData();
  else
    FDataLink->HandleUpdateData();
}

bool TcxDBDataProvider::IsDataSetModified() {
  TDataSet* dataSet = DataSet();
  // The data set's Modified flag alone can count values the controller filled in itself.
  bool modified = dataSet && dataSet->Modified();
  // When the controller assigned fields, only a non-null value in some other field counts as a
  // user change.
  if (modified && !FAssignedFields->IsEmpty()) {
    // Only values the controller did not fill itself are the user's.
    modified = false;
    for (TField* field : dataSet->Fields().Items())
      if (!FAssignedFields->Contains(field) && !field->IsNull()) {
        modified = true;
        break;
      }
  }
  // A data set without user changes still counts as modified when the controller holds a non-null
  // edit value for an item that can take one.
  if (modified || !TcxCustomDataProvider::IsModified()) return modified;
  TcxCustomDataController* dc = DataController();
  for (Integer i = 0; i < dc->GetItemCount(); ++i)
    if (dc->GetItemField(i)->CanModify(evsValue) && !VarIsNull(dc->GetEditValue(i, evsValue))) return true;
  return false;
}

Variant TcxDBDataProvider::GetEditValue(Integer ARecordIndex, TcxCustomDataField* AField,
                                        TcxDataEditValueSource ASource) {
  auto* field = dynamic_cast<TcxDBDataField*>(AField);
  TField* tfield = field ? field->Field() : nullptr;
  if (!tfield) return TcxCustomDataProvider::GetEditValue(ARecordIndex, AField, ASource);
  // A null field gives Null text unless an OnGetText handler produces some.
  if (ASource == evsText) return !tfield->IsNull() || tfield->OnGetText ? Variant(tfield->Text()) : Null();
  // The key of a lookup field is read from its key fields in the data set.
  if (ASource == evsKey && tfield->Lookup() && !tfield->KeyFields().empty())
    return tfield->DataSet()->FieldValues(tfield->KeyFields());
  return tfield->IsNull() ? Null() : tfield->Value();
}

bool TcxDBDataProvider::SetEditValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue,
                                     TcxDataEditValueSource ASource) {
  auto* field = dynamic_cast<TcxDBDataField*>(AField);
  TField* tfield = field ? field->Field() : nullptr;
  if (!tfield) {
    if (field && field->CanModifyUnbound())
      return TcxCustomDataProvider::SetEditValue(ARecordIndex, AField, AValue, ASource);
    return false;
  }
  // Text edits, and any field with an OnSetText handler, go through the field's text conversion.
  if (ASource == evsText || tfield->OnSetText)
    tfield->SetText(VarToStr(AValue));
  else if (ASource == evsKey && tfield->Lookup() && !tfield->KeyFields().empty())
    tfield->DataSet()->SetFieldValues(tfield->KeyFields(), AValue);
  else
    WriteFieldValue(tfield, AValue);
  return true;
}

void TcxDBDataProvider::AssignItemValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue) {
  auto* field = dynamic_cast<TcxDBDataField*>(AField);
  TField* tfield = field ? field->Field() : nullptr;
  if (!tfield) {
    TcxCustomDataProvider::AssignItemValue(ARecordIndex, AField, AValue);
    return;
  }
  // Controller-assigned values are recorded, so IsDataSetModified does not take them for user
  // input. A lookup records all its key fields.
  if (tfield->Lookup() && !tfield->KeyFields().empty()) {
    tfield->DataSet()->SetFieldValues(tfield->KeyFields(), AValue);
    FAssignedFields->AddFieldsByNames(tfield->DataSet(), tfield->KeyFields());
  } else {
    tfield->SetValue(AValue);
    FAssignedFields->AddField(tfield);
  }
}

void TcxDBDataProvider::InitNewRecord(Integer ARecordIndex, const std::vector<Variant>& AGroupingValues) {
  TcxDBDataController* dc = DBDataController();
  // A new record is initialized only when this clone, or another on the data set, is inserting or
  // setting up an edit.
  if (FInInsert || FInInitEditing || IsOtherInsert()) {
    // The assigned-field record starts empty for each new record.
    FAssignedFields->ClearFields();
    TcxCustomDataProvider::InitNewRecord(ARecordIndex, AGroupingValues);
    // With dcoAssignDetailKeys, a detail's new record gets the master key written into its link
    // fields, and those fields count as assigned.
    if (dc->Options().Contains(dcoAssignDetailKeys) && dc->IsDetailMode() && !VarIsEmpty(dc->MasterKeyValues())) {
      const std::vector<TField*>& keys = *dc->DetailLinkFields();
      WriteFieldListValues(DataSet(), keys, dc->MasterKeyValues());
      FAssignedFields->AddFields(keys);
    }
    dc->NewRecordHook();
  }
  // The edited record is re-read in every case, so the store holds the new record's values.
  dc->RereadEditedRecord();
}

void TcxDBDataProvider::DeleteFocusedRecord(Integer ARecordIndex) {
  TDataSet* dataSet = DataSet();
  TcxDBDataController* dc = DBDataController();
  // Without a focused record there is nothing to delete.
  if (!dataSet || dc->GetFocusedRecordIndex() < 0) return;
  const bool smart = IsSmartRefresh();
  // Under smart refresh the focused store record is remembered, to be removed from the store after
  // the data set deletes it.
  if (smart) FUpdatingPrevFocusedRecordIndex = dc->GetFocusedRecordIndex();
  const Integer target = RecordToFocusAfterDelete();
  // With keys the record to focus afterwards is remembered by key.
  const Variant targetKey = target >= 0 && IsKeyNavigation() ? dc->GetRecordId(target) : Variant();
  {
    // Mended: the controls come back on after the delete, where an error of
    // the handlers they reach gets to the caller.
    auto controls = ControlsOff(dataSet);
    // The flag turns layout notices during the delete into data changes, and the ScopeExit clears
    // it.
    FDataLink->PreventLayoutChange = true;
    ScopeExit layout([this] { FDataLink->PreventLayoutChange = false; });
    // Mended: without keys the record to focus is found by its bookmark,
    // taken before the delete; record positions move when a record goes.
    std::string targetBookmark;
    // Without keys, the target's bookmark is taken while the cursor is on it. The cursor then
    // moves back to the record being deleted; for example, deleting record 4 with target 5 moves
    // by 4-5 = -1.
    if (target >= 0 && !IsKeyNavigation() && dc->LocateRecordInDataSet(target)) {
      targetBookmark = dataSet->Bookmark();
      dataSet->MoveBy(ARecordIndex - target);
    }
    // This deletes the record the data set's cursor stands on.
    dataSet->Delete();
    // The records after the deleted one move up by one.
    if (target > ARecordIndex) SetRecordToFocusAfterDelete(target - 1);
    // The cursor returns to the target by key, or else by the bookmark taken before the delete if
    // it is still valid.
    if (target >= 0) {
      if (IsKeyNavigation())
        dataSet->Locate(dc->KeyFieldNames(), targetKey, {});
      else if (!targetBookmark.empty() && dataSet->BookmarkValid(targetBookmark))
        dataSet->SetBookmark(targetBookmark);
    }
    controls.Close();
  }
  if (smart && FUpdatingPrevFocusedRecordIndex >= 0 && FUpdatingPrevFocusedRecordIndex < dc->GetRecordCount()) {
    // Mended: the store record goes with its rows, and through the step that
    // forgets the remembered records, so nothing names a record twice gone.
    data::ControllerUpdate update(dc);
    // The remembered index is read and reset in one step, so ShiftDetailsAfterDelete and later
    // calls no longer see it.
    const Integer record = std::exchange(FUpdatingPrevFocusedRecordIndex, -1);
    dc->RemoveStoreRecord(record);
    dc->ResetFocus();
  }
  // DoAfterDelete runs whether or not a store record was removed.
  dc->DoAfterDelete();
}

void TcxDBDataProvider::DeleteRecords(std::vector<Integer> ARecordIndexes) {
  TDataSet* dataSet = DataSet();
  TcxDBDataController* dc = DBDataController();
  if (!dataSet || ARecordIndexes.empty()) return;
  // Indexes are sorted and duplicates dropped, so each record is deleted once and the walk can run
  // from the highest index down.
  std::sort(ARecordIndexes.begin(), ARecordIndexes.end());
  ARecordIndexes.erase(std::unique(ARecordIndexes.begin(), ARecordIndexes.end()), ARecordIndexes.end());
  const bool smart = IsSmartRefresh();
  std::vector<Variant> keys;
  if (IsKeyNavigation()) {
    // Keys are taken before any deletion, since record indexes shift as records go.
    for (Integer record : ARecordIndexes) keys.push_back(dc->GetRecordId(record));
    // Mended: a pending edit or insert is posted or cancelled before the walk,
    // with its notices on time; a walk with the controls off left a posted
    // record marked as updating, and the next refresh dropped it.
    if (IsEditState(dataSet->State())) Post();
  }
  // Mended: the controls come back on after the deletes, where an error of
  // the handlers they reach gets to the caller.
  auto controls = ControlsOff(dataSet);
  // Records are found by key, so the order of deletion does not move their positions.
  if (IsKeyNavigation()) {
    {
      // The store's rows follow once, after the last record went.
      data::ControllerUpdate update(dc);
      // Keys are visited from the last to the first. A key no longer found is skipped.
      for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        if (!dataSet->Locate(dc->KeyFieldNames(), *key, {})) continue;
        // Under smart refresh the store record of the data set's current key is found before the
        // delete and removed after it.
        const Integer stored = smart ? dc->FindRecordOfDataSetKey() : -1;
        dataSet->Delete();
        if (stored >= 0) dc->RemoveStoreRecord(stored);
      }
      // Mended: a deleted selection is cleared, as without a data set; with
      // smart refresh no reload would drop its entries.
      if (dc->IsDeleting()) dc->ClearSelection();
      // Under smart refresh focus is reset onto what the data set now shows.
      if (smart) dc->ResetFocus();
    }
    controls.Close();
    return;
  }
  // Without keys the records are reached by position, from the last one.
  if (!dc->LocateRecordInDataSet(ARecordIndexes.back())) {
    // If the last record cannot be reached, nothing is deleted.
    controls.Close();
    return;
  }
  Integer previous = ARecordIndexes.back();
  bool deletedLast = false;
  // For example, with indexes [2,5,6]: the cursor stands on 6 and deletes it. If 6 was the data
  // set's last record, the cursor is already on 5, so the move is 5-6+1 = 0. Then it moves 2-5 =
  // -3 to reach 2.
  for (auto record = ARecordIndexes.rbegin(); record != ARecordIndexes.rend(); ++record) {
    // After the data set's last record goes, the cursor stands one earlier.
    if (*record != previous) dataSet->MoveBy(*record - previous + (deletedLast ? 1 : 0));
    // Whether this delete removes the data set's last record decides the correction on the next
    // move.
    deletedLast = dataSet->RecNo() == dataSet->RecordCount();
    dataSet->Delete();
    previous = *record;
  }
  controls.Close();
}

void TcxDBDataProvider::EndDeleting() {
  TcxCustomDataController* dc = DataController();
  const Integer target = RecordToFocusAfterDelete();
  // The record chosen for focus is applied only if it still exists after the deletes.
  if (target >= 0 && target < dc->GetRecordCount()) dc->ChangeFocusedRecordIndex(target);
  TcxCustomDataProvider::EndDeleting();
}

void TcxDBDataProvider::ResetUpdatingRecord() {
  // All three marks are cleared together, so no stale part of an update survives.
  FUpdatingRecordIndex = cxNullEditingRecordIndex;
  FUpdatingIsInsert = false;
  FUpdatingNewRecordIndex = -1;
}

void TcxDBDataProvider::RefreshUpdatedRecord() {
  TcxDBDataController* dc = DBDataController();
  if (FUpdatingRecordIndex != cxNullEditingRecordIndex) {
    // The focused record is tried first, then the record posted from the new-item row, and then
    // the updating record itself when no row shows it.
    Integer record = dc->GetFocusedRecordIndex();
    if (record < 0 && FUpdatingNewRecordIndex != -1) record = FUpdatingNewRecordIndex;
    // Mended: a stored insert is checked with the new-item row focused too, so one the data set cancelled leaves;
    // so is a record the data set updated while no row showed it (filtered out).
    if (record < 0 && FUpdatingRecordIndex >= 0 && FUpdatingRecordIndex < dc->GetRecordCount())
      record = FUpdatingRecordIndex;
    // A record posted from the new-item row was updated as the new-item
    // row's internal record and stands in the store as the new record.
    const bool newItemPosted = FUpdatingRecordIndex < 0 && record >= 0 && record == FUpdatingNewRecordIndex;
    // Only the record the data set updated, or the new-item post, is checked against the data set.
    if ((record == FUpdatingRecordIndex || newItemPosted) && record >= 0) {
      const Variant key = dc->GetRecordId(record);
      const Variant dataSetKey = dc->DataSetKeyValues();
      std::vector<TField*> keyFields;
      dc->KeyDataSetFields(keyFields);
      // Matching keys mean the record is the same, so it is re-read.
      if (VariantsCompareEqual(key, dataSetKey)) {
        dc->RereadRecord(record);
      } else if (FUpdatingIsInsert && VarIsNull(key) && keyFields.size() == 1 &&
                 keyFields[0]->DataType() == ftAutoInc && dc->FindRecordByKey(dataSetKey) == -1) {
        // The new record received its generated key.
        dc->RereadRecord(record);
      } else {
        // Otherwise the key has changed. The record is removed from the store only if no other
        // record holds its old key.
        const Integer holder = dc->FindRecordByKey(key);
        if (holder == -1 || holder == record) {
          // Its key changed: it leaves the store until the next full load.
          data::ControllerUpdate update(dc);
          // Removing the record inside one update resets focus onto the data set's record. The
          // record is then no longer announced as changed.
          dc->RemoveStoreRecord(record);
          record = -1;
          dc->ResetFocus();
        }
      }
    }
    // A record that was kept is announced with its new values.
    if (record >= 0) dc->DataChanged(dckRecord, -1, record);
  }
  // Filter and summary information are refreshed after every smart update, and the post-locate
  // mark is cleared.
  dc->FilterChanged();
  dc->InfoChanged(false);
  FPostLocate = false;
}

bool TcxDBDataProvider::IsAnyInitEditing() {
  // This provider counts as well.
  return FindProviderOnDataSet(this, true, [](TcxDBDataProvider* p) { return p->FInInitEditing; }) != nullptr;
}

bool TcxDBDataProvider::IsDetailLockedOnDataSet() {
  // This provider counts as well: any locked provider on the data set whose controller is a
  // detail.
  return FindProviderOnDataSet(this, true, [](TcxDBDataProvider* p) {
           return p->LockCount() != 0 && p->DataController()->IsDetailMode();
         }) != nullptr;
}

// --- controller: keys, locate and position ---------------------------------------------------------

Variant TcxDBDataController::GetRecordId(Integer ARecordIndex) {
  // An index outside 0..GetRecordCount()-1 throws.
  if (ARecordIndex < 0 || ARecordIndex >= GetRecordCount())
    throw EcxInvalidDataControllerOperation(DataResourceText(cxSDataRecordIndexError));
  std::vector<TcxCustomDataField*> keys;
  FillKeyFieldList(keys);
  // Without key fields the id is Null. With one key field it is that field's value, and with
  // several the combined key value.
  return keys.empty() ? Null() : GetKeyValue(ARecordIndex, keys);
}

void TcxDBDataController::KeyDataSetFields(std::vector<TField*>& AList) {
  std::vector<TcxCustomDataField*> keys;
  FillKeyFieldList(keys);
  AList.clear();
  for (TcxCustomDataField* key : keys) {
    TField* field = static_cast<TcxDBDataField*>(key)->Field();
    // A key field whose TField could not be bound throws, so every returned entry is a bound
    // field.
    if (!field) RaiseInvalidOperation(cxSDBKeyFieldNotFound);
    AList.push_back(field);
  }
}

Variant TcxDBDataController::DataSetKeyValues() {
  std::vector<TField*> fields;
  KeyDataSetFields(fields);
  // The data set's current key values are read in key-field order, which matches the key of
  // GetRecordId.
  return ReadFieldListValues(DataSet(), fields);
}

Integer TcxDBDataController::FindRecordByKey(const Variant& AKey) {
  std::vector<TcxCustomDataField*> keys;
  FillKeyFieldList(keys);
  // Without key fields no record can match.
  if (keys.empty()) return -1;
  if (IsGridMode()) {
    // The grid-mode window is small, so it is scanned directly.
    for (Integer record = 0; record < GetRecordCount(); ++record)
      if (VariantsCompareEqual(GetKeyValue(record, keys), AKey)) return record;
    return -1;
  }
  // Several key fields need an array key, and an array shorter than the number of keys finds
  // nothing.
  if (keys.size() > 1 && !VarIsArray(AKey)) return -1;
  TcxValueDefUnboundReader reader;
  // For example, two key fields and an array with bounds 1..2 give low = 1, so key 0 gets element
  // 1 and key 1 gets element 2. An array of bounds 1..1 gives -1.
  const Integer low = keys.size() > 1 ? VarArrayLowBound(AKey, 1) : 0;
  if (keys.size() > 1 && VarArrayHighBound(AKey, 1) - low + 1 < static_cast<Integer>(keys.size())) return -1;
  for (size_t i = 0; i < keys.size(); ++i)
    if (TcxValueDef* def = keys[i]->ValueDef())
      reader.SetValue(def, keys.size() == 1 ? AKey : VarArrayGet(AKey, {low + static_cast<Integer>(i)}));
  // The unbound reader supplies the key values, and the locate object finds the record holding
  // them.
  TcxDataControllerKeyLocateObject locate(this);
  locate.Fields = keys;
  locate.ReadData(&reader);
  return locate.FindRecordIndex();
}

Integer TcxDBDataController::FindRecordOfDataSetKey() {
  std::vector<TcxCustomDataField*> keys;
  FillKeyFieldList(keys);
  // Without keys, or with a closed data set, no record matches.
  if (keys.empty() || !DataSet() || !DataSet()->Active()) return -1;
  if (IsGridMode()) return FindRecordByKey(DataSetKeyValues());
  // The DB reader supplies the data set's current key values directly.
  TcxValueDefDBReader reader;
  TcxDataControllerKeyLocateObject locate(this);
  locate.Fields = keys;
  locate.ReadData(&reader);
  return locate.FindRecordIndex();
}

bool TcxDBDataController::LocateByKey(const Variant& AKey) {
  const Integer record = FindRecordByKey(AKey);
  // A key not in the grid-mode window is located in the data set itself, and the window scrolls
  // there.
  if (record == -1 && IsGridMode()) {
    TcxDBDataProvider* provider = DBProvider();
    provider->BeginLocate();
    ScopeExit end([provider] { provider->EndLocate(); });
    if (DataSet()->Locate(FKeyFieldNames, AKey, {})) {
      ChangeFocusedRowSelected(true);
      return true;
    }
  }
  // A record filtered out of the rows gives row -1, which also clears focus.
  const Integer row = record >= 0 ? GetRowIndexByRecordIndex(record, true) : -1;
  ChangeFocusedRowIndex(row);
  return row != -1;
}

bool TcxDBDataController::LocateRecordInDataSet(Integer ARecordIndex) {
  TDataSet* dataSet = DataSet();
  if (ARecordIndex < 0 || !dataSet) return false;
  TcxDBDataProvider* provider = DBProvider();
  if (provider->IsKeyNavigation()) {
    const Variant key = GetRecordId(ARecordIndex);
    // With keys, a record that is already the source record and still matches the data set's key
    // needs no locate.
    if (ARecordIndex == provider->GetSourceRecordIndex() && VariantsCompareEqual(key, DataSetKeyValues()))
      return true;
    return dataSet->Locate(FKeyFieldNames, key, {});
  }
  // Without keys the cursor moves by position, relative to the source record. For example, source
  // 3 and target 7 move by 4.
  dataSet->MoveBy(ARecordIndex - provider->GetSourceRecordIndex());
  return true;
}

void TcxDBDataController::SyncFocusWithDataSet() {
  TcxDBDataProvider* provider = DBProvider();
  TcxDBDataController* target = this;
  // A detail pattern hands synchronization to the clone that shows the data set's rows.
  if (IsPattern() && IsDetailMode()) {
    // Nothing is done while loading, during activation, or while source changes are muted.
    if (IsOwnerLoading() || provider->ActiveChanging() || provider->IsSourceChangeMuted()) return;
    target = SyncMasterWithDetail();
    // The pattern holds no records: the clone found follows the key.
    if (!target || target == this) return;
    provider = target->DBProvider();
  }
  // Only key navigation can find the data set's record in the store.
  if (!provider->IsKeyNavigation()) return;
  const Integer record = target->FindRecordOfDataSetKey();
  // Focus is reset only when the source record really changed.
  if (record == provider->SourceRecordIndex()) return;
  provider->SetSourceRecordIndex(record);
  // The qualified call skips this class's ResetFocus, so the synchronization does not re-enter.
  target->TcxCustomDataController::ResetFocus();
}

bool TcxDBDataController::IsMasterChainSynchronized(TcxDBDataController* AMaster) {
  // Every master up the chain must be a synchronized, key-navigating DB controller that is not
  // editing.
  for (TcxCustomDataController* c = AMaster; c; c = c->GetMasterDataController()) {
    auto* master = dynamic_cast<TcxDBDataController*>(c);
    if (!master || !master->Provider()->IsSyncMode() || !master->DBProvider()->IsKeyNavigation() ||
        master->Provider()->IsEditing())
      return false;
  }
  return true;
}

TcxDBDataController* TcxDBDataController::SyncMasterWithDetail() {
  // Re-entry, either during the master's own synchronization or while ensuring browse mode,
  // answers this controller unchanged.
  if (FMasterSynchronizing || FEnsuringBrowseMode) return this;
  auto* relation = dynamic_cast<TcxDBDataRelation*>(GetMasterRelation());
  // Without a master relation or effective link names there is nothing to follow.
  if (!GetMasterRelation() || EffectiveDetailLinkFieldNames().empty()) return this;
  auto* master = dynamic_cast<TcxDBDataController*>(GetMasterDataController());
  TDataSet* dataSet = DataSet();
  // Null means the master cannot be synchronized, so the caller does nothing.
  if (!relation || !master || !dataSet || !master->DataSet() || !Provider()->IsSyncMode() ||
      !IsMasterChainSynchronized(master) || master->InFocusSync())
    return nullptr;
  // The flag stops the master's own synchronization from re-entering this path, and the ScopeExit
  // clears it.
  master->FMasterSynchronizing = true;
  ScopeExit done([master] { master->FMasterSynchronizing = false; });
  TDataSet* masterDataSet = master->DataSet();
  const std::string masterNames = relation->MasterLinkFieldNames();
  const Variant detailKeys = ReadFieldListValues(dataSet, dataSet->GetFieldList(relation->DetailLinkFieldNames()));
  const Variant masterKeys = ReadFieldListValues(masterDataSet, masterDataSet->GetFieldList(masterNames));
  // The detail's link values and the master's current key are compared, and the master is moved
  // only when they differ.
  const bool same = VariantsCompareEqual(detailKeys, masterKeys);
  // When the keys already agree and the master is focusing its details, this call is part of that
  // focusing and does nothing.
  if (same && master->IsFocusingDetails()) return nullptr;
  bool located = false;
  if (!same) {
    TcxDBDataProvider* masterProvider = master->DBProvider();
    masterProvider->BeginLocate();
    ScopeExit end([masterProvider] { masterProvider->EndLocate(); });
    located = masterDataSet->Locate(masterNames, detailKeys, {});
  }
  if (!same && !located) return nullptr;
  // The master's own master is synchronized first, up the chain. Then the detail clone under the
  // master's focused record is found for these keys.
  TcxDBDataController* focused = master->SyncMasterWithDetail();
  return focused ? FindDetailForKeys(focused, relation->Index(), detailKeys) : nullptr;
}

TcxDBDataController* TcxDBDataController::FindDetailForKeys(TcxDBDataController* AMaster, Integer ARelationIndex,
                                                            const Variant& AKeyValues) {
  const Integer record = AMaster->GetFocusedRecordIndex();
  if (record < 0) return nullptr;
  // The focused master record's details are expanded so that their detail object exists.
  AMaster->ChangeDetailExpanding(record, true);
  TcxDetailObject* detail = AMaster->Relations()->ExistingDetailObject(record);
  if (!detail) return nullptr;
  const Integer active = detail->ActiveRelationIndex;
  // A detail already shown for another relation is kept if it already shows these keys.
  if (active != ARelationIndex && active >= 0) {
    auto* shown = dynamic_cast<TcxDBDataController*>(AMaster->GetDetailDataController(record, active));
    if (shown && VariantsCompareEqual(shown->MasterKeyValues(), AKeyValues)) return shown;
  }
  // Otherwise the requested relation is made active, and its clone is answered.
  AMaster->ChangeDetailActiveRelationIndex(record, ARelationIndex);
  return dynamic_cast<TcxDBDataController*>(AMaster->GetDetailDataController(record, ARelationIndex));
}

void TcxDBDataController::RebindCloneFields(bool ASkipSelf) {
  TDataSet* dataSet = DataSet();
  if (!dataSet) return;
  // Binding may add or drop providers: the list is copied first.
  const std::vector<TcxDBDataProvider*> providers = ProviderList();
  // Only clones of this controller's detail level on the same data set are re-bound; this
  // controller is skipped when asked.
  for (TcxDBDataProvider* provider : providers) {
    TcxDBDataController* clone = provider->DBDataController();
    if (provider->DataSet() != dataSet || !clone->IsClone() || !IsSameDetailLevel(clone, this) ||
        (ASkipSelf && clone == this))
      continue;
    // Each clone binds the new fields and announces its data as changed.
    clone->UpdateFields();
    clone->Change({dcnData});
  }
}

Integer TcxDBDataController::DataSetRecordCount() {
  TDataSet* dataSet = DataSet();
  // A closed data set reports no records.
  return dataSet && dataSet->Active() ? dataSet->RecordCount() : 0;
}

Integer TcxDBDataController::DataSetRecNo() {
  TDataSet* dataSet = DataSet();
  // A closed data set reports -1.
  return dataSet && dataSet->Active() ? dataSet->RecNo() : -1;
}

void TcxDBDataController::SetDataSetRecNo(Integer Value) {
  if (TDataSet* dataSet = DataSet()) dataSet->SetRecNo(Value);
}

bool TcxDBDataController::IsDataSetSequenced() {
  TDataSet* dataSet = DataSet();
  return dataSet && dataSet->IsSequenced();
}

void TcxDBDataController::RereadRecord(Integer ARecordIndex) {
  // The record is loaded from the data set's current row, and RecordAppended lets a saved position
  // be found.
  TcxValueDefDBReader reader;
  DataStorage()->LoadRecord(ARecordIndex, &reader);
  RecordAppended(ARecordIndex);
  // Values are not announced while an edit is being set up; InitEditing announces them itself.
  if (!DBProvider()->InInitEditing()) Change({dcnRecordValues});
}

// --- controller: bookmarks, focus and editing -------------------------------------------------------

bool TcxDBDataController::SaveBookmark() {
  // In grid mode the bookmark is kept as the data set's own bookmark.
  if (!IsGridMode()) return TcxCustomDataController::SaveBookmark();
  TDataSet* dataSet = DataSet();
  if (!dataSet) return false;
  const std::string bookmark = dataSet->Bookmark();
  // The result reports whether the bookmark changed, and an unchanged one answers false.
  if (bookmark == FGridModeBookmark) return false;
  FGridModeBookmark = bookmark;
  return true;
}

void TcxDBDataController::GotoBookmark() {
  if (!IsGridMode()) {
    TcxCustomDataController::GotoBookmark();
    return;
  }
  TDataSet* dataSet = DataSet();
  if (!dataSet || FGridModeBookmark.empty()) return;
  // Going to the bookmark moves the data set's cursor, and the selection's reference row follows.
  dataSet->SetBookmark(FGridModeBookmark);
  RefreshPrevSelection();
}

void TcxDBDataController::ClearBookmark() {
  if (IsGridMode())
    FGridModeBookmark.clear();
  else
    TcxCustomDataController::ClearBookmark();
}

bool TcxDBDataController::IsBookmarkAvailable() {
  return IsGridMode() ? !FGridModeBookmark.empty() : TcxCustomDataController::IsBookmarkAvailable();
}

bool TcxDBDataController::IsBookmarkRow(Integer ARowIndex) {
  if (!IsGridMode()) return TcxCustomDataController::IsBookmarkRow(ARowIndex);
  TDataSet* dataSet = DataSet();
  TcxDBDataLink* link = DBProvider()->DataLink();
  // Only rows of the link's window can be compared.
  if (FGridModeBookmark.empty() || !dataSet || ARowIndex < 0 || ARowIndex >= link->RecordCount()) return false;
  const Integer active = link->ActiveRecord();
  // The active record is moved temporarily to read that row's bookmark, and the ScopeExit restores
  // it.
  link->SetActiveRecord(ARowIndex);
  ScopeExit back([link, active] { link->SetActiveRecord(active); });
  return dataSet->Bookmark() == FGridModeBookmark;
}

bool TcxDBDataController::IsBookmarkLost(Integer ARecordIndex) {
  if (!IsGridMode()) return TcxCustomDataController::IsBookmarkLost(ARecordIndex);
  TDataSet* dataSet = DataSet();
  // A grid-mode bookmark is lost when the data set no longer has the record, whatever the index
  // asked for.
  return !dataSet || !dataSet->BookmarkValid(FGridModeBookmark);
}

void TcxDBDataController::ResetFocus() {
  // A locate inside a focus change moves the data set on purpose: only the
  // source record follows it.
  if (IsLocating() && DataControllerInfo()->IsFocusing()) {
    // During a locate inside a focus change only the source record follows the data set's key;
    // focus itself is left alone.
    if (Provider()->IsSyncMode() && DBProvider()->IsKeyNavigation())
      DBProvider()->SetSourceRecordIndex(FindRecordOfDataSetKey());
    return;
  }
  // The base reset and the data-set synchronization run inside one controller update.
  data::ControllerUpdate update(this);
  TcxCustomDataController::ResetFocus();
  if (Provider()->IsSyncMode()) SyncFocusWithDataSet();
}

bool TcxDBDataController::CanFocusRecord(Integer ARecordIndex) {
  TcxDBDataProvider* provider = DBProvider();
  // No record: nothing to find in the data set.
  if (ARecordIndex < 0 && !NewItemRowEnabled()) return TcxCustomDataController::CanFocusRecord(ARecordIndex);
  // The row being inserted, or the new-item row, can be focused without touching the data set.
  if ((provider->IsInserting() && ARecordIndex == provider->EditingRecordIndex()) ||
      (NewItemRowEnabled() && ARecordIndex < 0)) {
    // Leaving an edit to focus the new-item row posts it first.
    if (ARecordIndex < 0 && !provider->IsInserting() && provider->IsEditing()) Post();
    return true;
  }
  // BeginLocate marks a running locate, and the ScopeExit ends it even when the locate throws.
  provider->BeginLocate();
  ScopeExit end([provider] { provider->EndLocate(); });
  // A SQL-mode detail reopens its query with this master key before locating.
  if (IsDetailMode() && FDataModeController->DetailSynchronization && !FInFocusSync) CheckDetailQuery();
  // A synchronized controller can focus a record only where the data set can be put on it. A
  // detail doing its own focus sync skips this.
  if (provider->IsSyncMode() && !(IsDetailMode() && FInFocusSync)) return LocateRecordInDataSet(ARecordIndex);
  return TcxCustomDataController::CanFocusRecord(ARecordIndex);
}

bool TcxDBDataController::CanChangeDetailExpanding(Integer ARecordIndex, bool AExpanded) {
  if (IsGridMode() && AExpanded) {
    // Focusing a record can move the grid-mode window, so it is tried twice, and the detail
    // expands only when the record ends up focused.
    for (int attempt = 0; attempt < 2 && GetFocusedRecordIndex() != ARecordIndex; ++attempt)
      ChangeFocusedRecordIndex(ARecordIndex);
    if (GetFocusedRecordIndex() != ARecordIndex) return false;
  }
  return TcxCustomDataController::CanChangeDetailExpanding(ARecordIndex, AExpanded);
}

bool TcxDBDataController::CanLeaveEditedRow() {
  if (FInFocusSync) return true;
  TcxCustomDataController* master = GetMasterDataController();
  if (!master) return true;
  if (!master->CanLeaveEditedRow()) return false;
  // Leaving edit mode may free either controller.
  data::ControllerWatch watchMaster(master);
  data::ControllerWatch watchThis(this);
  // The master leaves edit mode first, then this controller if it still exists.
  master->EnsureBrowseMode();
  if (!watchThis.Gone()) EnsureBrowseMode();
  // Success also requires both controllers to still exist.
  return !watchMaster.Gone() && !watchThis.Gone();
}

void TcxDBDataController::EnsureBrowseMode() {
  // The flag stops SyncMasterWithDetail from re-entering while the post runs, and the ScopeExit
  // clears it.
  FEnsuringBrowseMode = true;
  ScopeExit done([this] { FEnsuringBrowseMode = false; });
  TDataSet* dataSet = DataSet();
  if (dataSet && IsEditState(dataSet->State())) {
    // The editors' values are written into the fields before deciding between post and cancel.
    dataSet->UpdateRecord();
    if (DBProvider()->IsDataSetModified()) {
      if (DBProvider()->IsSmartRefresh()) {
        // Under smart refresh the post runs with controls on, so the link sees it and re-reads the
        // record.
        dataSet->Post();
      } else {
        // Mended: the controls come back on after the post, where an error
        // of the handlers they reach gets to the caller.
        auto controls = ControlsOff(dataSet);
        dataSet->Post();
        controls.Close();
      }
    } else {
      // An untouched new record is dropped.
      Cancel();
    }
  }
  // Details leave edit mode in every case.
  EnsureDetailsBrowseMode();
}

void TcxDBDataController::ShiftDetailsAfterDelete(Integer ARecordIndex) {
  TcxCustomDataController::ShiftDetailsAfterDelete(ARecordIndex);
  TcxDBDataProvider* provider = DBProvider();
  // For example, deleting record 3 clears an updating mark on 3, moves an updating mark on 5 to 4,
  // and clears a posted new-record index of 3, while one of 6 becomes 5.
  if (ARecordIndex == provider->UpdatingRecordIndex()) provider->ResetUpdatingRecord();
  const Integer previous = provider->UpdatingPrevFocusedRecordIndex();
  if (ARecordIndex == previous) provider->SetUpdatingPrevFocusedRecordIndex(-1);
  // Mended: a remembered record after the deleted one moves up with it.
  if (previous > ARecordIndex) provider->SetUpdatingPrevFocusedRecordIndex(previous - 1);
  const Integer updating = provider->UpdatingRecordIndex();
  if (updating != cxNullEditingRecordIndex && updating > ARecordIndex)
    provider->SetUpdatingRecord(updating - 1, provider->UpdatingIsInsert());
  const Integer posted = provider->UpdatingNewRecordIndex();
  if (posted == ARecordIndex) provider->SetUpdatingNewRecordIndex(-1);
  if (posted > ARecordIndex) provider->SetUpdatingNewRecordIndex(posted - 1);
}

// --- grid-mode selection -------------------------------------------------------------------------

VXN_IMPLEMENT_CREATABLE_CLASS(TcxDBDataSelection, TcxDataSelection)

TcxDBDataController* TcxDBDataSelection::DBController() const {
  return static_cast<TcxDBDataController*>(DataController());
}

// Bookmarks are kept only in grid mode and not during SyncItemsWithBookmarks, which rebuilds the
// entries from the bookmark list.
bool TcxDBDataSelection::KeepsBookmarks() const { return !FSelectingAll && DBController()->IsGridMode(); }

void TcxDBDataSelection::ClearAnchor() {
  TcxDataSelection::ClearAnchor();
  // The anchor bookmark is cleared together with the anchor.
  if (KeepsBookmarks()) AnchorBookmark.clear();
}

void TcxDBDataSelection::InsertEntry(Integer AIndex, Integer ARowIndex, Integer ALevel, Integer ARecordIndex) {
  TcxDataSelection::InsertEntry(AIndex, ARowIndex, ALevel, ARecordIndex);
  if (!KeepsBookmarks()) return;
  // Each entry's bookmark is stored at the same position as the entry, and an index outside the
  // list appends it.
  const std::string bookmark = RowBookmark(ARowIndex);
  if (AIndex < 0 || AIndex >= static_cast<Integer>(Bookmarks.size()))
    Bookmarks.push_back(bookmark);
  else
    Bookmarks.insert(Bookmarks.begin() + AIndex, bookmark);
}

void TcxDBDataSelection::ClearEntries() {
  TcxDataSelection::ClearEntries();
  if (KeepsBookmarks()) Bookmarks.clear();
}

void TcxDBDataSelection::DeleteEntry(Integer AIndex) {
  if (KeepsBookmarks() && AIndex >= 0 && AIndex < static_cast<Integer>(Bookmarks.size())) {
    // Deleting the anchor's entry clears the anchor as well.
    if (Bookmarks[static_cast<size_t>(AIndex)] == AnchorBookmark) ClearAnchor();
    Bookmarks.erase(Bookmarks.begin() + AIndex);
  }
  TcxDataSelection::DeleteEntry(AIndex);
}

bool TcxDBDataSelection::FindRow(Integer ARowIndex, Integer& AIndex) const {
  if (!KeepsBookmarks()) return TcxDataSelection::FindRow(ARowIndex, AIndex);
  // In grid mode, rows are looked up through their bookmarks.
  return FindBookmark(RowBookmark(ARowIndex), AIndex);
}

std::string TcxDBDataSelection::RowBookmark(Integer ARowIndex) const {
  TcxDBDataController* dc = DBController();
  TDataSet* dataSet = dc->DataSet();
  if (!dc->IsGridMode() || !dataSet) return {};
  TcxDBDataLink* link = dc->DBProvider()->DataLink();
  const Integer active = link->ActiveRecord();
  // The active record is moved temporarily to read that row's bookmark, and the ScopeExit restores
  // it.
  link->SetActiveRecord(ARowIndex);
  ScopeExit back([link, active] { link->SetActiveRecord(active); });
  return dataSet->Bookmark();
}

Integer TcxDBDataSelection::CompareBookmarks(const std::string& A, const std::string& B) const {
  return DBController()->DBProvider()->CompareBookmarks(A, B);
}

bool TcxDBDataSelection::FindBookmark(const std::string& ABookmark, Integer& APosition) const {
  // Binary search works because the list is kept in data-set order. For example, in 4 bookmarks a
  // record between the 2nd and 3rd is not found and gives position 2.
  Integer low = 0, high = static_cast<Integer>(Bookmarks.size()) - 1;
  while (low <= high) {
    const Integer middle = (low + high) / 2;
    const Integer compare = CompareBookmarks(Bookmarks[static_cast<size_t>(middle)], ABookmark);
    if (compare == 0) {
      APosition = middle;
      return true;
    }
    if (compare < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  // When nothing matches, the position is where the bookmark would be inserted.
  APosition = low;
  return false;
}

void TcxDBDataSelection::SyncItemsWithBookmarks() {
  FSelectingAll = true;
  ScopeExit done([this] { FSelectingAll = false; });
  // The flag makes KeepsBookmarks false while the entry count is set, so the entries are sized to
  // the bookmarks without touching them.
  SetEntryCount(static_cast<Integer>(Bookmarks.size()));
}

bool TcxDBDataSelection::DropInvalidBookmarks() {
  TcxDBDataController* dc = DBController();
  if (!dc->IsGridMode() || !dc->DataSet()) return false;
  bool dropped = false;
  // The list is walked from the end, so deletions do not shift entries that are still to be
  // checked.
  for (Integer i = std::min(Count(), static_cast<Integer>(Bookmarks.size())) - 1; i >= 0; --i) {
    const std::string& bookmark = Bookmarks[static_cast<size_t>(i)];
    if (bookmark.empty() || !dc->DBProvider()->IsBookmarkValid(bookmark)) {
      Delete(i);
      dropped = true;
    }
  }
  return dropped;
}

void TcxDBDataSelection::SelectAllRecords() {
  TcxDBDataController* dc = DBController();
  TDataSet* dataSet = dc->DataSet();
  if (!dc->IsGridMode() || !dataSet) return;
  TcxDBDataProvider* provider = dc->DBProvider();
  // Data changes are locked, so the walk reaches no views.
  provider->LockDataChanged();
  bool walked = false;
  // The ScopeExit runs on every exit. An interrupted walk leaves an empty selection, and in every
  // case the lock is released and the change announced.
  ScopeExit finish([&] {
    // An interrupted walk leaves no half selection.
    if (!walked) {
      Bookmarks.clear();
      SyncItemsWithBookmarks();
    }
    provider->UnlockDataChanged();
    Changed();
    dc->InfoChanged(false);
  });
  provider->SavePosition();
  dataSet->First();
  ClearEntries();
  Bookmarks.clear();
  // Every record the controller lets be selected is collected in data-set order.
  for (; !dataSet->Eof(); dataSet->Next())
    if (dc->CanSelectRow(-1)) Bookmarks.push_back(dataSet->Bookmark());
  SyncItemsWithBookmarks();
  walked = true;
  // The cursor goes back to where it was before the walk.
  provider->RestorePosition();
}

void TcxDBDataSelection::SelectRange(const std::string& ABookmark, bool AKeepSelection) {
  TcxDBDataController* dc = DBController();
  TDataSet* dataSet = dc->DataSet();
  // Nothing is selected from a new record standing at the data set's end.
  if (!dc->IsGridMode() || !dataSet || (dataSet->State() == dsInsert && dataSet->Eof())) return;
  TcxDBDataProvider* provider = dc->DBProvider();
  provider->LockDataChanged();
  bool ranged = false;
  // As in SelectAllRecords, an interrupted range leaves an empty selection, and the lock and
  // notices are always finished.
  ScopeExit finish([&] {
    if (!ranged) {
      Bookmarks.clear();
      SyncItemsWithBookmarks();
    }
    provider->UnlockDataChanged();
    Changed();
    // Mended: the recalculation is asked for, so the selection's change is
    // announced now and not at some later pass.
    dc->InfoChanged(false);
  });
  provider->SavePosition();
  // The anchor and the new bookmark are ordered, so start comes before end in data-set order.
  const bool down = CompareBookmarks(AnchorBookmark, ABookmark) < 0;
  const std::string start = down ? AnchorBookmark : ABookmark;
  const std::string end = down ? ABookmark : AnchorBookmark;
  auto same = [this](const std::string& A, const std::string& B) { return CompareBookmarks(A, B) == 0; };
  const size_t count = Bookmarks.size();
  bool done = false;
  // One step of a growing or shrinking range needs no walk.
  if (!AKeepSelection && count > 0) {
    // A range of one record selects just that record, if it can be selected.
    if (same(start, end)) {
      Bookmarks.clear();
      if (dc->CanSelectRow(-1)) Bookmarks.push_back(start);
      done = true;
    } else if (down && count >= 2 && same(Bookmarks[count - 2], end)) {
      if (same(Bookmarks.front(), start)) {
        Bookmarks.pop_back();
        done = true;
      }
    } else if (!down && count >= 2 && same(Bookmarks[1], start)) {
      if (same(Bookmarks.back(), end)) {
        Bookmarks.erase(Bookmarks.begin());
        done = true;
      }
    } else if (down) {
      // For example, with [A,B] and a new end C, the record before C is B, the current last, so C
      // is appended.
      dataSet->SetBookmark(end);
      dataSet->Prior();
      if (same(Bookmarks.back(), dataSet->Bookmark()) && same(Bookmarks.front(), start)) {
        if (dc->CanSelectRow(-1)) Bookmarks.push_back(end);
        done = true;
      }
    } else {
      // Going up, the record after the new start must be the current first, and then the start is
      // put in front.
      dataSet->SetBookmark(start);
      dataSet->Next();
      if (same(Bookmarks.front(), dataSet->Bookmark()) && same(Bookmarks.back(), end)) {
        if (dc->CanSelectRow(-1)) Bookmarks.insert(Bookmarks.begin(), start);
        done = true;
      }
    }
  }
  // Any other case walks the data set from start to end.
  if (!done) {
    Integer position = 0, endPosition = 0;
    bool merging = AKeepSelection;
    if (!AKeepSelection) {
      Bookmarks.clear();
    } else {
      // Keeping the old selection merges the range into the sorted list between the positions of
      // start and end.
      FindBookmark(start, position);
      FindBookmark(end, endPosition);
      if (position >= static_cast<Integer>(Bookmarks.size())) merging = false;
    }
    dataSet->SetBookmark(start);
    while (!dataSet->Eof()) {
      const std::string current = dataSet->Bookmark();
      const bool selectable = dc->CanSelectRow(-1);
      bool placed = false;
      // Kept bookmarks before the current record are passed over. An equal one is kept, and a
      // later one means the current record is inserted before it.
      for (; merging && position <= endPosition && position < static_cast<Integer>(Bookmarks.size()); ++position) {
        const Integer compare = CompareBookmarks(Bookmarks[static_cast<size_t>(position)], current);
        if (compare < 0) continue;
        if (compare > 0 && selectable) {
          Bookmarks.insert(Bookmarks.begin() + position, current);
          ++endPosition;
        }
        ++position;
        placed = true;
        break;
      }
      // Mended: without a place among the kept bookmarks the record goes
      // where the order puts it, so the list stays in data-set order.
      if (!placed && selectable) {
        if (merging)
          Bookmarks.insert(Bookmarks.begin() + std::min(position, static_cast<Integer>(Bookmarks.size())), current);
        else
          Bookmarks.push_back(current);
        if (merging) ++position, ++endPosition;
      }
      // The walk stops at the range's end, or at the data set's end.
      if (same(current, end)) break;
      dataSet->Next();
    }
  }
  SyncItemsWithBookmarks();
  ranged = true;
  // The cursor goes back to where it was before the range was built.
  provider->RestorePosition();
}

// --- controller: grid-mode selection -----------------------------------------------------------------

TcxDBDataSelection* TcxDBDataController::DBSelection() const {
  return static_cast<TcxDBDataSelection*>(DataControllerInfo()->Selection());
}

void TcxDBDataController::SelectAll() {
  if (IsGridMode())
    DBSelection()->SelectAllRecords();
  else
    TcxCustomDataController::SelectAll();
}

void TcxDBDataController::SetSelectionAnchor(Integer ARowIndex) {
  TcxCustomDataController::SetSelectionAnchor(ARowIndex);
  // In grid mode the anchor is also kept as the row's bookmark, since row indexes change as the
  // window scrolls.
  if (IsGridMode()) DBSelection()->AnchorBookmark = DBSelection()->RowBookmark(ARowIndex);
}

void TcxDBDataController::SelectFromAnchor(Integer ARowIndex, bool AKeepSelection) {
  if (!IsGridMode()) {
    TcxCustomDataController::SelectFromAnchor(ARowIndex, AKeepSelection);
    return;
  }
  DataControllerInfo()->CheckRowIndex(ARowIndex);
  TcxDBDataSelection* selection = DBSelection();
  // Without an anchor bookmark nothing is selected.
  if (!selection->AnchorBookmark.empty()) selection->SelectRange(selection->RowBookmark(ARowIndex), AKeepSelection);
}

bool TcxDBDataController::IsSelectionAnchorSet() {
  return IsGridMode() ? !DBSelection()->AnchorBookmark.empty() : TcxCustomDataController::IsSelectionAnchorSet();
}

Integer TcxDBDataController::GetSelectionAnchorRowIndex() {
  // Grid mode has no anchor row index, only the anchor bookmark.
  return IsGridMode() ? -1 : TcxCustomDataController::GetSelectionAnchorRowIndex();
}

std::string TcxDBDataController::GetAnchorBookmark() {
  if (!IsGridMode()) RaiseInvalidOperation(cxSDBNotInGridMode);
  return DBSelection()->AnchorBookmark;
}

std::string TcxDBDataController::SelectedBookmark(Integer AIndex) {
  if (!IsGridMode()) RaiseInvalidOperation(cxSDBNotInGridMode);
  TcxDBDataSelection* selection = DBSelection();
  // With single selection the focused row is the one selection.
  if (IsSingleSelection()) return selection->RowBookmark(GetFocusedRowIndex());
  return selection->Bookmarks.at(static_cast<size_t>(AIndex));
}

Variant TcxDBDataController::RecordIndexToKey(Integer ARecordIndex) {
  if (!IsGridMode()) return TcxCustomDataController::RecordIndexToKey(ARecordIndex);
  // In grid mode the key of a selected record is its bookmark, and at() throws for an index
  // outside the list.
  return Variant(DBSelection()->Bookmarks.at(static_cast<size_t>(ARecordIndex)));
}

Integer TcxDBDataController::GetSelectedRowIndex(Integer AIndex) {
  if (!IsGridMode() || IsSingleSelection()) return TcxCustomDataController::GetSelectedRowIndex(AIndex);
  TcxDBDataSelection* selection = DBSelection();
  const std::string& bookmark = selection->Bookmarks.at(static_cast<size_t>(AIndex));
  // Bookmarks outside the window's first and last rows are not shown, so they give -1 without
  // scanning.
  const Integer rows = DBProvider()->DataLink()->RecordCount();
  if (rows == 0 || selection->CompareBookmarks(bookmark, selection->RowBookmark(0)) < 0 ||
      selection->CompareBookmarks(bookmark, selection->RowBookmark(rows - 1)) > 0)
    return -1;
  for (Integer row = 0; row < rows; ++row)
    if (selection->RowBookmark(row) == bookmark) return row;
  return -1;
}

// --- master-detail -------------------------------------------------------------------------------------

bool TcxDBDataProvider::HasDetailRecords(Integer ARecordIndex, Integer ARelationIndex) {
  TcxDBDataController* master = DBDataController();
  // The relation list comes from the pattern, since clones share the pattern's relations.
  TcxCustomDataController* pattern = master->GetPatternDataController();
  TcxCustomDataRelationList* relations = pattern->Relations();
  if (ARelationIndex < 0 || ARelationIndex >= relations->Count())
    return TcxCustomDataProvider::HasDetailRecords(ARecordIndex, ARelationIndex);
  auto* relation = dynamic_cast<TcxDBDataRelation*>(master->Relations()->Items(ARelationIndex));
  auto* detail = dynamic_cast<TcxDBDataController*>(relations->Items(ARelationIndex)->DetailDataController());
  if (!detail || !relation) return TcxCustomDataProvider::HasDetailRecords(ARecordIndex, ARelationIndex);
  bool hasRecords = true;
  const Variant keys = relation->KeyValues(ARecordIndex);
  // An OnDetailHasRecords handler decides alone; it starts with true.
  if (master->OnDetailHasRecords) {
    master->OnDetailHasRecords(master, ARecordIndex, hasRecords, keys, detail->EffectiveDetailLinkFieldNames(),
                               ARelationIndex);
    return hasRecords;
  }
  // Grid-mode or SQL-mode details cannot be checked cheaply, so they are reported as having
  // records.
  if (detail->IsGridMode() || detail->DataModeController()->DetailInSQLMode) return true;
  TDataSet* dataSet = detail->DataSet();
  if (!dataSet || !dataSet->Active()) return false;
  TcxDBDataProvider* provider = detail->DBProvider();
  // The detail's data set is searched with changes locked and its position saved, so the look-up
  // leaves its cursor where it was.
  provider->LockDataChanged();
  // Mended: the lock ends after the look-up, so that an error of the data
  // links and handlers it runs reaches the caller.
  LockScope unlock([provider] { provider->UnlockDataChanged(); },
                         [provider] { provider->UnlockDataChangedQuiet(); });
  provider->SavePosition();
  hasRecords = dataSet->Locate(detail->EffectiveDetailLinkFieldNames(), keys, {});
  provider->RestorePosition();
  unlock.Close();
  return hasRecords;
}

void TcxDBDataProvider::SetDataSetCurrent(bool Value) {
  if (FDataSetCurrent == Value) return;
  TcxDBDataController* dc = DBDataController();
  if (Value) {
    // The other clones of the same level on the data set give up theirs.
    for (TcxDBDataProvider* provider : Providers()) {
      TcxDBDataController* other = provider->DBDataController();
      // Only other providers of this detail level on the same data set qualify, and only those not
      // already synchronizing focus.
      if (provider->DataSet() != DataSet() || !IsSameDetailLevel(other, dc) || other->InFocusSync()) continue;
      // In-focus-sync marks the other controller while its focus is cleared, so its own hooks do
      // not claim the data set back. The ScopeExit clears the mark.
      other->SetInFocusSync(true);
      ScopeExit done([other] { other->SetInFocusSync(false); });
      provider->FDataSetCurrent = false;
      // The other clones lose their focused row, since the data set now shows this clone's rows.
      if (provider != this) other->ChangeFocusedRowIndex(-1);
    }
  }
  FDataSetCurrent = Value;
  dc->DataSetCurrentHook();
}

void TcxDBDataController::SetMasterRelation(TcxCustomDataRelation* ARelation, Integer AMasterRecordIndex) {
  // The relation and the master key change inside one controller update.
  data::ControllerUpdate update(this);
  TcxCustomDataController::SetMasterRelation(ARelation, AMasterRecordIndex);
  auto* relation = dynamic_cast<TcxDBDataRelation*>(ARelation);
  // A relation that is not a DB relation, or master record -1, leaves the master key unchanged.
  if (!relation || AMasterRecordIndex == -1) return;
  FMasterKeyValues = relation->KeyValues(AMasterRecordIndex);
  // The structure is rebuilt, which reloads the detail for the new key.
  StructureChanged();
}

bool TcxDBDataController::IsDetailQueryStale() {
  if (!IsDetailMode() || !FDataModeController->DetailInSQLMode) return false;
  // A SQL-mode detail without synchronization is always stale.
  if (!FDataModeController->DetailSynchronization) return true;
  TDataSet* dataSet = DataSet();
  // A detail that owns the data set, has no master key or has a closed data set is not stale.
  if (DBProvider()->IsDataSetCurrent() || VarIsEmpty(FMasterKeyValues) || !dataSet || !dataSet->Active()) return false;
  // Otherwise the link field values of the current row must equal the master key.
  return !VariantsCompareEqual(ReadFieldListValues(dataSet, *DetailLinkFields()), FMasterKeyValues);
}

void TcxDBDataController::CheckDetailQuery() {
  if (!IsDetailMode() || !FDataModeController->DetailInSQLMode || VarIsEmpty(FMasterKeyValues)) return;
  // A query already opened for this key is left as it is.
  if (FDataModeController->IsDetailCurrentQuery(EffectiveDetailLinkFieldNames(), FMasterKeyValues)) return;
  TcxDBDataProvider* provider = DBProvider();
  // Data changes are locked, so the reopen reaches no views until the lock ends.
  provider->LockDataChanged();
  // Mended: the lock ends after the reopening, so that an error of the data
  // links and handlers it runs reaches the caller.
  LockScope unlock([provider] { provider->UnlockDataChanged(); },
                         [provider] { provider->UnlockDataChangedQuiet(); });
  {
    // The flag tells binding and RebindCloneFields that a reopen runs, and the ScopeExit clears
    // it.
    FDetailQueryReopening = true;
    ScopeExit reopened([this] { FDetailQueryReopening = false; });
    // The provider's First reopens or locates for the master key.
    provider->First();
    // Save and restore at once leave the cursor on the first detail row with the window lined up,
    // and the source record becomes 0.
    provider->SavePosition();
    provider->RestorePosition();
    provider->SetSourceRecordIndex(0);
  }
  unlock.Close();
}

void TcxDBDataController::ReopenDetailHook() {
  // Only synchronized details check their query.
  if (IsDetailMode() && FDataModeController->DetailSynchronization) CheckDetailQuery();
}

void TcxDBDataController::FocusedRowChangedHook(Integer APrevFocusedRowIndex, Integer AFocusedRowIndex) {
  TcxCustomDataController::FocusedRowChangedHook(APrevFocusedRowIndex, AFocusedRowIndex);
  // Only a detail with a focused record claims the data set, and never from within its own focus
  // sync.
  if (!IsDetailMode() || GetFocusedRecordIndex() < 0 || FInFocusSync) return;
  FInFocusSync = true;
  ScopeExit done([this] { FInFocusSync = false; });
  DBProvider()->SetDataSetCurrent(true);
}

void TcxDBDataProvider::DeleteSelection() {
  TDataSet* dataSet = DataSet();
  if (!IsGridMode() || !dataSet) {
    TcxCustomDataProvider::DeleteSelection();
    return;
  }
  TcxDBDataSelection* selection = DBDataController()->DBSelection();
  // Mended: the controls come back on after the deletes, where an error of
  // the handlers they reach gets to the caller.
  auto controls = ControlsOff(dataSet);
  // Selected records are deleted from the last bookmark to the first, each found by its bookmark
  // and its entry removed right after.
  for (Integer i = static_cast<Integer>(selection->Bookmarks.size()) - 1; i >= 0; --i) {
    dataSet->SetBookmark(selection->Bookmarks[static_cast<size_t>(i)]);
    dataSet->Delete();
    selection->Delete(i);
  }
  controls.Close();
}

bool TcxDBDataController::FocusSelectedRow(Integer ASelectedIndex) {
  if (!IsGridMode()) return TcxCustomDataController::FocusSelectedRow(ASelectedIndex);
  TDataSet* dataSet = DataSet();
  if (!dataSet) return false;
  // SelectedBookmark throws outside grid mode, and its index is checked by at().
  dataSet->SetBookmark(SelectedBookmark(ASelectedIndex));
  return true;
}

void TcxDBDataController::ForEachRow(bool ASelectedOnly, const TcxDataControllerEachRowProc& AProc, void* AData) {
  TDataSet* dataSet = DataSet();
  if (!IsGridMode() || !dataSet) {
    TcxCustomDataController::ForEachRow(ASelectedOnly, AProc, AData);
    return;
  }
  // Each visit reports the focused row, which in grid mode is the data set's current record.
  auto visitFocused = [&] {
    const Integer row = GetFocusedRowIndex();
    if (row >= 0 && row < GetRowCount()) AProc(AData, row, GetRowInfo(row));
  };
  if (ASelectedOnly && IsSingleSelection()) {
    visitFocused();
    return;
  }
  if (ASelectedOnly) {
    // The bookmarks are copied first, since a callback can change the selection.
    const std::vector<std::string> bookmarks = DBSelection()->Bookmarks;
    for (const std::string& bookmark : bookmarks) {
      dataSet->SetBookmark(bookmark);
      visitFocused();
    }
    return;
  }
  // Every record of the data set is visited by walking the cursor, and the walk leaves the cursor
  // at EOF.
  for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) visitFocused();
}
