// The data fields of a data controller: one per item of the control (public
// fields, item i served by field i) and internal fields after them. A field
// owns the value definition that lays its values out in the controller's
// record store, unless it references another field and shares that one's.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/Components.h"
#include "suite/data/cxDataStorage.h"

class TcxCustomDataController;
class TcxCustomDataFieldList;
// Where an edit value comes from (cxDataProvider.h).
enum TcxDataEditValueSource : Byte;

class TcxCustomDataField : public TObject {
  VXN_DECLARE_CLASS(TcxCustomDataField)

 public:
  using TOwnerClass = TcxCustomDataFieldList;

  explicit TcxCustomDataField(TcxCustomDataFieldList* AFieldList);
  // Frees the own value definition; the field list hands it on before.
  ~TcxCustomDataField() override;

  // Takes the value definition and value type class of a field that goes.
  virtual void TakeOverValueDef(TcxCustomDataField* ASource);
  virtual void ComponentRemoved(TComponent* AComponent) { (void)AComponent; }
  virtual bool CanModify(TcxDataEditValueSource AEditValueSource);
  virtual bool CanModifyUnbound() { return false; }
  virtual bool IsInternalField() const { return FIsInternal; }

  TcxCustomDataController* DataController() const;
  TcxCustomDataFieldList* FieldList() const { return FFieldList; }

  Integer Index() const;
  void SetIndex(Integer Value);
  bool IsInternal() const { return FIsInternal; }
  void SetIsInternal(bool Value);
  TObject* Item() const { return FItem; }
  void SetItem(TObject* Value) { FItem = Value; }
  TcxCustomDataField* ReferenceField() const { return FReferenceField; }
  // Follows the given field's chain to its end; a chain that ends here is
  // refused.
  void SetReferenceField(TcxCustomDataField* Value);
  // The end of the reference chain (this field when it references none).
  TcxCustomDataField* ChainEnd();
  const TcxCustomDataField* ChainEnd() const;

  // The value definition, value type class and text-stored flag are those of
  // the chain's end.
  TcxValueDef* ValueDef() const { return ChainEnd()->FValueDef; }
  TcxValueTypeClass ValueTypeClass() const { return ChainEnd()->FValueTypeClass; }
  void SetValueTypeClass(TcxValueTypeClass Value);
  bool TextStored() const { return ChainEnd()->FTextStored; }
  void SetTextStored(bool Value);

  // A recreate bracket frees the definition at its start and creates a new
  // one at its end (outermost bracket only).
  void BeginRecreate();
  void EndRecreate();
  // Asks the record source to rebuild its structure.
  void StructureChanged();

  bool CompareByDisplayText = false;
  Integer ConversionFlag = 0;
  bool Visited = false;

 private:
  friend class TcxCustomDataFieldList;
  void FreeValueDef();
  void CreateValueDef();

  TcxCustomDataFieldList* FFieldList;
  bool FIsInternal = false;
  TObject* FItem = nullptr;
  Integer FRecreateLock = 0;
  TcxCustomDataField* FReferenceField = nullptr;
  bool FTextStored = false;
  TcxValueDef* FValueDef = nullptr;  // owned by the store's definition list
  TcxValueTypeClass FValueTypeClass = nullptr;
};

class TcxCustomDataFieldList : public TObject {
  VXN_DECLARE_CLASS(TcxCustomDataFieldList)

 public:
  explicit TcxCustomDataFieldList(TcxCustomDataController* AController);
  ~TcxCustomDataFieldList() override;

  virtual void NotifyComponentRemoval(TComponent* AComponent);

  // Takes the field (created for this list): public fields go before the
  // first internal one, internal fields to the end.
  void Add(TcxCustomDataField* AField);
  // Frees the field, handing its value definition to the first field that
  // references it.
  void RemoveField(TcxCustomDataField* AField);
  // Frees the fields from the last to the first.
  void Clear();

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  Integer InternalCount() const { return FInternalCount; }
  // EListError for a bad index.
  TcxCustomDataField* Items(Integer Index) const;
  Integer IndexOf(const TcxCustomDataField* AField) const;
  TcxCustomDataField* FieldByItem(const TObject* AItem) const;
  void Move(Integer ACurIndex, Integer ANewIndex);
  void RecountInternal();
  TcxCustomDataController* DataController() const { return FController; }
  bool FieldDestroyed() const { return FFieldDestroyed; }
  void SetFieldDestroyed(bool Value) { FFieldDestroyed = Value; }

 private:
  TcxCustomDataController* FController;
  bool FFieldDestroyed = false;
  Integer FInternalCount = 0;
  std::vector<std::unique_ptr<TcxCustomDataField>> FItems;
};

// True when the definition belongs to an internal field (record readers skip
// such values).
bool IsInternalValueDef(TcxValueDef* AValueDef);
