#include "suite/foundation/cxMouseTracking.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "suite/foundation/cxControlRoutines.h"
#include "suite/foundation/cxGraphics.h"
#include "platform/win/Messages.h"
#include "platform/win/MouseHooks.h"

using namespace win;

VXN_IMPLEMENT_CLASS(TMouseTrackingTimer, TcxTimer)

namespace {

std::vector<std::unique_ptr<TMouseTrackingTimer>>& Timers() {
  static auto& timers = *new std::vector<std::unique_ptr<TMouseTrackingTimer>>;  // outlives the display
  return timers;
}

auto Find(IcxMouseTrackingCaller* caller) {
  return std::find_if(Timers().begin(), Timers().end(), [&](const auto& t) { return t->Caller == caller; });
}

}  // namespace

namespace {

// A timer rests (its system timer off) once the pointer stood still for a
// whole tick, until the next mouse event wherever the pointer goes: an idle
// program with the pointer over a control does not wake up.
struct Rest {
  bool resting = false;
  bool hasLast = false;
  TPoint last;
};
std::unordered_map<const TMouseTrackingTimer*, Rest>& Rests() {
  static auto& rests = *new std::unordered_map<const TMouseTrackingTimer*, Rest>;
  return rests;
}

HHOOK& WakeHook() {
  static HHOOK hook = nullptr;
  return hook;
}

void RemoveWakeHook() {
  if (WakeHook()) UnhookWindowsHookEx(WakeHook());
  WakeHook() = nullptr;
}

LRESULT WakeResting(int Code, WPARAM WParam, LPARAM LParam) {
  LRESULT result = CallNextHookEx(WakeHook(), Code, WParam, LParam);
  for (auto& t : Timers()) {
    Rest& rest = Rests()[t.get()];
    if (!rest.resting) continue;
    rest = Rest{};
    t->SetEnabled(true);
  }
  RemoveWakeHook();
  return result;
}

// Whether the pointer stood still since the last tick; then the timer rests.
bool RestsAt(TMouseTrackingTimer* timer, const TPoint& cursor) {
  Rest& rest = Rests()[timer];
  if (!rest.hasLast || !(rest.last == cursor)) {
    rest.hasLast = true;
    rest.last = cursor;
    return false;
  }
  rest.resting = true;
  timer->SetEnabled(false);
  if (!WakeHook()) WakeHook() = SetWindowsHookEx(WH_MOUSE_LL, &WakeResting, nullptr, 0);
  return true;
}

}  // namespace

// TimeOut does the work; a handler is what makes a timer run.
TMouseTrackingTimer::TMouseTrackingTimer() : TcxTimer(nullptr) {
  SetInterval(10);
  SetOnTimer(TNotifyEvent(this, &TMouseTrackingTimer::Tick));
}

void TMouseTrackingTimer::TimeOut() {
  const TPoint cursor = QueryCursorPos();
  bool inside;
  if (auto* hitTest = dynamic_cast<IcxMouseTrackingHitTest*>(Caller))
    inside = Control && Control->HandleAllocated() && hitTest->PtInCaller(Control->ScreenToClient(cursor));
  else
    inside = cxRectPtIn(Bounds, cursor);
  if (inside) {
    RestsAt(this, cursor);
    return;
  }
  // The control and the caller may end the tracking from what they do on
  // leaving: the timer leaves the list first and is freed once all is told.
  std::unique_ptr<TMouseTrackingTimer> self;
  auto it = std::find_if(Timers().begin(), Timers().end(), [this](const auto& t) { return t.get() == this; });
  if (it != Timers().end()) {
    self = std::move(*it);
    Timers().erase(it);
    Rests().erase(this);
  }
  if (Control && Control->HandleAllocated() && !cxRectPtIn(Control->ClientRect(), Control->ScreenToClient(cursor)))
    Control->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(Control));
  Caller->MouseLeave();
}

void BeginMouseTracking(TWinControl* AControl, const TRect& R, IcxMouseTrackingCaller* ACaller) {
  if (!ACaller || IsMouseTracked(ACaller)) return;
  auto timer = std::make_unique<TMouseTrackingTimer>();
  timer->Control = AControl;
  timer->Bounds = AControl && AControl->HandleAllocated() ? TranslateWindowRect(AControl->Handle(), nullptr, R) : R;
  timer->Caller = ACaller;
  Timers().push_back(std::move(timer));
}

void EndMouseTracking(IcxMouseTrackingCaller* ACaller) {
  auto it = Find(ACaller);
  if (it == Timers().end()) return;
  std::unique_ptr<TMouseTrackingTimer> timer = std::move(*it);
  Timers().erase(it);
  Rests().erase(timer.get());
}

bool IsMouseTracked(IcxMouseTrackingCaller* ACaller) { return Find(ACaller) != Timers().end(); }
Integer MouseTrackingCount() { return static_cast<Integer>(Timers().size()); }

// Timers still tracking at program end are freed here rather than reported
// as an error, since nothing can act on such a report during shut-down.
void FinalizeMouseTracking() {
  Timers().clear();
  Rests().clear();
  RemoveWakeHook();
}
