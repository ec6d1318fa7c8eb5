// The record-source link of a data controller. Without a custom data source
// the records live in the controller's own store and every source query
// answers its neutral value (Null, an empty text, -1, False).
#pragma once

#include <string>

#include "platform/rtl/Variants.h"
#include "suite/data/cxDataStorage.h"

class TcxCustomDataController;
class TcxCustomDataField;
class TcxCustomRecordSource;

// The record index that stands for "no record" (nothing is being edited).
inline constexpr Integer cxNullEditingRecordIndex = static_cast<Integer>(0x80000001u);

class TcxCustomDataProvider : public TObject {
  VXN_DECLARE_CLASS(TcxCustomDataProvider)

 public:
  using TOwnerClass = TcxCustomDataController;

  explicit TcxCustomDataProvider(TcxCustomDataController* AController);

  virtual bool IsCustomDataSourceSupported() { return true; }
  virtual bool IsGridMode() { return false; }
  virtual bool IsActive() { return false; }
  virtual bool IsRecordIdSupported() { return false; }
  virtual bool IsActiveDataSource() { return FCustomDataSource != nullptr; }
  virtual bool IsEditing() { return FEditingRecordIndex != cxNullEditingRecordIndex; }
  virtual void BeginLocate() { ++FLocateCount; }
  virtual void EndLocate() { --FLocateCount; }
  virtual void LockDataChanged() { ++FLockCount; }
  virtual void UnlockDataChanged() { --FLockCount; }

  // Record source operations, by record index and field.
  virtual Integer AppendRecord() { return -1; }
  virtual void DeleteRecord(Integer ARecordIndex) { (void)ARecordIndex; }
  virtual Integer InsertRecord(Integer ARecordIndex) {
    (void)ARecordIndex;
    return -1;
  }
  virtual std::string GetDisplayText(Integer ARecordIndex, TcxCustomDataField* AField);
  virtual std::string GetGridModeDisplayText(Integer ARecordIndex, TcxCustomDataField* AField);
  virtual Variant GetGridModeValue(Integer ARecordIndex, TcxCustomDataField* AField);
  virtual Variant GetRecordId(Integer ARecordIndex);
  virtual Variant GetValue(Integer ARecordIndex, TcxCustomDataField* AField);
  virtual TClass GetValueDefReaderClass() { return TcxValueDefReader::StaticClass(); }
  virtual void SetDisplayText(Integer ARecordIndex, TcxCustomDataField* AField, const std::string& AText);
  virtual void SetRecordCount(Integer ACount) { (void)ACount; }
  virtual void SetValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue);
  // Compares two records of the source on the field.
  virtual Integer CompareValues(Integer ARecordIndex1, Integer ARecordIndex2, TcxCustomDataField* AField);
  // The source's cursor in grid mode; without a source nothing moves and the
  // cursor stands at both ends.
  virtual void First() {}
  virtual void Last() {}
  virtual void Next() {}
  virtual void Prior() {}
  virtual void MoveBy(Integer ADistance) { (void)ADistance; }
  virtual void Scroll(Integer ADistance) { (void)ADistance; }
  virtual bool IsBOF() { return true; }
  virtual bool IsEOF() { return true; }
  // Tells the controller that the source's structure changed.
  virtual void StructureChanged(bool AActive);
  // Appends a store record holding a source record handle; -1 without a
  // custom data source.
  Integer AddRecordHandle(Integer AHandle);

  TcxCustomDataController* DataController() const { return FController; }
  TcxCustomRecordSource* CustomDataSource() const { return FCustomDataSource; }
  Integer EditingRecordIndex() const { return FEditingRecordIndex; }
  void SetEditingRecordIndex(Integer Value) { FEditingRecordIndex = Value; }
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
  Integer LockCount() const { return FLockCount; }
  Integer LocateCount() const { return FLocateCount; }
  bool LoadAllNeeded() const { return FLoadAllNeeded; }
  void SetLoadAllNeeded(bool Value) { FLoadAllNeeded = Value; }

 private:
  TcxCustomDataController* FController;
  TcxCustomRecordSource* FCustomDataSource = nullptr;
  Integer FEditingRecordIndex = cxNullEditingRecordIndex;
  Integer FPrevNeighbour = cxNullEditingRecordIndex;
  Integer FNextNeighbour = cxNullEditingRecordIndex;
  Integer FInsertedRecordIndex = -1;
  Integer FLocateCount = 0;
  Integer FLockCount = 0;
  Integer FSavedRecordIndex = 0;
  bool FLoadAllNeeded = false;
};
