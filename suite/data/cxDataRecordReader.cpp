#include "suite/data/cxDataRecordReader.h"

#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDataField.h"

VXN_IMPLEMENT_CLASS(TcxValueDefRecordReader, TcxValueDefReader)

namespace {

TcxCustomDataField* FieldOf(TcxValueDef* def) {
  return def ? dynamic_cast<TcxCustomDataField*>(def->LinkedObject()) : nullptr;
}

}  // namespace

std::string TcxValueDefRecordReader::SupplyText(TcxValueDef* AValueDef) {
  TcxCustomDataField* field = FieldOf(AValueDef);
  if (!field || field->IsInternalField()) return {};
  return FDataController->GetFieldDisplayText(FRecordIndex, field);
}

Variant TcxValueDefRecordReader::SupplyValue(TcxValueDef* AValueDef) {
  TcxCustomDataField* field = FieldOf(AValueDef);
  return field ? FDataController->GetFieldValue(FRecordIndex, field) : Null();
}

bool TcxValueDefRecordReader::SkipsValueDef(TcxValueDef* AValueDef) { return IsInternalValueDef(AValueDef); }
