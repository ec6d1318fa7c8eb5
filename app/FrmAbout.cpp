/*
 * Builds the about box from its form file. Loaded looks up each named component once the file is
 * read. FormShow then copies the application's icon into the picture, translates the form without
 * combo box entries, sets the window title as the caption and rebuilds the memo from three label
 * captions. Any mouse press on the form closes the box. The destructor clears fFrmAbout only while
 * it still points at this box.
 */
#include "app/FrmAbout.h"

#include "app/AllClass.h"
#include "app/FormParts.h"
#include "app/FormTranslation.h"
#include "platform/forms/Forms.h"

TfFrmAbout* fFrmAbout = nullptr;

VXN_IMPLEMENT_CREATABLE_CLASS(TfFrmAbout, TForm)
VXN_PUBLISH(TfFrmAbout) {
  using C = TfFrmAbout;
  P.Handler("FormShow", &C::FormShow);
  P.Handler("FormMouseDown", &C::FormMouseDown);
}

void RegisterFrmAboutClasses() { RegisterClasses({TfFrmAbout::StaticClass()}); }

TfFrmAbout::~TfFrmAbout() {
  if (fFrmAbout == this) fFrmAbout = nullptr;
}

void TfFrmAbout::Loaded() {
  TForm::Loaded();
  ImApp = FormPart<TImage>(this, "ImApp");
  Label1 = FormPart<TLabel>(this, "Label1");
  Label2 = FormPart<TLabel>(this, "Label2");
  Label3 = FormPart<TLabel>(this, "Label3");
  Label4 = FormPart<TLabel>(this, "Label4");
  Label8 = FormPart<TLabel>(this, "Label8");
  Label9 = FormPart<TLabel>(this, "Label9");
  Panel1 = FormPart<TPanel>(this, "Panel1");
  Label5 = FormPart<TLabel>(this, "Label5");
  Label6 = FormPart<TLabel>(this, "Label6");
  Label7 = FormPart<TLabel>(this, "Label7");
  Memo1 = FormPart<TMemo>(this, "Memo1");
}

void TfFrmAbout::FormShow(TObject*) {
  ImApp->Picture()->Icon()->Assign(Application->Icon());
  // Whatever the language: the texts live only in the language files, and
  // without one the labels keep their stored digits.
  TranslateForm(this, ALL->LangName, false);
  SetCaption(ALL->WindowTitle);
  // The memo is read from the labels after TranslateForm, so its lines carry the translated
  // captions. Clearing it first keeps a second showing from stacking the lines twice.
  TStrings* lines = Memo1->Lines();
  lines->Clear();
  lines->Add(Label5->Caption());
  lines->Add(Label6->Caption());
  lines->Add("");
  lines->Add(Label7->Caption());
}

void TfFrmAbout::FormMouseDown(TObject*, TMouseButton, TShiftState, Integer, Integer) { Close(); }
