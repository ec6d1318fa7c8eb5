#include "tests/support/x_look/InputSteps.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <regex.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

namespace {

unsigned char FirstXError = 0;

// The default spacing of key events (milliseconds): half of it after each
// press and each release, as the drivers' input tool spaces them.
constexpr int kKeyDelay = 12;
// The default pause between the clicks of a repeated click.
constexpr int kClickDelay = 100;
// How long a pointer move with --sync waits for the pointer to arrive.
constexpr auto kSyncLimit = std::chrono::seconds(15);

void Pause(int Milliseconds) {
  if (Milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
}

// A whole decimal number (or a window id, also 0x-hexadecimal) within limits.
std::optional<long> Whole(const std::string& Text, int Base, long Low, long High) {
  if (Text.empty() || !(std::isdigit(static_cast<unsigned char>(Text[0])) || Text[0] == '-')) return std::nullopt;
  char* end = nullptr;
  const long n = std::strtol(Text.c_str(), &end, Base);
  if (*end || n < Low || n > High) return std::nullopt;
  return n;
}
std::optional<Window> WindowId(const std::string& Text) {
  const auto id = Whole(Text, 0, 1, 0x7FFFFFFF);
  if (!id) return std::nullopt;
  return static_cast<Window>(*id);
}

// The key codes of a chord, pressed and let go in this order: Shift added
// before a key whose symbol is its shifted level.
bool AddKey(Display* D, KeySym Sym, std::vector<KeyCode>& Chord) {
  if (Sym == NoSymbol) return false;
  const KeyCode code = XKeysymToKeycode(D, Sym);
  if (!code) return false;
  if (XkbKeycodeToKeysym(D, code, 0, 0) != Sym) {
    const KeyCode shift = XKeysymToKeycode(D, XK_Shift_L);
    if (XkbKeycodeToKeysym(D, code, 0, 1) != Sym || !shift) return false;
    if (std::find(Chord.begin(), Chord.end(), shift) == Chord.end()) Chord.push_back(shift);
  }
  Chord.push_back(code);
  return true;
}

// A key as the drivers name it: a modifier's short name, else an X key name.
KeySym NamedKey(const std::string& Name) {
  static const struct {
    const char* Name;
    KeySym Sym;
  } kModifiers[] = {{"alt", XK_Alt_L},     {"ctrl", XK_Control_L}, {"control", XK_Control_L},
                    {"shift", XK_Shift_L}, {"super", XK_Super_L},  {"meta", XK_Meta_L}};
  std::string lower = Name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& m : kModifiers)
    if (lower == m.Name) return m.Sym;
  return XStringToKeysym(Name.c_str());
}

// "alt+F4", "shift+Tab", "Return": false when a part is empty or unknown.
bool ParseChord(Display* D, const std::string& Spec, std::vector<KeyCode>& Chord) {
  size_t start = 0;
  for (;;) {
    const size_t plus = Spec.find('+', start);
    const std::string part = Spec.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
    if (part.empty() || !AddKey(D, NamedKey(part), Chord)) return false;
    if (plus == std::string::npos) return true;
    start = plus + 1;
  }
}

// The code points of UTF-8 text, checked whole (false on a malformed sequence).
bool CodePoints(const std::string& Text, std::vector<uint32_t>& Out) {
  for (size_t i = 0; i < Text.size();) {
    const auto lead = static_cast<unsigned char>(Text[i]);
    const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || Text.size() - i <= static_cast<size_t>(extra)) return false;
    uint32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(Text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = c << 6 | (next & 0x3F);
    }
    static const uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    Out.push_back(c);
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

// A character's key symbol: a line break is Linefeed, a tab Tab, Latin-1
// itself, the rest a Unicode key symbol; NoSymbol for other control
// characters (handed back).
KeySym CharacterKey(uint32_t C) {
  if (C == '\n') return XK_Linefeed;
  if (C == '\t') return XK_Tab;
  if (C < 0x20 || (C >= 0x7F && C < 0xA0)) return NoSymbol;
  if ((C >= 0x20 && C <= 0x7E) || (C >= 0xA0 && C <= 0xFF)) return C;
  return 0x01000000 | C;
}

struct TStep {
  enum TKind { Key, KeyDown, KeyUp, Type, Move, Click, GetFocus, Focus, Geometry, Activate, Minimize, Search };
  TKind Kind = Key;
  std::vector<std::vector<KeyCode>> Chords;  // Key, KeyDown, KeyUp, Type (a character each)
  int Delay = 0;                             // Key, Type, Click (between clicks)
  int X = 0, Y = 0;                          // Move
  bool Sync = false;                         // Move
  unsigned Button = 1;                       // Click
  int Repeat = 1;                            // Click
  Window Target = 0;                         // Focus, Geometry, Activate, Minimize
  std::string Pattern;                       // Search
};

// The steps of a command line, checked whole before any is sent; nullopt
// when a part of it is not served here.
std::optional<std::vector<TStep>> Parse(Display* D, const std::vector<std::string>& Args) {
  std::vector<TStep> steps;
  size_t i = 0;
  auto more = [&] { return i < Args.size(); };
  while (more()) {
    const std::string& name = Args[i++];
    TStep step;
    if (name == "key" || name == "keydown" || name == "keyup" || name == "type") {
      step.Kind = name == "key" ? TStep::Key : name == "keydown" ? TStep::KeyDown : name == "keyup" ? TStep::KeyUp : TStep::Type;
      step.Delay = kKeyDelay;
      if (more() && Args[i] == "--delay") {
        if (i + 1 >= Args.size()) return std::nullopt;
        const auto delay = Whole(Args[i + 1], 10, 0, 60000);
        if (!delay) return std::nullopt;
        step.Delay = static_cast<int>(*delay);
        i += 2;
      }
      if (!more() || Args[i].rfind("--", 0) == 0) return std::nullopt;
      if (step.Kind == TStep::Type) {
        // One text, typed whole; more texts or another step after it are
        // left to the input tool.
        if (Args.size() - i != 1) return std::nullopt;
        std::vector<uint32_t> chars;
        if (!CodePoints(Args[i++], chars)) return std::nullopt;
        for (uint32_t c : chars) {
          std::vector<KeyCode> chord;
          if (!AddKey(D, CharacterKey(c), chord)) return std::nullopt;
          step.Chords.push_back(chord);
        }
      } else {
        for (; more(); ++i) {
          std::vector<KeyCode> chord;
          if (!ParseChord(D, Args[i], chord)) return std::nullopt;
          step.Chords.push_back(chord);
        }
      }
    } else if (name == "mousemove") {
      step.Kind = TStep::Move;
      if (more() && Args[i] == "--sync") {
        step.Sync = true;
        ++i;
      }
      if (Args.size() - i < 2) return std::nullopt;
      const auto x = Whole(Args[i], 10, -100000, 100000), y = Whole(Args[i + 1], 10, -100000, 100000);
      if (!x || !y) return std::nullopt;
      step.X = static_cast<int>(*x);
      step.Y = static_cast<int>(*y);
      i += 2;
    } else if (name == "click") {
      step.Kind = TStep::Click;
      step.Delay = kClickDelay;
      while (more() && (Args[i] == "--repeat" || Args[i] == "--delay")) {
        if (i + 1 >= Args.size()) return std::nullopt;
        const auto n = Whole(Args[i + 1], 10, Args[i] == "--repeat" ? 1 : 0, Args[i] == "--repeat" ? 100 : 60000);
        if (!n) return std::nullopt;
        (Args[i] == "--repeat" ? step.Repeat : step.Delay) = static_cast<int>(*n);
        i += 2;
      }
      if (!more()) return std::nullopt;
      const auto button = Whole(Args[i++], 10, 1, 255);
      if (!button) return std::nullopt;
      step.Button = static_cast<unsigned>(*button);
    } else if (name == "getwindowfocus") {
      step.Kind = TStep::GetFocus;
    } else if (name == "windowfocus" || name == "windowactivate" || name == "windowminimize" ||
               name == "getwindowgeometry") {
      step.Kind = name == "windowfocus"      ? TStep::Focus
                  : name == "windowactivate" ? TStep::Activate
                  : name == "windowminimize" ? TStep::Minimize
                                             : TStep::Geometry;
      if (step.Kind == TStep::Geometry && (!more() || Args[i++] != "--shell")) return std::nullopt;
      if (!more()) return std::nullopt;
      const auto target = WindowId(Args[i++]);
      if (!target) return std::nullopt;
      step.Target = *target;
    } else if (name == "search") {
      step.Kind = TStep::Search;
      if (Args.size() - i != 2 || Args[i] != "--name") return std::nullopt;
      step.Pattern = Args[i + 1];
      i += 2;
    } else {
      return std::nullopt;
    }
    steps.push_back(std::move(step));
    // Only pointer moves and clicks are followed by another step here.
    if (more() && steps.back().Kind != TStep::Move && steps.back().Kind != TStep::Click) return std::nullopt;
  }
  if (steps.empty()) return std::nullopt;
  return steps;
}

class TRunner {
public:
  TRunner(Display* D, std::string& Out, std::string& Err) : D_(D), Out_(Out), Err_(Err) {}

  // 0 done, 1 failed.
  int Run(const TStep& S) {
    switch (S.Kind) {
      case TStep::Key:
        for (const auto& chord : S.Chords) Stroke(chord, S.Delay);
        return Synced("key");
      case TStep::Type:
        for (const auto& chord : S.Chords) Stroke(chord, S.Delay);
        return Synced("type");
      case TStep::KeyDown:
      case TStep::KeyUp:
        for (const auto& chord : S.Chords) Press(chord, S.Kind == TStep::KeyDown, S.Delay);
        return Synced(S.Kind == TStep::KeyDown ? "keydown" : "keyup");
      case TStep::Move: return Move(S);
      case TStep::Click:
        for (int n = 0; n < S.Repeat; ++n) {
          if (n > 0) Pause(S.Delay);
          XTestFakeButtonEvent(D_, S.Button, True, CurrentTime);
          XSync(D_, False);
          XTestFakeButtonEvent(D_, S.Button, False, CurrentTime);
          if (const int status = Let(S.Button)) return status;
        }
        return Synced("click");
      case TStep::GetFocus: return GetFocus();
      case TStep::Focus:
        XSetInputFocus(D_, S.Target, RevertToParent, CurrentTime);
        return Synced("windowfocus");
      case TStep::Geometry: return Geometry(S.Target);
      case TStep::Activate: return Activate(S.Target);
      case TStep::Minimize:
        XIconifyWindow(D_, S.Target, DefaultScreen(D_));
        return Synced("windowminimize");
      case TStep::Search: return Search(S.Pattern);
    }
    return 1;
  }

private:
  Window Root() const { return DefaultRootWindow(D_); }

  // Each key of the chord pressed (or let go) in its order, each event
  // followed by half the delay.
  void Press(const std::vector<KeyCode>& Chord, bool Down, int Delay) {
    for (KeyCode c : Chord) {
      XTestFakeKeyEvent(D_, c, Down, CurrentTime);
      XSync(D_, False);
      Pause(Delay / 2);
    }
  }
  void Stroke(const std::vector<KeyCode>& Chord, int Delay) {
    Press(Chord, true, Delay);
    Press(Chord, false, Delay);
  }

  // 0 when the X server reported no error for the step, else 1 with the error.
  int Synced(const char* What) {
    XSync(D_, False);
    if (!FirstXError) return 0;
    char text[256] = "";
    XGetErrorText(D_, FirstXError, text, sizeof text);
    Err_ += std::string("x_look: ") + What + ": X error: " + text + "\n";
    return 1;
  }

  // 1, with the X server's error when it gave one.
  int Failed(const char* What) {
    if (!Synced(What)) Err_ += std::string("x_look: ") + What + ": failed\n";
    return 1;
  }

  // Waits until the X server has let the button go. A window manager that
  // binds clicks on its clients grabs the press and holds the pointer's
  // events until it hands the press on; keys sent meanwhile are not held
  // and would reach the window before the click that was to move its focus.
  int Let(unsigned Button) {
    if (const int status = Synced("click")) return status;
    const unsigned mask = Button >= 1 && Button <= 5 ? Button1Mask << (Button - 1) : 0;
    const auto limit = std::chrono::steady_clock::now() + kSyncLimit;
    for (int pause = 1;; pause = std::min(pause * 2, 20)) {
      Window root, child;
      int rx, ry, wx, wy;
      unsigned held = 0;
      if (!XQueryPointer(D_, Root(), &root, &child, &rx, &ry, &wx, &wy, &held) || !(held & mask))
        return 0;
      if (std::chrono::steady_clock::now() >= limit) break;
      Pause(pause);
    }
    Err_ += "x_look: click: button " + std::to_string(Button) + " was not let go\n";
    return 1;
  }

  int Move(const TStep& S) {
    XTestFakeMotionEvent(D_, -1, S.X, S.Y, CurrentTime);
    if (const int status = Synced("mousemove"); status || !S.Sync) return status;
    // The pointer stops at the screen's edge.
    const int x = std::clamp(S.X, 0, DisplayWidth(D_, DefaultScreen(D_)) - 1);
    const int y = std::clamp(S.Y, 0, DisplayHeight(D_, DefaultScreen(D_)) - 1);
    const auto limit = std::chrono::steady_clock::now() + kSyncLimit;
    for (int pause = 1;; pause = std::min(pause * 2, 20)) {
      int px, py;
      if (Where(px, py, nullptr) && px == x && py == y) return 0;
      if (std::chrono::steady_clock::now() >= limit) break;
      Pause(pause);
    }
    Err_ += "x_look: mousemove --sync: the pointer did not reach " + std::to_string(x) + "," + std::to_string(y) + "\n";
    return 1;
  }

  bool Where(int& X, int& Y, Window* Child) {
    Window root, child;
    int wx, wy;
    unsigned mask;
    if (!XQueryPointer(D_, Root(), &root, &child, &X, &Y, &wx, &wy, &mask)) return false;
    if (Child) *Child = child;
    return true;
  }

  // Whether a window manager manages the window (it has a WM_STATE).
  bool Managed(Window W) {
    Atom type = None;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(D_, W, XInternAtom(D_, "WM_STATE", False), 0, 0, False, AnyPropertyType, &type, &format,
                       &count, &after, &data);
    if (data) XFree(data);
    return type != None;
  }

  // The focused window, or the nearest of its ancestors that a window
  // manager manages (the program's top-level window rather than a part of
  // it).
  int GetFocus() {
    Window focus;
    int revert;
    XGetInputFocus(D_, &focus, &revert);
    if (focus == None || focus == PointerRoot) {
      Err_ += "x_look: getwindowfocus: the focus is on no window\n";
      return 1;
    }
    Window w = focus;
    while (!Managed(w)) {
      Window root, parent, *children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(D_, w, &root, &parent, &children, &count)) break;
      if (children) XFree(children);
      if (!parent || parent == root) break;
      w = parent;
    }
    if (!Managed(w)) w = focus;
    if (Synced("getwindowfocus")) return 1;
    Out_ += std::to_string(w) + "\n";
    return 0;
  }

  // The window's place as the shell lines WINDOW, X, Y, WIDTH, HEIGHT and
  // SCREEN. Inside a window manager's frame, its place is its offset in
  // the frame added to its place on the screen.
  int Geometry(Window W) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(D_, W, &a)) return Failed("getwindowgeometry");
    Window root, parent, *children = nullptr, child;
    unsigned count = 0;
    int x = a.x, y = a.y;
    if (XQueryTree(D_, W, &root, &parent, &children, &count) && parent != root) {
      int sx, sy;
      if (XTranslateCoordinates(D_, W, root, a.x, a.y, &sx, &sy, &child)) x = sx, y = sy;
    }
    if (children) XFree(children);
    if (Synced("getwindowgeometry")) return 1;
    Out_ += "WINDOW=" + std::to_string(W) + "\nX=" + std::to_string(x) + "\nY=" + std::to_string(y) +
            "\nWIDTH=" + std::to_string(a.width) + "\nHEIGHT=" + std::to_string(a.height) +
            "\nSCREEN=" + std::to_string(XScreenNumberOfScreen(a.screen)) + "\n";
    return 0;
  }

  // Asks the window manager to activate the window (as a pager asks), when
  // it says it takes that request.
  int Activate(Window W) {
    const Atom active = XInternAtom(D_, "_NET_ACTIVE_WINDOW", False);
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    bool supported = false;
    if (XGetWindowProperty(D_, Root(), XInternAtom(D_, "_NET_SUPPORTED", False), 0, 4096, False, XA_ATOM, &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 32) {
      const auto* atoms = reinterpret_cast<const long*>(data);
      supported = std::find(atoms, atoms + count, static_cast<long>(active)) != atoms + count;
    }
    if (data) XFree(data);
    if (!supported) {
      Err_ += "x_look: windowactivate: the window manager does not take _NET_ACTIVE_WINDOW\n";
      return 1;
    }
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = D_;
    e.xclient.window = W;
    e.xclient.message_type = active;
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;  // the request comes from a pager
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(D_, Root(), False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
    return Synced("windowactivate");
  }

  // Every window whose title matches the pattern (extended, case ignored),
  // one a line, parents before their children.
  int Search(const std::string& Pattern) {
    regex_t compiled;
    if (regcomp(&compiled, Pattern.c_str(), REG_EXTENDED | REG_ICASE | REG_NOSUB) != 0) {
      Err_ += "x_look: search: not a pattern: " + Pattern + "\n";
      return 1;
    }
    std::vector<Window> found;
    WithTreeHeld(D_, [&] { SearchUnder(Root(), compiled, found); });
    regfree(&compiled);
    for (Window w : found) Out_ += std::to_string(w) + "\n";
    XSync(D_, False);
    return found.empty() ? 1 : 0;
  }
  void SearchUnder(Window Parent, const regex_t& Pattern, std::vector<Window>& Found) {
    for (Window w : ChildrenOf(D_, Parent)) {
      char* name = nullptr;
      if (XFetchName(D_, w, &name) && name) {
        if (regexec(&Pattern, name, 0, nullptr, 0) == 0) Found.push_back(w);
        XFree(name);
      }
      SearchUnder(w, Pattern, Found);
    }
  }

  Display* D_;
  std::string& Out_;
  std::string& Err_;
};

}  // namespace

std::vector<Window> ChildrenOf(Display* D, Window Parent) {
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(D, Parent, &root, &parent, &children, &count)) return {};
  std::vector<Window> level(children, children + count);
  if (children) XFree(children);
  return level;
}

int RecordXError(Display*, XErrorEvent* Error) {
  if (!FirstXError) FirstXError = Error->error_code;
  return 0;
}
void ClearXError() { FirstXError = 0; }

int RunInputSteps(Display* D, const std::vector<std::string>& Args, std::string& Out, std::string& Err) {
  const auto steps = Parse(D, Args);
  if (!steps) return kNotServed;
  TRunner runner(D, Out, Err);
  for (const TStep& step : *steps) {
    ClearXError();
    if (const int status = runner.Run(step)) return status;
  }
  return 0;
}
