// The image combo box on a shown form: values without an item, hidden
// descriptions, the images new items take, multi-line rows and the popup's
// width, equality with and without images, an image list that goes away,
// picking items by key and by click, the filter helper, and the pixels of
// the open list in both visual-style modes (our renderer and no styles).
// Headless.
#include "suite/editors/cxImageComboBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/forms/Graphics.h"
#include "platform/rtl/TypInfo.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiShapes.h"
#include "platform/win/Painting.h"
#include "suite/editors/cxFilterEditHelpers.h"
#include "tests/suite/editors/EditorOnFormFixture.h"
#include "tests/support/GalleryProgram.h"
#include "tests/support/Pictures.h"
#include "tests/support/VisualStylesScope.h"

namespace {

// TColor, like a GDI COLORREF, keeps red in its low byte and blue in its high byte, so these
// values compare directly with what GetPixel returns.
constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x00FF00;
constexpr TColor kBlue = 0xFF0000;

// Casts the editor's generic properties to the image combo box kind, so the tests reach Images,
// Items and the display settings without repeating the cast.
TcxImageComboBoxProperties* Props(TcxImageComboBox* e) {
  return static_cast<TcxImageComboBoxProperties*>(e->GetProperties());
}

// A list of solid 16 x 16 images in the given colours.
std::unique_ptr<TImageList> SolidImages(std::initializer_list<TColor> colours) {
  // Each bitmap is added with fuchsia as its mask colour; none of the fills is fuchsia, so every
  // pixel of every image stays opaque and reads back as its fill colour.
  auto list = std::make_unique<TImageList>(16, 16);
  for (TColor c : colours) {
    TBitmap bitmap;
    bitmap.SetSize(16, 16);
    bitmap.Canvas()->Brush()->SetColor(c);
    bitmap.Canvas()->FillRect({0, 0, 16, 16});
    list->AddMasked(&bitmap, clFuchsia);
  }
  return list;
}

// Each test starts with three items, "Low power", "High power" and "Scan", valued 0, 10 and 20,
// over solid red, green and blue images.
class ImageComboBox : public EditorOnForm<TcxImageComboBox> {
 protected:
  void Prepare() override {
    // The image list is set before the items are added, so each new item takes the image of its
    // place: item 0 red, item 1 green, item 2 blue, as the first test checks.
    images = SolidImages({kRed, kGreen, kBlue});
    Props(edit)->SetImages(images.get());
    for (const char* d : {"Low power", "High power", "Scan"}) {
      TcxImageComboBoxItem* item = Props(edit)->Items()->Add();
      item->SetDescription(d);
      // The value is ten times the item's index, giving 0, 10 and 20; the tests find items by
      // these numbers.
      item->SetValue(Variant(static_cast<Integer>(item->Index() * 10)));
    }
  }
  void TearDown() override {
    // The form and its editor go first, while the image list they refer to still exists; then the
    // list goes, then the base teardown runs.
    form.reset();
    images.reset();
    EditorOnForm::TearDown();
  }
  // The view info holds what the edit area last laid out (text, image index, image rect, inner
  // rect), which is why the tests pump messages before reading it.
  TcxImageComboBoxViewInfo* ViewInfo() { return static_cast<TcxImageComboBoxViewInfo*>(edit->EditViewInfo()); }
  TcxImageComboBoxListBox* List() {
    // The dynamic_cast gives null when there is no lookup list or it is of another kind, so tests
    // assert it before use.
    return dynamic_cast<TcxImageComboBoxListBox*>(edit->LookupListControl());
  }
  // Reads one pixel of the control's client area through its window DC and releases the DC before
  // returning.
  TColor Pixel(TWinControl* c, Integer x, Integer y) {
    win::HDC dc = win::GetDC(c->Handle());
    const win::COLORREF at = win::GetPixel(dc, x, y);
    win::ReleaseDC(c->Handle(), dc);
    return static_cast<TColor>(at);
  }

  // Owned by the fixture rather than the form, so a test can free it on its own and check that the
  // editor lets go.
  std::unique_ptr<TImageList> images;
};

TEST_F(ImageComboBox, NewItemsTakeTheImageOfTheirPlaceWhileThereIsOne) {
  EXPECT_EQ(GetClass("TcxEditRepositoryImageComboBoxItem"), TcxEditRepositoryImageComboBoxItem::StaticClass());
  EXPECT_NE(GetRegisteredEditProperties()->IndexOfClass(TcxImageComboBoxProperties::StaticClass()), -1);
  EXPECT_EQ(Props(edit)->DropDownListStyle(), lsFixedList);
  TcxImageComboBoxItems* items = Props(edit)->Items();
  EXPECT_EQ(items->Items(0)->ImageIndex(), 0);
  EXPECT_EQ(items->Items(2)->ImageIndex(), 2);
  // The list has three images, so a fourth item finds no image of its place and gets -1.
  EXPECT_EQ(items->Add()->ImageIndex(), -1);
  Props(edit)->SetImages(nullptr);
  // With no image list at all, a new item gets -1 as well.
  EXPECT_EQ(items->Add()->ImageIndex(), -1);
}

TEST_F(ImageComboBox, AValueWithoutAnItemShowsTheDefaults) {
  Props(edit)->SetDefaultDescription("(none)");
  Props(edit)->SetDefaultImageIndex(2);
  edit->SetEditValue(Variant(10));
  Pump();
  // Value 10 matches item 1, so its own description and image show, not the defaults.
  EXPECT_EQ(ViewInfo()->Text, "High power");
  EXPECT_EQ(ViewInfo()->ImageIndex, 1);
  edit->SetEditValue(Variant(99));
  Pump();
  // Value 99 matches no item, so the default description and default image index 2 show instead.
  EXPECT_EQ(ViewInfo()->Text, "(none)");
  EXPECT_EQ(ViewInfo()->ImageIndex, 2);
  // DisplayTextOf gives the same text as the painted view, without needing a paint.
  EXPECT_EQ(Props(edit)->DisplayTextOf(Variant(99), false), u"(none)");
  EXPECT_EQ(Props(edit)->DisplayTextOf(Variant(20), false), u"Scan");
}

TEST_F(ImageComboBox, WithoutDescriptionsOnlyTheCentredImageShows) {
  Props(edit)->SetShowDescriptions(false);
  edit->SetEditValue(Variant(0));
  Pump();
  EXPECT_TRUE(ViewInfo()->Text.empty());
  const TRect area = ViewInfo()->InnerControlRect;
  const TRect image = ViewInfo()->ImageRect;
  // Doubled centres are compared to avoid halving: an image at 40..56 in an area of 0..96 gives 96
  // against 96; a difference of one allows for an odd leftover pixel.
  EXPECT_LE(std::abs((image.Left + image.Right) - (area.Left + area.Right)), 1);
  // Value 0 is item 0, whose image is red.
  EXPECT_EQ(Pixel(edit, (image.Left + image.Right) / 2, (image.Top + image.Bottom) / 2), kRed);
  // While descriptions are hidden, looking an item up by its text finds nothing.
  EXPECT_EQ(Props(edit)->FindItemByText("Scan"), nullptr);
  EXPECT_FALSE(Props(edit)->IsLookupItem("Scan"));
  Props(edit)->SetShowDescriptions(true);
  // Once descriptions show again, lookup by text ignores case.
  EXPECT_EQ(Props(edit)->FindItemByText("sCAN"), Props(edit)->Items()->Items(2));
}

TEST_F(ImageComboBox, ItemsArePickedByKeyAndClick) {
  Focus(edit);
  // With the popup closed, Down steps through the items: from no value the first press picks item
  // 0 (value 0), the second item 1 (value 10).
  Press(win::VK_DOWN);
  EXPECT_EQ(edit->EditValue().AsInteger(), 0);
  Press(win::VK_DOWN);
  EXPECT_EQ(edit->EditValue().AsInteger(), 10);
  Press(win::VK_F4);
  ASSERT_TRUE(edit->IsPopupShown());
  ASSERT_NE(List(), nullptr);
  const TRect row = List()->ItemRect(2);
  // A point 30 pixels into row 2, halfway down it, turned into screen coordinates because the
  // injected click takes screen points.
  const TPoint p = List()->ClientToScreen({row.Left + 30, (row.Top + row.Bottom) / 2});
  win::InjectClick({p.X, p.Y});
  Pump();
  // Clicking a row both closes the popup and takes that row's value, 20.
  EXPECT_FALSE(edit->IsPopupShown());
  EXPECT_EQ(edit->EditValue().AsInteger(), 20);
  EXPECT_EQ(ViewInfo()->Text, "Scan");
}

TEST_F(ImageComboBox, MultiLineRowsGrowAndThePopupTakesTheEditorsWidth) {
  Props(edit)->Items()->Items(1)->SetDescription(
      "A long description that cannot fit on one row of a list as narrow as the editor");
  Focus(edit);
  Press(win::VK_F4);
  ASSERT_TRUE(edit->IsPopupShown());
  const Integer singleRow = List()->ItemRect(0).Height();
  const Integer singleWidth = edit->PopupWindow()->Width();
  // On one line the popup widens beyond the editor to fit the long description.
  EXPECT_GT(singleWidth, edit->PopupOwnerBounds().Width()) << "one line wide: the popup grows to the description";
  EXPECT_EQ(List()->ItemRect(1).Height(), singleRow);
  Press(win::VK_ESCAPE);

  Props(edit)->SetMultiLineText(true);
  Press(win::VK_F4);
  ASSERT_TRUE(edit->IsPopupShown());
  EXPECT_EQ(edit->PopupWindow()->Width(), edit->PopupOwnerBounds().Width());
  // The long row must wrap to roughly two rows' height: with a single row of 18 pixels it must
  // reach at least 32.
  EXPECT_GE(List()->ItemRect(1).Height(), 2 * (singleRow - 2));
  EXPECT_EQ(List()->ItemRect(0).Height(), singleRow);
  Press(win::VK_ESCAPE);
}

TEST_F(ImageComboBox, EqualValuesNeedTheSameImageOnlyWithImages) {
  TcxImageComboBoxItems* items = Props(edit)->Items();
  items->Items(2)->SetDescription("High power");
  // Items 1 and 2: the same text, images 1 and 2.
  EXPECT_FALSE(Props(edit)->EditValuesEqual(Variant(10), Variant(20)));
  Props(edit)->SetImages(nullptr);
  // Without images only the text decides, so 10 and 20, now both "High power", are equal.
  EXPECT_TRUE(Props(edit)->EditValuesEqual(Variant(10), Variant(20)));
  // Value 0 has other text ("Low power") and stays unequal.
  EXPECT_FALSE(Props(edit)->EditValuesEqual(Variant(0), Variant(20)));
}

TEST_F(ImageComboBox, AFreedImageListIsLetGo) {
  // A repository item holds its own properties with the same lists, so the test also covers
  // properties outside the editor.
  TcxEditRepository repository(nullptr);
  auto* item = new TcxEditRepositoryImageComboBoxItem(&repository);
  auto large = SolidImages({kGreen});
  item->KindProperties()->SetImages(images.get());
  item->KindProperties()->SetLargeImages(large.get());
  edit->SetEditValue(Variant(10));
  Pump();
  // Freeing both lists must clear every reference to them: the editor's Images and the repository
  // item's Images and LargeImages.
  images.reset();
  large.reset();
  EXPECT_EQ(Props(edit)->Images(), nullptr);
  EXPECT_EQ(item->KindProperties()->Images(), nullptr);
  EXPECT_EQ(item->KindProperties()->LargeImages(), nullptr);
  edit->Repaint();
  Pump();
  // After a repaint the view info no longer refers to the freed list either.
  EXPECT_EQ(ViewInfo()->Images, nullptr);
}

TEST_F(ImageComboBox, TheOpenListDrawsImagesAndTextInBothModes) {
  edit->SetEditValue(Variant(10));
  // The same checks run twice, once per visual-style mode; the scope object switches the mode for
  // one pass of the loop.
  for (bool themes : {true, false}) {
    SCOPED_TRACE(themes ? "our renderer" : "no styles");
    VisualStylesScope mode(themes);
    Focus(edit);
    edit->Repaint();
    Pump();
    const TRect image = ViewInfo()->ImageRect;
    // Value 10 is item 1, so the edit area shows its green image.
    EXPECT_EQ(Pixel(edit, (image.Left + image.Right) / 2, (image.Top + image.Bottom) / 2), kGreen);
    Press(win::VK_F4);
    ASSERT_TRUE(edit->IsPopupShown());
    List()->Repaint();
    Pump();
    const TColor colours[] = {kRed, kGreen, kBlue};
    for (Integer i = 0; i < 3; ++i) {
      const TRect row = List()->ItemRect(i);
      // ImageRectOf gives the part of a row that holds the image; text is drawn to its right.
      const TRect area = List()->ImageRectOf(row);
      // The image sits one pixel in from the area's left, centred.
      EXPECT_EQ(Pixel(List(), area.Left + 1 + 8, (row.Top + row.Bottom) / 2), colours[i]) << i;
      // Some text is drawn right of the image area.
      bool ink = false;
      // The background is read near the row's top right corner; any pixel in the 40-pixel band
      // right of the image area that differs from it counts as text.
      const TColor back = Pixel(List(), row.Right - 2, row.Top + 1);
      for (Integer x = area.Right; x < area.Right + 40 && !ink; ++x)
        for (Integer y = row.Top + 1; y < row.Bottom - 1 && !ink; ++y) ink = Pixel(List(), x, y) != back;
      EXPECT_TRUE(ink) << i;
    }
    Press(win::VK_ESCAPE);
  }
}

// A focused box highlights its text; the 2-pixel gaps either side of the
// image keep the box's colour, in both looks and with the image on either
// side, where a fresh surface showed black.
TEST_F(ImageComboBox, AFocusedBoxPaintsTheGapsBesideItsImage) {
  edit->SetEditValue(Variant(10));
  // Four passes: each visual-style mode with the image aligned left and right.
  for (bool themes : {true, false})
    for (TcxImageAlign align : {iaLeft, iaRight}) {
      // The name labels both the failure trace and the picture file saved for this pass.
      const std::string name = std::string("imagecombo-focused-") + (themes ? "native" : "no-styles") +
                               (align == iaLeft ? "-left" : "-right");
      SCOPED_TRACE(name);
      VisualStylesScope mode(themes);
      Props(edit)->SetImageAlign(align);
      Focus(edit);
      // Black first, as a fresh surface is: a repaint must cover it all.
      {
        win::HDC dc = win::GetDC(edit->Handle());
        TCanvas black;
        black.SetHandle(dc);
        black.Brush()->SetColor(clBlack);
        // The whole client area is painted black first, so any pixel the repaint leaves out shows
        // up black.
        black.FillRect(TRect{0, 0, edit->Width(), edit->Height()});
        black.SetHandle(nullptr);
        win::ReleaseDC(edit->Handle(), dc);
      }
      edit->Repaint();
      Pump();
      TBitmap picture;
      // The snapshot of the whole form is saved for inspection only; nothing asserts on it.
      SnapshotWindow(form->Handle(), picture);
      picture.SaveToFile(PicturePath(name + ".bmp"));
      const TRect image = ViewInfo()->ImageRect;
      const TRect text = ViewInfo()->InnerControlRect;
      const Integer middle = (image.Top + image.Bottom) / 2;
      // ASSERT here ends the whole test, not just this pass, since the gap checks mean nothing
      // unless the box really shows as focused.
      ASSERT_EQ(Pixel(edit, (text.Left + text.Right) / 2, text.Top + 2), static_cast<TColor>(ColorToRGB(clHighlight)))
          << "the focused box highlights its text";
      // Two pixels on each side: Left - 2 and Left - 1 before the image, and, as Right is
      // exclusive, Right and Right + 1 after it.
      const Integer gaps[] = {image.Left - 2, image.Left - 1, image.Right, image.Right + 1};
      for (Integer x : gaps) EXPECT_EQ(Pixel(edit, x, middle), static_cast<TColor>(ColorToRGB(clWindow))) << "x " << x;
      EXPECT_EQ(Pixel(edit, (image.Left + image.Right) / 2, middle), kGreen);
      // Focus moves away so the next pass starts from an unfocused editor.
      other->SetFocus();
      Pump();
    }
}

TEST(ImageComboBoxFilter, HelperPicksFromTheItemsWithDescriptions) {
  // This test has no fixture, so it initialises the editors itself before querying the helper
  // registry.
  InitializeEditors();
  EXPECT_EQ(FilterEditsController()->FindHelper(TcxImageComboBoxProperties::StaticClass()),
            TcxFilterImageComboBoxHelper::Class());
  TcxCustomFilterEditHelperClass helper = TcxFilterImageComboBoxHelper::Class();
  EXPECT_EQ(helper->FilterEditClass(), TcxImageComboBox::StaticClass());
  // The operator sets are compared as raw masks; with the last argument true the mask gains bits
  // over the false case.
  EXPECT_EQ(helper->SupportedOperators(nullptr, nullptr, false), 0x606u);
  EXPECT_EQ(helper->SupportedOperators(nullptr, nullptr, true), 0x6606u);
  TcxImageComboBoxProperties column(nullptr), filter(nullptr);
  column.SetShowDescriptions(false);
  column.SetImmediateDropDown(false);
  column.Items()->Add()->SetDescription("One");
  // Initialising the filter from the column turns descriptions and immediate drop-down on and sets
  // a fixed list, even though the column has them off, while still copying the column's single
  // item.
  helper->InitializeProperties(&filter, &column, true);
  EXPECT_TRUE(filter.ShowDescriptions());
  EXPECT_TRUE(filter.ImmediateDropDown());
  EXPECT_EQ(filter.DropDownListStyle(), lsFixedList);
  EXPECT_EQ(filter.Items()->Count(), 1);
}

}  // namespace
