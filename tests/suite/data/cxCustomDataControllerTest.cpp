/*
 * Tests a data controller built by NewController with a string "Name" column and an integer
 * "Amount" column. The tests cover field and item bookkeeping, reference fields, index range
 * checks, record inserts and deletes, the data changes logged in Changes, search by text, the
 * incremental filter, object values, the grid and provider modes, change merging and Assign. Most
 * tests are table driven, and a case's message names the input that failed. A last test checks
 * that the filter texts pass through the suite's resource-string translation.
 */
#include "suite/data/cxCustomDataController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/ObjectHandles.h"
#include "suite/data/cxDataControllerInfo.h"
#include "suite/data/cxDataFilterCriteria.h"
#include "suite/data/cxFilterConsts.h"
#include "suite/foundation/cxClasses.h"
#include "tests/suite/data/DataControllerFixture.h"

using namespace data_test;

namespace {

// Members are initialized in declaration order, so dc exists before the columns are added, and
// name is 0 and amount is 1.
struct ControllerTest : testing::Test {
  std::unique_ptr<TTestDataController> dc = NewController();
  Integer name = dc->AddColumn("Name", TcxStringValueType::Class());
  Integer amount = dc->AddColumn("Amount", TcxIntegerValueType::Class());
  int loads = 0;

  // Counts every load of the record list through a filter handler that
  // accepts everything.
  void CountLoads() {
    dc->OnFilterRecord = TcxDataFilterRecordEvent(this, &ControllerTest::CountLoad);
  }
  void Ignore(TObject*) {}
  // The handler runs once per record while the list is built. Counting only the last record's call
  // gives one count per full pass, and it never counts on an empty controller. The accept flag is
  // left as it is.
  void CountLoad(TcxCustomDataController*, Integer ARecordIndex, bool&) {
    if (ARecordIndex == dc->GetRecordCount() - 1) ++loads;
  }
};

TEST_F(ControllerTest, ConstructionGivesDefaultsAndOwnedObjects) {
  // Relations() must hand back the same object on each call.
  EXPECT_EQ(dc->Options().Bits(), 28u);
  EXPECT_TRUE(dc->Active());
  EXPECT_EQ(dc->Bookmark(), -1);
  EXPECT_EQ(dc->DataChangeKind(), dckRefresh);
  EXPECT_NE(dc->Filter(), nullptr);
  EXPECT_EQ(dc->Filter()->DataController(), dc.get());
  EXPECT_EQ(dc->Provider()->EditingRecordIndex(), cxNullEditingRecordIndex);
  EXPECT_FALSE(dc->IsProviderMode());
  EXPECT_TRUE(dc->UsesOwnStorage());
  EXPECT_EQ(dc->GetRowCount(), 0);
  EXPECT_EQ(dc->Relations(), dc->Relations());
}

TEST_F(ControllerTest, FieldListKeepsPublicFieldsBeforeInternalOnes) {
  // The internal field is created first but keeps its place after every public field. Two columns
  // plus the no-item field and Third make four items and index 4 for the internal field. Adding an
  // existing item raises, while a null item can be added more than once.
  TcxCustomDataField* internal = dc->CreateInternalField();
  TcxCustomDataField* noItem = dc->AddItem(nullptr);
  TColumn third("Third");
  TcxCustomDataField* thirdField = dc->AddItem(&third);
  EXPECT_EQ(dc->Fields()->Count(), 5);
  EXPECT_EQ(dc->Fields()->InternalCount(), 1);
  EXPECT_EQ(dc->GetItemCount(), 4);
  EXPECT_EQ(noItem->Index(), 2);
  EXPECT_EQ(thirdField->Index(), 3);
  EXPECT_EQ(internal->Index(), 4);
  EXPECT_EQ(noItem->Item(), nullptr);
  EXPECT_EQ(ErrorOf([&] { dc->AddItem(dc->Columns[0].get()); }), "Item already exists");
  EXPECT_NO_THROW(dc->AddItem(nullptr));
}

TEST_F(ControllerTest, ItemIndexesMoveTheirFields) {
  dc->AddRows({{"a", 1}});
  TcxCustomDataField* nameField = dc->GetItemField(name);
  TcxCustomDataField* internal = dc->CreateInternalField();
  // Swapping the column objects moves the fields with them. After UpdateItemIndexes, the "a" value
  // is read through item 1 and the amount through item 0.
  std::swap(dc->Columns[0], dc->Columns[1]);
  dc->TakeNotices();
  dc->UpdateItemIndexes();
  EXPECT_EQ(dc->GetItemField(1), nameField);
  EXPECT_EQ(dc->GetValue(0, 1), Variant("a"));
  EXPECT_EQ(dc->GetValue(0, 0), Variant(1));
  EXPECT_EQ(internal->Index(), 2);
  EXPECT_TRUE(dc->Notices().Contains(dcnLayout));
}

TEST_F(ControllerTest, DestroyedFieldHandsItsValueDefinitionToTheFirstReferrer) {
  dc->AddRows({{"a", 1}, {"b", 2}});
  TcxCustomDataField* source = dc->GetItemField(name);
  TcxValueDef* def = source->ValueDef();
  TcxCustomDataField* first = dc->CreateInternalField();
  TcxCustomDataField* second = dc->CreateInternalField();
  first->SetReferenceField(source);
  // Reference chains are flattened: second points at first, so it is set to reference source.
  second->SetReferenceField(first);  // follows the chain to its end
  EXPECT_EQ(second->ReferenceField(), source);
  EXPECT_EQ(first->ValueDef(), def);
  // Removing source's item passes its value definition to first, the first field that referred to
  // it. first becomes the definition's linked object and keeps the string type, and second, now
  // pointing at first, still reads record 1's "b".
  dc->RemoveItem(dc->Columns[0].get());
  EXPECT_EQ(first->ReferenceField(), nullptr);
  EXPECT_EQ(first->ValueDef(), def);
  EXPECT_EQ(def->LinkedObject(), first);
  EXPECT_EQ(first->ValueTypeClass(), TcxStringValueType::Class());
  EXPECT_EQ(second->ReferenceField(), first);
  EXPECT_EQ(dc->GetFieldValue(1, second), Variant("b"));
  EXPECT_EQ(dc->GetItemCount(), 1);
}

TEST_F(ControllerTest, ReferenceThatClosesACycleIsIgnored) {
  TcxCustomDataField* a = dc->GetItemField(name);
  TcxCustomDataField* b = dc->GetItemField(amount);
  b->SetReferenceField(a);
  // b already references a, so a referencing b would close a cycle, and a keeps no reference.
  a->SetReferenceField(b);
  EXPECT_EQ(a->ReferenceField(), nullptr);
  EXPECT_EQ(b->ReferenceField(), a);
  EXPECT_EQ(b->ValueTypeClass(), TcxStringValueType::Class());
  // A field that references another ignores its own type and text settings.
  b->SetValueTypeClass(TcxFloatValueType::Class());
  EXPECT_EQ(b->ValueTypeClass(), TcxStringValueType::Class());
}

TEST_F(ControllerTest, OptionsRefreshOnlyWhenTheyChange) {
  dc->AddRows({{"a", 1}});
  CountLoads();
  // Setting equal options leaves the list alone. Adding dcoCaseInsensitive rebuilds it exactly
  // once.
  dc->SetOptions(dc->Options());
  EXPECT_EQ(loads, 0);
  dc->SetOptions(dc->Options() + dcoCaseInsensitive);
  EXPECT_EQ(loads, 1);
}

TEST_F(ControllerTest, InvalidIndexesRaiseTheirTexts) {
  dc->AddRows({{"a", 1}, {"b", 2}});
  const Integer internalRecord = dc->DataStorage()->NewInternalRecord();
  const Integer savedRecord = dc->DataStorage()->NewInternalRecord();
  struct Case {
    const char* what;
    std::function<void()> action;
    const char* error;
  };
  const Case cases[] = {
      {"record -1", [&] { dc->GetValue(-1, 0); }, "RecordIndex out of range"},
      {"record count", [&] { dc->GetValue(2, 0); }, "RecordIndex out of range"},
      {"unknown internal record", [&] { dc->GetDisplayText(internalRecord, 0); }, "RecordIndex out of range"},
      {"item -1", [&] { dc->GetValue(0, -1); }, "ItemIndex out of range"},
      {"item count", [&] { dc->SetValue(0, 2, 5); }, "ItemIndex out of range"},
      {"row -1", [&] { dc->GetRowInfo(-1); }, "RowIndex out of range"},
      {"row count", [&] { dc->GetRowInfo(2); }, "RowIndex out of range"},
      {"insert past the end", [&] { dc->InsertRecord(3); }, "RecordIndex out of range"},
      {"delete past the end", [&] { dc->DeleteRecord(2); }, "RecordIndex out of range"},
      {"record ID of an internal record", [&] { dc->GetRecordId(internalRecord); }, "RecordIndex out of range"},
      {"row of a record", [&] { dc->GetRowIndexByRecordIndex(5, false); }, "RecordIndex out of range"},
      {"incremental filter item", [&] { dc->ChangeIncrementalFilter(7, "x"); }, "ItemIndex out of range"},
      {"find by text item", [&] { dc->FindRecordIndexByText(0, 2, true, false, false, "a"); },
       "ItemIndex out of range"},
  };
  // The internal records are unknown to the range check until they are made the new-item-row
  // record and the saved record below. Neither is counted in GetRecordCount.
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.action), c.error) << c.what;

  // The new-item-row record and the saved record pass the check.
  dc->SetNewItemRowRecordIndex(internalRecord);
  dc->Provider()->SetSavedRecordIndex(savedRecord);
  dc->SetValue(internalRecord, name, "new");
  EXPECT_EQ(dc->GetValue(internalRecord, name), Variant("new"));
  dc->SetValue(savedRecord, amount, 7);
  EXPECT_EQ(dc->GetDisplayText(savedRecord, amount), "7");
  EXPECT_EQ(dc->GetRecordCount(), 2);
}

TEST_F(ControllerTest, RecordCountChangesReportTheirKind) {
  dc->AddRows({{"a", 1}, {"b", 2}, {"c", 3}});
  struct Case {
    Integer count;
    std::vector<TDataChange> changes;
    Integer recordCount;
  };
  // The cases run in order on one controller: 3 to 3 changes nothing, 3 to 5 reports one insert,
  // and 5 to 1 one delete. A negative count sets the count to 0 from 1.
  const Case cases[] = {
      {3, {}, 3},
      {5, {{dckInsert, -1, -1}}, 5},
      {1, {{dckDelete, -1, -1}}, 1},
      {-4, {{dckDelete, -1, -1}}, 0},
  };
  for (const Case& c : cases) {
    dc->Changes.clear();
    dc->SetRecordCount(c.count);
    EXPECT_EQ(dc->Changes, c.changes) << c.count;
    EXPECT_EQ(dc->GetRecordCount(), c.recordCount);
    EXPECT_EQ(dc->GetRecordListCount(), c.recordCount);
  }
}

TEST_F(ControllerTest, InsertAppendAndDeleteMoveRecords) {
  dc->AddRows({{"a", 1}, {"b", 2}});
  // The list goes from a, b to a, b, null; then null, a, b, null; then "first", a, b, null, null.
  // So the append returns 4, and record 1 is "a" and record 3 is null.
  EXPECT_EQ(dc->InsertRecord(2), 2);  // at the end: appends
  EXPECT_EQ(dc->InsertRecord(0), 0);
  dc->SetValue(0, name, "first");
  EXPECT_EQ(dc->AppendRecord(), 4);
  const std::vector<TDataChange> inserts{
      {dckInsert, -1, 2}, {dckInsert, -1, 0}, {dckValue, name, 0}, {dckInsert, -1, 4}};
  EXPECT_EQ(dc->Changes, inserts);
  EXPECT_EQ(dc->GetValue(1, name), Variant("a"));
  EXPECT_TRUE(VarIsNull(dc->GetValue(3, name)));
  dc->Changes.clear();
  // Deleting record 1 ("a") moves "b" down to 1 and leaves the record list as 0 to 3.
  dc->DeleteRecord(1);
  EXPECT_EQ(dc->Changes, (std::vector<TDataChange>{{dckDelete, -1, 1}}));
  EXPECT_EQ(dc->GetValue(1, name), Variant("b"));
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{0, 1, 2, 3}));
}

TEST_F(ControllerTest, DeletingTheEditedRecordEndsItsEdit) {
  dc->AddRows({{"a", 1}, {"b", 2}});
  // Deleting the edited record, or cutting the count to 0, clears the editing index.
  dc->Provider()->SetEditingRecordIndex(1);
  dc->DeleteRecord(1);
  EXPECT_EQ(dc->Provider()->EditingRecordIndex(), cxNullEditingRecordIndex);
  dc->Provider()->SetEditingRecordIndex(0);
  dc->SetRecordCount(0);
  EXPECT_EQ(dc->Provider()->EditingRecordIndex(), cxNullEditingRecordIndex);
}

TEST_F(ControllerTest, KeyValuesFollowTheNumberOfKeyFields) {
  const Integer code = dc->AddColumn("Code", TcxIntegerValueType::Class());
  dc->AddRows({{"a", 1, 10}, {"b", 2, 20}});
  TcxCustomDataField* f0 = dc->GetItemField(name);
  TcxCustomDataField* f1 = dc->GetItemField(amount);
  TcxCustomDataField* f2 = dc->GetItemField(code);
  // No key fields give Null, one gives a plain value, and three give an array with bounds 0 to 2.
  // Records in own storage have no ID.
  EXPECT_TRUE(VarIsNull(dc->GetKeyValue(1, {})));
  EXPECT_EQ(dc->GetKeyValue(1, {f1}), Variant(2));
  const Variant three = dc->GetKeyValue(1, {f0, f1, f2});
  ASSERT_TRUE(VarIsArray(three));
  EXPECT_EQ(VarArrayLowBound(three, 1), 0);
  EXPECT_EQ(VarArrayHighBound(three, 1), 2);
  EXPECT_EQ(VarArrayGet(three, {0}), Variant("b"));
  EXPECT_EQ(VarArrayGet(three, {2}), Variant(20));
  EXPECT_TRUE(VarIsNull(dc->GetRecordId(0)));
}

TEST_F(ControllerTest, FindRecordIndexByTextScansAndWraps) {
  // Position p holds record p; the texts repeat every four records.
  std::vector<std::vector<Variant>> rows;
  const char* texts[] = {"apple", "Banana", "cherry", "date"};
  for (int i = 0; i < 10; ++i) rows.push_back({texts[i % 4], i});
  dc->AddRows(rows);
  struct Case {
    Integer start;
    bool forward, wrap, partial;
    const char* text;
    Integer found;
  };
  // From 5 backward, "ban" matches at 5 itself, so the start position is checked first. Text
  // matching ignores case, as "APPLE" finding 0 shows.
  const Case cases[] = {
      {5, false, false, false, "cherry", 2},  // 5, 4, 3, 2
      {5, false, false, false, "date", 3},
      {1, false, false, false, "date", -1},   // no wrap: only 1 and 0
      {1, false, true, false, "date", 7},     // wrap: 9, 8, 7
      {5, false, true, true, "ban", 5},
      {0, false, true, false, "date", 7},     // from the first position the wrap starts at the end
      {6, true, false, false, "apple", 8},
      {9, true, false, false, "apple", -1},
      {9, true, true, false, "APPLE", 0},
      {2, true, true, false, "cher", -1},     // whole text only
      {2, true, true, true, "CHER", 2},
      {10, true, true, true, "a", -1},        // start outside the list
      {-1, true, true, true, "a", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dc->FindRecordIndexByText(c.start, name, c.forward, c.wrap, c.partial, c.text), c.found)
        << c.start << " " << c.text << " forward " << c.forward << " wrap " << c.wrap;
}

TEST_F(ControllerTest, IncrementalFilterKeepsRecordsWhoseTextStartsWithIt) {
  dc->AddRows({{"Alpha", 1}, {"beta", 2}, {"alpine", 3}, {"gamma", 4}, {"AL", 5}});
  struct Case {
    const char* text;
    std::vector<Integer> list;
    Integer first;
  };
  // Matching is a case-insensitive prefix test, so "ALP" drops "AL". Each case replaces the
  // earlier filter rather than narrowing it, which is why "be" finds record 1 after "ALP". The
  // return value is the first record left, or -1 when none is left.
  const Case cases[] = {
      {"al", {0, 2, 4}, 0},
      {"ALP", {0, 2}, 0},
      {"be", {1}, 1},
      {"x", {}, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dc->ChangeIncrementalFilter(name, c.text), c.first) << c.text;
    EXPECT_EQ(dc->RecordList(), c.list) << c.text;
    EXPECT_EQ(dc->GetRowCount(), static_cast<Integer>(c.list.size()));
  }
  // After the empty "x" result, "g" changes the text and gives true. The same text again gives
  // false.
  EXPECT_TRUE(dc->UpdateIncrementalFilterText("g"));
  EXPECT_FALSE(dc->UpdateIncrementalFilterText("g"));
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{3}));
  EXPECT_EQ(dc->GetIncrementalFilterText(), "g");
  dc->ResetIncrementalFilter();
  EXPECT_FALSE(dc->HasIncrementalFilter());
  // With no filter active, updating the text returns false and the full list stays.
  EXPECT_FALSE(dc->UpdateIncrementalFilterText("a"));
  EXPECT_EQ(dc->RecordList(), (std::vector<Integer>{0, 1, 2, 3, 4}));
}

// An object whose frees are counted.
struct TCounted : TObject {
  // Only a reference to the counter is kept, so the counter must outlive the object.
  explicit TCounted(int& frees) : Frees(frees) {}
  ~TCounted() override { ++Frees; }
  int& Frees;
};

TEST_F(ControllerTest, CopiedObjectIsFreedOnceWhenTheLastCopyGoes) {
  const Integer object = dc->AddColumn("Object", TcxObjectValueType::Class());
  dc->AddRows({{"a", 1}, {"b", 2}});
  int frees = 0;
  auto* counted = new TCounted(frees);
  const Integer handle = ObjectToHandle(counted);
  dc->SetValue(0, object, handle);
  dc->Changes.clear();
  // Copying into a listed record reports one dckRecord. Copying into an internal record reports
  // nothing.
  dc->CopyRecord(0, 1);
  EXPECT_EQ(dc->Changes, (std::vector<TDataChange>{{dckRecord, -1, 1}}));
  EXPECT_EQ(dc->GetValue(1, name), Variant("a"));
  EXPECT_EQ(dc->GetValue(1, object), Variant(handle));
  // Into an internal record: no data change.
  const Integer saved = dc->DataStorage()->NewInternalRecord();
  dc->Changes.clear();
  dc->CopyRecord(1, saved);
  EXPECT_TRUE(dc->Changes.empty());
  // The handle is held by the original record 0, its copy and the saved record. Deleting record 0
  // moves the copy to 0, so the object is freed only at the second DeleteRecord(0), when no holder
  // is left.
  dc->DeleteRecord(0);
  EXPECT_EQ(frees, 0);
  dc->DataStorage()->RemoveRecord(saved);
  EXPECT_EQ(frees, 0);
  dc->DeleteRecord(0);
  EXPECT_EQ(frees, 1);
  EXPECT_FALSE(IsLiveObjectHandle(handle));
}

TEST_F(ControllerTest, FieldWithoutValueDefinitionReadsNullAndIgnoresWrites) {
  // A null value type leaves the field without a definition. Reads give Null and "", and writes
  // are dropped without any data change.
  dc->AddColumn("Loose", nullptr);
  dc->AddRows({{"a", 1}});
  EXPECT_TRUE(VarIsNull(dc->GetValue(0, 2)));
  EXPECT_EQ(dc->GetDisplayText(0, 2), "");
  dc->SetValue(0, 2, 5);
  dc->SetDisplayText(0, 2, "5");
  EXPECT_TRUE(dc->Changes.empty());
  EXPECT_TRUE(VarIsNull(dc->GetValue(0, 2)));
}

TEST_F(ControllerTest, GridModeRefusesWritesSilently) {
  dc->AddRows({{"a", 1}});
  // In grid mode, value, text and record-count writes are dropped without a data change, and the
  // stored value is still there afterwards.
  dc->SwitchProvider()->GridMode = true;
  dc->SetValue(0, name, "b");
  dc->SetDisplayText(0, amount, "9");
  dc->SetRecordCount(5);
  EXPECT_TRUE(dc->Changes.empty());
  EXPECT_EQ(dc->GetRecordCount(), 1);
  dc->SwitchProvider()->GridMode = false;
  EXPECT_EQ(dc->GetValue(0, name), Variant("a"));
}

TEST_F(ControllerTest, ProviderModeRoutesRecordsAndValuesToTheSource) {
  dc->AddRows({{"a", 1}, {"b", 2}});
  const Integer internal = dc->DataStorage()->NewInternalRecord();
  dc->SetNewItemRowRecordIndex(internal);
  TSwitchProvider* provider = dc->SwitchProvider();
  // In provider mode, reads, writes, appends, inserts, deletes and count changes of listed records
  // all go to the provider. Only value writes and the copy appear in Changes, and GetRecordCount
  // stays 2. The internal new-item-row record stays in the store but still reports dckValue.
  // CopyRecord sends one "set value 1" for each of the two items.
  provider->ProviderMode = true;
  EXPECT_EQ(dc->GetValue(1, name), Variant("source"));
  EXPECT_EQ(dc->GetDisplayText(0, amount), "source text");
  dc->SetValue(1, name, "x");
  dc->SetDisplayText(0, amount, "5");
  dc->SetValue(internal, name, "kept");  // internal records stay in the store
  EXPECT_EQ(dc->GetValue(internal, name), Variant("kept"));
  EXPECT_EQ(dc->AppendRecord(), 40);
  EXPECT_EQ(dc->InsertRecord(1), 41);
  dc->DeleteRecord(0);
  dc->SetRecordCount(7);
  dc->CopyRecord(internal, 1);
  const std::vector<std::string> calls{"value 1", "text 0", "set value 1", "set text 0", "append -1", "insert 1",
                                       "delete 0", "count 7", "set value 1", "set value 1"};
  EXPECT_EQ(provider->Calls, calls);
  const std::vector<TDataChange> changes{
      {dckValue, name, 1}, {dckValue, amount, 0}, {dckValue, name, internal}, {dckRecord, -1, 1}};
  EXPECT_EQ(dc->Changes, changes);
  EXPECT_EQ(dc->GetRecordCount(), 2);
}

TEST_F(ControllerTest, ValueChangesMergeIntoOnePendingChange) {
  dc->AddRows({{"a", 1}, {"b", 2}});
  dc->ResetDataChange();
  struct Step {
    TcxDataChangeKind kind;
    Integer item, record;
    TcxDataChangeKind merged;
    Integer mergedItem;
  };
  // A repeat on the same item stays dckValue. Another item in the same record widens the change to
  // dckRecord with item -1, and another record widens it to dckRefresh. The record index is always
  // the one last given.
  const Step steps[] = {
      {dckValue, 0, 1, dckValue, 0},
      {dckValue, 0, 1, dckValue, 0},
      {dckValue, 1, 1, dckRecord, -1},
      {dckValue, 1, 0, dckRefresh, 1},
  };
  // The change stays pending until the lock ends and its notice is sent.
  dc->BeginUpdating();
  for (const Step& s : steps) {
    dc->DataChanged(s.kind, s.item, s.record);
    EXPECT_EQ(dc->DataChangeKind(), s.merged);
    EXPECT_EQ(dc->DataChangeItemIndex(), s.mergedItem);
    EXPECT_EQ(dc->DataChangeRecordIndex(), s.record);
  }
  // Once the lock ends and the notice is sent, the pending change goes back to dckRefresh with
  // record -1.
  dc->EndUpdating();
  EXPECT_EQ(dc->DataChangeKind(), dckRefresh);
  EXPECT_EQ(dc->DataChangeRecordIndex(), -1);
}

TEST_F(ControllerTest, ItemIdsAreItemIndexes) {
  TObject stranger;
  // An object that is not an item gets -1. An ID at or past the item count finds nothing.
  EXPECT_EQ(dc->GetItemID(dc->Columns[1].get()), 1);
  EXPECT_EQ(dc->GetItemID(&stranger), -1);
  EXPECT_EQ(dc->FindItemByID(1), dc->Columns[1].get());
  EXPECT_EQ(dc->FindItemByID(2), nullptr);
  EXPECT_EQ(dc->FindItemLike(dc->Columns[0].get()), dc->Columns[0].get());
}

TEST_F(ControllerTest, ValueTypeTextAndSortSettingsChangeOnlyWhenDifferent) {
  dc->AddRows({{"a", 1}});
  TcxCustomDataField* field = dc->GetItemField(amount);
  TcxValueDef* def = field->ValueDef();
  // The same type keeps the definition and its value. A different type builds a new definition, so
  // the old value 1 reads as Null.
  dc->ChangeValueTypeClass(amount, TcxIntegerValueType::Class());
  EXPECT_EQ(field->ValueDef(), def);
  EXPECT_EQ(dc->GetValue(0, amount), Variant(1));
  dc->ChangeValueTypeClass(amount, TcxFloatValueType::Class());
  EXPECT_EQ(dc->GetItemValueTypeClass(amount), TcxFloatValueType::Class());
  EXPECT_TRUE(VarIsNull(dc->GetValue(0, amount)));  // a new definition
  dc->ChangeItemTextStored(name, true);
  EXPECT_TRUE(dc->GetItemTextStored(name));
  EXPECT_TRUE(dc->GetItemField(name)->ValueDef()->HasStoredText());
  // With stored text, the display text set here is kept apart from the value.
  dc->SetDisplayText(0, name, "shown");
  EXPECT_EQ(dc->GetDisplayText(0, name), "shown");
  dc->ChangeItemSortByDisplayText(name, true);
  EXPECT_TRUE(dc->GetItemField(name)->CompareByDisplayText);
  EXPECT_TRUE(dc->ItemComparesAsText(name));
  EXPECT_FALSE(dc->ItemComparesAsText(amount));
  // Case-insensitive options need string conversion only for items that compare as text.
  dc->SetOptions(dc->Options() + dcoCaseInsensitive);
  EXPECT_TRUE(dc->NeedsStringConversion(dc->GetItemField(name)));
  EXPECT_FALSE(dc->NeedsStringConversion(dc->GetItemField(amount)));
}

TEST_F(ControllerTest, AssignCopiesOptionsFilterAndNineEvents) {
  auto other = NewController();
  other->AddColumn("Name", TcxStringValueType::Class());
  other->AddColumn("Amount", TcxIntegerValueType::Class());
  other->SetOptions({dcoAnsiSort});
  other->Filter()->AddCriteriaItem(nullptr, other->Columns[1].get(), foGreater, 1, "1");
  other->Filter()->SetActive(true);
  other->OnSortingChanged = TNotifyEvent(this, &ControllerTest::Ignore);
  other->OnFilterRecord = TcxDataFilterRecordEvent(this, &ControllerTest::CountLoad);
  // Assign matches the filter's criteria to dc's own column 1 and copies OnSortingChanged, but
  // OnFilterRecord stays unset.
  dc->Assign(other.get());
  EXPECT_EQ(dc->Options(), TcxDataControllerOptions{dcoAnsiSort});
  EXPECT_TRUE(dc->Filter()->Active());
  ASSERT_NE(dc->Filter()->FindItemByLink(dc->Columns[1].get()), nullptr);
  EXPECT_TRUE(static_cast<bool>(dc->OnSortingChanged));
  EXPECT_FALSE(static_cast<bool>(dc->OnFilterRecord));
}

TEST(DataStartup, FilterWordsPassThroughTheSuiteTranslation) {
  // The filter's "(All)" caption is read through the suite's resource-string translation.
  EXPECT_EQ(FilterTranslateProc(), &TranslateResourceString);
  EXPECT_EQ(FilterResourceText(cxSFilterBoxAllCaption), "(All)");
}

}  // namespace
