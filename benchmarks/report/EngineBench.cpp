// The band engine preparing reports: the program's print layout over 16
// programmed channels (goal: under 100 ms, prepared and printed), and
// reports of 1,000 and 10,000 master rows in groups of 100 with SUM and
// COUNT in the group footers and the summary and a page footer numbering
// "[Page#] of [TotalPages#]", prepared in one pass and with DoublePass,
// the larger one also printed to a PDF file. Each figure is the median of
// five runs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/PrintSystem.h"
#include "platform/win/WinSpool.h"
#include "report/ReportStartup.h"
#include "report/frxPrinter.h"
#include "report/frxReportOptions.h"
#include "tests/report/EngineTestReport.h"
#include "tests/report/ProgramLayoutReport.h"
#include "tests/support/FakePrintSystem.h"
#include "tests/support/TempFolder.h"

namespace {

// The report library started once, and the errors of a failed run.
void StartReports() { InitializeReport(); }
std::string Failure(TEngineTestReport& R) { return "preparing failed: " + R.Report().Errors()->Text(); }

// Printing to a PDF file on the virtual printer, without a dialog or a
// progress window, while it lives.
class TPrintToFile {
 public:
  TPrintToFile() : previous_(win::SetPrintSystem(std::make_unique<FakePrintSystem>())) {
    win::SetVirtualPrinterFolder(folder_.Path());
    frxPrinterList()->FillPrinters();
    frxPrinterList()->CurrentPrinter()->FileName = folder_ / "report.pdf";
  }
  ~TPrintToFile() {
    FinalizePrinters();
    win::SetPrintSystem(std::move(previous_));
    win::SetVirtualPrinterFolder("");
  }
  bool Print(TfrxReport& Report) {
    Report.PrintOptions()->ShowDialog = false;
    Report.ShowProgress = false;
    return Report.PrintPrepared() && std::filesystem::file_size(folder_ / "report.pdf") > 0;
  }

 private:
  TempFolder folder_{"enginebench"};
  std::unique_ptr<win::PrintSystem> previous_;
};

void BM_PrepareProgramLayout(benchmark::State& state) {
  StartReports();
  TEngineTestReport r;
  BuildProgramLayout(r, 16);
  for (auto _ : state) {
    if (!r.Prepare()) state.SkipWithError(Failure(r).c_str());
    benchmark::DoNotOptimize(r.PageCount());
  }
}
BENCHMARK(BM_PrepareProgramLayout)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PrepareAndPrintProgramLayout(benchmark::State& state) {
  StartReports();
  TPrintToFile printer;
  TEngineTestReport r;
  BuildProgramLayout(r, 16);
  for (auto _ : state) {
    if (!r.Prepare() || !printer.Print(r.Report())) state.SkipWithError(("printing failed; " + Failure(r)).c_str());
  }
}
BENCHMARK(BM_PrepareAndPrintProgramLayout)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BuildGroupedRows(TEngineTestReport& R, int Rows) {
  std::vector<std::vector<Variant>> rows;
  rows.reserve(static_cast<size_t>(Rows));
  for (int i = 0; i < Rows; ++i)
    rows.push_back({Variant(i / 100), Variant(i), Variant("row " + std::to_string(i))});
  TfrxDBDataset* table = R.Table("T", {{"G", ftInteger}, {"N", ftInteger}, {"Name", ftString}}, rows);
  R.Memo(R.Band<TfrxPageHeader>("PH", 0, 30), "Head", "Rows");
  auto* group = R.Band<TfrxGroupHeader>("GH", 40, 20);
  group->Condition = "T.\"G\"";
  R.Memo(group, "GroupNo", "Group [T.\"G\"]");
  auto* master = R.Band<TfrxMasterData>("MD", 70, 18);
  master->SetDataSet(table);
  R.Memo(master, "N", "[T.\"N\"]", 0, 0, 100, 18);
  R.Memo(master, "Name", "[T.\"Name\"]", 110, 0, 300, 18);
  R.Memo(R.Band<TfrxGroupFooter>("GF", 100, 20), "GroupSum", "[SUM(<T.\"N\">)] [COUNT(MD)]");
  R.Memo(R.Band<TfrxReportSummary>("RS", 130, 20), "AllSum", "[SUM(<T.\"N\">)] [COUNT(MD)]");
  R.Memo(R.Band<TfrxPageFooter>("PF", 160, 20), "PageNo", "[Page#] of [TotalPages#]");
}

void BM_PrepareGroupedRows(benchmark::State& state) {
  StartReports();
  TEngineTestReport r;
  BuildGroupedRows(r, static_cast<int>(state.range(0)));
  r.Report().EngineOptions()->DoublePass = state.range(1) != 0;
  for (auto _ : state) {
    if (!r.Prepare()) state.SkipWithError(Failure(r).c_str());
    benchmark::DoNotOptimize(r.PageCount());
  }
  state.counters["pages"] = r.PageCount();
}
BENCHMARK(BM_PrepareGroupedRows)
    ->ArgNames({"rows", "double"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_PrepareAndPrintGroupedRows(benchmark::State& state) {
  StartReports();
  TPrintToFile printer;
  TEngineTestReport r;
  BuildGroupedRows(r, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!r.Prepare() || !printer.Print(r.Report())) state.SkipWithError(("printing failed; " + Failure(r)).c_str());
  }
  state.counters["pages"] = r.PageCount();
}
BENCHMARK(BM_PrepareAndPrintGroupedRows)
    ->ArgNames({"rows"})
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
