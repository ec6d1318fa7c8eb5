/*
 * Tests for the Windows message layer: posting, sending, peeking and waiting on a thread's queue,
 * hooks, timers on a fake and a real clock, sends between threads, and registered message names.
 * Every test uses the Messages fixture, which creates a popup window w. Taken() returns the
 * entries that the fixture's window procedure logged as "name message" and clears them, so each
 * check sees only what the test caused. Pump dispatches what is queued, and Answers() sets what
 * that procedure returns for a window name and message. Several tests swap w's procedure through
 * SetWindowLongPtr and keep the previous one in a static, because a captureless lambda has no
 * other way to chain to it.
 */
#include "platform/win/Messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/rtl/Clock.h"
#include "platform/rtl/SyncObjs.h"
#include "tests/platform/win/WinFixture.h"
#include "tests/support/ThreadState.h"

using namespace win;
using wintest::WinTest;
using Lines = std::vector<std::string>;

namespace {

// Waits (up to ten seconds) until this thread's queue holds what the flags
// name, without handling anything.
void WaitForQueueStatus(UINT flags) {
  // The ten-second deadline keeps a queue that never fills from hanging the test forever.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The high word of GetQueueStatus names the kinds of message present now. The loop ends once a
  // wanted kind is waiting or the deadline passes, and yielding hands the CPU to the thread that
  // is filling the queue.
  while (!(HIWORD(GetQueueStatus(flags)) & flags) && std::chrono::steady_clock::now() < until)
    std::this_thread::yield();
}

// Fixture giving each test one top-level window and an empty log.
class Messages : public WinTest {
 protected:
  HWND w = nullptr;
  void SetUp() override {
    WinTest::SetUp();
    w = Make("w", WS_POPUP, 0, 0, 10, 10);
    // Drains whatever creating w logged, so the first Taken() in a test holds only that test's
    // messages.
    Taken();
  }
};

// A send reaches the procedure before it returns, even with two posts queued ahead of it. The
// posts wait for Pump and come out in posting order.
TEST_F(Messages, SendIsHandledAtOncePostWhenDispatched) {
  PostMessage(w, WM_USER + 1, 0, 0);
  PostMessage(w, WM_USER + 2, 0, 0);
  SendMessage(w, WM_USER + 3, 0, 0);
  EXPECT_EQ(Taken(), (Lines{"w WM_USER+3"}));
  Pump();
  EXPECT_EQ(Taken(), (Lines{"w WM_USER+1", "w WM_USER+2"}));
  // Posting to no window, or to a window that is gone, fails.
  HWND gone = Make("gone", WS_POPUP, 0, 0, 1, 1);
  DestroyWindow(gone);
  EXPECT_FALSE(PostMessage(gone, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  // A send to a destroyed window runs no procedure and yields 0.
  EXPECT_EQ(SendMessage(gone, WM_USER, 0, 0), 0);
  // Messages whose lParam points at the sender's memory are never queued.
  EXPECT_FALSE(PostMessage(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x")));
}

// Peeking with a one-message range and a window filter skips non-matching messages without
// disturbing their order.
TEST_F(Messages, PeekRemovesOnlyTheMatchingPrivateMessage) {
  HWND other = Make("other", WS_POPUP, 0, 0, 10, 10);
  HWND kid = Make("kid", WS_CHILD, 0, 0, 5, 5, w);
  const UINT kPrivate = WM_USER + 5;
  PostMessage(w, kPrivate, 1, 0);
  PostMessage(w, WM_USER + 6, 0, 0);
  PostMessage(w, kPrivate, 2, 0);
  PostMessage(other, kPrivate, 3, 0);
  PostMessage(kid, WM_USER + 7, 0, 0);
  PostThreadMessage(GetCurrentThreadId(), WM_USER + 8, 0, 0);

  MSG m;
  // PM_NOREMOVE leaves the first match, wParam 1, at the head, so the following PM_REMOVE takes
  // that same message.
  EXPECT_TRUE(PeekMessage(&m, w, kPrivate, kPrivate, PM_NOREMOVE));
  EXPECT_EQ(m.wParam, 1u);
  EXPECT_TRUE(PeekMessage(&m, w, kPrivate, kPrivate, PM_REMOVE | PM_NOYIELD));
  EXPECT_EQ(m.wParam, 1u);
  EXPECT_TRUE(PeekMessage(&m, w, kPrivate, kPrivate, PM_NOREMOVE));
  EXPECT_EQ(m.wParam, 2u);
  // A child's filter does not see its parent's messages, although a parent's filter does see its
  // child's.
  EXPECT_FALSE(PeekMessage(&m, kid, kPrivate, kPrivate, PM_NOREMOVE));
  // A window filter takes the window's children; (HWND)-1 only thread messages.
  EXPECT_TRUE(PeekMessage(&m, w, WM_USER + 7, WM_USER + 7, PM_NOREMOVE));
  EXPECT_EQ(m.hwnd, kid);
  // The thread message is found even though window messages were posted ahead of it.
  EXPECT_TRUE(PeekMessage(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 8);
  EXPECT_EQ(m.hwnd, nullptr);

  std::vector<std::pair<HWND, UINT>> rest;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) rest.emplace_back(m.hwnd, m.message);
  // Worked trace: of the six posts, w kPrivate 1 and the thread message were removed above. The
  // rest stay in posting order: w +6, w kPrivate 2, other kPrivate 3, kid +7.
  EXPECT_EQ(rest, (std::vector<std::pair<HWND, UINT>>{
                      {w, WM_USER + 6}, {w, kPrivate}, {other, kPrivate}, {kid, WM_USER + 7}}));
  // For a handle that names no window, PeekMessage reports nothing, while GetMessage returns -1,
  // which is distinct from the FALSE it gives for WM_QUIT.
  EXPECT_FALSE(PeekMessage(&m, reinterpret_cast<HWND>(0x7777), 0, 0, PM_REMOVE));
  EXPECT_EQ(GetMessage(&m, reinterpret_cast<HWND>(0x7777), 0, 0), -1);
}

// WM_QUIT is held back until the posted messages are gone, even when it was posted first.
TEST_F(Messages, QuitComesAfterThePostedMessages) {
  PostQuitMessage(3);
  PostMessage(w, WM_USER + 1, 0, 0);
  MSG m;
  EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), TRUE);
  EXPECT_EQ(m.message, WM_USER + 1);
  // FALSE ends a GetMessage loop, and wParam carries the code given to PostQuitMessage.
  EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), FALSE);
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

// The fake clock starts at 5000 ms, so the time of a message can be checked exactly.
TEST_F(Messages, TimeAndPositionOfTheLastMessage) {
  TFakeClockScope clock(5000);
  PostMessage(w, WM_USER, 0, 0);
  clock.Advance(20);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  // The time is when the message was posted (5000), not when it was taken (5020).
  EXPECT_EQ(m.time, 5000u);
  EXPECT_EQ(GetMessageTime(), 5000);
  // The packed position has x in the low word and y in the high word, both truncated to 16 bits.
  EXPECT_EQ(GetMessagePos(), static_cast<DWORD>(MAKELPARAM(static_cast<WORD>(m.pt.x), static_cast<WORD>(m.pt.y))));
}

// Hooks -----------------------------------------------------------------------

std::vector<std::string> hookLog;
// The GET_MESSAGE hooks pass their own handles to CallNextHookEx, so the handles live at namespace
// scope, where the hook procedures can read them once they are set.
HHOOK older = nullptr;
HHOOK newer = nullptr;

// Logs user messages as their offset from WM_USER, so WM_USER+2 is logged as "call 2".
LRESULT CallWndHook(int code, WPARAM wParam, LPARAM lParam) {
  auto* cwp = reinterpret_cast<CWPSTRUCT*>(lParam);
  if (cwp->message >= WM_USER) hookLog.push_back("call " + std::to_string(cwp->message - WM_USER));
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT OlderGetHook(int code, WPARAM wParam, LPARAM lParam) {
  auto* m = reinterpret_cast<MSG*>(lParam);
  if (m->message >= WM_USER) hookLog.push_back("older " + std::to_string(m->message - WM_USER));
  return CallNextHookEx(older, code, wParam, lParam);
}

// Installed after OlderGetHook, so it runs first and any change it makes is what OlderGetHook and
// the window procedure see.
LRESULT NewerGetHook(int code, WPARAM wParam, LPARAM lParam) {
  auto* m = reinterpret_cast<MSG*>(lParam);
  // Only on removal: a peek still shows WM_USER+1, while the removed message is dispatched as
  // WM_USER+9.
  if (m->message == WM_USER + 1 && wParam == PM_REMOVE) m->message = WM_USER + 9;  // hooks may change it
  if (m->message >= WM_USER) hookLog.push_back("newer " + std::to_string(m->message - WM_USER));
  return CallNextHookEx(newer, code, wParam, lParam);
}

// HC_NOREMOVE marks a call made for a peek. Returning nonzero for a button press discards that
// message.
LRESULT MouseHook(int code, WPARAM wParam, LPARAM lParam) {
  auto* mh = reinterpret_cast<MOUSEHOOKSTRUCT*>(lParam);
  hookLog.push_back("mouse " + std::to_string(wParam) + (code == HC_NOREMOVE ? " peek" : ""));
  if (wParam == WM_LBUTTONDOWN) return 1;  // eaten
  (void)mh;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(Messages, HooksSeeMessagesOnTheirWay) {
  hookLog.clear();
  HHOOK call = SetWindowsHookEx(WH_CALLWNDPROC, CallWndHook, nullptr, GetCurrentThreadId());
  older = SetWindowsHookEx(WH_GETMESSAGE, OlderGetHook, nullptr, 0);
  newer = SetWindowsHookEx(WH_GETMESSAGE, NewerGetHook, nullptr, 0);
  HHOOK mouse = SetWindowsHookEx(WH_MOUSE, MouseHook, nullptr, 0);
  ASSERT_TRUE(call && older && newer && mouse);

  // A sent message goes through WH_CALLWNDPROC only, and a posted one goes through WH_GETMESSAGE
  // only.
  SendMessage(w, WM_USER + 2, 0, 0);  // sent: WH_CALLWNDPROC only
  PostMessage(w, WM_USER + 1, 0, 0);  // posted: WH_GETMESSAGE, newest hook first
  MSG m;
  PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
  Pump();
  // Trace: the send logs "call 2". The peek runs both GET_MESSAGE hooks on +1, newest first. Pump
  // removes the message, which newer rewrites to +9 before logging, and older then sees +9 too.
  EXPECT_EQ(hookLog, (Lines{"call 2", "newer 1", "older 1", "newer 9", "older 9"}));
  EXPECT_EQ(Taken(), (Lines{"w WM_USER+2", "w WM_USER+9"}));

  hookLog.clear();
  PostMessage(w, WM_LBUTTONDOWN, 0, 0);
  PostMessage(w, WM_MOUSEMOVE, 0, 0);
  EXPECT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
  // The mouse hook ate the button press during a peek, so the move is now at the head.
  EXPECT_EQ(m.message, WM_MOUSEMOVE);  // the button went with the hook, even from a peek
  EXPECT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  // 513 and 512 are WM_LBUTTONDOWN and WM_MOUSEMOVE. The peek runs the hook on both, and the
  // removal runs it once more on the move, without the peek marker.
  EXPECT_EQ(hookLog, (Lines{"mouse 513 peek", "mouse 512 peek", "mouse 512"}));

  for (HHOOK h : {call, older, newer, mouse}) EXPECT_TRUE(UnhookWindowsHookEx(h));
  // A handle that has already been removed cannot be unhooked twice.
  EXPECT_FALSE(UnhookWindowsHookEx(call));
  hookLog.clear();
  SendMessage(w, WM_USER + 2, 0, 0);
  PostMessage(w, WM_USER + 1, 0, 0);
  Pump();
  EXPECT_TRUE(hookLog.empty());
  // A hook kind this layer does not accept is refused, and the error code says why.
  EXPECT_EQ(SetWindowsHookEx(2, MouseHook, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HOOK_FILTER);
}

// Timers ------------------------------------------------------------------------

std::vector<UINT_PTR> callbackLog;
// Logs the ids of timers delivered through the callback rather than through the window procedure.
void TimerCallback(HWND, UINT msg, UINT_PTR id, DWORD) {
  if (msg == WM_TIMER) callbackLog.push_back(id);
}

TEST_F(Messages, TimersRunOnTheFakeClock) {
  TFakeClockScope clock;
  HWND v = Make("v", WS_POPUP, 0, 0, 10, 10);
  EXPECT_EQ(SetTimer(w, 1, 100, nullptr), 1u);
  EXPECT_EQ(SetTimer(w, 2, 250, nullptr), 2u);
  // Timer ids belong to their window, so w's timer 1 and v's timer 1 are separate timers.
  EXPECT_EQ(SetTimer(v, 1, 0, nullptr), 1u);  // ids are the window's own; 0 ms becomes 10
  MSG m;
  auto timers = [&] {
    std::vector<std::string> out;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      EXPECT_EQ(m.message, WM_TIMER);
      out.push_back(wintest::Names()[m.hwnd] + std::to_string(m.wParam));
    }
    return out;
  };
  EXPECT_TRUE(timers().empty());
  // v's period was raised to 10 ms, so it is the first to fire.
  clock.Advance(10);
  EXPECT_EQ(timers(), (Lines{"v1"}));
  // Many of v's periods pass in these 89 ms, yet only one WM_TIMER is waiting.
  clock.Advance(89);
  EXPECT_EQ(timers(), (Lines{"v1"}));
  // At 100 ms w's timer 1 is due; its timer 2 is not due until 250.
  clock.Advance(1);
  EXPECT_EQ(timers(), (Lines{"w1"}));
  // A long pause gives one WM_TIMER per timer, not one per period.
  KillTimer(v, 1);
  // After the 1000 ms jump, w1 and w2 each give a single WM_TIMER.
  clock.Advance(1000);
  PostMessage(w, WM_USER, 0, 0);
  PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);
  EXPECT_EQ(m.message, WM_USER);  // posted messages come before timers
  EXPECT_EQ(timers(), (Lines{"w1", "w2"}));
  // Setting an id again restarts its period.
  clock.Advance(50);
  // Restarted 50 ms into a period: nothing arrives 60 ms later, and w1 comes only when a full 100
  // ms have passed since the restart.
  SetTimer(w, 1, 100, nullptr);
  clock.Advance(60);
  EXPECT_TRUE(timers().empty());
  clock.Advance(40);
  EXPECT_EQ(timers(), (Lines{"w1"}));
  EXPECT_TRUE(KillTimer(w, 1));
  // Killing a timer that is already gone returns FALSE.
  EXPECT_FALSE(KillTimer(w, 1));
  EXPECT_TRUE(KillTimer(w, 2));
  clock.Advance(1000);
  EXPECT_TRUE(timers().empty());
}

TEST_F(Messages, TimerCallbacksAndThreadTimers) {
  TFakeClockScope clock;
  callbackLog.clear();
  // Without a window the id passed in is not used; each call returns a new nonzero id.
  UINT_PTR a = SetTimer(nullptr, 0, 50, TimerCallback);
  UINT_PTR b = SetTimer(nullptr, 0, 50, TimerCallback);
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  // Passing an existing thread-timer id reuses it and restarts it with the 80 ms period.
  EXPECT_EQ(SetTimer(nullptr, a, 80, TimerCallback), a);  // restarts a
  SetTimer(w, 4, 50, TimerCallback);
  // At 50 ms, b and w's timer 4 are due, but a, now at 80 ms, is not.
  clock.Advance(50);
  Pump();
  std::vector<UINT_PTR> expected{b, 4};
  // Both lists are sorted because the order in which the two timers fire is not asserted.
  std::sort(expected.begin(), expected.end());
  std::sort(callbackLog.begin(), callbackLog.end());
  EXPECT_EQ(callbackLog, expected);
  // Timers with a callback go to the callback, and the window procedure sees none of them.
  EXPECT_TRUE(Taken().empty());  // the window procedure saw none of them
  // A WM_TIMER of a timer killed meanwhile calls nobody.
  callbackLog.clear();
  clock.Advance(100);
  MSG m;
  // The WM_TIMER is taken out of the queue before its timer is killed, so the dispatch finds no
  // live timer to call.
  ASSERT_TRUE(PeekMessage(&m, w, WM_TIMER, WM_TIMER, PM_REMOVE));
  KillTimer(w, 4);
  DispatchMessage(&m);
  EXPECT_TRUE(callbackLog.empty());
  KillTimer(nullptr, a);
  KillTimer(nullptr, b);
  // A destroyed window takes its timers along.
  SetTimer(w, 5, 10, nullptr);
  // Destroying w removes timer 5, so no WM_TIMER appears even after 100 ms.
  DestroyWindow(w);
  clock.Advance(100);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Messages, WaitingWakesForATimerOnTheRealClock) {
  SetTimer(w, 9, 30, nullptr);
  auto start = std::chrono::steady_clock::now();
  MSG m;
  // With nothing queued, GetMessage blocks until the 30 ms timer on the real clock is due.
  ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), TRUE);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.wParam, 9u);
  // 25 ms rather than 30 leaves room for the granularity of the clock.
  EXPECT_GE(took, std::chrono::milliseconds(25));
  EXPECT_LT(took, std::chrono::seconds(30));  // a failure bound: the wait woke at all
  KillTimer(w, 9);
}

// Threads --------------------------------------------------------------------------

std::atomic<DWORD> handlerThread{0};

TEST_F(Messages, AWorkerSendIsAnsweredInsideANestedModalLoop) {
  // The fixture procedure answers 1 when w gets 0x7E01.
  wintest::Answers()[{"w", 0x7E01}] = 1;
  // Static, because the captureless lambda that replaces the procedure can only reach statics.
  static bool modalDone;
  modalDone = false;
  // WM_USER+10 runs a modal loop, as a dialog would; WM_USER+11 ends it.
  static WNDPROC previous;
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
      w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_USER + 10) {
          MSG m;
          while (!modalDone && GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
          return 0;
        }
        if (msg == WM_USER + 11) modalDone = true;
        // Records which thread actually runs the handler for the worker's send.
        if (msg == 0x7E01) handlerThread = GetCurrentThreadId();
        return CallWindowProc(previous, h, msg, wp, lp);
      })));
  std::atomic<LRESULT> sent{-1};
  DWORD_PTR answer = 0;
  std::thread worker([&] {
    // The worker's send waits until the main thread, blocked in the modal loop's GetMessage,
    // handles it. Only then does the worker post WM_USER+11, which ends that loop.
    sent = SendMessageTimeout(w, 0x7E01, 5, 0, SMTO_BLOCK, 3000, &answer);
    PostMessage(w, WM_USER + 11, 0, 0);
  });
  SendMessage(w, WM_USER + 10, 0, 0);
  worker.join();
  EXPECT_EQ(sent, TRUE);
  EXPECT_EQ(answer, 1u);
  // The handler ran on w's own thread, inside the nested loop, not on the sending thread.
  EXPECT_EQ(handlerThread, GetCurrentThreadId());
}

TEST_F(Messages, AWorkerSendTimesOutWhileNobodyPumps) {
  std::atomic<LRESULT> sent{-1};
  std::atomic<DWORD> error{0};
  std::thread worker([&] {
    DWORD_PTR answer = 0;
    // Nobody looks at the queue while the worker waits, so the 50 ms time-out must expire.
    sent = SendMessageTimeout(w, WM_USER + 12, 0, 0, SMTO_BLOCK, 50, &answer);
    error = GetLastError();
  });
  worker.join();  // the user-interface thread looks at no message meanwhile
  EXPECT_EQ(sent, 0);
  EXPECT_EQ(error, ERROR_TIMEOUT);
  // The message is still handled, later.
  Pump();
  // The timed-out message stays queued and is handled at the next pump, with its result discarded.
  EXPECT_EQ(Taken(), (Lines{"w WM_USER+12"}));
}

TEST_F(Messages, SentMessagesComeBeforePostedOnesAndNotificationsDoNotWait) {
  PostMessage(w, WM_USER + 1, 0, 0);
  std::thread worker([&] {
    SendNotifyMessage(w, WM_USER + 2, 0, 0);  // returns at once
    PostMessage(w, WM_USER + 3, 0, 0);
  });
  worker.join();
  Pump();
  // WM_USER+2, sent from another thread, is handled before WM_USER+1, which was posted earlier.
  // Posts stay in posting order.
  EXPECT_EQ(Taken(), (Lines{"w WM_USER+2", "w WM_USER+1", "w WM_USER+3"}));
}

TEST_F(Messages, ReplyMessageLetsTheSenderGoEarly) {
  // Statics, because the replacement procedure is a captureless lambda.
  static std::atomic<bool> senderBack;
  static std::atomic<bool> sawInSend;
  static TEvent* senderBackEvent;
  TEvent senderBackNow;
  senderBackEvent = &senderBackNow;
  senderBack = false;
  sawInSend = false;
  static WNDPROC previous;
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
      w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_USER + 13) {
          // Captured here because InSendMessage is only true while a sent message is being
          // handled.
          sawInSend = InSendMessage() != FALSE;
          ReplyMessage(42);
          // The handler can go on only after the worker has its result back, which shows the
          // sender returned while the handler was still running.
          senderBackEvent->WaitFor(5000);  // the sender goes on while the handler still runs
          return 7;  // too late: the sender has 42
        }
        return CallWindowProc(previous, h, msg, wp, lp);
      })));
  std::atomic<LRESULT> result{0};
  std::thread worker([&] {
    result = SendMessage(w, WM_USER + 13, 0, 0);
    senderBack = true;
    senderBackNow.SetEvent();
  });
  MSG m;
  // The main thread must keep looking at its queue for the worker's send to be handled. Each wait
  // wakes on input or after 10 ms.
  while (!senderBack) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
  }
  worker.join();
  EXPECT_EQ(result, 42);
  EXPECT_TRUE(sawInSend);
  // Once the handler has returned, this thread is no longer inside a send.
  EXPECT_FALSE(InSendMessage());
}

// A window on a worker thread that sends back to the user-interface thread
// while that thread waits for its own send to the worker.
LRESULT WorkerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Sends WM_USER+21 to the window passed in lParam and returns that answer plus one.
  if (msg == WM_USER + 20) return SendMessage(reinterpret_cast<HWND>(lParam), WM_USER + 21, 0, 0) + 1;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(Messages, SendsBetweenTwoThreadsDoNotLockUp) {
  WNDCLASSEX wc;
  // The class stays registered for the rest of the process, so a later run of the test finds it
  // and skips registering it again.
  if (!GetClassInfoEx(nullptr, "VxnTestWorker", &wc)) {
    wc.lpfnWndProc = WorkerProc;
    wc.lpszClassName = "VxnTestWorker";
    ASSERT_NE(RegisterClassEx(&wc), 0);
  }
  wintest::Answers()[{"w", WM_USER + 21}] = 100;
  std::atomic<HWND> remote{nullptr};
  std::atomic<DWORD> remoteThread{0};
  TEvent created;
  std::thread worker([&] {
    // Created on the worker thread as a message-only window, so its messages are handled by the
    // worker's loop.
    HWND h = CreateWindowEx(0, "VxnTestWorker", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    remoteThread = GetCurrentThreadId();
    remote = h;
    created.SetEvent();
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
    DestroyWindow(h);
  });
  // wrSignaled means the worker has stored both the window and its thread id.
  ASSERT_EQ(created.WaitFor(10000), wrSignaled);
  EXPECT_EQ(FindWindowEx(HWND_MESSAGE, nullptr, "VxnTestWorker", nullptr), remote.load());
  // Trace: the main thread waits on its send of +20. The worker's handler sends +21 back to w,
  // which the main thread handles while it waits, and the fixture answers 100. The worker then
  // returns 101.
  EXPECT_EQ(SendMessage(remote, WM_USER + 20, 0, reinterpret_cast<LPARAM>(w)), 101);
  EXPECT_EQ(Taken(), (Lines{"w WM_USER+21"}));
  // WM_QUIT makes the worker's GetMessage return 0, so its loop ends and it destroys its window.
  EXPECT_TRUE(PostThreadMessage(remoteThread, WM_QUIT, 0, 0));
  worker.join();
  EXPECT_FALSE(IsWindow(remote));
}

TEST_F(Messages, AThreadThatEndsLetsItsSendersGo) {
  TEvent created;
  std::atomic<HWND> remote{nullptr};
  std::thread owner([&] {
    remote = CreateWindowEx(0, wintest::kClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    created.SetEvent();
    // Never answers: ends with the window alive once the send waits in its queue.
    WaitForQueueStatus(QS_SENDMESSAGE);
  });
  ASSERT_EQ(created.WaitFor(10000), wrSignaled);
  DWORD_PTR answer = 0;
  // The owner thread ends without answering, and the send fails with 0 at that point rather than
  // waiting out the 10 s.
  EXPECT_EQ(SendMessageTimeout(remote, WM_USER, 0, 0, SMTO_NORMAL, 10000, &answer), 0);
  owner.join();
  // The window ended with its thread, so posting to it fails.
  EXPECT_FALSE(PostMessage(remote, WM_USER, 0, 0));
}

TEST_F(Messages, AbortIfHungGivesUpOnAThreadThatStoppedLooking) {
  TFakeClockScope clock;
  MSG m;
  PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);  // the thread looks at its queue now
  clock.Advance(6000);                          // and then not for six seconds
  std::atomic<LRESULT> sent{-1};
  std::atomic<DWORD> error{0};
  std::thread worker([&] {
    DWORD_PTR answer = 0;
    // The thread last looked at its queue 6000 fake milliseconds ago, so SMTO_ABORTIFHUNG gives up
    // without delivering the message.
    sent = SendMessageTimeout(w, WM_USER + 14, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, 3000, &answer);
    error = GetLastError();
  });
  worker.join();
  EXPECT_EQ(sent, 0);
  EXPECT_EQ(error, ERROR_TIMEOUT);
  Pump();
  EXPECT_TRUE(Taken().empty());  // a hung thread is not even asked
}

TEST_F(Messages, WaitMessageReturnsWhenSomethingArrives) {
  // The poster uses this id to wait until this thread is blocked, so the post lands during the
  // wait instead of before it.
  const pid_t waiter = CurrentThreadId();
  std::thread poster([&] {
    WaitUntilAsleep(waiter);
    PostMessage(w, WM_USER + 15, 0, 0);
  });
  EXPECT_TRUE(WaitMessage());
  poster.join();
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 15);
}

TEST_F(Messages, AHandlerThatThrowsStillLetsTheSenderGo) {
  static WNDPROC previous;
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
      w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        // Thrown on w's thread while it handles the worker's send.
        if (msg == WM_USER + 16) throw std::runtime_error("handler failed");
        return CallWindowProc(previous, h, msg, wp, lp);
      })));
  std::atomic<LRESULT> sent{-1};
  std::thread worker([&] {
    DWORD_PTR answer = 0;
    sent = SendMessageTimeout(w, WM_USER + 16, 0, 0, SMTO_BLOCK, 10000, &answer);
  });
  MSG m;
  bool thrown = false;
  // Keeps pumping until the worker has its result. The exception comes out of the call that
  // handled the message, so it is caught inside the loop.
  while (sent.load() == -1) {
    try {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);
    } catch (const std::runtime_error&) {
      thrown = true;
    }
  }
  worker.join();
  EXPECT_TRUE(thrown);  // the exception reaches the thread that handled the message
  EXPECT_EQ(sent, 0);   // and the sender hears of a failure instead of waiting
}

TEST_F(Messages, NoTimeOutIfNotHungWaitsForABusyThread) {
  wintest::Answers()[{"w", WM_USER + 17}] = 5;
  MSG m;
  // The thread looks at its queue now, so it is not counted as hung.
  PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
  std::atomic<LRESULT> sent{-1};
  DWORD_PTR answer = 0;
  // SMTO_NOTIMEOUTIFNOTHUNG ignores the 20 ms limit for as long as the target thread is not hung.
  std::thread worker([&] { sent = SendMessageTimeout(w, WM_USER + 17, 0, 0, SMTO_NOTIMEOUTIFNOTHUNG, 20, &answer); });
  // The worker's send must already be queued before the plain send is made.
  WaitForQueueStatus(QS_SENDMESSAGE);
  // Busy, but not hung, until a plain send with the same time-out, sent
  // later, has given up.
  LRESULT plain = -1;
  std::thread([&] {
    DWORD_PTR ignored = 0;
    // The plain send has the same 20 ms time-out and no such flag, so it fails. Yet the first send
    // is still waiting.
    plain = SendMessageTimeout(w, WM_USER + 18, 0, 0, SMTO_NORMAL, 20, &ignored);
  }).join();
  EXPECT_EQ(plain, 0);
  while (sent.load() == -1) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  worker.join();
  // The waits in the loop above are the only queue activity, and they let the first send be
  // handled and answered with 5.
  EXPECT_EQ(sent, TRUE);
  EXPECT_EQ(answer, 5u);
}

TEST_F(Messages, MsgWaitReturnsForEventsInputAndTime) {
  // b is an automatic event, and its wait consumes the signal.
  TEvent a, b(false);
  TEvent* events[] = {&a, &b};
  const pid_t waiter = CurrentThreadId();
  std::thread setter([&] {
    WaitUntilAsleep(waiter);
    b.SetEvent();
  });
  // Index 1 in the array is b, the event that was set.
  EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, 5000, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
  setter.join();
  EXPECT_FALSE(b.IsSignaled());  // an automatic event is taken by the wait
  EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, 20, QS_ALLINPUT), WAIT_TIMEOUT);

  std::thread poster([&] {
    WaitUntilAsleep(waiter);
    PostMessage(w, WM_USER, 0, 0);
  });
  // With two events, waking for input is reported as WAIT_OBJECT_0 + 2, one past the last event.
  EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, 5000, QS_POSTMESSAGE), WAIT_OBJECT_0 + 2);
  poster.join();
  // Input counts once: after a look at the queue it is no longer new, unless
  // the caller asks for input that is there at all.
  MSG m;
  PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
  // The post was already seen by the peek, so it no longer counts as new input.
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT), WAIT_TIMEOUT);
  // MWMO_INPUTAVAILABLE counts input that is present at all, not only input that is new.
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, MWMO_INPUTAVAILABLE), WAIT_OBJECT_0);
  a.SetEvent();
  // a is not automatic: it stays set after the earlier waits, and index 0 wins at once.
  EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0);
  EXPECT_EQ(GetQueueStatus(QS_POSTMESSAGE) >> 16, QS_POSTMESSAGE);
  // Waiting for all events together with input is refused with WAIT_FAILED.
  EXPECT_EQ(MsgWaitForMultipleObjects(2, events, TRUE, 0, QS_ALLINPUT), WAIT_FAILED);
}

TEST_F(Messages, RegisteredMessagesShareNumbersByName) {
  // Registered numbers start at 0xC000, and names are compared without regard to case.
  UINT a = RegisterWindowMessage("VxnTrigger");
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage("vxntrigger"), a);
  EXPECT_NE(RegisterWindowMessage("VxnOther"), a);
  // An empty name gets 0 rather than a registered number.
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

}  // namespace
