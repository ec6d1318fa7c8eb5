// The window of one dialog page of a report. It refuses to close on its own
// (the dialog page decides through its close-query handler), tells its page
// when the user has moved or sized it, and takes arrow keys and tab.
#pragma once

#include "platform/forms/CustomForms.h"

class TfrxDialogForm : public TForm {
  VXN_DECLARE_CLASS(TfrxDialogForm)

 public:
  // Made by a dialog page (AOwner), yet owned by nobody. The page's Tag
  // 318 asks for a window that reads no form file (ThreadSafe).
  explicit TfrxDialogForm(TComponent* AOwner);

  bool ThreadSafe = false;
  // After the user finished moving or sizing the window.
  TNotifyEvent OnModify;

  // Event handler of the form file.
  void FormCloseQuery(TObject* Sender, bool& CanClose);

 protected:
  void WndProc(TMessage& Message) override;
};

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterDialogFormClasses();
