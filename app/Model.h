// The model dialog: a model and one of its bands. The caller reads the two
// shown texts when Accepted and applies them.
#pragma once

#include "platform/forms/CustomForms.h"
#include "platform/forms/StaticCtrls.h"

class TcxButton;
class TcxComboBox;

class TfModel : public TForm {
  VXN_DECLARE_CLASS(TfModel)

 public:
  explicit TfModel(TComponent* AOwner) : TForm(AOwner) {}
  ~TfModel() override;

  // The components of the form file, found by name once it is read.
  TLabel* lbModel = nullptr;
  TLabel* lbBand = nullptr;
  TcxComboBox* cbCopmut = nullptr;  // model names
  TcxComboBox* cbPd = nullptr;      // band texts of the model shown
  TcxButton* btnOk = nullptr;
  TcxButton* btnCancel = nullptr;

  // Set by OK.
  bool Accepted = false;

  void FormShow(TObject* Sender);
  void cbCopmutChange(TObject* Sender);
  void btnOkClick(TObject* Sender);
  void btnCancelClick(TObject* Sender);

 protected:
  void Loaded() override;
};

// Set while the dialog exists.
extern TfModel* fModel;

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterModelClasses();
