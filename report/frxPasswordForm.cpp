/*
 * Once the form file has loaded, binds the prompt's label, edit box and two buttons by name, masks
 * the edit box with asterisks and takes all four captions from the report's text table.
 */
#include "report/frxPasswordForm.h"

#include "report/frxForms.h"
#include "report/frxRes.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TfrxPasswordForm, TForm)

void RegisterPasswordFormClasses() { RegisterClasses({TfrxPasswordForm::StaticClass()}); }

TfrxPasswordForm::TfrxPasswordForm(TComponent* AOwner) : TForm(AOwner) { AfterConstruction(); }

void TfrxPasswordForm::Loaded() {
  TForm::Loaded();
  PasswordL = frxFormPart<TLabel>(this, "PasswordL");
  PasswordE = frxFormPart<TEdit>(this, "PasswordE");
  OkB = frxFormPart<TButton>(this, "OkB");
  CancelB = frxFormPart<TButton>(this, "CancelB");
  PasswordE->SetPasswordChar(U'*');
  SetCaption(frxGet(5000));
  PasswordL->SetCaption(frxGet(5001));
  OkB->SetCaption(frxGet(1));
  CancelB->SetCaption(frxGet(2));
}
