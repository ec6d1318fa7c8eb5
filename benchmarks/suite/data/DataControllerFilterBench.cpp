// Loading the record list of a data controller of 100,000 records (an
// integer and a string field) through its filter: a between condition and a
// like condition joined by and, and an incremental filter of two letters.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "benchmarks/suite/data/BenchController.h"
#include "suite/data/cxDataFilterCriteria.h"

namespace {

using namespace data_bench;

std::unique_ptr<TBenchController> NewFilledController() {
  return data_bench::NewFilledController([](Integer i, Integer& number, std::string& text) {
    const std::string prefix{static_cast<char>('a' + i % 26), static_cast<char>('a' + (i / 26) % 26)};
    number = i % 1000;
    text = prefix + std::to_string(i);
  });
}

void BM_FilterBetweenAndLike(benchmark::State& state) {
  auto dc = NewFilledController();
  TcxDataFilterCriteria* filter = dc->Filter();
  filter->BeginCriteriaUpdate();
  filter->AddCriteriaItem(nullptr, dc->Items[0].get(), foBetween, VarArrayOf({Variant(100), Variant(600)}),
                          "100;600");
  filter->AddCriteriaItem(nullptr, dc->Items[1].get(), foLike, "%12%", "%12%");
  filter->SetActive(true);
  filter->EndCriteriaUpdate();
  for (auto _ : state) {
    dc->Refresh();
    benchmark::DoNotOptimize(dc->GetRecordListCount());
  }
  state.counters["passed"] = dc->GetRecordListCount();
}
BENCHMARK(BM_FilterBetweenAndLike)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_IncrementalFilterTwoLetters(benchmark::State& state) {
  auto dc = NewFilledController();
  dc->ChangeIncrementalFilter(1, "AB");
  for (auto _ : state) {
    dc->Refresh();
    benchmark::DoNotOptimize(dc->GetRecordListCount());
  }
  state.counters["passed"] = dc->GetRecordListCount();
}
BENCHMARK(BM_IncrementalFilterTwoLetters)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
