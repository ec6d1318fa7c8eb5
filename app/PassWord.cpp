/*
 * Keeps two passwords in the memory image, each a PasswordLength-byte slot at OldPasswordIndex and
 * NewPasswordIndex, shown in cxoPasd and cxnPasd. FormShow loads them with cxoPasd's Tag marking
 * the fill, and only after that do edits of either text write both slots back. The cbNps check box
 * sets ALL->NewPasswordOn, which decides whether the new password is shown and stored at all. OK
 * stores once more and closes.
 */
#include "app/PassWord.h"

#include "app/AllClass.h"
#include "app/FormParts.h"
#include "app/MainFrm.h"
#include "app/MeMode.h"
#include "platform/rtl/SysUtils.h"
#include "suite/editors/cxButtons.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxTextEdit.h"

namespace {

// The 8 bytes from an image index, each as its printable character, trimmed.
std::string ReadPassword(int Index) {
  // Trimming removes the blanks that WritePassword pads with, so a short password comes back
  // without them.
  return Trim(PrintableText(&ALL->MemoryImage[static_cast<size_t>(Index)], PasswordLength));
}

// The trimmed text padded with blanks to 8 bytes, from an image index.
void WritePassword(const std::string& Text, int Index) {
  WritePaddedText(&ALL->MemoryImage[static_cast<size_t>(Index)], Trim(Text), PasswordLength);
}

}  // namespace

VXN_IMPLEMENT_CREATABLE_CLASS(TfPassWord, TSettingsWindow)
VXN_PUBLISH(TfPassWord) {
  using C = TfPassWord;
  P.Handler("FormShow", &C::FormShow);
  P.Handler("btnOkClick", &C::btnOkClick);
  P.Handler("cxoPasdPropertiesChange", &C::cxoPasdPropertiesChange);
  P.Handler("cxnPasdPropertiesChange", &C::cxnPasdPropertiesChange);
  P.Handler("cbNpsPropertiesEditValueChanged", &C::cbNpsPropertiesEditValueChanged);
}

void RegisterPassWordClasses() { RegisterClasses({TfPassWord::StaticClass()}); }

TfPassWord::TfPassWord(TComponent* AOwner) : TSettingsWindow(AOwner, fPassWord) {}

void TfPassWord::Loaded() {
  TSettingsWindow::Loaded();
  Label1 = FormPart<TLabel>(this, "Label1");
  Label2 = FormPart<TLabel>(this, "Label2");
  cxoPasd = FormPart<TcxTextEdit>(this, "cxoPasd");
  cxnPasd = FormPart<TcxTextEdit>(this, "cxnPasd");
  cbNps = FormPart<TcxCheckBox>(this, "cbNps");
  btnOk = FormPart<TcxButton>(this, "btnOk");
  btnCancel = FormPart<TcxButton>(this, "btnCancel");
}

void TfPassWord::FormShow(TObject*) {
  SetLeft(20);
  SetTop(20);
  LoadPasswords();
}

void TfPassWord::LoadPasswords() {
  // While the fields fill, SetText fires the change handlers; storing then would write cxnPasd's
  // earlier text over the new-password slot before that slot is shown.
  cxoPasd->Tag = TagFillingFields;
  LoadSettings();
  cxoPasd->Tag = TagFieldsFilled;
}

void TfPassWord::ShowPasswords() {
  cxoPasd->SetText(ReadPassword(OldPasswordIndex));
  // When the flag is off, cbNps and cxnPasd keep whatever they held.
  if (ALL->NewPasswordOn) {
    cbNps->SetChecked(true);
    cxnPasd->SetText(ReadPassword(NewPasswordIndex));
  }
}

// Loading is also set while the window takes itself apart, when cxoPasd
// may be gone already.
void TfPassWord::cxoPasdPropertiesChange(TObject*) {
  if (!Loading && cxoPasd->Tag == TagFieldsFilled) StorePasswords();
}

void TfPassWord::cxnPasdPropertiesChange(TObject*) {
  if (!Loading && cxoPasd->Tag == TagFieldsFilled) StorePasswords();
}

void TfPassWord::StorePasswords() {
  WritePassword(cxoPasd->GetText(), OldPasswordIndex);
  if (ALL->NewPasswordOn) WritePassword(cxnPasd->GetText(), NewPasswordIndex);
}

void TfPassWord::cbNpsPropertiesEditValueChanged(TObject*) {
  cxnPasd->SetEnabled(cbNps->Checked());
  // The text's enabled state and the flag move together; the flag alone gates ShowPasswords and
  // StorePasswords.
  ALL->NewPasswordOn = cbNps->Checked();
}

void TfPassWord::btnOkClick(TObject*) {
  StorePasswords();
  Close();
}
