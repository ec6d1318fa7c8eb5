/*
 * Implements the behaviour shared by the edit windows that sit inside an editor. It is compiled
 * for the single-line edit class and the memo class, which are the two instantiations at the end.
 * Most overrides first let the window class do its own work and then pass the event to the owning
 * editor through InnerControlForwarding; keys go the other way, with the editor seeing them first.
 * Many methods test for a null owner, which occurs when the component owner is not an editor.
 * Moves are dropped while the window is being made or is locked. Clipboard messages are carried
 * out by the editor with its user-changing flag set.
 */
#include "suite/editors/InnerEditControl.h"

#include "platform/rtl/ScopeExit.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Windows.h"
#include "suite/editors/InnerControlForwarding.h"
#include "suite/editors/cxCustomInnerTextEdit.h"
#include "suite/editors/cxEdit.h"

using namespace win;

template <class TBase>
InnerEditControl<TBase>::InnerEditControl(TComponent* AOwner)
    : TBase(AOwner), FOwnerEdit(dynamic_cast<TcxCustomEdit*>(AOwner)) {}

template <class TBase>
TcxContainer* InnerEditControl<TBase>::ControlContainer() {
  return FOwnerEdit;
}

template <class TBase>
LRESULT InnerEditControl<TBase>::CallDefaultWindowProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
  return CallWindowProc(this->DefWndProc, this->Handle(), Msg, WParam, LParam);
}

template <class TBase>
void InnerEditControl<TBase>::LockBounds(bool ALock) {
  if (ALock)
    ++FBoundsLockCount;
  else if (FBoundsLockCount > 0)
    --FBoundsLockCount;
}

template <class TBase>
void InnerEditControl<TBase>::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // While FConstructing is set, or while any LockBounds call is still outstanding, the requested
  // bounds are dropped, not deferred.
  if (FConstructing || FBoundsLockCount > 0) return;
  if (!FOwnerEdit) {
    TBase::SetBounds(ALeft, ATop, AWidth, AHeight);
    return;
  }
  // The editor must not realign its children while its inner edit moves.
  FOwnerEdit->SetInnerBoundsLock(true);
  // ScopeExit releases the editor's lock even when the base SetBounds throws.
  ScopeExit unlock([this] { FOwnerEdit->SetInnerBoundsLock(false); });
  TBase::SetBounds(ALeft, ATop, AWidth, AHeight);
}

template <class TBase>
void InnerEditControl<TBase>::DefaultHandler(TMessage& Message) {
  // The editor sees the message first. When it reports the message handled, the window class's
  // default handling is skipped.
  if (FOwnerEdit && FOwnerEdit->HandleInnerDefaultMessage(Message)) return;
  TBase::DefaultHandler(Message);
}

template <class TBase>
bool InnerEditControl<TBase>::ExecuteAction(TBasicAction* Action) {
  // With no owner this returns false, so the action counts as not handled. UpdateAction below
  // works the same way.
  return FOwnerEdit && FOwnerEdit->DataBinding()->ExecuteActionHook(Action);
}

template <class TBase>
bool InnerEditControl<TBase>::UpdateAction(TBasicAction* Action) {
  return FOwnerEdit && FOwnerEdit->DataBinding()->UpdateActionHook(Action);
}

template <class TBase>
void InnerEditControl<TBase>::CreateHandle() {
  if (FOwnerEdit) FOwnerEdit->RequestRefresh();
  TBase::CreateHandle();
}

template <class TBase>
bool InnerEditControl<TBase>::StartsOwnerDrag() {
  // It returns false, and starts no drag, when there is no owner, when the owner's drag mode is
  // not automatic, or when the owner is being designed.
  if (!FOwnerEdit || FOwnerEdit->DragMode() != dmAutomatic || FOwnerEdit->ComponentState().Contains(csDesigning))
    return false;
  FOwnerEdit->BeginDrag(false);
  return true;
}

template <class TBase>
void InnerEditControl<TBase>::RouteClipboardMessage(UINT Msg) {
  TcxCustomEdit* owner = FOwnerEdit;
  // The owner's user-changing flag is saved, forced to true for the operation, and restored by
  // ScopeExit even if a clipboard call throws. An enclosing change therefore keeps the flag value
  // it had.
  const bool saved = owner->UserChanging();
  owner->SetUserChanging(true);
  ScopeExit restore([owner, saved] { owner->SetUserChanging(saved); });
  switch (Msg) {
    case WM_CUT:
      // On a read-only window a cut becomes a copy: the selection still reaches the clipboard and
      // the text stays.
      if (this->ReadOnly())
        owner->CopySelectionToClipboard();
      else
        owner->CutToClipboard();
      break;
    case WM_PASTE:
      if (!this->ReadOnly()) owner->PasteFromClipboard();
      break;
    case WM_CLEAR:
      if (!this->ReadOnly())
        if (auto* text = dynamic_cast<IcxInnerTextEditOwner*>(owner)) text->EraseSelection();
      break;
    default: break;
  }
}

// --- focus -----------------------------------------------------------------------------------

template <class TBase>
void InnerEditControl<TBase>::FocusChangedInOwner() {
  // Nothing is forwarded while either the inner window or its editor is being destroyed, or when
  // there is no owner.
  if (this->ComponentState().Contains(csDestroying) || !FOwnerEdit || FOwnerEdit->IsBeingDestroyed()) return;
  InnerControlForwarding::FocusChanged(FOwnerEdit);
}

template <class TBase>
void InnerEditControl<TBase>::WMSetFocus(TMessage& Message) {
  TBase::WMSetFocus(Message);
  // The focus coming over from the editor's own window changes nothing the
  // editor shows.
  if (FOwnerEdit && FOwnerEdit->HandleAllocated() && reinterpret_cast<HWND>(Message.WParam) == FOwnerEdit->Handle())
    return;
  FocusChangedInOwner();
}

template <class TBase>
void InnerEditControl<TBase>::WMKillFocus(TMessage& Message) {
  TBase::WMKillFocus(Message);
  FocusChangedInOwner();
}

// --- keys ----------------------------------------------------------------------------------

template <class TBase>
void InnerEditControl<TBase>::KeyDown(Word& Key, TShiftState Shift) {
  // The flag is reset for every key, so KeyHandled describes only the current key. A key that the
  // editor sets to 0 is marked handled and never reaches the window class.
  FKeyHandled = false;
  if (FOwnerEdit) {
    InnerControlForwarding::KeyDown(FOwnerEdit, Key, Shift);
    if (Key == 0) FKeyHandled = true;
  }
  if (Key != 0) TBase::KeyDown(Key, Shift);
}

template <class TBase>
void InnerEditControl<TBase>::ForwardKeyPress(char32_t& Key) {
  // A key of 0 has already been consumed, so nothing is forwarded and FKeyHandled keeps its value.
  if (Key == 0 || !FOwnerEdit) return;
  InnerControlForwarding::KeyPress(FOwnerEdit, Key);
  if (Key == 0) FKeyHandled = true;
}

template <class TBase>
void InnerEditControl<TBase>::ForwardKeyUp(Word& Key, TShiftState Shift) {
  if (Key == 0 || !FOwnerEdit) return;
  InnerControlForwarding::KeyUp(FOwnerEdit, Key, Shift);
  if (Key == 0) FKeyHandled = true;
}

// --- mouse -----------------------------------------------------------------------------------

template <class TBase>
void InnerEditControl<TBase>::Click() {
  // The window class's click runs first and the editor's second. DblClick and MouseDown below keep
  // the same order.
  TBase::Click();
  InnerControlForwarding::Click(FOwnerEdit);
}

template <class TBase>
void InnerEditControl<TBase>::DblClick() {
  TBase::DblClick();
  InnerControlForwarding::DblClick(FOwnerEdit);
}

template <class TBase>
void InnerEditControl<TBase>::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TBase::MouseDown(Button, Shift, X, Y);
  InnerControlForwarding::MouseDown(FOwnerEdit, this, Button, Shift, X, Y);
}

template <class TBase>
void InnerEditControl<TBase>::CMMouseLeave(TMessage& Message) {
  TBase::CMMouseLeave(Message);
  // The editor's hot state follows the cursor out of the inner edit.
  if (FOwnerEdit && !FOwnerEdit->IsBeingDestroyed()) FOwnerEdit->RecalculateAtCursor(true);
}

// These are the only two instantiations. The extern declarations in the header stop other units
// from instantiating the template themselves.
template class InnerEditControl<TCustomEdit>;
template class InnerEditControl<TMemo>;
