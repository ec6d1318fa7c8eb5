// The drop-down edit on a shown form, driven through the message loop with
// injected keys and clicks: opening from the queue (a second request while
// one is queued does nothing, validation cancels a queued one), every close
// reason from the keys, Tab, focus loss and the mouse, the value taken or
// kept, immediate posting before or after the window hides, typed
// characters that open the popup and reach its focused control, the
// settings' rules, and the look and feel of the popup's controls following
// the edit's buttons. Our renderer, headless.
#include "suite/editors/cxDropDownEdit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Clipbrd.h"
#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/win/GdiShapes.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/Windows.h"
#include "suite/editors/EditorsStartup.h"
#include "suite/editors/cxEditRepository.h"
#include "suite/editors/cxEditStyles.h"
#include "suite/editors/cxTextEditViewInfo.h"
#include "tests/suite/editors/PopupLoopDriver.h"
#include "tests/support/VisualStylesScope.h"

namespace {

// A drop-down whose popup hosts one edit box; a pick writes "picked".
class TestDropDown : public TcxCustomDropDownEdit {
 public:
  // The popup's only content is a TEdit owned by the popup window and placed in it. A null class
  // falls back to the stock drop-down properties.
  explicit TestDropDown(TComponent* AOwner, TcxCustomEditPropertiesClass AClass = nullptr, bool AIsInplace = false)
      : TcxCustomDropDownEdit(AOwner, AIsInplace,
                              DropDownEditKind(AClass ? AClass : TcxCustomDropDownEditProperties::StaticClass())) {
    box = new TEdit(PopupWindow());
    box->SetParent(PopupWindow());
  }
  // Properties() is typed as the base; the cast gives the tests the drop-down settings.
  TcxCustomDropDownEditProperties* Props() { return static_cast<TcxCustomDropDownEditProperties*>(Properties()); }
  using TcxCustomDropDownEdit::DoStartDock;
  // Lets a test make this kind refuse to open after the init event has already fired.
  bool CanOpenPopup() override { return canOpen; }
  // The fixed 80x40 content is why an auto-sized popup ends up narrower than the 200-pixel edit.
  TSize PopupContentSize() override { return {80, 40}; }
  void PlacePopupContent(const TRect& R) override { box->SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  // Only properties whose popup takes the focus send it to the box. Otherwise the base target
  // applies, and the typing test shows the character then stays in the edit.
  TWinControl* PopupFocusTarget() override { return Props()->PopupTakesFocus() ? box : TcxCustomDropDownEdit::PopupFocusTarget(); }
  // Only the Tab, toggle and accept reasons on a shown popup write "picked"; cancel and unknown
  // keep the old text, which is how the tests tell them apart. The write comes before the base
  // close, so whatever that close does already sees the new text.
  void ClosePopup(Integer AReason) override {
    // A reason that takes the value puts the pick into the edit.
    if (IsPopupShown() && (AReason == PopupCloseReasonTab || AReason == PopupCloseReasonToggle ||
                           AReason == PopupCloseReasonAccept)) {
      // The user-changing flag is set only around SetText and MarkModifiedAndClick and cleared
      // before the base close runs.
      SetUserChanging(true);
      SetText("picked");
      MarkModifiedAndClick();
      SetUserChanging(false);
    }
    TcxCustomDropDownEdit::ClosePopup(AReason);
  }

  // Public so tests can switch opening off and read the popup box's text and focus directly.
  bool canOpen = true;
  TEdit* box = nullptr;
};

// Properties whose popup takes the focus.
class FocusTakingProperties : public TcxCustomDropDownEditProperties {
  // Together with the matching VXN_IMPLEMENT_CREATABLE_CLASS below, this gives a StaticClass()
  // that Make can take.
  VXN_DECLARE_CLASS(FocusTakingProperties)

 public:
  using TcxCustomDropDownEditProperties::TcxCustomDropDownEditProperties;
  bool PopupTakesFocus() override { return true; }
};

// Properties that post after the window closed.
class LatePostingProperties : public TcxCustomDropDownEditProperties {
  VXN_DECLARE_CLASS(LatePostingProperties)

 public:
  using TcxCustomDropDownEditProperties::TcxCustomDropDownEditProperties;
  // Moves the immediate post to after the popup window hides; the posting test observes this
  // through shownAtPost.
  bool PostAfterPopupClosed() override { return true; }
};

// Properties of a pick-only list.
class ListPickProperties : public TcxCustomDropDownEditProperties {
  VXN_DECLARE_CLASS(ListPickProperties)

 public:
  using TcxCustomDropDownEditProperties::TcxCustomDropDownEditProperties;
  // The pick-only style is the case in which a focused edit draws its text as the selected item.
  TcxEditingStyle EditingStyle() override { return esListPick; }
};

// A kind whose drop-down button is the second, behind an ellipsis button.
class SecondButtonProperties : public TcxCustomDropDownEditProperties {
  VXN_DECLARE_CLASS(SecondButtonProperties)

 public:
  // The stock first button becomes an ellipsis and a down button is added behind it, so the
  // drop-down button is at index 1.
  explicit SecondButtonProperties(TPersistent* AOwner) : TcxCustomDropDownEditProperties(AOwner) {
    Buttons()->Items(0)->SetKind(bkEllipsis);
    Buttons()->Add()->SetKind(bkDown);
  }
  Integer DropDownButtonIndex() override { return 1; }
};

}  // namespace

// Registers each properties class so that StaticClass() can name it when a test passes it to Make.
VXN_IMPLEMENT_CREATABLE_CLASS(FocusTakingProperties, TcxCustomDropDownEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(LatePostingProperties, TcxCustomDropDownEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(ListPickProperties, TcxCustomDropDownEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(SecondButtonProperties, TcxCustomDropDownEditProperties)

namespace {

class DropDownEdit : public ::testing::Test {
 protected:
  // Input state is reset and the mouse moved to 0,0 first, so no key or pointer state carries over
  // between tests.
  void SetUp() override {
    InitializeEditors();
    win::ResetInputState();
    win::InjectMouseMove({0, 0});
    form = std::make_unique<TForm>(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 320, 200);
    // A second focusable control near the bottom of the 320x200 borderless form; it is the target
    // of Tab and of focus moves.
    other = new TEdit(form.get());
    other->SetParent(form.get());
    other->SetBounds(10, 150, 100, 24);
    edit = Make();
    // Both handlers sit on the main edit's properties only. reasons is therefore the ordered
    // history of that edit's closes, and inits counts its attempted openings.
    edit->Props()->OnCloseUp = TNotifyEvent(this, &DropDownEdit::CloseUp);
    edit->Props()->OnInitPopup = TNotifyEvent(this, &DropDownEdit::InitPopup);
    // The form is shown and its messages processed before the edit takes the focus.
    form->Show();
    Application->ProcessMessages();
    Focus(edit);
  }
  void TearDown() override {
    // Destroying the form frees every control it owns, including edits from Make that a test did
    // not delete.
    form.reset();
    win::ResetInputState();
  }
  // Each edit is owned by the form; top keeps the main edit at 10 and extra ones at 60 or 90.
  TestDropDown* Make(TcxCustomEditPropertiesClass AClass = nullptr, Integer top = 10, bool inplace = false) {
    auto* e = new TestDropDown(form.get(), AClass, inplace);
    e->SetParent(form.get());
    e->SetBounds(10, top, 200, 21);
    return e;
  }
  // Reads the reason at the moment of the close, so later changes to CloseReason() do not affect
  // the record.
  void CloseUp(TObject*) { reasons.push_back(edit->CloseReason()); }
  void InitPopup(TObject*) { ++inits; }

 public:
  // Records whether the popup window was still shown when the value was posted, which is the
  // visible difference between posting before and after the hide.
  void Posted(TObject* Sender) { shownAtPost.push_back(static_cast<TestDropDown*>(Sender)->PopupWindow()->IsShown()); }
  void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues) { told.push_back(Sender->Kind()); }
  // Every injected action is followed by ProcessMessages so its effects, including queued
  // openings, have happened before the next check.
  void Focus(TWinControl* c) {
    c->SetFocus();
    Application->ProcessMessages();
  }
  void Press(Word vk, bool alt = false) {
    win::InjectKeyPress(vk, false, false, alt);
    Application->ProcessMessages();
  }
  // An ASSERT inside a void helper returns only from the helper, so the calling test carries on
  // after a failed opening.
  void Open() {
    Press(win::VK_F4);
    ASSERT_TRUE(edit->IsPopupShown());
  }
  win::POINT Screen(TControl* c, Integer x, Integer y) {
    const TPoint p = c->ClientToScreen({x, y});
    return {p.X, p.Y};
  }
  // The move is processed before the click so hover state is settled, as with a real pointer.
  void Click(win::POINT at) {
    win::InjectMouseMove(at);
    Application->ProcessMessages();
    win::InjectClick(at);
    Application->ProcessMessages();
  }

  std::unique_ptr<TForm> form;
  TEdit* other = nullptr;
  TestDropDown* edit = nullptr;
  std::vector<Integer> reasons;
  int inits = 0;
  std::vector<bool> shownAtPost;
  std::vector<TcxLookAndFeelKind> told;
};

TEST_F(DropDownEdit, KeysOpenAndCloseWithTheirReasonsAndTakeOrKeepTheValue) {
  struct Case {
    const char* name;
    Word openKey;
    bool openAlt;
    Word closeKey;
    bool closeAlt;
    bool readOnly;
    Integer reason;
    const char* text;
  };
  // Each case starts closed with text "old". Alt+Up or a second Alt+Down closes as a toggle, like
  // a second F4. Read-only turns Enter into a cancel that keeps "old".
  const Case cases[] = {
      {"F4 twice", win::VK_F4, false, win::VK_F4, false, false, PopupCloseReasonToggle, "picked"},
      {"Alt+Down, Alt+Up", win::VK_DOWN, true, win::VK_UP, true, false, PopupCloseReasonToggle, "picked"},
      {"Alt+Down twice", win::VK_DOWN, true, win::VK_DOWN, true, false, PopupCloseReasonToggle, "picked"},
      {"Escape", win::VK_F4, false, win::VK_ESCAPE, false, false, PopupCloseReasonCancel, "old"},
      {"Enter", win::VK_F4, false, win::VK_RETURN, false, false, PopupCloseReasonAccept, "picked"},
      {"Enter on a read-only edit", win::VK_F4, false, win::VK_RETURN, false, true, PopupCloseReasonCancel, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edit->Props()->SetReadOnly(c.readOnly);
    edit->SetText("old");
    reasons.clear();
    Press(c.openKey, c.openAlt);
    EXPECT_TRUE(edit->IsPopupShown());
    EXPECT_TRUE(edit->PopupWindow()->IsShown());
    Press(c.closeKey, c.closeAlt);
    EXPECT_FALSE(edit->IsPopupShown());
    EXPECT_EQ(reasons, std::vector<Integer>{c.reason});
    EXPECT_EQ(edit->GetText(), c.text);
    EXPECT_TRUE(edit->Focused()) << "the focus stays in the edit";
  }
  // With the popup closed, Escape never reaches the close-up handler, so reasons still holds only
  // the last case's entry.
  edit->Props()->SetReadOnly(false);
  edit->SetText("old");
  Press(win::VK_ESCAPE);
  EXPECT_EQ(edit->GetText(), "old") << "Escape on a closed popup is the editor's own";
  EXPECT_EQ(reasons.size(), 1u);
}

TEST_F(DropDownEdit, TabFocusLossAndValidationCloseWithoutOrWithTheValue) {
  edit->SetText("old");
  Open();
  // By default Tab moves the focus to other and closes with the unknown reason, keeping "old".
  // Once PostPopupValueOnTab is set, the reason becomes Tab and the pick is taken.
  Press(win::VK_TAB);
  EXPECT_FALSE(edit->IsPopupShown());
  EXPECT_EQ(reasons, std::vector<Integer>{PopupCloseReasonUnknown}) << "focus leaving takes nothing";
  EXPECT_EQ(edit->GetText(), "old");
  EXPECT_TRUE(other->Focused());

  Focus(edit);
  edit->Props()->SetPostPopupValueOnTab(true);
  reasons.clear();
  Open();
  Press(win::VK_TAB);
  EXPECT_EQ(reasons, std::vector<Integer>{PopupCloseReasonTab});
  EXPECT_EQ(edit->GetText(), "picked");

  Focus(edit);
  reasons.clear();
  Open();
  // Validating with the popup open closes it at once with the unknown reason.
  edit->ValidateInput();
  EXPECT_FALSE(edit->IsPopupShown());
  EXPECT_EQ(reasons, std::vector<Integer>{PopupCloseReasonUnknown});

  // Dragging the edit away to dock leaves no popup behind and takes nothing.
  edit->SetText("old");
  reasons.clear();
  Open();
  TDragDockObject* dock = nullptr;
  // DoStartDock is reachable through the using-declaration in TestDropDown; the null dock object
  // is passed by reference.
  edit->DoStartDock(dock);
  EXPECT_FALSE(edit->IsPopupShown());
  EXPECT_EQ(reasons, std::vector<Integer>{PopupCloseReasonUnknown});
  EXPECT_EQ(edit->GetText(), "old");
}

TEST_F(DropDownEdit, OpenRequestsGoThroughTheQueueOnce) {
  // SetDroppedDown(true) only queues the opening, and the popup appears once messages run. The
  // init count of 1 before that shows the init event fires at the first request and the second
  // request is dropped.
  edit->SetDroppedDown(true);
  EXPECT_FALSE(edit->IsPopupShown()) << "shown from the queue";
  edit->SetDroppedDown(true);
  EXPECT_EQ(inits, 1) << "a second request while one is queued does nothing";
  Application->ProcessMessages();
  EXPECT_TRUE(edit->IsPopupShown());
  EXPECT_EQ(edit->CloseReason(), PopupCloseReasonUnknown);

  // A direct close takes effect at once: the reason is recorded without processing messages.
  edit->SetDroppedDown(false);
  EXPECT_EQ(reasons, std::vector<Integer>{PopupCloseReasonUnknown});

  // Validation cancels a queued request: it ends as closed, never shown.
  edit->SetDroppedDown(true);
  // Validating while an opening is queued records a close right away (the second entry). The
  // queued opening then shows nothing.
  edit->ValidateInput();
  EXPECT_EQ(reasons.size(), 2u);
  Application->ProcessMessages();
  EXPECT_FALSE(edit->IsPopupShown());

  // The init event fires even when the kind then refuses to open.
  edit->canOpen = false;
  inits = 0;
  // F4 fires the init event before canOpen refuses, so inits is 1 though nothing opens.
  Press(win::VK_F4);
  EXPECT_EQ(inits, 1);
  EXPECT_FALSE(edit->IsPopupShown());

  // An editor freed with a request queued: nothing is left to show.
  TestDropDown* doomed = Make(nullptr, 60);
  Application->ProcessMessages();
  doomed->SetDroppedDown(true);
  // Freeing an edit with a queued opening, or with its popup shown, leaves ShownPopups empty once
  // the queue has run.
  delete doomed;
  Application->ProcessMessages();
  EXPECT_TRUE(ShownPopups().empty());
  // And one freed while its popup is shown.
  doomed = Make(nullptr, 60);
  Application->ProcessMessages();
  doomed->SetDroppedDown(true);
  Application->ProcessMessages();
  ASSERT_TRUE(doomed->IsPopupShown());
  delete doomed;
  Application->ProcessMessages();
  EXPECT_TRUE(ShownPopups().empty());
}

TEST_F(DropDownEdit, TheButtonOpensAndAPressOnTheEditOrOutsideCloses) {
  TcxCustomEditViewInfo* vi = edit->EditViewInfo();
  ASSERT_EQ(vi->ButtonCount(), 1);
  const TRect b = vi->Button(0)->Bounds;
  // The button's centre comes from the view info in client coordinates and is then turned into
  // screen coordinates for the injected click.
  const win::POINT onButton = Screen(edit, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
  Click(onButton);
  EXPECT_TRUE(edit->IsPopupShown());
  // The popup's top may sit at most one pixel above the edit's bottom edge.
  EXPECT_GE(edit->PopupWindow()->Top(), edit->ClientToScreen({0, 0}).Y + edit->Height() - 1) << "below the edit";

  // A press on the edit's text and a press on an empty part of the form both close with the
  // unknown reason.
  Click(Screen(edit, 20, 10));
  EXPECT_FALSE(edit->IsPopupShown()) << "a press on the text closes";
  EXPECT_EQ(reasons, std::vector<Integer>{PopupCloseReasonUnknown});

  Click(onButton);
  ASSERT_TRUE(edit->IsPopupShown());
  Click(Screen(form.get(), 300, 190));
  EXPECT_FALSE(edit->IsPopupShown()) << "a press outside closes";
  EXPECT_EQ(reasons.back(), PopupCloseReasonUnknown);
}

TEST_F(DropDownEdit, APressOnTheButtonOfAnOpenPopupClosesItWithoutReopening) {
  const TRect b = edit->EditViewInfo()->Button(0)->Bounds;
  const Integer x = (b.Left + b.Right) / 2, y = (b.Top + b.Bottom) / 2;
  Click(Screen(edit, x, y));
  ASSERT_TRUE(edit->IsPopupShown());
  // A one-pixel move over the button while the popup is open sets HotWhileOpen, but the button
  // state is kept off ebbsHot.
  win::InjectMouseMove(Screen(edit, x + 1, y));
  Application->ProcessMessages();
  EXPECT_TRUE(edit->HotWhileOpen());
  EXPECT_NE(edit->EditViewInfo()->Button(0)->State, ebbsHot) << "no hot button while its popup is open";

  Click(Screen(edit, x, y));
  // The extra message pass lets any reopening still queued show up before the check.
  Application->ProcessMessages();
  EXPECT_FALSE(edit->IsPopupShown()) << "the press closed the popup and did not open it again";
  EXPECT_EQ(reasons, std::vector<Integer>{PopupCloseReasonUnknown});
  // After the close, the next move makes the button hot again and clears HotWhileOpen.
  win::InjectMouseMove(Screen(edit, x - 1, y));
  Application->ProcessMessages();
  EXPECT_FALSE(edit->HotWhileOpen());
  EXPECT_EQ(edit->EditViewInfo()->Button(0)->State, ebbsHot);
}

// The popup lines up with the cell an in-place editor stands for when its
// host keeps one; otherwise with the editor's border, as a stand-alone one.
TEST_F(DropDownEdit, AnInPlaceEditorsPopupLinesUpWithItsCell) {
  TestDropDown* e = Make(nullptr, 60, true);
  const TRect own = e->PopupOwnerBounds();
  // With no cell kept, the owner bounds are the border draw rect moved by the editor's Left and
  // Top.
  EXPECT_EQ(own, cxRectOffset(e->GetBorderDrawRect(), e->Left(), e->Top())) << "no cell kept";
  e->SetInplaceBounds({-2, -3, 240, 30});
  // The kept cell is offset by the editor's position, Left 10 and Top 60: (-2,-3,240,30) becomes
  // (8,57,250,90).
  EXPECT_EQ(e->PopupOwnerBounds(), TRect(8, 57, 250, 90));
  edit->SetInplaceBounds({-2, -3, 240, 30});
  EXPECT_EQ(edit->PopupOwnerBounds(), cxRectOffset(edit->GetBorderDrawRect(), edit->Left(), edit->Top()))
      << "a stand-alone edit keeps its own bounds";
}

TEST_F(DropDownEdit, InPlaceActivationOpensThePopupByKeyOrAtOnce) {
  // Activated by a character: a popup that takes the focus gets it, the
  // edit does not. Its popup runs its own loop, in which the checks run.
  TestDropDown* e = Make(FocusTakingProperties::StaticClass(), 60, true);
  std::unique_ptr<TcxCustomEditData> data;
  // PopupLoopDriver runs the activation and then the checks inside the popup's own loop while it
  // is shown. The checks close it with the cancel reason, so nothing is written into the edit.
  PopupLoopDriver::Run(
      e,
      [&] {
        e->ActivateByKey(U'q', data);
        Application->ProcessMessages();
      },
      {[&] {
        EXPECT_EQ(e->box->GetText(), "q");
        EXPECT_EQ(e->GetText(), "");
        e->ClosePopup(PopupCloseReasonCancel);
      }});
  // Validation ends this editor's editing before it is activated again.
  e->ValidateInput();

  // Without ImmediateDropDown the character is the edit's.
  Focus(other);
  // With ImmediateDropDown off, the activating character becomes the edit's text and no popup
  // opens.
  e->Props()->SetImmediateDropDown(false);
  std::unique_ptr<TcxCustomEditData> data2;
  e->ActivateByKey(U'r', data2);
  Application->ProcessMessages();
  EXPECT_FALSE(e->IsPopupShown());
  EXPECT_EQ(e->GetText(), "r");

  // ImmediatePopup opens at activation.
  TestDropDown* at = Make(nullptr, 90, true);
  // ImmediatePopup opens the popup at ActivateEditing, with no key at all.
  at->Props()->SetImmediatePopup(true);
  std::unique_ptr<TcxCustomEditData> data3;
  at->ActivateEditing(data3);
  Application->ProcessMessages();
  EXPECT_TRUE(at->IsPopupShown());
}

TEST_F(DropDownEdit, TypingOpensThePopupAndTheCharacterReachesItsFocus) {
  // With ImmediateDropDown off, typing is plain text. Once it is on, "b" opens the popup, but this
  // popup does not take the focus, so the edit reads "ab".
  edit->Props()->SetImmediateDropDown(false);
  win::InjectText("a");
  Application->ProcessMessages();
  EXPECT_FALSE(edit->IsPopupShown());
  EXPECT_EQ(edit->GetText(), "a");

  edit->Props()->SetImmediateDropDown(true);
  win::InjectText("b");
  Application->ProcessMessages();
  EXPECT_TRUE(edit->IsPopupShown());
  EXPECT_EQ(edit->GetText(), "ab") << "a popup without the focus leaves the character to the edit";
  Press(win::VK_ESCAPE);

  // A paste that changes the text opens the popup too; one that changes
  // nothing does not.
  edit->Props()->SetMaxLength(2);
  // With MaxLength 2 and text "ab", pasting "xyz" changes nothing and opens nothing.
  Clipboard()->SetAsText("xyz");
  win::InjectKeyPress('V', false, true);
  Application->ProcessMessages();
  EXPECT_EQ(edit->GetText(), "ab") << "refused: nothing fits";
  EXPECT_FALSE(edit->IsPopupShown());
  // A MaxLength of 0 sets no limit here: the third character is accepted and the changed text
  // opens the popup.
  edit->Props()->SetMaxLength(0);
  Clipboard()->SetAsText("z");
  win::InjectKeyPress('V', false, true);
  Application->ProcessMessages();
  EXPECT_EQ(edit->GetText(), "abz");
  EXPECT_TRUE(edit->IsPopupShown());
  Press(win::VK_ESCAPE);

  // Its popup takes the focus: the character goes on to the popup's box
  // once it is shown.
  TestDropDown* focusing = Make(FocusTakingProperties::StaticClass(), 60);
  Application->ProcessMessages();
  Focus(focusing);
  // With focus-taking properties, the typed "c" goes to the box once the popup is shown, the box
  // holds the focus, and the edit stays empty.
  PopupLoopDriver::Run(
      focusing,
      [] {
        win::InjectText("c");
        Application->ProcessMessages();
      },
      {[&] {
        EXPECT_EQ(focusing->GetText(), "");
        EXPECT_EQ(focusing->box->GetText(), "c");
        EXPECT_TRUE(focusing->box->Focused());
        focusing->ClosePopup(PopupCloseReasonCancel);
      }});
}

TEST_F(DropDownEdit, SettingsRulesAndTheRightAlignedPopup) {
  TcxCustomDropDownEditProperties* p = edit->Props();
  EXPECT_EQ(p->Buttons()->Count(), 1);
  EXPECT_EQ(p->Buttons()->Items(0)->Kind(), bkDown);
  for (TAlignment a : {taRightJustify, taCenter, taLeftJustify}) {
    p->SetPopupAlignment(a);
    EXPECT_EQ(p->PopupAlignment(), a);
  }
  // A negative width is stored as 0. A non-zero width below the minimum is raised to it, 30
  // becoming 50, while 0 stays as the auto width.
  p->SetPopupWidth(-5);
  EXPECT_EQ(p->PopupWidth(), 0);
  p->SetPopupMinWidth(50);
  p->SetPopupWidth(30);
  EXPECT_EQ(p->PopupWidth(), 50) << "raised to the minimum";
  p->SetPopupWidth(0);
  EXPECT_EQ(p->PopupWidth(), 0) << "0 stays: as wide as the edit";
  p->SetPopupHeight(40);
  p->SetPopupMinHeight(60);
  // Setting a minimum height re-applies it to the stored height, so 40 becomes 60; a negative
  // minimum is stored as 0.
  EXPECT_EQ(p->PopupHeight(), 60) << "a new minimum re-applies the height";
  p->SetPopupMinHeight(-1);
  EXPECT_EQ(p->PopupMinHeight(), 0);

  // The glyph makes its button a glyph button, moves with the index and an
  // empty one gives the drop-down arrow back.
  TBitmap glyph;
  glyph.SetSize(8, 8);
  p->Buttons()->Add()->SetKind(bkEllipsis);
  p->SetButtonGlyph(&glyph);
  // With an ellipsis button added, the glyph turns button 0 into a glyph button.
  EXPECT_EQ(p->Buttons()->Items(0)->Kind(), bkGlyph);
  EXPECT_TRUE(p->Buttons()->Items(0)->HasGlyph());
  p->SetGlyphButtonIndex(1);
  // Moving the glyph index to 1 gives button 0 back its down kind and glyph-less state, and makes
  // button 1 the glyph button. An empty bitmap then returns button 1 to a down kind.
  EXPECT_EQ(p->Buttons()->Items(0)->Kind(), bkDown);
  EXPECT_FALSE(p->Buttons()->Items(0)->HasGlyph());
  EXPECT_EQ(p->Buttons()->Items(1)->Kind(), bkGlyph);
  TBitmap empty;
  p->SetButtonGlyph(&empty);
  EXPECT_EQ(p->Buttons()->Items(1)->Kind(), bkDown);
  // The index and the extra button are undone so the rest of the test sees the single stock
  // button.
  p->SetGlyphButtonIndex(0);
  p->Buttons()->Delete(1);

  TcxCustomDropDownEditProperties copy(nullptr);
  // Assign copies the sizes and also the close-up handler, so the copy would call the fixture's
  // CloseUp.
  copy.Assign(p);
  EXPECT_EQ(copy.PopupHeight(), 60);
  EXPECT_EQ(copy.PopupMinWidth(), 50);
  EXPECT_TRUE(static_cast<bool>(copy.OnCloseUp));

  // An auto-sized popup is narrower than the edit: right-aligned, its right
  // edge is the edit's.
  p->SetPopupAlignment(taRightJustify);
  // The 80-pixel content leaves the popup narrower than the edit, so right alignment puts its
  // right edge on the owner bounds' right edge.
  Open();
  TcxCustomEditPopupWindow* w = edit->PopupWindow();
  // Aligned with the edit's drawn border.
  const TRect owner = edit->PopupOwnerBounds();
  // The owner bounds are in the form's client coordinates, so they go through the form's
  // ClientToScreen.
  const Integer editRight = form->ClientToScreen({owner.Right, 0}).X;
  EXPECT_LT(w->Width(), edit->Width());
  EXPECT_EQ(w->Left() + w->Width(), editRight);
  // No hint over the edit or its inner edit while the popup is open.
  for (TWinControl* c : {static_cast<TWinControl*>(edit), edit->InnerEdit()->Control()}) {
    // While the popup is open, both the edit and its inner edit answer CM_HINTSHOW with 1. After
    // Escape the inner edit answers 0.
    TMessage m{};
    m.Msg = CM_HINTSHOW;
    c->WindowProc(m);
    EXPECT_EQ(m.Result, 1);
  }
  Press(win::VK_ESCAPE);
  TMessage m{};
  m.Msg = CM_HINTSHOW;
  edit->InnerEdit()->Control()->WindowProc(m);
  EXPECT_EQ(m.Result, 0) << "closed: the hint shows";
  p->SetPopupAlignment(taLeftJustify);
  Open();
  // Left alignment puts the popup's left edge on the owner's left edge. The same popup window
  // object w serves the second opening.
  EXPECT_EQ(w->Left(), form->ClientToScreen({owner.Left, 0}).X);
}

TEST_F(DropDownEdit, ImmediatePostRunsBeforeOrAfterTheWindowHides) {
  for (bool late : {false, true}) {
    SCOPED_TRACE(late ? "after" : "before");
    // Each pass makes its own in-place edit and deletes it at the end, so the before and after
    // cases share no state.
    TestDropDown* e = Make(late ? LatePostingProperties::StaticClass() : nullptr, 60, true);
    e->Props()->SetImmediatePost(true);
    shownAtPost.clear();
    // The post is caught on the edit itself. With the stock properties the window is still shown
    // when it runs; with LatePostingProperties it is not. Either way the posted value is the
    // "picked" written by ClosePopup.
    e->OnPostEditValue = TNotifyEvent(this, &DropDownEdit::Posted);
    std::unique_ptr<TcxCustomEditData> data;
    e->ActivateEditing(data);
    Application->ProcessMessages();
    Press(win::VK_F4);
    ASSERT_TRUE(e->IsPopupShown());
    Press(win::VK_RETURN);
    EXPECT_FALSE(e->IsPopupShown());
    EXPECT_EQ(shownAtPost, std::vector<bool>{!late});
    EXPECT_EQ(e->EditValue(), Variant("picked"));
    delete e;
  }
}

TEST_F(DropDownEdit, AUserSizedPopupIsKeptInPlaceOrWrittenIntoTheSettings) {
  auto sizeByUser = [](TcxCustomDropDownEdit* e, Integer w, Integer h) {
    TcxCustomEditPopupWindow* win = e->PopupWindow();
    // Resizes the window directly, then reports the change as a user sizing.
    win->SetBounds(win->Left(), win->Top(), w, h);
    e->PopupSizedByUser();
  };
  edit->Props()->SetPopupSizeable(true);
  edit->Props()->SetPopupAutoSize(false);
  Open();
  sizeByUser(edit, 150, 90);
  Press(win::VK_ESCAPE);
  // A stand-alone edit writes the user's size into its settings.
  EXPECT_EQ(edit->Props()->PopupWidth(), 150) << "stand-alone: into the settings";
  EXPECT_EQ(edit->Props()->PopupHeight(), 90);

  TestDropDown* e = Make(nullptr, 60, true);
  e->Props()->SetPopupSizeable(true);
  e->Props()->SetPopupAutoSize(false);
  e->Props()->SetPopupHeight(70);
  std::unique_ptr<TcxCustomEditData> data;
  e->ActivateEditing(data);
  Application->ProcessMessages();
  Press(win::VK_F4);
  EXPECT_EQ(e->PopupWindow()->Height(), 70);
  sizeByUser(e, 160, 110);
  Press(win::VK_ESCAPE);
  // In place, the settings keep 70 after a user resize to 160x110. Yet after validation and a
  // refocus the next activation reopens at the user's 160x110.
  EXPECT_EQ(e->Props()->PopupHeight(), 70) << "in place: the settings are shared, not written";
  e->ValidateInput();
  Focus(other);
  e->ActivateEditing(data);
  Application->ProcessMessages();
  Press(win::VK_F4);
  EXPECT_EQ(e->PopupWindow()->Width(), 160) << "the next activation keeps the user's size";
  EXPECT_EQ(e->PopupWindow()->Height(), 110);
  Press(win::VK_ESCAPE);
}

TEST_F(DropDownEdit, ThePopupControlsFollowTheEditsLookAndFeel) {
  TcxEditPopupControlLookAndFeel* laf = edit->PopupControlsLookAndFeel();
  TcxLookAndFeel inside(nullptr);
  // inside takes laf as its master, standing for a control inside the popup.
  inside.SetMasterLookAndFeel(laf);
  inside.OnChanged = TcxLookAndFeelChangedEvent(this, &DropDownEdit::LookAndFeelChanged);
  // Stand-alone: by the style of the edit's buttons.
  auto* style = static_cast<TcxCustomEditStyle*>(edit->Style());
  // Button styles map to kinds: ultra flat to ultra flat, 3D to standard, Office 11 to Office 11,
  // and hot flat, simple and flat to flat. changes holds only actual changes from laf's starting
  // kind, so told must show one announcement per change and none for the simple-to-flat step.
  const std::pair<TcxEditButtonStyle, TcxLookAndFeelKind> cases[] = {
      {btsUltraFlat, lfUltraFlat}, {bts3D, lfStandard}, {btsHotFlat, lfFlat}, {btsOffice11, lfOffice11},
      {btsSimple, lfFlat},         {btsFlat, lfFlat}};
  std::vector<TcxLookAndFeelKind> changes;
  TcxLookAndFeelKind last = laf->Kind();
  for (auto [buttons, kind] : cases) {
    SCOPED_TRACE(static_cast<int>(buttons));
    if (kind != last) changes.push_back(last = kind);
    style->SetButtonStyle(buttons);
    // The view info is rebuilt so the button's style reflects the new setting before the kinds are
    // checked.
    edit->RecalculateAtCursor();
    ASSERT_EQ(edit->EditViewInfo()->Button(0)->Style, buttons);
    EXPECT_EQ(laf->Kind(), kind);
    EXPECT_EQ(inside.Kind(), kind) << "a control inside the popup follows";
  }
  EXPECT_EQ(told, changes) << "announced once per change, nothing without one";

  style->SetButtonStyle(btsUltraFlat);
  Open();
  // The popup's close button takes the kind that the ultra flat buttons gave.
  EXPECT_EQ(edit->PopupWindow()->PopupViewInfo()->CloseButtonLookAndFeelKind, lfUltraFlat);
  Press(win::VK_ESCAPE);

  // In place: by the look and feel of the edit's style.
  TestDropDown* e = Make(nullptr, 60, true);
  // In place, the kind comes from the look and feel of the edit's style rather than from its
  // button style.
  e->Style()->LookAndFeel()->SetKind(lfOffice11);
  std::unique_ptr<TcxCustomEditData> data;
  e->ActivateEditing(data);
  e->RecalculateAtCursor();
  EXPECT_EQ(e->PopupControlsLookAndFeel()->Kind(), lfOffice11);
  // Unlinks inside from laf before inside is destroyed at the end of the test.
  inside.SetMasterLookAndFeel(nullptr);
}

TEST_F(DropDownEdit, AFocusedFixedListDrawsItsTextAsTheSelectedItem) {
  TestDropDown* list = Make(ListPickProperties::StaticClass(), 60);
  list->SetText("ab");
  Application->ProcessMessages();
  auto selected = [](TestDropDown* e) { return static_cast<TcxCustomTextEditViewInfo*>(e->EditViewInfo())->DrawTextAsSelected; };
  EXPECT_FALSE(selected(list)) << "not focused";
  Focus(list);
  // Only a focused pick-only list draws its text as selected.
  EXPECT_TRUE(selected(list));
  // In both modes, drawn natively or not: the text area right of the short
  // text is the highlight.
  for (bool themes : {true, false})
    for (bool native : {false, true}) {
      SCOPED_TRACE(std::string(themes ? "our renderer" : "no styles") + (native ? ", native" : ""));
      // Styles are switched for this pass only, and native drawing is toggled on the list's own
      // look and feel.
      VisualStylesScope mode(themes);
      list->Style()->LookAndFeel()->SetNativeStyle(native);
      Application->ProcessMessages();
      ASSERT_TRUE(selected(list));
      list->Repaint();
      const TRect text = static_cast<TcxCustomTextEditViewInfo*>(list->EditViewInfo())->TextRect;
      win::HDC dc = win::GetDC(list->Handle());
      // The pixel three left of the text rect's right edge, at mid height, lies right of the short
      // "ab". It has the highlight colour only if the whole text area is painted as selected.
      const win::COLORREF at = win::GetPixel(dc, text.Right - 3, (text.Top + text.Bottom) / 2);
      win::ReleaseDC(list->Handle(), dc);
      EXPECT_EQ(static_cast<TColor>(at), static_cast<TColor>(ColorToRGB(clHighlight)));
    }
  // An incremental search shows its own selection instead.
  list->ShowSelectionHighlight(true);
  // A shown selection highlight switches DrawTextAsSelected off and hiding it switches it back.
  // Losing the focus clears it, and the free-text edit never sets it.
  EXPECT_FALSE(selected(list));
  list->ShowSelectionHighlight(false);
  EXPECT_TRUE(selected(list));
  Focus(other);
  EXPECT_FALSE(selected(list));
  Focus(edit);
  EXPECT_FALSE(selected(edit)) << "a free-text edit draws its text plainly";
}

TEST_F(DropDownEdit, TheGlyphGoesOnTheKindsDropDownButton) {
  SecondButtonProperties p(nullptr);
  // The glyph index starts at this kind's drop-down button, 1, so the glyph lands there and the
  // ellipsis stays untouched.
  EXPECT_EQ(p.GlyphButtonIndex(), 1);
  TBitmap glyph;
  glyph.SetSize(8, 8);
  p.SetButtonGlyph(&glyph);
  EXPECT_EQ(p.Buttons()->Items(1)->Kind(), bkGlyph);
  EXPECT_EQ(p.Buttons()->Items(0)->Kind(), bkEllipsis);
  EXPECT_FALSE(p.Buttons()->Items(0)->HasGlyph());
}

TEST_F(DropDownEdit, ANewWindowForTheEditClosesThePopupAndDropsItsHandle) {
  Open();
  // A new window for the edit closes the open popup with the unknown reason and frees the popup
  // window's handle.
  edit->RecreateWnd();
  EXPECT_FALSE(edit->IsPopupShown());
  EXPECT_EQ(reasons, std::vector<Integer>{PopupCloseReasonUnknown});
  EXPECT_FALSE(edit->PopupWindow()->HandleAllocated());
  // A request still queued ends as closed instead of going with the handle.
  Application->ProcessMessages();
  Focus(edit);
  edit->SetDroppedDown(true);
  // An opening still queued is closed at recreation (the second entry) and shows nothing once
  // messages run.
  edit->RecreateWnd();
  EXPECT_EQ(reasons.size(), 2u);
  Application->ProcessMessages();
  EXPECT_FALSE(edit->IsPopupShown());
  Focus(edit);
  Open();
  EXPECT_TRUE(edit->PopupWindow()->HandleAllocated()) << "made again for the next opening";
}

TEST_F(DropDownEdit, ThePopupTakesTheFormsBlendingAndTransparentColour) {
  form->AlphaBlend = true;
  form->AlphaBlendValue = 200;
  form->TransparentColor = true;
  form->TransparentColorValue = clFuchsia;
  // The blending and transparent colour set on the form before opening are found on the popup
  // window once it is shown.
  Open();
  TcxCustomEditPopupWindow* w = edit->PopupWindow();
  EXPECT_TRUE(w->AlphaBlend);
  EXPECT_EQ(w->AlphaBlendValue, 200);
  EXPECT_TRUE(w->TransparentColor);
  EXPECT_EQ(w->TransparentColorValue, clFuchsia);
}

}  // namespace
