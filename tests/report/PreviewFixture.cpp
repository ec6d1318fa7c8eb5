#include "tests/report/PreviewFixture.h"

#include "report/frxBands.h"
#include "report/frxPrinter.h"

TPagedTestReport::TPagedTestReport(Integer Pages) {
  auto* band = Band<TfrxMasterData>("MD", 0, 600);
  band->SetRowCount(Pages);
  Memo(band, "RowMemo", "Row [Line]", 0, 0, 200, 20);
  Memo(band, "NoteMemo", "Row note", 0, 40, 200, 20);
}

PreviewHooksScope::PreviewHooksScope() {
  previousBoxes_ = SetMessageBoxHook([this](const std::string& Text, const std::string&, win::UINT) {
    Boxes.push_back(Text);
    return static_cast<int>(win::IDOK);
  });
  previousDialogs_ = SetDialogHook([this](TForm* Form) { return Dialog ? Dialog(Form) : mrCancel; });
}

PreviewHooksScope::~PreviewHooksScope() {
  SetMessageBoxHook(previousBoxes_);
  SetDialogHook(previousDialogs_);
  // The printer list that printing or page settings made goes with the
  // test: a list still alive when the program ends would close its printers
  // after the print system is gone.
  FinalizePrinters();
}

PreviewWindowScope::PreviewWindowScope(TfrxReport& Report) : form_(new TfrxPreviewForm(Application)) {
  Report.SetPreview(form_->Preview());
  form_->Init();
  form_->Show();
  Application->ProcessMessages();
}

PreviewWindowScope::~PreviewWindowScope() { form_->Free(); }
