// The password window: two 8-character texts kept in the image bytes before
// radio address 0 (image indexes 0-7 and 8-15). They are neither sent to the
// radio nor saved in data files, so storing them never marks the image dirty;
// opening a data file puts its header's first 8 bytes into indexes 0-7.
#pragma once

#include "app/SettingsWindow.h"
#include "platform/forms/StaticCtrls.h"

class TcxButton;
class TcxCheckBox;
class TcxTextEdit;

class TfPassWord : public TSettingsWindow {
  VXN_DECLARE_CLASS(TfPassWord)

 public:
  explicit TfPassWord(TComponent* AOwner);

  // The components of the form file, found by name once it is read.
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  // Its Tag is the loading flag: 1 while the fields are filled, 2 after;
  // the changes of either text are stored only at 2.
  TcxTextEdit* cxoPasd = nullptr;
  TcxTextEdit* cxnPasd = nullptr;
  TcxCheckBox* cbNps = nullptr;
  TcxButton* btnOk = nullptr;
  TcxButton* btnCancel = nullptr;

  // Event handlers of the form file.
  void FormShow(TObject* Sender);
  void btnOkClick(TObject* Sender);
  void cxoPasdPropertiesChange(TObject* Sender);
  void cxnPasdPropertiesChange(TObject* Sender);
  void cbNpsPropertiesEditValueChanged(TObject* Sender);

  void LoadPasswords();
  void ShowPasswords();
  void StorePasswords();

  // Its own showing keeps the loading flag in cxoPasd's Tag.
  void LoadCombos() override { ShowPasswords(); }
  void StoreCombos() override { StorePasswords(); }

 protected:
  void Loaded() override;
};

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterPassWordClasses();
