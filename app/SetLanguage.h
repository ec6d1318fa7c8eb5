// The language dialog: the languages of the settings file by their display
// names. OK on another language makes it the program's language and tells
// the caller through Changed; the caller reloads the texts.
#pragma once

#include "platform/forms/CustomForms.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/StaticCtrls.h"

class TcxButton;
class TcxComboBox;

class TfSetLanguage : public TForm {
  VXN_DECLARE_CLASS(TfSetLanguage)

 public:
  explicit TfSetLanguage(TComponent* AOwner) : TForm(AOwner) {}
  ~TfSetLanguage() override;

  // The components of the form file, found by name once it is read.
  TLabel* lbName = nullptr;
  TcxComboBox* cbLanguage = nullptr;  // display names
  TListBox* Language = nullptr;       // language file names, hidden
  TcxButton* btnOk = nullptr;
  TcxButton* btnCancel = nullptr;

  // Set by OK when another language was chosen.
  bool Changed = false;

  void FormShow(TObject* Sender);
  void btnOkClick(TObject* Sender);
  void btnCancelClick(TObject* Sender);

 protected:
  void Loaded() override;
};

// Set while the dialog exists.
extern TfSetLanguage* fSetLanguage;

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterSetLanguageClasses();
