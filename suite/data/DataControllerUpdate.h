// An update bracket of a data controller for the folder's modules: its end
// runs the pending pass and delivers the notices, which may raise; when the
// bracket is left by an error, the lock is released without a pass so that
// the first error is the one reported.
#pragma once

#include <exception>
#include <memory>

#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDataListenerLink.h"

namespace data {

class ControllerUpdate {
 public:
  explicit ControllerUpdate(TcxCustomDataController* controller)
      : controller_(controller), unwinding_(std::uncaught_exceptions()) {
    controller_->BeginUpdating();
  }
  ~ControllerUpdate() noexcept(false) {
    if (std::uncaught_exceptions() > unwinding_)
      controller_->DataControllerInfo()->CancelUpdate();
    else
      controller_->EndUpdating();
  }
  ControllerUpdate(const ControllerUpdate&) = delete;
  ControllerUpdate& operator=(const ControllerUpdate&) = delete;

 private:
  TcxCustomDataController* controller_;
  int unwinding_;
};

// The same for a full update.
class ControllerFullUpdate {
 public:
  explicit ControllerFullUpdate(TcxCustomDataController* controller, bool active = true)
      : controller_(active ? controller : nullptr), unwinding_(std::uncaught_exceptions()) {
    if (controller_) controller_->BeginFullUpdate();
  }
  ~ControllerFullUpdate() noexcept(false) {
    if (!controller_) return;
    if (std::uncaught_exceptions() > unwinding_)
      controller_->CancelFullUpdate();
    else
      controller_->EndFullUpdate();
  }
  ControllerFullUpdate(const ControllerFullUpdate&) = delete;
  ControllerFullUpdate& operator=(const ControllerFullUpdate&) = delete;

 private:
  TcxCustomDataController* controller_;
  int unwinding_;
};

}  // namespace data

namespace data {

// Watches a controller over a call that may reach a handler destroying it:
// Gone() tells whether anything of the controller may still be touched. The
// watch leaves the controller's link list when it ends, also by an error.
class ControllerWatch {
 public:
  explicit ControllerWatch(TcxCustomDataController* controller) : link_(controller->AddListenerLink()) {}
  ~ControllerWatch() {
    if (TcxCustomDataController* controller = link_->DataController()) controller->RemoveListenerLink(link_.get());
  }
  ControllerWatch(const ControllerWatch&) = delete;
  ControllerWatch& operator=(const ControllerWatch&) = delete;
  bool Gone() const { return link_->DataController() == nullptr; }

 private:
  std::unique_ptr<TcxDataListenerLink> link_;
};

}  // namespace data
