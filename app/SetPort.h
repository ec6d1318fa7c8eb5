// The port dialog: twenty radio buttons for COM1 to COM20, of which only the
// ports present and free can be chosen. OK makes the checked port the
// program's port; the port is neither opened nor tested here.
#pragma once

#include "platform/forms/CustomForms.h"
#include "platform/forms/StaticCtrls.h"

class TcxButton;
class TcxComboBox;
class TcxGroupBox;
class TcxRadioButton;

inline constexpr Integer SelectablePorts = 20;

class TfSetPort : public TForm {
  VXN_DECLARE_CLASS(TfSetPort)

 public:
  explicit TfSetPort(TComponent* AOwner) : TForm(AOwner) {}
  ~TfSetPort() override;

  // The components of the form file, found by name once it is read.
  TLabel* lbName = nullptr;
  TcxGroupBox* cxPort = nullptr;
  TcxComboBox* cbCom = nullptr;
  TcxButton* btnOk = nullptr;
  TcxButton* btnCancel = nullptr;
  // The radio button of port n (1 to 20).
  TcxRadioButton* PortButton(Integer n) const { return Ports_[n - 1]; }

  void FormShow(TObject* Sender);
  void btnOKClick(TObject* Sender);
  void btnCancelClick(TObject* Sender);

 protected:
  void Loaded() override;

 private:
  TcxRadioButton* Ports_[SelectablePorts] = {};
};

// Set while the dialog exists.
extern TfSetPort* fSetPort;

// The port number of a port name: the text from its fourth character on,
// 0 when that is no number ("COM12" gives 12).
Integer PortNumberOfName(const std::string& Name);

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterSetPortClasses();
