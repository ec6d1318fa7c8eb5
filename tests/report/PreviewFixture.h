// What the preview tests share: a report of a few A4 pages prepared on the
// real engine (each page one row of a data band, with the texts "Row <n>"
// and "Row note"), a preview window opened on it as the report opens one,
// and the message boxes and dialogs of a test answered and logged.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/forms/MessageDialogs.h"
#include "report/frxPreviewForm.h"
#include "tests/report/EngineTestReport.h"

// A report whose pages each hold one row of a data band 600 pixels high.
class TPagedTestReport : public TEngineTestReport {
 public:
  explicit TPagedTestReport(Integer Pages = 3);
};

// Message boxes and modal windows of the test go to Boxes and to Dialog
// (cancelled without one) while it lives; the printer list goes with it.
class PreviewHooksScope {
 public:
  PreviewHooksScope();
  ~PreviewHooksScope();
  std::vector<std::string> Boxes;
  std::function<TModalResult(TForm*)> Dialog;

 private:
  TMessageBoxHook previousBoxes_;
  TDialogHook previousDialogs_;
};

// A preview window attached to Report as the report attaches the one it
// opens, shown, without pages yet; freed with the scope.
class PreviewWindowScope {
 public:
  explicit PreviewWindowScope(TfrxReport& Report);
  ~PreviewWindowScope();
  TfrxPreviewForm* Form() const { return form_; }
  TfrxPreview* Preview() const { return form_->Preview(); }

 private:
  TfrxPreviewForm* form_;
};
