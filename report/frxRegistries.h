// The registries through which optional modules announce themselves to the
// report engine: report object classes with their tool-button pictures,
// component editors, property editors, export filters and wizards. They are
// made at the library's start-up and freed at its shut-down.
#pragma once

#include <memory>
#include <string>

#include "platform/forms/Graphics.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/TypInfo.h"

class TfrxCustomExportFilter;

class TfrxObjectItem : public TCollectionItem {
  VXN_DECLARE_CLASS(TfrxObjectItem)

 public:
  explicit TfrxObjectItem(TCollection* Collection) : TCollectionItem(Collection) {}
  TClass ClassRef = nullptr;
  // The tool-button picture, when the module gave one.
  std::unique_ptr<TBitmap> ButtonBmp;
  Integer ButtonImageIndex = -1;
  std::string CategoryName;
  std::string ButtonHint;
  Word Flags = 0;
};

class TfrxObjectCollection : public TCollection {
  VXN_DECLARE_CLASS(TfrxObjectCollection)

 public:
  TfrxObjectCollection() : TCollection(TfrxObjectItem::StaticClass()) {}
  TfrxObjectItem* Items(Integer Index) const { return static_cast<TfrxObjectItem*>(TCollection::Items(Index)); }
};

class TfrxComponentEditorItem : public TCollectionItem {
  VXN_DECLARE_CLASS(TfrxComponentEditorItem)

 public:
  explicit TfrxComponentEditorItem(TCollection* Collection) : TCollectionItem(Collection) {}
  TClass ComponentClass = nullptr;
  TClass EditorClass = nullptr;
};

class TfrxComponentEditorCollection : public TCollection {
  VXN_DECLARE_CLASS(TfrxComponentEditorCollection)

 public:
  TfrxComponentEditorCollection() : TCollection(TfrxComponentEditorItem::StaticClass()) {}
  TfrxComponentEditorItem* Items(Integer Index) const {
    return static_cast<TfrxComponentEditorItem*>(TCollection::Items(Index));
  }
};

class TfrxPropertyEditorItem : public TCollectionItem {
  VXN_DECLARE_CLASS(TfrxPropertyEditorItem)

 public:
  explicit TfrxPropertyEditorItem(TCollection* Collection) : TCollectionItem(Collection) {}
  const TTypeInfo* PropertyType = nullptr;
  // Nil: any class.
  TClass ComponentClass = nullptr;
  // Empty: any property of the type.
  std::string PropertyName;
  // A TfrxPropertyEditor descendant.
  TClass EditorClass = nullptr;
};

class TfrxPropertyEditorCollection : public TCollection {
  VXN_DECLARE_CLASS(TfrxPropertyEditorCollection)

 public:
  TfrxPropertyEditorCollection() : TCollection(TfrxPropertyEditorItem::StaticClass()) {}
  TfrxPropertyEditorItem* Items(Integer Index) const {
    return static_cast<TfrxPropertyEditorItem*>(TCollection::Items(Index));
  }
  // The item of the event editor; -1 while there is none.
  Integer EventEditorItem = -1;
};

class TfrxExportFilterItem : public TCollectionItem {
  VXN_DECLARE_CLASS(TfrxExportFilterItem)

 public:
  explicit TfrxExportFilterItem(TCollection* Collection) : TCollectionItem(Collection) {}
  // Not owned: the filter belongs to the module that registered it.
  TfrxCustomExportFilter* Filter = nullptr;
};

class TfrxExportFilterCollection : public TCollection {
  VXN_DECLARE_CLASS(TfrxExportFilterCollection)

 public:
  TfrxExportFilterCollection() : TCollection(TfrxExportFilterItem::StaticClass()) {}
  TfrxExportFilterItem* Items(Integer Index) const {
    return static_cast<TfrxExportFilterItem*>(TCollection::Items(Index));
  }
};

class TfrxWizardItem : public TCollectionItem {
  VXN_DECLARE_CLASS(TfrxWizardItem)

 public:
  explicit TfrxWizardItem(TCollection* Collection) : TCollectionItem(Collection) {}
  TClass ClassRef = nullptr;
  std::unique_ptr<TBitmap> ButtonBmp;
  Integer ButtonImageIndex = -1;
};

class TfrxWizardCollection : public TCollection {
  VXN_DECLARE_CLASS(TfrxWizardCollection)

 public:
  TfrxWizardCollection() : TCollection(TfrxWizardItem::StaticClass()) {}
  TfrxWizardItem* Items(Integer Index) const { return static_cast<TfrxWizardItem*>(TCollection::Items(Index)); }
};

// The five registries; nil before the library's start-up and after its
// shut-down.
TfrxObjectCollection* frxObjects();
TfrxComponentEditorCollection* frxComponentEditors();
TfrxPropertyEditorCollection* frxPropertyEditors();
TfrxExportFilterCollection* frxExportFilters();
TfrxWizardCollection* frxWizards();
// Made in this order at start-up, freed at shut-down.
void InitializeRegistries();
void FinalizeRegistries();

// Registers a report object class: nothing when one of that class and those
// flags is registered; else the class becomes known by name and an item is
// added, taking the button picture (released from memory until drawn).
void RegisterObject(TClass ClassRef, std::unique_ptr<TBitmap> ButtonBmp, Integer ButtonImageIndex,
                    Word Flags = 0, const std::string& CategoryName = std::string(),
                    const std::string& ButtonHint = std::string());
// Appends a property editor for properties of PropertyType, of
// ComponentClass (nil: any) named PropertyName (empty: any).
void RegisterPropertyEditor(const TTypeInfo* PropertyType, TClass ComponentClass, const std::string& PropertyName,
                            TClass EditorClass);
