/*
 * Keeps a data controller's fields and their value definitions in the record store. A field either
 * owns a definition or references another field, and setting a reference stores the end of the
 * given field's chain, so reads of the definition, type class and text flag go to that end.
 * Changing the type class or text flag runs a recreate bracket, which frees the old definition and
 * asks the store for a new one. The list owns its fields and keeps public fields ahead of internal
 * ones. When a field goes, the list hands its definition to the first field that references it.
 */
#include "suite/data/cxDataField.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/SysUtils.h"
#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDataProvider.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomDataField, TObject)
VXN_IMPLEMENT_CLASS(TcxCustomDataFieldList, TObject)

TcxCustomDataField::TcxCustomDataField(TcxCustomDataFieldList* AFieldList) : FFieldList(AFieldList) {}

TcxCustomDataField::~TcxCustomDataField() {
  // A referencing field holds no definition of its own, so only an owning field frees one.
  if (!FReferenceField) FreeValueDef();
}

TcxCustomDataController* TcxCustomDataField::DataController() const {
  return FFieldList ? FFieldList->DataController() : nullptr;
}

void TcxCustomDataField::TakeOverValueDef(TcxCustomDataField* ASource) {
  // The heir's own definition pointer is not touched on this path; it simply takes the source's
  // reference.
  if (ASource->FReferenceField) {
    // The source only stood for another field: this one stands for it now.
    FReferenceField = ASource->FReferenceField;
    return;
  }
  FReferenceField = nullptr;
  FValueDef = ASource->FValueDef;
  // Clearing the source's pointer moves ownership, so the source's destructor frees nothing.
  ASource->FValueDef = nullptr;
  FValueTypeClass = ASource->FValueTypeClass;
  FTextStored = ASource->FTextStored;
  // Relinking makes lookups from the store, such as IsInternalValueDef, reach this field instead
  // of the one that goes.
  if (FValueDef) FValueDef->AssignLinkedObject(this);
}

bool TcxCustomDataField::CanModify(TcxDataEditValueSource) {
  TcxCustomDataController* controller = DataController();
  // Editable when the chain's end has a definition, or when the controller runs in provider mode;
  // the edit value source is not consulted.
  return ValueDef() != nullptr || (controller && controller->IsProviderMode());
}

Integer TcxCustomDataField::Index() const { return FFieldList ? FFieldList->IndexOf(this) : -1; }

void TcxCustomDataField::SetIndex(Integer Value) {
  // Move checks both indexes, so a Value outside 0 .. Count-1 raises EListError.
  if (FFieldList) FFieldList->Move(Index(), Value);
}

void TcxCustomDataField::SetIsInternal(bool Value) {
  if (FIsInternal == Value) return;
  FIsInternal = Value;
  // Add relies on the list's internal count to place public fields ahead of internal ones.
  if (FFieldList) FFieldList->RecountInternal();
}

TcxCustomDataField* TcxCustomDataField::ChainEnd() {
  TcxCustomDataField* end = this;
  while (end->FReferenceField) end = end->FReferenceField;
  return end;
}

const TcxCustomDataField* TcxCustomDataField::ChainEnd() const {
  // The walk only reads, so the const overload reuses the non-const one.
  return const_cast<TcxCustomDataField*>(this)->ChainEnd();
}

void TcxCustomDataField::SetReferenceField(TcxCustomDataField* Value) {
  TcxCustomDataField* end = Value ? Value->ChainEnd() : nullptr;
  // Returns when the chain ends at this field, which would form a loop, or when the end is already
  // the reference; a null Value on an unreferenced field also returns here.
  if (end == this || end == FReferenceField) return;
  // An owning field loses its definition inside the bracket: BeginRecreate frees it, and
  // EndRecreate creates none because the field now references another. Example: A references B and
  // C sets A, so C stores B.
  if (!FReferenceField) {
    BeginRecreate();
    FValueTypeClass = nullptr;
    FReferenceField = end;
    EndRecreate();
  } else {
    // The field already references one, so it has no own definition to free and only the target
    // changes.
    FReferenceField = end;
  }
}

void TcxCustomDataField::SetValueTypeClass(TcxValueTypeClass Value) {
  // A referencing field uses its chain end's type class, so the setter ignores it; a real change
  // rebuilds the definition.
  if (FReferenceField || FValueTypeClass == Value) return;
  BeginRecreate();
  FValueTypeClass = Value;
  EndRecreate();
}

void TcxCustomDataField::SetTextStored(bool Value) {
  if (FReferenceField || FTextStored == Value) return;
  BeginRecreate();
  FTextStored = Value;
  EndRecreate();
}

void TcxCustomDataField::BeginRecreate() {
  // Only the outermost begin frees, and only for an owning field; nested brackets just count.
  if (FRecreateLock++ == 0 && !FReferenceField) FreeValueDef();
}

void TcxCustomDataField::EndRecreate() {
  if (--FRecreateLock != 0) return;
  // The outermost end frees anything made meanwhile, then creates a definition only for an owning
  // field with a type class; a null class leaves the field without one.
  FreeValueDef();
  if (!FReferenceField && FValueTypeClass) CreateValueDef();
}

void TcxCustomDataField::StructureChanged() {
  TcxCustomDataController* controller = DataController();
  // Skipped without a controller or provider, and while the provider's lock count is above zero.
  if (controller && controller->Provider() && controller->Provider()->LockCount() <= 0)
    controller->Provider()->StructureChanged(true);
}

void TcxCustomDataField::FreeValueDef() {
  TcxValueDef* def = FValueDef;
  // Cleared before freeing, so the field never holds a freed definition.
  FValueDef = nullptr;
  if (def) def->Free();
}

void TcxCustomDataField::CreateValueDef() {
  TcxCustomDataController* controller = DataController();
  // Without a controller or record store the field stays without a definition. The store's list
  // owns the new one, which is linked to this field and flagged by its internal setting.
  if (!controller || !controller->DataStorage()) return;
  FValueDef = controller->DataStorage()->ValueDefs()->AddValueDef(FValueTypeClass, FIsInternal, this, FTextStored);
}

// --- field list ---------------------------------------------------------------

TcxCustomDataFieldList::TcxCustomDataFieldList(TcxCustomDataController* AController) : FController(AController) {}

// Clear frees the fields last to first and drops the references to each freed field.
TcxCustomDataFieldList::~TcxCustomDataFieldList() { Clear(); }

void TcxCustomDataFieldList::NotifyComponentRemoval(TComponent* AComponent) {
  for (auto& field : FItems) field->ComponentRemoved(AComponent);
}

void TcxCustomDataFieldList::Add(TcxCustomDataField* AField) {
  // Owning the field at once means it is freed if the insert throws.
  std::unique_ptr<TcxCustomDataField> owned(AField);
  AField->FFieldList = this;
  if (AField->IsInternal()) {
    FItems.push_back(std::move(owned));
  } else {
    // Inserts just before the first internal field. With 5 fields, 2 of them internal, the new
    // field lands at position 3.
    FItems.insert(FItems.begin() + (Count() - FInternalCount), std::move(owned));
  }
  RecountInternal();
}

void TcxCustomDataFieldList::RemoveField(TcxCustomDataField* AField) {
  // Fields not in this list are ignored. The destroyed flag stays set until
  // SetFieldDestroyed(false).
  if (IndexOf(AField) < 0) return;
  FFieldDestroyed = true;
  // The controller forgets the field first, while the field still has its definition and its place
  // in the list.
  if (FController) FController->FieldRemoved(AField);
  TcxCustomDataField* heir = nullptr;
  // The first field that references the one going inherits its definition, and later referencing
  // fields point at that heir. Example: B and C reference A; removing A gives B A's definition,
  // and C now references B.
  for (auto& field : FItems) {
    if (field.get() == AField || field->FReferenceField != AField) continue;
    if (!heir) {
      heir = field.get();
      heir->TakeOverValueDef(AField);
    } else {
      field->FReferenceField = heir;
    }
  }
  const Integer at = IndexOf(AField);
  // Moved out before erasing, so the field is freed only after the list and the internal count are
  // consistent.
  std::unique_ptr<TcxCustomDataField> gone = std::move(FItems[static_cast<size_t>(at)]);
  FItems.erase(FItems.begin() + at);
  RecountInternal();
  gone.reset();
}

void TcxCustomDataFieldList::Clear() {
  while (!FItems.empty()) {
    // Freeing the last field and then clearing any reference to it leaves no field pointing at a
    // freed one.
    std::unique_ptr<TcxCustomDataField> last = std::move(FItems.back());
    FItems.pop_back();
    // Fields that stand for this one lose their reference with it.
    for (auto& field : FItems)
      if (field->FReferenceField == last.get()) field->FReferenceField = nullptr;
  }
  FInternalCount = 0;
}

TcxCustomDataField* TcxCustomDataFieldList::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format(SListIndexError, {Index}));
  return FItems[static_cast<size_t>(Index)].get();
}

Integer TcxCustomDataFieldList::IndexOf(const TcxCustomDataField* AField) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == AField) return static_cast<Integer>(i);
  return -1;
}

TcxCustomDataField* TcxCustomDataFieldList::FieldByItem(const TObject* AItem) const {
  // A null item matches no field, not even fields without an item.
  if (!AItem) return nullptr;
  for (const auto& field : FItems)
    if (field->Item() == AItem) return field.get();
  return nullptr;
}

void TcxCustomDataFieldList::Move(Integer ACurIndex, Integer ANewIndex) {
  if (ACurIndex == ANewIndex) return;
  // Both indexes are checked before anything moves, so a bad index leaves the list unchanged.
  Items(ACurIndex);
  Items(ANewIndex);
  std::unique_ptr<TcxCustomDataField> field = std::move(FItems[static_cast<size_t>(ACurIndex)]);
  FItems.erase(FItems.begin() + ACurIndex);
  // Erasing first and then inserting at the new index places the field exactly there. Moving index
  // 0 to 2 in A,B,C gives B,C,A.
  FItems.insert(FItems.begin() + ANewIndex, std::move(field));
}

void TcxCustomDataFieldList::RecountInternal() {
  FInternalCount = 0;
  for (const auto& field : FItems)
    if (field->IsInternal()) ++FInternalCount;
}

bool IsInternalValueDef(TcxValueDef* AValueDef) {
  // A null definition, or one linked to something other than a field, counts as not internal; for
  // a field, the virtual IsInternalField decides.
  auto* field = AValueDef ? dynamic_cast<TcxCustomDataField*>(AValueDef->LinkedObject()) : nullptr;
  return field && field->IsInternalField();
}
