/*
 * Lets the user pick a model and one of its bands. FormShow translates the form unless language
 * index 0 is active. It then fills the model list from MacList, shows the current model, rebuilds
 * the band list for that model and shows the current band. OK sets Accepted and closes the form.
 * Cancel only closes it, so Accepted keeps the false value that FormShow set.
 */
#include "app/Model.h"

#include "app/AllClass.h"
#include "app/FormParts.h"
#include "app/FormTranslation.h"
#include "app/MacType.h"
#include "suite/editors/cxButtons.h"
#include "suite/editors/cxComboBox.h"

TfModel* fModel = nullptr;

VXN_IMPLEMENT_CREATABLE_CLASS(TfModel, TForm)
VXN_PUBLISH(TfModel) {
  using C = TfModel;
  P.Handler("FormShow", &C::FormShow);
  P.Handler("cbCopmutChange", &C::cbCopmutChange);
  P.Handler("btnOkClick", &C::btnOkClick);
  P.Handler("btnCancelClick", &C::btnCancelClick);
}

void RegisterModelClasses() { RegisterClasses({TfModel::StaticClass()}); }

namespace {

// Shows the entry with this text, else the first one.
void ShowEntryOrFirst(TcxComboBox* Combo, const std::string& Text) {
  const Integer at = Combo->ComboProperties()->Items()->IndexOf(Text);
  // IndexOf gives a negative index when the text is absent, so an unknown name shows entry 0
  // instead.
  Combo->SetItemIndex(at >= 0 ? at : 0);
}

}  // namespace

TfModel::~TfModel() {
  // The global is cleared only while it still points at this dialog, so a pointer to another
  // instance is kept.
  if (fModel == this) fModel = nullptr;
}

void TfModel::Loaded() {
  TForm::Loaded();
  lbModel = FormPart<TLabel>(this, "lbModel");
  lbBand = FormPart<TLabel>(this, "lbBand");
  cbCopmut = FormPart<TcxComboBox>(this, "cbCopmut");
  cbPd = FormPart<TcxComboBox>(this, "cbPd");
  btnOk = FormPart<TcxButton>(this, "btnOk");
  btnCancel = FormPart<TcxButton>(this, "btnCancel");
}

void TfModel::FormShow(TObject*) {
  if (ALL->LangIndex > 0) TranslateForm(this, ALL->LangName, false);
  MacList->ListNames(*cbCopmut->ComboProperties()->Items());
  ShowEntryOrFirst(cbCopmut, ALL->ModelName);
  // The band list must be rebuilt for the shown model before the current band can be looked up in
  // it.
  cbCopmutChange(cbCopmut);
  ShowEntryOrFirst(cbPd, ALL->BandText);
  // This is reset on every show, so an OK from an earlier showing does not count again.
  Accepted = false;
}

void TfModel::cbCopmutChange(TObject*) {
  TStrings* bands = cbPd->ComboProperties()->Items();
  bands->Clear();
  const TMacType* model = MacList->FindByName(cbCopmut->GetText());
  // A model name that MacList does not know leaves the band list empty.
  if (!model) return;
  for (const std::string& band : model->Bands) bands->Add(band);
  ShowEntryOrFirst(cbPd, model->DefaultBand);
}

void TfModel::btnOkClick(TObject*) {
  Accepted = true;
  Close();
}

void TfModel::btnCancelClick(TObject*) { Close(); }
