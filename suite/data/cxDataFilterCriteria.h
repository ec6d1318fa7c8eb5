// The data controller's filter: criteria whose conditions are linked to the
// controller's data fields, whose record values come from the controller,
// whose changes make the controller refilter, and whose value lists are
// filled from the controller's records. Extra criteria that the controller
// creates on request live in its filter list and never make it refilter.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/Delegates.h"
#include "suite/data/cxFilter.h"
#include "suite/data/cxFilterValueList.h"

class TcxCustomDataController;
class TcxCustomDataField;
class TcxDataFilterValueList;

using TcxDataFilterGetValueListEvent =
    TDelegate<void(TcxFilterCriteria* Sender, Integer AItemIndex, TcxDataFilterValueList* AValueList)>;

class TcxDataFilterCriteriaItem : public TcxFilterCriteriaItem {
  VXN_DECLARE_CLASS(TcxDataFilterCriteriaItem)

 public:
  using TcxFilterCriteriaItem::TcxFilterCriteriaItem;

  Variant RecordValueOf(Integer ARecordIndex) override;
  std::string LinkCaption() override;
  std::string LinkFieldName() override;
  // The controller's item of the linked field (nil without a field): a
  // stream stores conditions under the item's number.
  TObject* ItemLink() const override;

  // The linked data field; EInvalidCast when the link is something else.
  TcxCustomDataField* Field() const;
  TcxCustomDataController* DataController() const;
};

class TcxDataFilterCriteria : public TcxFilterCriteria {
  VXN_DECLARE_CLASS(TcxDataFilterCriteria)

 public:
  using TOwnerClass = TcxCustomDataController;

  explicit TcxDataFilterCriteria(TcxCustomDataController* ADataController);
  // Leaves the controller's filter list and turns inactive first.
  ~TcxDataFilterCriteria() override;

  void DefineProperties(TFiler* Filer) override;
  void Assign(TPersistent* Source) override;
  Integer ItemLinkID(TObject* AItemLink) override;
  // Mended: a number the controller has no item for is refused with
  // EReadError, so a stored condition never silently turns into one that
  // reads Null.
  TObject* ItemLinkByID(Integer AID) override;
  TClass CriteriaItemClass() const override { return TcxDataFilterCriteriaItem::StaticClass(); }
  TcxFilterCriteriaItem* CreateCriteriaItem(TcxFilterCriteriaItemList* AParent, const std::string& ADisplayValue,
                                            const Variant& AValue, TcxFilterOperatorKind AOperatorKind,
                                            TObject* AItemLink) override;
  TClass ValueListClass() const override;
  std::unique_ptr<TcxFilterValueList> CreateValueList() override;
  void DoChanged() override;
  void AssignEvents(TPersistent* Source) override;
  TcxFilterCriteriaItem* AddCriteriaItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                         TcxFilterOperatorKind AOperatorKind, const Variant& AValue,
                                         const std::string& ADisplayValue) override;
  TcxFilterCriteriaItem* FindItemByLink(TObject* AItemLink) override;
  virtual bool IsFiltering();

  bool RecordPassesFilter(Integer ARecordIndex) { return EvaluateRecord(ARecordIndex); }
  void RemoveFieldConditions(TcxCustomDataField* AField);

  bool Active() const { return FActive; }
  void SetActive(bool Value);
  TcxCustomDataController* DataController() const { return FDataController; }
  bool IsDestroying() const { return FDestroying; }

  TcxDataFilterGetValueListEvent OnGetValueList;

 private:
  // A link that is not a data field is taken as one of the controller's
  // items and replaced by its field (nil when it has none).
  TObject* FieldOfLink(TObject* AItemLink) const;

  bool FActive = false;
  TcxCustomDataController* FDataController;
  bool FDestroying = false;
};

class TcxDataFilterValueList : public TcxFilterValueList {
  VXN_DECLARE_CLASS(TcxDataFilterValueList)

 public:
  using TcxFilterValueList::TcxFilterValueList;
  // Fills the list from every record of the controller's store.
  virtual void LoadValues(Integer AItemIndex);
  TcxDataFilterCriteria* DataCriteria() const;
};

// The controller's extra criteria; it owns them.
class TcxDataFilterList : public TObject {
  VXN_DECLARE_CLASS(TcxDataFilterList)

 public:
  ~TcxDataFilterList() override;
  // Frees the criteria from the last to the first.
  void Clear();
  void Add(TcxDataFilterCriteria* ACriteria);
  // Takes the criteria out of the list without freeing them.
  void Remove(TcxDataFilterCriteria* ACriteria);
  bool Contains(const TcxDataFilterCriteria* ACriteria) const;
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TcxDataFilterCriteria* CriteriaAt(Integer AIndex) const;
  void RemoveFieldConditions(TcxCustomDataField* AField);

 private:
  std::vector<TcxDataFilterCriteria*> FItems;  // owned
};
