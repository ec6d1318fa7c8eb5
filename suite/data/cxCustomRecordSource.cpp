/*
 * Provides the base answers of a custom record source and the helpers that map between a
 * controller's records and the source's own record handles. A handle is stored as a 64-bit integer
 * Variant in the controller's record-handle field. GetRecordHandleByIndex reads it back,
 * GetRecordIndexByHandle scans the storage for it, and AppendRecordHandle adds a storage record
 * that holds it. Each helper works through DataController(), which uses the current provider if
 * one is set and the first registered provider otherwise. Providers join and leave through
 * AddProvider and RemoveProvider.
 */
#include "suite/data/cxCustomRecordSource.h"

#include <algorithm>
#include <cstdint>

#include "suite/data/cxCustomDataController.h"

VXN_IMPLEMENT_CLASS(TcxCustomRecordSource, TObject)

namespace {

// Yields the value definition of the controller's record-handle field. It is null when there is no
// controller or the controller has no such field, and the helpers below treat that as a source
// that is not attached.
TcxValueDef* HandleDef(TcxCustomDataController* AController) {
  TcxCustomDataField* field = AController ? AController->RecordHandleField() : nullptr;
  return field ? field->ValueDef() : nullptr;
}

}  // namespace

// Mended: a handle is kept whole as a 64-bit value, so a source's
// pointer-sized handle comes back unchanged.
Variant RecordHandleToValue(TcxDataRecordHandle AHandle) {
  // The pointer passes through intptr_t to a signed 64-bit integer, so a pointer-sized handle
  // keeps all its bits, and a null handle is stored as 0.
  return Variant(static_cast<long long>(reinterpret_cast<std::intptr_t>(AHandle)));
}

TcxDataRecordHandle ValueToRecordHandle(const Variant& AValue) {
  // Null and Empty both read as no handle, so a record whose handle was never assigned maps to
  // nullptr. Any other value is converted back through intptr_t, which reverses
  // RecordHandleToValue.
  if (VarIsNull(AValue) || VarIsEmpty(AValue)) return nullptr;
  return reinterpret_cast<TcxDataRecordHandle>(static_cast<std::intptr_t>(AValue.AsInt64()));
}

TcxCustomRecordSource::~TcxCustomRecordSource() {
  // Each link forgets this source (and unregisters itself) before it goes.
  while (!FProviders.empty()) FProviders.back()->SetCustomDataSource(nullptr);
}

bool TcxCustomRecordSource::GetDetailHasChildren(Integer, Integer) { return false; }

std::string TcxCustomRecordSource::GetDisplayText(TcxDataRecordHandle, TcxDataItemHandle) { return {}; }

bool TcxCustomRecordSource::GetInfoForCompare(TcxDataRecordHandle, TcxDataItemHandle, const void*& AValueData) {
  AValueData = nullptr;
  return false;
}

TcxDataItemHandle TcxCustomRecordSource::GetItemHandle(Integer AItemIndex) {
  // By default the item handle is just the index widened to pointer size, not an address: item 3
  // gives handle 3, and a derived GetValue can cast the handle back to recover the index.
  return reinterpret_cast<TcxDataItemHandle>(static_cast<std::intptr_t>(AItemIndex));
}

Variant TcxCustomRecordSource::GetRecordId(TcxDataRecordHandle) { return Null(); }

Variant TcxCustomRecordSource::GetValue(TcxDataRecordHandle, TcxDataItemHandle) { return Null(); }

TcxDataRecordHandle TcxCustomRecordSource::InsertRecord(TcxDataRecordHandle) { return nullptr; }

Integer TcxCustomRecordSource::NativeCompare(TcxDataRecordHandle, TcxDataRecordHandle, TcxDataItemHandle) {
  return 0;
}

void TcxCustomRecordSource::SetValue(TcxDataRecordHandle, TcxDataItemHandle, const Variant&) {}

TcxCustomDataController* TcxCustomRecordSource::DataController() const {
  // A provider set with SetCurrentProvider takes precedence, so a call made on behalf of one link
  // reaches that link's controller even when several links share this source.
  TcxCustomDataProvider* provider = FCurrentProvider ? FCurrentProvider : DefaultProvider();
  return provider ? provider->DataController() : nullptr;
}

TcxDataRecordHandle TcxCustomRecordSource::GetRecordHandleByIndex(Integer ARecordIndex) const {
  TcxCustomDataController* controller = DataController();
  TcxValueDef* def = HandleDef(controller);
  // The def check covers an unattached source, and the range check keeps storage reads inside
  // 0..GetRecordCount()-1. Index -1 or index == count gives nullptr instead of a storage access.
  if (!def || ARecordIndex < 0 || ARecordIndex >= controller->GetRecordCount()) return nullptr;
  return ValueToRecordHandle(controller->DataStorage()->RecordValue(ARecordIndex, def));
}

Integer TcxCustomRecordSource::GetRecordIndexByHandle(TcxDataRecordHandle ARecordHandle) const {
  TcxCustomDataController* controller = DataController();
  TcxValueDef* def = HandleDef(controller);
  if (!def) return -1;
  TcxDataStorage* storage = controller->DataStorage();
  const Integer count = storage->RecordCount();
  // This is a linear scan over the storage records. If two records hold the same handle, the lower
  // index is returned. Searching for nullptr also matches a record whose handle field is Null or
  // Empty.
  for (Integer record = 0; record < count; ++record)
    if (ValueToRecordHandle(storage->RecordValue(record, def)) == ARecordHandle) return record;
  return -1;
}

Integer TcxCustomRecordSource::AppendRecordHandle(TcxDataRecordHandle ARecordHandle) {
  TcxCustomDataController* controller = DataController();
  TcxValueDef* def = HandleDef(controller);
  if (!def) return -1;
  TcxDataStorage* storage = controller->DataStorage();
  // The record is added first and the handle written into it afterwards. The returned index is
  // that of the new record, which is the count before the call.
  const Integer record = storage->AddRecord();
  storage->AssignRecordValue(record, def, RecordHandleToValue(ARecordHandle));
  return record;
}

void TcxCustomRecordSource::AddProvider(TcxCustomDataProvider* AProvider) {
  // A provider that is already listed is not added again, so each provider appears at most once
  // and one erase in RemoveProvider removes it fully.
  if (std::find(FProviders.begin(), FProviders.end(), AProvider) == FProviders.end()) FProviders.push_back(AProvider);
}

void TcxCustomRecordSource::RemoveProvider(TcxCustomDataProvider* AProvider) {
  std::erase(FProviders, AProvider);
  // Clearing the current provider when it leaves stops DataController from answering through a
  // provider that is gone. The source then falls back to DefaultProvider.
  if (FCurrentProvider == AProvider) FCurrentProvider = nullptr;
}
