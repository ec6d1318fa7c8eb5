// A lookup grid on a shown form over rows of its own data controller: a
// text column, a number column and, when asked, a check-box column.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/WinUser.h"
#include "suite/data/DataStartup.h"
#include "suite/data/cxLookupGrid.h"
#include "suite/data/cxValueTypes.h"

class LookupGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeData();
    win::ResetInputState();
    win::InjectMouseMove({0, 0});
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(50, 50, 400, 320);
    grid = new TcxCustomLookupGrid(form.get());
    grid->SetParent(form.get());
    grid->SetLeft(10);
    grid->SetTop(10);
    grid->OnItemChosen = TcxLookupGridItemChosenEvent(this, &LookupGridTest::Chosen);
    form->Show();
    Pump();
  }
  void TearDown() override {
    form.reset();
    win::ResetInputState();
  }
  static void Pump() { Application->ProcessMessages(); }

  void Chosen(TObject*, bool AAccepted) { chosen.push_back(AAccepted); }

  TcxLookupGridColumn* AddColumn(const std::string& ACaption, TcxValueTypeClass AType) {
    TcxLookupGridColumn* column = grid->Columns()->Add();
    column->SetCaption(ACaption);
    column->AssignItemValueTypeClass(AType);
    return column;
  }
  // A "Name" text column and a "Qty" number column with ACount rows
  // ("Item 0", 0), ("Item 1", 10), ...
  void Fill(Integer ACount) {
    if (grid->Columns()->Count() == 0) {
      AddColumn("Name", TcxStringValueType::Class());
      AddColumn("Qty", TcxIntegerValueType::Class());
    }
    grid->LockChanges();
    for (Integer i = 0; i < ACount; ++i) {
      const Integer record = grid->DataController()->AppendRecord();
      grid->DataController()->SetValue(record, 0, Variant("Item " + std::to_string(i)));
      grid->DataController()->SetValue(record, 1, Variant(i * 10));
    }
    grid->UnlockChanges();
    Pump();
  }
  // The height of the header and of ARows whole rows.
  Integer HeightFor(Integer ARows) { return grid->RowsHeight(ARows) + 2 * grid->FrameWidth(); }

  win::POINT Screen(Integer x, Integer y) {
    const TPoint p = grid->ClientToScreen({x, y});
    return {p.X, p.Y};
  }
  // The middle of a laid-out row's cell.
  TPoint CellCentre(Integer ARowIndex, Integer AColumn = 0) {
    TcxLookupGridRowViewInfo* row = grid->ViewInfo()->Rows()->FindByRowIndex(ARowIndex);
    EXPECT_NE(row, nullptr) << "row " << ARowIndex << " is not laid out";
    const TRect r = row ? row->Items(AColumn)->Bounds : TRect{};
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  void Key(win::UINT AKey, bool AShift = false, bool ACtrl = false) {
    win::InjectKeyPress(AKey, AShift, ACtrl);
    Pump();
  }

  std::unique_ptr<TForm> form;
  TcxCustomLookupGrid* grid = nullptr;
  std::vector<bool> chosen;
};
