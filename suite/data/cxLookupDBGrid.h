// The lookup grid bound to a data set: its data controller is a data-set
// controller fed by a data source, its columns name data-set fields, and in
// grid mode its scroll bar follows the data set's record number. The lookup
// combo box drops one down; it is also a control of its own.
#pragma once

#include <memory>
#include <string>

#include "suite/data/cxDBData.h"
#include "suite/data/cxDBEditDefaultValuesProvider.h"
#include "suite/data/cxLookupGrid.h"
#include "suite/data/cxLookupGridColumn.h"

class TcxCustomLookupDBGrid;
class TcxLookupDBGridColumn;

// The list's controller: the item of an index is the grid's column; it does
// not follow the data set's cursor or its inserts.
class TcxLookupGridDBDataController : public TcxDBDataController {
  VXN_DECLARE_CLASS(TcxLookupGridDBDataController)

 public:
  using TcxDBDataController::TcxDBDataController;

  void Construct() override;
  TObject* GetItem(Integer AIndex) override;
  // The data set scrolled in grid mode: the scroll bar follows.
  void GridModeScrollHook() override;
  TcxCustomLookupDBGrid* Grid() const;
};

class TcxLookupDBGridDefaultValuesProvider : public TcxCustomDBEditDefaultValuesProvider {
  VXN_DECLARE_CLASS(TcxLookupDBGridDefaultValuesProvider)

 public:
  using TcxCustomDBEditDefaultValuesProvider::TcxCustomDBEditDefaultValuesProvider;
  // Whether the grid's controller keeps a display text of the column.
  bool DefinesDisplayFormat(bool IncludeCurrency) override;
};

class TcxLookupDBGridColumn : public TcxLookupGridColumn {
  VXN_DECLARE_CLASS(TcxLookupDBGridColumn)

 public:
  explicit TcxLookupDBGridColumn(TCollection* Collection);

  void Assign(TPersistent* Source) override;
  TClass DefaultValuesProviderClass() override;
  // The field's display name, else the field name.
  std::string FallbackCaption() override;
  // The registered editor of the field's kind.
  TcxEditRepositoryItem* DefaultRepositoryItem() override;
  // DisplayWidth characters of "0", and room for the caption in the header.
  Integer DefaultWidth() override;
  // The provider watches the column's field.
  void BindProviderToField();

  std::string FieldName();
  void SetFieldName(const std::string& Value);
  TField* Field();
  TcxCustomLookupDBGrid* DBGrid() const;
};

class TcxLookupDBGridColumns : public TcxLookupGridColumns {
  VXN_DECLARE_CLASS(TcxLookupDBGridColumns)

 public:
  using TcxLookupGridColumns::TcxLookupGridColumns;

  TcxLookupDBGridColumn* AddColumn() { return static_cast<TcxLookupDBGridColumn*>(Add()); }
  TcxLookupDBGridColumn* Columns(Integer AIndex) const { return static_cast<TcxLookupDBGridColumn*>(Items(AIndex)); }
  // The first column of the field name (letter case ignored); nil when none.
  TcxLookupDBGridColumn* ColumnByFieldName(const std::string& AFieldName) const;
};

class TcxCustomLookupDBGrid : public TcxCustomLookupGrid {
  VXN_DECLARE_CLASS(TcxCustomLookupDBGrid)

 public:
  explicit TcxCustomLookupDBGrid(TComponent* AOwner);

  // One column per field name.
  virtual void CreateColumnsForFields(TStrings* AFieldNames);

  TClass ColumnClass() override { return TcxLookupDBGridColumn::StaticClass(); }
  TClass ColumnsClass() override { return TcxLookupDBGridColumns::StaticClass(); }
  std::unique_ptr<TcxLookupGridColumns> CreateColumns() override;
  TClass DataControllerClass() override { return TcxLookupGridDBDataController::StaticClass(); }
  void DataChanged() override;

  // The columns named by a ";"-separated list, in place of those there were.
  void SetColumnsFromFieldNames(const std::string& AFieldNames);
  TcxLookupDBGridColumns* DBColumns() const { return static_cast<TcxLookupDBGridColumns*>(Columns()); }
  void SetColumns(TcxLookupDBGridColumns* Value) { Columns()->Assign(Value); }
  TcxLookupGridDBDataController* DBDataController() const {
    return static_cast<TcxLookupGridDBDataController*>(DataController());
  }
  TDataSource* DataSource() const { return DBDataController()->DataSource(); }
  void SetDataSource(TDataSource* Value) { DBDataController()->SetDataSource(Value); }
  std::string KeyFieldNames() const { return DBDataController()->KeyFieldNames(); }
  void SetKeyFieldNames(const std::string& Value) { DBDataController()->SetKeyFieldNames(Value); }

 protected:
  // In grid mode over a data set that knows record numbers the scroll bar
  // stands for the data set's records.
  void InitScrollBarsParameters() override;
  void ScrollContent(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) override;

 private:
  bool ScrollsDataSet();
};

class TcxLookupDBGrid : public TcxCustomLookupDBGrid {
  VXN_DECLARE_CLASS(TcxLookupDBGrid)

 public:
  using TcxCustomLookupDBGrid::TcxCustomLookupDBGrid;
};

void RegisterLookupDBGridClasses();
