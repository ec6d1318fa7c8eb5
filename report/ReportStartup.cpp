#include "report/ReportStartup.h"

#include "platform/db/DbStartup.h"
#include "report/frxClass.h"
#include "report/frxDBSet.h"
#include "report/frxDataSet.h"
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
  RegisterClasses({TfrxComponent::StaticClass(), TfrxReportComponent::StaticClass(),
                   TfrxDialogComponent::StaticClass(), TfrxDialogControl::StaticClass(),
                   TfrxView::StaticClass(), TfrxCustomMemoView::StaticClass(), TfrxBand::StaticClass(),
                   TfrxPage::StaticClass(), TfrxDialogPage::StaticClass(), TfrxReport::StaticClass(),
                   TfrxVariable::StaticClass(), TfrxStyleItem::StaticClass(), TfrxDataSet::StaticClass(),
                   TfrxUserDataSet::StaticClass(), TfrxCustomDBDataSet::StaticClass(),
                   TfrxCustomDatabase::StaticClass(), TfrxDataSetItem::StaticClass(),
                   TfrxDBDataset::StaticClass()});
}
