// The tone picker: a modal dialog that lays out every CTCSS tone and DCS
// code of the catalogue as coloured tables and gives back the one the user
// double-clicks.
#pragma once

#include <string>

#include "platform/forms/ButtonCtrls.h"
#include "platform/forms/CustomForms.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/StaticCtrls.h"

class TCellGrid;

class TfToneOption : public TForm {
  VXN_DECLARE_CLASS(TfToneOption)

 public:
  explicit TfToneOption(TComponent* AOwner) : TForm(AOwner) {}

  TGroupBox* GroupBox1 = nullptr;
  TRadioButton* rCTCSS = nullptr;
  TRadioButton* rDCSN = nullptr;
  TRadioButton* rDCSI = nullptr;
  TListBox* lbSel = nullptr;
  TGroupBox* gbList = nullptr;
  TCellGrid* gvCtcss = nullptr;
  TCellGrid* gvDcsN = nullptr;
  TCellGrid* gvDcsI = nullptr;
  TListBox* lbValue = nullptr;

  // The tone double-clicked ("67.0", "D023N"); empty when none was.
  std::string ChosenTone;

  void FormShow(TObject* Sender);
  void rCTCSSClick(TObject* Sender);
  void gvCtcssDblClick(TObject* Sender);
  void gvDcsNDblClick(TObject* Sender);
  void gvDcsIDblClick(TObject* Sender);

  // The three grids filled from the catalogue.
  void BuildGrids();

 protected:
  void Loaded() override;

 private:
  void PickFrom(TCellGrid* Grid);
};

// Shows the picker modally and gives the tone chosen, empty when none was.
std::string PickTone();

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterToneOptionClasses();
