#include "suite/data/cxDBData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/AggregateField.h"
#include "platform/db/DataSet.h"
#include "platform/db/StdFields.h"
#include "suite/data/cxDataSearch.h"
#include "suite/data/cxDataSummary.h"
#include "tests/suite/data/DBDataFixture.h"

using namespace data_test;

namespace {

// Ten orders: ID 0..9, Name "n0".."n9", Amount 1.5 * ID.
std::vector<std::vector<Variant>> OrderRows(int ACount = 10) {
  std::vector<std::vector<Variant>> rows;
  for (int i = 0; i < ACount; ++i) rows.push_back({i, "n" + std::to_string(i), 1.5 * i});
  return rows;
}
const std::vector<TFieldSpec> kOrderFields = {{"ID", ftInteger}, {"Name", ftString, 10}, {"Amount", ftFloat}};

struct DBBindingTest : testing::Test {
  TDBTables tables;
  std::unique_ptr<TDBTestController> dc = CreateDataController<TDBTestController>(nullptr);
};

TEST_F(DBBindingTest, FieldsBindByNameAndFollowTheirDataSetFields) {
  TADODataSet* orders = tables.Table(kOrderFields, OrderRows(3));
  const Integer id = dc->AddColumn("ID");
  const Integer name = dc->AddColumn("name");  // names match in any letter case
  const Integer again = dc->AddColumn("Name");
  const Integer pair = dc->AddColumn("ID;Amount");
  const Integer missing = dc->AddColumn("Nothing");
  dc->SetDataSource(tables.Source(orders));

  ASSERT_EQ(dc->GetRecordCount(), 3);
  EXPECT_EQ(dc->ItemField(id), orders->FieldByName("ID"));
  EXPECT_EQ(dc->GetItemValueTypeClass(id), TcxIntegerValueType::Class());
  EXPECT_EQ(dc->GetItemValueTypeClass(name), TcxStringValueType::Class());
  EXPECT_EQ(dc->Values(name), (std::vector<Variant>{"n0", "n1", "n2"}));
  // A second item of the same name shares the first one's binding.
  EXPECT_EQ(dc->GetItemField(again)->ReferenceField(), dc->GetItemField(name));
  EXPECT_EQ(dc->ItemField(again), orders->FieldByName("Name"));
  EXPECT_EQ(dc->Values(again), dc->Values(name));
  // A ";" list gets one internal sub-field per name.
  TcxDBDataField* list = dc->DBField(pair);
  ASSERT_EQ(list->SubFieldCount(), 2);
  EXPECT_TRUE(list->SubFields(1)->IsInternal());
  EXPECT_EQ(list->SubFields(1)->Field(), orders->FieldByName("Amount"));
  EXPECT_EQ(list->Field(), nullptr);
  EXPECT_EQ(dc->ItemField(missing), nullptr);
  EXPECT_TRUE(VarIsNull(dc->GetValue(0, missing)));
  // A sub-field belongs to one parent.
  try {
    dc->DBField(missing)->AddSubField(list->SubFields(0));
    ADD_FAILURE() << "no error";
  } catch (const EcxInvalidDataControllerOperation& e) {
    EXPECT_EQ(e.Message, "ADataField.FParentField <> nil");
  }

  // Closing frees the default fields: the bindings go with them, and the
  // fields made at the next open are bound again.
  orders->Close();
  EXPECT_EQ(dc->ItemField(id), nullptr);
  EXPECT_EQ(dc->GetRecordCount(), 0);
  orders->Open();
  EXPECT_EQ(dc->ItemField(id), orders->FieldByName("ID"));
  EXPECT_EQ(dc->Values(name), (std::vector<Variant>{"n0", "n1", "n2"}));
  // A field of another type makes the value type follow it.
  orders->Close();
  orders->FieldDefs()[2]->SetDataType(ftInteger);
  orders->Open();
  orders->AppendRecord({7, "x", 12});
  EXPECT_EQ(list->SubFields(1)->Field(), orders->FieldByName("Amount"));
  EXPECT_EQ(list->SubFields(1)->ValueTypeClass(), TcxIntegerValueType::Class());
  EXPECT_EQ(dc->Values(name), (std::vector<Variant>{"x"}));
}

TEST_F(DBBindingTest, LookupAndAggregateFieldsAndSummariesOfFieldsNoColumnShows) {
  TADODataSet* customers =
      tables.Table({{"ID", ftInteger}, {"Region", ftString, 5}, {"Name", ftString, 10}},
                   {{1, "N", "Ann"}, {2, "S", "Bob"}});
  TADODataSet* orders = tables.ClosedTable({{"CustID", ftInteger}, {"Region", ftString, 5}, {"Qty", ftInteger}});
  for (Integer i = 0; i < orders->FieldDefs().Count(); ++i) orders->FieldDefs()[i]->CreateField(tables.Owner(), orders);
  auto* customer = new TStringField(tables.Owner());
  customer->SetFieldName("Customer");
  customer->SetFieldKind(fkLookup);
  customer->SetKeyFields("CustID;Region");
  customer->SetLookupDataSet(customers);
  customer->SetLookupKeyFields("ID;Region");
  customer->SetLookupResultField("Name");
  customer->SetDataSet(orders);
  auto* total = new TAggregateField(tables.Owner());
  total->SetFieldName("TotalQty");
  total->SetExpression("SUM(Qty)");
  total->SetActive(true);
  total->SetDataSet(orders);
  orders->Open();
  orders->AppendRecord({1, "N", 4});
  orders->AppendRecord({2, "S", 6});

  const Integer lookup = dc->AddColumn("Customer");
  const Integer aggregate = dc->AddColumn("TotalQty");
  auto* sum = static_cast<TcxDBDataSummaryItem*>(dc->Summary()->FooterSummaryItems()->Add());
  sum->SetKind(skSum);
  sum->SetFieldName("Qty");
  dc->SetDataSource(tables.Source(orders));

  TcxDBDataField* field = dc->DBField(lookup);
  EXPECT_TRUE(field->IsLookup());
  ASSERT_EQ(field->SubFieldCount(), 2);
  EXPECT_EQ(field->SubFields(0)->Field(), orders->FieldByName("CustID"));
  EXPECT_EQ(field->SubFields(1)->Field(), orders->FieldByName("Region"));
  EXPECT_EQ(dc->Values(lookup), (std::vector<Variant>{"Ann", "Bob"}));
  // The filter name and the grouping value of a lookup are its keys'.
  EXPECT_EQ(dc->GetItemFieldName(dc->GetItem(lookup)), "CustID;Region");
  const Variant keys = dc->GetGroupingValue(1, field);
  ASSERT_TRUE(VarIsArray(keys));
  EXPECT_EQ(VarArrayGet(keys, {0}), Variant(2));
  // Aggregates are found among the data set's aggregate fields.
  EXPECT_EQ(dc->ItemField(aggregate), total);
  EXPECT_EQ(dc->GetValue(0, aggregate), Variant(10));
  // The summary reads a field no column shows.
  EXPECT_EQ(dc->Summary()->FooterSummaryValue(0), Variant(10));
}

struct DBLinkTest : DBBindingTest {
  TADODataSet* orders = tables.Table(kOrderFields, OrderRows());
  Integer id = dc->AddColumn("ID");
  Integer name = dc->AddColumn("Name");
  TRecorder recorder{dc.get()};

  void SetUp() override { dc->SetDataSource(tables.Source(orders)); }
  bool Has(const std::vector<std::string>& ALines, const std::string& APrefix) {
    for (const std::string& line : ALines)
      if (line.rfind(APrefix, 0) == 0) return true;
    return false;
  }
};

TEST_F(DBLinkTest, TheControllerFollowsWhatIsDoneToTheDataSet) {
  // Open: every record, the focus on the data set's record.
  EXPECT_EQ(dc->GetRecordCount(), 10);
  EXPECT_EQ(dc->FocusedValue(id), Variant(0));
  EXPECT_TRUE(Has(recorder.Take(), "data"));

  // Scrolls move the focus only.
  orders->Next();
  EXPECT_EQ(dc->FocusedValue(id), Variant(1));
  std::vector<std::string> lines = recorder.Take();
  EXPECT_TRUE(Has(lines, "row 0>1")) << testing::PrintToString(lines);
  EXPECT_FALSE(Has(lines, "data"));
  orders->MoveBy(5);
  EXPECT_EQ(dc->FocusedValue(id), Variant(6));
  EXPECT_TRUE(Has(recorder.Take(), "row 1>6"));
  orders->MoveBy(-3);
  EXPECT_EQ(dc->FocusedValue(id), Variant(3));

  // Edit and post: the controller edits the record and shows the new value.
  orders->Edit();
  EXPECT_TRUE(dc->GetEditState().Contains(dcesEditing));
  orders->FieldByName("Name")->SetAsString("three");
  EXPECT_EQ(dc->FocusedValue(name), Variant("three"));
  orders->Post();
  EXPECT_FALSE(dc->GetEditState().Contains(dcesEditing));
  EXPECT_EQ(dc->GetValue(3, name), Variant("three"));
  EXPECT_EQ(dc->FocusedValue(id), Variant(3));
  recorder.Take();

  // Insert and cancel: a new record while the data set inserts, gone after.
  orders->Insert();
  EXPECT_EQ(dc->GetRecordCount(), 11);
  EXPECT_TRUE(dc->GetEditState().Contains(dcesInserting));
  orders->Cancel();
  EXPECT_EQ(dc->GetRecordCount(), 10);
  EXPECT_FALSE(dc->GetEditState().Contains(dcesInserting));
  EXPECT_EQ(dc->FocusedValue(id), Variant(3));

  orders->Delete();
  EXPECT_EQ(dc->GetRecordCount(), 9);
  EXPECT_EQ(dc->FocusedValue(id), Variant(4));
  EXPECT_TRUE(Has(recorder.Take(), "data"));

  orders->Close();
  EXPECT_EQ(dc->GetRecordCount(), 0);
  EXPECT_EQ(dc->GetFocusedRowIndex(), -1);
  orders->Open();
  EXPECT_EQ(dc->GetRecordCount(), 9);
}

TEST_F(DBLinkTest, ChangesWhileTheControlsAreDisabledArriveWhenTheyAreEnabled) {
  orders->DisableControls();
  orders->Edit();
  orders->FieldByName("Name")->SetAsString("zero");
  orders->Post();
  orders->Next();
  recorder.Take();
  EXPECT_EQ(dc->GetValue(0, name), Variant("n0"));
  EXPECT_EQ(dc->FocusedValue(id), Variant(0));
  orders->EnableControls();
  EXPECT_EQ(dc->GetValue(0, name), Variant("zero"));
  EXPECT_EQ(dc->FocusedValue(id), Variant(1));
  EXPECT_TRUE(Has(recorder.Take(), "data"));

  // Closed and opened again while disabled: the structure is read again.
  orders->DisableControls();
  orders->Close();
  EXPECT_TRUE(dc->DBProvider()->DataLink()->LayoutPending());
  orders->FieldDefs()[1]->SetSize(20);
  orders->Open();
  orders->AppendRecord({20, "twenty", 1.0});
  EXPECT_EQ(dc->ItemField(id), nullptr);  // the old fields went
  orders->EnableControls();
  EXPECT_FALSE(dc->DBProvider()->DataLink()->LayoutPending());
  EXPECT_EQ(dc->ItemField(name), orders->FieldByName("Name"));
  EXPECT_EQ(dc->Values(name), (std::vector<Variant>{"twenty"}));
}

}  // namespace
