#include "benchmarks/app/VirtualDesktop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A field of a /proc status file as a number (kB for the Rss fields).
long StatusField(const std::string& Path, const std::string& Name) {
  std::ifstream status(Path);
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(Name + ":", 0) == 0) return std::atol(line.c_str() + Name.size() + 1);
  return -1;
}

// Processor time of every thread of a process so far (the first field of
// each thread's schedstat, in nanoseconds): less at the mercy of a busy
// machine than the time on the clock.
double CpuSeconds(pid_t Pid) {
  const std::string tasks = "/proc/" + std::to_string(Pid) + "/task";
  double sum = 0;
  DIR* dir = opendir(tasks.c_str());
  if (!dir) return -1;
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream stat(tasks + "/" + e->d_name + "/schedstat");
    double ns = 0;
    if (stat >> ns) sum += ns / 1e9;
  }
  closedir(dir);
  return sum;
}

// Page faults of a process so far, minor and major, of all its threads: the
// 8th and 10th fields after the command's name in its stat file.
long PageFaults(pid_t Pid) {
  std::ifstream stat("/proc/" + std::to_string(Pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t name = text.rfind(')');
  if (name == std::string::npos) return -1;
  std::istringstream fields(text.substr(name + 1));
  std::string field;
  long faults = 0;
  for (int i = 1; i <= 10 && fields >> field; ++i)
    if (i == 8 || i == 10) faults += std::atol(field.c_str());
  return faults;
}

// Voluntary context switches of every thread of a process: each is one
// sleep the process woke from.
long WakeUps(pid_t Pid) {
  const std::string tasks = "/proc/" + std::to_string(Pid) + "/task";
  long sum = 0;
  DIR* dir = opendir(tasks.c_str());
  if (!dir) return -1;
  while (dirent* e = readdir(dir))
    if (e->d_name[0] != '.') sum += std::max(0L, StatusField(tasks + "/" + e->d_name + "/status", "voluntary_ctxt_switches"));
  closedir(dir);
  return sum;
}

// Starts a program found on PATH, its errors silenced, that writes one line
// to a descriptor it is told on its command line: the argument equal to
// FdArgument (or, ending in "=", starting with it) is followed by (or ends
// with) the descriptor's number. Returns that line; empty, with Pid -1, when
// the program could not start.
std::string SpawnAndReadLine(std::vector<std::string> Argv, const std::string& FdArgument, pid_t& Pid) {
  Pid = -1;
  int fds[2];
  if (pipe(fds) != 0) return {};
  const std::string fd = std::to_string(fds[1]);
  for (size_t i = 0; i < Argv.size(); ++i) {
    if (Argv[i] != FdArgument) continue;
    if (FdArgument.back() == '=')
      Argv[i] += fd;
    else if (i + 1 < Argv.size())
      Argv[i + 1] = fd;
  }
  std::vector<char*> argv;
  for (std::string& a : Argv) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int failed = posix_spawnp(&Pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string line;
  char c;
  while (!failed && read(fds[0], &c, 1) == 1 && c != '\n') line += c;
  close(fds[0]);
  if (failed) Pid = -1;
  return line;
}

// Ends a program started here and waits for it.
void EndAndWait(pid_t Pid) {
  if (Pid <= 0) return;
  kill(Pid, SIGTERM);
  int status = 0;
  waitpid(Pid, &status, 0);
}

// A window that went away while it was being read is not an error here.
bool xFailed = false;
int NoteXError(Display*, XErrorEvent*) {
  xFailed = true;
  return 0;
}

// The window's picture, read through shared memory (a window of 800 x 600
// takes well under a millisecond) or, without it, over the connection. Only
// the part on the screen is read: X refuses to read a window beyond the
// screen's edges, and a maximised window's frame lies beyond them.
class TWindowPicture {
 public:
  TWindowPicture(Display* Dpy, Window W) : dpy_(Dpy), window_(W) {}
  ~TWindowPicture() { Release(); }
  // False when the window cannot be read (gone, not viewable, off the screen).
  bool Read(std::vector<char>& Pixels) {
    XWindowAttributes a;
    xFailed = false;
    if (!XGetWindowAttributes(dpy_, window_, &a) || xFailed || a.map_state != IsViewable) return false;
    int rootX = 0, rootY = 0;
    Window child;
    if (!XTranslateCoordinates(dpy_, window_, a.root, 0, 0, &rootX, &rootY, &child) || xFailed) return false;
    const int x = std::max(0, -rootX), y = std::max(0, -rootY);
    a.width = std::min(a.width, WidthOfScreen(a.screen) - rootX) - x;
    a.height = std::min(a.height, HeightOfScreen(a.screen) - rootY) - y;
    if (a.width <= 0 || a.height <= 0) return false;
    if (!image_ || image_->width != a.width || image_->height != a.height) {
      Release();
      if (!Make(a)) return false;
    }
    if (shared_) {
      if (!XShmGetImage(dpy_, window_, image_, x, y, AllPlanes) || xFailed) return false;
      Pixels.assign(image_->data, image_->data + static_cast<size_t>(image_->bytes_per_line) * image_->height);
      return true;
    }
    XImage* got = XGetImage(dpy_, window_, x, y, a.width, a.height, AllPlanes, ZPixmap);
    if (!got || xFailed) return false;
    Pixels.assign(got->data, got->data + static_cast<size_t>(got->bytes_per_line) * got->height);
    XDestroyImage(got);
    return true;
  }

 private:
  bool Make(const XWindowAttributes& A) {
    if (!XShmQueryExtension(dpy_)) {
      // Only the size is kept; each read makes its own image.
      image_ = XCreateImage(dpy_, A.visual, A.depth, ZPixmap, 0, nullptr, A.width, A.height, 32, 0);
      return image_ != nullptr;
    }
    image_ = XShmCreateImage(dpy_, A.visual, A.depth, ZPixmap, nullptr, &shm_, A.width, A.height);
    if (!image_) return false;
    shm_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * image_->height, IPC_CREAT | 0600);
    if (shm_.shmid < 0) return false;
    shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    shm_.readOnly = False;
    shmctl(shm_.shmid, IPC_RMID, nullptr);  // freed once both sides let go
    if (shm_.shmaddr == reinterpret_cast<char*>(-1) || !XShmAttach(dpy_, &shm_)) return false;
    XSync(dpy_, False);
    shared_ = true;
    return true;
  }
  void Release() {
    if (!image_) return;
    if (shared_) {
      XShmDetach(dpy_, &shm_);
      XSync(dpy_, False);
      shmdt(shm_.shmaddr);
      image_->data = nullptr;
    }
    XDestroyImage(image_);
    image_ = nullptr;
    shared_ = false;
  }
  Display* dpy_;
  Window window_;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
  bool shared_ = false;
};

}  // namespace

struct TVirtualDesktop::TConnection {
  Display* Dpy = nullptr;
  Window Root = 0;
};

TVirtualDesktop* TVirtualDesktop::Shared() {
  static std::unique_ptr<TVirtualDesktop> desktop = []() -> std::unique_ptr<TVirtualDesktop> {
    std::unique_ptr<TVirtualDesktop> d(new TVirtualDesktop);
    d->connection_ = std::make_unique<TConnection>();
    // The server writes its display number once it takes connections.
    const std::string number = SpawnAndReadLine(
        {"Xvfb", "-displayfd", "", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, "-displayfd", d->server_);
    if (number.empty()) return nullptr;
    d->name_ = ":" + number;
    d->connection_->Dpy = XOpenDisplay(d->name_.c_str());
    if (!d->connection_->Dpy) return nullptr;
    XSetErrorHandler(NoteXError);
    d->connection_->Root = DefaultRootWindow(d->connection_->Dpy);
    // Windows made and mapped on the root.
    XSelectInput(d->connection_->Dpy, d->connection_->Root, SubstructureNotifyMask);
    XSync(d->connection_->Dpy, False);
    d->StartSessionBus();
    return d;
  }();
  return desktop.get();
}

// A desktop session runs a session bus, which programs reach at start (the
// display library asks it about input methods and the screen saver). Without
// one, each start would try to launch a bus of its own, which no desktop
// user's start does.
// VXN_BENCH_SESSION_BUS=0 leaves it out, to see what a start without one
// costs.
void TVirtualDesktop::StartSessionBus() {
  const char* wanted = std::getenv("VXN_BENCH_SESSION_BUS");
  if (wanted && std::strcmp(wanted, "0") == 0) return;
  // The daemon writes its address once it takes connections.
  const std::string address = SpawnAndReadLine(
      {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address="}, "--print-address=", busDaemon_);
  bus_ = address;
}

TVirtualDesktop::~TVirtualDesktop() {
  EndAndWait(busDaemon_);
  if (connection_ && connection_->Dpy) XCloseDisplay(connection_->Dpy);
  EndAndWait(server_);
}

TLaunchedProgram::TLaunchedProgram(TVirtualDesktop& Desktop, const std::string& Program,
                                   const std::vector<std::string>& Arguments)
    : desktop_(Desktop) {
  Display* dpy = desktop_.Connection().Dpy;
  // The pointer out of the way, and nothing left over from a run before.
  XWarpPointer(dpy, None, desktop_.Connection().Root, 0, 0, 0, 0, 1279, 1023);
  XSync(dpy, True);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) && std::strncmp(*e, "WAYLAND_DISPLAY=", 16) &&
        std::strncmp(*e, "VXN_DISPLAY=", 12) &&
        (desktop_.SessionBus().empty() || std::strncmp(*e, "DBUS_SESSION_BUS_ADDRESS=", 25)))
      env.push_back(*e);
  env.push_back("DISPLAY=" + desktop_.Name());
  if (!desktop_.SessionBus().empty()) env.push_back("DBUS_SESSION_BUS_ADDRESS=" + desktop_.SessionBus());
  env.push_back("VXN_DISPLAY=sdl");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args{Program};
  args.insert(args.end(), Arguments.begin(), Arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  launched_ = Now();
  if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
}

TLaunchedProgram::~TLaunchedProgram() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  XSync(desktop_.Connection().Dpy, True);
}

bool TLaunchedProgram::WaitForFirstFrame(double Settle, TFirstFrame& Figures, std::string& Error) {
  if (pid_ <= 0) {
    Error = "the program did not start";
    return false;
  }
  Display* dpy = desktop_.Connection().Dpy;
  const double deadline = launched_ + 10;
  auto gone = [&] {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    pid_ = -1;
    Error = "the program ended before its first frame";
    return true;
  };
  // The main window: the first window mapped that is not a popup.
  pollfd connection{ConnectionNumber(dpy), POLLIN, 0};
  while (!window_) {
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == MapNotify && !e.xmap.override_redirect && !window_) {
        window_ = e.xmap.window;
        Figures.MappedSeconds = Now() - launched_;
      }
    }
    if (window_) break;
    if (gone()) return false;
    if (Now() > deadline) {
      Error = "no window came up within ten seconds";
      return false;
    }
    poll(&connection, 1, 5);
  }
  // The frame's time is that of the last change to the window's contents,
  // as the server's damage reports give it: reading the whole picture every
  // few milliseconds would keep the server (which serves one client at a
  // time) busy and hold back the very requests that draw the frame. A change
  // made before the reports began counts as made when they began.
  int damageEvent = 0, damageError = 0;
  if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
    Error = "the X server has no DAMAGE extension";
    return false;
  }
  const Damage damage = XDamageCreate(dpy, window_, XDamageReportNonEmpty);
  XFlush(dpy);
  double changed = Now();
  for (;;) {
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == damageEvent + XDamageNotify) {
        changed = Now();
        XDamageSubtract(dpy, damage, None, None);
      }
    }
    const double quiet = Now() - changed;
    if (quiet >= Settle) break;
    if (gone()) return false;
    if (Now() > deadline) {
      Error = "the main window's picture did not settle within ten seconds";
      return false;
    }
    poll(&connection, 1, std::max(1, static_cast<int>((Settle - quiet) * 1000)));
  }
  XDamageDestroy(dpy, damage);
  XWindowAttributes attributes;
  if (XGetWindowAttributes(dpy, window_, &attributes)) {
    Figures.Width = attributes.width;
    Figures.Height = attributes.height;
  }
  // The window shows: its picture can be read.
  std::vector<char> picture;
  if (!TWindowPicture(dpy, window_).Read(picture)) {
    Error = "the main window's picture cannot be read";
    return false;
  }
  Figures.FrameSeconds = changed - launched_;
  // Idle since the picture settled, so this is the processor time to it.
  Figures.CpuSeconds = CpuSeconds(pid_);
  const std::string status = "/proc/" + std::to_string(pid_) + "/status";
  Figures.RssKb = StatusField(status, "VmRSS");
  Figures.RssFileKb = StatusField(status, "RssFile");
  Figures.RssAnonKb = StatusField(status, "RssAnon");
  Figures.PageFaults = PageFaults(pid_);
  return true;
}

TRestingPointer TLaunchedProgram::RestPointer(int X, int Y, double Seconds) {
  Display* dpy = desktop_.Connection().Dpy;
  TRestingPointer figures;
  XSync(dpy, True);
  const long before = WakeUps(pid_);
  XWarpPointer(dpy, None, window_, 0, 0, 0, 0, X, Y);
  XFlush(dpy);
  const double until = Now() + Seconds;
  pollfd connection{ConnectionNumber(dpy), POLLIN, 0};
  for (double left = Seconds; left > 0; left = until - Now()) {
    poll(&connection, 1, static_cast<int>(left * 1000) + 1);
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == MapNotify && e.xmap.override_redirect) ++figures.PopupsShown;
    }
  }
  figures.WakeUpsPerSecond = static_cast<double>(WakeUps(pid_) - before) / Seconds;
  return figures;
}
