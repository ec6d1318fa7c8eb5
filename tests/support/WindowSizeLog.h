// The sizes a control's window was given, as each WM_SIZE told them, in
// order: a spy in front of the control's WindowProc for as long as the log
// lives. A test of layout reads from it how often, and at what size, a
// window was laid out.
#pragma once

#include <ostream>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/win/WinUser.h"

class WindowSizeLog {
 public:
  struct Entry {
    win::WPARAM Type = 0;  // SIZE_RESTORED, SIZE_MAXIMIZED ...
    int Width = 0;         // of the client area
    int Height = 0;
    bool operator==(const Entry&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Entry& e) {
      return out << "{type " << e.Type << ", " << e.Width << " x " << e.Height << "}";
    }
  };

  explicit WindowSizeLog(TControl& Control) : control_(Control), saved_(Control.WindowProc) {
    Control.WindowProc = TWndMethod(this, &WindowSizeLog::Proc);
  }
  ~WindowSizeLog() { control_.WindowProc = saved_; }
  WindowSizeLog(const WindowSizeLog&) = delete;
  WindowSizeLog& operator=(const WindowSizeLog&) = delete;

  std::vector<Entry> Sizes;

 private:
  void Proc(TMessage& Message) {
    if (Message.Msg == win::WM_SIZE)
      Sizes.push_back({Message.WParam, win::LOWORD(static_cast<uintptr_t>(Message.LParam)),
                       win::HIWORD(static_cast<uintptr_t>(Message.LParam))});
    saved_(Message);
  }

  TControl& control_;
  TWndMethod saved_;
};
