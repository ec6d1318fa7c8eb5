#include "app/ProgramStart.h"

#include "app/AppStartup.h"
#include "app/MainFrm.h"
#include "app/Maindb.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Resources.h"
#include "platform/win/SdlDisplay.h"

void StartProgram() {
  InitializeApp();
  // Everything after the display may make windows.
  win::InstallDisplayForEnvironment();
  Application->Initialize();
  Application->SetTitle(ProgramTitle);
  Application->CreateForm(TfMaindb::StaticClass(), fMaindb);
  // The icon of the caption, the task bar and the about box, before the
  // first window that shows it.
  TResourceStream icon("MAINICON", "ICON");
  Application->Icon()->LoadFromStream(icon);
  Application->CreateForm(TfMainFrm::StaticClass(), fMainFrm);
}
