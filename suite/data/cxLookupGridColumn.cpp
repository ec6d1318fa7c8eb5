/*
 * Implements the lookup grid's columns, their collection, its options and the data controller
 * whose items are those columns. A column asks the grid's data controller, by its own index, for
 * its sort order and value type, and keeps caption, width, alignment, sorting and repository item
 * itself; each of those setters ends in Changed(false), which reaches TcxLookupGridColumns::Update
 * with the item and marks the grid's layout. Changes to the whole list, and every
 * BeginUpdate/EndUpdate bracket, also hold the grid's change lock, so the pending layout runs once
 * when the outermost lock ends. Two options are bits of the data controller's option set;
 * GridLines and ShowHeader mark the layout and raise OnOptionsChanged.
 */
#include "suite/data/cxLookupGridColumn.h"

#include "platform/rtl/LockScope.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/UpdateBracket.h"
#include "suite/data/cxLookupGrid.h"
#include "suite/data/cxLookupGridViewInfo.h"
#include "suite/editors/cxEditRegisteredRepositoryItems.h"
#include "suite/editors/cxTextEdit.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TcxLookupGridDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxLookupGridColumn, TCollectionItem)
VXN_IMPLEMENT_CLASS(TcxLookupGridColumns, TCollection)
VXN_IMPLEMENT_CLASS(TcxLookupGridOptions, TPersistent)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxLookupGridDataController, TcxDataController)

VXN_PUBLISH(TcxLookupGridColumn) {
  using C = TcxLookupGridColumn;
  // Caption and Width are streamed only once assigned, so a column still on FallbackCaption or
  // DefaultWidth keeps following those.
  P.Property("Caption", &C::Caption, &C::SetCaption).Stored(&C::IsCaptionStored);
  P.Property("Fixed", &C::Fixed, &C::SetFixed).Default(false);
  P.Property("HeaderAlignment", &C::HeaderAlignment, &C::SetHeaderAlignment).Default(taLeftJustify);
  // The default of 20 matches what the constructor and RestoreDefaults set.
  P.Property("MinWidth", &C::MinWidth, &C::SetMinWidth).Default(20);
  P.Property("Sorting", &C::Sorting, &C::SetSorting).Default(true);
  // SortOrder is not held by the column: it is read from and written to the data controller by the
  // column's index.
  P.Property("SortOrder", &C::SortOrder, &C::SetSortOrder).Default(soNone);
  P.Property("RepositoryItem", &C::RepositoryItem, &C::SetRepositoryItem);
  P.Property("Width", &C::Width, &C::SetWidth).Stored(&C::IsWidthStored);
}

VXN_PUBLISH(TcxLookupGridOptions) {
  using O = TcxLookupGridOptions;
  // Both read the data controller's option set, so without a grid they read false and writes to
  // them are dropped.
  P.Property("AnsiSort", &O::AnsiSort, &O::SetAnsiSort).Default(false);
  P.Property("CaseInsensitive", &O::CaseInsensitive, &O::SetCaseInsensitive).Default(false);
  P.Property("ColumnSorting", &O::ColumnSorting, &O::SetColumnSorting).Default(true);
  P.Property("GridLines", &O::GridLines, &O::SetGridLines).Default(glBoth);
  P.Property("RowSelect", &O::RowSelect, &O::SetRowSelect).Default(true);
  P.Property("ShowHeader", &O::ShowHeader, &O::SetShowHeader).Default(true);
}

VXN_PUBLISH(TcxLookupGridDataController) {
  // The cast fixes the member pointer to the TcxDataControllerCompareEvent type, as a member of
  // TcxLookupGridDataController.
  P.Event("OnCompare", static_cast<TcxDataControllerCompareEvent TcxLookupGridDataController::*>(&TcxLookupGridDataController::OnCompare));
}

// --- the provider -----------------------------------------------------------------------------------------

bool TcxLookupGridDefaultValuesProvider::DefinesDisplayFormat(bool) {
  // The provider's owner is the column that made it; a column outside a grid's collection gets
  // false.
  auto* column = dynamic_cast<TcxLookupGridColumn*>(GetOwner());
  TcxCustomLookupGrid* grid = column ? column->Grid() : nullptr;
  return grid && grid->DataController()->GetItemTextStored(column->Index());
}

// --- the column -------------------------------------------------------------------------------------------

TcxLookupGridColumn::TcxLookupGridColumn(TCollection* Collection) : TCollectionItem(Collection) {
  // Outside a grid's collection the column gets only its provider; its fields keep their in-class
  // defaults, the same values set below.
  TcxCustomLookupGrid* grid = Grid();
  if (!grid) {
    RecreateDefaultValuesProvider();
    return;
  }
  // Inside the lock, ColumnChanged's layout mark and ItemAdded fold into one pass when the lock is
  // closed.
  auto lock = grid->LockChangesForScope();
  RecreateDefaultValuesProvider();
  FMinWidth = 20;
  FSorting = true;
  ColumnChanged();
  // The guard is armed only after ItemAdded returns, so ItemRemoved only undoes an ItemAdded that
  // completed.
  grid->ItemAdded(this);
  // Mended: the lock ends here, so that an error of the handlers that the
  // grid's pass reaches gets to the caller; the column is then not made, and
  // the data controller lets go of it.
  ScopeExit forget([this, grid] { grid->ItemRemoved(this); });
  lock.Close();
  // After a successful Close the column stays known to the grid.
  forget.Dismiss();
}

// Mended: a column that goes runs no pass and no layout of the grid: it
// leaves the data controller and its list quietly, and the list's notice
// (Delete, Clear) brings the grid up to date in the normal path.
TcxLookupGridColumn::~TcxLookupGridColumn() {
  TcxCustomLookupGrid* grid = Grid();
  const bool lock = grid && grid->DataController();
  // The lock holds back the marks that ItemRemoved and leaving the list may raise; it ends quietly
  // below, so they wait for the next unlock.
  if (lock) grid->LockChanges();
  if (grid) grid->ItemRemoved(this);
  // The column stops listening before the pointer is dropped, so the repository item no longer
  // calls back into it.
  if (FRepositoryItem) FRepositoryItem->RemoveListener(this);
  FRepositoryItem = nullptr;
  FInternalRepositoryItem.reset();
  FDefaultValuesProvider.reset();
  LeaveCollectionQuietly();
  if (lock) grid->UnlockChangesQuiet();
}

void TcxLookupGridColumn::RecreateDefaultValuesProvider() {
  // Made through the class reference, as a descendant's column may name a
  // provider of its own.
  TClass providerClass = DefaultValuesProviderClass();
  // The class must exist, descend from the provider base and have a factory taking an owner;
  // otherwise EInvalidCast is thrown and any earlier provider stays in place.
  if (!providerClass || !providerClass->InheritsFrom(TcxCustomEditDefaultValuesProvider::StaticClass()) ||
      !providerClass->OwnerFactory)
    throw EInvalidCast("Invalid class typecast");
  FDefaultValuesProvider.reset(static_cast<TcxCustomEditDefaultValuesProvider*>(providerClass->OwnerFactory(this)));
}

TcxCustomLookupGrid* TcxLookupGridColumn::Grid() const {
  // The collection may be absent or of another kind; then every getter that needs the grid returns
  // its neutral value.
  auto* columns = dynamic_cast<TcxLookupGridColumns*>(Collection());
  return columns ? columns->Grid() : nullptr;
}

void TcxLookupGridColumn::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxLookupGridColumn*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  auto copy = [this, source] {
    // RestoreDefaults first clears both assigned flags and resets MinWidth to 20, so a caption or
    // width the source never assigned stays unassigned here and follows the fallbacks.
    RestoreDefaults();
    if (source->FIsCaptionAssigned) SetCaption(source->Caption());
    SetHeaderAlignment(source->HeaderAlignment());
    SetMinWidth(source->MinWidth());
    SetFixed(source->Fixed());
    SetSorting(source->Sorting());
    SetSortOrder(source->SortOrder());
    SetRepositoryItem(source->RepositoryItem());
    if (source->FIsWidthAssigned) SetWidth(source->Width());
  };
  // Mended: the update ends after the copy, where an error of the grid's
  // handlers reaches the caller.
  if (auto* columns = dynamic_cast<TcxLookupGridColumns*>(Collection()))
    InUpdate(*columns, copy);
  else
    copy();
}

void TcxLookupGridColumn::SetIndex(Integer Value) {
  // The base moves the item in the list; the data controller then renumbers its items so the item
  // index equals the column index again.
  TCollectionItem::SetIndex(Value);
  if (TcxCustomLookupGrid* grid = Grid()) grid->DataController()->UpdateItemIndexes();
}

void TcxLookupGridColumn::ApplyMinWidth(Integer& AWidth) {
  // Example: with MinWidth 20, SetWidth(5) stores 20.
  if (AWidth < FMinWidth) AWidth = FMinWidth;
}

TClass TcxLookupGridColumn::DefaultValuesProviderClass() { return TcxLookupGridDefaultValuesProvider::StaticClass(); }

TcxValueTypeClass TcxLookupGridColumn::ItemValueTypeClass() {
  TcxCustomLookupGrid* grid = Grid();
  return grid ? grid->DataController()->GetItemValueTypeClass(Index()) : nullptr;
}

void TcxLookupGridColumn::AssignItemValueTypeClass(TcxValueTypeClass AValue) {
  if (TcxCustomLookupGrid* grid = Grid()) grid->DataController()->ChangeValueTypeClass(Index(), AValue);
}

// Only used when the column names no repository item of its own.
TcxEditRepositoryItem* TcxLookupGridColumn::DefaultRepositoryItem() {
  // The first registered default editor, whatever the column's value type.
  TcxEditDataRegisteredRepositoryItems* registry = GetDefaultEditDataRepositoryItems();
  return registry ? registry->FirstDefaultItem() : nullptr;
}

TFont* TcxLookupGridColumn::ColumnFont() {
  TcxCustomLookupGrid* grid = Grid();
  return grid ? grid->ViewInfo()->ContentFont() : nullptr;
}

TcxEditRepositoryItem* TcxLookupGridColumn::FallbackRepositoryItem() {
  if (TcxEditRepositoryItem* item = DefaultRepositoryItem()) return item;
  // Made lazily, with no owner, kept by the column until it is destroyed and reused by every later
  // call.
  if (!FInternalRepositoryItem) FInternalRepositoryItem.reset(new TcxEditRepositoryTextItem(nullptr));
  return FInternalRepositoryItem.get();
}

TcxEditRepositoryItem* TcxLookupGridColumn::ActiveRepositoryItem() {
  return FRepositoryItem ? FRepositoryItem : FallbackRepositoryItem();
}

// False for a column outside a collection; with three columns only index 2 is last.
bool TcxLookupGridColumn::IsLast() { return Collection() && Index() == Collection()->Count() - 1; }

void TcxLookupGridColumn::RestoreDefaults() {
  // Only the flags, alignment, minimum width, fixed and sorting are reset; the caption text, width
  // value, repository item and sort order are left, and Caption() and Width() fall back while the
  // flags are clear.
  FIsCaptionAssigned = false;
  FIsWidthAssigned = false;
  FHeaderAlignment = taLeftJustify;
  FMinWidth = 20;
  FFixed = false;
  FSorting = true;
  ColumnChanged();
}

std::string TcxLookupGridColumn::Caption() { return FIsCaptionAssigned ? FCaption : FallbackCaption(); }

void TcxLookupGridColumn::SetCaption(const std::string& Value) {
  FCaption = Value;
  FIsCaptionAssigned = true;
  ColumnChanged();
}

void TcxLookupGridColumn::SetFixed(bool Value) {
  if (Value == FFixed) return;
  FFixed = Value;
  ColumnChanged();
}

void TcxLookupGridColumn::SetHeaderAlignment(TAlignment Value) {
  if (Value == FHeaderAlignment) return;
  FHeaderAlignment = Value;
  ColumnChanged();
}

void TcxLookupGridColumn::SetMinWidth(Integer Value) {
  // A negative minimum becomes 0. Raising it above the current width assigns the width: a default
  // width of 64 with SetMinWidth(80) stores width 80 as assigned, so it is streamed; lowering the
  // minimum never shrinks the width.
  if (Value < 0) Value = 0;
  if (Value == FMinWidth) return;
  FMinWidth = Value;
  if (Width() < Value) {
    FWidth = Value;
    FIsWidthAssigned = true;
  }
  ColumnChanged();
}

void TcxLookupGridColumn::SetSorting(bool Value) {
  if (Value == FSorting) return;
  FSorting = Value;
  ColumnChanged();
}

// Read from the data controller on each call; soNone without a grid.
TcxDataSortOrder TcxLookupGridColumn::SortOrder() {
  TcxCustomLookupGrid* grid = Grid();
  return grid ? grid->DataController()->GetItemSortOrder(Index()) : soNone;
}

void TcxLookupGridColumn::SetSortOrder(TcxDataSortOrder Value) {
  // Without a grid nothing is kept; the column raises no change notice of its own here.
  if (TcxCustomLookupGrid* grid = Grid()) grid->DataController()->ChangeItemSortOrder(Index(), Value);
}

void TcxLookupGridColumn::SetRepositoryItem(TcxEditRepositoryItem* Value) {
  // Returning early on the same item keeps the listener from being added twice.
  if (Value == FRepositoryItem) return;
  if (FRepositoryItem) FRepositoryItem->RemoveListener(this);
  FRepositoryItem = Value;
  if (FRepositoryItem) FRepositoryItem->AddListener(this);
  ColumnChanged();
}

// An unassigned width follows DefaultWidth, 64 in this class.
Integer TcxLookupGridColumn::Width() { return FIsWidthAssigned ? FWidth : DefaultWidth(); }

void TcxLookupGridColumn::SetWidth(Integer Value) {
  // No equality check: even the same value marks the width assigned and raises a change notice.
  ApplyMinWidth(Value);
  FWidth = Value;
  FIsWidthAssigned = true;
  ColumnChanged();
}

void TcxLookupGridColumn::ItemRemoved(TcxEditRepositoryItem* Sender) {
  // The column goes back to FallbackRepositoryItem through ActiveRepositoryItem.
  if (Sender == FRepositoryItem) SetRepositoryItem(nullptr);
}

void TcxLookupGridColumn::PropertiesChanged(TcxEditRepositoryItem*) { ColumnChanged(); }

// --- the collection ---------------------------------------------------------------------------------------

TcxLookupGridColumns::TcxLookupGridColumns(TcxCustomLookupGrid* AGrid, TClass AColumnClass)
    : TCollection(AColumnClass), FGrid(AGrid) {}

// Mended: the update ends after the column is made, where an error of the
// grid's handlers reaches the caller.
TcxLookupGridColumn* TcxLookupGridColumns::Add() {
  TcxLookupGridColumn* column = nullptr;
  // The cast holds because the collection was made with the column class the grid gives,
  // TcxLookupGridColumn or a descendant.
  InUpdate(*this, [this, &column] { column = static_cast<TcxLookupGridColumn*>(TCollection::Add()); });
  return column;
}

// A column changed: the grid lays itself out. The list changed (a column
// came, went or moved): the grid's lock, taken and ended here, also runs
// what a column that went left waiting (the data controller's pass).
void TcxLookupGridColumns::Update(TCollectionItem* Item) {
  // Notices arriving while the grid is being destroyed or loaded are dropped.
  if (!FGrid || FGrid->IsGridDestroying() || FGrid->ComponentState().Contains(csLoading)) return;
  if (Item) {
    FGrid->MarkChanged(cxLookupGridLayoutChanged);
    return;
  }
  // Without an item the list itself changed; the lock taken and closed here makes this notice run
  // the pending pass at once unless an outer lock is held.
  auto lock = FGrid->LockChangesForScope();
  FGrid->MarkChanged(cxLookupGridLayoutChanged);
  lock.Close();
}

void TcxLookupGridColumns::BeginUpdate() {
  // The lock is taken before the base bracket; CancelUpdate releases them in the reverse order.
  if (FGrid && !FGrid->IsGridDestroying()) FGrid->LockChanges();
  TCollection::BeginUpdate();
}

void TcxLookupGridColumns::EndUpdate() {
  const bool unlock = FGrid && !FGrid->IsGridDestroying();
  // If the base EndUpdate throws, the lock is ended quietly so the grid's lock count stays
  // balanced; on success Close runs the pass.
  LockScope lock([this, unlock] { if (unlock) FGrid->UnlockChanges(); },
                       [this, unlock] { if (unlock) FGrid->UnlockChangesQuiet(); });
  TCollection::EndUpdate();
  lock.Close();
}

void TcxLookupGridColumns::CancelUpdate() {
  TCollection::CancelUpdate();
  // The pending pass and layout are not run here; they wait for the next end of a lock.
  if (FGrid && !FGrid->IsGridDestroying()) FGrid->UnlockChangesQuiet();
}

void TcxLookupGridColumns::RestoreDefaults() {
  InUpdate(*this, [this] {
    // Each column's notice only marks the layout; the bracket lets it run once.
    for (Integer i = 0; i < Count(); ++i) Items(i)->RestoreDefaults();
  });
}

// --- the options ------------------------------------------------------------------------------------------

void TcxLookupGridOptions::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxLookupGridOptions*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  auto copy = [this, source] {
    SetAnsiSort(source->AnsiSort());
    SetCaseInsensitive(source->CaseInsensitive());
    // Assigned directly: ColumnSorting has no side effects either way.
    FColumnSorting = source->ColumnSorting();
    SetGridLines(source->GridLines());
    SetRowSelect(source->RowSelect());
    SetShowHeader(source->ShowHeader());
  };
  // Without a grid, AnsiSort and CaseInsensitive cannot be kept and are lost.
  if (!FGrid) {
    copy();
    return;
  }
  // Mended: the grid's lock ends after the copy, where an error of its
  // handlers reaches the caller.
  auto lock = FGrid->LockChangesForScope();
  // Under the lock, the marks from GridLines and ShowHeader fold into one layout.
  copy();
  lock.Close();
}

void TcxLookupGridOptions::NotifyChanged() {
  // The value 1 is cxLookupGridLayoutChanged.
  if (FGrid) FGrid->MarkChanged(1);
  if (OnOptionsChanged) OnOptionsChanged(this);
}

void TcxLookupGridOptions::SetGridLines(TcxGridLines Value) {
  if (Value == FGridLines) return;
  FGridLines = Value;
  NotifyChanged();
}

void TcxLookupGridOptions::SetRowSelect(bool Value) {
  if (Value == FRowSelect) return;
  FRowSelect = Value;
  // Turning RowSelect on drops the focused column; this raises neither a layout mark nor
  // OnOptionsChanged.
  if (Value && FGrid) FGrid->FocusColumn(nullptr);
}

void TcxLookupGridOptions::SetShowHeader(bool Value) {
  if (Value == FShowHeader) return;
  FShowHeader = Value;
  NotifyChanged();
}

bool TcxLookupGridOptions::HasOption(TcxDataControllerOption AOption) const {
  return FGrid && FGrid->DataController()->Options().Contains(AOption);
}

void TcxLookupGridOptions::ChangeOption(TcxDataControllerOption AOption, bool AValue) {
  if (!FGrid) return;
  // The whole set is read, one bit changed and written back, so the other option bits stay as they
  // were.
  TcxDataControllerOptions options = FGrid->DataController()->Options();
  if (AValue)
    options += AOption;
  else
    options -= AOption;
  FGrid->DataController()->SetOptions(options);
}

// --- the data controller ----------------------------------------------------------------------------------

TcxCustomLookupGrid* TcxLookupGridDataController::Grid() const { return dynamic_cast<TcxCustomLookupGrid*>(Owner()); }

// The owner is taken to be the grid; the item of index i is column i.
TObject* TcxLookupGridDataController::GetItem(Integer AIndex) { return Grid()->Columns()->Items(AIndex); }

void RegisterLookupGridColumnClasses() {
  // Registration lets the streaming system create these classes by name.
  RegisterClasses({TcxLookupGridColumn::StaticClass(), TcxLookupGridDataController::StaticClass()});
}
