// Looks at a virtual X server's screen for the smoke drivers, in one small
// process: a driver's waits look many times a second, and a screen grab
// written to a file and read back by an image program cost far more
// processor time than the program under test spends. The screenshots a
// driver keeps are written here too, fast and lightly compressed.
//
// Usage (exit status 0 yes, 1 no, 2 a wrong call):
//   x_look viewable WINDOW        the window is mapped and shown
//   x_look drawn WINDOW           ... and its part of the screen holds more
//                                 than two colours (painted, not just cleared)
//   x_look held BUTTON            the pointer's button (1-5) is held
//   x_look pixel X Y              prints the screen's pixel there as r,g,b
//   x_look find WINDOW PICTURE... prints the number (from 1) of the first
//                                 picture (binary PPM) that the window's part
//                                 of the screen holds pixel for pixel
//   x_look area X Y WIDTH HEIGHT PICTURE
//                                 keeps that part of the screen as the
//                                 picture (binary PPM)
//   x_look changed X Y WIDTH HEIGHT PICTURE
//                                 that part of the screen differs from the
//                                 picture (kept by x_look area)
//   x_look holds X Y WIDTH HEIGHT RRGGBB
//                                 that part of the screen holds a pixel of
//                                 that colour (hexadecimal)
//   x_look shot [WINDOW] PICTURE  keeps the screen, or the window's part of
//                                 it, as the picture (PNG)
//   x_look windows [--shown] [--titled] NAME [TITLE]
//                                 prints the windows whose class name is NAME
//                                 (and whose title is TITLE), one a line, in
//                                 the order of the window tree, level by
//                                 level; --shown: only those mapped and shown;
//                                 --titled: each followed by a tab and its title.
//                                 A title is the window's _NET_WM_NAME, else
//                                 its WM_NAME, byte for byte. The tree is read
//                                 with the server held: a window that a window
//                                 manager moves into or out of its frame
//                                 meanwhile is found once.
// A window that is gone or not shown is a "no", never an error.
//
//   x_look --for SECONDS LOOK...  repeats the look on one connection (10 ms
//                                 apart, the pause doubling up to 100 ms, so
//                                 that a long wait takes little from the
//                                 program waited on), until it answers yes (windows:
//                                 finds one), for at most that many seconds;
//                                 prints what the answering look printed. A
//                                 driver's wait costs one process this way,
//                                 where a look started anew each time costs
//                                 one (and a shell's fork) a look.
//   x_look [--for SECONDS] --not LOOK...
//                                 the look answers no (windows: finds none),
//                                 or, with --for, it comes to answer no.
//
//   x_look serve                  answers requests read from its input on one
//                                 connection, until the input ends: a driver's
//                                 looks and input steps then cost no process
//                                 each. A request is its arguments, each ended
//                                 by a NUL byte, led by their count (decimal,
//                                 ended by a NUL), the first argument naming
//                                 the tool: "x_look" and a look as above, or
//                                 "xdotool" and input steps (InputSteps.h).
//                                 The answer is the status (a line), then
//                                 what the call printed and what it wrote as
//                                 errors, each ended by a NUL byte. Status 3:
//                                 the input tool itself is to run the request.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "tests/support/PngFiles.h"
#include "tests/support/x_look/InputSteps.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

struct TPicture {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;  // 0xRRGGBB, row by row
  uint32_t At(int X, int Y) const { return Pixels[static_cast<size_t>(Y) * Width + X]; }
};

// A wrong call (status 2): its reason.
struct TWrongCall : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Usage(const char* Why) { throw TWrongCall(Why); }

long Number(const char* Text) {
  char* end = nullptr;
  const long n = std::strtol(Text, &end, 0);
  if (!*Text || *end) Usage((std::string("not a number: ") + Text).c_str());
  return n;
}

// A mask's shift and width, to read one colour channel of a pixel.
struct TChannel {
  int Shift = 0;
  int Bits = 0;
  explicit TChannel(unsigned long Mask) {
    if (!Mask) return;
    while (!(Mask & 1)) { Mask >>= 1; ++Shift; }
    while (Mask & 1) { Mask >>= 1; ++Bits; }
  }
  uint32_t Read(unsigned long Pixel) const {
    const uint32_t v = static_cast<uint32_t>((Pixel >> Shift) & ((1ul << Bits) - 1));
    return Bits >= 8 ? v >> (Bits - 8) : (v * 255) / ((1u << Bits) - 1);
  }
};

class TScreen {
public:
  // A window gone or not shown is a "no" to a look, never an error: the
  // handler notes X errors for the input steps only.
  TScreen() : Display_(XOpenDisplay(nullptr)) {
    if (!Display_) Usage("cannot open the display");
    XSetErrorHandler(RecordXError);
  }
  ~TScreen() { XCloseDisplay(Display_); }
  TScreen(const TScreen&) = delete;
  TScreen& operator=(const TScreen&) = delete;

  // The window's place on the screen when it is mapped and shown.
  bool Shown(Window W, int& X, int& Y, int& Width, int& Height) const {
    XWindowAttributes a;
    if (!XGetWindowAttributes(Display_, W, &a) || a.map_state != IsViewable) return false;
    Window child;
    if (!XTranslateCoordinates(Display_, W, Root(), 0, 0, &X, &Y, &child)) return false;
    Width = a.width;
    Height = a.height;
    return true;
  }

  // That part of the screen (clipped to it); false when nothing of it is on the screen.
  bool Grab(int X, int Y, int Width, int Height, TPicture& Out) const {
    const int sw = DisplayWidth(Display_, DefaultScreen(Display_));
    const int sh = DisplayHeight(Display_, DefaultScreen(Display_));
    const int left = std::max(X, 0), top = std::max(Y, 0);
    const int right = std::min(X + Width, sw), bottom = std::min(Y + Height, sh);
    if (right <= left || bottom <= top) return false;
    // XDestroyImage is a macro: it cannot be named as a deleter.
    auto destroy = [](XImage* I) { XDestroyImage(I); };
    std::unique_ptr<XImage, decltype(destroy)> image(
        XGetImage(Display_, Root(), left, top, static_cast<unsigned>(right - left),
                  static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap),
        destroy);
    if (!image) return false;
    const TChannel red(image->red_mask), green(image->green_mask), blue(image->blue_mask);
    Out.Width = right - left;
    Out.Height = bottom - top;
    Out.Pixels.resize(static_cast<size_t>(Out.Width) * Out.Height);
    for (int y = 0; y < Out.Height; ++y)
      for (int x = 0; x < Out.Width; ++x) {
        const unsigned long p = XGetPixel(image.get(), x, y);
        Out.Pixels[static_cast<size_t>(y) * Out.Width + x] = red.Read(p) << 16 | green.Read(p) << 8 | blue.Read(p);
      }
    return true;
  }

  // Whether the pointer's button (1-5) is held, as the X server's pointer
  // state says.
  bool Held(long Button) const {
    Window root, child;
    int rx, ry, wx, wy;
    unsigned mask = 0;
    return XQueryPointer(Display_, Root(), &root, &child, &rx, &ry, &wx, &wy, &mask) &&
           (mask & (Button1Mask << (Button - 1)));
  }

  bool GrabWindow(Window W, TPicture& Out) const {
    int x, y, width, height;
    return Shown(W, x, y, width, height) && Grab(x, y, width, height, Out);
  }

  // The windows under Parent of that class name (and title), level by level.
  void Windows(Window Parent, const std::string& Name, const std::string* Title, bool ShownOnly,
               std::vector<Window>& Out) const {
    const std::vector<Window> level = ChildrenOf(Display_, Parent);
    for (Window w : level) {
      XClassHint hint{};
      if (!XGetClassHint(Display_, w, &hint)) continue;
      const bool named = hint.res_name && Name == hint.res_name;
      if (hint.res_name) XFree(hint.res_name);
      if (hint.res_class) XFree(hint.res_class);
      if (!named || (Title && TitleOf(w) != *Title)) continue;
      XWindowAttributes a;
      if (ShownOnly && (!XGetWindowAttributes(Display_, w, &a) || a.map_state != IsViewable)) continue;
      Out.push_back(w);
    }
    for (Window w : level) Windows(w, Name, Title, ShownOnly, Out);
  }
  Window Root() const { return DefaultRootWindow(Display_); }
  Display* Connection() const { return Display_; }
  // A window's title: its _NET_WM_NAME, else its WM_NAME, byte for byte.
  std::string TitleOf(Window W) const {
    std::string title = Property(W, "_NET_WM_NAME");
    return title.empty() ? Property(W, "WM_NAME") : title;
  }

private:
  std::string Property(Window W, const char* Name) const {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string value;
    if (XGetWindowProperty(Display_, W, XInternAtom(Display_, Name, False), 0, 4096, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 8)
      value.assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    return value;
  }
  Display* Display_;
};

// A binary PPM of 8-bit channels, checked whole.
TPicture ReadPpm(const char* Path) {
  std::ifstream in(Path, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, depth = 0;
  if (!(in >> magic >> width >> height >> depth) || magic != "P6" || width <= 0 || height <= 0 || width > 8192 ||
      height > 8192 || depth != 255 || in.get() == EOF)
    Usage((std::string("not a picture of 8-bit channels: ") + Path).c_str());
  TPicture picture;
  picture.Width = width;
  picture.Height = height;
  std::vector<unsigned char> bytes(static_cast<size_t>(width) * height * 3);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    Usage((std::string("a picture cut short: ") + Path).c_str());
  picture.Pixels.resize(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < picture.Pixels.size(); ++i)
    picture.Pixels[i] = uint32_t{bytes[3 * i]} << 16 | uint32_t{bytes[3 * i + 1]} << 8 | bytes[3 * i + 2];
  return picture;
}

void WritePpm(const TPicture& Picture, const char* Path) {
  std::ofstream out(Path, std::ios::binary);
  out << "P6\n" << Picture.Width << ' ' << Picture.Height << "\n255\n";
  for (uint32_t p : Picture.Pixels) {
    const char rgb[3] = {static_cast<char>(p >> 16 & 0xFF), static_cast<char>(p >> 8 & 0xFF), static_cast<char>(p & 0xFF)};
    out.write(rgb, 3);
  }
  if (!out.flush()) Usage((std::string("cannot write the picture ") + Path).c_str());
}

// A PNG of 8-bit RGB, compressed at zlib's fastest level: a screenshot of
// the whole screen takes a few milliseconds.
void WritePng(const TPicture& Picture, const char* Path) {
  const std::string png = PngFileOfRows(
      static_cast<uint32_t>(Picture.Width), static_cast<uint32_t>(Picture.Height), TPngKind(2, 8),
      [&](uint32_t Y) {
        std::string row(static_cast<size_t>(Picture.Width) * 3, '\0');
        for (int x = 0; x < Picture.Width; ++x) {
          const uint32_t p = Picture.At(x, static_cast<int>(Y));
          row[3 * x] = static_cast<char>(p >> 16 & 0xFF);
          row[3 * x + 1] = static_cast<char>(p >> 8 & 0xFF);
          row[3 * x + 2] = static_cast<char>(p & 0xFF);
        }
        return row;
      },
      1);
  std::ofstream out(Path, std::ios::binary);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  if (!out.flush()) Usage((std::string("cannot write the picture ") + Path).c_str());
}

bool Holds(const TPicture& Big, const TPicture& Small) {
  if (Small.Width > Big.Width || Small.Height > Big.Height) return false;
  for (int top = 0; top + Small.Height <= Big.Height; ++top)
    for (int left = 0; left + Small.Width <= Big.Width; ++left) {
      bool same = true;
      for (int y = 0; same && y < Small.Height; ++y)
        same = std::memcmp(&Big.Pixels[static_cast<size_t>(top + y) * Big.Width + left],
                           &Small.Pixels[static_cast<size_t>(y) * Small.Width],
                           static_cast<size_t>(Small.Width) * sizeof(uint32_t)) == 0;
      if (same) return true;
    }
  return false;
}

// One look, as the command line asks (argv[1] names it): 0 yes, 1 no; what
// it prints goes to Out.
int Look(TScreen& screen, int argc, char** argv, std::string& Out) {
  auto print = [&Out](const char* Format, auto... Values) {
    char line[512];
    std::snprintf(line, sizeof line, Format, Values...);
    Out += line;
  };
  const std::string what = argv[1];
  if (what == "viewable" && argc == 3) {
    int x, y, width, height;
    return screen.Shown(static_cast<Window>(Number(argv[2])), x, y, width, height) ? 0 : 1;
  }
  if (what == "drawn" && argc == 3) {
    TPicture picture;
    if (!screen.GrabWindow(static_cast<Window>(Number(argv[2])), picture)) return 1;
    std::set<uint32_t> colours;
    for (uint32_t p : picture.Pixels)
      if (colours.insert(p).second && colours.size() > 2) return 0;
    return 1;
  }
  if (what == "held" && argc == 3) {
    const long button = Number(argv[2]);
    if (button < 1 || button > 5) Usage("x_look held: the button is 1 to 5");
    return screen.Held(button) ? 0 : 1;
  }
  if (what == "pixel" && argc == 4) {
    TPicture picture;
    if (!screen.Grab(static_cast<int>(Number(argv[2])), static_cast<int>(Number(argv[3])), 1, 1, picture)) return 1;
    const uint32_t p = picture.At(0, 0);
    print("%u,%u,%u\n", p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF);
    return 0;
  }
  if ((what == "area" || what == "changed" || what == "holds") && argc == 7) {
    TPicture seen;
    if (!screen.Grab(static_cast<int>(Number(argv[2])), static_cast<int>(Number(argv[3])),
                     static_cast<int>(Number(argv[4])), static_cast<int>(Number(argv[5])), seen))
      return 1;
    if (what == "area") {
      WritePpm(seen, argv[6]);
      return 0;
    }
    if (what == "holds") {
      char* end = nullptr;
      const unsigned long colour = std::strtoul(argv[6], &end, 16);
      if (std::strlen(argv[6]) != 6 || *end) Usage("x_look holds: the colour is six hexadecimal digits, RRGGBB");
      return std::find(seen.Pixels.begin(), seen.Pixels.end(), static_cast<uint32_t>(colour)) != seen.Pixels.end() ? 0 : 1;
    }
    const TPicture before = ReadPpm(argv[6]);
    return before.Width == seen.Width && before.Height == seen.Height && before.Pixels == seen.Pixels ? 1 : 0;
  }
  if (what == "shot" && (argc == 3 || argc == 4)) {
    TPicture seen;
    const bool grabbed = argc == 3 ? screen.Grab(0, 0, 1 << 16, 1 << 16, seen)
                                   : screen.GrabWindow(static_cast<Window>(Number(argv[2])), seen);
    if (!grabbed) return 1;
    WritePng(seen, argv[argc - 1]);
    return 0;
  }
  if (what == "find" && argc >= 4) {
    std::vector<TPicture> wanted;
    for (int i = 3; i < argc; ++i) wanted.push_back(ReadPpm(argv[i]));
    TPicture seen;
    if (!screen.GrabWindow(static_cast<Window>(Number(argv[2])), seen)) return 1;
    for (size_t i = 0; i < wanted.size(); ++i)
      if (Holds(seen, wanted[i])) {
        print("%zu\n", i + 1);
        return 0;
      }
    return 1;
  }
  if (what == "windows") {
    int i = 2;
    const bool shown = i < argc && std::string(argv[i]) == "--shown";
    if (shown) ++i;
    const bool titled = i < argc && std::string(argv[i]) == "--titled";
    if (titled) ++i;
    if (argc - i != 1 && argc - i != 2) Usage("usage: x_look windows [--shown] [--titled] NAME [TITLE]");
    const std::string title = argc - i == 2 ? argv[i + 1] : "";
    std::vector<Window> found;
    WithTreeHeld(screen.Connection(),
                 [&] { screen.Windows(screen.Root(), argv[i], argc - i == 2 ? &title : nullptr, shown, found); });
    for (Window w : found) {
      print("%lu", w);
      if (titled) Out += "\t" + screen.TitleOf(w);
      Out += "\n";
    }
    return 0;
  }
  Usage((std::string("unknown call: ") + what).c_str());
}

const char* const kUsage =
    "usage: x_look [--for SECONDS] [--not] viewable|drawn WINDOW | held BUTTON | pixel X Y | "
    "area|changed X Y WIDTH HEIGHT PICTURE | shot [WINDOW] PICTURE | "
    "holds X Y WIDTH HEIGHT RRGGBB | find WINDOW PICTURE... | windows ... | x_look serve";

// A look with its --for and --not as the command line gives it (argv[0] the
// program): its status, what it prints in Out. The screen is opened on first
// need, after the call was checked.
int Answer(std::unique_ptr<TScreen>& Screen, int argc, char** argv, std::string& Out) {
  double seconds = -1;
  if (argc >= 3 && std::string(argv[1]) == "--for") {
    char* end = nullptr;
    seconds = std::strtod(argv[2], &end);
    if (!*argv[2] || *end || !(seconds >= 0)) Usage((std::string("not a number of seconds: ") + argv[2]).c_str());
    argc -= 2;
    argv += 2;
  }
  const bool negated = argc >= 2 && std::string(argv[1]) == "--not";
  if (negated) {
    --argc;
    ++argv;
  }
  if (argc < 3) Usage(kUsage);
  if (!Screen) Screen = std::make_unique<TScreen>();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(seconds, 0.0));
  const bool windows = std::string(argv[1]) == "windows";
  int pause = 10;
  for (;;) {
    std::string out;
    const int status = Look(*Screen, argc, argv, out);
    // Windows answers yes with none found too; waited for or negated, none
    // is a no.
    const bool yes = (status == 0 && !(windows && out.empty())) != negated;
    if (seconds < 0 || yes || std::chrono::steady_clock::now() >= deadline) {
      if (!negated) Out = out.substr(0, out.find('\0'));
      if (seconds < 0 && windows && !negated) return 0;
      return yes ? 0 : 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    pause = std::min(pause * 2, 100);
  }
}

// The requests of x_look serve, read from a file descriptor: the count,
// then the arguments, each ended by a NUL byte. A request is read whole;
// one cut short or malformed ends the server, since what follows can no
// longer be told apart.
class TRequests {
public:
  explicit TRequests(int Fd) : Fd_(Fd) {}
  // False at the end of the input, between requests.
  bool Next(std::vector<std::string>& Args) {
    Args.clear();
    std::string count;
    if (!Field(count, true)) return false;
    const auto n = count.empty() || count.size() > 4 || count.find_first_not_of("0123456789") != std::string::npos
                       ? 0
                       : std::stoul(count);
    if (n < 1 || n > kMostArguments) Broken("a request's count is not 1 to 1000: \"" + count + "\"");
    Args.resize(n);
    for (std::string& arg : Args)
      if (!Field(arg, false)) Broken("the input ended inside a request");
    return true;
  }

private:
  static constexpr unsigned long kMostArguments = 1000;
  static constexpr size_t kLongestArgument = 1 << 20;

  [[noreturn]] static void Broken(const std::string& Why) {
    std::fprintf(stderr, "x_look serve: %s\n", Why.c_str());
    std::exit(2);
  }
  // One NUL-ended field; false when the input ends before its first byte
  // (AtStart) or anywhere in it.
  bool Field(std::string& Out, bool AtStart) {
    for (;;) {
      if (Next_ == Size_) {
        ssize_t n;
        do n = read(Fd_, Buffer_, sizeof Buffer_);
        while (n < 0 && errno == EINTR);
        if (n < 0) Broken(std::string("read: ") + std::strerror(errno));
        if (n == 0) {
          if (!AtStart || !Out.empty()) Broken("the input ended inside a request");
          return false;
        }
        Next_ = 0;
        Size_ = static_cast<size_t>(n);
      }
      const char* start = Buffer_ + Next_;
      const char* nul = static_cast<const char*>(std::memchr(start, '\0', Size_ - Next_));
      const size_t taken = nul ? static_cast<size_t>(nul - start) : Size_ - Next_;
      if (Out.size() + taken > kLongestArgument) Broken("an argument longer than 1 MiB");
      Out.append(start, taken);
      Next_ += taken;
      if (nul) {
        ++Next_;
        return true;
      }
    }
  }
  int Fd_;
  char Buffer_[65536];
  size_t Next_ = 0, Size_ = 0;
};

bool WriteAll(int Fd, const std::string& Text) {
  for (size_t done = 0; done < Text.size();) {
    const ssize_t n = write(Fd, Text.data() + done, Text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The server's requests, and whether one is being answered (for the
// display's loss, which Xlib reports from inside a call).
TRequests* ServedRequests = nullptr;
bool Answering = false;
const std::string kHandedBack = std::to_string(kNotServed) + "\n" + '\0' + '\0';

// Without a display every request is handed back (status 3: the tool
// itself runs it, and says what became of the display), until the input
// ends: the shell that asks never writes to a server that has gone.
[[noreturn]] void HandBackAll() {
  if (Answering && !WriteAll(STDOUT_FILENO, kHandedBack)) std::exit(1);
  Answering = false;
  std::vector<std::string> args;
  while (ServedRequests->Next(args))
    if (!WriteAll(STDOUT_FILENO, kHandedBack)) std::exit(1);
  std::exit(0);
}
int DisplayLost(Display*) {
  std::fprintf(stderr, "x_look serve: the connection to the display was lost\n");
  HandBackAll();
}

// x_look serve: one request after another on one connection, until the
// input ends or the shell that started the server is gone.
int Serve() {
  const pid_t parent = getppid();
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) return 0;
  // A reader gone is a failed write, which ends the loop.
  signal(SIGPIPE, SIG_IGN);
  TRequests requests(STDIN_FILENO);
  ServedRequests = &requests;
  std::unique_ptr<TScreen> screen;
  try {
    screen = std::make_unique<TScreen>();
  } catch (const TWrongCall& e) {
    std::fprintf(stderr, "x_look serve: %s\n", e.what());
    HandBackAll();
  }
  XSetIOErrorHandler(DisplayLost);
  std::vector<std::string> args;
  while (requests.Next(args)) {
    std::string out, err;
    int status = 2;
    Answering = true;
    try {
      std::vector<std::string> rest(args.begin() + 1, args.end());
      if (args[0] == "x_look") {
        std::vector<char*> argv{args[0].data()};
        for (std::string& a : rest) argv.push_back(a.data());
        argv.push_back(nullptr);
        status = Answer(screen, static_cast<int>(argv.size()) - 1, argv.data(), out);
      } else if (args[0] == "xdotool") {
        status = RunInputSteps(screen->Connection(), rest, out, err);
      } else {
        Usage(("x_look serve: no tool \"" + args[0] + "\"").c_str());
      }
    } catch (const TWrongCall& e) {
      status = 2;
      err = std::string("x_look: ") + e.what() + "\n";
    }
    out = out.substr(0, out.find('\0'));
    err = err.substr(0, err.find('\0'));
    if (!WriteAll(STDOUT_FILENO, std::to_string(status) + "\n" + out + '\0' + err + '\0')) return 1;
    Answering = false;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 2 && std::string(argv[1]) == "serve") return Serve();
    std::unique_ptr<TScreen> screen;
    std::string out;
    const int status = Answer(screen, argc, argv, out);
    std::fputs(out.c_str(), stdout);
    return status;
  } catch (const TWrongCall& e) {
    std::fprintf(stderr, "x_look: %s\n", e.what());
    return 2;
  }
}
