/*
 * Implements the base editor control: it holds an edit value, shows it as text through an optional
 * inner edit window, validates typed text and writes it back to a data binding, or to a host when
 * used in place. Properties come from the editor's own properties object or from a shared
 * repository item. Change notifications go through a catcher that can hold them and fire them
 * later. User input flows from key, clipboard and mouse handlers through QueryEditing and
 * validation into ApplyEditValue. The modified flags are saved and restored around event handlers
 * by small scope guards. Layout is recomputed from a fresh view data into the view info, then
 * repainted, and the window region is updated to match.
 */
#include "suite/editors/cxEdit.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "platform/forms/ActnList.h"
#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/forms/ModalCloseQuery.h"
#include "platform/forms/StaticCtrls.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GdiRegions.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/SysParams.h"
#include "platform/win/Windows.h"
#include "suite/editors/ChangeEventsScope.h"
#include "suite/editors/cxEditViewInfo.h"
#include "suite/foundation/cxTimer.h"
#include "suite/foundation/cxVariants.h"

using editors::ChangeEventsScope;

VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomEdit, TcxContainer)

VXN_PUBLISH(TcxCustomEdit) {
  using E = TcxCustomEdit;
  // The height is known only once the editor has a window; an auto-sizing
  // editor computes its height, and its width too with auto-width buttons.
  P.Property("Height", &E::GetEditHeight, &TControl::SetHeight).Stored(&E::IsHeightStored);
  // Width is redeclared only to attach a stored-test, so an auto-sized width is not streamed.
  P.Redeclare("Width").Stored(&E::IsWidthStored);
  P.Property("RepositoryItem", &E::RepositoryItem, &E::SetRepositoryItem);
  P.Event("PropertiesEvents", &E::PropertiesEvents);
  // The cast selects the TNotifyEvent member declared on TcxControl, so the published event is the
  // control's own focus notice.
  P.Event("OnFocusChanged", static_cast<TNotifyEvent E::*>(&TcxControl::OnFocusChanged));
}

namespace {

// Every pair of the editor base is released by a scope, so that an
// exception out of validation or a handler leaves no lock held and no
// state on the stack.
class ModifiedStateScope {
 public:
  // The state is pushed as the object is built, so every scope starts with exactly one entry of
  // its own on the editor's stack.
  explicit ModifiedStateScope(TcxCustomEdit& edit) : edit_(edit) { edit_.PushModifiedState(); }
  ~ModifiedStateScope() { Pop(); }
  // Pop may be called early to restore the flags before the scope ends; pushed_ then stops the
  // destructor from popping a second entry that belongs to an outer scope.
  void Pop() {
    if (!pushed_) return;
    pushed_ = false;
    edit_.PopModifiedState();
  }
  ModifiedStateScope(const ModifiedStateScope&) = delete;
  ModifiedStateScope& operator=(const ModifiedStateScope&) = delete;

 private:
  TcxCustomEdit& edit_;
  bool pushed_ = true;
};

// Lock is a member taking true to lock and false to unlock; the scope pairs the two calls, so an
// exception thrown inside still releases the count.
template <void (TcxCustomEdit::*Lock)(bool)>
class LockScope {
 public:
  explicit LockScope(TcxCustomEdit& edit) : edit_(edit) { (edit_.*Lock)(true); }
  ~LockScope() { (edit_.*Lock)(false); }
  LockScope(const LockScope&) = delete;
  LockScope& operator=(const LockScope&) = delete;

 private:
  TcxCustomEdit& edit_;
};

using ClickLockScope = LockScope<&TcxCustomEdit::LockClick>;
using EditValueLockScope = LockScope<&TcxCustomEdit::LockEditValueChanging>;

// An unlock never takes a count below zero.
void StepLockCount(Integer& count, bool lock) {
  // Example: a count of 0 stays 0 after an unlock, so an unmatched unlock cannot leave the next
  // lock ineffective.
  if (lock)
    ++count;
  else if (count > 0)
    --count;
}

// The characters a key already queued for a window; a quit request met on
// the way is queued again for the message loop.
void DropQueuedChars(win::HWND Wnd) {
  // Only WM_CHAR messages for this window are removed; other queued input is left untouched.
  win::MSG msg;
  while (win::PeekMessage(&msg, Wnd, win::WM_CHAR, win::WM_CHAR, win::PM_REMOVE))
    if (msg.message == win::WM_QUIT) {
      win::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
}

// The view info an editor keeps is the one its properties' view data fill;
// a kind that names none gets its properties class's.
TcxContainerViewInfoClass KindViewInfoClass(const TcxCustomEditKind& AKind) {
  if (AKind.ViewInfoClass) return AKind.ViewInfoClass;
  // With no view info class named by the kind, a properties object with no owner is created only
  // to ask which view info class it uses.
  return CreateEditProperties(AKind.PropertiesClass, nullptr)->ViewInfoClass();
}

// The editors whose inner window is subclassed, by that window.
std::map<win::HWND, TcxCustomEdit*>& SubclassedInnerWindows() {
  // Built on first use and shared by every editor, so a window procedure without a this pointer
  // can find its editor.
  static std::map<win::HWND, TcxCustomEdit*> windows;
  return windows;
}

win::LRESULT InnerEditWindowProc(win::HWND Wnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam) {
  auto& windows = SubclassedInnerWindows();
  auto it = windows.find(Wnd);
  // A window that is not, or no longer, in the map gets default processing, not the saved
  // procedure of some other editor.
  if (it == windows.end()) return win::DefWindowProc(Wnd, Msg, WParam, LParam);
  // The message is wrapped so the editor can pass it to the procedure saved when the window was
  // subclassed, and the result is taken back from it.
  TMessage message{Msg, WParam, LParam, 0};
  it->second->CallInnerWindowProc(message);
  return message.Result;
}

}  // namespace

// --- change-events catcher ----------------------------------------------------

void TcxEditChangeEventsCatcher::Lock() {
  // Only the outermost lock clears the pending flags, so events recorded under an outer lock
  // survive a nested lock and unlock.
  if (FLockCount++ == 0) {
    OnChangeEvent = false;
    OnEditValueChangedEvent = false;
  }
}

// An unlock without a matching lock is ignored.
void TcxEditChangeEventsCatcher::Unlock(bool InvokePending) {
  if (FLockCount <= 0) return;
  --FLockCount;
  // Pending events fire only when the count reaches 0, InvokePending is true and the editor is
  // neither loading nor being destroyed. Example: Lock, Lock, Unlock(true) leaves a count of 1 and
  // fires nothing. Flags left set by Unlock(false) are cleared by the next outermost Lock.
  if (FLockCount > 0 || !InvokePending || FEdit->IsLoadingOrDestroying()) return;
  if (OnChangeEvent) {
    // Each flag is cleared before its handler runs, so a handler that triggers the same event
    // again records it afresh rather than firing it twice here; change fires before
    // edit-value-changed.
    OnChangeEvent = false;
    if (FEdit->HasOnChange()) FEdit->FireOnChange();
  }
  if (OnEditValueChangedEvent) {
    OnEditValueChangedEvent = false;
    if (FEdit->HasOnEditValueChanged()) FEdit->FireOnEditValueChanged();
  }
}

// --- in-place edit data ----------------------------------------------------------

TcxCustomEditData::TcxCustomEditData(TcxCustomEdit* AEdit) : FEdit(AEdit) {
  // The notificator lets the data outlive its editor: when the editor is freed, EditFreed drops
  // the pointer so nothing dangles.
  FFreeNotificator = std::make_unique<TcxFreeNotificator>(nullptr);
  FFreeNotificator->OnFreeNotification = TNotifyEvent(this, &TcxCustomEditData::EditFreed);
  if (FEdit) FFreeNotificator->AddSender(FEdit);
}

TcxCustomEditData::~TcxCustomEditData() {
  // The sender is removed and the handler detached, so no notice reaches this object after it is
  // gone.
  if (FEdit) FFreeNotificator->RemoveSender(FEdit);
  FFreeNotificator->OnFreeNotification = nullptr;
}

void TcxCustomEditData::EditFreed(TObject* Sender) {
  // Only the editor this data was made for clears the pointer; notices about other senders are
  // ignored.
  if (Sender == FEdit) FEdit = nullptr;
}

// --- construction -------------------------------------------------------------------

TcxCustomEdit::TcxCustomEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomEdit(AOwner, AIsInplace, {}) {}

// The view info class is resolved before the container is built, since the container's constructor
// needs it and the properties do not exist yet.
TcxCustomEdit::TcxCustomEdit(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind)
    : TcxContainer(AOwner, &CreateContainerStyles<TcxContainerStyles>, AKind.StyleClass, KindViewInfoClass(AKind)),
      FKind(AKind),
      FIsInplace(AIsInplace) {
  SetConstructing(true);
  // The scope ends the constructing state however InitializeEdit leaves, including by an
  // exception.
  ScopeExit constructed([this] { SetConstructing(false); });
  InitializeEdit();
  // The container's constructor could only ask its own answer (False).
  if (DefaultParentColor()) ApplyDefaultParentColor();
}

void TcxCustomEdit::InitializeEdit() {
  // The catcher is created first because notifications raised by later steps query it.
  FChangeEventsCatcher = std::make_unique<TcxEditChangeEventsCatcher>(this);
  FProperties = CreateEditProperties(PropertiesClass(), this);
  {
    // In place, every layout starts from what a fresh view data computes.
    std::unique_ptr<TcxCustomEditViewData> fresh =
        FProperties->CreateViewData(dynamic_cast<TcxCustomEditStyle*>(Style()), IsInplace(), false);
    // This snapshot of content parameters is what CreateViewData later copies into every in-place
    // view data, so in-place layouts share one baseline.
    FInplaceLayout = fresh->ContentParams;
    FInplaceLayoutValid = true;
  }
  ControlStyle += csCaptureMouse;
  ControlStyle += csSetCaption;
  SetTabStop(true);
  // An editor kind with no inner edit class leaves FInnerEdit null; every later use of it checks
  // for that.
  CreateInnerEdit();
  if (FInnerEdit) {
    SetupInnerEdit();
    SetInnerControl(FInnerEdit->Control());
  }
  // From here on CreateViewData links view data to this editor and PropertiesChanged updates the
  // inner edit's read-only state.
  FInnerEditPending = false;
  ControlStyle += csReplicatable;
  if (FInnerEdit) FInnerEdit->Control()->ControlStyle += csReplicatable;
  // The binding is created after the inner edit and before the properties handler is attached,
  // because PropertiesChanged reads the binding through IsReadOnly.
  FDataBinding = DataBindingClass()(this);
  // In place, SetAutoSize returns at once, so an in-place editor never auto-sizes.
  SetAutoSize(!IsInplace());
  FEditValue = Null();
  FProperties->OnPropertiesChanged = PropertiesChangedHandler();
  // Without an inner edit the editor itself must see Tab in place.
  if (IsInplace())
    SetWantedKeys(FInnerEdit ? TcxWantedKeys{wkAll, wkArrows} : TcxWantedKeys{wkAll, wkArrows, wkTab});
  FDblClickTimer = std::make_unique<TcxTimer>(nullptr);
  FDblClickTimer->SetEnabled(false);
  // The interval is the system double-click time, which sets how long after a mouse activation a
  // second click still counts as a double click.
  FDblClickTimer->SetInterval(win::GetDoubleClickTime());
  FDblClickTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomEdit::DblClickTimeOut));
  // A standalone editor's own properties resolve unassigned values from its binding; in place that
  // link is not made here.
  if (!IsInplace()) FProperties->SetDefaultValuesProvider(FDataBinding->IDefaultValuesProvider());
}

// The timer is one-shot: its first tick only disables it, ending the double-click window.
void TcxCustomEdit::DblClickTimeOut(TObject*) { FDblClickTimer->SetEnabled(false); }

void TcxCustomEdit::BeforeDestruction() {
  // Setting the flag before the container's teardown makes every IsEditDestroying check skip its
  // work from this point on.
  FDestroying = true;
  TcxContainer::BeforeDestruction();
}

TcxCustomEdit::~TcxCustomEdit() {
  FDestroying = true;
  // The timer goes first so DblClickTimeOut cannot fire into a half-destroyed editor.
  FDblClickTimer.reset();
  // The editor unregisters both as a listener and for free notification, so the item calls back
  // nothing after this.
  if (FRepositoryItem) {
    FRepositoryItem->RemoveListener(this);
    RemoveFreeNotification(FRepositoryItem);
    FRepositoryItem = nullptr;
  }
  // The inner edit goes before the components the editor owns.
  RestoreInnerEditWindowProc();
  FInnerEdit = nullptr;
  SetInnerControl(nullptr);
  FInnerEditObject.reset();
  // The handler is detached before the binding goes, because PropertiesChanged reads the binding.
  FProperties->OnPropertiesChanged = nullptr;
  // The provider is released while the binding that supplies it still exists.
  if (!IsInplace()) FProperties->ReleaseDefaultValuesProvider();
  FDataBinding.reset();
  FModifiedStates.clear();
  FProperties.reset();
  FChangeEventsCatcher.reset();
}

bool TcxCustomEdit::IsEditDestroying() const {
  // Three sources are checked because the flag, the object's own destroying state and the
  // component state are set at different moments of teardown.
  return FDestroying || IsBeingDestroyed() || ComponentState().Contains(csDestroying);
}

bool TcxCustomEdit::IsLoadingOrDestroying() const {
  // Loading is included so notifications and property reactions stay quiet while a form is being
  // streamed in.
  return IsEditDestroying() || ComponentState().Contains(csLoading);
}

TNotifyEvent TcxCustomEdit::PropertiesChangedHandler() {
  return TNotifyEvent(this, static_cast<void (TcxCustomEdit::*)(TObject*)>(&TcxCustomEdit::PropertiesChanged));
}

// --- properties ----------------------------------------------------------------------

TcxCustomEditProperties* TcxCustomEdit::ActiveProperties() {
  // Without a repository item the editor's own properties are active.
  if (!FRepositoryItem) return FProperties.get();
  TcxCustomEditProperties* shared = FRepositoryItem->Properties();
  // A shared object resolves unassigned values from whichever editor asks.
  shared->SetDefaultValuesProvider(FDataBinding->IDefaultValuesProvider());
  return shared;
}

void TcxCustomEdit::PropertiesChanged(TObject*) {
  // Any properties change invalidates a previous validation, so the next exit or Enter checks the
  // text again.
  FValidated = false;
  // While the inner edit is not yet set up, its read-only state is left alone.
  if (!FInnerEditPending) SetInnerEditReadOnly(IsReadOnly());
  // Mended: turning read-only keeps what the user typed pending, shown and
  // stored on leaving (Escape still abandons it); it only stops further
  // editing. An editor with no data to store into drops it.
  if (FModifiedAfterEnter && !FDataBinding->IsDataAvailable()) SetEditingModified(false);
  // Transparency is only switched on here, never off; SetTransparent is the way to clear it.
  if (ActiveProperties()->Transparent()) FTransparent = true;
  RecalculateAtCursor();
}

// An editor whose binding has no data available counts as read-only whatever its properties say.
bool TcxCustomEdit::IsReadOnly() { return ActiveProperties()->ReadOnly() || !FDataBinding->IsDataAvailable(); }

bool TcxCustomEdit::IsDataAware() { return FDataBinding->IDefaultValuesProvider()->IsDataAware(); }

// DisplayTextOfValue fills the string; the result is whatever text the editor currently presents.
std::string TcxCustomEdit::CurrentDisplayText() {
  std::string text;
  DisplayTextOfValue(text);
  return text;
}

// --- repository link --------------------------------------------------------------------

bool TcxCustomEdit::IsRepositoryItemAcceptable(TcxEditRepositoryItem* Item) {
  // A null item is always acceptable; otherwise the item's properties must be of this editor's
  // properties class or derived from it.
  return !Item || Item->Properties()->InheritsFrom(PropertiesClass());
}

void TcxCustomEdit::SetRepositoryItem(TcxEditRepositoryItem* Value) {
  if (Value == FRepositoryItem) return;
  // The check runs before RepositoryItemChanging, so a rejected item leaves the editor untouched.
  if (!IsRepositoryItemAcceptable(Value))
    throw Exception(TranslateResourceString(cxSEditRepositoryItemNotAcceptable));
  RepositoryItemChanging();
  if (FRepositoryItem) {
    FRepositoryItem->RemoveListener(this);
    RemoveFreeNotification(FRepositoryItem);
  }
  FRepositoryItem = Value;
  if (FRepositoryItem) {
    FRepositoryItem->AddListener(this);
    FreeNotification(FRepositoryItem);
    // While an item is linked, the own properties neither supply defaults nor report changes;
    // changes arrive through the item's listener instead.
    FProperties->ReleaseDefaultValuesProvider();
    FProperties->OnPropertiesChanged = nullptr;
    // The editor is updated against the new shared properties at once unless it is loading or
    // being destroyed.
    if (!IsLoadingOrDestroying()) PropertiesChanged(FRepositoryItem->Properties());
  } else if (!IsEditDestroying()) {
    // While loading, the handler is left detached; Loaded attaches it once the stream has been
    // read.
    if (!ComponentState().Contains(csLoading))
      FProperties->OnPropertiesChanged = PropertiesChangedHandler();
    FProperties->SetDefaultValuesProvider(FDataBinding->IDefaultValuesProvider());
  }
  RepositoryItemChanged();
}

// A notice about another item is ignored.
void TcxCustomEdit::ItemRemoved(TcxEditRepositoryItem* Sender) {
  if (Sender != FRepositoryItem) return;
  // The item is going: the editor works with its own properties again, their
  // handler and provider back and its layout recomputed, not merely without
  // the reference.
  if (!IsEditDestroying()) {
    SetRepositoryItem(nullptr);
    return;
  }
  // During destruction only the links are cut, with no property or layout work on a dying editor.
  FRepositoryItem->RemoveListener(this);
  RemoveFreeNotification(FRepositoryItem);
  FRepositoryItem = nullptr;
}

void TcxCustomEdit::PropertiesChanged(TcxEditRepositoryItem* Sender) {
  // Repository notices are routed into the same reaction as a change of the own properties, using
  // the item's properties as sender.
  if (!IsLoadingOrDestroying()) PropertiesChanged(static_cast<TObject*>(Sender->Properties()));
}

void TcxCustomEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TcxContainer::Notification(AComponent, Operation);
  // The check for a null component keeps a null FRepositoryItem from matching a null notice.
  if (Operation == opRemove && AComponent && AComponent == FRepositoryItem) SetRepositoryItem(nullptr);
}

// --- event dispatch ------------------------------------------------------------------------

bool TcxCustomEdit::HasOnChange() {
  // An editor has a handler if either its own properties or its linked item's properties assign
  // one.
  return FProperties->OnChange || (FRepositoryItem && ActiveProperties()->OnChange);
}

bool TcxCustomEdit::HasOnEditValueChanged() {
  return FProperties->OnEditValueChanged || (FRepositoryItem && ActiveProperties()->OnEditValueChanged);
}

void TcxCustomEdit::FireOnChange() {
  // The editor's own handler runs first, then the shared item's, each with this editor as sender.
  FProperties->OnChange(this);
  if (FRepositoryItem) ActiveProperties()->OnChange(this);
}

void TcxCustomEdit::FireOnEditValueChanged() {
  FProperties->OnEditValueChanged(this);
  if (FRepositoryItem) ActiveProperties()->OnEditValueChanged(this);
}

void TcxCustomEdit::FireButtonClick(Integer AIndex) {
  TcxCustomEditViewInfo* vi = EditViewInfo();
  // A view-info position is mapped to the button's own index before handlers see it. Example:
  // position 0 holding a button whose ButtonIndex is 2 reports 2; an index out of range is passed
  // through unchanged.
  const Integer index = AIndex >= 0 && AIndex < vi->ButtonCount() ? vi->Button(AIndex)->ButtonIndex : AIndex;
  FProperties->OnButtonClick(this, index);
  if (FRepositoryItem) ActiveProperties()->OnButtonClick(this, index);
}

void TcxCustomEdit::FireOnValidate(Variant& DisplayValue, std::string& ErrorText, bool& Error) {
  FProperties->OnValidate(this, DisplayValue, ErrorText, Error);
  if (FRepositoryItem) ActiveProperties()->OnValidate(this, DisplayValue, ErrorText, Error);
}

void TcxCustomEdit::NotifyPopupClosed(Integer AReason) {
  FProperties->OnClosePopup(this, AReason);
  if (FRepositoryItem) ActiveProperties()->OnClosePopup(this, AReason);
}

// In place, handlers see the editor as modified during the call and the real flags come back
// afterwards; a standalone editor fires with its flags as they are.
template <typename Fire>
void TcxCustomEdit::FireAsModified(Fire fire) {
  if (!IsInplace()) {
    fire();
    return;
  }
  ModifiedStateScope pushed(*this);
  FModified = true;
  FModifiedAfterEnter = true;
  fire();
}

void TcxCustomEdit::NotifyChange() {
  if (IsLoadingOrDestroying()) return;
  if (HasOnChange()) {
    // While the catcher is locked the event is only recorded, to fire once when the outermost lock
    // is released.
    if (FChangeEventsCatcher->IsLocked())
      FChangeEventsCatcher->OnChangeEvent = true;
    else
      FireAsModified([this] { FireOnChange(); });
  }
  TcxCustomEditProperties* active = ActiveProperties();
  // Properties with separate change events or that compare values raise edit-value-changed
  // themselves, in ApplyEditValue; otherwise every change also counts as an edit value change.
  if (!active->HasSeparateChangeEvents() && !active->ComparesEditValues()) NotifyEditValueChanged();
}

void TcxCustomEdit::NotifyEditValueChanged() {
  if (IsLoadingOrDestroying() || !HasOnEditValueChanged()) return;
  if (FChangeEventsCatcher->IsLocked())
    FChangeEventsCatcher->OnEditValueChangedEvent = true;
  else
    FireAsModified([this] { FireOnEditValueChanged(); });
}

void TcxCustomEdit::InnerEditChanged(TObject*) {
  // Only a change made while the editor has focus counts as the user's editing; programmatic text
  // changes still notify but leave the flags alone.
  if (Focused()) SetEditingModified(true);
  NotifyChange();
}

void TcxCustomEdit::LockChangeEvents(bool ALock, bool AInvokePending) {
  if (ALock)
    FChangeEventsCatcher->Lock();
  else
    FChangeEventsCatcher->Unlock(AInvokePending);
}

void TcxCustomEdit::LockClick(bool ALock) { StepLockCount(FClickLockCount, ALock); }

void TcxCustomEdit::LockEditValueChanging(bool ALock) { StepLockCount(FEditValueChangingLockCount, ALock); }

// Clicks are dropped while a ClickLockScope is active or the editor is being destroyed, and during
// loading unless the kind allows them.
void TcxCustomEdit::Click() {
  if (IsEditDestroying() || FClickLockCount > 0) return;
  if (ComponentState().Contains(csLoading) && !AllowsClickWhileLoading()) return;
  TcxContainer::Click();
}

// --- modified flags ---------------------------------------------------------------------------

void TcxCustomEdit::SetModifiedState(bool Value) {
  // Clearing FModified also clears FModifiedAfterEnter; setting it leaves FModifiedAfterEnter as
  // it was.
  FModified = Value;
  if (!Value) FModifiedAfterEnter = false;
}

void TcxCustomEdit::SetEditingModified(bool Value) {
  // Marking editing as modified also marks the editor modified and forces a new validation;
  // clearing it touches only FModifiedAfterEnter.
  FModifiedAfterEnter = Value;
  if (Value) {
    FValidated = false;
    FModified = true;
  }
}

// Each entry is the pair (FModified, FModifiedAfterEnter); the stack grows by one for every scope
// or enter that pushes.
void TcxCustomEdit::PushModifiedState() { FModifiedStates.emplace_back(FModified, FModifiedAfterEnter); }

void TcxCustomEdit::PopModifiedState() {
  // Popping an empty stack is a no-op, so an unmatched pop leaves the flags as they are.
  if (FModifiedStates.empty()) return;
  FModified = FModifiedStates.back().first;
  FModifiedAfterEnter = FModifiedStates.back().second;
  FModifiedStates.pop_back();
}

void TcxCustomEdit::MarkModifiedAndClick() {
  SetEditingModified(true);
  Click();
}

// --- editing permission ---------------------------------------------------------------------

bool TcxCustomEdit::QueryEditing() {
  // The order is: disabled editing refuses; editing already under way is allowed without asking
  // again; otherwise CanModifyValue, then OnEditing, then, standalone, the binding's BeginEdit
  // must all agree.
  if (!EditingEnabled()) return false;
  if (EditingUnderWay()) return true;
  // The flag is restored when the call returns or throws.
  auto inProgress = SetForScope(FQueryEditingInProgress, true);
  bool result = CanModifyValue();
  // Assignments from the handlers are ignored, so they cannot recurse.
  EditValueLockScope locked(*this);
  if (result && OnEditing) OnEditing(this, result);
  // BeginEdit is reached only when everything before allowed editing, so a refusal never starts an
  // edit on the binding.
  if (!IsInplace() && result) result = FDataBinding->BeginEdit();
  return result;
}

// Mended: text typed before the editor turned read-only stays pending, so
// a modified editor is asked again once it is read-only: nothing more is
// typed into it.
bool TcxCustomEdit::EditingUnderWay() { return FDataBinding->Modified() && !IsReadOnly(); }

// In place, the properties decide alone. A standalone editor whose properties assign ReadOnly
// explicitly follows that value; otherwise the binding's defaults and its value check decide.
bool TcxCustomEdit::CanModifyValue() {
  TcxCustomEditProperties* active = ActiveProperties();
  if (IsInplace()) return active->CanModify();
  if (active->AssignedValues()->ReadOnly()) return !active->ReadOnly();
  return FDataBinding->IDefaultValuesProvider()->DefaultCanModify() && FDataBinding->CanCheckEditorValue();
}

// --- assigning the value -------------------------------------------------------------------------

bool VarEqualsSameType(const Variant& A, const Variant& B) {
  // Values of different variant types count as different even when they compare equal; for example
  // an integer 1 and a string "1" trigger a change.
  return VarType(A) == VarType(B) && VariantsCompareEqual(A, B);
}

void TcxCustomEdit::AssignEditValue(const Variant& Value) {
  // Assignments made while EditValueLockScope is active, as from OnEditing, are dropped.
  if (FEditValueChangingLockCount > 0) return;
  // Any Click reached while the value is applied is suppressed; AssignEditValueAndClick below
  // leaves clicks through.
  ClickLockScope noClick(*this);
  // ApplyEditValue asks QueryEditing while the user changes the value.
  ApplyEditValue(Value);
}

void TcxCustomEdit::AssignEditValueAndClick(const Variant& Value) {
  if (FEditValueChangingLockCount > 0) return;
  ApplyEditValue(Value);
}

void TcxCustomEdit::ApplyEditValue(const Variant& Value) {
  // A change by the user must first be allowed by QueryEditing; a refused change leaves value and
  // text untouched.
  if (FUserChanging && !QueryEditing()) return;
  TcxCustomEditProperties* active = ActiveProperties();
  // The comparison is made against the old value before it is overwritten; properties that do not
  // compare values never report a change from here.
  const bool changed = active->ComparesEditValues() && !VarEqualsSameType(FEditValue, Value);
  FEditValue = Value;
  UpdateTextFromEditValue();
  // A user change marks the editor as edited; a programmatic assignment resets both modified
  // flags.
  if (FUserChanging)
    SetEditingModified(true);
  else
    SetModifiedState(false);
  if (!changed) return;
  NotifyEditValueChanged();
  // Edit-value-changed fires first; change follows unless the properties raise it separately.
  if (!ActiveProperties()->HasSeparateChangeEvents()) NotifyChange();
}

void TcxCustomEdit::ApplyValidatedDisplayValue(const Variant& Value) {
  // The display value is applied with the modified flags saved, so applying it does not alter what
  // the editor reports as modified.
  ModifiedStateScope pushed(*this);
  ApplyDisplayValue(Value);
}

// --- validation -------------------------------------------------------------------------------------

bool TcxCustomEdit::ValidateDisplayText(bool ReportError) {
  // Nothing is checked unless the user edited since entering and no check has succeeded since;
  // both cases return success.
  if (!FModifiedAfterEnter || FValidated) return true;
  const Variant typed(CurrentDisplayText());
  Variant value = typed;
  std::string errorText;
  bool error = false;
  TcxCustomEditProperties* active = ActiveProperties();
  // A validating handler may rewrite the value, set error text and flag an error, all through
  // these references.
  if (active->ValidatesDisplayValue()) active->ValidateDisplayValue(value, errorText, error, this);
  if (error) {
    // Whatever the report does, the editor shows what the handler left in
    // the display value, selected.
    ScopeExit show([this, &value] {
      if (VarToStr(value) == CurrentDisplayText()) return;
      SetInnerEditValue(value);
      if (!Visible()) return;
      SelectWholeText();
      if (!InnerEditVisible()) RefreshDrawnText();
    });
    if (ReportError) {
      ReportInvalidInput(errorText);
      if (Application) Application->ProcessMessages();
    }
    // Returning false leaves FValidated false and FModifiedAfterEnter set, so the next exit or
    // Enter validates again.
    return false;
  }
  if (FUserChanging && !QueryEditing()) {
    // Refused: the text of the value stays on screen, not the typed one.
    UpdateTextFromEditValue();
    return true;
  }
  ApplyValidatedDisplayValue(value);
  // A standalone editor that has lost focus is no longer being edited once its text is accepted.
  if (!IsInplace() && !Focused()) SetEditingModified(false);
  FValidated = true;
  return true;
}

void TcxCustomEdit::ValidateInput() {
  // On success the text is rebuilt from the edit value, so the editor shows the value's own
  // formatting rather than what was typed.
  if (!ValidateDisplayText(true)) return;
  UpdateTextFromEditValue();
  FValidated = true;
}

void TcxCustomEdit::ReportInvalidInput(const std::string& Text) {
  if (!Focused() && Showing() && CanFocus()) {
    // While this flag is set, DoEnter, ExitProcessing and FocusChanged skip their work, so moving
    // focus to report an error does not itself validate or reset anything.
    auto reporting = SetForScope(FFocusingForReport, true);
    TWinControl* inner = InnerControl();
    // Focus goes to the inner edit when it can take it, since that is where the text is typed.
    if (inner && inner->CanFocus())
      inner->SetFocus();
    else
      SetFocus();
  }
  if (Visible()) SelectWholeText();
  if (ActiveProperties()->BeepOnError()) win::MessageBeep(0);
  // Empty text only focuses, selects and may beep; non-empty text is raised as an exception for
  // the caller or the application to show.
  if (!Text.empty()) throw Exception(Text);
}

// --- posting and reset ---------------------------------------------------------------------------------

bool TcxCustomEdit::CanPostEditValue() { return FDataBinding->Modified() && !IsDesigning(); }

void TcxCustomEdit::PostEditValue(bool ValidateFirst) {
  if (ValidateFirst) {
    // With FUserChanging false, the check does not ask QueryEditing again before posting.
    auto notUser = SetForScope(FUserChanging, false);
    if (!ValidateDisplayText(true)) return;
  }
  try {
    BeginPosting();
    // EndPosting runs however posting ends, including when the host or the binding throws.
    ScopeExit ended([this] { EndPosting(); });
    if (IsInplace()) {
      OnPostEditValue(this);
      // In place, the flags are cleared only after OnPostEditValue returns normally.
      SetModifiedState(false);
    } else {
      FDataBinding->WriteValue(EditValue());
    }
  } catch (...) {
    // An in-place refusal is swallowed after an optional beep; a standalone failure refocuses and
    // selects the text, then rethrows the original exception.
    if (IsInplace()) {
      // The host refused the value: it stays modified, nothing is posted.
      if (ActiveProperties()->BeepOnError()) win::MessageBeep(0);
      return;
    }
    ReportInvalidInput({});
    throw;
  }
}

void TcxCustomEdit::ResetEditValue() {
  TcxCustomEditProperties* active = ActiveProperties();
  // Reset applies only to editing done since entering and only when the properties allow it.
  if (!FModifiedAfterEnter || !active->IsResettable()) return;
  {
    // Events raised by the reset are held and fire once at the explicit Unlock(true); the scope
    // still releases the lock if anything throws first.
    ChangeEventsScope held(*this);
    FModifiedAfterEnter = false;
    Variant value;
    // A data-aware editor restores the stored field value; otherwise the value saved in DoEnter is
    // used.
    if (IsDataAware())
      FDataBinding->StoredValue(value);
    else
      value = FSavedEditValue;
    AssignEditValueAndClick(value);
    held.Unlock(true);
  }
  // After a reset the editor still counts as modified, but no longer as edited since entering.
  SetModifiedState(true);
  SelectWholeText();
  // With ImmediatePost, the restored value is written at once when the binding holds a
  // modification.
  if (ActiveProperties()->ImmediatePost() && CanPostEditValue()) PostEditValue(false);
}

// --- entering and leaving ---------------------------------------------------------------------------------

void TcxCustomEdit::DoEnter() {
  if (IsEditDestroying()) return;
  // A focus change made only to report an error leaves the modified flags and the saved value
  // alone.
  if (!FFocusingForReport) {
    PushModifiedState();
    // Whatever happens inside, the flags are restored to their state before entering and editing
    // since entering starts at false.
    ScopeExit entered([this] {
      PopModifiedState();
      FModifiedAfterEnter = false;
    });
    TcxContainer::DoEnter();
    if (RefreshesOnExit()) FDataBinding->UpdateDisplayValue();
    // The value saved here is what Escape restores in a non-data-aware editor.
    if (ActiveProperties()->IsResettable()) FSavedEditValue = EditValue();
    if (RefreshesOnExit()) UpdateTextFromEditValue();
  }
  // The layout is refreshed on every enter, including one made to report an error, so
  // focus-dependent drawing updates.
  RecalculateAtCursor();
}

void TcxCustomEdit::DoExit() {
  // Leaving is never treated as the user's change, so validation on exit does not ask
  // QueryEditing.
  auto notUser = SetForScope(FUserChanging, false);
  ExitProcessing(true);
}

// CallDoExit lets a caller run the exit checks without the container's DoExit and its OnExit.
void TcxCustomEdit::ExitProcessing(bool CallDoExit) {
  if (IsEditDestroying() || FFocusingForReport) return;
  ModifiedStateScope pushed(*this);
  if (FModifiedAfterEnter) {
    ChangeEventsScope held(*this);
    // On failure the function returns before the base DoExit, and FModifiedAfterEnter stays set so
    // the next exit checks again.
    if (!ValidateDisplayText(true)) {
      held.Unlock(true);
      return;
    }
    // Only a standalone editor writes on exit; in place, the host posts.
    if (!IsInplace() && CanPostEditValue()) PostEditValue(false);
    held.Unlock(true);
  }
  if (RefreshesOnExit()) FDataBinding->UpdateDisplayValue();
  RefreshDrawnText();
  RecalculateAtCursor();
  // The flags changed by validation and posting are put back before the container's DoExit, so its
  // handlers see them as they were on entry to this function.
  pushed.Pop();
  if (CallDoExit) TcxContainer::DoExit();
  FModifiedAfterEnter = false;
}

void TcxCustomEdit::FocusChanged() {
  if (IsEditDestroying() || FFocusingForReport) return;
  // The focus state counts only while the application is active, so switching to another
  // application also redraws the editor.
  const bool focused = Focused() && Application && Application->Active();
  // Repeated notices with the same state are ignored.
  if (focused == FLastFocusState) return;
  FLastFocusState = focused;
  TcxContainer::FocusChanged();
  RefreshDrawnText();
  TForm* form = GetParentForm(this);
  // A modal form already hidden with a result other than none or cancel is closing with
  // acceptance; the text is validated without reporting, since the form is no longer shown.
  if (form && !form->Visible() && form->Modal() && form->ModalResult() != mrNone && form->ModalResult() != mrCancel)
    ValidateDisplayText(false);
}

// --- life cycle ------------------------------------------------------------------------------------------

void TcxCustomEdit::Loaded() {
  TcxContainer::Loaded();
  // All notifications raised while finishing the load are held by this scope.
  ChangeEventsScope held(*this);
  {
    // Clicks that property reactions would cause during loading are suppressed.
    ClickLockScope noClick(*this);
    FDataBinding->UpdateNotConnectedState();
    RecalculateAtCursor();
    // ReadState detached the handler; it is attached again here unless a repository item supplies
    // the properties.
    if (!FRepositoryItem) FProperties->OnPropertiesChanged = PropertiesChangedHandler();
    PropertiesChanged(ActiveProperties());
    ViewInfo()->ShadowOn = false;
    SyncControlWithStyle(Style());
  }
  // What was recorded while loading is dropped.
  held.Unlock(false);
}

// Messages handled here either return directly or fall through to the container's WndProc at the
// end.
void TcxCustomEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_QUERYMODALCLOSE:
      // The form closes with OK while it is still shown: typed text is
      // checked here, reported, and an invalid one keeps the form open (after
      // the form has hidden, the focus notice could only apply it silently).
      Message.Result = 0;
      try {
        // A result of 1 keeps the form open; an exception from validation also keeps it open and
        // goes to the application's handler rather than out of the message procedure.
        if (!ValidateDisplayText(true)) Message.Result = 1;
      } catch (...) {
        Message.Result = 1;
        if (Application) Application->HandleException(this);
      }
      return;
    case win::WM_COPY:
      CopySelectionToClipboard();
      return;
    case win::WM_CUT: {
      // Cut and paste count as the user's change, so the value assignment they cause goes through
      // QueryEditing.
      auto user = SetForScope(FUserChanging, true);
      // A read-only editor gives a copy and keeps its text.
      if (IsReadOnly())
        CopySelectionToClipboard();
      else
        CutToClipboard();
      return;
    }
    case win::WM_PASTE:
      if (!IsReadOnly()) {
        auto user = SetForScope(FUserChanging, true);
        PasteFromClipboard();
      }
      return;
    case CM_DIALOGCHAR: {
      TcxCustomEditViewInfo* vi = EditViewInfo();
      // The first enabled button whose caption has the typed accelerator is clicked and the
      // message is marked handled; with no match the container processes it.
      for (Integer i = 0; i < vi->ButtonCount(); ++i) {
        TcxEditButtonViewInfo* button = vi->Button(i);
        if (button->State != ebbsDisabled && IsAccel(Message.WParam, button->Caption)) {
          FireButtonClick(i);
          Message.Result = 1;
          return;
        }
      }
      break;
    }
    case CM_SHOWINGCHANGED:
      // The container handles the message first, so Showing already reflects the new state when
      // the inner control is aligned.
      TcxContainer::WndProc(Message);
      if (Showing()) AlignInnerControl();
      return;
    case win::WM_NCCALCSIZE:
      // The window region changes while the frame is refreshed; the client
      // area stays the whole window.
      if (FRefreshingFrame) {
        Message.Result = 0;
        return;
      }
      break;
    default:
      break;
  }
  TcxContainer::WndProc(Message);
}

void TcxCustomEdit::ReadState(TReader& Reader) {
  // The handler stays detached while properties stream in; Loaded attaches it again.
  FProperties->OnPropertiesChanged = nullptr;
  TcxContainer::ReadState(Reader);
}

void TcxCustomEdit::SetName(const std::string& NewName) {
  TcxContainer::SetName(NewName);
  // The binding may not exist yet when a name is set before InitializeEdit has created it.
  if (FDataBinding) FDataBinding->UpdateNotConnectedState();
}

void TcxCustomEdit::SetParent(TWinControl* AParent) {
  TcxContainer::SetParent(AParent);
  // Only the first non-null parent triggers this, and only once the binding exists.
  if (!AParent || !FFirstParenting || IsEditDestroying() || !FDataBinding) return;
  FFirstParenting = false;
  // The editor refreshes itself against its own properties and takes the current value from the
  // binding once it has a parent to measure and display in.
  PropertiesChanged(FProperties.get());
  FDataBinding->UpdateDisplayValue();
  FDataBinding->UpdateNotConnectedState();
}

bool TcxCustomEdit::ExecuteAction(TBasicAction* Action) { return FDataBinding->ExecuteActionHook(Action); }

bool TcxCustomEdit::UpdateAction(TBasicAction* Action) { return FDataBinding->UpdateActionHook(Action); }

// --- keys -------------------------------------------------------------------------------------------

bool TcxCustomEdit::IsClickKey(Word Key, TShiftState Shift) {
  // Only an editor with a default button has a click key.
  return DefaultButtonIndex() != -1 && ShortCut(Key, Shift) == ActiveProperties()->ClickKey();
}

void TcxCustomEdit::KeyDown(Word& Key, TShiftState Shift) {
  // Each key down starts with the flag cleared, so only an Escape handled in this same key down
  // swallows the following Escape character.
  FEscapeHandled = false;
  // The click key belongs to the default button alone.
  if (!IsClickKey(Key, Shift)) TcxContainer::KeyDown(Key, Shift);
  // A key zeroed by the container or its handlers is treated as used and not processed further.
  if (Key != 0) EditKeyDown(Key, Shift);
}

bool TcxCustomEdit::KeyDownAllowed(Word Key, TShiftState Shift) {
  // Keys that do not edit pass without asking, and once editing is under way so do editing keys.
  return EditingUnderWay() || !IsEditingKey(Key, Shift) || QueryEditing();
}

void TcxCustomEdit::ForwardUnusedKey(Word& Key, TShiftState Shift) {
  if (OnUnusedKey) OnUnusedKey(this, Key, Shift);
}

void TcxCustomEdit::EditKeyDown(Word& Key, TShiftState Shift) {
  TcxCustomEditProperties* active = ActiveProperties();
  // A key already used (0) matches no short-cut: a clear or click key of 0
  // means none.
  const TShortCut shortCut = ShortCut(Key, Shift);
  // The clear key sets the value to Null as a user change; FValidated is set so the next exit does
  // not run validation on the cleared text.
  if (Key != 0 && shortCut == active->ClearKey()) {
    {
      auto user = SetForScope(FUserChanging, true);
      AssignEditValueAndClick(Null());
    }
    FValidated = true;
    Key = 0;
    return;
  }
  if (Key != 0 && DefaultButtonIndex() != -1 && shortCut == active->ClickKey()) {
    // The character of the click key must not reach the text.
    if (HandleAllocated()) DropQueuedChars(Handle());
    // Queued characters are dropped from both the editor's window and the inner edit's window,
    // since either may have received the key.
    if (FInnerEdit && FInnerEdit->Control()->HandleAllocated()) DropQueuedChars(FInnerEdit->Control()->Handle());
    ClickDefaultButton();
    Key = 0;
    return;
  }
  // A refused editing key is offered to OnUnusedKey and then consumed.
  if (!KeyDownAllowed(Key, Shift)) {
    ForwardUnusedKey(Key, Shift);
    Key = 0;
    return;
  }
  switch (Key) {
    case win::VK_TAB:
      // Tab moves focus only while focused, without Alt or Ctrl, and when the properties do not
      // take tabs as input.
      if (Focused() && !Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl) && !active->WantsTabs()) {
        BeforeTabNavigation(Shift);
        ForwardUnusedKey(Key, Shift);
        // A handler that zeroed the key keeps focus in the editor.
        if (Key == 0) return;
        Key = 0;
        if (TForm* form = GetParentForm(this))
          form->SelectNext(form->ActiveControl(), !Shift.Contains(ssShift), true);
        // If the move returned focus to the editor's own window, it is passed on to the inner edit
        // where typing happens.
        if (HandleAllocated() && FInnerEdit && win::GetFocus() == Handle()) FInnerEdit->Control()->SetFocus();
      }
      return;
    case win::VK_RETURN:
      if (active->ValidateOnEnter()) {
        Key = 0;
        // A failed validation or write leaves no lock behind.
        ChangeEventsScope held(*this);
        // Posting happens only after the text is accepted and the binding holds a modification.
        if (ValidateDisplayText(true) && CanPostEditValue()) PostEditValue(false);
        held.Unlock(true);
      }
      return;
    case win::VK_ESCAPE:
      // Escape resets only editing made since entering; otherwise it is left to the host and
      // default processing.
      if (FModifiedAfterEnter) {
        ResetEditValue();
        FEscapeHandled = true;
        Key = 0;
      }
      return;
    default:
      // The range covers the navigation keys from Page Up through the arrow keys; an editor that
      // does not use them hands them to OnUnusedKey.
      if (!HandlesNavigationKeys() && Key >= win::VK_PRIOR && Key <= win::VK_DOWN) {
        ForwardUnusedKey(Key, Shift);
        Key = 0;
      }
      return;
  }
}

void TcxCustomEdit::KeyPress(char32_t& Key) {
  // The character of an Escape that reset the value goes nowhere.
  if (Key == 27 && FEscapeHandled) {
    FEscapeHandled = false;
    Key = 0;
    return;
  }
  TcxContainer::KeyPress(Key);
  if (Key != 0) EditKeyPress(Key);
}

void TcxCustomEdit::EditKeyPress(char32_t& Key) {
  if (!KeyPressAllowed(Key)) Key = 0;
}

bool TcxCustomEdit::KeyPressAllowed(char32_t Key) {
  // Control characters below 32 skip the acceptability test; printable characters must pass it.
  if (Key >= 32 && !IsAcceptableChar(Key)) return false;
  // A character that edits asks QueryEditing unless editing is already under way; a refusal turns
  // it into 0.
  if (!EditingUnderWay() && IsEditingChar(Key)) return QueryEditing();
  return true;
}

bool TcxCustomEdit::IsAcceptableChar(char32_t Ch) {
  IcxEditDefaultValuesProvider* provider = ActiveProperties()->DefaultValuesProvider();
  // Without a provider every character is accepted.
  return !provider || provider->AcceptsTypedChar(Ch);
}

void TcxCustomEdit::KeyUp(Word& Key, TShiftState Shift) {
  TcxContainer::KeyUp(Key, Shift);
  if (Key != 0) EditKeyUp(Key, Shift);
}

// --- buttons and mouse ----------------------------------------------------------------------------------

Integer TcxCustomEdit::ButtonIndexAt(const TPoint& P) {
  // The first button whose bounds contain the point wins; -1 means no button there.
  TcxCustomEditViewInfo* vi = EditViewInfo();
  for (Integer i = 0; i < vi->ButtonCount(); ++i)
    if (cxRectPtIn(vi->Button(i)->Bounds, P)) return i;
  return -1;
}

Integer TcxCustomEdit::DefaultButtonIndex() {
  // The first button marked as default is used; -1 when none is.
  TcxCustomEditViewInfo* vi = EditViewInfo();
  for (Integer i = 0; i < vi->ButtonCount(); ++i)
    if (vi->Button(i)->Default) return i;
  return -1;
}

void TcxCustomEdit::ClickDefaultButton() {
  const Integer index = DefaultButtonIndex();
  if (index != -1) FireButtonClick(index);
}

void TcxCustomEdit::ButtonStateChanged(TcxCustomEditViewInfo* AOldViewInfo) {
  TcxCustomEditViewInfo* vi = EditViewInfo();
  // Nothing happens unless the pressed or the hot button changed since the old layout.
  if (vi->PressedButton == AOldViewInfo->PressedButton && vi->HotButton == AOldViewInfo->HotButton) return;
  const Integer oldPressed = AOldViewInfo->PressedButton;
  if (oldPressed != -1) {
    ButtonUp(oldPressed);
    // Released over the button it pressed.
    if (oldPressed == vi->HotButton) FireButtonClick(oldPressed);
  }
  // A newly pressed button is reported only when no button was pressed before, so moving from one
  // pressed button to another gives no second down.
  if (vi->PressedButton != -1 && oldPressed == -1) ButtonDown(vi->PressedButton);
}

void TcxCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The timer is running only right after ActivateByMouse, so this catches a second click meant to
  // finish a double click.
  if (Button == mbLeft && FDblClickTimer->Enabled()) {
    // The second click of an activation by mouse.
    FDblClickTimer->SetEnabled(false);
    // A second click over a button is left to the normal press, not turned into a double click.
    if (ButtonIndexAt({X, Y}) == -1) DblClick();
  }
  TcxContainer::MouseDown(Button, Shift, X, Y);
  // A press is remembered only while this window holds the mouse capture and the button under the
  // point is drawn pressed.
  if (Button == mbLeft && HandleAllocated() && win::GetCapture() == Handle()) {
    const Integer index = ButtonIndexAt({X, Y});
    if (index != -1 && EditViewInfo()->Button(index)->State == ebbsPressed) FPressedButtonIndex = index;
  }
}

void TcxCustomEdit::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxContainer::MouseUp(Button, Shift, X, Y);
}

void TcxCustomEdit::DblClick() {
  const TPoint p = ScreenToClient(GetMouseScreenPos());
  // Off the buttons, the container's double click and its handler run as usual.
  if (ButtonIndexAt(p) == -1) {
    TcxContainer::DblClick();
    return;
  }
  // A fast second click on a button presses it again.
  MouseDown(mbLeft, GetKeyboardShiftState() + ssLeft, p.X, p.Y);
  Click();
}

bool TcxCustomEdit::HandlesMouseWheel(TShiftState Shift) {
  // Standalone editors always take the wheel; in place, only when the properties enable it or Ctrl
  // is held.
  return !IsInplace() || ActiveProperties()->UseMouseWheel() || Shift.Contains(ssCtrl);
}

// --- in-place activation ----------------------------------------------------------------------------------

void TcxCustomEdit::ActivateEditing(std::unique_ptr<TcxCustomEditData>& AEditData) {
  // Data is created only when the caller passes none and the kind supplies a data class; the
  // caller keeps ownership and FEditData only points at it.
  if (!AEditData && EditDataClass()) AEditData = EditDataClass()(this);
  FEditData = AEditData.get();
  // Cleared data is filled from the editor's current state once and then marked as not cleared, so
  // later activations reuse it.
  if (FEditData && FEditData->Cleared()) {
    StoreEditData(FEditData);
    FEditData->SetCleared(false);
  }
  Show();
  if (HandleAllocated() && CanFocus()) {
    SetFocus();
    if (ActiveProperties()->AutoSelect()) SelectWholeText();
  }
  UpdateTextFromEditValue();
  // Resetting the flags last keeps the activation's own text update from counting as a
  // modification.
  SetModifiedState(false);
}

void TcxCustomEdit::ActivateByKey(char32_t Key, std::unique_ptr<TcxCustomEditData>& AEditData) {
  SubclassInnerEdit();
  // The inner edit's window is subclassed only for the activation; the scope restores it even if
  // activation throws.
  ScopeExit restore([this] { RestoreInnerEditWindowProc(); });
  ActivateEditing(AEditData);
  // The activating character is resent as WM_CHAR so it is typed into the editor just shown.
  if (ShouldSendActivationKey(Key) && HandleAllocated()) SendCharToEdit(this, Key);
}

void TcxCustomEdit::ActivateByMouse(TShiftState Shift, Integer X, Integer Y,
                                    std::unique_ptr<TcxCustomEditData>& AEditData) {
  ActivateEditing(AEditData);
  if (HandleAllocated()) {
    TPoint p{X, Y};
    // The incoming point is in the parent's client coordinates and is converted to the editor's
    // own.
    if (Parent()) p = ScreenToClient(Parent()->ClientToScreen(p));
    const win::LPARAM at = win::MAKELPARAM(static_cast<win::WORD>(p.X), static_cast<win::WORD>(p.Y));
    if (Shift.Contains(ssLeft)) {
      win::SendMessage(Handle(), win::WM_LBUTTONDOWN, ShiftStateToMouseKeys(Shift), at);
      // The button went up while the host passed the press on.
      if (win::GetCapture() == Handle() && (win::GetKeyState(win::VK_LBUTTON) & 0x8000) == 0) win::ReleaseCapture();
    } else {
      win::SendMessage(Handle(), win::WM_LBUTTONUP, ShiftStateToMouseKeys(Shift), at);
    }
  }
  // A second click within the double-click time is a double click.
  FDblClickTimer->SetEnabled(true);
}

// --- inner edit ---------------------------------------------------------------------------------------------

void TcxCustomEdit::CreateInnerEdit() {
  TcxInnerEditClass innerClass = InnerEditClass();
  if (!innerClass) return;
  // The created object is owned by FInnerEditObject; FInnerEdit only points at its interface.
  FInnerEditObject = innerClass(this);
  // The interface comes from a provider when the object offers one, else from the object itself;
  // when neither matches, FInnerEdit stays null.
  if (auto* provider = dynamic_cast<IcxInnerEditProvider*>(FInnerEditObject.get()))
    FInnerEdit = provider->GetInnerEdit();
  else
    FInnerEdit = dynamic_cast<IcxCustomInnerEdit*>(FInnerEditObject.get());
}

void TcxCustomEdit::SetupInnerEdit() {
  FInnerEdit->SetParent(this);
  // Text changes of the inner edit come back as InnerEditChanged, which marks editing and raises
  // change events.
  FInnerEdit->SetOnChange(TNotifyEvent(this, &TcxCustomEdit::InnerEditChanged));
  FInnerEdit->Control()->SetParentShowHint(false);
}

void TcxCustomEdit::SetInnerEditReadOnly(bool Value) {
  if (FInnerEdit) FInnerEdit->SetReadOnly(Value);
}

void TcxCustomEdit::PositionInnerEdit() {
  if (FInnerEdit) TcxContainer::AlignInnerControl();
}

void TcxCustomEdit::FocusInnerControl() {
  if (FInnerEdit && FInnerEdit->Control()->CanFocus()) FInnerEdit->Control()->SetFocus();
}

void TcxCustomEdit::SubclassInnerEdit() {
  // Nothing is done without an inner edit, when it is already subclassed or before its window
  // exists.
  if (!FInnerEdit || FSubclassedInnerWindow || !FInnerEdit->Control()->HandleAllocated()) return;
  win::HWND wnd = FInnerEdit->Control()->Handle();
  // The map entry is written before the window procedure is replaced, so the first message through
  // InnerEditWindowProc finds this editor.
  SubclassedInnerWindows()[wnd] = this;
  FSubclassedInnerWindow = wnd;
  FSavedInnerWindowProc = reinterpret_cast<win::WNDPROC>(
      win::SetWindowLongPtr(wnd, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(&InnerEditWindowProc)));
}

void TcxCustomEdit::CallInnerWindowProc(TMessage& Message) {
  // Every message of the subclassed window is forwarded unchanged to the procedure it had before.
  Message.Result =
      win::CallWindowProc(FSavedInnerWindowProc, FSubclassedInnerWindow, Message.Msg, Message.WParam, Message.LParam);
}

void TcxCustomEdit::RestoreInnerEditWindowProc() {
  if (!FSubclassedInnerWindow) return;
  // The old procedure is put back only while the window still exists; the map entry and saved
  // fields are cleared in any case.
  if (win::IsWindow(FSubclassedInnerWindow))
    win::SetWindowLongPtr(FSubclassedInnerWindow, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(FSavedInnerWindowProc));
  SubclassedInnerWindows().erase(FSubclassedInnerWindow);
  FSubclassedInnerWindow = nullptr;
  FSavedInnerWindowProc = nullptr;
}

bool TcxCustomEdit::OwnsWindow(win::HWND Wnd) {
  // A null window is never owned; otherwise the editor's window or the inner edit's window counts.
  if (!Wnd) return false;
  if (HandleAllocated() && Wnd == Handle()) return true;
  return FInnerEdit && FInnerEdit->Control()->HandleAllocated() && Wnd == FInnerEdit->Control()->Handle();
}

bool TcxCustomEdit::HasFocusInForm() {
  if (Focused()) return true;
  TForm* form = GetParentForm(this);
  if (!form) return false;
  // Without focus, the editor still counts when its form's active control is the editor or its
  // inner edit.
  return form->ActiveControl() == this || (FInnerEdit && form->ActiveControl() == FInnerEdit->Control());
}

void TcxCustomEdit::CreateHandle() {
  TcxContainer::CreateHandle();
  // When focus sits on the new window itself, it is passed to the inner edit so typing reaches the
  // text.
  if (FInnerEdit && HandleAllocated() && win::GetFocus() == Handle()) FocusInnerControl();
}

void TcxCustomEdit::GetTabOrderList(std::vector<TWinControl*>& List) {
  TcxContainer::GetTabOrderList(List);
  // In place the host must not come round again through its own editor.
  if (IsInplace() && Visible() && Parent()) List.erase(std::remove(List.begin(), List.end(), Parent()), List.end());
}

// --- layout and refresh ---------------------------------------------------------------------------------------

TcxContainerStyleClass TcxCustomEdit::GetStyleClass() {
  // Before the properties exist, as during the container's construction, the kind's classes
  // answer.
  return FProperties ? FProperties->StyleClass() : FKind.StyleClass;
}

TcxContainerViewInfoClass TcxCustomEdit::GetViewInfoClass() {
  return FProperties ? FProperties->ViewInfoClass() : FKind.ViewInfoClass;
}

TcxContainerStyleValues TcxCustomEdit::GetUnstoredStyleValues() {
  // These four style values are left out of streaming.
  return StyleValueBit(svButtonStyle) | StyleValueBit(svButtonTransparency) | StyleValueBit(svPopupBorderStyle) |
         StyleValueBit(svGradientButtons);
}

bool TcxCustomEdit::IsNativeStyle() {
  return FProperties->ViewDataClass()->IsNativeLookAndFeel(Style()->LookAndFeel());
}

TRect TcxCustomEdit::GetBorderExtents() {
  TcxCustomEditViewInfo* vi = EditViewInfo();
  const TRect& whole = vi->WholeRect;
  const TRect& client = vi->ClientRect;
  // Example: a whole rect of (0,0,100,21) with a client rect of (2,2,98,19) gives extents of 2 on
  // every side.
  return {client.Left - whole.Left, client.Top - whole.Top, whole.Right - client.Right, whole.Bottom - client.Bottom};
}

std::unique_ptr<TcxCustomEditViewData> TcxCustomEdit::CreateViewData() {
  std::unique_ptr<TcxCustomEditViewData> viewData = ActiveProperties()->CreateViewData(
      dynamic_cast<TcxCustomEditStyle*>(ActiveStyle()), IsInplace(), false);
  // In place, the content parameters are replaced by the snapshot taken in InitializeEdit.
  if (IsInplace() && FInplaceLayoutValid) viewData->ContentParams = FInplaceLayout;
  // Until the inner edit is set up, the view data is not linked to the editor.
  if (!FInnerEditPending) viewData->Edit = this;
  viewData->WindowHandle = HandleAllocated() ? Handle() : nullptr;
  return viewData;
}

void TcxCustomEdit::InitializeViewData(TcxCustomEditViewData* AViewData) {
  AViewData->Enabled = Enabled();
  AViewData->Focused = Focused();
  TcxControlScrollBar* h = HScrollBar();
  TcxControlScrollBar* v = VScrollBar();
  // Hidden scroll bars are passed as null, so the layout reserves no space for them.
  AViewData->HScrollBar = h && h->Visible() ? h : nullptr;
  AViewData->VScrollBar = v && v->Visible() ? v : nullptr;
  AViewData->InnerEdit = FInnerEdit;
  AViewData->IsDesigning = IsDesigning();
}

void TcxCustomEdit::CalculateViewInfo(const TPoint& P, bool AIsMouseEvent) {
  // Outside a RefreshState call the layout button is whatever FLayoutButton last held and the
  // shift falls back to the keyboard state.
  CalculateViewInfo(P, FLayoutButton, FLayoutShift.value_or(GetKeyboardShiftState()), AIsMouseEvent);
}

void TcxCustomEdit::CalculateViewInfo(const TPoint& P, Integer AButton, TShiftState Shift, bool AIsMouseEvent) {
  std::unique_ptr<TcxCustomEditViewData> viewData = CreateViewData();
  InitializeViewData(viewData.get());
  // The layout measures; the control's own canvas draws only while it paints.
  viewData->ComputeLayout(ContainerScreenCanvas(), {0, 0, Width(), Height()}, P, AButton, Shift, EditViewInfo(),
                          AIsMouseEvent);
}

void TcxCustomEdit::CalculateViewInfoAtCursor() {
  CalculateViewInfo(ScreenToClient(GetMouseScreenPos()), cxmbNone, GetKeyboardShiftState(), false);
}

void TcxCustomEdit::RecalculateAtCursor(bool IsMouseEvent) {
  // FRecalculating stops a refresh started from inside another one; nothing happens before the
  // window exists or during destruction.
  if (!HandleAllocated() || IsEditDestroying() || FRecalculating) return;
  auto recalculating = SetForScope(FRecalculating, true);
  RefreshState(ScreenToClient(GetMouseScreenPos()), cxmbNone, GetKeyboardShiftState(), IsMouseEvent);
}

bool TcxCustomEdit::RefreshState(const TPoint& P, Integer AButton, TShiftState Shift, bool AIsMouseEvent) {
  // The result is false only when no refresh was possible; otherwise it is true whether or not
  // anything changed.
  if (!HandleAllocated() || ControlState.Contains(csDestroyingHandle) || IsEditDestroying()) return false;
  // A pressed button is forgotten once the editor no longer holds the capture.
  if (FPressedButtonIndex != -1 && win::GetCapture() != Handle()) FPressedButtonIndex = -1;
  // A mouse event compares against the layout before it.
  std::unique_ptr<TcxContainerViewInfo> copy;
  if (AIsMouseEvent) {
    // The copy is of the class this editor uses, so the comparison after the layout sees the same
    // kind of view info.
    copy = GetViewInfoClass()();
    copy->AssignFrom(ViewInfo());
  }
  auto* old = static_cast<TcxCustomEditViewInfo*>(copy.get());
  {
    // Through the container's layout step, which a kind may replace; it
    // takes the button and shift of this refresh from here.
    const Integer button = FLayoutButton;
    const std::optional<TShiftState> shift = FLayoutShift;
    FLayoutButton = AButton;
    FLayoutShift = Shift;
    // The saved button and shift come back even if the layout throws, so nested or later layouts
    // are not left with this refresh's values.
    ScopeExit restore([&] {
      FLayoutButton = button;
      FLayoutShift = shift;
    });
    CalculateViewInfo(P, AIsMouseEvent);
  }
  TRect exclude;
  // Mended: the inner edit's place is left out of the repaint only while the
  // inner edit shows the text; where the editor draws its text itself (a
  // fixed list, a BLOB) that place is its own drawing, and leaving it out
  // kept an enabled look on a disabled box and drew a focus frame by halves.
  if (FInnerEdit && FInnerEdit->Control()->Visible() && EditViewInfo()->InnerEditVisible)
    exclude = FInnerEdit->Control()->BoundsRect();
  const bool changed = EditViewInfo()->RepaintChanges(this, exclude, old);
  // A mouse event that changed nothing in the layout stops here, skipping alignment, style sync
  // and the region update.
  if (copy && !changed) return true;
  AlignInnerControl();
  SyncInnerControlWithStyle();
  if (HandleAllocated()) {
    // While the region is applied, WM_NCCALCSIZE in WndProc keeps the whole window as client area.
    auto refreshing = SetForScope(FRefreshingFrame, true);
    const TcxContainerViewInfo& vi = *ViewInfo();
    ApplyContainerWindowRegion(Handle(), GetVisibleBounds(), vi.NativeDrawing && vi.BorderStyle != cbsNone, {},
                               vi.ShadowOn);
  }
  // Button presses, releases and clicks are derived only for mouse events whose layout changed.
  if (copy && changed) ButtonStateChanged(old);
  return true;
}

void TcxCustomEdit::AlignInnerControl() {
  if (!HandleAllocated() || IsEditDestroying()) return;
  // A handle is ensured first, since the auto-size measurement needs the editor's window.
  EnsureHandleForHeight();
  Integer w = Width(), h = Height();
  TSize size{};
  const bool measured = MeasureAutoSize(size);
  // Width and height start at the current size and only the sides the alignment allows are
  // replaced by the measured ones.
  if (measured) ApplyAutoSize(size, w, h);
  {
    // The SetBounds below asks CanResize first, which would measure the same
    // editor again with nothing changed in between.
    if (measured) FMeasuredForBounds = size;
    ScopeExit taken([this] { FMeasuredForBounds.reset(); });
    SetBounds(Left(), Top(), w, h);
  }
  if (FInnerEdit) PositionInnerEdit();
}

bool TcxCustomEdit::MeasureAutoSize(TSize& ASize) {
  // Returns false, leaving ASize untouched, when auto-size is off or no screen canvas exists.
  if (!AutoSizeEnabled() || !ContainerScreenCanvas()) return false;
  std::unique_ptr<TcxCustomEditViewData> viewData = CreateViewData();
  TcxEditSizeLimits limits;
  AutoSizeMeasureLimits(limits);
  viewData->TotalEditSize(ContainerScreenCanvas(), EditValue(), limits, nullptr, ASize);
  return true;
}

void TcxCustomEdit::ApplyAutoSize(const TSize& ASize, Integer& AWidth, Integer& AHeight) {
  const TAlign align = Align();
  // Example: with alTop only the height follows the measure; with alLeft and auto-width buttons
  // only the width does; with alClient neither changes.
  if (HasAutoWidthButtons() && (align == alNone || align == alLeft || align == alRight)) AWidth = ASize.cx;
  if (align == alNone || align == alTop || align == alBottom) AHeight = ASize.cy;
}

void TcxCustomEdit::CalculateAutoSize(Integer& AWidth, Integer& AHeight) {
  TSize size{};
  if (MeasureAutoSize(size)) ApplyAutoSize(size, AWidth, AHeight);
}

bool TcxCustomEdit::CanResize(Integer& NewWidth, Integer& NewHeight) {
  // Taken before anything else runs: only the CanResize that AlignInnerControl's
  // own SetBounds asks first may use it.
  const std::optional<TSize> measured = std::exchange(FMeasuredForBounds, std::nullopt);
  const bool result = TcxContainer::CanResize(NewWidth, NewHeight);
  // A size refused by the container or set while loading is returned without auto-size adjustment.
  if (!result || ComponentState().Contains(csLoading)) return result;
  // A handler of OnCanResize may have changed what the size depends on.
  if (measured && !OnCanResize)
    ApplyAutoSize(*measured, NewWidth, NewHeight);
  else
    CalculateAutoSize(NewWidth, NewHeight);
  return result;
}

void TcxCustomEdit::SetAutoSize(bool Value) {
  // In place, the call is ignored, so in-place editors keep auto-size off.
  if (Value == AutoSize() || IsInplace()) return;
  TcxContainer::SetAutoSize(Value);
  // Turning auto-size on resizes and refreshes at once; turning it off leaves the current size.
  if (!Value) return;
  EnsureHandleForHeight();
  AlignInnerControl();
  RecalculateAtCursor();
}

void TcxCustomEdit::EnsureHandleForHeight() {
  if (HandleAllocated() || IsEditDestroying() || FEnsuringHandle) return;
  bool parentHasWindow = false;
  // A window is created only when some ancestor already has one; otherwise the handle would have
  // no window to live in.
  for (TWinControl* p = Parent(); p && !parentHasWindow; p = p->Parent()) parentHasWindow = p->HandleAllocated();
  if (!parentHasWindow) return;
  // The flag stops HandleNeeded from recursing back here through code run while the handle is
  // being created.
  auto ensuring = SetForScope(FEnsuringHandle, true);
  HandleNeeded();
}

Integer TcxCustomEdit::GetEditHeight() {
  // Reading the height may create the window first, so an auto-sized height is measured before it
  // is returned.
  EnsureHandleForHeight();
  return Height();
}

void TcxCustomEdit::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  RecalculateAtCursor();
}

void TcxCustomEdit::RequestAlign() {
  TcxContainer::RequestAlign();
  RecalculateAtCursor();
}

void TcxCustomEdit::Paint() {
  // A data-aware editor painted as a copy draws the binding's stored value rather than its live
  // state.
  if (IsDataAware() && ControlState.Contains(csPaintCopy)) {
    PaintDataCopy();
    return;
  }
  TcxContainer::Paint();
}

void TcxCustomEdit::PaintDataCopy() {
  UpdateWindowRegion();
  Variant value;
  FDataBinding->StoredValue(value);
  std::unique_ptr<TcxCustomEditViewData> viewData = CreateViewData();
  InitializeViewData(viewData.get());
  std::unique_ptr<TcxContainerViewInfo> copy = GetViewInfoClass()();
  auto* vi = static_cast<TcxCustomEditViewInfo*>(copy.get());
  // The layout goes into a fresh view info, not the editor's own, at point (-1,-1) with no button,
  // so no button shows as hot or pressed.
  viewData->ComputeLayout(cxCanvas(), {0, 0, Width(), Height()}, {-1, -1}, cxmbNone, TShiftState{}, vi, false);
  viewData->CalculateDisplayText(cxCanvas(), value, vi);
  vi->DrawTo(cxCanvas());
  // The drawn area is excluded from the clip region, so later drawing into the same device context
  // leaves it untouched.
  win::ExcludeClipRect(cxCanvas()->DeviceContext(), 0, 0, Width(), Height());
}

// --- shared routines ------------------------------------------------------------------------------------

bool IsBlankChar(char32_t Ch) { return Ch == 0 || Ch == 9 || Ch == 10 || Ch == 12 || Ch == 13 || Ch == U' '; }

TComponent* GetOwnerComponent(TPersistent* APersistent) {
  // The walk starts at the object itself, so a component is its own owner component; null is
  // returned when no object in the chain is a component.
  for (TPersistent* p = APersistent; p; p = p->GetOwner())
    if (auto* component = dynamic_cast<TComponent*>(p)) return component;
  return nullptr;
}

// The message is sent with an lParam of 0 and handled synchronously by the editor's window.
void SendKeyDownToEdit(TcxCustomEdit* AEdit, Word Key) { win::SendMessage(AEdit->Handle(), win::WM_KEYDOWN, Key, 0); }

void SendCharToEdit(TcxCustomEdit* AEdit, char32_t Ch) { win::SendMessage(AEdit->Handle(), win::WM_CHAR, Ch, 0); }

TShiftState MouseButtonToShift(TMouseButton Button) {
  switch (Button) {
    case mbLeft: return TShiftState{ssLeft};
    case mbRight: return TShiftState{ssRight};
    // Any button other than left and right maps to middle.
    default: return TShiftState{ssMiddle};
  }
}

TShiftState OptionalMouseButtonToShift(Integer AButton) {
  switch (AButton) {
    case cxmbLeft: return TShiftState{ssLeft};
    case cxmbRight: return TShiftState{ssRight};
    case cxmbMiddle: return TShiftState{ssMiddle};
    // A value naming no button, such as cxmbNone, gives an empty shift state.
    default: return TShiftState{};
  }
}

// Alt has no mouse-key flag and is dropped; each other state sets its own flag.
win::WPARAM ShiftStateToMouseKeys(TShiftState Shift) {
  win::WPARAM keys = 0;
  if (Shift.Contains(ssShift)) keys |= win::MK_SHIFT;
  if (Shift.Contains(ssCtrl)) keys |= win::MK_CONTROL;
  if (Shift.Contains(ssLeft)) keys |= win::MK_LBUTTON;
  if (Shift.Contains(ssRight)) keys |= win::MK_RBUTTON;
  if (Shift.Contains(ssMiddle)) keys |= win::MK_MBUTTON;
  return keys;
}

bool IsRegionEmpty(win::HRGN ARegion) {
  win::RECT box{};
  win::GetRgnBox(ARegion, &box);
  // A region counts as empty when its bounding box has no width or no height.
  return box.right <= box.left || box.bottom <= box.top;
}

// The union is written back into the first region; the second is left unchanged.
void UniteRegions(win::HRGN ARegion, win::HRGN ARegion2) { win::CombineRgn(ARegion, ARegion, ARegion2, win::RGN_OR); }

void RegisterEditClasses() { RegisterClasses({TcxCustomEdit::StaticClass()}); }

void RegisterEditCursors() {
  // Without a Screen object no cursor is registered.
  if (!Screen) return;
  // Loaded through the program's own module, where the suite's cursors are.
  const auto program = reinterpret_cast<win::HINSTANCE>(static_cast<uintptr_t>(1));
  Screen->SetCursors(crcxEditMouseWheel, win::LoadCursor(program, "CXEDIT_MOUSEWHEEL"));
}
