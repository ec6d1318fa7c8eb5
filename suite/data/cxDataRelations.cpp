/*
 * Keeps a data controller's relations and the per-record detail objects that carry one link object
 * per relation. The relation list owns its relations. While it has any, it keeps an internal
 * object-typed field in the controller whose value in each record is a handle to that record's
 * detail object. GetDetailObject creates that object on demand and sizes it to the relation count
 * of the pattern controller. Adding or removing a relation calls Changed. Unless BeginUpdate holds
 * it off, Changed clears every record's detail object, or drops the field when no relation is
 * left, and then tells the controller.
 */
#include "suite/data/cxDataRelations.h"

#include <algorithm>

#include "platform/rtl/ObjectHandles.h"
#include "suite/data/DataControllerUpdate.h"
#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxValueTypes.h"

VXN_IMPLEMENT_CLASS(TcxDetailInfoObject, TObject)
VXN_IMPLEMENT_CLASS(TcxDetailObject, TObject)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomDataRelation, TObject)
VXN_IMPLEMENT_CLASS(TcxCustomDataRelationList, TObject)

// --- detail objects ---------------------------------------------------------------

void TcxDetailObject::Clear() {
  // Empties each slot but keeps the vector's length, so slot positions still match relation
  // indexes.
  for (auto& info : FInfoObjects) info.reset();
}

void TcxDetailObject::FreeLink(Integer AIndex) {
  if (AIndex >= 0 && AIndex < InfoCount()) FInfoObjects[static_cast<size_t>(AIndex)].reset();
}

void TcxDetailObject::SetInfoCount(Integer ACount) {
  // The slots only grow, but the active index is clamped into those held: with 3 slots an index of
  // 5 becomes 2, and with no slots it becomes -1.
  if (ACount > InfoCount()) FInfoObjects.resize(static_cast<size_t>(ACount));
  if (InfoCount() == 0)
    ActiveRelationIndex = -1;
  else
    ActiveRelationIndex = std::clamp(ActiveRelationIndex, 0, InfoCount() - 1);
}

TcxDetailInfoObject* TcxDetailObject::InfoObjects(Integer AIndex) const {
  return AIndex >= 0 && AIndex < InfoCount() ? FInfoObjects[static_cast<size_t>(AIndex)].get() : nullptr;
}

TObject* TcxDetailObject::LinkObjects(Integer AIndex) const {
  TcxDetailInfoObject* info = InfoObjects(AIndex);
  return info ? info->LinkObject.get() : nullptr;
}

bool TcxDetailObject::IsEmpty() const {
  // Also true when there are no slots at all.
  return std::all_of(FInfoObjects.begin(), FInfoObjects.end(), [](const auto& info) { return !info; });
}

void TcxDetailObject::SetLinkObject(Integer AIndex, std::unique_ptr<TObject> ALinkObject) {
  if (AIndex < 0) return;
  // Grows to cover the index: index 4 on 2 slots gives 5 slots, with slots 2 and 3 left empty.
  if (AIndex >= InfoCount()) FInfoObjects.resize(static_cast<size_t>(AIndex) + 1);
  auto& info = FInfoObjects[static_cast<size_t>(AIndex)];
  if (!info) info = std::make_unique<TcxDetailInfoObject>();
  info->LinkObject = std::move(ALinkObject);
}

// --- relations ----------------------------------------------------------------------

TcxCustomDataRelation::~TcxCustomDataRelation() {
  // The detail controller is reset only while it still has this relation as its master.
  if (TcxCustomDataController* pattern = FDetailDataController) {
    FDetailDataController = nullptr;
    if (pattern->GetMasterRelation() == this) pattern->ResetMasterRelation(true);
  }
}

TcxCustomDataController* TcxCustomDataRelation::DataController() const {
  return FRelationList ? FRelationList->DataController() : nullptr;
}

Integer TcxCustomDataRelation::Index() const { return FRelationList ? FRelationList->IndexOf(this) : -1; }

void TcxCustomDataRelation::Changed() {
  if (FRelationList) FRelationList->Changed(this);
}

TcxCustomDataRelationList::~TcxCustomDataRelationList() {
  // The raised lock keeps Changed from updating the controller for each relation removed here.
  ++FLockCount;
  while (!FItems.empty()) RemoveLast();
}

void TcxCustomDataRelationList::UnlinkClones(Integer AIndex) {
  // Without the detail field no record holds a detail object, so there is nothing to unlink.
  if (!FDetailField) return;
  for (Integer record = 0; record < FController->GetRecordCount(); ++record)
    if (TcxDetailObject* detail = ExistingDetailObject(record)) detail->FreeLink(AIndex);
}

void TcxCustomDataRelationList::RemoveLast() {
  // The clones go before the relation they are linked to.
  UnlinkClones(Count() - 1);
  // The relation leaves the list before it is freed, so IndexOf already answers -1 for it while it
  // is destroyed.
  std::unique_ptr<TcxCustomDataRelation> relation = std::move(FItems.back());
  FItems.pop_back();
  relation.reset();
}

void TcxCustomDataRelationList::EndUpdate() {
  // Only the outermost EndUpdate reports, once, with no particular relation.
  if (--FLockCount == 0) Changed(nullptr);
}

void TcxCustomDataRelationList::Clear() {
  BeginUpdate();
  while (!FItems.empty()) RemoveLast();
  EndUpdate();
}

TcxCustomDataRelation* TcxCustomDataRelationList::Add(TObject* AItem) {
  TClass relationClass = FController->GetRelationClass();
  // The relation comes from the controller's relation class factory, with this list as its owner.
  // A missing factory, or an object of another class, throws after any object made is freed.
  TObject* object = relationClass && relationClass->OwnerFactory ? relationClass->OwnerFactory(this) : nullptr;
  auto* relation = dynamic_cast<TcxCustomDataRelation*>(object);
  if (!relation) {
    delete object;
    throw EInvalidCast("Invalid class typecast");
  }
  relation->SetItem(AItem);
  FItems.emplace_back(relation);
  Changed(relation);
  return relation;
}

void TcxCustomDataRelationList::Remove(TcxCustomDataRelation* ARelation) {
  const Integer index = IndexOf(ARelation);
  if (index < 0) return;
  // Every clone of the relation leaves it first.
  UnlinkClones(index);
  std::unique_ptr<TcxCustomDataRelation> relation = std::move(FItems[static_cast<size_t>(index)]);
  // The relations after it shift down one index; when not locked, the Changed below clears every
  // record's detail object.
  FItems.erase(FItems.begin() + index);
  relation.reset();
  Changed(nullptr);
}

TcxCustomDataRelation* TcxCustomDataRelationList::FindByItem(TObject* AItem) const {
  for (const auto& relation : FItems)
    if (relation->Item() == AItem) return relation.get();
  return nullptr;
}

Integer TcxCustomDataRelationList::IndexOf(const TcxCustomDataRelation* ARelation) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == ARelation) return static_cast<Integer>(i);
  return -1;
}

void TcxCustomDataRelationList::RemoveDataField(TcxCustomDataField* AField) {
  if (FDetailField == AField) FDetailField = nullptr;
  for (const auto& relation : FItems) relation->ItemFieldRemoved(AField);
}

TcxDetailObject* TcxCustomDataRelationList::ExistingDetailObject(Integer ARecordIndex) const {
  if (!FDetailField || !FDetailField->ValueDef()) return nullptr;
  const Variant value = FController->DataStorage()->RecordValue(ARecordIndex, FDetailField->ValueDef());
  // A record never given a detail object holds Null or Empty.
  if (VarIsNull(value) || VarIsEmpty(value)) return nullptr;
  // Mended: the record keeps a handle of the registry of live objects; a
  // handle that names no live detail object reads as none.
  const Integer handle = value.AsInteger();
  // Handle 0 marks a released object, and a handle that names no live object also reads as none.
  if (handle == 0 || !IsLiveObjectHandle(handle)) return nullptr;
  return dynamic_cast<TcxDetailObject*>(HandleToObject(handle));
}

TcxDetailObject* TcxCustomDataRelationList::GetDetailObject(Integer ARecordIndex) {
  FController->CheckRecordRange(ARecordIndex);
  if (!FDetailField || !FDetailField->ValueDef()) return nullptr;
  TcxDetailObject* detail = ExistingDetailObject(ARecordIndex);
  TcxCustomDataRelationList* patternList = FController->GetPatternDataController()->Relations();
  bool hasPattern = false;
  // Detail objects are kept only while some relation of the pattern controller has a detail
  // controller.
  for (Integer i = 0; i < patternList->Count(); ++i)
    if (patternList->Items(i)->DetailDataController()) hasPattern = true;
  TcxDataStorage* storage = FController->DataStorage();
  if (hasPattern) {
    if (!detail) {
      auto made = std::make_unique<TcxDetailObject>();
      made->ActiveRelationIndex = FController->DefaultActiveRelationIndex();
      storage->AssignRecordValue(ARecordIndex, FDetailField->ValueDef(), VarFromObject(made.get()));
      // The record's value owns the object from now on.
      detail = made.release();
    }
    // The slots follow the pattern's relation count; since SetInfoCount never shrinks, 3 pattern
    // relations give at least 3 slots.
    detail->SetInfoCount(patternList->Count());
  } else if (detail) {
    detail->Clear();
    // Storing 0 releases (and frees) the object.
    storage->AssignRecordValue(ARecordIndex, FDetailField->ValueDef(), Variant(0));
    detail = nullptr;
  }
  return detail;
}

void TcxCustomDataRelationList::Changed(TcxCustomDataRelation* ARelation) {
  if (FLockCount == 0) Update(ARelation);
}

void TcxCustomDataRelationList::Update(TcxCustomDataRelation* ARelation) {
  if (FController->IsDestroying()) return;
  data::ControllerUpdate update(FController);
  // With no relations the detail field is dropped, with relations and a field every detail object
  // is cleared, and the first relation creates the internal object-typed field.
  if (FItems.empty()) {
    if (TcxCustomDataField* field = FDetailField) {
      FDetailField = nullptr;
      FController->Fields()->RemoveField(field);
    }
  } else if (FDetailField) {
    for (Integer record = 0; record < FController->GetRecordCount(); ++record)
      if (TcxDetailObject* detail = ExistingDetailObject(record)) detail->Clear();
  } else {
    FDetailField = FController->CreateInternalField();
    FDetailField->SetValueTypeClass(TcxObjectValueType::Class());
  }
  // The controller receives the changed relation, or nullptr after a removal, a clear or an
  // EndUpdate.
  FController->RelationsChanged(ARelation);
}
