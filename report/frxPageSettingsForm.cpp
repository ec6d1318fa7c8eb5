/*
 * Shows the page-settings dialog and writes the user's choice back to one report page. Execute
 * calls Prepare, which fills the captions, the unit labels, the paper list and the boxes from the
 * page. The dialog then runs modal, and only an OK answer reaches ApplyToPage. The boxes always
 * show millimetres converted to the dialog's unit, and are read back through the same conversion.
 * The Updating flag is shared by Prepare and the change handlers, so that text written by code is
 * not taken for a user's edit.
 */
#include "report/frxPageSettingsForm.h"

#include <memory>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/win/Input.h"
#include "report/frxClass.h"
#include "report/frxForms.h"
#include "report/frxPages.h"
#include "report/frxPrinter.h"
#include "report/frxRes.h"
#include "report/frxUtils.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TfrxPageSettingsForm, TForm)
VXN_PUBLISH(TfrxPageSettingsForm) {
  using C = TfrxPageSettingsForm;
  // These names let the form file connect its control events to the methods below.
  P.Handler("SizeCBClick", &C::SizeCBClick);
  P.Handler("PortraitRBClick", &C::PortraitRBClick);
  P.Handler("WidthEChange", &C::WidthEChange);
  P.Handler("FormKeyDown", &C::FormKeyDown);
}

void RegisterPageSettingsFormClasses() { RegisterClasses({TfrxPageSettingsForm::StaticClass()}); }

namespace {

// The paper code the code treats as a hand-typed size. Prepare falls back to it when the page's
// code is not in the printer's list, and SizeCBClick swaps the typed sides for it.
constexpr Integer kCustomPaper = 256;

// Gives an empty name when nothing is selected (index -1) or the index lies beyond the list.
std::string ChosenPaper(TComboBox* Box) {
  const Integer index = Box->ItemIndex();
  return index >= 0 && index < Box->Items()->Count() ? Box->Items()->Strings(index) : std::string();
}

}  // namespace

TfrxPageSettingsForm::TfrxPageSettingsForm(TComponent* AOwner) : TForm(AOwner) { AfterConstruction(); }

// Binds each pointer to the control of the same name in the loaded form file; Prepare and every
// handler use these pointers, so they only work after loading.
void TfrxPageSettingsForm::Loaded() {
  TForm::Loaded();
  SizeL = frxFormPart<TGroupBox>(this, "SizeL");
  SizeCB = frxFormPart<TComboBox>(this, "SizeCB");
  WidthL = frxFormPart<TLabel>(this, "WidthL");
  WidthE = frxFormPart<TEdit>(this, "WidthE");
  UnitL1 = frxFormPart<TLabel>(this, "UnitL1");
  HeightL = frxFormPart<TLabel>(this, "HeightL");
  HeightE = frxFormPart<TEdit>(this, "HeightE");
  UnitL2 = frxFormPart<TLabel>(this, "UnitL2");
  OrientationL = frxFormPart<TGroupBox>(this, "OrientationL");
  PortraitRB = frxFormPart<TRadioButton>(this, "PortraitRB");
  LandscapeRB = frxFormPart<TRadioButton>(this, "LandscapeRB");
  PortraitImg = frxFormPart<TImage>(this, "PortraitImg");
  LandscapeImg = frxFormPart<TImage>(this, "LandscapeImg");
  MarginsL = frxFormPart<TGroupBox>(this, "MarginsL");
  LeftL = frxFormPart<TLabel>(this, "LeftL");
  TopL = frxFormPart<TLabel>(this, "TopL");
  RightL = frxFormPart<TLabel>(this, "RightL");
  BottomL = frxFormPart<TLabel>(this, "BottomL");
  MarginLeftE = frxFormPart<TEdit>(this, "MarginLeftE");
  MarginTopE = frxFormPart<TEdit>(this, "MarginTopE");
  MarginRightE = frxFormPart<TEdit>(this, "MarginRightE");
  MarginBottomE = frxFormPart<TEdit>(this, "MarginBottomE");
  UnitL3 = frxFormPart<TLabel>(this, "UnitL3");
  UnitL4 = frxFormPart<TLabel>(this, "UnitL4");
  UnitL5 = frxFormPart<TLabel>(this, "UnitL5");
  UnitL6 = frxFormPart<TLabel>(this, "UnitL6");
  OtherL = frxFormPart<TGroupBox>(this, "OtherL");
  ApplyToCurRB = frxFormPart<TRadioButton>(this, "ApplyToCurRB");
  ApplyToAllRB = frxFormPart<TRadioButton>(this, "ApplyToAllRB");
  OKB = frxFormPart<TButton>(this, "OKB");
  CancelB = frxFormPart<TButton>(this, "CancelB");
}

// Units 0, 2 and 3 give centimetres and unit 1 inches; for example, 210 mm shows as 21 in
// centimetres and about 8.2677 in inches.
double TfrxPageSettingsForm::ToUnits(double Millimetres) const {
  switch (Units) {
    case 1: return Millimetres / 25.4;
    case 0:
    case 2:
    case 3: return Millimetres / 10;
    default: return 0;
  }
}

double TfrxPageSettingsForm::FromUnits(double Value) const {
  switch (Units) {
    case 1: return Value * 25.4;
    case 0:
    case 2:
    case 3: return Value * 10;
    default: return 0;
  }
}

void TfrxPageSettingsForm::SetBox(TEdit* Box, double Millimetres) { Box->SetText(FormatReportFloat(ToUnits(Millimetres))); }

// Parsing throws EConvertError for a box that holds no number; CloseQuery catches this case before
// OK is accepted.
double TfrxPageSettingsForm::BoxMillimetres(TEdit* Box) const { return FromUnits(ParseReportFloat(Box->GetText())); }

// Cancel or any other result leaves the page untouched.
TModalResult TfrxPageSettingsForm::Execute() {
  Prepare();
  const TModalResult result = frxShowModal(this);
  if (result == mrOk) ApplyToPage();
  return result;
}

void TfrxPageSettingsForm::Prepare() {
  // The flag stays set for the whole of Prepare, so every handler fired by the text and selection
  // changes below returns at once. ScopeExit clears it even if a step throws.
  Updating = true;
  ScopeExit done([this] { Updating = false; });
  SetCaption(frxGet(400));
  WidthL->SetCaption(frxGet(401));
  HeightL->SetCaption(frxGet(402));
  SizeL->SetCaption(frxGet(403));
  OrientationL->SetCaption(frxGet(404));
  LeftL->SetCaption(frxGet(405));
  TopL->SetCaption(frxGet(406));
  RightL->SetCaption(frxGet(407));
  BottomL->SetCaption(frxGet(408));
  MarginsL->SetCaption(frxGet(409));
  PortraitRB->SetCaption(frxGet(410));
  LandscapeRB->SetCaption(frxGet(411));
  OtherL->SetCaption(frxGet(412));
  ApplyToCurRB->SetCaption(frxGet(413));
  ApplyToAllRB->SetCaption(frxGet(414));
  OKB->SetCaption(frxGet(1));
  CancelB->SetCaption(frxGet(2));

  // Without a report, Units keeps whatever value the caller set.
  if (Report) {
    std::unique_ptr<TCustomIniFile> store = Report->OpenSettingsStore();
    Units = store->ReadInteger("Form.TfrxDesignerForm", "Units", 0);
  }
  // Unit 1 gets the inch label and every other value the centimetre label, matching ToUnits.
  const std::string unit = frxResources()->Lookup(Units == 1 ? "uInch" : "uCm");
  for (TLabel* label : {UnitL1, UnitL2, UnitL3, UnitL4, UnitL5, UnitL6}) label->SetCaption(unit);

  TfrxCustomPrinter* printer = frxPrinterList()->CurrentPrinter();
  SizeCB->Items()->Assign(printer->Papers());
  Integer index = printer->PaperIndexOfCode(EditedPage->PaperSize());
  // If the custom entry is also missing, the index stays -1 and the list shows no selection.
  if (index < 0) index = printer->PaperIndexOfCode(kCustomPaper);
  SizeCB->SetItemIndex(index);

  SetBox(WidthE, EditedPage->PaperWidth());
  SetBox(HeightE, EditedPage->PaperHeight());
  SetBox(MarginLeftE, EditedPage->LeftMargin);
  SetBox(MarginTopE, EditedPage->TopMargin);
  SetBox(MarginRightE, EditedPage->RightMargin);
  SetBox(MarginBottomE, EditedPage->BottomMargin);
  if (EditedPage->Orientation() == poPortrait)
    PortraitRB->SetChecked(true);
  else
    LandscapeRB->SetChecked(true);
  // This only switches the orientation picture: the SizeCBClick it calls returns at once, because
  // Updating is still set.
  PortraitRBClick(nullptr);
}

void TfrxPageSettingsForm::PortraitRBClick(TObject*) {
  PortraitImg->SetVisible(PortraitRB->Checked());
  LandscapeImg->SetVisible(LandscapeRB->Checked());
  SizeCBClick(nullptr);
}

// The printer works out the paper for the chosen code, the typed sides and the orientation. Its
// resulting width and height are then written back into the boxes.
void TfrxPageSettingsForm::SizeCBClick(TObject*) {
  if (Updating) return;
  Updating = true;
  // Writing the boxes below fires WidthEChange; the flag keeps that from moving the size list back
  // to its first entry.
  ScopeExit done([this] { Updating = false; });
  TfrxCustomPrinter* printer = frxPrinterList()->CurrentPrinter();
  const Integer code = printer->PaperCodeOfName(ChosenPaper(SizeCB));
  const double width = BoxMillimetres(WidthE), height = BoxMillimetres(HeightE);
  const bool landscape = LandscapeRB->Checked();
  // A custom size turns with the orientation: the typed sides change places.
  if (code == kCustomPaper)
    printer->SetViewPaper(code, height, width, landscape);
  else
    printer->SetViewPaper(code, width, height, landscape);
  SetBox(WidthE, printer->PaperWidth);
  SetBox(HeightE, printer->PaperHeight);
}

void TfrxPageSettingsForm::WidthEChange(TObject*) {
  // A width typed by the user moves the size list to its first entry.
  if (!Updating) SizeCB->SetItemIndex(0);
}

void TfrxPageSettingsForm::ApplyToPage() {
  // Every box is read before the page changes, so a bad number leaves it
  // as it was.
  const double width = BoxMillimetres(WidthE), height = BoxMillimetres(HeightE);
  const double left = BoxMillimetres(MarginLeftE), top = BoxMillimetres(MarginTopE);
  const double right = BoxMillimetres(MarginRightE), bottom = BoxMillimetres(MarginBottomE);
  const Integer code = frxPrinterList()->CurrentPrinter()->PaperCodeOfName(ChosenPaper(SizeCB));
  // Orientation goes first because SetOrientation swaps the paper sides and turns the margins. The
  // values written after it are already in the new orientation and are not turned again.
  EditedPage->SetOrientation(PortraitRB->Checked() ? poPortrait : poLandscape);
  EditedPage->SetPaperWidth(width);
  EditedPage->SetPaperHeight(height);
  // The code comes after the sides because SetPaperWidth and SetPaperHeight mark the page as code
  // 256. For a standard code, SetPaperSize reloads that paper's sides for the orientation.
  EditedPage->SetPaperSize(code);
  EditedPage->LeftMargin = left;
  EditedPage->TopMargin = top;
  EditedPage->RightMargin = right;
  EditedPage->BottomMargin = bottom;
}

bool TfrxPageSettingsForm::CloseQuery() {
  // Only an OK close checks the boxes; Cancel closes without reading them.
  if (ModalResult() == mrOk)
    for (TEdit* box : {WidthE, HeightE, MarginLeftE, MarginTopE, MarginRightE, MarginBottomE}) {
      // Mended: a box that holds no number keeps the dialog open with the
      // conversion error shown and the box focused, instead of closing and
      // raising the error afterwards.
      try {
        ParseReportFloat(box->GetText());
      } catch (const EConvertError& e) {
        ErrorBox(e.Message);
        if (box->CanFocus()) box->SetFocus();
        return false;
      }
    }
  return TForm::CloseQuery();
}

void TfrxPageSettingsForm::FormKeyDown(TObject*, Word& Key, TShiftState) {
  // F1 opens the help for this dialog.
  if (Key == win::VK_F1) frxResources()->ShowHelp(this);
}
