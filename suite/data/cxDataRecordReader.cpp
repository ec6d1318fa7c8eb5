/*
 * Feeds values into the record store from one of two places: one record of a data controller, or
 * values set one by one per value definition. The record reader maps each value definition to its
 * linked data field. It then asks the controller for that field's value or display text at the
 * fixed record index, and it skips internal definitions. The unbound reader keeps two parallel
 * vectors, one of definitions and one of owned values. A definition's position in the first vector
 * indexes its value in the second.
 */
#include "suite/data/cxDataRecordReader.h"

#include <algorithm>

#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDataField.h"

VXN_IMPLEMENT_CLASS(TcxValueDefRecordReader, TcxValueDefReader)
VXN_IMPLEMENT_CLASS(TcxValueDefUnboundReader, TcxValueDefReader)

namespace {

// A null definition, or one whose linked object is not a data field, gives nullptr; the suppliers
// then answer an empty text or Null.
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

void TcxValueDefUnboundReader::SetValue(TcxValueDef* AValueDef, const Variant& AValue) {
  auto it = std::find(FValueDefs.begin(), FValueDefs.end(), AValueDef);
  // An unseen definition is appended, so each definition appears once and keeps its position for
  // good.
  if (it == FValueDefs.end()) it = FValueDefs.insert(FValueDefs.end(), AValueDef);
  // FValues may be shorter than FValueDefs after TruncateValues; the new slots start empty and
  // read Null until set.
  if (FValues.size() < FValueDefs.size()) FValues.resize(FValueDefs.size());
  std::unique_ptr<Variant>& value = FValues[static_cast<size_t>(it - FValueDefs.begin())];
  if (!value)
    value = std::make_unique<Variant>(AValue);
  else
    *value = AValue;
}

Variant TcxValueDefUnboundReader::SupplyValue(TcxValueDef* AValueDef) {
  // An internal definition reads whatever was set for the definition it mirrors.
  if (auto* internal = dynamic_cast<TcxInternalValueDef*>(AValueDef)) AValueDef = internal->MirroredDef();
  auto it = std::find(FValueDefs.begin(), FValueDefs.end(), AValueDef);
  if (it == FValueDefs.end()) return Null();
  const size_t index = static_cast<size_t>(it - FValueDefs.begin());
  // The index can lie past FValues after a truncation, or its slot can be empty; both read Null.
  return index < FValues.size() && FValues[index] ? *FValues[index] : Null();
}

bool TcxValueDefUnboundReader::SkipsValueDef(TcxValueDef* AValueDef) { return IsInternalValueDef(AValueDef); }

void TcxValueDefUnboundReader::TruncateValues(Integer ACount) {
  // A negative count acts as 0 and frees every value; a count at or above the size changes
  // nothing.
  if (ACount < 0) ACount = 0;
  if (static_cast<size_t>(ACount) < FValues.size()) FValues.resize(static_cast<size_t>(ACount));
}
