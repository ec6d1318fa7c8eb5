// A lookup combo box on a shown form over in-memory tables: a list of
// customers (ID, Region, Name, City) and, for the editors that edit a
// data-set field, an orders table with a lookup field "Customer" on it.
// Driven through the message loop. Our renderer, headless.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/StdFields.h"
#include "platform/win/Input.h"
#include "suite/data/cxDBEditDefaultValuesProvider.h"
#include "suite/data/cxDBLookupComboBox.h"
#include "tests/suite/data/DBDataFixture.h"
#include "tests/suite/data/EditorFormFixture.h"

namespace data_test {

// A table whose searches can be made to fail.
class TFailingTable : public TADODataSet {
 public:
  using TADODataSet::TADODataSet;
  bool Locate(std::string_view KeyFields, const Variant& KeyValues, TLocateOptions Options) override {
    if (FailLocate) DatabaseError("Locate failed");
    return TADODataSet::Locate(KeyFields, KeyValues, Options);
  }
  bool FailLocate = false;
};

class LookupComboTest : public EditorFormTest {
 protected:
  void SetUp() override {
    customers = tables.Table<TFailingTable>(
        {{"ID", ftInteger}, {"Region", ftString, 5}, {"Name", ftString, 10}, {"City", ftString, 12}},
        {{1, "N", "Ann", "Oslo"}, {2, "S", "Bob", "Rome"}, {3, "N", "Bea", "Riga"}, {4, "E", "Cid", "Kyiv"}});
    customerSource = tables.Source(customers);
    ShowForm();
  }
  void MakeEditor(TForm* AForm) override {
    combo = new TcxLookupComboBox(AForm);
    combo->SetParent(AForm);
    combo->SetLeft(10);
    combo->SetTop(10);
  }

  TcxLookupComboBoxProperties* Props() { return combo->LookupComboProperties(); }
  TcxCustomLookupEditLookupData* Data() { return combo->LookupEditData(); }
  TcxLookupGridDBDataController* List() { return Props()->Grid()->DBDataController(); }
  // The list over the customers, keyed by ID and showing the names.
  void ListCustomers(const std::string& AKeys = "ID", const std::string& AFields = "Name") {
    Props()->SetListSource(customerSource);
    Props()->SetKeyFieldNames(AKeys);
    Props()->SetListFieldNames(AFields);
  }
  // An orders table with a lookup field "Customer" over the customers; the
  // editor edits that field.
  TField* EditLookupField() {
    orders = tables.ClosedTable({{"OrderID", ftInteger}, {"CustID", ftInteger}});
    for (Integer i = 0; i < orders->FieldDefs().Count(); ++i)
      orders->FieldDefs()[i]->CreateField(tables.Owner(), orders);
    auto* customer = new TStringField(tables.Owner());
    customer->SetFieldName("Customer");
    customer->SetFieldKind(fkLookup);
    customer->SetKeyFields("CustID");
    customer->SetLookupDataSet(customers);
    customer->SetLookupKeyFields("ID");
    customer->SetLookupResultField("Name");
    customer->SetDataSet(orders);
    orders->Open();
    orders->AppendRecord({10, 2});
    provider = std::make_unique<TcxCustomDBEditDefaultValuesProvider>(nullptr);
    provider->WatchField(customer);
    Props()->SetDefaultValuesProvider(provider.get());
    return customer;
  }
  std::string Text() { return combo->CurrentDisplayText(); }

  TDBTables tables;
  TFailingTable* customers = nullptr;
  TDataSource* customerSource = nullptr;
  TADODataSet* orders = nullptr;
  std::unique_ptr<TcxCustomDBEditDefaultValuesProvider> provider;
  TcxLookupComboBox* combo = nullptr;
};

}  // namespace data_test
