/*
 * Binds the lookup grid to a data set. The grid builds its columns and data controller from the DB
 * classes here. Each column's field name and field live in the data controller under the column's
 * index, and the column only forwards to it. Whenever the grid's data changes, each column's
 * default-values provider is rebound to its field. In grid mode over a sequenced data set, the
 * vertical scroll bar maps to the data set's 1-based record numbers, and moving the thumb moves
 * the data set's record.
 */
#include "suite/data/cxLookupDBGrid.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "suite/data/cxDBDataUtils.h"
#include "suite/data/cxLookupGridViewInfo.h"
#include "suite/editors/cxEditRegisteredRepositoryItems.h"
#include "suite/foundation/cxLookAndFeels.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TcxLookupGridDBDataController, TcxDBDataController)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxLookupDBGridDefaultValuesProvider, TcxCustomDBEditDefaultValuesProvider)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxLookupDBGridColumn, TcxLookupGridColumn)
VXN_IMPLEMENT_CLASS(TcxLookupDBGridColumns, TcxLookupGridColumns)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomLookupDBGrid, TcxCustomLookupGrid)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxLookupDBGrid, TcxCustomLookupDBGrid)

VXN_PUBLISH(TcxLookupGridDBDataController) {
  P.Event("OnCompare", static_cast<TcxDataControllerCompareEvent TcxLookupGridDBDataController::*>(
                           &TcxLookupGridDBDataController::OnCompare));
}

VXN_PUBLISH(TcxLookupDBGridColumn) {
  P.Property("FieldName", &TcxLookupDBGridColumn::FieldName, &TcxLookupDBGridColumn::SetFieldName);
}

VXN_PUBLISH(TcxLookupDBGrid) {
  using G = TcxLookupDBGrid;
  // The published Color is redeclared with clWindow as its default value.
  P.Redeclare("Color").Default(static_cast<Int64>(clWindow));
  // Setting Columns copies the given collection through Assign; the grid keeps its own column
  // objects.
  P.Property("Columns", &G::DBColumns, &G::SetColumns);
  P.Property("Options", &G::Options, &G::SetOptions);
  P.Property("LookAndFeel", &G::LookAndFeel, &G::SetLookAndFeel);
  // DataSource and KeyFieldNames are held only by the data controller; the grid's accessors
  // forward to it.
  P.Property("DataSource", &G::DataSource, &G::SetDataSource);
  P.Property("KeyFieldNames", &G::KeyFieldNames, &G::SetKeyFieldNames);
}

// --- the data controller ---------------------------------------------------------------------------

void TcxLookupGridDBDataController::Construct() {
  // The base construction runs first, so the two settings below override whatever it set.
  TcxDBDataController::Construct();
  DataModeController()->SetSyncMode(false);
  DataModeController()->InsertSynchronization = false;
}

TcxCustomLookupDBGrid* TcxLookupGridDBDataController::Grid() const {
  // nullptr when the owner is not a lookup DB grid; GridModeScrollHook checks for that.
  return dynamic_cast<TcxCustomLookupDBGrid*>(Owner());
}

// Controller item index and column index coincide, so column AIndex is item AIndex. The columns'
// FieldName, SetFieldName and Field rely on this when they pass Index().
TObject* TcxLookupGridDBDataController::GetItem(Integer AIndex) { return Grid()->Columns()->Items(AIndex); }

void TcxLookupGridDBDataController::GridModeScrollHook() {
  if (TcxCustomLookupDBGrid* grid = Grid()) grid->RecalcScrollBars();
}

// --- the provider ------------------------------------------------------------------------------------

bool TcxLookupDBGridDefaultValuesProvider::DefinesDisplayFormat(bool) {
  // False when the owner is not a lookup grid column or that column has no grid; otherwise the
  // controller's stored-text flag for the column's index decides.
  auto* column = dynamic_cast<TcxLookupGridColumn*>(GetOwner());
  TcxCustomLookupGrid* grid = column ? column->Grid() : nullptr;
  return grid && grid->DataController()->GetItemTextStored(column->Index());
}

// --- the column --------------------------------------------------------------------------------------

TcxLookupDBGridColumn::TcxLookupDBGridColumn(TCollection* Collection) : TcxLookupGridColumn(Collection) {
  // Virtual calls made during a base constructor resolve to base overrides, so the provider is
  // recreated here, where DefaultValuesProviderClass yields TcxLookupDBGridDefaultValuesProvider.
  RecreateDefaultValuesProvider();
}

TcxCustomLookupDBGrid* TcxLookupDBGridColumn::DBGrid() const {
  return dynamic_cast<TcxCustomLookupDBGrid*>(Grid());
}

void TcxLookupDBGridColumn::Assign(TPersistent* Source) {
  // Only a DB column source carries a field name; it is written into this column's controller slot
  // before the base copy runs.
  if (auto* source = dynamic_cast<TcxLookupDBGridColumn*>(Source)) SetFieldName(source->FieldName());
  TcxLookupGridColumn::Assign(Source);
}

TClass TcxLookupDBGridColumn::DefaultValuesProviderClass() {
  return TcxLookupDBGridDefaultValuesProvider::StaticClass();
}

std::string TcxLookupDBGridColumn::FieldName() {
  TcxCustomLookupDBGrid* grid = DBGrid();
  // The field name is stored by the data controller under the column's index, not in the column; a
  // column without a grid has the empty name.
  return grid ? grid->DBDataController()->DataFieldName(Index()) : std::string();
}

void TcxLookupDBGridColumn::SetFieldName(const std::string& Value) {
  // Without a grid the value is dropped, since there is no controller to hold it.
  if (TcxCustomLookupDBGrid* grid = DBGrid()) grid->DBDataController()->SetDataFieldName(Index(), Value);
}

TField* TcxLookupDBGridColumn::Field() {
  TcxCustomLookupDBGrid* grid = DBGrid();
  return grid ? grid->DBDataController()->ItemField(Index()) : nullptr;
}

std::string TcxLookupDBGridColumn::FallbackCaption() {
  if (TField* field = Field()) return field->DisplayName();
  return FieldName();
}

TcxEditRepositoryItem* TcxLookupDBGridColumn::DefaultRepositoryItem() {
  TcxEditDBRegisteredRepositoryItems* registry = GetDefaultEditDBRepositoryItems();
  // nullptr when no DB repository registry exists; Field() may be nullptr here and is passed as it
  // is.
  return registry ? registry->ItemForField(Field()) : nullptr;
}

Integer TcxLookupDBGridColumn::DefaultWidth() {
  TField* field = Field();
  TcxCustomLookupGrid* grid = Grid();
  // Without a field or a grid the base width is used.
  if (!field || !grid) return TcxLookupGridColumn::DefaultWidth();
  TcxCanvas* canvas = grid->Painter()->DrawingCanvas();
  canvas->AssignFont(ColumnFont());
  // The canvas takes the column font first so the measurement matches the cells. With "0" at 7
  // pixels and DisplayWidth 10 the width is 7 * 10 + 4 = 74.
  Integer width = canvas->MeasureTextWidth("0") * field->DisplayWidth() + 4;
  // With the header shown, the header width needed for the caption in the header font wins if it
  // is larger; ApplyMinWidth then adjusts the result in place.
  if (grid->Options()->ShowHeader())
    width = std::max(width, grid->Painter()->LookAndFeelPainter()->HeaderWidthForText(
                                canvas, cxBordersAll, Caption(), grid->ViewInfo()->HeaderFont()));
  ApplyMinWidth(width);
  return width;
}

void TcxLookupDBGridColumn::BindProviderToField() {
  // Only a provider of the DB kind can watch a field; the column's current field, possibly
  // nullptr, is passed.
  if (auto* provider = dynamic_cast<TcxCustomDBEditDefaultValuesProvider*>(DefaultValuesProvider()))
    provider->WatchField(Field());
}

// --- the columns -------------------------------------------------------------------------------------

TcxLookupDBGridColumn* TcxLookupDBGridColumns::ColumnByFieldName(const std::string& AFieldName) const {
  // Linear scan from index 0 using AnsiCompareText, so "Name" matches "NAME" and the lowest index
  // wins among duplicates.
  for (Integer i = 0; i < Count(); ++i)
    if (AnsiCompareText(Columns(i)->FieldName(), AFieldName) == 0) return Columns(i);
  return nullptr;
}

// --- the grid ----------------------------------------------------------------------------------------

TcxCustomLookupDBGrid::TcxCustomLookupDBGrid(TComponent* AOwner) : TcxCustomLookupGrid(AOwner) {
  // Virtual calls in the base constructor resolve to base overrides, so columns and data
  // controller are rebuilt here to pick up the DB column, columns and controller classes.
  RecreateColumnsAndDataController();
}

std::unique_ptr<TcxLookupGridColumns> TcxCustomLookupDBGrid::CreateColumns() {
  // The collection makes ColumnClass items, which is what lets AddColumn and Columns static_cast
  // items to TcxLookupDBGridColumn.
  return std::make_unique<TcxLookupDBGridColumns>(this, ColumnClass());
}

// Mended: the grid's lock ends after the columns are made, so that an error
// of the handlers its pass reaches gets to the caller; an error while making
// them ends it quietly.
void TcxCustomLookupDBGrid::CreateColumnsForFields(TStrings* AFieldNames) {
  auto lock = LockChangesForScope();
  // Each column is added and then named. With "ID" and "Name", columns get those names in order; a
  // repeated name gives a second column of the same field.
  for (Integer i = 0; i < AFieldNames->Count(); ++i) DBColumns()->AddColumn()->SetFieldName(AFieldNames->Strings(i));
  lock.Close();
}

void TcxCustomLookupDBGrid::SetColumnsFromFieldNames(const std::string& AFieldNames) {
  // One lock spans both the clearing and the nested lock of CreateColumnsForFields, so clearing
  // and re-creation end together at Close.
  auto lock = LockChangesForScope();
  Columns()->Clear();
  TStringList names;
  SplitFieldNames(AFieldNames, &names);
  CreateColumnsForFields(&names);
  lock.Close();
}

void TcxCustomLookupDBGrid::DataChanged() {
  // Providers are rebound before the base handling, so they already watch the data set's current
  // fields when it runs.
  for (Integer i = 0; i < DBColumns()->Count(); ++i) DBColumns()->Columns(i)->BindProviderToField();
  TcxCustomLookupGrid::DataChanged();
}

bool TcxCustomLookupDBGrid::ScrollsDataSet() {
  TcxLookupGridDBDataController* dc = DBDataController();
  // Both conditions are needed: grid mode alone does not give record numbers the scroll bar can
  // use.
  return dc->IsGridMode() && dc->IsDataSetSequenced();
}

void TcxCustomLookupDBGrid::InitScrollBarsParameters() {
  if (!ScrollsDataSet()) {
    TcxCustomLookupGrid::InitScrollBarsParameters();
    return;
  }
  TcxLookupGridDBDataController* dc = DBDataController();
  const Integer page = ViewInfo()->VisibleRowCount();
  // Range 0 to RecordCount + page - 2 with page size page puts the last thumb position at
  // RecordCount - 1. With 100 records and 10 visible rows this gives max 108, page 10 and highest
  // position 99, which is record 100.
  SetScrollBarInfo(sbVertical, 0, dc->DataSetRecordCount() + page - 2, 1, page, dc->DataSetRecNo() - 1, true, true);
}

void TcxCustomLookupDBGrid::ScrollContent(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) {
  // Horizontal scrolling, and vertical scrolling outside data-set mode, keep the base behavior.
  if (AKind != sbVertical || !ScrollsDataSet()) {
    TcxCustomLookupGrid::ScrollContent(AKind, ACode, APosition);
    return;
  }
  TcxLookupGridDBDataController* dc = DBDataController();
  switch (ACode) {
    case scLineUp:
    // Line codes move focus one row and page codes one page, downward for the Down variants.
    case scLineDown: MoveFocus(ACode == scLineDown); break;
    case scPageUp:
    case scPageDown: PageFocus(ACode == scPageDown); break;
    // Thumb positions are 0-based and record numbers 1-based, so position 0 goes to record 1.
    case scPosition: dc->SetDataSetRecNo(APosition + 1); break;
    default: break;
  }
  // For every code, including ignored ones, the position is reread from the data set, so the thumb
  // shows where the data set actually is.
  APosition = dc->DataSetRecNo() - 1;
}

void RegisterLookupDBGridClasses() {
  RegisterClasses({TcxLookupGridDBDataController::StaticClass(), TcxLookupDBGridDefaultValuesProvider::StaticClass(),
                   TcxLookupDBGridColumn::StaticClass(), TcxLookupDBGridColumns::StaticClass(),
                   TcxCustomLookupDBGrid::StaticClass(), TcxLookupDBGrid::StaticClass()});
}
