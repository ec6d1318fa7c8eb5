// Runs a step inside an update bracket of a list, a collection or a tree's
// nodes (anything with BeginUpdate, EndUpdate and CancelUpdate).
#pragma once

#include <utility>

#include "platform/rtl/ScopeExit.h"

// EndUpdate may notify, and so run a change handler that raises: it runs in
// the normal path after Body, where its error reaches the caller. When Body
// raises, CancelUpdate drops the bracket quietly instead, because a clean-up
// step runs no handler.
template <typename Target, typename Body>
void InUpdate(Target& target, Body&& body) {
  target.BeginUpdate();
  ScopeExit cancel([&target] { target.CancelUpdate(); });
  std::forward<Body>(body)();
  cancel.Dismiss();
  target.EndUpdate();
}
