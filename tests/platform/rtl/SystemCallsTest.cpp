/*
 * Checks the sys wrappers around POSIX and loader calls. Each wrapper returns a CallResult whose
 * Value, Error and Message describe the outcome, and whose OrRaise either passes the value through
 * or throws an EOSError carrying the same call name and message. FileDescriptor is checked as an
 * owner that can be moved, closes its descriptor when destroyed or on Close, and gives it up on
 * Release. Poll is driven by a second thread sending signals, to show that an interrupted wait is
 * retried. WriteAll, ListFolder, OpenLibrary and FindSymbol are checked for full writes, filtered
 * listings and loader messages.
 */
#include "platform/rtl/SystemCalls.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/rtl/SysUtils.h"
#include "tests/support/TempFolder.h"

namespace {

// fcntl with F_GETFD returns -1 on a descriptor number that is not open, so this tells whether an
// fd is still live without changing it.
bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(SystemCalls, AFailureCarriesTheCallAndTheSystemsReason) {
  TempFolder folder("syscalls");
  const std::string missing = folder / "missing";
  sys::CallResult r = sys::Open(missing, O_RDONLY);
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.Value, -1);
  // The message joins the call name (verb plus path), "failed:", the strerror text and the errno
  // number.
  EXPECT_EQ(r.Message(), "open " + missing + " failed: No such file or directory (errno 2)");
  try {
    // On a failed result OrRaise must throw; reaching the next line means it returned instead.
    r.OrRaise();
    ADD_FAILURE() << "not raised";
  } catch (const EOSError& e) {
    EXPECT_EQ(e.ErrorCode, ENOENT);
    EXPECT_EQ(e.CallName, "open " + missing);
    EXPECT_EQ(e.Message, r.Message());
  }
  sys::CallResult made = sys::Open(folder / "made", O_WRONLY | O_CREAT, 0600);
  // ASSERT stops the test here, so the close below is never handed -1.
  ASSERT_TRUE(made) << made.Message();
  // On success OrRaise returns the value unchanged rather than throwing.
  EXPECT_EQ(made.OrRaise(), made.Value);
  ::close(static_cast<int>(made.Value));
}

TEST(SystemCalls, AnOwnedDescriptorIsClosedOnceWhenItsOwnerGoes) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  {
    sys::FileDescriptor read(fds[0]);
    sys::FileDescriptor moved = std::move(read);
    // After the move the source is empty, so only the moved-to owner closes fds[0] when the block
    // ends.
    EXPECT_FALSE(read.Valid());
    EXPECT_EQ(moved.Get(), fds[0]);
    EXPECT_TRUE(IsOpen(fds[0]));
  }
  EXPECT_FALSE(IsOpen(fds[0]));
  sys::FileDescriptor write(fds[1]);
  EXPECT_TRUE(write.Close());
  EXPECT_FALSE(IsOpen(fds[1]));
  EXPECT_TRUE(write.Close());  // a second close does nothing
  // dup(1) gives a fresh descriptor, so releasing and closing it leaves stdout open.
  sys::FileDescriptor kept(::dup(1));
  // Release gives up ownership without closing; from here the caller must close the descriptor.
  int handed = kept.Release();
  EXPECT_TRUE(IsOpen(handed));
  ::close(handed);
}

// A signal that interrupts a wait does not end it: poll goes on until its
// descriptor is ready (the signal's own handler makes it ready, so the test
// ends either way but only a retried poll reports it).
std::atomic<int> g_signals{0};
int g_readyOnThird = -1;
void CountSignal(int) {
  // Only the third signal makes the eventfd readable; the earlier ones merely interrupt poll, so a
  // Poll that gave up on EINTR would return before then.
  if (++g_signals == 3) {
    uint64_t one = 1;
    // Writing 1 to an eventfd adds to its counter and makes it readable; the result is ignored
    // because a handler has no way to report it.
    [[maybe_unused]] ssize_t n = ::write(g_readyOnThird, &one, sizeof one);
  }
}

TEST(SystemCalls, AWaitInterruptedBySignalsGoesOn) {
  g_readyOnThird = ::eventfd(0, EFD_CLOEXEC);
  // Owning the eventfd closes it when the test ends, even if the ASSERT below returns early.
  sys::FileDescriptor owned(g_readyOnThird);
  struct sigaction action {};
  action.sa_handler = CountSignal;  // no SA_RESTART: poll sees EINTR
  struct sigaction old {};
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &old), 0);
  g_signals = 0;
  std::atomic<bool> done{false};
  // Signals are aimed at this thread, the one that blocks in Poll, not at the process as a whole.
  pthread_t waiter = ::pthread_self();
  std::thread signaller([&] {
    while (!done) {
      ::pthread_kill(waiter, SIGUSR1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  pollfd p{g_readyOnThird, POLLIN, 0};
  sys::CallResult r = sys::Poll(&p, 1, 10000);
  // Stopping and joining the signaller before the old handler is restored keeps any SIGUSR1 from
  // arriving under the original disposition.
  done = true;
  signaller.join();
  ::sigaction(SIGUSR1, &old, nullptr);
  EXPECT_TRUE(r) << r.Message();
  // Value is poll's count of ready descriptors: the single eventfd.
  EXPECT_EQ(r.Value, 1);
  EXPECT_GE(g_signals.load(), 3);
}

TEST(SystemCalls, WriteAllWritesEverythingAndListFolderLeavesOutTheDots) {
  TempFolder folder("syscalls");
  std::string big(1 << 20, 'x');
  sys::CallResult opened;
  sys::FileDescriptor file = sys::OpenOwned(folder / "big", O_WRONLY | O_CREAT, 0600, opened);
  ASSERT_TRUE(opened);
  EXPECT_EQ(sys::WriteAll(file.Get(), big.data(), big.size()).Value, static_cast<long>(big.size()));
  std::vector<std::string> names;
  ASSERT_TRUE(sys::ListFolder(folder.Path(), names));
  EXPECT_EQ(names, std::vector<std::string>{"big"});
  names.clear();
  sys::CallResult missing = sys::ListFolder(folder / "none", names);
  EXPECT_EQ(missing.Error, ENOENT);
  EXPECT_TRUE(names.empty());
}

TEST(SystemCalls, ALibraryAndItsSymbolsLoadOrTheFailureSaysWhatTheLoaderSaid) {
  void* library = nullptr;
  sys::CallResult absent = sys::OpenLibrary("libvxn-absent.so.7", library);
  EXPECT_TRUE(absent.Failed());
  EXPECT_EQ(library, nullptr);
  // rfind at position 0 is a prefix test: only the call, "failed:" and the library name that
  // begins the loader's text are fixed; the rest varies by loader.
  EXPECT_EQ(absent.Message().rfind("dlopen libvxn-absent.so.7 failed: libvxn-absent.so.7: ", 0), 0u)
      << absent.Message();
  try {
    absent.OrRaise();
    ADD_FAILURE() << "not raised";
  } catch (const EOSError& e) {
    EXPECT_EQ(e.CallName, "dlopen libvxn-absent.so.7");
    EXPECT_EQ(e.Message, absent.Message());
  }

  sys::CallResult opened = sys::OpenLibrary("libm.so.6", library);
  ASSERT_TRUE(opened) << opened.Message();
  ASSERT_NE(library, nullptr);
  void* address = nullptr;
  ASSERT_TRUE(sys::FindSymbol(library, "cos", address));
  // Calling the found address as double(double) with 0.0 gives exactly 1.0, proving it is the real
  // cos.
  EXPECT_EQ(reinterpret_cast<double (*)(double)>(address)(0.0), 1.0);
  sys::CallResult none = sys::FindSymbol(library, "vxn_no_such_symbol", address);
  EXPECT_TRUE(none.Failed());
  EXPECT_EQ(none.Call, "dlsym vxn_no_such_symbol");
  EXPECT_NE(none.Message().find("vxn_no_such_symbol"), std::string::npos) << none.Message();
}

}  // namespace
