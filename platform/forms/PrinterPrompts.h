// The dialogs that the printing calls of the window layer ask through: a
// printer's document properties (paper size, paper source, orientation and
// two-sided printing, as the printer offers them) and the name of the file
// a job of the virtual PDF printer becomes. The folder's start-up installs
// both; tests answer them through the dialog hook like any dialog.
#pragma once

#include <string>

#include "platform/forms/CustomForms.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/ButtonCtrls.h"
#include "platform/win/WinSpool.h"

// The properties form: one drop-down list per setting the printer offers,
// OK and Cancel. The lists' objects hold the setting's code.
class TPrinterPropertiesForm : public TForm {
  VXN_DECLARE_CLASS(TPrinterPropertiesForm)

 public:
  // The lists show what the printer offers, with mode's settings chosen.
  TPrinterPropertiesForm(const std::string& PrinterName, const win::DEVMODE& Mode);

  TComboBox* PaperBox() const { return Paper_; }
  TComboBox* SourceBox() const { return Source_; }
  TRadioButton* PortraitButton() const { return Portrait_; }
  TRadioButton* LandscapeButton() const { return Landscape_; }
  // Null when the printer prints on one side only.
  TComboBox* SidesBox() const { return Sides_; }
  TButton* OkButton() const { return Ok_; }
  TButton* CancelButton() const { return Cancel_; }

  // Writes the chosen settings into Mode, each with its field marked.
  void Apply(win::DEVMODE& Mode) const;

 private:
  TComboBox* Paper_ = nullptr;
  TComboBox* Source_ = nullptr;
  TRadioButton* Portrait_ = nullptr;
  TRadioButton* Landscape_ = nullptr;
  TComboBox* Sides_ = nullptr;
  TButton* Ok_ = nullptr;
  TButton* Cancel_ = nullptr;
};

// The properties dialog as the window layer's prompt: true when the user
// confirmed, Mode then holding the choices.
bool EditPrinterProperties(win::HWND Owner, const char* PrinterName, win::DEVMODE& Mode);
// The save dialog for a virtual printer's job: Path holds the proposal and
// receives the chosen file; false when the user cancelled.
bool AskPrintFileName(const std::string& Title, std::string& Path);

// Installs both prompts; the folder's start-up calls it.
void InstallPrinterPrompts();
