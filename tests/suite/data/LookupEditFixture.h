// A lookup editor on a shown form whose list is a lookup grid over rows of
// the grid's own data controller (no data set): a "Name" text column and a
// "Qty" number column, the key of a row its record index. Driven through
// the message loop with injected keys and text. Our renderer, headless.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win/Input.h"
#include "suite/data/DataStartup.h"
#include "suite/data/cxLookupEdit.h"
#include "suite/data/cxLookupEditLookupData.h"
#include "suite/data/cxLookupGrid.h"
#include "suite/data/cxValueTypes.h"
#include "tests/suite/data/EditorFormFixture.h"

namespace data_test {

// The list operations filled with an unbound lookup grid.
class TGridLookupProperties : public TcxCustomLookupEditProperties {
  VXN_DECLARE_CLASS(TGridLookupProperties)

 public:
  // Grid is built in the initializer list before the body calls AttachToListData, so the overrides
  // below, which all dereference Grid, have an object to reach. The grid has no owner; the
  // unique_ptr alone frees it.
  explicit TGridLookupProperties(TPersistent* AOwner)
      : TcxCustomLookupEditProperties(AOwner), Grid(std::make_unique<TcxCustomLookupGrid>(nullptr)) {
    Grid->SetPopupMode(true);
    AttachToListData();
  }
  // The destructor body runs before the Grid member is destroyed, so the grid still exists while
  // the properties detach from its data.
  ~TGridLookupProperties() override { DetachFromListData(); }

  // The base class gets every answer about its list from the grid, with no adjustment made here.
  Integer ListColumnCount() override { return Grid->Columns()->Count(); }
  TWinControl* ListGrid() override { return Grid.get(); }
  TcxCustomDataController* ListDataController() override { return Grid->DataController(); }
  // Adds up the widths of the columns in index order, so columns of 80 and 40 give 120, and a grid
  // with no columns gives 0.
  Integer ListColumnsWidth() override {
    Integer width = 0;
    for (Integer i = 0; i < ListColumnCount(); ++i) width += Grid->Columns()->Items(i)->Width();
    return width;
  }
  Integer FitListHeight(Integer AHeight) override { return Grid->HeightForRows(AHeight); }
  Integer ListHeightForRows(Integer ARowCount) override { return Grid->RowsHeight(ARowCount); }
  bool IsPointOnListRow(const TPoint& P) override { return Grid->IsPointOnRow(P); }
  // Each call replaces the grid's earlier handlers. This is how the editor hears about clicks,
  // hooks and chosen items.
  void BindListEvents(const TNotifyEvent& AClick, const TNotifyEvent& AHook,
                      const TcxListItemChosenEvent& AChosen) override {
    Grid->OnGridClick = AClick;
    Grid->OnGridHook = AHook;
    Grid->OnItemChosen = AChosen;
  }
  // This call and ReleaseListMouse set the same grid flag to true and to false, so they work as a
  // pair.
  void SuppressListMouseMove() override { Grid->SuppressMouseMoves(true); }
  void ShowListFocusedRow() override { Grid->MakeFocusedRowVisible(); }
  void ReleaseListMouse() override { Grid->SuppressMouseMoves(false); }
  // The key is the record index.
  std::string DisplayTextOfKey(const Variant& AKey) override {
    // Gives an empty text when there is no list field (-1) or the key is clear. A key outside 0 to
    // record count minus 1 also gives an empty text. With three records, key 3 gives "" and key 1
    // gives record 1's text in the list field's column.
    const Integer item = EffectiveListFieldIndex();
    TcxCustomDataController* dc = ListDataController();
    if (item == -1 || VarIsClear(AKey)) return {};
    const Integer record = AKey.AsInteger();
    return record >= 0 && record < dc->GetRecordCount() ? dc->GetDisplayText(record, item) : std::string();
  }

  std::unique_ptr<TcxCustomLookupGrid> Grid;
};

// The base is built with a kind made from TGridLookupProperties, so Properties() is an object of
// that class.
class TGridLookupEdit : public TcxCustomLookupEdit {
 public:
  explicit TGridLookupEdit(TComponent* AOwner)
      : TcxCustomLookupEdit(AOwner, false, LookupEditKind(TGridLookupProperties::StaticClass())) {}
  // The static_cast holds only because the constructor passed TGridLookupProperties as the kind.
  TGridLookupProperties* GridProperties() { return static_cast<TGridLookupProperties*>(Properties()); }
};

class LookupEditTest : public EditorFormTest {
 protected:
  // InitializeData runs before ShowForm, which creates the editor through MakeEditor.
  void SetUp() override {
    InitializeData();
    ShowForm();
  }
  // The form owns the editor, so TearDown's form.reset() frees it and leaves edit dangling.
  void MakeEditor(TForm* AForm) override {
    edit = new TGridLookupEdit(AForm);
    edit->SetParent(AForm);
    edit->SetTop(10);
    edit->SetLeft(10);
  }

  TGridLookupProperties* Props() { return edit->GridProperties(); }
  TcxCustomLookupGrid* Grid() { return Props()->Grid.get(); }
  TcxCustomDataController* List() { return Grid()->DataController(); }
  TcxCustomLookupEditLookupData* Data() { return edit->LookupEditData(); }
  // The rows' names in the list's order, with their quantities 0, 10, ...
  void Fill(const std::vector<std::string>& ANames) {
    // Columns are added only on the first Fill. Later calls append rows to the same string column
    // 0 and integer column 1.
    if (Grid()->Columns()->Count() == 0) {
      Grid()->Columns()->Add()->AssignItemValueTypeClass(TcxStringValueType::Class());
      Grid()->Columns()->Add()->AssignItemValueTypeClass(TcxIntegerValueType::Class());
    }
    Grid()->LockChanges();
    for (size_t i = 0; i < ANames.size(); ++i) {
      // The record index returned here is the row's key, as DisplayTextOfKey reads it. The
      // quantity uses the index within this call, so Fill({"a","b"}) twice gives quantities 0, 10,
      // 0, 10.
      const Integer record = List()->AppendRecord();
      List()->SetValue(record, 0, Variant(ANames[i]));
      List()->SetValue(record, 1, Variant(static_cast<Integer>(i) * 10));
    }
    Grid()->UnlockChanges();
  }
  // A failed ASSERT_TRUE returns only from Open, so the calling test goes on unless it checks for
  // a fatal failure.
  void Open() {
    Focus(edit);
    Press(win::VK_F4);
    ASSERT_TRUE(edit->IsPopupShown());
  }
  std::string Text() { return edit->CurrentDisplayText(); }
  // A negative focused index means no row has the focus and gives "-". Otherwise the result is the
  // Name column's text.
  std::string FocusedName() {
    const Integer record = List()->GetFocusedRecordIndex();
    return record < 0 ? std::string("-") : List()->GetDisplayText(record, 0);
  }

  TGridLookupEdit* edit = nullptr;
};

}  // namespace data_test
