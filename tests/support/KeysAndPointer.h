// Keys typed into an open menu or drop-down list with reports of the pointer
// between them, as a loaded machine delivers them: the display reports the
// pointer where it rests when a window appears under it or takes the
// capture, and those reports can be read after the keys typed meanwhile.
#pragma once

#include <vector>

#include "platform/win/Input.h"

// A list opened with the keys while the pointer rests at "rest", then Down,
// the pointer reported at each of "reports", and Return; "want" is what the
// control holds after.
template <class Want>
struct KeysAndPointerCase {
  const char* name;
  bool altDown;                     // opens with Alt+Down rather than F4
  win::POINT rest;                  // where the pointer is when the list opens
  std::vector<win::POINT> reports;  // positions reported between Down and Return
  Want want;
};

// Down, the pointer's reports and Return, queued as the display delivers them.
inline void InjectDownReportsReturn(const std::vector<win::POINT>& reports) {
  win::InjectKeyPress(win::VK_DOWN);
  for (const win::POINT& p : reports) win::InjectMouseMove(p);
  win::InjectKeyPress(win::VK_RETURN);
}
