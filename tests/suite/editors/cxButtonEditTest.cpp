// The button edit: a new editor's one ellipsis button raising the settings'
// OnButtonClick when clicked on a shown form, and a form file that lists
// its own buttons replacing the default one. Our renderer, headless.
#include "suite/editors/cxButtonEdit.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/FormFiles.h"
#include "suite/editors/cxEditViewInfo.h"
#include "tests/suite/editors/EditorOnFormFixture.h"

namespace {

// Unchecked static_cast: every TcxButtonEdit here carries TcxButtonEditProperties.
TcxButtonEditProperties* ButtonProps(TcxButtonEdit* e) {
  return static_cast<TcxButtonEditProperties*>(e->GetProperties());
}

class ButtonEdit : public EditorOnForm<TcxButtonEdit> {
 public:
  // Bound to OnButtonClick. Each call records the sender and the button index in order.
  void Clicked(TObject* Sender, Integer Index) { clicks.push_back({Sender, Index}); }

 protected:
  std::vector<std::pair<TObject*, Integer>> clicks;
};

TEST_F(ButtonEdit, ANewEditorHasOneEllipsisButtonThatRaisesItsEvent) {
  TcxButtonEditProperties* p = ButtonProps(edit);
  ASSERT_EQ(p->Buttons()->Count(), 1);
  EXPECT_EQ(p->Buttons()->Items(0)->Kind(), bkEllipsis);
  ASSERT_EQ(edit->EditViewInfo()->ButtonCount(), 1);
  EXPECT_EQ(GetClass("TcxEditRepositoryButtonItem"), TcxEditRepositoryButtonItem::StaticClass());
  EXPECT_NE(GetRegisteredEditProperties()->IndexOfClass(TcxButtonEditProperties::StaticClass()), -1);

  p->OnButtonClick = TcxEditButtonClickEvent(this, &ButtonEdit::Clicked);
  // Clicks the centre of button 0, converted from client to screen coordinates for the injected
  // mouse input. The Pump then delivers it.
  const TRect b = edit->EditViewInfo()->Button(0)->Bounds;
  const TPoint at = edit->ClientToScreen({(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
  win::InjectClick({at.X, at.Y});
  Pump();
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].first, edit);
  EXPECT_EQ(clicks[0].second, 0);
  // Typing still goes into the text.
  Focus(edit);
  Type("abc");
  EXPECT_EQ(edit->GetText(), "abc");
}

// Registered below so that the form file's class name resolves when it is read.
class ButtonEditForm : public TForm {
  VXN_DECLARE_CLASS(ButtonEditForm)

 public:
  using TForm::TForm;
};

}  // namespace

VXN_IMPLEMENT_CREATABLE_CLASS(ButtonEditForm, TForm)

namespace {

TEST(ButtonEditStream, AFormFileListingTwoButtonsGivesExactlyThoseTwo) {
  InitializeEditors();
  RegisterClasses({ButtonEditForm::StaticClass()});
  ButtonEditForm form(nullptr);
  // A form file with its own two buttons: after reading, only those two are there and no default
  // ellipsis is added.
  ReadComponentText(
      "object ButtonEditForm1: ButtonEditForm\n"
      "  object Edit: TcxButtonEdit\n"
      "    Properties.Buttons = <\n"
      "      item\n"
      "        Kind = bkGlyph\n"
      "      end\n"
      "      item\n"
      "        Caption = 'Go'\n"
      "        Kind = bkText\n"
      "      end>\n"
      "  end\n"
      "end\n",
      &form);
  auto* edit = dynamic_cast<TcxButtonEdit*>(form.FindComponent("Edit"));
  ASSERT_NE(edit, nullptr);
  TcxEditButtons* buttons = ButtonProps(edit)->Buttons();
  ASSERT_EQ(buttons->Count(), 2);
  EXPECT_EQ(buttons->Items(0)->Kind(), bkGlyph);
  EXPECT_EQ(buttons->Items(1)->Kind(), bkText);
  EXPECT_EQ(buttons->Items(1)->Caption(), "Go");

  // Written back, the two buttons come back alone again.
  const std::string text = WriteComponentText(&form);
  ButtonEditForm again(nullptr);
  ReadComponentText(text, &again);
  auto* read = dynamic_cast<TcxButtonEdit*>(again.FindComponent("Edit"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(ButtonProps(read)->Buttons()->Count(), 2);
}

}  // namespace
