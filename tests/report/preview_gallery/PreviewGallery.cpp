// The preview window as the program opens it for Print Preview: the
// program's buttons (print, the zoom group, full screen, the navigator,
// Close) over a prepared report of three pages. Drawn headless to
// <directory>/preview.png and preview-two-pages.png, checking that the
// first sheet is white on the grey desk with its text drawn, that the
// two-page view puts the second sheet beside the first, and that the
// whole-page and next-page buttons work when clicked; with --show it stays
// on the desktop backend for the virtual-X run, telling the script (ready
// file) where the sheet, the desk, the buttons and the status bar are, and
// ends when asked
// (SIGTERM), checking the page and zoom the clicks left.
#include <cstdio>
#include <string>

#include "platform/forms/Forms.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/Display.h"
#include "report/ReportStartup.h"
#include "report/frxBands.h"
#include "report/frxClass.h"
#include "report/frxMemoView.h"
#include "report/frxPages.h"
#include "report/frxPreviewForm.h"
#include "report/frxReportOptions.h"
#include "report/frxUtils.h"
#include "tests/support/GalleryProgram.h"
#include "tests/support/ControlMiddle.h"
#include "tests/support/galleries/GalleryPrograms.h"

namespace preview_gallery {

namespace {

int Fail(const char* what, TColor seen = clNone, TColor wanted = clNone) {
  std::fprintf(stderr, "preview gallery: %s (%06X, wanted %06X)\n", what, unsigned(seen), unsigned(wanted));
  return 1;
}

TColor Rgb(TColor c) { return static_cast<TColor>(ColorToRGB(c)); }

// Three pages: one row of a band 600 pixels high each, with a large text.
void BuildReport(TfrxReport& Report) {
  auto* page = new TfrxReportPage(&Report);
  page->SetName("Page1");
  page->LeftMargin = page->RightMargin = page->TopMargin = page->BottomMargin = 10;
  auto* band = new TfrxMasterData(page);
  band->SetName("Rows");
  band->SetBounds(0, 0, 0, 600);
  band->SetRowCount(3);
  TFont font;
  font.SetName("Arial");
  font.SetSize(20);
  font.SetStyle({fsBold});
  auto* memo = new TfrxMemoView(band);
  memo->SetName("Title");
  memo->SetBounds(0, 0, 500, 40);
  memo->SetFont(&font);
  memo->SetText(Utf8ToUtf16("Channel table, part [Line]"));
  Report.EngineOptions()->NewSilentMode = simSilent;
  TfrxPreviewOptions* options = Report.PreviewOptions();
  options->Buttons = TfrxPreviewButtons{pbPrint, pbZoom, pbNavigator, pbExportQuick};
  options->Zoom = 1;
  options->Maximized = false;
}

}  // namespace

int Main(int argc, char** argv) {
  GalleryArgs args;
  if (int exitCode = ParseGalleryArgs(argc, argv, "preview_gallery", args)) return exitCode;
  const std::string& dir = args.Dir;
  const bool show = args.Show;
  if (!show) win::SetScreenSize(1024, 768);
  InitializeReport();

  auto* report = new TfrxReport(nullptr);
  BuildReport(*report);
  auto* form = new TfrxPreviewForm(nullptr);
  report->SetPreview(form->Preview());
  form->Init();
  form->Show();
  if (!report->PrepareReportPages(true)) return Fail("the report did not prepare");
  Application->ProcessMessages();
  TfrxPreview* preview = form->Preview();
  TfrxPreviewWorkspace* workspace = preview->Workspace();
  if (preview->PageCount() != 3) return Fail("the report has not three pages");

  TBitmap picture;
  SnapshotWindow(form->Handle(), picture);
  SavePng(picture, dir + "/preview.png");
  auto pixel = [&](const TPoint& Screen) { return SnapshotPixel(picture, form->Handle(), Screen); };
  const TColor white = Rgb(clWhite), desk = Rgb(static_cast<TColor>(8421504));
  // The first sheet at zoom 1; the workspace is narrower than a sheet, so
  // the sheet starts 10 pixels in.
  const TRect sheet = workspace->PageList()->GetPageBounds(0, workspace->ClientWidth(), 1.0);
  const TPoint inSheet = workspace->ClientToScreen({sheet.Left + 700, sheet.Top + 300});
  const TPoint onDesk = workspace->ClientToScreen({sheet.Left - 5, sheet.Top + 300});
  if (pixel(inSheet) != white) return Fail("the sheet is not white", pixel(inSheet), white);
  if (pixel(onDesk) != desk) return Fail("the desk is not grey", pixel(onDesk), desk);
  // The title's text: dark pixels on the sheet's first line.
  const Integer textTop = sheet.Top + 38, textLeft = sheet.Left + 38;
  bool text = false;
  for (Integer y = textTop; y < textTop + 40 && !text; ++y)
    for (Integer x = textLeft; x < textLeft + 300 && !text; ++x)
      text = pixel(workspace->ClientToScreen({x, y})) == Rgb(clBlack);
  if (!text) return Fail("the page's text is not drawn");

  // The two-page view puts the second sheet beside the first.
  form->Zoom50BClick(nullptr);
  Application->ProcessMessages();
  SnapshotWindow(form->Handle(), picture);
  SavePng(picture, dir + "/preview-two-pages.png");
  const double zoom = preview->Zoom();
  const TRect second = workspace->PageList()->GetPageBounds(1, workspace->ClientWidth(), zoom);
  const TRect first = workspace->PageList()->GetPageBounds(0, workspace->ClientWidth(), zoom);
  if (second.Top != first.Top || second.Left <= first.Right) return Fail("the second sheet is not beside the first");
  const TPoint inSecond = workspace->ClientToScreen({second.Left + second.Width() / 2, second.Bottom - 20});
  if (pixel(inSecond) != white) return Fail("the second sheet is not drawn", pixel(inSecond), white);
  form->Zoom100BClick(nullptr);
  Application->ProcessMessages();

  const TPoint wholePage = ScreenMiddle(form->ZoomWholePageB, form->ZoomWholePageB->ClientRect());
  const TPoint next = ScreenMiddle(form->NextB, form->NextB->ClientRect());
  if (show) {
    auto point = [](const TPoint& p) { return std::to_string(p.X) + " " + std::to_string(p.Y); };
    const TPoint statusTopLeft = form->StatusBar->ClientToScreen({0, 0});
    const std::string statusBar = point(statusTopLeft) + " " + std::to_string(form->StatusBar->Width()) + " " +
                                  std::to_string(form->StatusBar->Height());
    RunShownGallery(form, dir,
                    "sheet " + point(inSheet) + " " + RgbText(white) + "\n" + "desk " + point(onDesk) + " " +
                        RgbText(desk) + "\n" + "wholepage " + point(wholePage) + "\n" + "next " + point(next) +
                        "\n" + "statusbar " + statusBar + "\n");
  } else {
    GalleryClick(wholePage);
    SnapshotWindow(form->Handle(), picture);
    SavePng(picture, dir + "/preview-whole-page.png");
    if (pixel(inSheet) != desk) return Fail("the whole-page button did not shrink the sheet", pixel(inSheet), desk);
    GalleryClick(next);
  }
  if (preview->ZoomMode() != zmWholePage) return Fail("the whole-page button did not take");
  if (preview->PageNo() != 2) return Fail("the next-page button did not move on");
  if (form->StatusBar->Panels()->Items(0)->Text() != "页 2 / 3") return Fail("the status bar does not show page 2");
  form->Free();
  delete report;
  if (show) win::InstallDisplay(nullptr);
  return 0;
}

}  // namespace preview_gallery

VXN_GALLERY(preview_gallery)
