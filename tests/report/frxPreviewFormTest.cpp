// The preview window on the headless backend: what the report opens for
// ShowReport, the tool bar the preview options choose and its context menu,
// the zoom box, the Close button while preparing, the commands that need
// pages, finding text and deleting pages through the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/win/Input.h"
#include "platform/win/NonClient.h"
#include "platform/win/Windows.h"
#include "report/frxPreviewForm.h"
#include "report/frxRes.h"
#include "report/frxCustomExportFilter.h"
#include "report/frxPageSettingsForm.h"
#include "report/frxPrintDialog.h"
#include "report/frxRegistries.h"
#include "report/frxPrinter.h"
#include "report/frxSearchDialog.h"
#include "tests/report/PreviewFixture.h"
#include "tests/support/ControlMiddle.h"
#include "tests/support/FakePrintSystem.h"
#include "tests/support/GalleryProgram.h"
#include "tests/support/TempFolder.h"
#include "platform/forms/Dialogs.h"
#include "platform/rtl/FileUtils.h"
#include "tests/support/VisualStylesScope.h"

// Export filters that count the pages they are handed; the window and the
// preview know the PDF, text and character-printer filters by class name,
// which these stand in for.
class TCountingExport : public TfrxCustomExportFilter {
 public:
  // ShowDialog off and ShowModal returning mrOk let an export run without any dialog. StartPage
  // counts every page handed over, so Pages keeps growing across exports.
  explicit TCountingExport(const std::string& ADescription)
      : TfrxCustomExportFilter(nullptr), Description(ADescription) {
    ShowDialog = false;
  }
  // The description becomes the menu caption, which the tests see with "..." appended.
  std::string GetDescription() override { return Description; }
  TModalResult ShowModal() override { return mrOk; }
  bool Start() override { return true; }
  void ExportObject(TfrxComponent*) override {}
  void Finish() override {}
  void FinishPage(TfrxReportPage*, Integer) override {}
  void StartPage(TfrxReportPage*, Integer) override { ++Pages; }
  std::string Description;
  Integer Pages = 0;
};

// Registered under the class name that the window and preview look up. The window shows it as the
// quick PDF export.
class TfrxPDFExport : public TCountingExport {
  VXN_DECLARE_CLASS(TfrxPDFExport)

 public:
  TfrxPDFExport() : TCountingExport("PDF file") {}
};
VXN_IMPLEMENT_CLASS(TfrxPDFExport, TfrxCustomExportFilter)
VXN_PUBLISH(TfrxPDFExport) {}

class TfrxTextExport : public TCountingExport {
  VXN_DECLARE_CLASS(TfrxTextExport)

 public:
  TfrxTextExport() : TCountingExport("Text file") {}
};
VXN_IMPLEMENT_CLASS(TfrxTextExport, TfrxCustomExportFilter)
VXN_PUBLISH(TfrxTextExport) {}

// A report with DotMatrixReport set is exported through this filter.
class TfrxDotMatrixExport : public TCountingExport {
  VXN_DECLARE_CLASS(TfrxDotMatrixExport)

 public:
  TfrxDotMatrixExport() : TCountingExport("Character printer") {}
};
VXN_IMPLEMENT_CLASS(TfrxDotMatrixExport, TfrxCustomExportFilter)
VXN_PUBLISH(TfrxDotMatrixExport) {}

namespace {

// Returns the text of the status bar's first panel, which holds the page position.
std::string PageText(TfrxPreviewForm* Form) { return Form->StatusBar->Panels()->Items(0)->Text(); }

// The program's report asks for these buttons and a zoom of 1.
void UseProgramButtons(TfrxReport& Report) {
  // Print, zoom, navigator and quick export are the only groups requested, and Zoom = 1 makes the
  // box show 100%.
  Report.PreviewOptions()->Buttons = TfrxPreviewButtons{pbPrint, pbZoom, pbNavigator, pbExportQuick};
  Report.PreviewOptions()->Zoom = 1;
}

// Clicks at the control's centre with injected input, then processes messages so the click handler
// has run before the test continues.
void Click(TControl* Control) {
  win::InjectClick(Middle(Control));
  Application->ProcessMessages();
}

// Injects the key, with Ctrl when asked, and pumps messages in the same way.
void Press(win::UINT Key, bool Ctrl = false) {
  win::InjectKeyPress(Key, false, Ctrl);
  Application->ProcessMessages();
}

// The names of the tool bar's visible controls, in order.
std::vector<std::string> VisibleTools(TfrxPreviewForm* Form) {
  // Walks the tool bar's controls by index, so the names come out in bar order.
  std::vector<std::string> names;
  for (Integer i = 0; i < Form->ToolBar->ControlCount(); ++i)
    if (Form->ToolBar->Controls(i)->Visible()) names.push_back(Form->ToolBar->Controls(i)->Name());
  return names;
}

TEST(frxPreviewFormTest, TheProgramsButtonsAndTheirContextMenu) {
  // The hooks scope catches dialogs through hooks.Dialog and records message boxes in hooks.Boxes
  // for the length of the test.
  PreviewHooksScope hooks;
  TPagedTestReport r;
  UseProgramButtons(r.Report());
  PreviewWindowScope window(r.Report());
  TfrxPreviewForm* form = window.Form();
  // Only the requested groups survive, with their separators, the page box panel and CancelB.
  EXPECT_EQ(VisibleTools(form),
            (std::vector<std::string>{"PrintB", "Sep1", "ZoomWholePageB", "ZoomPageWidthB", "Zoom100B", "Zoom50B",
                                      "Sep3", "FullScreenBtn", "Sep6", "FirstB", "PriorB", "Sep4", "NextB", "LastB",
                                      "frTBPanel1", "CancelB"}));
  // The separators of the groups not asked for are gone.
  EXPECT_EQ(form->Sep2, nullptr);
  // A null pointer here, together with FindComponent below finding nothing, shows that the unused
  // separators are freed, not just hidden.
  EXPECT_EQ(form->Sep5, nullptr);
  EXPECT_EQ(form->Sep7, nullptr);
  EXPECT_EQ(form->FindComponent("Sep5"), nullptr);
  // Captions are compared as literal localised text, so changing the language resources changes
  // these expectations.
  EXPECT_EQ(form->PrintB->Caption(), "打印");
  EXPECT_EQ(form->Zoom50B->Caption(), "两页");
  EXPECT_EQ(form->FirstB->Caption(), "首页");
  EXPECT_EQ(form->CancelB->Caption(), "取消");
  // Six percentages followed by the two fitted zooms, which the zoom-box test selects as items 6
  // and 7.
  EXPECT_EQ(form->ZoomCB->Items()->Text(), "25%\r\n50%\r\n75%\r\n100%\r\n150%\r\n200%\r\n页宽\r\n整页\r\n");

  // The context menu mirrors the tool bar up to its second separator.
  ASSERT_EQ(form->PopupMenu(), form->RightMenu);
  // Collects the context menu's captions in menu order.
  std::vector<std::string> items;
  for (Integer i = 0; i < form->RightMenu->Items()->Count(); ++i)
    items.push_back(form->RightMenu->Items()->Items(i)->Caption());
  // The entries pair with the tools in order: PrintB, Sep1, the four zoom buttons and Full Screen.
  // Item 5 therefore mirrors Zoom50B.
  EXPECT_EQ(items, (std::vector<std::string>{frxGet(102), "-", frxGet(112), frxGet(114), frxGet(116), frxGet(118),
                                             "Full Screen"}));
  EXPECT_EQ(form->RightMenu->Items()->Items(0)->ImageIndex(), 2);
  // An item does what its button does.
  ASSERT_TRUE(r.Prepare());
  // Pages must exist before zoom commands act. The Zoom of 1 set earlier reads as 100%.
  EXPECT_EQ(form->ZoomCB->GetText(), "100%");
  // Item 5 does what Zoom50B does and switches to the many-pages mode.
  form->RightMenu->Items()->Items(5)->Click();
  EXPECT_EQ(form->Preview()->ZoomMode(), zmManyPages);
}

TEST(frxPreviewFormTest, TheZoomBoxTakesWhatIsTypedWithinItsLimits) {
  PreviewHooksScope hooks;
  TPagedTestReport r;
  UseProgramButtons(r.Report());
  PreviewWindowScope window(r.Report());
  TfrxPreviewForm* form = window.Form();
  ASSERT_TRUE(r.Prepare());
  struct TCase {
    const char* Typed;
    double Zoom;
    const char* Shown;
  } cases[] = {{"75", 0.75, "75%"}, {"10", 0.25, "25%"}, {"150 %", 1.5, "150%"}, {"100000", 10, "1000%"},
               {"62,5", 0.625, "62%"}};
  // Out-of-range values are clamped: "10" rises to 25% and "100000" falls to 1000%. "150 %" with a
  // space is accepted. "62,5" reads the comma as a decimal point, giving 0.625, which is shown cut
  // down to 62%.
  for (const TCase& c : cases) {
    Click(form->ZoomCB);
    // Injected keys reach the box only if its edit control holds the focus, so the test stops here
    // otherwise.
    ASSERT_EQ(win::GetFocus(), form->ZoomCB->EditHandle()) << c.Typed;
    // What the box shows is selected and typed over.
    Press(win::VK_HOME);
    win::InjectKeyPress(win::VK_END, true);
    win::InjectText(c.Typed);
    Press(win::VK_RETURN);
    EXPECT_DOUBLE_EQ(form->Preview()->Zoom(), c.Zoom) << c.Typed;
    EXPECT_EQ(form->ZoomCB->GetText(), c.Shown) << c.Typed;
    // Enter commits the zoom and passes the focus to the workspace.
    EXPECT_EQ(win::GetFocus(), form->Preview()->Workspace()->Handle()) << "the desk takes the focus after " << c.Typed;
  }
  // The last two items are the fitted zooms.
  form->ZoomCB->SetItemIndex(6);
  // Only the item index is set, so the click handler is called directly to apply it.
  form->ZoomCBClick(form->ZoomCB);
  EXPECT_EQ(form->Preview()->ZoomMode(), zmPageWidth);
  form->ZoomCB->SetItemIndex(7);
  form->ZoomCBClick(form->ZoomCB);
  EXPECT_EQ(form->Preview()->ZoomMode(), zmWholePage);
}

// The page box follows the page in view as the wheel scrolls. At a zoom
// that makes a sheet two thirds of the desk's view, the last sheet, wholly
// in view at the end of the desk, never reaches the view's top: it is the
// page in view all the same.
TEST(frxPreviewFormTest, ThePageBoxFollowsThePageInViewToTheEndOfTheDesk) {
  PreviewHooksScope hooks;
  TPagedTestReport r(2);
  UseProgramButtons(r.Report());
  PreviewWindowScope window(r.Report());
  TfrxPreviewForm* form = window.Form();
  ASSERT_TRUE(r.Prepare());
  TfrxPreviewWorkspace* desk = form->Preview()->Workspace();
  // The sheet's height at 100%, used to choose a zoom for the layout the test needs.
  const Integer sheetHeight = desk->PageList()->Items(0)->Height;  // at 100 %
  // The zoom makes a sheet two thirds of the desk's client height. For example, a client of 600
  // and a sheet of 1123 give 600 / 1.5 / 1123 * 100 ≈ 35.6, cut to 35.
  const Integer percent = static_cast<Integer>(100.0 * desk->ClientHeight() / 1.5 / sheetHeight);
  Click(form->ZoomCB);
  Press(win::VK_HOME);
  win::InjectKeyPress(win::VK_END, true);
  win::InjectText(std::to_string(percent));
  Press(win::VK_RETURN);
  // The typed percentage must be taken exactly, or the two-thirds layout the test relies on would
  // not hold.
  ASSERT_DOUBLE_EQ(form->Preview()->Zoom(), percent / 100.0);
  // The wheel over the desk, notch by notch, until the desk moves no more.
  auto wheelUntilStill = [&](int delta) {
    // Stops as soon as a notch leaves the scroll position unchanged. The cap of 200 ends the loop
    // even if the desk never settles.
    for (int notch = 0; notch < 200; ++notch) {
      const Integer before = desk->VertPosition();
      win::InjectMouseWheel(delta, Middle(desk));
      Application->ProcessMessages();
      if (desk->VertPosition() == before) return;
    }
  };
  // A delta of -120 is one notch downward, repeated until the end of the desk.
  wheelUntilStill(-120);
  EXPECT_GT(desk->VertPosition(), 0);
  EXPECT_EQ(form->PageE->GetText(), "2");
  EXPECT_EQ(PageText(form), "页 2 / 2");
  // Scrolls back up to the top, where the first page is the page in view.
  wheelUntilStill(120);
  EXPECT_EQ(desk->VertPosition(), 0);
  EXPECT_EQ(form->PageE->GetText(), "1");
}

TEST(frxPreviewFormTest, WhilePreparingCloseCancelsAndTheWindowStaysOpen) {
  PreviewHooksScope hooks;
  // Counts print dialogs. Every dialog is cancelled, so nothing is printed.
  Integer printDialogs = 0;
  hooks.Dialog = [&](TForm* Form) {
    if (dynamic_cast<TfrxPrintDialog*>(Form)) ++printDialogs;
    return mrCancel;
  };
  TPagedTestReport r;
  PreviewWindowScope window(r.Report());
  TfrxPreviewForm* form = window.Form();
  // Nothing to work on yet.
  for (TToolButton* b : {form->PrintB, form->OpenB, form->SaveB, form->ExportB, form->FindB, form->PageSettingsB})
    EXPECT_FALSE(b->Enabled()) << b->Name() << " without pages";
  // Adding a page is allowed before any page exists, unlike the commands checked above.
  EXPECT_TRUE(form->NewPageB->Enabled());
  // The preview takes the focus so the Ctrl+P injected during preparing goes to it.
  form->Preview()->SetFocus();
  std::vector<std::string> seen;
  TLambdaHandler<void(TfrxReport*, TfrxProgressType, Integer)> progress([&](TfrxReport*, TfrxProgressType,
                                                                           Integer Page) {
    // Acts once, when the second page is being made.
    if (Page != 2) return;
    seen.push_back(form->CancelB->Caption());
    seen.push_back(form->PrintB->Enabled() || form->NewPageB->Enabled() ? "enabled" : "disabled");
    // Closing while pages are being made must leave the window open, as the next record shows.
    form->Close();
    seen.push_back(form->Visible() ? "open" : "closed");
    // Ctrl+P reaches the preview while pages are made, and does nothing.
    win::InjectKeyPress('P', false, true);
  });
  r.Report().OnProgress = progress.Delegate();
  ASSERT_TRUE(r.Prepare());
  // During preparing the button reads as Cancel, the commands are disabled and the window stays
  // open.
  EXPECT_EQ(seen, (std::vector<std::string>{"取消", "disabled", "open"}));
  EXPECT_EQ(printDialogs, 0);
  // Once preparing ends, the same button carries the close caption.
  EXPECT_EQ(form->CancelB->Caption(), "关闭(&X)");
  for (TToolButton* b : {form->PrintB, form->OpenB, form->SaveB, form->ExportB, form->FindB, form->PageSettingsB,
                         form->NewPageB, form->DelPageB})
    EXPECT_TRUE(b->Enabled()) << b->Name() << " with pages";
  // With pages made, Ctrl+P opens the print dialog, and only once.
  Press('P', true);
  EXPECT_EQ(printDialogs, 1) << "Ctrl+P prints once the pages are made";

  // Escape closes the window once preparing is over.
  Press(win::VK_ESCAPE);
  EXPECT_FALSE(form->Visible());
}

TEST(frxPreviewFormTest, CancelStopsPreparing) {
  PreviewHooksScope hooks;
  // Six pages are to be made, so stopping at the second leaves fewer.
  TPagedTestReport r(6);
  PreviewWindowScope window(r.Report());
  TfrxPreviewForm* form = window.Form();
  TLambdaHandler<void(TfrxReport*, TfrxProgressType, Integer)> progress([&](TfrxReport*, TfrxProgressType,
                                                                           Integer Page) {
    // Pressing Cancel at the second page terminates preparing.
    if (Page == 2) form->CancelBClick(form->CancelB);
  });
  r.Report().OnProgress = progress.Delegate();
  r.Report().PrepareReportPages(true);
  EXPECT_TRUE(r.Report().Terminated());
  EXPECT_LT(form->Preview()->PageCount(), 6);
  EXPECT_TRUE(form->Visible()) << "cancelling is not closing";
  // The workspace lists exactly the pages made before the stop.
  EXPECT_EQ(form->Preview()->Workspace()->PageList()->Count(), form->Preview()->PageCount());
}

TEST(frxPreviewFormTest, PrintNeedsAPrinter) {
  PreviewHooksScope hooks;
  Integer printDialogs = 0;
  hooks.Dialog = [&](TForm* Form) {
    if (dynamic_cast<TfrxPrintDialog*>(Form)) ++printDialogs;
    return mrCancel;
  };
  // No printer of the system: its virtual printer writes the pages to a file.
  win::SetPrintSystem(std::make_unique<FakePrintSystem>());
  // The spool folder receives the virtual printer's output.
  TempFolder spool("frxpreviewspool");
  win::SetVirtualPrinterFolder(spool.Path());
  // Runs when the test ends: drops the printer list, removes the fake print system and clears the
  // folder, so later tests start without them.
  ScopeExit restore([] {
    FinalizePrinters();
    win::SetPrintSystem(nullptr);
    win::SetVirtualPrinterFolder("");
  });
  TPagedTestReport r;
  UseProgramButtons(r.Report());
  PreviewWindowScope window(r.Report());
  ASSERT_TRUE(r.Prepare());
  // A printer list without printers says so and prints nothing.
  frxPrinterList()->Clear();
  // With an empty list, the print button shows one message box and no print dialog.
  Click(window.Form()->PrintB);
  EXPECT_EQ(hooks.Boxes, std::vector<std::string>{"在你的系统没有安装打印机"});
  EXPECT_EQ(printDialogs, 0);
  // The window stays enabled after the message box closes.
  EXPECT_TRUE(win::IsWindowEnabled(window.Form()->Handle()));

  // After FinalizePrinters the list reports physical printers again, as the ASSERT requires.
  FinalizePrinters();
  ASSERT_TRUE(frxPrinterList()->HasPhysicalPrinters());
  // The handler is called directly. It now opens the print dialog and adds no new box.
  window.Form()->PrintBClick(window.Form()->PrintB);
  EXPECT_EQ(printDialogs, 1);
  EXPECT_EQ(hooks.Boxes.size(), 1u);
}

TEST(frxPreviewFormTest, FindShowsEachMatchInTurnAcrossThePages) {
  // Visual styles are on; the inverted match is checked on a snapshot of the window.
  VisualStylesScope styles(true);
  PreviewHooksScope hooks;
  // Every search dialog gets the text "row" with TopCB ticked and is accepted; any other dialog is
  // cancelled.
  hooks.Dialog = [](TForm* Form) {
    auto* dialog = dynamic_cast<TfrxSearchDialog*>(Form);
    if (!dialog) return mrCancel;
    dialog->TextE->SetText("row");
    dialog->TopCB->SetChecked(true);
    return mrOk;
  };
  TPagedTestReport r;
  r.Report().PreviewOptions()->Maximized = false;
  PreviewWindowScope window(r.Report());
  TfrxPreviewForm* form = window.Form();
  ASSERT_TRUE(r.Prepare());
  Application->ProcessMessages();
  TfrxPreviewWorkspace* workspace = form->Preview()->Workspace();
  Click(form->FindB);
  // A reference, so it shows the state after each later search.
  const TfrxFindState& find = workspace->Find();
  ASSERT_TRUE(find.Found);
  EXPECT_EQ(workspace->SearchPage, 0);
  // The first match's bounds, relative to the page. The later matches are compared with them.
  const TRect first = find.Bounds;
  // The match is drawn inverted: the white a pixel left of it turns black.
  TBitmap picture;
  // Captures the window so the pixel beside the match can be read.
  SnapshotWindow(form->Handle(), picture);
  const TRect sheet = workspace->PageList()->GetPageBounds(0, workspace->ClientWidth(), 1.0);
  // One pixel left of the match's left edge and one below its top. Page coordinates become client
  // coordinates by adding the sheet's origin and subtracting the scroll offsets, then screen
  // coordinates.
  const TPoint beside = workspace->ClientToScreen({sheet.Left + first.Left - 1 - workspace->OffsetX(),
                                                   sheet.Top + first.Top + 1 - workspace->OffsetY()});
  EXPECT_EQ(SnapshotPixel(picture, form->Handle(), beside), clBlack);

  // Again: the next text of the same page ("Row note" below "Row 1").
  workspace->SetFocus();
  // F3 repeats the search from the current match.
  Press(win::VK_F3);
  ASSERT_TRUE(find.Found);
  EXPECT_EQ(workspace->SearchPage, 0);
  EXPECT_GT(find.Bounds.Top, first.Top);
  // Then the next page, brought into view.
  Press(win::VK_F3);
  // The third search moves to the second page, where the match sits at the same height as on the
  // first.
  ASSERT_TRUE(find.Found);
  EXPECT_EQ(workspace->SearchPage, 1);
  EXPECT_EQ(find.Bounds.Top, first.Top);
  const TRect second = workspace->PageList()->GetPageBounds(1, workspace->ClientWidth(), 1.0);
  // The match must lie within the client rows now in view, so the search scrolled the second page
  // into sight.
  EXPECT_GE(second.Top + find.Bounds.Top, workspace->VertPosition());
  EXPECT_LE(second.Top + find.Bounds.Bottom, workspace->VertPosition() + workspace->ClientHeight());
  // Case-sensitive, nothing matches "row".
  hooks.Dialog = [](TForm* Form) {
    auto* dialog = dynamic_cast<TfrxSearchDialog*>(Form);
    if (!dialog) return mrCancel;
    dialog->TextE->SetText("row");
    dialog->TopCB->SetChecked(true);
    dialog->CaseCB->SetChecked(true);
    return mrOk;
  };
  // Ctrl+F opens the dialog again, now with case sensitivity on. Nothing matches, yet repeating
  // the search stays enabled.
  Press('F', true);
  EXPECT_FALSE(find.Found);
  EXPECT_TRUE(form->Preview()->FindNextEnabled());
}

TEST(frxPreviewFormTest, DeletingAPageKeepsThePageNumberUnlessItRunsOut) {
  // Clicks on one button a while apart, not a double click.
  TFakeClockScope clock;
  // Each click comes one second after the previous one, so two clicks on DelPageB are not merged
  // into a double click.
  auto click = [&](TControl* Control) {
    clock.Advance(1000);
    Click(Control);
  };
  PreviewHooksScope hooks;
  TPagedTestReport r(4);
  PreviewWindowScope window(r.Report());
  TfrxPreviewForm* form = window.Form();
  ASSERT_TRUE(r.Prepare());
  // Moves to page 2 of 4 before deleting.
  click(form->NextB);
  ASSERT_EQ(form->Preview()->PageNo(), 2);
  // A middle page: the page that followed it takes its number.
  click(form->DelPageB);
  // Deleting a middle page keeps the number 2, now held by the former third page.
  EXPECT_EQ(form->Preview()->PageCount(), 3);
  EXPECT_EQ(form->Preview()->PageNo(), 2);
  EXPECT_EQ(PageText(form), "页 2 / 3");
  // Bands takes a zero-based page index, so index 1 is the second page, holding the former third
  // page's rows.
  EXPECT_EQ(r.Bands(1).at(0).Text, "Row 3|Row note");
  EXPECT_EQ(form->Preview()->Workspace()->PageList()->Count(), 3);
  // The last page: the one before it shows.
  click(form->LastB);
  // On the last of three pages, deleting leaves two pages and shows the new last one, number 2.
  click(form->DelPageB);
  EXPECT_EQ(form->Preview()->PageCount(), 2);
  EXPECT_EQ(form->Preview()->PageNo(), 2);
  EXPECT_EQ(PageText(form), "页 2 / 2");
  // Deleting again leaves one page, shown as 1 of 1.
  click(form->DelPageB);
  EXPECT_EQ(form->Preview()->PageNo(), 1);
  EXPECT_EQ(PageText(form), "页 1 / 1");
}

TEST(frxPreviewFormTest, AFailedCheckOrScriptClosesTheWindowAfterTheErrorBox) {
  TFakeClockScope clock;
  PreviewHooksScope hooks;
  // One report names a dataset "gone" that does not exist. The other has a script with a syntax
  // error.
  for (const std::string failure : {"dataset", "script"}) {
    TPagedTestReport r;
    // Errors are shown in message boxes, which the hook below records.
    r.Report().EngineOptions()->NewSilentMode = simMessageBoxes;
    if (failure == "dataset") r.Report().DataSets()->Add()->SetDataSetName("gone");
    if (failure == "script") r.Report().ScriptText()->SetText("begin x := ; end.");
    TfrxPreviewForm* shown = nullptr;
    std::vector<std::string> seen;
    hooks.Boxes.clear();
    // Records the start of the box text, cut to the length of the clErrors resource, and whether
    // the preview window is open at that moment.
    SetMessageBoxHook([&](const std::string& Text, const std::string&, win::UINT) {
      seen.push_back(Text.substr(0, frxResources()->Lookup("clErrors").size()));
      seen.push_back(shown && shown->Visible() ? "window open" : "window closed");
      return static_cast<int>(win::IDOK);
    });
    // Shows the window without waiting, advances the clock 60 ms, pumps messages so the timed work
    // runs, and then records the window state.
    hooks.Dialog = [&](TForm* Form) {
      shown = dynamic_cast<TfrxPreviewForm*>(Form);
      EXPECT_NE(shown, nullptr) << failure;
      if (!shown) return mrCancel;
      shown->Show();
      clock.Advance(60);
      Application->ProcessMessages();
      seen.push_back(shown->Visible() ? "window open" : "window closed");
      return mrCancel;
    };
    r.Report().ShowReport();
    // The error box appears while the window is open, and the window is closed after it.
    EXPECT_EQ(seen, (std::vector<std::string>{frxResources()->Lookup("clErrors"), "window open", "window closed"}))
        << failure;
  }
}

TEST(frxPreviewFormTest, ShowReportOpensThePreviewWindowAndFillsItWithThePreparedPages) {
  TFakeClockScope clock;
  PreviewHooksScope hooks;
  TPagedTestReport r;
  std::vector<std::string> seen;
  // Checks the window when it opens, lets preparation run, and then records the page count, the
  // status text, the button caption and the listed pages.
  hooks.Dialog = [&](TForm* Form) {
    auto* form = dynamic_cast<TfrxPreviewForm*>(Form);
    EXPECT_NE(form, nullptr);
    if (!form) return mrCancel;
    EXPECT_EQ(form->GetText(), frxGet(100));
    // The window opens before a page exists, so preparation must run after the hook has started.
    EXPECT_EQ(form->Preview()->PageCount(), 0) << "the window opens before a page exists";
    // Advancing the clock 50 ms and pumping messages lets the deferred preparation run.
    clock.Advance(50);
    Application->ProcessMessages();
    seen.push_back(IntToStr(form->Preview()->PageCount()));
    seen.push_back(PageText(form));
    seen.push_back(form->CancelB->Caption());
    seen.push_back(IntToStr(form->Preview()->Workspace()->PageList()->Count()));
    return mrOk;
  };
  r.Report().ShowReport();
  // All three pages are made and listed, and the button has switched to close.
  EXPECT_EQ(seen, (std::vector<std::string>{"3", "页 1 / 3", "关闭(&X)", "3"}));
  // Once ShowReport returns, the report holds no preview.
  EXPECT_EQ(r.Report().Preview(), nullptr) << "the window was freed with its preview";
  EXPECT_TRUE(hooks.Boxes.empty());
}

TEST(frxPreviewFormTest, SavedPagesOpenAgain) {
  PreviewHooksScope hooks;
  TempFolder folder("frxpreviewsave");
  std::string typed;
  // Types the chosen path into the file dialog and accepts it; any other dialog is cancelled.
  hooks.Dialog = [&](TForm* Form) {
    auto* files = dynamic_cast<TFileDialogForm*>(Form);
    if (!files) return mrCancel;
    files->FileNameEdit()->SetText(typed);
    files->Accept();
    return mrOk;
  };
  TPagedTestReport r;
  PreviewWindowScope window(r.Report());
  TfrxPreviewForm* form = window.Form();
  ASSERT_TRUE(r.Prepare());
  // Ctrl+S saves; the file gets the prepared-report extension.
  typed = folder.Path() + "/channels";
  form->Preview()->SetFocus();
  Press('S', true);
  ASSERT_TRUE(FileExists(folder.Path() + "/channels.fp3"));
  // Saving leaves the preview unlocked, with its message panel hidden.
  EXPECT_FALSE(form->Preview()->Locked());
  EXPECT_FALSE(form->Preview()->MessagePanel()->Visible());

  // Opening it in a window of another report shows its three pages.
  TPagedTestReport other(1);
  PreviewWindowScope second(other.Report());
  ASSERT_TRUE(other.Prepare());
  ASSERT_EQ(second.Preview()->PageCount(), 1);
  // The saved file opens in the second window.
  typed = folder.Path() + "/channels.fp3";
  Click(second.Form()->OpenB);
  EXPECT_EQ(second.Preview()->PageCount(), 3);
  EXPECT_EQ(second.Preview()->Workspace()->PageList()->Count(), 3);
  EXPECT_EQ(second.Preview()->PageNo(), 1);
  EXPECT_EQ(PageText(second.Form()), "页 1 / 3");
  EXPECT_EQ(other.Bands(2).at(0).Text, "Row 3|Row note");
  // A file that is not there changes nothing.
  second.Preview()->OpenReportFrom(folder.Path() + "/none.fp3");
  // A missing file leaves the three pages as they were.
  EXPECT_EQ(second.Preview()->PageCount(), 3);

  // A page-changed handler that raises when the preview shows the pages it
  // read reaches the caller; the preview is unlocked with the pages listed.
  struct TRaiser : TObject {
    // Passes the event on to the previous handler first, so the form still updates, then throws.
    void PageChanged(TfrxPreview* Sender, Integer PageNo) {
      if (Forward) Forward(Sender, PageNo);
      throw Exception("page handler failed");
    }
    TfrxPageChangedEvent Forward;
  } raiser;
  TfrxPreview* preview = second.Preview();
  // The original handler is kept so TRaiser can forward to it and the ScopeExit can put it back.
  raiser.Forward = preview->OnPageChanged;
  preview->OnPageChanged = TfrxPageChangedEvent(&raiser, &TRaiser::PageChanged);
  // Restores the original handler when the test ends, so no throwing handler outlives the test.
  ScopeExit restore([&] { preview->OnPageChanged = raiser.Forward; });
  // The exception from the handler reaches the caller of OpenReportFrom.
  EXPECT_THROW(preview->OpenReportFrom(folder.Path() + "/channels.fp3"), Exception);
  EXPECT_FALSE(preview->Locked());
  EXPECT_FALSE(preview->MessagePanel()->Visible());
  EXPECT_EQ(preview->PageCount(), 3);
  EXPECT_EQ(preview->Workspace()->PageList()->Count(), 3);
  EXPECT_EQ(preview->PageNo(), 1);
}

TEST(frxPreviewFormTest, PageSettingsChangeThePageOrAllPages) {
  TFakeClockScope clock;
  PreviewHooksScope hooks;
  bool all = false;
  // Chooses landscape and applies it to the current page or to all pages, according to all.
  hooks.Dialog = [&](TForm* Form) {
    auto* settings = dynamic_cast<TfrxPageSettingsForm*>(Form);
    if (!settings) return mrCancel;
    settings->LandscapeRB->SetChecked(true);
    (all ? settings->ApplyToAllRB : settings->ApplyToCurRB)->SetChecked(true);
    return mrOk;
  };
  TPagedTestReport r;
  PreviewWindowScope window(r.Report());
  TfrxPreviewForm* form = window.Form();
  ASSERT_TRUE(r.Prepare());
  TfrxPageList* layout = form->Preview()->Workspace()->PageList();
  Click(form->NextB);
  Click(form->PageSettingsB);
  // The second page alone turns.
  EXPECT_EQ(layout->Items(0)->Width, 794);
  // Portrait pages are 794 wide. Only the current page, the second, turns to 1123 x 794.
  EXPECT_EQ(layout->Items(1)->Width, 1123);
  EXPECT_EQ(layout->Items(1)->Height, 794);
  EXPECT_EQ(layout->Items(2)->Width, 794);
  EXPECT_EQ(form->Preview()->PageNo(), 2);
  // All pages: the report's page turns and the report is prepared again.
  all = true;
  // One second before the next click, so the two clicks on PageSettingsB are not merged.
  clock.Advance(1000);
  Click(form->PageSettingsB);
  EXPECT_EQ(r.Page()->Orientation(), poLandscape);
  ASSERT_GE(layout->Count(), 1);
  // Every page made again is landscape.
  for (Integer i = 0; i < layout->Count(); ++i) EXPECT_EQ(layout->Items(i)->Width, 1123) << i;
  // The close caption shows that preparing ran again and finished.
  EXPECT_EQ(form->CancelB->Caption(), "关闭(&X)");
}

TEST(frxPreviewFormTest, NewPageAddsAnEmptyPageBeforeTheCurrentOne) {
  PreviewHooksScope hooks;
  TPagedTestReport r;
  PreviewWindowScope window(r.Report());
  TfrxPreviewForm* form = window.Form();
  ASSERT_TRUE(r.Prepare());
  Click(form->NextB);
  // The new page is inserted before the current page 2, so the count becomes 4 and the page number
  // stays 2.
  Click(form->NewPageB);
  EXPECT_EQ(form->Preview()->PageCount(), 4);
  EXPECT_EQ(form->Preview()->PageNo(), 2);
  EXPECT_EQ(PageText(form), "页 2 / 4");
  // Index 1 is the new empty page. The former second page moves to index 2.
  EXPECT_TRUE(r.Bands(1).empty());
  EXPECT_EQ(r.Bands(2).at(0).Text, "Row 2|Row note");
  // Without editing allowed, the edit buttons are off.
  r.Report().PreviewOptions()->AllowEdit = false;
  // UpdateButtons reads AllowEdit again and turns the edit buttons off.
  form->UpdateButtons();
  EXPECT_FALSE(form->NewPageB->Enabled());
  EXPECT_FALSE(form->DelPageB->Enabled());
  // The page editor needs a designer, which this program has not: nothing
  // changes.
  form->Preview()->EditPage();
  // Neither call changes the pages, as the count of 4 shows.
  form->Preview()->ShowTemplate();
  EXPECT_EQ(form->Preview()->PageCount(), 4);
}

TEST(frxPreviewFormTest, RegisteredExportFiltersGetMenuItemsAndTheQuickButton) {
  PreviewHooksScope hooks;
  TfrxPDFExport pdf;
  // Adds an item to the export filter list and points it at the local filter.
  TfrxExportFilterItem* item = static_cast<TfrxExportFilterItem*>(frxExportFilters()->Add());
  item->Filter = &pdf;
  // Locals are destroyed in reverse order, so the item is deleted, unregistering the filter,
  // before pdf goes away.
  ScopeExit unregister([item] { delete item; });
  TPagedTestReport r;
  UseProgramButtons(r.Report());
  // pbExport joins the program's buttons, which already request the quick export.
  r.Report().PreviewOptions()->Buttons += pbExport;
  PreviewWindowScope window(r.Report());
  TfrxPreviewForm* form = window.Form();
  EXPECT_TRUE(form->ExportB->Visible());
  EXPECT_TRUE(form->PdfB->Visible());
  EXPECT_EQ(form->PdfFilter(), &pdf);
  // No mail filter is registered, so the e-mail button stays hidden.
  EXPECT_EQ(form->MailFilter(), nullptr);
  EXPECT_FALSE(form->EmailB->Visible());
  ASSERT_EQ(form->ExportPopup->Items()->Count(), 1);
  EXPECT_EQ(form->ExportPopup->Items()->Items(0)->Caption(), "PDF file...");
  // The export button's menu is mirrored under its item in the context menu.
  TMenuItem* mirrored = form->RightMenu->Items()->Items(1);
  // The context menu's second item is the export command, and it carries the filter menu as a
  // submenu.
  EXPECT_EQ(mirrored->Caption(), frxGet(108));
  ASSERT_EQ(mirrored->Count(), 1);
  EXPECT_EQ(mirrored->Items(0)->Caption(), "PDF file...");
  ASSERT_TRUE(r.Prepare());
  // The quick button exports three pages. The popup item exports them again, bringing the count to
  // 6 because it accumulates.
  Click(form->PdfB);
  EXPECT_EQ(pdf.Pages, 3);
  form->ExportPopup->Items()->Items(0)->Click();
  EXPECT_EQ(pdf.Pages, 6);
  EXPECT_FALSE(form->Preview()->Locked());

  // Without a quick-export request the PDF button stays hidden.
  TPagedTestReport plain;
  // Only pbExport, without the quick-export request.
  plain.Report().PreviewOptions()->Buttons = TfrxPreviewButtons{pbExport};
  PreviewWindowScope other(plain.Report());
  EXPECT_FALSE(other.Form()->PdfB->Visible());
  EXPECT_TRUE(other.Form()->ExportB->Visible());
}

TEST(frxPreviewFormTest, ACharacterPrinterReportExportsTextThroughItsOwnFilter) {
  PreviewHooksScope hooks;
  TfrxDotMatrixExport dotMatrix;
  TfrxTextExport text;
  auto* dotMatrixItem = static_cast<TfrxExportFilterItem*>(frxExportFilters()->Add());
  dotMatrixItem->Filter = &dotMatrix;
  // As above, the item is deleted before the local filters are destroyed.
  ScopeExit unregister([&] { delete dotMatrixItem; });
  TPagedTestReport r;
  // The character printer's filter alone gives no export button.
  {
    // This window lives only in its block and is destroyed before the next one opens.
    PreviewWindowScope window(r.Report());
    EXPECT_FALSE(window.Form()->ExportB->Visible());
    EXPECT_EQ(window.Form()->ExportPopup->Items()->Count(), 0);
  }
  // A new window for the exports below.
  PreviewWindowScope window(r.Report());
  ASSERT_TRUE(r.Prepare());
  window.Preview()->Export(&text);
  EXPECT_EQ(text.Pages, 3) << "a report for the page printer";
  // Once the report is marked for a character printer, exporting through the text filter goes to
  // dotMatrix: text.Pages stays at 3 while dotMatrix counts 3.
  r.Report().DotMatrixReport = true;
  window.Preview()->Export(&text);
  EXPECT_EQ(text.Pages, 3);
  EXPECT_EQ(dotMatrix.Pages, 3);
}

TEST(frxPreviewFormTest, FullScreenHidesTheBarsUntilAskedBack) {
  TFakeClockScope clock;
  PreviewHooksScope hooks;
  TPagedTestReport r;
  r.Report().PreviewOptions()->Maximized = false;
  PreviewWindowScope window(r.Report());
  TfrxPreviewForm* form = window.Form();
  ASSERT_TRUE(r.Prepare());
  form->Preview()->SetFocus();
  // F11 switches to full screen: both bars are hidden and the window is borderless and maximised.
  Press(win::VK_F11);
  EXPECT_TRUE(form->FullScreen());
  EXPECT_FALSE(form->ToolBar->Visible());
  EXPECT_FALSE(form->StatusBar->Visible());
  EXPECT_EQ(form->BorderStyle(), bsNone);
  EXPECT_EQ(form->WindowState(), wsMaximized);
  // A double click on the desk ends it.
  win::InjectDoubleClick(Middle(form->Preview()->Workspace()));
  // A double click on the workspace ends full screen and restores the bars, the sizeable border
  // and the normal state.
  Application->ProcessMessages();
  EXPECT_FALSE(form->FullScreen());
  EXPECT_TRUE(form->ToolBar->Visible());
  EXPECT_TRUE(form->StatusBar->Visible());
  EXPECT_EQ(form->BorderStyle(), bsSizeable);
  EXPECT_EQ(form->WindowState(), wsNormal);
  // Not in full screen, a double click does nothing of the kind.
  clock.Advance(1000);
  // The clock was advanced first, so this double click is not merged with the previous one.
  win::InjectDoubleClick(Middle(form->Preview()->Workspace()));
  Application->ProcessMessages();
  EXPECT_FALSE(form->FullScreen());
  // The full-screen button turns full screen back on.
  Click(form->FullScreenBtn);
  EXPECT_TRUE(form->FullScreen());
}

TEST(frxPreviewFormTest, OptionsCaptionsOutlineAndName) {
  TFakeClockScope clock;
  PreviewHooksScope hooks;
  TPagedTestReport r;
  TfrxPreviewOptions* options = r.Report().PreviewOptions();
  // Captions on the buttons, the outline hidden at start, and a report name to use as the window
  // title.
  options->ShowCaptions = true;
  options->OutlineVisible = false;
  r.Report().ReportOptions()->Name = "Channels";
  PreviewWindowScope window(r.Report());
  TfrxPreviewForm* form = window.Form();
  EXPECT_EQ(form->GetText(), "Channels");
  EXPECT_TRUE(form->ToolBar->ShowCaptions());
  // Buttons grow taller than 23 to make room for their captions.
  EXPECT_GT(form->ToolBar->ButtonHeight(), 23) << "room for the captions";
  EXPECT_FALSE(form->OutlineB->Down());
  EXPECT_TRUE(form->HandToolB->Down());
  EXPECT_EQ(form->Preview()->Tool(), frxHandTool);
  // The outline button shows and hides the outline.
  Click(form->OutlineB);
  EXPECT_TRUE(form->OutlineB->Down());
  EXPECT_TRUE(form->Preview()->OutlineVisible());
  EXPECT_TRUE(form->Preview()->Splitter()->Visible());
  // One second between the two clicks on OutlineB, so they are not merged into a double click.
  clock.Advance(1000);
  Click(form->OutlineB);
  EXPECT_FALSE(form->Preview()->OutlineVisible());
  // The designer's button stays hidden: there is no designer.
  EXPECT_FALSE(form->DesignerB->Visible());
}

TEST(frxPreviewFormTest, TheStatusBarTellsTheFirstPassAndTheProgress) {
  PreviewHooksScope hooks;
  TPagedTestReport r;
  // Two passes, so progress reaches page 3 twice: once in the first pass and once in the final
  // pass.
  r.Report().EngineOptions()->DoublePass = true;
  PreviewWindowScope window(r.Report());
  TfrxPreviewForm* form = window.Form();
  std::vector<std::string> texts;
  TLambdaHandler<void(TfrxReport*, TfrxProgressType, Integer)> progress(
      [&](TfrxReport*, TfrxProgressType, Integer Page) {
        // Records the page panel each time progress reports page 3.
        if (Page == 3) texts.push_back(PageText(form));
      });
  r.Report().OnProgress = progress.Delegate();
  ASSERT_TRUE(r.Prepare());
  // Before the first pass's third page, then before the final pass's.
  ASSERT_EQ(texts.size(), 2u);
  // The first pass names the page being made. In the final pass the panel shows the pages made so
  // far, 1 of 2.
  EXPECT_EQ(texts[0], "第一次处理过程: 页 2");
  EXPECT_EQ(texts[1], "页 1 / 2");
  EXPECT_EQ(PageText(form), "页 1 / 3");
  // Progress texts go to the second panel, which preparing's end clears.
  r.Report().ShowProgressText("Preparing page 2");
  // In this window, ShowProgressText after preparing leaves the second panel empty. SetStatusText
  // writes it directly.
  EXPECT_EQ(form->StatusBar->Panels()->Items(1)->Text(), "");
  form->SetStatusText("Preparing page 2");
  EXPECT_EQ(form->StatusBar->Panels()->Items(1)->Text(), "Preparing page 2");
}

TEST(frxPreviewFormTest, AWindowThatDoesNotWaitFreesItselfWhenClosed) {
  TFakeClockScope clock;
  PreviewHooksScope hooks;
  TPagedTestReport r;
  // Not modal: ShowReport returns with the window still shown.
  r.Report().PreviewOptions()->Modal = false;
  r.Report().ShowReport();
  auto* form = dynamic_cast<TfrxPreviewForm*>(r.Report().PreviewForm());
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->Visible());
  // Advancing the clock and pumping messages lets the three pages be made.
  clock.Advance(50);
  Application->ProcessMessages();
  EXPECT_EQ(form->Preview()->PageCount(), 3);
  r.Report().ShowProgressText("Channel 5");
  // Unlike the modal window above, this window shows the progress text in its second panel.
  EXPECT_EQ(form->StatusBar->Panels()->Items(1)->Text(), "Channel 5");
  // Closing and pumping messages frees the window, and the report then holds neither the window
  // nor its preview.
  form->Close();
  Application->ProcessMessages();
  EXPECT_EQ(r.Report().PreviewForm(), nullptr);
  EXPECT_EQ(r.Report().Preview(), nullptr);
}

TEST(frxPreviewFormTest, FreeOnCloseFreesTheWindow) {
  PreviewHooksScope hooks;
  TPagedTestReport r;
  // Built by hand with Application as owner. The report is linked to the form's preview before
  // Init and Show.
  auto* form = new TfrxPreviewForm(Application);
  r.Report().SetPreview(form->Preview());
  form->Init();
  form->Show();
  // FreeOnClose is set after Show, and closing must still free the window and its preview.
  form->FreeOnClose = true;
  form->Close();
  Application->ProcessMessages();
  EXPECT_EQ(r.Report().Preview(), nullptr) << "the window and its preview are gone";
}

TEST(frxPreviewFormTest, MinimisingTheWindowMinimisesTheProgram) {
  PreviewHooksScope hooks;
  TPagedTestReport r;
  PreviewWindowScope window(r.Report());
  Integer minimised = 0;
  TLambdaHandler<void(TObject*)> onMinimize([&](TObject*) { ++minimised; });
  const TNotifyEvent saved = Application->OnMinimize;
  Application->OnMinimize = onMinimize.Delegate();
  ScopeExit restore([saved] { Application->OnMinimize = saved; });
  // A minimise command runs Application->OnMinimize once and leaves the preview window itself not
  // iconic.
  win::SendMessage(window.Form()->Handle(), win::WM_SYSCOMMAND, win::SC_MINIMIZE, 0);
  EXPECT_EQ(minimised, 1);
  EXPECT_FALSE(win::IsIconic(window.Form()->Handle()));

  // The program activated while its main window is minimised: the main
  // window comes back and the preview is the active window.
  TForm main(nullptr);
  // A main window is shown, installed as the application's main form for the rest of the test, and
  // minimised.
  main.Show();
  TWinControl* savedMain = Application->MainForm();
  Application->SetMainForm(&main);
  ScopeExit restoreMain([savedMain] { Application->SetMainForm(savedMain); });
  win::ShowWindow(main.Handle(), win::SW_MINIMIZE);
  ASSERT_TRUE(win::IsIconic(main.Handle()));
  // An activation message with wParam 1 restores the minimised main window and leaves the preview
  // as the active window.
  win::SendMessage(window.Form()->Handle(), win::WM_ACTIVATEAPP, 1, 0);
  EXPECT_FALSE(win::IsIconic(main.Handle()));
  EXPECT_EQ(win::GetActiveWindow(), window.Form()->Handle());
}

}  // namespace
