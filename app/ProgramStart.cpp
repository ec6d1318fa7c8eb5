#include "app/ProgramStart.h"

#include "app/AppStartup.h"
#include "app/Maindb.h"
#include "platform/forms/Forms.h"
#include "platform/win/SdlDisplay.h"

void StartProgram() {
  InitializeApp();
  // Everything after the display may make windows.
  win::InstallDisplayForEnvironment();
  Application->Initialize();
  Application->SetTitle(ProgramTitle);
  Application->CreateForm(TfMaindb::StaticClass(), fMaindb);
}
