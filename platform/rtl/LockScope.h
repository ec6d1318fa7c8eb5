// A lock held over a body whose end may notify: handlers and data-set events
// that may raise. Close() ends the lock with its notices on the normal path,
// so that their error reaches the caller; a scope left by an error ends the
// lock quietly, without notifying, so that nothing raises in a destructor and
// the first error is the one reported.
#pragma once

#include <utility>

template <typename CloseStep, typename QuietStep>
class LockScope {
 public:
  LockScope(CloseStep close, QuietStep quiet) : close_(std::move(close)), quiet_(std::move(quiet)) {}
  ~LockScope() {
    if (held_) quiet_();
  }
  LockScope(const LockScope&) = delete;
  LockScope& operator=(const LockScope&) = delete;
  // Ends the lock with its notices; an error of theirs reaches the caller.
  void Close() {
    if (!held_) return;
    held_ = false;
    close_();
  }

 private:
  CloseStep close_;
  QuietStep quiet_;
  bool held_ = true;
};
