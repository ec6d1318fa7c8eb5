// The band engine preparing reports: the program's print layout over 16
// programmed channels (goal: under 100 ms, prepared and printed), and
// reports of 1,000 and 10,000 master rows in groups of 100 with SUM and
// COUNT in the group footers and the summary and a page footer numbering
// "[Page#] of [TotalPages#]", prepared in one pass and with DoublePass.
// Each figure is the median of five runs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "report/frxReportOptions.h"
#include "tests/report/EngineTestReport.h"
#include "tests/report/ProgramLayoutReport.h"

namespace {

void BM_PrepareProgramLayout(benchmark::State& state) {
  TEngineTestReport r;
  BuildProgramLayout(r, 16);
  for (auto _ : state) {
    if (!r.Prepare()) state.SkipWithError("preparing failed");
    benchmark::DoNotOptimize(r.PageCount());
  }
}
BENCHMARK(BM_PrepareProgramLayout)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
  TEngineTestReport r;
  BuildGroupedRows(r, static_cast<int>(state.range(0)));
  r.Report().EngineOptions()->DoublePass = state.range(1) != 0;
  for (auto _ : state) {
    if (!r.Prepare()) state.SkipWithError("preparing failed");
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

}  // namespace
