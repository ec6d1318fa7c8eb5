// The editors' properties held back from notifying their changes for a scope.
#pragma once

#include "suite/editors/cxEditProperties.h"

namespace editors {

// A lock on the properties' change notification for a scope. Unlock ends it
// and notifies (NotifyChanged, and so the OnPropertiesChanged handler) in the
// normal path, where an error of the handler reaches the caller; left by an
// exception, the lock is released without notifying, because a clean-up step
// runs no handler. A null properties object (values without an owner) is
// nothing to lock.
class PropertiesChangesScope {
 public:
  explicit PropertiesChangesScope(TcxCustomEditProperties* properties) : properties_(properties) {
    if (properties_) properties_->LockChanges();
  }
  ~PropertiesChangesScope() {
    if (properties_) properties_->UnlockChanges(false);
  }
  void Unlock() {
    TcxCustomEditProperties* properties = properties_;
    properties_ = nullptr;
    if (properties) properties->UnlockChanges(true);
  }
  PropertiesChangesScope(const PropertiesChangesScope&) = delete;
  PropertiesChangesScope& operator=(const PropertiesChangesScope&) = delete;

 private:
  TcxCustomEditProperties* properties_;
};

}  // namespace editors
