// What the gallery programs share: their command line (an output folder and
// an optional --show, which needs the desktop backend), pictures of a form's
// window, and the run of a shown gallery that ends when the driving script
// asks (SIGTERM, which the application's loop turns into closing the main
// form) or after sixteen minutes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/forms/PngImage.h"
#include "platform/forms/Timer.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Display.h"
#include "platform/win/GdiSurface.h"
#include "platform/win/Input.h"
#include "platform/win/SdlDisplay.h"
#include "platform/win/Windows.h"

struct GalleryArgs {
  std::string Dir;
  bool Show = false;
};

// Fills Args; gives 0 when the program may go on, else its exit code.
inline int ParseGalleryArgs(int argc, char** argv, const char* Program, GalleryArgs& Args) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <directory> [--show]\n", Program);
    return 2;
  }
  Args.Dir = argv[1];
  Args.Show = argc > 2 && std::string(argv[2]) == "--show";
  try {
    if (Args.Show && std::string(win::InstallDisplayForEnvironment()) != "sdl") {
      std::fprintf(stderr, "--show needs the desktop backend\n");
      return 1;
    }
  } catch (const Exception& e) {
    std::fprintf(stderr, "--show needs the desktop backend: %s\n", e.Message.c_str());
    return 1;
  }
  return 0;
}

// A shown gallery left behind by a driving script that died ends after
// sixteen minutes, past the smoke run's own time-out, so that a slow run on
// a busy machine never sees it end. One timer that fires once: the gallery
// must not wake up while nothing happens, since the smoke runs count its
// wake-ups.
inline void TerminateGallery(TObject*) { Application->Terminate(); }
inline void EndGalleryLeftBehind(TComponent* Owner) {
  auto* timer = new TTimer(Owner);
  timer->SetInterval(960000);
  timer->SetOnTimer(TNotifyEvent(&TerminateGallery));
}

// A left click at a screen point of the headless run, and what it caused.
inline void GalleryClick(const TPoint& Screen) {
  win::InjectMouseMove({Screen.X, Screen.Y});
  win::InjectMouseButton(win::VK_LBUTTON, true, {Screen.X, Screen.Y});
  win::InjectMouseButton(win::VK_LBUTTON, false, {Screen.X, Screen.Y});
  Application->ProcessMessages();
}

// The window as it stands on its surface, frame included.
inline void SnapshotWindow(win::HWND Window, TBitmap& Picture) {
  win::SurfacePixels s;
  if (!win::GetWindowSurface(Window, &s)) return;
  Picture.SetPixelFormat(pf32bit);
  Picture.SetSize(s.width, s.height);
  for (int y = 0; y < s.height; ++y)
    std::memcpy(Picture.ScanLine(y), reinterpret_cast<const char*>(s.pixels) + y * s.strideBytes,
                static_cast<size_t>(s.width) * 4);
}

inline void SavePng(TBitmap& Picture, const std::string& Path) {
  TPngImage png;
  png.Assign(&Picture);
  png.SaveToFile(Path);
}

// The colour at a screen point of a snapshot of Window.
inline TColor SnapshotPixel(TBitmap& Picture, win::HWND Window, const TPoint& Screen) {
  win::RECT frame;
  win::GetWindowRect(Window, &frame);
  const uint32_t p = Picture.ScanLine(Screen.Y - frame.top)[Screen.X - frame.left] & 0xFFFFFF;
  return static_cast<TColor>(((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF));
}

// The first pixel of a colour inside a client rectangle of Control, in
// screen coordinates, on a snapshot of Window, the window that holds it;
// (-1, -1) when there is none.
inline TPoint FindSnapshotColour(TBitmap& Picture, win::HWND Window, TWinControl* Control, const TRect& R,
                                 TColor Colour) {
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x) {
      const TPoint screen = Control->ClientToScreen({x, y});
      if (SnapshotPixel(Picture, Window, screen) == Colour) return screen;
    }
  return TPoint{-1, -1};
}

// A colour as the driving scripts read the screen: "r,g,b".
inline std::string RgbText(TColor c) {
  return std::to_string(c & 0xFF) + "," + std::to_string((c >> 8) & 0xFF) + "," + std::to_string((c >> 16) & 0xFF);
}

// For --show: tells the driving script ReadyLines (the ready file appears
// whole) and runs the application with Form as its main form until asked.
inline void RunShownGallery(TForm* Form, const std::string& Dir, const std::string& ReadyLines) {
  EndGalleryLeftBehind(Form);
  {
    std::ofstream ready(Dir + "/ready.tmp");
    ready << ReadyLines;
  }
  std::rename((Dir + "/ready.tmp").c_str(), (Dir + "/ready").c_str());
  Application->SetMainForm(Form);
  Application->Run();
}
