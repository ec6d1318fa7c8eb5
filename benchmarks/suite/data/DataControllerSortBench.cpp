// Sorting and grouping the record list of a data controller of 100,000
// records: by an integer field then a string field, by a string field without
// letter case, and grouped by an integer field of 100 distinct values with
// every group expanded (sort, group build and row numbering).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "benchmarks/suite/data/BenchController.h"
#include "suite/data/cxDataSorting.h"

namespace {

using namespace data_bench;

// Integers in a scattered order with ADistinct values; mixed-case texts.
std::unique_ptr<TBenchController> NewFilledController(Integer ADistinct) {
  return data_bench::NewFilledController([ADistinct](Integer i, Integer& number, std::string& text) {
    const Integer scattered = static_cast<Integer>((static_cast<int64_t>(i) * 7919) % kRecords);
    text = {static_cast<char>((scattered % 2 ? 'a' : 'A') + scattered % 26),
            static_cast<char>('a' + (scattered / 26) % 26)};
    text += std::to_string(scattered);
    number = scattered % ADistinct;
  });
}

void RunPasses(benchmark::State& state, TBenchController* dc) {
  for (auto _ : state) {
    dc->Refresh();
    benchmark::DoNotOptimize(dc->GetRowCount());
  }
  state.counters["rows"] = dc->GetRowCount();
}

void BM_SortIntegerThenString(benchmark::State& state) {
  auto dc = NewFilledController(1000);
  dc->ChangeItemSortOrder(0, soAscending);
  dc->ChangeItemSortOrder(1, soAscending);
  RunPasses(state, dc.get());
}
BENCHMARK(BM_SortIntegerThenString)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SortStringCaseInsensitive(benchmark::State& state) {
  auto dc = NewFilledController(1000);
  dc->SetOptions(dc->Options() + TcxDataControllerOptions{dcoCaseInsensitive});
  dc->ChangeItemSortOrder(1, soAscending);
  RunPasses(state, dc.get());
}
BENCHMARK(BM_SortStringCaseInsensitive)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GroupByIntegerAllExpanded(benchmark::State& state) {
  auto dc = NewFilledController(100);
  dc->SetOptions(dc->Options() + TcxDataControllerOptions{dcoGroupsAlwaysExpanded});
  dc->DataControllerInfo()->GroupingFieldList()->ChangeGroupIndex(dc->GetItemField(0), 0);
  RunPasses(state, dc.get());
}
BENCHMARK(BM_GroupByIntegerAllExpanded)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Every row of a grouped view selected, then one group collapsed and expanded
// again: each pass gives every selected entry its new row.
void BM_ExpandWithEveryRowSelected(benchmark::State& state) {
  auto dc = NewFilledController(100);
  dc->SetOptions(dc->Options() + TcxDataControllerOptions{dcoGroupsAlwaysExpanded});
  dc->DataControllerInfo()->GroupingFieldList()->ChangeGroupIndex(dc->GetItemField(0), 0);
  dc->Refresh();
  dc->SetMultiSelect(true);
  dc->SelectAll();
  for (auto _ : state) {
    dc->DataControllerInfo()->ChangeExpanding(0, false);
    dc->DataControllerInfo()->ChangeExpanding(0, true);
    benchmark::DoNotOptimize(dc->GetSelectedCount());
  }
  state.counters["selected"] = dc->GetSelectedCount();
}
BENCHMARK(BM_ExpandWithEveryRowSelected)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
