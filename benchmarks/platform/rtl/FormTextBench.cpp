// Form texts that grow large: a data module owning 1,000, 4,000 and 16,000
// components, each referring to the one before it or all to the first, and
// a control with one collection of 10,000, 40,000 and 160,000 items. Each iteration reads the
// text into a new root and frees it. Both grow in proportion to the text:
// the time for four times as much stays within five times the time. Each
// figure is the median of five runs.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/rtl/FormFiles.h"
#include "platform/rtl/RtlStartup.h"
#include "tests/platform/rtl/ComponentFixtures.h"

using namespace fixtures;

namespace {

std::string ManyComponents(int Count, bool AllToTheFirst) {
  std::string text = "object Module: TTestDataModule\n";
  for (int i = 1; i <= Count; ++i) {
    text += "  object N" + std::to_string(i) + ": TTestNonVisual\n";
    if (i > 1) text += "    Target = N" + std::to_string(AllToTheFirst ? 1 : i - 1) + "\n";
    text += "  end\n";
  }
  return text + "end\n";
}

std::string ManyItems(int Count) {
  std::string text = "object Panel: TTestControl\n  Columns = <";
  for (int i = 1; i <= Count; ++i) text += "\n    item\n      Caption = 'C" + std::to_string(i) + "'\n    end";
  return text + ">\nend\n";
}

void ReadFormOfManyComponents(benchmark::State& state, bool AllToTheFirst) {
  InitializeRtl();
  RegisterFixtureClasses();
  const auto count = static_cast<Integer>(state.range(0));
  const std::string text = ManyComponents(static_cast<int>(count), AllToTheFirst);
  for (auto _ : state) {
    TTestDataModule root(nullptr);
    ReadComponentText(text, &root);
    if (root.ComponentCount() != count) state.SkipWithError("the components were not read");
    LoadedLog().clear();
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}

void BM_ReadFormOfManyComponents(benchmark::State& state) { ReadFormOfManyComponents(state, false); }
void BM_ReadFormOfManyComponentsReferringToOne(benchmark::State& state) { ReadFormOfManyComponents(state, true); }

void BM_ReadFormOfALargeCollection(benchmark::State& state) {
  InitializeRtl();
  RegisterFixtureClasses();
  const auto count = static_cast<Integer>(state.range(0));
  const std::string text = ManyItems(static_cast<int>(count));
  for (auto _ : state) {
    TTestControl root(nullptr);
    ReadComponentText(text, &root);
    if (root.GetColumns()->Count() != count) state.SkipWithError("the items were not read");
    LoadedLog().clear();
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}

// The median of five runs at each size.
void Sizes(benchmark::internal::Benchmark* B, const char* What, int First) {
  B->ArgName(What)->Arg(First)->Arg(First * 4)->Arg(First * 16)->Unit(benchmark::kMillisecond);
  B->Repetitions(5)->ReportAggregatesOnly(true);
}
void ComponentCounts(benchmark::internal::Benchmark* B) { Sizes(B, "components", 1000); }
void ItemCounts(benchmark::internal::Benchmark* B) { Sizes(B, "items", 10000); }

BENCHMARK(BM_ReadFormOfManyComponents)->Apply(ComponentCounts);
BENCHMARK(BM_ReadFormOfManyComponentsReferringToOne)->Apply(ComponentCounts);
BENCHMARK(BM_ReadFormOfALargeCollection)->Apply(ItemCounts);

}  // namespace
