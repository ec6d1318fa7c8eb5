// Readers that feed values into the record store: one record of a data
// controller (the values and display texts of its fields, skipping internal
// fields), or values set one by one for some value definitions.
#pragma once

#include <memory>
#include <vector>

#include "suite/data/cxDataStorage.h"

class TcxCustomDataController;

class TcxValueDefRecordReader : public TcxValueDefReader {
  VXN_DECLARE_CLASS(TcxValueDefRecordReader)

 public:
  TcxValueDefRecordReader(TcxCustomDataController* ADataController, Integer ARecordIndex)
      : FDataController(ADataController), FRecordIndex(ARecordIndex) {}

  std::string SupplyText(TcxValueDef* AValueDef) override;
  Variant SupplyValue(TcxValueDef* AValueDef) override;
  bool SkipsValueDef(TcxValueDef* AValueDef) override;

  TcxCustomDataController* DataController() const { return FDataController; }
  Integer RecordIndex() const { return FRecordIndex; }

 private:
  TcxCustomDataController* FDataController;
  Integer FRecordIndex;
};

// Values set by value definition; a definition without a value reads Null.
class TcxValueDefUnboundReader : public TcxValueDefReader {
  VXN_DECLARE_CLASS(TcxValueDefUnboundReader)

 public:
  ~TcxValueDefUnboundReader() override { TruncateValues(0); }

  void SetValue(TcxValueDef* AValueDef, const Variant& AValue);
  Variant SupplyValue(TcxValueDef* AValueDef) override;
  bool SkipsValueDef(TcxValueDef* AValueDef) override;
  // Frees the values from the position on; their definitions stay and read
  // Null until set again.
  void TruncateValues(Integer ACount);

 private:
  std::vector<TcxValueDef*> FValueDefs;
  std::vector<std::unique_ptr<Variant>> FValues;
};
