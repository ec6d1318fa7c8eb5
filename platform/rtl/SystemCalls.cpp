/*
 * Wraps POSIX calls so that each hands back a CallResult instead of a bare return value. Most
 * wrappers make the call through Retried, which repeats it while a signal interrupts it. Outcome
 * then turns the returned value into a result: a value of -1 records errno, anything else counts
 * as success. Callers judge the result themselves or call OrRaise, which throws EOSError with
 * Message's text. FileDescriptor owns one descriptor and closes it on destruction or
 * move-assignment; loader calls report through dlerror and posix_spawnp returns its error
 * directly, so those paths build their results by hand.
 */
#include "platform/rtl/SystemCalls.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/timerfd.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <chrono>

#include "platform/rtl/SysUtils.h"

namespace sys {

namespace {

// Must run straight after the call, before anything else can change errno. If a -1 comes with
// errno 0, EIO is recorded so that Failed() still reports the failure.
CallResult Outcome(long value, std::string call) {
  CallResult r;
  r.Value = value;
  r.Call = std::move(call);
  if (value == -1) r.Error = errno != 0 ? errno : EIO;
  return r;
}

// Makes the call until no signal interrupts it.
template <typename Call>
long Retried(Call call) {
  // errno is tested only when the value is -1, because after a successful call it may hold an old
  // value.
  long value;
  do value = static_cast<long>(call());
  while (value == -1 && errno == EINTR);
  return value;
}

// Joins the call and its object into one label, e.g. "open" and "/tmp/a" give "open /tmp/a".
std::string On(const char* call, const std::string& what) { return std::string(call) + " " + what; }

}  // namespace

// The loader's Reason wins when present; otherwise, e.g., Error 2 on "open /x" gives "open /x
// failed: <strerror text> (errno 2)".
std::string CallResult::Message() const {
  if (!Reason.empty()) return Call + " failed: " + Reason;
  return Call + " failed: " + SysErrorMessage(Error) + " (errno " + std::to_string(Error) + ")";
}

long CallResult::OrRaise() const {
  if (Failed()) throw EOSError(Error, Call, Message());
  return Value;
}

// The self-check matters: a self-move would close the descriptor and then take back the -1 that
// Release left.
FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.Release();
  }
  return *this;
}

FileDescriptor::~FileDescriptor() { Close(); }

int FileDescriptor::Release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

// An empty holder reports success. The descriptor is released before close, so a failed close
// leaves fd_ at -1 and the destructor never tries it again.
CallResult FileDescriptor::Close() {
  if (fd_ < 0) return CallResult{0, 0, "close"};
  // A close interrupted by a signal has still closed the descriptor: it is
  // never made again.
  int fd = Release();
  return Outcome(::close(fd), "close");
}

CallResult Open(const std::string& path, int flags, mode_t mode) {
  return Outcome(Retried([&] { return ::open(path.c_str(), flags, mode); }), On("open", path));
}

// On failure the returned holder is invalid (-1) and result says why; on success it owns the
// descriptor at once.
FileDescriptor OpenOwned(const std::string& path, int flags, mode_t mode, CallResult& result) {
  result = Open(path, flags, mode);
  return FileDescriptor(result ? static_cast<int>(result.Value) : -1);
}

CallResult Read(int fd, void* buffer, size_t count) {
  return Outcome(Retried([&] { return ::read(fd, buffer, count); }), "read");
}

CallResult Write(int fd, const void* buffer, size_t count) {
  return Outcome(Retried([&] { return ::write(fd, buffer, count); }), "write");
}

// Each Write may be short, so the loop resumes at the first unwritten byte. For example, count 10
// with writes of 6 and then 4 returns Value 10. A failure returns that Write's result, and the
// bytes already written go unreported.
CallResult WriteAll(int fd, const void* buffer, size_t count) {
  const auto* bytes = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < count) {
    CallResult r = Write(fd, bytes + done, count - done);
    if (r.Failed()) return r;
    done += static_cast<size_t>(r.Value);
  }
  return CallResult{static_cast<long>(done), 0, "write"};
}

CallResult Seek(int fd, off_t offset, int whence) {
  return Outcome(static_cast<long>(::lseek(fd, offset, whence)), "lseek");
}

CallResult Truncate(int fd, off_t size) {
  return Outcome(Retried([&] { return ::ftruncate(fd, size); }), "ftruncate");
}

CallResult Sync(int fd) { return Outcome(Retried([&] { return ::fsync(fd); }), "fsync"); }

// fstat, stat, lstat, mkdir, unlink, rename and access are made once, without Retried.
CallResult FileStatus(int fd, struct stat& status) { return Outcome(::fstat(fd, &status), "fstat"); }

CallResult PathStatus(const std::string& path, struct stat& status) {
  return Outcome(::stat(path.c_str(), &status), On("stat", path));
}

CallResult ChangeMode(int fd, mode_t mode) {
  return Outcome(Retried([&] { return ::fchmod(fd, mode); }), "fchmod");
}

CallResult MakeFolder(const std::string& path, mode_t mode) {
  return Outcome(::mkdir(path.c_str(), mode), On("mkdir", path));
}

CallResult Unlink(const std::string& path) { return Outcome(::unlink(path.c_str()), On("unlink", path)); }

CallResult Rename(const std::string& from, const std::string& to) {
  return Outcome(::rename(from.c_str(), to.c_str()), On("rename", from));
}

CallResult Lock(int fd, int operation) {
  return Outcome(Retried([&] { return ::flock(fd, operation); }), "flock");
}

CallResult Access(const std::string& path, int mode) {
  return Outcome(::access(path.c_str(), mode), On("access", path));
}

CallResult LinkStatus(const std::string& path, struct stat& status) {
  return Outcome(::lstat(path.c_str(), &status), On("lstat", path));
}

CallResult ReadLink(const std::string& path, std::string& target) {
  // readlink does not add a terminator, so the target's length is taken from Value, not from the
  // buffer.
  std::string buffer(PATH_MAX + 1, '\0');
  CallResult r = Outcome(::readlink(path.c_str(), buffer.data(), buffer.size() - 1), On("readlink", path));
  if (r) target.assign(buffer.data(), static_cast<size_t>(r.Value));
  return r;
}

CallResult ChangeOwner(int fd, uid_t owner, gid_t group) {
  return Outcome(Retried([&] { return ::fchown(fd, owner, group); }), "fchown");
}

// Names are appended to what the vector already holds; it is not cleared first.
CallResult ListFolder(const std::string& path, std::vector<std::string>& names) {
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return Outcome(-1, On("opendir", path));
  while (struct dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  ::closedir(dir);
  return CallResult{0, 0, On("opendir", path)};
}

CallResult MakeTemporary(std::string& pattern, int flags) {
  return Outcome(Retried([&] { return ::mkostemp(pattern.data(), flags); }), On("mkostemp", pattern));
}

namespace {

// The loader reports through dlerror, not errno: its text is the reason.
CallResult LoaderOutcome(const char* failure, int error, std::string call) {
  // A null failure text means success; otherwise Value is -1 and the fixed errno given by the
  // caller makes Failed() true.
  if (!failure) return CallResult(0, 0, std::move(call));
  return CallResult(-1, error, std::move(call), failure);
}

}  // namespace

CallResult MapMemory(size_t bytes, void*& address) {
  void* at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  address = at == MAP_FAILED ? nullptr : at;
  return Outcome(at == MAP_FAILED ? -1 : 0, "mmap");
}

// The guard is the lowest guardBytes of the mapping. If mprotect fails, the whole mapping is given
// back and address stays null.
CallResult MapStack(size_t bytes, size_t guardBytes, void*& address) {
  address = nullptr;
  void* at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (at == MAP_FAILED) return Outcome(-1, "mmap");
  if (guardBytes > 0 && ::mprotect(at, guardBytes, PROT_NONE) == -1) {
    // The result is built before munmap so that munmap cannot overwrite the mprotect errno.
    CallResult failed = Outcome(-1, "mprotect");
    ::munmap(at, bytes);
    return failed;
  }
  address = at;
  return Outcome(0, "mmap");
}

CallResult UnmapMemory(void* address, size_t bytes) { return Outcome(::munmap(address, bytes), "munmap"); }

CallResult AdviseMemory(void* address, size_t bytes, int advice) {
  return Outcome(::madvise(address, bytes, advice), "madvise");
}

// sbrk signals failure with (void*)-1, not a null pointer.
CallResult MoveBreak(intptr_t bytes, void*& previous) {
  previous = ::sbrk(bytes);
  return Outcome(previous == reinterpret_cast<void*>(-1) ? -1 : 0, "sbrk");
}

CallResult OpenLibrary(const std::string& name, void*& handle) {
  ::dlerror();  // forget an earlier call's text
  handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  const char* failure = handle ? nullptr : ::dlerror();
  if (!handle && !failure) failure = "the loader gave no reason";
  return LoaderOutcome(failure, ELIBACC, On("dlopen", name));
}

// dlsym may rightly return null, so only a non-null dlerror text counts as a failure; the earlier
// clear makes that test sound.
CallResult FindSymbol(void* handle, const std::string& name, void*& address) {
  ::dlerror();
  address = ::dlsym(handle, name.c_str());
  // A symbol may be null by right: only the loader's text tells a failure.
  return LoaderOutcome(::dlerror(), ENOENT, On("dlsym", name));
}

CallResult EventFd(unsigned int initial, int flags) { return Outcome(::eventfd(initial, flags), "eventfd"); }

// The deadline is fixed once. After each interruption the wait left is recomputed, so 1000 ms
// interrupted after 400 ms waits about 600 more. A negative timeout keeps left at that value, so
// the wait has no limit.
CallResult Poll(pollfd* fds, size_t count, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  int left = timeoutMs;
  while (true) {
    int ready = ::poll(fds, static_cast<nfds_t>(count), left);
    if (ready >= 0 || errno != EINTR) return Outcome(ready, "poll");
    if (timeoutMs >= 0) {
      auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      left = remaining > 0 ? static_cast<int>(remaining) : 0;
    }
  }
}

// periodNs goes into tv_nsec alone, so it must lie in 0..999,999,999, since timerfd_settime
// rejects larger values. The first expiry also comes after one period, and a period of 0 leaves
// the timer disarmed.
CallResult PeriodicTimer(long periodNs, int flags) {
  CallResult made = Outcome(::timerfd_create(CLOCK_MONOTONIC, flags), "timerfd_create");
  if (made.Failed()) return made;
  itimerspec spec{};
  spec.it_interval.tv_nsec = periodNs;
  spec.it_value.tv_nsec = periodNs;
  if (::timerfd_settime(static_cast<int>(made.Value), 0, &spec, nullptr) != 0) {
    // The failure is captured before close so that close cannot change the reported errno.
    CallResult set = Outcome(-1, "timerfd_settime");
    ::close(static_cast<int>(made.Value));
    return set;
  }
  return made;
}

// The char pointers point into argv's strings, which outlive the call. An empty argv yields EINVAL
// without spawning, and pid is left untouched.
CallResult Spawn(const std::vector<std::string>& argv, pid_t& pid) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // posix_spawnp gives its error back instead of setting errno.
  const int error = argv.empty() ? EINVAL : ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  CallResult r{0, error, On("posix_spawnp", argv.empty() ? std::string() : argv[0])};
  if (error != 0) r.Value = -1;
  return r;
}

// The mask is empty and SA_RESTART is set; the handler it replaces is not returned.
CallResult SignalAction(int signal, SignalHandler handler) {
  struct sigaction wanted {};
  wanted.sa_handler = handler;
  sigemptyset(&wanted.sa_mask);
  wanted.sa_flags = SA_RESTART;
  return Outcome(::sigaction(signal, &wanted, nullptr), On("sigaction", std::to_string(signal)));
}

CallResult CurrentSignalHandler(int signal, SignalHandler& handler) {
  struct sigaction current {};
  CallResult r = Outcome(::sigaction(signal, nullptr, &current), On("sigaction", std::to_string(signal)));
  // On failure handler is set to null rather than left as it was.
  handler = r ? current.sa_handler : nullptr;
  return r;
}

// Makes one write; a short write is not continued.
void SignalSafeWrite(int fd, const void* buffer, size_t count) noexcept {
  const int saved = errno;  // the interrupted code may be about to read it
  while (::write(fd, buffer, count) < 0 && errno == EINTR) {
  }
  errno = saved;
}

CallResult WaitChild(pid_t pid, int& status) {
  // Options 0 blocks until that child changes state; status is filled by waitpid.
  return Outcome(Retried([&] { return ::waitpid(pid, &status, 0); }), "waitpid");
}

CallResult Ioctl(int fd, unsigned long request, void* argument, const char* name) {
  return Outcome(Retried([&] { return ::ioctl(fd, request, argument); }), On("ioctl", name));
}

CallResult GetAttributes(int fd, termios& attributes) {
  return Outcome(Retried([&] { return ::tcgetattr(fd, &attributes); }), "tcgetattr");
}

// Like the other terminal calls, it is retried on EINTR, and its Call label names only the
// function.
CallResult SetAttributes(int fd, int when, const termios& attributes) {
  return Outcome(Retried([&] { return ::tcsetattr(fd, when, &attributes); }), "tcsetattr");
}

CallResult Flush(int fd, int queue) { return Outcome(Retried([&] { return ::tcflush(fd, queue); }), "tcflush"); }

CallResult Flow(int fd, int action) { return Outcome(Retried([&] { return ::tcflow(fd, action); }), "tcflow"); }

}  // namespace sys
