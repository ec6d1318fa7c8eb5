// The lookup grid over a data set: columns named after fields (caption and
// width from the field), columns from a ";" list, and in grid mode a scroll
// bar over the data set's records. Our renderer, headless.
#include "suite/data/cxLookupDBGrid.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/ScopeExit.h"
#include "suite/data/cxLookupGridViewInfo.h"
#include "suite/editors/cxEditRegisteredRepositoryItems.h"
#include "tests/suite/data/DBDataFixture.h"

using namespace data_test;

namespace {

struct LookupDBGridTest : testing::Test {
  void SetUp() override {
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(50, 50, 400, 320);
    grid = new TcxLookupDBGrid(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(10, 10, 300, 200);
    form->Show();
    Application->ProcessMessages();
  }
  TcxLookupDBGridColumn* Column(const std::string& AFieldName) {
    TcxLookupDBGridColumn* column = grid->DBColumns()->AddColumn();
    column->SetFieldName(AFieldName);
    return column;
  }

  TDBTables tables;
  std::unique_ptr<TForm> form;
  TcxLookupDBGrid* grid = nullptr;
};

TEST_F(LookupDBGridTest, ColumnsTakeCaptionAndWidthFromTheirField) {
  TADODataSet* items = tables.Table({{"ID", ftInteger}, {"Name", ftString, 20}}, {{1, "nut"}});
  items->FieldByName("Name")->SetDisplayWidth(10);
  items->FieldByName("Name")->SetDisplayLabel("Item name");
  grid->Font()->SetSize(9);  // a "0" 7 pixels wide
  grid->SetDataSource(tables.Source(items));
  TcxLookupDBGridColumn* unknown = Column("Nope");
  TcxLookupDBGridColumn* name = Column("Name");
  // A field name that names no field.
  EXPECT_EQ(unknown->Field(), nullptr);
  EXPECT_EQ(unknown->Caption(), "Nope");
  EXPECT_EQ(unknown->Width(), 64);
  // DisplayWidth characters of "0" and 4 pixels, or the header's need.
  EXPECT_EQ(name->Caption(), "Item name");
  TcxCanvas* canvas = grid->Painter()->DrawingCanvas();
  canvas->AssignFont(name->ColumnFont());
  const Integer zero = canvas->MeasureTextWidth("0");
  EXPECT_EQ(zero, 7);
  const Integer header = grid->Painter()->LookAndFeelPainter()->HeaderWidthForText(
      canvas, cxBordersAll, "Item name", grid->ViewInfo()->HeaderFont());
  EXPECT_EQ(name->Width(), std::max(10 * zero + 4, header));
  EXPECT_EQ(name->Width(), 74);
  name->SetCaption("A much longer header caption");
  EXPECT_GT(name->Width(), 74);
  grid->Options()->SetShowHeader(false);
  EXPECT_EQ(name->Width(), 74);
  // The editor of a column is the field type's.
  EXPECT_EQ(name->DefaultRepositoryItem(), GetDefaultEditDBRepositoryItems()->ItemForField(name->Field()));
  EXPECT_EQ(grid->DBColumns()->ColumnByFieldName("NAME"), name);
  EXPECT_EQ(grid->DBColumns()->ColumnByFieldName("Qty"), nullptr);
  EXPECT_EQ(grid->DataController()->GetValue(0, name->Index()), Variant("nut"));
}

TEST_F(LookupDBGridTest, ColumnsFromAFieldNameList) {
  Column("ID");
  grid->SetColumnsFromFieldNames("Name; City");
  ASSERT_EQ(grid->Columns()->Count(), 2);
  EXPECT_EQ(grid->DBColumns()->Columns(0)->FieldName(), "Name");
  EXPECT_EQ(grid->DBColumns()->Columns(1)->FieldName(), "City");
  // Columns copied from another grid keep their fields.
  auto copy = std::make_unique<TcxLookupDBGrid>(nullptr);
  copy->SetColumns(grid->DBColumns());
  ASSERT_EQ(copy->Columns()->Count(), 2);
  EXPECT_EQ(copy->DBColumns()->Columns(1)->FieldName(), "City");
}

// A data-changed handler that raises when the grid's lock ends after it
// made its columns from a list of names reaches the caller; the lock is
// released and the data controller holds the columns made.
TEST_F(LookupDBGridTest, AHandlerThatRaisesAfterTheColumnsAreMadeReachesTheCaller) {
  struct TRaiser : TObject {
    void DataChanged(TObject*) {
      if (Armed) throw Exception("data-changed handler failed");
    }
    bool Armed = false;
  } raiser;
  TADODataSet* items = tables.Table({{"ID", ftInteger}, {"Name", ftString, 20}}, {{1, "nut"}, {2, "bolt"}});
  grid->SetDataSource(tables.Source(items));
  grid->OnDataChanged = TNotifyEvent(&raiser, &TRaiser::DataChanged);
  ScopeExit unhooked([this] { grid->OnDataChanged = nullptr; });
  TStringList names;
  names.SetText("Name");
  struct TCase {
    const char* Name;
    std::function<void()> Action;
    std::vector<std::string> FieldNames;
  };
  const std::vector<TCase> cases = {
      {"from a list of names", [&] { grid->SetColumnsFromFieldNames("ID;Name"); }, {"ID", "Name"}},
      {"one more for a field", [&] { grid->CreateColumnsForFields(&names); }, {"ID", "Name", "Name"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    raiser.Armed = true;
    EXPECT_THROW(c.Action(), Exception);
    raiser.Armed = false;
    EXPECT_EQ(grid->LockCount(), 0);
    EXPECT_FALSE(grid->DataController()->IsUpdateLocked());
    ASSERT_EQ(grid->Columns()->Count(), static_cast<Integer>(c.FieldNames.size()));
    ASSERT_EQ(grid->DataController()->GetItemCount(), grid->Columns()->Count());
    for (Integer i = 0; i < grid->Columns()->Count(); ++i)
      EXPECT_EQ(grid->DBColumns()->Columns(i)->FieldName(), c.FieldNames[static_cast<size_t>(i)]);
  }
  grid->Columns()->Delete(2);
  Application->ProcessMessages();
  EXPECT_EQ(grid->ViewInfo()->Columns()->Count(), 2) << "the grid lays itself out";
  EXPECT_EQ(grid->DataController()->GetValue(1, 1), Variant("bolt"));
}

TEST_F(LookupDBGridTest, InGridModeTheScrollBarStandsForTheDataSetsRecords) {
  std::vector<std::vector<Variant>> rows;
  for (int i = 1; i <= 1000; ++i) rows.push_back({i});
  TADODataSet* numbers = tables.Table({{"N", ftInteger}}, rows);
  Column("N");
  grid->DBDataController()->DataModeController()->SetGridMode(true);
  grid->SetDataSource(tables.Source(numbers));
  Application->ProcessMessages();
  ASSERT_TRUE(grid->DBDataController()->IsGridMode());
  ASSERT_TRUE(numbers->IsSequenced());
  TcxControlScrollBar* bar = grid->VScrollBar();
  const Integer page = grid->ViewInfo()->VisibleRowCount();
  ASSERT_GT(page, 0);
  EXPECT_EQ(bar->Max(), 1000 + page - 2);
  EXPECT_EQ(bar->PageSize(), page);
  EXPECT_EQ(bar->Position(), 0);
  // Dragging the thumb to 499 makes record 500 current.
  Integer position = 499;
  bar->OnScroll(bar, scPosition, position);
  EXPECT_EQ(numbers->RecNo(), 500);
  EXPECT_EQ(position, 499);
  EXPECT_EQ(grid->DataController()->GetValue(grid->DataController()->GetFocusedRecordIndex(), 0), Variant(500));
  // A line down moves the focus like the Down key.
  position = bar->Position();
  bar->OnScroll(bar, scLineDown, position);
  EXPECT_EQ(numbers->RecNo(), 501);
  EXPECT_EQ(position, 500);
  EXPECT_EQ(bar->Position(), 500);
}

}  // namespace
