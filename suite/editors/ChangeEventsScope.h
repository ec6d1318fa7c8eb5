// The editors' hold on their change events for a scope.
#pragma once

#include "suite/editors/cxEdit.h"

namespace editors {

// Change events held back for a scope. Unlock fires what was held back, in
// the normal path, where an error of the events reaches the caller; left by
// an exception, the lock is released without firing them, because a clean-up
// step runs no handler.
class ChangeEventsScope {
 public:
  explicit ChangeEventsScope(TcxCustomEdit& edit) : edit_(edit) { edit_.LockChangeEvents(true); }
  ~ChangeEventsScope() {
    if (locked_) edit_.LockChangeEvents(false, false);
  }
  void Unlock(bool InvokePending) {
    if (!locked_) return;
    locked_ = false;
    edit_.LockChangeEvents(false, InvokePending);
  }
  ChangeEventsScope(const ChangeEventsScope&) = delete;
  ChangeEventsScope& operator=(const ChangeEventsScope&) = delete;

 private:
  TcxCustomEdit& edit_;
  bool locked_ = true;
};

}  // namespace editors
