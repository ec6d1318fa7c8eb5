// The program's start-up on the headless backend, each run in a fresh child
// process so that every library's start-up runs again: the time from the
// start of the start routine to the end of the first paint of the main
// window (goal: under 100 ms), the child's resident memory once started
// (goal: under 40 MB) and its wake-ups per second while idle, counted as
// voluntary context switches over 5 s (goal: at most 2). Beside it the
// same start under a real display, seen from outside: the program binary
// launched on a virtual X server of the benchmark's own, timed to its main
// window's first complete frame (on a desktop with a session bus, as a
// user's desktop session has), with its resident memory and page faults
// then, set against the floor under it: the least SDL2 program showing one
// window of the same size, launched the same way (goal: at most 1.5 times
// the floor's first frame, resident memory under 40 MB). The start's steps
// under that display are timed, and their page faults counted, from inside
// a child. And the program's wake-ups while the pointer rests on a control
// (goal: at most 2 a second, hints shown and hidden included). Those are
// skipped on a machine without Xvfb.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppStartup.h"
#include "benchmarks/app/VirtualDesktop.h"
#include "app/MainFrm.h"
#include "app/ProgramStart.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/UnitsStartup.h"
#include "platform/win/Painting.h"
#include "platform/win/Windows.h"

void InitializeUnits() { InitializeApp(); }

namespace {

// A field of /proc/self/status as a number (kB for VmRSS).
long StatusField(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(name + ":", 0) == 0) return std::atol(line.c_str() + name.size() + 1);
  return -1;
}

struct TChildReport {
  double StartSeconds = 0;
  // Where the time goes: every library's start-up, the display opened, the
  // data module made (its form, the language file, the print tables), the
  // main window made (its form and the language's texts), the first showing
  // with its paint.
  double LibrariesSeconds = 0;
  double DisplaySeconds = 0;
  double DataModuleSeconds = 0;
  double MainWindowSeconds = 0;
  double ShowSeconds = 0;
  // The page faults of the same steps.
  long LibrariesFaults = 0;
  long DisplayFaults = 0;
  long DataModuleFaults = 0;
  long MainWindowFaults = 0;
  long ShowFaults = 0;
  long RssKb = 0;
  long IdleSwitches = 0;
};

using Clock = std::chrono::steady_clock;

// Page faults of this process so far, minor and major.
long PageFaultsSoFar() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// The start's steps as StartProgram reaches them, in the child.
Clock::time_point gStepStart;
long gStepFaults = 0;
TChildReport* gStepReport = nullptr;
void StepReached(TStartStep Step) {
  const auto now = Clock::now();
  const double seconds = std::chrono::duration<double>(now - gStepStart).count();
  const long faults = PageFaultsSoFar() - gStepFaults;
  gStepStart = now;
  gStepFaults += faults;
  TChildReport& r = *gStepReport;
  switch (Step) {
    case TStartStep::Libraries: r.LibrariesSeconds = seconds, r.LibrariesFaults = faults; break;
    case TStartStep::Display: r.DisplaySeconds = seconds, r.DisplayFaults = faults; break;
    case TStartStep::DataModule: r.DataModuleSeconds = seconds, r.DataModuleFaults = faults; break;
    case TStartStep::MainWindow: r.MainWindowSeconds = seconds, r.MainWindowFaults = faults; break;
  }
}

// In the child: start, show, paint; then, when asked, idle for five seconds
// in the message loop.
[[noreturn]] void RunChild(int Pipe, bool Idle) {
  TChildReport report;
  auto since = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
  const auto start = Clock::now();
  gStepStart = start;
  gStepFaults = PageFaultsSoFar();
  gStepReport = &report;
  StartProgram(StepReached);
  const auto show = Clock::now();
  fMainFrm->Show();
  Application->ProcessMessages();
  win::UpdateWindow(fMainFrm->Handle());
  report.ShowSeconds = since(show);
  report.ShowFaults = PageFaultsSoFar() - gStepFaults;
  report.StartSeconds = since(start);
  report.RssKb = StatusField("VmRSS");
  if (Idle) {
    const long before = StatusField("voluntary_ctxt_switches");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The message loop's own wait; the clock's one-second timer wakes it.
    while (std::chrono::steady_clock::now() < until) Application->HandleMessage();
    report.IdleSwitches = StatusField("voluntary_ctxt_switches") - before;
  }
  if (write(Pipe, &report, sizeof report) != sizeof report) _exit(2);
  _exit(0);
}

TChildReport RunInChild(bool Idle) {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    RunChild(fds[1], Idle);
  }
  close(fds[1]);
  TChildReport report;
  const bool complete = read(fds[0], &report, sizeof report) == sizeof report;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  return report;
}

// The steps' times of a run of children, as counters (ms, mean).
void StepCounters(benchmark::State& state, const TChildReport& Sum) {
  const double runs = static_cast<double>(state.iterations());
  state.counters["rss_MB"] = static_cast<double>(Sum.RssKb) / 1024.0;
  state.counters["libraries_ms"] = 1000.0 * Sum.LibrariesSeconds / runs;
  state.counters["display_ms"] = 1000.0 * Sum.DisplaySeconds / runs;
  state.counters["data_module_ms"] = 1000.0 * Sum.DataModuleSeconds / runs;
  state.counters["main_window_ms"] = 1000.0 * Sum.MainWindowSeconds / runs;
  state.counters["show_paint_ms"] = 1000.0 * Sum.ShowSeconds / runs;
  state.counters["libraries_faults"] = static_cast<double>(Sum.LibrariesFaults) / runs;
  state.counters["display_faults"] = static_cast<double>(Sum.DisplayFaults) / runs;
  state.counters["data_module_faults"] = static_cast<double>(Sum.DataModuleFaults) / runs;
  state.counters["main_window_faults"] = static_cast<double>(Sum.MainWindowFaults) / runs;
  state.counters["show_paint_faults"] = static_cast<double>(Sum.ShowFaults) / runs;
}

void AddSteps(TChildReport& Sum, const TChildReport& Report) {
  Sum.RssKb = std::max(Sum.RssKb, Report.RssKb);
  Sum.LibrariesSeconds += Report.LibrariesSeconds;
  Sum.DisplaySeconds += Report.DisplaySeconds;
  Sum.DataModuleSeconds += Report.DataModuleSeconds;
  Sum.MainWindowSeconds += Report.MainWindowSeconds;
  Sum.ShowSeconds += Report.ShowSeconds;
  Sum.LibrariesFaults += Report.LibrariesFaults;
  Sum.DisplayFaults += Report.DisplayFaults;
  Sum.DataModuleFaults += Report.DataModuleFaults;
  Sum.MainWindowFaults += Report.MainWindowFaults;
  Sum.ShowFaults += Report.ShowFaults;
}

// Starts in a child for each round, timed by the start's own clock.
void StartInChildren(benchmark::State& state) {
  TChildReport sum;
  for (auto _ : state) {
    const TChildReport report = RunInChild(false);
    state.SetIterationTime(report.StartSeconds);
    AddSteps(sum, report);
  }
  StepCounters(state, sum);
}

void BM_StartToFirstPaintOfTheMainWindow(benchmark::State& state) {
  setenv("VXN_DISPLAY", "headless", 1);
  StartInChildren(state);
}
BENCHMARK(BM_StartToFirstPaintOfTheMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_IdleWakeUpsOfTheStartedProgram(benchmark::State& state) {
  setenv("VXN_DISPLAY", "headless", 1);
  long switches = 0;
  for (auto _ : state) switches = RunInChild(true).IdleSwitches;
  state.counters["wakeups_per_s"] = static_cast<double>(switches) / 5.0;
}
BENCHMARK(BM_IdleWakeUpsOfTheStartedProgram)->Unit(benchmark::kSecond)->Iterations(1);

double Median(std::vector<double> Values) {
  if (Values.empty()) return 0;
  std::sort(Values.begin(), Values.end());
  const size_t n = Values.size();
  return n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

// Median, smallest and largest of a run's figures as counters.
void Spread(benchmark::State& state, const std::string& Name, std::vector<double> Values) {
  if (Values.empty()) return;
  state.counters[Name + "_median"] = Median(Values);
  state.counters[Name + "_min"] = *std::min_element(Values.begin(), Values.end());
  state.counters[Name + "_max"] = *std::max_element(Values.begin(), Values.end());
}

// The picture counts as complete once it has stayed unchanged this long.
constexpr double SettleSeconds = 0.4;

// The program binary of this build, or another one named by
// VXN_BENCH_PROGRAM (to set two builds side by side).
std::string ProgramPath() {
  const char* other = std::getenv("VXN_BENCH_PROGRAM");
  return other && *other ? other : VXN_PROGRAM_PATH;
}

TVirtualDesktop* DesktopOrSkip(benchmark::State& state) {
  TVirtualDesktop* desktop = TVirtualDesktop::Shared();
  if (!desktop) state.SkipWithError("skipped: this machine has no Xvfb");
  return desktop;
}

// Waits for the launched program's first complete frame; false, with the
// benchmark told why, when none came.
bool FirstFrameOrSkip(benchmark::State& state, TLaunchedProgram& program, TFirstFrame& figures) {
  std::string error;
  if (program.WaitForFirstFrame(SettleSeconds, figures, error)) return true;
  state.SkipWithError(error.c_str());
  return false;
}

// The program's first frame and, launched right after it under the same
// display, the floor's: the least SDL2 program showing one window of the
// size the program's main window had. The ratio is of the medians.
void BM_LaunchToFirstFrameUnderXvfb(benchmark::State& state) {
  TVirtualDesktop* desktop = DesktopOrSkip(state);
  if (!desktop) return;
  std::vector<double> frame, mapped, cpu, rss, rssFile, rssAnon, faults, floorFrame, floorCpu, floorRss, floorFaults;
  for (auto _ : state) {
    TFirstFrame figures;
    {
      TLaunchedProgram program(*desktop, ProgramPath());
      if (!FirstFrameOrSkip(state, program, figures)) break;
    }
    TFirstFrame floor;
    {
      TLaunchedProgram program(*desktop, VXN_FLOOR_PATH,
                               {std::to_string(figures.Width), std::to_string(figures.Height)});
      if (!FirstFrameOrSkip(state, program, floor)) break;
    }
    state.SetIterationTime(figures.FrameSeconds);
    frame.push_back(1000 * figures.FrameSeconds);
    mapped.push_back(1000 * figures.MappedSeconds);
    cpu.push_back(1000 * figures.CpuSeconds);
    rss.push_back(static_cast<double>(figures.RssKb) / 1024);
    rssFile.push_back(static_cast<double>(figures.RssFileKb) / 1024);
    rssAnon.push_back(static_cast<double>(figures.RssAnonKb) / 1024);
    faults.push_back(static_cast<double>(figures.PageFaults));
    floorFrame.push_back(1000 * floor.FrameSeconds);
    floorCpu.push_back(1000 * floor.CpuSeconds);
    floorRss.push_back(static_cast<double>(floor.RssKb) / 1024);
    floorFaults.push_back(static_cast<double>(floor.PageFaults));
  }
  state.counters["session_bus"] = desktop->SessionBus().empty() ? 0 : 1;
  Spread(state, "frame_ms", frame);
  Spread(state, "mapped_ms", mapped);
  Spread(state, "cpu_ms", cpu);
  Spread(state, "rss_MB", rss);
  Spread(state, "rss_file_MB", rssFile);
  Spread(state, "rss_anon_MB", rssAnon);
  Spread(state, "page_faults", faults);
  Spread(state, "floor_frame_ms", floorFrame);
  Spread(state, "floor_cpu_ms", floorCpu);
  Spread(state, "floor_rss_MB", floorRss);
  Spread(state, "floor_page_faults", floorFaults);
  if (!floorFrame.empty()) state.counters["ratio_to_floor"] = Median(frame) / Median(floorFrame);
}
BENCHMARK(BM_LaunchToFirstFrameUnderXvfb)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Where the time to the first frame goes under the same display: the start
// run in a child of the benchmark (its libraries loaded already), each step
// timed from inside.
void BM_StartStepsUnderXvfb(benchmark::State& state) {
  TVirtualDesktop* desktop = DesktopOrSkip(state);
  if (!desktop) return;
  setenv("DISPLAY", desktop->Name().c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  if (!desktop->SessionBus().empty()) setenv("DBUS_SESSION_BUS_ADDRESS", desktop->SessionBus().c_str(), 1);
  setenv("VXN_DISPLAY", "sdl", 1);
  StartInChildren(state);
}
BENCHMARK(BM_StartStepsUnderXvfb)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Spots of the main window where the pointer rests, in window coordinates:
// without a window manager the window comes up maximised at the screen's top
// left, its caption and menu bar above the tool bar (y 40 to 62).
struct TSpot {
  const char* Name;
  int X, Y;
  bool Hint;  // a hint shows there
};
constexpr TSpot Spots[] = {
    {"tool-bar button", 34, 51, true},  // "Open"
    {"client area", 700, 700, false},   // the empty MDI client below the table
};

void BM_WakeUpsWithThePointerResting(benchmark::State& state) {
  TVirtualDesktop* desktop = DesktopOrSkip(state);
  if (!desktop) return;
  const TSpot& spot = Spots[state.range(0)];
  state.SetLabel(spot.Name);
  std::vector<double> wakeUps;
  int popups = 0;
  for (auto _ : state) {
    TLaunchedProgram program(*desktop, ProgramPath());
    TFirstFrame figures;
    if (!FirstFrameOrSkip(state, program, figures)) break;
    const TRestingPointer resting = program.RestPointer(spot.X, spot.Y, 10);
    wakeUps.push_back(resting.WakeUpsPerSecond);
    popups += resting.PopupsShown;
  }
  if (spot.Hint && popups == 0) state.SkipWithError("no hint showed: the pointer is not on a control with a hint");
  Spread(state, "wakeups_per_s", wakeUps);
  state.counters["hints_shown"] = popups;
}
BENCHMARK(BM_WakeUpsWithThePointerResting)->DenseRange(0, 1)->Unit(benchmark::kSecond)->Iterations(5);

}  // namespace
