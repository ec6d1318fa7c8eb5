// The process locale set to a named one for a scope (every category), and
// the previous one back when the scope ends.
#pragma once

#include <clocale>
#include <string>

class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name) : previous_(setlocale(LC_ALL, nullptr)) {
    active_ = setlocale(LC_ALL, name) != nullptr;
  }
  ~ScopedLocale() { setlocale(LC_ALL, previous_.c_str()); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;
  // False when the locale is not generated on this machine.
  bool Active() const { return active_; }

 private:
  std::string previous_;
  bool active_ = false;
};
