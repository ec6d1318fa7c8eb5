/*
 * Tests report pages and dialog pages. On report pages it covers paper size, orientation, margins,
 * columns, the saved file, bands and subreports, and background drawing. On dialog pages it covers
 * their window and their script events. The fixture holds a report and one report page it owns.
 * Tests add bands, views and pages with a page or the report as owner and delete only what a test
 * checks deletion of. Paper sizes and margins are given in millimetres, and widths are read back
 * in report units through frxMmToUnits.
 */
#include "report/frxPages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/forms/MessageDialogs.h"
#include "platform/rtl/ScopeExit.h"
#include "report/frxBands.h"
#include "report/frxDialogForm.h"
#include "report/frxEngineBases.h"
#include "report/frxPictureView.h"
#include "report/frxReportOptions.h"
#include "report/frxRes.h"
#include "script/fs_iinterpreter.h"
#include "tests/report/ReportDoubles.h"
#include "tests/report/ReportTestClasses.h"

namespace {

class frxPagesTest : public ::testing::Test {
 protected:
  TfrxReport report_{nullptr};
  TfrxReportPage* page_ = new TfrxReportPage(&report_);
};

TEST_F(frxPagesTest, PaperSizesAndOrientation) {
  // A new page has paper code 9 and 210 by 297 mm, which is 794 by 1123 units.
  EXPECT_EQ(page_->PaperSize(), 9);
  EXPECT_EQ(page_->PaperWidth(), 210);
  EXPECT_EQ(page_->PaperHeight(), 297);
  EXPECT_EQ(page_->Orientation(), poPortrait);
  EXPECT_EQ(page_->Width(), 794);
  EXPECT_EQ(page_->Height(), 1123);
  EXPECT_EQ(page_->Bin, 7);
  page_->AssignUniqueName();
  EXPECT_EQ(page_->Name(), "Page1");

  page_->SetPaperWidth(100);
  // A typed width switches to the custom code 256, and 100 mm is 378 units. Setting code 9 again
  // takes back that paper's own size.
  EXPECT_EQ(page_->PaperSize(), 256);
  EXPECT_EQ(page_->Width(), 378);
  page_->SetPaperSize(9);
  EXPECT_EQ(page_->PaperWidth(), 210);
  EXPECT_EQ(page_->PaperHeight(), 297);
  EXPECT_EQ(page_->Width(), 794);

  page_->LeftMargin = 10;
  page_->RightMargin = 20;
  page_->TopMargin = 30;
  page_->BottomMargin = 40;
  page_->SetOrientation(poLandscape);
  EXPECT_EQ(page_->PaperWidth(), 297);
  EXPECT_EQ(page_->Width(), 1123);
  // Landscape swaps width and height and turns the margins: left takes the old top, right the old
  // bottom, top the old right, bottom the old left.
  EXPECT_EQ((std::vector<double>{page_->LeftMargin, page_->RightMargin, page_->TopMargin, page_->BottomMargin}),
            (std::vector<double>{30, 40, 20, 10}));
  // A paper code on a landscape page gives the paper turned.
  page_->SetPaperSize(9);
  EXPECT_EQ(page_->PaperWidth(), 297);
  page_->SetOrientation(poPortrait);
  EXPECT_EQ((std::vector<double>{page_->LeftMargin, page_->RightMargin, page_->TopMargin, page_->BottomMargin}),
            (std::vector<double>{10, 20, 30, 40}));
  EXPECT_EQ(page_->PaperWidth(), 210);

  // Read back, a landscape page is the page that was written.
  page_->SetOrientation(poLandscape);
  TMemoryStream stream;
  // After saving and loading, the page keeps its orientation, code, turned width and turned
  // margins.
  report_.SaveToStream(stream);
  stream.SetPosition(0);
  TfrxReport copy(nullptr);
  copy.LoadFromStream(stream);
  auto* read = dynamic_cast<TfrxReportPage*>(copy.Objects().at(0));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Orientation(), poLandscape);
  EXPECT_EQ(read->PaperSize(), 9);
  EXPECT_EQ(read->PaperWidth(), 297);
  EXPECT_EQ(read->LeftMargin, 30);
}

TEST_F(frxPagesTest, ColumnsDivideThePrintableWidth) {
  page_->LeftMargin = 10;
  page_->RightMargin = 10;
  page_->SetColumns(2);
  // (210 - 10 - 10) / 2 = 95 mm per column. Positions start at 0 and step by the column width, and
  // zero columns clear them.
  EXPECT_EQ(page_->ColumnWidth, 95);
  ASSERT_EQ(page_->ColumnPositions()->Count(), 2);
  EXPECT_EQ(page_->ColumnPositions()->Strings(0), "0");
  EXPECT_EQ(page_->ColumnPositions()->Strings(1), "95");
  page_->SetColumns(0);
  EXPECT_EQ(page_->ColumnPositions()->Count(), 0);
}

// What a page keeps apart from its own fields (colour, frame and picture in
// its background view, column positions, guides) is written, read back and
// written again unchanged, also for a page that never set any of it.
TEST_F(frxPagesTest, WhatAPageHoldsTravelsThroughItsFileUnchanged) {
  const auto saved = [](TfrxReport& Report) {
    TMemoryStream stream;
    Report.SaveToStream(stream);
    // The whole saved file as text, so a second save can be compared with the first byte for byte.
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
  };
  const auto held = [](TfrxReportPage* Page) {
    // One line holding everything the page keeps outside its own fields, compared before and after
    // the trip.
    return IntToStr(Page->Color()) + " " + IntToStr(static_cast<Int64>(Page->Frame()->Typ.Bits())) + " " +
           FloatToStr(Page->Frame()->Width) + " " + IntToStr(Page->BackPicture()->Width()) + "x" +
           IntToStr(Page->BackPicture()->Height()) + " [" + Page->ColumnPositions()->CommaText() + "] [" +
           Page->HGuides()->CommaText() + "] [" + Page->VGuides()->CommaText() + "]";
  };
  const struct {
    const char* Name;
    std::function<void(TfrxReportPage*)> Set;
  } cases[] = {
      {"nothing set", [](TfrxReportPage*) {}},
      {"colour", [](TfrxReportPage* P) { P->SetColor(0x00C0FF); }},
      {"frame",
       [](TfrxReportPage* P) {
         P->Frame()->Typ = TfrxFrameTypes{ftLeft, ftBottom};
         P->Frame()->Width = 2.5;
       }},
      {"picture",
       [](TfrxReportPage* P) {
         TBitmap bitmap;
         bitmap.SetSize(3, 2);
         P->BackPicture()->SetGraphic(&bitmap);
       }},
      {"columns", [](TfrxReportPage* P) { P->SetColumns(3); }},
      {"guides",
       [](TfrxReportPage* P) {
         P->HGuides()->Add("12.5");
         P->VGuides()->Add("40");
         P->VGuides()->Add("80");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TfrxReport source(nullptr);
    auto* page = new TfrxReportPage(&source);
    c.Set(page);
    const std::string text = saved(source);
    TfrxReport read(nullptr);
    TCustomMemoryStream stream(text.data(), static_cast<Int64>(text.size()));
    read.LoadFromStream(stream);
    ASSERT_EQ(read.Errors()->Count(), 0) << read.Errors()->Text();
    auto* back = dynamic_cast<TfrxReportPage*>(read.Objects().at(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(held(back), held(page));
    // Saving what was read must give the same file, so nothing is added or lost on a second pass.
    EXPECT_EQ(saved(read), text);
  }
}

TEST_F(frxPagesTest, BandsSubreportsAndArranging) {
  page_->LeftMargin = page_->RightMargin = 10;
  auto* header = new TfrxPageHeader(page_);
  auto* data = new TfrxMasterData(page_);
  data->SetLeft(20);
  auto* vertical = new TfrxChild(page_);
  vertical->Vertical = true;
  vertical->SetTop(100);
  // FindBand also finds subclasses: the master-data band is found for TfrxDataBand, and a missing
  // kind gives nullptr.
  EXPECT_EQ(page_->FindBand(TfrxDataBand::StaticClass()), data);
  EXPECT_EQ(page_->FindBand(TfrxPageHeader::StaticClass()), header);
  EXPECT_EQ(page_->FindBand(TfrxFooter::StaticClass()), nullptr);

  // Views on a band are arranged within it, ordered by their number; the
  // page returns to its paper size afterwards.
  auto* right = new TfrxView(data);
  right->SetBounds(-5, 0, 10, 10);
  right->Align = baRight;
  auto* far = new TfrxView(data);
  far->SetBounds(2000000, 0, 10, 10);
  far->Align = baRight;
  page_->ArrangeByAlign();
  // Bands stretch to the printable width less their own left, and vertical bands to the paper
  // height less their top. Of the two right-aligned views, far ends at the band's right edge and
  // right sits next to it.
  const double printable = (210 - 20) * frxMmToUnits;
  EXPECT_DOUBLE_EQ(header->Width(), printable);
  EXPECT_DOUBLE_EQ(data->Width(), printable - 20);
  EXPECT_DOUBLE_EQ(vertical->Height(), (297 * frxMmToUnits) - 100);
  EXPECT_DOUBLE_EQ(far->Left(), printable - 20 - 10);
  EXPECT_DOUBLE_EQ(right->Left(), printable - 20 - 20);
  EXPECT_EQ(page_->Width(), 794);

  auto* other = new TfrxReportPage(&report_);
  auto* sub = new TfrxSubreport(data);
  EXPECT_EQ(sub->Color, 12632256);
  EXPECT_EQ(sub->Font()->GetName(), "Tahoma");
  // SetPage marks the target as a subreport page, and deleting the subreport clears the mark.
  sub->SetPage(other);
  EXPECT_TRUE(other->IsSubreportPage());
  EXPECT_FALSE(page_->IsSubreportPage());
  delete sub;
  EXPECT_FALSE(other->IsSubreportPage());

  // A subreport on the page it prints goes with the page, and one elsewhere
  // forgets the page that went.
  auto* self = new TfrxSubreport(new TfrxMasterData(other));
  self->SetPage(other);
  auto* elsewhere = new TfrxSubreport(data);
  elsewhere->SetPage(other);
  // Deleting other also deletes the band and subreport it owns. The subreport on the first page is
  // left without a page.
  delete other;
  EXPECT_EQ(elsewhere->Page(), nullptr);
}

TEST_F(frxPagesTest, BackgroundFillsThePrintableArea) {
  page_->SetPaperWidth(40);
  page_->SetPaperHeight(30);
  page_->LeftMargin = 5;
  page_->TopMargin = 5;
  page_->SetColor(0x0000FF);
  TBitmap target;
  target.SetSize(160, 120);
  target.Canvas()->Brush()->SetColor(clWhite);
  target.Canvas()->FillRect({0, 0, 160, 120});
  // Scale 1 with no offset on a 160 by 120 bitmap. Only the left and top margins are set, so the
  // fill reaches column 150, and row 17, above the top margin, stays white.
  page_->DrawPageBackground(target.Canvas(), 1, 1, 0, 0);
  // Inside the margins, from 5 mm (19 units) to the paper's edge.
  EXPECT_EQ(target.Canvas()->Pixels(18, 40), clWhite);
  EXPECT_EQ(target.Canvas()->Pixels(20, 40), 0x0000FF);
  EXPECT_EQ(target.Canvas()->Pixels(150, 40), 0x0000FF);
  EXPECT_EQ(target.Canvas()->Pixels(40, 17), clWhite);
}

TEST_F(frxPagesTest, DialogPageWindow) {
  auto* dialog = new TfrxDialogPage(&report_);
  // The window has no owner and, by default, is not thread safe.
  EXPECT_EQ(dialog->DialogForm()->Owner(), nullptr);
  EXPECT_FALSE(dialog->DialogForm()->ThreadSafe);
  EXPECT_EQ(dialog->Font()->GetName(), "Tahoma");
  EXPECT_EQ(dialog->DialogForm()->Font()->GetName(), "Tahoma");
  EXPECT_EQ(dialog->Color(), clBtnFace);
  dialog->SetCaption("Ask");
  dialog->SetBounds(10, 20, 300, 200);
  // Caption and bounds set on the page go to its window.
  EXPECT_EQ(dialog->DialogForm()->GetText(), "Ask");
  EXPECT_EQ(dialog->DialogForm()->Width(), 300);
  EXPECT_EQ(dialog->DisplayTitle(), frxResources()->Lookup("obDlgPage"));

  // Positions on a dialog page do not add the page's own.
  auto* component = new TfrxDialogComponent(dialog);
  component->SetTop(7);
  EXPECT_DOUBLE_EQ(component->AbsTop(), 7);

  TForm* shown = nullptr;
  TDialogHook old = SetDialogHook([&](TForm* form) {
    shown = form;
    // The hook sees the window as shown: normal style and the page's border style. Afterwards it
    // is stay-on-top again.
    EXPECT_EQ(form->FormStyle(), fsNormal);
    EXPECT_EQ(form->BorderStyle(), bsDialog);
    return mrOk;
  });
  dialog->BorderStyle = bsDialog;
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  SetDialogHook(old);
  EXPECT_EQ(shown, dialog->DialogForm());
  EXPECT_EQ(dialog->DialogForm()->FormStyle(), fsStayOnTop);
  // The page now decides about closing (no handler: it may close).
  bool canClose = false;
  dialog->DialogForm()->OnCloseQuery(dialog->DialogForm(), canClose);
  EXPECT_FALSE(canClose) << "without a running engine the handler does not run and leaves the answer";

  // Read under the lock, the window reads no form file.
  report_.EngineOptions()->LockedLoading = true;
  dialog->Tag = 5;
  auto* locked = new TfrxDialogPage(&report_);
  EXPECT_TRUE(locked->DialogForm()->ThreadSafe);
  EXPECT_EQ(locked->Tag, 0);
}

TEST_F(frxPagesTest, DialogPageEventsReachTheScriptWhileTheEngineRuns) {
  report_.Script()->LoadHostModules();
  // The script's two handlers clear the typed key and refuse closing, and the page names them as
  // its events.
  report_.Script()->Lines()->SetText(
      "procedure SwallowKey(Sender: Variant; var Key: String);\n"
      "begin\n"
      "  Key := '';\n"
      "end;\n"
      "procedure KeepOpen(Sender: Variant; var CanClose: Boolean);\n"
      "begin\n"
      "  CanClose := False;\n"
      "end;\n"
      "begin\n"
      "end.\n");
  ASSERT_TRUE(report_.Script()->CompileSource()) << report_.Script()->ErrorText;
  report_.SetEngine(std::make_unique<TTestEngine>(&report_));
  auto* dialog = new TfrxDialogPage(&report_);
  dialog->OnKeyPress = "SwallowKey";
  dialog->OnCloseQuery = "KeepOpen";
  char32_t key = U'a';
  bool canClose = true;
  // The hook fires the window's key and close events as a user would, then reports OK.
  TDialogHook old = SetDialogHook([&](TForm* form) {
    form->OnKeyPress(form, key);
    form->OnCloseQuery(form, canClose);
    return mrOk;
  });
  ScopeExit restore([&] { SetDialogHook(old); });
  dialog->ShowModal();
  EXPECT_EQ(key, U'a') << "the engine does not run: the handler does not either";
  EXPECT_TRUE(canClose);
  // Once the engine is marked running, the page passes its window's events on to the script.
  report_.Engine()->Running = true;
  dialog->ShowModal();
  // The script's empty Key text comes back as the null character.
  EXPECT_EQ(key, U'\0') << "an empty text suppresses the key";
  EXPECT_FALSE(canClose);
  // StopReport ends the run and marks the report terminated.
  report_.Engine()->StopReport();
  EXPECT_TRUE(report_.Terminated());
}

}  // namespace
