/*
 * Builds the preview's find-text dialog from its form file. Loaded binds the named controls and
 * gives the window, labels, check boxes and buttons their texts from the report's text table by
 * number, so their language follows that table. FormShow fills the edit box with the last
 * confirmed text, all selected. FormHide writes the box back only when the dialog closed with OK.
 * F1 passes the dialog to the text table's help request.
 */
#include "report/frxSearchDialog.h"

#include "platform/win/Input.h"
#include "report/frxForms.h"
#include "report/frxRes.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TfrxSearchDialog, TForm)
VXN_PUBLISH(TfrxSearchDialog) {
  using C = TfrxSearchDialog;
  P.Handler("FormShow", &C::FormShow);
  P.Handler("FormHide", &C::FormHide);
  P.Handler("FormKeyDown", &C::FormKeyDown);
}

void RegisterSearchDialogClasses() { RegisterClasses({TfrxSearchDialog::StaticClass()}); }

// A function-local static, created on the first call and shared by every dialog. It stays empty
// until a text is first confirmed.
std::string& frxLastSearchText() {
  static std::string text;
  return text;
}

TfrxSearchDialog::TfrxSearchDialog(TComponent* AOwner) : TForm(AOwner) { AfterConstruction(); }

void TfrxSearchDialog::Loaded() {
  TForm::Loaded();
  ReplacePanel = frxFormPart<TPanel>(this, "ReplacePanel");
  ReplaceL = frxFormPart<TLabel>(this, "ReplaceL");
  ReplaceE = frxFormPart<TEdit>(this, "ReplaceE");
  Panel2 = frxFormPart<TPanel>(this, "Panel2");
  TextL = frxFormPart<TLabel>(this, "TextL");
  TextE = frxFormPart<TEdit>(this, "TextE");
  Panel3 = frxFormPart<TPanel>(this, "Panel3");
  SearchL = frxFormPart<TGroupBox>(this, "SearchL");
  TopCB = frxFormPart<TCheckBox>(this, "TopCB");
  CaseCB = frxFormPart<TCheckBox>(this, "CaseCB");
  OkB = frxFormPart<TButton>(this, "OkB");
  CancelB = frxFormPart<TButton>(this, "CancelB");
  SetCaption(frxGet(300));
  TextL->SetCaption(frxGet(301));
  SearchL->SetCaption(frxGet(302));
  ReplaceL->SetCaption(frxGet(303));
  TopCB->SetCaption(frxGet(304));
  CaseCB->SetCaption(frxGet(305));
  OkB->SetCaption(frxGet(1));
  CancelB->SetCaption(frxGet(2));
}

void TfrxSearchDialog::FormShow(TObject*) {
  TextE->SetText(frxLastSearchText());
  // The window is not visible yet: the box takes the focus when it is.
  SetActiveControl(TextE);
  TextE->SelectAll();
}

void TfrxSearchDialog::FormHide(TObject*) {
  // Cancel or closing the window leaves the stored text as it was.
  if (ModalResult() == mrOk) frxLastSearchText() = TextE->GetText();
}

void TfrxSearchDialog::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == win::VK_F1) frxResources()->ShowHelp(this);
}
