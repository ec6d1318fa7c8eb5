// The lookup editor over data sets: the list rows are the records of a list
// data set read through a data-set controller, the key is the value of the
// key field or fields (several names separated by ";"), the text is the
// list field. Bound to a data-set lookup field, the editor takes the list
// from the field (its lookup data set, key fields and result field), and
// those settings may not be set by hand. In grid mode searches locate in
// the data set and the texts of keys are cached.
#pragma once

#include <memory>
#include <string>

#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/rtl/OwnedObject.h"
#include "suite/data/cxDBData.h"
#include "suite/data/cxLookupEdit.h"
#include "suite/data/cxLookupEditLookupData.h"
#include "suite/foundation/cxClasses.h"
#include "suite/foundation/cxVariants.h"

class TcxCustomDBLookupEditProperties : public TcxCustomLookupEditProperties {
  VXN_DECLARE_CLASS(TcxCustomDBLookupEditProperties)

 public:
  explicit TcxCustomDBLookupEditProperties(TPersistent* AOwner);
  ~TcxCustomDBLookupEditProperties() override;

  void Assign(TPersistent* Source) override;
  void ReleaseDefaultValuesProvider() override;
  TAlignment DefaultHorzAlignment() override;
  TClass EditClass() override;
  // The key-text cache empties and the list follows the settings and the
  // lookup field first.
  void NotifyChanged() override;
  Integer EditValueSource(bool Focused) override;
  Integer DefaultMaxLength() override;
  TClass LookupDataClass() override;
  Integer FindRecordByText(Integer AItemIndex, const std::string& AText, bool APartial) override;
  Integer ListFieldIndex() override;
  std::string DisplayTextOfKey(const Variant& AKey) override;
  bool UsesIncrementalFiltering() override;
  // An array of Nulls for several key fields.
  Variant EmptyKeyValue() override;
  bool KeyIsListField() override;
  void LockListData() override;
  void AssignListFieldIndex(Integer Value) override;
  void UnlockListData() override;
  bool HasLookupField() override { return LinkedLookupField() != nullptr; }

  // --- the list columns and controller, in slot order -------------------------------
  virtual void BeginListColumnsUpdate() {}
  // A list column for the field unless one has it.
  virtual void AddListColumn(const std::string& AFieldName) { (void)AFieldName; }
  // One list column per name, in place of those there were.
  virtual void CreateListColumns(const std::string& AFieldNames) { (void)AFieldNames; }
  virtual void EndListColumnsUpdate() {}
  // Ends the update without notifying: for a scope left by an error.
  virtual void CancelListColumnsUpdate() {}
  virtual TField* ListColumnField(Integer AIndex) {
    (void)AIndex;
    return nullptr;
  }
  virtual std::string ListColumnFieldName(Integer AIndex) {
    (void)AIndex;
    return {};
  }
  // Compared without letter case; -1 when no column has the field.
  virtual Integer ListColumnIndexOf(const std::string& AFieldName) {
    (void)AFieldName;
    return -1;
  }
  virtual TcxDBDataController* ListDBDataController() { return nullptr; }
  virtual void SyncLookupField();
  virtual void EnsureLookupResultColumn();
  virtual void LookupFieldFreed(TObject* Sender);

  // The data-set field the editor edits (through a data-set provider).
  TField* EditedField();
  // That field when it is a lookup field that is not going away.
  TField* LinkedLookupField();
  void LinkLookupField(TField* AField);
  // "Circular datalinks are not allowed" when the list would read the
  // edited data set or one of its masters.
  void CheckCircularLink();
  void CheckCircularLink(TDataSource* AListSource);
  Integer RecordOfKey(const Variant& AKey);
  Variant KeyOfRecord(Integer ARecordIndex);
  // The list's field of the list field (nil without one).
  TField* ListField();
  // The list data set edits no record: its cursor may move.
  bool IsListDataSetBrowsing();
  // Where the list data set stands before a search, when the search must
  // leave it there; empty when it need not.
  std::string KeptListPosition(TDataSet* ADataSet);
  void RestoreListPosition(TDataSet* ADataSet, const std::string& ABookmark);

  std::string KeyFieldNames();
  void SetKeyFieldNames(const std::string& Value);
  // Replaces the list columns by one per name; a notice when the names
  // changed.
  std::string ListFieldNames();
  void SetListFieldNames(const std::string& Value);
  bool IsGridModeOn() const { return FLookupList != nullptr; }
  void SetGridMode(bool Value);
  TcxLookupList* LookupList() const { return FLookupList.get(); }
  bool InternalAssignment() const { return FInternalAssignment; }

 protected:
  // "Property already defined by lookup field" while the lookup field
  // defines the list, unless the properties copy from it themselves.
  void CheckNotDefinedByLookupField();

 private:
  Integer FGridModeLockCount = 0;
  TField* FLookupField = nullptr;
  std::unique_ptr<TcxLookupList> FLookupList;
  std::unique_ptr<TDataSource> FDataSource;
  OwnedObject<TcxFreeNotificator> FFreeNotificator;
  bool FInternalAssignment = false;
};

// The current key is a key value of the list data set.
class TcxCustomDBLookupEditLookupData : public TcxCustomLookupEditLookupData {
  VXN_DECLARE_CLASS(TcxCustomDBLookupEditLookupData)

 public:
  using TcxCustomLookupEditLookupData::TcxCustomLookupEditLookupData;

  void SetCurrentKeyFromRecord(Integer ARecordIndex) override;
  void SyncFocusWithKey() override;

 private:
  TcxCustomDBLookupEditProperties* DBProperties() const;
};

// The classes of a data-set lookup editor kind whose settings are
// APropertiesClass.
TcxCustomEditKind DBLookupEditKind(TcxCustomEditPropertiesClass APropertiesClass);

class TcxCustomDBLookupEdit : public TcxCustomLookupEdit {
  VXN_DECLARE_CLASS(TcxCustomDBLookupEdit)

 public:
  explicit TcxCustomDBLookupEdit(TComponent* AOwner, bool AIsInplace = false);

  TcxCustomDBLookupEditProperties* ActiveDBLookupProperties() {
    return dynamic_cast<TcxCustomDBLookupEditProperties*>(ActiveProperties());
  }

  // The list field decides what may be typed.
  bool IsAcceptableChar(char32_t Ch) override;
  Variant ItemIndexToValue(Integer Index) override;
  Variant LookupValueOfIndex(const Variant& Key) override { return Key; }
  Integer ValueToItemIndex(const Variant& Value) override;

 protected:
  TcxCustomDBLookupEdit(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind);
};

void RegisterDBLookupEditClasses();
