/*
 * Implements the locate objects. Each holds one internal store record, made on first ReadData and
 * freed by ReleaseRecord or the destructor; the sought values are loaded into it, then the
 * controller is asked for a matching record. The key variant compares its Fields list. The group
 * variant either searches by grouping values down to its level or, when any grouping field sorts
 * by display text, compares the grouping fields up to that level with display-text sorting
 * suppressed.
 */
#include "suite/data/cxDataLocateObjects.h"

#include <algorithm>

#include "platform/rtl/ScopeExit.h"
#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDataSorting.h"

VXN_IMPLEMENT_CLASS(TcxDataControllerLocateObject, TObject)
VXN_IMPLEMENT_CLASS(TcxDataControllerKeyLocateObject, TcxDataControllerLocateObject)
VXN_IMPLEMENT_CLASS(TcxDataControllerGroupLocateObject, TcxDataControllerLocateObject)

TcxDataControllerLocateObject::TcxDataControllerLocateObject(TcxCustomDataController* ADataController)
    : FDataController(ADataController) {}

TcxDataControllerLocateObject::~TcxDataControllerLocateObject() { ReleaseRecord(); }

void TcxDataControllerLocateObject::ReleaseRecord() {
  // Index 0 means no internal record, so releasing twice does nothing.
  if (FRecordIndex == 0) return;
  FDataController->DataStorage()->RemoveRecord(FRecordIndex);
  FRecordIndex = 0;
}

void TcxDataControllerLocateObject::ReadData(TcxValueDefReader* AReader) {
  TcxDataStorage* storage = FDataController->DataStorage();
  if (FRecordIndex == 0) FRecordIndex = storage->NewInternalRecord();
  FDataController->BeginReadLocateRecord();
  // EndReadLocateRecord runs even when LoadRecord throws, keeping Begin and End paired.
  ScopeExit endRead([this] { FDataController->EndReadLocateRecord(); });
  storage->LoadRecord(FRecordIndex, AReader);
}

Integer TcxDataControllerKeyLocateObject::FindRecordIndex() {
  if (RecordIndex() == 0) return -1;
  return DataController()->FindRecordByFields(RecordIndex(), Fields);
}

TcxDataControllerGroupLocateObject::TcxDataControllerGroupLocateObject(TcxCustomDataController* ADataController)
    : TcxDataControllerLocateObject(ADataController) {
  TcxGroupingFieldList* grouping = ADataController->DataControllerInfo()->GroupingFieldList();
  for (Integer i = 0; i < grouping->Count(); ++i) {
    TcxCustomDataField* field = grouping->Fields(i);
    FGroupingFields.push_back(field);
    // One grouping field sorted by display text switches the whole object to field comparison.
    if (ADataController->SortsFieldByDisplayText(field)) FFindByGroupOrder = false;
  }
  // Starts with level 0's field only, matching FLevel's initial 0.
  if (!FFindByGroupOrder && !FGroupingFields.empty()) FFindFields.assign(FGroupingFields.begin(), FGroupingFields.begin() + 1);
}

void TcxDataControllerGroupLocateObject::AssignLevel(Integer ALevel) {
  if (ALevel == FLevel) return;
  FLevel = ALevel;
  if (FFindByGroupOrder) return;
  // Example: with three grouping fields, level 1 takes the first two, level 5 is capped at three,
  // and level -1 takes none.
  const size_t count = std::min(FGroupingFields.size(), static_cast<size_t>(std::max(ALevel + 1, 0)));
  FFindFields.assign(FGroupingFields.begin(), FGroupingFields.begin() + static_cast<std::ptrdiff_t>(count));
}

Integer TcxDataControllerGroupLocateObject::FindRecordIndex() {
  if (RecordIndex() == 0) return -1;
  TcxCustomDataController* controller = DataController();
  // FLevel + 1 is the number of grouping levels whose values must match.
  if (FFindByGroupOrder) return controller->FindRecordByValues(RecordIndex(), FLevel + 1);
  const bool suppressed = controller->IsDisplayTextSortingSuppressed();
  controller->SetDisplayTextSortingSuppressed(true);
  // The earlier suppression is put back on any exit, a throw from the search included.
  ScopeExit restore([&] { controller->SetDisplayTextSortingSuppressed(suppressed); });
  return controller->FindRecordByFields(RecordIndex(), FFindFields);
}
