// The combo box on a shown form, driven with injected keys and clicks the
// way the radio's editor windows use it: pick-only lists read and written
// through ItemIndex, an edit list that completes typed tone codes, the list's
// size from its rows, items and font, picks by key, click and drag, the
// double click of a revertable list, the snapping of a sized list, and the
// draw handler of a fixed list's text. Our renderer, headless.
#include "suite/editors/cxComboBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Clipbrd.h"
#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/win/GdiShapes.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/SysParams.h"
#include "platform/win/Windows.h"
#include "suite/editors/EditorsStartup.h"
#include "suite/editors/cxEditRepository.h"
#include "tests/support/KeysAndPointer.h"
#include "tests/support/VisualStylesScope.h"

namespace {

// A lookup over float keys: a key set from the value is an integer, one
// picked from the list comes back as the equal float.
class FloatKeyLookupData : public TcxComboBoxLookupData {
  VXN_DECLARE_CLASS(FloatKeyLookupData)

 public:
  using TcxComboBoxLookupData::TcxComboBoxLookupData;
  // After a pick from the list the base key, read as an integer, comes back as the equal Double (a
  // key of 1 becomes 1.0); before any pick the base key passes through unchanged.
  Variant CurrentKey() override {
    const Variant key = TcxComboBoxLookupData::CurrentKey();
    return fromList ? Variant(static_cast<Double>(key.AsInteger())) : key;
  }
  // The flag is set before the base commit runs, so any CurrentKey read during that commit already
  // gets the Double form.
  void CommitItemIndex() override {
    fromList = true;
    TcxComboBoxLookupData::CommitItemIndex();
  }
  // Once set, the flag is never cleared for the life of the lookup data.
  bool fromList = false;
};

// Properties whose LookupDataClass hands back FloatKeyLookupData's class, which is what the
// float-key combo's lookup data is built from.
class FloatKeyProperties : public TcxComboBoxProperties {
  VXN_DECLARE_CLASS(FloatKeyProperties)

 public:
  using TcxComboBoxProperties::TcxComboBoxProperties;
  TClass LookupDataClass() override { return FloatKeyLookupData::StaticClass(); }
};

// A custom combo whose kind carries FloatKeyProperties, so its lookup data is the float-key
// lookup.
class FloatKeyComboBox : public TcxCustomComboBox {
 public:
  explicit FloatKeyComboBox(TComponent* AOwner)
      : TcxCustomComboBox(AOwner, false, ComboBoxKind(FloatKeyProperties::StaticClass())) {}
};

}  // namespace

// Registers the two declared classes as creatable, each against its base class, outside the
// anonymous namespace blocks.
VXN_IMPLEMENT_CREATABLE_CLASS(FloatKeyLookupData, TcxComboBoxLookupData)
VXN_IMPLEMENT_CREATABLE_CLASS(FloatKeyProperties, TcxComboBoxProperties)

namespace {

// Each test gets a borderless shown form holding a combo and a plain edit, with the combo's events
// counted by the fixture's handlers.
class ComboBox : public ::testing::Test {
 protected:
  // The pointer is parked at screen 0,0, outside the form placed at 100,100, so no leftover hover
  // from an earlier test lands on the combo or its list.
  void SetUp() override {
    InitializeEditors();
    win::ResetInputState();
    win::InjectMouseMove({0, 0});
    form = std::make_unique<TForm>(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 320, 240);
    // The second control is only a focus target: moving focus here makes the combo leave editing
    // and commit its value.
    other = new TEdit(form.get());
    other->SetParent(form.get());
    other->SetBounds(10, 200, 100, 24);
    combo = new TcxComboBox(form.get());
    combo->SetParent(form.get());
    combo->SetBounds(10, 10, 150, 21);
    // All handlers are bound before the form is shown, so events raised while the controls first
    // appear are counted too.
    Props()->OnChange = TNotifyEvent(this, &ComboBox::Changed);
    Props()->OnEditValueChanged = TNotifyEvent(this, &ComboBox::ValueChanged);
    Props()->OnCloseUp = TNotifyEvent(this, &ComboBox::ClosedUp);
    Props()->OnInitPopup = TNotifyEvent(this, &ComboBox::InitPopup);
    combo->OnClick = TNotifyEvent(this, &ComboBox::Clicked);
    // Processing messages after Show lets the window handles, first paint and focus settle before
    // the test begins.
    form->Show();
    Application->ProcessMessages();
  }
  // The form owns both controls, so resetting it destroys them; input state is reset afterwards so
  // held keys or buttons don't leak into the next test.
  void TearDown() override {
    form.reset();
    win::ResetInputState();
  }

  TcxComboBoxProperties* Props() { return combo->ComboProperties(); }
  // Clears first, so each call replaces the items rather than appending to them.
  void SetItems(std::initializer_list<const char*> items) {
    Props()->Items()->Clear();
    for (const char* s : items) Props()->Items()->Add(s);
  }
  // Messages are processed so the enter and exit handling runs before the next step reads state.
  void Focus(TWinControl* c) {
    c->SetFocus();
    Application->ProcessMessages();
  }
  // Press takes alt before ctrl, while InjectKeyPress takes ctrl before alt after a second
  // argument that is always passed as false here.
  void Press(Word vk, bool alt = false, bool ctrl = false) {
    win::InjectKeyPress(vk, false, ctrl, alt);
    Application->ProcessMessages();
  }
  void Type(const std::string& text) {
    win::InjectText(text);
    Application->ProcessMessages();
  }
  // Turns a point in the control's client coordinates into the screen coordinates that the
  // injected pointer events use.
  win::POINT Screen(TControl* c, Integer x, Integer y) {
    const TPoint p = c->ClientToScreen({x, y});
    return {p.X, p.Y};
  }
  // The pointer is moved and the move handled before the click, so the control sees the hover
  // before the press arrives.
  void Click(win::POINT at) {
    win::InjectMouseMove(at);
    Application->ProcessMessages();
    win::InjectClick(at);
    Application->ProcessMessages();
  }
  // The drop-down list box that the combo's lookup data owns; only read while the popup is open.
  TcxComboBoxListBox* List() { return combo->ComboLookupData()->ComboList(); }
  TcxCustomEditPopupWindow* Popup() { return combo->PopupWindow(); }
  // posts is left alone here; the test that uses it zeroes it itself.
  void ResetCounts() {
    changes = valueChanges = clicks = inits = 0;
    reasons.clear();
  }


 public:
  void Changed(TObject*) { ++changes; }
  void ValueChanged(TObject*) { ++valueChanges; }
  void Clicked(TObject*) { ++clicks; }
  // Records the combo's close reason once per close, so the size of this vector counts the closes.
  void ClosedUp(TObject*) { reasons.push_back(combo->CloseReason()); }
  void InitPopup(TObject*) { ++inits; }
  // Bound in place of InitPopup when a test wants the list filled just as the popup initialises.
  void FillOnInit(TObject*) { SetItems({"A", "B"}); }
  void Posted(TObject*) { ++posts; }
  // One record per draw call, kept in order so tests can look at the latest call or scan all of
  // them.
  struct Drawn {
    TcxCustomComboBox* control;
    Integer index;
    TRect rect;
    TOwnerDrawState state;
  };
  // Every call is recorded, even one with a null canvas; the item rectangle is filled with
  // ItemColour only when a canvas exists and paint is set.
  void DrawItem(TcxCustomComboBox* AControl, TcxCanvas* ACanvas, Integer AIndex, const TRect& ARect,
                TOwnerDrawState AState) {
    drawn.push_back({AControl, AIndex, ARect, AState});
    if (!ACanvas || !paint) return;
    ACanvas->Brush()->SetColor(ItemColour);
    ACanvas->Canvas->FillRect(ARect);
  }
  // The fill colour that the painting test compares pixel for pixel.
  static constexpr TColor ItemColour = 0x008000;

  std::unique_ptr<TForm> form;
  TEdit* other = nullptr;
  TcxComboBox* combo = nullptr;
  int changes = 0, valueChanges = 0, clicks = 0, inits = 0;
  std::vector<Integer> reasons;
  int posts = 0;
  bool paint = false;
  std::vector<Drawn> drawn;
};

// Four items, so the valid indexes run from 0 to 3.
TEST_F(ComboBox, AFixedListIsReadAndWrittenThroughItemIndexAndPickedByKeys) {
  Props()->SetDropDownListStyle(lsFixedList);
  SetItems({"Off", "Low", "Middle", "High"});
  // A fixed list is picked from its items only, and a click on it opens the popup.
  EXPECT_EQ(Props()->EditingStyle(), esListPick);
  EXPECT_TRUE(Props()->ClickOpensPopup());

  // By code: the item's text becomes the value; the same index again is quiet.
  combo->SetItemIndex(2);
  EXPECT_EQ(combo->GetText(), "Middle");
  EXPECT_EQ(VarToStr(combo->EditValue()), "Middle");
  // One real change of the index raises OnClick once and the value change once.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(valueChanges, 1);
  ResetCounts();
  combo->SetItemIndex(2);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(valueChanges, 0);
  // Index -1 is accepted and clears the text.
  combo->SetItemIndex(-1);
  EXPECT_EQ(combo->GetText(), "");
  EXPECT_EQ(combo->ItemIndex(), -1);

  // By keys with the list closed: arrows, Home and End step through the items.
  Focus(combo);
  // Starts from index 1, with counts zeroed, so the key steps can be traced from a known item.
  combo->SetItemIndex(1);
  ResetCounts();
  struct Step {
    Word key;
    bool ctrl;
    Integer index;
  };
  // Traced from 1: Down gives 2, then 3, and stays at 3 on the last item; Home gives 0, Up stays
  // at 0, End gives 3, Ctrl+PageUp gives 0, and PageDown goes to the last item, 3, since the list
  // is shorter than a page.
  const Step steps[] = {{win::VK_DOWN, false, 2}, {win::VK_DOWN, false, 3}, {win::VK_DOWN, false, 3},
                        {win::VK_HOME, false, 0}, {win::VK_UP, false, 0},   {win::VK_END, false, 3},
                        {win::VK_PRIOR, true, 0}, {win::VK_NEXT, false, 3}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    Press(s.key, false, s.ctrl);
    EXPECT_FALSE(combo->IsPopupShown());
    EXPECT_EQ(combo->ItemIndex(), s.index);
    EXPECT_EQ(combo->GetText(), Props()->Items()->Strings(s.index));
  }
  // Steps that move raise one click and one value change each, and steps that stop at an end raise
  // neither, so the two counts stay equal.
  EXPECT_GT(clicks, 0);
  EXPECT_EQ(valueChanges, clicks);

  // A typed character picks the first item it starts; one that starts none
  // leaves the pick alone.
  Props()->SetImmediateDropDown(false);
  Type("m");
  EXPECT_EQ(combo->GetText(), "Middle");
  // No item starts with "z", so the text and the index keep "Middle" and 2.
  Type("z");
  EXPECT_EQ(combo->GetText(), "Middle");
  EXPECT_EQ(combo->ItemIndex(), 2);
}

TEST_F(ComboBox, TheOpenListMovesItsHighlightAndTheCloseReasonDecidesTheValue) {
  Props()->SetDropDownListStyle(lsFixedList);
  SetItems({"Off", "Low", "Middle", "High"});
  struct Case {
    const char* name;
    Word closeKey;
    bool alt;
    Integer reason;
    const char* text;
  };
  // Enter closes with the accept reason and F4 and Alt+Up with the toggle reason, all three taking
  // the highlighted "High"; Escape cancels and keeps "Low".
  const Case cases[] = {
      {"Enter takes it", win::VK_RETURN, false, PopupCloseReasonAccept, "High"},
      {"F4 takes it", win::VK_F4, false, PopupCloseReasonToggle, "High"},
      {"Alt+Up takes it", win::VK_UP, true, PopupCloseReasonToggle, "High"},
      {"Escape keeps the old item", win::VK_ESCAPE, false, PopupCloseReasonCancel, "Low"},
  };
  Focus(combo);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts again from "Low" at index 1, with the counts zeroed.
    combo->SetItemIndex(1);
    ResetCounts();
    Press(win::VK_F4);
    ASSERT_TRUE(combo->IsPopupShown());
    // On opening, the list highlights the current item.
    EXPECT_EQ(List()->ItemIndex(), 1);
    Press(win::VK_DOWN);
    Press(win::VK_DOWN);
    // The open list only moves its highlight: the value waits for the close.
    EXPECT_EQ(List()->ItemIndex(), 3);
    EXPECT_EQ(combo->GetText(), "Low");
    EXPECT_EQ(valueChanges, 0);
    Press(c.closeKey, c.alt);
    EXPECT_FALSE(combo->IsPopupShown());
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0], c.reason);
    EXPECT_EQ(combo->GetText(), c.text);
    // Only cases that took "High" raise a change, one OnChange and one value change each.
    const bool taken = std::string(c.text) == "High";
    EXPECT_EQ(valueChanges, taken ? 1 : 0);
    EXPECT_EQ(changes, taken ? 1 : 0);
  }
}

// A close that takes the item already chosen changes nothing, even when the
// key comes back as an equal value of another type.
TEST_F(ComboBox, AKeyThatComesBackAsAnEqualFloatIsNoChange) {
  // A second combo, placed at y 60 below the fixture's, built on the float-key properties.
  auto* floats = new FloatKeyComboBox(form.get());
  floats->SetParent(form.get());
  floats->SetBounds(10, 60, 150, 21);
  floats->OnClick = TNotifyEvent(this, &ComboBox::Clicked);
  // Properties() is cast to reach the list style and the items of the custom combo's properties.
  auto* props = static_cast<TcxCustomComboBoxProperties*>(floats->Properties());
  props->SetDropDownListStyle(lsFixedList);
  for (const char* item : {"Off", "Low", "High"}) props->Items()->Add(item);
  // The item is set before focus and before the counts are zeroed, so setup events stay uncounted.
  floats->SetItemIndex(1);
  Focus(floats);
  ResetCounts();
  Press(win::VK_F4);
  ASSERT_TRUE(floats->IsPopupShown());
  Press(win::VK_RETURN);
  EXPECT_FALSE(floats->IsPopupShown());
  // The cast confirms that the lookup data came from FloatKeyProperties' LookupDataClass.
  auto* data = dynamic_cast<FloatKeyLookupData*>(floats->ComboLookupData());
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->fromList);
  // The key now reads as a Double while the stored one was an integer, yet no click fires and
  // nothing counts as modified: the combo takes the equal key as no change.
  EXPECT_EQ(VarType(data->CurrentKey()), varDouble);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(floats->ModifiedAfterEnter());
  EXPECT_EQ(floats->GetText(), "Low");
}

// An edit list is the default style, and it allows free text.
TEST_F(ComboBox, AnEditListCompletesTypedTextFromTheItems) {
  SetItems({"67.0", "69.3", "71.9", "74.4", "77.0"});
  EXPECT_EQ(Props()->DropDownListStyle(), lsEditList);
  EXPECT_EQ(Props()->EditingStyle(), esFreeText);
  Props()->SetImmediateDropDown(false);
  Focus(combo);
  // Cleared so completion starts from an empty text.
  combo->SetText("");
  Type("7");
  // The first item that starts so, its tail selected for the next key.
  EXPECT_EQ(combo->GetText(), "71.9");
  // "7" completes to "71.9"; the caret sits after the one typed character and the three remaining
  // characters "1.9" are selected.
  EXPECT_EQ(combo->SelStart(), 1);
  EXPECT_EQ(combo->SelLength(), 3);
  EXPECT_EQ(combo->ItemIndex(), 2);
  // The typed "4" replaces the selected tail, giving "74", which completes to "74.4" at index 3.
  Type("4");
  EXPECT_EQ(combo->GetText(), "74.4");
  EXPECT_EQ(combo->ItemIndex(), 3);
  // Text that is no item is free text here.
  Type("9");
  EXPECT_EQ(combo->GetText(), "749");
  // The value is committed when focus leaves for the other edit.
  Focus(other);
  EXPECT_EQ(VarToStr(combo->EditValue()), "749");

  // Without incremental search nothing is completed.
  Props()->SetIncrementalSearch(false);
  Focus(combo);
  combo->SetText("");
  Type("6");
  EXPECT_EQ(combo->GetText(), "6");
}

TEST_F(ComboBox, AnEditFixedListRefusesTextThatIsNoItem) {
  Props()->SetDropDownListStyle(lsEditFixedList);
  SetItems({"Alpha", "Beta"});
  EXPECT_EQ(Props()->EditingStyle(), esListText);
  // "beta" is valid against "Beta", so the match ignores case; "Gamma" matches no item.
  Variant item(std::string("beta"));
  EXPECT_TRUE(Props()->IsDisplayValueValid(item, true));
  Variant stranger(std::string("Gamma"));
  EXPECT_FALSE(Props()->IsDisplayValueValid(stranger, true));
  Props()->SetImmediateDropDown(false);
  Focus(combo);
  // "b" completes to the only item starting with it.
  Type("b");
  EXPECT_EQ(combo->GetText(), "Beta");
  // A character that would leave the items goes nowhere.
  Type("x");
  EXPECT_EQ(combo->GetText(), "Beta");

  // Nor does a paste of a text that is no item.
  Clipboard()->SetAsText("Gamma");
  Press('V', false, true);
  EXPECT_EQ(combo->GetText(), "Beta");
}

TEST_F(ComboBox, TheListIsAsHighAsItsRowsAndAsWideAsItsWidestItem) {
  // The width of a vertical scroll bar, added to the list's width once it scrolls.
  const Integer vbar = win::GetSystemMetrics(win::SM_CXVSCROLL);
  struct Case {
    const char* name;
    Integer items;
    Integer itemHeight;
    Integer fontSize;
    Integer rows;
  };
  // Rows: 3 items at 16 pixels give 48; 20 items stop at 8 rows, 128 pixels, with a scroll bar; an
  // ItemHeight of 0 takes the row height from the font.
  const Case cases[] = {
      {"3 items", 3, 16, 0, 3},
      {"20 items: 8 rows and a scroll bar", 20, 16, 0, 8},
      {"height from a larger font", 3, 0, 20, 3},
  };
  Focus(combo);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Props()->Items()->Clear();
    // Item 1 is always the widest, so the expected width comes from that item alone.
    for (Integer i = 0; i < c.items; ++i) Props()->Items()->Add(i == 1 ? "the widest item of all" : IntToStr(i));
    Props()->SetItemHeight(c.itemHeight);
    // Only the font case changes the size; it is set back to 8 at the end of that case.
    if (c.fontSize) combo->Style()->Font()->SetSize(c.fontSize);
    Press(win::VK_F4);
    ASSERT_TRUE(combo->IsPopupShown());
    TcxComboBoxListBox* list = List();
    Integer rowHeight = c.itemHeight;
    if (!c.itemHeight) {
      // With no item height set, the row height is measured as the height of "Wg" in the list's
      // own font on a scratch bitmap; more than 20 shows the larger font took effect.
      TBitmap probe;
      probe.Canvas()->Font()->Assign(list->Font());
      rowHeight = probe.Canvas()->TextHeight("Wg");
      EXPECT_GT(rowHeight, 20);
    }
    // The first argument bounds the height and the second the width: later, a width of 10 adds the
    // horizontal bar, and elsewhere a height of 90 leaves 5 rows of 16.
    const TSize size = combo->ComboLookupData()->CalculateListSize(1000, 1000);
    EXPECT_EQ(size.cy, c.rows * rowHeight);
    const Integer widest = list->ItemWidthOf(1) + 4;
    // The widest item plus 4, and the vertical bar's width once there are more than 8 items.
    EXPECT_EQ(size.cx, c.items > 8 ? widest + vbar : widest);
    EXPECT_EQ(list->Height(), size.cy);
    // Never narrower than the edit.
    EXPECT_GE(Popup()->Width(), combo->PopupOwnerBounds().Width());
    // Too narrow a room adds the horizontal bar.
    EXPECT_EQ(combo->ComboLookupData()->CalculateListSize(1000, 10).cy,
              size.cy + win::GetSystemMetrics(win::SM_CYHSCROLL));
    // Closed before the next case refills the items.
    Press(win::VK_ESCAPE);
    if (c.fontSize) combo->Style()->Font()->SetSize(8);
  }
}

// No items are added, so F4 raises OnInitPopup once but shows nothing.
TEST_F(ComboBox, AnEmptyListNeverOpensButStillAsksForItsItems) {
  Focus(combo);
  Press(win::VK_F4);
  EXPECT_FALSE(combo->IsPopupShown());
  EXPECT_EQ(inits, 1);
  // The handler may fill the list in time.
  Props()->OnInitPopup = TNotifyEvent(this, &ComboBox::FillOnInit);
  Press(win::VK_F4);
  EXPECT_TRUE(combo->IsPopupShown());
}

TEST_F(ComboBox, AFixedListOpensByAClickOnItsTextAndAClickOnAnItemPicksIt) {
  Props()->SetDropDownListStyle(lsFixedList);
  SetItems({"Off", "Low", "Middle", "High"});
  combo->SetItemIndex(0);
  Focus(combo);
  ResetCounts();
  // x 20, y 10 lands on the text part of the edit, away from the button.
  Click(Screen(combo, 20, 10));
  ASSERT_TRUE(combo->IsPopupShown());
  const TRect item = List()->ItemRect(2);
  // Clicks five pixels in from the left of item 2, halfway down its rectangle.
  Click(Screen(List(), item.Left + 5, item.Top + item.Height() / 2));
  EXPECT_FALSE(combo->IsPopupShown());
  ASSERT_EQ(reasons.size(), 1u);
  EXPECT_EQ(reasons[0], PopupCloseReasonAccept);
  EXPECT_EQ(combo->GetText(), "Middle");
  EXPECT_EQ(valueChanges, 1);

  // A click on the text of the open list closes it and does not reopen it.
  reasons.clear();
  Click(Screen(combo, 20, 10));
  ASSERT_TRUE(combo->IsPopupShown());
  Click(Screen(combo, 20, 10));
  EXPECT_FALSE(combo->IsPopupShown());
  EXPECT_EQ(reasons, std::vector<Integer>{PopupCloseReasonUnknown});
  EXPECT_EQ(combo->GetText(), "Middle");

  // An edit list opens by its button only.
  Props()->SetDropDownListStyle(lsEditList);
  Click(Screen(combo, 20, 10));
  EXPECT_FALSE(combo->IsPopupShown());
}

// The button is held down over the text, which opens the list; the pointer is then dragged over
// item 3 and released there.
TEST_F(ComboBox, APressOnTheEditDraggedIntoTheListSelectsThere) {
  Props()->SetDropDownListStyle(lsFixedList);
  SetItems({"Off", "Low", "Middle", "High"});
  combo->SetItemIndex(0);
  Focus(combo);
  ResetCounts();
  const win::POINT start = Screen(combo, 20, 10);
  win::InjectMouseMove(start);
  win::InjectMouseButton(win::VK_LBUTTON, true, start);
  Application->ProcessMessages();
  ASSERT_TRUE(combo->IsPopupShown());
  const TRect item = List()->ItemRect(3);
  const win::POINT over = Screen(List(), item.Left + 5, item.Top + item.Height() / 2);
  win::InjectMouseMove(over);
  Application->ProcessMessages();
  win::InjectMouseButton(win::VK_LBUTTON, false, over);
  Application->ProcessMessages();
  EXPECT_FALSE(combo->IsPopupShown());
  // Releasing over an item after the drag closes with the accept reason.
  EXPECT_EQ(reasons, std::vector<Integer>{PopupCloseReasonAccept});
  EXPECT_EQ(combo->GetText(), "High");
}

TEST_F(ComboBox, AListOpeningUnderARestingPointerDoesNotSelectTheItemThere) {
  // Ten items, so item 4 is inside the list's first page.
  for (Integer i = 0; i < 10; ++i) Props()->Items()->Add(IntToStr(i));
  combo->SetItemIndex(0);
  Focus(combo);
  Press(win::VK_F4);
  ASSERT_TRUE(combo->IsPopupShown());
  const TRect item = List()->ItemRect(4);
  // A point two pixels into item 4 is taken while the list is open; the list is then closed, the
  // pointer moved there, and the list reopened under the resting pointer.
  const win::POINT over = Screen(List(), item.Left + 5, item.Top + 2);
  Press(win::VK_ESCAPE);
  win::InjectMouseMove(over);
  Application->ProcessMessages();
  Press(win::VK_F4);
  ASSERT_TRUE(combo->IsPopupShown());
  // The reopened list's highlight was set by code, from the current item, not by the pointer.
  EXPECT_TRUE(combo->ListSelectionByCode());
  // The first move over the list is the pointer settling: nothing selected.
  win::InjectMouseMove({over.x, over.y + 1});
  Application->ProcessMessages();
  EXPECT_EQ(List()->ItemIndex(), 0);
  win::InjectMouseMove({over.x, over.y + 2});
  Application->ProcessMessages();
  EXPECT_EQ(List()->ItemIndex(), 4);
  Press(win::VK_ESCAPE);
  EXPECT_EQ(combo->ItemIndex(), 0);
}

// The keys lead the open list until the pointer moves. The display reports a
// pointer that rests where it was when the list appears under it (and when a
// window takes the capture), maybe more than once; read after keys typed into
// the list, those reports leave the keys' highlight alone, so Enter takes the
// item the keys chose. A pointer that moves still highlights what it is on.
TEST_F(ComboBox, KeysLeadTheOpenListUntilThePointerMoves) {
  for (Integer i = 0; i < 10; ++i) Props()->Items()->Add(IntToStr(i));
  combo->SetItemIndex(0);
  Focus(combo);
  Press(win::VK_F4);  // opens the list once, to learn where its items appear
  ASSERT_TRUE(combo->IsPopupShown());
  // The screen point at the centre of an item's rectangle in the open list.
  const auto at = [&](Integer index) {
    const TRect r = List()->ItemRect(index);
    return Screen(List(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  };
  // Item positions are read while the list is open; it is closed again before the cases run.
  const win::POINT first = at(0), fourth = at(4);
  Press(win::VK_ESCAPE);
  // Every case but the last gets reports at the point where the pointer already rests, so the
  // keys' pick "1" stands; the last gets a report one pixel above item 4 and then one on it, so
  // the pointer's "4" wins.
  const KeysAndPointerCase<const char*> cases[] = {
      {"resting on the first item", false, first, {first}, "1"},
      {"resting on an item, reported twice", true, fourth, {fourth, fourth}, "1"},
      {"resting on the first item, reported twice", false, first, {first, first}, "1"},
      {"moved onto another item", false, first, {{fourth.x, fourth.y - 1}, fourth}, "4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    combo->SetItemIndex(0);
    // The pointer is placed before the list opens, so the list appears under a pointer that has
    // not moved.
    win::SetCursorPos(c.rest.x, c.rest.y);
    Application->ProcessMessages();
    // The second case opens with Alt+Down instead of F4.
    Press(c.altDown ? win::VK_DOWN : win::VK_F4, c.altDown);
    ASSERT_TRUE(combo->IsPopupShown());
    InjectDownReportsReturn(c.reports);
    Application->ProcessMessages();
    EXPECT_FALSE(combo->IsPopupShown());
    EXPECT_EQ(combo->GetText(), c.want);
  }
}

TEST_F(ComboBox, ARevertableListStepsToTheNextItemOnADoubleClick) {
  SetItems({"One", "Two", "Three"});
  combo->SetItemIndex(2);
  Focus(combo);
  // Cases run in order from item 2 and carry on from the previous case's result.
  struct Case {
    bool revertable;
    Integer index;
  };
  // Wraps from the last item to the first; without Revertable nothing moves.
  const Case cases[] = {{false, 2}, {true, 0}, {true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Props()->SetRevertable(c.revertable);
    ResetCounts();
    win::InjectDoubleClick(Screen(combo, 20, 10));
    Application->ProcessMessages();
    EXPECT_FALSE(combo->IsPopupShown());
    EXPECT_EQ(combo->ItemIndex(), c.index);
    // Only a step raises a value change; a double click on a non-revertable list raises none.
    EXPECT_EQ(valueChanges, c.revertable ? 1 : 0);
  }
}

// An OnEditValueChanged that raises when a double click's held change
// events fire reaches the application's error report; no event stays held,
// and the next double click steps and notifies again.
TEST_F(ComboBox, AValueHandlerThatRaisesAfterADoubleClickIsReported) {
  SetItems({"One", "Two", "Three"});
  combo->SetItemIndex(0);
  Focus(combo);
  Props()->SetRevertable(true);
  // A local handler object whose value handler throws only while Armed and whose exception handler
  // keeps each message.
  struct TRaiser : TObject {
    void ValueChanged(TObject*) {
      ++Calls;
      if (Armed) throw Exception("value handler failed");
    }
    void Reported(TObject*, Exception* E) { Messages.push_back(E->Message); }
    bool Armed = false;
    int Calls = 0;
    std::vector<std::string> Messages;
  } raiser;
  Props()->OnEditValueChanged = TNotifyEvent(&raiser, &TRaiser::ValueChanged);
  Application->OnException = TExceptionEvent(&raiser, &TRaiser::Reported);
  // Declared after raiser, so it runs before raiser is destroyed and unbinds both handlers even
  // when an assertion ends the test early.
  ScopeExit restore([this] {
    Application->OnException = nullptr;
    Props()->OnEditValueChanged = TNotifyEvent(this, &ComboBox::ValueChanged);
  });
  // Armed for the first double click only.
  raiser.Armed = true;
  win::InjectDoubleClick(Screen(combo, 20, 10));
  Application->ProcessMessages();
  raiser.Armed = false;
  EXPECT_EQ(raiser.Messages, std::vector<std::string>{"value handler failed"});
  // The held change events are not left locked after the throw.
  EXPECT_FALSE(combo->ChangeEventsLocked());
  // The step from 0 to 1 still happened despite the throwing handler.
  EXPECT_EQ(combo->ItemIndex(), 1);
  const int calls = raiser.Calls;
  win::InjectDoubleClick(Screen(combo, 20, 10));
  Application->ProcessMessages();
  EXPECT_EQ(combo->ItemIndex(), 2);
  // The second double click steps 1 to 2 and calls the handler exactly once more, with no new
  // report.
  EXPECT_EQ(raiser.Calls, calls + 1);
  EXPECT_EQ(raiser.Messages.size(), 1u);
}

TEST_F(ComboBox, InPlaceARevertableStepPostsAtOnceWithImmediatePost) {
  // An in-place combo, the second constructor argument being true, placed at y 60.
  auto* cell = new TcxComboBox(form.get(), true);
  cell->SetParent(form.get());
  cell->SetBounds(10, 60, 150, 21);
  for (const char* s : {"One", "Two", "Three"}) cell->ComboProperties()->Items()->Add(s);
  cell->ComboProperties()->SetRevertable(true);
  cell->OnPostEditValue = TNotifyEvent(this, &ComboBox::Posted);
  std::unique_ptr<TcxCustomEditData> data;
  // Editing is activated with an empty data pointer before the item is set.
  cell->ActivateEditing(data);
  cell->SetItemIndex(2);
  Focus(cell);
  // Runs without and then with immediate post; from item 2 the steps go 2 to 0 and then 0 to 1,
  // hence the modulo 3.
  for (bool immediate : {false, true}) {
    SCOPED_TRACE(immediate);
    cell->ComboProperties()->SetImmediatePost(immediate);
    posts = 0;
    const Integer before = cell->ItemIndex();
    win::InjectDoubleClick(Screen(cell, 20, 10));
    Application->ProcessMessages();
    EXPECT_EQ(cell->ItemIndex(), (before + 1) % 3);
    EXPECT_EQ(posts, immediate ? 1 : 0);
  }
}

// Twenty items of 16 pixels, so eight visible rows give the 128 checked below.
TEST_F(ComboBox, ASizedListSnapsToWholeItems) {
  for (Integer i = 0; i < 20; ++i) Props()->Items()->Add(IntToStr(i));
  Props()->SetItemHeight(16);
  Props()->SetDropDownSizeable(true);
  Focus(combo);
  Press(win::VK_F4);
  ASSERT_TRUE(combo->IsPopupShown());
  // A sizeable drop-down uses the panel style that carries the size grip.
  EXPECT_TRUE(Popup()->PopupViewInfo()->SysPanelStyle);
  TcxComboBoxListBox* list = List();
  ASSERT_EQ(list->Height(), 128);
  const Integer vbar = win::GetSystemMetrics(win::SM_CXVSCROLL);
  const Integer hbar = win::GetSystemMetrics(win::SM_CYHSCROLL);
  const Integer w = list->Width();
  struct Case {
    const char* name;
    TSize proposed;
    Integer max;
    TSize expected;
  };
  // Traced at 16 per row: 150 grows to 9 rows, 144; 96 is 6 rows exactly; 100 rounds up to 7 rows,
  // 112; a room of 120 caps at 7 rows, 112; 1000 fits all 20 rows, 320; a width of 5 becomes two
  // bars wide and 128 plus the horizontal bar tall.
  const Case cases[] = {
      {"the current size stays", {w, 128}, 0, {w, 128}},
      {"growing stops at the last whole item", {w, 150}, 0, {w, 144}},
      {"a whole item boundary is kept", {w, 96}, 0, {w, 96}},
      {"shrinking keeps the item under the pointer", {w, 100}, 0, {w, 112}},
      {"the room caps the height", {w, 150}, 120, {w, 112}},
      {"every item shown: no bar", {w, 1000}, 0, {w, 320}},
      {"too narrow: both bars and room for them", {5, 150}, 0, {2 * vbar, 128 + hbar}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSize size = c.proposed;
    // Changes size in place and returns true in every case here.
    EXPECT_TRUE(combo->ComboLookupData()->AdjustListSize(size, c.max));
    EXPECT_EQ(size.cx, c.expected.cx);
    EXPECT_EQ(size.cy, c.expected.cy);
  }
}

// A list of more rows than the screen holds beside the edit opens by F4
// with whole rows only: its last row is not cut by the work area's edge.
TEST_F(ComboBox, AListTallerThanTheRoomShowsWholeRows) {
  // 200 rows of 16 pixels, 3200 in all, more than the work area beside the edit can hold.
  for (Integer i = 0; i < 200; ++i) Props()->Items()->Add(IntToStr(i));
  Props()->SetItemHeight(16);
  Props()->SetDropDownRows(200);
  Focus(combo);
  Press(win::VK_F4);
  ASSERT_TRUE(combo->IsPopupShown());
  TcxComboBoxListBox* list = List();
  // The work area of the monitor holding the combo's top-left corner, which the popup must stay
  // inside.
  const TRect area = GetMonitorWorkArea(combo->ClientToScreen({0, 0}));
  EXPECT_LT(list->ClientHeight(), 200 * 16) << "the list did not need to be cut";
  EXPECT_EQ(list->ClientHeight() % 16, 0) << "a row is cut in half";
  const TRect popup = Popup()->BoundsRect();
  EXPECT_GE(popup.Top, area.Top);
  EXPECT_LE(popup.Bottom, area.Bottom);
  // A room of 90 pixels holds 5 whole rows, 80 pixels; the remaining 10 are left unused.
  EXPECT_EQ(combo->ComboLookupData()->CalculateListSize(5 * 16 + 10, 1000).cy, 5 * 16);
  Press(win::VK_ESCAPE);
}

TEST_F(ComboBox, DraggingTheGripSnapsTheListToWholeItems) {
  for (Integer i = 0; i < 20; ++i) Props()->Items()->Add(IntToStr(i));
  Props()->SetItemHeight(16);
  Props()->SetDropDownSizeable(true);
  Focus(combo);
  Press(win::VK_F4);
  ASSERT_TRUE(combo->IsPopupShown());
  const TRect grip = Popup()->PopupViewInfo()->SizeGripSizingRect;
  // The grip must have a width, or the drag below would start outside it.
  ASSERT_FALSE(grip.Width() <= 0);
  // The drag starts at the centre of the grip, in screen coordinates.
  const win::POINT from = Screen(Popup(), (grip.Left + grip.Right) / 2, (grip.Top + grip.Bottom) / 2);
  const Integer listWidth = List()->Width();
  struct Step {
    Integer dy;
    Integer height;
  };
  // Down by 37 pixels shows two more whole items; up by 20 from there shrinks
  // once the pointer passed an item boundary.
  const Step steps[] = {{37, 160}, {-20, 144}};
  win::POINT at = from;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.dy);
    const win::POINT to{at.x, at.y + s.dy};
    win::InjectDrag(at, to);
    Application->ProcessMessages();
    EXPECT_EQ(List()->Height(), s.height);
    EXPECT_EQ(List()->Height() % 16, 0);
    EXPECT_GE(List()->Width(), listWidth);
    // Each drag starts where the previous one ended.
    at = to;
  }
  Press(win::VK_ESCAPE);
  // The user's size is kept in the settings for the next opening.
  EXPECT_TRUE(combo->UserSized());
  EXPECT_EQ(Props()->PopupHeight(), Popup()->Height());
  combo->ResetPopupHeight();
  EXPECT_EQ(Props()->PopupHeight(), 0);
}

TEST_F(ComboBox, AFixedListsTextIsDrawnByTheDrawHandler) {
  Props()->SetDropDownListStyle(lsFixedList);
  SetItems({"Off", "Low", "Middle"});
  Props()->OnDrawItem = TcxEditDrawItemEvent(this, &ComboBox::DrawItem);
  combo->SetItemIndex(1);
  struct Case {
    bool focused;
    TOwnerDrawState state;
  };
  // Unfocused, the edit's text is drawn with the edit state alone; focused, it is also selected
  // and focused.
  const Case cases[] = {{false, {odComboBoxEdit}}, {true, {odComboBoxEdit, odSelected, odFocused}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focused);
    // The cast gives both branches of the conditional a common type.
    Focus(c.focused ? static_cast<TWinControl*>(combo) : other);
    drawn.clear();
    combo->Repaint();
    Application->ProcessMessages();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().control, combo);
    EXPECT_EQ(drawn.back().index, 1);
    EXPECT_TRUE(drawn.back().state == c.state);
    // The text's rectangle starts inside the edit's client area.
    EXPECT_TRUE(cxRectPtIn(combo->EditViewInfo()->ClientRect, drawn.back().rect.TopLeft()));
  }
  // The list's items go through the handler too, without the edit's state.
  drawn.clear();
  Press(win::VK_F4);
  ASSERT_TRUE(combo->IsPopupShown());
  List()->Repaint();
  Application->ProcessMessages();
  bool highlightedItem = false;
  // Looks for a list-item draw, without the edit state, of item 1 in the selected state, since the
  // open list highlights the current item.
  for (const Drawn& d : drawn)
    highlightedItem |= !d.state.Contains(odComboBoxEdit) && d.index == 1 && d.state.Contains(odSelected);
  EXPECT_TRUE(highlightedItem);
  // An edit list keeps its own text drawing.
  Press(win::VK_ESCAPE);
  // After switching to an edit list, no call carries the edit state.
  Props()->SetDropDownListStyle(lsEditList);
  drawn.clear();
  combo->Repaint();
  Application->ProcessMessages();
  for (const Drawn& d : drawn) EXPECT_FALSE(d.state.Contains(odComboBoxEdit));
}

TEST_F(ComboBox, TheDrawHandlerPaintsTheTextAreaAndTheListInBothModes) {
  Props()->SetDropDownListStyle(lsFixedList);
  SetItems({"Off", "Low", "Middle"});
  Props()->OnDrawItem = TcxEditDrawItemEvent(this, &ComboBox::DrawItem);
  paint = true;
  combo->SetItemIndex(1);
  Focus(combo);
  // Reads one pixel from the control's device context and releases the context before returning.
  auto pixel = [](TWinControl* c, Integer x, Integer y) {
    win::HDC dc = win::GetDC(c->Handle());
    const win::COLORREF at = win::GetPixel(dc, x, y);
    win::ReleaseDC(c->Handle(), dc);
    return static_cast<TColor>(at);
  };
  // Four passes: with and without visual styles, each with and without the native look.
  for (bool themes : {true, false})
    for (bool native : {true, false}) {
      SCOPED_TRACE(std::string(themes ? "our renderer" : "no styles") + (native ? ", native" : ""));
      VisualStylesScope mode(themes);
      combo->Style()->LookAndFeel()->SetNativeStyle(native);
      Application->ProcessMessages();
      combo->Repaint();
      const TRect text = static_cast<TcxCustomTextEditViewInfo*>(combo->EditViewInfo())->TextRect;
      EXPECT_EQ(pixel(combo, (text.Left + text.Right) / 2, (text.Top + text.Bottom) / 2), ItemColour);
      Press(win::VK_F4);
      ASSERT_TRUE(combo->IsPopupShown());
      List()->Repaint();
      const TRect item = List()->ItemRect(2);
      // Three pixels into item 2, halfway down its row.
      EXPECT_EQ(pixel(List(), item.Left + 3, (item.Top + item.Bottom) / 2), ItemColour);
      Press(win::VK_ESCAPE);
    }
  // Without the handler the text is the item's again.
  Props()->OnDrawItem = nullptr;
  combo->Repaint();
  const TRect text = static_cast<TcxCustomTextEditViewInfo*>(combo->EditViewInfo())->TextRect;
  EXPECT_NE(pixel(combo, (text.Left + text.Right) / 2, (text.Top + text.Bottom) / 2), ItemColour);
}

TEST_F(ComboBox, LookupNavigationByKeysAndWheelFollowsThePopupAndThePlace) {
  for (Integer i = 0; i < 20; ++i) Props()->Items()->Add(IntToStr(i));
  combo->SetItemIndex(5);
  Focus(combo);
  const win::POINT at = Screen(combo, 20, 10);
  win::InjectMouseMove(at);
  // Closed: the wheel steps the item.
  win::InjectMouseWheel(-120, at);
  Application->ProcessMessages();
  EXPECT_EQ(combo->ItemIndex(), 6);
  win::InjectMouseWheel(120, at);
  Application->ProcessMessages();
  EXPECT_EQ(combo->ItemIndex(), 5);
  // Open: the wheel scrolls the list and leaves the item; keys move the
  // list's highlight only.
  Press(win::VK_F4);
  ASSERT_TRUE(combo->IsPopupShown());
  const Integer top = List()->TopIndex();
  // Open, the same notch scrolls the list's top row and leaves the item at 5.
  win::InjectMouseWheel(-120, at);
  Application->ProcessMessages();
  EXPECT_GT(List()->TopIndex(), top);
  EXPECT_EQ(combo->ItemIndex(), 5);
  // PageDown moves the highlight from 5 to 12 while the combo's item stays 5, and Escape keeps it
  // at 5.
  Press(win::VK_NEXT);
  EXPECT_EQ(List()->ItemIndex(), 12);
  EXPECT_EQ(combo->ItemIndex(), 5);
  Press(win::VK_ESCAPE);
  EXPECT_EQ(combo->ItemIndex(), 5);

  // In place and closed, keys stay with the host; the wheel still steps.
  auto* inplace = new TcxComboBox(form.get(), true);
  inplace->ComboProperties()->Items()->Assign(Props()->Items());
  EXPECT_FALSE(inplace->CanNavigateLookup(false));
  EXPECT_TRUE(inplace->CanNavigateLookup(true));
  // Down is an editing key for the standalone combo but not for the in-place one.
  EXPECT_FALSE(inplace->IsEditingKey(win::VK_DOWN, {}));
  EXPECT_TRUE(combo->IsEditingKey(win::VK_DOWN, {}));
}

TEST_F(ComboBox, SettingsCopyingAndRegistration) {
  // Source and copy are stand-alone properties with no owner.
  TcxComboBoxProperties source(nullptr);
  source.SetDropDownListStyle(lsFixedList);
  source.SetDropDownRows(12);
  source.SetDropDownRows(0);  // ignored
  source.SetItemHeight(18);
  source.SetRevertable(true);
  source.SetDropDownSizeable(true);
  source.SetDropDownWidth(200);
  source.Items()->Add("A");
  source.OnDrawItem = TcxEditDrawItemEvent(this, &ComboBox::DrawItem);
  TcxComboBoxProperties copy(nullptr);
  // Assign carries every setting over, including the items and the draw handler.
  copy.Assign(&source);
  EXPECT_EQ(copy.DropDownListStyle(), lsFixedList);
  EXPECT_EQ(copy.DropDownRows(), 12);
  EXPECT_EQ(copy.DropDownRowCount(), 12);
  EXPECT_EQ(copy.ItemHeight(), 18);
  EXPECT_TRUE(copy.Revertable());
  EXPECT_TRUE(copy.DropDownSizeable());
  EXPECT_EQ(copy.DropDownWidth(), 200);
  EXPECT_EQ(copy.Items()->Count(), 1);
  EXPECT_TRUE(static_cast<bool>(copy.OnDrawItem));

  // The combo properties must be registered with this description.
  TcxRegisteredClasses* kinds = GetRegisteredEditProperties();
  const Integer index = kinds->IndexOfClass(TcxComboBoxProperties::StaticClass());
  ASSERT_GE(index, 0);
  EXPECT_EQ(kinds->Descriptions(index), "ComboBox|Represents the combo box editor");
  TcxEditRepository repository(nullptr);
  // A repository combo item carries combo properties.
  TcxEditRepositoryItem* item = repository.NewRepositoryItem(TcxEditRepositoryComboBoxItem::StaticClass());
  EXPECT_NE(dynamic_cast<TcxComboBoxProperties*>(item->Properties()), nullptr);
  EXPECT_NE(FindClass("TcxComboBox"), nullptr);
  // A fresh combo writes none of its published defaults to the form, and
  // offers the handlers the radio's windows bind.
  for (const char* name : {"AutoSize", "BeepOnEnter", "ParentColor", "TabStop", "DragCursor"}) {
    const TPropInfo* prop = GetPropInfo(combo, name);
    ASSERT_NE(prop, nullptr) << name;
    EXPECT_TRUE(IsDefaultPropValue(combo, *prop)) << name;
  }
  // Each of these events must be published on the combo.
  for (const char* name : {"OnClick", "OnDblClick", "OnEditing", "OnEndDock", "OnEnter", "OnExit", "OnKeyPress",
                           "OnMouseEnter", "OnMouseLeave", "OnStartDock"})
    EXPECT_NE(GetPropInfo(combo, name), nullptr) << name;

  // A linked item's draw handler runs after the combo's own.
  auto* linked = dynamic_cast<TcxComboBoxProperties*>(item->Properties());
  linked->OnDrawItem = TcxEditDrawItemEvent(this, &ComboBox::DrawItem);
  combo->SetRepositoryItem(item);
  EXPECT_TRUE(combo->HasCustomDrawItem());
  drawn.clear();
  // With a null canvas DrawItem only records the call; with only the linked handler bound, one
  // call is made.
  combo->FireDrawItem(nullptr, 0, TRect{}, {});
  EXPECT_EQ(drawn.size(), 1u);
  Props()->OnDrawItem = TcxEditDrawItemEvent(this, &ComboBox::DrawItem);
  drawn.clear();
  // With both bound, each handler records one call, two in all.
  combo->FireDrawItem(nullptr, 0, TRect{}, {});
  EXPECT_EQ(drawn.size(), 2u);
  // Unlinked before the local repository and its item are destroyed at the end of the test, while
  // the combo lives on until TearDown.
  combo->SetRepositoryItem(nullptr);
}

}  // namespace
