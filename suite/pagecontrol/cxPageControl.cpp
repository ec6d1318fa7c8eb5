/*
 * Implements tab sheets and a page control in which each sheet is linked to one tab of the base
 * tab list, and FPages is kept in the same order as the tabs so that a page index is also a tab
 * index. A tab selection flows TabChanged → SyncActivePage → SetActivePage → ChangeActivePage,
 * which asks OnPageChanging, moves focus, and shows the new page and hides the old;
 * SelectActivePagesTab then re-syncs TabIndex under a silent level. Sheets join through
 * SetParent/MoveToPageControl → InsertPage and leave through RemovePage, which picks the next
 * active page before erasing. Docking wraps each docked client in a new sheet, which is deleted
 * again on undock.
 */
#include "suite/pagecontrol/cxPageControl.h"

#include <algorithm>

#include "platform/forms/CustomForms.h"
#include "platform/forms/Docking.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiRegions.h"
#include "platform/win/GdiScopes.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/Windows.h"
#include "suite/foundation/cxGraphics.h"
#include "suite/foundation/dxThemeManager.h"
#include "suite/foundation/dxUxTheme.h"
#include "suite/pagecontrol/cxPCPainter.h"
#include "suite/pagecontrol/cxTabs.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TcxTabSheet, TCustomControl)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxPageControl, TcxCustomTabControl)

namespace {

// Takes the rejected value and the last valid index, count - 1.
constexpr const char* SPageIndexError = "%d is an invalid PageIndex value.  PageIndex must be between 0 and %d";

// Adds one silent level to a tab control for the length of a scope.
class SilentScope {
 public:
  // BeginSilent(true) and BeginSilent(false) are paired in the constructor and destructor, so the
  // level is dropped even when the scope is left by an exception. Copying is deleted so that one
  // scope never ends the level twice.
  explicit SilentScope(TcxCustomTabControl* AControl) : control_(AControl) { control_->BeginSilent(true); }
  ~SilentScope() { control_->BeginSilent(false); }
  SilentScope(const SilentScope&) = delete;
  SilentScope& operator=(const SilentScope&) = delete;

 private:
  TcxCustomTabControl* control_;
};

// The walk starts at AControl itself, so a control counts as inside itself; a null AControl gives
// false.
bool IsInside(TControl* AControl, TWinControl* AContainer) {
  for (TControl* c = AControl; c; c = c->Parent())
    if (c == AContainer) return true;
  return false;
}

}  // namespace

// Position, size and Visible are not stored because the page control aligns and shows sheets.
// PageIndex is not stored either, since the sheet order is rebuilt as pages are read
// (SetChildOrder).
VXN_PUBLISH(TcxTabSheet) {
  P.Property("BorderWidth", &TcxTabSheet::BorderWidth, &TcxTabSheet::SetBorderWidth).Default(0);
  P.Property("Highlighted", &TcxTabSheet::Highlighted, &TcxTabSheet::SetHighlighted).Default(0);
  P.Property("ImageIndex", &TcxTabSheet::ImageIndex, &TcxTabSheet::SetImageIndex).Default(-1);
  P.Property("TabVisible", &TcxTabSheet::TabVisible, &TcxTabSheet::SetTabVisible).Default(1);
  P.Property("PageIndex", &TcxTabSheet::PageIndex, &TcxTabSheet::SetPageIndex).Stored(false);
  P.Redeclare("Left").Stored(false);
  P.Redeclare("Top").Stored(false);
  P.Redeclare("Width").Stored(false);
  P.Redeclare("Height").Stored(false);
  P.Redeclare("Visible").Stored(false);
  P.Redeclare("ParentColor").Default(1);
  P.Event("OnHide", &TcxTabSheet::OnHide);
  P.Event("OnShow", &TcxTabSheet::OnShow);
}

// The platform's dock events, published here (the members are the base's).
VXN_PUBLISH(TcxPageControl) {
  P.Property("ActivePage", &TcxPageControl::ActivePage, &TcxPageControl::SetActivePage);
  P.Property("Focusable", &TcxPageControl::Focusable, &TcxPageControl::SetFocusable).Default(1);
  P.Property("DockSite", &TcxPageControl::DockSite, &TcxPageControl::SetDockSite).Default(0);
  P.Event("OnPageChanging", &TcxPageControl::OnPageChanging);
  // The casts pick each member's declared event type so the registration gets the platform's dock
  // event signatures.
  P.Event("OnDockDrop", static_cast<TDockDropEvent TcxPageControl::*>(&TcxPageControl::OnDockDrop));
  P.Event("OnDockOver", static_cast<TDockOverEvent TcxPageControl::*>(&TcxPageControl::OnDockOver));
  P.Event("OnEndDock", static_cast<TEndDragEvent TcxPageControl::*>(&TcxPageControl::OnEndDock));
  P.Event("OnGetSiteInfo", static_cast<TGetSiteInfoEvent TcxPageControl::*>(&TcxPageControl::OnGetSiteInfo));
  P.Event("OnStartDock", static_cast<TStartDockEvent TcxPageControl::*>(&TcxPageControl::OnStartDock));
  P.Event("OnUnDock", static_cast<TUnDockEvent TcxPageControl::*>(&TcxPageControl::OnUnDock));
}

// TcxTabSheet ---------------------------------------------------------------------

TcxTabSheet::TcxTabSheet(TComponent* AOwner) : TCustomControl(AOwner) {
  // A sheet fills the page control's client area, accepts child controls, starts hidden until it
  // becomes active, and is never a tab stop.
  SetAlign(alClient);
  ControlStyle += csAcceptsControls;
  ControlStyle += csNoDesignVisible;
  SetVisible(false);
  SetParentColor(true);
  SetTabStop(false);
}

// FUndockPage is cleared first so that DoRemoveDockClient never acts on a sheet already being
// destroyed. RemovePage then drops the sheet's tab and picks another active page.
TcxTabSheet::~TcxTabSheet() {
  if (!FPageControl) return;
  if (FPageControl->FUndockPage == this) FPageControl->FUndockPage = nullptr;
  FPageControl->RemovePage(this);
}

// Negative widths are ignored. Realign re-runs AdjustClientRect so that children move inward by
// the new width.
void TcxTabSheet::SetBorderWidth(Integer Value) {
  if (Value < 0 || Value == FBorderWidth) return;
  FBorderWidth = Value;
  Realign();
  Invalidate();
}

// Each of these setters goes through SyncTab, which copies all of the sheet's tab properties into
// its tab, not only the one that changed.
void TcxTabSheet::SetHighlighted(bool Value) {
  if (Value == FHighlighted) return;
  FHighlighted = Value;
  SyncTab();
}

void TcxTabSheet::SetImageIndex(Integer Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  SyncTab();
}

void TcxTabSheet::SetTabVisible(bool Value) {
  if (Value == FTabVisible) return;
  FTabVisible = Value;
  SyncTab();
}

// Returns -1 while unattached; otherwise it is the position in FPages, which equals the tab index.
Integer TcxTabSheet::PageIndex() const { return FPageControl ? FPageControl->IndexOfPage(this) : -1; }

// The upper bound is checked first. With 3 pages, a value of 5 throws the PageIndex message naming
// 2, and -1 throws the list index message. An unattached sheet ignores the call.
void TcxTabSheet::SetPageIndex(Integer Value) {
  if (!FPageControl) return;
  const Integer count = FPageControl->PageCount();
  if (Value > count - 1) throw EListError(Format(SPageIndexError, {Value, count - 1}));
  if (Value < 0) throw EListError(Format(SListIndexError, {Value}));
  FPageControl->MovePage(PageIndex(), Value);
}

Integer TcxTabSheet::TabVisibleIndex() const { return FTab ? FTab->VisibleIndex() : -1; }

// FAttaching makes the overridden SetParent pass straight to the base instead of re-entering
// MoveToPageControl. ScopeExit resets the flag even if the base throws.
void TcxTabSheet::AttachToPageControl(TcxPageControl* APageControl) {
  FPageControl = APageControl;
  FAttaching = true;
  ScopeExit done([this] { FAttaching = false; });
  TCustomControl::SetParent(APageControl);
}

// This is the mirror of AttachToPageControl: the sheet is unlinked first, and then unparented
// without triggering MoveToPageControl again.
void TcxTabSheet::Detach() {
  FPageControl = nullptr;
  FAttaching = true;
  ScopeExit done([this] { FAttaching = false; });
  TCustomControl::SetParent(nullptr);
}

// The sheet leaves its old control before joining the new one. The first sheet added to a control
// that is not loading and has no active page becomes active.
void TcxTabSheet::MoveToPageControl(TcxPageControl* APageControl) {
  if (APageControl == FPageControl) return;
  if (FPageControl) FPageControl->RemovePage(this);
  if (!APageControl) return;
  APageControl->InsertPage(this);
  if (!APageControl->IsLoading() && !APageControl->ActivePage()) APageControl->SetActivePage(this);
}

void TcxTabSheet::SyncTab() {
  if (FPageControl) FPageControl->UpdateTab(this);
}

// A parent that is not a page control aborts silently. During attach/detach or streaming the
// parent is set directly, and a streamed sheet joins later in ReadState. Otherwise membership
// moves, which comes back here with FAttaching set.
void TcxTabSheet::SetParent(TWinControl* AParent) {
  auto* pageControl = dynamic_cast<TcxPageControl*>(AParent);
  if (AParent && !pageControl) Abort();
  if (FAttaching || ComponentState().Contains(csLoading)) {
    TCustomControl::SetParent(AParent);
    return;
  }
  MoveToPageControl(pageControl);
}

// While loading, SetParent only set the parent, so the registration with the page control happens
// here once the state is read.
void TcxTabSheet::ReadState(TReader& Reader) {
  TCustomControl::ReadState(Reader);
  if (auto* pageControl = dynamic_cast<TcxPageControl*>(Parent())) MoveToPageControl(pageControl);
}

// Dropping the redraw-on-resize class styles keeps the whole sheet from being repainted on every
// size change.
void TcxTabSheet::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.WindowClassStyle &= ~(win::CS_HREDRAW | win::CS_VREDRAW);
}

// Children keep FBorderWidth pixels off each edge; for example, a width of 4 turns a client rect
// of 0,0,200,100 into 4,4,196,96.
void TcxTabSheet::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  Rect = {Rect.Left + FBorderWidth, Rect.Top + FBorderWidth, Rect.Right - FBorderWidth,
          Rect.Bottom - FBorderWidth};
}

// Non-client painting is taken over only under native painting. After a move or resize the sheet
// is invalidated, because its background is drawn relative to its position in the page area.
void TcxTabSheet::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_NCPAINT:
      if (FPageControl && FPageControl->Painter()->IsNativePainting()) {
        PaintNonClient();
        return;
      }
      break;
    case win::WM_WINDOWPOSCHANGED:
      TCustomControl::Dispatch(Message);
      Invalidate();
      return;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

// The border the page's children keep off is drawn with the themed pane.
void TcxTabSheet::PaintNonClient() {
  // The window DC covers the whole window, so clipping out the inner rect leaves only the border
  // band to paint. SavedDc is declared after the release guard, so the DC state is restored before
  // the DC is released.
  if (!HandleAllocated()) return;
  const win::HDC dc = win::GetWindowDC(Handle());
  if (!dc) return;
  ScopeExit release([this, dc] { win::ReleaseDC(Handle(), dc); });
  win::SavedDc saved(dc);
  win::ExcludeClipRect(dc, FBorderWidth, FBorderWidth, Width() - FBorderWidth, Height() - FBorderWidth);
  DrawThemedBackground(dc);
}

bool TcxTabSheet::PaintsThemedBackground() {
  return FPageControl && FPageControl->Painter()->IsNativePainting();
}

// The page area rect is widened by 2 on each side and shifted into the sheet's own coordinates, so
// the pane drawn here lines up with the page control's pane.
void TcxTabSheet::DrawThemedBackground(win::HDC DC) {
  TRect r = FPageControl->Painter()->PageAreaRect();
  r = {r.Left - 2 - Left(), r.Top - 2 - Top(), r.Right + 2 - Left(), r.Bottom + 2 - Top()};
  UxDrawThemeBackground(OpenThemeByIndex(ThemeClassTab), DC, 9, 0, r);
}

// Result is set to 1 before any branch, reporting the background as erased. For non-native
// painting the page control's canvas is borrowed: the DC origin is shifted by the sheet's
// position, the canvas is locked, and it is given this DC. The guards unwind in reverse: the old
// handle returns, the canvas unlocks, and the origin is restored.
void TcxTabSheet::WMEraseBkgnd(TMessage& Message) {
  const win::HDC dc = reinterpret_cast<win::HDC>(Message.WParam);
  Message.Result = 1;
  if (!FPageControl) {
    TCustomControl::WMEraseBkgnd(Message);
    return;
  }
  if (FPageControl->Painter()->IsNativePainting()) {
    DrawThemedBackground(dc);
    return;
  }
  win::POINT origin;
  win::OffsetWindowOrgEx(dc, Left(), Top(), &origin);
  ScopeExit restoreOrigin([dc, origin] { win::SetWindowOrgEx(dc, origin.x, origin.y, nullptr); });
  TcxCanvas* canvas = FPageControl->Canvas();
  canvas->Canvas->Lock();
  ScopeExit unlock([canvas] { canvas->Canvas->Unlock(); });
  const win::HDC previous = canvas->Canvas->HandleAllocated() ? canvas->Canvas->Handle() : nullptr;
  canvas->Canvas->SetHandle(dc);
  ScopeExit detach([canvas, previous] { canvas->Canvas->SetHandle(previous); });
  FPageControl->Painter()->DrawPageBackground();
}

void TcxTabSheet::CMEnabledChanged(TMessage& Message) {
  TCustomControl::CMEnabledChanged(Message);
  SyncTab();
}

void TcxTabSheet::CMTextChanged(TMessage& Message) {
  TCustomControl::CMTextChanged(Message);
  SyncTab();
}

// A colour change re-lays out the tab. A non-zero border is repainted through the frame because it
// lies in the non-client area.
void TcxTabSheet::CMColorChanged(TMessage& Message) {
  TCustomControl::CMColorChanged(Message);
  if (FTab) FTab->Changed(tckLayout);
  if (FBorderWidth != 0 && HandleAllocated())
    win::RedrawWindow(Handle(), nullptr, nullptr, win::RDW_FRAME | win::RDW_INVALIDATE);
}

// Exceptions from OnShow or OnHide go to the application handler so they never leave the message;
// without Application they are dropped.
void TcxTabSheet::CMShowingChanged(TMessage& Message) {
  TCustomControl::CMShowingChanged(Message);
  try {
    if (Showing())
      OnShow(this);
    else
      OnHide(this);
  } catch (...) {
    if (Application) Application->HandleException(this);
  }
}

// TcxPageControl ------------------------------------------------------------------

TcxPageControl::TcxPageControl(TComponent* AOwner) : TcxCustomTabControl(AOwner) {}

// Sheets are only unhooked here, not deleted. Clearing their FPageControl keeps their destructors
// from calling RemovePage on this control.
TcxPageControl::~TcxPageControl() {
  for (TcxTabSheet* page : FPages) {
    page->FPageControl = nullptr;
    page->FTab = nullptr;
  }
  FPages.clear();
  FActivePage = nullptr;
}

TcxTabSheet* TcxPageControl::Pages(Integer Index) const {
  if (Index < 0 || Index >= PageCount()) throw EListError(Format(SListIndexError, {Index}));
  return FPages[static_cast<size_t>(Index)];
}

// Linear search by identity; returns -1 for null or a foreign sheet.
Integer TcxPageControl::IndexOfPage(const TcxTabSheet* APage) const {
  auto it = std::find(FPages.begin(), FPages.end(), APage);
  return it == FPages.end() ? -1 : static_cast<Integer>(it - FPages.begin());
}

Integer TcxPageControl::ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }

// The tab stop follows Focusable so that keyboard tabbing agrees with CanFocus.
void TcxPageControl::SetFocusable(bool Value) {
  if (Value == FFocusable) return;
  FFocusable = Value;
  SetTabStop(Value);
}

bool TcxPageControl::CanFocus() { return FFocusable && TcxCustomTabControl::CanFocus(); }

// A click focuses the control only when it lands on the active page's tab. TabAtPoint gives a
// visible index, which is mapped back to a tab index and compared with ActivePageIndex.
bool TcxPageControl::CanFocusOnClickAt(Integer X, Integer Y) {
  if (!FFocusable || !FActivePage || !CanFocusOnClick()) return false;
  const Integer v = TabAtPoint(X, Y);
  return v != -1 && VisibleTabList()->TabIndexAt(v) == ActivePageIndex();
}

// Walks round the list from CurPage, wrapping at both ends, with the start page tested last. When
// nothing else qualifies, the walk ends back at the start and CurPage itself is returned.
// VisibleOnly requires both a visible tab and an enabled page.
TcxTabSheet* TcxPageControl::FindNextPage(TcxTabSheet* CurPage, bool GoForward, bool VisibleOnly) const {
  const Integer count = PageCount();
  if (count == 0) return nullptr;
  const Integer start = IndexOfPage(CurPage);
  // Mended: from a page that is not in the list (none active) the answer is
  // the first page, or the last going backwards, whatever its state; only
  // the pages stepped over from a listed page are skipped.
  if (start == -1) return FPages[GoForward ? 0 : static_cast<size_t>(count - 1)];
  Integer i = start;
  do {
    // Adding count - 1 steps back without going negative; with 4 pages, index 0 goes to 3.
    i = GoForward ? (i + 1) % count : (i + count - 1) % count;
    TcxTabSheet* page = FPages[static_cast<size_t>(i)];
    if (!VisibleOnly || (page->TabVisible() && page->Enabled())) return page;
  } while (i != start);
  return FPages[static_cast<size_t>(start)];
}

void TcxPageControl::SelectNextPage(bool GoForward, bool VisibleOnly) {
  // A null result (no pages) or the same page leaves the active page unchanged.
  TcxTabSheet* page = FindNextPage(FActivePage, GoForward, VisibleOnly);
  if (page && page != FActivePage) SetActivePage(page);
}

bool TcxPageControl::HandleTabKey(Word& Key, TShiftState Shift) {
  if (Key != win::VK_TAB || !Shift.Contains(ssCtrl) || !FActivePage || HideTabs() ||
      VisibleTabList()->Count() == 0)
    return TcxCustomTabControl::HandleTabKey(Key, Shift);
  // Mended: Ctrl+Tab and Ctrl+Shift+Tab go on from the active page in page
  // order, also while its tab is hidden, to the next page that shows its tab
  // and is enabled; when the search comes round, the active page stays.
  const bool forward = ScreenDirection(Shift.Contains(ssShift) ? -1 : 1) == 1;
  // FindNextPage returns the active page itself when no other page qualifies, so any other result
  // has a visible tab and can be selected by its page index.
  TcxTabSheet* next = FindNextPage(FActivePage, forward, true);
  if (next != FActivePage) SetTabIndex(next->PageIndex());
  return true;
}

bool TcxPageControl::CanChangePage(TcxTabSheet* NewPage) {
  bool allow = true;
  // The change defaults to allowed, so while events are suppressed every change goes through.
  if (OnPageChanging && !IsEventSuppressed()) OnPageChanging(this, NewPage, allow);
  return allow;
}

void TcxPageControl::PageChanged() { TcxCustomTabControl::TabChanged(); }

bool TcxPageControl::CanChangeTab(Integer NewIndex) {
  // Mended: while the active page shows its tab, a selection of no tab (-1,
  // or a hidden tab) is refused; it would leave that page shown without its
  // tab selected.
  if (NewIndex == -1 && FActivePage && FActivePage->TabVisible()) return false;
  if (!TcxCustomTabControl::CanChangeTab(NewIndex)) return false;
  // Mended: the tab of the page already active changes no page, so
  // OnPageChanging is not asked (a refusal would leave that tab unselected).
  return NewIndex == -1 || Pages(NewIndex) == FActivePage || CanChangePage(Pages(NewIndex));
}

// Only a real selection drives the active page. SyncActivePage runs under a silent level because
// SetActivePage sets TabIndex again.
void TcxPageControl::TabChanged() {
  if (TabIndex() != -1) {
    SilentScope silent(this);
    SyncActivePage();
  }
  TcxCustomTabControl::TabChanged();
}

// TabIndex is used directly as a page index, since the tabs and FPages share one order.
void TcxPageControl::SyncActivePage() { SetActivePage(TabIndex() == -1 ? nullptr : Pages(TabIndex())); }

void TcxPageControl::SetActivePage(TcxTabSheet* Value) {
  // Sheets belonging to another page control are ignored.
  if (Value && Value->PageControl() != this) return;
  ChangeActivePage(Value);
  // Mended: also after a refused change TabIndex goes to the tab of the page
  // that stays active (a first page's tab is selected as it joins).
  SelectActivePagesTab();
}

void TcxPageControl::SelectActivePagesTab() {
  SilentScope silent(this);
  // No active page, or a hidden tab on the active page, leaves no tab selected (-1).
  SetTabIndex(FActivePage && FActivePage->TabVisible() ? FActivePage->PageIndex() : -1);
}

// Focus is first pulled from a control on the old page onto the page itself; if that control keeps
// the focus, the change is dropped. The new page is raised and shown before the old one is hidden,
// and focus passes to the new page, or to this control when the page cannot focus. SelectFirst
// then moves focus into it.
void TcxPageControl::ChangeActivePage(TcxTabSheet* APage) {
  if (APage == FActivePage || !CanChangePage(APage)) return;
  TForm* form = GetParentForm(this);
  if (form && FActivePage && form->ActiveControl() && IsInside(form->ActiveControl(), FActivePage)) {
    form->SetActiveControl(FActivePage);
    if (form->ActiveControl() != FActivePage) {
      // A control on the page kept the focus: the tab springs back.
      SilentScope silent(this);
      SetTabIndex(FActivePage->TabVisible() ? FActivePage->PageIndex() : -1);
      return;
    }
  }
  if (APage) {
    APage->BringToFront();
    APage->SetVisible(true);
    if (form && FActivePage && form->ActiveControl() == FActivePage)
      form->SetActiveControl(APage->CanFocus() ? static_cast<TWinControl*>(APage) : this);
  }
  if (FActivePage) FActivePage->SetVisible(false);
  FActivePage = APage;
  PageChanged();
  if (form && APage && form->ActiveControl() == APage) APage->SelectFirst();
  // The designer is marked modified only outside loading.
  if (!IsLoading()) MarkDesignerModified();
}

// FInserting stops ImagesChanged from touching tabs while the page is half added. Because the page
// is appended, its tab is the last one, and UpdateTab then copies the sheet's properties onto it.
void TcxPageControl::InsertPage(TcxTabSheet* APage) {
  if (Parent() || ParentWindow()) HandleNeeded();
  {
    FInserting = true;
    ScopeExit done([this] { FInserting = false; });
    FPages.push_back(APage);
    APage->AttachToPageControl(this);
    Tabs()->Add(APage->Caption());
  }
  APage->FTab = Tabs()->GetTab(Tabs()->Count() - 1);
  UpdateTab(APage);
}

// The next page is found before the erase, while APage still has an index. At design time all
// pages are considered, and at runtime only visible, enabled ones. When the search comes back to
// APage, no page becomes active. The stored index is reset because indexes shift after the delete.
void TcxPageControl::RemovePage(TcxTabSheet* APage) {
  const Integer index = IndexOfPage(APage);
  if (index == -1) return;
  // Removing any page, active or not, makes the page after it active.
  TcxTabSheet* next = FindNextPage(APage, true, !IsDesigning());
  if (next == APage) next = nullptr;
  FPages.erase(FPages.begin() + index);
  APage->FTab = nullptr;
  Tabs()->Delete(index);
  StoreTabIndex(-1);
  Tabs()->SyncMainTab();
  SetActivePage(next);
  if (FActivePage == APage) {
    // Mended: a page that leaves cannot stay active; when OnPageChanging
    // refused, the change is made without asking.
    SilentScope silent(this);
    SetActivePage(next);
  }
  APage->Detach();
}

// Indexes are not range-checked here; SetPageIndex does that. For example, with pages A B C and A
// active, moving 0 to 2 gives B C A and stores index 2.
void TcxPageControl::MovePage(Integer CurIndex, Integer NewIndex) {
  // Mended: a page set to the place it has is selected as well, so with no
  // page active it becomes the active one.
  if (CurIndex == NewIndex) {
    SetTabIndex(NewIndex);
    return;
  }
  TcxTabSheet* page = FPages[static_cast<size_t>(CurIndex)];
  FPages.erase(FPages.begin() + CurIndex);
  FPages.insert(FPages.begin() + NewIndex, page);
  // Mended: the selection follows the active page's tab to its new place, so
  // TabIndex keeps naming the active page while the tabs move.
  StoreTabIndex(FActivePage && FActivePage->TabVisible() ? IndexOfPage(FActivePage) : -1);
  Tabs()->Move(CurIndex, NewIndex);
  // Each sheet's FTab is re-read by position because Tabs()->Move reorders the tab list.
  for (Integer i = 0; i < PageCount(); ++i) FPages[static_cast<size_t>(i)]->FTab = Tabs()->GetTab(i);
  UpdateTab(page);
  SetTabIndex(NewIndex);
}

void TcxPageControl::UpdateTab(TcxTabSheet* APage) {
  // Updates are skipped while loading, and Loaded runs UpdateTabs afterwards. For the active page
  // the selection is re-synced, becoming -1 when its tab is hidden.
  if (IsLoading() || !APage->FTab) return;
  TcxTab* tab = APage->FTab;
  tab->SetCaption(APage->Caption());
  tab->SetEnabled(APage->Enabled());
  tab->SetImageIndex(APage->ImageIndex());
  tab->SetHighlighted(APage->Highlighted());
  tab->SetVisible(APage->TabVisible());
  if (APage == FActivePage) SetTabIndex(APage->TabVisible() ? APage->PageIndex() : -1);
}

void TcxPageControl::UpdateTabs() {
  // Iterates over a copy of FPages so the loop stays valid if an update changes the list.
  for (TcxTabSheet* page : std::vector<TcxTabSheet*>(FPages)) UpdateTab(page);
}

// The sheet's destructor removes it through RemovePage, which picks the next active page; deleting
// null does nothing.
void TcxPageControl::CloseTab() { delete FActivePage; }

void TcxPageControl::ImagesChanged(TObject* Sender) {
  if (!FInserting)
    for (TcxTabSheet* page : FPages)
      if (page->FTab) page->FTab->SetImageIndex(page->ImageIndex());
  TcxCustomTabControl::ImagesChanged(Sender);
}

// The active page is invalidated after relayout because its background is drawn from the page
// control's layout.
void TcxPageControl::RecalculateLayout() {
  TcxCustomTabControl::RecalculateLayout();
  if (FActivePage) FActivePage->Invalidate();
}

// A bordered page under native painting gets its non-client border repainted after each alignment.
void TcxPageControl::AlignControls(TControl* AControl, TRect& Rect) {
  TcxCustomTabControl::AlignControls(AControl, Rect);
  if (FActivePage && FActivePage->HandleAllocated() && FActivePage->BorderWidth() != 0 &&
      Painter()->IsNativePainting())
    FActivePage->PaintNonClient();
}

void TcxPageControl::Loaded() {
  TcxCustomTabControl::Loaded();
  UpdateTabs();
  // At runtime a disabled active page is dropped once loading ends.
  if (!IsDesigning() && FActivePage && !FActivePage->Enabled()) SetActivePage(nullptr);
}

// Only sheets owned by Root are handed out, so sheets owned elsewhere are not streamed with this
// form.
void TcxPageControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TcxTabSheet* page : FPages)
    if (page->Owner() == Root) Proc(page);
}

// At design time a non-sheet dropped here moves to this control's parent and keeps its place by
// adding this control's Left and Top; a child at 10,10 on a control at 100,50 lands at 110,60.
void TcxPageControl::MoveForeignChildOut(bool Inserting, TControl* AControl) {
  if (!Inserting || !Parent()) return;
  const TRect r = AControl->BoundsRect();
  AControl->SetParent(Parent());
  AControl->SetBounds(r.Left + Left(), r.Top + Top(), r.Width(), r.Height());
}

bool TcxPageControl::DoUnDock(TWinControl* NewTarget, TControl* Client) {
  // PrepareUndock always returns true, so the base alone decides whether undocking is allowed.
  return TcxCustomTabControl::DoUnDock(NewTarget, Client) && PrepareUndock(NewTarget, Client);
}

bool TcxPageControl::PrepareUndock(TWinControl* NewTarget, TControl* Client) {
  (void)NewTarget;
  // Only a control docked here has a page to give up.
  FUndockPage = PageOfDockClient(Client);
  if (FUndockPage) Client->SetAlign(alNone);
  return true;
}

// A client belongs to a page only when it is parented to that sheet and its host dock site is this
// control.
TcxTabSheet* TcxPageControl::PageOfDockClient(TControl* Client) const {
  for (TcxTabSheet* page : FPages)
    if (Client->Parent() == page && Client->HostDockSite() == this) return page;
  return nullptr;
}

// A client already on one of these sheets is only moved to the end. Otherwise a new sheet is
// created and kept in FNewDockPage so that DoAddDockClient parents the client into it during Dock.
// A failure deletes the sheet and rethrows, and ScopeExit clears the field on every path.
Integer TcxPageControl::DockAsNewSheet(TDragDockObject* DragDockObject) {
  TControl* control = DragDockObject->Control;
  if (auto* page = dynamic_cast<TcxTabSheet*>(control->Parent()); page && IndexOfPage(page) != -1) {
    page->SetPageIndex(PageCount() - 1);
    return 0;
  }
  auto* page = new TcxTabSheet(this);
  FNewDockPage = page;
  ScopeExit cleared([this] { FNewDockPage = nullptr; });
  try {
    if (auto* form = dynamic_cast<TCustomForm*>(control)) page->SetCaption(form->Caption());
    page->SetPageControl(this);
    control->Dock(this, DragDockObject->DockRect);
  } catch (...) {
    delete page;
    throw;
  }
  page->SetTabVisible(control->Visible());
  if (control->Visible()) SetActivePage(page);
  control->SetAlign(alClient);
  return 0;
}

void TcxPageControl::DoAddDockClient(TControl* Client, const TRect& ARect) {
  (void)ARect;
  if (FNewDockPage) Client->SetParent(FNewDockPage);
}

// Only a sheet marked by PrepareUndock is removed, and never while this control is being
// destroyed. An active sheet first hands over to the next visible, enabled page.
void TcxPageControl::DoRemoveDockClient(TControl* Client) {
  TcxCustomTabControl::DoRemoveDockClient(Client);
  TcxTabSheet* page = FUndockPage;
  if (!page || ComponentState().Contains(csDestroying)) return;
  FUndockPage = nullptr;
  if (page == FActivePage) {
    TcxTabSheet* next = FindNextPage(page, true, true);
    SetActivePage(next == page ? nullptr : next);
  }
  delete page;
}

// The whole window rect is offered as the dock preview, whatever the mouse position.
void TcxPageControl::DockOver(TDragDockObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  win::RECT r{};
  win::GetWindowRect(Handle(), &r);
  Source->DockRect = {r.left, r.top, r.right, r.bottom};
  DoDockOver(Source, X, Y, State, Accept);
}

void TcxPageControl::GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock) {
  // A client already docked on one of the pages cannot dock again; the base may still change
  // CanDock.
  CanDock = PageOfDockClient(Client) == nullptr;
  TcxCustomTabControl::GetSiteInfo(Client, InfluenceRect, MousePos, CanDock);
}

void TcxPageControl::CMDockClient(TMessage& Message) {
  Message.Result = DockAsNewSheet(reinterpret_cast<TDragDockObject*>(Message.WParam));
}

void TcxPageControl::CMUnDockClient(TMessage& Message) {
  Message.Result = PrepareUndock(reinterpret_cast<TWinControl*>(Message.WParam),
                                 reinterpret_cast<TControl*>(Message.LParam))
                       ? 1
                       : 0;
}

// A caption is cut at the first line break, so 'Log\r\nx' becomes 'Log', and null text gives an
// empty caption. A visibility change shows or hides the tab.
void TcxPageControl::CMDockNotification(TMessage& Message) {
  const auto* rec = reinterpret_cast<const TDockNotifyRec*>(Message.LParam);
  if (TcxTabSheet* page = PageOfDockClient(reinterpret_cast<TControl*>(Message.WParam))) {
    if (rec->ClientMsg == win::WM_SETTEXT) {
      std::string text = rec->MsgLParam ? reinterpret_cast<const char*>(rec->MsgLParam) : "";
      page->SetCaption(text.substr(0, text.find_first_of("\r\n")));
    } else if (rec->ClientMsg == CM_VISIBLECHANGED) {
      page->SetTabVisible(rec->MsgWParam != 0);
    }
  }
  TcxCustomTabControl::CMDockNotification(Message);
}

// The index from TabAtPoint is used as a page index. Only a sheet's first control counts, and only
// when it is docked here.
TControl* TcxPageControl::DockClientAt(const TPoint& Pos) {
  if (!DockSite()) return nullptr;
  const Integer index = TabAtPoint(Pos.X, Pos.Y);
  if (index < 0 || index >= PageCount()) return nullptr;
  TcxTabSheet* page = FPages[static_cast<size_t>(index)];
  if (page->ControlCount() == 0) return nullptr;
  TControl* client = page->Controls(0);
  return client->HostDockSite() == this ? client : nullptr;
}

void TcxPageControl::WMLButtonDown(TMessage& Message) {
  TcxCustomTabControl::WMLButtonDown(Message);
  // BeginDrag(false) starts the drag only after the mouse moves past the drag threshold, so a
  // plain click still selects the tab.
  if (TControl* client = DockClientAt(TPoint{win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam)})) client->BeginDrag(false);
}

void TcxPageControl::WMLButtonDblClk(TMessage& Message) {
  TcxCustomTabControl::WMLButtonDblClk(Message);
  // A double click on a docked client's tab floats it out of this control.
  if (TControl* client = DockClientAt(TPoint{win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam)})) client->ManualDock(nullptr, nullptr, alNone);
}

void TcxPageControl::ShowControl(TControl* AControl) {
  // A sheet of this control is made active before it is shown.
  if (auto* page = dynamic_cast<TcxTabSheet*>(AControl); page && page->PageControl() == this) SetActivePage(page);
  TcxCustomTabControl::ShowControl(AControl);
}

void TcxPageControl::SetChildOrder(TComponent* Child, Integer Order) {
  auto* page = dynamic_cast<TcxTabSheet*>(Child);
  if (!page || page->PageControl() != this) return;
  // Pages come one by one: a place beyond those read so far is the last.
  page->SetPageIndex(std::clamp<Integer>(Order, 0, PageCount() - 1));
}

void TcxPageControl::Dispatch(TMessage& Message) {
  // Only at design time are non-sheet children moved out, as they are inserted.
  if (Message.Msg == CM_CONTROLCHANGE && IsDesigning()) {
    auto* control = reinterpret_cast<TControl*>(Message.WParam);
    if (control && !dynamic_cast<TcxTabSheet*>(control)) MoveForeignChildOut(Message.LParam != 0, control);
  }
  TcxCustomTabControl::Dispatch(Message);
}

void RegisterPageControlClasses() {
  RegisterClasses({TcxTabSheet::StaticClass(), TcxPageControl::StaticClass()});
}
