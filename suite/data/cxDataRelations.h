// Master-detail relations of a data controller. Each relation stands for a
// detail level: one pattern controller designed once, and per opened master
// record one clone controller showing that record's detail rows. The master
// keeps per record a detail object: the link object of each relation's
// clone (supplied by the owning control), the active relation and whether
// the record's details are expanded.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/Classes.h"

class TcxCustomDataController;
class TcxCustomDataField;
class TcxCustomDataRelationList;

// One relation's slot of a master record.
class TcxDetailInfoObject : public TObject {
  VXN_DECLARE_CLASS(TcxDetailInfoObject)

 public:
  // The clone's holder, supplied by the owning control; owned.
  std::unique_ptr<TObject> LinkObject;
  bool HasChildren = false;
  bool HasChildrenChanged = false;
};

class TcxDetailObject : public TObject {
  VXN_DECLARE_CLASS(TcxDetailObject)

 public:
  // Frees every slot's info object.
  void Clear();
  // Frees one slot's info object (the slot stays, empty).
  void FreeLink(Integer AIndex);
  // Grows the slots to the relation count; the active index stays within
  // them (-1 without slots).
  void SetInfoCount(Integer ACount);
  Integer InfoCount() const { return static_cast<Integer>(FInfoObjects.size()); }
  TcxDetailInfoObject* InfoObjects(Integer AIndex) const;
  TObject* LinkObjects(Integer AIndex) const;
  bool IsEmpty() const;
  // Takes the link object, creating the slot's info object when missing.
  void SetLinkObject(Integer AIndex, std::unique_ptr<TObject> ALinkObject);

  Integer ActiveRelationIndex = -1;
  bool Expanded = false;

 private:
  std::vector<std::unique_ptr<TcxDetailInfoObject>> FInfoObjects;
};

class TcxCustomDataRelation : public TObject {
  VXN_DECLARE_CLASS(TcxCustomDataRelation)

 public:
  using TOwnerClass = TcxCustomDataRelationList;
  explicit TcxCustomDataRelation(TcxCustomDataRelationList* ARelationList) : FRelationList(ARelationList) {}
  // The pattern controller leaves the relation, keeping its pattern flag.
  ~TcxCustomDataRelation() override;

  virtual void ItemFieldRemoved(TcxCustomDataField* AField) { (void)AField; }
  virtual void RelationHook() {}

  // The master controller.
  TcxCustomDataController* DataController() const;
  // The pattern controller of this level (nil for none).
  TcxCustomDataController* DetailDataController() const { return FDetailDataController; }
  void SetDetailDataController(TcxCustomDataController* Value) { FDetailDataController = Value; }
  TObject* Item() const { return FItem; }
  void SetItem(TObject* Value) { FItem = Value; }
  Integer Index() const;
  TcxCustomDataRelationList* RelationList() const { return FRelationList; }
  // Tells the list that this relation changed.
  void Changed();

 private:
  friend class TcxCustomDataRelationList;
  TcxCustomDataController* FDetailDataController = nullptr;
  TObject* FItem = nullptr;
  TcxCustomDataRelationList* FRelationList;
};

class TcxCustomDataRelationList : public TObject {
  VXN_DECLARE_CLASS(TcxCustomDataRelationList)

 public:
  explicit TcxCustomDataRelationList(TcxCustomDataController* AController) : FController(AController) {}
  ~TcxCustomDataRelationList() override;

  void BeginUpdate() { ++FLockCount; }
  void EndUpdate();
  // Frees the relations from the last.
  void Clear();
  // A relation of the controller's relation class for the item.
  TcxCustomDataRelation* Add(TObject* AItem);
  // Unlinks every clone of the relation and frees it.
  void Remove(TcxCustomDataRelation* ARelation);
  TcxCustomDataRelation* FindByItem(TObject* AItem) const;
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TcxCustomDataRelation* Items(Integer AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }
  Integer IndexOf(const TcxCustomDataRelation* ARelation) const;
  // A field that goes: the detail field is forgotten, every relation told.
  void RemoveDataField(TcxCustomDataField* AField);
  // The record's detail object (checked record), made while some relation
  // of the pattern level has a pattern controller and freed when none has.
  TcxDetailObject* GetDetailObject(Integer ARecordIndex);
  // The detail object a record holds, without making or freeing one.
  TcxDetailObject* ExistingDetailObject(Integer ARecordIndex) const;
  TcxCustomDataField* DetailField() const { return FDetailField; }
  // Runs the change logic unless the list is locked.
  void Changed(TcxCustomDataRelation* ARelation);
  TcxCustomDataController* DataController() const { return FController; }

 private:
  void Update(TcxCustomDataRelation* ARelation);
  // Frees the link objects (and so the clones) of one relation.
  void UnlinkClones(Integer AIndex);
  void RemoveLast();
  TcxCustomDataController* FController;
  TcxCustomDataField* FDetailField = nullptr;
  std::vector<std::unique_ptr<TcxCustomDataRelation>> FItems;
  Integer FLockCount = 0;
};
