/*
 * Implements the preview window that wraps a TfrxPreview control. It binds the form file's
 * toolbar, status bar and menus by name, shapes them from the report's preview options, and passes
 * each button, key and wheel event to the matching preview command. Loaded must run first: it
 * fetches the parts and creates the preview. Init then calls ApplyOptions, which sets which
 * buttons show, fills the export menu from the registered filters, copies the toolbar into the
 * right-click menu and enables the buttons. Page changes come back through OnPageChanged into
 * ShowPageText. While a report prepares, closing is refused and Escape cancels instead.
 */
#include "report/frxPreviewForm.h"

#include <algorithm>

#include "platform/forms/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Input.h"
#include "platform/win/NonClient.h"
#include "platform/win/Windows.h"
#include "report/frxCustomExportFilter.h"
#include "report/frxForms.h"
#include "report/frxPrinter.h"
#include "report/frxRegistries.h"
#include "report/frxReportOptions.h"
#include "report/frxRes.h"
#include "report/frxUtils.h"

using namespace win;

VXN_IMPLEMENT_CREATABLE_CLASS(TfrxPreviewForm, TfrxCustomPreviewForm)
VXN_PUBLISH(TfrxPreviewForm) {
  using C = TfrxPreviewForm;
  // Each handler is published under the name the form file uses for it, so the file's event
  // references bind to these methods; renaming one on either side leaves the event unbound.
  P.Handler("FormKeyDown", &C::FormKeyDown);
  P.Handler("FormMouseWheel", &C::FormMouseWheel);
  P.Handler("FormCloseQuery", &C::FormCloseQuery);
  P.Handler("PrintBClick", &C::PrintBClick);
  P.Handler("OpenBClick", &C::OpenBClick);
  P.Handler("SaveBClick", &C::SaveBClick);
  P.Handler("ExportBClick", &C::ExportBClick);
  P.Handler("PdfBClick", &C::PdfBClick);
  P.Handler("EmailBClick", &C::EmailBClick);
  P.Handler("FindBClick", &C::FindBClick);
  P.Handler("ZoomWholePageBClick", &C::ZoomWholePageBClick);
  P.Handler("ZoomPageWidthBClick", &C::ZoomPageWidthBClick);
  P.Handler("Zoom100BClick", &C::Zoom100BClick);
  P.Handler("Zoom50BClick", &C::Zoom50BClick);
  P.Handler("ZoomCBClick", &C::ZoomCBClick);
  P.Handler("ZoomCBKeyDown", &C::ZoomCBKeyDown);
  P.Handler("FullScreenBtnClick", &C::FullScreenBtnClick);
  P.Handler("PageSettingsBClick", &C::PageSettingsBClick);
  P.Handler("OutlineBClick", &C::OutlineBClick);
  P.Handler("ToolBClick", &C::ToolBClick);
  P.Handler("NewPageBClick", &C::NewPageBClick);
  P.Handler("DelPageBClick", &C::DelPageBClick);
  P.Handler("DesignerBClick", &C::DesignerBClick);
  P.Handler("DesignerBMouseUp", &C::DesignerBMouseUp);
  P.Handler("FirstBClick", &C::FirstBClick);
  P.Handler("PriorBClick", &C::PriorBClick);
  P.Handler("NextBClick", &C::NextBClick);
  P.Handler("LastBClick", &C::LastBClick);
  P.Handler("PageEKeyDown", &C::PageEKeyDown);
  P.Handler("PageEKeyPress", &C::PageEKeyPress);
  P.Handler("CancelBClick", &C::CancelBClick);
  P.Handler("Showtemplate1Click", &C::Showtemplate1Click);
}

// Registering the class lets the window be created by its class name.
void RegisterPreviewFormClasses() { RegisterClasses({TfrxPreviewForm::StaticClass()}); }

namespace {

// The filter classes the window knows by name.
constexpr const char* kPdfExport = "TfrxPDFExport";
// These are compared with each filter's ClassName() in ApplyOptions. The PDF and mail filters are
// also kept for the quick buttons, and the dot-matrix filter is left out of the export menu.
constexpr const char* kMailExport = "TfrxMailExport";
constexpr const char* kDotMatrixExport = "TfrxDotMatrixExport";

}  // namespace

TfrxPreviewForm::TfrxPreviewForm(TComponent* AOwner) : TfrxCustomPreviewForm(AOwner) { AfterConstruction(); }

TfrxPreviewForm::~TfrxPreviewForm() = default;

// Two windows under one owner cannot share a name, so a numeric suffix is tried until the name is
// free. For example, "PreviewForm" taken gives "PreviewForm_1", and if that is taken too,
// "PreviewForm_2". Each try builds on NewName, so suffixes never pile up. Without an owner, or
// with an empty name, the name is used as given.
void TfrxPreviewForm::SetName(const std::string& NewName) {
  // Several previews may be open at once, each read from the one form file.
  std::string name = NewName;
  TComponent* owner = Owner();
  for (Integer n = 1; owner && !name.empty(); ++n) {
    TComponent* other = owner->FindComponent(name);
    if (!other || other == this) break;
    name = NewName + "_" + IntToStr(n);
  }
  TfrxCustomPreviewForm::SetName(name);
}

void TfrxPreviewForm::Loaded() {
  TfrxCustomPreviewForm::Loaded();
  // The base Loaded has read the form file, so every part can now be looked up by name. The fields
  // stay as fetched for the window's lifetime.
  ToolBar = frxFormPart<TToolBar>(this, "ToolBar");
  PrintB = frxFormPart<TToolButton>(this, "PrintB");
  OpenB = frxFormPart<TToolButton>(this, "OpenB");
  SaveB = frxFormPart<TToolButton>(this, "SaveB");
  ExportB = frxFormPart<TToolButton>(this, "ExportB");
  PdfB = frxFormPart<TToolButton>(this, "PdfB");
  EmailB = frxFormPart<TToolButton>(this, "EmailB");
  FindB = frxFormPart<TToolButton>(this, "FindB");
  Sep1 = frxFormPart<TToolButton>(this, "Sep1");
  ZoomWholePageB = frxFormPart<TToolButton>(this, "ZoomWholePageB");
  ZoomPageWidthB = frxFormPart<TToolButton>(this, "ZoomPageWidthB");
  Zoom100B = frxFormPart<TToolButton>(this, "Zoom100B");
  Zoom50B = frxFormPart<TToolButton>(this, "Zoom50B");
  Sep3 = frxFormPart<TfrxTBPanel>(this, "Sep3");
  ZoomCB = frxFormPart<TfrxComboBox>(this, "ZoomCB");
  FullScreenBtn = frxFormPart<TToolButton>(this, "FullScreenBtn");
  Sep2 = frxFormPart<TToolButton>(this, "Sep2");
  PageSettingsB = frxFormPart<TToolButton>(this, "PageSettingsB");
  OutlineB = frxFormPart<TToolButton>(this, "OutlineB");
  Sep5 = frxFormPart<TToolButton>(this, "Sep5");
  HandToolB = frxFormPart<TToolButton>(this, "HandToolB");
  ZoomToolB = frxFormPart<TToolButton>(this, "ZoomToolB");
  Sep7 = frxFormPart<TToolButton>(this, "Sep7");
  NewPageB = frxFormPart<TToolButton>(this, "NewPageB");
  DelPageB = frxFormPart<TToolButton>(this, "DelPageB");
  DesignerB = frxFormPart<TToolButton>(this, "DesignerB");
  Sep6 = frxFormPart<TToolButton>(this, "Sep6");
  FirstB = frxFormPart<TToolButton>(this, "FirstB");
  PriorB = frxFormPart<TToolButton>(this, "PriorB");
  Sep4 = frxFormPart<TfrxTBPanel>(this, "Sep4");
  PageE = frxFormPart<TEdit>(this, "PageE");
  NextB = frxFormPart<TToolButton>(this, "NextB");
  LastB = frxFormPart<TToolButton>(this, "LastB");
  frTBPanel1 = frxFormPart<TfrxTBPanel>(this, "frTBPanel1");
  CancelB = frxFormPart<TSpeedButton>(this, "CancelB");
  StatusBar = frxFormPart<TStatusBar>(this, "StatusBar");
  ExportPopup = frxFormPart<TPopupMenu>(this, "ExportPopup");
  HiddenMenu = frxFormPart<TPopupMenu>(this, "HiddenMenu");
  Showtemplate1 = frxFormPart<TMenuItem>(this, "Showtemplate1");
  RightMenu = frxFormPart<TPopupMenu>(this, "RightMenu");

  SetCaption(frxGet(100));
  struct Text {
    TControl* Control;
    Integer Caption;
    Integer Hint;
  };
  // A caption of 0 keeps the caption from the form file, so only the hint comes from the
  // resources.
  for (const Text& t : {Text{PrintB, 101, 102}, Text{OpenB, 103, 104}, Text{SaveB, 105, 106},
                        Text{ExportB, 107, 108}, Text{PdfB, 0, 151}, Text{EmailB, 0, 152}, Text{FindB, 109, 110},
                        Text{ZoomWholePageB, 111, 112}, Text{ZoomPageWidthB, 113, 114}, Text{Zoom100B, 115, 116},
                        Text{Zoom50B, 117, 118}, Text{ZoomCB, 0, 119}, Text{FullScreenBtn, 0, 150},
                        Text{PageSettingsB, 120, 121}, Text{OutlineB, 122, 123}, Text{HandToolB, 124, 125},
                        Text{ZoomToolB, 126, 127}, Text{NewPageB, 128, 129}, Text{DelPageB, 130, 131},
                        Text{DesignerB, 132, 133}, Text{FirstB, 134, 135}, Text{PriorB, 136, 137},
                        Text{PageE, 0, 142}, Text{NextB, 138, 139}, Text{LastB, 140, 141}}) {
    if (t.Caption) t.Control->SetCaption(frxGet(t.Caption));
    t.Control->SetHint(frxGet(t.Hint));
  }
  CancelB->SetCaption(frxGet(2));
  Showtemplate1->SetCaption("Show template");
  // The order here fixes the indexes ZoomCBClick relies on: the six percentages take 0 to 5, page
  // width takes 6 and whole page takes 7.
  for (const char* item : {"25%", "50%", "75%", "100%", "150%", "200%"}) ZoomCB->Items()->Add(item);
  ZoomCB->Items()->Add(frxResources()->Lookup("zmPageWidth"));
  ZoomCB->Items()->Add(frxResources()->Lookup("zmWholePage"));
  ToolBar->SetImages(frxResources()->GetPreviewButtonImages());

  // The preview is created only here, and every handler below reaches it through Preview_. Its
  // page notices drive the status bar and the page box.
  Preview_ = new TfrxPreview(this);
  Preview_->SetParent(this);
  Preview_->SetAlign(alClient);
  Preview_->OnPageChanged = TfrxPageChangedEvent(this, &TfrxPreviewForm::ShowPageText);
  SetActiveControl(Preview_);
}

void TfrxPreviewForm::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxCustomPreviewForm::Notification(AComponent, Operation);
  // Once the preview is destroyed the pointer is dropped. FormCloseQuery and ShowZoomText check it
  // for null.
  if (Operation == opRemove && AComponent == Preview_) Preview_ = nullptr;
}

void TfrxPreviewForm::Init() { ApplyOptions(); }

// ---------------------------------------------------------------------------
// Options

void TfrxPreviewForm::DropSeparator(TToolButton*& Separator) {
  // Freeing a separator nulls the field, so a later call for the same separator does nothing.
  if (!Separator) return;
  Separator->Free();
  Separator = nullptr;
}

void TfrxPreviewForm::ApplyOptions() {
  TfrxReport* report = Preview_->Report;
  // Without a report the toolbar keeps the state read from the form file.
  if (!report) return;
  TfrxPreviewOptions* options = report->PreviewOptions();
  if (options->Maximized) SetWindowState(wsMaximized);
  if (options->MDIChild) SetFormStyle(fsMDIChild);
  Preview_->SetOutlineVisible(options->OutlineVisible);
  Preview_->SetOutlineWidth(options->OutlineWidth);
  Preview_->SetZoom(options->Zoom);
  Preview_->SetZoomMode(options->ZoomMode);

  NewPageB->SetEnabled(options->AllowEdit);
  DelPageB->SetEnabled(options->AllowEdit);
  DesignerB->SetEnabled(options->AllowEdit);

  const TfrxPreviewButtons buttons = options->Buttons;
  // A group of controls shows only when its button flag is in the options' set.
  auto show = [&](TfrxPreviewButton Button, std::initializer_list<TControl*> Controls) {
    for (TControl* c : Controls) c->SetVisible(buttons.Contains(Button));
  };
  show(pbPrint, {PrintB});
  show(pbLoad, {OpenB});
  show(pbSave, {SaveB});
  show(pbExport, {ExportB});
  show(pbFind, {FindB});
  show(pbZoom, {ZoomWholePageB, ZoomPageWidthB, Zoom100B, Zoom50B, Sep3, FullScreenBtn});
  show(pbPageSetup, {PageSettingsB});
  show(pbOutline, {OutlineB});
  show(pbTools, {HandToolB, ZoomToolB});
  show(pbEdit, {NewPageB, DelPageB});
  show(pbNavigator, {FirstB, PriorB, Sep4, NextB, LastB});
  // No designer is registered with this engine.
  DesignerB->SetVisible(false);
  if (!buttons.Contains(pbZoom)) DropSeparator(Sep1);
  if (!buttons.Contains(pbTools)) DropSeparator(Sep5);
  if (!buttons.Contains(pbEdit)) DropSeparator(Sep7);
  if (!buttons.Contains(pbNavigator)) DropSeparator(Sep6);
  // This test reads the visibility set just above, so it must stay after the show calls.
  if (!OutlineB->Visible() && !PageSettingsB->Visible()) DropSeparator(Sep2);
  OutlineB->SetDown(Preview_->OutlineVisible());
  PdfB->SetVisible(false);
  EmailB->SetVisible(false);

  // Captions are measured with the toolbar's own font on an off-screen bitmap.
  if (options->ShowCaptions) {
    // Buttons grow to hold their captions under the images.
    TBitmap measure;
    measure.Canvas()->Font()->Assign(ToolBar->Font());
    // The width becomes the largest of the default width and each visible caption plus 8. For
    // example, a default of 23 and a 40-pixel caption give 48. The height grows by one line of
    // text, with "Wg" covering both the rise and the drop of letters.
    Integer widest = ToolBar->ButtonWidth();
    for (Integer i = 0; i < ToolBar->ButtonCount(); ++i) {
      TToolButton* b = ToolBar->Buttons(i);
      if (b->Style() != tbsSeparator && b->Visible())
        widest = std::max<Integer>(widest, measure.Canvas()->TextWidth(b->Caption()) + 8);
    }
    ToolBar->SetButtonWidth(widest);
    ToolBar->SetButtonHeight(ToolBar->ButtonHeight() + measure.Canvas()->TextHeight("Wg") + 2);
    ToolBar->SetHeight(ToolBar->ButtonHeight() + 4);
  }
  ToolBar->SetShowCaptions(options->ShowCaptions);

  // The export filters.
  TfrxExportFilterCollection* filters = frxExportFilters();
  const Integer count = filters ? filters->Count() : 0;
  bool others = false;
  for (Integer i = 0; i < count; ++i) {
    TfrxCustomExportFilter* filter = filters->Items(i)->Filter;
    if (!filter || filter->ClassName() == kDotMatrixExport) continue;
    others = true;
    auto* item = new TMenuItem(ExportPopup);
    item->SetCaption(filter->GetDescription() + "...");
    // The tag holds the filter's index in the collection, which ExportItemClick uses to look the
    // filter up again. The tag is copied along when MirrorToolBar rebuilds the menu.
    item->Tag = i;
    item->OnClick = TNotifyEvent(this, &TfrxPreviewForm::ExportItemClick);
    ExportPopup->Items()->Add(item);
    if (filter->ClassName() == kPdfExport) {
      PdfFilter_ = filter;
      // The quick PDF and e-mail buttons appear only when their filter is registered and
      // pbExportQuick is set. Otherwise they stay hidden, as set above.
      PdfB->SetVisible(buttons.Contains(pbExportQuick));
    }
    if (filter->ClassName() == kMailExport) {
      MailFilter_ = filter;
      EmailB->SetVisible(buttons.Contains(pbExportQuick));
    }
  }
  // With no filter other than dot matrix, the export button is hidden.
  if (!others) ExportB->SetVisible(false);

  if (!report->ReportOptions()->Name.empty()) SetCaption(report->ReportOptions()->Name);
  Preview_->Init();
  // The mirror runs after every visibility change, because it copies only visible buttons.
  MirrorToolBar();
  UpdateButtons();
}

void TfrxPreviewForm::MirrorToolBar() {
  RightMenu->Items()->Clear();
  RightMenu->SetImages(ToolBar->Images());
  Integer separators = 0;
  // Only buttons before the second separator are copied, and the first separator becomes a menu
  // line. Separators freed by DropSeparator no longer count, so hiding a group moves the point
  // where the menu stops.
  for (Integer i = 0; i < ToolBar->ButtonCount() && separators < 2; ++i) {
    TToolButton* button = ToolBar->Buttons(i);
    if (button->Style() == tbsSeparator) {
      if (++separators == 1) {
        auto* line = new TMenuItem(RightMenu);
        line->SetCaption("-");
        RightMenu->Items()->Add(line);
      }
      continue;
    }
    // Check buttons, hidden buttons and buttons without a hint are skipped. The hint serves as the
    // item's caption.
    if (button->Style() == tbsCheck || !button->Visible() || button->GetHint().empty()) continue;
    auto* item = new TMenuItem(RightMenu);
    item->SetCaption(button->GetHint());
    item->SetImageIndex(button->ImageIndex());
    item->OnClick = button->OnClick;
    RightMenu->Items()->Add(item);
    // A dropdown becomes a submenu. Each item keeps its Tag and OnClick, so an export entry chosen
    // here reaches the same filter as one chosen from the toolbar.
    if (auto* menu = dynamic_cast<TPopupMenu*>(button->DropdownMenu())) {
      for (Integer k = 0; k < menu->Items()->Count(); ++k) {
        TMenuItem* source = menu->Items()->Items(k);
        auto* sub = new TMenuItem(RightMenu);
        sub->SetCaption(source->Caption());
        sub->Tag = source->Tag;
        sub->OnClick = source->OnClick;
        item->Add(sub);
      }
    }
  }
  SetPopupMenu(RightMenu);
}

void TfrxPreviewForm::UpdateButtons() {
  // File and find commands need finished pages. The edit commands also need AllowEdit, and both
  // are off while a report prepares.
  const bool pages = !Preview_->Running() && Preview_->PageCount() > 0;
  TfrxReport* report = Preview_->Report;
  const bool edit = !Preview_->Running() && report && report->PreviewOptions()->AllowEdit;
  auto enable = [](TToolButton* Button, bool Value) {
    // A button that goes off is let go too.
    if (!Value && Button->Enabled()) Button->SetDown(false);
    Button->SetEnabled(Value);
  };
  for (TToolButton* b : {PrintB, OpenB, SaveB, ExportB, PdfB, EmailB, FindB, PageSettingsB}) enable(b, pages);
  for (TToolButton* b : {NewPageB, DelPageB, DesignerB}) enable(b, edit);
}

// ---------------------------------------------------------------------------
// Status texts

void TfrxPreviewForm::ShowPageText(TfrxPreview*, Integer PageNo) {
  // With no status panels the method returns before PageE is updated as well.
  if (!StatusBar || StatusBar->Panels()->Count() == 0) return;
  TfrxCustomEngine* engine = Preview_->PreviewPages ? Preview_->PreviewPages->Engine : nullptr;
  // During a first pass only the running page count is shown, because the final count is not known
  // yet.
  if (Preview_->Running() && engine && !engine->FinalPass)
    StatusBar->Panels()->Items(0)->SetText(frxResources()->Lookup("clFirstPass") + " " +
                                           IntToStr(Preview_->PageCount()));
  else
    StatusBar->Panels()->Items(0)->SetText(Format(frxResources()->Lookup("clPageOf"), {PageNo, Preview_->PageCount()}));
  PageE->SetText(IntToStr(PageNo));
}

void TfrxPreviewForm::SetStatusText(const std::string& Text) {
  // The text goes to the second panel, and processing messages lets it paint during long work.
  if (StatusBar->Panels()->Count() > 1) StatusBar->Panels()->Items(1)->SetText(Text);
  Application->ProcessMessages();
}

void TfrxPreviewForm::ShowZoomText() {
  if (!ZoomCB || !Preview_) return;
  // The zoom is rounded to a whole percent: 0.754 shows as "75%".
  ZoomCB->SetText(IntToStr(static_cast<Integer>(Round(Preview_->Zoom() * 100))) + "%");
}

void TfrxPreviewForm::ToggleFullScreen() {
  if (!FullScreen_) {
    StatusBar->SetVisible(false);
    ToolBar->SetVisible(false);
    // The border and window state are saved before being changed, so leaving full screen returns
    // to exactly the earlier state.
    SavedBorderStyle_ = BorderStyle();
    SavedWindowState_ = WindowState();
    SetBorderStyle(bsNone);
    SetWindowState(wsMaximized);
    FullScreen_ = true;
  } else {
    SetBorderStyle(SavedBorderStyle_);
    SetWindowState(SavedWindowState_);
    ToolBar->SetVisible(true);
    StatusBar->SetVisible(true);
    FullScreen_ = false;
  }
}

// ---------------------------------------------------------------------------
// Window behaviour

void TfrxPreviewForm::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // This message is posted by ZoomCBClick.
    case WM_FRX_SHOWZOOM:
      ShowZoomText();
      return;
    case WM_SYSCOMMAND:
      // Minimising a window of its own minimises the whole program.
      if ((Message.WParam & 0xFFF0) == SC_MINIMIZE && FormStyle() != fsMDIChild) {
        Application->Minimize();
        Message.Result = 0;
        return;
      }
      break;
    case WM_ACTIVATEAPP:
      // The base handles activation first. Then, if the program was minimised, it is restored and
      // this window is brought forward.
      TfrxCustomPreviewForm::WndProc(Message);
      if (Message.WParam && Application->MainForm() && Application->MainForm()->HandleAllocated() &&
          IsIconic(Application->MainForm()->Handle())) {
        Application->Restore();
        if (HandleAllocated()) SetActiveWindow(Handle());
      }
      return;
  }
  TfrxCustomPreviewForm::WndProc(Message);
}

// Closing is refused while a report prepares. Escape cancels the preparing instead.
void TfrxPreviewForm::FormCloseQuery(TObject*, bool& CanClose) { CanClose = !Preview_ || !Preview_->Running(); }

void TfrxPreviewForm::DoClose(TCloseAction& Action) {
  TfrxCustomPreviewForm::DoClose(Action);
  // Set after the base call, so FreeOnClose overrides whatever action the base chose.
  if (FreeOnClose) Action = caFree;
}

void TfrxPreviewForm::FormKeyDown(TObject*, Word& Key, TShiftState) {
  // Escape cancels the preparing, or closes the window when nothing is preparing.
  if (Key == VK_ESCAPE) CancelBClick(this);
  if (Key == VK_F11) ToggleFullScreen();
  if (Key == VK_F1) frxResources()->ShowHelp(this);
}

void TfrxPreviewForm::FormMouseWheel(TObject*, TShiftState Shift, Integer WheelDelta, TPoint, bool& Handled) {
  // With Ctrl held the wheel zooms; otherwise it scrolls. Marking the event handled stops the
  // default scrolling.
  Preview_->MouseWheelScroll(WheelDelta, false, Shift.Contains(ssCtrl));
  Handled = true;
}

// ---------------------------------------------------------------------------
// Commands

void TfrxPreviewForm::PrintBClick(TObject*) {
  if (frxPrinterList()->HasPhysicalPrinters())
    Preview_->Print();
  else
    ErrorBox(frxResources()->Lookup("clNoPrinters"));
  // The window is enabled again once printing or the error box returns.
  if (HandleAllocated()) EnableWindow(Handle(), TRUE);
}

void TfrxPreviewForm::OpenBClick(TObject*) { Preview_->OpenReport(); }
void TfrxPreviewForm::SaveBClick(TObject*) { Preview_->SaveReport(); }

void TfrxPreviewForm::ExportBClick(TObject*) {
  // The popup opens at the button's lower-left corner, just below it.
  const TPoint p = ExportB->ClientToScreen({0, ExportB->Height()});
  ExportPopup->SetPopupComponent(ExportB);
  ExportPopup->Popup(p.X, p.Y);
}

void TfrxPreviewForm::ExportItemClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  TfrxExportFilterCollection* filters = frxExportFilters();
  // The tag is checked against the present collection before indexing, and an unknown sender does
  // nothing.
  if (!item || !filters || item->Tag < 0 || item->Tag >= filters->Count()) return;
  Preview_->Export(filters->Items(item->Tag)->Filter);
  if (HandleAllocated()) EnableWindow(Handle(), TRUE);
}

void TfrxPreviewForm::PdfBClick(TObject*) { Preview_->Export(PdfFilter_); }
void TfrxPreviewForm::EmailBClick(TObject*) { Preview_->Export(MailFilter_); }
void TfrxPreviewForm::FindBClick(TObject*) { Preview_->Find(); }

void TfrxPreviewForm::ZoomWholePageBClick(TObject*) {
  Preview_->SetZoomMode(zmWholePage);
  ShowZoomText();
}

void TfrxPreviewForm::ZoomPageWidthBClick(TObject*) {
  Preview_->SetZoomMode(zmPageWidth);
  ShowZoomText();
}

void TfrxPreviewForm::Zoom100BClick(TObject*) {
  Preview_->SetZoom(1.0);
  ShowZoomText();
}

void TfrxPreviewForm::Zoom50BClick(TObject*) {
  Preview_->SetZoomMode(zmManyPages);
  ShowZoomText();
}

// Focus goes to the preview first. Items 6 and 7 select the page-width and whole-page modes. Any
// other text is read as a percentage: "150%" becomes "150", then 1.5, and " 75 %" becomes 0.75.
// Empty text leaves the zoom unchanged.
void TfrxPreviewForm::ZoomCBClick(TObject*) {
  Preview_->SetFocus();
  const Integer index = ZoomCB->ItemIndex();
  if (index == 6) {
    ZoomPageWidthBClick(this);
  } else if (index == 7) {
    ZoomWholePageBClick(this);
  } else {
    std::string text = ZoomCB->GetText();
    if (const size_t percent = text.find('%'); percent != std::string::npos) text[percent] = ' ';
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    if (!text.empty()) Preview_->SetZoom(ParseReportFloat(text) / 100);
  }
  // The box shows the zoom set once the box is done with its own change.
  if (HandleAllocated()) PostMessage(Handle(), WM_FRX_SHOWZOOM, 0, 0);
}

void TfrxPreviewForm::ZoomCBKeyDown(TObject*, Word& Key, TShiftState) {
  // Enter applies text typed into the box, the same as picking an item.
  if (Key == VK_RETURN) ZoomCBClick(this);
}

void TfrxPreviewForm::FullScreenBtnClick(TObject*) { ToggleFullScreen(); }
void TfrxPreviewForm::PageSettingsBClick(TObject*) { Preview_->PageSetup(); }

void TfrxPreviewForm::OutlineBClick(TObject*) {
  Preview_->SetOutlineVisible(OutlineB->Down());
  // Showing or hiding the outline changes the workspace width, so the page-width and whole-page
  // modes must be worked out again.
  Preview_->UpdateZoom();
}

// Both tool buttons share this handler; the one left down picks the tool.
void TfrxPreviewForm::ToolBClick(TObject*) {
  if (HandToolB->Down()) Preview_->SetTool(frxHandTool);
  if (ZoomToolB->Down()) Preview_->SetTool(frxZoomTool);
}

void TfrxPreviewForm::NewPageBClick(TObject*) { Preview_->InsertPage(); }
void TfrxPreviewForm::DelPageBClick(TObject*) { Preview_->DeletePage(); }
void TfrxPreviewForm::DesignerBClick(TObject*) { Preview_->EditPage(); }

void TfrxPreviewForm::DesignerBMouseUp(TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y) {
  // Only a right click opens the hidden menu, which holds the show-template item.
  if (Button != mbRight) return;
  const TPoint p = DesignerB->ClientToScreen({X, Y});
  HiddenMenu->Popup(p.X, p.Y);
}

void TfrxPreviewForm::FirstBClick(TObject*) { Preview_->FirstPage(); }
void TfrxPreviewForm::PriorBClick(TObject*) { Preview_->PriorPage(); }
void TfrxPreviewForm::NextBClick(TObject*) { Preview_->NextPage(); }
void TfrxPreviewForm::LastBClick(TObject*) { Preview_->LastPage(); }

void TfrxPreviewForm::PageEKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key != VK_RETURN) return;
  // SetPageNo clamps the number to 1 .. PageCount, so 99 in a ten-page report shows page 10.
  Preview_->SetPageNo(StrToInt(PageE->GetText()));
  Preview_->SetFocus();
}

void TfrxPreviewForm::PageEKeyPress(TObject*, char32_t& Key) {
  // Digits only; editing keys pass.
  if (Key >= U' ' && (Key < U'0' || Key > U'9')) Key = 0;
}

void TfrxPreviewForm::CancelBClick(TObject*) {
  // The one button stops a preparing report, or closes the window when nothing prepares.
  if (Preview_->Running())
    Preview_->Cancel();
  else
    Close();
}

void TfrxPreviewForm::Showtemplate1Click(TObject*) { Preview_->ShowTemplate(); }
