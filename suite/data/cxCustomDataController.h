// The data controller: the non-visual heart of every data-aware control. It
// owns a record store, a field per item of its control (plus internal
// fields), a record-source link, a filter with extra criteria, a summary, an
// incremental search and the calculated view (the info). Controls address
// data by item index and by record or row index; every index is checked.
//
// Create a controller with CreateDataController<T>(owner): construction runs
// the class's factories, which descendants override, after the object exists.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Components.h"
#include "platform/rtl/Delegates.h"
#include "platform/rtl/Sets.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/Variants.h"
#include "suite/data/cxDataControllerInfo.h"
#include "suite/data/cxDataField.h"
#include "suite/data/cxDataProvider.h"
#include "suite/data/cxDataSorting.h"
#include "suite/data/cxDataStorage.h"

class TcxCustomDataProvider;
class TcxCustomRecordSource;
class TcxCustomDataRelation;
class TcxCustomDataRelationList;
class TcxDetailObject;
class TcxSaveObject;
class TcxDataListenerLink;
class TNotifyEventItem;
class TcxUpdateControlInfo;
class TcxDataControllerGroups;
class TcxDataControllerNotifier;
class TcxDataControllerSearch;
class TcxDataFilterCriteria;
class TcxDataFilterList;
class TcxDataSummary;

VXN_DECLARE_EXCEPTION(EcxInvalidDataControllerOperation, Exception)

VXN_ENUM(TcxDataControllerOption, dcoAnsiSort, dcoCaseInsensitive, dcoAssignGroupValues, dcoAssignDetailKeys,
         dcoKeepStates, dcoSortByDisplayText, dcoFocusFirstAfterSort, dcoGroupsAlwaysExpanded, dcoImmediatePost,
         dcoInsertOnNewItemRow)
using TcxDataControllerOptions = TSet<TcxDataControllerOption>;
inline constexpr TcxDataControllerOptions cxDataControllerDefaultOptions{dcoAssignGroupValues, dcoAssignDetailKeys,
                                                                         dcoKeepStates};

// The notice word a recalculation pass and the controller's operations fill.
enum TcxDataControllerNotification {
  dcnLayout,        // 0x001
  dcnData,          // 0x002
  dcnFocus,         // 0x004
  dcnSelection,     // 0x008
  dcnDetails,       // 0x010
  dcnSummary,       // 0x020
  dcnSearch,        // 0x040
  dcnSorting,       // 0x080
  dcnGrouping,      // 0x100
  dcnClone,         // 0x200
  dcnBookmark,      // 0x400
  dcnRecordValues,  // 0x800
};
using TcxDataControllerNotifications = TSet<TcxDataControllerNotification>;

enum TcxDataChangeKind : Byte { dckValue, dckRecord, dckInsert, dckDelete, dckRefresh };

class TcxCustomDataController;
using TcxDataFilterRecordEvent =
    TDelegate<void(TcxCustomDataController* ADataController, Integer ARecordIndex, bool& Accept)>;
using TcxDataControllerCompareEvent =
    TDelegate<void(TcxCustomDataController* ADataController, Integer ARecordIndex1, Integer ARecordIndex2,
                   Integer AItemIndex, const Variant& V1, const Variant& V2, Integer& Compare)>;
using TcxDataControllerRecordEvent = TDelegate<void(TcxCustomDataController* ADataController, Integer ARecordIndex)>;
using TcxDataControllerRecordAllowEvent =
    TDelegate<void(TcxCustomDataController* ADataController, Integer ARecordIndex, bool& AAllow)>;
using TcxDataControllerRecordChangedEvent =
    TDelegate<void(TcxCustomDataController* ADataController, Integer ARecordIndex, Integer AItemIndex)>;
// What is being edited (GetEditState).
enum TcxDataControllerEditStateItem { dcesInserting, dcesEditing, dcesChanging, dcesModified };
using TcxDataControllerEditState = TSet<TcxDataControllerEditStateItem>;

// What the record source permits (GetSupportedOperations).
enum TcxDataControllerSupportedOperation { dcsoAppend, dcsoDelete, dcsoModify, dcsoInsert, dcsoUnboundOrSync };
using TcxDataControllerSupportedOperations = TSet<TcxDataControllerSupportedOperation>;

// The owner's update handler: receives every notice of the controller.
using TcxUpdateControlEvent = TDelegate<void(TcxUpdateControlInfo* AInfo)>;

class TcxCustomDataController : public TPersistent {
  VXN_DECLARE_CLASS(TcxCustomDataController)

 public:
  using TOwnerClass = TComponent;

  explicit TcxCustomDataController(TComponent* AOwner);
  ~TcxCustomDataController() override;

  // Builds the owned objects through the factories (CreateDataController
  // calls it once).
  virtual void Construct();
  // Marks the controller as being destroyed.
  void BeforeDestruction() override;

  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;
  TComponent* Owner() const { return FOwner; }

  // --- factories -------------------------------------------------------------
  virtual TClass GetDataProviderClass();
  virtual TClass GetDataSelectionClass();
  virtual TClass GetFieldClass();
  virtual TClass GetFilterCriteriaClass();
  virtual TClass GetRelationClass();
  virtual TClass GetSearchClass();
  virtual TClass GetSummaryClass();
  virtual TClass GetSummaryItemClass();
  virtual TClass GetSummaryGroupItemLinkClass();
  // Extra criteria of the filter class, kept in the filter list; changing
  // them never makes the controller refilter.
  virtual TcxDataFilterCriteria* CreateFilterCriteria();

  // --- options and owned objects --------------------------------------------
  TcxDataControllerOptions Options() const { return FOptions; }
  // A different value is stored and the view refreshed.
  void SetOptions(TcxDataControllerOptions Value);
  TcxDataFilterCriteria* Filter() const { return FFilter.get(); }
  void SetFilter(TcxDataFilterCriteria* Value);
  TcxDataSummary* Summary() const { return FSummary.get(); }
  void SetSummary(TcxDataSummary* Value);
  TcxDataFilterList* FilterList() const { return FFilterList.get(); }
  TcxCustomDataFieldList* Fields() const { return FFields.get(); }
  TcxDataStorage* DataStorage() const { return FDataStorage.get(); }
  TcxCustomDataControllerInfo* DataControllerInfo() const { return FInfo.get(); }
  TcxCustomDataProvider* Provider() const { return FProvider.get(); }
  TcxDataControllerSearch* Search() const { return FSearch.get(); }
  TcxDataControllerGroups* Groups() const { return FGroups.get(); }
  TcxDataControllerNotifier* Notifier() const { return FNotifier.get(); }
  // Created on first use.
  TcxCustomDataRelationList* Relations();

  // --- items and fields -------------------------------------------------------
  // Abstract here: a concrete controller maps an item index to its item.
  virtual TObject* GetItem(Integer AIndex);
  virtual Integer GetItemCount();
  // "Item already exists" for an item that has a field; nil makes a field
  // without item.
  virtual TcxCustomDataField* AddItem(TObject* AItem);
  virtual void RemoveItem(TObject* AItem);
  // Moves each item's field to the item's index.
  virtual void UpdateItemIndexes();
  virtual TcxCustomDataField* CreateField();
  virtual TcxCustomDataField* CreateInternalField();
  // The field of an item index (checked).
  TcxCustomDataField* GetItemField(Integer AItemIndex);
  TcxValueTypeClass GetItemValueTypeClass(Integer AItemIndex);
  virtual void ChangeValueTypeClass(Integer AItemIndex, TcxValueTypeClass AValueTypeClass);
  virtual bool GetItemTextStored(Integer AItemIndex);
  virtual void ChangeItemTextStored(Integer AItemIndex, bool AValue);
  virtual bool GetItemStoresText(Integer AItemIndex) { return GetItemTextStored(AItemIndex); }
  virtual bool GetItemSortByDisplayText(Integer AItemIndex);
  virtual void ChangeItemSortByDisplayText(Integer AItemIndex, bool AValue);
  virtual bool GetItemSortByDisplayTextDefault(Integer AItemIndex, bool ADefault);
  // Mended: an item's ID is its index, and the ID finds the item at that
  // index, so filters and summaries stream and compare by the right item.
  virtual Integer GetItemID(TObject* AItem);
  virtual TObject* FindItemByID(Integer AID);
  virtual TObject* FindItemLike(TObject* AItem);
  virtual bool IsProviderField(TcxCustomDataField* AField);
  virtual void ForwardComponentRemoval(TComponent* AComponent);
  virtual void ItemSortValueChanged(Integer AItemIndex);
  virtual std::string GetItemDisplayName(TObject* AItem);
  virtual std::string GetItemFieldName(TObject* AItem);
  virtual void FieldRemoved(TcxCustomDataField* AField);
  virtual bool FieldComparesAsText(TcxCustomDataField* AField);
  virtual bool ItemComparesAsText(Integer AItemIndex);
  virtual bool NeedsStringConversion(TcxCustomDataField* AField);
  virtual bool SortsFieldByDisplayText(TcxCustomDataField* AField);

  // --- answers and hooks ------------------------------------------------------
  virtual bool IsProviderMode();
  virtual bool IsGridMode();
  virtual bool IsSingleSelection() { return !FMultiSelect; }
  virtual bool SupportsKeys();
  virtual bool UsesOwnStorage();
  virtual bool IsSummaryDeferred();
  virtual bool NeedsStructureRefresh();
  virtual bool IsRecordBufferMode() { return false; }
  virtual bool IsSmartRefresh() { return false; }
  virtual bool NeedsRecordIDs() { return false; }
  virtual bool FocusesDetailsWithMaster() { return false; }
  virtual bool CanSelectRow(Integer ARowIndex) {
    (void)ARowIndex;
    return true;
  }
  virtual bool CanLeaveEditedRow() { return true; }
  // Where the item's editor takes its edit value from.
  virtual TcxDataEditValueSource GetItemEditValueSource(Integer AItemIndex) {
    (void)AItemIndex;
    return evsValue;
  }
  virtual Integer DefaultActiveRelationIndex() { return 0; }
  virtual bool ExecuteAction(TObject* AAction) {
    (void)AAction;
    return false;
  }
  virtual bool UpdateAction(TObject* AAction) {
    (void)AAction;
    return false;
  }
  virtual bool FindInGridMode(const std::string& AText, bool AForward, bool AIsNext) {
    (void)AText;
    (void)AForward;
    (void)AIsNext;
    return false;
  }
  virtual void FocusItemControl(Integer AItemIndex, bool& ADone) {
    (void)AItemIndex;
    ADone = false;
  }
  virtual Integer ActiveRecordIndex();
  virtual Variant RecordIndexToKey(Integer ARecordIndex) { return Variant(ARecordIndex); }
  virtual Integer SourceFocusedRecordIndex();
  virtual bool IsOwnerLoading();
  virtual bool IsOwnerDestroying();
  bool IsDestroying() const { return FDestroying; }
  virtual void FocusedRowChangingHook(Integer ARowIndex) { (void)ARowIndex; }
  virtual void FocusedRowChangedHook(Integer APrevFocusedRowIndex, Integer AFocusedRowIndex) {
    (void)APrevFocusedRowIndex;
    (void)AFocusedRowIndex;
  }
  virtual void ItemValueTypeChangedHook(Integer AItemIndex) { (void)AItemIndex; }
  virtual void UpdateEditorValuesHook() {}
  virtual void UpdateFieldHook(TcxCustomDataField* AField) { (void)AField; }
  virtual void LoadDataHook() {}
  virtual void RefreshSourceHook() {}
  virtual void ReopenDetailHook() {}
  virtual void BeginReadLocateRecord() {}
  virtual void EndReadLocateRecord() {}
  virtual void EnsureBrowseMode() {}
  virtual void FillKeyFieldList(std::vector<TcxCustomDataField*>& AFields) { (void)AFields; }

  // --- record source, loading and refreshing ---------------------------------
  TcxCustomRecordSource* GetCustomDataSource() const;
  // Attaching the source the controller has already does nothing.
  void SetCustomDataSource(TcxCustomRecordSource* Value);
  // The internal field whose value is each record's handle (provider mode).
  TcxCustomDataField* RecordHandleField() const { return FRecordHandleField; }
  TcxDataControllerSupportedOperations GetSupportedOperations();
  void SaveSourcePosition();
  void RestoreSourcePosition();
  // Empties the store and, from an active source, loads the records again.
  virtual void LoadData();
  virtual void AfterLoadData();
  // Brackets a load that a descendant runs itself.
  virtual void BeginLoadRecords();
  virtual void EndLoadRecords();
  // Reloads from the source (with its fields when AStructure); inside an
  // update lock the load waits for the end of the lock. Not re-entrant.
  void RefreshFromSource(bool AStructure);
  // Every field's update hook once, also when a hook destroys fields.
  virtual void UpdateFields();
  virtual void ActiveChanged(bool AActive);
  virtual void DataSourceChanged();
  virtual void StructureChanged();
  virtual void SourceRecordChanged();
  virtual void StorageCleared();
  virtual void FilterChanged();
  virtual void InfoChanged(bool AView);
  virtual void ResetFocus();
  // Whether the record is the bookmarked one or the bookmarked record left
  // the record list.
  virtual bool IsBookmarkLost(Integer ARecordIndex);
  // A lost bookmark is cleared with a bookmark notice.
  virtual void CheckBookmark(Integer ARecordIndex);
  // --- editing ------------------------------------------------------------------
  // Starts an edit of the focused record; answers whether the source may be
  // modified.
  virtual bool Edit();
  virtual void Insert();
  virtual void Append();
  // Ends the edit, keeping the values (nothing while none is edited).
  virtual void Post();
  // Ends the edit, putting back the values from before it.
  virtual void Cancel();
  virtual void UpdateData();
  virtual void DeleteFocused();
  virtual void DeleteSelection();
  void DeleteRecords(const std::vector<Integer>& ARecordIndexes);
  TcxDataControllerEditState GetEditState();
  // The edited record, else the record an edit would take.
  Integer GetEditingRecordIndex();
  virtual Integer EditTargetRecordIndex();
  Variant GetEditValue(Integer AItemIndex, TcxDataEditValueSource ASource);
  bool SetEditValue(Integer AItemIndex, const Variant& AValue, TcxDataEditValueSource ASource);
  virtual bool CanInitEditing(Integer AItemIndex);
  void PostIfEditing();
  virtual bool IsImmediatePost();
  // The internal record behind the new-item row, allocated on first use.
  Integer GetNewItemRecordIndex();
  bool IsNewItemRecord(Integer ARecordIndex) const;
  bool IsCancelling() const { return FCancelling; }
  virtual void Refresh();
  virtual void DataChanged(TcxDataChangeKind AKind, Integer AItemIndex, Integer ARecordIndex);
  // Update brackets over the info's lock: the pass runs once the outermost
  // bracket ends, and then the notices are delivered.
  void BeginUpdating() { DoBeginUpdating(); }
  void EndUpdating() { DoEndUpdating(); }
  virtual void DoBeginUpdating();
  virtual void DoEndUpdating();
  bool IsUpdateLocked() const;
  // A nesting bracket that holds one update lock over its whole span and
  // keeps the selection and the opened details by key value across it.
  void BeginFullUpdate();
  void EndFullUpdate();
  // Ends a full update left by an error: the lock goes without a pass.
  void CancelFullUpdate();
  Integer FullUpdateCount() const { return FFullUpdateCount; }

  // --- notices and events -------------------------------------------------------
  // Adds notices to the pending word and delivers it when nothing locks.
  void Change(TcxDataControllerNotifications ANotices);
  // Adds notices without delivering them (a pass left by an error).
  void AddPendingNotices(TcxDataControllerNotifications ANotices) { FPendingNotices += ANotices; }
  TcxDataControllerNotifications PendingNotices() const { return FPendingNotices; }
  // Runs a deferred structure refresh and delivers the pending word, unless
  // an update lock is held or a pass is running.
  void CheckChanges();
  // Takes the word and delivers its notices and events in their fixed order.
  virtual void DispatchNotices(TcxDataControllerNotifications ANotices);
  // Hands one notice to the update handler (nothing without one).
  virtual void UpdateControl(TcxUpdateControlInfo* AInfo);
  bool IsNotifying() const { return FNotifying; }
  // The data-changed handlers of one delivery; deferred while the owner loads.
  virtual void DoDataChanged();
  void FireDataChanged();
  bool HasDataChangedHandlers() const;
  bool IsDataChangedDeferred() const { return FDataChangedDeferred; }
  // The summary's after-summary event waits for the owner to finish loading.
  bool IsAfterSummaryDeferred() const { return FAfterSummaryDeferred; }
  void SetAfterSummaryDeferred(bool Value) { FAfterSummaryDeferred = Value; }
  // The owner finished loading: a deferred data change and a deferred
  // after-summary event are fired now.
  virtual void OwnerLoaded();
  void AddDataChangedListener(const TNotifyEvent& AHandler);
  // Removes the first listener with this handler.
  void RemoveDataChangedListener(const TNotifyEvent& AHandler);
  // A link that learns when this controller is destroyed; the caller owns it
  // and unregisters it while the controller exists.
  std::unique_ptr<TcxDataListenerLink> AddListenerLink();
  void RemoveListenerLink(TcxDataListenerLink* ALink);
  virtual bool IsOwnerReading();
  virtual void DoAfterCancel();
  virtual void DoAfterDelete();
  virtual void DoAfterInsert();
  virtual void DoAfterPost();
  virtual void DoBeforeCancel();
  virtual void DoBeforeDelete(Integer ARecordIndex);
  virtual void DoBeforeInsert();
  virtual void DoBeforePost();
  virtual void DoNewRecord(Integer ARecordIndex);

  // --- incremental search state (kept for the search object) ----------------
  TcxCustomDataField* SearchField() const { return FSearchField; }
  bool IsSearching() const { return FSearching; }
  const std::string& SearchText() const { return FSearchText; }
  void SetSearchState(TcxCustomDataField* AField, bool ASearching, const std::string& AText);
  // The pending data change (kind, item, record).
  TcxDataChangeKind DataChangeKind() const { return FDataChangeKind; }
  Integer DataChangeItemIndex() const { return FDataChangeItemIndex; }
  Integer DataChangeRecordIndex() const { return FDataChangeRecordIndex; }
  void ResetDataChange();

  // --- filtering ----------------------------------------------------------------
  virtual bool HasFilterRecordHandler() { return static_cast<bool>(OnFilterRecord); }
  virtual bool DoFilterRecord(Integer ARecordIndex);
  virtual Integer ChangeIncrementalFilter(Integer AItemIndex, const std::string& AText);
  bool UpdateIncrementalFilterText(const std::string& AText);
  virtual void ResetIncrementalFilter();
  virtual bool HasIncrementalFilter() { return FIncrementalFilterField != nullptr; }
  virtual std::string GetIncrementalFilterText() { return FIncrementalFilterText; }
  TcxCustomDataField* IncrementalFilterField() const { return FIncrementalFilterField; }
  virtual bool MatchesIncrementalFilter(Integer ARecordIndex);
  // The first record, from a record-list position on, whose display text of
  // the item matches (whole or prefix; letter case ignored); -1 when none.
  virtual Integer FindRecordIndexByText(Integer AStartListIndex, Integer AItemIndex, bool AForward, bool AWrapped,
                                        bool APartialCompare, const std::string& AText);

  // --- records and values -----------------------------------------------------
  void CheckRecordRange(Integer ARecordIndex);
  void CheckItemRange(Integer AItemIndex);
  virtual Integer GetRecordCount();
  virtual void SetRecordCount(Integer Value);
  Integer AppendRecord();
  Integer InsertRecord(Integer ARecordIndex);
  void DeleteRecord(Integer ARecordIndex);
  virtual void CopyRecord(Integer AFromRecordIndex, Integer AToRecordIndex);
  virtual Integer AppendRecordFromReader(TcxValueDefReader* AReader);
  virtual void RecordAppended(Integer ARecordIndex) { (void)ARecordIndex; }
  virtual Integer AppendBufferRecord();
  virtual void DeleteRecordQuietly(Integer ARecordIndex);
  // Takes a record out of the store that the source no longer has (the
  // source is not asked); the rows, the selection and the details follow in
  // one pass.
  void RemoveStoreRecord(Integer ARecordIndex);
  // The clones of later records follow their master records.
  virtual void ShiftDetailsAfterInsert(Integer ARecordIndex);
  virtual void ShiftDetailsAfterDelete(Integer ARecordIndex);
  virtual Variant GetRecordId(Integer ARecordIndex);
  virtual Variant GetKeyValue(Integer ARecordIndex, const std::vector<TcxCustomDataField*>& AKeyFields);
  virtual Variant GetGroupingValue(Integer ARecordIndex, TcxCustomDataField* AField) {
    return GetFieldValue(ARecordIndex, AField);
  }
  virtual void GetGroupingValues(Integer ARecordIndex, std::vector<Variant>& AValues);

  virtual Variant GetValue(Integer ARecordIndex, Integer AItemIndex);
  virtual void SetValue(Integer ARecordIndex, Integer AItemIndex, const Variant& AValue);
  virtual std::string GetDisplayText(Integer ARecordIndex, Integer AItemIndex);
  virtual void SetDisplayText(Integer ARecordIndex, Integer AItemIndex, const std::string& AText);
  virtual Variant GetFieldValue(Integer ARecordIndex, TcxCustomDataField* AField);
  virtual std::string GetFieldDisplayText(Integer ARecordIndex, TcxCustomDataField* AField);
  virtual Variant GetComparedValue(Integer ARecordIndex, TcxCustomDataField* AField);
  virtual Variant GetFilterValue(Integer ARecordIndex, TcxCustomDataField* AField) {
    return GetFieldValue(ARecordIndex, AField);
  }
  virtual std::string GetSearchDisplayText(Integer ARecordIndex, Integer AItemIndex) {
    return GetDisplayText(ARecordIndex, AItemIndex);
  }
  virtual std::string GetFilterDisplayText(Integer ARecordIndex, Integer AItemIndex) {
    return GetDisplayText(ARecordIndex, AItemIndex);
  }
  virtual void WriteValueToSource(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue);
  void StoreValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue);

  // --- record list and rows (the info's) --------------------------------------
  Integer GetRecordListCount() const { return FInfo->GetRecordListCount(); }
  Integer GetRecordListRecordIndex(Integer APosition) const { return FInfo->GetRecordListRecordIndex(APosition); }
  Integer GetRecordListIndex(Integer ARecordIndex) const { return FInfo->GetRecordListIndex(ARecordIndex); }
  Integer GetRowCount() const { return FInfo->GetRowCount(); }
  TcxRowInfo GetRowInfo(Integer ARowIndex) const { return FInfo->GetRowInfo(ARowIndex); }
  Integer GetRowIndexByRecordIndex(Integer ARecordIndex, bool AMakeVisible);
  Integer GetNearestRowIndex(Integer ARowIndex) const { return FInfo->GetNearestRowIndex(ARowIndex); }

  // --- sorting and grouping ----------------------------------------------------
  // The record comparator of the record list: the edited record keeps its
  // place, then the total sorting list decides, then the record index.
  Integer CompareRecords(Integer ARecordIndex1, Integer ARecordIndex2);
  // The comparison of two records on one grouping level.
  Integer CompareGroupRecords(Integer ARecordIndex1, Integer ARecordIndex2, Integer ALevel);
  virtual Integer CompareByField(Integer ARecordIndex1, Integer ARecordIndex2, TcxCustomDataField* AField);
  // The comparison on one entry of the total sorting list (negated for a
  // descending entry); values that cannot be ordered fall back to a total
  // order.
  virtual Integer CompareWithSortOrder(Integer ARecordIndex1, Integer ARecordIndex2, Integer AEntryIndex);
  // The tie-break of records equal on every sorting field.
  virtual Integer CompareEqualRecords(Integer ARecordIndex1, Integer ARecordIndex2) {
    return ARecordIndex1 - ARecordIndex2;
  }
  // Conversion flags (and prepared upper-case texts) of the total sorting
  // fields for the span of a sort, a group build or a locate; brackets nest.
  void BeginSortFields();
  void EndSortFields();
  void ChangeItemSortOrder(Integer AItemIndex, TcxDataSortOrder AOrder);
  void ClearSorting(bool AKeepGroupedItems);
  TcxDataSortOrder GetItemSortOrder(Integer AItemIndex);
  // Called by the info when clearing removed sorting entries.
  void SortingCleared();
  virtual bool HasGroupSummarySorting() { return FGroupSummarySortingItem != nullptr; }
  virtual void SortGroupsBySummary();
  TCollectionItem* GroupSummarySortingItem() const { return FGroupSummarySortingItem; }
  void SetGroupSummarySortingItem(TCollectionItem* Value) { FGroupSummarySortingItem = Value; }
  TcxDataSortOrder GroupSummarySortOrder() const { return FGroupSummarySortOrder; }
  void SetGroupSummarySortOrder(TcxDataSortOrder Value) { FGroupSummarySortOrder = Value; }
  // Binary search of the record list for the internal record's values on the
  // first fields of the total sorting list; -1 when none matches.
  Integer FindRecordByValues(Integer AInternalRecordIndex, Integer AFieldCount);
  // The first store record equal to the internal record on every field; an
  // empty list matches nothing.
  Integer FindRecordByFields(Integer AInternalRecordIndex, const std::vector<TcxCustomDataField*>& AFields);

  // --- focus ---------------------------------------------------------------------
  Integer GetFocusedRowIndex() const;
  Integer GetFocusedRecordIndex() const;
  // False when the edited row may not be left; else the focus moves (with
  // a pass at the end).
  virtual bool ChangeFocusedRowIndex(Integer ARowIndex);
  // Focuses the record's row, expanding its group path.
  bool ChangeFocusedRecordIndex(Integer ARecordIndex);
  void SetFocusedRowIndex(Integer ARowIndex) { ChangeFocusedRowIndex(ARowIndex); }
  // Focuses row 0 when nothing is focused.
  void CheckFocusedRow();
  void GotoFirst();
  void GotoLast();
  void GotoNext();
  void GotoPrev();
  void MoveBy(Integer ADistance);
  void Scroll(Integer ADistance);
  bool IsBOF();
  bool IsEOF();
  virtual bool FocusSelectedRow(Integer ASelectedIndex);
  using TcxDataControllerEachRowProc = std::function<void(void* AData, Integer ARowIndex, const TcxRowInfo& AInfo)>;
  virtual void ForEachRow(bool ASelectedOnly, const TcxDataControllerEachRowProc& AProc, void* AData);
  // Without an active cursor, leaving the edited record posts it first.
  virtual bool CanFocusRecord(Integer ARecordIndex);
  virtual void EnsureDetailsBrowseMode() {}
  // The info's focus moved from one row to another.
  void FocusedRowChanged(Integer APrevRowIndex, Integer ARowIndex);
  void SetNewItemRowFocused(bool AValue);
  bool IsNewItemRowFocused() const;
  bool NewItemRowEnabled() const { return FNewItemRowEnabled; }
  void SetNewItemRowEnabled(bool Value) { FNewItemRowEnabled = Value; }
  // Whether a locate runs here or in the provider.
  bool IsLocating() const;

  // --- master-detail -----------------------------------------------------------------
  // The owning control makes a clone for the master record and answers its
  // link object (nil here: no clone is made).
  virtual std::unique_ptr<TObject> CreateDetailController(TcxCustomDataRelation* ARelation, Integer ARecordIndex);
  // The controller behind a link object (nil here).
  virtual TcxCustomDataController* GetDetailDataController(TObject* ALinkObject);
  // The record's link object of the relation, made on first use.
  TObject* GetDetailLinkObject(Integer ARecordIndex, Integer ARelationIndex);
  TcxCustomDataController* GetDetailDataController(Integer ARecordIndex, Integer ARelationIndex);
  // -1 asks for any relation.
  bool HasDetailLinkObject(Integer ARecordIndex, Integer ARelationIndex);
  Integer GetDetailActiveRelationIndex(Integer ARecordIndex);
  void ChangeDetailActiveRelationIndex(Integer ARecordIndex, Integer ARelationIndex);
  bool GetDetailExpanding(Integer ARecordIndex);
  // False when nothing changes or a handler refuses.
  bool ChangeDetailExpanding(Integer ARecordIndex, bool AExpanded);
  virtual bool CanChangeDetailExpanding(Integer ARecordIndex, bool AExpanded);
  // -1 clears the links of every relation.
  void ClearDetailLinkObject(Integer ARecordIndex, Integer ARelationIndex);
  void ClearDetailLinkObjects();
  void CollapseDetails();
  void CheckDetailsChanged();
  void SyncDetailFocus(Integer ARecordIndex);
  // The details of the focused record are being focused with it.
  bool IsFocusingDetails() const { return FFocusingDetails; }
  using TcxDataControllerEachDetailProc = std::function<void(void* AData, TcxCustomDataController* AController)>;
  // Every detail controller of the relation's level, from the root master
  // down.
  void ForEachDetailController(TcxCustomDataRelation* ARelation, const TcxDataControllerEachDetailProc& AProc,
                               void* AData);
  TcxCustomDataController* GetPatternDataController();
  TcxCustomDataController* GetRootDataController();
  // Links this controller to a relation: as its pattern (record -1) or as
  // the clone of a master record.
  virtual void SetMasterRelation(TcxCustomDataRelation* ARelation, Integer AMasterRecordIndex);
  void ResetMasterRelation(bool AKeepPattern);
  // "!" when the no-pattern flag is set and a master relation exists.
  void SetIsPattern(bool Value);
  void SetNoPattern(bool Value) { FNoPattern = Value; }
  TcxCustomDataController* GetMasterDataController() const;
  Integer GetMasterRecordIndex() const { return FMasterRelation ? FMasterRecordIndex : -1; }
  void SetMasterRecordIndex(Integer Value) { FMasterRecordIndex = Value; }
  TcxCustomDataRelation* GetMasterRelation() const { return FMasterRelation; }
  bool IsDetailMode() const { return FMasterRelation != nullptr; }
  // 0 none, 1 pattern, 2 clone.
  Integer GetDetailMode() const;
  bool IsPattern() const { return GetDetailMode() == 1; }
  bool IsClone() const { return GetDetailMode() == 2; }
  bool IsCreatingDetail() const { return FCreatingDetail; }
  TcxCustomDataController* DetailUnderConstruction() const { return FDetailUnderConstruction; }
  virtual void RelationsChanged(TcxCustomDataRelation* ARelation);
  // Clears the link objects of the relation of the item, wherever it is.
  virtual void ClearDetailsForItem(TObject* AItem);
  virtual void DoDetailExpanding(Integer ARecordIndex, bool& AAllow);
  virtual void DoDetailExpanded(Integer ARecordIndex);
  virtual void DoDetailCollapsing(Integer ARecordIndex, bool& AAllow);
  virtual void DoDetailCollapsed(Integer ARecordIndex);

  // --- bookmark ----------------------------------------------------------------------
  // False when the focused record is already the bookmark.
  virtual bool SaveBookmark();
  virtual void GotoBookmark();
  virtual void ClearBookmark();
  virtual bool IsBookmarkAvailable() { return FBookmark != -1; }
  virtual bool IsBookmarkRow(Integer ARowIndex);

  // --- selection ---------------------------------------------------------------------
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value) { FMultiSelect = Value; }
  virtual void ChangeRowSelection(Integer ARowIndex, bool ASelection);
  void SelectRows(Integer AStartRowIndex, Integer AEndRowIndex);
  virtual void SelectAll();
  virtual void SelectFromAnchor(Integer ARowIndex, bool AKeepSelection);
  virtual void SetSelectionAnchor(Integer ARowIndex);
  virtual Integer GetSelectionAnchorRowIndex();
  virtual bool IsSelectionAnchorSet();
  virtual void ClearSelectionAnchor();
  virtual void SelectFocusedRowOnly();
  void SyncSelectionWithFocus();
  void ClearSelection();
  Integer GetSelectedCount();
  virtual Integer GetSelectedRowIndex(Integer AIndex);
  bool IsRowSelected(Integer ARowIndex);
  void ChangeFocusedRowSelected(bool AValue);
  bool FocusedRowSelected() const { return FFocusedRowSelected; }
  // The selection snapshot (count and the single selected row).
  Integer PrevSelectionCount() const { return FPrevSelectionCount; }
  Integer PrevSelectedRowIndex() const { return FPrevSelectedRowIndex; }
  // A snapshot of one row takes the current first selected row.
  void RefreshPrevSelection();

  // --- locks ---------------------------------------------------------------------
  void IncExternalLock() { ++FExternalLockCount; }
  void DecExternalLock() { --FExternalLockCount; }
  virtual bool IsExternallyLocked() { return FExternalLockCount > 0; }
  void BeginLocate();
  void EndLocate();
  Integer LocateCount() const { return FLocateCount; }

  // --- pass flags ----------------------------------------------------------------
  bool RefocusAfterFilter() const { return FRefocusAfterFilter; }
  void SetRefocusAfterFilter(bool Value) { FRefocusAfterFilter = Value; }
  bool FocusLost() const { return FFocusLost; }
  void SetFocusLost(bool Value) { FFocusLost = Value; }
  bool GroupingChangedFlag() const { return FGroupingChanged; }
  void SetGroupingChangedFlag(bool Value) { FGroupingChanged = Value; }
  bool SortingChangedFlag() const { return FSortingChanged; }
  bool SourceActivated() const { return FSourceActivated; }
  void SetSourceActivated(bool Value) { FSourceActivated = Value; }
  // Clears the grouping-changed, sorting-changed, source-activated and
  // focus-lost flags at the end of a pass.
  void ClearPassFlags();
  // Keeps the provider's load-all flag and grid-mode answer in step with
  // grouping; a changed grid-mode answer changes the data source.
  void CheckGridModeBuffer();
  bool IsDeleting() const { return FDeleting; }
  bool IsReloading() const { return FReloading; }
  Integer NewItemRowRecordIndex() const { return FNewItemRowRecordIndex; }
  void SetNewItemRowRecordIndex(Integer Value) { FNewItemRowRecordIndex = Value; }
  Integer Bookmark() const { return FBookmark; }
  bool IsDisplayTextSortingSuppressed() const { return FDisplayTextSortingSuppressed; }
  void SetDisplayTextSortingSuppressed(bool Value) { FDisplayTextSortingSuppressed = Value; }
  bool Active() const { return FActive; }

  TNotifyEvent OnAfterCancel;
  TNotifyEvent OnAfterDelete;
  TNotifyEvent OnAfterInsert;
  TNotifyEvent OnAfterPost;
  TNotifyEvent OnBeforeCancel;
  TcxDataControllerRecordEvent OnBeforeDelete;
  TNotifyEvent OnBeforeInsert;
  TNotifyEvent OnBeforePost;
  TcxDataFilterRecordEvent OnFilterRecord;
  TcxDataControllerRecordEvent OnNewRecord;
  TcxDataControllerCompareEvent OnCompare;
  TNotifyEvent OnDataChanged;
  TcxDataControllerRecordAllowEvent OnDetailCollapsing;
  TcxDataControllerRecordEvent OnDetailCollapsed;
  TcxDataControllerRecordAllowEvent OnDetailExpanding;
  TcxDataControllerRecordEvent OnDetailExpanded;
  TNotifyEvent OnGroupingChanged;
  TcxDataControllerRecordChangedEvent OnRecordChanged;
  TNotifyEvent OnSortingChanged;
  TcxUpdateControlEvent OnUpdateControl;

 private:
  void SendNotice(TcxUpdateControlInfo* AInfo);
  void SendDataChangedNotice();
  bool IsNewItemRowRecord(Integer ARecordIndex) const {
    return ARecordIndex == FNewItemRowRecordIndex && ARecordIndex != 0;
  }
  void StorageClearedHandler(TObject* Sender);
  // A reader of the provider's reader class.
  std::unique_ptr<TcxValueDefReader> CreateValueDefReader();
  void CheckRemovedRecords(Integer ARecordIndex);
  bool IsValidRecordIndex(Integer ARecordIndex);
  template <typename T>
  std::unique_ptr<T> CreateOwnedObject(TClass AClass);

  bool FActive = false;
  Integer FBookmark = -1;
  bool FDataChangedDeferred = false;
  bool FAfterSummaryDeferred = false;
  std::vector<std::unique_ptr<TNotifyEventItem>> FDataChangedListeners;
  std::vector<TcxDataListenerLink*> FListenerLinks;
  bool FNotifying = false;
  bool FInSortingEvent = false;
  bool FSearching = false;
  std::string FSearchText;
  Integer FFullUpdateCount = 0;
  std::unique_ptr<TcxSaveObject> FSaveObject;
  Integer FExternalLockCount = 0;
  TcxDataControllerNotifications FPendingNotices;
  bool FRefocusAfterFilter = false;
  std::unique_ptr<TcxCustomDataControllerInfo> FInfo;
  std::unique_ptr<TcxDataStorage> FDataStorage;
  bool FDestroying = false;
  bool FGroupingChanged = false;
  bool FSourceActivated = false;
  std::unique_ptr<TcxDataControllerGroups> FGroups;
  std::unique_ptr<TcxCustomDataFieldList> FFields;
  std::unique_ptr<TcxDataFilterCriteria> FFilter;
  bool FFocusLost = false;
  std::unique_ptr<TcxDataFilterList> FFilterList;
  TcxCustomDataField* FIncrementalFilterField = nullptr;
  std::string FIncrementalFilterText;
  bool FDeleting = false;
  bool FReloading = false;
  bool FDisplayTextSortingSuppressed = false;
  Integer FLocateCount = 0;
  Integer FNewItemRowRecordIndex = 0;
  Integer FMasterRecordIndex = -1;
  TcxCustomDataRelation* FMasterRelation = nullptr;
  TcxCustomDataController* FDetailUnderConstruction = nullptr;
  bool FCreatingDetail = false;
  bool FFocusingDetails = false;
  bool FNoPattern = false;
  bool FIsPattern = false;
  bool FPatternRequested = false;
  bool FMultiSelect = false;
  std::unique_ptr<TcxDataControllerNotifier> FNotifier;
  TcxDataControllerOptions FOptions = cxDataControllerDefaultOptions;
  TComponent* FOwner;
  std::unique_ptr<TcxCustomDataProvider> FProvider;
  TcxCustomDataField* FRecordHandleField = nullptr;
  std::unique_ptr<TcxCustomDataRelationList> FRelations;
  std::unique_ptr<TcxDataControllerSearch> FSearch;
  TcxCustomDataField* FSearchField = nullptr;
  bool FSortingChanged = false;
  bool FDataSourceChanged = false;
  bool FStructureRefreshPending = false;
  bool FRecordBufferOperation = false;
  bool FGridModeAnswer = false;
  std::unique_ptr<TcxDataSummary> FSummary;
  bool FDataChangePending = false;
  TcxDataChangeKind FDataChangeKind = dckRefresh;
  Integer FDataChangeItemIndex = -1;
  Integer FDataChangeRecordIndex = -1;
  bool FCancelling = false;
  bool FRefreshingFromSource = false;
  bool FFocusedRowSelected = true;
  bool FNewItemRowFocused = false;
  bool FNewItemRowEnabled = false;
  Integer FPrevSelectionCount = 0;
  Integer FPrevSelectedRowIndex = -1;
  TCollectionItem* FGroupSummarySortingItem = nullptr;
  TcxDataSortOrder FGroupSummarySortOrder = soNone;
  Integer FSortFieldsLock = 0;
  // Upper-case forms of text values, by record, prepared for a sort.
  struct TUpperCaseTexts {
    TcxCustomDataField* Field;
    std::vector<std::string> Texts;
    std::vector<bool> IsText;
  };
  std::vector<TUpperCaseTexts> FUpperCaseTexts;
  void PrepareUpperCaseTexts();
  const TUpperCaseTexts* UpperCaseTextsOf(const TcxCustomDataField* AField) const;
};

// The concrete controller for records held by the controller itself.
class TcxDataController : public TcxCustomDataController {
  VXN_DECLARE_CLASS(TcxDataController)

 public:
  using TcxCustomDataController::TcxCustomDataController;
  // Construction, then the controller turns active.
  void Construct() override;
};

// Creates a controller of class T and runs its construction.
template <typename T>
std::unique_ptr<T> CreateDataController(TComponent* AOwner) {
  auto controller = std::make_unique<T>(AOwner);
  controller->Construct();
  return controller;
}
