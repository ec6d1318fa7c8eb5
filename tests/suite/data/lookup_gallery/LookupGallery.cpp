// A lookup combo box over an in-memory table of five zones (their names and
// cities), showing "Airport", in the native look: drawn headless to
// <directory>/lookup.png and, with its drop-down open, to list.png, checking that
// the list shows the two columns of every row with the value's row
// highlighted; then typing "h" filters the open list to "Harbour", a click
// on that row picks it, and the editor holds Harbour's key. With --show it
// stays on the desktop backend for the virtual-X run, telling the script
// (ready file) where the editor's text, the list's first row and its
// highlight are, and checks the editor's value when asked to end (SIGTERM).
#include <cstdio>
#include <string>

#include "platform/db/ADODataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/FieldDefs.h"
#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/win/Display.h"
#include "platform/win/Input.h"
#include "suite/data/DataStartup.h"
#include "suite/data/cxDBLookupComboBox.h"
#include "suite/data/cxLookupGridViewInfo.h"
#include "tests/support/GalleryProgram.h"
#include "tests/support/galleries/GalleryPrograms.h"

namespace lookup_gallery {

namespace {

constexpr Integer kHarbour = 3;

int Fail(const char* what, const std::string& seen = {}) {
  std::fprintf(stderr, "lookup gallery: %s %s\n", what, seen.c_str());
  return 1;
}

void Pump() { Application->ProcessMessages(); }

TPoint FindColour(TBitmap& picture, TWinControl* window, TWinControl* control, const TRect& r, TColor colour) {
  return FindSnapshotColour(picture, window->Handle(), control, r, colour);
}

TRect RowBounds(TcxLookupDBGrid* grid, Integer row) {
  TcxLookupGridRowViewInfo* info = grid->ViewInfo()->Rows()->FindByRowIndex(row);
  return info ? info->Bounds : TRect{};
}

// The middle of a row's first cell on the screen.
TPoint RowCentre(TcxLookupDBGrid* grid, Integer row) {
  const TRect r = RowBounds(grid, row);
  return grid->ClientToScreen({r.Left + 12, (r.Top + r.Bottom) / 2});
}

}  // namespace

int Main(int argc, char** argv) {
  GalleryArgs args;
  if (int exitCode = ParseGalleryArgs(argc, argv, "lookup_gallery", args)) return exitCode;
  const std::string& dir = args.Dir;
  const bool show = args.Show;
  if (!show) win::SetScreenSize(800, 600);
  InitializeData();

  auto* form = new TForm(nullptr);
  form->AfterConstruction();
  form->SetCaption("Zones");
  form->SetBounds(40, 40, 320, 240);
  auto* zones = new TADODataSet(form);
  zones->FieldDefs().Add("ID", ftInteger);
  zones->FieldDefs().Add("Name", ftString, 12);
  zones->FieldDefs().Add("City", ftString, 12);
  zones->Open();
  const char* rows[][2] = {{"Airport", "Oslo"}, {"Bridge", "Rome"}, {"Harbour", "Riga"}, {"Market", "Kyiv"}, {"Station", "Bern"}};
  for (Integer i = 0; i < 5; ++i) zones->AppendRecord({i + 1, rows[i][0], rows[i][1]});
  zones->First();
  auto* source = new TDataSource(form);
  source->SetDataSet(zones);

  auto* combo = new TcxLookupComboBox(form);
  combo->SetParent(form);
  combo->SetBounds(10, 10, 200, 21);
  // The native look: drawn by the visual styles where they are on, and in
  // the classic look without them; the list takes the editor's look.
  combo->Style()->LookAndFeel()->SetNativeStyle(true);
  TcxLookupComboBoxProperties* properties = combo->LookupComboProperties();
  properties->SetListSource(source);
  properties->SetKeyFieldNames("ID");
  properties->SetListFieldNames("Name;City");
  combo->SetEditValue(1);
  form->Show();
  combo->SetFocus();
  Pump();
  if (combo->CurrentDisplayText() != "Airport") return Fail("the editor shows", combo->CurrentDisplayText());

  TBitmap picture;
  SnapshotWindow(form->Handle(), picture);
  SavePng(picture, dir + "/lookup.png");
  const TColor textColour = static_cast<TColor>(ColorToRGB(clWindowText));
  const TPoint textAt = FindColour(picture, form, combo, combo->TextViewInfo()->TextRect, textColour);
  if (textAt.X < 0) return Fail("the editor's text is not drawn");

  // The drop-down: both columns of every row, the value's row highlighted.
  combo->SetDroppedDown(true);
  Pump();
  TcxLookupDBGrid* grid = properties->Grid();
  if (!combo->IsPopupShown() || grid->Parent() != combo->PopupWindow()) return Fail("the list did not open");
  TBitmap list;
  SnapshotWindow(combo->PopupWindow()->Handle(), list);
  SavePng(list, dir + "/list.png");
  if (grid->ViewInfo()->Rows()->Count() != 5) return Fail("the list lays out rows:", std::to_string(grid->ViewInfo()->Rows()->Count()));
  const TColor highlight = static_cast<TColor>(ColorToRGB(clHighlight));
  for (Integer row = 0; row < 5; ++row) {
    TcxLookupGridRowViewInfo* info = grid->ViewInfo()->Rows()->FindByRowIndex(row);
    for (Integer cell = 0; cell < 2; ++cell) {
      const TColor wanted = row == 0 ? static_cast<TColor>(ColorToRGB(clHighlightText)) : textColour;
      if (FindColour(list, combo->PopupWindow(), grid, info->Items(cell)->Bounds, wanted).X < 0)
        return Fail("a cell's text is not drawn, row", std::to_string(row));
    }
  }
  const TPoint firstRow = RowCentre(grid, 0);
  const TPoint highlightAt = FindColour(list, combo->PopupWindow(), grid, RowBounds(grid, 0), highlight);
  if (highlightAt.X < 0) return Fail("the value's row is not highlighted");
  if (FindColour(list, combo->PopupWindow(), grid, RowBounds(grid, 1), highlight).X >= 0)
    return Fail("another row is highlighted");
  combo->ClosePopup(PopupCloseReasonCancel);
  Pump();
  if (combo->IsPopupShown()) return Fail("the list did not close");

  if (show) {
    auto point = [](const TPoint& p) { return std::to_string(p.X) + " " + std::to_string(p.Y); };
    RunShownGallery(form, dir,
                    "text " + point(textAt) + " " + RgbText(textColour) + "\n" + "firstrow " + point(firstRow) +
                        "\n" + "highlight " + point(highlightAt) + " " + RgbText(highlight) + "\n");
  } else {
    win::InjectKeyPress(win::VK_F4);
    Pump();
    if (!combo->IsPopupShown()) return Fail("F4 did not open the list");
    win::InjectText("h");
    Pump();
    if (grid->DataController()->GetRecordListCount() != 1) return Fail("typing does not filter the list");
    if (combo->CurrentDisplayText() != "Harbour") return Fail("typing shows", combo->CurrentDisplayText());
    GalleryClick(RowCentre(grid, 0));
  }
  if (combo->IsPopupShown()) return Fail("the click did not close the list");
  if (combo->CurrentDisplayText() != "Harbour") return Fail("the editor shows", combo->CurrentDisplayText());
  if (combo->EditValue() != Variant(kHarbour)) return Fail("the editor holds", VarToStr(combo->EditValue()));
  delete form;
  if (show) win::InstallDisplay(nullptr);
  return 0;
}

}  // namespace lookup_gallery

VXN_GALLERY(lookup_gallery)
