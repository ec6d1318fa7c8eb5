// Reading report files whose pictures cost far more than their size: a
// definition of 1 and 4 picture views holding a PNG of 8000 x 8000 blank
// pixels (8 KB each) or of 4096 x 1100; a definition holding a metafile of
// 10 and 40 pictures of 4096 x 4096; prepared pages of one page whose
// picture is a PNG of 4096 and 8000 pixels a side, read with the page. Each
// is read within 1 s and 512 MB (peak_MB, with input_KB and peak_per_byte),
// the pictures past the budget refused (errors: the report's error lines).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "benchmarks/PeakCounters.h"
#include "platform/rtl/Streams.h"
#include "report/ReportStartup.h"
#include "report/frxPictureView.h"
#include "report/frxReportOptions.h"
#include "tests/report/EngineTestReport.h"
#include "tests/report/ReportPictures.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/PngFiles.h"

namespace {

void MeasureDefinition(benchmark::State& State, const TPictureFiles& Pictures) {
  InitializeReport();
  const std::string text = ReportDefinitionOfPictures(Pictures);
  TEngineTestReport target;
  target.Report().EngineOptions()->NewSilentMode = simSilent;
  auto read = [&] {
    TCustomMemoryStream stream(text.data(), static_cast<Int64>(text.size()));
    target.Report().LoadFromStream(stream);
  };
  CountPeak(State, text.size(), read);
  State.counters["errors"] = target.Report().Errors()->Count();
  int64_t pixels = 0;
  for (TfrxComponent* c : target.Report().AllObjects())
    if (auto* view = dynamic_cast<TfrxPictureView*>(c)) pixels += int64_t{view->Picture()->Width()} * view->Picture()->Height();
  State.counters["pixels_read"] = static_cast<double>(pixels);
  for (auto _ : State) read();
}

void BM_DefinitionOfPngs(benchmark::State& state) {
  const bool large = state.range(1) != 0;
  MeasureDefinition(state, TPictureFiles(static_cast<size_t>(state.range(0)),
                                         {"TPngImage", large ? BlankPng(8000, 8000) : BlankPng(4096, 1100)}));
}

void BM_DefinitionOfMetafile(benchmark::State& state) {
  const TPictureFiles records(static_cast<size_t>(state.range(0)), {"TPngImage", BlankPng(4096, 4096)});
  MeasureDefinition(state, {{"TMetafile", MetafileOfPictures(records)}});
}

void BM_PreparedPng(benchmark::State& state) {
  InitializeReport();
  const auto side = static_cast<uint32_t>(state.range(0));
  const std::string text = PreparedReportOfPictures({{"TPngImage", BlankPng(side, side)}});
  TEngineTestReport target;
  target.Report().EngineOptions()->NewSilentMode = simSilent;
  auto read = [&] {
    TfrxPreviewPages* pages = target.Pages();
    pages->LoadFromStream(std::make_unique<TCustomMemoryStream>(text.data(), static_cast<Int64>(text.size())));
    pages->GetPage(0);
  };
  CountPeak(state, text.size(), read);
  for (auto _ : state) read();
}

BENCHMARK(BM_DefinitionOfPngs)
    ->ArgNames({"pictures", "of8000"})
    ->ArgsProduct({{1, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DefinitionOfMetafile)->ArgName("records")->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreparedPng)->ArgName("side")->Arg(4096)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
