// The radio information window: the current model and band, the radio's
// serial number (editable while the settings object allows it) and its two
// time stamps.
//
// Image bytes (radio addresses):
//   0x180-0x18F  serial number, 16 characters padded with blanks
//   0x190        write time, 7-byte stamp in a 16-byte slot
//   0x1A0        factory time, likewise
#pragma once

#include "app/SettingsWindow.h"
#include "platform/forms/StaticCtrls.h"

class TcxButton;
class TcxTextEdit;

class TfInfoMsg : public TSettingsWindow {
  VXN_DECLARE_CLASS(TfInfoMsg)

 public:
  explicit TfInfoMsg(TComponent* AOwner);

  // The components of the form file, found by name once it is read.
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label3 = nullptr;
  TLabel* Label4 = nullptr;
  TLabel* Label5 = nullptr;
  TcxTextEdit* cxModel = nullptr;
  TcxTextEdit* cxFreq = nullptr;
  // Its Tag is the loading flag: 1 while the fields are filled, 2 after;
  // its changes are stored only at 2.
  TcxTextEdit* cxSerial = nullptr;
  TcxTextEdit* cxRadioTime = nullptr;
  TcxTextEdit* cxLeaveTime = nullptr;
  TcxButton* btnOk = nullptr;
  TcxButton* btnCancel = nullptr;

  // Event handlers of the form file.
  void FormShow(TObject* Sender);
  void btnOkClick(TObject* Sender);
  void cxSerialPropertiesChange(TObject* Sender);

  void LoadInfo();
  void ShowInfo();
  void StoreSerial();
  // Appends the print header row (title, model, band and serial number as
  // the window shows them) to the data module's header table.
  void AppendPrintRow();

  // Its own showing keeps the loading flag in cxSerial's Tag.
  void LoadCombos() override { ShowInfo(); }
  void StoreCombos() override { StoreSerial(); }

 protected:
  void Loaded() override;
};

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterInfoMsgClasses();
