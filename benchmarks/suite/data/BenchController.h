// A data controller of 100,000 records for the benchmarks: field 0 holds
// integers, field 1 texts, filled by the caller's routine.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "suite/data/DataStartup.h"
#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxValueTypes.h"

namespace data_bench {

constexpr Integer kRecords = 100000;

class TBenchController : public TcxDataController {
 public:
  using TcxDataController::TcxDataController;
  TObject* GetItem(Integer AIndex) override { return Items.at(static_cast<size_t>(AIndex)).get(); }
  std::vector<std::unique_ptr<TObject>> Items;
};

// AValues(i, integer, text) sets record i's two values.
inline std::unique_ptr<TBenchController> NewFilledController(
    const std::function<void(Integer, Integer&, std::string&)>& AValues) {
  InitializeData();
  auto dc = CreateDataController<TBenchController>(nullptr);
  for (TcxValueTypeClass type : {TcxIntegerValueType::Class(), TcxStringValueType::Class()}) {
    dc->Items.push_back(std::make_unique<TObject>());
    dc->AddItem(dc->Items.back().get())->SetValueTypeClass(type);
  }
  dc->BeginUpdating();
  dc->SetRecordCount(kRecords);
  for (Integer i = 0; i < kRecords; ++i) {
    Integer number = 0;
    std::string text;
    AValues(i, number, text);
    dc->SetValue(i, 0, number);
    dc->SetValue(i, 1, text);
  }
  dc->EndUpdating();
  return dc;
}

}  // namespace data_bench
