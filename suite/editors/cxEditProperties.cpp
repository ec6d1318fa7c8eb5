/*
 * Implements the edit properties object, a settings holder for an editor covering alignment,
 * buttons, read-only state and assorted flags, plus its read-only values record and alignment
 * object. Effective setter changes report through OnPropertiesChanged, unless changes are locked
 * by a counter or the owning component is being destroyed. Read-only carries an "assigned" flag in
 * a separate values object, and while unassigned the default values provider answers. Alignment is
 * held twice: the inner copy is the stored state, and the public copy is refreshed from it on
 * every read and writes changes back through its change handler. A global list of live properties
 * objects lets a provider that goes away be detached from all of them.
 */
#include "suite/editors/cxEditProperties.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "suite/editors/cxEdit.h"
#include "suite/editors/cxEditViewData.h"
#include "suite/editors/cxEditViewInfo.h"
#include "suite/editors/PropertiesChangesScope.h"
#include "suite/foundation/cxVariants.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomEditPropertiesValues, TPersistent)
VXN_IMPLEMENT_CLASS(TcxEditAlignment, TPersistent)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomEditProperties, TcxInterfacedPersistent)

VXN_PUBLISH(TcxCustomEditPropertiesValues) {
  using V = TcxCustomEditPropertiesValues;
  // Not written to a stream; it only records whether the properties object's own read-only value
  // is in force.
  P.Property("ReadOnly", &V::ReadOnly, &V::SetReadOnly).Stored(false);
}

VXN_PUBLISH(TcxEditAlignment) {
  using A = TcxEditAlignment;
  P.Property("Horz", &A::Horz, &A::SetHorz).Stored(&A::IsHorzStored);
  P.Property("Vert", &A::Vert, &A::SetVert).Stored(&A::IsVertStored);
}

namespace {

// A function-local static is built on first use, so constructors running at any time can register;
// it holds raw pointers added by the properties constructor and removed by its destructor.
std::vector<TcxCustomEditProperties*>& LiveProperties() {
  static std::vector<TcxCustomEditProperties*> list;
  return list;
}

}  // namespace

const std::vector<TcxCustomEditProperties*>& LivePropertiesList() { return LiveProperties(); }

void ReleaseProviderFromLiveProperties(TObject* ProviderObject) {
  // A properties object may drop others' providers while it releases its
  // own, so the walk works on a copy and skips what died meanwhile.
  const std::vector<TcxCustomEditProperties*> snapshot = LiveProperties();
  for (TcxCustomEditProperties* properties : snapshot) {
    const auto& live = LiveProperties();
    if (std::find(live.begin(), live.end(), properties) == live.end()) continue;
    IcxEditDefaultValuesProvider* provider = properties->FDefaultValuesProvider;
    if (provider && provider->ProviderObject() == ProviderObject) properties->ReleaseDefaultValuesProvider();
  }
}

// Ownership of the result passes to the caller. A missing class, a missing factory or a product
// that is not a properties object deletes what was made and throws EClassNotFound, naming the
// class or "nil".
std::unique_ptr<TcxCustomEditProperties> CreateEditProperties(TcxCustomEditPropertiesClass AClass,
                                                              TPersistent* AOwner) {
  TObject* made = AClass && AClass->OwnerFactory ? AClass->OwnerFactory(AOwner) : nullptr;
  auto* properties = dynamic_cast<TcxCustomEditProperties*>(made);
  if (!properties) {
    delete made;
    throw EClassNotFound(SClassNotFound, {std::string(AClass ? AClass->Name : "nil")});
  }
  return std::unique_ptr<TcxCustomEditProperties>(properties);
}

// --- assigned values ----------------------------------------------------------

TcxCustomEditPropertiesValues::TcxCustomEditPropertiesValues(TPersistent* AOwner) : FOwner(AOwner) {}

// Null when the owner is not a properties object, which turns the lock, unlock and notify helpers
// below into no-ops.
TcxCustomEditProperties* TcxCustomEditPropertiesValues::Properties() const {
  return dynamic_cast<TcxCustomEditProperties*>(FOwner);
}

void TcxCustomEditPropertiesValues::LockChanges() {
  if (TcxCustomEditProperties* p = Properties()) p->LockChanges();
}

void TcxCustomEditPropertiesValues::UnlockChanges() {
  // Always unlocks with invalidation, so the outermost unlock sends one change notification.
  if (TcxCustomEditProperties* p = Properties()) p->UnlockChanges(true);
}

void TcxCustomEditPropertiesValues::NotifyChanged() {
  if (TcxCustomEditProperties* p = Properties()) p->NotifyChanged();
}

void TcxCustomEditPropertiesValues::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  NotifyChanged();
}

// Clearing the flag makes the owner's ReadOnly fall back to the provider or false.
void TcxCustomEditPropertiesValues::RestoreDefaults() { SetReadOnly(false); }

void TcxCustomEditPropertiesValues::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomEditPropertiesValues*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // Goes through the setter so the owner is notified only when the flag actually differs.
  SetReadOnly(source->ReadOnly());
}

// --- alignment ------------------------------------------------------------------

void TcxEditAlignment::DoChanged() {
  if (OnChanged) OnChanged(this);
}

void TcxEditAlignment::SetHorz(TAlignment Value) {
  // An unassigned value equal to the new one is still marked assigned. For example, with FHorz at
  // taLeftJustify and nothing assigned, SetHorz(taLeftJustify) sets the flag and fires DoChanged.
  if (FIsHorzAssigned && Value == FHorz) return;
  FIsHorzAssigned = true;
  FHorz = Value;
  DoChanged();
}

void TcxEditAlignment::SetVert(TcxEditVertAlignment Value) {
  // Vertical alignment has no assigned flag, so only a differing value counts as a change.
  if (Value == FVert) return;
  FVert = Value;
  DoChanged();
}

// Keeps FHorz as it is and only drops the flag, yet still reports a change.
void TcxEditAlignment::Reset() {
  FIsHorzAssigned = false;
  DoChanged();
}

void TcxEditAlignment::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxEditAlignment*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // Fields are copied directly so the receiver fires a single DoChanged rather than one per
  // setter.
  FVert = source->FVert;
  FHorz = source->FHorz;
  FIsHorzAssigned = source->FIsHorzAssigned;
  DoChanged();
}

// --- properties -------------------------------------------------------------------

TcxCustomEditProperties::TcxCustomEditProperties(TPersistent* AOwner) : TcxInterfacedPersistent(AOwner) {
  LiveProperties().push_back(this);
  FFreeNotificator.reset(new TcxFreeNotificator(nullptr));
  FFreeNotificator->OnFreeNotification = TNotifyEvent(this, &TcxCustomEditProperties::FreeNotification);
  FAlignment = std::make_unique<TcxEditAlignment>(this);
  // Edits made through the public alignment are copied into the inner one. The inner alignment
  // gets no handler, so assigning into it never notifies by itself.
  FAlignment->OnChanged = TNotifyEvent(this, &TcxCustomEditProperties::AlignmentChanged);
  FAssignedValues = std::make_unique<TcxCustomEditPropertiesValues>(this);
  FButtons = std::make_unique<TcxEditButtons>(this);
  FButtons->OnChange = TNotifyEvent(this, &TcxCustomEditProperties::ButtonsChanged);
  FInnerAlignment = std::make_unique<TcxEditAlignment>(this);
  // The class's own default, unknown to the member initialisers.
  FUseLeftAlignmentOnEditing = DefaultUseLeftAlignmentOnEditing();
}

// Handlers are detached before their sources are destroyed, so teardown of buttons or the notifier
// cannot call back into this half-destroyed object. Unregistering comes last.
TcxCustomEditProperties::~TcxCustomEditProperties() {
  FDefaultValuesProvider = nullptr;
  FButtons->OnChange = nullptr;
  FButtons.reset();
  FInnerAlignment.reset();
  FAssignedValues.reset();
  FAlignment.reset();
  FFreeNotificator->OnFreeNotification = nullptr;
  FFreeNotificator.reset();
  auto& live = LiveProperties();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void TcxCustomEditProperties::FreeNotification(TObject* Sender) {
  ComponentFreed(static_cast<TComponent*>(Sender));
}

void TcxCustomEditProperties::RecreateAssignedValues() {
  // The class comes from the virtual AssignedValuesClass, so a subclass can supply a derived
  // values record. The new record starts fresh and replaces the old one; on failure the old record
  // stays and EClassNotFound is thrown.
  TObject* made = CreateInstance(AssignedValuesClass(), this);
  auto* values = dynamic_cast<TcxCustomEditPropertiesValues*>(made);
  if (!values) {
    delete made;
    throw EClassNotFound(SClassNotFound, {std::string(AssignedValuesClass()->Name)});
  }
  FAssignedValues.reset(values);
}

TcxCustomEditPropertiesValuesClass TcxCustomEditProperties::AssignedValuesClass() {
  return TcxCustomEditPropertiesValues::StaticClass();
}

// --- batching ---------------------------------------------------------------------

bool TcxCustomEditProperties::OwnerIsDestroying() const {
  // An owner that is not a component never counts as destroying.
  auto* component = dynamic_cast<TComponent*>(const_cast<TcxCustomEditProperties*>(this)->GetOwner());
  return component && component->ComponentState().Contains(csDestroying);
}

bool TcxCustomEditProperties::OwnerIsWriting() const {
  auto* component = dynamic_cast<TComponent*>(const_cast<TcxCustomEditProperties*>(this)->GetOwner());
  return component && component->ComponentState().Contains(csWriting);
}

void TcxCustomEditProperties::NotifyChanged() {
  // Suppressed notifications are not queued. Callers that lock rely on UnlockChanges(true) or an
  // explicit NotifyChanged to report afterwards.
  if (IsChangeLocked() || OwnerIsDestroying()) return;
  if (OnPropertiesChanged) OnPropertiesChanged(this);
}

void TcxCustomEditProperties::UnlockChanges(bool Invalidate) {
  // Surplus unlocks are ignored, so the counter never drops below zero. Two locks followed by two
  // UnlockChanges(true) go 2→1 with no notification, then 1→0 with exactly one.
  if (FUpdateCount <= 0) return;
  --FUpdateCount;
  if (FUpdateCount == 0 && Invalidate) NotifyChanged();
}

// --- alignment ----------------------------------------------------------------------

void TcxCustomEditProperties::AlignmentChanged(TObject*) {
  // The public alignment was just edited, so it becomes the stored state.
  FInnerAlignment->Assign(FAlignment.get());
  NotifyChanged();
}

void TcxCustomEditProperties::AssignAlignment(TcxEditAlignment* Value) {
  FInnerAlignment->Assign(Value);
  NotifyChanged();
}

TAlignment TcxCustomEditProperties::DefaultHorzAlignment() {
  // A provider's default takes precedence over the public alignment's own horizontal value.
  return FDefaultValuesProvider ? FDefaultValuesProvider->DefaultAlignment() : FAlignment->Horz();
}

TcxEditAlignment* TcxCustomEditProperties::Alignment() {
  // Detached while it is refreshed, so copying inner into public does not fire AlignmentChanged
  // and copy straight back with a notification.
  FAlignment->OnChanged = nullptr;
  FAlignment->Assign(FInnerAlignment.get());
  // The handler goes back in every case: left off after the object was
  // written to a stream, later changes of the alignment would be lost.
  const TNotifyEvent handler(this, &TcxCustomEditProperties::AlignmentChanged);
  // While the owner streams out and something is assigned, the raw stored state is returned
  // without a substituted default horizontal value.
  if ((FInnerAlignment->IsHorzAssigned() || FInnerAlignment->Vert() != taTopJustify) && OwnerIsWriting()) {
    FAlignment->OnChanged = handler;
    return FAlignment.get();
  }
  // Otherwise an unassigned horizontal value shows the current default, from the provider or the
  // public object.
  if (!FInnerAlignment->IsHorzAssigned()) FAlignment->ShowHorz(DefaultHorzAlignment());
  FAlignment->OnChanged = handler;
  return FAlignment.get();
}

bool TcxCustomEditProperties::IsAlignmentStored() const {
  // Streamed only when it differs from the unassigned, top-justified state.
  return FInnerAlignment->IsHorzAssigned() || FInnerAlignment->Vert() != taTopJustify;
}

// --- buttons and simple values -----------------------------------------------------

void TcxCustomEditProperties::ButtonsChanged(TObject*) { NotifyChanged(); }

void TcxCustomEditProperties::SetAutoSelect(bool Value) {
  if (Value == FAutoSelect) return;
  FAutoSelect = Value;
  NotifyChanged();
}

void TcxCustomEditProperties::SetButtonsViewStyle(Byte Value) {
  if (Value == FButtonsViewStyle) return;
  FButtonsViewStyle = Value;
  NotifyChanged();
}

void TcxCustomEditProperties::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  NotifyChanged();
}

void TcxCustomEditProperties::SetUseLeftAlignmentOnEditing(bool Value) {
  if (Value == FUseLeftAlignmentOnEditing) return;
  FUseLeftAlignmentOnEditing = Value;
  NotifyChanged();
}

bool TcxCustomEditProperties::ReadOnly() {
  // Resolution order is the assigned own value, then the provider, then false.
  if (FAssignedValues->ReadOnly()) return FReadOnly;
  if (FDefaultValuesProvider) return FDefaultValuesProvider->DefaultReadOnly();
  return false;
}

void TcxCustomEditProperties::SetReadOnly(bool Value) {
  // Skips only when already assigned with the same value, so setting false on an unassigned record
  // still marks it assigned.
  if (FAssignedValues->ReadOnly() && Value == FReadOnly) return;
  // The lock swallows the values record's own notification. UnlockChanges(false) stays quiet and
  // the following NotifyChanged reports once, still subject to any outer lock.
  LockChanges();
  FAssignedValues->SetReadOnly(true);
  FReadOnly = Value;
  UnlockChanges(false);
  NotifyChanged();
}

bool TcxCustomEditProperties::CanModify() {
  // An explicitly assigned writable state allows editing whatever the provider says. Otherwise
  // editing needs not read-only and the provider's consent.
  if (FAssignedValues->ReadOnly() && !FReadOnly) return true;
  bool result = !ReadOnly();
  if (result && FDefaultValuesProvider) result = FDefaultValuesProvider->DefaultCanModify();
  return result;
}

// --- provider ------------------------------------------------------------------------

void TcxCustomEditProperties::SetDefaultValuesProvider(IcxEditDefaultValuesProvider* Value) {
  FDefaultValuesProvider = Value;
  // Notifies only when the owner implements the editor interface; other owners just take the new
  // pointer.
  if (dynamic_cast<IcxEditPropertiesEditor*>(GetOwner())) NotifyChanged();
}

std::string TcxCustomEditProperties::ValidationErrorText() {
  return TranslateResourceString(cxSEditValidateErrorText);
}

bool TcxCustomEditProperties::UsesProviderDisplayFormat(bool IgnoreProvider) {
  // The argument tells the provider whether currency values count, which is the inverse of the
  // dfoNoCurrencyValue option.
  if (IgnoreProvider || !(DisplayFormatOptions() & dfoSupports) || !FDefaultValuesProvider) return false;
  return FDefaultValuesProvider->DefinesDisplayFormat(!(DisplayFormatOptions() & dfoNoCurrencyValue));
}

bool TcxCustomEditProperties::IsProviderDisplayFormatApplicable() {
  // Additionally requires EditValueSource to return those exact values for both arguments.
  return (DisplayFormatOptions() & dfoSupports) && EditValueSource(true) == 0 && EditValueSource(false) == 1 &&
         FDefaultValuesProvider &&
         FDefaultValuesProvider->DefinesDisplayFormat(!(DisplayFormatOptions() & dfoNoCurrencyValue));
}

// --- values ---------------------------------------------------------------------------

bool TcxCustomEditProperties::EditValuesEqual(const Variant& A, const Variant& B) {
  Variant a, b;
  // Both sides are converted first. The base conversion copies the value unchanged, and subclasses
  // may normalise it.
  ConvertToEditValue(A, a, false);
  ConvertToEditValue(B, b, false);
  return VariantsAreEqual(a, b);
}

void TcxCustomEditProperties::ConvertToEditValue(const Variant& Value, Variant& EditValue, bool) {
  EditValue = Value;
}

TClass TcxCustomEditProperties::EditClass() { return TcxCustomEdit::StaticClass(); }

TcxCustomEditViewDataClass TcxCustomEditProperties::ViewDataClass() {
  return EditViewDataClassOf<TcxCustomEditViewData>();
}

TcxContainerViewInfoClass TcxCustomEditProperties::ViewInfoClass() {
  return &CreateContainerViewInfo<TcxCustomEditViewInfo>;
}

std::unique_ptr<TcxCustomEditViewData> TcxCustomEditProperties::CreateViewData(TcxCustomEditStyle* AStyle,
                                                                               bool AIsInplace, bool AExtra) {
  std::unique_ptr<TcxCustomEditViewData> viewData = CreateEditViewData(ViewDataClass(), this, AStyle, AIsInplace);
  // Set after creation because CreateEditViewData takes no such argument.
  viewData->Extra = AExtra;
  return viewData;
}

void TcxCustomEditProperties::MeasureEditSize(TcxCanvas* ACanvas, TcxCustomEditStyle* AStyle, bool AIsInplace,
                                              const Variant& Value, const TcxEditSizeLimits& ALimits, TSize& ASize) {
  // The view data is temporary and is destroyed at the end of this statement.
  CreateViewData(AStyle, AIsInplace, false)->TotalEditSize(ACanvas, Value, ALimits, nullptr, ASize);
}

std::unique_ptr<TcxCustomEditProperties> TcxCustomEditProperties::CreateOfSameClass() {
  // The copy has no owner.
  return CreateEditProperties(ClassType(), nullptr);
}

std::u16string TcxCustomEditProperties::DisplayTextOf(const Variant&, bool) { return {}; }

Cardinal TcxCustomEditProperties::SupportedOperations() { return FButtons->Count() > 0 ? esoHasButtons : 0; }

// The inner alignment has no handler, so Reset notifies no one. The unlock with invalidation then
// reports the whole restore at once.
void TcxCustomEditProperties::RestoreDefaults() {
  FInnerAlignment->Reset();
  LockChanges();
  FAssignedValues->RestoreDefaults();
  UnlockChanges(true);
}

// --- validation -------------------------------------------------------------------------

void TcxCustomEditProperties::ValidateDisplayValue(Variant& Value, std::string& ErrorText, bool& Error,
                                                   IcxEditPropertiesEditor* Edit) {
  if (!ValidatesDisplayValue()) return;
  // A caller-supplied error text is kept; only an empty one receives the default.
  if (ErrorText.empty()) ErrorText = ValidationErrorText();
  bool changed = false;
  RunOnValidate(Value, ErrorText, Error, Edit, changed);
}

void TcxCustomEditProperties::RunOnValidate(Variant& Value, std::string& ErrorText, bool& Error,
                                            IcxEditPropertiesEditor* Edit, bool& Changed) {
  Changed = false;
  if (!Edit) return;
  TcxCustomEditProperties* own = Edit->OwnEditProperties();
  TcxCustomEditProperties* active = Edit->ActiveEditProperties();
  // The editor's validate event is fired only if its own or its active properties have an
  // OnValidate handler.
  if (!(own && own->OnValidate) && !(active && active->OnValidate)) return;
  const Variant previous = Value;
  Edit->FireOnValidate(Value, ErrorText, Error);
  if (!Error) return;
  // When validation fails and the handler left the text unchanged, the value is replaced with what
  // the editor currently displays. A value the handler altered is kept.
  Changed = !AnsiSameStr(VarToStr(Value), VarToStr(previous));
  if (!Changed) Value = Variant(Edit->CurrentDisplayText());
}

// --- assignment ---------------------------------------------------------------------------

void TcxCustomEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomEditProperties*>(Source);
  if (!source) {
    TcxInterfacedPersistent::Assign(Source);
    return;
  }
  // Batches the setter notifications below into one, released by the Unlock at the end.
  editors::PropertiesChangesScope changes(this);
  SetAutoSelect(source->AutoSelect());
  FButtons->Assign(source->Buttons());
  SetButtonsViewStyle(source->ButtonsViewStyle());
  FBeepOnError = source->BeepOnError();
  FClearKey = source->ClearKey();
  FClickKey = source->ClickKey();
  SetUseLeftAlignmentOnEditing(source->UseLeftAlignmentOnEditing());
  // Copied directly, bypassing SetDefaultValuesProvider and its notification.
  FDefaultValuesProvider = source->DefaultValuesProvider();
  // The source's Alignment() refreshes its public copy from its stored state, including the
  // assigned flag, so only what the source really assigned is copied.
  AssignAlignment(source->Alignment());
  // The flag is cleared first, so an unassigned source leaves this object falling back to its
  // provider as well.
  FAssignedValues->SetReadOnly(false);
  if (source->AssignedValues()->ReadOnly()) SetReadOnly(source->ReadOnly());
  FImmediatePost = source->ImmediatePost();
  SetTransparent(source->Transparent());
  FUseMouseWheel = source->UseMouseWheel();
  FValidateOnEnter = source->ValidateOnEnter();
  // Event handlers are copied as they are and keep calling their original receivers.
  OnButtonClick = source->OnButtonClick;
  OnChange = source->OnChange;
  OnEditValueChanged = source->OnEditValueChanged;
  OnValidate = source->OnValidate;
  changes.Unlock();
}
