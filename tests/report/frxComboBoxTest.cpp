// The flat combo box and the tool-bar panel of the report engine's bars on
// the headless backend: the list's size and where it opens, a read-only box,
// the hot look and the button's three states under the mouse and the focus
// (the box draws its own flat look with and without visual styles), and the
// panel turning with its bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/forms/ComCtrls.h"
#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/win/Input.h"
#include "platform/win/GdiSurface.h"
#include "platform/win/Painting.h"
#include "platform/win/SysColors.h"
#include "platform/win/Windows.h"
#include "report/frxComboBox.h"
#include "report/frxTBPanel.h"
#include "tests/report/EngineTestReport.h"
#include "tests/support/GalleryProgram.h"
#include "tests/support/VisualStylesScope.h"

namespace {

class frxComboBoxTest : public testing::Test {
 protected:
  // A box of three items on a window whose top is at Top on the screen.
  TfrxComboBox* Make(Integer Top) {
    form_.reset(new TForm(nullptr));
    form_->AfterConstruction();
    form_->SetBorderStyle(bsNone);
    form_->SetBounds(100, Top, 200, 60);
    auto* box = new TfrxComboBox(form_.get());
    box->SetParent(form_.get());
    box->SetBounds(10, 10, 60, 21);
    for (const char* item : {"25%", "50%", "75%"}) box->Items()->Add(item);
    other_ = new TEdit(form_.get());
    other_->SetParent(form_.get());
    other_->SetBounds(100, 10, 60, 21);
    form_->Show();
    other_->SetFocus();
    Application->ProcessMessages();
    return box;
  }
  win::RECT ListRect(TfrxComboBox* Box) {
    win::RECT r{};
    win::GetWindowRect(Box->ListHandle(), &r);
    return r;
  }
  TColor Pixel(TfrxComboBox* Box, Integer X, Integer Y) {
    TBitmap picture;
    SnapshotWindow(form_->Handle(), picture);
    return SnapshotPixel(picture, form_->Handle(), Box->ClientToScreen({X, Y}));
  }
  static TColor Rgb(TColor C) { return static_cast<TColor>(ColorToRGB(C)); }

  struct TFree {
    void operator()(TForm* F) const { F->Free(); }
  };
  std::unique_ptr<TForm, TFree> form_;
  // Where the focus is when the box has not got it.
  TEdit* other_ = nullptr;
};

TEST_F(frxComboBoxTest, TheListIsAsHighAsItsItemsAndOpensAboveNearTheScreensBottom) {
  TfrxComboBox* box = Make(100);
  EXPECT_EQ(box->ButtonWidth, 11);
  EXPECT_GT(box->ItemHeight(), 0);
  box->SetDroppedDown(true);
  win::RECT list = ListRect(box);
  EXPECT_EQ(list.bottom - list.top, box->ItemHeight() * 3 + 4) << "3 items of DropDownCount 8";
  EXPECT_EQ(list.right - list.left, box->Width() - 1);
  EXPECT_EQ(list.top, box->ClientToScreen({0, box->Height()}).Y);
  EXPECT_FALSE(box->DropsUp());
  box->SetDroppedDown(false);
  // Fewer shown than there are items: DropDownCount of them.
  box->SetDropDownCount(2);
  box->ListWidth = 100;
  box->SetDroppedDown(true);
  list = ListRect(box);
  EXPECT_EQ(list.bottom - list.top, box->ItemHeight() * 2 + 4);
  EXPECT_EQ(list.right - list.left, 100);
  box->SetDroppedDown(false);

  // Near the bottom of the screen the list opens above the box, two pixels
  // clear of it.
  box = Make(win::GetScreenSize().cy - 50);
  box->SetDroppedDown(true);
  list = ListRect(box);
  EXPECT_TRUE(box->DropsUp());
  EXPECT_EQ(list.bottom, box->ClientToScreen({0, 0}).Y - 2);
  EXPECT_EQ(list.bottom - list.top, box->ItemHeight() * 3 + 4);
  box->SetDroppedDown(false);
}

TEST_F(frxComboBoxTest, TheListsItemsAreOwnerDrawn) {
  TfrxComboBox* box = Make(100);
  std::vector<Integer> drawn;
  TLambdaHandler<void(TWinControl*, Integer, TRect, TOwnerDrawState)> draw([&](TWinControl*, Integer Index, TRect Rect, TOwnerDrawState) {
    drawn.push_back(Index);
    EXPECT_EQ(Rect.Height(), box->ItemHeight());
  });
  box->OnDrawItem = draw.Delegate();
  box->SetDroppedDown(true);
  win::UpdateWindow(box->ListHandle());
  Application->ProcessMessages();
  box->SetDroppedDown(false);
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), 2), drawn.end()) << "the third item was drawn by the handler";
}

TEST_F(frxComboBoxTest, AReadOnlyBoxRefusesTypingButDropsDown) {
  TfrxComboBox* box = Make(100);
  box->SetReadOnly(true);
  box->SetText("50%");
  box->SetFocus();
  Application->ProcessMessages();
  ASSERT_EQ(win::GetFocus(), box->EditHandle());
  win::InjectText("9");
  Application->ProcessMessages();
  EXPECT_EQ(box->GetText(), "50%");
  win::InjectKeyPress(win::VK_F4);
  Application->ProcessMessages();
  EXPECT_TRUE(box->DroppedDown());
  win::InjectKeyPress(win::VK_ESCAPE);
  Application->ProcessMessages();
  EXPECT_FALSE(box->DroppedDown());
  // Writable again, typing goes in.
  box->SetReadOnly(false);
  win::InjectKeyPress(win::VK_END);
  win::InjectText("9");
  Application->ProcessMessages();
  EXPECT_EQ(box->GetText(), "50%9");
}

TEST_F(frxComboBoxTest, LightsUpUnderTheMouseAndWithTheFocus) {
  for (bool styles : {true, false}) {
    VisualStylesScope scope(styles);
    TfrxComboBox* box = Make(100);
    const Integer w = box->Width(), h = box->Height();
    // The button's bottom-right corner and the control's left edge.
    const Integer bx = w - 3, by = h - 3;
    const TColor face = Rgb(clBtnFace), shadow = Rgb(clBtnShadow), window = Rgb(clWindow);
    // Plain: a button-face frame, the button framed in the window colour.
    EXPECT_EQ(Pixel(box, 0, h / 2), face) << styles;
    EXPECT_EQ(Pixel(box, bx, by), window) << styles;
    // The mouse over the button: sunken frame, raised button.
    const TPoint over = box->ClientToScreen({w - 6, h / 2});
    win::InjectMouseMove({over.X, over.Y});
    Application->ProcessMessages();
    EXPECT_TRUE(box->MouseInControl()) << styles;
    EXPECT_EQ(Pixel(box, 0, h / 2), shadow) << styles;
    EXPECT_EQ(Pixel(box, bx, by), shadow) << styles;
    // Away again: plain.
    const TPoint away = form_->ClientToScreen({150, 45});
    win::InjectMouseMove({away.X, away.Y});
    Application->ProcessMessages();
    EXPECT_FALSE(box->MouseInControl()) << styles;
    EXPECT_EQ(Pixel(box, 0, h / 2), face) << styles;
    // The edit part's focus keeps it hot; the open list sinks the button.
    box->SetFocus();
    Application->ProcessMessages();
    EXPECT_EQ(Pixel(box, 0, h / 2), shadow) << styles;
    box->SetDroppedDown(true);
    box->Repaint();
    EXPECT_EQ(Pixel(box, bx, by), Rgb(clBtnHighlight)) << "sunken button " << styles;
    box->SetDroppedDown(false);
    EXPECT_EQ(Pixel(box, bx, by), shadow) << "closing the list raises the button " << styles;
    // Disabled: all button face, framed in the window colour two pixels in.
    box->SetEnabled(false);
    box->Repaint();
    EXPECT_EQ(Pixel(box, 0, h / 2), face) << styles;
    EXPECT_EQ(Pixel(box, 2, h / 2), window) << styles;
    EXPECT_EQ(Pixel(box, 3, h / 2), face) << styles;
  }
}

TEST(frxTBPanelTest, TurnsWithItsBar) {
  struct TFree {
    void operator()(TForm* F) const { F->Free(); }
  };
  std::unique_ptr<TForm, TFree> form(new TForm(nullptr));
  form->AfterConstruction();
  form->SetBounds(0, 0, 300, 200);
  auto* alone = new TfrxTBPanel(form.get());
  EXPECT_EQ(alone->Align(), alLeft);
  EXPECT_EQ(alone->Width(), 8);
  EXPECT_EQ(alone->Height(), 8);
  EXPECT_EQ(alone->BevelOuter(), bvNone);
  EXPECT_EQ(alone->BevelInner(), bvNone);
  struct TCase {
    TAlign BarAlign;
    TAlign Align;
  } cases[] = {{alLeft, alTop}, {alRight, alTop}, {alTop, alLeft}, {alBottom, alLeft}};
  for (const TCase& c : cases) {
    auto* bar = new TPanel(form.get());
    bar->SetParent(form.get());
    bar->SetAlign(c.BarAlign);
    auto* holder = new TPanel(form.get());
    holder->SetParent(bar);
    auto* panel = new TfrxTBPanel(form.get());
    panel->SetParent(holder);
    EXPECT_EQ(panel->Align(), c.Align) << "bar aligned " << static_cast<int>(c.BarAlign);
  }
  // On a tool bar it takes its place in the bar's row.
  auto* toolBar = new TToolBar(form.get());
  toolBar->SetParent(form.get());
  auto* first = new TToolButton(form.get());
  first->SetParent(toolBar);
  auto* panel = new TfrxTBPanel(form.get());
  panel->SetWidth(40);
  panel->SetParent(toolBar);
  EXPECT_EQ(panel->Align(), alNone);
  EXPECT_EQ(panel->Left(), first->Left() + first->Width());
}

}  // namespace
