/*
 * Implements a Windows-style serial port API (CreateFile, ReadFile, WriteFile, WaitCommEvent, comm
 * state, time-outs and status) on top of Linux tty devices. Each open handle is a made-up integer
 * that maps to a SerialDevice in a global table. API calls look the device up with DeviceOf and
 * work under that device's mutex. A per-device service thread, started on first use, polls the
 * descriptor and an eventfd, reads incoming bytes into a bounded queue, pushes a pending write,
 * watches modem lines and error counters, and completes the single pending read, write and wait
 * through OVERLAPPED records and one condition variable. Calls without an OVERLAPPED block until
 * completion; calls with one return FALSE with ERROR_IO_PENDING and are finished through
 * GetOverlappedResult.
 */
#include "platform/win/WinSerial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <linux/serial.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/rtl/Clock.h"
#include "platform/win/Windows.h"
#include "platform/rtl/SystemCalls.h"

namespace win {

namespace {

// The kernel's termios2, for baud rates outside the Bnnn constants. Declared
// here because its header collides with <termios.h>.
struct KernelTermios2 {
  unsigned int c_iflag;
  unsigned int c_oflag;
  unsigned int c_cflag;
  unsigned int c_lflag;
  unsigned char c_line;
  unsigned char c_cc[19];
  unsigned int c_ispeed;
  unsigned int c_ospeed;
};
// These request numbers encode the struct's size through _IOR and _IOW, so they match the kernel's
// TCGETS2 and TCSETS2 only while KernelTermios2 keeps the kernel's exact layout.
constexpr unsigned long kTCGETS2 = _IOR('T', 0x2A, KernelTermios2);
constexpr unsigned long kTCSETS2 = _IOW('T', 0x2B, KernelTermios2);
// Octal masks on c_cflag: kCBAUD covers the speed code, and kBOTHER in that field makes the kernel
// take the speed from c_ispeed and c_ospeed instead of a Bnnn code.
constexpr unsigned int kCBAUD = 0010017;
constexpr unsigned int kBOTHER = 0010000;

using Clock = std::chrono::steady_clock;

// The single WaitCommEvent that may be outstanding. eventMask and overlapped point into the
// caller's memory, and Complete writes through them, so they must outlive the wait.
struct PendingWait {
  DWORD* eventMask = nullptr;
  OVERLAPPED* overlapped = nullptr;
  bool active = false;
};

// The single outstanding ReadFile. Bytes go straight into the caller's buffer as they arrive and
// got counts them. deadline enforces the total time-out, and lastByte drives the interval
// time-out.
struct PendingRead {
  BYTE* buffer = nullptr;
  DWORD wanted = 0;
  DWORD got = 0;
  OVERLAPPED* overlapped = nullptr;
  bool active = false;
  bool hasDeadline = false;
  Clock::time_point deadline;
  Clock::time_point lastByte;
};

// Keeps its own copy of the caller's bytes, so the caller's buffer is no longer read once
// WriteFile returns. done counts the bytes the driver has accepted.
struct PendingWrite {
  std::vector<BYTE> data;
  DWORD done = 0;
  OVERLAPPED* overlapped = nullptr;
  bool active = false;
};

// All state of one open handle. lock guards every mutable field, because both API calls and the
// service thread touch them. completed is notified on each completion, which wakes synchronous
// callers and GetOverlappedResult.
struct SerialDevice {
  sys::FileDescriptor fd;
  // An eventfd that the service thread polls beside fd. Writing to it breaks the thread out of
  // poll, so the thread rebuilds its poll set and time-out from the current state.
  sys::FileDescriptor wakeFd;
  std::string path;

  std::mutex lock;
  std::condition_variable completed;
  std::thread service;
  bool serviceStarted = false;
  bool stopping = false;
  // Set once the line failed or hung up. From then on the thread no longer polls fd, and new waits
  // and writes, and reads that find no bytes, fail with FailDead.
  bool dead = false;

  // Bytes read ahead by the service thread. PumpRead stops filling it at receiveCapacity.
  std::deque<BYTE> received;
  size_t receiveCapacity = 4096;
  DWORD transmitSize = 4096;

  DWORD eventMask = 0;
  // eventsSeen holds only events that were in eventMask when they happened, until a wait takes
  // them. lineErrors collects CE_* bits until ClearCommError returns and clears them.
  DWORD eventsSeen = 0;
  DWORD lineErrors = 0;
  COMMTIMEOUTS timeouts;
  DCB shadow;  // the DCB fields that termios does not keep
  // A pseudo-terminal always reads back 8 bits without parity; it then
  // reports the framing it was given.
  bool framingIgnored = false;

  // Last snapshots of the modem lines and the kernel's interrupt counters. Events are differences
  // from these, so the first successful read only sets the baseline.
  bool modemKnown = false;
  int lastModemLines = 0;
  bool countersKnown = false;
  serial_icounter_struct lastCounters{};

  PendingWait wait;
  PendingRead read;
  PendingWrite write;
  // The system call that made the device unusable, when one did.
  sys::CallResult failure;

  SerialDevice() = default;
  // Not copyable: the service thread works on this object through its address.
  SerialDevice(const SerialDevice&) = delete;
  SerialDevice& operator=(const SerialDevice&) = delete;
  // A device its owner never closed (the program ends with it open) still
  // has its service thread stopped and joined before the thread object goes.
  ~SerialDevice() { StopService(); }

  // Sets stopping and wakes the thread while holding the lock, then joins after releasing it,
  // because the loop must take the lock to see the flag and leave. A second call finds the thread
  // no longer joinable and only writes the eventfd again.
  void StopService() {
    {
      std::lock_guard<std::mutex> guard(lock);
      stopping = true;
      if (wakeFd.Valid()) {
        uint64_t one = 1;
        sys::Write(wakeFd.Get(), &one, sizeof one);
      }
    }
    if (service.joinable()) service.join();
  }
};

std::mutex g_handlesLock;
std::map<intptr_t, std::shared_ptr<SerialDevice>> g_handles;
// Handle values start at 0x5100 and grow by 4 per open. They are never handed out twice and are
// cast to HANDLE and back.
intptr_t g_nextHandle = 0x5100;

std::mutex g_seamLock;
// Replaceable settings, all guarded by g_seamLock: the folders to scan, an open function used
// instead of the system open, and per-path counters of unsent bytes.
std::string g_devFolder = "/dev";
std::string g_sysTtyFolder = "/sys/class/tty";
SerialOpenFunction g_open;
std::map<std::string, SerialUnsentFunction> g_unsent;

// Written bytes the device has not yet put on its line: the driver's
// queue, the byte still in the transmitter where the UART tells, and what
// a stand-in line's seam reports. Caller holds d.lock.
int UnsentOnDevice(SerialDevice& d) {
  int unsent = 0;
  // TIOCOUTQ gives the bytes still in the driver's output queue. A dead device or a failed call
  // counts as none.
  if (d.dead || !sys::Ioctl(d.fd.Get(), TIOCOUTQ, &unsent, "TIOCOUTQ")) unsent = 0;
  if (!d.dead && unsent == 0) {
    // Only a real UART answers; anything else has no transmitter to ask.
    int lineStatus = 0;
    // TEMT clear means the transmitter still holds a byte, which adds one to the count.
    if (sys::Ioctl(d.fd.Get(), TIOCSERGETLSR, &lineStatus, "TIOCSERGETLSR") && !(lineStatus & TIOCSER_TEMT))
      unsent = 1;
  }
  // Taken while the caller holds d.lock, so no code may take a device lock while it holds
  // g_seamLock.
  std::lock_guard<std::mutex> guard(g_seamLock);
  if (auto it = g_unsent.find(d.path); it != g_unsent.end()) unsent += it->second();
  // Clamps to 0 in case the registered counter reports a negative amount.
  return std::max(unsent, 0);
}

// Returns a shared_ptr copy, so the device stays alive for the rest of the call even if
// CloseHandle removes it from the table meanwhile.
std::shared_ptr<SerialDevice> DeviceOf(HANDLE handle) {
  std::lock_guard<std::mutex> guard(g_handlesLock);
  auto it = g_handles.find(reinterpret_cast<intptr_t>(handle));
  if (it == g_handles.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}

// The system call behind this thread's last failure, and the code it was
// reported as.
struct LastFailure {
  DWORD code = ERROR_SUCCESS;
  std::string reason;
};
// Thread-local, so the reason a thread reads back matches the code that thread last set.
thread_local LastFailure t_lastFailure;

// Clears the stored reason, so a failure with no system call behind it never shows the message of
// an earlier one.
BOOL Fail(DWORD error) {
  SetLastError(error);
  t_lastFailure = LastFailure{};
  return FALSE;
}

// A failure that a system call gave: its code goes to GetLastError, its name
// and reason are kept for the message.
BOOL FailCall(const sys::CallResult& call) {
  const DWORD code = ErrorFromErrno(call.Error);
  SetLastError(code);
  t_lastFailure = LastFailure{code, call.Message()};
  return FALSE;
}

// A device the service thread found gone: the call that found it, if any.
BOOL FailDead(const SerialDevice& d, DWORD error = ERROR_GEN_FAILURE) {
  Fail(error);
  if (d.failure.Failed()) t_lastFailure = LastFailure{error, d.failure.Message()};
  return FALSE;
}

// A pseudo-terminal (or a driver without modem lines) answers these.
bool IsRefusedByDevice(int error) {
  return error == ENOTTY || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// A failed write is ignored. An eventfd whose counter is already nonzero still wakes the poll.
void WakeService(SerialDevice& d) {
  if (!d.wakeFd.Valid()) return;
  uint64_t one = 1;
  sys::Write(d.wakeFd.Get(), &one, sizeof one);
}

// Completes an overlapped record: result, bytes, event. Caller holds d.lock.
void Complete(SerialDevice& d, OVERLAPPED* ov, DWORD result, DWORD bytes) {
  if (ov) {
    ov->InternalHigh = bytes;
    ov->Internal = result;
    if (ov->hEvent) ov->hEvent->SetEvent();
  }
  d.completed.notify_all();
}

// Marks the record pending before the operation is registered. Waiters loop while Internal equals
// ERROR_IO_PENDING.
void StartOverlapped(OVERLAPPED* ov) {
  if (!ov) return;
  ov->Internal = ERROR_IO_PENDING;
  ov->InternalHigh = 0;
  if (ov->hEvent) ov->hEvent->ResetEvent();
}

// Blocks a caller that gave no overlapped record until its operation ends.
BOOL FinishSynchronously(SerialDevice& d, std::unique_lock<std::mutex>& guard, OVERLAPPED& ov, DWORD* bytes) {
  // The wait releases d.lock so the service thread can run. ov is the caller's stack record, and
  // the caller returns only after Complete, including the aborted completion from CloseHandle.
  d.completed.wait(guard, [&] { return ov.Internal != ERROR_IO_PENDING; });
  if (bytes) *bytes = static_cast<DWORD>(ov.InternalHigh);
  if (ov.Internal != 0) return FailDead(d, static_cast<DWORD>(ov.Internal));
  return TRUE;
}

// Reading -------------------------------------------------------------------------

bool ReadsAtOnce(const COMMTIMEOUTS& t) {
  return t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == 0 &&
         t.ReadTotalTimeoutConstant == 0;
}

// MAXDWORD interval and multiplier with a finite constant means: wait up to the constant for the
// first byte, then return as soon as any byte is in.
bool ReturnsOnFirstByte(const COMMTIMEOUTS& t) {
  return t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == MAXDWORD &&
         t.ReadTotalTimeoutConstant > 0 && t.ReadTotalTimeoutConstant < MAXDWORD;
}

void MoveReceived(SerialDevice& d, PendingRead& r) {
  // Takes as much of the queue as the read still wants. Example: 10 bytes queued, wanted 8, got 5:
  // take 3, so got becomes 8 and 7 bytes stay queued.
  DWORD take = static_cast<DWORD>(std::min<size_t>(d.received.size(), r.wanted - r.got));
  if (take == 0) return;
  std::copy_n(d.received.begin(), take, r.buffer + r.got);
  d.received.erase(d.received.begin(), d.received.begin() + take);
  r.got += take;
  r.lastByte = Clock::now();
}

// Whether the pending read is done under the time-outs.
bool ReadSatisfied(SerialDevice& d, PendingRead& r) {
  // Moves queued bytes in first, so each rule below judges the latest count. With all time-outs
  // zero, nothing but a full buffer ends the read.
  MoveReceived(d, r);
  if (r.got == r.wanted) return true;
  const COMMTIMEOUTS& t = d.timeouts;
  if (ReadsAtOnce(t)) return true;
  if (ReturnsOnFirstByte(t) && r.got > 0) return true;
  auto now = Clock::now();
  // The total time-out was fixed when the read started, while the rules above and below use the
  // current time-outs.
  if (r.hasDeadline && now >= r.deadline) return true;
  // The interval time-out starts only after the first byte. Example: interval 50 and got 3 with no
  // new byte for 50 ms ends the read with 3 bytes.
  if (t.ReadIntervalTimeout != 0 && t.ReadIntervalTimeout != MAXDWORD && r.got > 0 &&
      now - r.lastByte >= std::chrono::milliseconds(t.ReadIntervalTimeout))
    return true;
  return false;
}

// Service thread -------------------------------------------------------------------

constexpr DWORD kLineEventBits = EV_CTS | EV_DSR | EV_RLSD | EV_RING | EV_RINGTE | EV_BREAK | EV_ERR;

void RecordEvents(SerialDevice& d, DWORD events) {
  // Events outside the mask are dropped, so enabling a bit later never reports earlier changes.
  d.eventsSeen |= events & d.eventMask;
}

// Keeps the first recorded failure. The wait and the write fail at once, the write with its
// partial count. A read that already holds bytes stays active and is left for Settle to end under
// its time-outs.
void MarkDead(SerialDevice& d, sys::CallResult failure = {}) {
  d.dead = true;
  if (failure.Failed() && !d.failure.Failed()) d.failure = std::move(failure);
  if (d.wait.active) {
    d.wait.active = false;
    Complete(d, d.wait.overlapped, ERROR_GEN_FAILURE, 0);
  }
  if (d.read.active && d.read.got == 0) {
    d.read.active = false;
    Complete(d, d.read.overlapped, ERROR_GEN_FAILURE, 0);
  }
  if (d.write.active) {
    d.write.active = false;
    Complete(d, d.write.overlapped, ERROR_GEN_FAILURE, d.write.done);
  }
}

// Either ioctl may fail, for example on a pseudo-terminal. Its part is then skipped and its
// baseline is left unchanged.
void PollLines(SerialDevice& d) {
  int lines = 0;
  if (sys::Ioctl(d.fd.Get(), TIOCMGET, &lines, "TIOCMGET")) {
    if (d.modemKnown) {
      // Example: last CTS|DSR, now DSR only: changed is CTS, which gives EV_CTS. Ring gives
      // EV_RING when it rises and EV_RINGTE when it falls.
      int changed = lines ^ d.lastModemLines;
      DWORD events = 0;
      if (changed & TIOCM_CTS) events |= EV_CTS;
      if (changed & TIOCM_DSR) events |= EV_DSR;
      if (changed & TIOCM_CAR) events |= EV_RLSD;
      if ((changed & TIOCM_RNG) && (lines & TIOCM_RNG)) events |= EV_RING;
      if ((changed & TIOCM_RNG) && !(lines & TIOCM_RNG)) events |= EV_RINGTE;
      RecordEvents(d, events);
    }
    d.modemKnown = true;
    d.lastModemLines = lines;
  }
  serial_icounter_struct counters{};
  if (sys::Ioctl(d.fd.Get(), TIOCGICOUNT, &counters, "TIOCGICOUNT")) {
    if (d.countersKnown) {
      DWORD errors = 0;
      // Any counter that moved since the last snapshot adds its CE_* bit. Several hits of the same
      // kind between samples still add one bit.
      if (counters.buf_overrun != d.lastCounters.buf_overrun) errors |= CE_RXOVER;
      if (counters.overrun != d.lastCounters.overrun) errors |= CE_OVERRUN;
      if (counters.parity != d.lastCounters.parity) errors |= CE_RXPARITY;
      if (counters.frame != d.lastCounters.frame) errors |= CE_FRAME;
      if (counters.brk != d.lastCounters.brk) errors |= CE_BREAK;
      d.lineErrors |= errors;
      DWORD events = 0;
      if (errors & CE_BREAK) events |= EV_BREAK;
      if (errors & (CE_RXOVER | CE_OVERRUN | CE_RXPARITY | CE_FRAME)) events |= EV_ERR;
      RecordEvents(d, events);
    }
    d.countersKnown = true;
    d.lastCounters = counters;
  }
}

// Completes whatever can complete now. Caller holds d.lock.
void Settle(SerialDevice& d) {
  // The read is settled before the wait. The wait receives the masked events and empties
  // eventsSeen, so each event is reported once.
  if (d.read.active && ReadSatisfied(d, d.read)) {
    d.read.active = false;
    Complete(d, d.read.overlapped, 0, d.read.got);
  }
  if (d.wait.active && (d.eventsSeen & d.eventMask)) {
    d.wait.active = false;
    if (d.wait.eventMask) *d.wait.eventMask = d.eventsSeen & d.eventMask;
    d.eventsSeen = 0;
    Complete(d, d.wait.overlapped, 0, 0);
  }
}

// Writes until the driver takes everything or would block. EAGAIN leaves the write active for the
// next POLLOUT. EIO kills the whole device. Any other error ends only this write, with the mapped
// code and the bytes done so far.
void PumpWrite(SerialDevice& d) {
  PendingWrite& w = d.write;
  while (w.active && w.done < w.data.size()) {
    sys::CallResult n = sys::Write(d.fd.Get(), w.data.data() + w.done, w.data.size() - w.done);
    if (n.Value > 0) {
      w.done += static_cast<DWORD>(n.Value);
      continue;
    }
    if (n.Error == EAGAIN) return;
    if (n.Error == EIO) {
      MarkDead(d, std::move(n));
      return;
    }
    w.active = false;
    d.failure = n;
    Complete(d, w.overlapped, ErrorFromErrno(n.Error), w.done);
    return;
  }
  // Reached once all bytes are accepted, which completes the write with the full count.
  if (w.active) {
    w.active = false;
    Complete(d, w.overlapped, 0, w.done);
  }
}

// In raw mode (VMIN 0, VTIME 0) a read without data gives 0 like an end of
// file; only with a hang-up reported by poll does 0 mean the line is gone.
void PumpRead(SerialDevice& d, bool hungUp) {
  BYTE chunk[1024];
  bool arrived = false;
  // Never reads past receiveCapacity. Example: capacity 4096 with 4000 queued gives a room of 96,
  // so the rest stays in the driver until the queue drains.
  while (d.received.size() < d.receiveCapacity) {
    size_t room = std::min(sizeof chunk, d.receiveCapacity - d.received.size());
    sys::CallResult n = sys::Read(d.fd.Get(), chunk, room);
    if (n.Value > 0) {
      d.received.insert(d.received.end(), chunk, chunk + n.Value);
      arrived = true;
      continue;
    }
    if (n.Error == EAGAIN) break;
    if (n.Value == 0 && !hungUp) break;
    // EIO, or 0 after a hang-up: the other side hung up or the adapter is gone.
    MarkDead(d, std::move(n));
    break;
  }
  // One EV_RXCHAR per pump, however many chunks arrived.
  if (arrived) RecordEvents(d, EV_RXCHAR);
}

void ServiceLoop(SerialDevice* dp) {
  SerialDevice& d = *dp;
  // Holds d.lock at all times except inside poll.
  std::unique_lock<std::mutex> guard(d.lock);
  while (!d.stopping) {
    pollfd fds[2];
    // A negative descriptor makes poll skip the entry, so a dead line is no longer watched.
    fds[0].fd = d.dead ? -1 : d.fd.Get();
    fds[0].events = 0;
    // POLLIN is asked only while the queue has room. A full queue thus leaves bytes in the driver
    // instead of spinning.
    if (d.received.size() < d.receiveCapacity) fds[0].events |= POLLIN;
    if (d.write.active) fds[0].events |= POLLOUT;
    fds[0].revents = 0;
    fds[1].fd = d.wakeFd.Get();
    fds[1].events = POLLIN;
    fds[1].revents = 0;

    int timeout = -1;
    if (d.read.active && d.read.hasDeadline) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(d.read.deadline - Clock::now()).count();
      // duration_cast truncates, so 1 ms is added to keep poll from returning just before the
      // deadline. Example: 4.7 ms left gives 4, then 5.
      timeout = static_cast<int>(std::max<long long>(0, left) + 1);
    }
    // While an interval time-out could end a read that has started, the loop wakes at least every
    // 10 ms to check it.
    if (d.read.active && d.timeouts.ReadIntervalTimeout != 0 && d.timeouts.ReadIntervalTimeout != MAXDWORD &&
        d.read.got > 0)
      timeout = timeout < 0 ? 10 : std::min(timeout, 10);
    // Modem lines and error counters have no wake-up of their own on every
    // driver; they are looked at while a wait wants them.
    bool watchLines = !d.dead && d.wait.active && (d.eventMask & kLineEventBits);
    if (watchLines) timeout = timeout < 0 ? 20 : std::min(timeout, 20);

    guard.unlock();
    sys::CallResult ready = sys::Poll(fds, 2, timeout);
    guard.lock();
    // Checked again after relocking, because StopService may have run during the poll.
    if (d.stopping) break;
    if (ready.Failed()) {
      MarkDead(d, std::move(ready));
      continue;
    }
    // Draining the eventfd resets its counter, so the next poll blocks again.
    if (fds[1].revents & POLLIN) {
      uint64_t value;
      sys::Read(d.wakeFd.Get(), &value, sizeof value);
    }
    if (!d.dead && fds[0].fd >= 0) {
      if (fds[0].revents & POLLIN) PumpRead(d, (fds[0].revents & (POLLHUP | POLLERR)) != 0);
      // A hang-up or error with no data pending kills the line here. With data, PumpRead reads
      // first and decides on a zero read.
      if (!d.dead && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) && !(fds[0].revents & POLLIN)) MarkDead(d);
      if (!d.dead && (fds[0].revents & POLLOUT)) PumpWrite(d);
    }
    if (watchLines && !d.dead) PollLines(d);
    // Settles after every round, including rounds ended only by a time-out or a wake-up.
    Settle(d);
  }
}

// Caller holds d.lock. Starts the thread at most once per device, on the first SetupComm,
// SetCommMask, WaitCommEvent, ReadFile, WriteFile or ClearCommError.
void EnsureService(SerialDevice& d) {
  if (d.serviceStarted) return;
  d.serviceStarted = true;
  PollLines(d);  // the baseline against which line changes count
  // The thread receives a raw pointer. CloseHandle and ~SerialDevice join it through StopService
  // before the device can go.
  d.service = std::thread(ServiceLoop, &d);
}

// Names ----------------------------------------------------------------------------

bool HasPrefixNoCase(const std::string& s, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// The number of "COMn" (1 and up), 0 when the name is no such name.
int ComNumberOf(const std::string& name) {
  std::string rest = name;
  if (rest.rfind("\\\\.\\", 0) == 0) rest = rest.substr(4);
  // Accepts "COM" followed by 1 to 5 digits. Example: "\\.\com12" gives 12. "COM0" also yields 0,
  // which callers treat as no COM name.
  if (!HasPrefixNoCase(rest, "COM") || rest.size() == 3 || rest.size() > 8) return 0;
  int n = 0;
  for (size_t i = 3; i < rest.size(); ++i) {
    if (rest[i] < '0' || rest[i] > '9') return 0;
    n = n * 10 + (rest[i] - '0');
  }
  return n;
}

// A family member's number ("ttyUSB10" with prefix "ttyUSB" gives 10), -1 if
// the name is not one.
long FamilyNumber(const std::string& entry, const std::string& prefix) {
  if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) return -1;
  long n = 0;
  for (size_t i = prefix.size(); i < entry.size(); ++i) {
    // Gives up with -1 once the number passes 1000000, so a long run of digits cannot overflow.
    // The bare prefix is rejected by the size check above.
    if (entry[i] < '0' || entry[i] > '9' || n > 1000000) return -1;
    n = n * 10 + (entry[i] - '0');
  }
  return n;
}

// The device VXN_COMn names, empty when the variable is unset or empty.
std::string OverriddenDevice(int n) {
  std::string variable = "VXN_COM" + std::to_string(n);
  const char* overridden = std::getenv(variable.c_str());
  return overridden ? overridden : "";
}

// A /dev/ttyS* entry exists for every possible UART; only those whose type is
// known stand for hardware.
bool HasRealUart(const std::string& sysTtyFolder, const std::string& entry) {
  // Reads the integer in the entry's type file. A missing file, unreadable text or 0 all count as
  // no hardware.
  std::ifstream in(sysTtyFolder + "/" + entry + "/type");
  int type = 0;
  return in && (in >> type) && type != 0;
}

}  // namespace

// Error table ----------------------------------------------------------------------

DWORD ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTTY:
      return ERROR_FILE_NOT_FOUND;
    // A refused flock arrives as EWOULDBLOCK or, after CreateFile's rewrite, EBUSY, and both read
    // as access denied.
    case EBUSY:
    case EWOULDBLOCK:
      return ERROR_ACCESS_DENIED;
    case EIO:
      return ERROR_GEN_FAILURE;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case ECANCELED:
      return ERROR_OPERATION_ABORTED;
    case EINPROGRESS:
      return ERROR_IO_PENDING;
    case EACCES:
    case EPERM:
      return ERROR_SERIAL_PERMISSION;
    default:
      return ERROR_GEN_FAILURE;
  }
}

std::string LastSerialFailureReason(DWORD error) {
  // Gives the reason only when error is the code this thread's last failure recorded. Otherwise it
  // returns an empty string.
  return t_lastFailure.code == error ? t_lastFailure.reason : std::string();
}

namespace {

// Devices their owners never closed are closed when the program ends, before
// the handle table goes: pending operations end as aborted and each service
// thread is joined, where a thread object destroyed while running would
// abort the program.
struct CloseLeftOpen {
  ~CloseLeftOpen() {
    std::vector<intptr_t> open;
    {
      std::lock_guard<std::mutex> guard(g_handlesLock);
      // Handle values are copied out first, because CloseHandle itself takes g_handlesLock.
      for (const auto& [value, device] : g_handles) open.push_back(value);
    }
    for (intptr_t value : open) CloseHandle(reinterpret_cast<HANDLE>(value));
  }
} g_closeLeftOpen;

}  // namespace

bool DeviceExistsDespite(DWORD error) {
  // Failures where the path exists but could not be opened: busy or not permitted.
  return error == ERROR_ACCESS_DENIED || error == ERROR_SERIAL_PERMISSION;
}

void SetSerialDeviceFolders(const std::string& devFolder, const std::string& sysTtyFolder) {
  std::lock_guard<std::mutex> guard(g_seamLock);
  // An empty argument restores the default folder.
  g_devFolder = devFolder.empty() ? "/dev" : devFolder;
  g_sysTtyFolder = sysTtyFolder.empty() ? "/sys/class/tty" : sysTtyFolder;
}

void SetSerialOpenFunction(SerialOpenFunction open) {
  std::lock_guard<std::mutex> guard(g_seamLock);
  g_open = std::move(open);
}

void SetSerialUnsentFunction(const std::string& path, SerialUnsentFunction unsent) {
  std::lock_guard<std::mutex> guard(g_seamLock);
  // An empty function removes the path's counter.
  if (unsent)
    g_unsent[path] = std::move(unsent);
  else
    g_unsent.erase(path);
}

// Lists ttyUSB*, then ttyACM*, then the ttyS* entries backed by a real UART. Each family is sorted
// by number, so ttyUSB2 comes before ttyUSB10. COMn is then the nth entry of this list.
std::vector<std::string> PresentSerialDevices() {
  std::string devFolder, sysFolder;
  {
    std::lock_guard<std::mutex> guard(g_seamLock);
    devFolder = g_devFolder;
    sysFolder = g_sysTtyFolder;
  }
  std::vector<std::pair<long, std::string>> families[3];
  const char* prefixes[3] = {"ttyUSB", "ttyACM", "ttyS"};
  std::vector<std::string> entries;
  // A missing or unreadable folder leaves entries empty, and the result is then empty.
  sys::ListFolder(devFolder, entries);  // no folder, no devices
  for (const std::string& entry : entries)
    for (int f = 0; f < 3; ++f) {
      long n = FamilyNumber(entry, prefixes[f]);
      if (n < 0) continue;
      if (f == 2 && !HasRealUart(sysFolder, entry)) continue;
      families[f].emplace_back(n, entry);
    }
  std::vector<std::string> result;
  for (auto& family : families) {
    std::sort(family.begin(), family.end());
    for (auto& [n, entry] : family) result.push_back(devFolder + "/" + entry);
  }
  return result;
}

std::string SerialDevicePath(const std::string& name) {
  // Names already under /dev/ are used unchanged. Other names must be COM names, or the result is
  // empty.
  if (name.rfind("/dev/", 0) == 0) return name;
  int n = ComNumberOf(name);
  if (n <= 0) return "";
  if (std::string overridden = OverriddenDevice(n); !overridden.empty()) return overridden;
  return ComDevicePath(n, PresentSerialDevices());
}

std::string ComDevicePath(int n, const std::vector<std::string>& present) {
  if (n <= 0) return "";
  if (std::string overridden = OverriddenDevice(n); !overridden.empty()) return overridden;
  // Example: present {ttyUSB0, ttyACM0}: n=2 gives ttyACM0, and n=3 gives "" (no such device).
  if (static_cast<size_t>(n) > present.size()) return "";
  return present[n - 1];
}

// Opening and closing ------------------------------------------------------------

HANDLE CreateFile(const char* fileName, DWORD desiredAccess, DWORD shareMode, SECURITY_ATTRIBUTES* security,
                  DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile) {
  (void)desiredAccess;
  (void)security;
  (void)flagsAndAttributes;
  (void)templateFile;
  // Fail also forgets the reason of an earlier failure with the same code.
  if (!fileName || shareMode != 0 || creationDisposition != OPEN_EXISTING) {
    Fail(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // Unknown names and COM numbers beyond the present devices both end as file-not-found.
  std::string path = SerialDevicePath(fileName);
  if (path.empty()) {
    Fail(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  SerialOpenFunction openFunction;
  {
    std::lock_guard<std::mutex> guard(g_seamLock);
    openFunction = g_open;
  }
  // O_NONBLOCK keeps the service thread's reads and writes from blocking. O_NOCTTY keeps the port
  // from becoming the process's controlling terminal.
  int flags = O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  sys::CallResult opened;
  sys::FileDescriptor fd;
  if (openFunction) {
    int given = openFunction(path.c_str(), flags);
    // The replacement open reports failure through errno. If it left errno at 0, EIO is used, so
    // the failure still maps to a code.
    opened = sys::CallResult{given, given < 0 ? (errno != 0 ? errno : EIO) : 0, "open " + path};
    if (given < 0) opened.Value = -1;
    fd = sys::FileDescriptor(given);
  } else {
    fd = sys::OpenOwned(path, flags, 0, opened);
  }
  auto refuse = [](sys::CallResult failed) {
    FailCall(failed);
    return INVALID_HANDLE_VALUE;
  };
  if (opened.Failed()) return refuse(std::move(opened));
  termios probe{};
  if (sys::CallResult r = sys::GetAttributes(fd.Get(), probe); r.Failed()) {
    r.Error = ENOTTY;  // not a terminal, whatever the driver said
    return refuse(std::move(r));
  }
  // Another program of ours holds it (flock), or any program set TIOCEXCL.
  if (sys::CallResult r = sys::Lock(fd.Get(), LOCK_EX | LOCK_NB); r.Failed()) {
    if (r.Error == EWOULDBLOCK) r.Error = EBUSY;
    return refuse(std::move(r));
  }
  // Exclusive mode makes later opens by other programs fail. A device that refuses the request is
  // still accepted.
  if (sys::CallResult r = sys::Ioctl(fd.Get(), TIOCEXCL, nullptr, "TIOCEXCL"); r.Failed() && !IsRefusedByDevice(r.Error))
    return refuse(std::move(r));

  auto device = std::make_shared<SerialDevice>();
  device->path = path;
  sys::CallResult wake = sys::EventFd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake.Failed()) {
    // Releases exclusive mode again before giving up.
    sys::Ioctl(fd.Get(), TIOCNXCL, nullptr, "TIOCNXCL");
    return refuse(std::move(wake));
  }
  device->wakeFd = sys::FileDescriptor(static_cast<int>(wake.Value));
  device->fd = std::move(fd);
  // The handle lock covers both taking the number and inserting, so concurrent opens never share a
  // value.
  std::lock_guard<std::mutex> guard(g_handlesLock);
  intptr_t value = g_nextHandle;
  g_nextHandle += 4;
  g_handles.emplace(value, device);
  SetLastError(ERROR_SUCCESS);
  return reinterpret_cast<HANDLE>(value);
}

BOOL CloseHandle(HANDLE handle) {
  std::shared_ptr<SerialDevice> device;
  {
    std::lock_guard<std::mutex> guard(g_handlesLock);
    // Removing the entry first means no new call can find the device. Calls already running keep
    // it alive through their shared_ptr.
    auto it = g_handles.find(reinterpret_cast<intptr_t>(handle));
    if (it == g_handles.end()) return Fail(ERROR_INVALID_HANDLE);
    device = it->second;
    g_handles.erase(it);
  }
  SerialDevice& d = *device;
  // The thread is stopped before pending operations are aborted, so it cannot complete them at the
  // same time.
  d.StopService();
  {
    std::lock_guard<std::mutex> guard(d.lock);
    if (d.wait.active) Complete(d, d.wait.overlapped, ERROR_OPERATION_ABORTED, 0);
    // An aborted read or write still reports the bytes it had already moved.
    if (d.read.active) Complete(d, d.read.overlapped, ERROR_OPERATION_ABORTED, d.read.got);
    if (d.write.active) Complete(d, d.write.overlapped, ERROR_OPERATION_ABORTED, d.write.done);
    d.wait.active = d.read.active = d.write.active = false;
  }
  sys::Ioctl(d.fd.Get(), TIOCNXCL, nullptr, "TIOCNXCL");
  d.fd.Close();
  d.wakeFd.Close();
  return TRUE;
}

// Line settings ---------------------------------------------------------------------

namespace {

struct BaudCode {
  DWORD baud;
  speed_t code;
};
constexpr BaudCode kBauds[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},         {150, B150},
    {200, B200},       {300, B300},       {600, B600},       {1200, B1200},       {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},     {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800},   {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

// Prefers the termios2 output speed, which also covers rates outside the table. Otherwise it looks
// the Bnnn code up in kBauds, and returns 0 when neither is known.
DWORD BaudOf(int fd, const termios& t) {
  KernelTermios2 t2{};
  if (sys::Ioctl(fd, kTCGETS2, &t2, "TCGETS2") && t2.c_ospeed != 0) return t2.c_ospeed;
  speed_t code = cfgetospeed(&t);
  for (const BaudCode& b : kBauds)
    if (b.code == code) return b.baud;
  return 0;
}

void ApplyModemLine(int fd, int line, bool on) {
  // A pseudo-terminal has no modem lines; refusing to set them is no error.
  sys::Ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line, on ? "TIOCMBIS" : "TIOCMBIC");
}

}  // namespace

BOOL GetCommState(HANDLE handle, DCB* dcb) {
  auto device = DeviceOf(handle);
  if (!device) return FALSE;
  if (!dcb) return Fail(ERROR_INVALID_PARAMETER);
  SerialDevice& d = *device;
  std::lock_guard<std::mutex> guard(d.lock);
  termios t{};
  if (sys::CallResult got = sys::GetAttributes(d.fd.Get(), t); got.Failed()) return FailCall(got);
  // Starts from the last DCB that was set, so fields termios cannot hold come back unchanged. The
  // driver's values then overwrite the rest.
  DCB r = d.shadow;
  r.DCBlength = sizeof(DCB);
  r.BaudRate = BaudOf(d.fd.Get(), t);
  switch (t.c_cflag & CSIZE) {
    case CS5: r.ByteSize = 5; break;
    case CS6: r.ByteSize = 6; break;
    case CS7: r.ByteSize = 7; break;
    default: r.ByteSize = 8; break;
  }
  if (!(t.c_cflag & PARENB))
    r.Parity = NOPARITY;
  else if (t.c_cflag & CMSPAR)
    r.Parity = (t.c_cflag & PARODD) ? MARKPARITY : SPACEPARITY;
  else
    r.Parity = (t.c_cflag & PARODD) ? ODDPARITY : EVENPARITY;
  r.fParity = (t.c_cflag & PARENB) ? 1 : 0;
  // When the driver altered the framing, as a pseudo-terminal does, reports the framing that was
  // asked for instead.
  if (d.framingIgnored) {
    r.ByteSize = d.shadow.ByteSize;
    r.Parity = d.shadow.Parity;
    r.fParity = d.shadow.Parity != NOPARITY;
  }
  if (t.c_cflag & CSTOPB)
    r.StopBits = r.ByteSize == 5 ? ONE5STOPBITS : TWOSTOPBITS;
  else
    r.StopBits = ONESTOPBIT;
  r.fOutxCtsFlow = (t.c_cflag & CRTSCTS) ? 1 : 0;
  // Without CRTSCTS, fRtsControl keeps its value from the shadow DCB.
  if (t.c_cflag & CRTSCTS) r.fRtsControl = RTS_CONTROL_HANDSHAKE;
  r.fOutX = (t.c_iflag & IXON) ? 1 : 0;
  r.fInX = (t.c_iflag & IXOFF) ? 1 : 0;
  r.XonChar = static_cast<char>(t.c_cc[VSTART]);
  r.XoffChar = static_cast<char>(t.c_cc[VSTOP]);
  *dcb = r;
  return TRUE;
}

BOOL SetCommState(HANDLE handle, const DCB* dcb) {
  auto device = DeviceOf(handle);
  if (!device) return FALSE;
  // 1.5 stop bits are valid only with 5 data bits, and 2 stop bits never with 5. This keeps the
  // CSTOPB mapping reversible.
  if (!dcb || dcb->BaudRate == 0 || dcb->ByteSize < 5 || dcb->ByteSize > 8 || dcb->Parity > SPACEPARITY ||
      dcb->StopBits > TWOSTOPBITS || (dcb->StopBits == ONE5STOPBITS && dcb->ByteSize != 5) ||
      (dcb->StopBits == TWOSTOPBITS && dcb->ByteSize == 5))
    return Fail(ERROR_INVALID_PARAMETER);
  SerialDevice& d = *device;
  std::lock_guard<std::mutex> guard(d.lock);
  termios t{};
  if (sys::CallResult got = sys::GetAttributes(d.fd.Get(), t); got.Failed()) return FailCall(got);
  // Raw mode with VMIN and VTIME 0 below makes each read return at once, which the service thread
  // relies on.
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
  // ByteSize was checked to lie in 5..8, so the index is 0..3.
  t.c_cflag |= sizes[dcb->ByteSize - 5];
  switch (dcb->Parity) {
    case ODDPARITY: t.c_cflag |= PARENB | PARODD; break;
    case EVENPARITY: t.c_cflag |= PARENB; break;
    // CMSPAR makes parity sticky: with PARODD the bit is always 1 (mark), without it always 0
    // (space).
    case MARKPARITY: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case SPACEPARITY: t.c_cflag |= PARENB | CMSPAR; break;
    default: break;
  }
  if (dcb->Parity != NOPARITY) t.c_iflag |= INPCK;
  if (dcb->StopBits != ONESTOPBIT) t.c_cflag |= CSTOPB;
  if (dcb->fOutxCtsFlow || dcb->fRtsControl == RTS_CONTROL_HANDSHAKE) t.c_cflag |= CRTSCTS;
  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  if (dcb->fOutX) t.c_iflag |= IXON;
  if (dcb->fInX) t.c_iflag |= IXOFF;
  t.c_cc[VSTART] = static_cast<cc_t>(dcb->XonChar);
  t.c_cc[VSTOP] = static_cast<cc_t>(dcb->XoffChar);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  bool standard = false;
  // A standard rate sets both directions through its Bnnn code. Otherwise the speed fields keep
  // whatever the device had.
  for (const BaudCode& b : kBauds)
    if (b.baud == dcb->BaudRate) {
      cfsetispeed(&t, b.code);
      cfsetospeed(&t, b.code);
      standard = true;
    }
  if (sys::CallResult set = sys::SetAttributes(d.fd.Get(), TCSANOW, t); set.Failed()) return FailCall(set);
  // A rate outside the table, for example 250000, is set through termios2 with BOTHER after the
  // other attributes are applied.
  if (!standard) {
    KernelTermios2 t2{};
    if (sys::CallResult got = sys::Ioctl(d.fd.Get(), kTCGETS2, &t2, "TCGETS2"); got.Failed()) return FailCall(got);
    t2.c_cflag = (t2.c_cflag & ~kCBAUD) | kBOTHER;
    t2.c_cflag &= ~(kCBAUD << 16);  // input speed follows the output speed
    t2.c_cflag |= kBOTHER << 16;
    t2.c_ispeed = t2.c_ospeed = dcb->BaudRate;
    if (sys::CallResult set = sys::Ioctl(d.fd.Get(), kTCSETS2, &t2, "TCSETS2"); set.Failed()) return FailCall(set);
  }
  // The shadow is replaced only after every setting succeeded.
  d.shadow = *dcb;
  termios applied{};
  // Reads the settings back. If size or parity differ from what was asked, the driver ignored
  // them, and GetCommState will then report the shadow values.
  if (sys::GetAttributes(d.fd.Get(), applied))
    d.framingIgnored = (applied.c_cflag & (CSIZE | PARENB | PARODD | CMSPAR)) !=
                       (t.c_cflag & (CSIZE | PARENB | PARODD | CMSPAR));
  // Only the plain enable and disable modes drive DTR, and RTS below. Other modes leave the line
  // as it is.
  if (dcb->fDtrControl == DTR_CONTROL_ENABLE || dcb->fDtrControl == DTR_CONTROL_DISABLE)
    ApplyModemLine(d.fd.Get(), TIOCM_DTR, dcb->fDtrControl == DTR_CONTROL_ENABLE);
  if (dcb->fRtsControl == RTS_CONTROL_ENABLE || dcb->fRtsControl == RTS_CONTROL_DISABLE)
    ApplyModemLine(d.fd.Get(), TIOCM_RTS, dcb->fRtsControl == RTS_CONTROL_ENABLE);
  return TRUE;
}

BOOL GetCommTimeouts(HANDLE handle, COMMTIMEOUTS* timeouts) {
  auto device = DeviceOf(handle);
  if (!device) return FALSE;
  if (!timeouts) return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> guard(device->lock);
  *timeouts = device->timeouts;
  return TRUE;
}

BOOL SetCommTimeouts(HANDLE handle, const COMMTIMEOUTS* timeouts) {
  auto device = DeviceOf(handle);
  if (!device) return FALSE;
  if (!timeouts) return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> guard(device->lock);
  // Reads that start later use all the new values. A pending read keeps its total deadline, but
  // the interval and first-byte rules apply at once.
  device->timeouts = *timeouts;
  return TRUE;
}

BOOL SetupComm(HANDLE handle, DWORD inQueue, DWORD outQueue) {
  auto device = DeviceOf(handle);
  if (!device) return FALSE;
  std::lock_guard<std::mutex> guard(device->lock);
  // Keeps a floor of 64 bytes. Example: inQueue 0 gives 64. Lowering the capacity drops no queued
  // bytes; reading just pauses until the queue drains below it.
  device->receiveCapacity = std::max<DWORD>(inQueue, 64);
  device->transmitSize = outQueue;
  EnsureService(*device);
  // The thread is woken so it re-evaluates POLLIN against the new capacity.
  WakeService(*device);
  return TRUE;
}

// Events ---------------------------------------------------------------------------

BOOL SetCommMask(HANDLE handle, DWORD mask) {
  auto device = DeviceOf(handle);
  if (!device) return FALSE;
  SerialDevice& d = *device;
  std::lock_guard<std::mutex> guard(d.lock);
  // A new mask discards events already seen, and a pending wait ends successfully with an event
  // mask of 0.
  d.eventMask = mask;
  d.eventsSeen = 0;
  if (d.wait.active) {
    d.wait.active = false;
    if (d.wait.eventMask) *d.wait.eventMask = 0;
    Complete(d, d.wait.overlapped, 0, 0);
  }
  EnsureService(d);
  WakeService(d);
  return TRUE;
}

BOOL GetCommMask(HANDLE handle, DWORD* mask) {
  auto device = DeviceOf(handle);
  if (!device) return FALSE;
  if (!mask) return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> guard(device->lock);
  *mask = device->eventMask;
  return TRUE;
}

BOOL WaitCommEvent(HANDLE handle, DWORD* eventMask, OVERLAPPED* overlapped) {
  auto device = DeviceOf(handle);
  if (!device) return FALSE;
  SerialDevice& d = *device;
  std::unique_lock<std::mutex> guard(d.lock);
  // Only one wait may be outstanding per device.
  if (d.wait.active) return Fail(ERROR_INVALID_PARAMETER);
  EnsureService(d);
  if (d.dead) return FailDead(d);
  OVERLAPPED local;
  OVERLAPPED* ov = overlapped ? overlapped : &local;
  StartOverlapped(ov);
  // Events recorded before this call complete the wait at once, without the thread.
  if (d.eventsSeen & d.eventMask) {
    if (eventMask) *eventMask = d.eventsSeen & d.eventMask;
    d.eventsSeen = 0;
    Complete(d, ov, 0, 0);
    return TRUE;
  }
  d.wait = PendingWait{eventMask, ov, true};
  WakeService(d);
  if (!overlapped) return FinishSynchronously(d, guard, local, nullptr);
  // With an OVERLAPPED, FALSE with ERROR_IO_PENDING means the wait is registered.
  // GetOverlappedResult then finishes it.
  return Fail(ERROR_IO_PENDING);
}

// Input and output -------------------------------------------------------------------

BOOL ReadFile(HANDLE handle, void* buffer, DWORD count, DWORD* bytesRead, OVERLAPPED* overlapped) {
  auto device = DeviceOf(handle);
  if (!device) return FALSE;
  SerialDevice& d = *device;
  std::unique_lock<std::mutex> guard(d.lock);
  if (bytesRead) *bytesRead = 0;
  // Only one read may be outstanding per device.
  if (d.read.active || (!buffer && count > 0)) return Fail(ERROR_INVALID_PARAMETER);
  EnsureService(d);
  OVERLAPPED local;
  OVERLAPPED* ov = overlapped ? overlapped : &local;
  StartOverlapped(ov);
  PendingRead r;
  r.buffer = static_cast<BYTE*>(buffer);
  r.wanted = count;
  r.overlapped = ov;
  r.lastByte = Clock::now();
  const COMMTIMEOUTS& t = d.timeouts;
  DWORD total = 0;
  // Example: multiplier 10, constant 100, count 20 gives a total of 300 ms. A total of 0 means no
  // deadline.
  if (ReturnsOnFirstByte(t))
    total = t.ReadTotalTimeoutConstant;
  else if (!ReadsAtOnce(t))
    total = t.ReadTotalTimeoutMultiplier * count + t.ReadTotalTimeoutConstant;
  r.hasDeadline = total != 0;
  r.deadline = r.lastByte + std::chrono::milliseconds(total);
  // Mended: the read takes what the line holds as well as what the service
  // thread has moved, so that it gets every byte the status counts; the
  // queue is emptied into the read and filled from the line in turn.
  while (!d.dead) {
    MoveReceived(d, r);
    const size_t queued = d.received.size();
    if (r.got == r.wanted) break;
    PumpRead(d, false);
    // Stops when a pump brought nothing new, so the loop ends on an empty line instead of
    // spinning.
    if (d.received.size() == queued) break;
  }
  // A dead line that still delivered bytes ends the read successfully with them.
  if (ReadSatisfied(d, r) || (d.dead && r.got > 0)) {
    if (bytesRead) *bytesRead = r.got;
    Complete(d, ov, 0, r.got);
    return TRUE;
  }
  if (d.dead) {
    Complete(d, ov, ERROR_GEN_FAILURE, 0);
    return FailDead(d);
  }
  r.active = true;
  d.read = r;
  WakeService(d);
  // With an OVERLAPPED and data still missing, the read stays registered for the service thread to
  // complete.
  if (!overlapped) return FinishSynchronously(d, guard, local, bytesRead);
  return Fail(ERROR_IO_PENDING);
}

BOOL WriteFile(HANDLE handle, const void* buffer, DWORD count, DWORD* bytesWritten, OVERLAPPED* overlapped) {
  auto device = DeviceOf(handle);
  if (!device) return FALSE;
  SerialDevice& d = *device;
  std::unique_lock<std::mutex> guard(d.lock);
  if (bytesWritten) *bytesWritten = 0;
  if (d.write.active || (!buffer && count > 0)) return Fail(ERROR_INVALID_PARAMETER);
  EnsureService(d);
  if (d.dead) return FailDead(d);
  OVERLAPPED local;
  OVERLAPPED* ov = overlapped ? overlapped : &local;
  StartOverlapped(ov);
  const BYTE* bytes = static_cast<const BYTE*>(buffer);
  d.write.data.assign(bytes, bytes + count);
  d.write.done = 0;
  d.write.overlapped = ov;
  d.write.active = true;
  // Tries to write at once. If the driver takes everything, the call returns TRUE even with an
  // OVERLAPPED, and the record is already complete.
  PumpWrite(d);
  if (!d.write.active) {
    // The attempt failed outright, with the device dead or the write ended by an error code.
    if (ov->Internal != 0) return FailDead(d, static_cast<DWORD>(ov->Internal));
    if (bytesWritten) *bytesWritten = static_cast<DWORD>(ov->InternalHigh);
    return TRUE;
  }
  WakeService(d);
  if (!overlapped) return FinishSynchronously(d, guard, local, bytesWritten);
  return Fail(ERROR_IO_PENDING);
}

BOOL GetOverlappedResult(HANDLE handle, OVERLAPPED* overlapped, DWORD* bytesTransferred, BOOL wait) {
  auto device = DeviceOf(handle);
  if (!device) return FALSE;
  if (!overlapped) return Fail(ERROR_INVALID_PARAMETER);
  SerialDevice& d = *device;
  std::unique_lock<std::mutex> guard(d.lock);
  if (overlapped->Internal == ERROR_IO_PENDING) {
    if (!wait) return Fail(ERROR_IO_INCOMPLETE);
    // Waits on this handle's condition variable, so the record must belong to an operation on this
    // same device.
    d.completed.wait(guard, [&] { return overlapped->Internal != ERROR_IO_PENDING; });
  }
  if (bytesTransferred) *bytesTransferred = static_cast<DWORD>(overlapped->InternalHigh);
  if (overlapped->Internal != 0) return FailDead(d, static_cast<DWORD>(overlapped->Internal));
  return TRUE;
}

// Status ------------------------------------------------------------------------------

BOOL ClearCommError(HANDLE handle, DWORD* errors, COMSTAT* stat) {
  auto device = DeviceOf(handle);
  if (!device) return FALSE;
  SerialDevice& d = *device;
  std::lock_guard<std::mutex> guard(d.lock);
  EnsureService(d);
  if (!d.dead) {
    // Samples the lines here as well, so errors and events appear even when no wait has the thread
    // watching them.
    PollLines(d);
    Settle(d);  // a line change seen here may end a pending wait
  }
  if (errors) *errors = d.lineErrors;
  // Reading the errors clears them.
  d.lineErrors = 0;
  if (stat) {
    *stat = COMSTAT{};
    int waiting = 0;
    if (d.dead || !sys::Ioctl(d.fd.Get(), FIONREAD, &waiting, "FIONREAD")) waiting = 0;
    // Counts both the thread's queue and the bytes the driver still holds (FIONREAD). cbOutQue
    // likewise adds the unsent part of a pending write to what the device has not yet sent.
    stat->cbInQue = static_cast<DWORD>(d.received.size()) + static_cast<DWORD>(std::max(waiting, 0));
    DWORD pending = d.write.active ? static_cast<DWORD>(d.write.data.size() - d.write.done) : 0;
    stat->cbOutQue = pending + static_cast<DWORD>(UnsentOnDevice(d));
  }
  // On a dead line the status is still filled in, but the call reports failure.
  if (d.dead) return FailDead(d);
  return TRUE;
}

BOOL PurgeComm(HANDLE handle, DWORD flags) {
  auto device = DeviceOf(handle);
  if (!device) return FALSE;
  SerialDevice& d = *device;
  std::lock_guard<std::mutex> guard(d.lock);
  if ((flags & PURGE_TXABORT) && d.write.active) {
    d.write.active = false;
    // An aborted read or write keeps the bytes already moved, and its completion reports them.
    Complete(d, d.write.overlapped, ERROR_OPERATION_ABORTED, d.write.done);
  }
  if ((flags & PURGE_RXABORT) && d.read.active) {
    d.read.active = false;
    Complete(d, d.read.overlapped, ERROR_OPERATION_ABORTED, d.read.got);
  }
  // TXCLEAR flushes only the driver's queue. A pending write continues unless TXABORT is also
  // given.
  if (flags & PURGE_TXCLEAR) sys::Flush(d.fd.Get(), TCOFLUSH);
  if (flags & PURGE_RXCLEAR) {
    d.received.clear();
    sys::Flush(d.fd.Get(), TCIFLUSH);
  }
  WakeService(d);
  return TRUE;
}

BOOL EscapeCommFunction(HANDLE handle, DWORD function) {
  auto device = DeviceOf(handle);
  if (!device) return FALSE;
  SerialDevice& d = *device;
  std::lock_guard<std::mutex> guard(d.lock);
  const int fd = d.fd.Get();
  sys::CallResult result;
  switch (function) {
    case SETRTS:
    case CLRRTS:
    case SETDTR:
    case CLRDTR: {
      int line = (function == SETRTS || function == CLRRTS) ? TIOCM_RTS : TIOCM_DTR;
      const bool set = function == SETRTS || function == SETDTR;
      result = sys::Ioctl(fd, set ? TIOCMBIS : TIOCMBIC, &line, set ? "TIOCMBIS" : "TIOCMBIC");
      break;
    }
    case SETBREAK: result = sys::Ioctl(fd, TIOCSBRK, nullptr, "TIOCSBRK"); break;
    case CLRBREAK: result = sys::Ioctl(fd, TIOCCBRK, nullptr, "TIOCCBRK"); break;
    // TCOOFF and TCOON suspend and resume output.
    case SETXOFF: result = sys::Flow(fd, TCOOFF); break;
    case SETXON: result = sys::Flow(fd, TCOON); break;
    default: return Fail(ERROR_INVALID_PARAMETER);
  }
  // A device without modem lines or break support refuses these, and that counts as success.
  if (result.Failed() && !IsRefusedByDevice(result.Error)) return FailCall(result);
  return TRUE;
}

BOOL GetCommModemStatus(HANDLE handle, DWORD* modemStatus) {
  auto device = DeviceOf(handle);
  if (!device) return FALSE;
  if (!modemStatus) return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> guard(device->lock);
  int lines = 0;
  if (sys::CallResult got = sys::Ioctl(device->fd.Get(), TIOCMGET, &lines, "TIOCMGET"); got.Failed()) {
    if (!IsRefusedByDevice(got.Error)) return FailCall(got);
    *modemStatus = MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON;
    return TRUE;
  }
  DWORD status = 0;
  if (lines & TIOCM_CTS) status |= MS_CTS_ON;
  if (lines & TIOCM_DSR) status |= MS_DSR_ON;
  if (lines & TIOCM_RNG) status |= MS_RING_ON;
  if (lines & TIOCM_CAR) status |= MS_RLSD_ON;
  *modemStatus = status;
  return TRUE;
}

// Messages and waiting ------------------------------------------------------------

namespace {

struct SystemText {
  DWORD code;
  const char* text;
};
constexpr SystemText kSystemTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {3, "The system cannot find the path specified."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_GEN_FAILURE, "A device attached to the system is not functioning."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_OPERATION_ABORTED,
     "The I/O operation has been aborted because of either a thread exit or an application request."},
    {ERROR_IO_INCOMPLETE, "Overlapped I/O event is not in a signaled state."},
    {ERROR_IO_PENDING, "Overlapped I/O operation is in progress."},
    {ERROR_TIMEOUT, "This operation returned because the timeout period expired."},
    {ERROR_SERIAL_PERMISSION,
     "You are not allowed to open serial devices.\r\nAsk the administrator to add your user to the group that "
     "owns them (usually \"dialout\": sudo usermod -aG dialout <user>), then log out and in again."},
};

}  // namespace

DWORD FormatMessage(DWORD flags, const void* source, DWORD messageId, DWORD languageId, char* buffer, DWORD size,
                    void* arguments) {
  (void)source;
  (void)languageId;
  (void)arguments;
  // Only system messages are served. Other flags, no buffer or zero size fail as an invalid
  // parameter.
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer || size == 0) return Fail(ERROR_INVALID_PARAMETER);
  for (const SystemText& entry : kSystemTexts) {
    if (entry.code != messageId) continue;
    std::string text = std::string(entry.text) + "\r\n";
    // Needs room for the text, CRLF and the terminator. Example: "Access is denied." is 17
    // characters plus 2 gives 19, so size must be at least 20, and 19 is returned.
    if (text.size() + 1 > size) return Fail(122);  // ERROR_INSUFFICIENT_BUFFER
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
  }
  SetLastError(317);  // ERROR_MR_MID_NOT_FOUND
  return 0;
}

DWORD WaitForSingleObject(TEvent* handle, DWORD milliseconds) {
  // The comma expression sets the last error and then yields WAIT_FAILED.
  if (!handle) return Fail(ERROR_INVALID_HANDLE), WAIT_FAILED;
  switch (handle->WaitFor(milliseconds)) {
    case wrSignaled: return WAIT_OBJECT_0;
    case wrTimeout: return WAIT_TIMEOUT;
    default: return WAIT_FAILED;
  }
}

DWORD WaitForMultipleObjects(DWORD count, TEvent* const* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || !handles) return Fail(ERROR_INVALID_PARAMETER), WAIT_FAILED;
  std::vector<TEvent*> events(handles, handles + count);
  for (TEvent* e : events)
    if (!e) return Fail(ERROR_INVALID_HANDLE), WAIT_FAILED;
  if (!waitAll) {
    Integer index = WaitForAnyEvent(events, milliseconds);
    // A negative index from WaitForAnyEvent means nothing was signaled in time.
    return index < 0 ? WAIT_TIMEOUT : WAIT_OBJECT_0 + static_cast<DWORD>(index);
  }
  // With waitAll, the events are waited on one after another within one shared deadline. Example:
  // 100 ms with the first taking 60 leaves 40 for the next.
  auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (TEvent* e : events) {
    DWORD left = INFINITE;
    if (milliseconds != INFINITE) {
      auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      left = static_cast<DWORD>(std::max<long long>(0, ms));
    }
    if (e->WaitFor(left) != wrSignaled) return WAIT_TIMEOUT;
  }
  return WAIT_OBJECT_0;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  (void)thread;
  (void)priority;
  // Priority requests are accepted and have no effect.
  return TRUE;
}

void Sleep(DWORD milliseconds) {
  ::Sleep(milliseconds);
}

}  // namespace win
