// The memo and its inner memo on a shown form, driven through the message
// loop: the first line as display text, the height of a number of visible
// lines (with a horizontal bar), Enter and Tab by WantReturns and WantTabs,
// Escape reaching the dialog, the clipboard of a read-only memo, LF CR
// pairs, a paste kept to MaxLength, windows made anew for other scroll bars,
// the bounds lock, copied settings, Lines through a form file and the memo
// item of memo fields. Our renderer, headless.
#include "suite/editors/cxMemo.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/forms/ButtonCtrls.h"
#include "platform/forms/Clipbrd.h"
#include "platform/rtl/FormFiles.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/EditControl.h"
#include "suite/editors/cxEditRegisteredRepositoryItems.h"
#include "suite/editors/cxFilterEditHelpers.h"
#include "suite/foundation/cxControlRoutines.h"
#include "tests/suite/editors/EditorOnFormFixture.h"

namespace {

TcxMemoProperties* Props(TcxMemo* e) { return static_cast<TcxMemoProperties*>(e->GetProperties()); }

class Memo : public EditorOnForm<TcxMemo> {
 protected:
  void Prepare() override { edit->SetBounds(10, 10, 200, 90); }
  std::string Text() { return VarToStr(edit->InnerEdit()->EditValue()); }
  TWinControl* Inner() { return edit->InnerEdit()->Control(); }
  void ResetText(const std::string& text) {
    edit->SetEditValue(Variant(text));
    Focus(edit);
    win::SendMessage(Inner()->Handle(), win::EM_SETSEL, text.size(), static_cast<win::LPARAM>(text.size()));
  }
  Integer cancels = 0;

 public:
  void Cancelled(TObject*) { ++cancels; }
};

TEST(MemoText, CutFirstLineAndTheDisplayText) {
  InitializeEditors();
  struct Case {
    const char* text;
    Integer max;
    const char* cut;
  } cases[] = {
      {"one\r\ntwo", 250, "one"}, {"one\ntwo", 0, "one"}, {"one\rtwo", 2, "on"},
      {"single", 250, "single"},  {"", 250, ""},          {"\r\nsecond", 250, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CutFirstLine(c.text, c.max), c.cut) << c.text << " " << c.max;

  TcxMemoProperties props(nullptr);
  EXPECT_EQ(props.DisplayTextOf(Variant("first\r\nsecond"), false), u"first");
  EXPECT_EQ(props.DisplayTextOf(Variant("first\r\nsecond"), true), u"first\r\nsecond");
  const std::string line(300, 'x');
  EXPECT_EQ(props.DisplayTextOf(Variant(line), false), Utf8ToUtf16(std::string(250, 'x')));
  // Characters, not bytes.
  std::string wide;
  for (int i = 0; i < 260; ++i) wide += "\xC3\xA9";
  EXPECT_EQ(props.DisplayTextOf(Variant(wide), false).size(), 250u);
}

TEST_F(Memo, DefaultsRegistrationAndTheMemoFieldItem) {
  TcxMemo fresh(nullptr);
  EXPECT_EQ(fresh.Width(), 185);
  EXPECT_EQ(fresh.Height(), 89);
  EXPECT_FALSE(fresh.AutoSize());
  // Lines set before there is a window make the value too.
  fresh.Lines()->SetText("one\ntwo");
  EXPECT_EQ(VarToStr(fresh.EditValue()), "one\r\ntwo");
  EXPECT_TRUE(Props(edit)->WantReturns());
  EXPECT_FALSE(Props(edit)->WantTabs());
  EXPECT_TRUE(Props(edit)->WordWrap());
  EXPECT_FALSE(Props(edit)->AutoSelect());
  EXPECT_EQ(Props(edit)->ScrollBars(), ssNone);
  ASSERT_NE(edit->InnerMemo(), nullptr);
  EXPECT_NE(GetRegisteredEditProperties()->IndexOfClass(TcxMemoProperties::StaticClass()), -1);
  EXPECT_EQ(GetClass("TcxEditRepositoryMemoItem"), TcxEditRepositoryMemoItem::StaticClass());
  TcxEditRepositoryItem* item = GetDefaultEditDBRepositoryItems()->GetItem(ftMemo);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->ClassType(), TcxEditRepositoryMemoItem::StaticClass());
  EXPECT_EQ(FilterEditsController()->FindHelper(TcxMemoProperties::StaticClass()), TcxFilterMemoHelper::Class());
  Props(edit)->SetVisibleLineCount(-3);
  EXPECT_EQ(Props(edit)->VisibleLineCount(), 0);
}

TEST_F(Memo, VisibleLinesSizeTheEditorWithAutoSize) {
  edit->SetAutoSize(true);
  auto heightFor = [&](Integer lines, TScrollStyle bars) {
    Props(edit)->SetScrollBars(bars);
    Props(edit)->SetVisibleLineCount(lines);
    Pump();
    return edit->Height();
  };
  const Integer one = heightFor(1, ssNone);
  const Integer two = heightFor(2, ssNone);
  const Integer five = heightFor(5, ssNone);
  EXPECT_GT(two, one);
  EXPECT_EQ(five - one, 4 * (two - one));
  EXPECT_EQ(heightFor(5, ssHorizontal) - five, GetSystemScrollBarSize().cy);
  EXPECT_EQ(heightFor(5, ssVertical), five);
  // Without visible lines the memo keeps the height it was given.
  heightFor(0, ssNone);
  edit->SetBounds(10, 10, 200, 77);
  EXPECT_EQ(edit->Height(), 77);
}

TEST_F(Memo, EnterAndTabFollowWantReturnsAndWantTabs) {
  struct Case {
    bool wantReturns, wantTabs;
    Word key;
    bool ctrl;
    bool editing;
  } cases[] = {
      {true, false, win::VK_RETURN, false, true},  {false, false, win::VK_RETURN, false, false},
      {false, false, win::VK_RETURN, true, true},  {false, false, win::VK_TAB, false, false},
      {false, true, win::VK_TAB, false, true},
  };
  for (const Case& c : cases) {
    Props(edit)->SetWantReturns(c.wantReturns);
    Props(edit)->SetWantTabs(c.wantTabs);
    TShiftState shift;
    if (c.ctrl) shift += ssCtrl;
    EXPECT_EQ(edit->IsEditingKey(c.key, shift), c.editing) << c.key << " " << c.ctrl;
  }

  Props(edit)->SetWantReturns(true);
  Props(edit)->SetWantTabs(false);
  ResetText("");
  Type("a");
  Press(win::VK_RETURN);
  Type("b");
  EXPECT_EQ(Text(), "a\r\nb");
  // Tab moves on and never reaches the text.
  Press(win::VK_TAB);
  EXPECT_TRUE(other->Focused());
  EXPECT_EQ(Text(), "a\r\nb");

  Props(edit)->SetWantReturns(false);
  ResetText("c");
  Press(win::VK_RETURN);
  EXPECT_EQ(Text(), "c");

  Props(edit)->SetWantTabs(true);
  ResetText("d");
  Press(win::VK_TAB);
  EXPECT_EQ(Text(), "d\t");
  EXPECT_TRUE(Inner()->Focused());
  Press(win::VK_TAB, false, true);
  EXPECT_EQ(Text(), "d\t") << "Ctrl+Tab inserts nothing";
}

TEST_F(Memo, EscapeReachesTheDialogsCancelButton) {
  auto* cancel = new TButton(form.get());
  cancel->SetParent(form.get());
  cancel->SetBounds(200, 120, 80, 24);
  cancel->SetCancel(true);
  cancel->OnClick = TNotifyEvent(this, &Memo::Cancelled);
  ResetText("text");
  Press(win::VK_ESCAPE);
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(Text(), "text");
}

TEST_F(Memo, AReadOnlyMemoCopiesOnCutAndTakesNoPaste) {
  ResetText("keep this");
  Props(edit)->SetReadOnly(true);
  win::SendMessage(Inner()->Handle(), win::EM_SETSEL, 0, 4);
  Clipboard()->SetAsText("zz");
  win::SendMessage(Inner()->Handle(), win::WM_PASTE, 0, 0);
  EXPECT_EQ(Text(), "keep this");
  win::SendMessage(Inner()->Handle(), win::WM_CUT, 0, 0);
  EXPECT_EQ(Text(), "keep this");
  EXPECT_EQ(Clipboard()->AsText(), "keep");

  Props(edit)->SetReadOnly(false);
  win::SendMessage(Inner()->Handle(), win::EM_SETSEL, 0, 5);
  win::SendMessage(Inner()->Handle(), win::WM_CUT, 0, 0);
  EXPECT_EQ(Text(), "this");
  EXPECT_EQ(Clipboard()->AsText(), "keep ");
  Focus(other);
  EXPECT_EQ(VarToStr(edit->EditValue()), "this");
}

TEST_F(Memo, LfCrPairsBecomeTwoLineBreaks) {
  struct Case {
    const char* text;
    const char* fixed;
  } cases[] = {
      {"a\n\rb", "a\r\n\r\nb"},       {"a\r\nb", "a\r\nb"},    {"\n\r", "\r\n\r\n"},
      {"x\n\r\n\ry", "x\r\n\r\n\r\n\r\ny"}, {"a\nb\rc", "a\nb\rc"}, {"end\n\r", "end\r\n\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(FixLfCrPairs(c.text), c.fixed) << c.text;

  ResetText("12");
  win::SendMessage(Inner()->Handle(), win::EM_REPLACESEL, 1, reinterpret_cast<win::LPARAM>("\n\rab"));
  EXPECT_EQ(Text(), "12\r\n\r\nab");
  EXPECT_EQ(VarToStr(edit->EditValue()), "12\r\n\r\nab");
  EXPECT_EQ(edit->Lines()->Count(), 3);
}

TEST_F(Memo, APasteKeepsTheTextBeforeTheCaretWithinMaxLength) {
  Props(edit)->SetMaxLength(10);
  ResetText("12345678");
  Clipboard()->SetAsText("abcdef");
  win::SendMessage(Inner()->Handle(), win::WM_PASTE, 0, 0);
  EXPECT_EQ(Text(), "12345678ab");
  EXPECT_EQ(VarToStr(edit->EditValue()), "12345678ab");
  // Full: nothing more goes in.
  win::SendMessage(Inner()->Handle(), win::WM_PASTE, 0, 0);
  EXPECT_EQ(Text(), "12345678ab");
  // The program's own insertion is not cut.
  Props(edit)->SetMaxLength(0);
  ResetText("12");
  edit->InsertText("xyz");
  EXPECT_EQ(VarToStr(edit->EditValue()), "12xyz");
}

// MaxLength holds what a person types, not what the program writes: lines
// and insertions of the program go in whole, and typing that does not fit
// (a line break, whole or not at all) leaves the text as it was.
TEST_F(Memo, MaxLengthHoldsTypingNotTheProgramsText) {
  Props(edit)->SetMaxLength(10);
  TStringList lines;
  for (const char* s : {"one", "", "three"}) lines.Add(s);
  edit->SetLines(&lines);
  EXPECT_EQ(Text(), "one\r\n\r\nthree\r\n");
  Props(edit)->SetMaxLength(4);
  Focus(edit);
  edit->SetSelection(3, 0);
  edit->InsertText(" and two");
  EXPECT_EQ(Text(), "one and two\r\n\r\nthree\r\n");
  Focus(other);
  EXPECT_EQ(VarToStr(edit->EditValue()), "one and two\r\n\r\nthree\r\n");

  struct Case {
    const char* before;
    Integer maxLength, selStart, selLength;
    const char* typed;  // "\r": Enter
    const char* after;
  } const cases[] = {
      {"one\r\n\r\nthree\r\n", 4, 9, 1, "\r", "one\r\n\r\nthree\r\n"},
      {"xyz", 2, 0, 1, "q", "xyz"},
      {"xyz", 3, 2, 1, "\r", "xyz"},
      {"xyz", 3, 0, 3, "\r", "\r\n"},
      {"xyz", 4, 2, 1, "\r", "xy\r\n"},
  };
  for (const Case& c : cases) {
    Props(edit)->SetMaxLength(c.maxLength);
    ResetText(c.before);
    edit->SetSelection(c.selStart, c.selLength);
    if (std::string(c.typed) == "\r")
      Press(win::VK_RETURN);
    else
      Type(c.typed);
    EXPECT_EQ(Text(), c.after) << c.before << " " << c.maxLength << " " << c.typed;
    Focus(other);
    EXPECT_EQ(VarToStr(edit->EditValue()), c.after) << c.before << " " << c.maxLength << " " << c.typed;
  }
}

// A paste is one undo step, like typing: Ctrl+Z gives back exactly the
// text before it, whichever way the paste came.
TEST_F(Memo, CtrlZUndoesAPaste) {
  Clipboard()->SetAsText("pq");
  ResetText("");
  Type("hello");
  Press('A', false, true);
  Press('V', false, true);
  EXPECT_EQ(Text(), "pq");
  EXPECT_NE(win::SendMessage(Inner()->Handle(), win::EM_CANUNDO, 0, 0), 0);
  Press('Z', false, true);
  EXPECT_EQ(Text(), "hello");

  // A bare paste, by Shift+Insert after a change of ReadOnly.
  ResetText("");
  Type("Z");
  Props(edit)->SetReadOnly(true);
  Pump();
  Props(edit)->SetReadOnly(false);
  Pump();
  Press(win::VK_INSERT, true);
  EXPECT_EQ(Text(), "Zpq");
  Press('Z', false, true);
  EXPECT_EQ(Text(), "Z");

  // A paste cut at MaxLength undoes as one step too.
  Props(edit)->SetMaxLength(4);
  ResetText("ab");
  Press('V', false, true);
  Clipboard()->SetAsText("xyz");
  Press('V', false, true);
  EXPECT_EQ(Text(), "abpq");
  Press('Z', false, true);
  EXPECT_EQ(Text(), "ab");
  Focus(other);
  EXPECT_EQ(VarToStr(edit->EditValue()), "ab");
}

// A paste cut at MaxLength takes a line break whole or not at all; a lone
// CR or LF goes in as the line break the value keeps: what the memo shows is
// what it stores.
TEST_F(Memo, APasteCutAtMaxLengthNeverSplitsALineBreak) {
  struct Case {
    const char* before;
    Integer maxLength;
    const char* clip;
    const char* after;
  } cases[] = {
      {"abc", 5, "x\r\ny", "abcx"},     {"abc", 6, "x\r\ny", "abcx\r\n"}, {"abc", 4, "\r\ny", "abc"},
      {"abc", 5, "x\n\ry", "abcx"},     {"abc", 7, "x\n\ry", "abcx\r\n"}, {"abc", 8, "x\n\ry", "abcx\r\n\r\n"},
      {"abc", 5, "\r\n\r\n", "abc\r\n"},  {"abc", 6, "x\ny", "abcx\r\n"},         {"", 0, "a\rb", "a\r\nb"},
  };
  for (const Case& c : cases) {
    Props(edit)->SetMaxLength(c.maxLength);
    ResetText(c.before);
    Clipboard()->SetAsText(c.clip);
    Press('V', false, true);
    EXPECT_EQ(Text(), c.after) << c.clip << " " << c.maxLength;
    Focus(other);
    EXPECT_EQ(VarToStr(edit->EditValue()), c.after) << c.clip << " " << c.maxLength;
  }
}

TEST_F(Memo, ScrollBarsRecreateTheWindowsWordWrapOnlyTheInnerMemo) {
  ResetText("some text");
  const win::HWND editWindow = edit->Handle();
  const win::HWND innerWindow = Inner()->Handle();
  Props(edit)->SetWordWrap(false);
  Pump();
  EXPECT_FALSE(edit->InnerMemo()->WordWrap());
  EXPECT_EQ(edit->Handle(), editWindow);

  Props(edit)->SetScrollBars(ssVertical);
  Pump();
  EXPECT_EQ(edit->InnerMemo()->ScrollBars(), ssVertical);
  EXPECT_NE(edit->Handle(), editWindow);
  EXPECT_NE(Inner()->Handle(), innerWindow);
  EXPECT_NE(win::GetWindowLongPtr(Inner()->Handle(), win::GWL_STYLE) & win::WS_VSCROLL, 0);
  EXPECT_EQ(Text(), "some text");
}

TEST_F(Memo, TheBoundsLockHoldsTheInnerMemoInPlace) {
  const TRect before = Inner()->BoundsRect();
  // The inner memo's own border lies outside the editor's client area.
  EXPECT_EQ(before.Left, edit->EditViewInfo()->ClientRect.Left - 2);
  edit->InnerEdit()->LockBounds(true);
  edit->InnerEdit()->LockBounds(true);
  edit->SetBounds(10, 10, 260, 120);
  Pump();
  EXPECT_EQ(Inner()->BoundsRect(), before);
  edit->InnerEdit()->LockBounds(false);
  edit->InnerEdit()->LockBounds(false);
  edit->InnerEdit()->LockBounds(false);  // never below zero
  edit->SetBounds(10, 10, 250, 110);
  Pump();
  EXPECT_NE(Inner()->BoundsRect(), before);
  EXPECT_EQ(Inner()->Width(), edit->EditViewInfo()->ClientRect.Width() + 4);
}

TEST(MemoProperties, CopyKeepsTheTargetsVisibleLineCount) {
  InitializeEditors();
  TcxMemoProperties a(nullptr), b(nullptr);
  a.SetScrollBars(ssBoth);
  a.SetWantReturns(false);
  a.SetWantTabs(true);
  a.SetWordWrap(false);
  a.SetVisibleLineCount(7);
  b.SetVisibleLineCount(3);
  b.Assign(&a);
  EXPECT_EQ(b.ScrollBars(), ssBoth);
  EXPECT_FALSE(b.WantReturns());
  EXPECT_TRUE(b.WantTabs());
  EXPECT_FALSE(b.WordWrap());
  EXPECT_EQ(b.VisibleLineCount(), 3);
}

class MemoForm : public TForm {
  VXN_DECLARE_CLASS(MemoForm)

 public:
  using TForm::TForm;
};

}  // namespace

VXN_IMPLEMENT_CREATABLE_CLASS(MemoForm, TForm)

namespace {

TEST(MemoStream, LinesReadFromAFormFileMakeTheValue) {
  InitializeEditors();
  RegisterClasses({MemoForm::StaticClass()});
  const std::string text = R"(object Form1: TMemoForm
  object Notes: TcxMemo
    Left = 8
    Top = 8
    Lines.Strings = (
      'first line'
      'second line')
    Properties.ScrollBars = ssVertical
    Properties.WantTabs = True
  end
end
)";
  MemoForm form(nullptr);
  ReadComponentText(text, &form);
  auto* memo = dynamic_cast<TcxMemo*>(form.FindComponent("Notes"));
  ASSERT_NE(memo, nullptr);
  // Each line read is added with its line break, the last one too.
  EXPECT_EQ(VarToStr(memo->EditValue()), "first line\r\nsecond line\r\n");
  EXPECT_EQ(Props(memo)->ScrollBars(), ssVertical);
  EXPECT_TRUE(Props(memo)->WantTabs());
  const std::string written = WriteComponentText(&form);
  EXPECT_NE(written.find("'second line'"), std::string::npos) << written;
  EXPECT_NE(written.find("WantTabs = True"), std::string::npos) << written;
}

}  // namespace
