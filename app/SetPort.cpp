/*
 * Builds the port dialog. Twenty named radio buttons are collected on load, the buttons whose COM
 * port the system lists are enabled on show, and OK turns the checked button's number into the
 * stored port name.
 */
#include "app/SetPort.h"

#include "app/AllClass.h"
#include "app/ComPorts.h"
#include "app/FormParts.h"
#include "app/FormTranslation.h"
#include "platform/rtl/SysUtils.h"
#include "suite/editors/cxButtons.h"
#include "suite/editors/cxComboBox.h"
#include "suite/editors/cxGroupBox.h"
#include "suite/editors/cxRadioGroup.h"

TfSetPort* fSetPort = nullptr;

VXN_IMPLEMENT_CREATABLE_CLASS(TfSetPort, TForm)
VXN_PUBLISH(TfSetPort) {
  using C = TfSetPort;
  P.Handler("FormShow", &C::FormShow);
  P.Handler("btnOKClick", &C::btnOKClick);
  P.Handler("btnCancelClick", &C::btnCancelClick);
}

void RegisterSetPortClasses() { RegisterClasses({TfSetPort::StaticClass()}); }

// Copy takes the text from the fourth character on: "COM7" gives 7, and "COM" gives an empty text
// and so 0; the first three characters are never checked.
Integer PortNumberOfName(const std::string& Name) { return StrToIntDef(Copy(Name, 4, Length(Name)), 0); }

TfSetPort::~TfSetPort() {
  if (fSetPort == this) fSetPort = nullptr;
}

void TfSetPort::Loaded() {
  TForm::Loaded();
  lbName = FormPart<TLabel>(this, "lbName");
  cxPort = FormPart<TcxGroupBox>(this, "cxPort");
  cbCom = FormPart<TcxComboBox>(this, "cbCom");
  btnOk = FormPart<TcxButton>(this, "btnOk");
  btnCancel = FormPart<TcxButton>(this, "btnCancel");
  for (Integer n = 1; n <= SelectablePorts; ++n)
    Ports_[n - 1] = FormPart<TcxRadioButton>(this, ("cxPort" + IntToStr(n)).c_str());
}

void TfSetPort::FormShow(TObject*) {
  if (ALL->LangIndex > 0) {
    TranslateForm(this, ALL->LangName, true);
    // Translation replaces the captions, so each button's caption is rebuilt as lbName's caption
    // plus its number.
    for (Integer n = 1; n <= SelectablePorts; ++n) PortButton(n)->SetCaption(lbName->Caption() + IntToStr(n));
  }
  cxPort->SetCaption(Caption());
  TStrings* ports = cbCom->ComboProperties()->Items();
  EnumerateComPorts(ports);
  // Ports above 20 have no button and cannot be chosen here.
  for (Integer i = 0; i < ports->Count(); ++i)
    if (const Integer n = PortNumberOfName(ports->Strings(i)); n >= 1 && n <= SelectablePorts)
      PortButton(n)->SetEnabled(true);
  if (const Integer n = PortNumberOfName(ALL->PortName); n >= 1 && n <= SelectablePorts)
    PortButton(n)->SetChecked(true);
}

void TfSetPort::btnOKClick(TObject*) {
  // With nothing checked the stored port stays, even one above 20.
  for (Integer n = 1; n <= SelectablePorts; ++n)
    if (PortButton(n)->Checked()) ALL->PortName = "COM" + IntToStr(n);
  Close();
}

void TfSetPort::btnCancelClick(TObject*) { Close(); }
