/*
 * Implements the print dialog. Loaded binds every control by name once the form file is read and
 * fills the captions and the odd/even list. Execute then runs Prepare, the modal show and Finish,
 * in that order. Prepare copies the names from the shared printer list, selects the current one
 * and remembers its index, so Finish can make it current again when the dialog is not closed with
 * OK. Picking a printer in the list makes it current at once, and the remaining handlers keep the
 * page-number edit, the collate check box and its picture in step.
 */
#include "report/frxPrintDialog.h"

#include "platform/forms/Forms.h"
#include "platform/rtl/FileUtils.h"
#include "platform/win/Input.h"
#include "platform/win/WinSpool.h"
#include "report/frxForms.h"
#include "report/frxPrinter.h"
#include "report/frxRes.h"
#include "report/frxUtils.h"

// Each handler is published under the name the form file uses for it, so the form's events can
// find it when the form loads.
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxPrintDialog, TForm)
VXN_PUBLISH(TfrxPrintDialog) {
  using C = TfrxPrintDialog;
  P.Handler("PrintersCBClick", &C::PrintersCBClick);
  P.Handler("PrintersCBDrawItem", &C::PrintersCBDrawItem);
  P.Handler("PropButtonClick", &C::PropButtonClick);
  P.Handler("PageNumbersEEnter", &C::PageNumbersEEnter);
  P.Handler("PageNumbersRBClick", &C::PageNumbersRBClick);
  P.Handler("CollateLClick", &C::CollateLClick);
  P.Handler("CollateCBClick", &C::CollateCBClick);
  P.Handler("CopiesPBPaint", &C::CopiesPBPaint);
  P.Handler("CopiesEKeyPress", &C::CopiesEKeyPress);
  P.Handler("FormKeyDown", &C::FormKeyDown);
}

void RegisterPrintDialogClasses() { RegisterClasses({TfrxPrintDialog::StaticClass()}); }

TfrxPrintDialog::TfrxPrintDialog(TComponent* AOwner) : TForm(AOwner) { AfterConstruction(); }

// Every control field starts null and is set only here, so this must run before Prepare or any
// handler touches a control.
void TfrxPrintDialog::Loaded() {
  TForm::Loaded();
  Label12 = frxFormPart<TGroupBox>(this, "Label12");
  PrintersCB = frxFormPart<TComboBox>(this, "PrintersCB");
  PropButton = frxFormPart<TButton>(this, "PropButton");
  TypeL = frxFormPart<TLabel>(this, "TypeL");
  TypeL1 = frxFormPart<TLabel>(this, "TypeL1");
  WhereL = frxFormPart<TLabel>(this, "WhereL");
  WhereL1 = frxFormPart<TLabel>(this, "WhereL1");
  FileCB = frxFormPart<TCheckBox>(this, "FileCB");
  ReverseCB = frxFormPart<TCheckBox>(this, "ReverseCB");
  Label1 = frxFormPart<TGroupBox>(this, "Label1");
  AllRB = frxFormPart<TRadioButton>(this, "AllRB");
  CurPageRB = frxFormPart<TRadioButton>(this, "CurPageRB");
  PageNumbersRB = frxFormPart<TRadioButton>(this, "PageNumbersRB");
  PageNumbersE = frxFormPart<TEdit>(this, "PageNumbersE");
  DescrL = frxFormPart<TLabel>(this, "DescrL");
  Label2 = frxFormPart<TGroupBox>(this, "Label2");
  CopiesL = frxFormPart<TLabel>(this, "CopiesL");
  CopiesE = frxFormPart<TEdit>(this, "CopiesE");
  UpDown1 = frxFormPart<TUpDown>(this, "UpDown1");
  CollateCB = frxFormPart<TCheckBox>(this, "CollateCB");
  CollateL = frxFormPart<TLabel>(this, "CollateL");
  CopiesPB = frxFormPart<TPaintBox>(this, "CopiesPB");
  PrintL = frxFormPart<TLabel>(this, "PrintL");
  PrintPagesCB = frxFormPart<TComboBox>(this, "PrintPagesCB");
  OkB = frxFormPart<TButton>(this, "OkB");
  CancelB = frxFormPart<TButton>(this, "CancelB");
  FileDlg = frxFormPart<TSaveDialog>(this, "FileDlg");
  PrinterImg = frxFormPart<TImage>(this, "PrinterImg");
  CollateImg = frxFormPart<TImage>(this, "CollateImg");
  NonCollateImg = frxFormPart<TImage>(this, "NonCollateImg");

  SetCaption(frxGet(200));
  Label12->SetCaption(frxGet(201));
  Label1->SetCaption(frxGet(202));
  CopiesL->SetCaption(frxGet(203));
  CollateL->SetCaption(frxGet(204));
  Label2->SetCaption(frxGet(205));
  PrintL->SetCaption(frxGet(206));
  TypeL->SetCaption(frxGet(207));
  WhereL->SetCaption(frxGet(208));
  PropButton->SetCaption(frxGet(209));
  FileCB->SetCaption(frxGet(210));
  ReverseCB->SetCaption(frxGet(211));
  AllRB->SetCaption(frxGet(3));
  CurPageRB->SetCaption(frxGet(4));
  PageNumbersRB->SetCaption(frxGet(5));
  DescrL->SetCaption(frxGet(9));
  OkB->SetCaption(frxGet(1));
  CancelB->SetCaption(frxGet(2));
  // The list is rebuilt on each load; item 0 (all pages) is selected, followed by odd and then
  // even.
  PrintPagesCB->Items()->Clear();
  for (const char* key : {"ppAll", "ppOdd", "ppEven"}) PrintPagesCB->Items()->Add(frxResources()->Lookup(key));
  PrintPagesCB->SetItemIndex(0);
  // Taller rows on screens of more than 96 pixels per inch.
  if (Screen && Screen->PixelsPerInch() > 96) PrintersCB->SetItemHeight(19);
}

// Prepare must come before the show so that OldIndex_ holds the printer that was current before
// the user changed anything.
TModalResult TfrxPrintDialog::Execute() {
  Prepare();
  return Finish(frxShowModal(this));
}

// The names are assigned before the index is set, so the selection lands on a filled list.
void TfrxPrintDialog::Prepare() {
  TfrxPrinters* printers = frxPrinterList();
  PrintersCB->Items()->Assign(printers->PrinterNames());
  PrintersCB->SetItemIndex(printers->PrinterIndex());
  ShowPrinterInfo();
  OldIndex_ = printers->PrinterIndex();
  CopiesPB->Invalidate();
  // The page-choice combo goes 11 pixels right of its label's end, so a longer translated caption
  // pushes it along; a label at 8 that is 60 wide puts the combo at 79.
  PrintPagesCB->SetLeft(PrintL->Left() + PrintL->Width() + 11);
}

// With a result other than OK the remembered printer becomes current again. With OK the chosen
// printer stays current, even when the file dialog is cancelled and mrCancel is answered.
TModalResult TfrxPrintDialog::Finish(TModalResult Result) {
  TfrxPrinters* printers = frxPrinterList();
  if (Result != mrOk) {
    printers->SetPrinterIndex(OldIndex_);
    return Result;
  }
  TfrxCustomPrinter* printer = printers->CurrentPrinter();
  // Cleared first, so a file name left over from an earlier job never carries over into a print to
  // the printer.
  printer->FileName.clear();
  if (FileCB->Checked()) {
    if (!FileDlg->Execute()) return mrCancel;
    // The file holds what the printer would get, whatever name was typed.
    printer->FileName = ChangeFileExt(FileDlg->FileName(), ".prn");
  }
  return Result;
}

void TfrxPrintDialog::ShowPrinterInfo() {
  TfrxCustomPrinter* printer = frxPrinterList()->CurrentPrinter();
  TypeL1->SetCaption(printer ? printer->PrinterName() : std::string());
  WhereL1->SetCaption(printer ? printer->PortName() : std::string());
}

// Setting the index initialises the printer straight away, so the type and port captions show the
// newly picked printer.
void TfrxPrintDialog::PrintersCBClick(TObject*) {
  frxPrinterList()->SetPrinterIndex(PrintersCB->ItemIndex());
  ShowPrinterInfo();
}

// In each owner-drawn row the printer picture sits 2 pixels in and the name 24 pixels in, one
// pixel lower than the row's top.
void TfrxPrintDialog::PrintersCBDrawItem(TWinControl*, Integer Index, TRect ARect, TOwnerDrawState) {
  TCanvas* canvas = PrintersCB->Canvas();
  canvas->FillRect(ARect);
  canvas->Draw(ARect.Left + 2, ARect.Top, PrinterImg->Picture()->Graphic());
  canvas->TextOut(ARect.Left + 24, ARect.Top + 1, PrintersCB->Items()->Strings(Index));
}

void TfrxPrintDialog::PropButtonClick(TObject*) {
  // A printer whose properties cannot be read says why, as printing on it does.
  TfrxCustomPrinter* printer = frxPrinterList()->CurrentPrinter();
  if (printer && !printer->ShowProperties()) ErrorBox(win::GetLastPrintErrorText());
}

void TfrxPrintDialog::PageNumbersEEnter(TObject*) { PageNumbersRB->SetChecked(true); }

// Focus moves only while the form is shown and the edit can take it, so a check made before
// showing moves no focus.
void TfrxPrintDialog::PageNumbersRBClick(TObject*) {
  if (Visible() && PageNumbersE->CanFocus()) PageNumbersE->SetFocus();
}

void TfrxPrintDialog::CollateLClick(TObject*) { CollateCB->SetChecked(!CollateCB->Checked()); }

void TfrxPrintDialog::CollateCBClick(TObject*) { CopiesPB->Repaint(); }

// The box is filled with the form's colour before the picture is drawn, so switching between the
// collated and uncollated pictures leaves nothing of the old one.
void TfrxPrintDialog::CopiesPBPaint(TObject*) {
  TCanvas* canvas = CopiesPB->Canvas();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(TRect{0, 0, CopiesPB->Width(), CopiesPB->Height()});
  TImage* image = CollateCB->Checked() ? CollateImg : NonCollateImg;
  canvas->Draw(0, 0, image->Picture()->Graphic());
}

// Characters below 32 are control keys such as backspace (8) and pass through; 'a' (97) is
// dropped, while '5' is kept.
void TfrxPrintDialog::CopiesEKeyPress(TObject*, char32_t& Key) {
  // Digits and editing keys only.
  if (Key >= 32 && (Key < U'0' || Key > U'9')) Key = 0;
}

void TfrxPrintDialog::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == win::VK_F1) frxResources()->ShowHelp(this);
}
