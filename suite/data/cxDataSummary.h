// The summaries of a data controller: footer and group summary items and
// their calculation phases, which the view's recalculation pass runs.
#pragma once

#include "platform/rtl/Components.h"

class TcxCustomDataController;
class TcxCustomDataField;

class TcxDataSummaryItem : public TObject {
  VXN_DECLARE_CLASS(TcxDataSummaryItem)
};

class TcxDataSummaryGroupItemLink : public TObject {
  VXN_DECLARE_CLASS(TcxDataSummaryGroupItemLink)
};

class TcxDataSummary : public TPersistent {
  VXN_DECLARE_CLASS(TcxDataSummary)

 public:
  using TOwnerClass = TcxCustomDataController;
  explicit TcxDataSummary(TcxCustomDataController* AController) : FController(AController) {}

  void Assign(TPersistent* Source) override;
  // Items that summarise the field forget it.
  virtual void FieldRemoved(TcxCustomDataField* AField) { (void)AField; }
  // Whether the summaries count only the selected records.
  virtual bool SelectedRecordsOnly() const { return false; }
  virtual void CalculateFooterPhase() {}
  virtual void CalculateGroupPhase() {}
  virtual void RunCalculation() {}

  TcxCustomDataController* DataController() const { return FController; }

 private:
  TcxCustomDataController* FController;
};
