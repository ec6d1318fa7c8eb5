/*
 * Publishes the popup edit's settings and editor properties, and moves the popup control into the
 * popup window and back. The settings hold a weak link to the control, which ComponentFreed
 * clears. On opening, ArrangePopupWindow saves the control's parent, alignment, bounds, visibility
 * and, for a form, border style in FSaved. It then moves the control into the window unaligned,
 * lets the base size the window and aligns the control to fill it. Closing, BeforeDestruction and
 * the destructor each call RestorePopupControl, which empties FSaved first, so the control goes
 * back once per opening. FireInitPopup refuses a control that is the edit, its popup window or any
 * parent of the edit.
 */
#include "suite/editors/cxPopupEdit.h"

#include "suite/editors/cxEditPublishing.h"

#include "platform/forms/CustomForms.h"
#include "platform/rtl/ScopeExit.h"
#include "suite/editors/cxCustomPopupWindow.h"
#include "suite/foundation/cxClasses.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomPopupEditProperties, TcxCustomDropDownEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxPopupEditProperties, TcxCustomPopupEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomPopupEdit, TcxCustomDropDownEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxPopupEdit, TcxCustomPopupEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxEditRepositoryPopupItem, TcxEditRepositoryItem)

VXN_PUBLISH(TcxPopupEditProperties) {
  using T = TcxPopupEditProperties;
  using B = TcxCustomEditProperties;
  using D = TcxCustomDropDownEditProperties;
  // Stored predicates and Default values decide what goes to a form file: a value equal to its
  // Default is not written. The popup defaults here (200, 100, 100, 250, sizeable, autosize) match
  // those set in the constructors.
  P.Property("Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  P.Property("AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  P.Property("BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(false);
  P.Property("ButtonGlyph", [](T& p) { return p.ButtonGlyph(); }, &T::SetButtonGlyph)
      .Stored([](T& p) { return !p.ButtonGlyph()->Empty(); });
  P.Property("CaseInsensitive", &T::CaseInsensitive, &T::SetCaseInsensitive).Default(true);
  P.Property("CharCase", &T::CharCase, &T::SetCharCase).Default(ecNormal);
  P.Property("EchoMode", &T::EchoMode, &T::SetEchoMode).Default(eemNormal);
  P.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  P.Property("IgnoreMaskBlank", &T::IgnoreMaskBlank, &T::SetIgnoreMaskBlank).Default(false);
  P.Property("ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  P.Property("ImeName", &T::ImeName, &T::SetImeName);
  P.Property("ImmediateDropDown", &T::ImmediateDropDown, &T::SetImmediateDropDown).Default(true);
  P.Property("ImmediatePopup", &T::ImmediatePopup, &T::SetImmediatePopup).Default(true);
  P.Property("IncrementalSearch", &T::IncrementalSearch, &T::SetIncrementalSearch).Default(true);
  P.Property("LookupItems", &T::LookupItems, &T::SetLookupItems);
  P.Property("LookupItemsSorted", &T::LookupItemsSorted, &T::SetLookupItemsSorted).Default(false);
  P.Property("MaxLength", &T::MaxLength, &T::SetMaxLength).Stored(&T::IsMaxLengthStored);
  P.Property("MaskKind", &T::MaskKind, &T::SetMaskKind).Default(emkStandard);
  P.Property("EditMask", &T::OwnEditMask, &T::SetEditMask).Stored(&T::IsEditMaskStored);
  P.Property("OEMConvert", &T::OEMConvert, &T::SetOEMConvert).Default(false);
  P.Property("PasswordChar", &T::PasswordChar, &T::SetPasswordChar).Default(0);
  P.Property("PopupAlignment", &T::PopupAlignment, &T::SetPopupAlignment).Default(taLeftJustify);
  P.Property("PopupAutoSize", &T::PopupAutoSize, &T::SetPopupAutoSize).Default(true);
  P.Property("PopupClientEdge", &T::PopupClientEdge, &T::SetPopupClientEdge).Default(false);
  P.Property("PopupControl", &T::PopupControl, &T::SetPopupControl);
  P.Property("PopupHeight", &T::PopupHeight, &T::SetPopupHeight).Default(200);
  P.Property("PopupMinHeight", &T::PopupMinHeight, &T::SetPopupMinHeight).Default(100);
  P.Property("PopupMinWidth", &T::PopupMinWidth, &T::SetPopupMinWidth).Default(100);
  P.Property("PopupSizeable", &T::PopupSizeable, &T::SetPopupSizeable).Default(true);
  P.Property("PopupSysPanelStyle", &T::PopupSysPanelStyle, &T::SetPopupSysPanelStyle).Default(false);
  P.Property("PopupWidth", &T::PopupWidth, &T::SetPopupWidth).Default(250);
  P.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property("UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing)
      .Stored(&T::IsUseLeftAlignmentOnEditingStored);
  P.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  // The events belong to the base settings classes and are published with the same member as
  // getter and setter.
  P.Property("OnChange", &B::OnChange, &B::OnChange);
  P.Property("OnCloseQuery", &D::OnCloseQuery, &D::OnCloseQuery);
  P.Property("OnCloseUp", &D::OnCloseUp, &D::OnCloseUp);
  P.Property("OnEditValueChanged", &B::OnEditValueChanged, &B::OnEditValueChanged);
  P.Property("OnInitPopup", &D::OnInitPopup, &D::OnInitPopup);
  P.Property("OnPopup", &D::OnPopup, &D::OnPopup);
  P.Property("OnValidate", &B::OnValidate, &B::OnValidate);
}

VXN_PUBLISH(TcxPopupEdit) {
  using C = TcxPopupEdit;
  // AutoSize, BeepOnEnter and TabStop default to true, while ParentColor is redeclared with false
  // as its default.
  P.Property("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
  P.Property("BeepOnEnter", &C::BeepOnEnter, &C::SetBeepOnEnter).Default(true);
  P.Redeclare("ParentColor").Default(false);
  P.Redeclare("TabStop").Default(true);
  P.Property("Properties", &C::GetProperties, &C::SetPropertiesObject);
  P.Property("Style", &C::GetStyle, &C::SetStyleObject);
  P.Property("StyleDisabled", &C::StyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::StyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::StyleHot, &C::SetStyleHot);
  P.Property("Text", &C::GetText, &C::SetText);
  PublishEditorEvents(P, cxpeEditing | cxpeDock | cxpeMouseEnter);
}

// --- properties ----------------------------------------------------------------------------------------

TcxCustomPopupEditProperties::TcxCustomPopupEditProperties(TPersistent* AOwner)
    : TcxCustomDropDownEditProperties(AOwner) {
  // Sets the same values that the publishing code gives as Defaults, so a new settings object
  // writes none of them.
  SetPopupAutoSize(true);
  SetPopupHeight(200);
  SetPopupMinHeight(100);
  SetPopupMinWidth(100);
  SetPopupSizeable(true);
  SetPopupWidth(250);
}

TcxCustomPopupEditProperties::~TcxCustomPopupEditProperties() = default;

TClass TcxCustomPopupEditProperties::EditClass() { return TcxPopupEdit::StaticClass(); }

void TcxCustomPopupEditProperties::SetPopupControl(TControl* Value) {
  // Setting the same control again does nothing. Otherwise the old control is dropped from the
  // free notificator and the new one added, so ComponentFreed nils the link if the control is
  // freed.
  if (Value == FPopupControl) return;
  if (FPopupControl) FreeNotificator()->RemoveSender(FPopupControl);
  FPopupControl = Value;
  if (FPopupControl) FreeNotificator()->AddSender(FPopupControl);
}

void TcxCustomPopupEditProperties::ComponentFreed(TComponent* Component) {
  TcxCustomDropDownEditProperties::ComponentFreed(Component);
  // The base runs first; then only the popup control link is cleared.
  if (Component == FPopupControl) FPopupControl = nullptr;
}

void TcxCustomPopupEditProperties::Assign(TPersistent* Source) {
  TcxCustomDropDownEditProperties::Assign(Source);
  // Goes through the setter so the free-notification bookkeeping follows the new control. A source
  // that is not popup settings copies only the base part.
  if (auto* source = dynamic_cast<TcxCustomPopupEditProperties*>(Source)) SetPopupControl(source->PopupControl());
}

TcxPopupEditProperties::TcxPopupEditProperties(TPersistent* AOwner) : TcxCustomPopupEditProperties(AOwner) {
  SetImmediateDropDown(true);
  SetImmediatePopup(true);
}

// --- the editor ------------------------------------------------------------------------------------------

TcxCustomPopupEdit::TcxCustomPopupEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomPopupEdit(AOwner, AIsInplace, DropDownEditKind(TcxCustomPopupEditProperties::StaticClass())) {}

TcxCustomPopupEdit::TcxCustomPopupEdit(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind)
    : TcxCustomDropDownEdit(AOwner, AIsInplace, AKind) {}

// Runs after BeforeDestruction has already restored the control; the second call returns at once
// because FSaved.Control is then nil.
TcxCustomPopupEdit::~TcxCustomPopupEdit() { RestorePopupControl(); }

void TcxCustomPopupEdit::BeforeDestruction() {
  // The control goes home before the window that holds it does. This also
  // covers a popup requested but not shown yet: the drop-down's own
  // cancelling of that request runs when this class is already gone.
  RestorePopupControl();
  TcxCustomDropDownEdit::BeforeDestruction();
}

void TcxCustomPopupEdit::CloseWithReason(Integer AReason) {
  // The reason is stored before the close is posted, so it is in place when the queued close runs.
  SetCloseReason(AReason);
  TcxCustomPopupWindow::PostClosePopup(PopupWindow());
}

void TcxCustomPopupEdit::SetSavedParent(TWinControl* Value) {
  // Keeps exactly one free notification on the saved parent, and drops it when the parent changes.
  if (FSaved.Parent == Value) return;
  if (FSaved.Parent) FSaved.Parent->RemoveFreeNotification(this);
  FSaved.Parent = Value;
  if (FSaved.Parent) FSaved.Parent->FreeNotification(this);
}

void TcxCustomPopupEdit::SavePopupControlState() {
  TControl* control = ActivePopupProperties()->PopupControl();
  if (!control) return;
  // A popup arranged again while open (a settings change) finds the control
  // already hosted; its state from before the opening is the one to keep.
  if (FSaved.Control == control && PopupWindow() && control->Parent() == PopupWindow()) return;
  if (FSaved.Control && FSaved.Control != control) FSaved.Control->RemoveFreeNotification(this);
  FSaved.Control = control;
  // Lets Notification clear FSaved.Control if the control is freed while hosted.
  control->FreeNotification(this);
  FSaved.Align = control->Align();
  FSaved.Bounds = control->BoundsRect();
  SetSavedParent(control->Parent());
  FSaved.Visible = control->Visible();
  if (auto* form = dynamic_cast<TForm*>(control)) {
    FSaved.IsForm = true;
    FSaved.BorderStyle = form->BorderStyle();
    // The form shows without a border while hosted; RestorePopupControl puts the border back only
    // when IsForm was saved.
    form->SetBorderStyle(bsNone);
  } else {
    FSaved.IsForm = false;
  }
}

// The control saved at the opening is the one given back, even when the
// settings name another one by now.
void TcxCustomPopupEdit::RestorePopupControl() {
  TControl* control = FSaved.Control;
  if (!control) return;
  // Emptied first, so later calls return at the check above; close followed by destruction
  // restores only once.
  FSaved.Control = nullptr;
  control->RemoveFreeNotification(this);
  TWinControl* parent = FSaved.Parent;
  // The parent is read before SetSavedParent drops its notification. If the parent was freed,
  // Notification already set it nil, and the control is given back with no parent.
  SetSavedParent(nullptr);
  // Hidden while it is moved; alignment and bounds are set next, and its old visibility is
  // restored last.
  control->Hide();
  control->SetParent(parent);
  control->SetAlign(FSaved.Align);
  if (auto* form = dynamic_cast<TForm*>(control); form && FSaved.IsForm) form->SetBorderStyle(FSaved.BorderStyle);
  control->SetBoundsRect(FSaved.Bounds);
  control->SetVisible(FSaved.Visible);
}

void TcxCustomPopupEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TcxCustomDropDownEdit::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Only removals matter. The links are cleared without RemoveFreeNotification, since the
  // component is already going.
  if (AComponent == FSaved.Control) FSaved.Control = nullptr;
  if (AComponent == FSaved.Parent) FSaved.Parent = nullptr;
}

void TcxCustomPopupEdit::AssignOwnPopupControl(TControl* AControl) {
  TcxCustomPopupEditProperties* properties = ActivePopupProperties();
  // ScopeExit puts back the earlier lock state even if the setter throws, so a lock already held
  // by a caller stays held.
  const bool locked = properties->IsChangeLocked();
  properties->SetChangeLock(true);
  ScopeExit unlock([properties, locked] { properties->SetChangeLock(locked); });
  properties->SetPopupControl(AControl);
}

bool TcxCustomPopupEdit::CanOpenPopup() { return ActivePopupProperties()->PopupControl() != nullptr; }

void TcxCustomPopupEdit::FireInitPopup() {
  if (TControl* control = ActivePopupProperties()->PopupControl()) {
    // A control that is the popup window, the edit, or any ancestor of the edit would have to hold
    // itself. For example, a panel holding the edit raises the exception before the base
    // FireInitPopup runs.
    bool circular = control == PopupWindow() || control == this;
    for (TWinControl* p = Parent(); p && !circular; p = p->Parent()) circular = control == p;
    if (circular) throw Exception(TranslateResourceString(scxSCircularReferencing));
  }
  TcxCustomDropDownEdit::FireInitPopup();
}

TWinControl* TcxCustomPopupEdit::PopupFocusTarget() {
  // nil when the popup control is not a windowed control.
  return dynamic_cast<TWinControl*>(ActivePopupProperties()->PopupControl());
}

TSize TcxCustomPopupEdit::PopupContentSize() {
  TControl* control = ActivePopupProperties()->PopupControl();
  // The control's current size, or 0 by 0 with no control.
  return control ? TSize{control->Width(), control->Height()} : TSize{0, 0};
}

void TcxCustomPopupEdit::PlacePopupContent(const TRect& AClientRect) {
  if (TControl* control = ActivePopupProperties()->PopupControl())
    control->SetBounds(AClientRect.Left, AClientRect.Top, AClientRect.Width(), AClientRect.Height());
}

void TcxCustomPopupEdit::ArrangePopupWindow() {
  TControl* control = ActivePopupProperties()->PopupControl();
  if (control) {
    // Saved before any change, so the state recorded is the one from before the opening.
    SavePopupControlState();
    // Unaligned on its way in, so that the window takes the control's own
    // size and not the one an alignment in the window would give it.
    control->SetAlign(alNone);
    control->SetParent(PopupWindow());
    control->Show();
  }
  TcxCustomDropDownEdit::ArrangePopupWindow();
  // Aligned to the client only after the base has sized the window, so it then fills the window
  // from its own size.
  if (control) control->SetAlign(alClient);
}

void TcxCustomPopupEdit::PopupWindowClosed(TObject* Sender) {
  // The control goes back to its parent before the base handles the close.
  RestorePopupControl();
  TcxCustomDropDownEdit::PopupWindowClosed(Sender);
}

TcxPopupEdit::TcxPopupEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomPopupEdit(AOwner, AIsInplace, DropDownEditKind(TcxPopupEditProperties::StaticClass())) {}

void RegisterPopupEditClasses() {
  // Registers the classes by name for form streaming; the settings class is also listed under the
  // popup repository item's caption.
  RegisterClasses({TcxCustomPopupEditProperties::StaticClass(), TcxPopupEditProperties::StaticClass(),
                   TcxCustomPopupEdit::StaticClass(), TcxPopupEdit::StaticClass(),
                   TcxEditRepositoryPopupItem::StaticClass()});
  GetRegisteredEditProperties()->Register(TcxPopupEditProperties::StaticClass(),
                                          TranslateResourceString(scxSEditRepositoryPopupItem));
}
