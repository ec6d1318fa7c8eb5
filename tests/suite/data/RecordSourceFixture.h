// A custom data source of records with 64-bit handles, and a controller of
// plain columns that shows it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxCustomRecordSource.h"
#include "suite/data/cxDataRelations.h"
#include "suite/data/cxValueTypes.h"
#include "tests/suite/data/DataControllerFixture.h"

namespace data_test {

// Records of an application, each with a handle above 2^32 and one value
// per item; the source logs what it is asked to change.
class TTestSource : public TcxCustomRecordSource {
 public:
  // Values is indexed by the number that Item() makes from an item handle.
  struct TRecord {
    TcxDataRecordHandle Handle;
    std::vector<Variant> Values;
  };

  // FLastHandle is incremented before use and never goes down. The first handle is therefore
  // 0x100000010, the next 0x100000020, and handles are never reused.
  TcxDataRecordHandle NewHandle() {
    return reinterpret_cast<TcxDataRecordHandle>(static_cast<std::uintptr_t>(0x100000000ULL + 0x10 * ++FLastHandle));
  }
  // Only adds to Records. The controller sees the new record only at its next LoadRecordHandles.
  void Add(std::vector<Variant> AValues) { Records.push_back({NewHandle(), std::move(AValues)}); }
  // A linear search that returns null when no record has the handle.
  TRecord* Find(TcxDataRecordHandle AHandle) {
    auto found = std::find_if(Records.begin(), Records.end(), [&](const TRecord& r) { return r.Handle == AHandle; });
    return found == Records.end() ? nullptr : &*found;
  }
  // Item handles are read as plain integers, so items must be given as 0, 1 and so on.
  static size_t Item(TcxDataItemHandle AItem) { return static_cast<size_t>(reinterpret_cast<std::intptr_t>(AItem)); }

  // Each load is counted, and the handles are appended in the order of Records.
  void LoadRecordHandles() override {
    ++Loads;
    for (const TRecord& record : Records) AppendRecordHandle(record.Handle);
  }
  // Returns Null for an unknown handle. An item past the record's values makes at() throw
  // std::out_of_range.
  Variant GetValue(TcxDataRecordHandle AHandle, TcxDataItemHandle AItem) override {
    TRecord* record = Find(AHandle);
    return record ? record->Values.at(Item(AItem)) : Null();
  }
  std::string GetDisplayText(TcxDataRecordHandle AHandle, TcxDataItemHandle AItem) override {
    return VarToStr(GetValue(AHandle, AItem));
  }
  // A write to an unknown handle is dropped without error.
  void SetValue(TcxDataRecordHandle AHandle, TcxDataItemHandle AItem, const Variant& AValue) override {
    if (TRecord* record = Find(AHandle)) record->Values.at(Item(AItem)) = AValue;
  }
  // The new record gets two Null values, one for each of two items.
  TcxDataRecordHandle AppendRecord() override {
    Log.push_back("append");
    Add({Null(), Null()});
    return Records.back().Handle;
  }
  // The logged position is the index of ABefore. If no record has that handle, the search ends at
  // end(), so with three records the log reads "insert before 3" and the record is appended.
  TcxDataRecordHandle InsertRecord(TcxDataRecordHandle ABefore) override {
    auto at = std::find_if(Records.begin(), Records.end(), [&](const TRecord& r) { return r.Handle == ABefore; });
    Log.push_back("insert before " + std::to_string(at - Records.begin()));
    return Records.insert(at, {NewHandle(), {Null(), Null()}})->Handle;
  }
  // Removes every record with the handle and does nothing for an unknown one. Deletes are not
  // logged.
  void DeleteRecord(TcxDataRecordHandle AHandle) override {
    std::erase_if(Records, [&](const TRecord& r) { return r.Handle == AHandle; });
  }
  bool IsInsertSupported() override { return InsertSupported; }
  bool IsRecordIdSupported() override { return true; }
  // The ID is the handle's numeric value, so for the first record it is 0x100000010 and is larger
  // than 32 bits.
  Variant GetRecordId(TcxDataRecordHandle AHandle) override {
    return Variant(static_cast<long long>(reinterpret_cast<std::intptr_t>(AHandle)));
  }

  std::vector<TRecord> Records;
  std::vector<std::string> Log;
  bool InsertSupported = true;
  int Loads = 0;

 private:
  std::uintptr_t FLastHandle = 0;
};

// Every UpdateFieldHook call is kept in Visits in call order, then passed on to OnUpdateField if
// one is set.
class TSourceController : public TcxDataController {
 public:
  using TcxDataController::TcxDataController;
  void UpdateFieldHook(TcxCustomDataField* AField) override {
    Visits.push_back(AField);
    if (OnUpdateField) OnUpdateField(AField);
  }
  std::vector<TcxCustomDataField*> Visits;
  std::function<void(TcxCustomDataField*)> OnUpdateField;
  // at() throws for an index outside Columns. The items are the TColumn objects that Columns owns.
  TObject* GetItem(Integer AIndex) override { return Columns.at(static_cast<size_t>(AIndex)).get(); }
  // The column is stored before AddItem registers it, and the returned index is its position in
  // Columns.
  Integer AddColumn(TcxValueTypeClass AType) {
    Columns.push_back(std::make_unique<TColumn>(""));
    AddItem(Columns.back().get())->SetValueTypeClass(AType);
    return static_cast<Integer>(Columns.size()) - 1;
  }
  std::vector<std::unique_ptr<TColumn>> Columns;
};

}  // namespace data_test

namespace data_test {

class TDetailController;

// The link object a master keeps per record: it holds the record's clone.
struct TCloneHolder : TObject {
  // Freed is shared by all holders, so a test can tell when a master drops a clone's link object.
  ~TCloneHolder() override { ++Freed; }
  std::unique_ptr<TDetailController> Controller;
  static inline int Freed = 0;
};

// A controller of a name and an amount column whose owner makes clones: a
// clone of the same class linked to the master record, with the relations
// of its pattern.
class TDetailController : public TSourceController {
 public:
  using TSourceController::TSourceController;
  using TcxCustomDataController::GetDetailDataController;

  // OnCreateDetail is told the record before the clone exists. The clone gets the pattern's two
  // columns and is linked to ARelation and ARecordIndex. It then copies the pattern's relations
  // unless it is its own pattern, so deeper levels can make their own clones. The holder returned
  // is the link object that GetDetailDataController unwraps.
  std::unique_ptr<TObject> CreateDetailController(TcxCustomDataRelation* ARelation, Integer ARecordIndex) override {
    if (OnCreateDetail) OnCreateDetail(ARecordIndex);
    auto holder = std::make_unique<TCloneHolder>();
    holder->Controller = CreateDataController<TDetailController>(nullptr);
    TDetailController* clone = holder->Controller.get();
    clone->AddColumn(TcxStringValueType::Class());
    clone->AddColumn(TcxIntegerValueType::Class());
    clone->SetMasterRelation(ARelation, ARecordIndex);
    TcxCustomDataController* pattern = clone->GetPatternDataController();
    for (Integer i = 0; pattern != clone && i < pattern->Relations()->Count(); ++i)
      clone->Relations()->Add(pattern->Relations()->Items(i)->Item());
    return holder;
  }
  // The dynamic_cast gives null for a link object that is not a TCloneHolder.
  TcxCustomDataController* GetDetailDataController(TObject* ALinkObject) override {
    auto* holder = dynamic_cast<TCloneHolder*>(ALinkObject);
    return holder ? holder->Controller.get() : nullptr;
  }
  // A pattern controller for a new relation of this controller.
  std::unique_ptr<TDetailController> NewPattern(TObject* ALevel) {
    auto pattern = CreateDataController<TDetailController>(nullptr);
    pattern->AddColumn(TcxStringValueType::Class());
    pattern->AddColumn(TcxIntegerValueType::Class());
    // The new relation is added to this controller, and the pattern links to it with record index
    // -1. Clones instead get the master record's index.
    pattern->SetMasterRelation(Relations()->Add(ALevel), -1);
    return pattern;
  }
  std::function<void(Integer)> OnCreateDetail;
};

}  // namespace data_test
