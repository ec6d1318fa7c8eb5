// A channel-notes form as the program's windows would hold it: a memo of a
// few lines, an MRU edit of recent repeater names, an image combo box of
// power levels and a hyperlink edit: drawn headless to <directory>/rich.png
// and, with the image combo box's list open, <directory>/rich-list.png,
// checking that the memo's lines, the item's image, the link colour and the
// list's images show; then two lines are typed into the memo and an item is
// clicked in the list. With --show it stays on the desktop backend for the
// virtual-X run, telling the script (ready file) where known pixels are and
// where to click, and checks what the editors hold when asked to end
// (SIGTERM).
#include <cstdio>
#include <memory>
#include <string>

#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ImgList.h"
#include "platform/win/Display.h"
#include "platform/win/EditControl.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "suite/editors/EditorsStartup.h"
#include "suite/editors/cxHyperLinkEdit.h"
#include "suite/editors/cxImageComboBox.h"
#include "suite/editors/cxMRUEdit.h"
#include "suite/editors/cxMemo.h"
#include "tests/support/ControlMiddle.h"
#include "tests/support/GalleryProgram.h"
#include "tests/support/galleries/GalleryPrograms.h"

namespace rich_gallery {

namespace {

// The three colours fill the image list's bitmaps in this order, so item value 0 shows kRed, 1
// kGreen and 2 kBlue; the pixel checks below compare snapshot colours with them exactly.
constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x00FF00;
constexpr TColor kBlue = 0xFF0000;

// Prints the failed check with the seen and wanted colours as six hex digits and returns 1 for
// Main to return; checks with no colour print clNone for both.
int Fail(const char* what, TColor seen = clNone, TColor wanted = clNone) {
  std::fprintf(stderr, "rich gallery: %s (%06X, wanted %06X)\n", what, unsigned(seen), unsigned(wanted));
  return 1;
}

// The form owns the editor, so deleting the form frees it; the rectangle's right and bottom become
// width and height, so {10, 90, 230, 111} gives a 220 by 21 editor at (10, 90).
template <typename T>
T* Add(TForm* form, const TRect& r) {
  auto* e = new T(form);
  e->SetParent(form);
  e->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  return e;
}

}  // namespace

int Main(int argc, char** argv) {
  GalleryArgs args;
  // A nonzero result from argument parsing is returned as it is, before anything is built.
  if (int exitCode = ParseGalleryArgs(argc, argv, "rich_gallery", args)) return exitCode;
  const std::string& dir = args.Dir;
  const bool show = args.Show;
  // Only headless runs set the screen size; shown runs keep the desktop backend's own.
  if (!show) win::SetScreenSize(800, 600);
  InitializeEditors();

  // The list is reset only after the form is deleted, because the combo box's properties are given
  // it through SetImages.
  auto images = std::make_unique<TImageList>(16, 16);
  for (TColor c : {kRed, kGreen, kBlue}) {
    TBitmap bitmap;
    bitmap.SetSize(16, 16);
    bitmap.Canvas()->Brush()->SetColor(c);
    bitmap.Canvas()->FillRect({0, 0, 16, 16});
    // None of the three fills is fuchsia, the mask colour, so every pixel of each image stays
    // opaque.
    images->AddMasked(&bitmap, clFuchsia);
  }

  auto* form = new TForm(nullptr);
  form->AfterConstruction();
  form->SetCaption("Channel notes");
  form->SetBounds(40, 40, 320, 240);
  auto* memo = Add<TcxMemo>(form, {10, 10, 230, 80});
  memo->Lines()->SetText("Line one\nLine two\nLine three");
  auto* mru = Add<TcxMRUEdit>(form, {10, 90, 230, 111});
  static_cast<TcxMRUEditProperties*>(mru->GetProperties())->LookupItems()->SetText("Repeater A\nSimplex 2");
  mru->SetText("Repeater A");
  auto* combo = Add<TcxImageComboBox>(form, {10, 120, 230, 141});
  auto* comboProps = static_cast<TcxImageComboBoxProperties*>(combo->GetProperties());
  comboProps->SetImages(images.get());
  for (const char* d : {"Low power", "High power", "Scan"}) {
    TcxImageComboBoxItem* item = comboProps->Items()->Add();
    item->SetDescription(d);
    // Each item's value is its index, so picking the third row, "Scan", makes EditValue 2 as the
    // final check expects, and SetEditValue(0) below selects "Low power" with its red image.
    item->SetValue(Variant(item->Index()));
  }
  combo->SetEditValue(Variant(0));
  auto* link = Add<TcxHyperLinkEdit>(form, {10, 150, 230, 171});
  link->SetText("www.example.org");
  form->Show();
  mru->SetFocus();
  Application->ProcessMessages();

  TBitmap picture;
  SnapshotWindow(form->Handle(), picture);
  SavePng(picture, dir + "/rich.png");
  // pixel reads a screen point from the form's snapshot; findColour scans a client rectangle row
  // by row, left to right, and returns the first match in screen coordinates, or (-1, -1).
  auto pixel = [&](const TPoint& screen) { return SnapshotPixel(picture, form->Handle(), screen); };
  auto findColour = [&](TControl* c, const TRect& r, TColor colour) {
    for (Integer y = r.Top; y < r.Bottom; ++y)
      for (Integer x = r.Left; x < r.Right; ++x)
        if (pixel(c->ClientToScreen({x, y})) == colour) return c->ClientToScreen({x, y});
    return TPoint{-1, -1};
  };
  // System colours go through ColorToRGB so they compare with the snapshot's plain RGB pixels.
  const TColor textColour = static_cast<TColor>(ColorToRGB(clWindowText));
  // The memo's three lines: text on the first and on the third row, where
  // the window puts their first characters.
  TWinControl* memoInner = memo->InnerEdit()->Control();
  // Asks the inner edit window for a line's first character index, then that character's client
  // position, whose high word is y; the int16_t cast keeps a negative y as negative.
  auto lineTop = [&](Integer line) {
    const auto start = win::SendMessage(memoInner->Handle(), win::EM_LINEINDEX, static_cast<win::WPARAM>(line), 0);
    const auto pos = win::SendMessage(memoInner->Handle(), win::EM_POSFROMCHAR, static_cast<win::WPARAM>(start), 0);
    return static_cast<Integer>(static_cast<int16_t>(win::HIWORD(static_cast<win::DWORD>(pos))));
  };
  // The row height is the gap between the first two lines' tops; zero or less would leave the row
  // scans below empty.
  const Integer rowHeight = lineTop(1) - lineTop(0);
  if (rowHeight <= 0) return Fail("the memo does not lay out its lines");
  const TPoint memoText =
      findColour(memoInner, {0, lineTop(0), memoInner->ClientWidth(), lineTop(0) + rowHeight}, textColour);
  if (memoText.X < 0) return Fail("the memo's first line is not drawn");
  if (findColour(memoInner, {0, lineTop(2), memoInner->ClientWidth(), lineTop(2) + rowHeight}, textColour).X < 0)
    return Fail("the memo's third line is not drawn");
  // The combo box shows item 0, so the middle of its image rectangle must be red.
  const TRect imageRect = static_cast<TcxImageComboBoxViewInfo*>(combo->EditViewInfo())->ImageRect;
  const TPoint imageAt = ScreenMiddle(combo, imageRect);
  if (pixel(imageAt) != kRed) return Fail("the image combo box does not show its item's image", pixel(imageAt), kRed);
  TWinControl* linkInner = link->InnerEdit()->Control();
  const TColor linkColour = static_cast<TColor>(ColorToRGB(clBlue));
  if (findColour(linkInner, {0, 0, linkInner->Width(), linkInner->Height()}, linkColour).X < 0)
    return Fail("the hyperlink is not drawn in the link colour");

  // The list open: every row shows its item's image.
  combo->SetFocus();
  combo->SetDroppedDown(true);
  Application->ProcessMessages();
  // A lookup control of another type gives null here and is reported as a list that did not open.
  auto* list = dynamic_cast<TcxImageComboBoxListBox*>(combo->LookupListControl());
  if (!combo->IsPopupShown() || !list) return Fail("the image combo box's list does not open");
  TBitmap listPicture;
  SnapshotWindow(combo->PopupWindow()->Handle(), listPicture);
  SavePng(listPicture, dir + "/rich-list.png");
  const TColor colours[] = {kRed, kGreen, kBlue};
  for (Integer i = 0; i < 3; ++i) {
    const TRect row = list->ItemRect(i);
    const TRect area = list->ImageRectOf(row);
    // Samples 9 pixels into each row's 16-pixel image area at the row's vertical middle; row i
    // must show colours[i] in the popup's own snapshot.
    const TPoint at = list->ClientToScreen({area.Left + 9, (row.Top + row.Bottom) / 2});
    const TColor seen = SnapshotPixel(listPicture, combo->PopupWindow()->Handle(), at);
    if (seen != colours[i]) return Fail("a list row does not show its item's image", seen, colours[i]);
  }
  const TRect lastRow = list->ItemRect(2);
  // The pick point is 40 pixels into the last row; the shown run reports it with kBlue, the colour
  // item 2 shows once picked.
  const TPoint pickAt = list->ClientToScreen({lastRow.Left + 40, (lastRow.Top + lastRow.Bottom) / 2});
  combo->SetDroppedDown(false);
  Application->ProcessMessages();
  const TPoint memoClick = memo->ClientToScreen({memo->Width() / 2, memo->Height() / 2});
  const auto& buttons = combo->EditViewInfo()->Buttons;
  // The combo button's point is the middle of its first view-info button, or (-1, -1) when it has
  // none.
  const TPoint buttonAt = buttons.empty() ? TPoint{-1, -1} : ScreenMiddle(combo, buttons[0]->Bounds);

  // The ready file lists each name with screen x and y, plus the wanted colour where a pixel is
  // checked; the script does the typing and picking, and the checks after this block test the
  // result.
  if (show) {
    auto point = [](const TPoint& p) { return std::to_string(p.X) + " " + std::to_string(p.Y); };
    RunShownGallery(form, dir,
                    "memotext " + point(memoText) + " " + RgbText(textColour) + "\n" + "memoclick " +
                        point(memoClick) + "\n" + "comboimage " + point(imageAt) + " " + RgbText(kRed) + "\n" +
                        "combobutton " + point(buttonAt) + "\n" + "pickrow " + point(pickAt) + " " +
                        RgbText(kBlue) + "\n");
  } else {
    win::InjectClick({memoClick.X, memoClick.Y});
    Application->ProcessMessages();
    // The End press must leave the caret after "Line three": each Return then text adds a line, so
    // three lines become five.
    win::InjectKeyPress(win::VK_END, false, true);
    win::InjectKeyPress(win::VK_RETURN);
    win::InjectText("Line four");
    win::InjectKeyPress(win::VK_RETURN);
    win::InjectText("Line five");
    Application->ProcessMessages();
    win::InjectClick({buttonAt.X, buttonAt.Y});
    Application->ProcessMessages();
    // The list must open from the button click itself before the pick point is clicked.
    if (!combo->IsPopupShown()) return Fail("a click on the button does not open the list");
    win::InjectClick({pickAt.X, pickAt.Y});
    Application->ProcessMessages();
    SnapshotWindow(form->Handle(), picture);
    SavePng(picture, dir + "/rich-typed.png");
    // Item 2 is now current, so the same screen point that was red must be blue in the new
    // snapshot.
    if (pixel(imageAt) != kBlue) return Fail("the picked item's image is not shown", pixel(imageAt), kBlue);
  }
  // Both modes reach these checks: the memo's lines and its EditValue must hold the typed text,
  // the value with CR LF between lines.
  if (memo->Lines()->Count() != 5 || memo->Lines()->Strings(4) != "Line five")
    return Fail("the memo does not hold the two typed lines");
  if (VarToStr(memo->EditValue()).find("Line four\r\nLine five") == std::string::npos)
    return Fail("the memo's value does not follow its text");
  if (combo->EditValue().AsInteger() != 2) return Fail("the picked item is not the value");
  // The form goes before the image list it uses; the shown run then also uninstalls the display.
  delete form;
  images.reset();
  if (show) win::InstallDisplay(nullptr);
  return 0;
}

}  // namespace rich_gallery

VXN_GALLERY(rich_gallery)
