// Objects that find a record of a data controller by the values of some of
// its fields: the values are read into an internal record of the store and
// compared with the records of the controller.
#pragma once

#include <vector>

#include "platform/rtl/Classes.h"

class TcxCustomDataController;
class TcxCustomDataField;
class TcxValueDefReader;

class TcxDataControllerLocateObject : public TObject {
  VXN_DECLARE_CLASS(TcxDataControllerLocateObject)

 public:
  explicit TcxDataControllerLocateObject(TcxCustomDataController* ADataController);
  ~TcxDataControllerLocateObject() override;

  // Frees the internal record.
  virtual void ReleaseRecord();
  // The record found, -1 when none.
  virtual Integer FindRecordIndex() = 0;
  // Fills the internal record (made on first use) from the reader.
  void ReadData(TcxValueDefReader* AReader);

  TcxCustomDataController* DataController() const { return FDataController; }
  // 0 while no record was read.
  Integer RecordIndex() const { return FRecordIndex; }

 private:
  TcxCustomDataController* FDataController;
  Integer FRecordIndex = 0;
};

// Finds the first store record whose key fields hold the values read.
class TcxDataControllerKeyLocateObject : public TcxDataControllerLocateObject {
  VXN_DECLARE_CLASS(TcxDataControllerKeyLocateObject)

 public:
  using TcxDataControllerLocateObject::TcxDataControllerLocateObject;
  Integer FindRecordIndex() override;
  std::vector<TcxCustomDataField*> Fields;
};

// Finds a record of the group whose grouping values (levels 0..Level) were
// read: by binary search in group order, or by field comparison when a
// grouping field sorts by display text.
class TcxDataControllerGroupLocateObject : public TcxDataControllerLocateObject {
  VXN_DECLARE_CLASS(TcxDataControllerGroupLocateObject)

 public:
  explicit TcxDataControllerGroupLocateObject(TcxCustomDataController* ADataController);
  Integer FindRecordIndex() override;
  void AssignLevel(Integer ALevel);
  Integer Level() const { return FLevel; }
  bool FindByGroupOrder() const { return FFindByGroupOrder; }
  const std::vector<TcxCustomDataField*>& FindFields() const { return FFindFields; }

 private:
  std::vector<TcxCustomDataField*> FGroupingFields;
  std::vector<TcxCustomDataField*> FFindFields;
  Integer FLevel = 0;
  bool FFindByGroupOrder = true;
};
