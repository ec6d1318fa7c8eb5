#include "suite/data/cxCustomRecordSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxValueTypes.h"
#include "tests/suite/data/DataControllerFixture.h"

using namespace data_test;

namespace {

// Records of an application, each with a handle above 2^32 and one value
// per item; the source logs what it is asked to change.
class TTestSource : public TcxCustomRecordSource {
 public:
  struct TRecord {
    TcxDataRecordHandle Handle;
    std::vector<Variant> Values;
  };

  TcxDataRecordHandle NewHandle() {
    return reinterpret_cast<TcxDataRecordHandle>(static_cast<std::uintptr_t>(0x100000000ULL + 0x10 * ++FLastHandle));
  }
  void Add(std::vector<Variant> AValues) { Records.push_back({NewHandle(), std::move(AValues)}); }
  TRecord* Find(TcxDataRecordHandle AHandle) {
    auto found = std::find_if(Records.begin(), Records.end(), [&](const TRecord& r) { return r.Handle == AHandle; });
    return found == Records.end() ? nullptr : &*found;
  }
  static size_t Item(TcxDataItemHandle AItem) { return static_cast<size_t>(reinterpret_cast<std::intptr_t>(AItem)); }

  void LoadRecordHandles() override {
    ++Loads;
    for (const TRecord& record : Records) AppendRecordHandle(record.Handle);
  }
  Variant GetValue(TcxDataRecordHandle AHandle, TcxDataItemHandle AItem) override {
    TRecord* record = Find(AHandle);
    return record ? record->Values.at(Item(AItem)) : Null();
  }
  std::string GetDisplayText(TcxDataRecordHandle AHandle, TcxDataItemHandle AItem) override {
    return VarToStr(GetValue(AHandle, AItem));
  }
  void SetValue(TcxDataRecordHandle AHandle, TcxDataItemHandle AItem, const Variant& AValue) override {
    if (TRecord* record = Find(AHandle)) record->Values.at(Item(AItem)) = AValue;
  }
  TcxDataRecordHandle AppendRecord() override {
    Log.push_back("append");
    Add({Null(), Null()});
    return Records.back().Handle;
  }
  TcxDataRecordHandle InsertRecord(TcxDataRecordHandle ABefore) override {
    auto at = std::find_if(Records.begin(), Records.end(), [&](const TRecord& r) { return r.Handle == ABefore; });
    Log.push_back("insert before " + std::to_string(at - Records.begin()));
    return Records.insert(at, {NewHandle(), {Null(), Null()}})->Handle;
  }
  void DeleteRecord(TcxDataRecordHandle AHandle) override {
    std::erase_if(Records, [&](const TRecord& r) { return r.Handle == AHandle; });
  }
  bool IsInsertSupported() override { return InsertSupported; }
  bool IsRecordIdSupported() override { return true; }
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

class TSourceController : public TcxDataController {
 public:
  using TcxDataController::TcxDataController;
  void UpdateFieldHook(TcxCustomDataField* AField) override {
    Visits.push_back(AField);
    if (OnUpdateField) OnUpdateField(AField);
  }
  std::vector<TcxCustomDataField*> Visits;
  std::function<void(TcxCustomDataField*)> OnUpdateField;
  TObject* GetItem(Integer AIndex) override { return Columns.at(static_cast<size_t>(AIndex)).get(); }
  Integer AddColumn(TcxValueTypeClass AType) {
    Columns.push_back(std::make_unique<TColumn>(""));
    AddItem(Columns.back().get())->SetValueTypeClass(AType);
    return static_cast<Integer>(Columns.size()) - 1;
  }
  std::vector<std::unique_ptr<TColumn>> Columns;
};

struct RecordSourceTest : testing::Test {
  std::unique_ptr<TSourceController> dc = CreateDataController<TSourceController>(nullptr);
  Integer name = dc->AddColumn(TcxStringValueType::Class());
  Integer amount = dc->AddColumn(TcxIntegerValueType::Class());
  std::unique_ptr<TTestSource> source = std::make_unique<TTestSource>();

  void SetUp() override {
    source->Add({"a", 3});
    source->Add({"b", 1});
    source->Add({"c", 2});
    dc->SetCustomDataSource(source.get());
  }
  std::vector<Variant> Names() {
    std::vector<Variant> names;
    for (Integer i = 0; i < dc->GetRowCount(); ++i) names.push_back(dc->GetValue(dc->GetRowInfo(i).RecordIndex, name));
    return names;
  }
};

TEST_F(RecordSourceTest, LoadedRefreshedDetachedAndAttachedAgain) {
  EXPECT_TRUE(dc->IsProviderMode());
  ASSERT_EQ(dc->GetRecordCount(), 3);
  EXPECT_EQ(Names(), (std::vector<Variant>{"a", "b", "c"}));
  EXPECT_EQ(dc->GetDisplayText(2, amount), "2");
  // The handles come back whole, above 32 bits.
  TcxCustomDataField* handleField = dc->RecordHandleField();
  ASSERT_NE(handleField, nullptr);
  EXPECT_TRUE(handleField->IsInternal());
  EXPECT_EQ(handleField->ValueTypeClass(), TcxLargeIntValueType::Class());
  for (Integer r = 0; r < 3; ++r) {
    EXPECT_EQ(source->GetRecordHandleByIndex(r), source->Records[static_cast<size_t>(r)].Handle);
    EXPECT_EQ(source->GetRecordIndexByHandle(source->Records[static_cast<size_t>(r)].Handle), r);
  }
  EXPECT_EQ(source->GetRecordIndexByHandle(nullptr), -1);
  EXPECT_EQ(dc->GetRecordId(1), Variant(static_cast<long long>(0x100000020LL)));

  // Values written go to the source; a refresh reads what it has now.
  dc->SetValue(0, name, "A");
  EXPECT_EQ(source->Records[0].Values[0], Variant("A"));
  source->Add({"d", 0});
  dc->DataChanged(dckRefresh, -1, -1);
  EXPECT_EQ(Names(), (std::vector<Variant>{"A", "b", "c", "d"}));

  dc->SetCustomDataSource(source.get());  // the same source: nothing happens
  EXPECT_EQ(source->Loads, 2);

  dc->SetCustomDataSource(nullptr);
  EXPECT_FALSE(dc->IsProviderMode());
  EXPECT_EQ(dc->RecordHandleField(), nullptr);
  EXPECT_EQ(dc->GetRecordCount(), 0);
  EXPECT_EQ(dc->GetRowCount(), 0);
  EXPECT_EQ(dc->Fields()->Count(), 2);

  dc->SetCustomDataSource(source.get());
  EXPECT_EQ(Names(), (std::vector<Variant>{"A", "b", "c", "d"}));
  dc->ChangeItemSortOrder(amount, soAscending);
  EXPECT_EQ(Names(), (std::vector<Variant>{"d", "b", "c", "A"}));
}

TEST_F(RecordSourceTest, InsertAppendsWhenTheSourceRefusesInserts) {
  const struct {
    bool supported;
    const char* asked;
    std::vector<Variant> names;
  } cases[] = {
      {true, "insert before 1", {"a", "new", "b", "c"}},
      {false, "append", {"a", "b", "c", "new"}},
  };
  for (const auto& c : cases) {
    source->InsertSupported = c.supported;
    source->Log.clear();
    dc->ChangeFocusedRowIndex(1);
    dc->Insert();
    EXPECT_EQ(source->Log, (std::vector<std::string>{c.asked}));
    EXPECT_EQ(dc->GetEditState(), TcxDataControllerEditState{dcesInserting});
    dc->SetEditValue(name, "new", evsValue);
    dc->Post();
    std::vector<Variant> names;
    for (const auto& record : source->Records) names.push_back(record.Values[0]);
    EXPECT_EQ(names, c.names) << c.asked;
    EXPECT_EQ(dc->GetRecordCount(), 4);
    // Deleting the new record removes it from the source and the store.
    dc->ChangeFocusedRecordIndex(source->GetRecordIndexByHandle(
        std::find_if(source->Records.begin(), source->Records.end(),
                     [](const auto& r) { return r.Values[0] == Variant("new"); })->Handle));
    dc->DeleteFocused();
    EXPECT_EQ(source->Records.size(), 3u);
    EXPECT_EQ(dc->GetRecordCount(), 3);
  }
}

TEST_F(RecordSourceTest, EditingWritesToTheSourceAndCancelPutsItBack) {
  dc->ChangeFocusedRowIndex(2);
  dc->SetEditValue(amount, 20, evsValue);
  EXPECT_EQ(source->Records[2].Values[1], Variant(20));
  dc->Cancel();
  EXPECT_EQ(source->Records[2].Values[1], Variant(2));
  dc->SetEditValue(amount, 30, evsValue);
  dc->SetCustomDataSource(nullptr);  // a change of source ends the edit
  EXPECT_TRUE(dc->GetEditState().Empty());
  EXPECT_EQ(source->Records[2].Values[1], Variant(30));
}

TEST_F(RecordSourceTest, ALoadInsideAnUpdateLockWaitsForItsEnd) {
  source->Add({"d", 4});
  dc->BeginUpdating();
  dc->StructureChanged();
  EXPECT_EQ(source->Loads, 1);
  EXPECT_EQ(dc->GetRecordCount(), 3);
  dc->EndUpdating();
  EXPECT_EQ(source->Loads, 2);
  EXPECT_EQ(Names(), (std::vector<Variant>{"a", "b", "c", "d"}));
}

TEST_F(RecordSourceTest, UpdatingFieldsVisitsEachFieldOnceWhenAHookDestroysOne) {
  const Integer extra = dc->AddColumn(TcxStringValueType::Class());
  TcxCustomDataField* doomed = dc->GetItemField(extra);
  dc->OnUpdateField = [&](TcxCustomDataField* AField) {
    if (AField == dc->GetItemField(amount) && dc->Fields()->IndexOf(doomed) >= 0)
      dc->RemoveItem(dc->Columns[static_cast<size_t>(extra)].get());
  };
  dc->Visits.clear();
  dc->UpdateFields();
  // name, amount (which removes the extra field), then the handle field.
  EXPECT_EQ(dc->Visits, (std::vector<TcxCustomDataField*>{dc->GetItemField(name), dc->GetItemField(amount),
                                                          dc->RecordHandleField()}));
}

TEST(RecordLoadTest, RecordsLoadedByADescendantAppearAtTheEnd) {
  std::unique_ptr<TSourceController> dc = CreateDataController<TSourceController>(nullptr);
  dc->AddColumn(TcxStringValueType::Class());
  dc->BeginLoadRecords();
  for (const char* text : {"x", "y"})
    dc->DataStorage()->AssignRecordValue(dc->DataStorage()->AddRecord(), dc->GetItemField(0)->ValueDef(), text);
  EXPECT_EQ(dc->GetRowCount(), 0);
  dc->EndLoadRecords();
  EXPECT_EQ(dc->GetRowCount(), 2);
  EXPECT_EQ(dc->GetValue(dc->GetRowInfo(1).RecordIndex, 0), Variant("y"));
  EXPECT_FALSE(dc->IsUpdateLocked());
}

TEST_F(RecordSourceTest, ASourceThatGoesLeavesItsControllers) {
  source.reset();
  EXPECT_FALSE(dc->IsProviderMode());
  EXPECT_EQ(dc->GetRecordCount(), 0);
  EXPECT_EQ(dc->RecordHandleField(), nullptr);
}

TEST(RecordSourceNeutralTest, WithoutASourceEveryQueryAnswersItsNeutralValue) {
  std::unique_ptr<TSourceController> dc = CreateDataController<TSourceController>(nullptr);
  dc->AddColumn(TcxStringValueType::Class());
  TcxCustomDataProvider* provider = dc->Provider();
  TcxCustomDataField* field = dc->GetItemField(0);
  EXPECT_TRUE(VarIsNull(provider->GetValue(0, field)));
  EXPECT_EQ(provider->GetDisplayText(0, field), "");
  EXPECT_TRUE(VarIsNull(provider->GetRecordId(0)));
  EXPECT_EQ(provider->AppendRecord(), -1);
  EXPECT_EQ(provider->InsertRecord(0), -1);
  EXPECT_EQ(provider->AddRecordHandle(nullptr), -1);
  EXPECT_EQ(provider->NativeCompare(0, 1, field), 0);
  EXPECT_FALSE(provider->HasDetailRecords(0, 0));
  EXPECT_FALSE(provider->IsCustomSorting());
  EXPECT_FALSE(provider->IsRecordIdSupported());
  EXPECT_FALSE(provider->IsActiveDataSource());
  EXPECT_TRUE(VarIsNull(provider->GetGridModeValue(0, field)));
  EXPECT_EQ(provider->GetSourceRecordIndex(), -1);
  provider->SetValue(0, field, "x");
  provider->DeleteRecord(0);
  provider->SetRecordCount(3);
  provider->CustomSort();
  provider->LoadRecordHandles();
  EXPECT_EQ(dc->GetRecordCount(), 0);
  EXPECT_EQ(dc->GetCustomDataSource(), nullptr);
  EXPECT_TRUE(dc->GetSupportedOperations().Contains(dcsoUnboundOrSync));
  // A source attached nowhere answers neutrally too.
  TcxCustomRecordSource bare;
  EXPECT_EQ(bare.DataController(), nullptr);
  EXPECT_EQ(bare.AppendRecordHandle(nullptr), -1);
  EXPECT_EQ(bare.GetRecordHandleByIndex(0), nullptr);
  EXPECT_EQ(bare.GetRecordIndexByHandle(nullptr), -1);
  EXPECT_EQ(bare.AppendRecord(), nullptr);
  EXPECT_TRUE(VarIsNull(bare.GetValue(nullptr, nullptr)));
  EXPECT_EQ(bare.GetDisplayText(nullptr, nullptr), "");
}

}  // namespace
