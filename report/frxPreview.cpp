/*
 * Shows prepared report pages in a workspace beside an optional outline tree, with a message panel
 * for long operations. The workspace's page list is rebuilt from PreviewPages whenever the pages
 * or the zoom mode change. PageNo_ (1-based, 0 only when there are no pages) and Zoom_ decide what
 * the workspace scrolls to and how it scales. Commands that alter or reload pages bracket their
 * work with Lock and Unlock, falling back to UnlockQuietly when they throw, and Running_ turns
 * them away while a report prepares. Preparation calls BeginPreparing, then PagePrepared for each
 * page, then EndPreparing, which lays out whatever is still missing and rebuilds the outline.
 */
#include "report/frxPreview.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/UpdateBracket.h"
#include "platform/win/Input.h"
#include "report/ReportStartup.h"
#include "report/frxBands.h"
#include "report/frxCustomExportFilter.h"
#include "report/frxDMPClass.h"
#include "report/frxForms.h"
#include "report/frxPageSettingsForm.h"
#include "report/frxPages.h"
#include "report/frxPreviewForm.h"
#include "report/frxPreviewPages.h"
#include "report/frxRegistries.h"
#include "report/frxRes.h"
#include "report/frxSearchDialog.h"
#include "report/frxView.h"

using namespace win;

VXN_IMPLEMENT_CLASS(TfrxPreview, TfrxCustomPreview)
VXN_PUBLISH(TfrxPreview) {
  using C = TfrxPreview;
  P.Property("Align", &C::Align, &C::SetAlign).Default(alNone);
  P.Property("BackColor", &C::BackColor, &C::SetBackColor).Default(static_cast<TColor>(8421504));
  P.Property("FrameColor", &C::FrameColor, &C::SetFrameColor).Default(clBlack);
  P.Property("OutlineVisible", &C::OutlineVisible, &C::SetOutlineVisible).NoDefault();
  P.Property("OutlineWidth", &C::OutlineWidth, &C::SetOutlineWidth).NoDefault();
  P.Property("PopupMenu", &C::PopupMenu, &C::SetPopupMenu);
  P.Event("OnClick", static_cast<TNotifyEvent C::*>(&C::OnClick));
  P.Event("OnPageChanged", &C::OnPageChanged);
}

void RegisterPreviewClasses() { RegisterClasses({TfrxPreview::StaticClass()}); }

namespace {

// Millimetres to report pixels.
constexpr double kMillimetre = 3.77953;

// An outline node keeps its page index + 1 in the low 20 bits and half its
// position above them.
constexpr uintptr_t kPageBits = 20;
// With 20 bits the stored page number can reach 1,048,575, which is page index 1,048,574; half the
// position takes the remaining high bits.
constexpr uintptr_t kPageMask = (uintptr_t{1} << kPageBits) - 1;

// Packs both values into the node's data pointer. Example: page index 2 and top 101 give page 3
// and half 50, so the pointer holds 3 | (50 << 20); OutlineClick reads back page 3 and top 100, so
// the odd unit is lost. A negative top is stored as 0.
void* PackOutlineData(Integer PageIndex, Integer Top) {
  const uintptr_t page = static_cast<uintptr_t>(PageIndex + 1) & kPageMask;
  const uintptr_t half = static_cast<uintptr_t>(std::max<Integer>(Top, 0) / 2);
  return reinterpret_cast<void*>(page | (half << kPageBits));
}

// SetZoom and UpdateZoom both pass their zoom through here, keeping it between frxMinZoom and
// frxMaxZoom.
double ClampZoom(double Zoom) { return std::clamp(Zoom, frxMinZoom, frxMaxZoom); }

}  // namespace

// The outline tree and the splitter start hidden until SetOutlineVisible shows them. The message
// panel's 260 by 75 size matches the size ShowMessage centres, and its cancel button starts
// hidden; HideMessage hides it again.
TfrxPreview::TfrxPreview(TComponent* AOwner) : TfrxCustomPreview(AOwner) {
  SetBounds(0, 0, 100, 100);
  OutlineTree_ = new TTreeView(this);
  OutlineTree_->SetParent(this);
  OutlineTree_->SetAlign(alLeft);
  OutlineTree_->SetWidth(120);
  OutlineTree_->SetReadOnly(true);
  OutlineTree_->SetHideSelection(false);
  OutlineTree_->OnClick = TNotifyEvent(this, &TfrxPreview::OutlineClick);
  OutlineTree_->SetVisible(false);

  Splitter_ = new TSplitter(this);
  Splitter_->SetParent(this);
  Splitter_->SetAlign(alLeft);
  // The splitter is placed one pixel past the tree's width, so that when both are shown it sits to
  // the right of the tree.
  Splitter_->SetLeft(OutlineTree_->Width() + 1);
  Splitter_->SetWidth(2);
  Splitter_->SetMinSize(1);
  Splitter_->SetVisible(false);

  // The workspace fills the client area that the left-aligned tree and splitter leave.
  Workspace_ = new TfrxPreviewWorkspace(this, this);
  Workspace_->SetParent(this);
  Workspace_->SetAlign(alClient);

  MessagePanel_ = new TPanel(this);
  MessagePanel_->SetVisible(false);
  MessagePanel_->SetParent(this);
  MessagePanel_->SetBounds(0, 0, 260, 75);
  MessageLabel_ = new TLabel(this);
  MessageLabel_->SetParent(MessagePanel_);
  MessageLabel_->SetAutoSize(false);
  MessageLabel_->SetAlignment(taCenter);
  MessageLabel_->SetBounds(4, 20, 255, 20);
  CancelButton_ = new TButton(this);
  CancelButton_->SetParent(MessagePanel_);
  CancelButton_->SetBounds(92, 44, 75, 25);
  CancelButton_->SetCaption(frxResources()->Lookup("clCancel"));
  CancelButton_->SetVisible(false);
  CancelButton_->OnClick = TNotifyEvent(this, &TfrxPreview::CancelButtonClick);
  // The preview starts with the hand tool, which also sets the workspace cursor.
  SetTool(frxHandTool);
}

TfrxPreview::~TfrxPreview() {
  // The preview detaches itself only when the report still points at it, so a report that has
  // moved on to another preview keeps that one.
  if (Report && Report->Preview() == this) Report->SetPreview(nullptr);
}

void TfrxPreview::CreateParams(TCreateParams& Params) {
  TfrxCustomPreview::CreateParams(Params);
  // Child windows are excluded from the preview's own painting, so the workspace and the panels
  // are not painted over.
  Params.Style |= WS_CLIPCHILDREN;
}

void TfrxPreview::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // Asking for arrow keys keeps them from being taken as dialog navigation, so they reach
    // KeyDown and the workspace. Background erasing is reported as done without drawing anything.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS; return;
    case WM_ERASEBKGND: Message.Result = 1; return;
  }
  TfrxCustomPreview::WndProc(Message);
}

void TfrxPreview::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxCustomPreview::Notification(AComponent, Operation);
  // Clear returns early while a report is preparing, and in that case the page list is left as it
  // was.
  if (Operation == opRemove && AComponent && AComponent == Report) {
    // The pages go with their report: forget both, then empty the view.
    Report = nullptr;
    PreviewPages = nullptr;
    Clear();
  }
}

void TfrxPreview::SetBackColor(TColor Value) {
  BackColor_ = Value;
  Workspace_->Invalidate();
}

void TfrxPreview::SetFrameColor(TColor Value) {
  FrameColor_ = Value;
  Workspace_->Invalidate();
}

bool TfrxPreview::OutlineVisible() const { return OutlineTree_->Visible(); }

void TfrxPreview::SetOutlineVisible(bool Value) {
  // The splitter stays right of the tree.
  Splitter_->SetLeft(OutlineTree_->Left() + OutlineTree_->Width() + 1);
  OutlineTree_->SetVisible(Value);
  Splitter_->SetVisible(Value);
}

Integer TfrxPreview::OutlineWidth() const { return OutlineTree_->Width(); }

void TfrxPreview::SetOutlineWidth(Integer Value) { OutlineTree_->SetWidth(Value); }

// Returns null when the owner is not a preview form, so the callers that update the form's buttons
// and texts check for null first.
TfrxPreviewForm* TfrxPreview::PreviewForm() const { return dynamic_cast<TfrxPreviewForm*>(Owner()); }

// Without a report there are no options, so HasButton is false for every button and none of
// KeyDown's shortcuts run.
TfrxPreviewOptions* TfrxPreview::Options() const { return Report ? Report->PreviewOptions() : nullptr; }

bool TfrxPreview::HasButton(TfrxPreviewButton Button) const {
  TfrxPreviewOptions* options = Options();
  return options && options->Buttons.Contains(Button);
}

void TfrxPreview::SetFocus() {
  // Focus goes to the workspace whenever it can take it, so keys reach the workspace directly.
  if (Workspace_->CanFocus())
    Workspace_->SetFocus();
  else
    TfrxCustomPreview::SetFocus();
}

// ---------------------------------------------------------------------------
// Pages

Integer TfrxPreview::PageCount() { return PreviewPages ? PreviewPages->PageCount() : 0; }

// Clamps to 1..PageCount; with no pages the second test brings any value down to 0, which is how
// Clear ends at page 0. It scrolls and raises OnPageChanged even when the number is unchanged.
void TfrxPreview::SetPageNo(Integer Value) {
  if (Value < 1) Value = 1;
  if (Value > PageCount()) Value = PageCount();
  PageNo_ = Value;
  Workspace_->ScrollToPage(PageNo_);
  PageChanged();
}

void TfrxPreview::PageChanged() { OnPageChanged(this, PageNo_); }

void TfrxPreview::FirstPage() { SetPageNo(1); }
void TfrxPreview::PriorPage() { SetPageNo(PageNo_ - 1); }
void TfrxPreview::NextPage() { SetPageNo(PageNo_ + 1); }
void TfrxPreview::LastPage() { SetPageNo(PageCount()); }

// PageN is 1-based. Top is measured in report units from the page's top margin, so the margin is
// added before scaling. Example: a 10 mm margin, Top 100 and zoom 1.5 give round((100 + 37.7953) *
// 1.5) = 207 pixels below the sheet's top. A Top of 0 goes to the sheet itself, and subtracting 10
// keeps a strip above the target in view.
void TfrxPreview::SetPosition(Integer PageN, Integer Top) {
  if (PageN > PageCount()) PageN = PageCount();
  Integer offset = 0;
  if (Top != 0 && PreviewPages) {
    const TfrxReportPage* page = PreviewPages->GetPage(PageN > 0 ? PageN - 1 : 0);
    const double margin = page ? page->TopMargin * kMillimetre : 0;
    offset = static_cast<Integer>(Round((Top + margin) * Zoom_));
  }
  const TRect sheet = Workspace_->PageList()->GetPageBounds(PageN - 1, Workspace_->ClientWidth(), Zoom_);
  Workspace_->SetVertPosition(sheet.Top + offset - 10);
}

// Rebuilding the sheets turns find-next off until Find runs again. Many-pages mode uses two
// columns and every other mode uses one; each prepared page adds a sheet of its own size.
void TfrxPreview::UpdatePages() {
  FindNextEnabled_ = false;
  Workspace_->ForgetCachedPage();
  TfrxPageList* list = Workspace_->PageList();
  list->SetColumns(ZoomMode_ == zmManyPages ? 2 : 1);
  for (Integer i = 0; i < PageCount(); ++i) {
    const TPoint size = PreviewPages->GetPageSize(i);
    list->AddSheet(size.X, size.Y);
  }
}

// ---------------------------------------------------------------------------
// Zoom and tools

void TfrxPreview::SetZoom(double Value) {
  // Leaving many-pages mode first rebuilds the page list with one column before the new zoom is
  // applied.
  if (ZoomMode_ == zmManyPages) SetZoomMode(zmDefault);
  // Mended: at most 1,000 % too, so that sheet positions stay in range.
  Zoom_ = ClampZoom(Value);
  // A zoom set by value always ends in the default mode, where UpdateZoom keeps Zoom_ instead of
  // fitting it.
  ZoomMode_ = zmDefault;
  UpdateZoom();
}

// The page list is rebuilt because its column count follows the mode.
void TfrxPreview::SetZoomMode(TfrxZoomMode Value) {
  ZoomMode_ = Value;
  UpdatePages();
  UpdateZoom();
}

void TfrxPreview::UpdateZoom() {
  // Does nothing while the preview is locked, so commands that change pages fit the zoom once, in
  // Unlock. The zoom is fitted to the size of the current page.
  if (Locked_ || PageCount() == 0) return;
  const TPoint size = PreviewPages->GetPageSize(PageNo_ > 0 ? PageNo_ - 1 : 0);
  const double w = size.X, h = size.Y;
  bool position = false;
  switch (ZoomMode_) {
    // Whole page divides the client height less 20 by the page height; for example, an 820-pixel
    // workspace and a 1,123-unit page give about 0.71. Page width uses the full width less 52.
    // Many pages fits two pages side by side in the client width less 32.
    case zmWholePage:
      if (h > 0) Zoom_ = (Workspace_->ClientHeight() - 20) / h;
      position = true;
      break;
    case zmPageWidth:
      if (w > 0) Zoom_ = (Workspace_->Width() - 52) / w;
      break;
    case zmManyPages:
      if (w > 0) Zoom_ = (Workspace_->ClientWidth() - 32) / (2 * w);
      position = true;
      break;
    case zmDefault: break;
  }
  // Mended: a fitted zoom of a small window stays positive and a large one
  // bounded, as every other zoom.
  Zoom_ = ClampZoom(Zoom_);
  // The ranges first, so that the position is not cut by the old ones.
  Workspace_->UpdateScrollBars();
  // Only whole-page and many-pages modes jump to the top of the current sheet; page width keeps
  // the scroll position.
  if (position) SetPosition(PageNo_, 0);
  Workspace_->Invalidate();
  // The form's zoom text follows each fit that gets this far.
  if (TfrxPreviewForm* form = PreviewForm()) form->ShowZoomText();
}

void TfrxPreview::SetTool(Integer Value) {
  Tool_ = Value;
  // Any value other than the hand or zoom tool gets the default cursor. ToolCursor keeps the
  // choice on the workspace, and the cursor is also set at once.
  const TCursor cursor = Value == frxHandTool ? TCursor(crHand) : Value == frxZoomTool ? TCursor(crZoom) : crDefault;
  Workspace_->ToolCursor = cursor;
  Workspace_->SetCursor(cursor);
}

void TfrxPreview::MouseWheelScroll(Integer Delta, bool Horizontal, bool Zoom) {
  if (Delta == 0) return;
  const Integer sign = Delta > 0 ? 1 : -1;
  if (Zoom) {
    SetZoom(std::max(Zoom_ + sign / 10.0, 0.3));
  } else if (Horizontal) {
    Workspace_->SetHorzPosition(Workspace_->HorzPosition() - sign * 20);
  } else {
    Workspace_->SetVertPosition(Workspace_->VertPosition() - sign * 20);
  }
}

void TfrxPreview::Resize() {
  TfrxCustomPreview::Resize();
  // The zoom is refitted on resize only when there are pages, because the fitted modes depend on
  // the workspace size.
  if (PageCount() > 0) UpdateZoom();
}

void TfrxPreview::KeyDown(Word& Key, TShiftState Shift) {
  // The workspace handles the key first; the shortcuts then run only for commands whose buttons
  // the report's preview options enable.
  Workspace_->WorkspaceKey(Key, Shift);
  const bool ctrl = Shift.Contains(ssCtrl);
  if (Key == VK_F3 && HasButton(pbFind)) FindNextMatch();
  if (ctrl && Key == 'P' && HasButton(pbPrint)) Print();
  if (ctrl && Key == 'S' && HasButton(pbSave)) SaveReport();
  if (ctrl && Key == 'F' && HasButton(pbFind)) Find();
}

// ---------------------------------------------------------------------------
// Commands

// Mended: the preview is unlocked after a command in the normal path, where
// a page-changed handler that the new zoom reaches and that raises gets to
// the caller; a command that fails unlocks it quietly.
void TfrxPreview::Print() {
  // Does nothing while a report prepares. On success, Unlock hides the message, takes the page in
  // view as the current page and refits the zoom.
  if (Running_) return;
  {
    ScopeExit failed([this] { UnlockQuietly(); });
    // Nothing to print without pages (the print button is off then too).
    if (PageCount() > 0) PreviewPages->PrintPages();
    failed.Dismiss();
  }
  Unlock();
}

// A null filter or a running preparation returns at once. Without a page set nothing is exported,
// but Unlock still runs.
void TfrxPreview::Export(TfrxCustomExportFilter* Filter) {
  if (Running_ || !Filter) return;
  {
    ScopeExit failed([this] { UnlockQuietly(); });
    if (PreviewPages) {
      // When several registered filters match, the last one found is used.
      TfrxCustomExportFilter* filter = Filter;
      // A character-printer report exports its text through the character
      // printer's own filter when one is registered.
      if (Report && Report->DotMatrixReport && Filter->ClassName() == "TfrxTextExport" && frxExportFilters())
        for (Integer i = 0; i < frxExportFilters()->Count(); ++i)
          if (TfrxCustomExportFilter* f = frxExportFilters()->Items(i)->Filter;
              f && f->ClassName() == "TfrxDotMatrixExport")
            filter = f;
      PreviewPages->Export(filter);
    }
    failed.Dismiss();
  }
  Unlock();
}

void TfrxPreview::SaveReport() {
  if (Running_) return;
  // Whatever name the dialog returns, the file is saved with the .fp3 extension. The workspace
  // repaints before the save starts.
  TSaveDialog dialog(nullptr);
  dialog.SetFilter(frxResources()->Lookup("clFP3files") + " (*.fp3)|*.fp3");
  if (!dialog.Execute()) return;
  Workspace_->Repaint();
  SaveReportTo(ChangeFileExt(dialog.FileName(), ".fp3"));
}

void TfrxPreview::SaveReportTo(const std::string& FileName) {
  if (Running_ || !PreviewPages) return;
  // The lock keeps UpdateZoom from running while the pages are written. ShowMessage puts up the
  // saving text, which Unlock or UnlockQuietly hides.
  Lock();
  {
    ScopeExit failed([this] { UnlockQuietly(); });
    ShowMessage(frxResources()->Lookup("clSaving"));
    PreviewPages->SaveToFile(FileName);
    failed.Dismiss();
  }
  Unlock();
}

void TfrxPreview::OpenReport() {
  if (Running_) return;
  TOpenDialog dialog(nullptr);
  // The read-only box is hidden and the dialog's other options are kept.
  dialog.SetOptions(dialog.Options() + ofHideReadOnly);
  dialog.SetFilter(frxResources()->Lookup("clFP3files") + " (*.fp3)|*.fp3");
  if (!dialog.Execute()) return;
  Workspace_->Repaint();
  OpenReportFrom(dialog.FileName());
}

void TfrxPreview::OpenReportFrom(const std::string& FileName) {
  // Loading happens only into an existing page set; with none, nothing happens.
  if (Running_ || !PreviewPages) return;
  Lock();
  {
    // A load that fails leaves the page list up to date, without the
    // outline's and the page's notices.
    ScopeExit failed([this] {
      UpdatePages();
      UnlockQuietly();
    });
    ShowMessage(frxResources()->Lookup("clLoading"));
    PreviewPages->LoadFromFile(FileName, false);
    // After loading, the outline's visibility returns to the preview options' setting.
    if (TfrxPreviewOptions* options = Options()) SetOutlineVisible(options->OutlineVisible);
    failed.Dismiss();
  }
  // On success the outline and the page list are rebuilt, the preview is unlocked and page 1 is
  // shown, in that order, so SetPageNo clamps against the loaded page count.
  UpdateOutline();
  UpdatePages();
  Unlock();
  SetPageNo(1);
}

void TfrxPreview::Find() {
  TfrxSearchDialog dialog(nullptr);
  // Only a confirmed dialog starts a search, with the text and case setting copied into the
  // workspace's find state. The search starts at page index 0 when the top box is ticked,
  // otherwise at the current page's index. Find-next is enabled however the dialog closes.
  if (frxShowModal(&dialog) == mrOk) {
    TfrxFindState& find = Workspace_->Find();
    find.Text = dialog.TextE->GetText();
    find.CaseSensitive = dialog.CaseCB->Checked();
    find.LastRecord = -1;
    Workspace_->SearchPage = dialog.TopCB->Checked() ? 0 : std::max<Integer>(PageNo_ - 1, 0);
    Workspace_->FindText();
  }
  FindNextEnabled_ = true;
}

void TfrxPreview::FindNextMatch() {
  // F3 does nothing until Find has run since the last UpdatePages or Init.
  if (FindNextEnabled_) Workspace_->FindText();
}

void TfrxPreview::PageSetup() {
  // The settings form edits the page in view itself. Its values are then either copied to every
  // report page or written back into the page set at the current index.
  if (Running_ || PageCount() == 0 || !Report) return;
  TfrxReportPage* page = PreviewPages->GetPage(PageNo_ - 1);
  if (!page) return;
  TfrxPageSettingsForm form(nullptr);
  form.EditedPage = page;
  form.Report = Report;
  if (form.Execute() != mrOk) return;
  if (form.ApplyToAll()) {
    for (TfrxComponent* c : Report->Objects()) {
      auto* target = dynamic_cast<TfrxReportPage*>(c);
      if (!target) continue;
      // Orientation comes first so that SetPaperSize, which turns the paper table's size for
      // landscape, sees the new orientation. Width and height make the paper custom, and writing
      // the paper code last restores a standard code.
      target->SetOrientation(page->Orientation());
      target->SetPaperWidth(page->PaperWidth());
      target->SetPaperHeight(page->PaperHeight());
      target->SetPaperSize(page->PaperSize());
      target->LeftMargin = page->LeftMargin;
      target->RightMargin = page->RightMargin;
      target->TopMargin = page->TopMargin;
      target->BottomMargin = page->BottomMargin;
    }
    // Preparing again refills this preview.
    Report->PrepareReportPages(true);
  } else {
    Lock();
    {
      ScopeExit failed([this] { UnlockQuietly(); });
      // The edited page is written back at its index, and the sheets are rebuilt so a changed size
      // shows.
      PreviewPages->ReplacePage(PageNo_ - 1, page);
      UpdatePages();
      failed.Dismiss();
    }
    Unlock();
  }
}

void TfrxPreview::InsertPage() {
  if (Running_ || PageCount() == 0) return;
  // Inserts an empty page at the current page's index, rebuilds the sheets and refits the zoom.
  // SetPageNo with the same number scrolls there and raises OnPageChanged.
  PreviewPages->InsertEmptyPage(PageNo_ - 1);
  UpdatePages();
  UpdateZoom();
  SetPageNo(PageNo_);
}

void TfrxPreview::DeletePage() {
  if (Running_ || PageCount() == 0) return;
  PreviewPages->DeletePage(PageNo_ - 1);
  // Mended: the page number moves back only when it lies beyond the pages
  // left, so deleting a middle page shows the page that followed it.
  if (PageNo_ > PageCount()) SetPageNo(PageNo_ - 1);
  // The sheets are rebuilt after the page number is settled, and OnPageChanged then reports the
  // page now shown.
  UpdatePages();
  PageChanged();
  UpdateZoom();
}

void TfrxPreview::EditPage() {
  if (Running_ || PageCount() == 0 || !Report) return;
  TfrxReportPage* prepared = PreviewPages->GetPage(PageNo_ - 1);
  if (!prepared) return;
  // A page of the same kind for a report of its own, holding a copy of the
  // prepared page with its objects straight on it, unbound from data.
  TfrxReport temporary(nullptr);
  TfrxReportPage* page =
      dynamic_cast<TfrxDMPPage*>(prepared) ? new TfrxDMPPage(&temporary) : new TfrxReportPage(&temporary);
  page->CloneFrom(prepared);
  std::vector<TfrxComponent*> objects = page->AllObjects();
  std::vector<TfrxComponent*> bands;
  // Every nested object is visited. Views lose their data field and dataset, and bottom or client
  // alignment is removed. Anything not placed directly on the page moves onto it at its absolute
  // position; for example, a memo at top 20 on a band at top 100 lands at top 120.
  for (TfrxComponent* object : objects) {
    if (dynamic_cast<TfrxBand*>(object)) {
      bands.push_back(object);
      continue;
    }
    if (auto* view = dynamic_cast<TfrxView*>(object)) {
      view->DataField.clear();
      view->SetDataSet(nullptr);
      if (view->Align == baBottom || view->Align == baClient) view->Align = baNone;
    }
    if (object->Parent() != page) {
      const double left = object->AbsLeft(), top = object->AbsTop();
      object->SetParent(page);
      object->SetLeft(left);
      object->SetTop(top);
    }
  }
  // Bands are deleted only after the loop, once every object on them has moved to the page, so no
  // band is deleted while objects still to be visited sit on it.
  for (TfrxComponent* band : bands) delete band;
  // When the designer returns false, the prepared page is left unchanged.
  if (!temporary.OpenDesignerForPreview()) return;
  Lock();
  {
    ScopeExit failed([this] { UnlockQuietly(); });
    // The edited copy replaces the prepared page at the current index.
    PreviewPages->ReplacePage(PageNo_ - 1, page);
    UpdatePages();
    failed.Dismiss();
  }
  Unlock();
}

void TfrxPreview::ShowTemplate() {
  auto* pages = dynamic_cast<TfrxPreviewPages*>(PreviewPages);
  if (!pages) return;
  // The designer shows the pages the prepared pages were made from; it
  // works on copies, so the prepared pages keep theirs whatever it does.
  TfrxReport temporary(nullptr);
  // Only report pages among the source pages are copied; other source pages are skipped.
  for (const auto& source : pages->SourcePages())
    if (auto* sourcePage = dynamic_cast<TfrxReportPage*>(source.get())) {
      TfrxReportPage* copy =
          dynamic_cast<TfrxDMPPage*>(sourcePage) ? new TfrxDMPPage(&temporary) : new TfrxReportPage(&temporary);
      copy->CloneFrom(sourcePage);
    }
  // The copies belong to the temporary report and go with it when this method returns.
  temporary.OpenDesigner();
}

void TfrxPreview::Clear() {
  // Clear is refused while a report prepares, so BeginPreparing calls it before setting Running_.
  if (Running_) return;
  Lock();
  if (PreviewPages) PreviewPages->Clear();
  UpdatePages();
  Unlock();
  UpdateOutline();
  // Unlock has set page 1, and SetPageNo(0) then ends at 0 because no pages are left; the scroll
  // ranges are zeroed after that.
  SetPageNo(0);
  Workspace_->SetHorzRange(0);
  Workspace_->SetVertRange(0);
}

void TfrxPreview::Cancel() {
  // Only raises the report's terminated flag; preparation itself is not interrupted here.
  if (Report) Report->SetTerminated(true);
}

void TfrxPreview::CancelButtonClick(TObject*) { Cancel(); }

void TfrxPreview::ShowMessage(const std::string& Text) {
  // The panel is centred across and placed a third of the way down; for example, an 800 by 600
  // preview puts it at 270, 175. Repaint draws it at once, so the text is on screen before the
  // caller goes on.
  MessagePanel_->SetBounds((Width() - 260) / 2, (Height() - 75) / 3, 260, 75);
  MessageLabel_->SetCaption(Text);
  MessagePanel_->SetVisible(true);
  MessagePanel_->BringToFront();
  MessagePanel_->Repaint();
}

void TfrxPreview::HideMessage() {
  MessagePanel_->SetVisible(false);
  CancelButton_->SetVisible(false);
}

// ---------------------------------------------------------------------------
// Outline

void TfrxPreview::UpdateOutline() {
  // Rebuilds the tree from the page set's outline, which is walked by moving its current level:
  // LevelRoot starts at the top, EnterItem descends into item i and LevelUp returns, so Count and
  // GetItem refer to the level being walked. Each node keeps its page and position packed by
  // PackOutlineData.
  TTreeNodes* nodes = OutlineTree_->Items();
  // Mended: the update ends after the outline is built, not in a clean-up
  // step, so a handler it runs reaches the caller.
  InUpdate(*nodes, [&] {
    nodes->Clear();
    // With no page set, or no outline, the tree is left empty.
    if (!PreviewPages || !PreviewPages->Outline()) return;
    TfrxCustomOutline* outline = PreviewPages->Outline();
    outline->LevelRoot();
    std::function<void(TTreeNode*)> addLevel = [&](TTreeNode* Parent) {
      for (Integer i = 0; i < outline->Count(); ++i) {
        std::string text;
        Integer page = 0, top = 0;
        outline->GetItem(i, text, page, top);
        TTreeNode* node = nodes->AddChildObject(Parent, text, PackOutlineData(page, top));
        outline->EnterItem(i);
        addLevel(node);
        outline->LevelUp();
      }
    };
    addLevel(nullptr);
    TfrxPreviewOptions* options = Options();
    if (options && options->OutlineExpand) OutlineTree_->FullExpand();
    // Scrolls the tree back to its first node.
    if (TTreeNode* first = nodes->GetFirstNode()) OutlineTree_->SetTopItem(first);
  });
}

// Unpacks the node's data: the low bits give the 1-based page that SetPosition expects, and the
// high bits give half the position, which is doubled back.
void TfrxPreview::OutlineClick(TObject*) {
  TTreeNode* node = OutlineTree_->Selected();
  if (!node) return;
  const auto data = reinterpret_cast<uintptr_t>(node->Data());
  SetPosition(static_cast<Integer>(data & kPageMask), static_cast<Integer>((data >> kPageBits) * 2));
  SetFocus();
}

// ---------------------------------------------------------------------------
// Life cycle

void TfrxPreview::Init() {
  // Resets the search and applies the preview options when a report supplies them. It then builds
  // the sheets, fits the zoom, fills the outline and shows page 1.
  TfrxFindState& find = Workspace_->Find();
  find = TfrxFindState{};
  Workspace_->SearchPage = 0;
  FindNextEnabled_ = false;
  if (TfrxPreviewOptions* options = Options()) {
    Workspace_->DoubleBuffered = options->DoubleBuffered;
    SetOutlineVisible(options->OutlineVisible);
    SetOutlineWidth(options->OutlineWidth);
  }
  UpdatePages();
  UpdateZoom();
  UpdateOutline();
  FirstPage();
}

void TfrxPreview::Lock() { Locked_ = true; }

// Ends a lock by hiding the message and the cancel button. It takes the page now in view, which
// the workspace counts from 0, as the page number, or 1 when there are no pages, then refits and
// repaints.
void TfrxPreview::Unlock() {
  HideMessage();
  Locked_ = false;
  // Mended: the page number is the page in view (without scrolling), not
  // page 1 whatever is shown, so that moving on after printing or saving
  // goes on from the page the person sees.
  if (PageCount() > 0)
    PageNo_ = std::max<Integer>(Workspace_->PageInView() + 1, 1);
  else
    PageNo_ = 1;
  UpdateZoom();
  Workspace_->Repaint();
}

// Runs when a command throws. It hides the message, clamps the page number into 1..max(PageCount,
// 1) and only invalidates the workspace, without refitting or scrolling.
void TfrxPreview::UnlockQuietly() {
  HideMessage();
  Locked_ = false;
  PageNo_ = std::clamp<Integer>(PageNo_, 1, std::max<Integer>(PageCount(), 1));
  Workspace_->Invalidate();
}

void TfrxPreview::BeginPreparing() {
  // Clear runs first, while Running_ is still false, because it refuses to run during preparation;
  // the form then updates its buttons.
  Clear();
  Running_ = true;
  if (TfrxPreviewForm* form = PreviewForm()) form->UpdateButtons();
}

void TfrxPreview::PagePrepared(Integer PageIndex) {
  // Sheets are added page by page only during the engine's final pass. Pages from earlier passes
  // are not laid out here, and EndPreparing lays them out.
  TfrxCustomEngine* engine = PreviewPages ? PreviewPages->Engine : nullptr;
  if (engine && engine->FinalPass && PreviewPages) {
    const TPoint size = PreviewPages->GetPageSize(PageIndex);
    Workspace_->PageList()->AddSheet(size.X, size.Y);
  }
  TfrxPreviewForm* form = PreviewForm();
  // The first page clears the outline, shows page 1, fits the zoom, sets the cancel caption and
  // starts the clock.
  if (PageIndex == 0) {
    OutlineTree_->Items()->Clear();
    SetPageNo(1);
    UpdateZoom();
    if (form) form->CancelB->SetCaption(frxResources()->Lookup("clCancel"));
    PreparingStart_ = GetTickCount64();
  } else if (PageIndex == 1) {
    // The time the first page took decides how often the view refreshes.
    const UInt64 took = GetTickCount64() - PreparingStart_;
    // A quick first page means more pages pass between refreshes: 4 ms or less refreshes every
    // 50th page, over 9 ms every 5th, and otherwise every 20th. For example, 7 ms gives 20, so
    // page indices 20, 40 and 60 refresh.
    RefreshInterval_ = took <= 4 ? 50 : took > 9 ? 5 : 20;
    SetPageNo(1);
    UpdateZoom();
  } else if (RefreshInterval_ > 0 && PageIndex % RefreshInterval_ == 0) {
    PageChanged();
    Workspace_->UpdateScrollBars();
  }
  // Pending messages are processed after each page, so the view repaints and the cancel button can
  // be clicked during preparation.
  Application->ProcessMessages();
}

void TfrxPreview::EndPreparing() {
  // Running_ is cleared first, so the calls below and the buttons updated last see preparation as
  // finished.
  Running_ = false;
  // Mended: pages that reached the view without being laid out (a report
  // stopped in its first pass) are laid out now, so the desk shows what the
  // page count says.
  if (Workspace_->PageList()->Count() != PageCount()) UpdatePages();
  PageChanged();
  Workspace_->UpdateScrollBars();
  UpdateZoom();
  UpdateOutline();
  if (TfrxPreviewForm* form = PreviewForm()) {
    // The cancel button becomes a close button, and the second status panel, when there is one, is
    // emptied.
    form->CancelB->SetCaption(frxResources()->Lookup("clClose"));
    if (form->StatusBar->Panels()->Count() > 1) form->StatusBar->Panels()->Items(1)->SetText("");
    form->UpdateButtons();
  }
}
