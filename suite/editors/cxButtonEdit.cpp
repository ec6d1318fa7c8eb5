/*
 * Registers the button editor classes and publishes their streamed properties so forms can create
 * and store them. It also puts one default ellipsis button into every new settings object, and
 * lists the settings under a translated name in the edit-properties registry. On a control's first
 * ReadState, the buttons are emptied before the base reader fills them from the form file.
 */
#include "suite/editors/cxButtonEdit.h"

#include "platform/rtl/ComponentStreams.h"
#include "platform/rtl/TypInfo.h"
#include "suite/editors/MaskEditPublishing.h"
#include "suite/editors/cxEditStyles.h"
#include "suite/foundation/cxClasses.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomButtonEditProperties, TcxCustomMaskEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxButtonEditProperties, TcxCustomButtonEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomButtonEdit, TcxCustomMaskEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxButtonEdit, TcxCustomButtonEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxEditRepositoryButtonItem, TcxEditRepositoryItem)

VXN_PUBLISH(TcxButtonEditProperties) {
  using T = TcxButtonEditProperties;
  using B = TcxCustomEditProperties;
  // The shared mask-edit settings are published first; the button-specific properties follow.
  PublishMaskEditSettings(P);
  P.Property("Buttons", &T::Buttons, &T::SetButtons);
  P.Property("ClickKey", &T::ClickKey, &T::SetClickKey).Default(cxEditDefaultClickKey);
  P.Property("HideCursor", &T::HideCursor, &T::SetHideCursor).Default(false);
  P.Property("ViewStyle", &T::ViewStyle, &T::SetViewStyle).Default(vsNormal);
  // The event field lives on TcxCustomEditProperties and serves as both getter and setter.
  P.Property("OnButtonClick", &B::OnButtonClick, &B::OnButtonClick);
}

VXN_PUBLISH(TcxButtonEdit) { PublishMaskEditControl(P); }

TcxCustomButtonEditProperties::TcxCustomButtonEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner) {
  // A settings object created in code keeps this ellipsis button; TcxButtonEdit::ReadState removes
  // it when a form file supplies the buttons.
  Buttons()->Add()->SetKind(bkEllipsis);
}

TClass TcxCustomButtonEditProperties::EditClass() { return TcxButtonEdit::StaticClass(); }

TcxCustomButtonEdit::TcxCustomButtonEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomButtonEdit(AOwner, AIsInplace, TextEditKind(TcxCustomButtonEditProperties::StaticClass())) {}

TcxCustomButtonEdit::TcxCustomButtonEdit(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind)
    : TcxCustomMaskEdit(AOwner, AIsInplace, AKind) {}

// Only the popup border style is left out of storage.
TcxContainerStyleValues TcxCustomButtonEdit::GetUnstoredStyleValues() { return StyleValueBit(svPopupBorderStyle); }

TcxButtonEdit::TcxButtonEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomButtonEdit(AOwner, AIsInplace, TextEditKind(TcxButtonEditProperties::StaticClass())) {}

void TcxButtonEdit::ReadState(TReader& Reader) {
  // FButtonsReset limits the clearing to the first ReadState of this control, so a later ReadState
  // keeps the buttons already read.
  if (!FButtonsReset) {
    FButtonsReset = true;
    Properties()->Buttons()->Clear();
    // Both the stored settings and the active settings are cleared because both can hold the
    // default ellipsis.
    ActiveProperties()->Buttons()->Clear();
  }
  TcxCustomButtonEdit::ReadState(Reader);
}

void RegisterButtonEditClasses() {
  RegisterClasses({TcxCustomButtonEditProperties::StaticClass(), TcxButtonEditProperties::StaticClass(),
                   TcxCustomButtonEdit::StaticClass(), TcxButtonEdit::StaticClass(),
                   TcxEditRepositoryButtonItem::StaticClass()});
  // Besides class registration for streaming, the settings class is listed for the edit repository
  // under a translated resource name.
  GetRegisteredEditProperties()->Register(TcxButtonEditProperties::StaticClass(),
                                          TranslateResourceString(scxSEditRepositoryButtonItem));
}
