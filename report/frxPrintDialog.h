// The print dialog of prepared pages: the printer (with its properties and
// printing to a file), which pages, how many copies, collation, odd or even
// pages and reverse order. The caller fills the page and copy controls and
// reads them back after OK; the printer choice and the output file go
// straight to the printer list.
#pragma once

#include "platform/forms/ButtonCtrls.h"
#include "platform/forms/CustomForms.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/StaticCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/UpDown.h"

class TfrxPrintDialog : public TForm {
  VXN_DECLARE_CLASS(TfrxPrintDialog)

 public:
  explicit TfrxPrintDialog(TComponent* AOwner);

  TGroupBox* Label12 = nullptr;
  TComboBox* PrintersCB = nullptr;
  TButton* PropButton = nullptr;
  TLabel* TypeL = nullptr;
  TLabel* TypeL1 = nullptr;
  TLabel* WhereL = nullptr;
  TLabel* WhereL1 = nullptr;
  TCheckBox* FileCB = nullptr;
  TCheckBox* ReverseCB = nullptr;
  TGroupBox* Label1 = nullptr;
  TRadioButton* AllRB = nullptr;
  TRadioButton* CurPageRB = nullptr;
  TRadioButton* PageNumbersRB = nullptr;
  TEdit* PageNumbersE = nullptr;
  TLabel* DescrL = nullptr;
  TGroupBox* Label2 = nullptr;
  TLabel* CopiesL = nullptr;
  TEdit* CopiesE = nullptr;
  TUpDown* UpDown1 = nullptr;
  TCheckBox* CollateCB = nullptr;
  TLabel* CollateL = nullptr;
  TPaintBox* CopiesPB = nullptr;
  TLabel* PrintL = nullptr;
  TComboBox* PrintPagesCB = nullptr;
  TButton* OkB = nullptr;
  TButton* CancelB = nullptr;
  TSaveDialog* FileDlg = nullptr;
  TImage* PrinterImg = nullptr;
  TImage* CollateImg = nullptr;
  TImage* NonCollateImg = nullptr;

  // Shows the dialog (modal, or through the dialog hook) and answers its
  // result after the closing steps: with OK the output file is asked for
  // when printing to a file (cancelling that cancels the print); with any
  // other result the printer current before stays current.
  TModalResult Execute();
  // The printer index current when the dialog was shown.
  Integer OldIndex() const { return OldIndex_; }

  // Event handlers of the form file.
  void PrintersCBClick(TObject* Sender);
  void PrintersCBDrawItem(TWinControl* Control, Integer Index, TRect ARect, TOwnerDrawState State);
  void PropButtonClick(TObject* Sender);
  void PageNumbersEEnter(TObject* Sender);
  void PageNumbersRBClick(TObject* Sender);
  void CollateLClick(TObject* Sender);
  void CollateCBClick(TObject* Sender);
  void CopiesPBPaint(TObject* Sender);
  void CopiesEKeyPress(TObject* Sender, char32_t& Key);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

 protected:
  void Loaded() override;

 private:
  // The steps of showing and of hiding.
  void Prepare();
  TModalResult Finish(TModalResult Result);
  void ShowPrinterInfo();

  Integer OldIndex_ = -1;
};

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterPrintDialogClasses();
