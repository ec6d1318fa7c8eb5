// The preview painting its desk with the current page in the middle of a
// report of 20 and of 2,000 pages, at zoom 1 and in the two-page view:
// whatever the report's length, only the sheets around the current page
// (at most 41) are looked at, so the two lengths should paint in the same
// time. Each figure is the median of five runs.
#include <benchmark/benchmark.h>

#include "report/ReportStartup.h"
#include "report/frxPreviewForm.h"
#include "tests/report/PreviewFixture.h"

namespace {

void BM_PaintPreview(benchmark::State& state) {
  InitializeReport();
  const auto pages = static_cast<Integer>(state.range(0));
  TPagedTestReport r(pages);
  r.Report().PreviewOptions()->Maximized = false;
  PreviewWindowScope window(r.Report());
  if (!r.Prepare()) {
    state.SkipWithError("preparing failed");
    return;
  }
  TfrxPreview* preview = window.Preview();
  if (state.range(1)) preview->SetZoomMode(zmManyPages);
  preview->SetPageNo(pages / 2);
  TfrxPreviewWorkspace* workspace = preview->Workspace();
  for (auto _ : state) {
    workspace->Invalidate();
    workspace->Update();
  }
  state.counters["sheets"] = static_cast<double>(workspace->PageList()->Count());
}
BENCHMARK(BM_PaintPreview)
    ->ArgNames({"pages", "twopages"})
    ->Args({20, 0})
    ->Args({2000, 0})
    ->Args({20, 1})
    ->Args({2000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
