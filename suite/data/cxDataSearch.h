// The incremental search of a data controller over the display texts of one
// item. Its state (field, flag, text) lives in the controller.
#pragma once

#include "platform/rtl/Classes.h"

class TcxCustomDataController;

class TcxDataControllerSearch : public TObject {
  VXN_DECLARE_CLASS(TcxDataControllerSearch)

 public:
  using TOwnerClass = TcxCustomDataController;
  explicit TcxDataControllerSearch(TcxCustomDataController* AController) : FController(AController) {}
  TcxCustomDataController* DataController() const { return FController; }

 private:
  TcxCustomDataController* FController;
};
