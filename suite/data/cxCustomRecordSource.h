// A custom data source: records owned by application code and shown by data
// controllers. An application derives a class and implements the operations
// it needs; the base answers neutrally (no handle, Null, an empty text,
// False). Records are known to the controller by their handles, which the
// source registers while it loads (AppendRecordHandle).
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/Variants.h"
#include "suite/data/cxDataProvider.h"

class TcxCustomDataController;

// A record handle as the value the record-handle field keeps, and back.
Variant RecordHandleToValue(TcxDataRecordHandle AHandle);
TcxDataRecordHandle ValueToRecordHandle(const Variant& AValue);

class TcxCustomRecordSource : public TObject {
  VXN_DECLARE_CLASS(TcxCustomRecordSource)

 public:
  TcxCustomRecordSource() = default;
  // A source that goes while controllers show it leaves them first (they
  // reload as unbound controllers).
  ~TcxCustomRecordSource() override;

  virtual TcxDataRecordHandle AppendRecord() { return nullptr; }
  virtual void CustomSort() {}
  virtual void DeleteRecord(TcxDataRecordHandle ARecordHandle) { (void)ARecordHandle; }
  virtual bool GetDetailHasChildren(Integer ARecordIndex, Integer ARelationIndex);
  virtual std::string GetDisplayText(TcxDataRecordHandle ARecordHandle, TcxDataItemHandle AItemHandle);
  // True with the address of the record's raw value (laid out as the item's
  // value type stores it) when the record has a value.
  virtual bool GetInfoForCompare(TcxDataRecordHandle ARecordHandle, TcxDataItemHandle AItemHandle,
                                 const void*& AValueData);
  // The handle the source uses for an item; by default the item's index.
  virtual TcxDataItemHandle GetItemHandle(Integer AItemIndex);
  // Without insert support every insert appends.
  virtual bool IsInsertSupported() { return true; }
  virtual Variant GetRecordId(TcxDataRecordHandle ARecordHandle);
  virtual Variant GetValue(TcxDataRecordHandle ARecordHandle, TcxDataItemHandle AItemHandle);
  virtual TcxDataRecordHandle InsertRecord(TcxDataRecordHandle ARecordHandle);
  virtual bool IsCustomSorting() { return false; }
  virtual bool ProvidesComparableValues() { return false; }
  virtual bool IsNativeCompare() { return false; }
  virtual bool IsRecordIdSupported() { return false; }
  // Registers every record with AppendRecordHandle.
  virtual void LoadRecordHandles() {}
  virtual Integer NativeCompare(TcxDataRecordHandle ARecordHandle1, TcxDataRecordHandle ARecordHandle2,
                                TcxDataItemHandle AItemHandle);
  virtual void SetRecordCount(Integer ACount) { (void)ACount; }
  virtual void SetValue(TcxDataRecordHandle ARecordHandle, TcxDataItemHandle AItemHandle, const Variant& AValue);

  // --- helpers ----------------------------------------------------------------
  // The controller of the calling (else the first attached) link; nil when
  // the source is not attached.
  TcxCustomDataController* DataController() const;
  TcxCustomDataProvider* CurrentProvider() const { return FCurrentProvider; }
  TcxCustomDataProvider* DefaultProvider() const { return FProviders.empty() ? nullptr : FProviders.front(); }
  void SetCurrentProvider(TcxCustomDataProvider* AProvider) { FCurrentProvider = AProvider; }
  // The handle kept for a record of the controller (nil for none).
  TcxDataRecordHandle GetRecordHandleByIndex(Integer ARecordIndex) const;
  // The record that keeps a handle; -1 when none does.
  Integer GetRecordIndexByHandle(TcxDataRecordHandle ARecordHandle) const;
  // Appends a controller record keeping the handle; answers its index (-1
  // when the source is not attached).
  Integer AppendRecordHandle(TcxDataRecordHandle ARecordHandle);
  void AddProvider(TcxCustomDataProvider* AProvider);
  void RemoveProvider(TcxCustomDataProvider* AProvider);

 private:
  TcxCustomDataProvider* FCurrentProvider = nullptr;
  std::vector<TcxCustomDataProvider*> FProviders;
};
