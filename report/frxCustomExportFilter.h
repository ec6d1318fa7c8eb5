// The base of export filters: a component that the prepared pages run over
// their pages (TfrxPreviewPages::Export), handing it every object of every
// page between StartPage and FinishPage.
#pragma once

#include <string>

#include "platform/rtl/NamedInts.h"
#include "platform/rtl/Classes.h"

class TfrxComponent;
class TfrxReport;
class TfrxReportPage;

class TfrxCustomExportFilter : public TComponent {
  VXN_DECLARE_CLASS(TfrxCustomExportFilter)

 public:
  explicit TfrxCustomExportFilter(TComponent* AOwner) : TComponent(AOwner) {}

  // Set by the prepared pages before the run.
  TfrxReport* Report = nullptr;
  // Ask the user for the settings first.
  bool ShowDialog = true;
  // Export the page the preview shows (or the first) only.
  bool CurPage = false;
  // Which pages, as "1,3-5"; empty for all.
  std::string PageNumbers;
  // Show the report's progress window while exporting.
  bool ShowProgress = true;

  // What the filter makes, for lists of filters.
  virtual std::string GetDescription() { return ClassName(); }
  // The settings dialog; anything but mrOk stops the export.
  virtual TModalResult ShowModal() = 0;
  // False refuses the export.
  virtual bool Start() = 0;
  virtual void ExportObject(TfrxComponent* Obj) = 0;
  virtual void Finish() = 0;
  virtual void FinishPage(TfrxReportPage* Page, Integer Index) = 0;
  virtual void StartPage(TfrxReportPage* Page, Integer Index) = 0;
};
