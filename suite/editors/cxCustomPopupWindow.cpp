/*
 * Implements the base drop-down window of the editors and the thread-wide machinery that closes
 * drop-downs on outside events. Every shown popup sits in one list held by HookState, in show
 * order: PopupForControl appends before showing, and ClosePopup removes first, then fires the
 * closing and closed events. A popup either activates and may block in RunModalLoop until hidden,
 * or shows without activation as a top-level window. After installation, the three hooks in
 * PopupHookAccess watch sent messages, removed messages and mouse clicks, and close the affected
 * popups. Any handler may free a popup, so each step that runs one keeps a copy of FAlive and
 * stops once it reads false.
 */
#include "suite/editors/cxCustomPopupWindow.h"

#include <algorithm>
#include <map>

#include "platform/forms/Forms.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"
#include "suite/editors/cxContainer.h"
#include "suite/foundation/cxControlRoutines.h"
#include "suite/foundation/cxTimer.h"

using namespace win;

VXN_IMPLEMENT_CLASS(TcxCustomPopupWindow, TcxPopupWindow)

namespace {

// State shared by all popups and all three hooks; closingFromMouseHook is raised only inside
// CloseByHook with AFromMouse and read by ClosingFromMouseHook and CaptionDeactivating.
struct PopupHookState {
  TcxPopupWindowList shown;
  bool closingFromMouseHook = false;
  HHOOK callWndProcHook = nullptr;
  HHOOK getMessageHook = nullptr;
  HHOOK mouseHook = nullptr;
  // Windows whose procedure stands in for one WM_NCACTIVATE, with the
  // procedure to put back.
  std::map<HWND, WNDPROC> keptActiveCaptions;
};

// A function-local static, so it is built on the first call from any unit rather than at an
// unordered static-initialisation point.
PopupHookState& HookState() {
  static PopupHookState state;
  return state;
}

TcxPopupWindowList& Shown() { return HookState().shown; }

bool Contains(const TcxPopupWindowList& list, const TcxCustomPopupWindow* popup) {
  return std::find(list.begin(), list.end(), popup) != list.end();
}

bool IsDestroying(const TComponent* AComponent) {
  return AComponent->ComponentState().Contains(csDestroying);
}

// Yields nullptr rather than asking for a handle that does not exist yet; IsWindowOrInside then
// rejects it.
HWND HandleIfAllocated(TWinControl* AControl) {
  return AControl && AControl->HandleAllocated() ? AControl->Handle() : nullptr;
}

// Reaches the container's focus-change handling for the hooks.
struct ContainerFocusAccess : TcxContainer {
  // The member pointer is named through this derived struct but applied to a plain TcxContainer,
  // so no ContainerFocusAccess object is ever made.
  static void FocusChangedOf(TcxContainer* AContainer) {
    (AContainer->*(&ContainerFocusAccess::FocusChanged))();
  }
};

}  // namespace

const TcxPopupWindowList& ShownPopups() { return Shown(); }

// IsChild accepts descendants at any depth, so a window nested several levels inside AParent still
// counts.
bool IsWindowOrInside(HWND AParent, HWND AWnd) { return AParent && AWnd && (AWnd == AParent || IsChild(AParent, AWnd)); }

bool IsShownPopupWindow(TCustomForm* AForm) {
  auto* popup = dynamic_cast<TcxCustomPopupWindow*>(AForm);
  return popup && Contains(Shown(), popup);
}

bool ClosingFromMouseHook() { return HookState().closingFromMouseHook; }

// Children without a handle fail the first test but are still searched, because their own windowed
// children may have handles. A popup's own popups are not searched: for popup P owned by AControl,
// only P's window tree is tested, not popups owned by P.
bool IsWindowInsideControl(TWinControl* AControl, HWND AWnd) {
  if (!AControl || !AWnd) return false;
  if (IsWindowOrInside(HandleIfAllocated(AControl), AWnd)) return true;
  for (Integer i = 0; i < AControl->ControlCount(); ++i)
    if (auto* child = dynamic_cast<TWinControl*>(AControl->Controls(i)); child && IsWindowInsideControl(child, AWnd))
      return true;
  // Popups are separate windows: a popup that belongs to the control (or to
  // the form the control is) counts as part of it, one level deep.
  for (TcxCustomPopupWindow* popup : Shown()) {
    TControl* owner = popup->OwnerControl();
    if (!owner || (owner != AControl && GetParentForm(owner) != AControl)) continue;
    if (IsWindowOrInside(HandleIfAllocated(popup), AWnd)) return true;
  }
  return false;
}

// The GA_ROOT test covers a form that is embedded inside another top-level window: a click
// anywhere in that outer window still relates to the control.
bool IsRelatedToControl(TControl* AControl, HWND AWnd) {
  TForm* form = AControl ? GetParentForm(AControl) : nullptr;
  if (!form || !AWnd) return false;
  if (IsWindowInsideControl(form, AWnd)) return true;
  HWND root = form->HandleAllocated() ? GetAncestor(form->Handle(), GA_ROOT) : nullptr;
  return root && IsChild(root, AWnd);
}

// ---------------------------------------------------------------------------

TcxCustomPopupWindow::TcxCustomPopupWindow(TControl* AOwnerControl) : TcxPopupWindow() {
  SetFormStyle(fsNormal);
  SetVisible(false);
  FOwnerControl = AOwnerControl;
  // Lets Notification clear FOwnerControl and close the popup when the owner is freed first.
  if (FOwnerControl) FOwnerControl->FreeNotification(this);
  KeyPreview = true;
}

TcxCustomPopupWindow::~TcxCustomPopupWindow() {
  // Raised first so the hooks, which check FBeingDestroyed, leave this popup alone from here on.
  FBeingDestroyed = true;
  *FAlive = false;
  auto& list = Shown();
  // Taken off the list directly rather than through ClosePopup, so no closing or closed events
  // fire from the destructor.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  FPopupViewInfo.reset();
  if (FPopupStyle) {
    // The handler is cleared before the style is freed, so nothing the style does while it goes
    // reaches StyleChanged on this half-destroyed popup.
    FPopupStyle->ChangeHandler = {};
    FPopupStyle.reset();
  }
  if (FOwnerControl) FOwnerControl->RemoveFreeNotification(this);
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
}

TcxContainerViewInfoClass TcxCustomPopupWindow::GetViewInfoClass() {
  return &CreateContainerViewInfo<TcxContainerViewInfo>;
}

TcxContainerStyle* TcxCustomPopupWindow::PopupStyle() {
  // Made on first call rather than in the constructor, so the virtual GetStyleClass reaches the
  // descendant's override.
  if (!FPopupStyle) {
    FPopupStyle = GetStyleClass()(this, false, nullptr, cxStateNormal);
    FPopupStyle->ChangeHandler = TNotifyEvent(this, &TcxCustomPopupWindow::StyleChanged);
  }
  return FPopupStyle.get();
}

TcxContainerViewInfo* TcxCustomPopupWindow::PopupViewInfo() {
  if (!FPopupViewInfo) FPopupViewInfo = GetViewInfoClass()();
  return FPopupViewInfo.get();
}

bool TcxCustomPopupWindow::IsShown() const { return Contains(Shown(), this); }

void TcxCustomPopupWindow::DoClosed() { OnPopupClosed(this); }
void TcxCustomPopupWindow::DoClosing() { OnPopupClosing(this); }
void TcxCustomPopupWindow::DoShowed() { OnPopupShown(this); }

bool TcxCustomPopupWindow::IsDropDownNavigationKey(Word Key) {
  return (Key >= VK_PRIOR && Key <= VK_DOWN) || Key == VK_F4;
}

// P is the wanted top-left corner in screen coordinates; only the size is applied here, and the
// caller moves the window to P. Example: area 0..1024 by 0..768, P = (-20, 700), size 200x300
// gives P.X = 0, w = 180, then h = min(300, 768 - 700) = 68.
void TcxCustomPopupWindow::FitToWorkArea(TPoint& P) {
  if (!CanFitToWorkArea()) return;
  const TRect area = GetMonitorWorkArea(P);
  Integer w = Width(), h = Height();
  if (P.X < area.Left) {
    w -= area.Left - P.X;
    P.X = area.Left;
  }
  if (P.Y < area.Top) {
    h -= area.Top - P.Y;
    P.Y = area.Top;
  }
  w = std::min(w, area.Right - P.X);
  h = std::min(h, area.Bottom - P.Y);
  SetBounds(Left(), Top(), w, h);
  // Size constraints may refuse the height; a popup hanging from the top of
  // the area keeps its bottom edge where it was asked to be.
  if (Height() != h && P.Y == area.Top) P.Y += h - Height();
}

void TcxCustomPopupWindow::PopupForControl(TWinControl* AFocusControl) {
  // A second call while shown does nothing, so a popup is never listed twice.
  if (IsShown()) return;
  auto alive = FAlive;
  auto& list = Shown();
  auto* owner = dynamic_cast<TWinControl*>(FOwnerControl);
  // With the owner's window hidden, the popup is listed and closed again at once: OnPopupClosing
  // and OnPopupClosed fire although nothing was shown.
  if (owner && owner->HandleAllocated() && !IsWindowVisible(owner->Handle())) {
    list.push_back(this);
    ClosePopup();
    return;
  }
  // Order matters: the size is settled from the children first, CalculatePosition works from that
  // size, and the work-area fit may then shrink the size and move P.
  FitToChildren();
  TPoint p;
  CalculatePosition(p);
  FitToWorkArea(p);
  // Listed before OnBeforePopup and before showing, so handlers and VisibilityChanged already see
  // IsShown as true.
  list.push_back(this);
  OnBeforePopup(this);
  if (!*alive) return;
  SetBounds(p.X, p.Y, Width(), Height());
  if (FTakesFocus) {
    Show();
  } else {
    // Show would activate the window; DoShow plus SW_SHOWNOACTIVATE gives the same events while
    // the focus stays in the owner's form.
    DoShow();
    SetVisible(true);
    ShowWindow(Handle(), SW_SHOWNOACTIVATE);
  }
  if (!*alive) return;

  TWinControl* focus = AFocusControl;
  if (FTakesFocus) {
    // An unfocusable or non-tab-stop focus control is replaced by the first tab-order control, and
    // by the popup itself when it has none.
    if (!(AFocusControl && AFocusControl->CanFocus() && AFocusControl->TabStop())) {
      focus = FindNextControl(nullptr, true, false, false);
      if (!focus) focus = this;
    }
  }
  if (FFocusControl && FFocusControl != focus) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = focus;
  if (FFocusControl && FFocusControl != this) FFocusControl->FreeNotification(this);
  if (focus)
    focus->SetFocus();
  else
    SetFocus();
  if (!*alive) return;

  TForm* ownerForm = FOwnerControl ? GetParentForm(FOwnerControl) : nullptr;
  // A non-activating popup is always made topmost; a focus-taking one only when its owner form is
  // topmost or there is no owner form.
  const bool topMost = !FTakesFocus || !ownerForm ||
                       (ownerForm->HandleAllocated() && (GetWindowLong(ownerForm->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST));
  SetWindowPos(Handle(), topMost ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // Clears any modal result left from an earlier showing, which would otherwise close the popup on
  // the loop's first pass.
  SetModalResult(mrNone);
  DoShowed();
  // The call blocks here until the popup is hidden, freed or the application terminates.
  if (*alive && FTakesFocus && ModalLoop) RunModalLoop();
}

void TcxCustomPopupWindow::RunModalLoop() {
  // The popup (or its owner) may be freed by any handler the loop runs; the
  // flag outlives it and ends the loop.
  auto alive = FAlive;
  while (*alive && Visible() && !Application->Terminated()) {
    MSG msg;
    // Only the first queued WM_SYSKEYDOWN is examined; when it carries Enter, Alt or Space it is
    // pulled from the queue and dropped, any other key stays.
    if (PeekMessage(&msg, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE) &&
        (msg.wParam == VK_RETURN || msg.wParam == VK_MENU || msg.wParam == VK_SPACE))
      PeekMessage(&msg, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_REMOVE);
    if (!*alive) return;
    // A control set ModalResult: CloseQuery may refuse, and then the result is reset so the next
    // pass does not ask again.
    if (ModalResult() != mrNone) {
      if (CloseQuery())
        CloseOnModalResult();
      else if (*alive)
        SetModalResult(mrNone);
    }
    // Waiting for one more message after the popup went would hold the
    // caller until some unrelated input arrives.
    if (!*alive || !Visible()) return;
    // HandleMessage waits for a message when the queue is empty, which is why the visibility test
    // comes just before it.
    Application->HandleMessage();
  }
}

void TcxCustomPopupWindow::ClosePopup() {
  auto& list = Shown();
  auto it = std::find(list.begin(), list.end(), this);
  // Removing from the list before any event means a handler that calls ClosePopup again returns
  // here, and a popup that is not shown fires nothing.
  if (it == list.end()) return;
  list.erase(it);
  auto alive = FAlive;
  DoClosing();
  if (!*alive) return;
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  Hide();
  DoClosed();
  // A capture held by the popup or one of its children would keep routing the mouse to a hidden
  // window.
  if (*alive && CapturesMouse()) ReleaseCapture();
}

bool TcxCustomPopupWindow::CapturesMouse() {
  return HandleAllocated() && IsWindowOrInside(Handle(), GetCapture());
}

void TcxCustomPopupWindow::PostClosePopup(TcxCustomPopupWindow* APopup) {
  // Without a handle nothing is posted. The message is handled in WndProc under
  // CM_CLOSEPOPUPWINDOW.
  if (APopup && APopup->HandleAllocated()) PostMessage(APopup->Handle(), CM_CLOSEPOPUPWINDOW, 0, 0);
}

void TcxCustomPopupWindow::Reshow() {
  const bool wasShown = IsShown();
  // Read before closing so the popup is shown again for the same control.
  TWinControl* focus = FFocusControl;
  if (wasShown) ClosePopup();
  // Recreating the window makes CreateParams run again with the new FTakesFocus and
  // FTopMostWithOwner; without a handle the new values apply whenever one is made.
  if (HandleAllocated()) RecreateWnd();
  if (wasShown) PopupForControl(focus);
}

void TcxCustomPopupWindow::SetFocusControl(TWinControl* Value) {
  if (FFocusControl == Value) return;
  // The popup itself is never registered for free notification, matching PopupForControl.
  if (FFocusControl && FFocusControl != this) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (FFocusControl && FFocusControl != this) FFocusControl->FreeNotification(this);
}

void TcxCustomPopupWindow::SetTakesFocus(bool Value) {
  if (FTakesFocus == Value) return;
  FTakesFocus = Value;
  Reshow();
}

void TcxCustomPopupWindow::SetTopMostWithOwner(bool Value) {
  if (FTopMostWithOwner == Value) return;
  FTopMostWithOwner = Value;
  Reshow();
}

bool TcxCustomPopupWindow::Focused() {
  if (!IsShown() || !FTakesFocus || !HandleAllocated()) return false;
  // Focus inside a shown popup owned by this popup also counts, through IsWindowInsideControl.
  return IsWindowInsideControl(this, GetFocus());
}

// The incoming rectangle is ignored: aligned children are laid out inside the view info's inner
// rectangle.
void TcxCustomPopupWindow::AdjustClientRect(TRect& Rect) { Rect = PopupViewInfo()->InnerControlRect; }

void TcxCustomPopupWindow::Paint() { PopupViewInfo()->DrawTo(cxCanvas()); }

void TcxCustomPopupWindow::CreateParams(TCreateParams& Params) {
  TcxPopupWindow::CreateParams(Params);
  if (FTakesFocus) {
    TForm* ownerForm = FOwnerControl ? GetParentForm(FOwnerControl) : nullptr;
    // A focus-taking popup becomes a top-level window owned by the owner's form, so it stays above
    // that form and hides when the form is minimised.
    Params.WndParent = ownerForm ? ownerForm->Handle() : nullptr;
    Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP;
    if (FTopMostWithOwner &&
        (!ownerForm || (GetWindowLong(ownerForm->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST)))
      Params.ExStyle |= WS_EX_TOPMOST;
  } else {
    // Assignment, not a bit set: every style the base class chose is dropped in this branch.
    Params.Style = WS_CHILD;
    // The window layer makes a window non-activating by its extended style.
    Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    // The window is first made as a child of the shared message window; CreateWnd detaches it
    // right after creation.
    if (!Params.WndParent) Params.WndParent = GetSharedMessageWindow()->Handle();
  }
  Params.Style |= WS_CLIPCHILDREN;
}

void TcxCustomPopupWindow::CreateWnd() {
  // The hooks leave a popup alone while its window is being made.
  auto& list = Shown();
  const bool added = !Contains(list, this);
  // ScopeExit takes it off again only when this call added it, and also when the base CreateWnd
  // throws.
  if (added) list.push_back(this);
  ScopeExit unlist([&] {
    if (added) {
      auto& l = Shown();
      l.erase(std::remove(l.begin(), l.end(), this), l.end());
    }
  });
  TcxPopupWindow::CreateWnd();
  // Moving the child window to the desktop leaves it free-floating while keeping its
  // non-activating styles.
  if (!FTakesFocus) win::SetParent(Handle(), nullptr);
}

void TcxCustomPopupWindow::KeyDown(Word& Key, TShiftState Shift) {
  // The first Escape only ends a mouse capture inside the popup and is swallowed; the next one
  // reaches the inherited handling.
  if (Key == VK_ESCAPE && IsShown() && CapturesMouse()) {
    ReleaseCapture();
    Key = 0;
    return;
  }
  TcxPopupWindow::KeyDown(Key, Shift);
}

void TcxCustomPopupWindow::Notification(TComponent* AComponent, TOperation Operation) {
  TcxPopupWindow::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Losing the focus control only forgets it; the popup stays open.
  if (AComponent == FFocusControl) FFocusControl = nullptr;
  if (AComponent == FOwnerControl) {
    // A popup without its owner has nothing to drop down for.
    FOwnerControl = nullptr;
    ClosePopup();
  }
}

void TcxCustomPopupWindow::VisibilityChanged() {
  TcxPopupWindow::VisibilityChanged();
  // Hidden some other way than ClosePopup (closed as a form): it is no longer
  // shown, or it could never be shown again.
  if (!Visible() && IsShown()) {
    ClosePopup();
    return;
  }
  // What follows applies only to a focus-taking popup whose window is now hidden while it has an
  // owner.
  if (!FTakesFocus || !FOwnerControl || !HandleAllocated() || IsWindowVisible(Handle())) return;
  TForm* form = GetParentForm(FOwnerControl);
  if (!form || !form->HandleAllocated() || !IsWindowOrInside(form->Handle(), GetFocus())) return;
  auto* owner = dynamic_cast<TWinControl*>(FOwnerControl);
  // The focus is still inside the owner's form, possibly on a window that just disappeared, so it
  // is handed back to the owner, except on a form at design time.
  if (owner && owner->CanFocus() && !form->ComponentState().Contains(csDesigning)) owner->SetFocus();
}

void TcxCustomPopupWindow::Deactivate() {
  // A popup on its way out loses the activation as it hides: nothing more
  // to close for it, and the scan of the outer call goes on undisturbed.
  if (ClosingByHook || !IsShown()) return;
  const HWND newActive = FNewActiveWindow;
  auto alive = FAlive;
  // Iterated newest first over a copy, because each ClosePopup edits the list. Example: shown A
  // then B, activation moves to A: B closes and the scan stops at A; activation moves elsewhere: B
  // and A both close.
  const TcxPopupWindowList snapshot = Shown();
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    TcxCustomPopupWindow* popup = *it;
    if (!Contains(Shown(), popup)) continue;
    if (popup->HandleAllocated() && popup->Handle() == newActive) return;
    // Disabled popups are skipped and stay shown.
    if (popup->HandleAllocated() && IsWindowEnabled(popup->Handle())) popup->ClosePopup();
  }
  // When no popup took the activation, this popup closes as well, should it still be listed.
  if (*alive && !Shown().empty()) ClosePopup();
}

void TcxCustomPopupWindow::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATE:
      if (LOWORD(Message.WParam) == WA_INACTIVE) {
        // Which popups close depends on where the activation went.
        TForm::WndProc(Message);
        // For WA_INACTIVE the LParam of WM_ACTIVATE is the window being activated, or null.
        FNewActiveWindow = reinterpret_cast<HWND>(Message.LParam);
        Deactivate();
        return;
      }
      break;
    // Swallowed without any base handling.
    case WM_ACTIVATEAPP: return;
    case WM_ERASEBKGND:
      if (!NeedsEraseBackground()) {
        // A non-zero result reports the background as erased, so the whole window is left to
        // Paint.
        Message.Result = 1;
        return;
      }
      break;
    case CM_CLOSEPOPUPWINDOW: {
      auto alive = FAlive;
      // Raised during the close so Deactivate ignores the activation the popup loses as it hides.
      ClosingByHook = true;
      ClosePopup();
      if (!*alive) return;
      ClosingByHook = false;
      if (auto* owner = dynamic_cast<TWinControl*>(FOwnerControl); owner && owner->HandleAllocated())
        SendMessage(owner->Handle(), WM_SETFOCUS, 0, 0);
      return;
    }
    case CM_SHOWPOPUPWINDOW: PopupForControl(FFocusControl); return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      auto alive = FAlive;
      TcxPopupWindow::WndProc(Message);
      if (!*alive) return;
      // A zero LParam stands for the popup itself.
      TControl* control = Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this;
      if (Message.Msg == CM_MOUSEENTER)
        MouseEnterHook(control);
      else
        MouseLeaveHook(control);
      return;
    }
    default: break;
  }
  TcxPopupWindow::WndProc(Message);
}

// The hooks -------------------------------------------------------------------

struct PopupHookAccess {
  static TForm* OwnerForm(TcxCustomPopupWindow* APopup) {
    return APopup->FOwnerControl ? GetParentForm(APopup->FOwnerControl) : nullptr;
  }

  static bool OwnerGone(TcxCustomPopupWindow* APopup) {
    return !APopup->FOwnerControl || IsDestroying(APopup->FOwnerControl);
  }

  // Closes with the popup's own hook flag set (and the unit's mouse flag
  // when AFromMouse); the flags are put back even when the popup is freed.
  static void CloseByHook(TcxCustomPopupWindow* APopup, bool AFromMouse) {
    auto alive = APopup->FAlive;
    auto& state = HookState();
    const bool savedMouse = state.closingFromMouseHook;
    if (AFromMouse) state.closingFromMouseHook = true;
    // Restoring the saved value, not false, keeps an outer mouse-hook close marked while a nested
    // one ends.
    ScopeExit restore([&] { state.closingFromMouseHook = savedMouse; });
    APopup->ClosingByHook = true;
    APopup->ClosePopup();
    if (*alive) APopup->ClosingByHook = false;
  }

  // Whichever message reaches the window first puts the previous procedure back and is answered
  // TRUE without reaching that procedure; a window not in the map gets DefWindowProc.
  static LRESULT KeepCaptionActive(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto& kept = HookState().keptActiveCaptions;
    auto it = kept.find(hwnd);
    if (it == kept.end()) return DefWindowProc(hwnd, msg, wParam, lParam);
    SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second));
    kept.erase(it);
    return TRUE;
  }

  static void WindowClosing(HWND AWnd) {
    const TcxPopupWindowList snapshot = Shown();
    // Walks the list in show order and stops at the first popup that either is the closing window
    // or does not take the focus; focus-taking popups of other windows are skipped.
    for (TcxCustomPopupWindow* popup : snapshot) {
      if (popup->FBeingDestroyed || !Contains(Shown(), popup)) continue;
      if (popup->HandleAllocated() && popup->Handle() == AWnd) {
        auto alive = popup->FAlive;
        // Close goes through the form's close path; VisibilityChanged then takes the popup off the
        // list.
        popup->Close();
        // When the popup really closed and its owner lives on, the owner's form receives WM_CLOSE
        // as well.
        if (*alive && !Contains(Shown(), popup) && popup->FTakesFocus && !OwnerGone(popup)) {
          TForm* form = OwnerForm(popup);
          if (form && form->HandleAllocated()) SendMessage(form->Handle(), WM_CLOSE, 0, 0);
        }
        return;
      }
      if (!popup->FTakesFocus) {
        TForm* form = OwnerForm(popup);
        // A non-activating popup closes only with its owner form or when that form has no handle;
        // either way the scan ends here.
        if (!form || !form->HandleAllocated() || form->Handle() == AWnd) popup->ClosePopup();
        return;
      }
    }
  }

  static void WindowHidden(HWND AWnd) {
    auto& list = Shown();
    Integer found = -1;
    // Finds the newest popup owned by the hidden window; it and every popup shown after it close,
    // newest first. Example: shown A, B, C with B's owner hidden: C closes, then B.
    for (Integer i = static_cast<Integer>(list.size()) - 1; i >= 0 && found < 0; --i) {
      TcxCustomPopupWindow* popup = list[static_cast<size_t>(i)];
      auto* owner = dynamic_cast<TWinControl*>(popup->FOwnerControl);
      if (!popup->FBeingDestroyed && owner && !IsDestroying(owner) && owner->HandleAllocated() &&
          owner->Handle() == AWnd)
        found = i;
    }
    if (found < 0) return;
    // Copied because ClosePopup erases from the live list.
    const TcxPopupWindowList doomed(list.begin() + found, list.end());
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
      if (Contains(Shown(), *it)) (*it)->ClosePopup();
  }

  static void ApplicationDeactivated() {
    // The WM_NCACTIVATE messages are queued, so each owner form's caption turns inactive after the
    // closing below.
    for (TcxCustomPopupWindow* popup : Shown())
      if (TForm* form = OwnerForm(popup); form && form->HandleAllocated())
        PostMessage(form->Handle(), WM_NCACTIVATE, FALSE, 0);
    // The scan restarts after each close, since ClosePopup edits the list being walked. An active
    // focus-taking popup and disabled popups stay.
    for (bool closed = true; closed;) {
      closed = false;
      for (TcxCustomPopupWindow* popup : Shown()) {
        if (!popup->HandleAllocated() || !IsWindowEnabled(popup->Handle())) continue;
        if (popup->FTakesFocus && GetActiveWindow() == popup->Handle()) continue;
        auto* container = dynamic_cast<TcxContainer*>(popup->FOwnerControl);
        popup->ClosePopup();
        // The container is told its focus changed, because the closing popup may have held the
        // focus it reports.
        if (container && !container->IsBeingDestroyed()) ContainerFocusAccess::FocusChangedOf(container);
        closed = true;
        break;
      }
    }
  }

  static void OwnerMoved(HWND AWnd) {
    // Closes every popup whose owner window changed position and is now invisible, restarting the
    // scan after each close for the same reason as ApplicationDeactivated.
    for (bool closed = true; closed;) {
      closed = false;
      for (TcxCustomPopupWindow* popup : Shown()) {
        auto* owner = dynamic_cast<TWinControl*>(popup->FOwnerControl);
        if (popup->FBeingDestroyed || !popup->HandleAllocated() || !owner || IsDestroying(owner) ||
            !owner->HandleAllocated() || owner->Handle() != AWnd || IsWindowVisible(AWnd))
          continue;
        popup->ClosePopup();
        closed = true;
        break;
      }
    }
  }

  static void CaptionDeactivating(HWND AWnd) {
    auto& state = HookState();
    // A window already waiting for its one stood-in message is left as it is.
    if (state.keptActiveCaptions.count(AWnd)) return;
    // The caption stays active during a mouse-hook close, or when the window is the owner form of
    // any shown popup.
    bool keep = state.closingFromMouseHook;
    for (TcxCustomPopupWindow* popup : Shown()) {
      if (keep) break;
      TForm* form = OwnerForm(popup);
      keep = form && form->HandleAllocated() && form->Handle() == AWnd;
    }
    if (!keep) return;
    auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtr(AWnd, GWLP_WNDPROC));
    state.keptActiveCaptions[AWnd] = previous;
    SetWindowLongPtr(AWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&KeepCaptionActive));
  }

  static void MessageAboutToBeDelivered(const CWPSTRUCT& cwp) {
    switch (cwp.message) {
      case WM_DESTROY: {
        for (TcxCustomPopupWindow* popup : Shown())
          if (!popup->FBeingDestroyed && popup->HandleAllocated() && popup->Handle() == cwp.hwnd) {
            popup->Close();
            break;
          }
        break;
      }
      case WM_CLOSE: WindowClosing(cwp.hwnd); break;
      case WM_SHOWWINDOW:
        if (!cwp.wParam) WindowHidden(cwp.hwnd);
        break;
      case WM_ACTIVATEAPP:
        if (!cwp.wParam) ApplicationDeactivated();
        break;
      case WM_WINDOWPOSCHANGED: OwnerMoved(cwp.hwnd); break;
      case WM_NCACTIVATE:
        if (!cwp.wParam) CaptionDeactivating(cwp.hwnd);
        break;
      default: break;
    }
  }

  static void SystemKeyTaken(MSG& AMsg) {
    // GetMessageHook calls this only with a non-empty list. A system key is nulled unless the
    // newest popup takes the focus and runs the modal loop, or the key is a navigation key:
    // Alt+Down passes, Alt plus a letter does not reach a non-modal popup.
    TcxCustomPopupWindow* last = Shown().back();
    if ((!last->FTakesFocus || !last->ModalLoop) && !last->IsDropDownNavigationKey(static_cast<Word>(AMsg.wParam)))
      AMsg.message = WM_NULL;
  }

  static bool IsMDIArea(TForm* AChild, HWND AWnd) {
    auto* frame = dynamic_cast<TForm*>(Application->MainForm());
    if (!frame || frame->FormStyle() != fsMDIForm || !frame->HandleAllocated()) return false;
    // Clicks on the MDI frame, its client window or another MDI child count; clicks inside AChild
    // do not.
    if (AWnd == frame->Handle() || AWnd == frame->ClientHandle()) return true;
    // Another child, or a window inside one.
    HWND client = frame->ClientHandle();
    return client && IsChild(client, AWnd) && !IsWindowOrInside(HandleIfAllocated(AChild), AWnd);
  }

  // Whether the click is to be thrown away.
  static bool ClickTaken(HWND AWnd, UINT AMsg, POINT APoint) {
    bool discard = false;
    // Each close can change the list, so the scan starts over from a fresh copy until a full pass
    // closes nothing.
    for (bool restart = true; restart;) {
      restart = false;
      const TcxPopupWindowList snapshot = Shown();
      for (TcxCustomPopupWindow* popup : snapshot) {
        if (!Contains(Shown(), popup)) continue;
        // A focus-taking popup is considered only while it is the active window.
        if (popup->FTakesFocus && (!popup->HandleAllocated() || GetActiveWindow() != popup->Handle())) continue;
        if (IsWindowOrInside(HandleIfAllocated(popup), AWnd)) continue;
        TControl* owner = popup->FOwnerControl;
        TForm* ownerForm = OwnerForm(popup);
        auto* ownerFormPopup = dynamic_cast<TcxCustomPopupWindow*>(ownerForm);
        // Closes on a click within the owner's form or its top-level window, or when the owner
        // form is itself a popup that is no longer shown.
        if ((owner && IsRelatedToControl(owner, AWnd)) || (ownerFormPopup && !ownerFormPopup->IsShown())) {
          bool ownerClick = false;
          auto* ownerWin = dynamic_cast<TWinControl*>(owner);
          if ((AMsg == WM_LBUTTONDOWN || AMsg == WM_LBUTTONDBLCLK) && ownerWin && IsWindowInsideControl(ownerWin, AWnd)) {
            // AnchorRect is in AnchorControl's client coordinates when AnchorControl is set, and
            // is used as screen coordinates otherwise.
            TRect bounds = popup->AnchorRect;
            if (popup->AnchorControl) {
              const TPoint a = popup->AnchorControl->ClientToScreen(bounds.TopLeft());
              const TPoint b = popup->AnchorControl->ClientToScreen(bounds.BottomRight());
              bounds = {a.X, a.Y, b.X, b.Y};
            }
            if (cxRectPtIn(bounds, TPoint{APoint.x, APoint.y})) {
              popup->ClosedByOwnerClick = true;
              ownerClick = true;
            }
          }
          auto alive = popup->FAlive;
          CloseByHook(popup, true);
          if (ownerClick) {
            // The click is the owner's only while the owner is still there to take it.
            TControl* now = *alive ? popup->FOwnerControl : nullptr;
            // A click on the owner's anchor is thrown away only when the close freed, is
            // destroying or hid the owner; otherwise the owner receives it.
            if (!now || IsDestroying(now) || !now->Visible()) discard = true;
          }
          restart = true;
          break;
        }
        if (ownerForm && ownerForm->FormStyle() == fsMDIChild && IsMDIArea(ownerForm, AWnd)) {
          CloseByHook(popup, true);
          restart = true;
          break;
        }
      }
    }
    return discard;
  }

  static LRESULT CallWndProcHook(int code, WPARAM wParam, LPARAM lParam) {
    // Does nothing unless some popup is shown, and always passes the message on.
    if (code == HC_ACTION && !Shown().empty()) MessageAboutToBeDelivered(*reinterpret_cast<CWPSTRUCT*>(lParam));
    return CallNextHookEx(HookState().callWndProcHook, code, wParam, lParam);
  }

  static LRESULT GetMessageHook(int code, WPARAM wParam, LPARAM lParam) {
    // Only messages being removed are handled, so PM_NOREMOVE peeks see them unchanged; rewriting
    // msg.message changes what the thread then receives.
    if (code == HC_ACTION && wParam == PM_REMOVE && !Shown().empty()) {
      MSG& msg = *reinterpret_cast<MSG*>(lParam);
      if (msg.message == WM_SYSKEYDOWN) SystemKeyTaken(msg);
    }
    return CallNextHookEx(HookState().getMessageHook, code, wParam, lParam);
  }

  static LRESULT MouseHook(int code, WPARAM wParam, LPARAM lParam) {
    bool discard = false;
    const UINT msg = static_cast<UINT>(wParam);
    if (code == HC_ACTION && !Shown().empty() &&
        (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_NCLBUTTONDOWN || msg == WM_NCLBUTTONDBLCLK)) {
      const auto& mh = *reinterpret_cast<MOUSEHOOKSTRUCT*>(lParam);
      discard = ClickTaken(mh.hwnd, msg, mh.pt);
    }
    // The next hook is called even for a discarded click; a non-zero return from a mouse hook
    // keeps the click from its window.
    const LRESULT next = CallNextHookEx(HookState().mouseHook, code, wParam, lParam);
    return discard ? 1 : next;
  }
};

void InstallPopupWindowHooks() {
  auto& state = HookState();
  // A second call does nothing while the first hook handle is set.
  if (state.callWndProcHook) return;
  state.callWndProcHook = SetWindowsHookEx(WH_CALLWNDPROC, &PopupHookAccess::CallWndProcHook, nullptr, 0);
  state.getMessageHook = SetWindowsHookEx(WH_GETMESSAGE, &PopupHookAccess::GetMessageHook, nullptr, 0);
  state.mouseHook = SetWindowsHookEx(WH_MOUSE, &PopupHookAccess::MouseHook, nullptr, 0);
}

void RemovePopupWindowHooks() {
  auto& state = HookState();
  for (HHOOK* hook : {&state.callWndProcHook, &state.getMessageHook, &state.mouseHook}) {
    // Each handle is cleared, so InstallPopupWindowHooks can run again afterwards.
    if (*hook) UnhookWindowsHookEx(*hook);
    *hook = nullptr;
  }
}

void RegisterCustomPopupWindowClasses() { RegisterClasses({TcxCustomPopupWindow::StaticClass()}); }
