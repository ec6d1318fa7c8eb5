/*
 * Keeps five registries in one function-local static struct that owns each collection through a
 * unique_ptr. The accessor functions hand out raw pointers, which are null until
 * InitializeRegistries runs and again after FinalizeRegistries. RegisterObject and
 * RegisterPropertyEditor dereference those pointers without checking them, so they must only be
 * called between the two.
 */
#include "report/frxRegistries.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TfrxObjectItem, TCollectionItem)
VXN_IMPLEMENT_CLASS(TfrxObjectCollection, TCollection)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxComponentEditorItem, TCollectionItem)
VXN_IMPLEMENT_CLASS(TfrxComponentEditorCollection, TCollection)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxPropertyEditorItem, TCollectionItem)
VXN_IMPLEMENT_CLASS(TfrxPropertyEditorCollection, TCollection)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxExportFilterItem, TCollectionItem)
VXN_IMPLEMENT_CLASS(TfrxExportFilterCollection, TCollection)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxWizardItem, TCollectionItem)
VXN_IMPLEMENT_CLASS(TfrxWizardCollection, TCollection)

namespace {

struct Registries {
  std::unique_ptr<TfrxObjectCollection> Objects;
  std::unique_ptr<TfrxComponentEditorCollection> ComponentEditors;
  std::unique_ptr<TfrxPropertyEditorCollection> PropertyEditors;
  std::unique_ptr<TfrxExportFilterCollection> ExportFilters;
  std::unique_ptr<TfrxWizardCollection> Wizards;
};

// The function-local static is built on its first call, so the accessors work in any
// static-initialisation order. All five pointers start out null.
Registries& registries() {
  static Registries r;
  return r;
}

}  // namespace

TfrxObjectCollection* frxObjects() { return registries().Objects.get(); }
TfrxComponentEditorCollection* frxComponentEditors() { return registries().ComponentEditors.get(); }
TfrxPropertyEditorCollection* frxPropertyEditors() { return registries().PropertyEditors.get(); }
TfrxExportFilterCollection* frxExportFilters() { return registries().ExportFilters.get(); }
TfrxWizardCollection* frxWizards() { return registries().Wizards.get(); }

void InitializeRegistries() {
  Registries& r = registries();
  // Calling this again replaces each collection, destroying the old one together with its items
  // and pictures.
  r.Objects = std::make_unique<TfrxObjectCollection>();
  r.ComponentEditors = std::make_unique<TfrxComponentEditorCollection>();
  r.PropertyEditors = std::make_unique<TfrxPropertyEditorCollection>();
  r.ExportFilters = std::make_unique<TfrxExportFilterCollection>();
  r.Wizards = std::make_unique<TfrxWizardCollection>();
}

void FinalizeRegistries() {
  Registries& r = registries();
  // The collections are freed in the reverse of their creation order.
  r.Wizards.reset();
  r.ExportFilters.reset();
  r.PropertyEditors.reset();
  r.ComponentEditors.reset();
  r.Objects.reset();
}

void RegisterObject(TClass ClassRef, std::unique_ptr<TBitmap> ButtonBmp, Integer ButtonImageIndex, Word Flags,
                    const std::string& CategoryName, const std::string& ButtonHint) {
  TfrxObjectCollection* objects = frxObjects();
  // A duplicate must match both class and flags, so the same class with different Flags gets a
  // second item. The search is linear over every item.
  for (Integer i = 0; i < objects->Count(); ++i)
    if (objects->Items(i)->ClassRef == ClassRef && objects->Items(i)->Flags == Flags) return;
  // The class is registered by name only for a class and flags pair that is new.
  RegisterClass(ClassRef);
  auto* item = static_cast<TfrxObjectItem*>(objects->Add());
  item->ClassRef = ClassRef;
  item->ButtonImageIndex = ButtonImageIndex;
  item->Flags = Flags;
  item->CategoryName = CategoryName;
  item->ButtonHint = ButtonHint;
  // With no picture the item keeps a null ButtonBmp.
  if (ButtonBmp) {
    ButtonBmp->Dormant();
    item->ButtonBmp = std::move(ButtonBmp);
  }
}

void RegisterPropertyEditor(const TTypeInfo* PropertyType, TClass ComponentClass, const std::string& PropertyName,
                            TClass EditorClass) {
  // There is no duplicate check here, so every call appends an item, even for an identical type,
  // class and name.
  auto* item = static_cast<TfrxPropertyEditorItem*>(frxPropertyEditors()->Add());
  item->PropertyType = PropertyType;
  item->ComponentClass = ComponentClass;
  item->PropertyName = PropertyName;
  item->EditorClass = EditorClass;
}
