/*
 * Keeps a data controller's expanded details and selected data rows by record key over a rebuild
 * of its records. SaveKeys runs SaveFrom on both key lists: each one clears, reads the key fields,
 * collects entries through its CollectKeys and sorts them by key. RestoreKeys reads the key fields
 * again, matches each current record's key to a saved entry, applies it and forgets the list. Each
 * expanded record's entry owns a TcxSaveObject for its detail controller, so the walk recurses
 * down the details. SaveKeys has to run before the rebuild and RestoreKeys after it.
 */
#include "suite/data/cxSaveObject.h"

#include <algorithm>

#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDataFocusing.h"
#include "suite/data/cxDataRelations.h"
#include "suite/data/cxDataUtils.h"

VXN_IMPLEMENT_CLASS(TcxKeyInfo, TObject)
VXN_IMPLEMENT_CLASS(TcxSelectedKeyInfo, TcxKeyInfo)
VXN_IMPLEMENT_CLASS(TcxDetailKeyInfo, TcxKeyInfo)
VXN_IMPLEMENT_CLASS(TcxKeys, TObject)
VXN_IMPLEMENT_CLASS(TcxDetailKeys, TcxKeys)
VXN_IMPLEMENT_CLASS(TcxSelectedKeys, TcxKeys)
VXN_IMPLEMENT_CLASS(TcxSaveObject, TObject)

TcxDetailKeyInfo::TcxDetailKeyInfo() = default;
TcxDetailKeyInfo::~TcxDetailKeyInfo() = default;

// --- keys -----------------------------------------------------------------------------

void TcxKeys::FreeKey(Integer AIndex) { FKeys.at(static_cast<size_t>(AIndex)).reset(); }

void TcxKeys::ClearKeys() {
  for (Integer i = 0; i < Count(); ++i) FreeKey(i);
  FKeys.clear();
}

// The key fields are read again on every save and restore, so a restore matches on the
// controller's current fields.
void TcxKeys::Prepare(TcxCustomDataController* AController) {
  FController = AController;
  FKeyFields.clear();
  FController->FillKeyFieldList(FKeyFields);
}

Variant TcxKeys::RecordKey(Integer ARecordIndex) { return FController->GetKeyValue(ARecordIndex, FKeyFields); }

void TcxKeys::SaveFrom(TcxCustomDataController* AController) {
  ClearKeys();
  Prepare(AController);
  CollectKeys();
  // The stable sort keeps collection order among equal keys, so FindRecordKey's first match is the
  // earliest saved one.
  std::stable_sort(FKeys.begin(), FKeys.end(),
                   [](const auto& a, const auto& b) { return OrderVariants(a->Key, b->Key) < 0; });
}

void TcxKeys::RestoreTo(TcxCustomDataController* AController) {
  Prepare(AController);
  // With nothing saved, ApplyKeys is skipped and the selection and details are left as they are.
  if (FKeys.empty()) return;
  ApplyKeys();
  ClearKeys();
}

bool TcxKeys::FindRecordKey(Integer ARecordIndex, Integer& APosition) {
  // Linear scan that skips freed entries; the sort order is not used for searching.
  const Variant key = RecordKey(ARecordIndex);
  for (Integer i = 0; i < Count(); ++i)
    if (Keys(i) && OrderVariants(Keys(i)->Key, key) == 0) {
      APosition = i;
      return true;
    }
  return false;
}

void TcxKeys::Delete(Integer AIndex) {
  FreeKey(AIndex);
  // Entries after AIndex shift down by one.
  FKeys.erase(FKeys.begin() + AIndex);
}

void TcxDetailKeys::CollectKeys() {
  TcxCustomDataController* dc = DataController();
  for (Integer record = 0; record < dc->GetRecordCount(); ++record) {
    // One entry per record with an expanded detail. SubDetail is always created, even when no
    // detail state is saved into it.
    if (!dc->GetDetailExpanding(record)) continue;
    auto key = std::make_unique<TcxDetailKeyInfo>();
    key->Key = RecordKey(record);
    key->ActiveRelationIndex = dc->GetDetailActiveRelationIndex(record);
    key->SubDetail = std::make_unique<TcxSaveObject>();
    if (key->ActiveRelationIndex >= 0 && dc->HasDetailLinkObject(record, key->ActiveRelationIndex)) {
      TcxCustomDataController* detail = dc->GetDetailDataController(record, key->ActiveRelationIndex);
      // The recursion only enters detail controllers whose class inherits from this controller's
      // class.
      if (detail && detail->ClassType()->InheritsFrom(dc->ClassType())) key->SubDetail->SaveKeys(detail);
    }
    FKeys.push_back(std::move(key));
  }
}

void TcxDetailKeys::ApplyKeys() {
  TcxCustomDataController* dc = DataController();
  for (Integer record = 0; record < dc->GetRecordCount(); ++record) {
    Integer position;
    if (!FindRecordKey(record, position)) continue;
    auto* key = static_cast<TcxDetailKeyInfo*>(Keys(position));
    dc->ChangeDetailExpanding(record, true);
    dc->ChangeDetailActiveRelationIndex(record, key->ActiveRelationIndex);
    // Expanding and setting the relation may not take effect, so the detail state is restored only
    // when both now match the saved values. Matched detail entries are not deleted.
    if (!dc->GetDetailExpanding(record) || dc->GetDetailActiveRelationIndex(record) != key->ActiveRelationIndex)
      continue;
    if (!dc->HasDetailLinkObject(record, key->ActiveRelationIndex)) continue;
    TcxCustomDataController* detail = dc->GetDetailDataController(record, key->ActiveRelationIndex);
    if (detail && detail->ClassType()->InheritsFrom(dc->ClassType())) key->SubDetail->RestoreKeys(detail);
  }
}

void TcxSelectedKeys::CollectKeys() {
  TcxCustomDataController* dc = DataController();
  TcxDataSelection* selection = dc->DataControllerInfo()->Selection();
  for (Integer i = 0; i < selection->Count(); ++i) {
    const TcxDataSelectionEntry& entry = selection->Entries(i);
    // Entries at level -1 and entries whose record index is outside the records are not saved;
    // SelectedIndex remembers the entry's position.
    if (entry.Level == -1 || entry.RecordIndex < 0 || entry.RecordIndex >= dc->GetRecordCount()) continue;
    auto key = std::make_unique<TcxSelectedKeyInfo>();
    key->Key = RecordKey(entry.RecordIndex);
    key->SelectedIndex = i;
    FKeys.push_back(std::move(key));
  }
  // Expanded and selected groups are kept by their grouping values.
  dc->DataControllerInfo()->ForceSaveStates({ssExpanded, ssSelected});
}

void TcxSelectedKeys::ApplyKeys() {
  TcxCustomDataController* dc = DataController();
  TcxDataSelection* selection = dc->DataControllerInfo()->Selection();
  if (selection->Count() == 0) return;
  for (Integer record = 0; record < dc->GetRecordCount(); ++record) {
    Integer position;
    if (!FindRecordKey(record, position)) continue;
    const Integer index = static_cast<TcxSelectedKeyInfo*>(Keys(position))->SelectedIndex;
    if (index >= 0 && index < selection->Count()) selection->MutableEntry(index).RecordIndex = record;
    // Deleting the matched entry lets a later record with the same key match the next saved entry
    // instead.
    Delete(position);
  }
  // Keys left unmatched have no record now. Their entries are marked -1 and, below, removed from
  // the end so the indexes still to be visited do not shift. For example, if entry 0 (key A) is
  // matched at record 7 and entry 1 (key B) is not, entry 1 is deleted.
  for (Integer i = 0; i < Count(); ++i) {
    const Integer index = static_cast<TcxSelectedKeyInfo*>(Keys(i))->SelectedIndex;
    if (index >= 0 && index < selection->Count()) selection->MutableEntry(index).RecordIndex = -1;
  }
  for (Integer i = selection->Count() - 1; i >= 0; --i)
    if (selection->Entries(i).Level != -1 && selection->Entries(i).RecordIndex == -1) selection->Delete(i);
  // The rows of the entries are worked out again by the next pass.
  dc->DataControllerInfo()->ExpandingChanged();
}

// --- the save object ------------------------------------------------------------------

TcxSaveObject::TcxSaveObject()
    : FDetailKeys(std::make_unique<TcxDetailKeys>()), FSelectedKeys(std::make_unique<TcxSelectedKeys>()) {}

TcxSaveObject::~TcxSaveObject() = default;

void TcxSaveObject::SaveKeys(TcxCustomDataController* AController) {
  // Nothing is collected in these cases, and any keys held from before stay.
  if (AController->IsCreatingDetail() || AController->IsOwnerDestroying() || !AController->SupportsKeys()) return;
  FDetailKeys->SaveFrom(AController);
  FSelectedKeys->SaveFrom(AController);
}

void TcxSaveObject::RestoreKeys(TcxCustomDataController* AController) {
  if (AController->IsCreatingDetail()) return;
  if (AController->SupportsKeys()) {
    FDetailKeys->RestoreTo(AController);
    FSelectedKeys->RestoreTo(AController);
  } else {
    // Without key support nothing is matched by key; the controller's own truncation and bookmark
    // check run instead.
    AController->DataControllerInfo()->TruncateSelection();
    AController->CheckBookmark(-1);
  }
}
