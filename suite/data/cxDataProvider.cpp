#include "suite/data/cxDataProvider.h"

#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDataUtils.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomDataProvider, TObject)

TcxCustomDataProvider::TcxCustomDataProvider(TcxCustomDataController* AController) : FController(AController) {}

std::string TcxCustomDataProvider::GetDisplayText(Integer, TcxCustomDataField*) { return {}; }
std::string TcxCustomDataProvider::GetGridModeDisplayText(Integer, TcxCustomDataField*) { return {}; }
Variant TcxCustomDataProvider::GetGridModeValue(Integer, TcxCustomDataField*) { return Null(); }
Variant TcxCustomDataProvider::GetRecordId(Integer) { return Null(); }
Variant TcxCustomDataProvider::GetValue(Integer, TcxCustomDataField*) { return Null(); }
void TcxCustomDataProvider::SetDisplayText(Integer, TcxCustomDataField*, const std::string&) {}
void TcxCustomDataProvider::SetValue(Integer, TcxCustomDataField*, const Variant&) {}

void TcxCustomDataProvider::StructureChanged(bool) {
  if (FController) FController->StructureChanged();
}

Integer TcxCustomDataProvider::AddRecordHandle(Integer) { return -1; }

Integer TcxCustomDataProvider::CompareValues(Integer ARecordIndex1, Integer ARecordIndex2, TcxCustomDataField* AField) {
  return OrderVariants(GetValue(ARecordIndex1, AField), GetValue(ARecordIndex2, AField));
}
