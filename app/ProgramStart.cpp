#include "app/ProgramStart.h"

#include "app/AppStartup.h"
#include "app/MainFrm.h"
#include "app/Maindb.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Resources.h"
#include "platform/win/SdlDisplay.h"

void StartProgram(void (*Reached)(TStartStep)) {
  auto reached = [Reached](TStartStep step) {
    if (Reached) Reached(step);
  };
  InitializeApp();
  reached(TStartStep::Libraries);
  // Everything after the display may make windows.
  win::InstallDisplayForEnvironment();
  reached(TStartStep::Display);
  Application->Initialize();
  Application->SetTitle(ProgramTitle);
  Application->CreateForm(TfMaindb::StaticClass(), fMaindb);
  reached(TStartStep::DataModule);
  // The icon of the caption, the task bar and the about box, before the
  // first window that shows it.
  TResourceStream icon("MAINICON", "ICON");
  Application->Icon()->LoadFromStream(icon);
  Application->CreateForm(TfMainFrm::StaticClass(), fMainFrm);
  reached(TStartStep::MainWindow);
}
