// The message of the error a call raises, for tests that compare refusals.
#pragma once

#include <functional>
#include <string>

#include "platform/rtl/SysUtils.h"

// The Exception's message, or none when the call raises nothing.
inline std::string MessageOf(const std::function<void()>& call, const std::string& none = "") {
  try {
    call();
  } catch (const Exception& e) {
    return e.Message;
  }
  return none;
}
