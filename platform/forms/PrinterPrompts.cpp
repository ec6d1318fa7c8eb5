/*
 * Builds the printer properties dialog and the save dialog for print-to-file jobs, and registers
 * both as the window layer's printing prompts. The form's constructor asks DeviceCapabilities
 * which paper sizes, bins and duplex modes the printer offers. It fills drop-down lists whose item
 * objects carry each setting's numeric code and preselects the entries that match the incoming
 * DEVMODE. After a modal run that ends in mrOk, Apply reads the codes back out of the chosen
 * entries and writes them into that same DEVMODE. When a dialog hook is set, it runs in place of
 * ShowModal, so the form can be answered without a user.
 */
#include "platform/forms/PrinterPrompts.h"

#include <cstring>
#include <vector>

#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/FormsPrivate.h"
#include "platform/forms/MessageDialogs.h"
#include "platform/forms/StaticCtrls.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"

using namespace win;

VXN_IMPLEMENT_CLASS(TPrinterPropertiesForm, TForm)

namespace {

using forms::Place;

// Puts a caption label and a drop-down-only list on one row, with the label 3 pixels lower so the
// text lines up with the box. The label is named after the list plus "Label", and its focus
// control makes its mnemonic focus the list.
TComboBox* LabelledList(TForm* Form, const char* Name, const char* Caption, Integer Top) {
  auto* label = Place<TLabel>(Form, (std::string(Name) + "Label").c_str(), 8, Top + 3, 96, 15);
  label->SetCaption(Caption);
  auto* box = Place<TComboBox>(Form, Name, 108, Top, 196, 21);
  box->SetStyle(csDropDownList);
  label->SetFocusControl(box);
  return box;
}

// Item objects hold an integer code rather than a real object; these two functions round-trip it
// through intptr_t and are the only way this file reads or writes them.
TObject* CodeObject(Integer Code) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(Code)); }
Integer ObjectCode(TObject* Object) { return static_cast<Integer>(reinterpret_cast<intptr_t>(Object)); }

// The printer's codes of one kind (DC_PAPERS, DC_BINS) with their names.
void FillCodes(TComboBox* Box, const char* Printer, WORD Codes, WORD Names, int NameWidth) {
  // A call with a null buffer returns the number of entries; zero or a negative error leaves the
  // list empty.
  int n = DeviceCapabilities(Printer, nullptr, Codes, nullptr, nullptr);
  if (n <= 0) return;
  std::vector<WORD> codes(static_cast<size_t>(n));
  // Names come back in fixed-width slots of NameWidth characters that need not end in a null,
  // hence the strnlen below. For example, 3 papers at width 64 take 192 bytes, with name i
  // starting at i * 64.
  std::vector<char> names(static_cast<size_t>(n) * NameWidth);
  // If either filling call reports a different count, codes and names cannot be paired, so nothing
  // is added.
  if (DeviceCapabilities(Printer, nullptr, Codes, reinterpret_cast<char*>(codes.data()), nullptr) != n ||
      DeviceCapabilities(Printer, nullptr, Names, names.data(), nullptr) != n)
    return;
  for (int i = 0; i < n; ++i) {
    const char* name = names.data() + static_cast<size_t>(i) * NameWidth;
    Box->Items()->AddObject(std::string(name, strnlen(name, static_cast<size_t>(NameWidth))),
                            CodeObject(codes[static_cast<size_t>(i)]));
  }
}

// Chooses the entry with the code; false when none has it.
bool Choose(TComboBox* Box, Integer Code) {
  // A linear scan; if codes repeat, the first matching entry wins.
  for (Integer i = 0; i < Box->Items()->Count(); ++i)
    if (ObjectCode(Box->Items()->Objects(i)) == Code) {
      Box->SetItemIndex(i);
      return true;
    }
  return false;
}

// Returns -1 when nothing is chosen; Apply ignores any code of 0 or below.
Integer ChosenCode(TComboBox* Box) {
  Integer i = Box->ItemIndex();
  return i < 0 ? -1 : ObjectCode(Box->Items()->Objects(i));
}

}  // namespace

TPrinterPropertiesForm::TPrinterPropertiesForm(const std::string& PrinterName, const DEVMODE& Mode)
    : TForm(nullptr) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  // The duplex row is only built when DC_DUPLEX reports exactly 1. That row adds 28 pixels to the
  // form's height.
  const bool twoSided = DeviceCapabilities(PrinterName.c_str(), nullptr, DC_DUPLEX, nullptr, nullptr) == 1;
  const Integer height = twoSided ? 200 : 172;
  SetBounds(0, 0, 320, height);
  SetCaption(PrinterName + " Properties");

  Paper_ = LabelledList(this, "PaperSize", "Paper &size:", 12);
  FillCodes(Paper_, PrinterName.c_str(), DC_PAPERS, DC_PAPERNAMES, 64);
  // The mode's paper size counts only when DM_PAPERSIZE marks it; otherwise the first listed size
  // is chosen.
  const bool hasPaper = (Mode.dmFields & DM_PAPERSIZE) != 0;
  if (!hasPaper || !Choose(Paper_, Mode.dmPaperSize)) {
    // A size the printer does not list (a custom one) stays as it is
    // unless another is chosen.
    if (hasPaper && Mode.dmPaperSize == DMPAPER_USER) {
      // The custom entry carries DMPAPER_USER as its code, so Apply recognises it and leaves the
      // mode's size and dimensions untouched.
      Paper_->Items()->AddObject("Custom size", CodeObject(DMPAPER_USER));
      Paper_->SetItemIndex(Paper_->Items()->Count() - 1);
    } else if (Paper_->Items()->Count() > 0) {
      Paper_->SetItemIndex(0);
    }
  }

  Source_ = LabelledList(this, "PaperSource", "Paper s&ource:", 40);
  FillCodes(Source_, PrinterName.c_str(), DC_BINS, DC_BINNAMES, 24);
  // Falls back to the first bin when the mode names none or names one the printer does not list.
  if (!((Mode.dmFields & DM_DEFAULTSOURCE) && Choose(Source_, Mode.dmDefaultSource)) && Source_->Items()->Count() > 0)
    Source_->SetItemIndex(0);

  auto* orientation = Place<TLabel>(this, "OrientationLabel", 8, 71, 96, 15);
  orientation->SetCaption("Orientation:");
  Portrait_ = Place<TRadioButton>(this, "Portrait", 108, 68, 90, 21);
  Portrait_->SetCaption("&Portrait");
  Landscape_ = Place<TRadioButton>(this, "Landscape", 200, 68, 100, 21);
  Landscape_->SetCaption("&Landscape");
  // Landscape is chosen only when the mode both marks the orientation and sets it to landscape;
  // anything else shows portrait.
  const bool landscape = (Mode.dmFields & DM_ORIENTATION) && Mode.dmOrientation == DMORIENT_LANDSCAPE;
  (landscape ? Landscape_ : Portrait_)->SetChecked(true);

  if (twoSided) {
    Sides_ = LabelledList(this, "TwoSided", "&Two-sided:", 96);
    Sides_->Items()->AddObject("Off", CodeObject(DMDUP_SIMPLEX));
    Sides_->Items()->AddObject("Flip on long edge", CodeObject(DMDUP_VERTICAL));
    Sides_->Items()->AddObject("Flip on short edge", CodeObject(DMDUP_HORIZONTAL));
    if (!((Mode.dmFields & DM_DUPLEX) && Choose(Sides_, Mode.dmDuplex))) Sides_->SetItemIndex(0);
  }

  // The buttons sit 66 pixels above the bottom of the form, so they follow its height: at 134 with
  // the duplex row and at 106 without it.
  const Integer buttons = height - 66;
  Ok_ = Place<TButton>(this, "OK", 136, buttons, 80, 25);
  Ok_->SetCaption("OK");
  Ok_->SetDefault(true);
  Ok_->SetModalResult(mrOk);
  Cancel_ = Place<TButton>(this, "Cancel", 224, buttons, 80, 25);
  Cancel_->SetCaption("Cancel");
  Cancel_->SetCancel(true);
  Cancel_->SetModalResult(mrCancel);
  SetActiveControl(Paper_);
}

void TPrinterPropertiesForm::Apply(DEVMODE& Mode) const {
  Integer paper = ChosenCode(Paper_);
  // A custom or missing choice writes nothing, which keeps whatever size and dimensions the mode
  // already had.
  if (paper > 0 && paper != DMPAPER_USER) {
    Mode.dmPaperSize = static_cast<short>(paper);
    Mode.dmFields |= DM_PAPERSIZE;
    // A listed size replaces a custom one.
    Mode.dmFields &= ~(DM_PAPERWIDTH | DM_PAPERLENGTH);
    Mode.dmPaperWidth = Mode.dmPaperLength = 0;
  }
  Integer source = ChosenCode(Source_);
  if (source > 0) {
    Mode.dmDefaultSource = static_cast<short>(source);
    Mode.dmFields |= DM_DEFAULTSOURCE;
  }
  // Orientation is always written, because one of the two radio buttons is always checked.
  Mode.dmOrientation = Landscape_->Checked() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  Mode.dmFields |= DM_ORIENTATION;
  // Sides_ stays null for one-sided printers, so it is tested before it is read.
  if (Sides_ && ChosenCode(Sides_) > 0) {
    Mode.dmDuplex = static_cast<short>(ChosenCode(Sides_));
    Mode.dmFields |= DM_DUPLEX;
  }
}

// The owner window is not used; the form is built without an owner.
bool EditPrinterProperties(HWND, const char* PrinterName, DEVMODE& Mode) {
  if (!PrinterName) return false;
  TPrinterPropertiesForm form(PrinterName, Mode);
  // The hook is read by swapping it out and back: MessageDialogs keeps it.
  TDialogHook hook = SetDialogHook(nullptr);
  SetDialogHook(hook);
  // The hook returns a modal result in place of ShowModal. Any result other than mrOk leaves Mode
  // unchanged.
  if ((hook ? hook(&form) : form.ShowModal()) != mrOk) return false;
  form.Apply(Mode);
  return true;
}

bool AskPrintFileName(const std::string& Title, std::string& Path) {
  TSaveDialog dialog(nullptr);
  // The proposal's extension picks the filter: ".pdf" in any letter case picks the PDF filter, and
  // anything else picks printer files. The extension is also passed on as the default extension.
  const std::string extension = ExtractFileExt(Path);
  const bool pdf = AnsiSameText(extension, ".pdf");
  dialog.SetTitle(Title.empty() ? std::string("Save Print Output As") : "Save Print Output As - " + Title);
  dialog.SetFilter(pdf ? "PDF documents (*.pdf)|*.pdf|All files (*.*)|*.*"
                       : "Printer files (*.prn)|*.prn|All files (*.*)|*.*");
  dialog.SetDefaultExt(extension);
  dialog.SetInitialDir(ExtractFileDir(Path));
  dialog.SetFileName(Path);
  dialog.SetOptions(TOpenOptions{ofHideReadOnly, ofOverwritePrompt, ofPathMustExist, ofEnableSizing});
  if (!dialog.Execute()) return false;
  // Path is changed only when the user confirms.
  Path = dialog.FileName();
  return true;
}

void InstallPrinterPrompts() {
  SetPrinterPropertiesPrompt(&EditPrinterProperties);
  SetPrintFilePrompt(&AskPrintFileName);
}
