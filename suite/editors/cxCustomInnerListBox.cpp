/*
 * The list box that lives inside a suite container: it hands keys, mouse, drag, focus and
 * context-menu events to its host container, draws its owner-drawn items, and adds type-ahead
 * search on top of the list's own keys. Its native scroll bars are mirrored by two suite scroll
 * bars placed on the parent over the same spot. After any message that can move or change the
 * native bars, the suite bars are synced from the native state. Scrolling a suite bar is fed back
 * into the native list. A typed prefix selects the first matching item and restarts once the pause
 * between keys reaches the AutoCompleteDelay.
 */
#include "suite/editors/cxCustomInnerListBox.h"

#include <algorithm>

#include "platform/rtl/Clock.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/ChildNotify.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/GdiShapes.h"
#include "platform/win/Input.h"
#include "platform/win/ListBoxControl.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/SysColors.h"
#include "platform/win/Windows.h"
#include "suite/editors/InnerControlForwarding.h"
#include "suite/editors/cxContainerViewInfo.h"

using namespace win;

VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomInnerListBox, TListBox)
VXN_PUBLISH(TcxCustomInnerListBox) {
  // AutoCompleteKey compares this against the tick gap between typed keys.
  P.Property("AutoCompleteDelay", &TcxCustomInnerListBox::GetAutoCompleteDelay,
             &TcxCustomInnerListBox::SetAutoCompleteDelay)
      .Default(500);
}

namespace {

// ODS_* bits not listed here are dropped.
TOwnerDrawState ItemState(UINT AState) {
  TOwnerDrawState state;
  if (AState & ODS_SELECTED) state.Include(odSelected);
  if (AState & ODS_GRAYED) state.Include(odGrayed);
  if (AState & ODS_DISABLED) state.Include(odDisabled);
  if (AState & ODS_CHECKED) state.Include(odChecked);
  if (AState & ODS_FOCUS) state.Include(odFocused);
  if (AState & ODS_DEFAULT) state.Include(odDefault);
  if (AState & ODS_HOTLIGHT) state.Include(odHotLight);
  return state;
}

// The halves are read as signed 16-bit values, so screen points left of or above the primary
// monitor come out negative and the (-1, -1) of a keyboard-opened context menu survives.
TPoint ListPointOf(LPARAM AParam) {
  return {static_cast<SHORT>(LOWORD(AParam)), static_cast<SHORT>(HIWORD(AParam))};
}

// Messages after which the native scroll state may have changed; WndProc resyncs the suite bars
// once default handling of any of them is done.
bool IsBarTrigger(UINT AMsg) {
  switch (AMsg) {
    case WM_WINDOWPOSCHANGED:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_SETCURSEL:
    case LB_SETHORIZONTALEXTENT:
    case LB_SETTOPINDEX:
    case LB_SETCARETINDEX:
    case WM_MOUSEWHEEL:
    case CM_WININICHANGE: return true;
    default: return false;
  }
}

}  // namespace

// HostContainer stays null when the owner is not a container. The bars are created without owner
// or parent and hidden, and free-notify this list so a bar freed elsewhere clears its pointer
// through Notification.
TcxCustomInnerListBox::TcxCustomInnerListBox(TComponent* AOwner) : TListBox(AOwner) {
  HostContainer = dynamic_cast<TcxContainer*>(AOwner);
  FSuiteCanvas = std::make_unique<TcxCanvas>(Canvas());
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->OnChanged = TcxLookAndFeelChangedEvent(this, &TcxCustomInnerListBox::LookAndFeelChanged);
  for (TScrollBarKind kind : {sbHorizontal, sbVertical}) {
    auto* bar = new TcxScrollBar(nullptr);
    bar->SetKind(kind);
    bar->SetVisible(false);
    bar->SetSmallChange(1);
    bar->LookAndFeel()->SetMasterLookAndFeel(FLookAndFeel.get());
    bar->OnScroll = TScrollEvent(this, &TcxCustomInnerListBox::BarScrolled);
    bar->FreeNotification(this);
    (kind == sbHorizontal ? FHorzBar : FVertBar) = bar;
  }
  SetBorderStyle(bsNone);
  ControlStyle.Exclude(csOpaque);
  ControlStyle.Include(csDoubleClicks);
  SetParentColor(false);
  SetParentFont(true);
}

// The pointer is cleared first, so nothing reaches the bar through it while it is being dropped.
void TcxCustomInnerListBox::RemoveBar(TcxScrollBar*& ABar) {
  TcxScrollBar* bar = ABar;
  ABar = nullptr;
  if (!bar) return;
  bar->RemoveFreeNotification(this);
  // One placed on a parent belongs to that parent.
  if (!bar->Parent()) delete bar;
}

// Set first so SyncScrollBars, reached through messages during teardown, returns at once.
TcxCustomInnerListBox::~TcxCustomInnerListBox() {
  FBeingDestroyed = true;
  RemoveBar(FHorzBar);
  RemoveBar(FVertBar);
  FLookAndFeel.reset();
  FSuiteCanvas.reset();
}

// A bar freed by the parent it was placed on is forgotten here, and every later use checks for
// null.
void TcxCustomInnerListBox::Notification(TComponent* AComponent, TOperation Operation) {
  TListBox::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FHorzBar) FHorzBar = nullptr;
  if (AComponent == FVertBar) FVertBar = nullptr;
}

// RDW_FRAME repaints the non-client area as well, where the native bars and the grip corner are
// drawn.
void TcxCustomInnerListBox::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {
  if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

bool TcxCustomInnerListBox::BothBarsVisible() const {
  return FHorzBar && FVertBar && FHorzBar->Visible() && FVertBar->Visible();
}

// Example: list at (10, 20) on the parent, vertical bar at Left 190 and Width 17, horizontal bar
// at Top 150 and Height 17, gives the window rectangle (180, 130, 197, 147).
TRect TcxCustomInnerListBox::SizeGripBounds() {
  if (!BothBarsVisible() || !Parent()) return {};
  // The bars sit on the parent: their corner, taken into the window.
  return {FVertBar->Left() - Left(), FHorzBar->Top() - Top(), FVertBar->Left() - Left() + FVertBar->Width(),
          FHorzBar->Top() - Top() + FHorzBar->Height()};
}

// --- own scroll bars ------------------------------------------------------------

void TcxCustomInnerListBox::SyncBar(TcxScrollBar* ABar, LONG AObjectId) {
  // A bar is shown only when the native bar is visible and on screen, and its rectangle, taken
  // into the parent's client coordinates, starts at or past the origin and is no wider or taller
  // than the list. Otherwise it is hidden with empty bounds.
  if (!ABar) return;
  SCROLLBARINFO info;
  bool shown = false;
  if (Parent() && HandleAllocated() && CallGetScrollBarInfo(Handle(), AObjectId, info) &&
      !(info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN))) {
    ABar->SetEnabled(!(info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) && Parent()->Enabled());
    const TPoint topLeft = Parent()->ScreenToClient({info.rcScrollBar.left, info.rcScrollBar.top});
    const Integer w = info.rcScrollBar.right - info.rcScrollBar.left;
    const Integer h = info.rcScrollBar.bottom - info.rcScrollBar.top;
    if (topLeft.X >= 0 && topLeft.Y >= 0 && w <= Width() && h <= Height()) {
      ABar->SetBounds(topLeft.X, topLeft.Y, w, h);
      {
        // The lock makes SyncScrollBars, re-entered by messages that reparenting sends, return at
        // once; ScopeExit lowers it again on every exit.
        ++FBarParentingLock;
        ScopeExit unlock([this] { --FBarParentingLock; });
        ABar->SetParent(Parent());
      }
      ABar->SetCtl3D(false);
      // Brought to the front so it covers the native bar the list draws under it.
      ABar->BringToFront();
      ABar->SetVisible(true);
      shown = true;
    }
  }
  if (!shown) {
    ABar->SetVisible(false);
    ABar->SetBounds(0, 0, 0, 0);
    return;
  }
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  if (!GetScrollInfo(Handle(), ABar->Kind() == sbHorizontal ? SB_HORZ : SB_VERT, &si)) return;
  ABar->SetSmallChange(1);
  // The page is clamped to nMax: with nMax 9 and nPage 20 the bar gets page 9.
  ABar->SetScrollParams(si.nMin, si.nMax, std::min<Integer>(static_cast<Integer>(si.nPage), si.nMax), si.nPos);
}

void TcxCustomInnerListBox::SyncScrollBars() {
  // FSyncingScrollBars is saved and restored, not just cleared, so a nested call leaves the outer
  // call's flag in place; WM_NCCALCSIZE reads it to skip a resync while one is running.
  if (FBeingDestroyed || FBarParentingLock >= 1 || !IsGetScrollBarInfoAvailable()) return;
  const bool saved = FSyncingScrollBars;
  FSyncingScrollBars = true;
  ScopeExit restore([&] { FSyncingScrollBars = saved; });
  SyncBar(FHorzBar, OBJID_HSCROLL);
  SyncBar(FVertBar, OBJID_VSCROLL);
}

// Vertical line steps set the top index directly and hand the index the list really took back to
// the bar. Every other code is replayed as a native scroll message through the default window
// procedure, and the native position it lands on is returned.
void TcxCustomInnerListBox::BarScrolled(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos) {
  if (!HandleAllocated()) return;
  const bool vertical = Sender == FVertBar;
  if (vertical && (ScrollCode == scLineUp || ScrollCode == scLineDown)) {
    SetTopIndex(ScrollPos);
    ScrollPos = TopIndex();
    return;
  }
  const UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
  const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(ScrollCode), static_cast<WORD>(ScrollPos));
  CallWindowProc(DefWndProc, Handle(), msg, wParam, 0);
  ScrollPos = GetScrollPos(Handle(), vertical ? SB_VERT : SB_HORZ);
}

// --- forwarding -------------------------------------------------------------------

void TcxCustomInnerListBox::Click() {
  // A click may have scrolled the list, so the vertical bar is set back to the top index.
  TListBox::Click();
  if (!HostContainer) return;
  if (FVertBar) FVertBar->SetPosition(TopIndex());
  InnerControlForwarding::Click(HostContainer);
}

void TcxCustomInnerListBox::DblClick() {
  TListBox::DblClick();
  InnerControlForwarding::DblClick(HostContainer);
}

// The container sees the key first; setting Key to 0 there keeps it from the list.
void TcxCustomInnerListBox::KeyDown(Word& Key, TShiftState Shift) {
  InnerControlForwarding::KeyDown(HostContainer, Key, Shift);
  if (Key != 0) TListBox::KeyDown(Key, Shift);
}

// Tab is swallowed here even though WM_GETDLGCODE asks for it. Enter is consumed once the
// container has seen it, so neither the list nor auto-complete ever gets it.
void TcxCustomInnerListBox::KeyPress(char32_t& Key) {
  if (Key == U'\t') {
    Key = 0;
    return;
  }
  InnerControlForwarding::KeyPress(HostContainer, Key);
  if (Key == U'\r') Key = 0;
  if (Key == 0) return;
  TListBox::KeyPress(Key);
  if (Key != 0) AutoCompleteKey(Key);
}

// Tab key-ups are swallowed to match KeyPress.
void TcxCustomInnerListBox::KeyUp(Word& Key, TShiftState Shift) {
  if (Key == VK_TAB) Key = 0;
  if (Key != 0) InnerControlForwarding::KeyUp(HostContainer, Key, Shift);
  if (Key != 0) TListBox::KeyUp(Key, Shift);
}

// The list scrolls by itself only if the container did not handle the wheel.
bool TcxCustomInnerListBox::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  return InnerControlForwarding::MouseWheel(HostContainer, Shift, WheelDelta, MousePos) ||
         TListBox::DoMouseWheel(Shift, WheelDelta, MousePos);
}

void TcxCustomInnerListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TListBox::MouseDown(Button, Shift, X, Y);
  InnerControlForwarding::MouseDown(HostContainer, this, Button, Shift, X, Y);
}

void TcxCustomInnerListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TListBox::MouseMove(Shift, X, Y);
  InnerControlForwarding::MouseMove(HostContainer, this, Shift, X, Y);
}

void TcxCustomInnerListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TListBox::MouseUp(Button, Shift, X, Y);
  InnerControlForwarding::MouseUp(HostContainer, this, Button, Shift, X, Y);
}

void TcxCustomInnerListBox::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  if (HostContainer)
    InnerControlForwarding::DragOver(HostContainer, this, Source, X, Y, State, Accept);
  else
    TListBox::DragOver(Source, X, Y, State, Accept);
}

void TcxCustomInnerListBox::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (HostContainer)
    InnerControlForwarding::DragDrop(HostContainer, this, Source, X, Y);
  else
    TListBox::DragDrop(Source, X, Y);
}

// A PopupMenu of the list's own takes precedence and gets default handling. (-1, -1) means the
// keyboard opened the menu, which is then shown at the list's top-left corner. Result 1 marks the
// message as handled.
void TcxCustomInnerListBox::ContextMenu(TMessage& Message) {
  // The list box shows its container's menu.
  auto* popup = HostContainer && !PopupMenu() ? dynamic_cast<IPopupComponent*>(HostContainer->PopupMenu()) : nullptr;
  if (!popup || !popup->AutoPopup()) {
    TListBox::WndProc(Message);
    return;
  }
  TPoint pt = ListPointOf(Message.LParam);
  if (pt.X == -1 && pt.Y == -1) pt = ClientToScreen({0, 0});
  bool handled = false;
  DoContextPopup(ScreenToClient(pt), handled);
  if (!handled) {
    popup->SetPopupComponent(this);
    popup->Popup(pt.X, pt.Y);
  }
  Message.Result = 1;
}

// --- auto-complete ------------------------------------------------------------------

void TcxCustomInnerListBox::AutoCompleteKey(char32_t& Key) {
  // Example with delay 500: keys at ticks 1000 and 1600 are 600 apart, so the prefix restarts with
  // the second key. Backspace removes the whole last UTF-8 character, not a single byte.
  if (!AutoComplete) return;
  const UInt64 now = CurrentClock().TickCount64();
  if (now - FLastTypeTick >= AutoCompleteDelay) FTypedPrefix.clear();
  FLastTypeTick = now;
  if (Key == U'\b') {
    if (!FTypedPrefix.empty()) FTypedPrefix.erase(Utf8PrevCharPos(FTypedPrefix, FTypedPrefix.size()));
  } else if (Key >= U' ') {
    // Control characters (Escape) are no part of any item's text.
    FTypedPrefix += Utf8Encode(Key);
  }
  // An empty prefix, such as after backspacing its only character, selects the first item.
  if (FTypedPrefix.empty()) {
    SetItemIndex(0);
    Click();
  } else if (HandleAllocated()) {
    // A wParam of -1 makes LB_FINDSTRING search from the first item for an item starting with the
    // prefix.
    const LRESULT found =
        SendMessage(Handle(), LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(FTypedPrefix.c_str()));
    if (found != LB_ERR) {
      if (MultiSelect()) {
        // With an index of -1, LB_SETSEL deselects every item, so only the found item stays
        // selected.
        SendMessage(Handle(), LB_SETSEL, FALSE, -1);
        SetSelected(static_cast<Integer>(found), true);
      }
      SetItemIndex(static_cast<Integer>(found));
      Click();
    }
  }
  // While a prefix exists the key is consumed, so the list's own key search does not move the
  // selection a second time; Backspace, Enter and Escape pass on.
  if (!FTypedPrefix.empty() && Key != U'\b' && Key != U'\r' && Key != U'\x1b') Key = 0;
}

// --- drag start and item drawing ---------------------------------------------------

void TcxCustomInnerListBox::LeftButtonDown(TMessage& Message) {
  // Drag mode is forced to manual so the list starts no drag of its own; the container starts it
  // instead, and the mode is restored on every exit.
  const TDragMode saved = DragMode();
  SetDragMode(dmManual);
  ScopeExit restore([this, saved] { SetDragMode(saved); });
  const bool shift = (Message.WParam & MK_SHIFT) != 0, ctrl = (Message.WParam & MK_CONTROL) != 0;
  // In a multi-select list, pressing on an already selected item starts the container's drag
  // without default handling, which would otherwise collapse the selection. A plain Shift press is
  // left to extend the selection.
  if (MultiSelect() && !(shift && !ctrl)) {
    const Integer item = ItemAtPos(ListPointOf(Message.LParam), true);
    if (item >= 0 && Selected(item)) {
      HostContainer->BeginDrag(false);
      return;
    }
  }
  TcxContainer* container = HostContainer;
  TListBox::WndProc(Message);
  // Ctrl and Shift presses in a multi-select list only change the selection and start no drag.
  if (!(MultiSelect() && (ctrl || shift))) container->BeginDrag(false);
}

// The VCL canvas borrows the draw struct's DC and lets go of it on every exit.
void TcxCustomInnerListBox::DrawListItem(const DRAWITEMSTRUCT& AItem) {
  TCanvas* canvas = Canvas();
  canvas->SetHandle(AItem.hDC);
  ScopeExit release([canvas] { canvas->SetHandle(nullptr); });
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetColor(Color());
  canvas->Brush()->SetStyle(bsSolid);
  const TOwnerDrawState state = ItemState(AItem.itemState);
  if (state.Contains(odSelected)) {
    canvas->Brush()->SetColor(clHighlight);
    canvas->Font()->SetColor(clHighlightText);
  }
  const TRect rect{AItem.rcItem.left, AItem.rcItem.top, AItem.rcItem.right, AItem.rcItem.bottom};
  // A negative item ID, such as for a focused empty list, gets only its background filled.
  if (static_cast<int>(AItem.itemID) < 0)
    canvas->FillRect(rect);
  else
    DrawItem(static_cast<Integer>(static_cast<int>(AItem.itemID)), rect, state);
  if (state.Contains(odFocused) && DrawsFocusRect()) DrawFocusRect(AItem.hDC, &AItem.rcItem);
}

// --- messages ------------------------------------------------------------------------

void TcxCustomInnerListBox::WndProc(TMessage& Message) {
  // The container gets the first chance at dialog keys.
  if (HostContainer && HostContainer->HandleInnerDialogKey(Message)) return;
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      TListBox::WndProc(Message);
      if (HostContainer) {
        // Tab is requested unless Ctrl is held, so Ctrl+Tab still moves focus in the dialog.
        Message.Result |= DLGC_WANTCHARS;
        if (GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
      }
      return;
    case WM_LBUTTONDOWN:
      // The custom press handling runs only when the container drags automatically and not at
      // design time.
      if (HostContainer && HostContainer->DragMode() == dmAutomatic && !ComponentState().Contains(csDesigning)) {
        LeftButtonDown(Message);
        return;
      }
      break;
    case WM_CONTEXTMENU: ContextMenu(Message); return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      TListBox::WndProc(Message);
      TcxContainer* container = HostContainer;
      if (!container || container->IsBeingDestroyed()) return;
      // Focus arriving from the container itself does not count as a focus change.
      if (Message.Msg == WM_SETFOCUS && container->HandleAllocated() &&
          reinterpret_cast<HWND>(Message.WParam) == container->Handle())
        return;
      InnerControlForwarding::FocusChanged(container);
      return;
    }
    case CM_MOUSELEAVE:
      TListBox::WndProc(Message);
      if (HostContainer) HostContainer->RefreshAtCursor();
      return;
    case CN_DRAWITEM:
      DrawListItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam));
      Message.Result = 1;
      return;
    case WM_NCCALCSIZE:
      TListBox::WndProc(Message);
      // Skipped while a sync is already running, since moving and reparenting the bars can
      // recalculate the non-client area again.
      if (!FSyncingScrollBars) SyncScrollBars();
      return;
    case WM_NCPAINT:
      TListBox::WndProc(Message);
      // Neither bar covers the corner between them, so it is filled with the button face color.
      if (BothBarsVisible() && HandleAllocated()) {
        const TRect grip = SizeGripBounds();
        const RECT r{grip.Left, grip.Top, grip.Right, grip.Bottom};
        HDC dc = GetWindowDC(Handle());
        ScopeExit release([this, dc] { ReleaseDC(Handle(), dc); });
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
      }
      return;
    case WM_SETREDRAW:
      TListBox::WndProc(Message);
      // Changes made while redraw was off never synced the bars, so they are synced once redraw
      // comes back on.
      if (Message.WParam) SyncScrollBars();
      return;
    default: break;
  }
  TListBox::WndProc(Message);
  if (IsBarTrigger(Message.Msg)) {
    SyncScrollBars();
    // After a move or resize, the grip corner's frame is invalidated so WM_NCPAINT fills it again
    // at its new place.
    if (Message.Msg == WM_WINDOWPOSCHANGED && BothBarsVisible() && HandleAllocated()) {
      const TRect grip = SizeGripBounds();
      const RECT r{grip.Left, grip.Top, grip.Right, grip.Bottom};
      RedrawWindow(Handle(), &r, nullptr, RDW_FRAME | RDW_INVALIDATE);
    }
  }
}

void TcxCustomInnerListBox::DefaultHandler(TMessage& Message) {
  // The container gets the first chance at unhandled messages.
  if (HostContainer && HostContainer->HandleInnerDefaultMessage(Message)) return;
  TListBox::DefaultHandler(Message);
}

void RegisterCustomInnerListBoxClasses() { RegisterClasses({TcxCustomInnerListBox::StaticClass()}); }
