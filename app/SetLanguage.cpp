#include "app/SetLanguage.h"

#include "app/AllClass.h"
#include "app/FormParts.h"
#include "app/FormTranslation.h"
#include "app/MeMode.h"
#include "suite/editors/cxButtons.h"
#include "suite/editors/cxComboBox.h"

TfSetLanguage* fSetLanguage = nullptr;

VXN_IMPLEMENT_CREATABLE_CLASS(TfSetLanguage, TForm)
VXN_PUBLISH(TfSetLanguage) {
  using C = TfSetLanguage;
  P.Handler("FormShow", &C::FormShow);
  P.Handler("btnOkClick", &C::btnOkClick);
  P.Handler("btnCancelClick", &C::btnCancelClick);
}

void RegisterSetLanguageClasses() { RegisterClasses({TfSetLanguage::StaticClass()}); }

TfSetLanguage::~TfSetLanguage() {
  if (fSetLanguage == this) fSetLanguage = nullptr;
}

void TfSetLanguage::Loaded() {
  TForm::Loaded();
  lbName = FormPart<TLabel>(this, "lbName");
  cbLanguage = FormPart<TcxComboBox>(this, "cbLanguage");
  Language = FormPart<TListBox>(this, "Language");
  btnOk = FormPart<TcxButton>(this, "btnOk");
  btnCancel = FormPart<TcxButton>(this, "btnCancel");
}

void TfSetLanguage::FormShow(TObject*) {
  TStrings* names = cbLanguage->ComboProperties()->Items();
  names->Clear();
  Language->Items()->Clear();
  LoadLanguageList(*names, *Language->Items());
  if (ALL->LangIndex > 0) TranslateForm(this, ALL->LangName, false);
  // Mended: an index the list does not hold (negative, or beyond the last
  // entry) selects nothing instead of an entry that is not the language.
  cbLanguage->SetItemIndex(ALL->LangIndex >= 0 && ALL->LangIndex < names->Count() ? ALL->LangIndex : -1);
  Changed = false;
}

void TfSetLanguage::btnOkClick(TObject*) {
  const Integer at = cbLanguage->ItemIndex();
  // Mended: with nothing selected, or at a position the file-name list does
  // not have, nothing changes.
  if (at >= 0 && at < Language->Items()->Count() && at != ALL->LangIndex) {
    Changed = true;
    ALL->LangName = Language->Items()->Strings(at);
    ALL->LangIndex = at;
  }
  Close();
}

void TfSetLanguage::btnCancelClick(TObject*) { Close(); }
