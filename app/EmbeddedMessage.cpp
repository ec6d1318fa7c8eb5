/*
 * A dialog with two edits that accept only letters, digits and blanks. OK runs StoreFields, which
 * does nothing, then closes; Cancel just closes. The global pointer names the live instance.
 */
#include "app/EmbeddedMessage.h"

#include "app/AllClass.h"
#include "app/FormParts.h"
#include "app/FormTranslation.h"
#include "suite/editors/cxButtons.h"
#include "suite/editors/cxTextEdit.h"

TfEmbeddedMessage* fEmbeddedMessage = nullptr;

VXN_IMPLEMENT_CREATABLE_CLASS(TfEmbeddedMessage, TForm)
VXN_PUBLISH(TfEmbeddedMessage) {
  using C = TfEmbeddedMessage;
  P.Handler("FormShow", &C::FormShow);
  P.Handler("edEMAKeyPress", &C::edEMAKeyPress);
  P.Handler("btnOkClick", &C::btnOkClick);
  P.Handler("btnCancelClick", &C::btnCancelClick);
}

void RegisterEmbeddedMessageClasses() { RegisterClasses({TfEmbeddedMessage::StaticClass()}); }

TfEmbeddedMessage::~TfEmbeddedMessage() {
  // The global is cleared only while it still names this dialog, so destroying another instance
  // leaves it alone.
  if (fEmbeddedMessage == this) fEmbeddedMessage = nullptr;
}

void TfEmbeddedMessage::Loaded() {
  TForm::Loaded();
  edEMA = FormPart<TcxTextEdit>(this, "edEMA");
  edEMB = FormPart<TcxTextEdit>(this, "edEMB");
  btnOk = FormPart<TcxButton>(this, "btnOk");
  btnCancel = FormPart<TcxButton>(this, "btnCancel");
}

void TfEmbeddedMessage::FormShow(TObject*) {
  // At language index 0 the form keeps its own texts; above that, captions and list entries are
  // translated before the fields load.
  if (ALL->LangIndex > 0) TranslateForm(this, ALL->LangName, true);
  LoadFields();
}

void TfEmbeddedMessage::edEMAKeyPress(TObject*, char32_t& Key) {
  const bool passes = Key == 8 || Key == 13 || Key == U' ' || (Key >= U'0' && Key <= U'9') ||
                      (Key >= U'A' && Key <= U'Z') || (Key >= U'a' && Key <= U'z');
  if (!passes) Key = 0;
}

void TfEmbeddedMessage::btnOkClick(TObject*) {
  StoreFields();
  Close();
}

void TfEmbeddedMessage::btnCancelClick(TObject*) { Close(); }
