// A report definition of 1,000, 4,000 and 16,000 text objects (25 to a data
// band, each band printed once) loaded from its XML text, saved to it and
// prepared. Each of the three grows in proportion to the objects: the time
// for four times the objects stays within five times the time. Each figure
// is the median of five runs.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/rtl/Streams.h"
#include "report/ReportStartup.h"
#include "tests/report/EngineTestReport.h"

namespace {

constexpr int kMemosPerBand = 25;

// Objects text objects on Objects / 25 master bands, one record each.
void BuildManyObjects(TEngineTestReport& R, int Objects) {
  for (int b = 0; b * kMemosPerBand < Objects; ++b) {
    auto* band = R.Band<TfrxMasterData>("Band" + std::to_string(b + 1), 100.0 * b, 100);
    band->SetRowCount(1);
    for (int m = 0; m < kMemosPerBand && b * kMemosPerBand + m < Objects; ++m) {
      const int n = b * kMemosPerBand + m + 1;
      R.Memo(band, "Memo" + std::to_string(n), "Text " + std::to_string(n), 140.0 * (m % 5), 20.0 * (m / 5), 130,
             18);
    }
  }
}

std::string Saved(TfrxReport& Report) {
  TMemoryStream stream;
  Report.SaveToStream(stream, true, false);
  return {static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size())};
}

void BM_LoadReport(benchmark::State& state) {
  InitializeReport();
  TEngineTestReport source;
  BuildManyObjects(source, static_cast<int>(state.range(0)));
  const std::string text = Saved(source.Report());
  TEngineTestReport target;
  for (auto _ : state) {
    TCustomMemoryStream stream(text.data(), static_cast<Int64>(text.size()));
    target.Report().LoadFromStream(stream);
  }
  if (static_cast<Integer>(target.Report().AllObjects().size()) <= state.range(0))
    state.SkipWithError(("loading failed: " + target.Report().Errors()->Text()).c_str());
  state.counters["bytes"] = static_cast<double>(text.size());
}

void BM_SaveReport(benchmark::State& state) {
  InitializeReport();
  TEngineTestReport r;
  BuildManyObjects(r, static_cast<int>(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) bytes = Saved(r.Report()).size();
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_PrepareReport(benchmark::State& state) {
  InitializeReport();
  TEngineTestReport r;
  BuildManyObjects(r, static_cast<int>(state.range(0)));
  for (auto _ : state)
    if (!r.Prepare()) state.SkipWithError(("preparing failed: " + r.Report().Errors()->Text()).c_str());
  state.counters["pages"] = r.PageCount();
}

// 1,000, 4,000 and 16,000 objects, the median of five runs each.
void ObjectCounts(benchmark::internal::Benchmark* B) {
  B->ArgName("objects")->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
  B->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_LoadReport)->Apply(ObjectCounts);
BENCHMARK(BM_SaveReport)->Apply(ObjectCounts);
BENCHMARK(BM_PrepareReport)->Apply(ObjectCounts);

}  // namespace
