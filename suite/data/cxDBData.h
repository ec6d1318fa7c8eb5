// The data controller bound to a data set: records come from a TDataSet
// reached through a TDataSource. The link hears the data set's notices and
// turns them into the provider's and the controller's notices; the provider
// answers for the data set's state, moves its cursor, loads every record or,
// in grid mode, the window of the link's buffer; data fields bind to the
// data set's fields by name; the filter can be pushed into the data set; a
// summary item can sum a data-set field by name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/DataSource.h"
#include "platform/rtl/Delegates.h"
#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDBDataUtils.h"
#include "suite/data/cxDataFilterCriteria.h"
#include "suite/data/cxDataFocusing.h"
#include "suite/data/cxDataProvider.h"
#include "suite/data/cxDataRelations.h"
#include "suite/data/cxDataSummary.h"

class TDataSet;
class TField;
class TcxDBDataController;
class TcxDBDataProvider;

// --- the link -------------------------------------------------------------------

class TcxDBDataLink : public TDataLink {
  VXN_DECLARE_CLASS(TcxDBDataLink)

 public:
  // A visual-control link: disabling the data set's controls mutes it.
  explicit TcxDBDataLink(TcxDBDataProvider* AProvider);

  void DataEvent(TDataEvent Event, NativeInt Info) override;
  // A new controller record for the data set's insert: appended at the end
  // of data unless the provider's own insert started it.
  void StartSourceInsert();
  // The controls' pending values go to the data set.
  void HandleUpdateData();

  TcxDBDataProvider* Provider() const { return FProvider; }
  bool LayoutPending() const { return FLayoutPending; }
  bool PreventLayoutChange = false;

 protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled(Integer Distance) override;
  void EditingChanged() override;
  void FocusControl(TField** Field) override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;
  void UpdateData() override;

 private:
  TcxDBDataController* Controller() const;
  // The data-set-changed handling without the pending-layout check.
  void HandleDataSetChange();

  bool FLayoutPending = false;
  TcxDBDataProvider* FProvider;
};

// --- data modes -------------------------------------------------------------------

using TcxDBDataModeControllerDetailFirstEvent =
    TDelegate<void(TObject* Sender, TDataSet* ADataSet, const std::string& AMasterDetailKeyFieldNames,
                   const Variant& AMasterDetailKeyValues, bool& AReopened)>;
using TcxDBDataModeControllerDetailIsCurrentQueryEvent =
    TDelegate<bool(TObject* Sender, TDataSet* ADataSet, const std::string& AMasterDetailKeyFieldNames,
                   const Variant& AMasterDetailKeyValues)>;

class TcxDBDataModeController : public TPersistent {
  VXN_DECLARE_CLASS(TcxDBDataModeController)

 public:
  using TOwnerClass = TcxDBDataController;
  explicit TcxDBDataModeController(TcxDBDataController* AController) : FController(AController) {}

  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;

  virtual bool IsDetailCurrentQuery(const std::string& AKeyFieldNames, const Variant& AKeyValues);
  virtual void DoDetailFirst(const std::string& AKeyFieldNames, const Variant& AKeyValues, bool& AReopened);

  bool DetailInSQLMode = false;
  bool DetailSynchronization = true;
  bool InsertSynchronization = true;
  bool GridMode() const { return FGridMode; }
  void SetGridMode(bool Value);
  Integer GridModeBufferCount() const { return FGridModeBufferCount; }
  // A negative count is stored as 0 (the controller's default window).
  void SetGridModeBufferCount(Integer Value);
  bool SmartRefresh() const { return FSmartRefresh; }
  void SetSmartRefresh(bool Value);
  bool SyncMode() const { return FSyncMode; }
  void SetSyncMode(bool Value);
  bool GetDetailInSQLMode() const { return DetailInSQLMode; }
  void SetDetailInSQLMode(bool Value) { DetailInSQLMode = Value; }

  TcxDBDataModeControllerDetailFirstEvent OnDetailFirst;
  TcxDBDataModeControllerDetailIsCurrentQueryEvent OnDetailIsCurrentQuery;

  TcxDBDataController* Controller() const { return FController; }

 private:
  TcxDBDataController* FController;
  bool FGridMode = false;
  Integer FGridModeBufferCount = 0;
  bool FSmartRefresh = false;
  bool FSyncMode = true;
};

// Shows a detail data set the rows of one master record: by its query
// parameters (a published "Params") or by locating.
class TcxDBProviderDetailFilterAdapter : public TcxDBAdapterItem {
  VXN_DECLARE_CLASS(TcxDBProviderDetailFilterAdapter)

 public:
  virtual bool IsCurrentQuery(TDataSet* ADataSet, const std::string& AKeyFieldNames, const Variant& AKeyValues);
  virtual void ReopenQuery(TDataSet* ADataSet, const std::string& AKeyFieldNames, bool& AReopened,
                           const Variant& AKeyValues);
  virtual void LocateDetail(TDataSet* ADataSet, const std::string& AKeyFieldNames, bool& AReopened, bool ASQLMode,
                            const Variant& AKeyValues);
};

// --- the provider -----------------------------------------------------------------

// The data-set fields the controller itself filled while it set up a new
// record: they do not count as the user's changes.
class TcxDBDataAssignedFields : public TObject {
  VXN_DECLARE_CLASS(TcxDBDataAssignedFields)

 public:
  void AddField(TField* AField);
  void AddFields(const std::vector<TField*>& AFields);
  void AddFieldsByNames(TDataSet* ADataSet, const std::string& ANames);
  void ClearFields() { FFields.clear(); }
  bool IsEmpty() const { return FFields.empty(); }
  bool Contains(TField* AField) const;

 private:
  std::vector<TField*> FFields;
};

// Where the data set stood: its bookmark, its row in the link's window and
// its ends.
struct TcxDBDataProviderSavePosInfo {
  std::string Bookmark;
  Integer ActiveRecord = 0;
  bool Bof = false;
  bool Eof = false;
};

class TcxDBDataProvider : public TcxCustomDataProvider {
  VXN_DECLARE_CLASS(TcxDBDataProvider)

 public:
  explicit TcxDBDataProvider(TcxCustomDataController* AController);
  ~TcxDBDataProvider() override;

  // --- state --------------------------------------------------------------------
  bool IsCustomDataSourceSupported() override { return false; }
  bool IsGridMode() override;
  bool IsActive() override;
  bool IsActiveDataSource() override;
  bool HasFields() override;
  bool IsOtherInsert() override;
  bool IsSyncMode() override;
  bool IsBOF() override;
  bool IsEOF() override;
  bool IsEditing() override;
  bool IsInserting() override;
  bool IsModified() override;
  bool IsGridModeUpdating() override { return IsGridMode() && FGridModeUpdating; }
  bool CanModify() override;
  TClass GetValueDefReaderClass() override;
  Integer GetSourceRecordIndex() override;
  virtual bool IsDataSetModified();
  virtual bool IsBookmarkValid(const std::string& ABookmark);
  virtual Integer CompareBookmarks(const std::string& A, const std::string& B);
  bool IsUniDirectional();
  bool IsDataSetCurrentForDetail();
  bool IsKeyNavigation();
  // The data set's inserts show in this controller.
  bool IsSyncInsert();
  bool IsSmartRefresh();
  // Another provider on the data set holds it (this one hears of its
  // change once that one has loaded).
  bool IsLockedByOtherLink();
  // A change of the data set that only moves this provider's record.
  bool IsSourceChangeMuted();
  // Each waiting provider hears of a data-set change, last first.
  void NotifyListeners();
  bool IsNotifyingListeners() const { return FInNotify; }

  // --- navigation -----------------------------------------------------------------
  void First() override;
  void Prior() override;
  void Next() override;
  void Last() override;
  void MoveBy(Integer ADistance) override;
  void Scroll(Integer ADistance) override;
  void SavePosition() override;
  // Mended: a database error while the data set goes back to the saved
  // position reaches the caller instead of being swallowed.
  void RestorePosition() override;
  void RecordAppended(Integer ARecordIndex) override;
  // The grid-mode incremental search over the data set's records.
  bool LocateByDisplayText(const std::string& AText, bool AForward, bool AIsNext);

  // --- locking and notices ---------------------------------------------------------
  void BeginLocate() override;
  void LockDataChanged() override;
  void UnlockDataChangedQuiet() override;
  void UnlockDataChanged() override;
  void ActiveChanged(bool AActive) override;
  // The data set's cursor moved by ADistance records (0: it changed place).
  void SourceRecordChangedBy(Integer ADistance);
  void StructureChanged(bool AActive) override;
  virtual void FieldValueChanged(TField* AField);
  // An edit of the data set ends while a pending insert may be cancelled.
  void MarkPostLocate();
  bool PostLocate() const { return FPostLocate; }
  void ClearPostLocate() { FPostLocate = false; }

  // --- editing through the data set ---------------------------------------------------
  bool CanDelete() override;
  void Edit() override;
  bool InitEditing(Integer ARecordIndex) override;
  void Append() override;
  void Insert() override;
  void Post() override;
  void Cancel() override;
  // Cancels the data set's edit; a detail whose data set left its rows goes
  // back to the record before the new one.
  virtual bool CancelDataSet();
  void UpdateData() override;
  Variant GetEditValue(Integer ARecordIndex, TcxCustomDataField* AField, TcxDataEditValueSource ASource) override;
  bool SetEditValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue,
                    TcxDataEditValueSource ASource) override;
  void AssignItemValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue) override;
  void InitNewRecord(Integer ARecordIndex, const std::vector<Variant>& AGroupingValues) override;
  void DeleteFocusedRecord(Integer ARecordIndex) override;
  void DeleteRecords(std::vector<Integer> ARecordIndexes) override;
  // In grid mode the records of the selected bookmarks, from the last one.
  void DeleteSelection() override;
  void EndDeleting() override;
  // Runs an insert or append of the data set, ending a running edit first.
  void RunInsertOperation(const std::function<void()>& AOperation);
  // Smart refresh: the edited record is read again, takes its generated key
  // or leaves the store when its key changed.
  void RefreshUpdatedRecord();
  void ResetUpdatingRecord();
  // Whether a master record has detail rows in the relation's detail data set.
  bool HasDetailRecords(Integer ARecordIndex, Integer ARelationIndex) override;
  // This detail's rows are the ones its data set shows now; the other clones
  // of the relation on the data set lose their claim and their focus.
  void SetDataSetCurrent(bool Value);
  // Some provider on the data set is initialising an edit.
  bool IsAnyInitEditing();
  // A locked provider of a detail controller shares the data set.
  bool IsDetailLockedOnDataSet();
  TcxDBDataAssignedFields* AssignedFields() const { return FAssignedFields.get(); }
  Integer UpdatingRecordIndex() const { return FUpdatingRecordIndex; }
  void SetUpdatingRecord(Integer ARecordIndex, bool AIsInsert) {
    FUpdatingRecordIndex = ARecordIndex;
    FUpdatingIsInsert = AIsInsert;
  }
  bool UpdatingIsInsert() const { return FUpdatingIsInsert; }
  Integer UpdatingNewRecordIndex() const { return FUpdatingNewRecordIndex; }
  void SetUpdatingNewRecordIndex(Integer Value) { FUpdatingNewRecordIndex = Value; }
  Integer UpdatingPrevFocusedRecordIndex() const { return FUpdatingPrevFocusedRecordIndex; }
  void SetUpdatingPrevFocusedRecordIndex(Integer Value) { FUpdatingPrevFocusedRecordIndex = Value; }

  // --- grid mode ---------------------------------------------------------------------
  // The window's size: the count, or the controller's default for 0.
  Integer GridModeBufferSize();
  void LoadGridModeBuffer() override;
  void UpdateGridModeBuffer();
  std::string GetGridModeDisplayText(Integer ARecordIndex, TcxCustomDataField* AField) override;
  Variant GetGridModeValue(Integer ARecordIndex, TcxCustomDataField* AField) override;

  // --- binding ---------------------------------------------------------------------
  TcxDBDataLink* DataLink() const { return FDataLink.get(); }
  TDataSet* DataSet() const;
  TDataSource* DataSource() const { return FDataLink ? FDataLink->DataSource() : nullptr; }
  void AssignDataSource(TDataSource* Value);
  TcxDBDataController* DBDataController() const;
  Integer SourceRecordIndex() const { return FSourceRecordIndex; }
  void SetSourceRecordIndex(Integer Value) { FSourceRecordIndex = Value; }
  const TcxDBDataProviderSavePosInfo& SavePosInfo() const { return FSavePosInfo; }
  bool InFirst() const { return FInFirst; }
  bool InInsert() const { return FInInsert; }
  bool InsertOnActivation() const { return FInsertOnActivation; }
  void SetInsertOnActivation(bool Value) { FInsertOnActivation = Value; }
  bool InInitEditing() const { return FInInitEditing; }
  bool InsertOperation() const { return FInsertOperation; }
  bool InsertingRecord() const { return FInsertingRecord; }
  void SetInsertingRecord(bool Value) { FInsertingRecord = Value; }
  bool GridModeUpdatingFlag() const { return FGridModeUpdating; }
  void SetGridModeUpdating(bool Value) { FGridModeUpdating = Value; }
  bool IsDataSetCurrent() const { return FDataSetCurrent; }
  void SetDataSetCurrentFlag(bool Value) { FDataSetCurrent = Value; }
  bool IncrementalSearching() const { return FIncrementalSearching; }
  void SetActiveChanging(bool Value) { FSourceActivating = Value; }
  bool ActiveChanging() const { return FSourceActivating; }
  void SetFieldsRecreated() { FFieldsRecreated = true; }

 private:
  // Whether the data set's current record matches the search text.
  bool CurrentRecordMatches(const std::string& AText);

  std::unique_ptr<TcxDBDataAssignedFields> FAssignedFields;
  std::unique_ptr<TcxDBDataLink> FDataLink;
  std::vector<TcxDBDataProvider*> FListeners;
  bool FInNotify = false;
  bool FInInitEditing = false;
  bool FInsertOnActivation = false;
  bool FIncrementalSearching = false;
  bool FInFirst = false;
  bool FInInsert = false;
  bool FInsertOperation = false;
  bool FInsertingRecord = false;
  bool FGridModeUpdating = false;
  bool FDataSetCurrent = false;
  bool FPostLocate = false;
  Integer FSourceRecordIndex = 0;
  TcxDBDataProviderSavePosInfo FSavePosInfo;
  bool FSavedRecordFound = false;
  Integer FUpdatingPrevFocusedRecordIndex = -1;
  Integer FUpdatingRecordIndex = cxNullEditingRecordIndex;
  bool FUpdatingIsInsert = false;
  Integer FUpdatingNewRecordIndex = -1;
};

// Every data-set provider of the program, in creation order.
const std::vector<TcxDBDataProvider*>& ProviderList();

// --- fields -----------------------------------------------------------------------

class TcxDBDataField : public TcxCustomDataField {
  VXN_DECLARE_CLASS(TcxDBDataField)

 public:
  using TcxCustomDataField::TcxCustomDataField;
  // Leaves its parent and frees its sub-fields.
  ~TcxDBDataField() override;

  void TakeOverValueDef(TcxCustomDataField* ASource) override;
  void ComponentRemoved(TComponent* AComponent) override;
  bool CanModify(TcxDataEditValueSource AEditValueSource) override;
  bool CanModifyUnbound() override;
  bool IsInternalField() const override;

  // A reference field answers the referenced field's data-set field and
  // sub-fields.
  TField* Field() const;
  const std::string& FieldName() const { return FFieldName; }
  void SetFieldNameValue(const std::string& Value) { FFieldName = Value; }
  bool IsLookup() const;
  bool IsCurrency() const { return FIsCurrency; }
  Integer SubFieldCount() const;
  TcxDBDataField* SubFields(Integer AIndex) const;
  TcxDBDataField* ParentField() const { return FParentField; }
  // A child that already has another parent is refused.
  void AddSubField(TcxDBDataField* AChild);
  void RemoveSubField(TcxDBDataField* AChild);
  void ClearSubFields();
  // Binds to a data-set field (a destroying one counts as none); a new one
  // is watched for its removal and the sub-fields are dropped.
  void BindTField(TField* AField);
  // Settings that follow the data-set field: text storage, value type and
  // the currency flag, repeated until nothing changes.
  void UpdateValueType(TField* AField);

 private:
  TcxDBDataField* Target() const;

  TField* FField = nullptr;
  std::string FFieldName;
  std::vector<TcxDBDataField*> FSubFields;  // fields of the controller's list
  bool FIsCurrency = false;
  TcxDBDataField* FParentField = nullptr;
};

// The field's sub-fields, or the field itself when it has none.
void ExpandFieldList(TcxDBDataField* AField, std::vector<TcxCustomDataField*>& AList);

// Reads one record of the data set: display texts and values of the bound
// data-set fields.
class TcxValueDefDBReader : public TcxValueDefReader {
  VXN_DECLARE_CLASS(TcxValueDefDBReader)

 public:
  std::string SupplyText(TcxValueDef* AValueDef) override;
  Variant SupplyValue(TcxValueDef* AValueDef) override;
  bool SkipsValueDef(TcxValueDef* AValueDef) override;
};

// --- relations, filter and summary items ---------------------------------------------

class TcxDBDataRelation : public TcxCustomDataRelation {
  VXN_DECLARE_CLASS(TcxDBDataRelation)

 public:
  using TcxCustomDataRelation::TcxCustomDataRelation;
  ~TcxDBDataRelation() override;

  void ItemFieldRemoved(TcxCustomDataField* AField) override;
  virtual bool HasLinkFields();
  std::string DetailLinkFieldNames() const;
  std::string MasterLinkFieldNames() const;
  std::vector<TcxCustomDataField*> MasterKeyFieldList() const;
  // The master record's key over the master key fields (Empty without link
  // fields).
  Variant KeyValues(Integer AMasterRecordIndex);
  TcxDBDataField*& MasterKeyField() { return FMasterKeyField; }

 private:
  TcxDBDataController* DetailController() const;
  TcxDBDataField* FMasterKeyField = nullptr;
};

class TcxDBDataFilterCriteriaItem : public TcxDataFilterCriteriaItem {
  VXN_DECLARE_CLASS(TcxDBDataFilterCriteriaItem)

 public:
  // Chooses its operator again, now that the data set can be asked.
  TcxDBDataFilterCriteriaItem(TcxFilterCriteriaItemList* AParent, const std::string& ADisplayValue,
                              const Variant& AValue, TcxFilterOperatorKind AOperatorKind, TObject* AItemLink);
  TClass OperatorClass() override;
};

class TcxDBDataFilterCriteria;
using TcxDBDataFilterBeforeChangeEvent =
    TDelegate<void(TcxDBDataFilterCriteria* Sender, TDataSet* ADataSet, const std::string& AFilterText)>;
using TcxDBDataFilterFormatFilterTextValueEvent =
    TDelegate<void(TcxDBDataFilterCriteria* Sender, const Variant& AValue, std::string& ADisplayValue)>;

class TcxDBDataFilterCriteria : public TcxDataFilterCriteria {
  VXN_DECLARE_CLASS(TcxDBDataFilterCriteria)

 public:
  using TcxDataFilterCriteria::TcxDataFilterCriteria;

  void Assign(TPersistent* Source) override;
  void AssignEvents(TPersistent* Source) override;
  void RestoreDefaults() override;
  void DoChanged() override;
  bool IsFiltering() override;
  void ValueTextHook(TcxFilterCriteriaItem* AItem, const Variant& AValue, std::string& AText) override;
  TClass CriteriaItemClass() const override { return TcxDBDataFilterCriteriaItem::StaticClass(); }
  TcxFilterCriteriaItem* CreateCriteriaItem(TcxFilterCriteriaItemList* AParent, const std::string& ADisplayValue,
                                            const Variant& AValue, TcxFilterOperatorKind AOperatorKind,
                                            TObject* AItemLink) override;
  // The filter goes into the data set (not with smart refresh).
  bool IsDataSetFiltering();

  bool AutoDataSetFilter() const { return FAutoDataSetFilter; }
  void SetAutoDataSetFilter(bool Value);
  bool IgnoreOrigin() const { return FIgnoreOrigin; }
  void SetIgnoreOrigin(bool Value);

  TcxDBDataFilterBeforeChangeEvent OnBeforeChange;
  TcxDBDataFilterFormatFilterTextValueEvent OnFormatFilterTextValue;

 private:
  TcxDBDataController* DBController() const;
  void InCriteriaUpdate(const std::function<void()>& AChange);
  // Sets the data set's filter from the criteria; the expression is built
  // before anything is set.
  void ApplyDataSetFilter(TDataSet* ADataSet);

  bool FAutoDataSetFilter = false;
  bool FIgnoreOrigin = true;
};

class TcxDBDataSummaryItem : public TcxDataSummaryItem {
  VXN_DECLARE_CLASS(TcxDBDataSummaryItem)

 public:
  using TcxDataSummaryItem::TcxDataSummaryItem;
  ~TcxDBDataSummaryItem() override;
  void Assign(TPersistent* Source) override;
  bool IsCurrencyType(TVarType AVarType) override;
  TcxCustomDataField* Field() override;

  const std::string& FieldName() const { return FFieldName; }
  void SetFieldName(const std::string& Value);

 private:
  TcxDBDataController* DBController();
  TcxDBDataField* FDataField = nullptr;
  std::string FFieldName;
};

// --- grid-mode selection ---------------------------------------------------------------

// In grid mode the multiple selection is kept as the data set's bookmarks,
// in data-set order, beside the selection's entries (one per bookmark);
// outside grid mode it is the plain selection.
class TcxDBDataSelection : public TcxDataSelection {
  VXN_DECLARE_CLASS(TcxDBDataSelection)

 public:
  using TcxDataSelection::TcxDataSelection;

  void ClearAnchor() override;
  void InsertEntry(Integer AIndex, Integer ARowIndex, Integer ALevel, Integer ARecordIndex) override;
  void ClearEntries() override;
  void DeleteEntry(Integer AIndex) override;
  bool FindRow(Integer ARowIndex, Integer& AIndex) const override;

  // The bookmark of a row of the window (empty outside grid mode).
  std::string RowBookmark(Integer ARowIndex) const;
  Integer CompareBookmarks(const std::string& A, const std::string& B) const;
  // Binary search: True with the position, else False with the insertion place.
  bool FindBookmark(const std::string& ABookmark, Integer& APosition) const;
  // As many entries as bookmarks.
  void SyncItemsWithBookmarks();
  // Entries whose bookmark is empty or no longer valid go; answers whether
  // any went.
  bool DropInvalidBookmarks();
  // Every record of the data set that may be selected.
  void SelectAllRecords();
  // The records from the anchor to the bookmark.
  void SelectRange(const std::string& ABookmark, bool AKeepSelection);

  std::string AnchorBookmark;
  std::vector<std::string> Bookmarks;

 private:
  TcxDBDataController* DBController() const;
  // The bookmark part applies: grid mode, and not inside a select-all.
  bool KeepsBookmarks() const;
  bool FSelectingAll = false;
};

// --- the controller ---------------------------------------------------------------------

class TcxDBDataController : public TcxCustomDataController {
  VXN_DECLARE_CLASS(TcxDBDataController)

 public:
  using TcxCustomDataController::TcxCustomDataController;
  ~TcxDBDataController() override;

  void Construct() override;
  void Assign(TPersistent* Source) override;

  // --- factories --------------------------------------------------------------------
  TClass GetDataProviderClass() override { return TcxDBDataProvider::StaticClass(); }
  TClass GetDataSelectionClass() override { return TcxDBDataSelection::StaticClass(); }
  TClass GetFieldClass() override { return TcxDBDataField::StaticClass(); }
  TClass GetFilterCriteriaClass() override { return TcxDBDataFilterCriteria::StaticClass(); }
  TClass GetRelationClass() override { return TcxDBDataRelation::StaticClass(); }
  TClass GetSummaryItemClass() override { return TcxDBDataSummaryItem::StaticClass(); }
  virtual Integer DefaultGridModeBufferCount() { return 100; }

  // --- binding ----------------------------------------------------------------------
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* Value);
  TDataSet* DataSet() const;
  TcxDBDataModeController* DataModeController() const { return FDataModeController.get(); }
  void SetDataModeController(TcxDBDataModeController* Value) { FDataModeController->Assign(Value); }
  TcxDBDataProvider* DBProvider() const { return static_cast<TcxDBDataProvider*>(Provider()); }
  const std::string& KeyFieldNames() const { return FKeyFieldNames; }
  void SetKeyFieldNames(const std::string& Value);
  const std::string& DetailLinkFieldNames() const { return FDetailLinkFieldNames; }
  void SetDetailLinkFieldNames(const std::string& Value);
  const std::string& MasterLinkFieldNames() const { return FMasterLinkFieldNames; }
  void SetMasterLinkFieldNames(const std::string& Value);
  // The detail link names, only when master link names exist too.
  std::string EffectiveDetailLinkFieldNames() const;
  TcxDBDataField* KeyField() const { return FKeyField; }

  std::string DataFieldName(Integer AItemIndex);
  void SetDataFieldName(Integer AItemIndex, const std::string& Value);
  TField* ItemField(Integer AItemIndex);
  void AssignFieldNames(TcxDBDataField* AField, const std::string& ANames, bool AForLookupKeys);
  void BindField(TcxDBDataField* AField, bool ALookupSubFieldsOnly);
  void BindLookupSubFields();
  // Non-empty names make (or rename) an internal field; empty names free it.
  void SetLinkFieldNames(const std::string& ANames, TcxDBDataField*& AField);
  // Drops every field's binding (the data set's default fields go).
  void UnbindFields();

  // --- overrides ----------------------------------------------------------------------
  void LoadData() override;
  // Each loaded record: the provider learns which one the data set is on.
  void RecordAppended(Integer ARecordIndex) override { DBProvider()->RecordAppended(ARecordIndex); }
  bool NeedsStructureRefresh() override { return true; }
  void UpdateFieldHook(TcxCustomDataField* AField) override;
  void UpdateFields() override;
  void OwnerLoaded() override;
  void DataSourceChanged() override;
  void ForwardComponentRemoval(TComponent* AComponent) override;
  void RelationsChanged(TcxCustomDataRelation* ARelation) override;
  bool IsProviderField(TcxCustomDataField* AField) override;
  void ChangeValueTypeClass(Integer AItemIndex, TcxValueTypeClass AValueTypeClass) override;
  bool GetItemStoresText(Integer AItemIndex) override;
  Variant GetGroupingValue(Integer ARecordIndex, TcxCustomDataField* AField) override;
  Variant GetFilterValue(Integer ARecordIndex, TcxCustomDataField* AField) override;
  std::string GetItemFieldName(TObject* AItem) override;
  Integer ActiveRecordIndex() override;
  bool IsSummaryDeferred() override;
  bool IsExternallyLocked() override;
  bool IsSmartRefresh() override;
  void RefreshSourceHook() override;
  void BeginReadLocateRecord() override { FDataSetRead = true; }
  void EndReadLocateRecord() override { FDataSetRead = false; }
  bool FindInGridMode(const std::string& AText, bool AForward, bool AIsNext) override;
  bool ExecuteAction(TObject* AAction) override;
  bool UpdateAction(TObject* AAction) override;
  void FillKeyFieldList(std::vector<TcxCustomDataField*>& AFields) override;
  bool SupportsKeys() override;
  void LoadDataHook() override;

  // --- keys, locate and the data set's position ------------------------------------------
  Variant GetRecordId(Integer ARecordIndex) override;
  // The key fields' data-set fields ("Key Field not found" for one without).
  void KeyDataSetFields(std::vector<TField*>& AList);
  // The key of the data set's current record.
  Variant DataSetKeyValues();
  // The store record holding the key; -1 when none.
  Integer FindRecordByKey(const Variant& AKey);
  // The store record holding the data set's current key.
  virtual Integer FindRecordOfDataSetKey();
  // Focuses the record of the key (no focus when none has it).
  bool LocateByKey(const Variant& AKey);
  // Moves the data set to the record.
  virtual bool LocateRecordInDataSet(Integer ARecordIndex);
  // The focus follows the data set's current key.
  void SyncFocusWithDataSet();
  Integer DataSetRecordCount();
  Integer DataSetRecNo();
  void SetDataSetRecNo(Integer Value);
  bool IsDataSetSequenced();
  // Reads the data set's current record into the store record.
  void RereadRecord(Integer ARecordIndex);

  // --- bookmarks, focus and editing ---------------------------------------------------------
  bool SaveBookmark() override;
  void GotoBookmark() override;
  void ClearBookmark() override;
  bool IsBookmarkAvailable() override;
  bool IsBookmarkRow(Integer ARowIndex) override;
  bool IsBookmarkLost(Integer ARecordIndex) override;
  void ResetFocus() override;
  bool CanFocusRecord(Integer ARecordIndex) override;
  bool CanChangeDetailExpanding(Integer ARecordIndex, bool AExpanded) override;
  bool CanLeaveEditedRow() override;
  void EnsureBrowseMode() override;
  void ShiftDetailsAfterDelete(Integer ARecordIndex) override;
  const std::string& GridModeBookmark() const { return FGridModeBookmark; }

  // --- master-detail -----------------------------------------------------------------------------
  // A clone takes its master record's key values and loads its rows.
  void SetMasterRelation(TcxCustomDataRelation* ARelation, Integer AMasterRecordIndex) override;
  // A detail in SQL mode whose data set shows another master's rows.
  bool IsDetailQueryStale();
  // Reopens the detail query when its parameters are not the master's key.
  void CheckDetailQuery();
  void ReopenDetailHook() override;
  void FocusedRowChangedHook(Integer APrevFocusedRowIndex, Integer AFocusedRowIndex) override;
  bool InFocusSync() const { return FInFocusSync; }
  void SetInFocusSync(bool Value) { FInFocusSync = Value; }
  // Decides whether a master record has detail rows (Sender, master record,
  // answer, key values, the detail's link names, relation index).
  using TDetailHasRecordsEvent = TDelegate<void(TcxDBDataController* Sender, Integer AMasterRecordIndex,
                                                bool& AHasRecords, const Variant& AKeyValues,
                                                const std::string& ADetailKeyFieldNames, Integer ARelationIndex)>;
  TDetailHasRecordsEvent OnDetailHasRecords;

  // --- grid-mode selection --------------------------------------------------------------------
  TcxDBDataSelection* DBSelection() const;
  void SelectAll() override;
  void SetSelectionAnchor(Integer ARowIndex) override;
  void SelectFromAnchor(Integer ARowIndex, bool AKeepSelection) override;
  bool IsSelectionAnchorSet() override;
  Integer GetSelectionAnchorRowIndex() override;
  Integer GetSelectedRowIndex(Integer AIndex) override;
  Variant RecordIndexToKey(Integer ARecordIndex) override;
  // "DataController not in GridMode" outside grid mode.
  // In grid mode the data set moves to the selected bookmark.
  bool FocusSelectedRow(Integer ASelectedIndex) override;
  // In grid mode the data set walks the selected bookmarks (or all its
  // records) and the callback gets the focused row at each.
  void ForEachRow(bool ASelectedOnly, const TcxDataControllerEachRowProc& AProc, void* AData) override;
  std::string GetAnchorBookmark();
  std::string SelectedBookmark(Integer AIndex);

  // Reloads the grid-mode window (its size changed).
  void RefreshGridModeBuffer();
  // Raises the layout notice.
  virtual void LayoutChangedNotice() { Change({dcnLayout}); }
  virtual void GridModeScrollHook() {}
  virtual void DataSourceChangedHook() {}
  // The data set became current for this detail.
  virtual void DataSetCurrentHook() {}
  // A new record of the data set was set up by the controller.
  virtual void NewRecordHook() {}

  bool DataSetRead() const { return FDataSetRead; }
  void SetDataSetRead(bool Value) { FDataSetRead = Value; }
  bool StructureKnown() const { return FStructureKnown; }
  void SetStructureKnown(bool Value) { FStructureKnown = Value; }
  bool GridModeRefreshing() const { return FGridModeRefresh; }
  bool IsUnbinding() const { return FUnbinding; }
  bool IsDetailQueryReopening() const { return FDetailQueryReopening; }
  // Some controller on the data set, or a master of one, is reopening its
  // detail query.
  static bool IsDetailQueryReopeningOn(TDataSet* ADataSet);
  // A non-internal field of the controller bound to the data-set field.
  TcxDBDataField* FindDataFieldOf(TField* AField);
  // Reads the edited record again from the data set's current record.
  void RereadEditedRecord();
  // A detail pattern follows its data set's cursor with the master: the
  // master (and its masters) move to the record whose key the detail row
  // holds. Answers the controller to focus the data set's record in, this
  // one when there is nothing to do, nil for no change.
  TcxDBDataController* SyncMasterWithDetail();
  // The detail of the master's focused record for the relation: the record's
  // active detail when it shows the key values already, else the relation's
  // (which becomes the active one). Nil without a focused record or detail.
  static TcxDBDataController* FindDetailForKeys(TcxDBDataController* AMaster, Integer ARelationIndex,
                                                const Variant& AKeyValues);
  // Every controller up the chain from AMaster follows its data set by keys
  // and edits nothing.
  static bool IsMasterChainSynchronized(TcxDBDataController* AMaster);
  // The detail data set made its fields again: the clones of the same
  // level bind theirs anew (this one too unless ASkipSelf).
  void RebindCloneFields(bool ASkipSelf);
  bool IsMasterSynchronizing() const { return FMasterSynchronizing; }
  // The detail filter adapter of the data set's class ("DetailFilterController
  // not found" without one).
  TcxDBProviderDetailFilterAdapter* GetDetailFilterAdapter();
  // A detail's master key values (Empty when it shows no master's rows).
  const Variant& MasterKeyValues() const { return FMasterKeyValues; }
  void SetMasterKeyValues(const Variant& Value) { FMasterKeyValues = Value; }
  // The data set's fields named by the effective detail link names.
  std::vector<TField*>* DetailLinkFields();


 private:
  // Another field with the same name becomes this field's reference.
  void ResolveFieldReference(TcxDBDataField* AField);
  void ValueTypeChanged(TcxDBDataField* AField);

  std::string FGridModeBookmark;
  std::unique_ptr<TcxDBDataModeController> FDataModeController;
  std::string FDetailLinkFieldNames;
  bool FEnsuringBrowseMode = false;
  bool FInFocusSync = false;
  bool FDataSetRead = false;
  bool FDetailQueryReopening = false;
  TcxDBDataField* FKeyField = nullptr;  // one of the controller's fields
  std::string FKeyFieldNames;
  bool FStructureKnown = false;
  bool FGridModeRefresh = false;
  std::unique_ptr<std::vector<TField*>> FDetailLinkFields;
  Variant FMasterKeyValues;
  std::string FMasterLinkFieldNames;
  bool FUnbinding = false;
  bool FMasterSynchronizing = false;

  friend class TcxDBDataField;
};

void RegisterDBDataClasses();
