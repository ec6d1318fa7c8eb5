// The program binary started on a virtual X server of the benchmark's own
// and watched from outside, as a person's desktop sees it: when its main
// window is mapped, when that window's picture first stands complete, how
// much memory the process holds then, and how often it wakes while the
// pointer rests on a spot of the window. Xlib stays inside the module.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

// A virtual X server (Xvfb) with one connection to it. Shared() starts it on
// first use and ends it when the benchmark ends; null when the machine has
// no Xvfb.
class TVirtualDesktop {
 public:
  static TVirtualDesktop* Shared();
  ~TVirtualDesktop();
  TVirtualDesktop(const TVirtualDesktop&) = delete;
  TVirtualDesktop& operator=(const TVirtualDesktop&) = delete;
  // ":N", for DISPLAY.
  const std::string& Name() const { return name_; }
  // The session bus a desktop session has beside its display (for
  // DBUS_SESSION_BUS_ADDRESS); empty when this machine has no dbus-daemon.
  const std::string& SessionBus() const { return bus_; }
  struct TConnection;
  TConnection& Connection() { return *connection_; }

 private:
  TVirtualDesktop() = default;
  void StartSessionBus();
  pid_t server_ = -1;
  std::string name_;
  pid_t busDaemon_ = -1;
  std::string bus_;
  std::unique_ptr<TConnection> connection_;
};

struct TFirstFrame {
  double MappedSeconds = 0;  // launch to the main window on the screen
  double FrameSeconds = 0;   // launch to the first picture that stays
  double CpuSeconds = 0;     // processor time the program used up to then
  long RssKb = 0;            // resident memory at that picture
  long RssFileKb = 0;        // of it: the binary's and libraries' pages
  long RssAnonKb = 0;        // of it: the process's own data
  long PageFaults = 0;       // minor and major, up to that picture
  int Width = 0, Height = 0; // the main window's size
};

struct TRestingPointer {
  double WakeUpsPerSecond = 0;  // voluntary context switches of all threads
  int PopupsShown = 0;          // override-redirect windows mapped (hints)
};

// The program started on the desktop with the display backend that shows
// real windows; killed when it goes (asked to end, it would ask whether to).
class TLaunchedProgram {
 public:
  TLaunchedProgram(TVirtualDesktop& Desktop, const std::string& Program,
                   const std::vector<std::string>& Arguments = {});
  ~TLaunchedProgram();
  TLaunchedProgram(const TLaunchedProgram&) = delete;
  TLaunchedProgram& operator=(const TLaunchedProgram&) = delete;

  // Waits for the main window and its first complete frame: the picture
  // after which the window's contents stay unchanged for Settle seconds (as
  // the server's damage reports tell). False (with Error set) when none
  // comes within ten seconds.
  bool WaitForFirstFrame(double Settle, TFirstFrame& Figures, std::string& Error);
  // Puts the pointer on (X, Y) of the main window (window coordinates) and
  // counts the program's wake-ups over Seconds.
  TRestingPointer RestPointer(int X, int Y, double Seconds);

 private:
  TVirtualDesktop& desktop_;
  pid_t pid_ = -1;
  unsigned long window_ = 0;
  double launched_ = 0;  // steady clock, seconds
};
