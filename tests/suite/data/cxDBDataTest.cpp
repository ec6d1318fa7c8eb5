#include "suite/data/cxDBData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/AggregateField.h"
#include "platform/db/DataSet.h"
#include "platform/db/StdFields.h"
#include "platform/forms/ActnList.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/ScopeExit.h"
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
  // A bound field renamed to a list lets go of its data-set field and keeps
  // its new sub-fields: keys of two names work at once.
  auto keyed = CreateDataController<TDBTestController>(nullptr);
  keyed->AddColumn("Amount");
  keyed->SetDataSource(dc->DataSource());
  keyed->SetKeyFieldNames("ID");
  ASSERT_EQ(keyed->KeyField()->Field(), orders->FieldByName("ID"));
  keyed->SetKeyFieldNames("ID;Name");
  ASSERT_EQ(keyed->KeyField()->SubFieldCount(), 2);
  EXPECT_EQ(keyed->KeyField()->Field(), nullptr);
  EXPECT_EQ(keyed->KeyField()->SubFields(1)->Field(), orders->FieldByName("Name"));
  EXPECT_EQ(keyed->FindRecordByKey(VarArrayOf({2, "n2"})), 2);
  // Given up, the key fields leave the other fields to be bound again.
  dc->SetKeyFieldNames("ID");
  dc->SetKeyFieldNames("");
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

TEST_F(DBBindingTest, TheBindingsErrorsComeFromTheStringTable) {
  TADODataSet* orders = tables.Table(kOrderFields, OrderRows(2));
  const Integer pair = dc->AddColumn("ID;Amount");
  const Integer missing = dc->AddColumn("Nothing");
  TMarkedResourceTexts marked;
  EXPECT_EQ(ErrorOf([&] { dc->GetDetailFilterAdapter(); }), "<DetailFilterController not found>");
  dc->SetDataSource(tables.Source(orders));
  dc->SetKeyFieldNames("Nothing");
  EXPECT_EQ(ErrorOf([&] { dc->DataSetKeyValues(); }), "<Key Field not found>");
  EXPECT_EQ(ErrorOf([&] { dc->GetAnchorBookmark(); }), "<DataController not in GridMode>");
  EXPECT_EQ(ErrorOf([&] { dc->SelectedBookmark(0); }), "<DataController not in GridMode>");
  EXPECT_EQ(ErrorOf([&] { dc->DBField(missing)->AddSubField(dc->DBField(pair)->SubFields(0)); }),
            "<ADataField.FParentField <> nil>");
}

// A data set freed with its form runs none of the controller's handlers in
// that destructor: the next pass of the message loop tells the controller,
// which shows no records then; a handler's error is reported there.
TEST_F(DBBindingTest, ADataSetFreedWithItsFormLeavesTheControllerFromTheMessageLoop) {
  struct Handlers : TObject {
    int Changes = 0;
    std::vector<std::string> Errors;
    void DataChanged(TObject*) {
      ++Changes;
      throw Exception("handler failed");
    }
    void Report(TObject*, Exception* E) { Errors.push_back(E->Message); }
  } h;
  TExceptionEvent savedOnException = Application->OnException;
  Application->OnException = TExceptionEvent(&h, &Handlers::Report);
  ScopeExit restore([&] { Application->OnException = savedOnException; });
  Application->ProcessMessages();
  auto* form = new TComponent(nullptr);
  TADODataSet* orders = tables.Table(kOrderFields, OrderRows());
  tables.Owner()->RemoveComponent(orders);
  form->InsertComponent(orders);
  Integer id = dc->AddColumn("ID");
  dc->SetDataSource(tables.Source(orders));
  ASSERT_EQ(dc->GetRecordCount(), 10);
  ASSERT_EQ(dc->FocusedValue(id), Variant(0));
  dc->OnDataChanged = TNotifyEvent(&h, &Handlers::DataChanged);
  form->Free();
  EXPECT_EQ(h.Changes, 0);
  Application->ProcessMessages();
  EXPECT_EQ(dc->GetRecordCount(), 0);
  EXPECT_EQ(dc->GetFocusedRowIndex(), -1);
  EXPECT_GE(h.Changes, 1);
  EXPECT_EQ(h.Errors, std::vector<std::string>{"handler failed"});
}

// Counts the data-change notices of a data source; raises while armed.
struct TDataChangeRaiser : TObject {
  void DataChange(TObject*, TField*) {
    ++Changes;
    if (Armed) throw Exception("handler failed");
  }
  bool Armed = false;
  int Changes = 0;
};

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

// An action that moves the data set behind the data source it is aimed at
// to its last record.
class TLastRecordAction : public TBasicAction {
 public:
  explicit TLastRecordAction(TDataSource* ATarget) : TBasicAction(nullptr), FTarget(ATarget) {}
  Integer Updates = 0;
  bool HandlesTarget(TObject* ATarget) override { return ATarget == FTarget; }
  void ExecuteTarget(TObject* ATarget) override { static_cast<TDataSource*>(ATarget)->DataSet()->Last(); }
  void UpdateTarget(TObject*) override { ++Updates; }

 private:
  TDataSource* FTarget;
};

TEST_F(DBLinkTest, ActionsAimedAtTheDataSourceRunThroughTheController) {
  TLastRecordAction last(dc->DataSource()), elsewhere(tables.Source(orders));
  EXPECT_FALSE(dc->ExecuteAction(&elsewhere));
  EXPECT_FALSE(dc->ExecuteAction(orders));  // not an action at all
  EXPECT_TRUE(dc->ExecuteAction(&last));
  EXPECT_EQ(dc->FocusedValue(id), Variant(9));
  EXPECT_TRUE(dc->UpdateAction(&last));
  EXPECT_FALSE(dc->UpdateAction(&elsewhere));
  EXPECT_EQ(last.Updates, 1);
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

// Keeps the filter texts the criteria announce before each change.
struct TFilterTexts : TObject {
  void BeforeChange(TcxDBDataFilterCriteria*, TDataSet* ADataSet, const std::string& AText) {
    Texts.push_back(AText);
    DataSet = ADataSet;
  }
  std::vector<std::string> Texts;
  TDataSet* DataSet = nullptr;
};

TEST_F(DBLinkTest, TheFilterGoesIntoTheDataSet) {
  auto* filter = static_cast<TcxDBDataFilterCriteria*>(dc->Filter());
  filter->SetAutoDataSetFilter(true);
  filter->BeginCriteriaUpdate();
  filter->Root()->AddCondition(dc->GetItem(name), foEqual, "N3", "N3");
  filter->SetActive(true);
  filter->EndCriteriaUpdate();
  EXPECT_EQ(orders->Filter(), "(Name = 'N3')");
  EXPECT_TRUE(orders->Filtered());
  EXPECT_TRUE(orders->FilterOptions().Empty());
  EXPECT_FALSE(filter->IsFiltering());  // the data set filters, not the controller
  EXPECT_EQ(dc->GetRecordCount(), 0);
  filter->SetOptions({fcoCaseInsensitive});
  EXPECT_EQ(orders->FilterOptions(), TFilterOptions{foCaseInsensitive});
  EXPECT_EQ(dc->Values(id), (std::vector<Variant>{3}));
  // Cleared criteria stop the data set's filter.
  filter->ClearCriteria();
  EXPECT_FALSE(orders->Filtered());
  EXPECT_EQ(dc->GetRecordCount(), 10);
  // Without the option the controller filters its own records again.
  filter->SetAutoDataSetFilter(false);
  filter->Root()->AddCondition(dc->GetItem(id), foLess, 2, "2");
  EXPECT_FALSE(orders->Filtered());
  EXPECT_EQ(dc->GetRecordCount(), 10);
  EXPECT_EQ(dc->GetRowCount(), 2);

  // The announcement comes with the data set and the expression.
  TFilterTexts texts;
  filter->OnBeforeChange = TcxDBDataFilterBeforeChangeEvent(&texts, &TFilterTexts::BeforeChange);
  filter->ClearCriteria();
  filter->Root()->AddCondition(dc->GetItem(id), foEqual, 4, "4");
  ASSERT_FALSE(texts.Texts.empty());
  EXPECT_EQ(texts.Texts.back(), "(ID = 4)");
  EXPECT_EQ(texts.DataSet, orders);
  EXPECT_FALSE(filter->IsFiltering());  // the handler filters
  // An origin names the field unless IgnoreOrigin.
  orders->FieldByName("ID")->SetOrigin("O.ID");
  filter->SetIgnoreOrigin(false);
  EXPECT_EQ(filter->BuildFilterText(), "(O.ID = 4)");
}

TEST_F(DBLinkTest, AnExpressionThatCannotBeWrittenLeavesTheDataSetAlone) {
  TADODataSet* prices = tables.Table({{"ID", ftInteger}, {"Price [EUR]", ftFloat}}, {{1, 2.5}, {2, 4.0}});
  auto controller = CreateDataController<TDBTestController>(nullptr);
  const Integer price = controller->AddColumn("Price [EUR]");
  const Integer key = controller->AddColumn("ID");
  controller->SetDataSource(tables.Source(prices));
  auto* filter = static_cast<TcxDBDataFilterCriteria*>(controller->Filter());
  filter->SetAutoDataSetFilter(true);
  filter->SetOptions({fcoCaseInsensitive});
  filter->SetActive(true);
  auto filterBy = [&](const Variant& AValue) {
    prices->SetFilter("ID > 1");
    prices->SetFilterOptions({});
    prices->SetFiltered(true);
    return AValue;
  };
  auto expectUntouched = [&] {
    EXPECT_EQ(prices->Filter(), "ID > 1");
    EXPECT_TRUE(prices->Filtered());
    EXPECT_TRUE(prices->FilterOptions().Empty());
    EXPECT_EQ(controller->GetRecordCount(), 1);
  };
  // A field name with "]" has no bracketed form.
  EXPECT_THROW(filter->Root()->AddCondition(controller->GetItem(price), foEqual, filterBy(2.5), "2.5"),
               EDatabaseError);
  expectUntouched();
  filter->ClearCriteria();
  EXPECT_FALSE(prices->Filtered());
  // A key with more values than its field has names.
  EXPECT_THROW(filter->Root()->AddCondition(controller->GetItem(key), foEqual, filterBy(VarArrayOf({1, 2})), "1;2"),
               EVariantError);
  expectUntouched();
}

TEST_F(DBLinkTest, NullTestsOfAQueryAreWrittenInSQL) {
  TQuery* query = tables.Table<TQuery>(kOrderFields, OrderRows(2));
  auto controller = CreateDataController<TDBTestController>(nullptr);
  const Integer queryName = controller->AddColumn("Name");
  controller->SetDataSource(tables.Source(query));
  struct {
    TDBTestController* Controller;
    Integer Item;
    const char *Blank, *NotBlank;
  } cases[] = {{controller.get(), queryName, "(Name IS NULL)", "(Name IS NOT NULL)"},
               {dc.get(), name, "(Name = NULL)", "(Name <> NULL)"}};
  for (const auto& c : cases) {
    TcxFilterCriteria* filter = c.Controller->Filter();
    filter->Root()->AddCondition(c.Controller->GetItem(c.Item), foEqual, Null(), "");
    EXPECT_EQ(filter->BuildFilterText(), c.Blank);
    filter->ClearCriteria();
    filter->Root()->AddCondition(c.Controller->GetItem(c.Item), foNotEqual, Null(), "");
    EXPECT_EQ(filter->BuildFilterText(), c.NotBlank);
    filter->ClearCriteria();
  }
}

// A table whose bookmarks never compare equal, and which can fail to go
// back to a bookmark.
class TAwkwardTable : public TADODataSet {
 public:
  using TADODataSet::TADODataSet;
  Integer CompareBookmarks(const TBookmark& A, const TBookmark& B) const override {
    return NeverEqual ? -1 : TADODataSet::CompareBookmarks(A, B);
  }
  bool NeverEqual = false;
  bool FailGoto = false;
  bool NoBookmarks = false;

 protected:
  TBookmark GetBookmarkData(const TRecordBuffer& Buffer) const override {
    return NoBookmarks ? TBookmark() : TADODataSet::GetBookmarkData(Buffer);
  }
  void InternalGotoBookmark(const TBookmark& ABookmark) override {
    if (FailGoto) DatabaseError("Record not found");
    TADODataSet::InternalGotoBookmark(ABookmark);
  }
};

// Counts the moves of a data set's cursor.
struct TScrollCounter : TObject {
  void AfterScroll(TDataSet*) { ++Scrolls; }
  int Scrolls = 0;
};

struct DBGridModeTest : DBBindingTest {
  TAwkwardTable* orders = tables.Table<TAwkwardTable>(kOrderFields, OrderRows(250));
  Integer id = dc->AddColumn("ID");
  Integer name = dc->AddColumn("Name");
  TcxDBDataProvider* provider = dc->DBProvider();

  void SetUp() override {
    dc->DataModeController()->SetGridMode(true);
    dc->SetDataSource(tables.Source(orders));
  }
  bool Locate(const std::string& AText) { return dc->Search()->Locate(name, AText); }
};

TEST_F(DBGridModeTest, TheControllerHoldsAWindowOfTheDataSet) {
  ASSERT_TRUE(dc->IsGridMode());
  EXPECT_EQ(dc->GetRecordCount(), 100);
  EXPECT_EQ(provider->GridModeBufferSize(), 100);
  EXPECT_EQ(dc->GetValue(99, id), Variant(99));
  EXPECT_EQ(dc->FocusedValue(id), Variant(0));
  dc->DataModeController()->SetGridModeBufferCount(-5);
  EXPECT_EQ(dc->DataModeController()->GridModeBufferCount(), 0);
  dc->DataModeController()->SetGridModeBufferCount(10);
  EXPECT_EQ(dc->GetRecordCount(), 10);

  // Scrolling moves the window past its edge.
  orders->MoveBy(4);
  EXPECT_EQ(dc->GetFocusedRowIndex(), 4);
  dc->Scroll(1);
  EXPECT_EQ(dc->FocusedValue(id), Variant(10));
  EXPECT_EQ(dc->GetFocusedRowIndex(), 9);
  EXPECT_EQ(dc->GetValue(0, id), Variant(1));
  dc->Scroll(-1);
  EXPECT_EQ(dc->FocusedValue(id), Variant(0));
  EXPECT_EQ(dc->GetFocusedRowIndex(), 0);
  dc->Scroll(-1);
  EXPECT_EQ(dc->FocusedValue(id), Variant(0));
  EXPECT_TRUE(dc->IsBOF());
  orders->Last();
  dc->Scroll(1);
  EXPECT_EQ(dc->FocusedValue(id), Variant(249));
  EXPECT_TRUE(dc->IsEOF());
  EXPECT_EQ(dc->GetValue(9, id), Variant(249));

  // A restored position is on the row of the window it was saved on.
  orders->First();
  orders->MoveBy(3);
  provider->SavePosition();
  orders->MoveBy(120);
  provider->RestorePosition();
  EXPECT_EQ(orders->FieldByName("ID")->AsInteger(), 3);
  EXPECT_EQ(provider->DataLink()->ActiveRecord(), 3);
  EXPECT_EQ(dc->GetFocusedRowIndex(), 3);
}

TEST_F(DBGridModeTest, AForwardOnlyDataSetIsNeverInGridMode) {
  TADODataSet* forward = tables.Table(kOrderFields, OrderRows(150));
  forward->Close();
  forward->SetCursorType(ctOpenForwardOnly);
  forward->Open();
  auto controller = CreateDataController<TDBTestController>(nullptr);
  controller->AddColumn("ID");
  const int loads = controller->Loads;
  controller->SetDataSource(tables.Source(forward));
  controller->DataModeController()->SetGridMode(true);
  EXPECT_FALSE(controller->IsGridMode());
  EXPECT_EQ(controller->Loads, loads + 1);  // read once: it cannot go back
  EXPECT_EQ(controller->GetRecordCount(), 150);
}

TEST_F(DBGridModeTest, SearchesWalkTheDataSet) {
  EXPECT_TRUE(Locate("n24"));
  EXPECT_EQ(dc->FocusedValue(id), Variant(24));
  EXPECT_TRUE(Locate("N24"));  // the current record matches: nothing moves
  EXPECT_EQ(dc->FocusedValue(id), Variant(24));
  EXPECT_TRUE(dc->Search()->LocateNext(true));
  EXPECT_EQ(dc->FocusedValue(id), Variant(240));
  EXPECT_TRUE(dc->Search()->LocateNext(false));
  EXPECT_EQ(dc->FocusedValue(id), Variant(24));
  // A new search wraps around the end of data.
  orders->MoveBy(200);
  EXPECT_TRUE(Locate("n3"));
  EXPECT_EQ(dc->FocusedValue(id), Variant(3));
  // A next-match search stops at the end of data.
  EXPECT_TRUE(Locate("n249"));
  EXPECT_FALSE(dc->Search()->LocateNext(true));
  EXPECT_EQ(dc->FocusedValue(id), Variant(249));
  // No match: the data set goes back to where it was.
  orders->First();
  orders->MoveBy(7);
  EXPECT_FALSE(Locate("zz"));
  EXPECT_EQ(dc->FocusedValue(id), Variant(7));
  EXPECT_FALSE(orders->ControlsDisabled());
  // Bookmarks that never compare equal cannot end a new search: the second
  // end of data does.
  orders->NeverEqual = true;
  EXPECT_FALSE(Locate("zz"));
  EXPECT_EQ(dc->FocusedValue(id), Variant(7));
  // Without bookmarks there is no mark to circle back to either.
  orders->NeverEqual = false;
  orders->NoBookmarks = true;
  EXPECT_FALSE(Locate("zz"));
  orders->NoBookmarks = false;
  dc->Search()->Cancel();
  orders->First();
  EXPECT_TRUE(dc->Search()->Locate(name, "n5"));
  EXPECT_EQ(dc->FocusedValue(id), Variant(5));
}

// A data-change handler that raises when the data set's controls come back
// on at the end of a locked walk reaches the caller; the locks are released
// and a later move of the data set notifies again.
TEST_F(DBGridModeTest, AHandlerRaisingWhenTheControlsComeBackReachesTheCaller) {
  struct TRaiser : TObject {
    void DataChange(TObject*, TField*) {
      ++Changes;
      if (Armed) throw Exception("handler failed");
    }
    bool Armed = false;
    int Changes = 0;
  } raiser;
  tables.Source(orders)->OnDataChange = TDataChangeEvent(&raiser, &TRaiser::DataChange);
  struct TCase {
    const char* Name;
    bool GridMode;
    std::function<void()> Action;
  };
  const std::vector<TCase> cases = {
      {"an incremental search", true, [&] { Locate("n24"); }},
      {"a load", false, [&] { dc->RefreshFromSource(false); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    dc->DataModeController()->SetGridMode(c.GridMode);
    orders->First();
    raiser.Armed = true;
    EXPECT_THROW(c.Action(), Exception);
    raiser.Armed = false;
    EXPECT_FALSE(orders->ControlsDisabled());
    EXPECT_EQ(provider->LockCount(), 0);
    const int before = raiser.Changes;
    orders->Next();
    EXPECT_GT(raiser.Changes, before);
    EXPECT_EQ(dc->FocusedValue(id), orders->FieldByName("ID")->Value());
  }
}

// The same when a selection of bookmarks is deleted with the controls off.
TEST_F(DBGridModeTest, AHandlerRaisingAfterASelectionIsDeletedReachesTheCaller) {
  dc->SetMultiSelect(true);
  dc->SetSelectionAnchor(2);
  dc->SelectFromAnchor(4, false);
  ASSERT_EQ(dc->GetSelectedCount(), 3);
  TDataChangeRaiser raiser;
  TDataSource* source = tables.Source(orders);
  source->OnDataChange = TDataChangeEvent(&raiser, &TDataChangeRaiser::DataChange);
  ScopeExit unhooked([source] { source->OnDataChange = nullptr; });
  raiser.Armed = true;
  EXPECT_THROW(dc->DeleteSelection(), Exception);
  raiser.Armed = false;
  EXPECT_EQ(orders->RecordCount(), 247);
  EXPECT_FALSE(orders->ControlsDisabled());
  EXPECT_EQ(provider->LockCount(), 0);
  orders->First();
  const int before = raiser.Changes;
  orders->Next();
  EXPECT_GT(raiser.Changes, before);
  EXPECT_EQ(dc->FocusedValue(id), orders->FieldByName("ID")->Value());
}

TEST_F(DBGridModeTest, ADatabaseErrorWhileGoingBackReachesTheCaller) {
  dc->DataModeController()->SetGridMode(false);
  ASSERT_EQ(dc->GetRecordCount(), 250);
  orders->MoveBy(2);
  orders->FailGoto = true;
  EXPECT_THROW(dc->RefreshFromSource(false), EDatabaseError);
  orders->FailGoto = false;
  EXPECT_FALSE(orders->ControlsDisabled());
  EXPECT_EQ(provider->LockCount(), 0);
}

TEST_F(DBBindingTest, ADetailHoldsTheRowsOfItsMastersKey) {
  TADODataSet* lines = tables.Table({{"OrderID", ftInteger}, {"Item", ftString, 10}},
                                    {{1, "nut"}, {2, "bolt"}, {1, "washer"}, {3, "gear"}});
  lines->SetIndexFieldNames("OrderID");
  dc->AddColumn("ID");
  dc->SetDataSource(tables.Source(tables.Table({{"ID", ftInteger}}, {{1}, {2}, {3}})));
  TcxCustomDataRelation* relation = dc->Relations()->Add(dc->GetItem(0));
  auto detail = CreateDataController<TDBTestController>(nullptr);
  const Integer item = detail->AddColumn("Item");
  detail->SetMasterRelation(relation, 0);
  detail->SetMasterLinkFieldNames("ID");
  detail->SetDetailLinkFieldNames("OrderID");
  detail->SetMasterKeyValues(1);
  detail->SetDataSource(tables.Source(lines));
  // The rows end where the cursor leaves the master's key.
  EXPECT_EQ(detail->Values(item), (std::vector<Variant>{"nut", "washer"}));
  detail->SetMasterKeyValues(3);
  detail->RefreshFromSource(false);
  EXPECT_EQ(detail->Values(item), (std::vector<Variant>{"gear"}));
  EXPECT_TRUE(detail->DBProvider()->IsEOF());  // past the last record of the key
  detail->SetMasterKeyValues(Variant());
  EXPECT_TRUE(detail->DBProvider()->IsEOF());
  detail->ResetMasterRelation(false);
}

TEST_F(DBBindingTest, DetailRowsByQueryParametersOrByLocating) {
  const std::vector<std::vector<Variant>> rows = {{1, "nut"}, {2, "bolt"}, {1, "washer"}, {3, "gear"}};
  const std::vector<TFieldSpec> fields = {{"OrderID", ftInteger}, {"Item", ftString, 10}};
  TQuery* query = tables.ClosedTable<TQuery>(fields);
  query->Open();
  for (const auto& row : rows) query->AppendRecord(row);
  query->Close();
  query->SQL()->SetText("OrderID = :OrderID");
  query->Open();
  TADODataSet* table = tables.Table(fields, rows);
  try {
    dc->GetDetailFilterAdapter();
    ADD_FAILURE() << "no error";
  } catch (const EcxInvalidDataControllerOperation& e) {
    EXPECT_EQ(e.Message, "DetailFilterController not found");
  }
  dc->SetDataSource(tables.Source(query));
  TcxDBProviderDetailFilterAdapter* adapter = dc->GetDetailFilterAdapter();

  EXPECT_FALSE(adapter->IsCurrentQuery(query, "OrderID", 1));
  bool reopened = false;
  adapter->LocateDetail(query, "OrderID", reopened, true, 1);
  EXPECT_TRUE(reopened);
  EXPECT_TRUE(adapter->IsCurrentQuery(query, "OrderID", 1));
  EXPECT_EQ(query->RecordCount(), 2);
  query->Next();
  reopened = false;
  adapter->ReopenQuery(query, "OrderID", reopened, 1);  // the same key: back to the first row
  EXPECT_FALSE(reopened);
  EXPECT_EQ(query->FieldByName("Item")->AsString(), "nut");

  // Without "Params" nothing is reopened; outside SQL mode the cursor moves.
  EXPECT_FALSE(adapter->IsCurrentQuery(table, "OrderID", 1));
  adapter->ReopenQuery(table, "OrderID", reopened, 3);
  EXPECT_FALSE(reopened);
  EXPECT_EQ(table->RecordCount(), 4);
  adapter->LocateDetail(table, "OrderID", reopened, false, 3);
  EXPECT_FALSE(reopened);
  EXPECT_EQ(table->FieldByName("Item")->AsString(), "gear");

  // A data-change handler that raises when the query's controls come back on
  // after it opened for another key reaches the caller; the controls are on.
  TDataChangeRaiser raiser;
  TDataSource* watched = tables.Source(query);
  watched->OnDataChange = TDataChangeEvent(&raiser, &TDataChangeRaiser::DataChange);
  ScopeExit unhooked([watched] { watched->OnDataChange = nullptr; });
  raiser.Armed = true;
  EXPECT_THROW(adapter->ReopenQuery(query, "OrderID", reopened, 2), Exception);
  raiser.Armed = false;
  EXPECT_FALSE(query->ControlsDisabled());
  EXPECT_TRUE(adapter->IsCurrentQuery(query, "OrderID", 2));
  EXPECT_EQ(query->FieldByName("Item")->AsString(), "bolt");
}

// A data-change handler that raises when the data set's controls come back
// on after the controller worked on the data set with them off reaches the
// caller; the controls are on again, nothing is left locked, and the data
// set notifies the controller and the handler again.
TEST_F(DBLinkTest, AHandlerRaisingWhenTheControlsComeBackReachesTheCaller) {
  TDataSource* source = tables.Source(orders);
  TDataChangeRaiser raiser;
  source->OnDataChange = TDataChangeEvent(&raiser, &TDataChangeRaiser::DataChange);
  ScopeExit unhooked([source] { source->OnDataChange = nullptr; });
  auto* filter = static_cast<TcxDBDataFilterCriteria*>(dc->Filter());
  struct TCase {
    const char* Name;
    std::function<void()> Setup;
    std::function<void()> Action;
    std::function<void()> Cleanup;
  };
  const std::vector<TCase> cases = {
      {"a data-set filter", [&] { filter->SetAutoDataSetFilter(true); },
       [&] { filter->Root()->AddCondition(dc->GetItem(id), foLess, 5, "5"); },
       [&] {
         filter->ClearCriteria();
         filter->SetAutoDataSetFilter(false);
       }},
      {"a delete", [&] { dc->ChangeFocusedRowIndex(3); }, [&] { dc->DeleteFocused(); }, [] {}},
      {"deletes by position", [] {}, [&] { dc->DeleteRecords({1, 2}); }, [] {}},
      {"deletes by key", [&] { dc->SetKeyFieldNames("ID"); }, [&] { dc->DeleteRecords({0, 1}); },
       [&] { dc->SetKeyFieldNames(""); }},
      {"a post on leaving the edit", [&] {
         dc->ChangeFocusedRowIndex(1);
         dc->Edit();
         dc->SetEditValue(name, "edited", evsValue);
       },
       [&] { dc->EnsureBrowseMode(); }, [] {}},
      {"an append after a smart post", [&] {
         dc->SetKeyFieldNames("ID");
         dc->DataModeController()->SetSmartRefresh(true);
         dc->ChangeFocusedRowIndex(1);
         dc->Edit();
         dc->SetEditValue(name, "smart", evsValue);
       },
       [&] { dc->Append(); },
       [&] {
         dc->Cancel();
         dc->DataModeController()->SetSmartRefresh(false);
         dc->SetKeyFieldNames("");
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Setup();
    raiser.Armed = true;
    EXPECT_THROW(c.Action(), Exception);
    raiser.Armed = false;
    EXPECT_FALSE(orders->ControlsDisabled());
    EXPECT_EQ(dc->DBProvider()->LockCount(), 0);
    EXPECT_FALSE(dc->IsUpdateLocked());
    c.Cleanup();
    orders->First();
    const int before = raiser.Changes;
    orders->Next();
    EXPECT_GT(raiser.Changes, before);
    EXPECT_EQ(dc->FocusedValue(id), orders->FieldByName("ID")->Value());
  }
}

TEST_F(DBLinkTest, KeysFindAndLocateRecords) {
  dc->SetKeyFieldNames("ID");
  EXPECT_TRUE(dc->SupportsKeys());
  EXPECT_EQ(dc->FindRecordByKey(3), 3);
  EXPECT_EQ(dc->GetRecordId(3), Variant(3));
  EXPECT_TRUE(dc->LocateByKey(5));
  EXPECT_EQ(dc->FocusedValue(name), Variant("n5"));
  EXPECT_EQ(orders->FieldByName("ID")->AsInteger(), 5);  // the data set follows the focus
  EXPECT_FALSE(dc->LocateByKey(99));
  EXPECT_EQ(dc->GetFocusedRowIndex(), -1);
  try {
    dc->GetRecordId(10);
    ADD_FAILURE() << "no error";
  } catch (const EcxInvalidDataControllerOperation& e) {
    EXPECT_EQ(e.Message, "RecordIndex out of range");
  }
  // Two key fields need a key of two values.
  dc->SetKeyFieldNames("ID;Name");
  EXPECT_EQ(dc->FindRecordByKey(3), -1);
  EXPECT_EQ(dc->FindRecordByKey(VarArrayOf({3, "n3"})), 3);
  EXPECT_EQ(dc->FindRecordByKey(VarArrayOf({3, "n4"})), -1);
  orders->First();
  orders->MoveBy(2);
  EXPECT_EQ(dc->FindRecordOfDataSetKey(), 2);
  dc->SetKeyFieldNames("Nothing");
  try {
    dc->DataSetKeyValues();
    ADD_FAILURE() << "no error";
  } catch (const EcxInvalidDataControllerOperation& e) {
    EXPECT_EQ(e.Message, "Key Field not found");
  }
  dc->SetKeyFieldNames("");
  EXPECT_FALSE(dc->SupportsKeys());
  EXPECT_TRUE(VarIsNull(dc->GetRecordId(3)));

  // In grid mode a key outside the window is located in the data set.
  dc->SetKeyFieldNames("ID");
  dc->DataModeController()->SetGridModeBufferCount(3);
  dc->DataModeController()->SetGridMode(true);
  orders->First();
  EXPECT_EQ(dc->GetRecordCount(), 3);
  EXPECT_TRUE(dc->LocateByKey(8));
  EXPECT_EQ(dc->FocusedValue(id), Variant(8));
  EXPECT_EQ(dc->DataSetRecNo(), 9);
  EXPECT_EQ(dc->DataSetRecordCount(), 10);
}

TEST_F(DBLinkTest, EditingGoesThroughTheDataSet) {
  dc->ChangeFocusedRowIndex(4);
  EXPECT_EQ(orders->FieldByName("ID")->AsInteger(), 4);
  ASSERT_TRUE(dc->Edit());
  EXPECT_EQ(orders->State(), dsEdit);
  dc->SetEditValue(name, "four", evsValue);
  EXPECT_EQ(orders->FieldByName("Name")->AsString(), "four");
  dc->Post();
  EXPECT_EQ(orders->State(), dsBrowse);
  EXPECT_EQ(dc->GetValue(4, name), Variant("four"));

  // A new record left without a change is dropped; a typed one is posted.
  dc->Append();
  EXPECT_EQ(orders->State(), dsInsert);
  EXPECT_EQ(dc->GetRecordCount(), 11);
  dc->ChangeFocusedRowIndex(0);
  EXPECT_EQ(orders->State(), dsBrowse);
  EXPECT_EQ(orders->RecordCount(), 10);
  EXPECT_EQ(dc->GetRecordCount(), 10);
  dc->Append();
  dc->SetEditValue(id, 10, evsValue);
  dc->SetEditValue(name, "ten", evsText);
  dc->ChangeFocusedRowIndex(0);
  EXPECT_EQ(orders->RecordCount(), 11);
  EXPECT_EQ(dc->Values(name).back(), Variant("ten"));

  // Cancel puts the data set's record back.
  dc->ChangeFocusedRowIndex(2);
  dc->Edit();
  dc->SetEditValue(name, "two", evsValue);
  dc->Cancel();
  EXPECT_EQ(orders->FieldByName("Name")->AsString(), "n2");
  EXPECT_EQ(dc->GetValue(2, name), Variant("n2"));
}

TEST_F(DBLinkTest, DeletingThroughTheDataSet) {
  dc->ChangeFocusedRowIndex(3);
  dc->DeleteFocused();
  EXPECT_EQ(orders->RecordCount(), 9);
  EXPECT_EQ(dc->Values(id), (std::vector<Variant>{0, 1, 2, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(dc->FocusedValue(id), Variant(4));
  // By position, the data set's last record among them.
  dc->DeleteRecords({8, 1, 5});
  EXPECT_EQ(dc->Values(id), (std::vector<Variant>{0, 2, 4, 5, 7, 8}));
  // By key.
  dc->SetKeyFieldNames("ID");
  dc->DeleteRecords({0, 5});
  EXPECT_EQ(dc->Values(id), (std::vector<Variant>{2, 4, 5, 7}));
}

// Changes the key of the record being posted, unheard by the controller.
struct TKeyChanger : TObject {
  void BeforePost(TDataSet* ADataSet) {
    if (NewKey < 0) return;
    ADataSet->DisableControls();
    ADataSet->FieldByName("ID")->SetAsInteger(NewKey);
    ADataSet->EnableControls();
  }
  int NewKey = -1;
};

TEST_F(DBLinkTest, SmartRefreshRereadsOnlyTheEditedRecord) {
  dc->SetKeyFieldNames("ID");
  dc->DataModeController()->SetSmartRefresh(true);
  ASSERT_TRUE(dc->IsSmartRefresh());
  const int loads = dc->Loads;
  // A value only the store holds shows that no full load happens.
  dc->SetValue(0, name, "store only");
  dc->ChangeFocusedRowIndex(3);
  dc->Edit();
  dc->SetEditValue(name, "three", evsValue);
  dc->Post();
  EXPECT_EQ(dc->GetValue(3, name), Variant("three"));
  EXPECT_EQ(dc->GetValue(0, name), Variant("store only"));
  EXPECT_EQ(dc->Loads, loads);
  // A record whose key the post changed leaves the store until the next
  // full load.
  TKeyChanger changer;
  orders->BeforePost = TDataSetNotifyEvent(&changer, &TKeyChanger::BeforePost);
  changer.NewKey = 30;
  dc->Edit();
  dc->SetEditValue(name, "thirty", evsValue);
  dc->Post();
  changer.NewKey = -1;
  EXPECT_EQ(dc->GetRecordCount(), 9);
  EXPECT_EQ(dc->FindRecordByKey(3), -1);
  EXPECT_EQ(dc->FindRecordByKey(30), -1);
  dc->RefreshFromSource(false);
  EXPECT_EQ(dc->GetRecordCount(), 10);
  EXPECT_EQ(dc->GetValue(dc->FindRecordByKey(30), name), Variant("thirty"));
}

TEST_F(DBBindingTest, WithSmartRefreshADeletedRecordLeavesTheRows) {
  // The focused record, and a new record being inserted there (which the
  // data set only cancels).
  for (const bool inserting : {false, true}) {
    TADODataSet* table = tables.Table(kOrderFields, OrderRows(5));
    auto controller = CreateDataController<TDBTestController>(nullptr);
    const Integer id = controller->AddColumn("ID");
    controller->AddColumn("Name");
    controller->SetKeyFieldNames("ID");
    controller->DataModeController()->SetSmartRefresh(true);
    controller->SetDataSource(tables.Source(table));
    controller->ChangeFocusedRowIndex(2);
    if (inserting) {
      controller->Insert();
      ASSERT_TRUE(controller->SetEditValue(id, 100, evsValue));
    }
    controller->DeleteFocused();
    const std::vector<Variant> left =
        inserting ? std::vector<Variant>{0, 1, 2, 3, 4} : std::vector<Variant>{0, 1, 3, 4};
    EXPECT_EQ(table->RecordCount(), static_cast<Integer>(left.size())) << inserting;
    ASSERT_EQ(controller->GetRecordCount(), table->RecordCount()) << inserting;
    ASSERT_EQ(controller->GetRowCount(), table->RecordCount()) << inserting;
    EXPECT_EQ(controller->Values(id), left) << inserting;
    EXPECT_EQ(controller->FocusedValue(id), table->FieldByName("ID")->Value()) << inserting;
  }
}

TEST_F(DBLinkTest, WithSmartRefreshARecordPostedFromTheNewItemRowEntersTheStore) {
  dc->SetKeyFieldNames("ID");
  dc->DataModeController()->SetSmartRefresh(true);
  dc->SetNewItemRowEnabled(true);
  const int loads = dc->Loads;
  dc->SetNewItemRowFocused(true);
  ASSERT_TRUE(dc->SetEditValue(id, 100, evsValue));
  dc->SetEditValue(name, "hundred", evsValue);
  dc->Post();
  EXPECT_EQ(orders->RecordCount(), 11);
  ASSERT_EQ(dc->GetRecordCount(), 11);
  EXPECT_EQ(dc->GetRowCount(), 11);
  const Integer record = dc->FindRecordByKey(100);
  ASSERT_GE(record, 0);
  EXPECT_EQ(dc->GetValue(record, name), Variant("hundred"));
  EXPECT_EQ(dc->Loads, loads);
}

TEST_F(DBLinkTest, WithSmartRefreshAnEditOfTheDataSetWithNoRowFocusedIsReadBack) {
  dc->SetKeyFieldNames("ID");
  dc->DataModeController()->SetSmartRefresh(true);
  orders->MoveBy(3);
  dc->ChangeFocusedRowIndex(-1);
  orders->Edit();
  orders->FieldByName("Name")->SetAsString("three");
  orders->Post();
  EXPECT_EQ(dc->GetValue(3, name), Variant("three"));
  EXPECT_EQ(dc->FocusedValue(id), Variant(3));
}

TEST_F(DBLinkTest, WithSmartRefreshADeletedSelectionIsCleared) {
  dc->SetKeyFieldNames("ID");
  dc->DataModeController()->SetSmartRefresh(true);
  dc->SetMultiSelect(true);
  dc->ChangeRowSelection(7, true);
  dc->ChangeRowSelection(9, true);
  dc->DeleteSelection();
  EXPECT_EQ(orders->RecordCount(), 8);
  EXPECT_EQ(dc->Values(id), (std::vector<Variant>{0, 1, 2, 3, 4, 5, 6, 8}));
  EXPECT_EQ(dc->GetSelectedCount(), 0);
}

// The record being filled in the new-item row is posted before the
// selection goes, and stays in the store after the data set moves on.
TEST_F(DBLinkTest, WithSmartRefreshDeletingASelectionWhileInsertingKeepsTheNewRecord) {
  dc->SetKeyFieldNames("ID");
  dc->DataModeController()->SetSmartRefresh(true);
  dc->SetMultiSelect(true);
  dc->SetNewItemRowEnabled(true);
  dc->SetNewItemRowFocused(true);
  ASSERT_TRUE(dc->SetEditValue(id, 100, evsValue));
  dc->SetEditValue(name, "hundred", evsValue);
  dc->ChangeRowSelection(7, true);
  dc->ChangeRowSelection(9, true);
  dc->DeleteSelection();
  orders->First();
  dc->ChangeFocusedRowIndex(3);
  EXPECT_EQ(orders->State(), dsBrowse);
  EXPECT_EQ(orders->RecordCount(), 9);
  std::vector<Variant> held = dc->Values(id);
  std::sort(held.begin(), held.end(), [](const Variant& A, const Variant& B) { return A.AsInteger() < B.AsInteger(); });
  EXPECT_EQ(held, (std::vector<Variant>{0, 1, 2, 3, 4, 5, 6, 8, 100}));
  EXPECT_EQ(dc->GetRowCount(), 9);
}

// Gives each new record of the data set a key of its own.
struct TNewRecordKey {
  Integer Next = 100;
  void NewRecord(TDataSet* ADataSet) { ADataSet->FieldByName("ID")->SetAsInteger(Next++); }
};

// An append left untouched, its key from the data set's new-record handler,
// goes when the data set moves on; the store keeps no record of it.
TEST_F(DBLinkTest, WithSmartRefreshAnUntouchedAppendCancelledByTheDataSetLeavesTheStore) {
  TNewRecordKey key;
  orders->OnNewRecord = TDataSetNotifyEvent(&key, &TNewRecordKey::NewRecord);
  dc->SetKeyFieldNames("ID");
  dc->DataModeController()->SetSmartRefresh(true);
  dc->Append();
  dc->SetNewItemRowEnabled(true);
  dc->SetNewItemRowFocused(true);
  orders->First();
  EXPECT_EQ(orders->State(), dsBrowse);
  EXPECT_EQ(orders->RecordCount(), 10);
  EXPECT_EQ(dc->GetRecordCount(), 10);
  EXPECT_EQ(dc->GetRowCount(), 10);
  EXPECT_EQ(dc->FindRecordByKey(100), -1);
}

// Hides the records whose quantity is the hidden one.
struct TQuantityFilter {
  TDBTestController* Controller = nullptr;
  Integer Item = 0;
  Variant Hidden;
  void Filter(TcxCustomDataController*, Integer ARecordIndex, bool& Accept) {
    Accept = Controller->GetValue(ARecordIndex, Item) != Hidden;
  }
};

// The data set changes a record the controller filters out: the store reads
// it back, and it shows at its place once the filter goes. Later the user
// edits that record through the controller and cancels: the data set and the
// controller stay on that record, which keeps the values from before the edit.
TEST_F(DBBindingTest, WithSmartRefreshARecordChangedWhileFilteredOutIsReadBackAndKeptByACancel) {
  TADODataSet* items = tables.Table({{"ID", ftInteger}, {"Name", ftString, 10}, {"Qty", ftInteger}},
                                    {{0, "a", 2}, {1, "b", 2}, {2, "c", 2}});
  const Integer id = dc->AddColumn("ID");
  const Integer name = dc->AddColumn("Name");
  const Integer qty = dc->AddColumn("Qty");
  dc->SetKeyFieldNames("ID");
  dc->DataModeController()->SetSmartRefresh(true);
  dc->SetDataSource(tables.Source(items));
  dc->ChangeItemSortOrder(qty, soAscending);
  TQuantityFilter hidden{dc.get(), qty, 2};
  dc->OnFilterRecord = TcxDataFilterRecordEvent(&hidden, &TQuantityFilter::Filter);
  dc->FilterChanged();
  ASSERT_EQ(dc->GetRowCount(), 0);
  items->Last();
  items->Edit();
  items->FieldByName("Qty")->SetAsInteger(1);
  items->Post();
  dc->OnFilterRecord = nullptr;
  dc->FilterChanged();
  EXPECT_EQ(dc->Values(id), (std::vector<Variant>{2, 0, 1}));
  EXPECT_EQ(dc->Values(qty), (std::vector<Variant>{1, 2, 2}));
  ASSERT_TRUE(dc->LocateByKey(2));
  dc->SetEditValue(name, "cancelled", evsValue);
  dc->SetEditValue(qty, 9, evsValue);
  dc->Cancel();
  EXPECT_EQ(items->State(), dsBrowse);
  EXPECT_EQ(items->FieldByName("ID")->Value(), Variant(2));
  EXPECT_EQ(items->FieldByName("Name")->Value(), Variant("c"));
  EXPECT_EQ(items->FieldByName("Qty")->Value(), Variant(1));
  EXPECT_EQ(dc->FocusedValue(id), Variant(2));
  EXPECT_EQ(dc->FocusedValue(name), Variant("c"));
  EXPECT_EQ(dc->FocusedValue(qty), Variant(1));
}

// A value only the store held is read again from the data set when an edit
// of its record is cancelled: the record moves to its place in the sort and
// stays focused, and the data set stays on it.
TEST_F(DBLinkTest, WithSmartRefreshACancelThatMovesTheRecordKeepsItFocused) {
  dc->SetKeyFieldNames("ID");
  dc->DataModeController()->SetSmartRefresh(true);
  dc->ChangeItemSortOrder(name, soAscending);
  dc->SetValue(2, name, "z");
  ASSERT_TRUE(dc->LocateByKey(2));
  ASSERT_EQ(dc->GetFocusedRowIndex(), 9);
  dc->SetEditValue(name, "cancelled", evsValue);
  dc->Cancel();
  EXPECT_EQ(dc->Values(id), (std::vector<Variant>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(dc->FocusedValue(id), Variant(2));
  EXPECT_EQ(dc->FocusedValue(name), Variant("n2"));
  EXPECT_EQ(orders->FieldByName("ID")->Value(), Variant(2));
}

TEST_F(DBBindingTest, CollapsingTheGroupOfTheDataSetsRecordKeepsTheRecordFocused) {
  TADODataSet* items = tables.Table({{"ID", ftInteger}, {"Kind", ftString, 5}},
                                    {{0, "a"}, {1, "a"}, {2, "a"}, {3, "b"}, {4, "b"}});
  const Integer id = dc->AddColumn("ID");
  const Integer kind = dc->AddColumn("Kind");
  dc->SetDataSource(tables.Source(items));
  dc->DataControllerInfo()->GroupingFieldList()->ChangeGroupIndex(dc->GetItemField(kind), 0);
  dc->DataControllerInfo()->CheckChanges();
  ASSERT_TRUE(dc->ChangeFocusedRecordIndex(2));
  ASSERT_EQ(dc->GetFocusedRowIndex(), 3);
  // The data set stays on its record: the focus comes back to its row.
  dc->DataControllerInfo()->ChangeExpanding(0, false);
  EXPECT_EQ(items->FieldByName("ID")->AsInteger(), 2);
  EXPECT_EQ(dc->GetFocusedRowIndex(), 3);
  EXPECT_EQ(dc->FocusedValue(id), Variant(2));
  EXPECT_EQ(dc->DataControllerInfo()->FocusingInfo()->Level, 1);
}

TEST_F(DBBindingTest, ANewRecordKeepsItsGeneratedKey) {
  TADODataSet* items = tables.Table({{"ID", ftAutoInc}, {"Name", ftString, 10}}, {{Variant(), "a"}, {Variant(), "b"}});
  const Integer key = dc->AddColumn("ID");
  const Integer name = dc->AddColumn("Name");
  dc->SetKeyFieldNames("ID");
  dc->DataModeController()->SetSmartRefresh(true);
  dc->SetDataSource(tables.Source(items));
  const int loads = dc->Loads;
  dc->Append();
  dc->SetEditValue(name, "c", evsValue);
  dc->Post();
  EXPECT_EQ(dc->Loads, loads);
  ASSERT_EQ(dc->GetRecordCount(), 3);
  EXPECT_EQ(dc->GetValue(2, key), items->FieldByName("ID")->Value());
  EXPECT_EQ(dc->FindRecordByKey(items->FieldByName("ID")->Value()), 2);
}

TEST_F(DBGridModeTest, TheApplicationFillsTheRecordItAppends) {
  orders->AppendRecord({1000, "new", 1.0});
  EXPECT_EQ(orders->RecordCount(), 251);
  EXPECT_EQ(orders->State(), dsBrowse);
  EXPECT_EQ(orders->FieldByName("Name")->AsString(), "new");
  EXPECT_EQ(dc->FocusedValue(id), Variant(1000));
}

TEST_F(DBGridModeTest, ARangeSelectionIsAnnouncedAtOnce) {
  dc->SetMultiSelect(true);
  TRecorder log(dc.get());
  dc->SetSelectionAnchor(2);
  dc->SelectFromAnchor(4, false);
  EXPECT_EQ(log.Lines("selection").size(), 1u);
  EXPECT_TRUE(dc->DataControllerInfo()->Changes().Empty());
}

// Hides the records named as the first one of the window.
struct THiddenName {
  TDBTestController* Controller = nullptr;
  Integer Item = 0;
  Variant Hidden = Controller->GetValue(0, Item);
  void Filter(TcxCustomDataController*, Integer ARecordIndex, bool& Accept) {
    Accept = Controller->GetValue(ARecordIndex, Item) != Hidden;
  }
};

// A selection of more records than the window holds keeps one entry per
// bookmark through the filtering pass, and deletes what it names.
TEST_F(DBGridModeTest, ASelectionBeyondTheWindowStaysWhole) {
  dc->SetMultiSelect(true);
  dc->DataModeController()->SetGridModeBufferCount(8);
  THiddenName hidden{dc.get(), name};
  dc->OnFilterRecord = TcxDataFilterRecordEvent(&hidden, &THiddenName::Filter);
  dc->FilterChanged();
  dc->Insert();
  dc->SetSelectionAnchor(3);
  dc->SelectFromAnchor(0, true);
  const Integer selected = static_cast<Integer>(dc->DBSelection()->Bookmarks.size());
  ASSERT_GT(selected, dc->GetRecordCount());
  EXPECT_EQ(dc->GetSelectedCount(), selected);
  dc->Cancel();
  dc->DeleteSelection();
  EXPECT_EQ(orders->RecordCount(), 250 - selected);
}

TEST_F(DBGridModeTest, TheSelectionIsKeptAsBookmarks) {
  dc->SetMultiSelect(true);
  TcxDBDataSelection* selection = dc->DBSelection();
  auto selectedIds = [&] {
    std::vector<Variant> ids;
    const Integer before = orders->RecNo();
    for (const std::string& bookmark : selection->Bookmarks) {
      orders->SetBookmark(bookmark);
      ids.push_back(orders->FieldByName("ID")->Value());
    }
    orders->SetRecNo(before);
    return ids;
  };
  dc->SetSelectionAnchor(2);
  EXPECT_TRUE(dc->IsSelectionAnchorSet());
  EXPECT_EQ(dc->GetSelectionAnchorRowIndex(), -1);
  dc->SelectFromAnchor(5, false);
  EXPECT_EQ(selectedIds(), (std::vector<Variant>{2, 3, 4, 5}));
  EXPECT_EQ(dc->GetSelectedCount(), 4);
  EXPECT_EQ(dc->GetSelectedRowIndex(1), 3);
  EXPECT_TRUE(dc->IsRowSelected(4));
  EXPECT_FALSE(dc->IsRowSelected(6));
  // One step further and back, and the anchor to itself; a step moves the
  // data set a few times, not over the whole range.
  TScrollCounter scrolls;
  orders->AfterScroll = TDataSetNotifyEvent(&scrolls, &TScrollCounter::AfterScroll);
  dc->SelectFromAnchor(40, false);
  const int walk = std::exchange(scrolls.Scrolls, 0);
  dc->SelectFromAnchor(41, false);
  EXPECT_EQ(selection->Bookmarks.size(), 40u);
  EXPECT_LT(scrolls.Scrolls, 8);
  EXPECT_GT(walk, 38);
  dc->SelectFromAnchor(40, false);
  EXPECT_EQ(selection->Bookmarks.size(), 39u);
  orders->AfterScroll = nullptr;
  dc->SelectFromAnchor(5, false);
  dc->SelectFromAnchor(6, false);
  EXPECT_EQ(selectedIds(), (std::vector<Variant>{2, 3, 4, 5, 6}));
  dc->SelectFromAnchor(5, false);
  EXPECT_EQ(selectedIds(), (std::vector<Variant>{2, 3, 4, 5}));
  dc->SelectFromAnchor(2, false);
  EXPECT_EQ(selectedIds(), (std::vector<Variant>{2}));
  // Upwards, then merged with what is kept, without duplicates.
  dc->SetSelectionAnchor(4);
  dc->SelectFromAnchor(1, false);
  EXPECT_EQ(selectedIds(), (std::vector<Variant>{1, 2, 3, 4}));
  dc->SetSelectionAnchor(3);
  dc->SelectFromAnchor(7, true);
  EXPECT_EQ(selectedIds(), (std::vector<Variant>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(dc->GetAnchorBookmark(), selection->Bookmarks[2]);

  // Records deleted in the data set leave the selection, the anchor with its
  // record.
  orders->Locate("ID", 3, {});
  orders->Delete();
  orders->Locate("ID", 6, {});
  orders->Delete();
  EXPECT_EQ(selectedIds(), (std::vector<Variant>{1, 2, 4, 5, 7}));
  EXPECT_FALSE(dc->IsSelectionAnchorSet());

  dc->SelectAll();
  EXPECT_EQ(dc->GetSelectedCount(), 248);
  EXPECT_EQ(selection->Bookmarks.size(), 248u);
  EXPECT_EQ(dc->FocusedValue(id), Variant(7));  // the position is kept
  EXPECT_EQ(dc->SelectedBookmark(0), selection->Bookmarks[0]);

  dc->DataModeController()->SetGridMode(false);
  EXPECT_THROW(dc->GetAnchorBookmark(), EcxInvalidDataControllerOperation);
  EXPECT_THROW(dc->SelectedBookmark(0), EcxInvalidDataControllerOperation);
}

// Counts the openings of a data set.
struct TOpenCounter : TObject {
  void AfterOpen(TDataSet*) { ++Opens; }
  int Opens = 0;
};

struct DBMasterDetailTest : DBBindingTest {
  TADODataSet* orders = tables.Table({{"ID", ftInteger}}, {{1}, {2}, {3}});
  std::vector<std::vector<Variant>> lineRows = {{1, "nut"}, {2, "bolt"}, {1, "washer"}};
  std::vector<TFieldSpec> lineFields = {{"OrderID", ftInteger}, {"Item", ftString, 10}};
  TcxCustomDataRelation* relation = nullptr;
  std::unique_ptr<TDBTestController> pattern = CreateDataController<TDBTestController>(nullptr);
  std::vector<std::unique_ptr<TDBTestController>> clones;

  void SetUp() override {
    dc->AddColumn("ID");
    dc->SetDataSource(tables.Source(orders));
    relation = dc->Relations()->Add(dc->GetItem(0));
    pattern->AddColumn("Item");
    pattern->SetMasterRelation(relation, -1);
    pattern->SetDetailLinkFieldNames("OrderID");
    pattern->SetMasterLinkFieldNames("ID");
  }
  void TearDown() override {
    for (auto& clone : clones) clone->ResetMasterRelation(false);
    pattern->ResetMasterRelation(false);
  }
  // The detail of a master record over the data source, as the owner makes it.
  TDBTestController* Clone(TDataSource* ASource, Integer AMasterRecord) {
    clones.push_back(CreateDataController<TDBTestController>(nullptr));
    TDBTestController* clone = clones.back().get();
    clone->AddColumn("Item");
    clone->DataModeController()->Assign(pattern->DataModeController());
    clone->SetDetailLinkFieldNames("OrderID");
    clone->SetMasterLinkFieldNames("ID");
    clone->SetDataSource(ASource);
    clone->SetMasterRelation(relation, AMasterRecord);
    return clone;
  }
  // The lines as a query that selects the rows of one order at a time, the
  // pattern in the mode that opens it again for each master's key.
  TDataSource* DetailQuerySource(TQuery*& ALines) {
    ALines = tables.ClosedTable<TQuery>(lineFields);
    ALines->Open();
    for (const auto& row : lineRows) ALines->AppendRecord(row);
    ALines->Close();
    ALines->SQL()->SetText("OrderID = :OrderID");
    ALines->Open();
    pattern->DataModeController()->DetailInSQLMode = true;
    TDataSource* source = tables.Source(ALines);
    pattern->SetDataSource(source);
    return source;
  }
};

TEST_F(DBMasterDetailTest, ClonesShowTheirMastersRowsAndShareTheDataSet) {
  TADODataSet* lines = tables.Table(lineFields, lineRows);
  lines->SetIndexFieldNames("OrderID");
  TDataSource* source = tables.Source(lines);
  pattern->SetDataSource(source);
  EXPECT_EQ(pattern->GetRecordCount(), 0);  // a pattern holds no records
  EXPECT_TRUE(dc->Provider()->HasDetailRecords(0, 0));
  EXPECT_FALSE(dc->Provider()->HasDetailRecords(2, 0));  // order 3 has no lines

  TDBTestController* first = Clone(source, 0);
  EXPECT_EQ(first->Values(0), (std::vector<Variant>{"nut", "washer"}));
  EXPECT_TRUE(first->DBProvider()->IsDataSetCurrent());
  TDBTestController* second = Clone(source, 1);
  EXPECT_EQ(second->Values(0), (std::vector<Variant>{"bolt"}));
  // Making one clone current clears the other's claim and focus.
  EXPECT_TRUE(second->DBProvider()->IsDataSetCurrent());
  EXPECT_FALSE(first->DBProvider()->IsDataSetCurrent());
  EXPECT_EQ(first->GetFocusedRowIndex(), -1);
  first->ChangeFocusedRowIndex(1);
  EXPECT_TRUE(first->DBProvider()->IsDataSetCurrent());
  EXPECT_FALSE(second->DBProvider()->IsDataSetCurrent());
  EXPECT_EQ(second->GetFocusedRowIndex(), -1);

  // Without master link names the detail is not linked to its master.
  pattern->SetMasterLinkFieldNames("");
  EXPECT_FALSE(static_cast<TcxDBDataRelation*>(relation)->HasLinkFields());
  EXPECT_TRUE(VarIsEmpty(static_cast<TcxDBDataRelation*>(relation)->KeyValues(0)));
}

TEST_F(DBMasterDetailTest, OpeningADetailPostsAndReloadsTheMasterFirst) {
  pattern->SetDataSource(tables.Source(tables.Table(lineFields, lineRows)));
  dc->Append();
  dc->SetEditValue(0, 4, evsValue);
  // Leaving the insert posts it, and the master's records are read again.
  EXPECT_TRUE(dc->ChangeDetailExpanding(0, true));
  EXPECT_EQ(orders->State(), dsBrowse);
  EXPECT_EQ(dc->Values(0), (std::vector<Variant>{1, 2, 3, 4}));
  EXPECT_TRUE(dc->GetDetailExpanding(0));
}

TEST_F(DBMasterDetailTest, AQueryDetailIsOpenedAgainOnlyForAnotherKey) {
  TQuery* lines = tables.ClosedTable<TQuery>(lineFields);
  lines->Open();
  for (const auto& row : lineRows) lines->AppendRecord(row);
  lines->Close();
  lines->SQL()->SetText("OrderID = :OrderID");
  lines->Open();
  TOpenCounter counter;
  lines->AfterOpen = TDataSetNotifyEvent(&counter, &TOpenCounter::AfterOpen);
  pattern->DataModeController()->DetailInSQLMode = true;
  TDataSource* source = tables.Source(lines);
  pattern->SetDataSource(source);
  EXPECT_TRUE(dc->Provider()->HasDetailRecords(2, 0));  // SQL mode always has some

  TDBTestController* clone = Clone(source, 0);
  EXPECT_EQ(clone->Values(0), (std::vector<Variant>{"nut", "washer"}));
  const int opens = counter.Opens;
  EXPECT_GE(opens, 1);
  clone->SetMasterRelation(relation, 0);  // the same key: no new query
  EXPECT_EQ(counter.Opens, opens);
  EXPECT_EQ(clone->Values(0), (std::vector<Variant>{"nut", "washer"}));
  clone->SetMasterRelation(relation, 1);
  EXPECT_EQ(counter.Opens, opens + 1);
  EXPECT_EQ(clone->Values(0), (std::vector<Variant>{"bolt"}));
  // Another clone reopens the query for its key: the query makes new
  // fields, and the first clone binds them too.
  TDBTestController* other = Clone(source, 0);
  EXPECT_EQ(counter.Opens, opens + 2);
  EXPECT_EQ(other->Values(0), (std::vector<Variant>{"nut", "washer"}));
  EXPECT_EQ(clone->ItemField(0), lines->FieldByName("Item"));
  EXPECT_EQ(other->ItemField(0), lines->FieldByName("Item"));
}

// Notes, whenever the query opens, whether a detail reopen is running for
// the watched data set.
struct TReopenWatch : TObject {
  void AfterOpen(TDataSet*) { Seen.push_back(TcxDBDataController::IsDetailQueryReopeningOn(Watched)); }
  TDataSet* Watched = nullptr;
  std::vector<bool> Seen;
};

TEST_F(DBMasterDetailTest, TheDetailsOfAReopeningDetailCountAsReopening) {
  TQuery* lines = nullptr;
  TDataSource* source = DetailQuerySource(lines);
  TDBTestController* first = Clone(source, 0);
  // A detail of the first clone, over a data set of its own.
  TADODataSet* notes = tables.Table({{"Item", ftString, 10}}, {{"nut"}});
  auto notesDetail = CreateDataController<TDBTestController>(nullptr);
  notesDetail->AddColumn("Item");
  notesDetail->SetDataSource(tables.Source(notes));
  notesDetail->SetMasterRelation(first->Relations()->Add(first->GetItem(0)), -1);
  Clone(source, 1);  // the query holds the second order's lines now
  TReopenWatch watch;
  watch.Watched = notes;
  lines->AfterOpen = TDataSetNotifyEvent(&watch, &TReopenWatch::AfterOpen);
  first->ChangeFocusedRowIndex(0);  // the first clone's query opens again
  lines->AfterOpen = nullptr;
  EXPECT_EQ(watch.Seen, (std::vector<bool>{true}));
  EXPECT_FALSE(TcxDBDataController::IsDetailQueryReopeningOn(notes));
  notesDetail->ResetMasterRelation(false);
}

// A data-change handler of the detail's data set that raises when its
// controls come back on after a look-up of a master record's detail rows
// reaches the caller; the lock is released and the data set notifies again.
TEST_F(DBMasterDetailTest, AHandlerRaisingAfterADetailLookUpReachesTheCaller) {
  TADODataSet* lines = tables.Table(lineFields, lineRows);
  lines->SetIndexFieldNames("OrderID");
  TDataSource* source = tables.Source(lines);
  pattern->SetDataSource(source);
  TDataChangeRaiser raiser;
  source->OnDataChange = TDataChangeEvent(&raiser, &TDataChangeRaiser::DataChange);
  ScopeExit unhooked([source] { source->OnDataChange = nullptr; });
  raiser.Armed = true;
  EXPECT_THROW(dc->Provider()->HasDetailRecords(1, 0), Exception);
  raiser.Armed = false;
  EXPECT_FALSE(lines->ControlsDisabled());
  EXPECT_EQ(pattern->DBProvider()->LockCount(), 0);
  EXPECT_TRUE(dc->Provider()->HasDetailRecords(1, 0));
  EXPECT_FALSE(dc->Provider()->HasDetailRecords(2, 0));
  const int before = raiser.Changes;
  lines->Next();
  EXPECT_GT(raiser.Changes, before);
}

// The same when a clone's detail query is opened again for its master's key.
TEST_F(DBMasterDetailTest, AHandlerRaisingAfterADetailQueryReopensReachesTheCaller) {
  TQuery* lines = nullptr;
  TDataSource* source = DetailQuerySource(lines);
  TDBTestController* first = Clone(source, 0);
  Clone(source, 1);  // the query holds the second order's lines now
  TDataChangeRaiser raiser;
  source->OnDataChange = TDataChangeEvent(&raiser, &TDataChangeRaiser::DataChange);
  ScopeExit unhooked([source] { source->OnDataChange = nullptr; });
  raiser.Armed = true;
  EXPECT_THROW(first->CheckDetailQuery(), Exception);
  raiser.Armed = false;
  EXPECT_FALSE(lines->ControlsDisabled());
  EXPECT_EQ(first->DBProvider()->LockCount(), 0);
  EXPECT_FALSE(TcxDBDataController::IsDetailQueryReopeningOn(lines));
  EXPECT_EQ(lines->FieldByName("OrderID")->Value(), Variant(1)) << "the query holds the first order's lines";
  const int before = raiser.Changes;
  lines->Next();
  EXPECT_GT(raiser.Changes, before);
  EXPECT_EQ(lines->FieldByName("Item")->Value(), Variant("washer"));
}

// A master whose owner makes a clone of the pattern for each opened
// master record, as a grid does.
class TDBMasterController : public TDBTestController {
 public:
  using TDBTestController::TDBTestController;
  using TcxCustomDataController::GetDetailDataController;
  struct THolder : TObject {
    std::unique_ptr<TDBTestController> Clone;
  };
  std::unique_ptr<TObject> CreateDetailController(TcxCustomDataRelation* ARelation, Integer ARecordIndex) override {
    auto holder = std::make_unique<THolder>();
    holder->Clone = CreateDataController<TDBTestController>(nullptr);
    TDBTestController* clone = holder->Clone.get();
    auto* pattern = static_cast<TDBTestController*>(ARelation->DetailDataController());
    clone->AddColumn(pattern->DataFieldName(0));
    clone->DataModeController()->Assign(pattern->DataModeController());
    clone->SetKeyFieldNames(pattern->KeyFieldNames());
    clone->SetDetailLinkFieldNames(pattern->DetailLinkFieldNames());
    clone->SetMasterLinkFieldNames(pattern->MasterLinkFieldNames());
    clone->SetDataSource(pattern->DataSource());
    clone->SetMasterRelation(ARelation, ARecordIndex);
    return holder;
  }
  TcxCustomDataController* GetDetailDataController(TObject* ALinkObject) override {
    auto* holder = dynamic_cast<THolder*>(ALinkObject);
    return holder ? holder->Clone.get() : nullptr;
  }
};

TEST_F(DBBindingTest, TheMasterFollowsTheDetailsCursor) {
  TADODataSet* orders = tables.Table({{"ID", ftInteger}}, {{1}, {2}, {3}});
  TADODataSet* lines = tables.Table({{"OrderID", ftInteger}, {"Item", ftString, 10}},
                                    {{1, "nut"}, {2, "bolt"}, {1, "washer"}, {2, "gear"}});
  lines->SetIndexFieldNames("OrderID");
  auto master = CreateDataController<TDBMasterController>(nullptr);
  master->AddColumn("ID");
  master->SetKeyFieldNames("ID");
  master->SetDataSource(tables.Source(orders));
  TcxCustomDataRelation* relation = master->Relations()->Add(master->GetItem(0));
  auto pattern = CreateDataController<TDBTestController>(nullptr);
  pattern->AddColumn("Item");
  pattern->SetMasterRelation(relation, -1);
  pattern->SetKeyFieldNames("Item");
  pattern->SetDetailLinkFieldNames("OrderID");
  pattern->SetMasterLinkFieldNames("ID");
  pattern->SetDataSource(tables.Source(lines));
  ASSERT_EQ(master->FocusedValue(0), Variant(1));

  // The detail's cursor on a line of order 2: the master moves to order 2,
  // whose detail opens on that line.
  lines->Locate("Item", "gear", {});
  EXPECT_EQ(orders->FieldByName("ID")->AsInteger(), 2);
  ASSERT_EQ(master->FocusedValue(0), Variant(2));
  auto* clone = static_cast<TDBTestController*>(master->GetDetailDataController(1, 0));
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(master->GetDetailExpanding(1));
  EXPECT_EQ(clone->Values(0), (std::vector<Variant>{"bolt", "gear"}));
  EXPECT_EQ(clone->FocusedValue(0), Variant("gear"));
  // Another line of the same order moves only the detail's focus.
  lines->Locate("Item", "bolt", {});
  EXPECT_EQ(master->FocusedValue(0), Variant(2));
  EXPECT_EQ(clone->FocusedValue(0), Variant("bolt"));
  // A master without keys does not follow.
  lines->Locate("Item", "nut", {});
  EXPECT_EQ(master->FocusedValue(0), Variant(1));
  master->SetKeyFieldNames("");
  lines->Locate("Item", "gear", {});
  EXPECT_EQ(master->FocusedValue(0), Variant(1));
  master->Relations()->Clear();
}

TEST_F(DBLinkTest, AReloadKeepsTheSelectionByKeys) {
  dc->SetMultiSelect(true);
  auto selectedIds = [&] {
    std::vector<Variant> ids;
    for (Integer i = 0; i < dc->GetSelectedCount(); ++i)
      ids.push_back(dc->GetValue(dc->GetRowInfo(dc->GetSelectedRowIndex(i)).RecordIndex, id));
    return ids;
  };
  auto deleteFirst = [&] {
    orders->First();
    orders->Delete();
  };
  // With keys the selected records stay selected where they move to.
  dc->SetKeyFieldNames("ID");
  dc->ChangeRowSelection(2, true);
  dc->ChangeRowSelection(9, true);
  deleteFirst();
  EXPECT_EQ(selectedIds(), (std::vector<Variant>{2, 9}));
  // Without keys the rows stay selected, except those past the end.
  dc->SetKeyFieldNames("");
  dc->ClearSelection();
  dc->ChangeRowSelection(2, true);
  dc->ChangeRowSelection(8, true);
  deleteFirst();
  EXPECT_EQ(selectedIds(), (std::vector<Variant>{4}));
}

TEST_F(DBMasterDetailTest, AReloadKeepsTheOpenDetailsByKeys) {
  TADODataSet* lines = tables.Table(lineFields, lineRows);
  pattern->SetDataSource(tables.Source(lines));
  dc->SetKeyFieldNames("ID");
  ASSERT_TRUE(dc->ChangeDetailExpanding(2, true));
  orders->First();
  orders->Delete();
  ASSERT_EQ(dc->GetRecordCount(), 2);
  EXPECT_TRUE(dc->GetDetailExpanding(1));  // order 3, one record up
  EXPECT_FALSE(dc->GetDetailExpanding(0));
}

TEST_F(DBGridModeTest, DeletingTheSelectedBookmarks) {
  dc->SetMultiSelect(true);
  orders->MoveBy(3);
  dc->SetSelectionAnchor(2);
  dc->SelectFromAnchor(4, false);
  dc->DeleteSelection();
  EXPECT_EQ(orders->RecordCount(), 247);
  EXPECT_EQ(dc->GetSelectedCount(), 0);
  EXPECT_FALSE(orders->Locate("ID", 2, {}) || orders->Locate("ID", 3, {}) || orders->Locate("ID", 4, {}));
  EXPECT_TRUE(orders->Locate("ID", 5, {}));
}

TEST_F(DBLinkTest, WithSmartRefreshTheControllerFiltersItself) {
  dc->SetKeyFieldNames("ID");
  dc->DataModeController()->SetSmartRefresh(true);
  auto* filter = static_cast<TcxDBDataFilterCriteria*>(dc->Filter());
  filter->SetAutoDataSetFilter(true);
  filter->Root()->AddCondition(dc->GetItem(id), foLess, 3, "3");
  filter->SetActive(true);
  EXPECT_FALSE(orders->Filtered());
  EXPECT_TRUE(filter->IsFiltering());
  EXPECT_EQ(dc->GetRecordCount(), 10);
  EXPECT_EQ(dc->GetRowCount(), 3);
}

TEST_F(DBLinkTest, TwoControllersOnOneDataSet) {
  auto other = CreateDataController<TDBTestController>(nullptr);
  const Integer otherName = other->AddColumn("Name");
  other->SetDataSource(dc->DataSource());
  orders->MoveBy(4);
  EXPECT_EQ(other->FocusedValue(otherName), Variant("n4"));
  // One controller's load walks the data set: the other sees no move and
  // no edit of its own.
  dc->RefreshFromSource(false);
  EXPECT_EQ(other->FocusedValue(otherName), Variant("n4"));
  EXPECT_TRUE(other->GetEditState().Empty());
  // One controller's edit shows in the other after the post.
  dc->Edit();
  dc->SetEditValue(name, "four", evsValue);
  dc->Post();
  EXPECT_EQ(other->FocusedValue(otherName), Variant("four"));
  EXPECT_TRUE(other->GetEditState().Empty());
}

TEST_F(DBGridModeTest, SelectedRowsAreReachedThroughTheDataSet) {
  dc->SetMultiSelect(true);
  orders->MoveBy(150);
  dc->SetSelectionAnchor(dc->GetFocusedRowIndex() - 2);
  dc->SelectFromAnchor(dc->GetFocusedRowIndex(), false);
  orders->First();
  EXPECT_EQ(dc->GetSelectedRowIndex(0), -1);  // outside the window
  std::vector<Variant> visited;
  auto collect = [&](void*, Integer, const TcxRowInfo& AInfo) {
    visited.push_back(dc->GetValue(AInfo.RecordIndex, id));
  };
  dc->ForEachRow(true, collect, nullptr);
  EXPECT_EQ(visited, (std::vector<Variant>{148, 149, 150}));
  EXPECT_TRUE(dc->FocusSelectedRow(1));
  EXPECT_EQ(dc->FocusedValue(id), Variant(149));
  EXPECT_GE(dc->GetSelectedRowIndex(1), 0);
  visited.clear();
  dc->ForEachRow(false, collect, nullptr);
  EXPECT_EQ(visited.size(), 250u);
  EXPECT_EQ(visited.back(), Variant(249));
}

}  // namespace
