#include "tests/report/ReportDoubles.h"

#include "platform/forms/Forms.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "report/frxBands.h"

Variant TTestEngine::GetAggregateValue(const std::string& Name, const std::string& Expression, TfrxBand* Band,
                                       Integer Flags) {
  // Name "SUM", expression "x", no band and flags 0 give "SUM|x|-|0". The result is always
  // AggregateResult.
  AggregateCalls.push_back(Name + "|" + Expression + "|" + (Band ? Band->Name() : std::string("-")) + "|" +
                           IntToStr(Flags));
  return AggregateResult;
}

bool TTestEngine::RunEngine() {
  Running = true;
  // ScopeExit clears Running on every way out, including an early return through Run.
  ScopeExit stop([this] { Running = false; });
  if (Run) return Run(*this);
  // All objects are collected first, and every one remembers its state before any of them fetches
  // data.
  std::vector<TfrxReportComponent*> objects;
  for (TfrxComponent* c : Report()->AllObjects())
    if (auto* rc = dynamic_cast<TfrxReportComponent*>(c)) objects.push_back(rc);
  for (TfrxReportComponent* c : objects) c->RememberState();
  for (TfrxReportComponent* c : objects) c->FetchData();
  return true;
}

TTestPreviewForm::TTestPreviewForm(TComponent* AOwner, TPreviewLog* ALog)
    : TfrxCustomPreviewForm(AOwner), Log(ALog), Preview_(new TTestPreview(this, ALog)) {
  Preview_->SetParent(this);
  OnClose = TCloseEvent(this, &TTestPreviewForm::FormClose);
}

TTestPreviewForm::~TTestPreviewForm() { Log->push_back("form freed"); }

void TTestPreviewForm::FormClose(TObject*, TCloseAction&) { Log->push_back("form closed"); }

// saved_ copies the current factories before they are overwritten, and the destructor puts them
// back.
ReportPartsScope::ReportPartsScope() : saved_(frxReportFactories()) {
  TfrxReportFactories& make = frxReportFactories();
  make.Engine = [](TfrxReport* r) { return std::make_unique<TTestEngine>(r); };
  make.PreviewPages = [](TfrxReport* r) { return std::make_unique<TTestPreviewPages>(r); };
  make.PreviewForm = [this](TfrxReport*) { return new TTestPreviewForm(Application, &Log); };
}

ReportPartsScope::~ReportPartsScope() { frxReportFactories() = saved_; }

TTestEngine* TestEngine(TfrxReport& Report) { return static_cast<TTestEngine*>(Report.Engine()); }
TTestPreviewPages* TestPages(TfrxReport& Report) { return static_cast<TTestPreviewPages*>(Report.PreviewPages()); }
