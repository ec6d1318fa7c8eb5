// Who else hears of a data controller: data-changed listeners (one notify
// handler each) and listener links, whose controller reference turns nil
// when the controller is destroyed, so that a caller holding a link learns
// that its controller vanished during a call.
#pragma once

#include "platform/rtl/Classes.h"
#include "platform/rtl/Delegates.h"

class TcxCustomDataController;

class TNotifyEventItem : public TObject {
  VXN_DECLARE_CLASS(TNotifyEventItem)

 public:
  explicit TNotifyEventItem(const TNotifyEvent& AEvent) : Event(AEvent) {}
  TNotifyEvent Event;
};

class TcxDataListenerLink : public TObject {
  VXN_DECLARE_CLASS(TcxDataListenerLink)

 public:
  explicit TcxDataListenerLink(TcxCustomDataController* ADataController) : FDataController(ADataController) {}
  // Nil once the controller is destroyed.
  TcxCustomDataController* DataController() const { return FDataController; }
  void Detach() { FDataController = nullptr; }

 private:
  TcxCustomDataController* FDataController;
};
