// The lookup combo box: an empty list, list fields, the list source, the
// drop-down's size, the choice made in the open list, its registrations
// (editor kind, the lookup item of lookup fields, the filter helper) and its
// settings in a form file. Our renderer, headless.
#include "suite/data/cxDBLookupComboBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/FormFiles.h"
#include "platform/rtl/ScopeExit.h"
#include "suite/editors/cxEditRegisteredRepositoryItems.h"
#include "suite/editors/cxFilterEditsController.h"
#include "tests/suite/data/LookupComboFixture.h"
#include "tests/suite/data/LookupEditFixture.h"
#include "tests/support/KeysAndPointer.h"

using namespace data_test;

namespace {

// A form the form-file test writes and reads.
class LookupForm : public TForm {
  VXN_DECLARE_CLASS(LookupForm)

 public:
  using TForm::TForm;
};

}  // namespace

VXN_IMPLEMENT_CREATABLE_CLASS(LookupForm, TForm)

namespace {

TEST_F(LookupComboTest, ANewComboBoxHasAnEmptyList) {
  EXPECT_EQ(combo->Width(), 145);
  EXPECT_EQ(Props()->ListColumns()->Count(), 0);
  EXPECT_EQ(Props()->ListSource(), nullptr);
  EXPECT_EQ(Props()->ListFieldNames(), "");
  EXPECT_TRUE(Props()->Grid()->PopupMode());
  EXPECT_TRUE(Data()->HasNoItems());
  Focus(combo);
  Press(win::VK_F4);
  EXPECT_FALSE(combo->IsPopupShown());  // nothing to show
  Type("a");
  EXPECT_EQ(Text(), "");
  EXPECT_TRUE(VarIsNull(combo->EditValue()));
}

TEST_F(LookupComboTest, ListFieldsAndTheListFieldIndex) {
  ListCustomers("ID", "Name;City");
  ASSERT_EQ(Props()->ListColumns()->Count(), 2);
  EXPECT_EQ(Props()->ListColumns()->Columns(1)->FieldName(), "City");
  EXPECT_EQ(Props()->ListFieldNames(), "Name;City");
  combo->SetEditValue(2);
  EXPECT_EQ(Text(), "Bob");
  Props()->SetListFieldIndex(1);
  EXPECT_EQ(Text(), "Rome");
  EXPECT_EQ(Props()->DefaultMaxLength(), 12);  // the City field's size
  // Fewer columns: the index follows.
  Props()->SetListFieldNames("Name");
  EXPECT_EQ(Props()->StoredListFieldIndex(), 0);
  EXPECT_EQ(Text(), "Bob");
  // The list field decides what may be typed.
  Props()->SetListFieldNames("ID");
  EXPECT_TRUE(combo->IsAcceptableChar(U'4'));
  EXPECT_FALSE(combo->IsAcceptableChar(U'x'));
  Props()->SetListFieldNames("Name");
  EXPECT_TRUE(combo->IsAcceptableChar(U'x'));
  // The key is the list field itself: the edit value is the text.
  Props()->SetKeyFieldNames("Name");
  EXPECT_TRUE(Props()->KeyIsListField());
  EXPECT_EQ(Props()->EditValueSource(true), 1);
}

// A list handler that raises when the list's columns are made again reaches
// the caller; the list's grid is left unlocked with the new columns.
TEST_F(LookupComboTest, AListHandlerThatRaisesWhenTheColumnsAreMadeReachesTheCaller) {
  ListCustomers("ID", "Name");
  struct TRaiser : TObject {
    void DataChanged(TObject*) {
      if (Armed) throw Exception("list handler failed");
    }
    bool Armed = false;
  } raiser;
  Props()->Grid()->OnDataChanged = TNotifyEvent(&raiser, &TRaiser::DataChanged);
  ScopeExit unhooked([this] { Props()->Grid()->OnDataChanged = nullptr; });
  raiser.Armed = true;
  EXPECT_THROW(Props()->SetListFieldNames("Name;City"), Exception);
  raiser.Armed = false;
  EXPECT_EQ(Props()->Grid()->LockCount(), 0);
  EXPECT_FALSE(List()->IsUpdateLocked());
  ASSERT_EQ(Props()->ListColumns()->Count(), 2);
  EXPECT_EQ(List()->GetItemCount(), 2);
  combo->SetEditValue(2);
  EXPECT_EQ(Text(), "Bob");
}

TEST_F(LookupComboTest, TheListSourceMayNotBeTheEditedDataSet) {
  EditLookupField();
  provider->WatchField(orders->FieldByName("CustID"));
  Props()->NotifyChanged();
  try {
    Props()->SetListSource(tables.Source(orders));
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message, "Circular datalinks are not allowed");
  }
}

TEST_F(LookupComboTest, TheDropDownShowsTheColumnsAndUpToDropDownRows) {
  ListCustomers("ID", "Name;City");
  Props()->SetDropDownRows(3);
  combo->SetWidth(100);  // narrower than the list's columns
  combo->SetEditValue(3);
  Focus(combo);
  Press(win::VK_F4);
  ASSERT_TRUE(combo->IsPopupShown());
  TcxLookupDBGrid* grid = Props()->Grid();
  EXPECT_EQ(grid->Parent(), combo->PopupWindow());
  const Integer columns = grid->Columns()->Items(0)->Width() + grid->Columns()->Items(1)->Width();
  EXPECT_EQ(grid->Width(), columns);
  EXPECT_EQ(grid->ClientHeight(), grid->RowsHeight(3));
  // The list opens on the value's row; Down and Enter choose the next one.
  EXPECT_EQ(List()->GetFocusedRecordIndex(), 2);
  Press(win::VK_DOWN);
  Press(win::VK_RETURN);
  EXPECT_FALSE(combo->IsPopupShown());
  EXPECT_EQ(combo->EditValue(), Variant(4));
  EXPECT_EQ(Text(), "Cid");
  // With four rows and DropDownRows 8 the list shows the four.
  Props()->SetDropDownRows(8);
  Press(win::VK_F4);
  ASSERT_TRUE(combo->IsPopupShown());
  EXPECT_EQ(grid->ClientHeight(), grid->RowsHeight(4));
  Press(win::VK_ESCAPE);
  // A click released on a row chooses it.
  Press(win::VK_F4);
  ASSERT_TRUE(combo->IsPopupShown());
  TcxLookupGridRowViewInfo* row = grid->ViewInfo()->Rows()->FindByRowIndex(0);
  ASSERT_NE(row, nullptr);
  const TPoint p = grid->ClientToScreen({row->Bounds.Left + 5, (row->Bounds.Top + row->Bounds.Bottom) / 2});
  win::InjectMouseMove({p.X, p.Y});
  Pump();
  win::InjectClick({p.X, p.Y});
  Pump();
  EXPECT_FALSE(combo->IsPopupShown());
  EXPECT_EQ(combo->EditValue(), Variant(1));
  EXPECT_EQ(Text(), "Ann");
}

// The keys lead the open list until the pointer moves. The display reports a
// pointer that rests where it was when the list appears under it (and when a
// window takes the capture), maybe more than once; read after keys typed into
// the list, those reports leave the keys' row alone, so Enter takes the row
// the keys chose. A pointer that moves still focuses the row it is on.
TEST_F(LookupComboTest, KeysLeadTheOpenListUntilThePointerMoves) {
  ListCustomers();
  combo->SetEditValue(1);
  Focus(combo);
  Press(win::VK_F4);  // opens the list once, to learn where its rows appear
  ASSERT_TRUE(combo->IsPopupShown());
  TcxLookupDBGrid* grid = Props()->Grid();
  const auto at = [&](Integer index) {
    TcxLookupGridRowViewInfo* row = grid->ViewInfo()->Rows()->FindByRowIndex(index);
    EXPECT_NE(row, nullptr);
    if (!row) return win::POINT{};
    const TPoint p = grid->ClientToScreen({row->Bounds.Left + 5, (row->Bounds.Top + row->Bounds.Bottom) / 2});
    return win::POINT{p.X, p.Y};
  };
  const win::POINT first = at(0), last = at(3);
  Press(win::VK_ESCAPE);
  const KeysAndPointerCase<Integer> cases[] = {
      {"resting on the first row", false, first, {first}, 2},
      {"resting on the last row, reported twice", true, last, {last, last}, 2},
      {"resting on the first row, reported twice", false, first, {first, first}, 2},
      {"moved onto the last row", false, first, {{last.x, last.y - 1}, last}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    combo->SetEditValue(1);
    win::SetCursorPos(c.rest.x, c.rest.y);
    Pump();
    Press(c.altDown ? win::VK_DOWN : win::VK_F4, c.altDown);
    ASSERT_TRUE(combo->IsPopupShown());
    InjectDownReportsReturn(c.reports);
    Pump();
    EXPECT_FALSE(combo->IsPopupShown());
    EXPECT_EQ(combo->EditValue(), Variant(c.want));
  }
}

TEST_F(LookupComboTest, RegisteredAsEditorKindLookupItemAndFilterHelper) {
  TcxRegisteredClasses* kinds = GetRegisteredEditProperties();
  const Integer index = kinds->IndexOfClass(TcxLookupComboBoxProperties::StaticClass());
  ASSERT_NE(index, -1);
  EXPECT_EQ(kinds->Descriptions(index), "LookupComboBox|Represents a lookup combo box control");

  // Lookup fields get the lookup item; other fields keep theirs.
  TField* customer = EditLookupField();
  TcxEditDBRegisteredRepositoryItems* registry = GetDefaultEditDBRepositoryItems();
  auto* item = dynamic_cast<TcxEditRepositoryLookupComboBoxItem*>(registry->ItemForField(customer));
  ASSERT_NE(item, nullptr);
  auto* properties = static_cast<TcxLookupComboBoxProperties*>(item->Properties());
  EXPECT_EQ(properties->ListOptions()->GridLines(), glNone);
  EXPECT_FALSE(properties->ListOptions()->ShowHeader());
  EXPECT_EQ(properties->DropDownListStyle(), lsEditFixedList);
  EXPECT_EQ(registry->ItemForField(orders->FieldByName("OrderID")), registry->ItemFor(ftInteger));
  EXPECT_NE(registry->ItemForField(orders->FieldByName("OrderID")), item);

  // The filter helper of the kind, found through the controller.
  TcxCustomFilterEditHelperClass helper = FilterEditsController()->FindHelper(TcxLookupComboBoxProperties::StaticClass());
  ASSERT_EQ(helper, TcxFilterLookupComboBoxHelper::Class());
  EXPECT_EQ(FilterEditsController()->FindHelper(TcxComboBoxProperties::StaticClass()),
            TcxFilterComboBoxHelper::Class());
  EXPECT_EQ(helper->FilterEditClass(), TcxLookupComboBox::StaticClass());
  EXPECT_EQ(helper->SupportedOperators(Props(), nullptr, false), 0x606u);
  EXPECT_EQ(helper->SupportedOperators(Props(), nullptr, true), 0x606u);
  Variant value = 1;
  EXPECT_TRUE(helper->IsValueValid(nullptr, value));
  // The column's list is the filter editor's list; the provider stays only
  // with a list the lookup field defines.
  EXPECT_TRUE(helper->KeepsProviderLink(Props()));
  TcxLookupComboBox filterEdit(nullptr);
  helper->InitializeEdit(&filterEdit, Props());
  TcxLookupComboBoxProperties* filterProps = filterEdit.LookupComboProperties();
  EXPECT_EQ(filterProps->DropDownListStyle(), lsFixedList);
  EXPECT_TRUE(filterProps->DropDownAutoSize());
  EXPECT_TRUE(filterProps->DropDownSizeable());
  EXPECT_EQ(filterProps->Grid()->DBDataController()->DataSet(), customers);
  filterEdit.SetEditValue(3);
  std::u16string text;
  helper->GetFilterValue(&filterEdit, filterProps, value, text);
  EXPECT_EQ(value, Variant(3));
  EXPECT_EQ(text, u"Bea");
  provider->WatchField(orders->FieldByName("CustID"));
  Props()->NotifyChanged();
  EXPECT_FALSE(helper->KeepsProviderLink(Props()));
}

TEST_F(LookupComboTest, SettingsGoThroughAFormFile) {
  RegisterClasses({LookupForm::StaticClass()});
  LookupForm form(nullptr);
  auto* source = new TDataSource(&form);
  source->SetName("CustomerSource");
  auto* edit = new TcxLookupComboBox(&form);
  static_cast<TComponent*>(edit)->SetName("Lookup");
  edit->SetParent(&form);
  TcxLookupComboBoxProperties* p = edit->LookupComboProperties();
  p->SetListSource(source);
  p->SetKeyFieldNames("ID");
  p->SetListFieldNames("Name;City");
  p->SetListFieldIndex(1);
  p->SetGridMode(true);
  p->SetDropDownRows(5);
  p->ListOptions()->SetShowHeader(false);
  const std::string text = WriteComponentText(&form);
  for (const char* line : {"ListSource = CustomerSource", "KeyFieldNames = 'ID'", "FieldName = 'City'",
                           "ListFieldIndex = 1", "GridMode = True", "DropDownRows = 5", "ShowHeader = False"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  EXPECT_EQ(text.find("ListFieldNames"), std::string::npos) << text;

  LookupForm again(nullptr);
  ReadComponentText(text, &again);
  auto* read = dynamic_cast<TcxLookupComboBox*>(again.FindComponent("Lookup"));
  auto* readSource = dynamic_cast<TDataSource*>(again.FindComponent("CustomerSource"));
  ASSERT_TRUE(read && readSource);
  TcxLookupComboBoxProperties* r = read->LookupComboProperties();
  EXPECT_EQ(r->ListSource(), readSource);
  EXPECT_EQ(r->KeyFieldNames(), "ID");
  EXPECT_EQ(r->ListFieldNames(), "Name;City");
  EXPECT_EQ(r->StoredListFieldIndex(), 1);
  EXPECT_TRUE(r->GridMode());
  EXPECT_EQ(r->DropDownRows(), 5);
  EXPECT_FALSE(r->ListOptions()->ShowHeader());
  readSource->SetDataSet(customers);
  read->SetEditValue(2);
  EXPECT_EQ(read->CurrentDisplayText(), "Rome");
}

}  // namespace

namespace {

// A properties-changed handler that raises when a copy ends its change lock
// reaches the caller; the lock is released and a later copy notifies again.
TEST(LookupPropertiesCopyTest, AChangedHandlerRaisingAtTheEndOfACopyReachesTheCaller) {
  struct TRaiser : TObject {
    void Changed(TObject*) {
      ++Calls;
      if (Armed) throw Exception("handler failed");
    }
    bool Armed = false;
    int Calls = 0;
  } raiser;
  struct TCase {
    const char* Name;
    std::function<std::unique_ptr<TcxCustomEditProperties>()> Make;
  };
  const std::vector<TCase> cases = {
      {"a lookup edit's", [] { return std::make_unique<data_test::TGridLookupProperties>(nullptr); }},
      {"a lookup combo box's", [] { return std::make_unique<TcxLookupComboBoxProperties>(nullptr); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TcxCustomEditProperties> target = c.Make();
    std::unique_ptr<TcxCustomEditProperties> source = c.Make();
    target->OnPropertiesChanged = TNotifyEvent(&raiser, &TRaiser::Changed);
    raiser.Armed = true;
    EXPECT_THROW(target->Assign(source.get()), Exception);
    raiser.Armed = false;
    EXPECT_EQ(target->UpdateCount(), 0);
    const int before = raiser.Calls;
    target->Assign(source.get());
    EXPECT_EQ(raiser.Calls, before + 1);
  }
}

}  // namespace
