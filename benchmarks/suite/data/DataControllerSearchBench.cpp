// The incremental search of a data controller over the display texts of
// 100,000 records: a text that no record starts with (one whole scan, from
// the focused record to the end and from the start back to it), and the next
// match from the first record to one near the end. Typing stays smooth while
// each takes well under 50 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "benchmarks/suite/data/BenchController.h"
#include "suite/data/cxDataSearch.h"

namespace {

using namespace data_bench;

constexpr Integer kNearTheEnd = kRecords - 10;

std::unique_ptr<TBenchController> NewSearchController() {
  return data_bench::NewFilledController([](Integer i, Integer& number, std::string& text) {
    number = i;
    if (i == 0 || i == kNearTheEnd)
      text = "Match " + std::to_string(i);
    else
      text = std::string{static_cast<char>('a' + i % 26), static_cast<char>('a' + (i / 26) % 26)} + std::to_string(i);
  });
}

void BM_LocateWithoutMatch(benchmark::State& state) {
  auto dc = NewSearchController();
  dc->ChangeFocusedRowIndex(kRecords / 2);
  for (auto _ : state) benchmark::DoNotOptimize(dc->Search()->Locate(1, "zzz"));
  state.counters["focused"] = dc->GetFocusedRecordIndex();
}
BENCHMARK(BM_LocateWithoutMatch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LocateNextNearTheEnd(benchmark::State& state) {
  auto dc = NewSearchController();
  for (auto _ : state) {
    state.PauseTiming();
    dc->ChangeFocusedRowIndex(0);
    dc->Search()->Locate(1, "MATCH");
    state.ResumeTiming();
    benchmark::DoNotOptimize(dc->Search()->LocateNext(true));
  }
  state.counters["found"] = dc->GetFocusedRecordIndex();
}
BENCHMARK(BM_LocateNextNearTheEnd)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
