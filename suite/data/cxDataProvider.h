// The record-source link of a data controller. Without a custom data source
// the records live in the controller's own store (unbound mode) and every
// source query answers its neutral value (Null, an empty text, -1, False);
// with one (provider mode) the source owns the records and the store keeps
// one record handle per record. The link also holds the edit state: which
// record is edited or inserted, its neighbours in the sort, and the saved
// copy of its values that Cancel puts back.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/Variants.h"
#include "suite/data/cxDataStorage.h"

class TcxCustomDataController;
class TcxCustomDataField;
class TcxCustomRecordSource;

// The record index that stands for "no record" (nothing is being edited).
inline constexpr Integer cxNullEditingRecordIndex = static_cast<Integer>(0x80000001u);

// A custom data source's own identification of a record or an item:
// pointer-sized values the controller keeps and hands back unchanged.
using TcxDataRecordHandle = void*;
using TcxDataItemHandle = void*;

// Where an edit value comes from: a value, a display text or a lookup key.
enum TcxDataEditValueSource : Byte { evsValue, evsText, evsKey };

class TcxCustomDataProvider : public TObject {
  VXN_DECLARE_CLASS(TcxCustomDataProvider)

 public:
  using TOwnerClass = TcxCustomDataController;

  explicit TcxCustomDataProvider(TcxCustomDataController* AController);
  // Drops the saved copy and leaves the custom data source.
  ~TcxCustomDataProvider() override;

  // --- answers (a data-set link overrides most of them) ---------------------
  virtual void CustomSort();
  virtual bool IsCustomDataSourceSupported() { return true; }
  virtual bool IsCustomSorting();
  // Only a window of the source is loaded.
  virtual bool IsGridMode() { return false; }
  // The source is an active cursor.
  virtual bool IsActive() { return false; }
  // Another link on the same source is inserting.
  virtual bool IsOtherInsert() { return false; }
  virtual bool IsRecordIdSupported();
  // The controller's focus follows the source's cursor.
  virtual bool IsSyncMode() { return false; }
  virtual bool IsActiveDataSource() { return FCustomDataSource != nullptr; }
  virtual bool HasFields() { return false; }
  virtual bool IsBOF() { return true; }
  virtual bool IsChanging() { return FChanging; }
  virtual bool IsEditing() { return FEditingRecordIndex != cxNullEditingRecordIndex; }
  virtual bool IsEOF() { return true; }
  virtual bool IsGridModeUpdating() { return false; }
  virtual bool IsInserting() { return IsEditing() && FInserting; }
  virtual bool IsModified() { return FModified; }
  virtual bool IsImmediatePostRequired() { return !CanModify(); }
  virtual void RecordAppended(Integer ARecordIndex) { (void)ARecordIndex; }
  // The source's cursor; without a source nothing moves and the cursor
  // stands at both ends.
  virtual void First() { FFieldsRecreated = false; }
  virtual void Prior() {}
  virtual void Next() {}
  virtual void Last() {}
  virtual void MoveBy(Integer ADistance) { (void)ADistance; }
  virtual void Scroll(Integer ADistance) { (void)ADistance; }
  virtual void SavePosition() {}
  virtual void RestorePosition() {}

  // --- permissions and editing ------------------------------------------------
  virtual bool CanAppend() { return CanModify(); }
  virtual bool CanDelete();
  // Starts an edit of the record when none runs and marks it changing.
  virtual bool InitEditing(Integer ARecordIndex);
  virtual bool CanInsert() { return CanModify(); }
  virtual bool CanModify() { return true; }
  virtual void Append() { StartInsert(true); }
  virtual void Cancel();
  // Has the owner write its pending editor values once.
  virtual void DoUpdateData();
  // Deletes one record, focusing the chosen record afterwards.
  virtual void DeleteFocusedRecord(Integer ARecordIndex);
  // Deletes the records (any order, duplicates allowed) from the highest
  // index down.
  virtual void DeleteRecords(std::vector<Integer> ARecordIndexes);
  virtual void DeleteSelection();
  virtual void Edit() { StartEdit(); }
  virtual Variant GetEditValue(Integer ARecordIndex, TcxCustomDataField* AField, TcxDataEditValueSource ASource);
  virtual void Insert() { StartInsert(false); }
  virtual void Post();
  virtual void UpdateData();
  // An empty display text is stored as Null; answers True.
  virtual bool SetEditValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue,
                            TcxDataEditValueSource ASource);
  // Chooses the record to focus after deleting the focused row.
  virtual void BeginDeleting();
  virtual void EndDeleting() {
    FRecordToFocusAfterDelete = -1;
    FLevelToFocusAfterDelete = -1;
  }
  virtual void AssignItemValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue);
  // With grouping and the option, the new record takes the grouping values
  // of the focused group.
  virtual void InitNewRecord(Integer ARecordIndex, const std::vector<Variant>& AGroupingValues);
  void EditRecord();
  void StartInsert(bool AAppend);
  void ResetChanging() { FChanging = false; }
  void ResetEditing();
  void ResetModified() { FModified = false; }
  void SetChanging() { FChanging = true; }
  void StartEdit() { EditRecord(); }
  void SetModified() { FModified = true; }

  virtual void BeginLocate() { ++FLocateCount; }
  void EndLocate() { --FLocateCount; }
  virtual void LockDataChanged() { ++FLockCount; }
  virtual void UnlockDataChanged() { --FLockCount; }
  // Ends the lock without notifying: for a scope left by an error.
  virtual void UnlockDataChangedQuiet() { --FLockCount; }

  // --- record source operations, by record index and field ----------------------
  // The source appends (inserts before the record); answers the new
  // record's index, -1 without a source.
  virtual Integer AppendRecord();
  virtual void DeleteRecord(Integer ARecordIndex);
  virtual bool HasDetailRecords(Integer ARecordIndex, Integer ARelationIndex);
  virtual std::string GetDisplayText(Integer ARecordIndex, TcxCustomDataField* AField);
  virtual std::string GetGridModeDisplayText(Integer ARecordIndex, TcxCustomDataField* AField);
  virtual Variant GetGridModeValue(Integer ARecordIndex, TcxCustomDataField* AField);
  virtual Variant GetRecordId(Integer ARecordIndex);
  // The record under the source's cursor.
  virtual Integer GetSourceRecordIndex() { return -1; }
  virtual Variant GetValue(Integer ARecordIndex, TcxCustomDataField* AField);
  virtual TClass GetValueDefReaderClass() { return TcxValueDefReader::StaticClass(); }
  virtual Integer InsertRecord(Integer ARecordIndex);
  virtual void LoadGridModeBuffer() {}
  // Compares the raw values of two records by the field's value definition.
  virtual Integer CompareRecords(Integer ARecordIndex1, Integer ARecordIndex2, TcxCustomDataField* AField);
  virtual Integer NativeCompare(Integer ARecordIndex1, Integer ARecordIndex2, TcxCustomDataField* AField);
  virtual void SetDisplayText(Integer ARecordIndex, TcxCustomDataField* AField, const std::string& AText);
  virtual void SetRecordCount(Integer ACount);
  virtual void SetValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue);
  // Compares two records of the source on the field: the raw values when
  // the source supplies them, else the values in their total order.
  virtual Integer CompareValues(Integer ARecordIndex1, Integer ARecordIndex2, TcxCustomDataField* AField);

  // --- what the source tells -----------------------------------------------------
  virtual void ActiveChanged(bool AActive);
  void DataChanged(Byte AKind, Integer AItemIndex, Integer ARecordIndex);
  virtual void SourceRecordChanged();
  // Tells the controller that the source's structure changed.
  virtual void StructureChanged(bool AActive);

  // Attaches a custom data source (nothing when it is the same one or the
  // link takes none); the controller reloads.
  void SetCustomDataSource(TcxCustomRecordSource* Value);
  // Appends a store record holding a record handle; -1 without a custom
  // data source.
  Integer AddRecordHandle(TcxDataRecordHandle AHandle);
  void LoadRecordHandles();

  TcxCustomDataController* DataController() const { return FController; }
  TcxCustomRecordSource* CustomDataSource() const { return FCustomDataSource; }
  Integer EditingRecordIndex() const { return FEditingRecordIndex; }
  // The edited record is a new one (whatever the source's state says).
  bool EditsNewRecord() const { return FInserting && FEditingRecordIndex != cxNullEditingRecordIndex; }
  void SetEditingRecordIndex(Integer Value) { FEditingRecordIndex = Value; }
  // The edited record and its neighbours follow a record inserted into or
  // removed from the store; a removed edited record ends the edit.
  void StoreRecordInserted(Integer ARecordIndex);
  void StoreRecordRemoved(Integer ARecordIndex);
  // While a record is edited: the records of the rows after and before it
  // (the sentinel when not in use), which keep its place in the sort.
  Integer NextNeighbourRecordIndex() const { return FNextNeighbour; }
  Integer PrevNeighbourRecordIndex() const { return FPrevNeighbour; }
  void SetNeighbourRecordIndexes(Integer APrev, Integer ANext) {
    FPrevNeighbour = APrev;
    FNextNeighbour = ANext;
  }
  Integer SavedRecordIndex() const { return FSavedRecordIndex; }
  void SetSavedRecordIndex(Integer Value) { FSavedRecordIndex = Value; }
  // The record a new-item-row Post appended (-1 when none).
  Integer InsertedRecordIndex() const { return FInsertedRecordIndex; }
  void SetInsertedRecordIndex(Integer Value) { FInsertedRecordIndex = Value; }
  Integer RecordToFocusAfterDelete() const { return FRecordToFocusAfterDelete; }
  void SetRecordToFocusAfterDelete(Integer Value) { FRecordToFocusAfterDelete = Value; }
  Integer LockCount() const { return FLockCount; }
  Integer LocateCount() const { return FLocateCount; }
  bool LoadAllNeeded() const { return FLoadAllNeeded; }
  void SetLoadAllNeeded(bool Value) { FLoadAllNeeded = Value; }
  bool FieldsRecreated() const { return FFieldsRecreated; }
  bool SourceActivating() const { return FSourceActivating; }
  bool DataChangedLocked() const { return FDataChangedLocked; }
  // An insert is being set up (its record is not edited yet).
  bool IsInsertStarting() const { return FInsertStarting; }

 protected:
  // The attached source, told that this link is calling.
  TcxCustomRecordSource* Source();
  // The source's handle of a record (nil for an internal record).
  TcxDataRecordHandle RecordHandle(Integer ARecordIndex);
  TcxDataItemHandle ItemHandle(TcxCustomDataField* AField);
  // The store record of a handle the source answered, registered when the
  // source did not register it, with an insert reported.
  Integer RegisterAppendedHandle(TcxDataRecordHandle AHandle);
  void RestoreFocusAfterDelete();

  bool FSourceActivating = false;
  bool FChanging = false;
  bool FFieldsRecreated = false;
  bool FSourceInserting = false;

 private:
  // Deletes one record between the delete events.
  void DeleteOneRecord(Integer ARecordIndex);

  TcxCustomRecordSource* FCustomDataSource = nullptr;
  bool FDataChangedLocked = false;
  TcxCustomDataController* FController;
  Integer FEditingRecordIndex = cxNullEditingRecordIndex;
  Integer FPrevNeighbour = cxNullEditingRecordIndex;
  Integer FNextNeighbour = cxNullEditingRecordIndex;
  Integer FInsertedRecordIndex = -1;
  bool FInUpdateData = false;
  bool FInsertStarting = false;
  Integer FLocateCount = 0;
  Integer FLockCount = 0;
  bool FModified = false;
  Integer FSavedRecordIndex = 0;
  bool FInserting = false;
  bool FLoadAllNeeded = false;
  Integer FRecordToFocusAfterDelete = -1;
  // The level of the row chosen to take the focus after a delete: a group
  // row keeps the focus on its level.
  Integer FLevelToFocusAfterDelete = -1;
};
