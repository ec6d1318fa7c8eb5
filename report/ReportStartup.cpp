#include "report/ReportStartup.h"

#include "platform/db/DbStartup.h"
#include "report/frxRes.h"
#include "script/ScriptStartup.h"

void InitializeReport() {
  static bool done = false;
  if (done) return;
  done = true;
  InitializeScript();
  InitializeDb();
  // The text table, then the interpreter's messages in its language.
  frxResources()->AddStrings(frxResourceTexts());
  frxResources()->CopyScriptMessages();
}
