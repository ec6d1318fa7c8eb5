// The lookup editor over data sets, through the lookup combo box: keys of
// one or two fields, grid mode with its key-text cache, a list defined by a
// lookup field, circular links refused, and data-set errors of a search
// reaching the caller. Our renderer, headless.
#include "suite/data/cxDBLookupEdit.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/suite/data/LookupComboFixture.h"

using namespace data_test;

namespace {

void ExpectDatabaseError(const std::function<void()>& AAction, const std::string& AMessage) {
  try {
    AAction();
    ADD_FAILURE() << "no error, expected: " << AMessage;
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message, AMessage);
  }
}

TEST_F(LookupComboTest, KeysOfOneAndOfTwoFields) {
  ListCustomers();
  EXPECT_TRUE(VarIsNull(Props()->EmptyKeyValue()));
  combo->SetEditValue(2);
  EXPECT_EQ(Text(), "Bob");
  // A key the list does not hold shows no text.
  combo->SetEditValue(9);
  EXPECT_EQ(Text(), "");

  Props()->SetKeyFieldNames("ID;Region");
  const Variant empty = Props()->EmptyKeyValue();
  ASSERT_TRUE(VarIsArray(empty));
  EXPECT_EQ(VarArrayHighBound(empty, 1), 1);
  EXPECT_TRUE(VarIsNull(VarArrayGet(empty, {0})) && VarIsNull(VarArrayGet(empty, {1})));
  combo->SetEditValue(VarArrayOf({3, "N"}));
  EXPECT_EQ(Text(), "Bea");
  combo->SetEditValue(VarArrayOf({3, "S"}));
  EXPECT_EQ(Text(), "");
  // Typed text gives the row's key; a text that names no row, the empty key.
  Focus(combo);
  combo->SelectWholeText();
  Type("ci");
  Focus(other);
  const Variant key = combo->EditValue();
  ASSERT_TRUE(VarIsArray(key));
  EXPECT_EQ(VarArrayGet(key, {0}), Variant(4));
  EXPECT_EQ(VarArrayGet(key, {1}), Variant("E"));
  Props()->SetDropDownListStyle(lsEditList);
  Focus(combo);
  combo->SelectWholeText();
  Type("zz");
  Focus(other);
  ASSERT_TRUE(VarIsArray(combo->EditValue()));
  EXPECT_TRUE(VarIsNull(VarArrayGet(combo->EditValue(), {0})));
}

TEST_F(LookupComboTest, GridModeSearchesTheDataSetAndCachesTexts) {
  ListCustomers();
  Props()->SetGridMode(true);
  ASSERT_TRUE(List()->IsGridMode());
  EXPECT_FALSE(Props()->UsesIncrementalFiltering());
  // Typing in the open list searches without filtering.
  Focus(combo);
  Press(win::VK_F4);
  ASSERT_TRUE(combo->IsPopupShown());
  Type("b");
  EXPECT_EQ(Text(), "Bob");
  EXPECT_EQ(List()->GetRecordListCount(), 4);
  EXPECT_FALSE(List()->HasIncrementalFilter());
  EXPECT_EQ(customers->FieldByName("Name")->AsString(), "Bob");
  Press(win::VK_RETURN);
  EXPECT_EQ(combo->EditValue(), Variant(2));
  // A key's text is read once and then kept.
  TcxLookupList* cache = Props()->LookupList();
  const Integer cached = cache->Count();
  EXPECT_EQ(Props()->DisplayTextOfKey(3), "Bea");
  EXPECT_EQ(Props()->DisplayTextOfKey(9), "");
  EXPECT_EQ(cache->Count(), cached + 2);
  Integer at = 0;
  ASSERT_TRUE(cache->FindLookupValue(3, at));
  // The list data set edited elsewhere: the editor showing its text does
  // not move its cursor, so the edit stays with its record.
  customers->Locate("ID", 3, {});
  customers->Edit();
  customers->FieldByName("Name")->SetAsString("Bee");
  customers->Post();
  EXPECT_EQ(customers->Lookup("ID", 3, "Name"), Variant("Bee"));
  EXPECT_EQ(customers->Lookup("ID", 2, "Name"), Variant("Bob"));
  EXPECT_EQ(Text(), "Bob");
  // A change of the properties empties the cache.
  Props()->SetDropDownRows(5);
  EXPECT_FALSE(cache->FindLookupValue(3, at));
  EXPECT_EQ(Props()->DisplayTextOfKey(3), "Bee");
  Props()->SetGridMode(false);
  EXPECT_FALSE(List()->IsGridMode());
  EXPECT_EQ(Props()->LookupList(), nullptr);
}

TEST_F(LookupComboTest, ALookupFieldDefinesTheList) {
  TField* customer = EditLookupField();
  EXPECT_TRUE(Props()->HasLookupField());
  EXPECT_EQ(List()->DataSet(), customers);
  EXPECT_EQ(Props()->KeyFieldNames(), "ID");
  EXPECT_EQ(Props()->ListFieldNames(), "Name");
  EXPECT_EQ(Props()->ListFieldIndex(), 0);
  EXPECT_EQ(Props()->ListSource(), nullptr);
  EXPECT_EQ(Props()->EditValueSource(true), 2);
  EXPECT_EQ(Props()->EditValueSource(false), 1);
  combo->SetEditValue(4);
  EXPECT_EQ(Text(), "Cid");
  // The list's settings may not be set by hand any more.
  const std::string defined = "Property already defined by lookup field";
  ExpectDatabaseError([&] { Props()->SetKeyFieldNames("Name"); }, defined);
  ExpectDatabaseError([&] { Props()->SetListFieldIndex(0); }, defined);
  ExpectDatabaseError([&] { Props()->SetListSource(customerSource); }, defined);
  EXPECT_EQ(Props()->KeyFieldNames(), "ID");
  // Without the field the list is the editor's own again.
  provider->WatchField(nullptr);
  Props()->NotifyChanged();
  EXPECT_FALSE(Props()->HasLookupField());
  Props()->SetKeyFieldNames("ID;Region");
  EXPECT_EQ(Props()->KeyFieldNames(), "ID;Region");
  (void)customer;
}

TEST_F(LookupComboTest, TheDataSetErrorsComeFromTheStringTable) {
  EditLookupField();
  TMarkedResourceTexts marked;
  ExpectDatabaseError([&] { Props()->SetKeyFieldNames("Name"); }, "<Property already defined by lookup field>");
  provider->WatchField(orders->FieldByName("CustID"));
  Props()->NotifyChanged();
  ExpectDatabaseError([&] { Props()->SetListSource(tables.Source(orders)); }, "<Circular datalinks are not allowed>");
}

TEST_F(LookupComboTest, CircularDataLinksAreRefused) {
  EditLookupField();
  provider->WatchField(orders->FieldByName("CustID"));
  Props()->NotifyChanged();
  ASSERT_FALSE(Props()->HasLookupField());
  const std::string circular = "Circular datalinks are not allowed";
  // The edited data set itself.
  ExpectDatabaseError([&] { Props()->SetListSource(tables.Source(orders)); }, circular);
  EXPECT_NE(Props()->ListSource() ? Props()->ListSource()->DataSet() : nullptr, orders);
  // A master of the edited data set.
  TADODataSet* regions = tables.Table({{"Region", ftString, 5}}, {{"N"}, {"S"}});
  TDataSource* regionSource = tables.Source(regions);
  orders->SetMasterSource(regionSource);
  ExpectDatabaseError([&] { Props()->SetListSource(regionSource); }, circular);
  // Any other data set is fine.
  Props()->SetListSource(customerSource);
  EXPECT_EQ(Props()->ListSource(), customerSource);
}

TEST_F(LookupComboTest, ADataSetErrorOfASearchReachesTheCaller) {
  ListCustomers();
  Props()->SetGridMode(true);
  customers->FailLocate = true;
  EXPECT_THROW(Props()->FindRecordByText(0, "b", true), EDatabaseError);
  EXPECT_THROW(Props()->DisplayTextOfKey(2), EDatabaseError);
  EXPECT_FALSE(List()->IsExternallyLocked());
  customers->FailLocate = false;
  // A text that does not convert to the field's type is no match.
  Props()->SetListFieldNames("ID");
  EXPECT_EQ(Props()->FindRecordByText(0, "x", false), -1);
  const Integer found = Props()->FindRecordByText(0, "3", false);
  EXPECT_EQ(found, List()->GetFocusedRecordIndex());
  EXPECT_EQ(customers->FieldByName("ID")->AsInteger(), 3);
}

}  // namespace
