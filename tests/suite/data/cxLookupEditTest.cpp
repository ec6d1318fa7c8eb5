// The lookup editor over an unbound list: typed text searches (closed) or
// filters (open) the list, keys move through it, the drop-down fits its
// rows, and the value is the key of the row the text names. Our renderer,
// headless, driven through the message loop.
#include "suite/data/cxLookupEdit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/suite/data/LookupEditFixture.h"

VXN_IMPLEMENT_CREATABLE_CLASS(data_test::TGridLookupProperties, TcxCustomLookupEditProperties)

using namespace data_test;

namespace {

const std::vector<std::string> kNames = {"Abc", "Abd", "Bcd", "Bce", "Cat", "Dog",
                                         "Eel", "Fox", "Gnu", "Hen", "Ibis", "Jay"};

TEST_F(LookupEditTest, DefaultsAndTheListFieldIndex) {
  EXPECT_EQ(edit->Width(), 145);
  TGridLookupProperties* p = Props();
  EXPECT_EQ(p->DropDownListStyle(), lsEditFixedList);
  EXPECT_TRUE(p->IncrementalFiltering());
  EXPECT_EQ(p->DropDownRows(), 8);
  EXPECT_EQ(p->DropDownWidth(), 0);
  EXPECT_EQ(p->DropDownHeight(), 0);
  EXPECT_FALSE(p->DropDownAutoSize());
  EXPECT_FALSE(p->DropDownSizeable());
  EXPECT_EQ(p->EditValueSource(true), 0);
  EXPECT_EQ(p->SupportedOperations() & 0x1000, 0x1000u);
  // Without columns the index is 0 and no column is searched.
  p->SetListFieldIndex(5);
  EXPECT_EQ(p->ListFieldIndex(), 0);
  EXPECT_EQ(p->EffectiveListFieldIndex(), -1);
  EXPECT_TRUE(Data()->HasNoItems());
  std::string text = "a", tail;
  EXPECT_FALSE(Data()->LocateText(text, tail, false));
  EXPECT_EQ(Data()->DisplayTextOfKey(0), "");
  // With two columns 5 is stored as 1.
  Fill(kNames);
  p->SetListFieldIndex(5);
  EXPECT_EQ(p->ListFieldIndex(), 1);
  EXPECT_EQ(p->EffectiveListFieldIndex(), 1);
  EXPECT_FALSE(Data()->HasNoItems());
}

TEST_F(LookupEditTest, TypedTextSearchesTheClosedList) {
  Fill(kNames);
  struct {
    std::string typed;
    bool found;
    std::string text, tail, focused;
  } cases[] = {
      {"ab", true, "Ab", "c", "Abc"},  // the first of Abc and Abd, in the list's letter case
      {"BCE", true, "Bce", "", "Bce"},
      {"ibi", true, "Ibi", "s", "Ibis"},
      {"z", false, "z", "", "Ibis"},  // no row: the focus stays, unselected
  };
  for (const auto& c : cases) {
    std::string text = c.typed, tail;
    EXPECT_EQ(Data()->LocateText(text, tail, false), c.found) << c.typed;
    EXPECT_EQ(text, c.text) << c.typed;
    EXPECT_EQ(tail, c.tail) << c.typed;
    EXPECT_EQ(FocusedName(), c.focused) << c.typed;
    EXPECT_EQ(Data()->IsFocusedRowSelected(), c.found) << c.typed;
  }
  // Through the keyboard: the completion is selected and the key follows.
  Focus(edit);
  Type("d");
  EXPECT_EQ(Text(), "Dog");
  EXPECT_EQ(edit->SelStart(), 1);
  EXPECT_EQ(edit->SelLength(), 2);
  EXPECT_EQ(Data()->CurrentKey(), Variant(5));
  Focus(other);
  EXPECT_EQ(edit->EditValue(), Variant(5));
}

TEST_F(LookupEditTest, TheOpenListFiltersByTheTypedText) {
  Fill(kNames);
  struct {
    TcxEditDropDownListStyle style;
    Integer rowsAfterZ;
    std::string textAfterZ;
  } cases[] = {
      {lsEditFixedList, 2, "Bcd"},  // the previous filter comes back
      {lsFixedList, 2, "Bcd"},
      {lsEditList, 0, "Bz"},  // the list becomes empty
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    Props()->SetDropDownListStyle(c.style);
    edit->SetEditValue(Null());
    Open();
    EXPECT_EQ(List()->GetRecordListCount(), 12);
    Type("b");
    EXPECT_EQ(List()->GetRecordListCount(), 2);
    EXPECT_EQ(Text(), "Bcd");
    Type("z");
    EXPECT_EQ(List()->GetRecordListCount(), c.rowsAfterZ);
    EXPECT_EQ(Text(), c.textAfterZ);
    // The drop-down fits the rows that are left (at least one).
    EXPECT_EQ(Grid()->ClientHeight(), Props()->ListHeightForRows(std::max<Integer>(c.rowsAfterZ, 1)));
    // Closing removes the filter; the next opening shows every row.
    Press(win::VK_ESCAPE);
    EXPECT_FALSE(edit->IsPopupShown());
    EXPECT_EQ(List()->GetRecordListCount(), 12);
    EXPECT_FALSE(List()->IsExternallyLocked());
    Focus(other);
  }
}

TEST_F(LookupEditTest, DeletingTheTypedTextRemovesTheFilter) {
  Fill(kNames);
  Open();
  Type("a");
  ASSERT_EQ(List()->GetRecordListCount(), 2);
  ASSERT_EQ(Text(), "Abc");
  Press(win::VK_BACK);
  EXPECT_EQ(List()->GetRecordListCount(), 12);
  EXPECT_EQ(Text(), "");
  // No row has an empty name: none is chosen.
  EXPECT_FALSE(Data()->IsFocusedRowSelected());
  std::string text, tail;
  EXPECT_FALSE(Data()->LocateText(text, tail, false));
}

TEST_F(LookupEditTest, KeysMoveThroughTheList) {
  Fill(kNames);
  Props()->SetDropDownRows(3);
  Focus(edit);
  // Closed: Down and Page Down step by one and by DropDownRows.
  Press(win::VK_DOWN);
  EXPECT_EQ(Text(), "Abc");
  Press(win::VK_NEXT);
  EXPECT_EQ(Text(), "Bce");
  EXPECT_EQ(edit->EditValue(), Variant(3));
  Press(win::VK_PRIOR);
  EXPECT_EQ(Text(), "Abc");
  // At the end without wrap the last row stays; with wrap the first follows.
  edit->SetEditValue(11);
  Press(win::VK_DOWN);
  EXPECT_EQ(Text(), "Jay");
  Data()->SetCurrentKeyValue(11);
  Data()->Navigate(lnNext, true);
  EXPECT_EQ(Data()->CurrentKey(), Variant(0));
  Data()->Navigate(lnPrevious, true);
  EXPECT_EQ(Data()->CurrentKey(), Variant(11));
  Data()->Navigate(lnPrevious, false);
  EXPECT_EQ(Data()->CurrentKey(), Variant(10));
}

TEST_F(LookupEditTest, KeysOfTheOpenDropDownGoToTheList) {
  Fill(kNames);
  struct {
    Word key;
    bool alt, ctrl, toList;
  } table[] = {{win::VK_UP, false, false, true},     {win::VK_DOWN, false, false, true},
               {win::VK_PRIOR, false, false, true},  {win::VK_NEXT, false, false, true},
               {win::VK_DOWN, true, false, false},   {win::VK_HOME, false, false, false},
               {win::VK_HOME, false, true, true},    {win::VK_END, false, true, true},
               {win::VK_LEFT, false, false, false},  {win::VK_RETURN, false, false, false}};
  for (const auto& k : table) {
    TShiftState shift;
    if (k.alt) shift.Include(ssAlt);
    if (k.ctrl) shift.Include(ssCtrl);
    EXPECT_EQ(Props()->IsLookupListKey(k.key, shift), k.toList) << k.key << " alt " << k.alt << " ctrl " << k.ctrl;
  }
  edit->SetEditValue(4);
  Open();
  EXPECT_EQ(FocusedName(), "Cat");  // the list opens on the value's row
  Press(win::VK_DOWN);
  Press(win::VK_DOWN);
  EXPECT_EQ(FocusedName(), "Eel");
  EXPECT_EQ(Text(), "Cat");  // the edit keeps its text until the choice
  Press(win::VK_HOME, false, true);
  EXPECT_EQ(FocusedName(), "Abc");
  Press(win::VK_DOWN);
  Press(win::VK_RETURN);
  EXPECT_FALSE(edit->IsPopupShown());
  EXPECT_EQ(edit->EditValue(), Variant(1));
  EXPECT_EQ(Text(), "Abd");
  // Alt+Down opens and closes the drop-down without choosing.
  Press(win::VK_DOWN, true);
  ASSERT_TRUE(edit->IsPopupShown());
  Press(win::VK_DOWN);
  Press(win::VK_DOWN, true);
  EXPECT_FALSE(edit->IsPopupShown());
}

TEST_F(LookupEditTest, TextThatNamesNoRowLeavesNull) {
  Fill(kNames);
  Props()->SetDropDownListStyle(lsEditList);
  edit->SetEditValue(2);
  Focus(edit);
  edit->SelectWholeText();
  Type("zz");
  EXPECT_EQ(Text(), "zz");
  Focus(other);
  EXPECT_TRUE(VarIsNull(edit->EditValue()));
  // A text that names a row gives that row's key.
  Focus(edit);
  edit->SelectWholeText();
  Type("fox");
  Focus(other);
  EXPECT_EQ(edit->EditValue(), Variant(7));
}

TEST_F(LookupEditTest, TheDropDownSizeFollowsTheRows) {
  Fill(kNames);
  TSize size = Data()->CalculateListSize();
  EXPECT_EQ(size.cx, Props()->ListColumnsWidth());
  EXPECT_EQ(size.cy, Props()->ListHeightForRows(8));
  Open();
  EXPECT_EQ(Grid()->ClientHeight(), Props()->ListHeightForRows(8));
  Press(win::VK_ESCAPE);
  List()->DeleteRecord(0);
  while (List()->GetRecordCount() > 3) List()->DeleteRecord(0);
  EXPECT_EQ(Data()->CalculateListSize().cy, Props()->ListHeightForRows(3));
  // A proposed height snaps to whole rows below the maximum.
  size = TSize{100, Props()->ListHeightForRows(2) + 5};
  EXPECT_TRUE(Data()->AdjustListSize(size, 1000));
  EXPECT_EQ(size.cy, Props()->ListHeightForRows(2));
  size = TSize{100, 1000};
  EXPECT_TRUE(Data()->AdjustListSize(size, Props()->ListHeightForRows(1) + 3));
  EXPECT_EQ(size.cy, Props()->ListHeightForRows(1));
}

}  // namespace
