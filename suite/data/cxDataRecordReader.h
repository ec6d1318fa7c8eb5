// Reads one record of a data controller into the record store: the values
// (and display texts) of the record's fields, skipping internal fields.
#pragma once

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
