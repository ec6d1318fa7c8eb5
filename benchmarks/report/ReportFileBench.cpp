// A report definition of 1,000, 4,000 and 16,000 text objects (25 to a data
// band, each band printed once) loaded from its XML text, saved to it and
// prepared. Each of the three grows in proportion to the objects: the time
// for four times the objects stays within five times the time. Each figure
// is the median of five runs.
//
// And the memory reading a report file takes, as a multiple of the file's
// size (peak_per_byte, with input_KB and peak_MB): a definition of many
// pages, prepared pages of many objects read and every page read back, and
// a definition with a long script read and its script compiled.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "benchmarks/PeakCounters.h"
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

// A definition of Pages empty report pages, as the report writes them
// (range 1 = 0) or as bare elements (1).
void BM_ReadDefinitionOfPages(benchmark::State& state) {
  InitializeReport();
  std::string text;
  if (state.range(1) != 0) {
    text = "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport>";
    for (int i = 0; i < state.range(0); ++i) text += "<TfrxReportPage/>";
    text += "</TfrxReport>";
  } else {
    TEngineTestReport source;
    for (int i = 1; i < state.range(0); ++i) new TfrxReportPage(&source.Report());
    text = Saved(source.Report());
  }
  TEngineTestReport target;
  auto read = [&text, &target] {
    TCustomMemoryStream stream(text.data(), static_cast<Int64>(text.size()));
    target.Report().LoadFromStream(stream);
  };
  CountPeak(state, text.size(), read);
  for (auto _ : state) read();
}

// Prepared pages of Objects text objects (25 to a band, 45 bands to a page),
// read from their file with every page read back: as the report writes them
// (range 1 = 0), or as bare elements of one text object of a source page,
// 1,000 to a page (1).
void BM_ReadPreparedObjects(benchmark::State& state) {
  InitializeReport();
  std::string text;
  if (state.range(1) != 0) {
    text = "<?xml version=\"1.0\" encoding=\"utf-8\"?><preparedreport><previewpages><page0>";
    for (int i = 1; i <= state.range(0); ++i) text += i % 1000 ? "<m1/>" : "<m1/></page0><page0>";
    text += "</page0></previewpages><outline/><report><TfrxReport DotMatrixReport=\"0\"/></report><sourcepages>"
            "<TfrxReportPage Name=\"Page1\"><TfrxMemoView Name=\"Memo1\" Width=\"100\" Height=\"20\"/>"
            "</TfrxReportPage></sourcepages><dictionary><m1 name=\"Page0.Memo1\"/></dictionary></preparedreport>";
  } else {
    TEngineTestReport source;
    BuildManyObjects(source, static_cast<int>(state.range(0)));
    if (!source.Prepare()) state.SkipWithError("preparing failed");
    TMemoryStream stream;
    source.Pages()->SaveToStream(stream);
    text.assign(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
  }
  TEngineTestReport target;
  auto read = [&text, &target] {
    TfrxPreviewPages* pages = target.Pages();
    pages->LoadFromStream(std::make_unique<TCustomMemoryStream>(text.data(), static_cast<Int64>(text.size())));
    for (Integer i = 0; i < pages->PageCount(); ++i) pages->GetPage(i);
  };
  CountPeak(state, text.size(), read);
  for (auto _ : state) read();
}

// A definition whose script is Lines lines of statements in one routine;
// read only (range 1 = 0), or read with its script compiled (1).
void BM_ReadLongScript(benchmark::State& state) {
  InitializeReport();
  std::string text;
  {
    TEngineTestReport source;
    std::string script = "var x: Integer;\r\nprocedure P;\r\nbegin\r\n";
    for (int i = 0; i < state.range(0); ++i) script += "  x := x + " + std::to_string(i) + ";\r\n";
    script += "end;\r\n\r\nbegin\r\nend.";
    source.Report().ScriptText()->SetText(script);
    text = Saved(source.Report());
  }
  const bool compile = state.range(1) != 0;
  TEngineTestReport target;
  auto read = [&text, compile, &state, &target] {
    TCustomMemoryStream stream(text.data(), static_cast<Int64>(text.size()));
    target.Report().LoadFromStream(stream);
    if (compile && !target.Report().SetUpScript()) state.SkipWithError("the script did not compile");
  };
  CountPeak(state, text.size(), read);
  for (auto _ : state) read();
}

BENCHMARK(BM_ReadDefinitionOfPages)
    ->ArgNames({"pages", "bare"})
    ->ArgsProduct({{100, 400, 1600}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPreparedObjects)
    ->ArgNames({"objects", "bare"})
    ->ArgsProduct({{1000, 4000, 16000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLongScript)
    ->ArgNames({"lines", "compiled"})
    ->ArgsProduct({{1000, 4000, 16000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_LoadReport)->Apply(ObjectCounts);
BENCHMARK(BM_SaveReport)->Apply(ObjectCounts);
BENCHMARK(BM_PrepareReport)->Apply(ObjectCounts);

}  // namespace
