// The selection and the opened details of a data controller kept by key
// value over an operation that rebuilds its records (a full update): record
// indexes do not survive it, the records' keys (key fields or record IDs) do.
// Opened details are kept recursively inside their master record's key.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Variants.h"

class TcxCustomDataController;
class TcxCustomDataField;
class TcxSaveObject;

class TcxKeyInfo : public TObject {
  VXN_DECLARE_CLASS(TcxKeyInfo)

 public:
  Variant Key;
};

class TcxSelectedKeyInfo : public TcxKeyInfo {
  VXN_DECLARE_CLASS(TcxSelectedKeyInfo)

 public:
  // The entry's position in the selection when it was saved.
  Integer SelectedIndex = -1;
};

class TcxDetailKeyInfo : public TcxKeyInfo {
  VXN_DECLARE_CLASS(TcxDetailKeyInfo)

 public:
  TcxDetailKeyInfo();
  ~TcxDetailKeyInfo() override;
  Integer ActiveRelationIndex = -1;
  // The saved state of the record's open detail controller.
  std::unique_ptr<TcxSaveObject> SubDetail;
};

class TcxKeys : public TObject {
  VXN_DECLARE_CLASS(TcxKeys)

 public:
  virtual void ApplyKeys() {}
  virtual void CollectKeys() {}
  virtual void FreeKey(Integer AIndex);
  virtual void ClearKeys();

  // Collects the keys of the controller, in key order.
  void SaveFrom(TcxCustomDataController* AController);
  // Applies the keys (when there are any) and forgets them.
  void RestoreTo(TcxCustomDataController* AController);
  // The first saved key equal to the record's key.
  bool FindRecordKey(Integer ARecordIndex, Integer& APosition);
  void Delete(Integer AIndex);
  Integer Count() const { return static_cast<Integer>(FKeys.size()); }
  TcxKeyInfo* Keys(Integer AIndex) const { return FKeys.at(static_cast<size_t>(AIndex)).get(); }
  TcxCustomDataController* DataController() const { return FController; }

 protected:
  void Prepare(TcxCustomDataController* AController);
  Variant RecordKey(Integer ARecordIndex);
  std::vector<std::unique_ptr<TcxKeyInfo>> FKeys;

 private:
  TcxCustomDataController* FController = nullptr;
  std::vector<TcxCustomDataField*> FKeyFields;
};

// The records whose details are expanded, with their active relation and
// the state of their open detail controller.
class TcxDetailKeys : public TcxKeys {
  VXN_DECLARE_CLASS(TcxDetailKeys)

 public:
  void ApplyKeys() override;
  void CollectKeys() override;
};

// The data rows of the selection.
class TcxSelectedKeys : public TcxKeys {
  VXN_DECLARE_CLASS(TcxSelectedKeys)

 public:
  void ApplyKeys() override;
  void CollectKeys() override;
};

class TcxSaveObject : public TObject {
  VXN_DECLARE_CLASS(TcxSaveObject)

 public:
  TcxSaveObject();
  ~TcxSaveObject() override;
  void SaveKeys(TcxCustomDataController* AController);
  void RestoreKeys(TcxCustomDataController* AController);
  TcxDetailKeys* DetailKeys() const { return FDetailKeys.get(); }
  TcxSelectedKeys* SelectedKeys() const { return FSelectedKeys.get(); }

 private:
  std::unique_ptr<TcxDetailKeys> FDetailKeys;
  std::unique_ptr<TcxSelectedKeys> FSelectedKeys;
};
