// The page-settings dialog of the preview: paper size, orientation and
// margins of one prepared page, in centimetres or inches (the designer's
// unit setting), applied to that page or to all pages.
#pragma once

#include "platform/forms/ButtonCtrls.h"
#include "platform/forms/CustomForms.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/StaticCtrls.h"
#include "platform/forms/StdCtrls.h"

class TfrxReport;
class TfrxReportPage;

class TfrxPageSettingsForm : public TForm {
  VXN_DECLARE_CLASS(TfrxPageSettingsForm)

 public:
  explicit TfrxPageSettingsForm(TComponent* AOwner);

  TGroupBox* SizeL = nullptr;
  TComboBox* SizeCB = nullptr;
  TLabel* WidthL = nullptr;
  TEdit* WidthE = nullptr;
  TLabel* UnitL1 = nullptr;
  TLabel* HeightL = nullptr;
  TEdit* HeightE = nullptr;
  TLabel* UnitL2 = nullptr;
  TGroupBox* OrientationL = nullptr;
  TRadioButton* PortraitRB = nullptr;
  TRadioButton* LandscapeRB = nullptr;
  TImage* PortraitImg = nullptr;
  TImage* LandscapeImg = nullptr;
  TGroupBox* MarginsL = nullptr;
  TLabel* LeftL = nullptr;
  TLabel* TopL = nullptr;
  TLabel* RightL = nullptr;
  TLabel* BottomL = nullptr;
  TEdit* MarginLeftE = nullptr;
  TEdit* MarginTopE = nullptr;
  TEdit* MarginRightE = nullptr;
  TEdit* MarginBottomE = nullptr;
  TLabel* UnitL3 = nullptr;
  TLabel* UnitL4 = nullptr;
  TLabel* UnitL5 = nullptr;
  TLabel* UnitL6 = nullptr;
  TGroupBox* OtherL = nullptr;
  TRadioButton* ApplyToCurRB = nullptr;
  TRadioButton* ApplyToAllRB = nullptr;
  TButton* OKB = nullptr;
  TButton* CancelB = nullptr;

  // Set by the caller before Execute.
  TfrxReportPage* EditedPage = nullptr;
  TfrxReport* Report = nullptr;
  // 0 centimetres, 1 inches (2 and 3 count as centimetres).
  Integer Units = 0;
  // Keeps the change handlers from answering changes made in code.
  bool Updating = false;

  bool ApplyToAll() const { return ApplyToAllRB->Checked(); }
  // Millimetres in the dialog's unit and back.
  double ToUnits(double Millimetres) const;
  double FromUnits(double Value) const;

  // Fills the dialog from the page, shows it (modal, or through the dialog
  // hook) and with OK writes the choice to the page. A box that is no
  // number keeps the dialog open; one that reaches OK all the same (a
  // dialog hook's answer) raises EConvertError.
  TModalResult Execute();
  // Closing with OK reads every box first: a box that holds no number shows
  // the conversion error, takes the focus, and the dialog stays open.
  bool CloseQuery() override;

  // Event handlers of the form file.
  void SizeCBClick(TObject* Sender);
  void PortraitRBClick(TObject* Sender);
  void WidthEChange(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

 protected:
  void Loaded() override;

 private:
  void Prepare();
  void ApplyToPage();
  void SetBox(TEdit* Box, double Millimetres);
  double BoxMillimetres(TEdit* Box) const;
};

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterPageSettingsFormClasses();
