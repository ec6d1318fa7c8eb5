// The low-level mouse hook: every mouse event as it comes in, wherever the
// pointer is (over a window of the program or not), before it becomes a
// message. Installed with SetWindowsHookEx; the hook's wParam is the message
// the event stands for (WM_MOUSEMOVE, WM_LBUTTONDOWN, ...), its lParam an
// MSLLHOOKSTRUCT, and a nonzero answer drops the event.
#pragma once

#include "platform/win/WinUser.h"

namespace win {

constexpr int WH_MOUSE_LL = 14;

struct MSLLHOOKSTRUCT {
  POINT pt;  // screen
  DWORD mouseData = 0;  // the wheel's delta in the high word
  DWORD flags = 0;
  DWORD time = 0;
  ULONG_PTR dwExtraInfo = 0;
};

}  // namespace win
