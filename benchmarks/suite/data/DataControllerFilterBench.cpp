// Loading the record list of a data controller of 100,000 records (an
// integer and a string field) through its filter: a between condition and a
// like condition joined by and, and an incremental filter of two letters.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "suite/data/DataStartup.h"
#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDataFilterCriteria.h"
#include "suite/data/cxValueTypes.h"

namespace {

constexpr Integer kRecords = 100000;

class TBenchController : public TcxDataController {
 public:
  using TcxDataController::TcxDataController;
  TObject* GetItem(Integer AIndex) override { return Items.at(static_cast<size_t>(AIndex)).get(); }
  std::vector<std::unique_ptr<TObject>> Items;
};

std::unique_ptr<TBenchController> NewFilledController() {
  InitializeData();
  auto dc = CreateDataController<TBenchController>(nullptr);
  for (TcxValueTypeClass type : {TcxIntegerValueType::Class(), TcxStringValueType::Class()}) {
    dc->Items.push_back(std::make_unique<TObject>());
    dc->AddItem(dc->Items.back().get())->SetValueTypeClass(type);
  }
  dc->BeginUpdating();
  dc->SetRecordCount(kRecords);
  for (Integer i = 0; i < kRecords; ++i) {
    const std::string prefix{static_cast<char>('a' + i % 26), static_cast<char>('a' + (i / 26) % 26)};
    dc->SetValue(i, 0, i % 1000);
    dc->SetValue(i, 1, prefix + std::to_string(i));
  }
  dc->EndUpdating();
  return dc;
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
