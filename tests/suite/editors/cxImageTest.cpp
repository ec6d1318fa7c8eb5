// The image editor on a shown form, driven through the message loop: the
// picture fitted and centred, scroll bars and their steps, the caption of an
// empty editor and the focus frame, the context menu's items by graphic
// class, pasting as JPEG, the editor's own popup menu, loading and saving
// through the picture dialogs, and a value whose picture cannot be read
// kept while the editor is shown and left. Our renderer, headless.
#include "suite/editors/cxImage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/forms/Clipbrd.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/MessageDialogs.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GdiShapes.h"
#include "platform/win/Painting.h"
#include "tests/suite/editors/EditorOnFormFixture.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TempFolder.h"

namespace {

TcxImageProperties* ImageProps(TcxImage* e) { return static_cast<TcxImageProperties*>(e->GetProperties()); }

class ImageEditor : public EditorOnForm<TcxImage> {
 protected:
  void Prepare() override {
    // The clipboard is emptied before and after each test so that no test sees another's contents.
    win::ResetClipboard();
    // A 104-pixel square leaves the 100 x 100 client area that the stretch test asserts.
    edit->SetBounds(10, 10, 104, 104);
  }
  void TearDown() override {
    // The previous dialog hook is put back only if a test installed one.
    if (hooked) SetDialogHook(previousHook);
    win::ResetClipboard();
    EditorOnForm::TearDown();
  }
  TColor PixelOf(TWinControl* c, Integer x, Integer y) {
    win::HDC dc = win::GetDC(c->Handle());
    const win::COLORREF at = win::GetPixel(dc, x, y);
    win::ReleaseDC(c->Handle(), dc);
    return static_cast<TColor>(at);
  }
  // The client rect comes from the view info, the same rect the picture is laid out in.
  TRect Client() { return edit->EditViewInfo()->ClientRect; }
  void Redraw() {
    edit->Repaint();
    Pump();
  }
  void SetPictureOf(Integer w, Integer h, TColor colour) {
    TBitmap bitmap;
    FillTestBitmap(bitmap, w, h, colour);
    edit->Picture()->SetGraphic(&bitmap);
    // Pumping lets the editor lay out the new picture, its scroll bars and its view info before
    // the test reads them.
    Pump();
  }
  // A right click with the keys the menu gets once it is open.
  void RightClickThenKeys(std::initializer_list<Word> keys) {
    const TPoint p = edit->ClientToScreen({20, 20});
    win::InjectClick({p.X, p.Y}, win::VK_RBUTTON);
    for (Word k : keys) win::InjectKeyPress(k);
    Pump();
  }
  void DriveFileDialogs(std::string name) {
    // The hook answers every modal form: a file dialog gets the name typed in and is accepted, and
    // any other form is closed with mrOk.
    TDialogHook previous = SetDialogHook([name](TForm* Form) -> TModalResult {
      auto* files = dynamic_cast<TFileDialogForm*>(Form);
      if (!files) return mrOk;
      files->FileNameEdit()->SetText(name);
      files->Accept();
      return files->ModalResult();
    });
    // Only the first call keeps the hook it replaced, so several calls still let TearDown restore
    // the original.
    if (!hooked) previousHook = previous;
    hooked = true;
  }

  TDialogHook previousHook;
  bool hooked = false;
};

TEST(ImageFitting, PicturesFitProportionallyAndEmptySizesAreSafe) {
  struct Case {
    TRect area;
    Integer w, h;
    TRect fitted;
  } cases[] = {
      {{0, 0, 100, 100}, 200, 100, {0, 0, 100, 50}},
      {{0, 0, 100, 100}, 100, 200, {0, 0, 50, 100}},
      {{10, 20, 110, 70}, 40, 40, {10, 20, 60, 70}},
      {{0, 0, 100, 100}, 0, 100, {0, 0, 100, 100}},
      {{0, 0, 100, 100}, 100, 0, {0, 0, 100, 100}},
      {{0, 0, 0, 100}, 100, 100, {0, 0, 0, 100}},
      {{0, 0, 100, 0}, 100, 100, {0, 0, 100, 0}},
  };
  // Worked cases: 200 x 100 into a 100 square scales by half to 100 x 50 at the top left; 40 x 40
  // into 100 x 50 scales by 50/40 to 50 x 50 at (10, 20); a zero width or height, in the picture
  // or the area, returns the area as it is.
  for (const Case& c : cases) EXPECT_EQ(FitPictureProportionally(c.area, c.w, c.h), c.fitted);
}

TEST_F(ImageEditor, AStretchedCentredPictureTakesTheMiddleBand) {
  ImageProps(edit)->SetStretch(true);
  ImageProps(edit)->SetCenter(true);
  SetPictureOf(200, 100, clRed);
  const TRect c = Client();
  ASSERT_EQ(c.Width(), 100);
  ASSERT_EQ(c.Height(), 100);
  auto* vi = static_cast<TcxImageViewInfo*>(edit->EditViewInfo());
  // A 200 x 100 picture stretched into 100 x 100 becomes 100 x 50, centred vertically: rows 25 to
  // 75.
  EXPECT_EQ(vi->PictureRect(c), (TRect{c.Left, c.Top + 25, c.Left + 100, c.Top + 75}));
  Redraw();
  EXPECT_EQ(PixelOf(edit, c.Left + 50, c.Top + 50), clRed);
  // Row 26 is inside that band, rows 10 and 90 outside it.
  EXPECT_EQ(PixelOf(edit, c.Left + 50, c.Top + 26), clRed);
  EXPECT_NE(PixelOf(edit, c.Left + 50, c.Top + 10), clRed);
  EXPECT_NE(PixelOf(edit, c.Left + 50, c.Top + 90), clRed);
  EXPECT_FALSE(edit->IsVScrollBarVisible());
}

TEST_F(ImageEditor, ALargePictureScrollsByEightUpToItsEnd) {
  // Uncentred, a 300 x 200 picture exceeds the 100 x 100 client in both directions, so both bars
  // show.
  ImageProps(edit)->SetCenter(false);
  SetPictureOf(300, 200, clBlue);
  ASSERT_TRUE(edit->IsVScrollBarVisible());
  ASSERT_TRUE(edit->IsHScrollBarVisible());
  TcxControlScrollBar* bar = edit->VScrollBar();
  // The click is aimed three pixels above the bottom of the vertical bar, at its lower arrow.
  const TPoint arrow = bar->ClientToScreen({bar->Width() / 2, bar->Height() - 3});
  auto* vi = static_cast<TcxImageViewInfo*>(edit->EditViewInfo());
  win::InjectClick({arrow.X, arrow.Y});
  Pump();
  EXPECT_EQ(bar->Position(), 8);
  EXPECT_EQ(vi->ScrollOffsetY, 8);
  // Forty more clicks would scroll 320 pixels, but the position stops at 200 minus the page size,
  // the last offset that still fills the view.
  for (int i = 0; i < 40; ++i) win::InjectClick({arrow.X, arrow.Y});
  Pump();
  EXPECT_EQ(bar->Position(), 200 - bar->PageSize());
  EXPECT_EQ(vi->ScrollOffsetY, 200 - bar->PageSize());
  // A new picture starts at the top again; a centred one has no bars.
  SetPictureOf(300, 200, clGreen);
  // A new picture starts again at offset 0; centring it then removes the bars.
  EXPECT_EQ(vi->ScrollOffsetY, 0);
  ImageProps(edit)->SetCenter(true);
  Pump();
  EXPECT_FALSE(edit->IsVScrollBarVisible());
}

TEST_F(ImageEditor, AnEmptyEditorShowsItsCaptionAndTheFocusFrameOnlyWhileFocused) {
  ImageProps(edit)->SetCaption("WWWW");
  Redraw();
  const TRect c = Client();
  // The background is read near the client area's top left corner, where neither caption nor frame
  // draws.
  const TColor back = PixelOf(edit, c.Left + 3, c.Top + 3);
  // True when any pixel along row y, two pixels in from either side, differs from the background.
  auto inkAcross = [&](Integer y) {
    for (Integer x = c.Left + 2; x < c.Right - 2; ++x)
      if (PixelOf(edit, x, y) != back) return true;
    return false;
  };
  bool textInMiddle = false;
  // The caption is searched for in rows 40 to 60, the middle of the 100-pixel client area.
  for (Integer y = c.Top + 40; y < c.Top + 60 && !textInMiddle; ++y) textInMiddle = inkAcross(y);
  EXPECT_TRUE(textInMiddle);
  EXPECT_FALSE(inkAcross(c.Top + 5));
  // The client area's left edge at mid-height carries the focus frame only while the editor has
  // focus.
  EXPECT_EQ(PixelOf(edit, c.Left, c.Top + 50), back) << "no frame while unfocused";
  Focus(edit);
  Redraw();
  EXPECT_NE(PixelOf(edit, c.Left, c.Top + 50), back) << "the focus frame";
  Focus(other);
  Redraw();
  EXPECT_EQ(PixelOf(edit, c.Left, c.Top + 50), back);
}

TEST_F(ImageEditor, MenuItemsFollowTheGraphicClass) {
  SetPictureOf(20, 20, clRed);
  TBitmap onClipboard;
  FillTestBitmap(onClipboard, 4, 4, clLime);
  // A bitmap is put on the clipboard so that paste can be enabled.
  Clipboard()->Assign(&onClipboard);
  struct Case {
    TGraphicClass cls;
    bool cut, copy, paste, del, load, save;
  } cases[] = {
      {TBitmap::StaticClass(), true, true, true, true, true, true},
      {TJPEGImage::StaticClass(), true, true, true, true, true, true},
      {TIcon::StaticClass(), false, false, false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls->Name);
    ImageProps(edit)->SetGraphicClass(c.cls);
    RightClickThenKeys({win::VK_ESCAPE});
    ASSERT_NE(edit->ContextMenu(), nullptr);
    TMenuItem* items = edit->ContextMenu()->Items();
    // The first seven items in order: cut, copy, paste, delete, an item enabled in every case,
    // load and save.
    const bool expected[] = {c.cut, c.copy, c.paste, c.del, true, c.load, c.save};
    for (Integer i = 0; i < 7; ++i) EXPECT_EQ(items->Items(i)->Enabled(), expected[i]) << i;
    // Item 8 is the custom item, hidden unless the layout asks for it.
    EXPECT_FALSE(items->Items(8)->Visible()) << "no custom item by default";
  }
  // Read-only: nothing that changes the value.
  ImageProps(edit)->SetGraphicClass(TBitmap::StaticClass());
  // Read-only disables the items that change the value (cut, paste, load) while copy stays
  // enabled.
  ImageProps(edit)->SetReadOnly(true);
  // Adding the custom flag to the default items shows item 8 with its own caption.
  ImageProps(edit)->PopupMenuLayout()->SetMenuItems(cxDefaultPopupMenuItems + pmiCustom);
  ImageProps(edit)->PopupMenuLayout()->SetCustomMenuItemCaption("Mine");
  RightClickThenKeys({win::VK_ESCAPE});
  TMenuItem* items = edit->ContextMenu()->Items();
  EXPECT_FALSE(items->Items(0)->Enabled());
  EXPECT_TRUE(items->Items(1)->Enabled());
  EXPECT_FALSE(items->Items(2)->Enabled());
  EXPECT_FALSE(items->Items(5)->Enabled());
  EXPECT_TRUE(items->Items(8)->Visible());
  EXPECT_EQ(items->Items(8)->Caption(), "Mine");
}

TEST_F(ImageEditor, PastingWithTheJpegClassStoresAJpeg) {
  ImageProps(edit)->SetGraphicClass(TJPEGImage::StaticClass());
  TBitmap onClipboard;
  FillTestBitmap(onClipboard, 16, 8, clYellow);
  Clipboard()->Assign(&onClipboard);
  Focus(edit);
  Press('V', false, true);
  // The graphic class decides what a paste stores: a JPEG, even though the clipboard holds a
  // bitmap.
  ASSERT_NE(dynamic_cast<TJPEGImage*>(edit->Picture()->Graphic()), nullptr);
  EXPECT_EQ(edit->Picture()->Width(), 16);
  // The edit value holds the encoded picture as a string, which must open with the two-byte marker
  // every JPEG stream starts with.
  const std::string value = VarToStr(edit->EditValue());
  ASSERT_GE(value.size(), 2u);
  EXPECT_EQ(value.substr(0, 2), "\xFF\xD8");
  EXPECT_TRUE(edit->ModifiedAfterEnter());
  // Copying puts the JPEG back under the picture format.
  win::ResetClipboard();
  Press('C', false, true);
  EXPECT_TRUE(Clipboard()->HasFormat(CF_PICTURE()));
}

TEST_F(ImageEditor, ClipboardKeysCopyPasteAndCut) {
  enum Effect { Copies, Pastes, Cuts };
  struct Case {
    const char* name;
    Word key;
    bool shift, ctrl;
    Effect effect;
  } cases[] = {
      {"Ctrl+C", 'C', false, true, Copies},           {"Ctrl+Shift+C", 'C', true, true, Copies},
      {"Ctrl+Insert", win::VK_INSERT, false, true, Copies}, {"Ctrl+V", 'V', false, true, Pastes},
      {"Shift+Insert", win::VK_INSERT, true, false, Pastes}, {"Ctrl+Shift+Insert", win::VK_INSERT, true, true, Pastes},
      {"Ctrl+X", 'X', false, true, Cuts},             {"Shift+Delete", win::VK_DELETE, true, false, Cuts},
  };
  Focus(edit);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Widths tell which way data moved: the picture is 6 wide and the clipboard's bitmap 3, so a
    // copy leaves 6 in both, a paste 3 in both, and a cut 6 on the clipboard and an empty picture.
    TBitmap own, other;
    FillTestBitmap(own, 6, 4, clRed);
    FillTestBitmap(other, 3, 5, clBlue);
    edit->Picture()->SetGraphic(&own);
    Clipboard()->Assign(&other);
    Press(c.key, c.shift, c.ctrl);
    TBitmap onClipboard;
    ASSERT_TRUE(Clipboard()->GetBitmap(&onClipboard));
    EXPECT_EQ(onClipboard.Width(), c.effect == Pastes ? 3 : 6) << "what the clipboard holds";
    EXPECT_EQ(edit->Picture()->Width(), c.effect == Copies ? 6 : c.effect == Pastes ? 3 : 0) << "the picture";
  }
}

TEST_F(ImageEditor, AnOwnPopupMenuReplacesTheContextMenu) {
  TPopupMenu own(nullptr);
  bool popped = false;
  // Sets the flag it points to when bound as the menu's OnPopup handler.
  struct Flag {
    bool* f;
    void Popped(TObject*) { *f = true; }
  } flag{&popped};
  own.OnPopup = TNotifyEvent(&flag, &Flag::Popped);
  edit->SetPopupMenu(&own);
  RightClickThenKeys({win::VK_ESCAPE});
  EXPECT_TRUE(popped);
  // With a popup menu of its own the editor builds no context menu.
  EXPECT_EQ(edit->ContextMenu(), nullptr);
  // The menu is detached before the local menu is destroyed at the end of the test.
  edit->SetPopupMenu(nullptr);
}

TEST_F(ImageEditor, LoadAndSaveGoThroughThePictureDialogs) {
  TempFolder folder("image-editor");
  const std::string file = folder.Path() + "/in.bmp";
  const std::string bytes = BmpFileBytes(12, 7, clTeal);
  std::ofstream(file, std::ios::binary) << bytes;
  // The hook answers the open dialog with the file just written.
  DriveFileDialogs(file);
  // 'L' picks the load item of the open menu; the value must then equal the file's bytes exactly.
  RightClickThenKeys({'L'});
  EXPECT_EQ(edit->Picture()->Width(), 12);
  EXPECT_EQ(VarToStr(edit->EditValue()), bytes);

  // The name is given without an extension; the save adds the bitmap's.
  DriveFileDialogs(folder.Path() + "/saved");
  RightClickThenKeys({'A'});
  std::ifstream in(folder.Path() + "/saved.bmp", std::ios::binary);
  ASSERT_TRUE(in.good()) << "saved with the bitmap's extension";
  std::stringstream saved;
  saved << in.rdbuf();
  EXPECT_EQ(saved.str(), bytes);
}

TEST_F(ImageEditor, AnUnreadableValueIsKeptUntilThePictureReallyChanges) {
  // A value whose picture cannot be read, so the editor shows a blank picture while the value
  // stays as it is.
  const std::string unreadable = PngDeclaring(PngFileBytes(2, 2), 20000, 20000);
  edit->SetEditValue(Variant(unreadable));
  EXPECT_TRUE(PictureIsBlank(edit->Picture()));
  Focus(edit);
  // Entering and leaving the editor must not write the blank picture back over the stored value.
  Focus(other);
  EXPECT_EQ(VarToStr(edit->EditValue()), unreadable);
  EXPECT_FALSE(edit->Modified());
  // Deleting is a change of the user's: the value goes.
  Focus(edit);
  // Shift+Delete cuts, as the clipboard test shows, so leaving afterwards stores null.
  Press(win::VK_DELETE, true);
  Focus(other);
  EXPECT_TRUE(VarIsNull(edit->EditValue()));
}

}  // namespace
