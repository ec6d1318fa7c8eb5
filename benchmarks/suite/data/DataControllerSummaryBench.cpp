// The summaries of a data controller of 100,000 records: the footer phase
// with five items (sum, min, max, count, average) over a float field, and
// the group phase with the same five group items over 100 groups (the
// grouping itself is done before timing).
#include <benchmark/benchmark.h>

#include <memory>

#include "benchmarks/suite/data/BenchController.h"
#include "suite/data/cxDataControllerInfo.h"
#include "suite/data/cxDataSorting.h"
#include "suite/data/cxDataSummary.h"

namespace {

using namespace data_bench;

constexpr TcxSummaryKind kKinds[] = {skSum, skMin, skMax, skCount, skAverage};

// Field 0: a group number 0..99; field 1: a float value.
std::unique_ptr<TBenchController> NewSummaryController() {
  InitializeData();
  auto dc = CreateDataController<TBenchController>(nullptr);
  for (TcxValueTypeClass type : {TcxIntegerValueType::Class(), TcxFloatValueType::Class()}) {
    dc->Items.push_back(std::make_unique<TObject>());
    dc->AddItem(dc->Items.back().get())->SetValueTypeClass(type);
  }
  dc->BeginUpdating();
  dc->SetRecordCount(kRecords);
  for (Integer i = 0; i < kRecords; ++i) {
    dc->SetValue(i, 0, i % 100);
    dc->SetValue(i, 1, (i % 977) * 0.25 - 50.0);
  }
  dc->EndUpdating();
  return dc;
}

void AddItems(TcxDataSummaryItems* AItems, TObject* AColumn) {
  for (TcxSummaryKind kind : kKinds) {
    TcxDataSummaryItem* item = AItems->Add();
    item->SetKind(kind);
    item->SetItem(AColumn);
  }
}

void BM_FooterPhaseFiveItems(benchmark::State& state) {
  auto dc = NewSummaryController();
  AddItems(dc->Summary()->FooterSummaryItems(), dc->Items[1].get());
  for (auto _ : state) {
    dc->Summary()->CalculateFooterPhase();
    benchmark::DoNotOptimize(dc->Summary()->FooterSummaryValues());
  }
  state.counters["average"] = dc->Summary()->FooterSummaryValue(4).AsDouble();
}
BENCHMARK(BM_FooterPhaseFiveItems)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GroupPhaseFiveItemsHundredGroups(benchmark::State& state) {
  auto dc = NewSummaryController();
  AddItems(dc->Summary()->DefaultGroupSummaryItems(), dc->Items[1].get());
  TcxCustomDataControllerInfo* info = dc->DataControllerInfo();
  info->GroupingFieldList()->ChangeGroupIndex(dc->GetItemField(0), 0);
  dc->Refresh();
  for (auto _ : state) dc->Summary()->CalculateGroupPhase();
  state.counters["groups"] = info->Groups()->Count();
}
BENCHMARK(BM_GroupPhaseFiveItemsHundredGroups)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
