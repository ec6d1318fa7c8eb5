// The find-text dialog of the preview: the text to find, whether to match
// letter case and whether to start from the first page. The last text
// confirmed is offered again, all selected, the next time.
#pragma once

#include <string>

#include "platform/forms/ButtonCtrls.h"
#include "platform/forms/CustomForms.h"
#include "platform/forms/StaticCtrls.h"
#include "platform/forms/StdCtrls.h"

class TfrxSearchDialog : public TForm {
  VXN_DECLARE_CLASS(TfrxSearchDialog)

 public:
  // Reads its form file; the texts come from the report's text table.
  explicit TfrxSearchDialog(TComponent* AOwner);

  TPanel* ReplacePanel = nullptr;
  TLabel* ReplaceL = nullptr;
  TEdit* ReplaceE = nullptr;
  TPanel* Panel2 = nullptr;
  TLabel* TextL = nullptr;
  TEdit* TextE = nullptr;
  TPanel* Panel3 = nullptr;
  TGroupBox* SearchL = nullptr;
  TCheckBox* TopCB = nullptr;
  TCheckBox* CaseCB = nullptr;
  TButton* OkB = nullptr;
  TButton* CancelB = nullptr;

  // Event handlers of the form file.
  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

 protected:
  void Loaded() override;
};

// The text last confirmed in the dialog, kept while the program runs.
std::string& frxLastSearchText();

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterSearchDialogClasses();
