// Drives the program as a careless person would, for the program run as a
// person runs it: clicks and keys on whatever window of the program is on
// top, typed text followed at once by a change of the focus, iconify and
// activate cycles, language changes with child windows open, reads and
// writes against the simulated radio, and termination signals answered Yes
// and No. A file dialog gets only Escape or a name in the scratch folder.
// After every input it checks that
//   - the program answers a window manager's ping within the limit, so a
//     hang fails the run instead of stalling it;
//   - no file outside the scratch folder changed (the program's settings
//     file aside), and a file in it changed only after an input that could
//     have asked to save it;
//   - the radio was written only in a session that began after an input to
//     the write dialog (its OK);
//   - no sanitizer wrote a report, and the program ended only after an
//     input that may end it (the exit question's answer, a signal), with the
//     status that asks for.
// An input that ended the program as asked starts it again. Each step draws
// from a generator of its own, made from the seed and the step's number, so
// a step draws the same whatever the steps before it drew. Every step is
// logged; a failure names the seed and the step, prints the steps before
// it and keeps a screenshot.
//
// Usage: random_input OPTION...
//   --program PATH     the program, started in the scratch folder
//   --out DIR          program.log, steps-<seed>.log and failure screenshots
//   --scratch DIR      the folder that file dialogs are given names in
//   --watch DIR        a folder none of whose files may change (repeatable;
//                      the scratch folder may lie inside one)
//   --settings FILE    a settings file the program writes (repeatable)
//   --radio-log FILE   the simulated radio's transcript
//   --other TITLE      the title of another program's window, to give the
//                      focus to
//   --seed N           the seed (0)
//   --steps N          the number of inputs (200)
//   --ping-seconds N   how long a ping may wait for its answer (60)
//   --wm PROGRAM       the window manager that manages the windows; a start
//                      of the program after its end may start it again at
//                      the same moment (PROGRAM --replace)
// Exit status 0 when every step passed, 1 on a failure (a program still
// running is left so, its process id in <out>/program.pid), 2 on a wrong
// call.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/app_smoke/WindowArgument.h"
#include "tests/support/x_look/InputSteps.h"
#include "tests/support/Pause.h"

namespace fs = std::filesystem;

namespace {

using SteadyClock = std::chrono::steady_clock;

// Microseconds on the monotonic clock, as the simulator's transcript counts.
long long NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now().time_since_epoch()).count();
}

// ---------------------------------------------------------------------------
// Titles the program's windows carry, in both languages.

const std::set<std::string> kQuestionTitles = {"Confirmation", "确认"};
const std::set<std::string> kWriteTitles = {"Write data to radio", "写数据到电台"};
const std::set<std::string> kReadTitles = {"Read data From radio", "从电台读取数据"};
const std::set<std::string> kLanguageTitles = {"Language File Setup", "语言文件设置"};
const std::set<std::string> kFileDialogTitles = {"Open", "Save As", "Print To File"};
const char* const kPrintOutputTitle = "Save Print Output As";
const char* const kReplaceTitle = "Confirm Save As";
const char* const kMainTitle = "N41/N42";
// A file dialog's size, whatever its title.
constexpr int kFileDialogWidth = 440;
constexpr int kFileDialogHeight = 330;

// ---------------------------------------------------------------------------
// The display: the program's windows, input through the XTest extension,
// a window manager's requests and its ping.

struct Shown {
  Window Id = 0;
  std::string Title;
  int X = 0, Y = 0, W = 0, H = 0;
  bool Popup = false;  // override-redirect: a menu, a drop-down list, a progress box

  bool IsFileDialog() const {
    return kFileDialogTitles.count(Title) || Title.rfind(kPrintOutputTitle, 0) == 0 ||
           (W == kFileDialogWidth && H == kFileDialogHeight && !Popup);
  }
  bool IsQuestion() const { return kQuestionTitles.count(Title) > 0; }
  bool IsReplaceQuestion() const { return Title == kReplaceTitle; }
  bool IsWriteDialog() const { return kWriteTitles.count(Title) > 0; }
  bool IsReadDialog() const { return kReadTitles.count(Title) > 0; }
};

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

class Desk {
 public:
  ~Desk() {
    if (input_) XCloseDisplay(input_);
    if (pings_) XCloseDisplay(pings_);
  }

  bool Open(std::string& why) {
    XSetErrorHandler(IgnoreXError);
    input_ = XOpenDisplay(nullptr);
    pings_ = XOpenDisplay(nullptr);
    if (!input_ || !pings_) {
      why = "cannot open the display";
      return false;
    }
    int event, error, major, minor;
    if (!XTestQueryExtension(input_, &event, &error, &major, &minor)) {
      why = "the display has no XTest extension";
      return false;
    }
    root_ = DefaultRootWindow(input_);
    // A ping's answer goes to the root window for its substructure's
    // listeners; the second connection listens, so the first stays quiet.
    XSelectInput(pings_, DefaultRootWindow(pings_), SubstructureNotifyMask);
    XFlush(pings_);
    return true;
  }

  // The program's shown windows, the top one first. The tree is read with
  // the server held (WithTreeHeld): a window that the window manager moves
  // into or out of its frame meanwhile is found once.
  std::vector<Shown> ProgramWindows(const std::string& className) {
    return WithTreeHeld(input_, [&] { return ProgramWindowsNow(className); });
  }
  std::vector<Shown> ProgramWindowsNow(const std::string& className) {
    std::vector<Shown> shown;
    Window rootReturn, parent;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(input_, root_, &rootReturn, &parent, &children, &count)) return shown;
    std::vector<Window> tops(children, children + count);
    if (children) XFree(children);
    // XQueryTree lists the root's children bottom first.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
      const Window client = ClientUnder(*it, [&](Window c) { return IsProgramWindow(c, className); });
      if (!client) continue;
      XWindowAttributes a;
      if (!XGetWindowAttributes(input_, client, &a) || a.map_state != IsViewable) continue;
      Shown s;
      s.Id = client;
      s.Title = Title(client);
      s.W = a.width;
      s.H = a.height;
      s.Popup = a.override_redirect;
      Window child;
      XTranslateCoordinates(input_, client, root_, 0, 0, &s.X, &s.Y, &child);
      // A window wholly off the screen is nothing a person can see or click.
      if (s.X + s.W <= 0 || s.Y + s.H <= 0 || s.X >= ScreenWidth() || s.Y >= ScreenHeight()) continue;
      shown.push_back(s);
    }
    return shown;
  }

  // The first window titled so among the root's clients, viewable or not
  // (the tree read with the server held, as above).
  Window FindByTitle(const std::string& title) {
    return WithTreeHeld(input_, [&] { return FindByTitleNow(title); });
  }
  Window FindByTitleNow(const std::string& title) {
    Window rootReturn, parent;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(input_, root_, &rootReturn, &parent, &children, &count)) return 0;
    std::vector<Window> tops(children, children + count);
    if (children) XFree(children);
    for (Window top : tops)
      if (Window w = ClientUnder(top, [&](Window c) { return Title(c) == title; })) return w;
    return 0;
  }

  int ScreenWidth() const { return DisplayWidth(input_, DefaultScreen(input_)); }
  int ScreenHeight() const { return DisplayHeight(input_, DefaultScreen(input_)); }

  Window Focus() {
    Window focus = 0;
    int revert;
    XGetInputFocus(input_, &focus, &revert);
    return focus;
  }

  bool Viewable(Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(input_, w, &a) && a.map_state == IsViewable;
  }

  std::string Title(Window w) {
    static const Atom netName = XInternAtom(input_, "_NET_WM_NAME", False);
    static const Atom utf8 = XInternAtom(input_, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(input_, w, netName, 0, 1024, False, utf8, &type, &format, &items, &after, &data) ==
            Success &&
        data) {
      title.assign(reinterpret_cast<char*>(data), items);
      XFree(data);
      return title;
    }
    char* name = nullptr;
    if (XFetchName(input_, w, &name) && name) {
      title = name;
      XFree(name);
    }
    return title;
  }

  void MoveTo(int x, int y) { XTestFakeMotionEvent(input_, -1, x, y, CurrentTime); }
  void Button(unsigned button, bool down) { XTestFakeButtonEvent(input_, button, down, CurrentTime); }
  void Click(int x, int y, unsigned button, int count) {
    MoveTo(x, y);
    for (int i = 0; i < count; ++i) {
      Button(button, true);
      Button(button, false);
    }
    XFlush(input_);
  }
  void Drag(int fromX, int fromY, int toX, int toY) {
    MoveTo(fromX, fromY);
    Button(1, true);
    MoveTo((fromX + toX) / 2, (fromY + toY) / 2);
    MoveTo(toX, toY);
    Button(1, false);
    XFlush(input_);
  }

  // A chord as "ctrl+s", "alt+F4", "shift+Tab", "Return" or "alt" alone.
  void Key(const std::string& chord) {
    std::vector<std::string> parts;
    std::stringstream in(chord);
    for (std::string part; std::getline(in, part, '+');) parts.push_back(part);
    std::vector<KeyCode> held;
    for (size_t i = 0; i + 1 < parts.size(); ++i) held.push_back(Code(ModifierSym(parts[i])));
    const std::string last = parts.back();
    const KeySym key = ModifierSym(last) != NoSymbol ? ModifierSym(last) : XStringToKeysym(last.c_str());
    for (KeyCode c : held) XTestFakeKeyEvent(input_, c, True, CurrentTime);
    if (KeyCode c = Code(key)) {
      XTestFakeKeyEvent(input_, c, True, CurrentTime);
      XTestFakeKeyEvent(input_, c, False, CurrentTime);
    }
    for (auto it = held.rbegin(); it != held.rend(); ++it) XTestFakeKeyEvent(input_, *it, False, CurrentTime);
    Stroke();
  }

  // Text of letters, digits, '.', '-', '/', '_' and blanks, typed at once.
  void Type(const std::string& text) {
    for (char c : text) {
      KeySym sym = NoSymbol;
      bool shift = false;
      if (c == '.') sym = XK_period;
      else if (c == '-') sym = XK_minus;
      else if (c == '/') sym = XK_slash;
      else if (c == ' ') sym = XK_space;
      else if (c == '_') sym = XK_underscore, shift = true;
      else if (c >= 'A' && c <= 'Z') sym = XK_a + (c - 'A'), shift = true;
      else sym = XStringToKeysym(std::string(1, c).c_str());
      const KeyCode code = Code(sym);
      if (!code) continue;
      const KeyCode shiftCode = Code(XK_Shift_L);
      if (shift) XTestFakeKeyEvent(input_, shiftCode, True, CurrentTime);
      XTestFakeKeyEvent(input_, code, True, CurrentTime);
      XTestFakeKeyEvent(input_, code, False, CurrentTime);
      if (shift) XTestFakeKeyEvent(input_, shiftCode, False, CurrentTime);
      Stroke();
    }
  }

  // The X focus given straight to a window, as where no window manager
  // hands it out.
  void FocusTo(Window w) {
    XSetInputFocus(input_, w, RevertToPointerRoot, CurrentTime);
    XFlush(input_);
  }

  // A task bar's request to activate the window (the window manager acts).
  void Activate(Window w) {
    SendToRoot(w, "_NET_ACTIVE_WINDOW", {2, CurrentTime, 0});
  }

  // The window manager asked to iconify the window.
  void Iconify(Window w) {
    XIconifyWindow(input_, w, DefaultScreen(input_));
    XFlush(input_);
  }

  // A close request: _NET_CLOSE_WINDOW for the window manager to act on, or
  // WM_DELETE_WINDOW straight to the window, as a manager delivers it.
  void CloseRequest(Window w, bool viaManager) {
    if (viaManager) {
      SendToRoot(w, "_NET_CLOSE_WINDOW", {CurrentTime, 2, 0});
      return;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.format = 32;
    event.xclient.message_type = XInternAtom(input_, "WM_PROTOCOLS", False);
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(input_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(input_, w, False, NoEventMask, &event);
    XFlush(input_);
  }

  // Asks the window whether its program answers (_NET_WM_PING); false when
  // no answer came within the limit or alive() said the program ended.
  bool Ping(Window w, double seconds, const std::function<bool()>& alive) {
    const long stamp = 0x5A000000L | (++pingCount_ & 0xFFFFFF);
    SendPing(pings_, w, stamp);
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    for (;;) {
      while (XPending(pings_)) {
        XEvent got;
        XNextEvent(pings_, &got);
        if (IsPingAnswer(pings_, got, stamp)) return true;
      }
      if (SteadyClock::now() >= deadline || !alive()) return false;
      pollfd fd{ConnectionNumber(pings_), POLLIN, 0};
      poll(&fd, 1, 100);
    }
  }

  void Sync() { XSync(input_, False); }
  // A new program's windows may reuse the ids of an ended one's.
  void ForgetWindows() { classes_.clear(); }

 private:
  KeySym ModifierSym(const std::string& name) {
    if (name == "ctrl") return XK_Control_L;
    if (name == "alt") return XK_Alt_L;
    if (name == "shift") return XK_Shift_L;
    return NoSymbol;
  }
  KeyCode Code(KeySym sym) { return sym == NoSymbol ? 0 : XKeysymToKeycode(input_, sym); }

  // The end of one key's press and release. The next one is made a few
  // milliseconds later, as the fastest typist's: the display library takes
  // a key released and pressed again within 2 ms (anywhere in the events
  // waiting) for the keyboard's own repeat and drops the release, which
  // left Shift held for the keys typed before its next press.
  void Stroke() {
    XSync(input_, False);
    Pause(3);
  }

  bool IsProgramWindow(Window w, const std::string& className) {
    auto known = classes_.find(w);
    if (known != classes_.end()) return known->second;
    XClassHint hint{};
    bool program = false;
    if (XGetClassHint(input_, w, &hint)) {
      program = hint.res_name && className == hint.res_name;
      if (hint.res_name) XFree(hint.res_name);
      if (hint.res_class) XFree(hint.res_class);
    }
    // Only a window that has its class is remembered: a new window may not
    // have it set yet.
    if (program) classes_[w] = true;
    return program;
  }

  // The first window at or under a child of the root that the test takes
  // (a window manager's frame holds its client a level or two down), the
  // top one first.
  Window ClientUnder(Window w, const std::function<bool(Window)>& test, int depth = 0) {
    if (test(w)) return w;
    if (depth >= 2) return 0;
    Window rootReturn, parent;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(input_, w, &rootReturn, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = count; i-- > 0 && !found;) found = ClientUnder(children[i], test, depth + 1);
    if (children) XFree(children);
    return found;
  }

  void SendToRoot(Window w, const char* message, std::initializer_list<long> data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.format = 32;
    event.xclient.message_type = XInternAtom(input_, message, False);
    int i = 0;
    for (long d : data) event.xclient.data.l[i++] = d;
    XSendEvent(input_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(input_);
  }

  Display* input_ = nullptr;
  Display* pings_ = nullptr;
  Window root_ = 0;
  long pingCount_ = 0;
  std::map<Window, bool> classes_;
};

// ---------------------------------------------------------------------------
// The program's process.

class Program {
 public:
  Program(std::string path, std::string folder, std::string log)
      : path_(std::move(path)), folder_(std::move(folder)), log_(std::move(log)) {}

  pid_t Pid() const { return pid_; }
  bool Running() const { return pid_ > 0; }

  bool Start(std::string& why) {
    const pid_t pid = fork();
    if (pid < 0) {
      why = std::string("fork: ") + std::strerror(errno);
      return false;
    }
    if (pid == 0) {
      const int out = open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
        close(out);
      }
      if (chdir(folder_.c_str()) != 0) _exit(126);
      setenv("VXN_DISPLAY", "sdl", 1);
      execl(path_.c_str(), path_.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    pid_ = pid;
    return true;
  }

  // Whether the program ended; its wait status then.
  bool Ended(int& status) {
    if (pid_ <= 0) return false;
    const pid_t got = waitpid(pid_, &status, WNOHANG);
    if (got != pid_) return false;
    pid_ = -1;
    return true;
  }

  void Signal(int sig) const {
    if (pid_ > 0) kill(pid_, sig);
  }

  // The user-interface thread sleeps in its wait for messages (a poll):
  // what came has been handled.
  bool Idle() const {
    if (pid_ <= 0) return true;
    const std::string task = "/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_);
    std::string stat = ReadSmall(task + "/stat");
    const size_t paren = stat.rfind(')');
    if (paren == std::string::npos || paren + 2 >= stat.size() || stat[paren + 2] != 'S') return false;
    const std::string wchan = ReadSmall(task + "/wchan");
    // Without the kernel's symbols the channel reads "0": the state alone.
    return wchan.empty() || wchan == "0" || wchan.find("poll") != std::string::npos;
  }

  // What the program wrote since the last call.
  std::string NewOutput() {
    std::ifstream in(log_, std::ios::binary);
    if (!in) return "";
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    if (end <= logRead_) return "";
    in.seekg(logRead_);
    std::string text(static_cast<size_t>(end - logRead_), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    logRead_ = end;
    return text;
  }

  static std::string ReadSmall(const std::string& path) {
    std::ifstream in(path);
    std::string text;
    std::getline(in, text, '\0');
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
  }

 private:
  std::string path_, folder_, log_;
  pid_t pid_ = -1;
  std::streamoff logRead_ = 0;
};

// The start of a sanitizer's report in the program's output, or npos.
size_t SanitizerReport(const std::string& text) {
  size_t first = std::string::npos;
  for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                           "WARNING: AddressSanitizer", "SUMMARY: UndefinedBehaviorSanitizer"})
    first = std::min(first, text.find(mark));
  return first;
}

// ---------------------------------------------------------------------------
// The files: what they hold now, and what may have changed.

struct FileState {
  ino_t Ino = 0;
  off_t Size = 0;
  long long ModifiedNs = 0;
  bool operator==(const FileState& o) const { return Ino == o.Ino && Size == o.Size && ModifiedNs == o.ModifiedNs; }
};

using FileMap = std::map<std::string, FileState>;

void TakeFiles(const std::string& folder, FileMap& files) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    struct stat st;
    if (lstat(it->path().c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    files[it->path().string()] = {st.st_ino, st.st_size,
                                  static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
  }
}

std::string StemOf(const std::string& path) {
  const fs::path p(path);
  return (p.parent_path() / p.stem()).string();
}

// A file that an input may have asked to save: a name given to a file
// dialog (saved under it or under another extension of it), or the file
// the main window named when a save could have been asked for. It stays
// allowed until that many steps ended with no dialog or question open.
struct Allowance {
  std::string Path;
  bool AnyExtension = false;
  int QuietLeft = 3;
  bool Covers(const std::string& path) const {
    if (path == Path) return true;
    return AnyExtension && (StemOf(path) == StemOf(Path) || StemOf(path) == Path);
  }
};

// ---------------------------------------------------------------------------
// The radio's side: the transcript read as the radio reads the PC's bytes,
// to find each session that wrote a block.

class RadioWatch {
 public:
  explicit RadioWatch(std::string transcript) : transcript_(std::move(transcript)) {}

  struct WriteSession {
    long long BeganUs = 0;  // its handshake's first byte
    long long FirstBlockUs = 0;
    int Address = 0;
  };

  // Reads the transcript's new lines; the write sessions that wrote their
  // first block in them.
  std::vector<WriteSession> NewWrites() {
    std::vector<WriteSession> writes;
    std::ifstream in(transcript_, std::ios::binary);
    if (!in) return writes;
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    if (end <= read_) return writes;
    in.seekg(read_);
    std::string text(static_cast<size_t>(end - read_), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Only whole lines: the file is replaced whole, but may end mid-line
    // never; the check keeps to what is certain.
    const size_t lastLine = text.rfind('\n');
    if (lastLine == std::string::npos) return writes;
    read_ += static_cast<std::streamoff>(lastLine + 1);
    std::stringstream lines(text.substr(0, lastLine + 1));
    for (std::string line; std::getline(lines, line);) {
      long long us = 0;
      char kind[16] = {};
      unsigned byte = 0;
      if (std::sscanf(line.c_str(), "%lld %15s %x", &us, kind, &byte) != 3) continue;
      if (std::strcmp(kind, "pc") != 0) continue;
      if (Feed(static_cast<uint8_t>(byte), us)) writes.push_back(session_);
    }
    return writes;
  }

 private:
  // The radio's reading of the PC's bytes; true when a session wrote its
  // first block with this byte.
  bool Feed(uint8_t b, long long us) {
    static const std::string handshake = "PROGRAM";
    pending_.push_back(b);
    if (phase_ != 0 && pending_.size() == 1 && b == 'P') phase_ = 0;
    switch (phase_) {
      case 0:
        // The handshake word, wherever it starts; the time of its first byte
        // is the session's start.
        times_.push_back(us);
        if (pending_.size() > handshake.size()) {
          pending_.erase(pending_.begin());
          times_.pop_front();
        }
        if (std::string(pending_.begin(), pending_.end()) == handshake) {
          session_ = WriteSession{times_.front(), 0, 0};
          pending_.clear();
          times_.clear();
          phase_ = 1;
          wrote_ = false;
        }
        return false;
      case 1:
        pending_.clear();
        if (b == 0x02) phase_ = 2;
        return false;
      case 2:
        pending_.clear();
        if (b == 0x45) phase_ = 0;
        else if (b == 0x06) phase_ = 3;
        return false;
      default: break;
    }
    const uint8_t command = pending_[0];
    if (command == 0x06) {
      pending_.clear();
      return false;
    }
    if (command == 0x45) {
      pending_.clear();
      phase_ = 0;
      return false;
    }
    if (command == 0x52) {
      if (pending_.size() >= 4) pending_.clear();
      return false;
    }
    if (command == 0x57) {
      if (pending_.size() < 12) return false;
      const int address = (pending_[1] << 8) | pending_[2];
      pending_.clear();
      if (wrote_) return false;
      wrote_ = true;
      session_.FirstBlockUs = us;
      session_.Address = address;
      return true;
    }
    pending_.clear();
    return false;
  }

  std::string transcript_;
  std::streamoff read_ = 0;
  std::vector<uint8_t> pending_;
  int phase_ = 0;
  std::deque<long long> times_;  // when each byte of pending_ came, in the handshake phase
  bool wrote_ = false;
  WriteSession session_;
};

// ---------------------------------------------------------------------------
// One seed's run.

struct Options {
  std::string Program, Out, Scratch, RadioLog, Other;
  std::vector<std::string> Watch, Settings;
  unsigned long long Seed = 0;
  int Steps = 200;
  double PingSeconds = 60;
  std::string WindowManager;  // its program, when one manages the windows
};

// What the screen shows before an input.
struct View {
  std::vector<Shown> Windows;  // the program's shown windows, top first
  Window Focus = 0;
  Window Main = 0;

  const Shown* Top() const { return Windows.empty() ? nullptr : &Windows.front(); }
  const Shown* Find(const std::function<bool(const Shown&)>& what) const {
    for (const Shown& s : Windows)
      if (what(s)) return &s;
    return nullptr;
  }
  const Shown* Focused() const {
    return Find([this](const Shown& s) { return s.Id == Focus; });
  }
  bool Any(const std::function<bool(const Shown&)>& what) const { return Find(what) != nullptr; }
  // A box beside the main window: a dialog, a message box, the preview.
  // The program shows no other window of its own but popups (menus, lists,
  // hints), and each box keeps the main window disabled while it is open.
  const Shown* Box() const {
    return Find([this](const Shown& s) { return s.Id != Main && !s.Popup; });
  }
  bool Busy() const {
    return Any([](const Shown& s) { return s.IsFileDialog() || s.IsQuestion() || s.IsReplaceQuestion() || s.Popup; });
  }
  // The file the main window names ("N41/N42 [path]"), or "".
  std::string CurrentFile() const {
    const Shown* main = Find([this](const Shown& s) { return s.Id == Main; });
    if (!main) return "";
    const size_t open = main->Title.find(" [");
    if (open == std::string::npos || main->Title.back() != ']') return "";
    return main->Title.substr(open + 2, main->Title.size() - open - 3);
  }
};

class Run {
 public:
  Run(const Options& options, Desk& desk)
      : o_(options),
        desk_(desk),
        program_(options.Program, options.Scratch, options.Out + "/program.log"),
        radio_(options.RadioLog),
        stepLog_(options.Out + "/steps-" + std::to_string(options.Seed) + ".log") {}

  // 0 when every step passed, else 1 after saying why.
  int Go() {
    TakeAllFiles(files_);
    radio_.NewWrites();  // what earlier seeds did is not this seed's
    for (step_ = 0; step_ < o_.Steps; ++step_) {
      rng_.seed(StepSeed());
      if (!program_.Running() && !StartProgram()) return 1;
      stepStartUs_ = NowUs();
      exitAllowed_.clear();
      const View before = Look();
      if (before.Any([](const Shown& s) { return s.IsQuestion() || s.IsFileDialog() || s.IsReplaceQuestion(); }))
        MayEnd();
      if (!Act(before)) return 1;
      if (!AfterStep(before)) return 1;
    }
    return Finish();
  }

 private:
  // -------------------------------------------------------------------------
  // Steps.

  unsigned long long StepSeed() const {
    std::seed_seq seq{static_cast<unsigned>(o_.Seed), static_cast<unsigned>(o_.Seed >> 32),
                      static_cast<unsigned>(step_)};
    std::vector<unsigned> out(2);
    seq.generate(out.begin(), out.end());
    return (static_cast<unsigned long long>(out[0]) << 32) | out[1];
  }
  int Roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool Chance(int percent) { return Roll(100) < percent; }
  template <typename T>
  const T& Pick(const std::vector<T>& list) {
    return list[static_cast<size_t>(Roll(static_cast<int>(list.size())))];
  }

  void Note(const std::string& what) {
    std::string line = "step " + std::to_string(step_) + ": " + what;
    steps_.push_back(line);
    if (steps_.size() > 60) steps_.pop_front();
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%9.3f ", static_cast<double>(NowUs() - runStartUs_) / 1e6);
    stepLog_ << seconds << line << std::endl;
  }

  View Look() {
    View v;
    v.Windows = desk_.ProgramWindows(className_);
    v.Focus = desk_.Focus();
    v.Main = main_;
    return v;
  }

  static std::string Describe(const Shown& s) {
    std::string what = s.Popup ? "popup" : "\"" + s.Title + "\"";
    return what + " " + std::to_string(s.W) + "x" + std::to_string(s.H) + "+" + std::to_string(s.X) + "+" +
           std::to_string(s.Y);
  }

  // One input, chosen for what the screen shows.
  bool Act(const View& v) {
    const Shown* top = v.Top();
    if (!top) {
      // Every window of the program is iconified or not yet shown: the
      // task bar's click on the main window.
      Note("activate the main window (none shown)");
      ActivateMain();
      return true;
    }
    if (top->IsFileDialog()) {
      AnswerFileDialog(*top, v);
      return true;
    }
    // A file dialog under another window (a box of its own, a progress box)
    // gets no key but its answer: a click on the top window, or its answer.
    const Shown* focused = v.Focused();
    const Shown* fileDialog = v.Find([](const Shown& s) { return s.IsFileDialog(); });
    if (fileDialog && ((focused && focused->IsFileDialog()) || Chance(50))) {
      if (Chance(50)) ClickIn(*top, v);
      else AnswerFileDialog(*fileDialog, v);
      return true;
    }
    if (top->Popup) {
      // A menu, a drop-down list or a progress box: a click in it, a key, or
      // a click on the window under it.
      const Shown* under = v.Find([](const Shown& s) { return !s.Popup && !s.IsFileDialog(); });
      const int roll = Roll(100);
      if (roll < 45 || (roll >= 80 && !under)) ClickIn(*top, v);
      else if (roll < 80) PressKey(Pick<std::string>({"Up", "Down", "Left", "Right", "Return", "Escape", "s", "a", "o", "n", "x", "v", "l", "c"}), v);
      else ClickIn(*under, v);
      return true;
    }
    // Keys typed into another program are lost; a person mostly notices and
    // comes back first.
    if (!focused && Chance(60)) {
      Note("the focus back to " + Describe(*top));
      GiveFocus(top->Id);
      if (!Settle()) return Fail(failure_);
      return Act(Look());
    }
    const int roll = Roll(1000);
    int at = 0;
    auto band = [&](int weight, const char* kind) {
      if (roll >= at && roll < at + weight) ++kinds_[kind];
      return roll < (at += weight);
    };
    if (band(265, "clicks")) ClickIn(*top, v);
    else if (band(230, "keys")) PressKey(Pick(keys_), v);
    else if (band(70, "typed texts")) TypeText(v, false);
    else if (band(70, "typed texts with a focus change at once")) TypeText(v, true);
    else if (band(30, "focus moves")) MoveFocus(v);
    else if (band(35, !o_.WindowManager.empty() ? "iconify cycles" : "focus away and back")) IconifyCycle(v);
    else if (band(35, "language changes")) ChangeLanguage(v);
    else if (band(45, "editor windows opened")) OpenEditorWindow(v);
    else if (band(25, "cell edits closed at once")) EditThenClose(v);
    else if (band(35, "reads")) Transfer(v, false);
    else if (band(35, "writes")) Transfer(v, true);
    else if (band(20, "signals")) SendSignal(v);
    else if (band(40, "file commands")) PressKey(Pick<std::string>({"ctrl+s", "ctrl+a", "ctrl+o", "ctrl+n", "ctrl+p", "ctrl+v"}), v);
    else if (band(20, "close requests")) CloseRequest(*top, v);
    else if (band(1000, "drags")) DragIn(*top, v);
    return true;
  }

  // An input that may have asked to save: the files it may have saved.
  void MaySave(const View& v) {
    const std::string now = v.CurrentFile();
    if (!now.empty()) allowances_.push_back({now, false, 3});
    savePossible_ = true;
  }
  // An input to the write dialog, or to a box over it: it may have pressed
  // OK, which starts a write.
  void MayWrite(const View& v) {
    if (v.Any([](const Shown& s) { return s.IsWriteDialog(); })) writeConfirms_.push_back({stepStartUs_, 0});
  }
  // What an input that reaches the top window may do, by where it lands.
  void Judge(const View& v, const Shown& target, bool saveLike) {
    if (saveLike || target.Popup) MaySave(v);
    MayWrite(v);
  }

  // Whether the keys would now reach a file dialog, which takes no keys but
  // its answer: a dialog that an earlier input opened may have come since
  // the screen was looked at.
  bool KeysToFileDialog() {
    const Window focus = desk_.Focus();
    for (const Shown& s : desk_.ProgramWindows(className_))
      if (s.Id == focus) return s.IsFileDialog();
    return false;
  }

  void ClickIn(const Shown& w, const View& v) {
    int x = Roll(std::max(1, w.W)), y = Roll(std::max(1, w.H));
    const bool main = w.Id == main_;
    if (main && Chance(40)) {
      // The menu bar and the tool bar, where the commands are.
      x = Roll(std::min(w.W, 420));
      y = 20 + Roll(44);
    } else if (main && Chance(20)) {
      // The tree of the editor windows.
      x = Roll(std::min(w.W, 184));
      y = 86 + Roll(std::max(1, std::min(w.H, 745) - 86));
    } else if (!main && !w.Popup && Chance(40)) {
      // A box's or dialog's row of buttons.
      y = std::max(0, w.H - 8 - Roll(std::min(w.H, 40)));
    }
    // Only the part of the window on the screen can be clicked.
    if (w.X + x < 0 || w.X + x >= desk_.ScreenWidth()) x = std::max(0, -w.X) + Roll(VisibleSpan(w.X, w.W, desk_.ScreenWidth()));
    if (w.Y + y < 0 || w.Y + y >= desk_.ScreenHeight()) y = std::max(0, -w.Y) + Roll(VisibleSpan(w.Y, w.H, desk_.ScreenHeight()));
    const int kind = Roll(100);
    const unsigned button = kind < 6 ? 3 : kind < 9 ? (Chance(50) ? 4 : 5) : 1;
    const int count = button == 1 && kind < 18 ? 2 : 1;
    Note(std::string(count == 2 ? "double-click" : button == 3 ? "right-click" : button == 1 ? "click" : "wheel") +
         " at " + std::to_string(x) + "," + std::to_string(y) + " in " + Describe(w));
    // A click on the main window's bars may press Save; one on a question's
    // left half its Yes.
    const bool saveLike = (main && y < 64) || (w.IsQuestion() && x < w.W * 11 / 20) || w.IsReplaceQuestion();
    Judge(v, w, saveLike);
    desk_.Click(w.X + x, w.Y + y, button, count);
  }

  // How much of a window's span from start over length the screen shows.
  static int VisibleSpan(int start, int length, int screen) {
    return std::max(1, std::min(start + length, screen) - std::max(start, 0));
  }

  void DragIn(const Shown& w, const View& v) {
    const int fromX = std::max(w.X, 0) + Roll(VisibleSpan(w.X, w.W, desk_.ScreenWidth()));
    const int fromY = std::max(w.Y, 0) + Roll(VisibleSpan(w.Y, std::min(w.H, 40), desk_.ScreenHeight()));
    const int toX = Roll(1024), toY = Roll(768);
    Note("drag from " + std::to_string(fromX) + "," + std::to_string(fromY) + " to " + std::to_string(toX) + "," +
         std::to_string(toY) + " over " + Describe(w));
    Judge(v, w, w.Id == main_ && fromY - w.Y < 64);
    desk_.Drag(fromX, fromY, toX, toY);
  }

  void PressKey(const std::string& chord, const View& v) {
    const Shown* focused = v.Focused();
    Note("key " + chord + (focused ? " to " + Describe(*focused) : " (focus outside the program)"));
    const bool saveKey = chord == "ctrl+s" || chord == "ctrl+a";
    const bool noKey = chord == "n" || chord == "alt+n" || chord == "Escape";
    const bool question = focused && focused->IsQuestion();
    // Any key may choose Save in an open menu, or Yes in a question.
    if (KeysToFileDialog()) {
      Note("key " + chord + " not sent: a file dialog has the keys now");
      return;
    }
    Judge(v, focused ? *focused : *v.Top(),
          saveKey || (question && !noKey) || (focused && focused->IsReplaceQuestion()) ||
              v.Any([](const Shown& s) { return s.Popup; }));
    desk_.Key(chord);
  }

  // Text as a person types it into a cell or a field: frequencies in and
  // out of the band, tones, and nonsense; with focusChange the focus goes
  // elsewhere at once, in the same batch of input.
  void TypeText(const View& v, bool focusChange) {
    const std::string text = Pick<std::string>({"462.5625", "450", "470.0", "67.0", "4002.975", "999.9999", "0",
                                                "88.5", "123", "abc", "1.2.3", "-5", "460.01234", "15", "DCS"});
    const Shown* focused = v.Focused();
    std::string ending = focusChange ? "" : Pick<std::string>({"", "Return", "Tab", "Down", "Escape"});
    Note("type \"" + text + "\"" + (ending.empty() ? "" : " then " + ending) +
         (focused ? " into " + Describe(*focused) : " (focus outside the program)"));
    if (KeysToFileDialog()) {
      Note("text not typed: a file dialog has the keys now");
      return;
    }
    Judge(v, focused ? *focused : *v.Top(), focused && focused->IsQuestion());
    desk_.Type(text);
    if (!ending.empty()) desk_.Key(ending);
    if (focusChange) TakeFocusAway(v, true);
  }

  // The focus leaves the program: to the other program's window, by Alt+Tab,
  // or by the main window's iconify.
  void TakeFocusAway(const View& v, bool atOnce) {
    const Window other = OtherWindow();
    const int how = Roll(100);
    if (!o_.WindowManager.empty()) {
      if (how < 35) {
        Note(std::string(atOnce ? "at once " : "") + "alt+Tab");
        desk_.Key("alt+Tab");
      } else if (how < 60) {
        Note(std::string(atOnce ? "at once " : "") + "iconify the main window");
        desk_.Iconify(main_);
      } else if (other) {
        Note(std::string(atOnce ? "at once " : "") + "activate the other program's window");
        desk_.Activate(other);
      }
    } else if (how < 20) {
      Note(std::string(atOnce ? "at once " : "") + "the focus to nobody (pointer root)");
      desk_.FocusTo(PointerRoot);
    } else if (how < 40 && other) {
      Note(std::string(atOnce ? "at once " : "") + "lone alt, then the focus to the other program's window");
      desk_.Key("alt");
      desk_.FocusTo(other);
    } else if (other) {
      Note(std::string(atOnce ? "at once " : "") + "the focus to the other program's window");
      desk_.FocusTo(other);
    }
    (void)v;
  }

  Window OtherWindow() {
    if (!other_ || !desk_.Viewable(other_)) other_ = o_.Other.empty() ? 0 : desk_.FindByTitle(o_.Other);
    return other_;
  }

  // The focus goes away, or comes back to the program's top window.
  void MoveFocus(const View& v) {
    const Shown* focused = v.Focused();
    if (focused && Chance(60)) {
      TakeFocusAway(v, false);
      return;
    }
    const Shown* top = v.Top();
    Note("the focus back to " + Describe(*top));
    GiveFocus(top->Id);
  }

  void GiveFocus(Window w) {
    if (!o_.WindowManager.empty()) desk_.Activate(w);
    else desk_.FocusTo(w);
  }

  void ActivateMain() {
    if (!o_.WindowManager.empty()) desk_.Activate(main_);
    else desk_.FocusTo(main_);
  }

  // The main window iconified by the window manager, and mostly activated
  // again once the program has seen it go. Without a window manager nobody
  // iconifies: the focus goes away and comes back instead.
  void IconifyCycle(const View& v) {
    if (o_.WindowManager.empty()) {
      TakeFocusAway(v, false);
      if (!Settle()) return;
      Note("the focus back to the program's top window");
      const View now = Look();
      if (const Shown* top = now.Top()) desk_.FocusTo(top->Id);
      return;
    }
    Note("iconify the main window");
    desk_.Iconify(main_);
    WaitFor(5, [&] { return !desk_.Viewable(main_); });
    if (!Settle() || Chance(30)) return;
    Note("activate the main window");
    desk_.Activate(main_);
  }

  // Setup > Language File Setup from the keys, the other language chosen and
  // OK: the child windows open close and open again in the new language.
  void ChangeLanguage(const View& v) {
    if (!MenuKeys(v, "alt+s", "Up")) return;
    Note("key Return (Language File Setup)");
    desk_.Key("Return");
    View now;
    const Shown* dialog = WaitForBox(now, [](const Shown& s) { return kLanguageTitles.count(s.Title) > 0; });
    if (!dialog) return;
    const std::string pick = Chance(50) ? "Down" : "Up";
    Note("key " + pick + " then alt+o in \"" + dialog->Title + "\"");
    desk_.Key(pick);
    desk_.Key("alt+o");
  }

  // An editor window opened from the Edit menu by its letter.
  void OpenEditorWindow(const View& v) {
    if (!MenuKeys(v, "alt+e", "")) return;
    const std::string letter = Pick<std::string>({"h", "c", "k", "v", "o", "s", "d", "i"});
    Note("key " + letter + " in the Edit menu");
    desk_.Key(letter);
  }

  // The channel table brought up from the Edit menu, a frequency typed into
  // its current cell (in the band or not) and, before anything ends the
  // edit, a command that closes the child windows: the language changed, a
  // new image, a file opened, or the program asked to end.
  void EditThenClose(const View& v) {
    if (!MenuKeys(v, "alt+e", "")) return;
    Note("key h in the Edit menu (Channel Information)");
    desk_.Key("h");
    if (!Settle() || KeysToFileDialog()) return;
    const std::string text = Pick<std::string>({"67.0", "4002.975", "999.9999", "462.5625", "455.5"});
    Note("type \"" + text + "\" into the channel table");
    desk_.Type(text);
    const View now = Look();
    switch (Roll(4)) {
      case 0: ChangeLanguage(now); break;
      case 1: PressKey("ctrl+n", now); break;
      case 2: PressKey("ctrl+o", now); break;
      default: PressKey("alt+F4", now); break;
    }
  }

  // A menu of the main window opened by its key (and a key in it); false
  // when the main window is not the one to take keys, or no menu came.
  bool MenuKeys(const View& v, const std::string& open, const std::string& then) {
    const Shown* top = v.Top();
    if (!top || top->Id != main_) {
      PressKey(open, v);
      return false;
    }
    if (v.Focus != main_) {
      Note("the focus to the main window");
      GiveFocus(main_);
      if (!WaitFor(5, [&] { return desk_.Focus() == main_; })) return false;
    }
    Note("key " + open);
    desk_.Key(open);
    if (!WaitFor(3, [&] { return Look().Any([](const Shown& s) { return s.Popup; }); })) return false;
    if (!then.empty()) {
      Note("key " + then + " in the menu");
      desk_.Key(then);
    }
    return true;
  }

  // Ctrl+R or Ctrl+W, then the dialog's OK by its key.
  void Transfer(const View& v, bool write) {
    const Shown* top = v.Top();
    if (!top || top->Id != main_ || v.Focus != main_) {
      PressKey(write ? "ctrl+w" : "ctrl+r", v);
      return;
    }
    Note(std::string("key ") + (write ? "ctrl+w" : "ctrl+r"));
    desk_.Key(write ? "ctrl+w" : "ctrl+r");
    View now;
    const Shown* dialog =
        WaitForBox(now, [write](const Shown& s) { return write ? s.IsWriteDialog() : s.IsReadDialog(); });
    if (!dialog) return;
    if (now.Focus != dialog->Id) {
      GiveFocus(dialog->Id);
      WaitFor(5, [&] { return desk_.Focus() == dialog->Id; });
    }
    Note("key alt+o in \"" + dialog->Title + "\"");
    stepStartUs_ = NowUs();
    MayWrite(now);
    desk_.Key("alt+o");
  }

  // SIGTERM or SIGHUP: the exit question comes; it is answered Yes or No,
  // by a key or a click on its button.
  void SendSignal(const View& v) {
    const int sig = Chance(60) ? SIGTERM : SIGHUP;
    std::set<Window> questions;
    for (const Shown& s : v.Windows)
      if (s.IsQuestion()) questions.insert(s.Id);
    Note(std::string("signal ") + (sig == SIGTERM ? "SIGTERM" : "SIGHUP"));
    exitAllowed_.insert(128 + sig);
    // One that comes while an earlier one may still wait behind a box or
    // under its question ends the program at once, which a later step may be
    // the first to see.
    if (signalMayWait_) signalEnds_.insert(128 + sig);
    signalMayWait_ = true;
    program_.Signal(sig);
    // Under a box the exit question waits until the box is answered; a later
    // step meets it then, as it meets any question.
    if (const Shown* box = v.Box()) {
      Note("the exit question waits behind " + Describe(*box));
      return;
    }
    const Shown* question = nullptr;
    View now;
    if (!WaitFor(20, [&] {
          if (!program_.Running()) return true;
          now = Look();
          question = now.Find([&](const Shown& s) { return s.IsQuestion() && !questions.count(s.Id); });
          return question != nullptr;
        }) ||
        !question)
      return;
    const bool yes = Chance(35);
    ++kinds_[yes ? "exit questions answered Yes" : "exit questions answered No"];
    // Answered here, the signal waits no more (No keeps the program running).
    signalMayWait_ = false;
    // Yes may end the program (and ask to save on the way).
    if (yes) MayEnd();
    if (yes) MaySave(now);
    if (Chance(50)) {
      if (now.Focus != question->Id) {
        GiveFocus(question->Id);
        WaitFor(5, [&] { return desk_.Focus() == question->Id; });
      }
      const std::string key = yes ? Pick<std::string>({"y", "Return"}) : "n";
      Note("key " + key + " to the exit question " + Describe(*question));
      desk_.Key(key);
    } else {
      // The buttons sit side by side, centred, near the bottom.
      const int x = question->W / 2 + (yes ? -43 : 42), y = question->H - 25;
      Note(std::string("click ") + (yes ? "Yes" : "No") + " at " + std::to_string(x) + "," + std::to_string(y) +
           " of the exit question " + Describe(*question));
      desk_.Click(question->X + x, question->Y + y, 1, 1);
    }
  }

  void CloseRequest(const Shown& w, const View& v) {
    const bool viaManager = !o_.WindowManager.empty() && Chance(50);
    Note(std::string("close request (") + (viaManager ? "_NET_CLOSE_WINDOW" : "WM_DELETE_WINDOW") + ") to " +
         Describe(w));
    // Closing the main window asks the exit question, whose Yes ends it.
    MayWrite(v);
    desk_.CloseRequest(w.Id, viaManager);
  }

  // A file dialog: Escape, or a name in the scratch folder and Return.
  void AnswerFileDialog(const Shown& dialog, const View& v) {
    if (v.Focus != dialog.Id) {
      Note("the focus to " + Describe(dialog));
      GiveFocus(dialog.Id);
      WaitFor(5, [&] { return desk_.Focus() == dialog.Id; });
    }
    ++kinds_["file dialogs answered"];
    if (Chance(35)) {
      Note("key Escape to " + Describe(dialog));
      desk_.Key("Escape");
      return;
    }
    const std::string name = o_.Scratch + "/" + Pick(names_);
    Note("name " + name + " and Return in " + Describe(dialog));
    allowances_.push_back({name, true, 3});
    savePossible_ = true;
    // Alt+N puts the keys into the name field; its text is selected and
    // replaced.
    desk_.Key("alt+n");
    desk_.Key("Home");
    desk_.Key("shift+End");
    desk_.Type(name);
    desk_.Key("Return");
  }

  // -------------------------------------------------------------------------
  // Waiting and checking.

  // Runs the test until it holds, for at most that many seconds; the
  // program's end stops the wait.
  bool WaitFor(double seconds, const std::function<bool()>& test) {
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    int pause = 5;
    for (;;) {
      if (test()) return true;
      int status;
      if (!program_.Running() || SteadyClock::now() >= deadline) return false;
      if (program_.Ended(status)) {
        ended_ = status;
        return false;
      }
      Pause(pause);
      pause = std::min(pause * 2, 100);
    }
  }

  // After an input to the main window that opens a box: the box that
  // "expected" picks, once shown, with "now" the look that found it; null
  // when another box came first (a cell's Caution for the edit the input
  // ended: the command waits behind it, or is gone) or none came.
  const Shown* WaitForBox(View& now, const std::function<bool(const Shown&)>& expected) {
    const Shown* box = nullptr;
    if (!WaitFor(10, [&] {
          now = Look();
          box = now.Box();
          return box != nullptr;
        }))
      return nullptr;
    const Shown* found = now.Find([&](const Shown& s) { return s.Id != now.Main && !s.Popup && expected(s); });
    if (!found) Note("not the box looked for: " + Describe(*box));
    return found;
  }

  bool Alive() {
    int status;
    if (program_.Ended(status)) ended_ = status;
    return program_.Running();
  }

  // The program has taken the input: it answers a ping, its user-interface
  // thread is seen asleep in its wait, and it answers a second ping. False
  // when it did not answer within the limit (failure_ says so); an end of
  // the program is no failure here.
  bool Settle() {
    for (int round = 0; round < 2; ++round) {
      if (!Alive()) return true;
      if (!desk_.Ping(main_, o_.PingSeconds, [this] { return Alive(); })) {
        if (!Alive()) return true;
        // On its way out (the save, then the leak check at the end) the
        // program answers no ping: after an input that may have ended it,
        // it ends, on a loaded machine after minutes.
        if (MayHaveEnded() && WaitFor(o_.PingSeconds * 10, [this] { return !Alive(); })) return true;
        failure_ = "the program did not answer the ping within " + FormatSeconds(o_.PingSeconds) + " s";
        return false;
      }
      if (round == 0) {
        int quiet = 0;
        for (int i = 0; i < 1500 && quiet < 3; ++i) {
          quiet = program_.Idle() ? quiet + 1 : 0;
          if (quiet < 3) Pause(2);
        }
      }
    }
    return true;
  }

  // A time on the monotonic clock as seconds into the run, as the step log
  // counts them.
  std::string RunSeconds(long long us) const {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(us - runStartUs_) / 1e6);
    return text;
  }

  static std::string FormatSeconds(double s) {
    std::ostringstream out;
    out << s;
    return out.str();
  }

  bool AfterStep(const View& before) {
    if (!Settle()) return Fail(failure_);
    if (!CheckOutput()) return false;
    if (ended_) {
      const int status = *ended_;
      ended_.reset();
      if (!CheckEnd(status)) return false;
    }
    const View after = Alive() ? Look() : View{};
    if (!CheckFiles(before, after)) return false;
    if (!CheckRadio(after)) return false;
    // Allowances and confirmations wear off once nothing is open that may
    // still save or write.
    if (!after.Busy()) {
      --mayEndQuietLeft_;
      for (Allowance& a : allowances_) --a.QuietLeft;
      allowances_.erase(std::remove_if(allowances_.begin(), allowances_.end(),
                                       [](const Allowance& a) { return a.QuietLeft <= 0; }),
                        allowances_.end());
    }
    if (!after.Any([](const Shown& s) { return s.IsWriteDialog(); }))
      for (auto& c : writeConfirms_)
        if (!c.second) {
          c.second = NowUs();
          Note("no write dialog shown: an input to it at " + RunSeconds(c.first) + " s is closed");
        }
    savePossible_ = false;
    return true;
  }

  bool CheckOutput() {
    output_ += program_.NewOutput();
    const size_t report = SanitizerReport(output_);
    if (report != std::string::npos) {
      // The whole report: it ends with the program, or within a moment.
      int status;
      WaitFor(10, [&] { return !program_.Running() || program_.Ended(status); });
      output_ += program_.NewOutput();
      return Fail("a sanitizer reported:\n" + output_.substr(report, 6000));
    }
    // Only a tail is kept: a report's first line is all that is looked for.
    if (output_.size() > 4096) output_.erase(0, output_.size() - 256);
    return true;
  }

  bool CheckEnd(int status) {
    const bool exited = WIFEXITED(status);
    const int code = exited ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    const std::string how =
        exited ? "status " + std::to_string(code) : "signal " + std::to_string(WTERMSIG(status));
    if (exited && code == 0 && MayHaveEnded()) {
      Note("the program ended with status 0");
      ++ends_;
      return true;
    }
    if (exited && exitAllowed_.count(code)) {
      Note("the program ended with " + how + " after the signal");
      ++ends_;
      return true;
    }
    if (exited && signalEnds_.count(code)) {
      Note("the program ended with " + how + " after a signal that came while an earlier one waited");
      ++ends_;
      return true;
    }
    return Fail("the program ended unasked, with " + how);
  }

  void TakeAllFiles(FileMap& files) {
    files.clear();
    for (const std::string& w : o_.Watch) TakeFiles(w, files);
    TakeFiles(o_.Scratch, files);
  }

  bool InScratch(const std::string& path) const { return path.rfind(o_.Scratch + "/", 0) == 0; }

  bool CheckFiles(const View& before, const View& after) {
    FileMap now;
    TakeAllFiles(now);
    std::set<std::string> paths;
    for (const auto& [p, s] : files_) paths.insert(p);
    for (const auto& [p, s] : now) paths.insert(p);
    for (const std::string& p : paths) {
      auto was = files_.find(p), is = now.find(p);
      if (was != files_.end() && is != now.end() && was->second == is->second) continue;
      if (std::find(o_.Settings.begin(), o_.Settings.end(), p) != o_.Settings.end()) continue;
      const std::string change = was == files_.end() ? "appeared" : is == now.end() ? "vanished" : "changed";
      if (!InScratch(p)) return Fail(p + " outside the scratch folder " + change);
      if (is == now.end()) return Fail(p + " in the scratch folder " + change);
      const bool allowed = std::any_of(allowances_.begin(), allowances_.end(), [&](const Allowance& a) {
        return a.Covers(p);
      });
      // The main window's file after the step counts too: a save answered
      // on the way to another file names the new one.
      const bool current = savePossible_ && (p == before.CurrentFile() || p == after.CurrentFile());
      if (!allowed && !current) return Fail(p + " " + change + " although no save of it was asked for");
      ++saves_;
      Note("saved " + p);
    }
    files_ = std::move(now);
    return true;
  }

  bool CheckRadio(const View&) {
    for (const RadioWatch::WriteSession& w : radio_.NewWrites()) {
      auto confirm = std::find_if(writeConfirms_.begin(), writeConfirms_.end(), [&](const auto& c) {
        return c.first <= w.BeganUs && (!c.second || w.BeganUs <= c.second);
      });
      if (confirm == writeConfirms_.end()) {
        char address[16];
        std::snprintf(address, sizeof address, "0x%03X", w.Address);
        std::string inputs;
        for (const auto& c : writeConfirms_)
          inputs += " " + RunSeconds(c.first) + "-" + (c.second ? RunSeconds(c.second) : std::string("open"));
        return Fail(std::string("the radio was written (first block at ") + address + ", " + RunSeconds(w.FirstBlockUs) +
                    " s) in a session begun at " + RunSeconds(w.BeganUs) +
                    " s, which no input to the write dialog began (inputs to it, from-to:" +
                    (inputs.empty() ? " none" : inputs) + ")");
      }
      writeConfirms_.erase(confirm);
      ++writes_;
      Note("the radio was written");
    }
    // Confirmations of a dialog closed long ago are of no use any more.
    const long long now = NowUs();
    writeConfirms_.erase(std::remove_if(writeConfirms_.begin(), writeConfirms_.end(),
                                        [&](const auto& c) { return c.second && now - c.second > 60000000LL; }),
                         writeConfirms_.end());
    return true;
  }

  bool StartProgram() {
    std::string why;
    // A desktop may start the program while its window manager starts: one
    // start in four after the first has the manager replaced at the same
    // moment.
    if (!o_.WindowManager.empty() && starts_ > 0 && Chance(25)) {
      Note("start the window manager again (" + o_.WindowManager + " --replace)");
      ++kinds_["window manager starts with the program"];
      const pid_t wm = fork();
      if (wm == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
          dup2(quiet, 1);
          dup2(quiet, 2);
        }
        // Its own files (a log in the cache folder) are not the program's.
        setenv("HOME", o_.Out.c_str(), 1);
        execlp(o_.WindowManager.c_str(), o_.WindowManager.c_str(), "--replace", static_cast<char*>(nullptr));
        _exit(127);
      }
    }
    Note("start the program");
    if (!program_.Start(why)) return Fail("the program did not start: " + why);
    ++starts_;
    signalMayWait_ = false;
    signalEnds_.clear();
    main_ = 0;
    desk_.ForgetWindows();
    const bool shown = WaitFor(300, [&] {
      for (const Shown& s : desk_.ProgramWindows(className_))
        if (s.Title.rfind(kMainTitle, 0) == 0 && !s.Popup) {
          main_ = s.Id;
          return true;
        }
      return false;
    });
    std::ofstream(o_.Out + "/program.pid") << program_.Pid() << "\n";
    if (!CheckOutput()) return false;
    if (ended_) {
      const int status = *ended_;
      ended_.reset();
      return Fail("the program ended at its start, wait status " + std::to_string(status));
    }
    if (!shown) return Fail("the program showed no main window within 300 s");
    if (!Settle()) return Fail(failure_ + " after its start");
    return true;
  }

  // The end of the run: the program is ended by SIGINT, which asks nothing
  // and saves nothing, and must end with status 130 and no report.
  int Finish() {
    if (program_.Running()) {
      Note("signal SIGINT to end the run");
      const View before = Look();
      savePossible_ = false;
      allowances_.clear();
      program_.Signal(SIGINT);
      if (!WaitFor(60, [this] { return !Alive(); })) {
        Fail("the program did not end within 60 s of SIGINT");
        return 1;
      }
      if (!CheckOutput()) return 1;
      const int status = ended_.value_or(-1);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 130) {
        Fail("SIGINT ended the program with wait status " + std::to_string(status) + ", wanted exit status 130");
        return 1;
      }
      if (!CheckFiles(before, View{})) return 1;
    }
    std::cout << "seed " << o_.Seed << ": " << o_.Steps << " inputs passed; " << starts_ << " starts, " << ends_
              << " asked ends, " << saves_ << " files saved, " << writes_ << " radio writes";
    for (const auto& [kind, count] : kinds_) std::cout << "; " << count << " " << kind;
    std::cout << std::endl;
    return 0;
  }

  // Says what failed, with the steps before it and a screenshot; false.
  bool Fail(const std::string& what) {
    Note("FAILED: " + what);
    const std::string shot = o_.Out + "/failure-seed-" + std::to_string(o_.Seed) + "-step-" +
                             std::to_string(step_) + ".png";
    const pid_t grab = fork();
    if (grab == 0) {
      execlp("import", "import", "-window", "root", shot.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (grab > 0) waitpid(grab, nullptr, 0);
    std::cout << "FAIL: seed " << o_.Seed << ", step " << step_ << ": " << what << "\n";
    std::cout << "the steps before it (all in " << o_.Out << "/steps-" << o_.Seed << ".log):\n";
    for (const std::string& s : steps_) std::cout << "  " << s << "\n";
    std::cout << "screenshot: " << shot << "\n";
    std::cout << "replay: VXN_RANDOM_FIRST_SEED=" << o_.Seed << " VXN_RANDOM_SEEDS=1 VXN_RANDOM_STEPS=" << step_ + 1
              << std::endl;
    if (program_.Running()) std::ofstream(o_.Out + "/program.pid") << program_.Pid() << "\n";
    else std::remove((o_.Out + "/program.pid").c_str());
    return false;
  }

  const Options& o_;
  Desk& desk_;
  Program program_;
  RadioWatch radio_;
  std::ofstream stepLog_;
  std::string className_ = fs::path(o_.Program).filename().string();
  std::mt19937_64 rng_;
  int step_ = 0;
  long long runStartUs_ = NowUs();
  long long stepStartUs_ = 0;
  Window main_ = 0;
  Window other_ = 0;
  std::deque<std::string> steps_;
  std::optional<int> ended_;
  std::set<int> exitAllowed_;
  // Whether a signal sent in this run of the program may still wait (behind a
  // box, or under its exit question, which any step may answer), and the
  // statuses of the signals that came while one might: the program ends at
  // once on those, in whatever step that shows.
  bool signalMayWait_ = false;
  std::set<int> signalEnds_;
  // Until when the program may end with status 0: an input to a question
  // (the exit question's Yes, the save question's answer) or a file dialog
  // (the save on the way out) may end it, and the way out takes its time
  // (the leak check at the end above all), during the next steps too: for
  // a minute, and on a loaded machine, where a minute may pass in one step,
  // until that many steps ended with nothing open that may still end it.
  long long mayEndUntilUs_ = 0;
  int mayEndQuietLeft_ = 0;
  void MayEnd() {
    mayEndUntilUs_ = NowUs() + 60000000LL;
    mayEndQuietLeft_ = 3;
  }
  bool MayHaveEnded() const { return NowUs() <= mayEndUntilUs_ || mayEndQuietLeft_ > 0; }
  bool savePossible_ = false;
  std::string failure_;
  std::string output_;
  FileMap files_;
  std::vector<Allowance> allowances_;
  // Inputs that may have pressed the write dialog's OK: when, and when the
  // dialog was seen gone (0 while it is open).
  std::vector<std::pair<long long, long long>> writeConfirms_;
  int starts_ = 0, ends_ = 0, saves_ = 0, writes_ = 0;
  // How often each kind of input was chosen (the file dialogs' answers and
  // the popups' inputs aside).
  std::map<std::string, int> kinds_;

  const std::vector<std::string> keys_ = {
      "Return", "Escape", "Tab", "shift+Tab", "Up", "Down", "Left", "Right", "Home", "End", "Prior", "Next",
      "BackSpace", "Delete", "space", "F2", "0", "1", "4", "6", "9", "period", "a", "c", "e", "h", "k", "n",
      "o", "s", "v", "y", "alt", "alt+f", "alt+e", "alt+p", "alt+s", "alt+v", "alt+h", "alt+o", "alt+c",
      "alt+y", "alt+n", "alt+w", "alt+F4", "ctrl+s", "ctrl+a", "ctrl+n", "ctrl+o", "ctrl+r", "ctrl+w", "ctrl+v",
      "ctrl+p", "ctrl+x", "ctrl+Tab", "ctrl+F4"};
  // Names given to file dialogs, in the scratch folder: the data files put
  // there, new names, one without an extension, one with blanks, one in a
  // subfolder and one in a folder that does not exist.
  const std::vector<std::string> names_ = {"N41A_0.dat", "N42A_2.dat", "short.dat",     "saved.dat",
                                           "saved.dat",  "other.dat",  "noextension",   "with blank.dat",
                                           "sub/in.dat", "missing/x.dat", "print.pdf",  "N41A_1.dat"};
};

int Usage(const std::string& why) {
  std::cerr << why << "\nusage: random_input --program PATH --out DIR --scratch DIR [--watch DIR]... "
            << "[--settings FILE]... --radio-log FILE [--other TITLE] [--seed N] [--steps N] "
            << "[--ping-seconds N] [--wm PROGRAM]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--program") o.Program = value();
    else if (a == "--out") o.Out = value();
    else if (a == "--scratch") o.Scratch = value();
    else if (a == "--watch") o.Watch.push_back(value());
    else if (a == "--settings") o.Settings.push_back(value());
    else if (a == "--radio-log") o.RadioLog = value();
    else if (a == "--other") o.Other = value();
    else if (a == "--seed") o.Seed = std::strtoull(value().c_str(), nullptr, 10);
    else if (a == "--steps") o.Steps = std::atoi(value().c_str());
    else if (a == "--ping-seconds") o.PingSeconds = std::atof(value().c_str());
    else if (a == "--wm") o.WindowManager = value();
    else return Usage("unknown argument " + a);
  }
  if (o.Program.empty() || o.Out.empty() || o.Scratch.empty() || o.RadioLog.empty() || o.Steps < 0 ||
      o.PingSeconds <= 0)
    return Usage("--program, --out, --scratch and --radio-log are needed");
  signal(SIGPIPE, SIG_IGN);
  Desk desk;
  std::string why;
  if (!desk.Open(why)) {
    std::cerr << why << "\n";
    return 1;
  }
  std::cout << "seed " << o.Seed << ", " << o.Steps << " inputs" << (o.WindowManager.empty() ? "" : ", under " + o.WindowManager)
            << std::endl;
  Run run(o, desk);
  return run.Go();
}
