/*
 * Provides per-thread Windows-style message queues built on an eventfd and poll, with posting,
 * cross-thread sending and replies, filtered retrieval, hooks and timers. Each thread gets a
 * ThreadQueue on first use. The queue is registered by thread id and retired when the thread
 * exits, which releases every sender still waiting on it. One global mutex guards the fields other
 * threads touch, while timers and the receiving stack belong to the owning thread alone. Senders
 * queue a SentMessage on the target and block in WaitLoop, which keeps running sends addressed to
 * the waiting thread. PeekCore looks at posted messages, then the quit flag, then input and paint
 * from the layers above, then due timers.
 */
#include "platform/win/Messages.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "platform/rtl/Clock.h"
#include "platform/win/Display.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Windows.h"
#include "platform/win/WindowsPrivate.h"
#include "platform/rtl/SystemCalls.h"

namespace win {
namespace wnd {

// A send in flight, shared by sender and receiver. Reply fills result, failed and replied under
// QueueLock, and only the first reply counts.
struct SentMessage {
  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool replied = false;
  bool failed = false;  // the window or its thread went away first
  std::shared_ptr<ThreadQueue> sender;  // null for notifications and after a time-out
};

// A SetTimer entry in the owner's list. due is an absolute GetTickCount64 value, moved forward by
// elapse each time its WM_TIMER is removed.
struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC proc = nullptr;
  UInt64 due = 0;
  bool signalled = false;  // counted as new input once per period
};

// A hook installed on one thread's queue. handle is a made-up value from nextHook and is also the
// key in HookTable.
struct Hook {
  HHOOK handle = nullptr;
  int id = 0;
  HOOKPROC proc = nullptr;
};

struct ThreadQueue {
  DWORD threadId = 0;
  sys::FileDescriptor wakeFd;
  // Guarded by QueueLock().
  std::deque<MSG> posted;
  // Sends waiting to be run on this thread, in arrival order; notifications are here too, with a
  // null sender.
  std::deque<std::shared_ptr<SentMessage>> incoming;
  std::vector<std::shared_ptr<Hook>> hooks;  // newest first
  UINT changed = 0;                          // QS_* bits new since the thread last looked
  bool quit = false;
  int quitCode = 0;
  // Cleared by Retire. PostTo and both send functions refuse a queue that is no longer alive.
  bool alive = true;
  bool sleeping = false;  // in poll; posters must write wakeFd
  // Tick of the last time the thread checked its queue; Hung compares it against kHungAfter.
  UInt64 lastLook = 0;
  // The owning thread alone.
  std::vector<Timer> timers;
  // Stack of sends being handled right now, innermost last. ReplyMessage answers the back entry.
  std::vector<std::shared_ptr<SentMessage>> receiving;
  // The last message retrieved, read by GetMessageTime and GetMessagePos.
  MSG last;
  // Next id tried for timers without a window; wraps from 0x7FFF back to 1.
  UINT_PTR nextThreadTimer = 1;
};

}  // namespace wnd

using namespace wnd;

namespace {

// All bits set; means no deadline and no timer due, so the poll blocks without a time-out.
constexpr UInt64 kForever = ~UInt64{0};
// Milliseconds without a look (while not polling) after which a thread counts as hung for the
// SMTO_ABORTIFHUNG and SMTO_NOTIMEOUTIFNOTHUNG checks.
constexpr UInt64 kHungAfter = 5000;
constexpr int kFakeClockSlice = 5;  // ms between looks at a clock that tests move

// Allocated once and never destroyed, so QueueHolder destructors that run late during exit can
// still take the lock.
std::mutex& QueueLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

// Thread id to queue. Weak pointers keep the map from extending a queue's life past its thread's
// QueueHolder.
std::unordered_map<DWORD, std::weak_ptr<ThreadQueue>>& Registry() {
  static auto* registry = new std::unordered_map<DWORD, std::weak_ptr<ThreadQueue>>;
  return *registry;
}

// The queue a hook handle was installed on, held weakly so unhooking still works after that thread
// is gone.
struct HookRecord {
  std::weak_ptr<ThreadQueue> queue;
};

std::unordered_map<uintptr_t, HookRecord>& HookTable() {
  static auto* table = new std::unordered_map<uintptr_t, HookRecord>;
  return *table;
}
// Source of hook handles, stepped by 4 under QueueLock; it starts above zero, so no handle is
// null.
uintptr_t nextHook = 0x20000;

// Lock held.
void Wake(ThreadQueue& q) {
  // Only a thread parked in poll needs the eventfd written. sleeping is set and cleared under the
  // same lock the poster holds, so an awake thread sees the change on its next look.
  if (!q.sleeping || !q.wakeFd.Valid()) return;
  uint64_t one = 1;
  sys::Write(q.wakeFd.Get(), &one, sizeof one);
}

// A second reply, for example from Answer's destructor after ReplyMessage already answered,
// changes nothing. The sender is woken only while it still waits, that is, while sender is
// non-null.
void Reply(const std::shared_ptr<SentMessage>& sm, LRESULT result, bool failed) {
  std::lock_guard<std::mutex> g(QueueLock());
  if (sm->replied) return;
  sm->result = result;
  sm->failed = failed;
  sm->replied = true;
  if (sm->sender) Wake(*sm->sender);
}

// The thread's queue dies with the thread: whoever still waits on it is let go.
void Retire(const std::shared_ptr<ThreadQueue>& q) {
  // Pending sends are moved out under the lock and answered after it is released, because Reply
  // takes QueueLock itself and std::mutex is not recursive.
  std::deque<std::shared_ptr<SentMessage>> pending;
  {
    std::lock_guard<std::mutex> g(QueueLock());
    q->alive = false;
    pending.swap(q->incoming);
    q->posted.clear();
    q->hooks.clear();
    auto it = Registry().find(q->threadId);
    // The entry is erased only when it still names this queue, so a later queue registered under
    // the same id survives.
    if (it != Registry().end() && it->second.lock() == q) Registry().erase(it);
  }
  for (auto& sm : pending) Reply(sm, 0, true);
}

// Thread-local owner of the thread's queue; its destructor at thread exit retires the queue.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    if (queue) Retire(queue);
  }
};

thread_local QueueHolder holder;

// When another clock is installed, WaitLoop polls in short slices so that moving that clock is
// noticed.
bool ClockIsReal() { return dynamic_cast<TSystemClock*>(&CurrentClock()) != nullptr; }

// Both bounds zero means no filter. min greater than max wraps around: with min 0x400 and max
// 0x10, 0x500 and 0x5 match but 0x100 does not.
bool InRange(UINT msg, UINT min, UINT max) {
  if (min == 0 && max == 0) return true;
  if (min <= max) return msg >= min && msg <= max;
  return msg >= min || msg <= max;
}

// A null filter matches everything. -1 matches only messages without a window. Any other handle
// matches that window or one of its children.
bool MatchesWindow(HWND filter, HWND hwnd) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return hwnd == nullptr;
  return hwnd == filter || IsChild(filter, hwnd);
}

// Client-area mouse messages plus the nonclient mouse range.
bool IsMouseMessage(UINT msg) {
  return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK);
}

// Messages whose lParam points into the sender's memory: they can only be
// sent and waited for, never left in a queue.
bool CarriesPointer(UINT msg) {
  switch (msg) {
    case WM_CREATE:
    case WM_NCCREATE:
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETMINMAXINFO:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_NCCALCSIZE:
    case WM_STYLECHANGING:
    case WM_STYLECHANGED:
      return true;
    default:
      return false;
  }
}

// Copies the matching hooks under the lock, keeping newest first, so the hook procs run without
// it.
std::vector<std::shared_ptr<Hook>> HooksOf(ThreadQueue& q, int id) {
  std::vector<std::shared_ptr<Hook>> out;
  std::lock_guard<std::mutex> g(QueueLock());
  for (auto& h : q.hooks)
    if (h->id == id) out.push_back(h);
  return out;
}

// Only the newest hook of the id is called; older ones are reached through CallNextHookEx. With no
// hook the result is 0.
LRESULT CallHooks(ThreadQueue& q, int id, int code, WPARAM wParam, LPARAM lParam) {
  auto hooks = HooksOf(q, id);
  if (hooks.empty()) return 0;
  return hooks.front()->proc(code, wParam, lParam);
}

}  // namespace

// True when the calling thread's newest WH_MOUSE_LL hook returned nonzero for this event.
bool wnd::CallLowLevelMouseHooks(UINT message, const MSLLHOOKSTRUCT& event) {
  return CallHooks(*wnd::CurrentQueue(), WH_MOUSE_LL, HC_ACTION, message, reinterpret_cast<LPARAM>(&event)) != 0;
}

namespace {

// What the layers above hold for the calling thread; asked without the lock,
// since they take locks of their own.
UINT PendingStatus() { return LayerExtensions().pendingStatus ? LayerExtensions().pendingStatus() : 0; }

// Lock held. What the queue holds now, as QS_* bits (without PendingStatus).
UINT StatusBits(ThreadQueue& q, UInt64 now) {
  // A pending quit counts as a posted message. A timer counts once it is due, whether or not it
  // was already signalled.
  UINT bits = 0;
  if (!q.posted.empty() || q.quit) bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  if (!q.incoming.empty()) bits |= QS_SENDMESSAGE;
  for (const Timer& t : q.timers)
    if (t.due <= now) bits |= QS_TIMER;
  return bits;
}

// Owner thread. Timers that fell due since the last look count as new input.
UInt64 MarkDueTimers(ThreadQueue& q, UInt64 now) {
  // Returns the earliest due time among timers not yet due, or kForever. A due timer is signalled
  // once and stays so until PeekCore removes its WM_TIMER, so QS_TIMER is added to changed once
  // per period rather than on every look.
  UInt64 next = kForever;
  bool newlyDue = false;
  for (Timer& t : q.timers) {
    if (t.due <= now) {
      // The chained assignment sets both signalled and newlyDue.
      if (!t.signalled) newlyDue = t.signalled = true;
    } else {
      next = std::min(next, t.due);
    }
  }
  if (newlyDue) {
    // The timer scan runs without the lock because timers belong to the owner thread; changed is
    // shared, so it needs the lock.
    std::lock_guard<std::mutex> g(QueueLock());
    q.changed |= QS_TIMER;
  }
  return next;
}

// Runs queued sends one at a time in arrival order, popping each under the lock, so sends that
// arrive meanwhile, even during a handler, are handled in the same loop. A send to a window that
// no longer exists is answered as failed.
void ProcessIncomingSends(ThreadQueue& q) {
  for (;;) {
    std::shared_ptr<SentMessage> sm;
    {
      std::lock_guard<std::mutex> g(QueueLock());
      if (q.incoming.empty()) return;
      sm = q.incoming.front();
      q.incoming.pop_front();
    }
    Window* w = Lookup(sm->hwnd);
    if (!w) {
      Reply(sm, 0, true);
      continue;
    }
    // The sender is let go even when the handler throws; it sees a failed send.
    struct Answer {
      ThreadQueue& q;
      const std::shared_ptr<SentMessage>& sm;
      LRESULT result = 0;
      bool handled = false;
      ~Answer() {
        q.receiving.pop_back();
        Reply(sm, result, !handled);
      }
    };
    // Pushed before the handler runs so that ReplyMessage and InSendMessage inside it see this
    // send.
    q.receiving.push_back(sm);
    Answer answer{q, sm};
    answer.result = CallWithHooks(w, sm->msg, sm->wParam, sm->lParam);
    answer.handled = true;
  }
}

// Negative so they never clash with the event indices, zero and up, that WaitLoop also returns.
enum : int { kWaitDone = -1, kWaitInput = -2, kWaitTimeout = -3 };

// Describes one wait for WaitLoop. events and count name extra descriptors to watch, and deadline
// is an absolute tick.
struct WaitPlan {
  std::function<bool()> done;  // evaluated with the lock held
  UINT wakeMask = 0;
  // When false, only bits in changed (new since the last look) end the wait. When true, anything
  // already queued or pending in the layers above counts too.
  bool inputAvailable = false;
  TEvent* const* events = nullptr;
  DWORD count = 0;
  UInt64 deadline = kForever;
  // Cleared for SMTO_BLOCK, so sends to a blocked sender wait until it returns.
  bool handleSends = true;
};

// The one place where a thread sleeps: on its wake descriptor, the given
// events and the display, until the predicate holds, input of the mask
// arrives, an event is set or the deadline (on the program's clock) passes.
int WaitLoop(ThreadQueue& q, const WaitPlan& plan) {
  // Only the user-interface thread pumps the display and polls its descriptor.
  bool pumpDisplay = q.threadId == UserInterfaceThreadId();
  std::vector<pollfd> fds;
  for (;;) {
    if (pumpDisplay) {
      // What the display or a signal brought becomes input and messages
      // before the thread decides to sleep: events a display library keeps
      // queued on its side would not wake the poll below.
      if (LayerExtensions().deliverOutsideNotices) LayerExtensions().deliverOutsideNotices();
      CurrentDisplay().PumpEvents();
    }
    // Sends to this thread are answered before the checks, so a thread waiting on its own send
    // still serves nested sends.
    if (plan.handleSends) ProcessIncomingSends(q);
    UInt64 now = GetTickCount64();
    UInt64 nextDue = (plan.wakeMask & QS_TIMER) ? MarkDueTimers(q, now) : kForever;
    // Asked before QueueLock is taken, as PendingStatus requires.
    UINT pending = plan.inputAvailable ? PendingStatus() : 0;
    int result = 0;
    bool again = false;
    {
      std::lock_guard<std::mutex> g(QueueLock());
      q.lastLook = now;
      // done is checked before input, so a sender whose reply has arrived returns kWaitDone even
      // when input is also waiting.
      if (plan.done && plan.done()) {
        result = kWaitDone;
      } else if (plan.wakeMask) {
        UINT bits = q.changed | (plan.inputAvailable ? StatusBits(q, now) | pending : 0);
        if (bits & plan.wakeMask) result = kWaitInput;
      }
      // A send arrived after the drain above, so the poll must not sleep; the loop comes round and
      // handles it.
      again = plan.handleSends && !q.incoming.empty();
      // Setting sleeping in the same critical section as the checks means a poster that adds
      // afterwards sees sleeping set and writes the eventfd, so the poll returns at once.
      q.sleeping = !result && !again;
    }
    int timeout = -1;
    // With a result already known or sends waiting, the poll still runs with time-out 0 to drain
    // the eventfd and catch events already set.
    if (result || again) {
      timeout = 0;
    } else {
      UInt64 until = std::min(plan.deadline, nextDue);
      // Example: now 1000, deadline 1500, next timer due 1200 gives until 1200 and a timeout of
      // 200 ms. A time already past gives 0, and the cap keeps the value within int.
      if (until != kForever) timeout = static_cast<int>(std::min<UInt64>(until > now ? until - now : 0, 0x7FFFFFFF));
      // With a test clock, a single poll never exceeds 5 ms: -1 becomes 5, 200 becomes 5, and 3
      // stays 3.
      if (!ClockIsReal()) timeout = timeout < 0 ? kFakeClockSlice : std::min(timeout, kFakeClockSlice);
    }
    fds.clear();
    // Index 0 is the wake descriptor, 1 to count are the events, and the display comes last; the
    // revents checks below rely on this order.
    fds.push_back({q.wakeFd.Get(), POLLIN, 0});
    for (DWORD i = 0; i < plan.count; ++i) fds.push_back({plan.events[i]->Handle(), POLLIN, 0});
    int displayFd = pumpDisplay ? CurrentDisplay().EventDescriptor() : -1;
    if (displayFd >= 0) fds.push_back({displayFd, POLLIN, 0});
    const sys::CallResult polled = sys::Poll(fds.data(), fds.size(), timeout);
    {
      std::lock_guard<std::mutex> g(QueueLock());
      // Cleared before OrRaise can throw, so a failed poll does not leave the queue marked
      // sleeping.
      q.sleeping = false;
    }
    const long r = polled.OrRaise();
    if (r > 0 && (fds[0].revents & POLLIN)) {
      uint64_t value;
      // Reading the eventfd resets its counter to zero, so later writes can wake the thread again.
      sys::Read(q.wakeFd.Get(), &value, sizeof value);
    }
    for (DWORD i = 0; r > 0 && i < plan.count; ++i)
      if ((fds[i + 1].revents & POLLIN) && plan.events[i]->TryConsume()) return static_cast<int>(i);
    if (displayFd >= 0 && r > 0 && (fds.back().revents & POLLIN)) CurrentDisplay().PumpEvents();
    // Events found by the poll take precedence over a done or input result found before it.
    if (result) return result;
    // Uses a fresh tick. done is checked again under the lock, so a reply that arrived at the last
    // moment is not reported as a time-out.
    if (plan.deadline != kForever && GetTickCount64() >= plan.deadline) {
      std::lock_guard<std::mutex> g(QueueLock());
      return plan.done && plan.done() ? kWaitDone : kWaitTimeout;
    }
  }
}

// A thread asleep in poll is never hung. Example: lastLook 10000 and now 15001 is hung; now 15000
// is not.
bool Hung(ThreadQueue& q, UInt64 now) {
  std::lock_guard<std::mutex> g(QueueLock());
  return !q.sleeping && now > q.lastLook + kHungAfter;
}

// Null, -1, or a handle that Lookup still finds.
bool ValidFilter(HWND filter) { return !filter || filter == reinterpret_cast<HWND>(-1) || Lookup(filter); }

// One look at the queue in Windows' order; false when nothing passes the
// filter.
bool PeekCore(ThreadQueue& q, MSG* out, HWND filter, UINT min, UINT max, UINT flags) {
  bool remove = (flags & PM_REMOVE) != 0;
  // The user-interface thread pumps the display first so the layers above hold fresh input.
  if (q.threadId == UserInterfaceThreadId()) {
    if (LayerExtensions().deliverOutsideNotices) LayerExtensions().deliverOutsideNotices();
    CurrentDisplay().PumpEvents();
  }
  // Sends are run here and never returned as messages.
  ProcessIncomingSends(q);
  UInt64 now = GetTickCount64();
  MSG msg;
  for (;;) {
    bool found = false;
    {
      std::lock_guard<std::mutex> g(QueueLock());
      // Looking clears changed, so a later wait without inputAvailable sleeps until something new
      // arrives even if unmatched messages remain.
      q.changed = 0;
      q.lastLook = now;
      // Takes the first match in posting order.
      for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!InRange(it->message, min, max) || !MatchesWindow(filter, it->hwnd)) continue;
        msg = *it;
        if (remove) q.posted.erase(it);
        found = true;
        break;
      }
    }
    if (!found) break;
    if (IsMouseMessage(msg.message)) {
      MOUSEHOOKSTRUCT mh;
      mh.pt = msg.pt;
      mh.hwnd = msg.hwnd;
      // Client mouse messages report HTCLIENT; nonclient ones carry their hit-test code in wParam.
      mh.wHitTestCode = msg.message >= WM_MOUSEFIRST ? static_cast<UINT>(HTCLIENT) : static_cast<UINT>(msg.wParam);
      if (CallHooks(q, WH_MOUSE, remove ? HC_ACTION : HC_NOREMOVE, msg.message, reinterpret_cast<LPARAM>(&mh))) {
        // Thrown away by the hook, also when the caller only peeked.
        if (!remove) {
          std::lock_guard<std::mutex> g(QueueLock());
          // A peeked message is still queued. It is found again by comparing every field, since
          // the iterator from the first scan is not valid once the lock was dropped.
          for (auto it = q.posted.begin(); it != q.posted.end(); ++it)
            if (it->hwnd == msg.hwnd && it->message == msg.message && it->wParam == msg.wParam &&
                it->lParam == msg.lParam && it->time == msg.time) {
              q.posted.erase(it);
              break;
            }
        }
        // Goes back to look for the next matching posted message.
        continue;
      }
    }
    // The hook gets a pointer to msg, so whatever it changes is what the caller receives.
    CallHooks(q, WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(&msg));
    q.last = msg;
    *out = msg;
    return true;
  }
  {
    std::unique_lock<std::mutex> g(QueueLock());
    // WM_QUIT comes only after every matching posted message and only when the range includes it;
    // the window filter does not apply to it.
    if (q.quit && InRange(WM_QUIT, min, max)) {
      msg = MSG{};
      msg.message = WM_QUIT;
      msg.wParam = static_cast<WPARAM>(q.quitCode);
      msg.time = static_cast<DWORD>(now);
      msg.pt = CursorPosition();
      if (remove) q.quit = false;
      // Unlocked before the hook runs, since hook procs may call functions that take QueueLock.
      g.unlock();
      CallHooks(q, WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(&msg));
      q.last = msg;
      *out = msg;
      return true;
    }
  }
  // Input from the layers above, checked after posted messages and quit; a message discarded by a
  // hook makes the loop ask for the next one.
  while (LayerExtensions().nextInputMessage && LayerExtensions().nextInputMessage(filter, min, max, remove, &msg)) {
    if (IsMouseMessage(msg.message)) {
      MOUSEHOOKSTRUCT mh;
      mh.pt = msg.pt;
      mh.hwnd = msg.hwnd;
      mh.wHitTestCode = msg.message >= WM_MOUSEFIRST ? static_cast<UINT>(HTCLIENT) : static_cast<UINT>(msg.wParam);
      if (CallHooks(q, WH_MOUSE, remove ? HC_ACTION : HC_NOREMOVE, msg.message, reinterpret_cast<LPARAM>(&mh))) {
        // Thrown away by the hook, also when the caller only peeked.
        if (!remove) LayerExtensions().nextInputMessage(filter, min, max, true, &msg);
        continue;
      }
    }
    CallHooks(q, WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(&msg));
    q.last = msg;
    *out = msg;
    return true;
  }
  // Paint comes after input and before timers.
  if (LayerExtensions().nextPaintMessage && InRange(WM_PAINT, min, max) &&
      LayerExtensions().nextPaintMessage(filter, min, max, &msg)) {
    CallHooks(q, WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(&msg));
    q.last = msg;
    *out = msg;
    return true;
  }
  if (InRange(WM_TIMER, min, max)) {
    Timer* due = nullptr;
    for (Timer& t : q.timers)
      if (t.due <= now && MatchesWindow(filter, t.hwnd) && (!due || t.due < due->due)) due = &t;
    if (due) {
      msg = MSG{};
      msg.hwnd = due->hwnd;
      msg.message = WM_TIMER;
      msg.wParam = due->id;
      // Carries the TIMERPROC, which DispatchMessage checks against the live timer.
      msg.lParam = reinterpret_cast<LPARAM>(due->proc);
      msg.time = static_cast<DWORD>(now);
      msg.pt = CursorPosition();
      if (remove) {
        // Rescheduled from now, not from the old due time: with elapse 100, due 1000 and removal
        // at 1250, the next due is 1350, and missed periods merge into one WM_TIMER.
        due->due = now + due->elapse;
        due->signalled = false;
      }
      CallHooks(q, WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(&msg));
      q.last = msg;
      *out = msg;
      return true;
    }
  }
  return false;
}

// Time and cursor position are taken at posting time. Fails once the target queue has been
// retired.
BOOL PostTo(const std::shared_ptr<ThreadQueue>& q, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MSG m;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = static_cast<DWORD>(GetTickCount64());
  m.pt = CursorPosition();
  std::lock_guard<std::mutex> g(QueueLock());
  if (!q->alive) return FALSE;
  q->posted.push_back(m);
  q->changed |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  Wake(*q);
  return TRUE;
}

// Thread id 0 or the caller's own id gives the caller's queue, created if needed. Other ids
// resolve only while their thread's queue is registered and still held.
std::shared_ptr<ThreadQueue> QueueOfThread(DWORD threadId) {
  if (threadId == 0 || threadId == GetCurrentThreadId()) return CurrentQueue();
  std::lock_guard<std::mutex> g(QueueLock());
  auto it = Registry().find(threadId);
  return it == Registry().end() ? nullptr : it->second.lock();
}

}  // namespace

// Internals -----------------------------------------------------------------------------

namespace wnd {

// Created on first use in each thread with a non-blocking eventfd, then registered so other
// threads can find it by id.
std::shared_ptr<ThreadQueue> CurrentQueue() {
  if (!holder.queue) {
    auto q = std::make_shared<ThreadQueue>();
    q->threadId = GetCurrentThreadId();
    q->wakeFd = sys::FileDescriptor(static_cast<int>(sys::EventFd(0, EFD_NONBLOCK | EFD_CLOEXEC).OrRaise()));
    q->lastLook = GetTickCount64();
    {
      std::lock_guard<std::mutex> g(QueueLock());
      Registry()[q->threadId] = q;
    }
    holder.queue = q;
  }
  return holder.queue;
}

// The calling thread's wake descriptor; the queue is created if needed.
int QueueWakeDescriptor() { return CurrentQueue()->wakeFd.Get(); }

// Marks bits as new input for the calling thread and wakes it if it is polling.
void NoteNewInput(UINT qsBits) {
  auto q = CurrentQueue();
  std::lock_guard<std::mutex> g(QueueLock());
  q->changed |= qsBits;
  Wake(*q);
}

// Touches only the calling thread's queue. Timers belong to the owner and are erased without the
// lock; posted messages need it.
void ForgetWindowMessages(HWND hwnd) {
  auto q = CurrentQueue();
  q->timers.erase(std::remove_if(q->timers.begin(), q->timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                  q->timers.end());
  std::lock_guard<std::mutex> g(QueueLock());
  q->posted.erase(
      std::remove_if(q->posted.begin(), q->posted.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
      q->posted.end());
}

// The newest WH_CALLWNDPROC hook on the window's queue sees the message first. The window is then
// looked up again, since the hook may have destroyed it; in that case the result is 0. A null proc
// falls back to DefWindowProc.
LRESULT CallWithHooks(Window* w, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = w->handle;
  if (w->queue) {
    auto hooks = HooksOf(*w->queue, WH_CALLWNDPROC);
    if (!hooks.empty()) {
      CWPSTRUCT cwp;
      cwp.lParam = lParam;
      cwp.wParam = wParam;
      cwp.message = msg;
      cwp.hwnd = hwnd;
      hooks.front()->proc(HC_ACTION, 1, reinterpret_cast<LPARAM>(&cwp));
      if (!(w = Lookup(hwnd))) return 0;
    }
  }
  WNDPROC proc = w->proc;
  return proc ? proc(hwnd, msg, wParam, lParam) : DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace wnd

// Posting -------------------------------------------------------------------------------

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A null window posts a thread message to the caller's own queue.
  if (!hwnd) return PostThreadMessage(GetCurrentThreadId(), msg, wParam, lParam);
  // These messages point into the caller's memory, which would be gone by the time the message is
  // read.
  if (CarriesPointer(msg)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (hwnd == HWND_BROADCAST) {
    // Posts to each top-level window; single failures are ignored and TRUE is returned.
    for (Window* t : TopLevelWindows()) PostTo(t->queue, t->handle, msg, wParam, lParam);
    return TRUE;
  }
  auto q = QueueOfWindow(hwnd);
  if (!q) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return PostTo(q, hwnd, msg, wParam, lParam);
}

// Fails with ERROR_INVALID_THREAD_ID when no queue is found, and with ERROR_INVALID_PARAMETER for
// pointer-carrying messages.
BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto q = QueueOfThread(threadId);
  if (!q || CarriesPointer(msg)) {
    SetLastError(q ? ERROR_INVALID_PARAMETER : ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return PostTo(q, nullptr, msg, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  auto q = CurrentQueue();
  std::lock_guard<std::mutex> g(QueueLock());
  // A flag rather than a queued message, so WM_QUIT is returned only after posted messages;
  // calling again overwrites the code.
  q->quit = true;
  q->quitCode = exitCode;
  q->changed |= QS_POSTMESSAGE;
}

// Sending ---------------------------------------------------------------------------------

LRESULT SendMessageTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                           DWORD_PTR* result) {
  DWORD threadId = 0;
  auto target = QueueOfWindow(hwnd, &threadId);
  if (!target) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // On the window's own thread the procedure is called directly, with no queue and no time-out. A
  // vanished window gives result 0 and TRUE.
  if (threadId == GetCurrentThreadId()) {
    Window* w = Lookup(hwnd);
    LRESULT r = w ? CallWithHooks(w, msg, wParam, lParam) : 0;
    if (result) *result = static_cast<DWORD_PTR>(r);
    return TRUE;
  }
  auto me = CurrentQueue();
  auto sm = std::make_shared<SentMessage>();
  sm->hwnd = hwnd;
  sm->msg = msg;
  sm->wParam = wParam;
  sm->lParam = lParam;
  sm->sender = me;
  UInt64 now = GetTickCount64();
  // Checked before queuing, so nothing is left behind for a hung target.
  if ((flags & SMTO_ABORTIFHUNG) && Hung(*target, now)) {
    SetLastError(ERROR_TIMEOUT);
    return 0;
  }
  {
    std::lock_guard<std::mutex> g(QueueLock());
    // The alive check and the push share one critical section with Retire's drain, so a send can
    // never land on a queue that will not answer it.
    if (!target->alive) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    target->incoming.push_back(sm);
    target->changed |= QS_SENDMESSAGE;
    Wake(*target);
  }
  WaitPlan plan;
  // WaitLoop calls this under QueueLock, where replied is written.
  plan.done = [&] { return sm->replied; };
  plan.handleSends = !(flags & SMTO_BLOCK);
  // Absolute deadline: now 1000 and timeout 250 give 1250.
  plan.deadline = timeout == INFINITE ? kForever : now + timeout;
  for (;;) {
    int r = WaitLoop(*me, plan);
    if (r == kWaitDone) break;
    UInt64 at = GetTickCount64();
    // While the target keeps looking at its queue, the deadline moves another timeout ahead of the
    // current tick.
    if ((flags & SMTO_NOTIMEOUTIFNOTHUNG) && !Hung(*target, at)) {
      plan.deadline = at + timeout;
      continue;
    }
    // The message stays queued and is handled later; its answer is dropped.
    std::lock_guard<std::mutex> g(QueueLock());
    // The reply may have landed between the end of the wait and taking the lock.
    if (sm->replied) break;
    sm->sender.reset();
    SetLastError(ERROR_TIMEOUT);
    return 0;
  }
  // Failed means the window was gone, the target thread exited, or the handler threw.
  if (sm->failed) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (result) *result = static_cast<DWORD_PTR>(sm->result);
  return TRUE;
}

// Any failure returns 0, since result starts at 0 and is written only on success.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  SendMessageTimeout(hwnd, msg, wParam, lParam, SMTO_NORMAL, INFINITE, &result);
  return static_cast<LRESULT>(result);
}

// On the window's own thread the message is handled before returning. Otherwise it is queued
// without a sender and the call returns at once.
BOOL SendNotifyMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  DWORD threadId = 0;
  auto target = QueueOfWindow(hwnd, &threadId);
  if (!target) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (threadId == GetCurrentThreadId()) {
    SendMessage(hwnd, msg, wParam, lParam);
    return TRUE;
  }
  // Checked only after the same-thread case, where pointer messages are handled synchronously.
  if (CarriesPointer(msg)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto sm = std::make_shared<SentMessage>();
  sm->hwnd = hwnd;
  sm->msg = msg;
  sm->wParam = wParam;
  sm->lParam = lParam;
  std::lock_guard<std::mutex> g(QueueLock());
  if (!target->alive) return FALSE;
  target->incoming.push_back(sm);
  target->changed |= QS_SENDMESSAGE;
  Wake(*target);
  return TRUE;
}

BOOL InSendMessage() { return CurrentQueue()->receiving.empty() ? FALSE : TRUE; }

// Answers the innermost send early, so its sender can resume while the handler goes on; the reply
// from Answer's destructor is then ignored. FALSE when no send is being handled or it was already
// answered.
BOOL ReplyMessage(LRESULT result) {
  auto q = CurrentQueue();
  if (q->receiving.empty()) return FALSE;
  auto& sm = q->receiving.back();
  {
    std::lock_guard<std::mutex> g(QueueLock());
    if (sm->replied) return FALSE;
  }
  Reply(sm, result, false);
  return TRUE;
}

// Retrieving ---------------------------------------------------------------------------------

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  // -1 for bad arguments, FALSE for WM_QUIT, TRUE for anything else.
  if (!msg || !ValidFilter(hwnd)) {
    SetLastError(msg ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return -1;
  }
  auto q = CurrentQueue();
  WaitPlan plan;
  // Without inputAvailable the wait ends only on input new since PeekCore cleared changed, so
  // unmatched leftovers do not make the loop spin.
  plan.wakeMask = QS_ALLINPUT;
  for (;;) {
    if (PeekCore(*q, msg, hwnd, filterMin, filterMax, PM_REMOVE)) return msg->message == WM_QUIT ? FALSE : TRUE;
    WaitLoop(*q, plan);
  }
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (!msg || !ValidFilter(hwnd)) {
    SetLastError(msg ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return PeekCore(*CurrentQueue(), msg, hwnd, filterMin, filterMax, removeFlags) ? TRUE : FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  // A timer message with a callback goes to that callback only while the same timer, with the same
  // proc, still exists; the window procedure is not called.
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only a timer that still exists gets its callback called.
    auto q = CurrentQueue();
    for (const Timer& t : q->timers)
      if (t.hwnd == msg->hwnd && t.id == msg->wParam && reinterpret_cast<LPARAM>(t.proc) == msg->lParam) {
        TIMERPROC proc = t.proc;
        proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(GetTickCount64()));
        return 0;
      }
    return 0;
  }
  // Thread messages have no window to dispatch to.
  if (!msg->hwnd) return 0;
  Window* w = Lookup(msg->hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Only the owning thread may dispatch to a window.
  if (w->threadId != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  WNDPROC proc = w->proc;
  return proc ? proc(msg->hwnd, msg->message, msg->wParam, msg->lParam)
              : DefWindowProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL WaitMessage() {
  WaitPlan plan;
  plan.wakeMask = QS_ALLINPUT;
  // Returns once anything new arrives after the thread's last look.
  WaitLoop(*CurrentQueue(), plan);
  return TRUE;
}

LONG GetMessageTime() { return static_cast<LONG>(CurrentQueue()->last.time); }

DWORD GetMessagePos() {
  POINT pt = CurrentQueue()->last.pt;
  // Each coordinate is cut to 16 bits: x = -5 becomes 0xFFFB in the low word.
  return static_cast<DWORD>(MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
}

// The high word holds what is queued now; the low word holds what is new since it was last
// cleared. Those new bits are cleared for the flags asked. Example: with flags QS_TIMER and a
// timer just due, both halves carry QS_TIMER, and a second call returns 0 in the low word.
DWORD GetQueueStatus(UINT flags) {
  auto q = CurrentQueue();
  UInt64 now = GetTickCount64();
  MarkDueTimers(*q, now);
  UINT pending = PendingStatus();
  std::lock_guard<std::mutex> g(QueueLock());
  UINT status = (StatusBits(*q, now) | pending) & flags;
  UINT changed = q->changed & flags;
  q->changed &= ~flags;
  return (status << 16) | (changed & 0xFFFF);
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, TEvent* const* events, DWORD milliseconds, DWORD wakeMask,
                                  DWORD flags) {
  if ((flags & MWMO_WAITALL) || (count > 0 && !events)) {
    // Waiting for all events together is not offered.
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  for (DWORD i = 0; i < count; ++i)
    if (!events[i]) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return WAIT_FAILED;
    }
  WaitPlan plan;
  plan.wakeMask = wakeMask;
  plan.inputAvailable = (flags & MWMO_INPUTAVAILABLE) != 0;
  plan.events = events;
  plan.count = count;
  // With 0 ms the deadline is the current tick, so a single poll with time-out 0 runs before
  // WAIT_TIMEOUT is returned.
  plan.deadline = milliseconds == INFINITE ? kForever : GetTickCount64() + milliseconds;
  int r = WaitLoop(*CurrentQueue(), plan);
  // An event index i gives WAIT_OBJECT_0 + i; input gives WAIT_OBJECT_0 + count. With no done
  // predicate, kWaitDone cannot occur.
  if (r >= 0) return WAIT_OBJECT_0 + static_cast<DWORD>(r);
  if (r == kWaitInput) return WAIT_OBJECT_0 + count;
  return WAIT_TIMEOUT;
}

DWORD MsgWaitForMultipleObjects(DWORD count, TEvent* const* events, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask) {
  return MsgWaitForMultipleObjectsEx(count, events, milliseconds, wakeMask, waitAll ? MWMO_WAITALL : 0);
}

UINT RegisterWindowMessage(const char* name) {
  // A null or empty name is rejected; any other name maps to its global atom.
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return GlobalAtom(name);
}

// Hooks -------------------------------------------------------------------------------------

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  // Only these four hook types are accepted.
  if (idHook != WH_CALLWNDPROC && idHook != WH_GETMESSAGE && idHook != WH_MOUSE && idHook != WH_MOUSE_LL) {
    SetLastError(ERROR_INVALID_HOOK_FILTER);
    return nullptr;
  }
  if (!proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Thread id 0 means the caller. A hook placed on another thread's queue runs on that thread when
  // its messages pass.
  auto q = QueueOfThread(threadId);
  if (!q) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto hook = std::make_shared<Hook>();
  hook->id = idHook;
  hook->proc = proc;
  std::lock_guard<std::mutex> g(QueueLock());
  // The handle is issued under the lock, so concurrent calls get distinct handles.
  hook->handle = reinterpret_cast<HHOOK>(nextHook);
  nextHook += 4;
  // Newest first, so CallHooks calls it before older hooks of the same id.
  q->hooks.insert(q->hooks.begin(), hook);
  HookTable()[reinterpret_cast<uintptr_t>(hook->handle)] = HookRecord{q};
  return hook->handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  std::lock_guard<std::mutex> g(QueueLock());
  auto it = HookTable().find(reinterpret_cast<uintptr_t>(hook));
  if (it == HookTable().end()) {
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
  }
  // The table entry is removed even when the hook's thread has already exited.
  if (auto q = it->second.queue.lock())
    q->hooks.erase(std::remove_if(q->hooks.begin(), q->hooks.end(), [&](auto& h) { return h->handle == hook; }),
                   q->hooks.end());
  HookTable().erase(it);
  return TRUE;
}

// Looks up the hook in the caller's queue and calls the next older hook with the same id, outside
// the lock. Returns 0 when the hook is unknown or no older one exists.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  auto q = CurrentQueue();
  std::shared_ptr<Hook> next;
  {
    std::lock_guard<std::mutex> g(QueueLock());
    auto it = std::find_if(q->hooks.begin(), q->hooks.end(), [&](auto& h) { return h->handle == hook; });
    if (it == q->hooks.end()) return 0;
    int id = (*it)->id;
    for (++it; it != q->hooks.end(); ++it)
      if ((*it)->id == id) {
        next = *it;
        break;
      }
  }
  return next ? next->proc(code, wParam, lParam) : 0;
}

// Timers -------------------------------------------------------------------------------------

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  // Window timers are allowed only for windows owned by the calling thread.
  if (hwnd) {
    Window* w = Lookup(hwnd);
    if (!w || w->threadId != GetCurrentThreadId()) {
      SetLastError(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
  }
  elapse = std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  auto q = CurrentQueue();
  UInt64 due = GetTickCount64() + elapse;
  // A thread timer keeps its id when a timer with that id exists; otherwise a fresh id is drawn,
  // skipping ids still in use.
  if (!hwnd) {
    bool exists = id && std::any_of(q->timers.begin(), q->timers.end(),
                                    [&](const Timer& t) { return !t.hwnd && t.id == id; });
    if (!exists) {
      do {
        id = q->nextThreadTimer++;
        if (q->nextThreadTimer > 0x7FFF) q->nextThreadTimer = 1;
      } while (std::any_of(q->timers.begin(), q->timers.end(), [&](const Timer& t) { return !t.hwnd && t.id == id; }));
    }
  }
  // Setting an existing timer again replaces its proc and restarts the period from now.
  for (Timer& t : q->timers)
    if (t.hwnd == hwnd && t.id == id) {
      t.elapse = elapse;
      t.proc = proc;
      t.due = due;
      t.signalled = false;
      // A window timer with id 0 is stored under 0, but 1 is returned so success is nonzero.
      return id ? id : 1;
    }
  Timer t;
  t.hwnd = hwnd;
  t.id = id;
  t.elapse = elapse;
  t.proc = proc;
  t.due = due;
  q->timers.push_back(t);
  return id ? id : 1;
}

// Only the caller's timers are searched. A WM_TIMER already retrieved no longer calls its proc
// once the timer is gone, because DispatchMessage checks for it.
BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto q = CurrentQueue();
  auto it = std::find_if(q->timers.begin(), q->timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == q->timers.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  q->timers.erase(it);
  return TRUE;
}

}  // namespace win
