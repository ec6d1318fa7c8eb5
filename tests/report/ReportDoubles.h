// Small stand-ins for the parts a report makes through its factories: an
// engine whose run the test scripts, prepared pages that only count, a
// preview control that logs what the report tells it and a preview window
// holding one. ReportPartsScope installs them for the lifetime of a test.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Variants.h"
#include "report/frxClass.h"
#include "report/frxEngineBases.h"

class TTestEngine : public TfrxCustomEngine {
 public:
  explicit TTestEngine(TfrxReport* AReport) : TfrxCustomEngine(AReport) {}

  // What a run does; without one the run fetches the data of every report
  // object (remembering and restoring it around) and succeeds.
  std::function<bool(TTestEngine&)> Run;
  // The calls of the aggregate operation: "name|expression|band|flags".
  std::vector<std::string> AggregateCalls;
  Variant AggregateResult = 0;

  void EndPage() override {}
  void NewColumn() override {}
  void NewPage() override {}
  void ShowBand(TfrxBand*) override {}
  void ShowBandOfClass(TClass) override {}
  double FooterHeight() override { return 0; }
  double FreeSpace() override { return 0; }
  Variant GetAggregateValue(const std::string& Name, const std::string& Expression, TfrxBand* Band,
                            Integer Flags) override;
  bool RunEngine() override;
};

class TTestPreviewPages : public TfrxCustomPreviewPages {
 public:
  explicit TTestPreviewPages(TfrxReport* AReport) : TfrxCustomPreviewPages(AReport) {}

  Integer Pages = 0;
  Integer Clears = 0;
  Integer Prints = 0;

  Integer PageCount() override { return Pages; }
  TfrxReportPage* GetPage(Integer) override { return nullptr; }
  TPoint GetPageSize(Integer) override { return TPoint{0, 0}; }
  void Clear() override {
    Pages = 0;
    ++Clears;
  }
  void StartPreparing() override {}
  void AddObject(TfrxComponent*) override {}
  void AddPage(TfrxReportPage*) override { ++Pages; }
  void AddSourcePage(TfrxReportPage*) override {}
  void AddToSourcePage(TfrxComponent*) override {}
  void MarkPassStart() override {}
  void DropPassOutput() override {}
  Integer MoveObjectsOut(Integer) override { return 0; }
  void FinishPreparing() override {}
  void MoveObjectsIn(double, double) override {}
  bool BandOnPage(TfrxBand*) override { return false; }
  Integer ObjectCountOnPage() override { return 0; }
  double BottomOfBands() override { return 0; }
  void InsertEmptyPage(Integer) override {}
  void DeletePage(Integer) override {}
  void ReplacePage(Integer, TfrxReportPage*) override {}
  void DrawPage(Integer, TCanvas*, double, double, double, double) override {}
  void HandleMouse(Integer, Integer, Integer, TMouseButton, TShiftState, double, Integer, Integer, bool,
                   TCursor&) override {}
  void AppendReport(TfrxReport*) override {}
  using TfrxCustomPreviewPages::LoadFromStream;
  void LoadFromStream(std::unique_ptr<TStream>, bool) override {}
  void SaveToStream(TStream&) override {}
  bool LoadFromFile(const std::string&, bool) override { return false; }
  void SaveToFile(const std::string&) override {}
  bool PrintPages() override {
    ++Prints;
    return true;
  }
  bool Export(TfrxCustomExportFilter*) override { return false; }
};

// What the preview control and window were told, in order.
using TPreviewLog = std::vector<std::string>;

class TTestPreview : public TfrxCustomPreview {
 public:
  TTestPreview(TComponent* AOwner, TPreviewLog* ALog) : TfrxCustomPreview(AOwner), Log(ALog) {}
  TPreviewLog* Log;
  void Init() override { Log->push_back("init"); }
  void Lock() override {}
  void Unlock() override {}
  void BeginPreparing() override { Log->push_back("begin"); }
  void PagePrepared(Integer PageIndex) override { Log->push_back("page " + std::to_string(PageIndex)); }
  void EndPreparing() override { Log->push_back("end"); }
  Integer Page = 1;
  Integer PageNo() override { return Page; }
  void SetPageNo(Integer Value) override {
    Page = Value;
    Log->push_back("page no " + std::to_string(Value));
  }
  void SetPosition(Integer PageN, Integer Top) override {
    Page = PageN;
    Log->push_back("position " + std::to_string(PageN) + " " + std::to_string(Top));
  }
};

class TTestPreviewForm : public TfrxCustomPreviewForm {
 public:
  TTestPreviewForm(TComponent* AOwner, TPreviewLog* ALog);
  ~TTestPreviewForm() override;
  TfrxCustomPreview* PreviewControl() override { return Preview_; }
  void Init() override { Log->push_back("form init"); }
  void SetStatusText(const std::string& Text) override { Log->push_back("status " + Text); }
  TPreviewLog* Log;

 private:
  void FormClose(TObject* Sender, TCloseAction& Action);
  TTestPreview* Preview_;
};

// Installs the stand-ins as the report factories while it lives; reports
// made meanwhile get them. Preview windows log into Log.
class ReportPartsScope {
 public:
  ReportPartsScope();
  ~ReportPartsScope();
  TPreviewLog Log;

 private:
  TfrxReportFactories saved_;
};

TTestEngine* TestEngine(TfrxReport& Report);
TTestPreviewPages* TestPages(TfrxReport& Report);
