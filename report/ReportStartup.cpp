#include "report/ReportStartup.h"

#include <memory>

#include "platform/db/DbStartup.h"
#include "platform/forms/Forms.h"
#include "platform/win/WinUser.h"
#include "report/frxBands.h"
#include "report/frxClass.h"
#include "report/frxClassRTTI.h"
#include "report/frxComboBox.h"
#include "report/frxDMPClass.h"
#include "report/frxDBSet.h"
#include "report/frxDataSet.h"
#include "report/frxDialogForm.h"
#include "report/frxDrawText.h"
#include "report/frxEngine.h"
#include "report/frxEngineBases.h"
#include "report/frxLineView.h"
#include "report/frxMemoView.h"
#include "report/frxPages.h"
#include "report/frxPageSettingsForm.h"
#include "report/frxPasswordForm.h"
#include "report/frxPreview.h"
#include "report/frxPreviewForm.h"
#include "report/frxPreviewPages.h"
#include "report/frxPreviewWorkspace.h"
#include "report/frxPrintDialog.h"
#include "report/frxPictureView.h"
#include "report/frxPrinter.h"
#include "report/frxProgress.h"
#include "report/frxPropertyEditors.h"
#include "report/frxRegistries.h"
#include "report/frxReportOptions.h"
#include "report/frxRes.h"
#include "report/frxSearchDialog.h"
#include "report/frxTBPanel.h"
#include "report/frxView.h"
#include "script/ScriptStartup.h"

namespace {

bool& started() {
  static bool done = false;
  return done;
}

std::unique_ptr<TfrxCompatibilityHooks>& hooks() {
  static std::unique_ptr<TfrxCompatibilityHooks> object;
  return object;
}

// The preview's cursors, from the program's resources.
void LoadReportCursors() {
  if (!Screen) return;
  const auto program = reinterpret_cast<win::HINSTANCE>(1);
  Screen->SetCursors(crHand, win::LoadCursor(program, "frxHAND"));
  Screen->SetCursors(crZoom, win::LoadCursor(program, "frxZOOM"));
  Screen->SetCursors(crFormat, win::LoadCursor(program, "frxFORMAT"));
}

}  // namespace

TfrxCompatibilityHooks* frxCompatibilityHooks() { return hooks().get(); }

void InitializeReport() {
  if (started()) return;
  started() = true;
  InitializeScript();
  InitializeDb();
  // The engine-wide lock and the process-wide dataset list live from here
  // on (and are never freed: datasets may outlive the library's shut-down).
  frxCS();
  frxGlobalDataSetList();
  LoadReportCursors();
  // The classes report files name, in the engine's order.
  RegisterClasses({TfrxChild::StaticClass(), TfrxColumnFooter::StaticClass(), TfrxColumnHeader::StaticClass(),
                   TfrxCustomMemoView::StaticClass(), TfrxMasterData::StaticClass(),
                   TfrxDetailData::StaticClass(), TfrxSubdetailData::StaticClass(), TfrxDataBand4::StaticClass(),
                   TfrxDataBand5::StaticClass(), TfrxDataBand6::StaticClass(), TfrxDialogPage::StaticClass(),
                   TfrxFooter::StaticClass(), TfrxFrame::StaticClass(), TfrxGroupFooter::StaticClass(),
                   TfrxGroupHeader::StaticClass(), TfrxHeader::StaticClass(), TfrxHighlight::StaticClass(),
                   TfrxLineView::StaticClass(), TfrxMemoView::StaticClass(), TfrxOverlay::StaticClass(), TfrxPageFooter::StaticClass(),
                   TfrxPageHeader::StaticClass(), TfrxPictureView::StaticClass(), TfrxReport::StaticClass(),
                   TfrxReportPage::StaticClass(), TfrxReportSummary::StaticClass(), TfrxReportTitle::StaticClass(),
                   TfrxShapeView::StaticClass(), TfrxSubreport::StaticClass(), TfrxSysMemoView::StaticClass(), TfrxStyleItem::StaticClass(),
                   TfrxNullBand::StaticClass(),
                   TfrxCustomLineView::StaticClass()});
  // The library's other classes.
  RegisterClasses({TfrxComponent::StaticClass(), TfrxReportComponent::StaticClass(),
                   TfrxDialogComponent::StaticClass(), TfrxDialogControl::StaticClass(),
                   TfrxPage::StaticClass(), TfrxVariable::StaticClass(), TfrxDataSet::StaticClass(),
                   TfrxUserDataSet::StaticClass(), TfrxCustomDBDataSet::StaticClass(),
                   TfrxCustomDatabase::StaticClass(), TfrxDataSetItem::StaticClass(),
                   TfrxDBDataset::StaticClass()});
  RegisterViewClasses();
  RegisterMemoViewClasses();
  RegisterLineViewClasses();
  RegisterPictureViewClasses();
  RegisterBandClasses();
  RegisterEngineClasses();
  RegisterPageClasses();
  RegisterReportOptionsClasses();
  RegisterPasswordFormClasses();
  RegisterSearchDialogClasses();
  RegisterProgressClasses();
  RegisterDialogFormClasses();
  RegisterPrintDialogClasses();
  RegisterPageSettingsFormClasses();
  RegisterFrxComboBoxClasses();
  RegisterTBPanelClasses();
  RegisterPreviewWorkspaceClasses();
  RegisterPreviewClasses();
  RegisterPreviewFormClasses();
  // The registries optional modules announce themselves in; the property
  // editors are the engine's own.
  InitializeRegistries();
  RegisterStandardPropertyEditors();
  // The character-printer objects join the object registry made above.
  RegisterDMPClasses();
  // Report scripts reach the report's objects through this host module.
  frxClassRTTI::Register();
  // Reports keep their prepared pages in the store of prepared pages.
  frxReportFactories().PreviewPages = [](TfrxReport* Report) { return std::make_unique<TfrxPreviewPages>(Report); };
  // Reports without a preview control of their own show their pages in the
  // preview window.
  frxReportFactories().PreviewForm = [](TfrxReport*) -> TfrxCustomPreviewForm* {
    return new TfrxPreviewForm(Application);
  };
  // The text table, then the interpreter's messages in its language.
  frxResources()->AddStrings(frxResourceTexts());
  frxResources()->CopyScriptMessages();
  hooks() = std::make_unique<TfrxCompatibilityHooks>();
}

void FinalizeReport() {
  if (!started()) return;
  started() = false;
  FreeDialogHostForm();
  FreeFloatingToolWindows();
  hooks().reset();
  FinalizeDrawText();
  FinalizePrinters();
  FinalizeRegistries();
}
