// Tables for the data-set binding's tests: an owner that frees what a test
// made and a builder of in-memory tables and queries from field definitions.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/ADODataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/FieldDefs.h"
#include "platform/db/Query.h"
#include "platform/rtl/Resources.h"
#include "suite/data/DataStartup.h"
#include "suite/data/cxDBData.h"
#include "tests/suite/data/DataControllerFixture.h"

namespace data_test {

struct TFieldSpec {
  std::string Name;
  TFieldType Type;
  Integer Size = 0;
};

class TDBTables {
 public:
  TDBTables() : FOwner(new TComponent(nullptr)) { InitializeData(); }
  ~TDBTables() { FOwner->Free(); }
  TDBTables(const TDBTables&) = delete;
  TDBTables& operator=(const TDBTables&) = delete;

  TComponent* Owner() const { return FOwner; }

  // An open table (or query) of the fields holding the rows.
  template <typename T = TADODataSet>
  T* Table(const std::vector<TFieldSpec>& AFields, const std::vector<std::vector<Variant>>& ARows = {}) {
    T* table = ClosedTable<T>(AFields);
    table->Open();
    for (const auto& row : ARows) table->AppendRecord(row);
    table->First();
    return table;
  }
  // A closed table of the definitions, without fields yet.
  template <typename T = TADODataSet>
  T* ClosedTable(const std::vector<TFieldSpec>& AFields) {
    auto* table = new T(FOwner);
    for (const TFieldSpec& field : AFields) table->FieldDefs().Add(field.Name, field.Type, field.Size);
    return table;
  }
  TDataSource* Source(TDataSet* ADataSet) {
    auto* source = new TDataSource(FOwner);
    source->SetDataSet(ADataSet);
    return source;
  }

 private:
  TComponent* FOwner;
};

// While it lives, every string-table text reads "<text>", so that a test
// sees which messages pass through the table.
struct TMarkedResourceTexts {
  TMarkedResourceTexts() {
    SetResourceStringHook([](Integer, const std::string& AText) { return "<" + AText + ">"; });
  }
  ~TMarkedResourceTexts() { SetResourceStringHook(nullptr); }
  TMarkedResourceTexts(const TMarkedResourceTexts&) = delete;
  TMarkedResourceTexts& operator=(const TMarkedResourceTexts&) = delete;
};

// A data-set controller whose items are columns named after data-set
// fields.
class TDBTestController : public TcxDBDataController {
 public:
  using TcxDBDataController::TcxDBDataController;
  TObject* GetItem(Integer AIndex) override { return Columns.at(static_cast<size_t>(AIndex)).get(); }
  std::string GetItemDisplayName(TObject* AItem) override { return static_cast<TColumn*>(AItem)->Caption; }

  // A column showing the data-set field(s) of the name; answers its index.
  Integer AddColumn(const std::string& AFieldName) {
    Columns.push_back(std::make_unique<TColumn>(AFieldName));
    AddItem(Columns.back().get());
    const Integer index = static_cast<Integer>(Columns.size()) - 1;
    SetDataFieldName(index, AFieldName);
    return index;
  }
  TcxDBDataField* DBField(Integer AItemIndex) { return static_cast<TcxDBDataField*>(GetItemField(AItemIndex)); }
  // The values of a column, row by row.
  std::vector<Variant> Values(Integer AItemIndex) {
    std::vector<Variant> values;
    for (Integer i = 0; i < GetRowCount(); ++i) values.push_back(GetValue(GetRowInfo(i).RecordIndex, AItemIndex));
    return values;
  }
  Variant FocusedValue(Integer AItemIndex) {
    const Integer record = GetFocusedRecordIndex();
    return record < 0 ? Variant() : GetValue(record, AItemIndex);
  }
  void LoadData() override {
    ++Loads;
    TcxDBDataController::LoadData();
  }
  int Loads = 0;
  std::vector<std::unique_ptr<TColumn>> Columns;
};

}  // namespace data_test
