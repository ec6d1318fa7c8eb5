// The password prompt a report shows when it loads a protected definition.
#pragma once

#include "platform/forms/ButtonCtrls.h"
#include "platform/forms/CustomForms.h"
#include "platform/forms/StaticCtrls.h"
#include "platform/forms/StdCtrls.h"

class TfrxPasswordForm : public TForm {
  VXN_DECLARE_CLASS(TfrxPasswordForm)

 public:
  // Reads its form file; the texts come from the report's text table.
  explicit TfrxPasswordForm(TComponent* AOwner);

  TLabel* PasswordL = nullptr;
  TEdit* PasswordE = nullptr;
  TButton* OkB = nullptr;
  TButton* CancelB = nullptr;

 protected:
  void Loaded() override;
};

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterPasswordFormClasses();
