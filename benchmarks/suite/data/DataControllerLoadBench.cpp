// Loading a data-set controller: 100,000 records of five fields (integer,
// text, float, date-time and Boolean) read from an in-memory table into the
// controller's store, as a refresh of the data set makes it. The table walks
// the same records, reading every field, in about 10 ms; the whole load
// should take under 150 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/ADODataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/FieldDefs.h"
#include "suite/data/DataStartup.h"
#include "suite/data/cxDBData.h"

namespace {

constexpr int kRows = 100000;

class TLoadController : public TcxDBDataController {
 public:
  using TcxDBDataController::TcxDBDataController;
  TObject* GetItem(Integer AIndex) override { return Items.at(static_cast<size_t>(AIndex)).get(); }
  std::vector<std::unique_ptr<TObject>> Items;
};

void BM_LoadDataSet(benchmark::State& state) {
  InitializeData();
  TComponent owner(nullptr);
  auto* table = new TADODataSet(&owner);
  const char* names[] = {"ID", "Name", "Price", "When", "Done"};
  table->FieldDefs().Add("ID", ftInteger);
  table->FieldDefs().Add("Name", ftString, 20);
  table->FieldDefs().Add("Price", ftFloat);
  table->FieldDefs().Add("When", ftDateTime);
  table->FieldDefs().Add("Done", ftBoolean);
  table->Open();
  for (int i = 0; i < kRows; ++i)
    table->AppendRecord({i, "row " + std::to_string(i), i * 0.25, VarFromDateTime(40000 + i / 1440.0), i % 2 == 0});
  table->First();
  auto* source = new TDataSource(&owner);
  source->SetDataSet(table);

  auto dc = CreateDataController<TLoadController>(nullptr);
  for (Integer i = 0; i < 5; ++i) {
    dc->Items.push_back(std::make_unique<TObject>());
    dc->AddItem(dc->Items.back().get());
    dc->SetDataFieldName(i, names[i]);
  }
  dc->SetDataSource(source);
  for (auto _ : state) {
    dc->RefreshFromSource(false);
    benchmark::DoNotOptimize(dc->GetRecordCount());
  }
  state.counters["records"] = dc->GetRecordCount();
  dc.reset();
}
BENCHMARK(BM_LoadDataSet)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
