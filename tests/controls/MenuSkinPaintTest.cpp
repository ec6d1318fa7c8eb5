// Measuring and painting of menu items and tool buttons, read back as
// pixels. The skin draws everything itself through GDI, the same in both
// looks; these tests run in the platform's default look.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "tests/controls/SkinFixture.h"
#include "platform/win/GdiSurface.h"
#include "platform/win/MenuWindows.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/Pictures.h"

using namespace skintest;

namespace {

class MenuSkinPaintTest : public SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    skin = new TMenuSkin(form.get());
    skin->SetActive(true);
    paper = std::make_unique<Paper>(200, 40);
    skin->UpdateColors(paper->Canvas());
  }
  // Paints a popup item at (10, 5), 150 x 22 (separators 4 high).
  void PaintPopup(TMenuItem* item, bool selected, int height = 22) {
    skin->DrawMenuItem(item, paper->Canvas(), {10, 5, 160, 5 + height}, selected);
  }
  TColor At(int x, int y) { return paper->At(x, y); }
  TMenuSkinColors C() { return ResolvedColors(skin->Colors()); }
  TMenuSkin* skin = nullptr;
  std::unique_ptr<Paper> paper;
};

TEST_F(MenuSkinPaintTest, MeasuresSeparatorsCaptionsShortcutsAndSubMenus) {
  TCanvas* c = paper->Canvas();
  auto measure = [&](TMenuItem* item) {
    Integer w = 0, h = 0;
    skin->MeasureMenuItem(item, c, w, h);
    return std::pair{w, h};
  };
  TMenuItem* line = AddItem(popup->Items(), "-");
  EXPECT_EQ(measure(line).second, 4);

  c->Font()->Assign(skin->Font());
  Integer th = c->TextHeight("W");
  open->SetShortCut(ShortCut('O', {ssCtrl}));
  auto [w, h] = measure(open);
  EXPECT_EQ(w, c->TextWidth("&OpenCtrl+OWWW") + 5 - c->TextWidth("&") + 24);
  EXPECT_EQ(h, th + (th * 3 + 2) / 4);

  TMenuItem* copy = popup->Items()->Items(0);
  EXPECT_EQ(measure(copy).first, c->TextWidth("Copy") + 5 + 24);
  AddItem(copy, "Sub");
  EXPECT_EQ(measure(copy).first, c->TextWidth("Copy") + 5 + 6 + 24);

  // A bar item has no icon column; a given size is never made smaller.
  EXPECT_EQ(measure(file).first, c->TextWidth("&File") + 5 - c->TextWidth("&"));
  Integer big = 500, tall = 90;
  skin->MeasureMenuItem(copy, c, big, tall);
  EXPECT_EQ(big, 500);
  EXPECT_EQ(tall, 90);

  // An inactive skin measures nothing.
  skin->SetActive(false);
  EXPECT_EQ(measure(copy), (std::pair<Integer, Integer>{0, 0}));
}

TEST_F(MenuSkinPaintTest, PopupItemBackgroundSelectionAndSeparator) {
  TMenuItem* copy = popup->Items()->Items(0);
  PaintPopup(copy, false);
  EXPECT_EQ(At(12, 10), C().IconFill);
  EXPECT_EQ(At(6, 10), C().MenuFill);  // the strip left of the item belongs to it
  EXPECT_EQ(At(158, 10), C().MenuFill);
  EXPECT_EQ(At(3, 10), clFuchsia);

  PaintPopup(copy, true);
  EXPECT_EQ(At(10, 6), C().SelectBorder);
  EXPECT_EQ(At(159, 20), C().SelectBorder);
  EXPECT_EQ(At(150, 10), C().SelectFill);
  EXPECT_EQ(At(12, 5), C().IconFill);  // the top row stays out of the selection

  // A disabled item is not selected.
  copy->SetEnabled(false);
  PaintPopup(copy, true);
  EXPECT_EQ(At(150, 10), C().MenuFill);

  TMenuItem* line = AddItem(popup->Items(), "-");
  Paper fresh(200, 40);
  skin->DrawMenuItem(line, fresh.Canvas(), {10, 5, 160, 9}, false);
  EXPECT_EQ(fresh.At(50, 7), C().SeparatorPen);
  EXPECT_EQ(fresh.At(150, 7), C().SeparatorPen);
  EXPECT_EQ(fresh.At(40, 7), C().MenuFill);  // starts 7 past the icon column
  EXPECT_EQ(fresh.At(50, 6), C().MenuFill);
  EXPECT_EQ(fresh.At(50, 8), C().MenuFill);
}

// A right-to-left menu has its icon column at the right.
TEST_F(MenuSkinPaintTest, RightToLeftItemsMirrorTheColumn) {
  popup->SetBiDiMode(bdRightToLeft);
  TMenuItem* copy = popup->Items()->Items(0);
  PaintPopup(copy, false);
  EXPECT_EQ(At(150, 10), C().IconFill);
  EXPECT_EQ(At(140, 10), C().IconFill);
  EXPECT_EQ(At(134, 10), C().MenuFill);
  EXPECT_EQ(At(12, 10), C().MenuFill);
  TMenuItem* line = AddItem(popup->Items(), "-");
  Paper fresh(200, 40);
  skin->DrawMenuItem(line, fresh.Canvas(), {10, 5, 160, 9}, false);
  EXPECT_EQ(fresh.At(12, 7), C().SeparatorPen);
  EXPECT_EQ(fresh.At(130, 7), C().MenuFill);  // ends 7 before the column
}

TEST_F(MenuSkinPaintTest, IconsAreDimmedGrayedAndLifted) {
  auto images = std::make_unique<TImageList>(form.get());
  images->SetWidth(16);
  images->SetHeight(16);
  auto red = SolidIcon(16, clRed);
  images->Add(red.get(), nullptr);
  popup->SetImages(images.get());
  TMenuItem* copy = popup->Items()->Items(0);
  copy->SetImageIndex(0);

  // Resting: 3 px down, centred in the column less one; lightened by DimLevel.
  PaintPopup(copy, false);
  EXPECT_EQ(At(13 + 5, 8 + 5), LightenColor(clRed, 30));
  EXPECT_EQ(At(13, 8 + 15), C().IconFill);  // the bottom-left colour is transparent

  // Selected: one pixel up and left, with a shadow two down and right.
  PaintPopup(copy, true);
  EXPECT_EQ(At(12 + 5, 7 + 5), Resolved(clRed));
  TColor shadow = DarkenColor(C().SelectFill, 50);
  EXPECT_EQ(At(12 + 17, 7 + 10), shadow);
  EXPECT_EQ(At(12 + 10, 7 + 17), shadow);
  EXPECT_EQ(At(12 + 18, 7 + 10), C().SelectFill);

  // Disabled: grayed, then lightened by 40; the text in DisabledFont.
  copy->SetEnabled(false);
  PaintPopup(copy, false);
  EXPECT_EQ(At(13 + 5, 8 + 5), LightenColor(GrayColor(clRed, 10), 40));
  bool disabledText = false;
  for (int x = 40; x < 100 && !disabledText; ++x)
    for (int y = 5; y < 27; ++y) disabledText |= At(x, y) == C().DisabledFont;
  EXPECT_TRUE(disabledText);
}

TEST_F(MenuSkinPaintTest, CheckAndRadioMarks) {
  TMenuItem* copy = popup->Items()->Items(0);
  copy->SetChecked(true);
  PaintPopup(copy, false);
  // A 10 x 10 box centred in the column: frame, fill, tick.
  EXPECT_EQ(At(17, 11), C().CheckedFrame);
  EXPECT_EQ(At(26, 20), C().CheckedFrame);
  EXPECT_EQ(At(25, 12), C().CheckedFill);
  EXPECT_EQ(At(19, 16), Resolved(clBlack));
  PaintPopup(copy, true);
  EXPECT_EQ(At(25, 12), C().CheckedSelectedFill);

  copy->SetRadioItem(true);
  copy->SetChecked(true);
  PaintPopup(copy, false);
  EXPECT_EQ(At(22, 16), C().SelectBorder);  // the dot
  EXPECT_EQ(At(17, 11), C().IconFill);      // the ellipse leaves the corner

  copy->SetChecked(false);
  PaintPopup(copy, false);
  EXPECT_EQ(At(22, 16), C().IconFill);
}

TEST_F(MenuSkinPaintTest, MenuBarSelectionCastsAStepShadow) {
  Paper bar(60, 30);
  skin->DrawMenuBarSelection(bar.Canvas(), false, false, clBtnFace, {0, 0, 40, 20});
  TColor fill = C().MenuBarFill;
  EXPECT_EQ(bar.At(0, 10), C().SelectBorder);
  EXPECT_EQ(bar.At(32, 10), C().SelectBorder);
  EXPECT_EQ(bar.At(10, 10), C().SelectFill);
  EXPECT_EQ(bar.At(33, 1), DarkenColor(fill, 10));
  EXPECT_EQ(bar.At(34, 10), DarkenColor(fill, 100));
  EXPECT_EQ(bar.At(36, 10), DarkenColor(fill, 60));
  EXPECT_EQ(bar.At(37, 10), DarkenColor(fill, 30));
  EXPECT_EQ(bar.At(38, 10), DarkenColor(fill, 10));
  EXPECT_EQ(bar.At(39, 3), fill);  // the corner finished in the bar colour

  // Right to left: a plain frame and a two-pixel strip.
  Paper rtl(60, 30);
  skin->DrawMenuBarSelection(rtl.Canvas(), true, false, clBtnFace, {0, 0, 40, 20});
  EXPECT_EQ(rtl.At(37, 10), C().SelectBorder);
  EXPECT_EQ(rtl.At(38, 10), DarkenColor(clBtnFace, 70));
  EXPECT_EQ(rtl.At(38, 1), Resolved(clBtnFace));
}

TEST_F(MenuSkinPaintTest, GradientSteps) {
  Paper strip(70, 1);
  skin->DrawGradient(strip.Canvas(), {0, 0, 70, 1}, false);
  TColor base = C().IconFill;
  struct Case {
    int X, Step;
  };
  // 0 at the edge, +1 there, +3 inside the column and 5 beyond, then +1 up to 96.
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{2, 4}, Case{28, 82}, Case{29, 85}, Case{30, 86}, Case{40, 96},
                 Case{69, 96}})
    EXPECT_EQ(strip.At(c.X, 0), LightenColor(base, c.Step)) << c.X;
  Paper mirrored(70, 1);
  skin->DrawGradient(mirrored.Canvas(), {0, 0, 70, 1}, true);
  EXPECT_EQ(mirrored.At(69, 0), base);
  EXPECT_EQ(mirrored.At(0, 0), LightenColor(base, 96));
}

TEST_F(MenuSkinPaintTest, DropDownToolButtonGetsTwoHotFramesAndAnArrow) {
  bar->SetFlat(true);
  button->SetStyle(tbsDropDown);
  button->SetWidth(40);
  skin->SetActive(false);
  skin->SetActive(true);
  ShowForm();
  TPoint p = button->ClientToScreen({5, button->Height() / 2});
  win::InjectMouseMove({p.X, p.Y});
  Pump();
  ASSERT_EQ(bar->HotButton(), button);
  bar->Repaint();
  TRect r = button->BoundsRect();
  auto px = [&](int x, int y) { return ClientPixel(bar, x, y); };
  EXPECT_EQ(px(r.Left, r.Top + 6), C().SelectBorder);
  EXPECT_EQ(px(r.Right - 15, r.Top + 6), C().SelectBorder);
  EXPECT_EQ(px(r.Right - 14, r.Top + 6), C().SelectBorder);
  EXPECT_EQ(px(r.Right - 2, r.Top + 6), C().SelectBorder);
  EXPECT_EQ(px(r.Left + 5, r.Top + 6), C().SelectFill);
  EXPECT_EQ(px(r.Right - 10, r.Top + (r.Height() - 3) / 2 + 1), Resolved(clBlack));

  // Away from the mouse: the bar's face, lightened.
  TPoint away = form->ClientToScreen({300, 250});
  win::InjectMouseMove({away.X, away.Y});
  Pump();
  ASSERT_EQ(bar->HotButton(), nullptr);
  bar->Repaint();
  EXPECT_EQ(px(r.Left + 5, r.Top + 6), LightenColor(bar->Color(), 16));
}

}  // namespace

namespace {

// What the menu loop shows, looked at each time it goes idle: the test's
// look runs and Escape is pressed until the loop has ended.
std::function<void()> t_whileOpen;
win::LRESULT LookWhileOpen(int Code, win::WPARAM WParam, win::LPARAM LParam) {
  const auto* m = reinterpret_cast<const win::CWPSTRUCT*>(LParam);
  if (m->message == win::WM_ENTERIDLE && t_whileOpen) {
    std::exchange(t_whileOpen, nullptr)();
    for (int i = 0; i < 3; ++i) {
      win::InjectKey(win::VK_ESCAPE, true);
      win::InjectKey(win::VK_ESCAPE, false);
    }
  }
  return win::CallNextHookEx(nullptr, Code, WParam, LParam);
}

// Skins the items added since the skin was switched on (it takes the items
// it finds then), opens the File menu by Alt+F as a person types it, then
// the further keys, and runs Look once the menu loop is idle.
void WhileFileMenuOpen(TMenuSkin* Skin, TForm* Form, std::function<void()> Look,
                       std::initializer_list<win::UINT> Keys = {}) {
  Skin->SetActive(false);
  Skin->SetActive(true);
  Form->Show();
  Application->ProcessMessages();
  win::HHOOK hook = win::SetWindowsHookEx(win::WH_CALLWNDPROC, &LookWhileOpen, nullptr, 0);
  bool looked = false;
  t_whileOpen = [&] {
    looked = true;
    Look();
  };
  win::InjectKey(win::VK_MENU, true);
  win::InjectKey('F', true);
  win::InjectKey('F', false);
  win::InjectKey(win::VK_MENU, false);
  for (win::UINT key : Keys) {
    win::InjectKey(key, true);
    win::InjectKey(key, false);
  }
  Application->ProcessMessages();
  win::UnhookWindowsHookEx(hook);
  EXPECT_TRUE(looked) << "the File menu did not open";
}

// The skinned bar opened by its Alt key, as the menu loop draws it: the open
// item's frame and shadow leave the caption whole, and an item that opens a
// submenu shows the arrow.
TEST_F(MenuSkinPaintTest, AnOpenBarItemKeepsItsCaptionAndSubmenusShowTheArrow) {
  TMenuItem* more = AddItem(file, "&More");
  AddItem(more, "&Deep");
  WhileFileMenuOpen(skin, form.get(), [&] {
    TCanvas* c = paper->Canvas();
    c->Font()->Assign(skin->Font());
    win::RECT item;
    ASSERT_TRUE(win::GetMenuItemRect(form->Handle(), menu->Handle(), 0, &item));
    // The caption " File" starts 3 pixels in; the frame stands 8 pixels
    // before the item's right edge, its shadow beyond.
    const int textLeft = item.left + 3, textRight = textLeft + c->TextWidth(" File");
    EXPECT_LE(textRight, item.right - 8) << "the frame and shadow cut into the caption";
    // Inside the frame anything but the selection's fill is the letter.
    const int lastLetter = textLeft + c->TextWidth(" Fil");
    int ink = 0;
    for (int x = lastLetter; x < textRight; ++x)
      for (int y = item.top + 2; y < item.bottom - 2; ++y)
        ink += ScreenPixel(form->Handle(), {x, y}) != C().SelectFill;
    EXPECT_GT(ink, 0) << "the last letter is not drawn inside the open item";

    win::RECT sub;
    ASSERT_TRUE(win::GetMenuItemRect(nullptr, file->Handle(), 2, &sub));
    const int arrowLeft = sub.right - win::GetSystemMetrics(win::SM_CXMENUCHECK) - 2;
    win::HWND popupWindow = win::WindowFromPoint({(sub.left + sub.right) / 2, (sub.top + sub.bottom) / 2});
    ASSERT_NE(popupWindow, nullptr);
    int arrow = 0;
    for (int x = arrowLeft; x < sub.right; ++x)
      for (int y = sub.top; y < sub.bottom; ++y)
        arrow += ScreenPixel(popupWindow, {x, y}) == Resolved(clMenuText);
    EXPECT_GT(arrow, 0) << "no submenu arrow";
  });
}

// The shortcuts of a skinned popup menu, one item highlighted by the keys:
// every shortcut ends at the same place, the highlighted one too.
TEST_F(MenuSkinPaintTest, AHighlightedItemsShortcutStandsWhereTheOthersDo) {
  open->SetShortCut(ShortCut('O', {ssCtrl}));
  // Shortcuts that end in the same letter end their ink at the same place.
  AddItem(file, "&Save")->SetShortCut(ShortCut('O', {ssCtrl, ssShift}));
  AddItem(file, "Save &As")->SetShortCut(ShortCut('O', {ssAlt}));
  WhileFileMenuOpen(skin, form.get(), [&] {
    win::SaveScreenToPng(PicturePath("skin-menu-shortcuts.png"));
    std::vector<int> ends;
    int highlighted = 0;
    for (int index : {0, 2, 3}) {
      win::RECT r;
      ASSERT_TRUE(win::GetMenuItemRect(nullptr, file->Handle(), index, &r));
      win::HWND popupWindow = win::WindowFromPoint({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
      ASSERT_NE(popupWindow, nullptr);
      const TColor back = ScreenPixel(popupWindow, {r.right - 4, (r.top + r.bottom) / 2});
      highlighted += back == C().SelectFill;
      int end = -1;
      for (int x = (r.left + r.right) / 2; x < r.right - 3; ++x)
        for (int y = r.top + 2; y < r.bottom - 2; ++y)
          if (ScreenPixel(popupWindow, {x, y}) != back) end = x;
      ends.push_back(end - r.right);
    }
    EXPECT_EQ(highlighted, 1);
    EXPECT_GT(ends[0], -60) << "no shortcut drawn";
    EXPECT_EQ(ends[1], ends[0]);
    EXPECT_EQ(ends[2], ends[0]);
  }, {win::VK_DOWN});
}

}  // namespace

// The skinned bar shows the item under the mouse. Opened by a click and
// closed by Escape twice, the menu leaves the mouse on File, which then
// shows hot; once the mouse moves away and clicks the edit, File looks as it
// did before, whichever way the mouse left the bar.
TEST_F(MenuSkinPaintTest, ABarItemLosesItsHotLookWhenTheMouseLeavesAfterEscape) {
  form->Show();
  Pump();
  win::RECT item;
  ASSERT_TRUE(win::GetMenuItemRect(form->Handle(), menu->Handle(), 0, &item));
  const TPoint away = edit->ClientToScreen({5, 5});
  auto itemPixels = [&] {
    std::vector<TColor> pixels;
    for (int y = item.top; y < item.bottom; ++y)
      for (int x = item.left; x < item.right; ++x) pixels.push_back(ScreenPixel(form->Handle(), {x, y}));
    return pixels;
  };
  win::InjectMouseMove({away.X, away.Y});
  Pump();
  form->Repaint();
  win::RedrawWindow(form->Handle(), nullptr, nullptr, win::RDW_FRAME | win::RDW_INVALIDATE | win::RDW_UPDATENOW);
  const std::vector<TColor> plain = itemPixels();
  const win::POINT onFile{item.left + 3, item.top + 3};
  struct Case {
    const char* Name;
    std::function<void()> Leave;
  } cases[] = {
      {"straight to the edit", [] {}},
      {"along the bar first", [&] { win::InjectMouseMove({item.right + 20, item.top + 3}); }},
  };
  for (const Case& c : cases) {
    win::InjectClick(onFile);
    win::InjectKeyPress(win::VK_ESCAPE);
    win::InjectKeyPress(win::VK_ESCAPE);
    Pump();
    ASSERT_EQ(win::GetOpenMenuWindow(), nullptr) << c.Name;
    EXPECT_NE(itemPixels(), plain) << c.Name << ": File shows hot under the mouse";
    c.Leave();
    win::InjectClick({away.X, away.Y});
    EXPECT_TRUE(PumpUntil([&] { return itemPixels() == plain; }, 5000)) << c.Name;
  }
}
