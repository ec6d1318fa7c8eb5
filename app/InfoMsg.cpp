/*
 * Runs the radio information window. FormShow places the window at 20,20 and calls LoadInfo.
 * LoadInfo raises the loading flag in cxSerial's Tag around the base class's LoadSettings, so
 * edits made while the fields fill are not stored. Typed serial numbers are written back through
 * StoreSerial inside an ImageChangeScope, so the image turns dirty only when a byte really
 * changes. AppendPrintRow reloads the fields and copies three label/value pairs into the data
 * module's header table.
 */
#include "app/InfoMsg.h"

#include "app/AllClass.h"
#include "app/FormParts.h"
#include "app/ImageChangeScope.h"
#include "app/MainFrm.h"
#include "app/Maindb.h"
#include "app/MeMode.h"
#include "platform/db/Field.h"
#include "suite/editors/cxButtons.h"
#include "suite/editors/cxTextEdit.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TfInfoMsg, TSettingsWindow)
VXN_PUBLISH(TfInfoMsg) {
  using C = TfInfoMsg;
  P.Handler("FormShow", &C::FormShow);
  P.Handler("btnOkClick", &C::btnOkClick);
  P.Handler("cxSerialPropertiesChange", &C::cxSerialPropertiesChange);
}

void RegisterInfoMsgClasses() { RegisterClasses({TfInfoMsg::StaticClass()}); }

TfInfoMsg::TfInfoMsg(TComponent* AOwner) : TSettingsWindow(AOwner, fInfoMsg) {}

void TfInfoMsg::Loaded() {
  TSettingsWindow::Loaded();
  Label1 = FormPart<TLabel>(this, "Label1");
  Label2 = FormPart<TLabel>(this, "Label2");
  Label3 = FormPart<TLabel>(this, "Label3");
  Label4 = FormPart<TLabel>(this, "Label4");
  Label5 = FormPart<TLabel>(this, "Label5");
  cxModel = FormPart<TcxTextEdit>(this, "cxModel");
  cxFreq = FormPart<TcxTextEdit>(this, "cxFreq");
  cxSerial = FormPart<TcxTextEdit>(this, "cxSerial");
  cxRadioTime = FormPart<TcxTextEdit>(this, "cxRadioTime");
  cxLeaveTime = FormPart<TcxTextEdit>(this, "cxLeaveTime");
  btnOk = FormPart<TcxButton>(this, "btnOk");
  btnCancel = FormPart<TcxButton>(this, "btnCancel");
}

void TfInfoMsg::FormShow(TObject*) {
  SetLeft(20);
  SetTop(20);
  LoadInfo();
}

void TfInfoMsg::LoadInfo() {
  // A change event raised while the tag is TagFillingFields is ignored, so filling the field never
  // writes the serial back into the image.
  cxSerial->Tag = TagFillingFields;
  LoadSettings();
  cxSerial->Tag = TagFieldsFilled;
}

void TfInfoMsg::ShowInfo() {
  cxModel->SetText(ALL->ModelName);
  cxFreq->SetText(ALL->BandText);
  // Only the editable case touches the field's state. Otherwise it keeps whatever read-only
  // setting and colour it already has.
  if (ALL->SerialEditable) {
    cxSerial->TextProperties()->SetReadOnly(false);
    cxSerial->Style()->SetColor(clWindow);
  }
  cxSerial->SetText(PrintableText(&ALL->AtRadio(SerialNumberAddress), SerialNumberLength));
  cxRadioTime->SetText(DecodeDateTime7(&ALL->AtRadio(WriteTimeAddress)));
  cxLeaveTime->SetText(DecodeDateTime7(&ALL->AtRadio(FactoryTimeAddress)));
}

void TfInfoMsg::cxSerialPropertiesChange(TObject*) {
  // Loading is also set while the window takes itself apart.
  if (!Loading && cxSerial->Tag == TagFieldsFilled) StoreSerial();
}

void TfInfoMsg::StoreSerial() {
  // With editing not allowed nothing is written, so both btnOk and StoreCombos leave the image and
  // the dirty flag untouched.
  if (!ALL->SerialEditable) return;
  // The scope marks the image dirty only if the write changed a byte. Retyping the serial already
  // stored, padded to its 16 characters, leaves Dirty as it was.
  ImageChangeScope change;
  WritePaddedText(&ALL->AtRadio(SerialNumberAddress), cxSerial->GetText(), SerialNumberLength);
}

void TfInfoMsg::btnOkClick(TObject*) {
  StoreSerial();
  Close();
}

void TfInfoMsg::AppendPrintRow() {
  // Reloading first makes the copied texts match the image even when the window has never been
  // shown.
  LoadInfo();
  TADODataSet* header = fMaindb->myMain;
  header->Append();
  header->FieldByName("Title")->SetAsString(ALL->WindowTitle);
  header->FieldByName("AField")->SetAsString(Label1->Caption());
  header->FieldByName("AValue")->SetAsString(cxModel->GetText());
  header->FieldByName("BField")->SetAsString(Label2->Caption());
  header->FieldByName("BValue")->SetAsString(cxFreq->GetText());
  header->FieldByName("CField")->SetAsString(Label3->Caption());
  header->FieldByName("CValue")->SetAsString(cxSerial->GetText());
  header->Post();
}
