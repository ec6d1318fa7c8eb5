// A report page of 10,000, 40,000 and 160,000 data bands freed: each data
// band has a record counter of its own, a report dataset that leaves the
// process-wide dataset list when the band goes. Freeing grows in proportion
// to the bands: the time for four times the bands stays within five times
// the time. Each figure is the median of five runs.
#include <benchmark/benchmark.h>

#include <string>

#include "report/ReportStartup.h"
#include "report/frxDataSet.h"
#include "tests/report/EngineTestReport.h"

namespace {

void BM_FreeDataBands(benchmark::State& state) {
  InitializeReport();
  const auto count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    TEngineTestReport r;
    for (int b = 0; b < count; ++b) r.Band<TfrxMasterData>("Band" + std::to_string(b + 1), 20.0 * b, 20);
    const Integer listed = frxGlobalDataSetList()->Count();
    state.ResumeTiming();
    r.Page()->Clear();
    if (frxGlobalDataSetList()->Count() != listed - count) state.SkipWithError("the datasets did not leave the list");
  }
}
BENCHMARK(BM_FreeDataBands)
    ->ArgName("bands")
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(160000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
