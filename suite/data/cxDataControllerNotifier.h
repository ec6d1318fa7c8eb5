// A component without owner that hears of other components' removal for a
// data controller and has the controller drop its references to them.
#pragma once

#include "platform/rtl/Components.h"

class TcxCustomDataController;

class TcxDataControllerNotifier : public TComponent {
  VXN_DECLARE_CLASS(TcxDataControllerNotifier)

 public:
  explicit TcxDataControllerNotifier(TcxCustomDataController* ADataController)
      : TComponent(nullptr), FDataController(ADataController) {}
  TcxCustomDataController* DataController() const { return FDataController; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TcxCustomDataController* FDataController;
};
