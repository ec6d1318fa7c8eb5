// Dates and times of the date editors' tests, written as a person reads
// them, and the day the tests' fake clock calls today.
#pragma once

#include "platform/rtl/DateUtils.h"

namespace date_values {

// 18 May 2005, a Wednesday.
inline constexpr TDateTime kTestToday = 38490;

inline TDateTime Ymd(Integer y, Integer m, Integer d) {
  return EncodeDate(static_cast<Word>(y), static_cast<Word>(m), static_cast<Word>(d));
}
inline TDateTime Hm(Integer h, Integer m) { return EncodeTime(static_cast<Word>(h), static_cast<Word>(m), 0, 0); }

}  // namespace date_values
