// The about box: the program's icon, name and version, and a memo with the
// texts of the hidden labels. A click on its background or on a label closes
// it.
#pragma once

#include "platform/forms/CustomForms.h"
#include "platform/forms/StaticCtrls.h"
#include "platform/forms/StdCtrls.h"

class TfFrmAbout : public TForm {
  VXN_DECLARE_CLASS(TfFrmAbout)

 public:
  explicit TfFrmAbout(TComponent* AOwner) : TForm(AOwner) {}
  ~TfFrmAbout() override;

  // The components of the form file, found by name once it is read.
  TImage* ImApp = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label3 = nullptr;
  TLabel* Label4 = nullptr;
  TLabel* Label8 = nullptr;
  TLabel* Label9 = nullptr;
  TPanel* Panel1 = nullptr;  // hidden: carries the memo's texts
  TLabel* Label5 = nullptr;
  TLabel* Label6 = nullptr;
  TLabel* Label7 = nullptr;
  TMemo* Memo1 = nullptr;

  void FormShow(TObject* Sender);
  void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);

 protected:
  void Loaded() override;
};

// Set while the box exists.
extern TfFrmAbout* fFrmAbout;

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterFrmAboutClasses();
