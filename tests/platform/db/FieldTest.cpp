#include "platform/db/Field.h"

#include <gtest/gtest.h>

#include "platform/db/DataSetField.h"
#include "platform/db/MasterDataLink.h"
#include "platform/db/StdFields.h"
#include "tests/platform/db/DbFixture.h"

namespace {

// Orders (CustID, Qty, Price) with a lookup of the customer's name and a
// calculated total.
class FieldTest : public DbTest {
 protected:
  FieldTest() {
    customers_ = MakeTable("Customers", "ID:I;Region:S5;Name:S20");
    customers_->Open();
    AddRows(customers_, {{1, "N", "Ann"}, {2, "N", "Bob"}, {2, "S", "Bea"}});
    orders_ = MakeTable("Orders", "CustID:I;Region:S5;Qty:I;Price:F");
    // Persistent fields: the data fields, a lookup field and a calculated one.
    for (int i = 0; i < orders_->FieldDefs().Count(); ++i) orders_->FieldDefs()[i]->CreateField(Owner(), orders_);
    lookup_ = new TStringField(Owner());
    lookup_->SetFieldName("Customer");
    lookup_->SetFieldKind(fkLookup);
    lookup_->SetKeyFields("CustID;Region");
    lookup_->SetLookupDataSet(customers_);
    lookup_->SetLookupKeyFields("ID;Region");
    lookup_->SetLookupResultField("Name");
    lookup_->SetDataSet(orders_);
    total_ = new TFloatField(Owner());
    total_->SetFieldName("Total");
    total_->SetFieldKind(fkCalculated);
    total_->SetDataSet(orders_);
    orders_->OnCalcFields = TDataSetNotifyEvent(this, &FieldTest::CalcTotal);
  }

  void CalcTotal(TDataSet* ds) {
    ++calcs_;
    TField* qty = ds->FieldByName("Qty");
    TField* price = ds->FieldByName("Price");
    if (!qty->IsNull() && !price->IsNull()) total_->SetAsFloat(qty->AsFloat() * price->AsFloat());
  }

  TADODataSet* customers_;
  TADODataSet* orders_;
  TStringField* lookup_;
  TFloatField* total_;
  int calcs_ = 0;
};

TEST_F(FieldTest, LookupAndCalculatedFieldsFollowEdits) {
  orders_->Open();
  AddRows(orders_, {{2, "S", 3, 1.5}, {1, "N", 2, 10.0}});
  orders_->First();
  EXPECT_EQ(lookup_->AsString(), "Bea");
  EXPECT_DOUBLE_EQ(total_->AsFloat(), 4.5);
  EXPECT_FALSE(lookup_->CanModify());
  EXPECT_FALSE(total_->CanModify());
  orders_->Edit();
  orders_->FieldByName("Region")->SetAsString("N");  // another key: the lookup follows at once
  EXPECT_EQ(lookup_->AsString(), "Bob");
  orders_->FieldByName("Qty")->SetAsInteger(4);
  EXPECT_DOUBLE_EQ(total_->AsFloat(), 6.0);
  orders_->Cancel();
  EXPECT_EQ(lookup_->AsString(), "Bea");
  orders_->Next();
  EXPECT_EQ(lookup_->AsString(), "Ann");
  EXPECT_DOUBLE_EQ(total_->AsFloat(), 20.0);
  orders_->Edit();
  orders_->FieldByName("CustID")->Clear();  // a missing key finds nothing
  EXPECT_TRUE(lookup_->IsNull());
  orders_->Cancel();

  // Without AutoCalcFields the values wait for the next fetch.
  orders_->AutoCalcFields = false;
  orders_->Edit();
  orders_->FieldByName("Qty")->SetAsInteger(5);
  EXPECT_DOUBLE_EQ(total_->AsFloat(), 20.0);
  orders_->Post();
  EXPECT_DOUBLE_EQ(total_->AsFloat(), 50.0);
  // Calculated and lookup fields can be located on.
  EXPECT_TRUE(orders_->Locate("Customer", "Bea", {}));
  EXPECT_EQ(VarToStr(orders_->Lookup("Total", 50.0, "Customer")), "Ann");
}

TEST_F(FieldTest, LookupCacheReadsTheListOnce) {
  lookup_->SetLookupCache(true);
  orders_->Open();
  EXPECT_EQ(lookup_->LookupList().Count(), 3);
  AddRows(orders_, {{1, "N", 1, 1.0}});
  EXPECT_EQ(lookup_->AsString(), "Ann");
  customers_->First();
  customers_->Edit();
  customers_->FieldByName("Name")->SetAsString("Anna");
  customers_->Post();
  orders_->Refresh();
  EXPECT_EQ(lookup_->AsString(), "Ann");  // the cache still answers
  lookup_->RefreshLookupList();
  orders_->Refresh();
  EXPECT_EQ(lookup_->AsString(), "Anna");
}

TEST_F(FieldTest, IncompleteLookupsAreRefusedAtOpen) {
  lookup_->SetLookupResultField("");
  EXPECT_EQ(ErrorOf([&] { orders_->Open(); }), "Orders: Lookup information for field 'Customer' is incomplete");
  EXPECT_EQ(ErrorOf([&] { lookup_->SetLookupDataSet(orders_); }), "Circular datalinks are not allowed");
  lookup_->SetLookupResultField("Name");
  orders_->Open();
  EXPECT_EQ(ErrorOf([&] { lookup_->SetKeyFields("Qty"); }),
            "Orders: Cannot perform this operation on an open dataset");
  // Freeing the lookup data set leaves the field without one.
  orders_->Close();
  customers_->Free();
  EXPECT_EQ(lookup_->LookupDataSet(), nullptr);
}

TEST_F(FieldTest, ValuesCompareAsLocateDoes) {
  EXPECT_TRUE(FieldValuesEqual(Null(), Variant()));
  EXPECT_FALSE(FieldValuesEqual(Null(), 0));
  EXPECT_TRUE(FieldValuesEqual(5, 5.0));
  EXPECT_TRUE(FieldValuesEqual(VarArrayOf({1, "a"}), VarArrayOf({1, "a"})));
  EXPECT_FALSE(FieldValuesEqual(VarArrayOf({1, "a"}), VarArrayOf({1})));
  EXPECT_FALSE(FieldValuesEqual("abc", 5));  // not comparable: unequal, no error
}

// Freeing a field of an open data set closes the data set first, where its
// close handlers run and an error of theirs reaches the caller of Free.
class FreeingAFieldTest : public DbTest {
 protected:
  void Refuse(TDataSet*) {
    ++beforeCloses_;
    if (refuse_) throw EDatabaseError("close refused");
  }
  void Closed(TDataSet*) { ++afterCloses_; }
  void Watch(TDataSet* ds) {
    ds->BeforeClose = TDataSetNotifyEvent(this, &FreeingAFieldTest::Refuse);
    ds->AfterClose = TDataSetNotifyEvent(this, &FreeingAFieldTest::Closed);
  }
  bool refuse_ = false;
  int beforeCloses_ = 0, afterCloses_ = 0;
};

TEST_F(FreeingAFieldTest, PersistentAndDefaultFields) {
  for (bool persistent : {true, false}) {
    SCOPED_TRACE(persistent ? "persistent" : "default");
    beforeCloses_ = afterCloses_ = 0;
    TADODataSet* ds = MakeTable("T", "Name:S10;Qty:I");
    if (persistent)
      for (int i = 0; i < ds->FieldDefs().Count(); ++i) ds->FieldDefs()[i]->CreateField(Owner(), ds);
    Watch(ds);
    ds->Open();
    AddRows(ds, {{"a", 1}});
    TField* qty = ds->FieldByName("Qty");
    // A close that raises keeps the field and the open data set.
    refuse_ = true;
    EXPECT_EQ(ErrorOf([&] { qty->Free(); }), "close refused");
    EXPECT_TRUE(ds->Active());
    EXPECT_EQ(ds->FindField("Qty"), qty);
    EXPECT_EQ(qty->AsInteger(), 1);
    // Once the close goes through, the field goes and the data set is closed.
    refuse_ = false;
    qty->Free();
    EXPECT_FALSE(ds->Active());
    EXPECT_EQ(beforeCloses_, 2);
    EXPECT_EQ(afterCloses_, 1);
    EXPECT_EQ(ds->FindField("Qty"), nullptr);
    ds->Open();
    EXPECT_EQ(ds->FieldByName("Name")->AsString(), "a");
    ds->Free();
  }
}

TEST_F(FreeingAFieldTest, AFieldFreedWithItsOwnerClosesWithoutHandlers) {
  TADODataSet* ds = MakeTable("T", "Name:S10;Qty:I");
  auto* fieldOwner = new TComponent(nullptr);
  for (int i = 0; i < ds->FieldDefs().Count(); ++i) ds->FieldDefs()[i]->CreateField(fieldOwner, ds);
  auto* source = new TDataSource(Owner());
  source->SetDataSet(ds);
  Watch(ds);
  refuse_ = true;
  ds->Open();
  AddRows(ds, {{"a", 1}});
  fieldOwner->Free();
  EXPECT_FALSE(ds->Active());
  EXPECT_EQ(source->State(), dsInactive);
  EXPECT_EQ(beforeCloses_, 0);
  EXPECT_EQ(ds->Fields().Count(), 0);
  // Without persistent fields it opens with default ones.
  ds->Open();
  EXPECT_EQ(ds->FieldByName("Qty")->AsInteger(), 1);
  refuse_ = false;
}

// A link and a source whose reactions to the state raise while refusing.
class TStateWatch : public TDataLink {
 public:
  bool Refuse = true;
  int Changes = 0;
  void StateChanged(TObject*) { Heard(); }

 protected:
  void ActiveChanged() override { Heard(); }

 private:
  void Heard() {
    ++Changes;
    if (Refuse) throw EDatabaseError("state refused");
  }
};

// The owner of an open data set's fields goes: the data set, its nested data
// set and their sources and links are closed without one handler, and hear
// of it from the message loop, or when the data set opens again first. The
// nested data set closes with its field, or, when a plain field goes alone,
// with its parent.
TEST_F(FreeingAFieldTest, AFieldFreedWithItsOwnerTellsLinksAndNestedDataSetsQuietly) {
  for (bool apart : {false, true}) {
    SCOPED_TRACE(apart ? "the plain field goes alone" : "the nested data set's field goes first");
    beforeCloses_ = afterCloses_ = 0;
    TADODataSet* orders = MakeTable(apart ? "Orders2" : "Orders", "OrderID:I;Lines:N");
    TFieldDefs& child = orders->FieldDefs().Find("Lines")->ChildDefs();
    child.Add("Item", ftString, 10);
    // An owner frees its components last made first.
    auto* fieldOwner = new TComponent(nullptr);
    auto* linesOwner = apart ? new TComponent(nullptr) : fieldOwner;
    orders->FieldDefs()[0]->CreateField(fieldOwner, orders);
    orders->FieldDefs()[1]->CreateField(linesOwner, orders);
    TStateWatch ordersLink, linesLink;
    auto* source = new TDataSource(Owner());
    source->SetDataSet(orders);
    source->OnStateChange = TNotifyEvent(&ordersLink, &TStateWatch::StateChanged);
    ordersLink.Refuse = linesLink.Refuse = false;
    ordersLink.SetDataSource(source);
    TMasterDataLink master(nullptr);
    master.SetFieldNames("OrderID");
    master.SetDataSource(source);
    Watch(orders);
    orders->Open();
    AddRows(orders, {{1}});
    TDataSet* lines = static_cast<TDataSetField*>(orders->FieldByName("Lines"))->NestedDataSet();
    Watch(lines);
    lines->Open();
    AddRows(lines, {{"bolt"}});
    auto* linesSource = new TDataSource(Owner());
    linesSource->SetDataSet(lines);
    linesLink.SetDataSource(linesSource);
    ordersLink.Changes = linesLink.Changes = 0;
    refuse_ = ordersLink.Refuse = linesLink.Refuse = true;

    fieldOwner->Free();
    EXPECT_FALSE(orders->Active());
    EXPECT_FALSE(lines->Active());
    EXPECT_EQ(source->State(), dsInactive);
    EXPECT_EQ(linesSource->State(), dsInactive);
    EXPECT_FALSE(ordersLink.Active());
    EXPECT_FALSE(linesLink.Active());
    EXPECT_TRUE(master.Fields().empty());  // the freed field is not held
    EXPECT_EQ(ordersLink.Changes + linesLink.Changes + beforeCloses_ + afterCloses_, 0);
    if (apart) linesOwner->Free();

    // Opened again, the links and the source hear of it on the normal path.
    refuse_ = ordersLink.Refuse = linesLink.Refuse = false;
    orders->Open();
    EXPECT_TRUE(ordersLink.Active());
    EXPECT_EQ(ordersLink.Changes, 2);  // the link's ActiveChanged and the source's OnStateChange
    EXPECT_EQ(orders->FieldByName("OrderID")->AsInteger(), 1);
    EXPECT_EQ(master.Fields(), std::vector<TField*>{orders->FieldByName("OrderID")});
    TDataSet* linesAgain = static_cast<TDataSetField*>(orders->FieldByName("Lines"))->NestedDataSet();
    linesAgain->Open();
    EXPECT_EQ(linesAgain->FieldByName("Item")->AsString(), "bolt");
  }
}

}  // namespace
