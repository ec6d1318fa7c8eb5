/*
 * Tests a data controller fed by a custom record source. Member initializers add a string column
 * and an integer column to a TSourceController before SetUp fills a TTestSource with three records
 * and attaches it. Each test then drives the controller and checks either the source's Records or
 * the rows read back through Names. The tests cover refresh, write-through and cancel, insert
 * versus append, deferred loads under an update lock, field updates, sorting decided by the
 * source, and detaching.
 */
#include "suite/data/cxCustomRecordSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDataUtils.h"
#include "suite/data/cxValueTypes.h"
#include "tests/suite/data/DataControllerFixture.h"
#include "tests/suite/data/RecordSourceFixture.h"

using namespace data_test;

namespace {

struct RecordSourceTest : testing::Test {
  std::unique_ptr<TSourceController> dc = CreateDataController<TSourceController>(nullptr);
  // name and amount are the item indices returned by AddColumn. They are passed later as the item
  // argument of GetValue, SetValue and ChangeItemSortOrder.
  Integer name = dc->AddColumn(TcxStringValueType::Class());
  Integer amount = dc->AddColumn(TcxIntegerValueType::Class());
  // The fixture owns the source and hands the controller only a raw pointer.
  // ASourceThatGoesLeavesItsControllers resets this pointer to detach the controller.
  std::unique_ptr<TTestSource> source = std::make_unique<TTestSource>();

  void SetUp() override {
    // The amounts 3, 1, 2 differ from the load order. An ascending sort on amount therefore gives
    // b, c, a, which tells a sorted result apart from the load order.
    source->Add({"a", 3});
    source->Add({"b", 1});
    source->Add({"c", 2});
    dc->SetCustomDataSource(source.get());
  }
  std::vector<Variant> Names() {
    std::vector<Variant> names;
    // Rows are walked in display order and each is mapped to its record index. Names therefore
    // reflects sorting and filtering, not the order in storage.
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
  // For each of the three records the handle round-trips: index to handle gives the stored Handle,
  // and that handle maps back to the same index.
  for (Integer r = 0; r < 3; ++r) {
    EXPECT_EQ(source->GetRecordHandleByIndex(r), source->Records[static_cast<size_t>(r)].Handle);
    EXPECT_EQ(source->GetRecordIndexByHandle(source->Records[static_cast<size_t>(r)].Handle), r);
  }
  EXPECT_EQ(source->GetRecordIndexByHandle(nullptr), -1);
  // The id is compared as a long long Variant, so a value cut to 32 bits would not match.
  EXPECT_EQ(dc->GetRecordId(1), Variant(static_cast<long long>(0x100000020LL)));

  // Values written go to the source; a refresh reads what it has now.
  dc->SetValue(0, name, "A");
  EXPECT_EQ(source->Records[0].Values[0], Variant("A"));
  // The new record is added to the source only. The controller shows it after the dckRefresh that
  // follows.
  source->Add({"d", 0});
  dc->DataChanged(dckRefresh, -1, -1);
  EXPECT_EQ(Names(), (std::vector<Variant>{"A", "b", "c", "d"}));

  dc->SetCustomDataSource(source.get());  // the same source: nothing happens
  // Loads counts the source's loads: one on attach in SetUp and one on the refresh. Attaching the
  // same source again adds none.
  EXPECT_EQ(source->Loads, 2);

  dc->SetCustomDataSource(nullptr);
  EXPECT_FALSE(dc->IsProviderMode());
  EXPECT_EQ(dc->RecordHandleField(), nullptr);
  EXPECT_EQ(dc->GetRecordCount(), 0);
  EXPECT_EQ(dc->GetRowCount(), 0);
  // Detaching drops the internal handle field but keeps both column fields.
  EXPECT_EQ(dc->Fields()->Count(), 2);

  dc->SetCustomDataSource(source.get());
  EXPECT_EQ(Names(), (std::vector<Variant>{"A", "b", "c", "d"}));
  dc->ChangeItemSortOrder(amount, soAscending);
  // The amounts are d 0, b 1, c 2 and A 3, where A is the renamed "a" that still has amount 3.
  EXPECT_EQ(Names(), (std::vector<Variant>{"d", "b", "c", "A"}));
}

TEST_F(RecordSourceTest, InsertAppendsWhenTheSourceRefusesInserts) {
  // Each case gives whether the source accepts inserts, the request the source logs, and the
  // source's record order after the post.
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
    // Row 1 ("b") is focused, so a supported insert lands before it.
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
    // The new record is found by its value because it sits at index 1 in one case and at the end
    // in the other. Deleting it restores a, b, c for the next case.
    dc->DeleteFocused();
    EXPECT_EQ(source->Records.size(), 3u);
    EXPECT_EQ(dc->GetRecordCount(), 3);
  }
}

TEST_F(RecordSourceTest, EditingWritesToTheSourceAndCancelPutsItBack) {
  dc->ChangeFocusedRowIndex(2);
  // The edit value reaches the source at once, before any Post.
  dc->SetEditValue(amount, 20, evsValue);
  EXPECT_EQ(source->Records[2].Values[1], Variant(20));
  dc->Cancel();
  // Cancel writes the old amount 2 back into the source.
  EXPECT_EQ(source->Records[2].Values[1], Variant(2));
  dc->SetEditValue(amount, 30, evsValue);
  dc->SetCustomDataSource(nullptr);  // a change of source ends the edit
  EXPECT_TRUE(dc->GetEditState().Empty());
  // Ending the edit by changing the source leaves the edited 30 in the source instead of restoring
  // 2.
  EXPECT_EQ(source->Records[2].Values[1], Variant(30));
}

TEST_F(RecordSourceTest, ALoadInsideAnUpdateLockWaitsForItsEnd) {
  source->Add({"d", 4});
  // Inside BeginUpdating, StructureChanged only marks a reload. Loads stays 1 and the store keeps
  // three records until EndUpdating runs the load.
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
  // The hook removes the extra column while UpdateFields is still iterating, at the moment the
  // amount field is visited. The IndexOf check keeps it from removing the column twice.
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

// A source whose own comparison orders the records backwards, and which may
// sort them itself.
class TOrderingSource : public TTestSource {
 public:
  bool IsNativeCompare() override { return true; }
  bool ProvidesComparableValues() override { return Comparable; }
  // Negating OrderVariants reverses the order. An ascending sort through this comparison therefore
  // yields amounts 3, 2, 1, which is a, c, b.
  Integer NativeCompare(TcxDataRecordHandle A, TcxDataRecordHandle B, TcxDataItemHandle AItem) override {
    return -OrderVariants(GetValue(A, AItem), GetValue(B, AItem));
  }
  bool IsCustomSorting() override { return SortsItself; }
  // CustomSort only counts calls and leaves Records as loaded, so a source that sorts itself keeps
  // the load order a, b, c.
  void CustomSort() override { ++Sorts; }
  bool Comparable = false;
  bool SortsItself = false;
  int Sorts = 0;
};

TEST_F(RecordSourceTest, TheSourceDecidesHowItsRecordsAreOrdered) {
  struct {
    bool Comparable, SortsItself;
    std::vector<Variant> Expected;
  } cases[] = {
      // Without comparable values the values themselves are compared.
      {false, false, {"b", "c", "a"}},
      // With them the source's own comparison decides.
      {true, false, {"a", "c", "b"}},
      // A source that sorts itself replaces the sort: the load order stays.
      {true, true, {"a", "b", "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Comparable << c.SortsItself);
    TOrderingSource ordering;
    ordering.Comparable = c.Comparable;
    ordering.SortsItself = c.SortsItself;
    // Copies the fixture's three records, handles included, into a fresh source for each case.
    ordering.Records = source->Records;
    dc->SetCustomDataSource(&ordering);
    dc->ChangeItemSortOrder(amount, soAscending);
    EXPECT_EQ(Names(), c.Expected);
    EXPECT_EQ(ordering.Sorts, c.SortsItself ? 1 : 0);
    // Clears sorting and detaches before ordering goes out of scope at the end of the iteration,
    // so the next case starts unsorted.
    dc->ClearSorting(false);
    dc->SetCustomDataSource(nullptr);
  }
}

TEST(RecordLoadTest, RecordsLoadedByADescendantAppearAtTheEnd) {
  std::unique_ptr<TSourceController> dc = CreateDataController<TSourceController>(nullptr);
  dc->AddColumn(TcxStringValueType::Class());
  // Records added straight to DataStorage between BeginLoadRecords and EndLoadRecords produce no
  // rows. EndLoadRecords builds the rows and releases the update lock.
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
  // Destroying an attached source leaves the controller out of provider mode, with no records and
  // no handle field.
  source.reset();
  EXPECT_FALSE(dc->IsProviderMode());
  EXPECT_EQ(dc->GetRecordCount(), 0);
  EXPECT_EQ(dc->RecordHandleField(), nullptr);
}

TEST(RecordSourceNeutralTest, WithoutASourceEveryQueryAnswersItsNeutralValue) {
  std::unique_ptr<TSourceController> dc = CreateDataController<TSourceController>(nullptr);
  dc->AddColumn(TcxStringValueType::Class());
  // With no custom source, each provider query answers null, empty text, -1, 0 or false. The void
  // calls leave the record count at 0.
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
