// The columns and options of the lookup grid. A column is at the same time
// an item of the grid's data controller (its index is the item index): the
// values, texts and sort order live there, and the column keeps only what
// it looks like. The options hold the grid-wide switches; two of them are
// bits of the data controller's options.
#pragma once

#include <string>

#include "platform/forms/Graphics.h"
#include "platform/forms/StaticCtrls.h"
#include "platform/rtl/Components.h"
#include "platform/rtl/OwnedObject.h"
#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDataSorting.h"
#include "suite/data/cxValueTypes.h"
#include "suite/editors/cxEditDefaultValuesProvider.h"
#include "suite/editors/cxEditRepository.h"
#include "suite/foundation/cxGraphics.h"

VXN_ENUM_INFO(TcxDataSortOrder, soNone, soAscending, soDescending)

class TcxCustomLookupGrid;
class TcxLookupGridColumn;

// The defaults a column's editor takes: whether the data controller keeps a
// display text beside each value of the column.
class TcxLookupGridDefaultValuesProvider : public TcxCustomEditDefaultValuesProvider {
  VXN_DECLARE_CLASS(TcxLookupGridDefaultValuesProvider)

 public:
  using TcxCustomEditDefaultValuesProvider::TcxCustomEditDefaultValuesProvider;
  bool DefinesDisplayFormat(bool IncludeCurrency) override;
};

class TcxLookupGridColumn : public TCollectionItem, public IcxRepositoryItemListener {
  VXN_DECLARE_CLASS(TcxLookupGridColumn)

 public:
  explicit TcxLookupGridColumn(TCollection* Collection);
  ~TcxLookupGridColumn() override;

  void Assign(TPersistent* Source) override;
  // Moves the column and the data controller's item with it.
  void SetIndex(Integer Value) override;

  virtual void ApplyMinWidth(Integer& AWidth);
  // A descendant of TcxCustomEditDefaultValuesProvider made with the column
  // as owner.
  virtual TClass DefaultValuesProviderClass();
  virtual TcxValueTypeClass ItemValueTypeClass();
  virtual void AssignItemValueTypeClass(TcxValueTypeClass AValue);
  virtual std::string FallbackCaption() { return {}; }
  virtual TcxEditRepositoryItem* DefaultRepositoryItem();
  virtual Integer DefaultWidth() { return 64; }
  virtual TFont* ColumnFont();
  virtual TcxEditRepositoryItem* FallbackRepositoryItem();
  // The item whose properties draw and measure the column's cells.
  virtual TcxEditRepositoryItem* ActiveRepositoryItem();
  virtual bool IsFirst() { return Index() == 0; }
  virtual bool IsLast();
  virtual void RestoreDefaults();

  TcxCustomLookupGrid* Grid() const;
  TcxCustomEditDefaultValuesProvider* DefaultValuesProvider() const { return FDefaultValuesProvider.get(); }

  std::string Caption();
  void SetCaption(const std::string& Value);
  bool IsCaptionStored() const { return FIsCaptionAssigned; }
  bool Fixed() const { return FFixed; }
  void SetFixed(bool Value);
  TAlignment HeaderAlignment() const { return FHeaderAlignment; }
  void SetHeaderAlignment(TAlignment Value);
  Integer MinWidth() const { return FMinWidth; }
  void SetMinWidth(Integer Value);
  bool Sorting() const { return FSorting; }
  void SetSorting(bool Value);
  TcxDataSortOrder SortOrder();
  void SetSortOrder(TcxDataSortOrder Value);
  TcxEditRepositoryItem* RepositoryItem() const { return FRepositoryItem; }
  void SetRepositoryItem(TcxEditRepositoryItem* Value);
  Integer Width();
  void SetWidth(Integer Value);
  bool IsWidthStored() const { return FIsWidthAssigned; }

  // Towards the repository item.
  void ItemRemoved(TcxEditRepositoryItem* Sender) override;
  void PropertiesChanged(TcxEditRepositoryItem* Sender) override;

 protected:
  // The column's own change notice (not a change of the whole list).
  void ColumnChanged() { Changed(false); }
  // A descendant's constructor calls this to make the provider of its own
  // DefaultValuesProviderClass (the base constructor cannot ask for it).
  void RecreateDefaultValuesProvider();

 private:
  std::string FCaption;
  OwnedObject<TcxCustomEditDefaultValuesProvider> FDefaultValuesProvider;
  TAlignment FHeaderAlignment = taLeftJustify;
  OwnedObject<TcxEditRepositoryItem> FInternalRepositoryItem;
  bool FIsCaptionAssigned = false;
  bool FIsWidthAssigned = false;
  Integer FMinWidth = 20;
  bool FFixed = false;
  bool FSorting = true;
  TcxEditRepositoryItem* FRepositoryItem = nullptr;
  Integer FWidth = 0;
};

class TcxLookupGridColumns : public TCollection {
  VXN_DECLARE_CLASS(TcxLookupGridColumns)

 public:
  TcxLookupGridColumns(TcxCustomLookupGrid* AGrid, TClass AColumnClass);

  TcxCustomLookupGrid* Grid() const { return FGrid; }
  // A new column joins inside the grid's change lock: the list's change
  // notice arrives before the column is whole.
  TcxLookupGridColumn* Add();
  TcxLookupGridColumn* Items(Integer Index) const {
    return static_cast<TcxLookupGridColumn*>(TCollection::Items(Index));
  }
  // Bracket the grid's change lock as well, so the grid lays itself out
  // once when the outermost bracket ends.
  void BeginUpdate();
  void EndUpdate();
  // Drops one BeginUpdate without notifying: the undo when an update fails.
  void CancelUpdate();
  void RestoreDefaults();

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  TcxCustomLookupGrid* FGrid;
};

class TcxLookupGridOptions : public TPersistent {
  VXN_DECLARE_CLASS(TcxLookupGridOptions)

 public:
  explicit TcxLookupGridOptions(TcxCustomLookupGrid* AGrid) : FGrid(AGrid) {}

  void Assign(TPersistent* Source) override;
  virtual void NotifyChanged();

  TcxCustomLookupGrid* Grid() const { return FGrid; }
  bool AnsiSort() const { return HasOption(dcoAnsiSort); }
  void SetAnsiSort(bool Value) { ChangeOption(dcoAnsiSort, Value); }
  bool CaseInsensitive() const { return HasOption(dcoCaseInsensitive); }
  void SetCaseInsensitive(bool Value) { ChangeOption(dcoCaseInsensitive, Value); }
  bool ColumnSorting() const { return FColumnSorting; }
  void SetColumnSorting(bool Value) { FColumnSorting = Value; }
  TcxGridLines GridLines() const { return FGridLines; }
  void SetGridLines(TcxGridLines Value);
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value);
  bool ShowHeader() const { return FShowHeader; }
  void SetShowHeader(bool Value);

  TNotifyEvent OnOptionsChanged;

 private:
  bool HasOption(TcxDataControllerOption AOption) const;
  void ChangeOption(TcxDataControllerOption AOption, bool AValue);

  bool FColumnSorting = true;
  TcxCustomLookupGrid* FGrid;
  TcxGridLines FGridLines = glBoth;
  bool FRowSelect = true;
  bool FShowHeader = true;
};

// The grid's data controller: the item of an index is the grid's column.
class TcxLookupGridDataController : public TcxDataController {
  VXN_DECLARE_CLASS(TcxLookupGridDataController)

 public:
  using TcxDataController::TcxDataController;
  TObject* GetItem(Integer AIndex) override;
  TcxCustomLookupGrid* Grid() const;
};

void RegisterLookupGridColumnClasses();
