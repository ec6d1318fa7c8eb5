// A report the band engine tests build in code: an A4 page with 10 mm
// margins, bands and text objects added by a line each, tables over
// in-memory data sets, the real engine and prepared pages, and what the
// prepared pages hold read back as bands with their tops and texts.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/ADODataSet.h"
#include "platform/rtl/Components.h"
#include "platform/rtl/Variants.h"
#include "report/frxBands.h"
#include "report/frxClass.h"
#include "report/frxDBSet.h"
#include "report/frxEngine.h"
#include "report/frxMemoView.h"
#include "report/frxPages.h"
#include "report/frxPreviewPages.h"

// A delegate over a test's lambda; the handler must outlive its use.
template <typename Signature>
class TLambdaHandler;
template <typename R, typename... A>
class TLambdaHandler<R(A...)> {
 public:
  explicit TLambdaHandler(std::function<R(A...)> F) : F_(std::move(F)) {}
  R Call(A... Args) { return F_(Args...); }
  TDelegate<R(A...)> Delegate() { return TDelegate<R(A...)>(this, &TLambdaHandler::Call); }

 private:
  std::function<R(A...)> F_;
};

// "line 1" to "line Count", each followed by a line break.
std::string NumberedLines(int Count);
// The non-empty lines of a text whose lines end in CR LF.
std::vector<std::string> LinesOf(const std::string& Text);

// A script statement written as C++Script and JScript take it (double
// quotes, " = " for an assignment, "()" after a call without arguments) in
// the form Language takes it.
std::string StatementIn(const std::string& Language, std::string Statement);

// A band as the prepared pages hold it.
struct TPreparedBand {
  std::string Name;
  double Left = 0, Top = 0, Height = 0;
  // The texts of its text objects, joined by "|".
  std::string Text;
};

class TEngineTestReport {
 public:
  TEngineTestReport();
  ~TEngineTestReport();

  TfrxReport& Report() { return *report_; }
  TfrxEngine* Engine() { return static_cast<TfrxEngine*>(report_->Engine()); }
  TfrxPreviewPages* Pages() { return static_cast<TfrxPreviewPages*>(report_->PreviewPages()); }
  TfrxReportPage* Page() { return page_; }
  TComponent* Module() { return module_.get(); }

  // A band of class T on Parent (the page when none) at Top, Height high.
  template <typename T>
  T* Band(const std::string& Name, double Top, double Height, TfrxComponent* Parent = nullptr) {
    auto* band = new T(Parent ? Parent : page_);
    band->SetName(Name);
    band->SetBounds(0, Top, 0, Height);
    return band;
  }
  TfrxMemoView* Memo(TfrxComponent* Parent, const std::string& Name, const std::string& Text, double Left = 0,
                     double Top = 0, double Width = 200, double Height = 20);
  // A table named Name (also the report's name for it) with the given
  // fields and rows; string fields are StringSize characters wide.
  TfrxDBDataset* Table(const std::string& Name, const std::vector<std::pair<std::string, TFieldType>>& Fields,
                       const std::vector<std::vector<Variant>>& Rows, Integer StringSize = 40);

  // Prepares; false with the errors in Report().Errors().
  bool Prepare();
  Integer PageCount() { return Pages()->PageCount(); }
  std::vector<TPreparedBand> Bands(Integer PageIndex);
  // The names of the bands of a page in order; "Name@Top" with Tops.
  std::vector<std::string> Names(Integer PageIndex, bool Tops = false);
  // The texts of the bands named Name (all pages, in order).
  std::vector<std::string> Texts(const std::string& Name);

 private:
  struct TFree {
    void operator()(TComponent* c) const { c->Free(); }
  };
  std::unique_ptr<TComponent, TFree> module_;
  std::unique_ptr<TfrxReport> report_;
  TfrxReportPage* page_ = nullptr;
};
