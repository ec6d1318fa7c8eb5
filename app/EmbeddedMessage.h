// The embedded-message dialog: two texts of up to 32 letters, digits and
// blanks. It is tied to no image byte: nothing typed here is stored.
#pragma once

#include "platform/forms/CustomForms.h"

class TcxButton;
class TcxTextEdit;

class TfEmbeddedMessage : public TForm {
  VXN_DECLARE_CLASS(TfEmbeddedMessage)

 public:
  explicit TfEmbeddedMessage(TComponent* AOwner) : TForm(AOwner) {}
  ~TfEmbeddedMessage() override;

  // The components of the form file, found by name once it is read.
  TcxTextEdit* edEMA = nullptr;
  TcxTextEdit* edEMB = nullptr;
  TcxButton* btnOk = nullptr;
  TcxButton* btnCancel = nullptr;

  void FormShow(TObject* Sender);
  // Both edits: only backspace, Enter, blank, digits and ASCII letters pass.
  void edEMAKeyPress(TObject* Sender, char32_t& Key);
  void btnOkClick(TObject* Sender);
  void btnCancelClick(TObject* Sender);

  // The edits from and to the image: no image byte holds the texts, so both
  // do nothing and the edits keep their stored (empty) texts.
  void LoadFields() {}
  void StoreFields() {}

 protected:
  void Loaded() override;
};

// Set while the dialog exists.
extern TfEmbeddedMessage* fEmbeddedMessage;

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterEmbeddedMessageClasses();
